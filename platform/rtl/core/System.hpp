// Core run-time types: strings, objects, class metadata and type information.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "RtlExports.hpp"

// The platform's UTF-16 string.
using UnicodeString = std::u16string;
using String = UnicodeString;

using NativeInt = std::intptr_t;
using NativeUInt = std::uintptr_t;

class TObject;
class TComponent;
struct TMetaClass;
struct TTypeInfo;
struct TPropInfo;
using TClass = const TMetaClass*;
using PTypeInfo = const TTypeInfo*;
using PPropInfo = const TPropInfo*;

// A bound method: the handler's code and the object it runs on.
struct TNotifyEvent
{
    TObject* Data = nullptr;
    void (*Code)(TObject* self, TObject* sender) = nullptr;

    explicit operator bool() const { return Code != nullptr; }
    void operator()(TObject* sender) const { Code(Data, sender); }
    bool operator==(const TNotifyEvent& o) const { return Data == o.Data && Code == o.Code; }
};

enum class TTypeKind : std::uint8_t
{
    tkUnknown,
    tkInteger,
    tkChar,
    tkEnumeration,
    tkFloat,
    tkString,
    tkSet,
    tkClass,
    tkMethod,
    tkWChar,
    tkLString,
    tkWString,
    tkVariant,
    tkArray,
    tkRecord,
    tkInterface,
    tkInt64,
    tkDynArray,
    tkUString,
};

// A name of constant text: class and type names, like the records that hold them, lie in the
// modules' read-only data, complete at link time.
class TName : public std::u16string_view
{
public:
    constexpr TName() = default;
    constexpr TName(const char16_t* text) : std::u16string_view(text) {}
    operator String() const { return String(data(), size()); }
    String substr(size_type pos, size_type count = npos) const
    {
        return String(std::u16string_view::substr(pos, count));
    }
};
inline String operator+(const String& a, TName b)
{
    return String(a).append(b.data(), b.size());
}
inline String operator+(String&& a, TName b)
{
    return std::move(a.append(b.data(), b.size()));
}
inline String operator+(TName a, const String& b)
{
    return String(a) + b;
}
inline String operator+(const char16_t* a, TName b)
{
    return String(a) + b;
}
inline String operator+(TName a, const char16_t* b)
{
    return String(a) + b;
}

// The value names of an enumeration, a constant array of its module.
struct TNameList
{
    const TName* Items = nullptr;
    std::size_t Count = 0;

    constexpr const TName* begin() const { return Items; }
    constexpr const TName* end() const { return Items + Count; }
    constexpr std::size_t size() const { return Count; }
    constexpr bool empty() const { return Count == 0; }
    constexpr const TName& operator[](std::size_t i) const { return Items[i]; }
    const TName& at(std::size_t i) const
    {
        if (i >= Count)
            throw std::out_of_range("enumeration value out of range");
        return Items[i];
    }
};

// Run-time type information, a constant record. Enumerations carry their value names (Boolean is
// one, "False"/"True"); sets name their element type; class types point at their metaclass.
struct TTypeInfo
{
    TTypeKind Kind = TTypeKind::tkUnknown;
    TName Name;
    TNameList EnumNames;             // tkEnumeration
    PTypeInfo ElementType = nullptr; // tkSet
    TClass ClassType = nullptr;      // tkClass
    int MinValue = 0;
    int MaxValue = 0;
};

// A published field: a component reference that the form reader binds by name.
struct TPublishedField
{
    String Name;
    TClass FieldClass = nullptr;
    std::function<void(TObject* self, TObject* value)> Assign;
    std::function<TObject*(const TObject* self)> Read;
};

// A published method: a handler that streams and the designer bind by name.
struct TPublishedMethod
{
    String Name;
    void (*Code)(TObject* self, TObject* sender) = nullptr;
};

// A property's type, looked up when first used: a class may publish a property of its own type, whose
// type information exists only once the class's metadata does.
class TTypeRef
{
public:
    TTypeRef() = default;
    TTypeRef(PTypeInfo (*lookup)()) : FLookup(lookup) {}
    TTypeRef(PTypeInfo fixed) : FFixed(fixed) {}
    PTypeInfo Get() const { return FLookup ? FLookup() : FFixed; }
    operator PTypeInfo() const { return Get(); }
    PTypeInfo operator->() const { return Get(); }

private:
    PTypeInfo (*FLookup)() = nullptr;
    PTypeInfo FFixed = nullptr;
};

