// The colour and character-set types, their identifiers, and the registration of those identifiers
// with the form reader and writer.
#include "Graphics.hpp"
#include "IntegerConsts.hpp"
#include "TypInfo.hpp"

namespace {

// A static inside the function is built at the first call, so the table is ready even when a
// lookup comes during the start-up of another source file.
const std::vector<TIdentMapEntry>& Colors()
{
    // One table serves both directions and the list of names, so a new colour is added in this
    // place only.
    static const std::vector<TIdentMapEntry> map = {
        {clBlack, u"clBlack"},
        {clMaroon, u"clMaroon"},
        {clGreen, u"clGreen"},
        {clOlive, u"clOlive"},
        {clNavy, u"clNavy"},
        {clPurple, u"clPurple"},
        {clTeal, u"clTeal"},
        {clGray, u"clGray"},
        {clSilver, u"clSilver"},
        {clRed, u"clRed"},
        {clLime, u"clLime"},
        {clYellow, u"clYellow"},
        {clBlue, u"clBlue"},
        {clFuchsia, u"clFuchsia"},
        {clAqua, u"clAqua"},
        {clWhite, u"clWhite"},
        {clScrollBar, u"clScrollBar"},
        {clBackground, u"clBackground"},
        {clActiveCaption, u"clActiveCaption"},
        {clInactiveCaption, u"clInactiveCaption"},
        {clMenu, u"clMenu"},
        {clWindow, u"clWindow"},
        {clWindowFrame, u"clWindowFrame"},
        {clMenuText, u"clMenuText"},
        {clWindowText, u"clWindowText"},
        {clCaptionText, u"clCaptionText"},
        {clActiveBorder, u"clActiveBorder"},
        {clInactiveBorder, u"clInactiveBorder"},
        {clAppWorkSpace, u"clAppWorkSpace"},
        {clHighlight, u"clHighlight"},
        {clHighlightText, u"clHighlightText"},
        {clBtnFace, u"clBtnFace"},
        {clBtnShadow, u"clBtnShadow"},
        {clGrayText, u"clGrayText"},
        {clBtnText, u"clBtnText"},
        {clInactiveCaptionText, u"clInactiveCaptionText"},
        {clBtnHighlight, u"clBtnHighlight"},
        {cl3DDkShadow, u"cl3DDkShadow"},
        {cl3DLight, u"cl3DLight"},
        {clInfoText, u"clInfoText"},
        {clInfoBk, u"clInfoBk"},
        {clNone, u"clNone"},
        {clDefault, u"clDefault"},
    };
    return map;
}

// Built at the first call, like the colours. The numbers have gaps: 3, for instance, has no
// identifier here.
const std::vector<TIdentMapEntry>& Charsets()
{
    static const std::vector<TIdentMapEntry> map = {
        {0, u"ANSI_CHARSET"},      {1, u"DEFAULT_CHARSET"},    {2, u"SYMBOL_CHARSET"},
        {77, u"MAC_CHARSET"},      {128, u"SHIFTJIS_CHARSET"}, {129, u"HANGEUL_CHARSET"},
        {130, u"JOHAB_CHARSET"},   {134, u"GB2312_CHARSET"},   {136, u"CHINESEBIG5_CHARSET"},
        {161, u"GREEK_CHARSET"},   {162, u"TURKISH_CHARSET"},  {163, u"VIETNAMESE_CHARSET"},
        {177, u"HEBREW_CHARSET"},  {178, u"ARABIC_CHARSET"},   {186, u"BALTIC_CHARSET"},
        {204, u"RUSSIAN_CHARSET"}, {222, u"THAI_CHARSET"},     {238, u"EASTEUROPE_CHARSET"},
        {255, u"OEM_CHARSET"},
    };
    return map;
}

// Copies the identifiers alone, in table order, for the registration, which takes the names
// separately from the two conversion functions.
std::vector<String> NamesOf(const std::vector<TIdentMapEntry>& map)
{
    std::vector<String> names;
    for (const auto& e : map)
        names.push_back(e.Name);
    return names;
}

// The identifiers are known to the form reader for as long as this module is loaded.
struct TIdentifierRegistration
{
    // Calling Colors and Charsets in here finishes both tables before this object is complete.
    // Statics are destroyed in reverse order, so the tables are still there when the destructor
    // below runs.
    TIdentifierRegistration()
    {
        // The conversion from identifier to number comes first, then the one from number to
        // identifier. Both search the table from which the names are taken, so the three agree.
        RegisterIntegerConsts(TypeInfoOf<TColor>(), IdentToColor, ColorToIdent, NamesOf(Colors()));
        RegisterIntegerConsts(TypeInfoOf<TFontCharset>(), IdentToCharset, CharsetToIdent,
                              NamesOf(Charsets()));
    }
    // Takes back both registrations, in reverse order, so that functions of this module do not
    // stay registered after it is unloaded.
    ~TIdentifierRegistration()
    {
        UnregisterIntegerConsts(TypeInfoOf<TFontCharset>());
        UnregisterIntegerConsts(TypeInfoOf<TColor>());
    }
} IdentifierRegistration;

} // namespace

// A colour may be any signed 32-bit value, negative ones included, while a character set is
// limited to one byte, which the table's highest entry, 255, just fits.
DEFINE_TYPE_INFO(TColor, MakeTypeInfo(TTypeKind::tkInteger, u"TColor", INT32_MIN, INT32_MAX))
DEFINE_TYPE_INFO(TFontCharset, MakeTypeInfo(TTypeKind::tkInteger, u"TFontCharset", 0, 255))

bool ColorToIdent(NativeInt color, String& ident)
{
    // The result tells whether the table has the colour; a colour without a name is an ordinary
    // case.
    return IntToIdent(color, ident, Colors());
}
bool IdentToColor(const String& ident, NativeInt& color)
{
    // Searches the same table as ColorToIdent, so a name produced there leads back to its colour.
    return IdentToInt(ident, color, Colors());
}
bool CharsetToIdent(NativeInt charset, String& ident)
{
    // For example, 204 gives RUSSIAN_CHARSET.
    return IntToIdent(charset, ident, Charsets());
}
bool IdentToCharset(const String& ident, NativeInt& charset)
{
    // The way back: RUSSIAN_CHARSET gives 204.
    return IdentToInt(ident, charset, Charsets());
}
