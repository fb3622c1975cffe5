// A component streams its place on the design surface as the pseudo-properties Left and Top.
#include "Filer.hpp"

void TComponent::DefineProperties(TFiler& filer)
{
    inherited::DefineProperties(filer);
    const auto half = [this](int shift) {
        return static_cast<std::uint16_t>(static_cast<std::uint32_t>(FDesignInfo) >> shift);
    };
    // Each half is read as the 16-bit word that the writer writes.
    const auto define = [&](const char16_t* name, int shift) {
        filer.DefineProperty(
            name,
            [this, name, shift](const TFormValue& value) {
                if (!value.IsInteger() || value.Int() < 0 || value.Int() > 0xFFFF)
                    throw EReadError(String(name) + u" of " + GetName() +
                                     u" must be an integer from 0 to 65535 (the designer's place)");
                const std::uint32_t other =
                    static_cast<std::uint32_t>(FDesignInfo) & (0xFFFFu << (16 - shift));
                FDesignInfo =
                    static_cast<std::int32_t>(other | static_cast<std::uint32_t>(value.Int()) << shift);
            },
            [half, shift] { return TFormValue::Integer(half(shift)); }, half(shift) != 0);
    };
    define(u"Left", 0);
    define(u"Top", 16);
}
