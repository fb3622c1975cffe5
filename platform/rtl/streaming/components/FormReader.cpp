// The form reader: assigns a parsed form tree to live objects through their class metadata.
#include "FormReader.hpp"

#include "Filer.hpp"
#include "FilerTypes.hpp"
#include "FormBinary.hpp"
#include "IntegerConsts.hpp"
#include "TypInfo.hpp"

#include <algorithm>
#include <limits>
#include <memory>
#include <unordered_set>

namespace {

// Used for messages, where an unnamed object is known by its class.
String LabelOf(const TFormObject& obj)
{
    return obj.Name.empty() ? obj.ClassName : obj.Name;
}

// Every failure leaves as EReadError that says where it happened.
template <class F> void InContext(const String& where, F&& f)
{
    // The original exception type is lost here, and its message is kept behind the place.
    // Exceptions that do not derive from Exception pass through unchanged.
    try {
        f();
    } catch (const Exception& e) {
        throw EReadError(u"Error reading " + where + u": " + e.Message);
    }
}

// Callers depend on this not returning: Float ends with it, and Char would otherwise go on with a
// code of -1.
[[noreturn]] void Mismatch(PPropInfo prop, const TFormValue& v, const String& expected)
{
    throw EReadError(u"Invalid property value: " + prop->Name + u" of type " + prop->PropType->Name +
                     u" expects " + expected + u", the stream has " + ValueTypeName(v.Type()));
}

NativeInt ToNative(std::int64_t n, PPropInfo prop)
{
    // Matters where NativeInt has 32 bits; with 64 bits the test cannot fail.
    if (n < std::numeric_limits<NativeInt>::min() || n > std::numeric_limits<NativeInt>::max())
        throw EReadError(u"Value " + IntToStr(n) + u" is out of range for " + prop->Name);
    return static_cast<NativeInt>(n);
}

// Reads one form into one root. The walk goes depth first, assigning properties and creating
// components, and gathers what has to wait or may have to be taken back: FReferences for the pass
// at the end, FCreated and FBound for Undo. The class is itself a TFiler, so that an object's
// DefineProperties can call back for the one property being looked up, which the FDefined fields
// describe.
class TFormReader final : public TFiler
{
public:
    explicit TFormReader(TComponent* root) : FRoot(root) {}

    void Read(const TFormObject& form)
    {
        // Stands outside the try block because nothing has been changed yet that Undo would have
        // to take back.
        CheckRootClass(form.ClassName);
        try {
            if (!form.Name.empty())
                InContext(u"the name of " + MessageExcerpt(form.ClassName),
                          [&] { FRoot->SetName(form.Name); });
            Properties(FRoot, form);
            for (const auto& child : form.Children)
                Component(child, FRoot);
            // Waits for the whole tree, since a property may name a component that comes later in
            // the stream.
            ResolveReferences();
        } catch (...) {
            // Frees created components and clears bound fields; property values already assigned
            // to the root or to inherited components stay as they are.
            Undo();
            throw;
        }
    }

    void DefineProperty(const String& name, const TReadProc& read, const TWriteProc& /*write*/,
                        bool /*hasData*/) override
    {
        // An object offers its defined names one after another, and the first that matches,
        // ignoring case, takes the value. A second definition of the same name is passed over
        // because FDefinedFound is set by then.
        if (FDefinedName && !FDefinedFound && SameText(name, *FDefinedName)) {
            FDefinedFound = true;
            read(*FDefinedValue);
        }
    }

private:
    // A component name met as a property value, kept until the tree is complete. Where is a copy
    // of FWhere, which has moved on to other properties by the time the name is resolved.
    struct TReference
    {
        TObject* Instance;
        PPropInfo Prop;
        String Name;
        String Where;
    };

    void CheckRootClass(const String& streamClass) const
    {
        // Climbs from the root's own class to its ancestors, so a form stored for a base class can
        // be read into a descendant, but not the other way round.
        for (TClass c = FRoot->ClassType(); c; c = c->ClassParent())
            if (SameText(c->Name, streamClass))
                return;
        throw EReadError(u"The form stream holds class " + MessageExcerpt(streamClass) + u", which is not " +
                         FRoot->ClassName() + u" or one of its ancestors");
    }

