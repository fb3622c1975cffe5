// The designer's window without the OS's windows: what a click on the palette, the form and the
// Object Inspector does to the designed form, as the window backend delivers those clicks.
#include "DesignerWindow.hpp"
#include "CapturedRun.hpp"
#include "DesignPalette.hpp"
#include "DesignSession.hpp"
#include "DesignerCommands.hpp"
#include "FormFile.hpp"
#include "FormText.hpp"
#include "HeadlessInput.hpp"

#include <gtest/gtest.h>

namespace {

const String Package = UTF8Decode(std::string(BPL_BIN) + "/zarnplenvo_121DU.bpl");
const String Picture = u"" BMPSUITE_DIR "/g/pal8.bmp";

class DesignerWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Session = std::make_unique<TDesignSession>(Package);
        Form = std::make_unique<TDesignedForm>();
        Window = std::make_unique<TDesignerWindow>(DesignPalette(Session->Palette()), *Form);
    }
    void TearDown() override
    {
        HeadlessInput::Clear();
        Window.reset();
        Form.reset();
        Session.reset();
    }

    void ClickLine(int line, int x = 60)
    {
        Window->Inspector().MouseDown(mbLeft, x,
                                      TInspectorGrid::HeaderHeight + line * TInspectorGrid::RowHeight + 5);
    }
    // A palette button chosen, then a click on the form.
    TComponent* DropWithPalette(int button, int x, int y)
    {
        const TRect r = Window->Palette().ButtonRect(button);
        Window->Palette().MouseDown(mbLeft, r.Left + 3, r.Top + 3);
        Window->Surface().MouseDown(mbLeft, x, y);
        return Window->Surface().Selection();
    }

    std::unique_ptr<TDesignSession> Session;
    std::unique_ptr<TDesignedForm> Form;
    std::unique_ptr<TDesignerWindow> Window;
};

} // namespace

TEST_F(DesignerWindowTest, PaletteButtonsCarryTheClassesInOrderWithTheirNamesAsHints)
{
    TPaletteBar& palette = Window->Palette();
    ASSERT_EQ(palette.Tabs().size(), 1u);
    ASSERT_EQ(palette.Tabs()[0].Buttons.size(), 8u);
    EXPECT_EQ(palette.HintOf(0), u"TDravon");
    EXPECT_EQ(palette.HintOf(7), u"TOrbitView");
    EXPECT_EQ(palette.HintOf(8), u"");
    const TRect second = palette.ButtonRect(1);
    palette.MouseMove(second.Left + 1, second.Top + 1);
    EXPECT_EQ(palette.HotButton(), 1);
    palette.MouseMove(second.Left - 1, second.Top - 5);
    EXPECT_EQ(palette.HotButton(), -1);
    // Leaving the bar from over a button takes the hint away.
    palette.MouseMove(second.Left + 1, second.Top + 1);
    palette.MouseLeave();
    EXPECT_EQ(palette.HotButton(), -1);
    // A second click on the chosen button puts it back.
    palette.MouseDown(mbLeft, second.Left + 1, second.Top + 1);
    EXPECT_EQ(palette.Chosen(), Session->RegisteredClass(u"TImpedanceDiagram"));
    palette.MouseDown(mbLeft, second.Left + 1, second.Top + 1);
    EXPECT_EQ(palette.Chosen(), nullptr);
}

TEST_F(DesignerWindowTest, AClickWithAButtonChosenDropsThereAndSelectsTheNewComponent)
{
    TComponent* chart = DropWithPalette(0, 40, 30);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetName(), u"Dravon1");
    EXPECT_EQ(Form->Bounds(chart).Left, 40);
    EXPECT_EQ(Form->Bounds(chart).Top, 30);
    EXPECT_EQ(Window->Palette().Chosen(), nullptr);
    EXPECT_EQ(Window->Inspector().View().Selected(), chart);
    EXPECT_EQ(Window->GetCaption(), u"bplhost design - Form1 *");

    // Without a chosen button a click selects: the component, or the form where there is none.
    Window->Surface().MouseDown(mbLeft, 500, 400);
    EXPECT_EQ(Window->Inspector().View().Selected(), Form->Root());
    Window->Surface().MouseDown(mbLeft, 50, 50);
    EXPECT_EQ(Window->Inspector().View().Selected(), chart);
    EXPECT_EQ(DropWithPalette(0, 300, 30)->GetName(), u"Dravon2");
}

