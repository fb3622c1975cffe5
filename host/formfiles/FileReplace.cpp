#include "FileReplace.hpp"

#include "Classes.hpp"
#include "OsFileNames.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif
#endif

namespace fs = std::filesystem;

namespace {

// A file written in place is held in memory twice (old and new): larger ones are refused.
constexpr std::size_t MaxInPlaceSize = std::size_t(64) << 20;

[[noreturn]] void Fail(const String& path, const String& why)
{
    throw EWriteError(u"Cannot write form file " + path + u": " + why);
}

fs::path OsPath(const String& path)
{
    return FileNameToOsPath(path);
}

String Text(const fs::path& path)
{
    return OsPathToFileName(path);
}

// ---- The OS's side: errors, an open file and the few calls made on it.

#ifdef _WIN32
using TOsError = DWORD;
using TNativeFile = HANDLE;
const TNativeFile NoFile = INVALID_HANDLE_VALUE;
TOsError LastError()
{
    return ::GetLastError();
}
#else
using TOsError = int;
using TNativeFile = int;
using TStat = struct stat;
constexpr TNativeFile NoFile = -1;
TOsError LastError()
{
    return errno;
}
#endif

// The OS's words for an error, as the end of a sentence: "no space left on device".
String Reason(TOsError error)
{
#ifdef _WIN32
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                              FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    String why = length ? String(text, text + length) : u"error " + IntToStr(error);
    ::LocalFree(text);
#else
    String why = UTF8Decode(std::generic_category().message(error));
#endif
    while (!why.empty() &&
           (why.back() == u'.' || why.back() == u' ' || why.back() == u'\r' || why.back() == u'\n'))
        why.pop_back();
    // "No space left" reads on after a colon as "no space left"; an abbreviation ("I/O") stays.
    if (why.size() > 1 && why[0] >= u'A' && why[0] <= u'Z' && !(why[1] >= u'A' && why[1] <= u'Z') &&
        why[1] != u'/')
        why[0] = static_cast<char16_t>(why[0] - u'A' + u'a');
    return why;
}

// An open file, closed on every path.
class TFile
{
public:
    TFile() = default;
    explicit TFile(TNativeFile handle) : FHandle(handle) {}
    TFile(TFile&& other) noexcept : FHandle(std::exchange(other.FHandle, NoFile)) {}
    TFile& operator=(TFile&& other) noexcept
    {
        if (this != &other) {
            Close();
            FHandle = std::exchange(other.FHandle, NoFile);
        }
        return *this;
    }
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;
    ~TFile() { Close(); }

