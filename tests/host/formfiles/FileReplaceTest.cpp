// Replacing a file as its user's file system expects: the OS decides who may write it, it keeps its
// owner, group and other names, a change by someone else since it was read is not overwritten,
// failures name their reason and leave nothing behind.
#include "FileReplace.hpp"
#include "Classes.hpp"
#include "LinkCount.hpp"
#include "TestFiles.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif
#endif

namespace fs = std::filesystem;

namespace {

const std::string Old = "object Chart1: TDravon\nend\n";
const std::string New = "object Chart1: TDravon\n  Title = 'new'\nend\n";

String Name(const fs::path& path)
{
    return UTF8Decode(path.u8string());
}

// The message of the EWriteError that `write` raised, or "" when it raised none.
std::string Refusal(const std::function<void()>& write)
{
    try {
        write();
    } catch (const EWriteError& e) {
        return UTF8Encode(e.Message);
    }
    return "";
}

class FileReplace : public ::testing::Test
{
protected:
    // Names and contents of everything in the folder.
    std::set<std::string> Listing() const
    {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(Dir))
            names.insert(e.path().filename().string() + " = " + ReadText(e.path()));
        return names;
    }

    TTestFolder Folder;
    const fs::path& Dir = Folder.Path;
    const fs::path File = Dir / "Unit1.dfm";
};

TEST_F(FileReplace, AFileWithOtherNamesIsWrittenInPlaceAndAllNamesShowIt)
{
    WriteText(File, Old);
    fs::create_hard_link(File, Dir / "Shared.dfm");
    fs::create_hard_link(File, Dir / "Copy.dfm");
    ReplaceFileContents(Name(File), New, &Old);
    EXPECT_EQ(Listing(),
              (std::set<std::string>{"Unit1.dfm = " + New, "Shared.dfm = " + New, "Copy.dfm = " + New}))
        << "every name sees the new text, and no copy or temporary file is left";
    EXPECT_EQ(LinkCount(Dir / "Shared.dfm"), 3u);
    EXPECT_TRUE(fs::equivalent(File, Dir / "Shared.dfm"));
}

TEST_F(FileReplace, AFileChangedSinceItWasReadKeepsTheOtherContents)
{
    const std::string theirs = "object Chart1: TDravon\n  Title = 'theirs'\nend\n";
    struct Case
    {
        const char* Label;
        bool Linked; // written in place instead of renamed over
    };
    for (const Case& c : {Case{"Renamed", false}, Case{"InPlace", true}}) {
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        WriteText(File, theirs);
        if (c.Linked)
            fs::create_hard_link(File, Dir / "Shared.dfm");
        const auto before = Listing();
        const std::string why = Refusal([&] { ReplaceFileContents(Name(File), New, &Old); });
        EXPECT_EQ(why, "Cannot write form file " + File.u8string() +
                           ": it changed since it was read; it keeps the other contents")
            << c.Label;
        EXPECT_EQ(Listing(), before) << c.Label;
        // What was read is still there: written.
        ReplaceFileContents(Name(File), New, &theirs);
        EXPECT_EQ(ReadText(File), New) << c.Label;
    }
}

TEST_F(FileReplace, AnEarlierRunsAbandonedTemporaryFilesAreRemovedOthersStay)
{
    WriteText(File, Old);
    const std::set<std::string> kept = {
        ".Unit1.dfm.0000beef.bak", // the old contents an interrupted write in place left
        ".Other.dfm.0000cafe.tmp", // another file's
        ".Unit1.dfm.tmp",          // not a name the replacement makes
        ".Unit1.dfm.0000cafe.tmp.x",
    };
    for (const auto& name : kept)
        WriteText(Dir / name, "x");
    WriteText(Dir / ".Unit1.dfm.0000dead.tmp", "killed half way");
    WriteText(Dir / ".Unit1.dfm.1234abcd.tmp", "");
    ReplaceFileContents(Name(File), New);
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(Dir))
        left.insert(e.path().filename().string());
    std::set<std::string> expected = kept;
    expected.insert("Unit1.dfm");
    EXPECT_EQ(left, expected);
    EXPECT_EQ(ReadText(File), New);
}

#ifdef _WIN32
TEST_F(FileReplace, AFileInUseWithoutSharingIsRefusedWithTheOsReason)
{
    WriteText(File, Old);
    const HANDLE held =
        ::CreateFileW(File.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    char words[512] = {};
    ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     ERROR_SHARING_VIOLATION, 0, words, sizeof words, nullptr);
    std::string reason = words;
    while (!reason.empty() &&
           (reason.back() == '.' || std::isspace(static_cast<unsigned char>(reason.back()))))
        reason.pop_back();
    reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    const std::string why = Refusal([&] { ReplaceFileContents(Name(File), New); });
    const std::string whyChecked = Refusal([&] { CheckFileReplaceable(Name(File)); });
    ::CloseHandle(held);
    EXPECT_EQ(why, "Cannot write form file " + File.u8string() + ": it cannot be written: " + reason);
    EXPECT_EQ(whyChecked, why);
    EXPECT_EQ(ReadText(File), Old);
}
#else

