// The base property editors.
#include "DesignEditors.hpp"

#include "PropertyEditorRegistry.hpp"

IDesigner::~IDesigner() = default;

String AttributeName(TPropertyAttribute member)
{
    static const char16_t* const names[] = {
        u"paValueList",    u"paSubProperties",  u"paDialog",        u"paMultiSelect",           u"paAutoUpdate",
        u"paSortList",     u"paReadOnly",       u"paRevertable",    u"paFullWidthName",         u"paVolatileSubProperties",
        u"paVCL",          u"paNotNestable",    u"paDisplayReadOnly", u"paCustomDropDown",      u"paValueEditable"};
    return names[member];
}

PUBLISHED_TABLE(TPropertyEditor)

void TPropertyEditor::Setup(IDesigner* designer, int propCount)
{
    FDesigner = designer;
    FProps.assign(static_cast<std::size_t>(propCount), Entry{});
}

void TPropertyEditor::Initialize() {}

void TPropertyEditor::SetPropEntry(int index, TPersistent* instance, PPropInfo propInfo)
{
    FProps.at(static_cast<std::size_t>(index)) = Entry{instance, propInfo};
}

TPropertyEditor::~TPropertyEditor() = default;

bool TPropertyEditor::GetIsDefault()
{
    PPropInfo p = GetPropInfo();
    if (p->HasDefault && p->GetOrd)
        return p->GetOrd(GetComponent(0)) == p->Default;
    if (p->GetStr)
        return p->GetStr(GetComponent(0)).empty();
    return false;
}

void TPropertyEditor::Activate() {}

bool TPropertyEditor::AllEqual()
{
    if (PropCount() <= 1)
        return true;
    const String first = GetValue();
    auto saved = FProps;
    bool same = true;
    for (std::size_t i = 1; i < saved.size() && same; ++i) {
        std::swap(FProps[0], FProps[i]);
        same = GetValue() == first;
        FProps = saved;
    }
    return same;
}

bool TPropertyEditor::AutoFill() { return true; }

void TPropertyEditor::Edit() {}

TPropertyAttributes TPropertyEditor::GetAttributes() { return {paMultiSelect, paRevertable}; }

int TPropertyEditor::GetEditLimit() { return 255; }

String TPropertyEditor::GetName() { return GetPropInfo()->Name; }

void TPropertyEditor::GetProperties(const TGetPropProc&) {}

PPropInfo TPropertyEditor::GetPropInfo()
{
    if (FProps.empty() || !FProps[0].PropInfo)
        throw EPropertyError(u"Property editor has no property");
    return FProps[0].PropInfo;
}

String TPropertyEditor::GetValue() { return u"(unknown)"; }

String TPropertyEditor::GetValueW() { return GetValue(); }

void TPropertyEditor::GetValues(const std::function<void(const String&)>&) {}

void TPropertyEditor::SetValue(const std::string& value) { SetValue(UTF8Decode(value)); }

void TPropertyEditor::SetValue(const String&) {}

TPersistent* TPropertyEditor::GetComponent(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= FProps.size())
        throw EPropertyError(u"Property editor has no component " + IntToStr(index));
    return FProps[static_cast<std::size_t>(index)].Instance;
}

NativeInt TPropertyEditor::GetOrdValue() { return GetOrdValueAt(0); }

NativeInt TPropertyEditor::GetOrdValueAt(int index)
{
    const Entry& e = FProps.at(static_cast<std::size_t>(index));
    return GetOrdProp(e.Instance, e.PropInfo);
}

void TPropertyEditor::SetOrdValue(NativeInt value)
{
    for (const Entry& e : FProps)
        SetOrdProp(e.Instance, e.PropInfo, value);
    Modified();
}

String TPropertyEditor::GetStrValue() { return GetStrProp(GetComponent(0), GetPropInfo()); }

void TPropertyEditor::SetStrValue(const String& value)
{
    for (const Entry& e : FProps)
        SetStrProp(e.Instance, e.PropInfo, value);
    Modified();
}

void TPropertyEditor::Modified()
{
    if (FDesigner)
        FDesigner->Modified();
}

PUBLISHED_TABLE(TClassProperty)
TClassProperty::~TClassProperty() = default;

TPropertyAttributes TClassProperty::GetAttributes() { return {paMultiSelect, paSubProperties, paReadOnly}; }

String TClassProperty::GetValue() { return u"(" + GetPropInfo()->PropType->Name + u")"; }

void TClassProperty::GetProperties(const TGetPropProc& proc)
{
    auto* object = dynamic_cast<TPersistent*>(reinterpret_cast<TObject*>(GetOrdValue()));
    if (!object)
        return;
    for (PPropInfo sub : GetPropList(object))
        proc(CreatePropertyEditor(Designer(), object, sub));
}