    bool IsOpen() const { return FHandle != NoFile; }
    TNativeFile Handle() const { return FHandle; }
    bool Close()
    {
        if (FHandle == NoFile)
            return true;
#ifdef _WIN32
        const bool closed = ::CloseHandle(FHandle) != 0;
#else
        const bool closed = ::close(FHandle) == 0;
#endif
        FHandle = NoFile;
        return closed;
    }

private:
    TNativeFile FHandle = NoFile;
};

// Opens a file that exists for reading and writing; links are resolved by the caller.
TFile OpenExisting(const fs::path& path)
{
#ifdef _WIN32
    return TFile(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
#else
    // Not blocking: should a pipe have taken the file's place, opening it must not wait for a writer.
    return TFile(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
#endif
}

// Creates a file that did not exist, never opening one that does (a planted file or link).
TFile CreateExclusive(const fs::path& path, unsigned mode)
{
#ifdef _WIN32
    (void)mode; // the attributes say only read-only or not, and the new file is writable
    // Not shared for deleting: a later run's clean-up cannot remove it while it is being written.
    return TFile(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
#else
    return TFile(
        ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode)));
#endif
}

// Up to `limit` bytes from the file's start.
bool ReadFromStart(const TFile& file, std::string& out, std::size_t limit)
{
    out.clear();
    char buffer[65536];
    while (out.size() < limit) {
        const std::size_t want = std::min(sizeof buffer, limit - out.size());
#ifdef _WIN32
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(out.size());
        at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(out.size()) >> 32);
        DWORD n = 0;
        if (!::ReadFile(file.Handle(), buffer, static_cast<DWORD>(want), &n, &at)) {
            if (::GetLastError() == ERROR_HANDLE_EOF)
                break;
            return false;
        }
#else
        const ssize_t n = ::pread(file.Handle(), buffer, want, static_cast<off_t>(out.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
#endif
        if (n == 0)
            break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

// The bytes from the file's start, and the file cut after them.
bool WriteWhole(const TFile& file, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, std::size_t(1) << 30);
#ifdef _WIN32
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(done);
        at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(done) >> 32);
        DWORD n = 0;
        if (!::WriteFile(file.Handle(), bytes.data() + done, static_cast<DWORD>(chunk), &n, &at))
            return false;
#else
        const ssize_t n = ::pwrite(file.Handle(), bytes.data() + done, chunk, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
#endif
        if (n == 0) {
#ifdef _WIN32
            ::SetLastError(ERROR_WRITE_FAULT);
#else
            errno = EIO;
#endif
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
#ifdef _WIN32
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(bytes.size());
    return ::SetFilePointerEx(file.Handle(), end, nullptr, FILE_BEGIN) && ::SetEndOfFile(file.Handle()) &&
           ::FlushFileBuffers(file.Handle());
#else
    return ::ftruncate(file.Handle(), static_cast<off_t>(bytes.size())) == 0 && ::fsync(file.Handle()) == 0;
#endif
}

// How many names the open file has.
std::uint64_t LinkCount(const TFile& file)
{
#ifdef _WIN32
    BY_HANDLE_FILE_INFORMATION info{};
    return ::GetFileInformationByHandle(file.Handle(), &info) ? info.nNumberOfLinks : 1;
#else
    TStat st{};
    return ::fstat(file.Handle(), &st) == 0 ? static_cast<std::uint64_t>(st.st_nlink) : 1;
#endif
}

// The OS's answer to "may this user write the file?"; an error when not.
bool MayWrite(const fs::path& path)
{
#ifdef _WIN32
    return TFile(::CreateFileW(path.c_str(), GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr))
        .IsOpen();
#else
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
#endif
}

#ifdef __linux__
// Linux's file attributes (chattr): in an append-only folder a file can be created but neither
// renamed nor removed, so a temporary file would stay whatever happened.
bool HasAttribute(const fs::path& path, int attribute)
{
    const TFile file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    int attributes = 0;
    return file.IsOpen() && ::ioctl(file.Handle(), FS_IOC_GETFLAGS, &attributes) == 0 &&
           (attributes & attribute) != 0;
}
#endif

#ifndef _WIN32
// Waits for the file's lock, which every writer of it holds while it checks and replaces the file.
bool Lock(const TFile& file, bool wait)
{
    int result;
    do
        result = ::flock(file.Handle(), LOCK_EX | (wait ? 0 : LOCK_NB));
    while (result != 0 && errno == EINTR);
    return result == 0;
}

bool SameFile(const TStat& a, const TStat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
#endif

// ---- Temporary files beside the target.

// ".NAME.XXXXXXXX.tmp" (or ".bak"), the X a hexadecimal number.
bool IsTemporaryName(const std::string& entry, const std::string& name, const char* kind)
{
    const std::string head = "." + name + ".";
    const std::string tail = std::string(".") + kind;
    if (entry.size() != head.size() + 8 + tail.size() || entry.compare(0, head.size(), head) != 0 ||
        entry.compare(entry.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    for (std::size_t i = head.size(); i < head.size() + 8; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(entry[i])))
            return false;
    return true;
}

// Removes the temporary files of this user's earlier runs that were killed while writing the file:
// a running writer holds its temporary file locked (natively) or open without sharing its removal
// (Windows), so only abandoned ones go. The copies of old contents (".bak") stay: a run killed
// while it wrote a file in place leaves the only whole copy in one.
void RemoveAbandonedTemporaries(const fs::path& folder, const fs::path& fileName)
{
    std::error_code ec;
    const std::string name = fileName.u8string();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path entry = it->path();
        if (!IsTemporaryName(entry.filename().u8string(), name, "tmp"))
            continue;
#ifdef _WIN32
        ::DeleteFileW(entry.c_str());
#else
        const TFile file(::open(entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        TStat opened{}, named{};
        if (file.IsOpen() && ::fstat(file.Handle(), &opened) == 0 && S_ISREG(opened.st_mode) &&
            opened.st_uid == ::geteuid() && Lock(file, false) && ::lstat(entry.c_str(), &named) == 0 &&
            SameFile(opened, named))
            ::unlink(entry.c_str());
#endif
    }
}

// A new file beside the target, removed when it goes unless it was renamed or is kept.
class TTemporary
{
public:
    TTemporary(const String& path, const fs::path& target, const char* kind, unsigned mode)
    {
        const fs::path folder = target.parent_path();
        std::random_device random;
        TOsError error = 0;
        for (int attempt = 0; attempt < 16 && !File.IsOpen(); ++attempt) {
            char suffix[24];
            std::snprintf(suffix, sizeof suffix, ".%08x.%s", static_cast<unsigned>(random()), kind);
            // Appended as the OS's own name, so that any bytes of it stay as they are.
            fs::path name = ".";
            name += target.filename();
            name += suffix;
            Path = folder / name;
            File = CreateExclusive(Path, mode);
            error = LastError();
#ifdef _WIN32
            if (!File.IsOpen() && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
                break;
#else
            if (!File.IsOpen() && error != EEXIST)
                break;
            // Locked at once: a later run's clean-up leaves a file alone while its writer lives. One
            // that came between and took it for abandoned has removed it: then another name.
            TStat opened{}, named{};
            if (File.IsOpen() && !(Lock(File, true) && ::fstat(File.Handle(), &opened) == 0 &&
                                   ::lstat(Path.c_str(), &named) == 0 && SameFile(opened, named))) {
                error = EEXIST;
                File.Close();
            }
#endif
        }
        if (!File.IsOpen()) {
            Path.clear();
            Fail(path, u"no temporary file can be created in " + Text(folder) + u": " + Reason(error));
        }
    }
    ~TTemporary()
    {
        Remove();
    }
    TTemporary(const TTemporary&) = delete;
    TTemporary& operator=(const TTemporary&) = delete;

    void Remove()
    {
        File.Close();
        std::error_code ec;
        if (!Path.empty())
            fs::remove(Path, ec);
        Path.clear();
    }
    // Renamed away or kept on purpose: no longer this object's to remove.
    void Release()
    {
        Path.clear();
    }

    TFile File;
    fs::path Path;
};

// ---- The steps of a replacement.

// The file that a write to `path` replaces, links resolved, refused when it cannot be replaced.
struct TTarget
{
    fs::path Path;
    bool Exists = false;
    fs::perms Perms = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                      fs::perms::group_write | fs::perms::others_read | fs::perms::others_write;
};

TTarget Examine(const String& path)
{
    std::error_code ec;
    const fs::path given = OsPath(path);
    TTarget target;
    target.Exists = fs::exists(fs::symlink_status(given, ec));
    // A link is written through: the file that is replaced is the link's final target.
    target.Path = target.Exists ? fs::canonical(given, ec) : fs::absolute(given, ec);
    if (ec)
        Fail(path, target.Exists ? u"it is a link to nothing" : u"its folder cannot be found");
    const fs::path folder = target.Path.parent_path();
    if (!fs::is_directory(folder, ec))
        Fail(path, u"its folder cannot be found");
    if (target.Exists) {
        const fs::file_status status = fs::status(target.Path, ec);
        if (ec || !fs::is_regular_file(status))
            Fail(path, u"it is not a regular file");
        target.Perms = status.permissions();
        const fs::perms writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
        if ((target.Perms & writable) == fs::perms::none)
            Fail(path, u"it is read-only");
        // Whether this user may write it is the OS's answer, not the owner's mode bit.
        if (!MayWrite(target.Path))
            Fail(path, u"it cannot be written: " + Reason(LastError()));
#ifdef __linux__
        if (HasAttribute(target.Path, FS_APPEND_FL))
            Fail(path, u"it is append-only");
#endif
    }
#ifndef _WIN32
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        Fail(path, u"no temporary file can be created in " + Text(folder) + u": " + Reason(LastError()));
#endif
#ifdef __linux__
    if (HasAttribute(folder, FS_APPEND_FL))
        Fail(path, u"its folder " + Text(folder) +
                       u" is append-only, so a temporary file could be neither renamed over it nor removed");
#endif
    return target;
}

// Writes the file through its open descriptor: its other names see the new contents, and its
// owner and group stay. A copy of the old contents is written beside it first.
void WriteInPlace(const String& path, const TTarget& target, const TFile& file, const std::string& old,
                  const std::string& bytes)
{
    TTemporary copy(path, target.Path, "bak", 0600);
#ifndef _WIN32
    // The copy is for the file's owner to find; where the OS lets it be theirs, it is.
    TStat owner{};
    if (::fstat(file.Handle(), &owner) == 0 &&
        ::fchown(copy.File.Handle(), owner.st_uid, owner.st_gid) != 0) {
        // not allowed: the copy stays this user's, readable by it alone
    }
#endif
    if (!WriteWhole(copy.File, old) || !copy.File.Close())
        Fail(path, u"no copy of its old contents can be written beside it: " + Reason(LastError()));
    if (WriteWhole(file, bytes)) {
        copy.Remove();
        return;
    }
    const String why = u"the new contents cannot be written: " + Reason(LastError());
    if (WriteWhole(file, old)) {
        copy.Remove();
        Fail(path, why + u"; it keeps its old contents");
    }
    const fs::path kept = copy.Path;
    copy.Release();
    Fail(path, why + u"; its old contents are in " + Text(kept));
}

#ifndef _WIN32
// Gives the temporary file the target's owner, group and mode. False when the OS does not let this
// user give it that owner and group; raises for other failures.
bool KeepOwnership(const String& path, const TFile& temporary, const TFile& file)
{
    TStat wanted{}, made{};
    if (::fstat(file.Handle(), &wanted) != 0 || ::fstat(temporary.Handle(), &made) != 0)
        Fail(path, u"its owner cannot be read: " + Reason(LastError()));
    if ((made.st_uid != wanted.st_uid || made.st_gid != wanted.st_gid) &&
        ::fchown(temporary.Handle(), wanted.st_uid, wanted.st_gid) != 0) {
        if (errno == EPERM)
            return false;
        Fail(path, u"its owner cannot be kept: " + Reason(LastError()));
    }
    // After the owner: a change of owner clears the set-user and set-group bits. The mode asked for
    // at creation was narrowed by the umask, too.
    if (::fchmod(temporary.Handle(), wanted.st_mode & 07777) != 0)
        Fail(path, u"its mode cannot be kept: " + Reason(LastError()));
    return true;
}
#endif

// Renames the written temporary file over the target.
void Rename(const String& path, TTemporary& temporary, const TTarget& target)
{
#ifdef _WIN32
    temporary.File.Close(); // neither call takes a file that is open without sharing its removal
    const bool renamed =
        target.Exists
            ? ::ReplaceFileW(target.Path.c_str(), temporary.Path.c_str(), nullptr,
                             REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0
            : ::MoveFileExW(temporary.Path.c_str(), target.Path.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
#else
    const bool renamed = ::rename(temporary.Path.c_str(), target.Path.c_str()) == 0;
#endif
    if (!renamed)
        Fail(path, u"it cannot be replaced: " + Reason(LastError()));
    temporary.Release();
#ifndef _WIN32
    // The rename itself is made durable through the folder.
    const TFile folder(::open(target.Path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.IsOpen())
        ::fsync(folder.Handle());
#endif
}

// The target, open; natively also locked, and held until it is replaced: a second writer waits, then
// finds that it changed.
TFile OpenLocked(const String& path, const fs::path& target)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        TFile file = OpenExisting(target);
        if (!file.IsOpen())
            Fail(path, u"it cannot be opened: " + Reason(LastError()));
#ifdef _WIN32
        return file;
#else
        TStat opened{}, named{};
        if (!Lock(file, true) || ::fstat(file.Handle(), &opened) != 0)
            Fail(path, u"it cannot be locked: " + Reason(LastError()));
        if (!S_ISREG(opened.st_mode))
            Fail(path, u"it is not a regular file");
        // A writer that held the lock before may have renamed a new file over the one locked here.
        if (::lstat(target.c_str(), &named) == 0 && SameFile(opened, named))
            return file;
#endif
    }
    Fail(path, u"it is being replaced by others all the time");
}

} // namespace

void CheckFileReplaceable(const String& path)
{
    Examine(path);
}

void ReplaceFileContents(const String& path, const std::string& bytes, const std::string* readBefore)
{
    const TTarget target = Examine(path);
    RemoveAbandonedTemporaries(target.Path.parent_path(), target.Path.filename());

    TFile file;
    std::string old;
    if (target.Exists) {
        file = OpenLocked(path, target.Path);
        const bool inPlace = LinkCount(file) > 1;
        const std::size_t limit = inPlace ? MaxInPlaceSize + 1 : readBefore ? readBefore->size() + 1 : 0;
        if (!ReadFromStart(file, old, limit))
            Fail(path, u"it cannot be read: " + Reason(LastError()));
        if (readBefore && old != *readBefore)
            Fail(path, u"it changed since it was read; it keeps the other contents");
        if (inPlace) {
            if (old.size() > MaxInPlaceSize)
                Fail(path, u"it has other names and is too large to be written in place");
            WriteInPlace(path, target, file, old, bytes);
            return;
        }
    }

    TTemporary temporary(path, target.Path, "tmp", static_cast<unsigned>(target.Perms & fs::perms::mask));
    if (!WriteWhole(temporary.File, bytes))
        Fail(path, u"the new contents cannot be written: " + Reason(LastError()));
#ifndef _WIN32
    if (target.Exists && !KeepOwnership(path, temporary.File, file)) {
        // Renamed, the file would become this user's: written in place, it stays its owner's.
        temporary.Remove();
        if (!ReadFromStart(file, old, MaxInPlaceSize + 1))
            Fail(path, u"it cannot be read: " + Reason(LastError()));
        if (old.size() > MaxInPlaceSize)
            Fail(path, u"it belongs to another user and is too large to be written in place");
        WriteInPlace(path, target, file, old, bytes);
        return;
    }
#else
    file.Close(); // ReplaceFileW opens it itself
#endif
    Rename(path, temporary, target);
}
