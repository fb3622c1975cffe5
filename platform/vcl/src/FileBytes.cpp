// Reading whole files of bounded size.
#include "FileBytes.hpp"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace {
// The name as the OS takes it. A NUL would end the name early, and a lone surrogate has no form
// in the OS's encoding: neither names a file.
std::filesystem::path OsPath(const String& fileName)
{
    if (fileName.find(u'\0') != String::npos)
        throw EInOutError(u"the file name holds a NUL character");
    try {
        return std::filesystem::path(fileName);
    } catch (const std::exception&) {
        throw EInOutError(u"the file name is not valid text");
    }
}
} // namespace

std::vector<std::uint8_t> ReadFileBytes(const String& fileName, std::uintmax_t limit)
{
    namespace fs = std::filesystem;
    const fs::path path = OsPath(fileName);
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status))
        throw EInOutError(u"the file does not exist");
    if (!fs::is_regular_file(status))
        throw EInOutError(u"it is not a regular file");
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec)
        throw EInOutError(u"its size cannot be read");
    if (size > limit)
        throw EInOutError(u"the file has " + IntToStr(static_cast<std::int64_t>(size)) +
                          u" bytes, more than the " + IntToStr(static_cast<std::int64_t>(limit)) +
                          u" allowed");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw EInOutError(u"the file cannot be opened");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<std::uintmax_t>(in.gcount()) != size)
        throw EInOutError(u"the file cannot be read");
    return bytes;
}
