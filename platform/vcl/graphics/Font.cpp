// Fonts and the font style set.
#include "Graphics.hpp"
#include "TypInfo.hpp"

namespace {
// A set streams as its members' names; through the type information it is an ordinal of bits.
TPropInfo StyleProperty()
{
    TPropInfo info;
    info.Name = u"Style";
    info.PropType = TypeInfoOf<TFontStyles>();
    // The cast is unchecked, so this property may only be used on a TFont. The set travels as its
    // bits: fsBold and fsUnderline give 1 + 4 = 5.
    info.GetOrd = [](const TObject* o) {
        return static_cast<NativeInt>(static_cast<const TFont*>(o)->GetStyle().ToInt());
    };
    info.SetOrd = [](TObject* o, NativeInt v) {
        // FromInt keeps the low four bits, so 0x15 arrives as 5. Going through SetStyle makes a
        // streamed value run OnChange too.
        static_cast<TFont*>(o)->SetStyle(TFontStyles::FromInt(static_cast<std::uint32_t>(v)));
    };
    return info;
}
} // namespace

// The names stand in the declaration order of TFontStyle, from fsBold as 0 to fsStrikeOut as 3.
DEFINE_ENUM_TYPE_INFO(TFontStyle, u"fsBold", u"fsItalic", u"fsUnderline", u"fsStrikeOut")
DEFINE_SET_TYPE_INFO(TFontStyles, TFontStyle)

PUBLISHED_TABLE(TFont, Fields{}, Methods{},
                Properties{Property(u"Charset", &TFont::GetCharset, &TFont::SetCharset),
                           Property(u"Color", &TFont::GetColor, &TFont::SetColor),
                           Property(u"Height", &TFont::GetHeight, &TFont::SetHeight),
                           Property(u"Name", &TFont::GetName, &TFont::SetName), StyleProperty()})

TFont::~TFont() = default;

// Copies the fields directly, not through the setters, so OnChange runs once and not five times.
// The handler itself is not copied.
void TFont::Assign(const TFont& source)
{
    FCharset = source.FCharset;
    FColor = source.FColor;
    FHeight = source.FHeight;
    FName = source.FName;
    FStyle = source.FStyle;
    Changed();
}

// Like the other setters, this does not compare with the old value: setting the same one notifies
// again.
void TFont::SetCharset(TFontCharset value)
{
    FCharset = value;
    Changed();
}

void TFont::SetColor(TColor value)
{
    FColor = value;
    Changed();
}

void TFont::SetHeight(int value)
{
    FHeight = value;
    Changed();
}

void TFont::SetName(const String& value)
{
    FName = value;
    Changed();
}

void TFont::SetStyle(TFontStyles value)
{
    FStyle = value;
    Changed();
}

// Callers store the new value first, so a handler reading the font sees it.
void TFont::Changed()
{
    if (OnChange)
        OnChange(this);
}