    // The order matters: the component gets its name first, then the root's field, then its
    // parent, and after that its properties. Property setters thus run with the parent in place,
    // and children find a finished container.
    void Component(const TFormObject& obj, TComponent* parent)
    {
        TComponent* comp = (obj.Flags & ffInherited) ? Inherited(obj) : Create(obj);
        BindField(obj.Name, comp);
        const String label = LabelOf(obj);
        InContext(MessageExcerpt(label), [&] { comp->SetParentComponent(parent); });
        Properties(comp, obj);
        for (const auto& child : obj.Children)
            Component(child, comp);
    }

    // An inherited child was created by the ancestor's form already.
    TComponent* Inherited(const TFormObject& obj) const
    {
        TComponent* comp = FRoot->FindComponent(obj.Name);
        // The class must be the same apart from case; a component of a descendant class is refused
        // too.
        if (!comp || !SameText(comp->ClassName(), obj.ClassName))
            throw EReadError(u"Inherited component " + MessageExcerpt(obj.Name) + u" of class " +
                             MessageExcerpt(obj.ClassName) + u" not found in " + FRoot->ClassName());
        return comp;
    }

    TComponent* Create(const TFormObject& obj)
    {
        TClass cls = GetClass(obj.ClassName);
        if (!cls)
            throw EReadError(u"Class " + MessageExcerpt(obj.ClassName) + u" not found");
        // Checked on the metadata, before a constructor has run.
        if (!cls->InheritsFrom(ClassOf<TComponent>()) || !cls->CanCreate())
            throw EReadError(u"Class " + MessageExcerpt(obj.ClassName) +
                             u" is not a component class that can be created");
        std::unique_ptr<TObject> created;
        // Taken before the constructor runs, so that NameCreated can tell whether anything besides
        // the new component's insertion changed names or owners.
        const std::uint64_t changesBefore = TComponent::NameChanges();
        InContext(u"a new " + MessageExcerpt(obj.ClassName), [&] { created.reset(cls->Create(FRoot)); });
        // Until release below, the unique_ptr frees the object if this check or the push_back
        // fails.
        auto* comp = dynamic_cast<TComponent*>(created.get());
        if (!comp)
            throw EReadError(u"Class " + MessageExcerpt(obj.ClassName) + u" did not create a component");
        // Recorded before release, so that there is no moment in which a throw would leave the
        // component unknown to both the pointer and Undo.
        FCreated.push_back(comp);
        created.release(); // the root owns it; Undo frees it if reading fails
        InContext(u"the name of a " + MessageExcerpt(obj.ClassName),
                  [&] { NameCreated(comp, obj.Name, changesBefore); });
        return comp;
    }

    // Names a component just created, without searching the root's other components for the name
    // each time: the reader keeps the root's names itself while nothing but its own work changes
    // them (`changesBefore`: the count of name and owner changes before the component was made,
    // whose insertion into the root is one). Otherwise, and for a name the root has already, the
    // component's own SetName searches and refuses as always.
    void NameCreated(TComponent* comp, const String& name, std::uint64_t changesBefore)
    {
        // With a count of 7 before the constructor and FNameChangesSeen also 7, a count of 8 now
        // means just the insertion, and the kept set still holds. A count of 9 means the
        // constructor made or named something else as well, so the set is built anew. The first
        // component of a form takes that path too, as FNamesKnown starts out false.
        const bool onlyInserted = FNamesKnown && FNameChangesSeen == changesBefore &&
                                  TComponent::NameChanges() == changesBefore + 1 &&
                                  comp->GetOwner() == FRoot && comp->GetName().empty();
        if (!onlyInserted)
            KnowRootNames();
        // Names that differ in case alone count as equal, so the set holds one spelling: Button1
        // and BUTTON1 meet as button1.
        const String lower = LowerCase(name);
        if (name.empty() || FRootNames.count(lower) != 0)
            comp->SetName(name);
        else
            comp->SetNameKnownUnique(name);
        // Unnamed components stay out of the set, as several of them may exist side by side.
        if (!name.empty())
            FRootNames.insert(lower);
        // Read after naming, so that the change made by the naming itself is not taken for a
        // foreign one at the next component.
        FNameChangesSeen = TComponent::NameChanges();
    }

