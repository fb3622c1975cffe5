// Reading files of bounded size.
#include "FileBytes.hpp"

#include "OsFileNames.hpp"

#include <filesystem>
#include <system_error>

namespace {

// The size of a regular file that may be read, checked against the limit.
std::uintmax_t CheckedFileSize(const std::filesystem::path& path, std::uintmax_t limit)
{
    namespace fs = std::filesystem;
    // The error_code overloads report failure without throwing, so callers get EInOutError and not
    // a filesystem_error.
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status))
        throw EInOutError(u"the file does not exist");
    // A directory, pipe or device has no dependable length to hold against the limit.
    if (!fs::is_regular_file(status))
        throw EInOutError(u"it is not a regular file");
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec)
        throw EInOutError(u"its size cannot be read");
    // The limit itself is allowed: with a limit of 100, a file of 100 bytes passes and one of 101
    // raises.
    if (size > limit)
        throw EInOutError(u"the file has " + IntToStr(static_cast<std::int64_t>(size)) +
                          u" bytes, more than the " + IntToStr(static_cast<std::int64_t>(limit)) +
                          u" allowed");
    return size;
}

} // namespace

std::vector<std::uint8_t> ReadFileBytes(const String& fileName, std::uintmax_t limit)
{
    const std::filesystem::path path = FileNameToOsPath(fileName);
    const std::uintmax_t size = CheckedFileSize(path, limit);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw EInOutError(u"the file cannot be opened");
    // The size has passed the limit by now, so the limit also bounds this allocation.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank since its size was taken raises here; an empty one reads 0 of 0 bytes and
    // gives an empty vector.
    if (static_cast<std::uintmax_t>(in.gcount()) != size)
        throw EInOutError(u"the file cannot be read");
    return bytes;
}

TFileSource::TFileSource(const String& fileName, std::uintmax_t limit)
{
    const std::filesystem::path path = FileNameToOsPath(fileName);
    FSize = CheckedFileSize(path, limit);
    FIn.open(path, std::ios::binary);
    if (!FIn)
        throw EInOutError(u"the file cannot be opened");
}

const std::uint8_t* TFileSource::View(std::uint64_t offset, std::size_t count)
{
    CheckInside(offset, count);
    // Views of 10, 50 and 20 bytes allocate twice, the last reusing the 50. The next call
    // overwrites or frees what an earlier pointer showed, so callers must be done with it.
    if (count > FCapacity) {
        FBuffer.reset(new std::uint8_t[count]);
        FCapacity = count;
    }
    // A failed read leaves the stream's error flags set, and seekg would then do nothing.
    FIn.clear();
    FIn.seekg(static_cast<std::streamoff>(offset));
    FIn.read(reinterpret_cast<char*>(FBuffer.get()), static_cast<std::streamsize>(count));
    if (!FIn || static_cast<std::size_t>(FIn.gcount()) != count)
        throw EInOutError(u"the file cannot be read");
    return FBuffer.get();
}
