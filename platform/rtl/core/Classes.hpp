// Persistent objects, components with ownership, string lists and component registration.
#pragma once

#include "SysUtils.hpp"

#include <functional>
#include <initializer_list>
#include <memory>

RTL_EXCEPTION(EStreamError, Exception);
RTL_EXCEPTION(EFilerError, EStreamError);
RTL_EXCEPTION(EReadError, EFilerError);
RTL_EXCEPTION(EWriteError, EFilerError);
RTL_EXCEPTION(EClassNotFound, EFilerError);
RTL_EXCEPTION(EParserError, Exception);
RTL_EXCEPTION(EComponentError, Exception);
RTL_EXCEPTION(EStringListError, Exception);
RTL_EXCEPTION(EResNotFound, Exception);

class TFiler;

// An object whose published properties stream.
class RTL_API TPersistent : public TObject
{
    PUBLISHED_CLASS(TPersistent, TObject);

public:
    TPersistent() = default;
    ~TPersistent() override;

    // Declares stored data that is not a published property (see Filer.hpp).
    virtual void DefineProperties(TFiler& /*filer*/) {}
};

using TComponentClass = TClass;

// A named object with an owner; an owner frees the components it owns, last created first.
class RTL_API TComponent : public TPersistent
{
    PUBLISHED_CLASS(TComponent, TPersistent);

public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;

    TComponent* GetOwner() const { return FOwner; }
    const String& GetName() const { return FName; }
    void SetName(const String& name);
    // SetName for a caller that has made sure that no other component of the owner has the name, in
    // any case: the name must still be an identifier, but the owner's components are not searched.
    void SetNameKnownUnique(const String& name);
    // Counts every change of a component's name or owner, anywhere: one who keeps names of its own
    // (the form reader, while it names many components) can tell when they may be out of date.
    static std::uint64_t NameChanges();
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int index) const { return FComponents.at(static_cast<std::size_t>(index)); }
    // The owned component with this name (case-insensitive), or nullptr.
    TComponent* FindComponent(const String& name) const;
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);

    // The form reader hands each streamed child the object that contains it; controls take it as
    // their parent. The form writer nests a component under the one GetParentComponent names.
    virtual void SetParentComponent(TComponent* /*parent*/) {}
    virtual TComponent* GetParentComponent() const { return nullptr; }

    // Where the form designer shows a component that has no bounds of its own: the left edge in the
    // low 16 bits, the top edge in the high 16 bits. It streams as the defined properties "Left"
    // and "Top", each only when not 0.
    std::int32_t GetDesignInfo() const { return FDesignInfo; }
    void SetDesignInfo(std::int32_t value) { FDesignInfo = value; }
    void DefineProperties(TFiler& filer) override;

private:
    TComponent* FOwner = nullptr;
    std::int32_t FDesignInfo = 0;
    String FName;
    std::vector<TComponent*> FComponents;
};

// An ordered list of strings.
class RTL_API TStrings : public TPersistent
{
    PUBLISHED_CLASS(TStrings, TPersistent);

public:
    TStrings() = default;
    ~TStrings() override;

    int Count() const { return static_cast<int>(FItems.size()); }
    const String& operator[](int index) const;
    void Add(const String& s) { FItems.push_back(s); }
    void Clear() { FItems.clear(); }
    int IndexOf(const String& s) const;
    const std::vector<String>& Items() const { return FItems; }
    void Assign(const TStrings& other) { FItems = other.FItems; }
    // Streams the lines as the defined property "Strings".
    void DefineProperties(TFiler& filer) override;

private:
    std::vector<String> FItems;
};

class RTL_API TStringList : public TStrings
{
    PUBLISHED_CLASS(TStringList, TStrings);

public:
    TStringList() = default;
    ~TStringList() override;
};

// Component registration: the IDE installs the handler; without one the call fails.
using TRegisterComponentsProc =
    std::function<void(const String& page, const std::vector<TComponentClass>& classes)>;
RTL_API void RegisterComponents(const String& page, std::initializer_list<TComponentClass> classes);
RTL_API void RegisterComponents(const String& page, const std::vector<TComponentClass>& classes);
RTL_API extern TRegisterComponentsProc RegisterComponentsProc;

// Writes of published properties as the designer sees them: a setter reports each write, before it
// takes effect, to the observer that the IDE installs. An observer that raises stops the write.
using TPropertyWriteObserver =
    std::function<void(TPersistent& instance, const String& setter, const String& value)>;
RTL_API void SetPropertyWriteObserver(TPropertyWriteObserver observer);
// Called by a setter with its name and the value as text (True/False, the text, an enumeration
// value's name) before it stores the value.
RTL_API void NotifyPropertyWrite(TPersistent& instance, const String& setter, const String& value);

// The class registry through which streams find classes by name.
RTL_API void RegisterClass(TClass cls);
RTL_API void RegisterClasses(std::initializer_list<TClass> classes);
RTL_API void UnRegisterClass(TClass cls);
RTL_API TClass GetClass(const String& name);
// Like GetClass, but raises EClassNotFound for an unknown name.
RTL_API TClass FindClass(const String& name);