    void KnowRootNames()
    {
        // Starts from nothing, because names may have been removed or changed as well as added
        // since the last scan.
        FRootNames.clear();
        for (int i = 0; i < FRoot->ComponentCount(); ++i)
            if (!FRoot->Components(i)->GetName().empty())
                FRootNames.insert(LowerCase(FRoot->Components(i)->GetName()));
        FNamesKnown = true;
    }

    void BindField(const String& name, TComponent* comp)
    {
        // A name without a published field in the root's class is no error; the component is then
        // reachable through the root's component list.
        const TPublishedField* field = name.empty() ? nullptr : FRoot->ClassType()->FindField(name);
        if (!field)
            return;
        // Must come before Assign, which stores the pointer in a field of the declared class. A
        // field without FieldClass takes a component of whatever class.
        if (field->FieldClass && !comp->InheritsFrom(field->FieldClass))
            throw EReadError(u"Field " + MessageExcerpt(name) + u" of " + FRoot->ClassName() +
                             u" has class " + field->FieldClass->Name + u", but the stream's " +
                             MessageExcerpt(name) + u" is a " + comp->ClassName());
        field->Assign(FRoot, comp);
        // Remembered so that Undo can clear the field before the component it points to is freed.
        FBound.push_back(field);
    }

    void Properties(TObject* instance, const TFormObject& obj)
    {
        const String label = LabelOf(obj);
        for (const auto& p : obj.Properties) {
            // Held in a member rather than a local, since Assign copies it into the references it
            // puts off.
            FWhere = MessageExcerpt(label) + u"." + MessageExcerpt(p.Name);
            InContext(FWhere, [&] { Property(instance, p); });
        }
    }

    // A dotted name walks through class-typed properties to the object that holds the last part.
    void Property(TObject* instance, const TFormProperty& p)
    {
        TObject* target = instance;
        String rest = p.Name;
        // For Font.Color the first pass takes Font as the part, moves target to the object it
        // holds and leaves Color in rest; with no dot left the loop ends, and rest is looked up in
        // that object.
        for (std::size_t dot = rest.find(u'.'); dot != String::npos; dot = rest.find(u'.')) {
            const String part = rest.substr(0, dot);
            PPropInfo info = GetPropInfo(target, part);
            if (!info)
                throw EReadError(u"Property " + MessageExcerpt(part) + u" does not exist in class " +
                                 target->ClassName());
            if (info->PropType->Kind != TTypeKind::tkClass)
                throw EReadError(u"Property " + MessageExcerpt(part) + u" of class " + target->ClassName() +
                                 u" is not an object");
            TObject* sub = GetObjectProp(target, info);
            if (!sub)
                throw EReadError(u"Property " + MessageExcerpt(part) + u" of class " + target->ClassName() +
                                 u" holds no object");
            target = sub;
            rest = rest.substr(dot + 1);
        }
        // A published property comes before a defined one of the same name.
        if (PPropInfo info = GetPropInfo(target, rest)) {
            Assign(target, info, p.Value);
            return;
        }
        // Second chance: DefineProperties calls back into DefineProperty above with the names the
        // object defines. A component without a published Left, for instance, gets the stream's
        // Left through TComponent::DefineProperties. The two pointers refer to a local and to the
        // tree, so they serve for this one call.
        if (auto* persistent = dynamic_cast<TPersistent*>(target)) {
            FDefinedName = &rest;
            FDefinedValue = &p.Value;
            FDefinedFound = false;
            persistent->DefineProperties(*this);
            FDefinedName = nullptr;
            if (FDefinedFound)
                return;
        }
        throw EReadError(u"Property " + MessageExcerpt(rest) + u" does not exist in class " +
                         target->ClassName());
    }

