#include "FileReplace.hpp"

#include "Classes.hpp"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const String& path, const String& why)
{
    throw EWriteError(u"Cannot write form file " + path + u": " + why);
}

fs::path OsPath(const String& path)
{
    return fs::u8path(UTF8Encode(path));
}

String Text(const fs::path& path)
{
    return UTF8Decode(path.u8string());
}

// An open file descriptor, closed on every path.
struct TDescriptor
{
    int Fd = -1;
    ~TDescriptor()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
};

// Creates a new file that did not exist, never opening one that does (a planted file or link).
int CreateExclusive(const fs::path& path, fs::perms perms)
{
    const int mode = static_cast<int>(perms & fs::perms::mask);
#ifdef _WIN32
    (void)mode; // the attributes say only read-only or not, and the file is writable
    return ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
#endif
}

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto n = ::write(fd, bytes.data() + done, static_cast<unsigned>(bytes.size() - done));
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

void ReplaceFileContents(const String& path, const std::string& bytes)
{
    std::error_code ec;
    const fs::path given = OsPath(path);
    const bool exists = fs::exists(fs::symlink_status(given, ec));
    // A link is written through: the file that is replaced is the link's final target.
    const fs::path target = exists ? fs::canonical(given, ec) : fs::absolute(given, ec);
    if (ec)
        Fail(path, exists ? u"it is a link to nothing" : u"its folder cannot be found");
    fs::perms perms = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                      fs::perms::group_write | fs::perms::others_read | fs::perms::others_write;
    if (exists) {
        const fs::file_status status = fs::status(target, ec);
        if (ec || !fs::is_regular_file(status))
            Fail(path, u"it is not a regular file");
        perms = status.permissions();
        if ((perms & fs::perms::owner_write) == fs::perms::none)
            Fail(path, u"it is read-only");
    }

    const fs::path folder = target.parent_path();
    std::random_device random;
    fs::path temporary;
    TDescriptor file;
    for (int attempt = 0; attempt < 16 && file.Fd < 0; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
        temporary = folder / ("." + target.filename().string() + suffix);
        file.Fd = CreateExclusive(temporary, perms);
        if (file.Fd < 0 && errno != EEXIST)
            break;
    }
    if (file.Fd < 0)
        Fail(path, u"no temporary file can be created in " + Text(folder));

    bool written = WriteAll(file.Fd, bytes);
#ifndef _WIN32
    // The mode asked for at creation is narrowed by the umask: an existing file's is set again.
    if (exists)
        written = written && ::fchmod(file.Fd, static_cast<mode_t>(perms & fs::perms::mask)) == 0;
    written = written && ::fsync(file.Fd) == 0;
#endif
    written = ::close(file.Fd) == 0 && written;
    file.Fd = -1;
    if (written)
        fs::rename(temporary, target, ec);
    if (!written || ec) {
        fs::remove(temporary, ec);
        Fail(path, written ? u"it cannot be replaced" : u"the new contents cannot be written");
    }
}