// A published property with typed accessors; only those of its kind are set.
struct TPropInfo
{
    String Name;
    TTypeRef PropType;
    std::function<NativeInt(const TObject*)> GetOrd;
    std::function<void(TObject*, NativeInt)> SetOrd;
    std::function<String(const TObject*)> GetStr;
    std::function<void(TObject*, const String&)> SetStr;
    std::function<double(const TObject*)> GetFloat;
    std::function<void(TObject*, double)> SetFloat;
    std::function<TNotifyEvent(const TObject*)> GetMethod;
    std::function<void(TObject*, const TNotifyEvent&)> SetMethod;
    bool HasDefault = false;
    NativeInt Default = 0;

    bool IsReadOnly() const { return !SetOrd && !SetStr && !SetFloat && !SetMethod; }
};

// The published tables of a class: built on first use, since their accessors are closures.
struct TClassTables
{
    std::vector<TPublishedField> Fields;
    std::vector<TPublishedMethod> Methods;
    std::vector<TPropInfo> Properties;
};

// Class metadata, a constant record of the class's module (the class reference): name, type
// information, parent, construction, and the published tables.
struct RTL_API TMetaClass
{
    TName Name;
    PTypeInfo Info = nullptr;
    TClass (*ParentFn)() = nullptr;
    TObject* (*Construct)(TComponent* owner) = nullptr;
    const TClassTables& (*TablesFn)() = nullptr;

    TClass ClassParent() const { return ParentFn ? ParentFn() : nullptr; }
    bool InheritsFrom(TClass other) const;
    String ClassName() const { return Name; }
    PTypeInfo ClassInfo() const { return Info; }
    const TClassTables& Tables() const;

    // Searches this class and its ancestors, nearest first.
    const TPublishedField* FindField(const String& name) const;
    const TPublishedMethod* FindMethod(const String& name) const;
    const TPublishedMethod* FindMethodByCode(void (*code)(TObject*, TObject*)) const;
    PPropInfo FindProperty(const String& name) const;
    // All published properties, ancestors' first.
    std::vector<PPropInfo> AllProperties() const;

    bool CanCreate() const { return Construct != nullptr; }
    TObject* Create(TComponent* owner) const;
};

// The base of classes whose objects live behind pointers and are never copied or assigned.
class TUncopyable
{
public:
    TUncopyable(const TUncopyable&) = delete;
    TUncopyable& operator=(const TUncopyable&) = delete;

protected:
    TUncopyable() = default;
    ~TUncopyable() = default;
};

class RTL_API TObject : private TUncopyable
{
public:
    TObject() = default;
    virtual ~TObject();

    static TClass StaticClass();
    static const TMetaClass ClassRecord;
    static const TTypeInfo TypeRecord;
    virtual TClass ClassType() const;
    String ClassName() const { return ClassType()->Name; }
    TClass ClassParent() const { return ClassType()->ClassParent(); }
    bool InheritsFrom(TClass c) const { return ClassType()->InheritsFrom(c); }
};

template <class T> TClass ClassOf()
{
    return T::StaticClass();
}

// Type information of a type: classes through their metaclass; enumerations through a
// specialisation that the declaring module provides.
template <class T> PTypeInfo TypeInfoOf()
{
    static_assert(std::is_base_of_v<TObject, T>, "declare TypeInfoOf for this type");
    return T::StaticClass()->ClassInfo();
}
template <> RTL_API PTypeInfo TypeInfoOf<int>();
template <> RTL_API PTypeInfo TypeInfoOf<bool>();
template <> RTL_API PTypeInfo TypeInfoOf<double>();
template <> RTL_API PTypeInfo TypeInfoOf<String>();
template <> RTL_API PTypeInfo TypeInfoOf<TNotifyEvent>();

