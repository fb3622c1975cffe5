// The editor of string properties.
#include "StandardEditors.hpp"

PUBLISHED_TABLE(TStringProperty)
TStringProperty::~TStringProperty() = default;

bool TStringProperty::AllEqual()
{
    // The comparison is exact, so strings that differ only in case count as different.
    const String first = GetStrValue();
    for (int i = 1; i < PropCount(); ++i)
        if (GetStrValueAt(i) != first)
            return false;
    return true;
}

String TStringProperty::GetValue()
{
    return GetStrValue();
}

void TStringProperty::SetValue(const String& value)
{
    // Any text is accepted, the empty string included, and goes to all selected components.
    SetStrValue(value);
}