TEST_F(FileReplace, AnUnlockedLeftoverIsRemovedButALiveWritersStays)
{
    WriteText(File, Old);
    const fs::path live = Dir / ".Unit1.dfm.0000a11e.tmp";
    WriteText(live, "being written");
    // A running writer holds its temporary file locked.
    const int fd = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    WriteText(Dir / ".Unit1.dfm.0000dead.tmp", "killed");
    ReplaceFileContents(Name(File), New);
    ::close(fd);
    EXPECT_TRUE(fs::exists(live));
    EXPECT_FALSE(fs::exists(Dir / ".Unit1.dfm.0000dead.tmp"));
}

// What the OS says of an error, as the replacement quotes it: "permission denied".
std::string OsWords(int error)
{
    std::string words = std::generic_category().message(error);
    if (words.size() > 1 && std::isupper(static_cast<unsigned char>(words[0])) &&
        !std::isupper(static_cast<unsigned char>(words[1])))
        words[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0])));
    return words;
}

// A child process that runs `become`, then `work`, so that a change of user or of limits stays in
// it; Wait gives what it said: "written", or the message of its EWriteError.
class TChild
{
public:
    TChild(const std::function<bool()>& become, const std::function<void()>& work)
    {
        int out[2];
        if (::pipe(out) != 0)
            return;
        FPid = ::fork();
        if (FPid == 0) {
            ::close(out[0]);
            std::string said = become() ? Refusal(work) : "cannot become the user: " + OsWords(errno);
            if (said.empty())
                said = "written";
            ::_exit(::write(out[1], said.data(), said.size()) < 0 ? 3 : 0);
        }
        ::close(out[1]);
        FOut = out[0];
    }
    std::string Wait()
    {
        if (FPid < 0)
            return "no child";
        std::string said;
        char buffer[4096];
        for (ssize_t n; FOut >= 0 && (n = ::read(FOut, buffer, sizeof buffer)) > 0;)
            said.append(buffer, static_cast<std::size_t>(n));
        if (FOut >= 0)
            ::close(FOut);
        FOut = -1;
        int status = 0;
        ::waitpid(FPid, &status, 0);
        FPid = -1;
        return said;
    }
    ~TChild()
    {
        if (FPid > 0)
            Wait();
    }

private:
    pid_t FPid = -1;
    int FOut = -1;
};

std::string InChild(const std::function<bool()>& become, const std::function<void()>& work)
{
    return TChild(become, work).Wait();
}

const auto AsItIs = [] { return true; };

using TStat = struct stat;

// A user and group that no account or group of the machine has.
struct TStranger
{
    uid_t Uid;
    gid_t Gid;
};

TStranger UnusedIds(uid_t from)
{
    uid_t uid = from;
    while (::getpwuid(uid))
        ++uid;
    gid_t gid = from;
    while (::getgrgid(gid))
        ++gid;
    return {uid, gid};
}

std::function<bool()> Become(TStranger user)
{
    return [user] {
        return ::setgroups(0, nullptr) == 0 && ::setresgid(user.Gid, user.Gid, user.Gid) == 0 &&
               ::setresuid(user.Uid, user.Uid, user.Uid) == 0;
    };
}

TStat StatOf(const fs::path& path)
{
    TStat st{};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

class FileReplaceUsers : public FileReplace
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "files of other users and a change of user need root";
        Owner = UnusedIds(61000);
        Editor = UnusedIds(Owner.Uid + 1);
        if (Editor.Gid == Owner.Gid)
            Editor.Gid = UnusedIds(Owner.Gid + 1).Gid;
        // A folder that every user may write in, not sticky: a rename over another's file works.
        ASSERT_EQ(::chmod(Dir.c_str(), 0777), 0);
    }
    // The form file, the owner's, with the mode and group given.
    void OwnersFile(mode_t mode, gid_t group)
    {
        WriteText(File, Old);
        ASSERT_EQ(::chown(File.c_str(), Owner.Uid, group), 0);
        ASSERT_EQ(::chmod(File.c_str(), mode), 0);
    }
    TStranger Owner{}, Editor{};
};

TEST_F(FileReplaceUsers, AnotherUsersFileThatTheOsDeniesIsRefusedAndStaysTheirs)
{
    OwnersFile(0644, Owner.Gid); // the owner's write bit, not the editor's
    const auto before = Listing();
    const std::string checked = InChild(Become(Editor), [&] { CheckFileReplaceable(Name(File)); });
    const std::string written = InChild(Become(Editor), [&] { ReplaceFileContents(Name(File), New, &Old); });
    const std::string why =
        "Cannot write form file " + File.u8string() + ": it cannot be written: " + OsWords(EACCES);
    EXPECT_EQ(checked, why);
    EXPECT_EQ(written, why);
    EXPECT_EQ(Listing(), before);
    EXPECT_EQ(StatOf(File).st_uid, Owner.Uid);
}

