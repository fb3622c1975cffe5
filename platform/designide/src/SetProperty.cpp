// The editor of set properties and of their elements. A set's ordinal holds bit i for element i.
#include "StandardEditors.hpp"

namespace {
const TNameList& ElementNames(PPropInfo prop)
{
    PTypeInfo element = prop->PropType->ElementType;
    // The names of the bits come from the element type, so a set type without one can be neither
    // shown nor split into elements.
    if (!element)
        throw EPropertyError(u"Set type " + prop->PropType->Name + u" has no element type");
    return element->EnumNames;
}

String Trimmed(const String& s)
{
    // Only spaces are removed; tabs and other blanks stay. Text made of spaces alone becomes
    // empty.
    const auto first = s.find_first_not_of(u' ');
    if (first == String::npos)
        return String();
    return s.substr(first, s.find_last_not_of(u' ') - first + 1);
}
} // namespace

PUBLISHED_TABLE(TSetProperty)
TSetProperty::~TSetProperty() = default;

TPropertyAttributes TSetProperty::GetAttributes()
{
    // Marked read-only as a whole, with the elements offered as sub-properties for editing.
    return {paMultiSelect, paSubProperties, paReadOnly, paRevertable};
}

void TSetProperty::GetProperties(const TGetPropProc& proc)
{
    const auto count = static_cast<int>(ElementNames(GetPropInfo()).size());
    for (int i = 0; i < count; ++i) {
        // Element editors are made directly, not through the registry, and get their components
        // and property from this editor.
        auto element = std::make_unique<TSetElementProperty>();
        element->SetElement(*this, i);
        proc(std::move(element));
    }
}

String TSetProperty::GetValue()
{
    const auto& names = ElementNames(GetPropInfo());
    const NativeInt bits = GetOrdValue();
    String text = u"[";
    // The shift binds tighter than the mask, so this tests bit i. With the names a, b, c and the
    // value 5, bits 0 and 2 are set and the text becomes "[a,c]".
    for (std::size_t i = 0; i < names.size(); ++i)
        if (bits >> i & 1)
            text += (text.size() > 1 ? u"," : u"") + names[i];
    return text + u"]";
}

// Accepts the text GetValue gives: element names between brackets, separated by commas.
void TSetProperty::SetValue(const String& value)
{
    const String text = Trimmed(value);
    // The length is checked first because front and back need a text that is not empty.
    if (text.size() < 2 || text.front() != u'[' || text.back() != u']')
        throw EPropertyError(u"Invalid property value '" + value + u"': a set is written as [a,b]");
    PTypeInfo element = GetPropInfo()->PropType->ElementType;
    NativeInt bits = 0;
    const String inner = text.substr(1, text.size() - 2);
    // For "[a,c]" the inner text is "a,c": the first pass takes "a" from 0 to 1, the second starts
    // at 2 and takes "c" up to the end, and start becomes 4, past the length of 3, which ends the
    // loop.
    for (std::size_t start = 0; start <= inner.size();) {
        std::size_t comma = inner.find(u',', start);
        if (comma == String::npos)
            comma = inner.size();
        const String name = Trimmed(inner.substr(start, comma - start));
        // Empty names are skipped, so "[]" gives the empty set and "[a,,c]" equals "[a,c]".
        if (!name.empty()) {
            const int v = GetEnumValue(element, name);
            if (v < 0)
                throw EPropertyError(u"Invalid property value: '" + name + u"' is no element of " +
                                     GetPropInfo()->PropType->Name);
            bits |= NativeInt{1} << v;
        }
        start = comma + 1;
    }
    // Reached only after every name was recognized, so a wrong name changes no component.
    SetOrdValue(bits);
}

PUBLISHED_TABLE(TSetElementProperty)
TSetElementProperty::~TSetElementProperty() = default;

void TSetElementProperty::SetElement(TPropertyEditor& parent, int element)
{
    // Copies the parent's designer and entries, so this editor works on the same components and
    // property. Setup must come first, since SetPropEntry fills only existing entries.
    Setup(parent.Designer(), parent.PropCount());
    for (int i = 0; i < parent.PropCount(); ++i)
        SetPropEntry(i, parent.GetComponent(i), parent.GetPropInfoAt(i));
    FElement = element;
}

bool TSetElementProperty::AllEqual()
{
    // Compares this element's bit alone: the sets 5 and 1 agree on element 0 but differ on element
    // 2.
    const bool first = GetOrdValue() >> FElement & 1;
    for (int i = 1; i < PropCount(); ++i)
        if (static_cast<bool>(GetOrdValueAt(i) >> FElement & 1) != first)
            return false;
    return true;
}

TPropertyAttributes TSetElementProperty::GetAttributes()
{
    // No paSubProperties here, so the inspector's recursion ends at an element.
    return {paMultiSelect, paValueList, paSortList};
}

String TSetElementProperty::GetName()
{
    // The row is named after the element, not after the set property that all elements share. An
    // element number without a name makes at() throw.
    return ElementNames(GetPropInfo()).at(static_cast<std::size_t>(FElement));
}

String TSetElementProperty::GetValue()
{
    return GetOrdValue() >> FElement & 1 ? u"True" : u"False";
}

void TSetElementProperty::GetValues(const std::function<void(const String&)>& proc)
{
    proc(u"False");
    proc(u"True");
}

// Each component keeps its other elements: only this element's bit changes.
void TSetElementProperty::SetValue(const String& value)
{
    const String v = LowerCase(value);
    // The text is checked before the loop, so a bad value leaves every component unchanged.
    if (v != u"true" && v != u"false")
        throw EPropertyError(u"Invalid property value '" + value + u"' for a set element");
    const NativeInt bit = NativeInt{1} << FElement;
    for (int i = 0; i < PropCount(); ++i) {
        const NativeInt bits = GetOrdValueAt(i);
        // With the set at 5, True for element 1 gives 7 and False for element 0 gives 4.
        // SetOrdValue would not do here, as it writes one and the same value to all components.
        SetOrdProp(GetComponent(i), GetPropInfoAt(i), v == u"true" ? bits | bit : bits & ~bit);
    }
    // SetOrdProp does not go through this editor's setters, so the designer is told here, once for
    // all components.
    Modified();
}
