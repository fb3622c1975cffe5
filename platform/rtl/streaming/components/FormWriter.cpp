// The form writer: reads published and defined properties back into a form tree.
#include "FormWriter.hpp"

#include "Filer.hpp"
#include "FilerTypes.hpp"
#include "FormBinary.hpp"
#include "IntegerConsts.hpp"
#include "TypInfo.hpp"

#include <algorithm>
#include <limits>

namespace {

// Builds a form tree from a live root component by walking its published type information. Write
// places the components the root owns by parent, Child nests them, and Header gathers one object's
// class, name and properties. Properties and Property choose the value form by type kind, and
// Object recurses into sub-objects under a growing dotted prefix. The class is also the filer
// handed to DefineProperties, so defined properties land in the same list as published ones,
// through FPrefix and FOut. Values that cannot be named end in EWriteError.
class TFormWriter final : public TFiler
{
public:
    explicit TFormWriter(TComponent* root) : FRoot(root) {}

    TFormObject Write()
    {
        TFormObject form = Header(FRoot);
        std::vector<TComponent*> owned;
        for (int i = 0; i < FRoot->ComponentCount(); ++i)
            owned.push_back(FRoot->Components(i));
        // One flag per owned component, shared with every Child call, so that each is written
        // once. With a button created before the panel that holds it, the loop passes over the
        // button, then the panel's Child call writes it nested.
        std::vector<bool> written(owned.size(), false);
        // The root takes those whose parent is the root, none, or no component of this form.
        for (std::size_t i = 0; i < owned.size(); ++i) {
            TComponent* parent = owned[i]->GetParentComponent();
            if (written[i])
                continue;
            if (parent == FRoot || std::find(owned.begin(), owned.end(), parent) == owned.end())
                form.Children.push_back(Child(owned, written, i));
        }
        // Parent chains that never reach the root (cycles) still get written, at the top.
        for (std::size_t i = 0; i < owned.size(); ++i)
            if (!written[i])
                form.Children.push_back(Child(owned, written, i));
        return form;
    }

    // Called back from DefineProperties while FOut points at the list being filled. The write
    // callback runs only when there is data.
    void DefineProperty(const String& name, const TReadProc& /*read*/, const TWriteProc& write,
                        bool hasData) override
    {
        if (hasData)
            FOut->push_back({FPrefix + name, write()});
    }

private:
    [[noreturn]] static void Fail(const String& what) { throw EWriteError(u"Cannot write form: " + what); }

    TFormObject Header(TComponent* comp)
    {
        TFormObject obj;
        obj.ClassName = comp->ClassName();
        obj.Name = comp->GetName();
        Properties(comp, String(), obj.Properties, 0);
        return obj;
    }

    TFormObject Child(const std::vector<TComponent*>& owned, std::vector<bool>& written, std::size_t index)
    {
        // Flagged before the recursion, which is what ends a parent cycle: if A and B name each
        // other as parent, A is written with B inside, and B's scan finds A already taken.
        written[index] = true;
        TFormObject obj = Header(owned[index]);
        for (std::size_t i = 0; i < owned.size(); ++i)
            if (!written[i] && owned[i]->GetParentComponent() == owned[index])
                obj.Children.push_back(Child(owned, written, i));
        return obj;
    }

    void Properties(TObject* instance, const String& prefix, std::vector<TFormProperty>& out, int depth)
    {
        // A component's own properties are depth 0 and each sub-object adds one. Without this
        // limit, sub-objects that refer back to each other would recurse without end.
        if (depth >= FormMaxDepth)
            Fail(u"sub-objects nest deeper than " + IntToStr(FormMaxDepth) + u" levels at " + prefix);
        const bool component = dynamic_cast<TComponent*>(instance) != nullptr;
        for (PPropInfo prop : GetPropList(instance)) {
            // A component's name is its object header.
            if (component && SameText(prop->Name, u"Name"))
                continue;
            Property(instance, prop, prefix, out, depth);
        }
        if (auto* persistent = dynamic_cast<TPersistent*>(instance)) {
            // FOut refers to a list belonging to the caller, so the old pair is put back once the
            // call returns, and no later callback can reach a list that is gone.
            const String savedPrefix = FPrefix;
            std::vector<TFormProperty>* savedOut = FOut;
            FPrefix = prefix;
            FOut = &out;
            persistent->DefineProperties(*this);
            FPrefix = savedPrefix;
            FOut = savedOut;
        }
    }

    static bool IsDefault(PPropInfo prop, NativeInt value)
    {
        return prop->HasDefault && prop->Default == value;
    }

