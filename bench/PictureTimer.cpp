// A picture file loaded as the preview loads it (TPicture::LoadFromFile) beside the OS's own loader
// reading the same file to 32-bit pixels, as a Windows program would: LoadImageW with LR_LOADFROMFILE
// and LR_CREATEDIBSECTION, then GetDIBits to a top-down 32-bit buffer. For the Windows build run
// under Wine (WineTimer.hpp: timed as Google Benchmark times, in its JSON form). A kind the OS's
// loader does not read is left out, and said so on standard error.
#include "BenchNames.hpp"
#include "BmpSamples.hpp"
#include "Graphics.hpp"
#include "SysUtils.hpp"
#include "WineTimer.hpp"

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The OS's loader: false where it cannot read the file.
bool LoadWithOs(const std::wstring& path, std::vector<std::uint32_t>& pixels)
{
    const HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (!bitmap)
        return false;
    BITMAP facts{};
    GetObjectW(bitmap, sizeof facts, &facts);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = facts.bmWidth;
    info.bmiHeader.biHeight = -facts.bmHeight; // top-down, as ours
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    pixels.resize(std::size_t(facts.bmWidth) * std::size_t(facts.bmHeight));
    const HDC dc = CreateCompatibleDC(nullptr);
    const int rows = GetDIBits(dc, bitmap, 0, UINT(facts.bmHeight), pixels.data(), &info, DIB_RGB_COLORS);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return rows == facts.bmHeight;
}

} // namespace

int main(int argc, char** argv)
{
    const TTimerOptions options = ReadTimerOptions(argc, argv, TTimerOptions{10, 0.2, 2});
    const std::string build = sizeof(void*) == 8 ? "win64" : "win32";
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("bplbench-picture-" + std::to_string(GetCurrentProcessId()));
    try {
        std::filesystem::create_directories(folder);
        std::vector<TTimedCase> cases;
        for (int side : {1024, 4096})
            for (TSampleKind kind : {TSampleKind::Rgb24, TSampleKind::BitFields32, TSampleKind::BitFields565,
                                     TSampleKind::Palette8, TSampleKind::Rle8}) {
                std::string label = SampleLabel(kind) + " " + SizeLabel(side);
                std::string fileName = label;
                for (char& c : fileName)
                    if (c == ' ')
                        c = '-';
                const std::filesystem::path path = folder / (fileName + ".bmp");
                const std::vector<std::uint8_t> bytes = MakeSampleBmp(kind, side, side);
                std::ofstream(path, std::ios::binary)
                    .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
                const std::wstring wide = path.wstring();
                std::vector<std::uint32_t> scratch;
                if (!LoadWithOs(wide, scratch)) {
                    std::fprintf(stderr, "picture timer: the OS's loader does not read the %s file\n",
                                 label.c_str());
                    continue;
                }
                const String name = path.u16string();
                const std::string figure = "LoadFromFile " + label + ", under Wine (" + build + ")";
                cases.push_back({FigureName(figure, RoleOurs), [name] {
                                     TPicture picture;
                                     picture.LoadFromFile(name);
                                 }});
                cases.push_back({FigureName(figure, "LoadImage+GetDIBits"), [wide] {
                                     std::vector<std::uint32_t> pixels;
                                     LoadWithOs(wide, pixels);
                                 }});
            }
        RunTimedCases(cases, options, "PictureTimer");
    } catch (const Exception& e) {
        std::fprintf(stderr, "picture timer: %s\n", UTF8Encode(e.Message).c_str());
        std::filesystem::remove_all(folder);
        return 1;
    }
    std::filesystem::remove_all(folder);
    return 0;
}
