// The published tables and type information of the streaming test classes.
#include "FormTestClasses.hpp"

#include "IntegerConsts.hpp"
#include "TypInfo.hpp"

// A TStreamChild adds 2 to this, one for itself and one for the font it owns. The roots and
// TStreamGlyph have no counter and do not show here.
int TLiveCounter::Live = 0;

DEFINE_ENUM_TYPE_INFO(TStreamAlign, u"alNone", u"alTop", u"alClient")
DEFINE_ENUM_TYPE_INFO(TStreamStyle, u"fsBold", u"fsItalic", u"fsUnderline")
DEFINE_SET_TYPE_INFO(TStreamStyles, TStreamStyle)
DEFINE_TYPE_INFO(TStreamColor, MakeTypeInfo(TTypeKind::tkInteger, u"TStreamColor", INT32_MIN, INT32_MAX))
DEFINE_TYPE_INFO(TStreamChar, MakeTypeInfo(TTypeKind::tkWChar, u"TStreamChar"))

namespace {
const std::vector<TIdentMapEntry> StreamColors = {{clStreamRed, u"clStreamRed"},
                                                  {clStreamFace, u"clStreamFace"}};
} // namespace

// Both lambdas search the one map, so a name and its value convert either way. The registration
// outlasts the test that makes it, so pair it with UnregisterStreamColors.
void RegisterStreamColors()
{
    RegisterIntegerConsts(
        TypeInfoOf<TStreamColor>(),
        [](const String& ident, NativeInt& v) { return IdentToInt(ident, v, StreamColors); },
        [](NativeInt v, String& ident) { return IntToIdent(v, ident, StreamColors); });
}

void UnregisterStreamColors()
{
    UnregisterIntegerConsts(TypeInfoOf<TStreamColor>());
}

// A default here must equal the member's initial value, as 8 does for Size: the writer leaves out
// a property at its default, and a reader then gets what the constructor set.
PUBLISHED_TABLE(TStreamFont, Fields{}, Methods{},
                Properties{WithDefault(Property(u"Size", &TStreamFont::Size), 8),
                           WithDefault(Property(u"Style", &TStreamFont::Style), 0),
                           Property(u"Color", &TStreamFont::Color)})

PUBLISHED_TABLE(TStreamGlyph)

void TStreamGlyph::DefineProperties(TFiler& filer)
{
    inherited::DefineProperties(filer);
    // The last argument says whether there is anything to write, so an empty glyph has no Data
    // line. The lambdas hold this and need the glyph alive when they run.
    filer.DefineBinaryProperty(
        u"Data", [this](const TBytes& data) { Bytes = data; }, [this] { return Bytes; }, !Bytes.empty());
}

// Font, Items and Glyph have no setter: the child creates them itself, and values go into those
// objects, as with Font.Size. Other takes a TStreamOther, while Buddy takes any component.
PUBLISHED_TABLE(TStreamChild, Fields{}, Methods{},
                Properties{
                    Property(u"Count", &TStreamChild::Count), Property(u"Caption", &TStreamChild::Caption),
                    WithDefault(Property(u"Enabled", &TStreamChild::Enabled), 1),
                    WithDefault(Property(u"Align", &TStreamChild::Align), 0),
                    WithDefault(Property(u"Anchors", &TStreamChild::Anchors), 0),
                    Property(u"Ratio", &TStreamChild::Ratio),
                    WithDefault(Property(u"Accel", &TStreamChild::Accel), 0),
                    Property(u"Font", &TStreamChild::GetFont, nullptr),
                    Property(u"Items", &TStreamChild::GetItems, nullptr),
                    Property(u"Glyph", &TStreamChild::GetGlyph, nullptr),
                    Property(u"OnClick", &TStreamChild::OnClick), Property(u"Buddy", &TStreamChild::Buddy),
                    Property(u"Other", &TStreamChild::Other)})

PUBLISHED_TABLE(TStreamOther)

PUBLISHED_TABLE(TStreamRoot,
                Fields{Field(u"First", &TStreamRoot::First), Field(u"Second", &TStreamRoot::Second)},
                Methods{Method<&TStreamRoot::FirstClick>(u"FirstClick")},
                Properties{Property(u"Caption", &TStreamRoot::Caption)})

PUBLISHED_TABLE(TStreamDerivedRoot)
