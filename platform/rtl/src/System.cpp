// Class metadata and the root object.
#include "System.hpp"

#include "TypInfo.hpp"

// Answers questions about a class at run time, creates instances from its metadata and supplies
// type descriptors for basic types. The lookups start at the class itself and follow ClassParent
// to the root, so a class counts as inheriting from itself and its own entry hides an ancestor's
// of the same name. Results point into the metadata rather than to copies, and the descriptors are
// static objects built on first use.
bool TMetaClass::InheritsFrom(TClass other) const
{
    for (TClass c = this; c; c = c->ClassParent())
        if (c == other)
            return true;
    return false;
}

const TPublishedField* TMetaClass::FindField(const String& name) const
{
    // Field names, like method names below, are compared exactly, while FindProperty ignores ASCII
    // case.
    for (TClass c = this; c; c = c->ClassParent())
        for (const auto& f : c->Fields)
            if (f.Name == name)
                return &f;
    return nullptr;
}

const TPublishedMethod* TMetaClass::FindMethod(const String& name) const
{
    for (TClass c = this; c; c = c->ClassParent())
        for (const auto& m : c->Methods)
            if (m.Name == name)
                return &m;
    return nullptr;
}

const TPublishedMethod* TMetaClass::FindMethodByCode(void (*code)(TObject*, TObject*)) const
{
    // Looks up by address, the reverse of FindMethod. If several names share the same code, the
    // first one in the nearest class is returned.
    for (TClass c = this; c; c = c->ClassParent())
        for (const auto& m : c->Methods)
            if (m.Code == code)
                return &m;
    return nullptr;
}

PPropInfo TMetaClass::FindProperty(const String& name) const
{
    const String key = LowerCase(name);
    for (TClass c = this; c; c = c->ClassParent())
        for (const auto& p : c->Properties)
            if (LowerCase(p.Name) == key)
                return &p;
    return nullptr;
}

std::vector<PPropInfo> TMetaClass::AllProperties() const
{
    // Collected from the class up to the root and then walked backwards, so inherited properties
    // come first. If the parent has A and B and the class redeclares A and adds C, the result is
    // the new A, then B, then C.
    std::vector<TClass> chain;
    for (TClass c = this; c; c = c->ClassParent())
        chain.push_back(c);
    std::vector<PPropInfo> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const auto& p : (*it)->Properties) {
            // A redeclared property replaces the ancestor's in place.
            bool replaced = false;
            for (auto& existing : out)
                if (LowerCase(existing->Name) == LowerCase(p.Name)) {
                    existing = &p;
                    replaced = true;
                }
            if (!replaced)
                out.push_back(&p);
        }
    return out;
}

TObject* TMetaClass::Create(TComponent* owner) const
{
    // A class without a Construct function cannot be instantiated; this raises instead of calling
    // an empty one.
    if (!Construct)
        throw EInvalidOperation(u"Cannot create an instance of abstract class " + Name);
    return Construct(owner);
}

TObject::~TObject() = default;

TClass TObject::ClassType() const
{
    return StaticClass();
}

TClass TObject::StaticClass()
{
    static TMetaClass meta = published::MakeMetaClass<TObject>(u"TObject");
    // The descriptor refers back to its own metadata, whose final address exists only once the
    // static does. Later calls store the same pointer again.
    meta.Info.ClassType = &meta;
    return &meta;
}

namespace {
TTypeInfo Simple(TTypeKind kind, const char16_t* name)
{
    TTypeInfo t;
    t.Kind = kind;
    t.Name = name;
    return t;
}
} // namespace

template <> PTypeInfo TypeInfoOf<int>()
{
    // The lambda sets the range before the constant is initialized, since it cannot be changed
    // afterwards.
    static const TTypeInfo info = [] {
        TTypeInfo t = Simple(TTypeKind::tkInteger, u"Integer");
        t.MinValue = INT32_MIN;
        t.MaxValue = INT32_MAX;
        return t;
    }();
    return &info;
}

template <> PTypeInfo TypeInfoOf<bool>()
{
    // False comes first so that the positions match the numeric values of bool, 0 and 1.
    static const TTypeInfo info = MakeEnumTypeInfo(u"Boolean", {u"False", u"True"});
    return &info;
}

template <> PTypeInfo TypeInfoOf<double>()
{
    static const TTypeInfo info = Simple(TTypeKind::tkFloat, u"Double");
    return &info;
}

template <> PTypeInfo TypeInfoOf<String>()
{
    static const TTypeInfo info = Simple(TTypeKind::tkUString, u"string");
    return &info;
}

template <> PTypeInfo TypeInfoOf<TNotifyEvent>()
{
    static const TTypeInfo info = Simple(TTypeKind::tkMethod, u"TNotifyEvent");
    return &info;
}
