// Property editors: how the Object Inspector shows and edits one property of the selection.
#pragma once

#include "DesignIntf.hpp"
#include "TypInfo.hpp"

#include <functional>
#include <memory>

enum TPropertyAttribute : std::uint8_t
{
    paValueList,
    paSubProperties,
    paDialog,
    paMultiSelect,
    paAutoUpdate,
    paSortList,
    paReadOnly,
    paRevertable,
    paFullWidthName,
    paVolatileSubProperties,
    paVCL,
    paNotNestable,
    paDisplayReadOnly,
    paCustomDropDown,
    paValueEditable,
};

// A set of attributes, one bit per member in declaration order.
class TPropertyAttributes
{
public:
    constexpr TPropertyAttributes() = default;
    constexpr TPropertyAttributes(std::initializer_list<TPropertyAttribute> members)
    {
        for (auto m : members)
            FBits |= 1u << m;
    }
    constexpr bool Contains(TPropertyAttribute m) const { return FBits >> m & 1u; }
    constexpr TPropertyAttributes& operator<<(TPropertyAttribute m)
    {
        FBits |= 1u << m;
        return *this;
    }
    constexpr TPropertyAttributes& operator>>(TPropertyAttribute m)
    {
        FBits &= ~(1u << m);
        return *this;
    }
    constexpr std::uint32_t ToInt() const { return FBits; }
    constexpr bool operator==(const TPropertyAttributes& o) const { return FBits == o.FBits; }

private:
    std::uint32_t FBits = 0;
};

DESIGNIDE_API String AttributeName(TPropertyAttribute member);

// The designer that property editors report to.
class DESIGNIDE_API IDesigner
{
public:
    virtual ~IDesigner();
    virtual void Modified() = 0;
    // The component being designed (a form), whose methods event properties name; nullptr if none.
    virtual TComponent* GetRoot() { return nullptr; }
};

class TPropertyEditor;
using TGetPropProc = std::function<void(std::unique_ptr<TPropertyEditor> editor)>;

class DESIGNIDE_API TPropertyEditor : public TPersistent
{
    PUBLISHED_CLASS(TPropertyEditor, TPersistent);

public:
    TPropertyEditor() = default;
    // The IDE's order of setting up an editor: designer and count, each entry, then Initialize.
    void Setup(IDesigner* designer, int propCount);

    // Slots in the order of the base class's layout.
    virtual void Initialize();
    virtual void SetPropEntry(int index, TPersistent* instance, PPropInfo propInfo);
    ~TPropertyEditor() override;
    virtual bool GetIsDefault();
    virtual void Activate();
    virtual bool AllEqual();
    virtual bool AutoFill();
    virtual void Edit();
    virtual TPropertyAttributes GetAttributes();
    virtual int GetEditLimit();
    virtual String GetName();
    virtual void GetProperties(const TGetPropProc& proc);
    virtual PPropInfo GetPropInfo();
    virtual String GetValue();
    virtual String GetValueW();
    virtual void GetValues(const std::function<void(const String&)>& proc);
    virtual void SetValue(const std::string& value);
    virtual void SetValue(const String& value);

    // Values of the first component's property; setters write every selected component.
    NativeInt GetOrdValue();
    NativeInt GetOrdValueAt(int index);
    void SetOrdValue(NativeInt value);
    String GetStrValue();
    String GetStrValueAt(int index);
    void SetStrValue(const String& value);
    double GetFloatValue();
    double GetFloatValueAt(int index);
    void SetFloatValue(double value);
    TNotifyEvent GetMethodValue();
    TNotifyEvent GetMethodValueAt(int index);
    void SetMethodValue(const TNotifyEvent& value);

    int PropCount() const { return static_cast<int>(FProps.size()); }
    TPersistent* GetComponent(int index) const;
    PPropInfo GetPropInfoAt(int index) const;
    IDesigner* Designer() const { return FDesigner; }

protected:
    void Modified();

private:
    struct Entry
    {
        TPersistent* Instance = nullptr;
        PPropInfo PropInfo = nullptr;
    };
    const Entry& EntryAt(int index) const;

    IDesigner* FDesigner = nullptr;
    std::vector<Entry> FProps;
};

// An object-valued property: shown as its type name, expanded into the object's own properties.
class DESIGNIDE_API TClassProperty : public TPropertyEditor
{
    PUBLISHED_CLASS(TClassProperty, TPropertyEditor);

public:
    TClassProperty() = default;
    ~TClassProperty() override;
    TPropertyAttributes GetAttributes() override;
    void GetProperties(const TGetPropProc& proc) override;
    String GetValue() override;
};
