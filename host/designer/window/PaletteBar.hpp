// The component palette of the designer: a tab for each palette page, and on the page shown one
// button per class with the class's palette bitmap. Choosing a button makes the next click on the
// form drop a component of that class; the class name is the button's hint.
#pragma once

#include "Controls.hpp"
#include "DesignPalette.hpp"

#include <functional>
#include <memory>
#include <vector>

class TPaletteBar final : public TWinControl
{
public:
    static constexpr int TabHeight = 20;
    static constexpr int ButtonSize = 28;
    static constexpr int ButtonTop = TabHeight + 4;
    static constexpr int ButtonLeft = 4;
    static constexpr int ButtonStep = ButtonSize + 2;
    static constexpr int GlyphOffset = (ButtonSize - 16) / 2;
    static constexpr int Height = ButtonTop + ButtonSize + 4;

    TPaletteBar(TComponent* owner, std::vector<TPaletteTab> tabs);
    ~TPaletteBar() override;

    const std::vector<TPaletteTab>& Tabs() const { return FTabs; }
    void SetActiveTab(int index);
    // The button's place in the bar; each tab's at the tab's left edge.
    TRect ButtonRect(int index) const;
    TRect TabRect(int index) const;

    // The class of the chosen button, or nullptr.
    TClass Chosen() const;
    void Choose(int button); // -1: none
    // The button under the mouse, whose hint shows, or -1.
    int HotButton() const { return FHot; }
    String HintOf(int button) const;

    void Paint(TCanvas& canvas) override;
    void MouseDown(TMouseButton button, int x, int y) override;
    void MouseMove(int x, int y) override;
    // The hint goes with the mouse, whichever way it leaves.
    void MouseLeave() override;

private:
    int ButtonAt(int x, int y) const;
    const std::vector<TPaletteButton>& Buttons() const;

    std::vector<TPaletteTab> FTabs;
    std::vector<std::vector<std::unique_ptr<TBitmap>>> FGlyphs;
    int FActiveTab = 0;
    int FChosen = -1;
    int FHot = -1;
};
