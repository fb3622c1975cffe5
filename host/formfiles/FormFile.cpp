#include "FormFile.hpp"

#include "FileReplace.hpp"
#include "FormReader.hpp"
#include "FormText.hpp"
#include "FormWriter.hpp"
#include "OsFileNames.hpp"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
// Larger files are refused before anything is read: no designed form is this big.
constexpr std::uintmax_t MaxFormFileSize = std::uintmax_t(16) << 20;

[[noreturn]] void Fail(const String& path, const String& why)
{
    throw EReadError(u"Cannot read form file " + path + u": " + why);
}

// The OS's name of the file.
fs::path OsPath(const String& path)
{
    try {
        return FileNameToOsPath(path);
    } catch (const EInOutError& e) {
        Fail(path, e.Message);
    }
}
} // namespace

namespace {
// The whole file, if it is a regular file within the size limit; a device, a pipe or a folder is
// refused before it is opened.
std::string ReadFormText(const String& path)
{
    const fs::path file = OsPath(path);
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (ec || !fs::exists(status))
        Fail(path, u"it does not exist");
    if (!fs::is_regular_file(status))
        Fail(path, u"it is not a regular file");
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec)
        Fail(path, u"its size cannot be read");
    if (size > MaxFormFileSize)
        Fail(path, u"it has " + IntToStr(static_cast<std::int64_t>(size)) + u" bytes, more than the " +
                       IntToStr(static_cast<std::int64_t>(MaxFormFileSize)) + u" allowed");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        Fail(path, u"it cannot be opened");
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (static_cast<std::uintmax_t>(in.gcount()) != size)
        Fail(path, u"it cannot be read");
    return text;
}
} // namespace

TTextFormFile ReadFormFile(const String& path, int codePage, std::string* bytes)
{
    // One copy of the file, the caller's when it keeps one.
    std::string own;
    std::string& text = bytes ? *bytes : own;
    text = ReadFormText(path);
    try {
        return ReadTextForm(text, codePage);
    } catch (const Exception& e) {
        Fail(path, e.Message);
    }
}

void LoadComponent(TComponent* component, const TFormObject& form, const String& path)
{
    if (LowerCase(form.ClassName) != LowerCase(component->ClassName()))
        Fail(path, u"it holds a " + MessageExcerpt(form.ClassName) + u", not a " + component->ClassName());
    try {
        component->SetName(form.Name);
        ReadRootComponent(component, form);
    } catch (const Exception& e) {
        Fail(path, e.Message);
    }
}

TFormObject FormOf(TComponent* component)
{
    return WriteComponentTree(component);
}

std::string WholeFormText(const TFormObject& form, const TFormTextLayout& layout)
{
    const std::string text = WriteTextForm(form, layout);
    bool readsBack = false;
    try {
        readsBack = ReadTextForm(text, layout.CodePage).Form == form;
    } catch (const EParserError&) {
    }
    if (!readsBack)
        throw EWriteError(u"Cannot write the form " + form.Name +
                          u": its text does not read back to the same components");
    return text;
}

std::string UpdatedFormText(const TTextFormFile& file, const TFormObject& before, const TFormObject& after)
{
    try {
        return UpdateTextForm(file, before, after); // read back and compared before it returns
    } catch (const EWriteError&) {
        return WholeFormText(after, file.Layout); // not in place
    }
}

void CheckFormFileWritable(const String& path)
{
    CheckFileReplaceable(path);
}

void WriteFormFile(const String& path, const std::string& text, const std::string* readBefore)
{
    ReplaceFileContents(path, text, readBefore);
}
