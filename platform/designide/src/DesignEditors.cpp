// The base property editors.
#include "DesignEditors.hpp"

#include "ComponentProperties.hpp"

IDesigner::~IDesigner() = default;

String AttributeName(TPropertyAttribute member)
{
    // Indexed by the enumerator's value, so the order here must follow that of TPropertyAttribute.
    static const char16_t* const names[] = {u"paValueList",
                                            u"paSubProperties",
                                            u"paDialog",
                                            u"paMultiSelect",
                                            u"paAutoUpdate",
                                            u"paSortList",
                                            u"paReadOnly",
                                            u"paRevertable",
                                            u"paFullWidthName",
                                            u"paVolatileSubProperties",
                                            u"paVCL",
                                            u"paNotNestable",
                                            u"paDisplayReadOnly",
                                            u"paCustomDropDown",
                                            u"paValueEditable"};
    // A value past the table gives "?" instead of reading beyond it.
    return member < sizeof names / sizeof names[0] ? String(names[member]) : String(u"?");
}

PUBLISHED_TABLE(TPropertyEditor)

void TPropertyEditor::Setup(IDesigner* designer, int propCount)
{
    // Makes one empty entry for each component. An entry has no PropInfo until SetPropEntry fills
    // it, and EntryAt refuses it until then.
    FDesigner = designer;
    FProps.assign(static_cast<std::size_t>(propCount), Entry{});
}

void TPropertyEditor::Initialize() {}

void TPropertyEditor::SetPropEntry(int index, TPersistent* instance, PPropInfo propInfo)
{
    // Entries are never added here: the index must lie within the count given to Setup.
    if (index < 0 || static_cast<std::size_t>(index) >= FProps.size())
        throw EPropertyError(u"Property editor has no entry " + IntToStr(index));
    FProps[static_cast<std::size_t>(index)] = Entry{instance, propInfo};
}

TPropertyEditor::~TPropertyEditor() = default;

// Judges the first component only. An ordinal property with a declared default is compared with
// it, a string counts as default when empty, and everything else reports false.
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

// The base cannot compare values it does not know; the editors of each kind can.
bool TPropertyEditor::AllEqual()
{
    // With two or more components the answer is false, so MakeRow leaves the value blank unless a
    // derived editor overrides this.
    return PropCount() <= 1;
}

bool TPropertyEditor::AutoFill()
{
    return true;
}

void TPropertyEditor::Edit() {}

TPropertyAttributes TPropertyEditor::GetAttributes()
{
    // An editor that overrides this must list paMultiSelect again, or GetComponentProperties drops
    // it when several components are selected.
    return {paMultiSelect, paRevertable};
}

int TPropertyEditor::GetEditLimit()
{
    return 255;
}

String TPropertyEditor::GetName()
{
    return GetPropInfo()->Name;
}

void TPropertyEditor::GetProperties(const TGetPropProc&) {}

PPropInfo TPropertyEditor::GetPropInfo()
{
    return GetPropInfoAt(0);
}

String TPropertyEditor::GetValue()
{
    // Placeholder for kinds without an editor of their own; DefaultEditorClass falls back to this
    // class for them.
    return u"(unknown)";
}

String TPropertyEditor::GetValueW()
{
    return GetValue();
}

void TPropertyEditor::GetValues(const std::function<void(const String&)>&) {}

void TPropertyEditor::SetValue(const std::string& value)
{
    // Narrow text is taken as UTF-8 and then goes through the String overload, so parsing is
    // written only once.
    SetValue(UTF8Decode(value));
}

// The base ignores new text, since it does not know how to parse the property's kind.
void TPropertyEditor::SetValue(const String&) {}

const TPropertyEditor::Entry& TPropertyEditor::EntryAt(int index) const
{
    // Rejects both an index outside the entries and an entry that was never filled, so callers can
    // use PropInfo without a check of their own.
    if (index < 0 || static_cast<std::size_t>(index) >= FProps.size() ||
        !FProps[static_cast<std::size_t>(index)].PropInfo)
        throw EPropertyError(u"Property editor has no property " + IntToStr(index));
    return FProps[static_cast<std::size_t>(index)];
}

