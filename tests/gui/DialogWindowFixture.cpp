/*
 * Runs the dialog modally on the test's thread while a second thread waits for its window and then
 * drives it through the OS. The constructor installs the OS window backend before it creates the
 * dialog, and the destructor destroys the dialog before it takes the backend away. A dialog still
 * open five seconds after the driver returns counts as a failure and is sent WM_CLOSE, so that the
 * modal loop can end. Picture writes files whose colours tell each pixel's position, and
 * LoadThroughOpenDialog feeds a file to the dialog.
 */
#include "DialogWindowFixture.hpp"

#include <commdlg.h>
#include <dlgs.h>

#include <thread>

DialogWindowTest::DialogWindowTest()
{
    String why;
    TWindowBackend* backend = OsWindowBackend(&why);
    EXPECT_NE(backend, nullptr) << UTF8Encode(why);
    SetWindowBackend(backend);
    Dialog.reset(static_cast<TdvBakBMPEditor*>(EditorClass->Create(Application)));
}

DialogWindowTest::~DialogWindowTest()
{
    Dialog.reset();
    SetWindowBackend(nullptr);
}

namespace {
// A modal dialog disables its owner, so of nested dialogs just the innermost is enabled and gets
// the Cancel. TRUE goes on to the next window.
BOOL CALLBACK CancelEnabledDialog(HWND w, LPARAM)
{
    if (IsWindowVisible(w) && IsWindowEnabled(w) && ClassOf(w) == L"#32770")
        PostMessageW(w, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return TRUE;
}
} // namespace

int DialogWindowTest::Run(const std::function<void(HWND form)>& driver)
{
    if (&WindowBackend() == &HeadlessBackend()) {
        ADD_FAILURE() << "the OS window backend is not installed";
        return -1;
    }
    std::thread user([&] {
        HWND form = WaitForShown(L"TVclWindow", DialogCaption);
        if (!form) {
            ADD_FAILURE() << "the dialog did not show";
            return;
        }
        Settle(form);
        driver(form);
        if (!WaitUntil([form] { return !IsWindowVisible(form); }, std::chrono::seconds(5))) {
            ADD_FAILURE() << "the driver left the dialog open";
            // Dialogs of the OS that the dialog waits for go first, the innermost first.
            for (int i = 0; i < 10 && FindShown(L"#32770", nullptr); ++i) {
                EnumThreadWindows(GetWindowThreadProcessId(form, nullptr), CancelEnabledDialog, 0);
                Settle(form);
            }
            PostMessageW(form, WM_CLOSE, 0, 0);
        }
    });
    int result = -1;
    // An exception must not get past the join, because destroying a thread that is still joinable
    // ends the program.
    try {
        result = Dialog->ShowModal();
    } catch (const Exception& e) {
        ADD_FAILURE() << "ShowModal raised " << UTF8Encode(e.Message);
    }
    user.join();
    return result;
}

std::uint32_t DialogWindowTest::PicturePixel(int x, int y)
{
    // Red and green wrap at 256: pixel (266, 5) is 0x0A0580.
    return static_cast<std::uint32_t>(x & 0xFF) << 16 | static_cast<std::uint32_t>(y & 0xFF) << 8 | 0x80;
}

std::filesystem::path DialogWindowTest::Picture(const std::string& name, int width, int height) const
{
    // MakeBmp takes R | G << 8 | B << 16.
    return Files.Write(name, MakeBmp(width, height, [](int x, int y) {
                           // Pixel (1, 2) is 0x010280 here and 0x800201 for MakeBmp.
                           const std::uint32_t c = PicturePixel(x, y);
                           return (c >> 16 & 0xFF) | (c & 0xFF00) | (c & 0xFF) << 16;
                       }));
}

void DialogWindowTest::LoadThroughOpenDialog(HWND form, const std::filesystem::path& file)
{
    ClickAt(form, 264 + 64, 40 + 16); // SBLoadBMP
    HWND open = WaitForShown(L"#32770", L"Open", form);
    ASSERT_NE(open, nullptr) << "no open-file dialog";
    // Depending on the dialog's style, the file name field is a combo box or a plain edit.
    HWND name = GetDlgItem(open, cmb13) ? GetDlgItem(open, cmb13) : GetDlgItem(open, edt1);
    ASSERT_NE(name, nullptr);
    SetWindowTextW(name, file.wstring().c_str());
    PostMessageW(open, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(open, IDOK)));
    EXPECT_TRUE(WaitUntil([open] { return !IsWindow(open) || !IsWindowVisible(open); }));
    Settle(form);
}

POINT DialogWindowTest::Middle(const TControl& control)
{
    return {control.GetLeft() + control.GetWidth() / 2, control.GetTop() + control.GetHeight() / 2};
}
