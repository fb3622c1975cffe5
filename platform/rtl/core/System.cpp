// Class metadata and the root object.
#include "System.hpp"

#include "TypInfo.hpp"

// Answers questions about classes at run time by walking from a metaclass up through its parents
// until ClassParent returns null. The searches read each class's published tables through
// Tables(), and the nearest match wins, so a redeclared member hides the ancestor's. Fields and
// methods match by exact name, properties without regard to ASCII case. The pointers returned
// refer into those static tables and are not the caller's to free.
bool TMetaClass::InheritsFrom(TClass other) const
{
    for (TClass c = this; c; c = c->ClassParent())
        if (c == other)
            return true;
    return false;
}

const TPublishedField* TMetaClass::FindField(const String& name) const
{
    for (TClass c = this; c; c = c->ClassParent())
        for (const auto& f : c->Tables().Fields)
            if (f.Name == name)
                return &f;
    return nullptr;
}

const TPublishedMethod* TMetaClass::FindMethod(const String& name) const
{
    for (TClass c = this; c; c = c->ClassParent())
        for (const auto& m : c->Tables().Methods)
            if (m.Name == name)
                return &m;
    return nullptr;
}

const TPublishedMethod* TMetaClass::FindMethodByCode(void (*code)(TObject*, TObject*)) const
{
    for (TClass c = this; c; c = c->ClassParent())
        for (const auto& m : c->Tables().Methods)
            if (m.Code == code)
                return &m;
    return nullptr;
}

PPropInfo TMetaClass::FindProperty(const String& name) const
{
    const String key = LowerCase(name);
    for (TClass c = this; c; c = c->ClassParent())
        for (const auto& p : c->Tables().Properties)
            if (LowerCase(p.Name) == key)
                return &p;
    return nullptr;
}

std::vector<PPropInfo> TMetaClass::AllProperties() const
{
    // Gathered from this class upward, then walked backwards to put the ancestors first.
    std::vector<TClass> chain;
    for (TClass c = this; c; c = c->ClassParent())
        chain.push_back(c);
    std::vector<PPropInfo> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const auto& p : (*it)->Tables().Properties) {
            // A redeclared property replaces the ancestor's in place.
            bool replaced = false;
            for (auto& existing : out)
                if (LowerCase(existing->Name) == LowerCase(p.Name)) {
                    // If a parent has Left and Top, and its child redeclares Left and adds Width,
                    // the result is the child's Left, then Top, then Width.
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
    // MakeMetaClass leaves Construct null when the class can be built neither from an owner nor by
    // default.
    if (!Construct)
        throw EInvalidOperation(u"Cannot create an instance of abstract class " + Name);
    // Classes without a constructor taking an owner are default-constructed, and the owner is
    // ignored.
    return Construct(owner);
}

TObject::~TObject() = default;

TClass TObject::ClassType() const
{
    return StaticClass();
}

// The two records point at each other, which works because each needs only the other's address.
// They are written out by hand as the root has no inherited type and no tables.
const TTypeInfo TObject::TypeRecord = published::ClassTypeInfo(u"TObject", &TObject::ClassRecord);
const TMetaClass TObject::ClassRecord =
    published::MakeMetaClass<TObject>(u"TObject", &TObject::TypeRecord, nullptr);

TClass TObject::StaticClass()
{
    return &ClassRecord;
}

const TClassTables& TMetaClass::Tables() const
{
    // TObject has no table function; the shared empty tables let the searches loop over it like
    // any other class.
    static const TClassTables none;
    return TablesFn ? TablesFn() : none;
}

DEFINE_TYPE_INFO(int, MakeTypeInfo(TTypeKind::tkInteger, u"Integer", INT32_MIN, INT32_MAX))
DEFINE_ENUM_TYPE_INFO_NAMED(bool, u"Boolean", u"False", u"True")
DEFINE_TYPE_INFO(double, MakeTypeInfo(TTypeKind::tkFloat, u"Double"))
DEFINE_TYPE_INFO(String, MakeTypeInfo(TTypeKind::tkUString, u"string"))
DEFINE_TYPE_INFO(TNotifyEvent, MakeTypeInfo(TTypeKind::tkMethod, u"TNotifyEvent"))
