// bplhost design on a developer's form that holds components of classes it does not know: they are
// shown as frames, a chart dropped beside them is edited through its dialog, and the save leaves
// every line of theirs byte for byte as it was.
#include "DesignerDriver.hpp"

namespace {

// The unknown components lie right of and below the place where the chart is dropped.
constexpr int PagesLeft = 300, PagesTop = 150, EditLeft = 300, EditTop = 20;

const std::string DeveloperForm = "object OrdersForm: TOrdersForm\n"
                                  "  Width = 640\n"
                                  "  Height = 400\n"
                                  "  Caption = 'Bestellungen'\n"
                                  "  OldCreateOrder = False\n"
                                  "  PixelsPerInch = 96\n"
                                  "  object Pages: TPageHolder\n"
                                  "    Left = 300\n"
                                  "    Top = 150\n"
                                  "    Width = 200\n"
                                  "    Height = 120\n"
                                  "    object TPageSheet\n"
                                  "      Caption = 'S\xE4tze'\n"
                                  "      object Inner: TDravon\n"
                                  "        Title = 'innen'\n"
                                  "      end\n"
                                  "    end\n"
                                  "  end\n"
                                  "  object NameEdit: TFileNameEdit \n"
                                  "    Left = 300\n"
                                  "    Top = 20\n"
                                  "    Width = 121\n"
                                  "    Height = 40\n"
                                  "    Glyph.Data = {0A0B0C0D}\n"
                                  "    Columns = <\n"
                                  "      item\n"
                                  "        Width = 64\n"
                                  "      end>\n"
                                  "  end\n"
                                  "end\n";

} // namespace

TEST_F(DesignerWindow, UnknownComponentsAreShownAndKeptByteForByteThroughADropAndTheDialog)
{
    WriteText(Dir / "orders.dfm", DeveloperForm);
    Designer designer(Dir / "orders.dfm");
    ASSERT_TRUE(designer.Ready()) << "no designer window for a form with unknown components";
    EXPECT_FALSE(designer.Modified());

    // Each is a frame on the surface: its black edge where the file places it, the white face
    // inside, the form's own colour just outside.
    const std::uint32_t black = 0x000000, white = 0xFFFFFF;
    for (const POINT corner : {POINT{PagesLeft, PagesTop}, POINT{EditLeft, EditTop}}) {
        EXPECT_EQ(ScreenPixel(designer.Surface, corner.x, corner.y + 35), black)
            << corner.x << "," << corner.y;
        EXPECT_EQ(ScreenPixel(designer.Surface, corner.x + 100, corner.y + 35), white);
        EXPECT_NE(ScreenPixel(designer.Surface, corner.x - 3, corner.y + 35), black);
    }
    // A click selects one: its edge takes the highlight colour.
    Click(designer.Surface, PagesLeft + 100, PagesTop + 60);
    Settle(designer.Main);
    EXPECT_EQ(ScreenPixel(designer.Surface, PagesLeft, PagesTop + 35), Rgb(GetSysColor(COLOR_HIGHLIGHT)));

    // A TDravon from the palette, dropped on the form, edited through its dialog.
    Click(designer.Palette, PaletteButtonLeft + 10, PaletteButtonTop + 10);
    Click(designer.Surface, DropX, DropY);
    Settle(designer.Main);
    ASSERT_TRUE(WaitFor([&] { return designer.Modified(); })) << "no drop";
    HWND dialog = designer.OpenBackImageDialog();
    ASSERT_NE(dialog, nullptr) << "the dialog did not open";
    ASSERT_TRUE(TickIncludePathAndChooseTile(dialog)) << "no Include Path box or fill mode list";
    Click(dialog, OkButton.x, OkButton.y);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }))
        << "OK left the dialog open";
    Settle(designer.Main);

    // Save: the chart's lines are new, every other line is as it was.
    Click(designer.Main, 4 + 32, 24 + 14);
    ASSERT_TRUE(WaitFor([&] { return !designer.Modified(); })) << "Save left the form modified";
    std::string expected = DeveloperForm;
    expected.insert(expected.rfind("end\n"), "  object Dravon1: TDravon\n"
                                             "    BackImage.IncldPath = True\n"
                                             "    BackImage.FillMode = bfTile\n"
                                             "    Left = " +
                                                 std::to_string(DropX) +
                                                 "\n    Top = " + std::to_string(DropY) + "\n  end\n");
    EXPECT_EQ(ReadText(Dir / "orders.dfm"), expected);

    PostMessageW(designer.Main, WM_CLOSE, 0, 0);
    EXPECT_EQ(designer.Exit(), 0) << "closing after the save asked something";
}
