// The OS's message box and save-file dialog, owned by the active window, which waits meanwhile.
#include "Controls.hpp"
#include "Win32Controls.hpp"
#include "Win32Internal.hpp"

#include <commdlg.h>

#include <algorithm>
#include <vector>

// The title is the executable's file name without its folder and last extension:
// C:\Tools\Plot.v2.exe gives Plot.v2. Both searches tolerate a miss: with no separator, npos + 1
// wraps to 0 and the whole text stays; with no dot, substr takes everything.
std::wstring ProgramTitle()
{
    wchar_t path[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring title = path;
    title = title.substr(title.find_last_of(L"\\/") + 1);
    return title.substr(0, title.find_last_of(L'.'));
}

int OsMessageDialog(const String& text, TMsgDlgType type, bool yesNo, bool cancel)
{
    UINT flags = yesNo ? (cancel ? MB_YESNOCANCEL : MB_YESNO) : (cancel ? MB_OKCANCEL : MB_OK);
    switch (type) {
    case mtWarning:
        flags |= MB_ICONWARNING;
        break;
    case mtError:
        flags |= MB_ICONERROR;
        break;
    case mtInformation:
        flags |= MB_ICONINFORMATION;
        break;
    case mtConfirmation:
        flags |= MB_ICONQUESTION;
        break;
    case mtCustom:
        break;
    }
    switch (MessageBoxW(GetActiveWindow(), WideChars(text), ProgramTitle().c_str(), flags)) {
    case IDYES:
        return mrYes;
    case IDNO:
        return mrNo;
    case IDOK:
        return mrOk;
    // Besides the Cancel button and Esc, a MessageBoxW that fails lands here, since it returns 0;
    // the caller then sees mrCancel.
    default:
        return mrCancel;
    }
}

bool OsFileDialog(bool save, HWND owner, const String& filter, const String& defaultExt, String& fileName)
{
    // NUL-separated pairs, two NULs at the end, as the OS takes them.
    std::wstring pairs(WideChars(filter));
    std::replace(pairs.begin(), pairs.end(), L'|', L'\0');
    pairs.append(2, L'\0');
    // The buffer carries the suggested name in and the chosen path out. At most 32767 characters
    // are copied, so the last element stays NUL and the text is terminated.
    std::vector<wchar_t> file(32768, L'\0');
    std::copy_n(WideChars(fileName), std::min(fileName.size(), file.size() - 1), file.begin());
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = pairs.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    // With a null pointer the OS appends no extension to a name typed without one.
    ofn.lpstrDefExt = defaultExt.empty() ? nullptr : WideChars(defaultExt);
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    if (save)
        ofn.Flags |= OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
    // Cancelling and failing both give zero here, and fileName then keeps the caller's text.
    if (!(save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn)))
        return false;
    fileName = FromWide(file.data());
    return true;
}

bool OsSaveFileDialog(const String& filter, const String& defaultExt, String& fileName)
{
    return OsFileDialog(true, GetActiveWindow(), filter, defaultExt, fileName);
}
