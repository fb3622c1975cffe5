// The painting of the controls without windows, checked on the pixels the window shows: the
// preview and the bevel, the labels' fonts and clipping, the speed buttons' glyphs and looks.
#include "DialogWindowFixture.hpp"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

std::uint32_t Face()
{
    return SysColor(COLOR_BTNFACE);
}

// Text drawn by GDI as a reference: the pixels of the text in that font and colour on the button
// face, cut at width × height.
TShownPixels ReferenceText(const wchar_t* text, bool bold, COLORREF color, int width, int height)
{
    LOGFONTW lf{};
    // A negative height asks for the character height without internal leading. Size, weight and
    // face have to agree with TextSize, whose result sets the size of the label's reference
    // images.
    lf.lfHeight = -13;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::wcscpy(lf.lfFaceName, L"MS Sans Serif");
    BITMAPINFO info{};
    // The negative height makes the bitmap top-down, so row 0 is the top line and pixel (x, y)
    // lies at y * width + x, without padding at 32 bits a pixel.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldBitmap = SelectObject(dc, dib);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    RECT r{0, 0, width, height};
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &r, face);
    DeleteObject(face);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    ExtTextOutW(dc, 0, 0, ETO_CLIPPED, &r, text, static_cast<UINT>(std::wcslen(text)), nullptr);
    // GDI may still hold the drawing in its batch; it has to be in the bitmap before the bits are
    // read directly.
    GdiFlush();
    TShownPixels image;
    image.Width = width;
    image.Height = height;
    const auto* p = static_cast<const std::uint32_t*>(bits);
    image.Pixels.assign(p, p + static_cast<std::size_t>(width) * height);
    // The fourth byte means nothing in a BI_RGB bitmap, so it is cleared to let whole values be
    // compared.
    for (auto& px : image.Pixels)
        px &= 0x00FFFFFFu;
    // The bitmap and the font must not be selected into a DC when they are deleted, so the old
    // ones go back first. The bits go with the bitmap, which is why they were copied before.
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, oldBitmap);
    DeleteObject(dib);
    DeleteDC(dc);
    return image;
}

SIZE TextSize(const wchar_t* text, bool bold)
{
    LOGFONTW lf{};
    lf.lfHeight = -13;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::wcscpy(lf.lfFaceName, L"MS Sans Serif");
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text, static_cast<int>(std::wcslen(text)), &size);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    return size;
}

bool SameRegion(const TShownPixels& shown, int left, int top, const TShownPixels& reference)
{
    for (int y = 0; y < reference.Height; ++y)
        for (int x = 0; x < reference.Width; ++x)
            if (shown.At(left + x, top + y) != reference.At(x, y))
                return false;
    return true;
}

// A glyph as the button has it: its pixels 0x00RRGGBB and its transparent colour.
struct TGlyph
{
    int Width = 0, Height = 0;
    std::vector<std::uint32_t> Pixels;
    std::uint32_t Transparent = 0;
    explicit TGlyph(const TBitmap& b) : Width(b.GetWidth()), Height(b.GetHeight())
    {
        // The bitmap keeps red in the low byte, the captured pixels in the third; red and blue
        // change places, so 0x112233 becomes 0x332211.
        for (std::uint32_t p : b.GetPixels())
            Pixels.push_back((p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF));
        // First pixel of the last row: in a 16 × 16 glyph that is index 15 * 16 = 240. The bitmap
        // must not be empty.
        Transparent = Pixels[static_cast<std::size_t>(Height - 1) * Width];
    }
    std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};

// Where inside the control's rectangle the glyph's opaque pixels are shown; {-1, -1} if nowhere.
POINT FindGlyph(const TShownPixels& shown, const TControl& button, const TGlyph& glyph)
{
    // Tries the offsets that keep the glyph wholly inside the button, row by row, and returns the
    // first fit; a glyph 16 high in a button 32 high is tried at oy 0 to 16. Transparent pixels
    // are not compared, and a glyph larger than the button gives {-1, -1}.
    for (int oy = 0; oy + glyph.Height <= button.GetHeight(); ++oy)
        for (int ox = 0; ox + glyph.Width <= button.GetWidth(); ++ox) {
            bool match = true;
            for (int y = 0; match && y < glyph.Height; ++y)
                for (int x = 0; match && x < glyph.Width; ++x)
                    if (glyph.At(x, y) != glyph.Transparent &&
                        shown.At(button.GetLeft() + ox + x, button.GetTop() + oy + y) != glyph.At(x, y))
                        match = false;
            if (match)
                return {ox, oy};
        }
    return {-1, -1};
}