    void Property(TObject* instance, PPropInfo prop, const String& prefix, std::vector<TFormProperty>& out,
                  int depth)
    {
        const PTypeInfo type = prop->PropType;
        const String name = prefix + prop->Name;
        // Handled before the read-only test: a read-only sub-object still has properties of its
        // own to write.
        if (type->Kind == TTypeKind::tkClass) {
            Object(instance, prop, name, out, depth);
            return;
        }
        if (prop->IsReadOnly())
            return; // could not be read back
        switch (type->Kind) {
        case TTypeKind::tkInteger:
        case TTypeKind::tkInt64: {
            const NativeInt v = GetOrdProp(instance, prop);
            if (IsDefault(prop, v))
                return;
            String ident;
            const TIntToIdent toIdent = FindIntToIdent(type);
            // The integer stays a number when its type has no converter or the converter knows no
            // identifier for this value.
            out.push_back(
                {name, toIdent && toIdent(v, ident) ? TFormValue::Ident(ident) : TFormValue::Integer(v)});
            return;
        }
        case TTypeKind::tkChar:
        case TTypeKind::tkWChar: {
            const NativeInt v = GetOrdProp(instance, prop);
            if (!IsDefault(prop, v))
                out.push_back({name, TFormValue::Str(String(1, static_cast<char16_t>(v)))});
            return;
        }
        case TTypeKind::tkEnumeration: {
            const NativeInt v = GetOrdProp(instance, prop);
            if (IsDefault(prop, v))
                return;
            // Any nonzero value becomes True, so -1 is written here, where EnumName would reject
            // it as negative.
            if (IsBooleanType(type))
                out.push_back({name, TFormValue::Boolean(v != 0)});
            else
                out.push_back({name, TFormValue::Ident(EnumName(type, v, name))});
            return;
        }
        case TTypeKind::tkSet: {
            const NativeInt v = GetOrdProp(instance, prop);
            if (!IsDefault(prop, v))
                out.push_back({name, TFormValue::Set(SetNames(type, v, name))});
            return;
        }
        case TTypeKind::tkString:
        case TTypeKind::tkLString:
        case TTypeKind::tkWString:
        case TTypeKind::tkUString: {
            const String s = GetStrProp(instance, prop);
            if (!s.empty())
                out.push_back({name, TFormValue::Str(s)});
            return;
        }
        case TTypeKind::tkFloat: {
            const double d = GetFloatProp(instance, prop);
            // Negative zero equals 0 and is left out; NaN compares unequal to 0 and is passed on.
            if (d != 0)
                out.push_back({name, TFormValue::Extended(d)});
            return;
        }
        case TTypeKind::tkMethod: {
            const TNotifyEvent ev = GetMethodProp(instance, prop);
            // Only the root's published handlers have names that a stream can bind again.
            const TPublishedMethod* m =
                ev.Code && ev.Data == FRoot ? FRoot->ClassType()->FindMethodByCode(ev.Code) : nullptr;
            // An unassigned event, or a handler of another object, leaves the property out without
            // an error.
            if (m)
                out.push_back({name, TFormValue::Ident(m->Name)});
            return;
        }
        default:
            return;
        }
    }

    // A reference to a component of this form by name, or a sub-object's properties under dotted names.
    void Object(TObject* instance, PPropInfo prop, const String& name, std::vector<TFormProperty>& out,
                int depth)
    {
        TObject* obj = GetObjectProp(instance, prop);
        if (!obj)
            return;
        // A component is written as a reference at most, never expanded into dotted properties.
        // One that is unnamed or belongs to another owner is skipped silently.
        if (auto* comp = dynamic_cast<TComponent*>(obj)) {
            if (!prop->IsReadOnly() && !comp->GetName().empty() &&
                (comp == FRoot || comp->GetOwner() == FRoot))
                out.push_back({name, TFormValue::Ident(comp->GetName())});
            return;
        }
        // For a property Font, the nested prefix is "Font.", so its Size comes out as "Font.Size".
        Properties(obj, name + u".", out, depth + 1);
    }

    static String EnumName(PTypeInfo type, NativeInt v, const String& where)
    {
        // With three names, 0 to 2 pass and 3 fails.
        if (v < 0 || static_cast<std::size_t>(v) >= type->EnumNames.size())
            Fail(IntToStr(v) + u" is not a value of " + type->Name + u" (" + where + u")");
        return type->EnumNames[static_cast<std::size_t>(v)];
    }

    static std::vector<String> SetNames(PTypeInfo type, NativeInt v, const String& where)
    {
        const PTypeInfo element = type->ElementType;
        // Unsigned, so that shifting right brings in zeros and the loop can end on bits == 0. A
        // value of 5 (binary 101) gives the names of elements 0 and 2.
        auto bits = static_cast<NativeUInt>(v);
        std::vector<String> names;
        for (int e = 0; bits != 0 && e < std::numeric_limits<NativeUInt>::digits; ++e, bits >>= 1)
            if (bits & 1)
                names.push_back(element ? EnumName(element, e, where) : String());
        // Empty strings stand in for the names when the element type is missing, so a set with
        // members fails here while an empty one is still written.
        if (!element && !names.empty())
            Fail(u"set type " + type->Name + u" has no element type (" + where + u")");
        return names;
    }

    TComponent* FRoot;
    String FPrefix;
    // Not owned; null except while a DefineProperties call is running.
    std::vector<TFormProperty>* FOut = nullptr;
};

} // namespace

TFormObject WriteComponentTree(TComponent* root)
{
    // Checked here because the writer dereferences the root without testing it.
    if (!root)
        throw EWriteError(u"No root component to write");
    return TFormWriter(root).Write();
}

TBytes WriteRootComponent(TComponent* root)
{
    return WriteBinaryForm(WriteComponentTree(root));
}