TEST_F(DesignerWindowTest, TheChosenLineGetsTheEditorsThatItsAttributesCallFor)
{
    DropWithPalette(0, 40, 30);
    TInspectorGrid& grid = Window->Inspector();
    ClickLine(1, 6); // BackImage's box
    ASSERT_EQ(grid.View().LineOf(u"BackImage.FillMode"), 4);
    EXPECT_EQ(grid.ChosenLine(), 1);
    EXPECT_TRUE(grid.DialogButton().GetVisible());
    EXPECT_FALSE(grid.ValueEdit().GetVisible());
    EXPECT_FALSE(grid.ValueCombo().GetVisible());

    ClickLine(4);
    EXPECT_FALSE(grid.DialogButton().GetVisible());
    ASSERT_TRUE(grid.ValueCombo().GetVisible());
    EXPECT_EQ(grid.ValueCombo().GetText(), u"bfSimple");
    EXPECT_EQ(grid.ValueCombo().GetItems()->Items(),
              (std::vector<String>{u"bfSimple", u"bfStretch", u"bfTile"}));
    // Choosing an item sets it at once.
    grid.ValueCombo().Select(1);
    EXPECT_EQ(grid.View().Lines()[4].Value, u"bfStretch");

    ClickLine(5); // Title: typed, set when another line is chosen
    ASSERT_TRUE(grid.ValueEdit().GetVisible());
    grid.ValueEdit().SetText(u"Sales");
    ClickLine(0);
    EXPECT_EQ(grid.View().Lines()[static_cast<std::size_t>(grid.View().LineOf(u"Title"))].Value, u"Sales");
    EXPECT_EQ(grid.ValueEdit().GetText(), u"Dravon1");
}

TEST_F(DesignerWindowTest, ARefusedValueKeepsTheOldOne)
{
    DropWithPalette(0, 40, 30);
    TInspectorGrid& grid = Window->Inspector();
    const int legend = grid.View().LineOf(u"ShowLegend");
    ClickLine(legend);
    grid.ValueCombo().SetText(u"Perhaps");
    grid.CommitTyped(); // the message box goes to standard error without the OS's windows
    EXPECT_EQ(grid.View().Lines()[static_cast<std::size_t>(legend)].Value, u"True");
    EXPECT_EQ(grid.ValueCombo().GetText(), u"True");
}

TEST_F(DesignerWindowTest, TheDialogButtonRunsTheEditorAndTheLinesShowWhatItWrote)
{
    DropWithPalette(0, 40, 30);
    TInspectorGrid& grid = Window->Inspector();
    ClickLine(1, 6);
    HeadlessInput::Load(u"answer " + Picture + u"\nclick SBLoadBMP\nchoose CBFillMode bfTile\nclick SBOK\n");
    grid.DialogButton().Click();
    EXPECT_EQ(grid.View().Lines()[2].Value, ExtractFileName(LowerCase(Picture)));
    EXPECT_EQ(grid.View().Lines()[4].Value, u"bfTile");
    EXPECT_EQ(HeadlessInput::Remaining(), 0);
}

TEST_F(DesignerWindowTest, ClosingWithChangesAsksAndCancelKeepsTheWindow)
{
    EXPECT_TRUE(Window->CloseQuery());
    DropWithPalette(0, 40, 30);
    // Without the OS's windows nobody answers: Cancel, so the window stays and nothing is written.
    EXPECT_FALSE(Window->CloseQuery());
    EXPECT_TRUE(Form->IsModified());
}

TEST(DesignCommand, WithoutAWindowToShowItSaysSoOnStandardErrorAndExitsWithOne)
{
    // The native build has no OS windows, and the tests run without a display: nothing is loaded.
    TOptions options;
    options.Form = u"no-such-form.dfm";
    const Captured c = RunCaptured([&] { return DesignCommand(Package, options); });
    EXPECT_EQ(c.Code, 1);
    EXPECT_NE(c.Err.find("cannot show the designer"), std::string::npos) << c.Err;
    EXPECT_EQ(c.Out, "");
}

