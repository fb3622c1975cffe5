// The picture box and the bevel.
#include "ExtCtrls.hpp"

#include "TypInfo.hpp"

// Publishes the properties of the picture box and the bevel, along with the names of the bevel's
// two enumerations. Picture has no setter: the image creates its picture object once and hands out
// that one.
PUBLISHED_TABLE(TImage, Fields{}, Methods{},
                Properties{Property(u"Picture", &TImage::GetPicture, nullptr),
                           Property(u"OnClick", &TImage::GetOnClick, &TImage::SetOnClick)})

TImage::TImage(TComponent* owner) : TGraphicControl(owner), FPicture(std::make_unique<TPicture>()) {}

TImage::~TImage() = default;

template <> PTypeInfo TypeInfoOf<TBevelShape>()
{
    // Built on the first call and kept, so the returned pointer stays valid. The names stand for
    // the enumeration's values by position.
    static const TTypeInfo info =
        MakeEnumTypeInfo(u"TBevelShape", {u"bsBox", u"bsFrame", u"bsTopLine", u"bsBottomLine", u"bsLeftLine",
                                          u"bsRightLine", u"bsSpacer"});
    return &info;
}

template <> PTypeInfo TypeInfoOf<TBevelStyle>()
{
    static const TTypeInfo info = MakeEnumTypeInfo(u"TBevelStyle", {u"bsLowered", u"bsRaised"});
    return &info;
}

PUBLISHED_TABLE(TBevel, Fields{}, Methods{},
                Properties{WithDefault(Property(u"Shape", &TBevel::GetShape, &TBevel::SetShape), bsBox),
                           WithDefault(Property(u"Style", &TBevel::GetStyle, &TBevel::SetStyle), bsLowered)})

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) {}

TBevel::~TBevel() = default;
