/*
 * Carries a designed component between a text form file and a live object. Reading parses the file
 * into a TFormObject, then applies it to a component of the same class; writing goes from
 * component to TFormObject to text. Parser and reader errors are raised again as EReadError with
 * the file's path.
 */
#include "FormFile.hpp"

#include "FormReader.hpp"
#include "FormText.hpp"
#include "FormWriter.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
[[noreturn]] void Fail(const String& path, const String& why)
{
    throw EReadError(u"Cannot read form file " + path + u": " + why);
}

// The OS's name of the file.
fs::path OsPath(const String& path)
{
    return fs::u8path(UTF8Encode(path));
}
} // namespace

TFormObject ReadFormFile(const String& path)
{
    std::ifstream in(OsPath(path), std::ios::binary);
    if (!in)
        Fail(path, u"it cannot be opened");
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return ParseTextForm(text.str());
    } catch (const Exception& e) {
        Fail(path, e.Message);
    }
}

void LoadComponent(TComponent* component, const TFormObject& form, const String& path)
{
    // Case is ignored, so tform1 matches TForm1. The check stands outside the try, or its own
    // error would be caught and wrapped a second time.
    if (LowerCase(form.ClassName) != LowerCase(component->ClassName()))
        Fail(path, u"it holds a " + form.ClassName + u", not a " + component->ClassName());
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

void WriteFormFile(const String& path, const TFormObject& form)
{
    // The text is complete before a file is opened, so a failing conversion touches nothing on
    // disk.
    const std::string text = FormToText(form);
    const String temporary = path + u".new";
    {
        std::ofstream out(OsPath(temporary), std::ios::binary | std::ios::trunc);
        out << text;
        // Closing flushes the last bytes, so the test below also sees a late write error.
        out.close();
        if (!out)
            throw EWriteError(u"Cannot write form file " + temporary);
    }
    std::error_code error;
    fs::rename(OsPath(temporary), OsPath(path), error);
    if (error) {
        fs::remove(OsPath(temporary), error);
        throw EWriteError(u"Cannot replace form file " + path);
    }
}