// Builders for the published tables (see PUBLISHED_CLASS / PUBLISHED_TABLE below).
namespace published {

template <class C, class F> TPublishedField Field(const char16_t* name, F* C::*member)
{
    return {
        name, ClassOf<F>(),
        [member](TObject* self, TObject* value) { static_cast<C*>(self)->*member = dynamic_cast<F*>(value); },
        [member](const TObject* self) -> TObject* { return static_cast<const C*>(self)->*member; }};
}

template <auto M> struct MethodThunk;
template <class C, void (C::*M)(TObject*)> struct MethodThunk<M>
{
    static void Call(TObject* self, TObject* sender) { (static_cast<C*>(self)->*M)(sender); }
};
template <auto M> TPublishedMethod Method(const char16_t* name)
{
    return {name, &MethodThunk<M>::Call};
}

template <class V> constexpr bool IsOrdinal = std::is_integral_v<V> || std::is_enum_v<V>;

// Fills the accessors of `info` from a getter returning V and a setter taking V.
template <class V, class Get, class Set> void BindAccessors(TPropInfo& info, Get get, Set set)
{
    using P = std::remove_cv_t<std::remove_reference_t<V>>;
    if constexpr (std::is_same_v<P, String>) {
        info.GetStr = get;
        if constexpr (!std::is_same_v<Set, std::nullptr_t>)
            info.SetStr = set;
    } else if constexpr (std::is_floating_point_v<P>) {
        info.GetFloat = get;
        if constexpr (!std::is_same_v<Set, std::nullptr_t>)
            info.SetFloat = set;
    } else if constexpr (std::is_same_v<P, TNotifyEvent>) {
        info.GetMethod = get;
        if constexpr (!std::is_same_v<Set, std::nullptr_t>)
            info.SetMethod = set;
    } else if constexpr (std::is_pointer_v<P>) {
        info.GetOrd = [get](const TObject* o) { return reinterpret_cast<NativeInt>(get(o)); };
        if constexpr (!std::is_same_v<Set, std::nullptr_t>)
            info.SetOrd = [set](TObject* o, NativeInt v) {
                set(o, dynamic_cast<P>(reinterpret_cast<TObject*>(v)));
            };
    } else if constexpr (IsOrdinal<P>) {
        info.GetOrd = [get](const TObject* o) { return static_cast<NativeInt>(get(o)); };
        if constexpr (!std::is_same_v<Set, std::nullptr_t>)
            info.SetOrd = [set](TObject* o, NativeInt v) { set(o, static_cast<P>(v)); };
    } else {
        static_assert(IsOrdinal<P>, "unsupported property type");
    }
}

template <class V> PTypeInfo PropTypeOf()
{
    using P = std::remove_cv_t<std::remove_reference_t<V>>;
    if constexpr (std::is_pointer_v<P>)
        return TypeInfoOf<std::remove_pointer_t<P>>();
    else
        return TypeInfoOf<P>();
}

// A property read from and written to a data member.
template <class C, class V> TPropInfo Property(const char16_t* name, V C::*member)
{
    TPropInfo info;
    info.Name = name;
    info.PropType = &PropTypeOf<V>;
    BindAccessors<V>(
        info, [member](const TObject* o) -> V { return static_cast<const C*>(o)->*member; },
        [member](TObject* o, const V& v) { static_cast<C*>(o)->*member = v; });
    return info;
}

// A property read through a getter and written through a setter (or read-only without one).
template <class C, class R, class A>
TPropInfo Property(const char16_t* name, R (C::*getter)() const, void (C::*setter)(A))
{
    using V = std::remove_cv_t<std::remove_reference_t<R>>;
    TPropInfo info;
    info.Name = name;
    info.PropType = &PropTypeOf<V>;
    BindAccessors<V>(
        info, [getter](const TObject* o) -> V { return (static_cast<const C*>(o)->*getter)(); },
        [setter](TObject* o, const V& v) { (static_cast<C*>(o)->*setter)(v); });
    return info;
}
template <class C, class R> TPropInfo Property(const char16_t* name, R (C::*getter)() const, std::nullptr_t)
{
    using V = std::remove_cv_t<std::remove_reference_t<R>>;
    TPropInfo info;
    info.Name = name;
    info.PropType = &PropTypeOf<V>;
    BindAccessors<V>(
        info, [getter](const TObject* o) -> V { return (static_cast<const C*>(o)->*getter)(); }, nullptr);
    return info;
}
// A property read from a data member and written through a setter.
template <class C, class V, class A>
TPropInfo Property(const char16_t* name, V C::*member, void (C::*setter)(A))
{
    TPropInfo info;
    info.Name = name;
    info.PropType = &PropTypeOf<V>;
    BindAccessors<V>(
        info, [member](const TObject* o) -> V { return static_cast<const C*>(o)->*member; },
        [setter](TObject* o, const V& v) { (static_cast<C*>(o)->*setter)(v); });
    return info;
}

inline TPropInfo WithDefault(TPropInfo info, NativeInt value)
{
    info.HasDefault = true;
    info.Default = value;
    return info;
}

using Fields = std::vector<TPublishedField>;
using Methods = std::vector<TPublishedMethod>;
using Properties = std::vector<TPropInfo>;

inline TClassTables MakeTables(Fields fields = {}, Methods methods = {}, Properties props = {})
{
    return {std::move(fields), std::move(methods), std::move(props)};
}

// The code that the constant records name, instantiated in the class's own module.
template <class C> TClass StaticClassOf()
{
    return C::StaticClass();
}
template <class Self> TObject* ConstructWithOwner(TComponent* owner)
{
    // Held until the creating expression has ended: a form reads its resource only then, and
    // when that read raises, the owning pointer frees the half-made form.
    std::unique_ptr<Self> made(new Self(owner));
    return made.release();
}
template <class Self> TObject* ConstructDefault(TComponent*)
{
    return new Self();
}

constexpr TTypeInfo ClassTypeInfo(const char16_t* name, TClass cls)
{
    return {TTypeKind::tkClass, name, {}, nullptr, cls, 0, 0};
}

template <class Self>
constexpr TMetaClass MakeMetaClass(const char16_t* name, PTypeInfo info, const TClassTables& (*tables)())
{
    TClass (*parent)() = nullptr;
    if constexpr (!std::is_same_v<Self, TObject>)
        parent = &StaticClassOf<typename Self::inherited>;
    TObject* (*construct)(TComponent*) = nullptr;
    if constexpr (std::is_constructible_v<Self, TComponent*>)
        construct = &ConstructWithOwner<Self>;
    else if constexpr (std::is_default_constructible_v<Self>)
        construct = &ConstructDefault<Self>;
    return {name, info, parent, construct, tables};
}

} // namespace published