    // The declared type of the property picks the branch, and the branch then decides which kinds
    // of stream value it accepts. An identifier, for example, may be a constant, an enumeration
    // value, a method or a component, depending on the property.
    void Assign(TObject* target, PPropInfo prop, const TFormValue& v)
    {
        switch (prop->PropType->Kind) {
        case TTypeKind::tkInteger:
            SetOrdProp(target, prop, Integer(prop, v));
            break;
        case TTypeKind::tkInt64:
            if (!v.IsInteger())
                Mismatch(prop, v, u"an integer");
            // SetOrdProp takes a NativeInt, so a 64-bit value may have to be refused where that
            // type is narrower.
            SetOrdProp(target, prop, ToNative(v.Int(), prop));
            break;
        case TTypeKind::tkChar:
        case TTypeKind::tkWChar:
            SetOrdProp(target, prop, Char(prop, v));
            break;
        case TTypeKind::tkEnumeration:
            SetOrdProp(target, prop, Enumeration(prop, v));
            break;
        case TTypeKind::tkSet:
            SetOrdProp(target, prop, Set(prop, v));
            break;
        case TTypeKind::tkString:
        case TTypeKind::tkLString:
        case TTypeKind::tkWString:
        case TTypeKind::tkUString:
            if (!v.IsString())
                Mismatch(prop, v, u"a string");
            SetStrProp(target, prop, v.Text());
            break;
        case TTypeKind::tkFloat:
            SetFloatProp(target, prop, Float(prop, v));
            break;
        case TTypeKind::tkMethod:
            SetMethodProp(target, prop, Method(prop, v));
            break;
        case TTypeKind::tkClass:
            if (v.Type() == TValueType::vaNil)
                Unreference(target, prop);
            else if (v.Type() == TValueType::vaIdent)
                FReferences.push_back({target, prop, v.Text(), FWhere});
            else
                Mismatch(prop, v, u"a component name or nil");
            break;
        default:
            throw EReadError(u"Property " + prop->Name + u" has type kind " +
                             TypeKindName(prop->PropType->Kind) + u", which forms do not stream");
        }
    }

    // nil replaces an earlier reference of the same property that is still waiting to be resolved.
    void Unreference(TObject* target, PPropInfo prop)
    {
        // Without this, ResolveReferences would run later and put the earlier component over the
        // nil. Both instance and property must match, since many objects share one PPropInfo.
        FReferences.erase(
            std::remove_if(FReferences.begin(), FReferences.end(),
                           [&](const TReference& r) { return r.Instance == target && r.Prop == prop; }),
            FReferences.end());
        SetOrdProp(target, prop, 0);
    }

    // Integers, or identifiers of the constants registered for the property's type (colours).
    static NativeInt Integer(PPropInfo prop, const TFormValue& v)
    {
        const PTypeInfo type = prop->PropType;
        if (v.Type() == TValueType::vaIdent) {
            NativeInt value = 0;
            const TIdentToInt toInt = FindIdentToInt(type);
            // A type with no registered constants gives an empty converter, and the identifier is
            // then refused like an unknown constant.
            if (!toInt || !toInt(v.Text(), value))
                throw EReadError(u"Invalid property value: " + MessageExcerpt(v.Text()) +
                                 u" is not a constant of type " + type->Name);
            return value;
        }
        if (!v.IsInteger())
            Mismatch(prop, v, u"an integer");
        // Bounds that are equal or reversed mean that the type gives no range, and then just the
        // width of NativeInt limits the value. With bounds of 0 and 255, a value of 256 is
        // refused.
        if (type->MinValue < type->MaxValue && (v.Int() < type->MinValue || v.Int() > type->MaxValue))
            throw EReadError(u"Value " + IntToStr(v.Int()) + u" is out of range for type " + type->Name);
        return ToNative(v.Int(), prop);
    }

    static NativeInt Char(PPropInfo prop, const TFormValue& v)
    {
        // The euro sign, 0x20AC, therefore fits a tkWChar property but not a tkChar one.
        const std::int64_t max = prop->PropType->Kind == TTypeKind::tkChar ? 0xFF : 0xFFFF;
        std::int64_t code = -1;
        // Size counts UTF-16 units, so a character that needs a surrogate pair is refused, as is
        // the empty string.
        if (v.IsString() && v.Text().size() == 1)
            code = v.Text()[0];
        else if (v.IsInteger())
            code = v.Int();
        else
            Mismatch(prop, v, u"one character");
        if (code < 0 || code > max)
            throw EReadError(u"Value " + IntToStr(code) + u" is not a character of type " +
                             prop->PropType->Name);
        return static_cast<NativeInt>(code);
    }

