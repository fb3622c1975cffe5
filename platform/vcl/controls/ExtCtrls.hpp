// Further controls: the picture box and the bevel.
#pragma once

#include "Controls.hpp"

// Shows a picture at its own size from the top-left corner; what lies beyond the control is cut off.
class VCL_API TImage : public TGraphicControl
{
    PUBLISHED_CLASS(TImage, TGraphicControl);

public:
    explicit TImage(TComponent* owner);
    ~TImage() override;

    using TControl::GetOnClick;
    using TControl::SetOnClick;

    TPicture* GetPicture() const { return FPicture.get(); }

    void Paint(TCanvas& canvas) override;

private:
    std::unique_ptr<TPicture> FPicture;
};

enum TBevelShape : std::uint8_t
{
    bsBox,
    bsFrame,
    bsTopLine,
    bsBottomLine,
    bsLeftLine,
    bsRightLine,
    bsSpacer
};
enum TBevelStyle : std::uint8_t
{
    bsLowered,
    bsRaised
};
template <> VCL_API PTypeInfo TypeInfoOf<TBevelShape>();
template <> VCL_API PTypeInfo TypeInfoOf<TBevelStyle>();

// A sunken or raised box, frame or line.
class VCL_API TBevel : public TGraphicControl
{
    PUBLISHED_CLASS(TBevel, TGraphicControl);

public:
    explicit TBevel(TComponent* owner);
    ~TBevel() override;

    TBevelShape GetShape() const { return FShape; }
    void SetShape(TBevelShape value);
    TBevelStyle GetStyle() const { return FStyle; }
    void SetStyle(TBevelStyle value);

    // Raised: the light edge outside at the top and left; lowered: the shadow there.
    void Paint(TCanvas& canvas) override;

private:
    TBevelShape FShape = bsBox;
    TBevelStyle FStyle = bsLowered;
};
