// The form-file path of "bplhost edit --form": a file's bytes are read, the chart found in its tree
// and loaded into a dropped component of the package, or refused with EReadError naming the file; a
// loaded component is written back as a form file, which reads again to the same component.
#include "DesignSession.hpp"
#include "FormComponent.hpp"
#include "FormFile.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <dlfcn.h>
#include <unistd.h>

namespace {
// Kept for the whole run and never destroyed: at exit the modules' own statics go first.
TDesignSession* Session = nullptr;
String FormPath, WrittenPath;
} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("form_file_fuzzer." + std::to_string(::getpid()));
    fs::create_directories(dir);
    FormPath = UTF8Decode((dir / "Chart.dfm").string());
    WrittenPath = UTF8Decode((dir / "Written.dfm").string());
    // Coverage counters of an unloaded module would dangle: the package and the modules it
    // requires stay mapped for the whole run, whatever the host loads and unloads.
    dlopen(BPL_BIN "/zarnplenvo_121DU.bpl", RTLD_NOW | RTLD_NODELETE);
    Session = new TDesignSession(UTF8Decode(BPL_BIN "/zarnplenvo_121DU.bpl"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::ofstream(std::filesystem::u8path(UTF8Encode(FormPath)), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    TClass chart = Session->RegisteredClass(u"TDravon");
    std::unique_ptr<TComponent> component(Session->Drop(chart));
    TFormObject written;
    try {
        const TFormObject form = ReadFormFile(FormPath).Form;
        const TObjectPlace place = FindComponentObject(form, chart->Name, String(), FormPath);
        LoadKnownProperties(component.get(), ObjectAt(form, place), FormPath);
        written = FormOf(component.get());
    } catch (const EReadError&) {
        return 0;
    }
    component.reset(); // its name is free again for the second reading
    WriteFormFile(WrittenPath, FormToText(written));
    std::unique_ptr<TComponent> again(Session->Drop(chart));
    LoadKnownProperties(again.get(), ReadFormFile(WrittenPath).Form, WrittenPath);
    if (FormOf(again.get()) != written)
        std::abort();
    return 0;
}
