// The background bitmap dialog of the real package module driven by an input script: any script
// ends the dialog or raises EInputScriptError; everything a handler raises is reported by the
// event dispatch and the dialog goes on. Answers can name the pictures laid out in the working
// folder: a.bmp (4 x 3), Big.BMP (in a folder with capitals), broken.bmp and a folder dir.bmp.
#include "BakBMPEditor.hpp"
#include "HeadlessInput.hpp"
#include "SysInit.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

namespace {

std::vector<char> Bmp(int width, int height)
{
    const int row = (width * 3 + 3) & ~3;
    const int image = row * height, size = 54 + image;
    std::vector<char> b(static_cast<std::size_t>(size));
    auto put = [&b](std::size_t at, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i) & 0xFF);
    };
    b[0] = 'B', b[1] = 'M';
    put(2, static_cast<std::uint32_t>(size), 4);
    put(10, 54, 4), put(14, 40, 4), put(18, static_cast<std::uint32_t>(width), 4);
    put(22, static_cast<std::uint32_t>(height), 4), put(26, 1, 2), put(28, 24, 2);
    return b;
}

void Write(const std::filesystem::path& path, const std::vector<char>& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TClass EditorClass = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("dialog_script_fuzzer." + std::to_string(::getpid()));
    fs::create_directories(dir / "Pics");
    fs::create_directories(dir / "dir.bmp");
    Write(dir / "a.bmp", Bmp(4, 3));
    Write(dir / "Pics" / "Big.BMP", Bmp(40, 30));
    std::vector<char> broken = Bmp(4, 3);
    broken.resize(30);
    Write(dir / "broken.bmp", broken);
    fs::current_path(dir);
    // Coverage counters of an unloaded module would dangle: the package and the modules it
    // requires stay mapped for the whole run.
    dlopen(BPL_BIN "/zarnplenvo_121DU.bpl", RTLD_NOW | RTLD_NODELETE);
    // Loaded for the whole run, as the IDE keeps a design-time package.
    const HINST module = LoadModule(UTF8Decode(BPL_BIN "/zarnplenvo_121DU.bpl"));
    EditorClass = static_cast<TClass>(GetModuleExport(module, "@Zarn_regplenvo@TdvBakBMPEditor@"));
    HeadlessInput::SetReportSink([](const String&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::unique_ptr<TObject> dialog(EditorClass->Create(Application));
    try {
        HeadlessInput::Load(UTF8Decode(std::string(reinterpret_cast<const char*>(data), size)));
        const int result = static_cast<TdvBakBMPEditor*>(dialog.get())->ShowModal();
        if (result != mrOk && result != mrCancel)
            std::abort();
    } catch (const EInputScriptError&) {
    }
    HeadlessInput::Clear();
    return 0;
}
