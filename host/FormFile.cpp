#include "FormFile.hpp"

#include "FormReader.hpp"
#include "FormText.hpp"
#include "FormWriter.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
[[noreturn]] void Fail(const std::string& path, const String& why)
{
    throw EReadError(UTF8Decode("Cannot read form file " + path + ": ") + why);
}
} // namespace

TFormObject ReadFormFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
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

void LoadComponent(TComponent* component, const TFormObject& form, const std::string& path)
{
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

void WriteFormFile(const std::string& path, const TFormObject& form)
{
    const std::string text = FormToText(form);
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out)
            throw EWriteError(UTF8Decode("Cannot write form file " + temporary));
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        throw EWriteError(UTF8Decode("Cannot replace form file " + path));
    }
}