void Repaint(HWND form)
{
    // Invalidating merely marks the client area for painting, so the window has to settle before a
    // capture can show the new state.
    InvalidateRect(form, nullptr, FALSE);
    Settle(form);
}

struct TPreviewCase
{
    int Width, Height;
};

class PreviewTest : public DialogWindowTest, public ::testing::WithParamInterface<TPreviewCase>
{};

} // namespace

TEST_P(PreviewTest, ShowsThePictureFromTheTopLeftCutOffAtTheImageInsideTheBevelsFrame)
{
    const auto [pw, ph] = GetParam();
    const auto file = Picture("picture.bmp", pw, ph);
    TShownPixels shown;
    // The driver just collects pixels; they are checked after Run, when the dialog is closed and a
    // failed ASSERT can end the test itself.
    Run([&](HWND form) {
        LoadThroughOpenDialog(form, file);
        Repaint(form);
        shown = CaptureClient(form);
        ClickAt(form, 8 + 48, 224 + 16); // Cancel
    });
    ASSERT_EQ(Dialog->LblDims->GetCaption(), UTF8Decode(std::to_string(pw) + "  X  " + std::to_string(ph)));
    ASSERT_GE(shown.Width, 393);
    // The image is 123, 99, 267 × 195.
    const int shownW = std::min(pw, 267), shownH = std::min(ph, 195);
    // The first two, the middle and the last column and row shown: for 400 × 300 the last is (266,
    // 194), for 50 × 40 it is (49, 39). A picture shifted or scaled would miss these colours.
    for (int y : {0, 1, shownH / 2, shownH - 1})
        for (int x : {0, 1, shownW / 2, shownW - 1})
            EXPECT_EQ(shown.At(123 + x, 99 + y), PicturePixel(x, y)) << x << "," << y;
    // Nothing of the picture beyond it: the face of the form, up to the bevel.
    for (int y = 99; y < 294; y += 7)
        for (int x = 123 + shownW; x < 391; x += 5)
            EXPECT_EQ(shown.At(x, y), Face()) << x << "," << y;
    // For 400 × 300 this is just row 294 (99 + 195), the gap between the image and the bevel's
    // light line; for 50 × 40 it starts at row 139.
    for (int x = 123; x < 391; x += 5)
        for (int y = 99 + shownH; y < 295; y += 7)
            EXPECT_EQ(shown.At(x, y), Face()) << x << "," << y;
    // The bevel 120, 96, 273 × 201, raised: light outside at the top and left, then shadow; the
    // light inside at the bottom and right, then shadow outside.
    const std::uint32_t light = SysColor(COLOR_BTNHIGHLIGHT), shadow = SysColor(COLOR_BTNSHADOW);
    ASSERT_NE(light, shadow);
    // Sampled away from the corners, where the horizontal and vertical lines meet. The right edge
    // is 120 + 273 = 393, so the last column is 392.
    for (int y : {100, 200, 290}) {
        EXPECT_EQ(shown.At(120, y), light);
        EXPECT_EQ(shown.At(121, y), shadow);
        EXPECT_EQ(shown.At(122, y), Face());
        EXPECT_EQ(shown.At(391, y), light);
        EXPECT_EQ(shown.At(392, y), shadow);
    }
    for (int x : {130, 250, 380}) {
        EXPECT_EQ(shown.At(x, 96), light);
        EXPECT_EQ(shown.At(x, 97), shadow);
        EXPECT_EQ(shown.At(x, 98), Face());
        EXPECT_EQ(shown.At(x, 295), light);
        EXPECT_EQ(shown.At(x, 296), shadow);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PreviewTest, ::testing::Values(TPreviewCase{400, 300}, TPreviewCase{50, 40}),
                         [](const auto& info) {
                             return std::to_string(info.param.Width) + "x" +
                                    std::to_string(info.param.Height);
                         });

TEST_F(DialogWindowTest, LabelsDrawTheirCaptionInTheirOwnFontAndTheFixedSizeOneCutsItOff)
{
    const wchar_t* longText = L"1234567890  X  1234567890";
    Dialog->LblDims->SetCaption(u"1234567890  X  1234567890");
    TShownPixels shown;
    Run([&](HWND form) {
        Repaint(form);
        shown = CaptureClient(form);
        PostMessageW(form, WM_CLOSE, 0, 0);
    });
    // Label1: bold navy, and with AutoSize it takes the size of its caption.
    const SIZE bold = TextSize(L"FillMode", true);
    EXPECT_EQ(Dialog->Label1->GetWidth(), bold.cx);
    EXPECT_EQ(Dialog->Label1->GetHeight(), bold.cy);
    EXPECT_TRUE(
        SameRegion(shown, 8, 112, ReferenceText(L"FillMode", true, RGB(0, 0, 128), bold.cx, bold.cy)));
    // These two mismatches show that the comparison above does depend on the weight and the
    // colour.
    EXPECT_FALSE(
        SameRegion(shown, 8, 112, ReferenceText(L"FillMode", false, RGB(0, 0, 128), bold.cx, bold.cy)));
    EXPECT_FALSE(SameRegion(
        shown, 8, 112, ReferenceText(L"FillMode", true, GetSysColor(COLOR_WINDOWTEXT), bold.cx, bold.cy)));
    // LblDims keeps its 137 × 16 and the form's font; the rest of its caption is not drawn.
    ASSERT_GT(TextSize(longText, false).cx, 137 + 20);
    EXPECT_EQ(Dialog->LblDims->GetWidth(), 137);
    EXPECT_TRUE(
        SameRegion(shown, 120, 78, ReferenceText(longText, false, GetSysColor(COLOR_WINDOWTEXT), 137, 16)));
    // Column 257 is the first right of the label (120 + 137). The caption is over 20 pixels wider
    // than the label, so without the cut its text would run through these seven columns.
    for (int y = 78; y < 94; ++y)
        for (int x = 257; x < 264; ++x)
            EXPECT_EQ(shown.At(x, y), Face()) << x << "," << y;
}

TEST_F(DialogWindowTest, SpeedButtonsShowTheGlyphWithItsBottomLeftColourTransparentBesideTheCaption)
{
    ASSERT_NE(Face(), 0xC0C0C0u) << "the glyphs' silver would not stand out from the face";
    TShownPixels shown;
    Run([&](HWND form) {
        Repaint(form);
        shown = CaptureClient(form);
        PostMessageW(form, WM_CLOSE, 0, 0);
    });
    const std::uint32_t text = SysColor(COLOR_WINDOWTEXT);
    for (const TSpeedButton* button : {Dialog->SBLoadBMP, Dialog->SBOK, Dialog->SBCancel}) {
        SCOPED_TRACE(UTF8Encode(button->GetName()));
        const TGlyph glyph(*button->GetGlyph());
        ASSERT_EQ(glyph.Transparent, 0xC0C0C0u);
        const POINT at = FindGlyph(shown, *button, glyph);
        ASSERT_GE(at.x, 0) << "the glyph is not shown";
        // Counted so that a glyph without transparent pixels can't pass by checking nothing.
        int transparent = 0;
        for (int y = 0; y < glyph.Height; ++y)
            for (int x = 0; x < glyph.Width; ++x)
                if (glyph.At(x, y) == glyph.Transparent) {
                    ++transparent;
                    EXPECT_EQ(shown.At(button->GetLeft() + at.x + x, button->GetTop() + at.y + y), Face());
                }
        EXPECT_GT(transparent, 0);
        // The caption's ink lies right of the glyph, none left of it.
        int right = 0, left = 0;
        // Two pixels are left out on each side so that the button's edge lines are not taken for
        // ink.
        for (int y = 2; y < button->GetHeight() - 2; ++y)
            for (int x = 2; x < button->GetWidth() - 2; ++x)
                if (shown.At(button->GetLeft() + x, button->GetTop() + y) == text) {
                    // Adds 1 or 0: with the glyph at 10 and 16 wide, column 26 counts as right and
                    // column 9 as left, while the glyph's own columns count as neither.
                    right += x >= at.x + glyph.Width;
                    left += x < at.x;
                }
        EXPECT_GT(right, 10);
        EXPECT_EQ(left, 0);
    }
}

TEST_F(DialogWindowTest, SpeedButtonLooksPressedWhileTheMouseIsDownOverItAndClicksOnlyOnReleaseInside)
{
    const TSpeedButton& ok = *Dialog->SBOK;
    const TGlyph glyph(*ok.GetGlyph());
    const int l = ok.GetLeft(), t = ok.GetTop(), r = l + ok.GetWidth() - 1, b = t + ok.GetHeight() - 1;
    TShownPixels raised, pressed, draggedOff;
    bool openAfterReleaseOutside = false;
    const int result = Run([&](HWND form) {
        Repaint(form);
        raised = CaptureClient(form);
        const POINT middle = Middle(ok);
        MoveMouse(form, middle.x, middle.y);
        MouseButton(true);
        // The look changes once the press has come through the input queue.
        WaitUntil([&] { return (pressed = CaptureClient(form)).At(l, t) != raised.At(l, t); });
        // Off the button, the button still down. The move is made again until it has come through:
        // Wine now and then loses a move that follows a press.
        int polls = 0;
        WaitUntil([&] {
            // The first poll moves to y 200 and the 21st to 201, and so on in turn, so each repeat
            // is a real change of position rather than a move to where the pointer already is.
            if (polls++ % 20 == 0)
                MoveMouse(form, 60, 200 + polls / 20 % 2);
            return (draggedOff = CaptureClient(form)).At(l, t) == raised.At(l, t);
        });
        MouseButton(false);
        Settle(form);
        // Still visible means that the release outside did not count as a click on OK; the later
        // mrCancel confirms which button ended the dialog.
        openAfterReleaseOutside = IsWindowVisible(form) != FALSE;
        ClickAt(form, 8 + 48, 224 + 16); // Cancel
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_TRUE(openAfterReleaseOutside);
    const std::uint32_t light = SysColor(COLOR_BTNHIGHLIGHT), dark = SysColor(COLOR_3DDKSHADOW);
    ASSERT_NE(light, dark);
    for (const TShownPixels* up : {&raised, &draggedOff}) {
        EXPECT_EQ(up->At(l, t), light);
        EXPECT_EQ(up->At(r, b), dark);
    }
    EXPECT_EQ(pressed.At(l, t), dark);
    EXPECT_EQ(pressed.At(r, b), light);
    // Pressed, the content moves one pixel down and right.
    const POINT up = FindGlyph(raised, ok, glyph), down = FindGlyph(pressed, ok, glyph);
    // The raised position alone needs this check: were the pressed glyph not found, its -1 could
    // not equal up.x + 1, which is at least 1.
    ASSERT_GE(up.x, 0);
    EXPECT_EQ(down.x, up.x + 1);
    EXPECT_EQ(down.y, up.y + 1);
}

TEST_F(DialogWindowTest, ScreenshotWithALoadedPicture)
{
    // Wine by default maps drive Z: to the root of the Unix file system; the macro is a string
    // literal joined to the text around it.
    const std::filesystem::path corpus =
        std::filesystem::path("Z:" BMPSUITE_DIR "/g/rgb24.bmp").lexically_normal();
    ASSERT_TRUE(std::filesystem::exists(corpus)) << corpus.string();
    std::ifstream in(corpus, std::ios::binary);
    const std::filesystem::path picture =
        Files.Write("rgb24.bmp", std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
    TShownPixels window, client;
    Run([&](HWND form) {
        LoadThroughOpenDialog(form, picture);
        // The focus starts on Include Path. With nothing selected, the three Downs go through
        // bfSimple and bfStretch to bfTile, which is checked after the dialog closes.
        Key(VK_TAB); // the fill-mode box
        Key(VK_DOWN);
        Key(VK_DOWN);
        Key(VK_DOWN);
        Key(VK_TAB); // the name box
        Key(VK_TAB); // back to Include Path
        Settle(form);
        Repaint(form);
        window = CaptureWindow(form);
        client = CaptureClient(form);
        ClickAt(form, 8 + 48, 264 + 16); // OK
    });
    EXPECT_EQ(Dialog->CBFillMode->GetText(), u"bfTile");
    ASSERT_EQ(window.Width, 409);
    ASSERT_EQ(window.Height, 330);
    // The frame holds the client area, and its title bar is drawn.
    const int frameX = (window.Width - client.Width) / 2, frameY = window.Height - client.Height - frameX;
    // The bottom border is taken to be as thick as a side one, so the rest of the height lies
    // above the client area: a 401 × 303 client gives 4 and 330 - 303 - 4 = 23. The lambda stops
    // at the first difference, which makes one failure instead of thousands.
    EXPECT_TRUE([&] {
        for (int y = 0; y < client.Height; y += 3)
            for (int x = 0; x < client.Width; x += 3)
                if (window.At(frameX + x, frameY + y) != client.At(x, y))
                    return false;
        return true;
    }());
    EXPECT_NE(window.At(window.Width / 2, frameY / 2), Face());
    const char* out = std::getenv("BPL_SCREENSHOT");
    WriteBmp(out ? std::filesystem::path(out).wstring() : L"dialog-screenshot.bmp", window);
}