    static NativeInt Enumeration(PPropInfo prop, const TFormValue& v)
    {
        const PTypeInfo type = prop->PropType;
        const bool boolean = IsBooleanType(type);
        // Booleans may come as kinds of their own; the identifiers True and False go on to the
        // enumeration lookup below.
        if (boolean && (v.Type() == TValueType::vaFalse || v.Type() == TValueType::vaTrue))
            return v.Type() == TValueType::vaTrue ? 1 : 0;
        if (v.Type() != TValueType::vaIdent)
            Mismatch(prop, v, boolean ? u"True or False" : u"an identifier");
        const int value = GetEnumValue(type, v.Text());
        // A negative result stands for an unknown name.
        if (value < 0)
            throw EReadError(u"Invalid property value: " + MessageExcerpt(v.Text()) +
                             u" is not a value of type " + type->Name);
        return value;
    }

    static NativeInt Set(PPropInfo prop, const TFormValue& v)
    {
        if (v.Type() != TValueType::vaSet)
            Mismatch(prop, v, u"a set");
        const PTypeInfo element = prop->PropType->ElementType;
        if (!element)
            throw EReadError(u"Set type " + prop->PropType->Name + u" has no element type");
        // One bit for the ordinal of an element: elements 0 and 3 give 1 | 8 = 9. A name that
        // occurs twice sets the same bit again and changes nothing.
        NativeUInt bits = 0;
        for (const auto& name : v.Names()) {
            const int e = GetEnumValue(element, name);
            // The upper bound keeps the shift below within the width of NativeUInt, beyond which
            // its result would be undefined.
            if (e < 0 || e >= std::numeric_limits<NativeUInt>::digits)
                throw EReadError(u"Invalid property value: " + MessageExcerpt(name) +
                                 u" is not an element of " + element->Name);
            bits |= NativeUInt{1} << e;
        }
        return static_cast<NativeInt>(bits);
    }

    static double Float(PPropInfo prop, const TFormValue& v)
    {
        if (v.IsFloat())
            return v.AsDouble();
        // Currency is stored in ten-thousandths, so 125000 becomes 12.5. It needs its own branch,
        // as the plain integer one would skip the division.
        if (v.Type() == TValueType::vaCurrency)
            return static_cast<double>(v.Int()) / 10000.0;
        if (v.IsInteger())
            return static_cast<double>(v.Int());
        Mismatch(prop, v, u"a number");
    }

    // Handlers are the root's published methods, bound to the root.
    TNotifyEvent Method(PPropInfo prop, const TFormValue& v) const
    {
        // nil clears the handler by assigning an empty event.
        if (v.Type() == TValueType::vaNil)
            return TNotifyEvent{};
        if (v.Type() != TValueType::vaIdent)
            Mismatch(prop, v, u"a method name");
        // Looked up in the root's class even if the property belongs to a child, because the form
        // holds the handlers for its components.
        const TPublishedMethod* m = FRoot->ClassType()->FindMethod(v.Text());
        if (!m)
            throw EReadError(u"Method " + MessageExcerpt(v.Text()) + u" not found in class " +
                             FRoot->ClassName());
        return TNotifyEvent{FRoot, m->Code};
    }

    TComponent* FindReference(const String& name) const
    {
        // FindComponent searches what the root owns, not the root itself, so a property that
        // refers to the form needs this test.
        if (SameText(name, FRoot->GetName()))
            return FRoot;
        return FRoot->FindComponent(name);
    }

    void ResolveReferences()
    {
        for (const auto& r : FReferences)
            InContext(r.Where, [&] {
                TComponent* comp = FindReference(r.Name);
                if (!comp)
                    throw EReadError(u"Component " + MessageExcerpt(r.Name) + u" not found");
                const TClass wanted = r.Prop->PropType->ClassType;
                // Checked before the assignment, which works on a bare number and could not notice
                // a wrong class. A property type without a class accepts whichever component was
                // found.
                if (wanted && !comp->InheritsFrom(wanted))
                    throw EReadError(u"Component " + MessageExcerpt(r.Name) + u" is a " + comp->ClassName() +
                                     u", not a " + wanted->Name);
                // The inner cast comes first because the property holds a TObject pointer, whose
                // address may differ from that of the TComponent; reinterpret_cast alone would not
                // adjust it.
                SetOrdProp(r.Instance, r.Prop, reinterpret_cast<NativeInt>(static_cast<TObject*>(comp)));
            });
    }

