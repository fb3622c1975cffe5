// The editor of floating-point properties.
#include "StandardEditors.hpp"

#include <charconv>

PUBLISHED_TABLE(TFloatProperty)
TFloatProperty::~TFloatProperty() = default;

bool TFloatProperty::AllEqual()
{
    const double first = GetFloatValue();
    // The comparison is exact, with no tolerance. NaN differs even from itself, so two components
    // that both hold NaN count as unequal.
    for (int i = 1; i < PropCount(); ++i)
        if (GetFloatValueAt(i) != first)
            return false;
    return true;
}

// Fifteen significant digits, the precision a double keeps through text and back.
String TFloatProperty::GetValue()
{
    char buf[32];
    // to_chars writes no terminating NUL, so the text ends at res.ptr. The longest results, such
    // as -1.23456789012345e-308 with 22 characters, fit the buffer.
    const auto res = std::to_chars(buf, buf + sizeof buf, GetFloatValue(), std::chars_format::general, 15);
    return Ascii(std::string(buf, res.ptr).c_str());
}

void TFloatProperty::SetValue(const String& value)
{
    const std::string text = UTF8Encode(value);
    double v = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be consumed: "1.5x" parses as 1.5 but stops at the x and is refused
    // before any component changes.
    if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size())
        throw EPropertyError(u"'" + value + u"' is not a valid floating point value");
    SetFloatValue(v);
}