TPersistent* TPropertyEditor::GetComponent(int index) const
{
    return EntryAt(index).Instance;
}

PPropInfo TPropertyEditor::GetPropInfoAt(int index) const
{
    return EntryAt(index).PropInfo;
}

NativeInt TPropertyEditor::GetOrdValue()
{
    // The value of the first component stands for the selection; AllEqual tells whether the others
    // agree.
    return GetOrdValueAt(0);
}

NativeInt TPropertyEditor::GetOrdValueAt(int index)
{
    const Entry& e = EntryAt(index);
    return GetOrdProp(e.Instance, e.PropInfo);
}

// Writes one value to every selected component and then notifies the designer once, not once per
// component. The string, float and method setters below work the same way.
void TPropertyEditor::SetOrdValue(NativeInt value)
{
    for (const Entry& e : FProps)
        SetOrdProp(e.Instance, e.PropInfo, value);
    Modified();
}

String TPropertyEditor::GetStrValue()
{
    return GetStrValueAt(0);
}

String TPropertyEditor::GetStrValueAt(int index)
{
    const Entry& e = EntryAt(index);
    return GetStrProp(e.Instance, e.PropInfo);
}

void TPropertyEditor::SetStrValue(const String& value)
{
    // If a setter throws part way, the components before it keep the new value and Modified is not
    // reached.
    for (const Entry& e : FProps)
        SetStrProp(e.Instance, e.PropInfo, value);
    Modified();
}

double TPropertyEditor::GetFloatValue()
{
    return GetFloatValueAt(0);
}

double TPropertyEditor::GetFloatValueAt(int index)
{
    const Entry& e = EntryAt(index);
    return GetFloatProp(e.Instance, e.PropInfo);
}

void TPropertyEditor::SetFloatValue(double value)
{
    for (const Entry& e : FProps)
        SetFloatProp(e.Instance, e.PropInfo, value);
    Modified();
}

TNotifyEvent TPropertyEditor::GetMethodValue()
{
    return GetMethodValueAt(0);
}

TNotifyEvent TPropertyEditor::GetMethodValueAt(int index)
{
    const Entry& e = EntryAt(index);
    return GetMethodProp(e.Instance, e.PropInfo);
}

void TPropertyEditor::SetMethodValue(const TNotifyEvent& value)
{
    // Every component gets the same handler, both its object and its code.
    for (const Entry& e : FProps)
        SetMethodProp(e.Instance, e.PropInfo, value);
    Modified();
}

void TPropertyEditor::Modified()
{
    // An editor may be created without a designer; changes then take effect without a
    // notification.
    if (FDesigner)
        FDesigner->Modified();
}

PUBLISHED_TABLE(TClassProperty)
TClassProperty::~TClassProperty() = default;

TPropertyAttributes TClassProperty::GetAttributes()
{
    // The reference itself is not edited as text; changes are made through the sub-properties.
    return {paMultiSelect, paSubProperties, paReadOnly};
}

String TClassProperty::GetValue()
{
    // Shows the declared type and not the class of the object held: a property declared as TFont
    // reads "(TFont)".
    return u"(" + GetPropInfo()->PropType->Name + u")";
}

// The sub-properties are those common to the objects that the selected components hold.
void TClassProperty::GetProperties(const TGetPropProc& proc)
{
    std::vector<TPersistent*> objects;
    for (int i = 0; i < PropCount(); ++i) {
        // The ordinal value of a class property is the object's address. It is turned back into a
        // TObject pointer first, so that dynamic_cast can check the real class.
        auto* object = dynamic_cast<TPersistent*>(reinterpret_cast<TObject*>(GetOrdValueAt(i)));
        // One component that holds nil, or an object that is no TPersistent, leaves the whole
        // selection without sub-properties, as there is nothing common to edit.
        if (!object)
            return;
        objects.push_back(object);
    }
    // The held objects are treated as a selection of their own, so the rules on common properties,
    // hidden editors and paMultiSelect apply again at this level.
    GetComponentProperties(objects, Designer(), proc);
}