    bool OwnedByRoot(const TComponent* comp) const
    {
        // Compares addresses without following `comp`, which may point to a component that is
        // already gone.
        for (int i = 0; i < FRoot->ComponentCount(); ++i)
            if (FRoot->Components(i) == comp)
                return true;
        return false;
    }

    // Frees what this reader created, last first, so that contained objects go before containers.
    void Undo() noexcept
    {
        // Fields go first, so that the root does not point to freed components while the
        // destructors below run.
        for (const TPublishedField* field : FBound)
            field->Assign(FRoot, nullptr);
        for (auto it = FCreated.rbegin(); it != FCreated.rend(); ++it)
            if (OwnedByRoot(*it))
                delete *it;
    }

    TComponent* FRoot;
    // Does not own the components: the root does, and Undo alone deletes through this list.
    std::vector<TComponent*> FCreated;
    // The lower-cased names of the root's components while FNamesKnown and the count of name
    // changes is FNameChangesSeen.
    std::unordered_set<String> FRootNames;
    bool FNamesKnown = false;
    std::uint64_t FNameChangesSeen = 0;
    std::vector<const TPublishedField*> FBound;
    std::vector<TReference> FReferences;
    String FWhere;
    // Null except while Property runs DefineProperties, which makes DefineProperty ignore calls at
    // other times.
    const String* FDefinedName = nullptr;
    const TFormValue* FDefinedValue = nullptr;
    bool FDefinedFound = false;
};

} // namespace

void ReadRootComponent(TComponent* root, const TFormObject& form)
{
    if (!root)
        throw EReadError(u"No root component to read the form into");
    // A fresh reader for the call, so no names, references or created components carry over from
    // another form.
    TFormReader(root).Read(form);
}

void ReadRootComponent(TComponent* root, const std::uint8_t* data, std::size_t size)
{
    // The stream is parsed completely before the reader starts, so malformed data raises with the
    // root still untouched.
    ReadRootComponent(root, ReadBinaryForm(data, size));
}

void ReadRootComponent(TComponent* root, const TBytes& data)
{
    ReadRootComponent(root, data.data(), data.size());
}

namespace {
// Collects nothing; tells whether DefineProperties defines a name.
class TDefinedNameFinder final : public TFiler
{
public:
    explicit TDefinedNameFinder(const String& name) : FName(name) {}
    void DefineProperty(const String& name, const TReadProc&, const TWriteProc&, bool) override
    {
        // Stays true once a name has matched, whatever names follow. The read and write procedures
        // are not run, so the object's data is left alone.
        FFound = FFound || SameText(name, FName);
    }
    bool Found() const { return FFound; }

private:
    // A reference, so the string must outlive the finder; in HasFormProperty below, `rest` does.
    const String& FName;
    bool FFound = false;
};
} // namespace

// Follows the same path as TFormReader::Property, dotted parts first, then published, then defined
// properties, but answers false where the reader raises. The two have to change together, or this
// would promise names that the reader refuses.
bool HasFormProperty(TObject* instance, const String& name)
{
    TObject* target = instance;
    String rest = name;
    // The test of target stops the walk when the instance or a property on the way holds no
    // object.
    for (std::size_t dot = rest.find(u'.'); target && dot != String::npos; dot = rest.find(u'.')) {
        PPropInfo info = GetPropInfo(target, rest.substr(0, dot));
        if (!info || info->PropType->Kind != TTypeKind::tkClass)
            return false;
        target = GetObjectProp(target, info);
        rest = rest.substr(dot + 1);
    }
    if (!target)
        return false;
    if (GetPropInfo(target, rest))
        return true;
    auto* persistent = dynamic_cast<TPersistent*>(target);
    if (!persistent)
        return false;
    TDefinedNameFinder finder(rest);
    persistent->DefineProperties(finder);
    return finder.Found();
}
