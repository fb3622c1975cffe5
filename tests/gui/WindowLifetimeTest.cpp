// Everything the backend makes for a form goes with the form: after 1,000 dialogs opened, painted
// and closed in one process, every window and font they had is dead for the OS, and the process's
// memory stays flat.
#include "DialogWindowFixture.hpp"

#include <psapi.h>

namespace {

// What the OS says one shown dialog has: its windows (children of the OS's controls included) and
// the fonts they show.
struct TShownHandles
{
    std::vector<HWND> Windows;
    std::vector<HGDIOBJ> Fonts;
};

TShownHandles* Collecting = nullptr;

BOOL CALLBACK CollectChild(HWND window, LPARAM)
{
    Collecting->Windows.push_back(window);
    return TRUE;
}

// Runs inside the modal loop: the dialog is shown; repaint it, note its handles, close it.
void CALLBACK CloseShownDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    HWND form = FindShown(L"TVclWindow", DialogCaption);
    if (!form)
        return;
    RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Collecting->Windows.push_back(form);
    EnumChildWindows(form, CollectChild, 0);
    for (HWND w : Collecting->Windows)
        if (HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(w, WM_GETFONT, 0, 0)))
            Collecting->Fonts.push_back(font);
    PostMessageW(form, WM_CLOSE, 0, 0);
}

SIZE_T PrivateBytes()
{
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                         sizeof counters);
    return counters.PrivateUsage;
}

} // namespace

TEST_F(DialogWindowTest, AThousandDialogsLeaveNoWindowFontOrMemoryBehind)
{
    Dialog.reset(); // each round makes its own
    const auto file = Picture("preview.bmp", 300, 200);
    constexpr int Rounds = 1000;
    SIZE_T settled = 0;
    int stillAlive = 0, shown = 0, fonts = 0;
    for (int round = 0; round < Rounds; ++round) {
        TShownHandles handles;
        Collecting = &handles;
        {
            std::unique_ptr<TdvBakBMPEditor> dialog(
                static_cast<TdvBakBMPEditor*>(EditorClass->Create(Application)));
            dialog->Image1->GetPicture()->LoadFromFile(UTF8Decode(file.string()));
            SetTimer(nullptr, 0, 1, CloseShownDialog);
            ASSERT_EQ(dialog->ShowModal(), mrCancel);
        }
        Collecting = nullptr;
        shown += !handles.Windows.empty();
        fonts += static_cast<int>(handles.Fonts.size());
        for (HWND w : handles.Windows)
            stillAlive += IsWindow(w) != FALSE;
        for (HGDIOBJ f : handles.Fonts)
            stillAlive += GetObjectType(f) != 0;
        if (round == 99)
            settled = PrivateBytes();
    }
    EXPECT_EQ(shown, Rounds);
    EXPECT_GE(fonts, 3 * Rounds); // check box, combo box and edit box have fonts of their own
    EXPECT_EQ(stillAlive, 0);
    // A leak of a few hundred bytes a round would show after 900 rounds.
    const SIZE_T after = PrivateBytes();
    EXPECT_LT(after, settled + 256 * 1024) << "grew from " << settled << " to " << after << " bytes";
}