TEST_F(FileReplaceUsers, OwnerGroupAndModeStayWhoeverWrites)
{
    struct Case
    {
        const char* Label;
        mode_t Mode;
        bool AsEditor; // or as root
    };
    const Case cases[] = {
        {"RootWritesAUsersPrivateFile", 0640, false},
        {"RootKeepsSetGroupBit", 02664, false},
        // The editor may write it but cannot give a new file the owner's name: written in place.
        {"AnotherUserWritesAGroupFile", 0664, true},
        {"AnotherUserWritesAFileOfAll", 0666, true},
    };
    for (const Case& c : cases) {
        OwnersFile(c.Mode, c.AsEditor ? Editor.Gid : Owner.Gid);
        const TStat before = StatOf(File);
        const auto write = [&] { ReplaceFileContents(Name(File), New, &Old); };
        if (c.AsEditor) {
            EXPECT_EQ(InChild(Become(Editor), write), "written") << c.Label;
        } else {
            EXPECT_EQ(Refusal(write), "") << c.Label;
        }
        const TStat after = StatOf(File);
        EXPECT_EQ(after.st_uid, before.st_uid) << c.Label;
        EXPECT_EQ(after.st_gid, before.st_gid) << c.Label;
        EXPECT_EQ(after.st_mode & 07777, c.Mode) << c.Label;
        EXPECT_EQ(Listing(), std::set<std::string>{"Unit1.dfm = " + New}) << c.Label;
    }
}

TEST_F(FileReplace, OfTwoWritersAtOnceOneIsRefused)
{
    WriteText(File, Old);
    // Both start together: each waits for its byte of the same pipe.
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    const auto writer = [&](const std::string& text) {
        return [&, text] {
            ::close(start[1]);
            char go;
            if (::read(start[0], &go, 1) == 1)
                ReplaceFileContents(Name(File), text, &Old);
        };
    };
    const std::string second = "object Chart1: TDravon\n  Title = 'second'\nend\n";
    TChild one(AsItIs, writer(New)), two(AsItIs, writer(second));
    ::close(start[0]);
    ASSERT_EQ(::write(start[1], "go", 2), 2);
    ::close(start[1]);
    const std::string saidOne = one.Wait(), saidTwo = two.Wait();
    const std::string refused = "Cannot write form file " + File.u8string() +
                                ": it changed since it was read; it keeps the other contents";
    EXPECT_EQ(std::multiset<std::string>({saidOne, saidTwo}),
              std::multiset<std::string>({"written", refused}));
    EXPECT_EQ(ReadText(File), saidOne == "written" ? New : second);
    EXPECT_EQ(Listing().size(), 1u) << "no temporary file left";
}

// A size limit on files written, in a child process: a write that goes beyond it fails.
std::function<bool()> FileSizeLimit(std::size_t bytes)
{
    return [bytes] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    };
}

TEST_F(FileReplace, AFailedWriteNamesTheReasonAndLeavesTheFileAndFolderAsTheyWere)
{
    struct Case
    {
        const char* Label;
        bool Linked;
        const char* Tail;
    };
    const Case cases[] = {
        {"Renamed", false, ""},
        {"InPlace", true, "; it keeps its old contents"},
    };
    for (const Case& c : cases) {
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        WriteText(File, Old);
        if (c.Linked)
            fs::create_hard_link(File, Dir / "Shared.dfm");
        const auto before = Listing();
        // Room for the old text, not for the new.
        const std::string said =
            InChild(FileSizeLimit(Old.size() + 4), [&] { ReplaceFileContents(Name(File), New, &Old); });
        EXPECT_EQ(said, "Cannot write form file " + File.u8string() +
                            ": the new contents cannot be written: " + OsWords(EFBIG) + c.Tail)
            << c.Label;
        EXPECT_EQ(Listing(), before) << c.Label;
    }
}

#ifdef __linux__
// Sets or clears a folder's append-only attribute; false where the file system or user cannot.
bool SetAppendOnly(const fs::path& folder, bool on)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int attributes = 0;
    bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &attributes) == 0;
    attributes = on ? attributes | FS_APPEND_FL : attributes & ~FS_APPEND_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &attributes) == 0;
    if (fd >= 0)
        ::close(fd);
    return done;
}

TEST_F(FileReplace, AnAppendOnlyFolderIsRefusedBeforeAnythingIsMadeInIt)
{
    WriteText(File, Old);
    if (!SetAppendOnly(Dir, true))
        GTEST_SKIP() << "this file system or user cannot make a folder append-only: " << OsWords(errno);
    struct TCleared
    {
        const fs::path& Folder;
        ~TCleared() { SetAppendOnly(Folder, false); } // or the folder could not be removed
    } cleared{Dir};
    const auto before = Listing();
    const std::string checked = Refusal([&] { CheckFileReplaceable(Name(File)); });
    const std::string written = Refusal([&] { ReplaceFileContents(Name(File), New, &Old); });
    const auto after = Listing();
    const std::string why =
        "Cannot write form file " + File.u8string() + ": its folder " + Dir.u8string() +
        " is append-only, so a temporary file could be neither renamed over it nor removed";
    EXPECT_EQ(checked, why);
    EXPECT_EQ(written, why);
    EXPECT_EQ(after, before);
}
#endif

#endif

} // namespace