TEST_F(DesignerWindowTest, TheComponentListNamesTheFormAndEachComponentAndChoosingOneSelectsIt)
{
    TComponent* first = DropWithPalette(0, 40, 30);
    TComponent* second = DropWithPalette(1, 300, 30);
    TComboBox& list = Window->ComponentList();
    EXPECT_EQ(list.GetItems()->Items(), (std::vector<String>{u"Form1: TForm", u"Dravon1: TDravon",
                                                             u"ImpedanceDiagram1: TImpedanceDiagram"}));
    EXPECT_EQ(list.GetItemIndex(), 2) << "the new component is the one selected";
    list.Select(1);
    EXPECT_EQ(Window->Inspector().View().Selected(), first);
    EXPECT_TRUE(Window->Surface().Editor().IsSelected(first));
    list.Select(0);
    EXPECT_EQ(Window->Inspector().View().Selected(), Form->Root());
    Window->Surface().Select(second);
    EXPECT_EQ(list.GetItemIndex(), 2);
}

TEST_F(DesignerWindowTest, TheFormAndTheObjectInspectorFollowTheWindowsSizeAndTheRangeTheFormsSize)
{
    Window->ClientSizeChanged(1200, 900);
    const TControl& surface = Window->Surface();
    EXPECT_EQ(surface.GetLeft() + surface.GetWidth(), 1200 - TDesignerWindow::Gap);
    EXPECT_EQ(surface.GetTop() + surface.GetHeight(), 900 - TDesignerWindow::Gap);
    EXPECT_EQ(Window->Inspector().GetTop() + Window->Inspector().GetHeight(), 900 - TDesignerWindow::Gap);
    EXPECT_EQ(Window->Palette().GetWidth(), 1200 - Window->Palette().GetLeft() - TDesignerWindow::Gap);
    // The new form is 640 x 480; a component beyond it widens the range.
    EXPECT_EQ(Window->Surface().GetRangeWidth(), 640 + TDesignSurface::Margin);
    EXPECT_EQ(Window->Surface().GetRangeHeight(), 480 + TDesignSurface::Margin);
    DropWithPalette(0, 900, 30);
    EXPECT_EQ(Window->Surface().GetRangeWidth(), 900 + DesignFrameWidth + TDesignSurface::Margin);
}

TEST_F(DesignerWindowTest, TheValueHintFollowsTheMouseOverValuesOfLinesNotChosenAndLeavesWithIt)
{
    DropWithPalette(0, 40, 30);
    TInspectorGrid& grid = Window->Inspector();
    const int line2 = TInspectorGrid::HeaderHeight + 2 * TInspectorGrid::RowHeight + 5;
    grid.MouseMove(200, line2);
    EXPECT_EQ(grid.HintLine(), 2);
    grid.MouseMove(60, line2); // over the name
    EXPECT_EQ(grid.HintLine(), -1);
    grid.MouseMove(200, line2);
    grid.MouseLeave();
    EXPECT_EQ(grid.HintLine(), -1);
    ClickLine(2);
    grid.MouseMove(200, line2); // its editor shows the value
    EXPECT_EQ(grid.HintLine(), -1);
}

TEST_F(DesignerWindowTest, TextTypedInTheInspectorIsSetBeforeAKeyOnTheFormDeletesOrUndoes)
{
    DropWithPalette(0, 40, 30);
    ClickLine(2); // Title
    Window->Inspector().ValueEdit().SetText(u"Sales");
    std::uint16_t del = vkDelete;
    Window->Surface().KeyDown(del, {});
    EXPECT_EQ(del, 0);
    EXPECT_TRUE(Form->Components().empty());
    EXPECT_EQ(Window->Inspector().View().Selected(), Form->Root());
    // Undo brings the component back with the title that was typed, then without it.
    std::uint16_t z = 'Z';
    Window->Surface().KeyDown(z, {ssCtrl});
    ASSERT_EQ(Form->Components().size(), 1u);
    EXPECT_NE(FormToText(FormOf(Form->Root())).find("Title = 'Sales'"), std::string::npos);
    z = 'Z';
    Window->Surface().KeyDown(z, {ssCtrl});
    EXPECT_EQ(FormToText(FormOf(Form->Root())).find("Sales"), std::string::npos);
    // What was deleted was no longer selected: the Object Inspector shows the form.
    EXPECT_EQ(Window->Inspector().View().Selected(), Form->Root());
}