// Declares a class's metadata inside its definition: the class reference and its type information
// are constant records of the class's module.
#define PUBLISHED_CLASS(Self, Parent)                                                                        \
public:                                                                                                      \
    using inherited = Parent;                                                                                \
    static TClass StaticClass();                                                                             \
    static const TMetaClass ClassRecord;                                                                     \
    static const TTypeInfo TypeRecord;                                                                       \
    static const TClassTables& PublishedTables();                                                            \
    TClass ClassType() const override

// Defines a class's metadata next to its code: fields, methods and properties, each a list. The
// records are constant; the published tables are built when first asked for.
#define PUBLISHED_TABLE(Self, ...)                                                                           \
    const TTypeInfo Self::TypeRecord = published::ClassTypeInfo(u"" #Self, &Self::ClassRecord);              \
    const TMetaClass Self::ClassRecord =                                                                     \
        published::MakeMetaClass<Self>(u"" #Self, &Self::TypeRecord, &Self::PublishedTables);                \
    TClass Self::StaticClass()                                                                               \
    {                                                                                                        \
        return &ClassRecord;                                                                                 \
    }                                                                                                        \
    TClass Self::ClassType() const                                                                           \
    {                                                                                                        \
        return StaticClass();                                                                                \
    }                                                                                                        \
    const TClassTables& Self::PublishedTables()                                                              \
    {                                                                                                        \
        using namespace published;                                                                           \
        static const TClassTables tables = MakeTables(__VA_ARGS__);                                          \
        return tables;                                                                                       \
    }
