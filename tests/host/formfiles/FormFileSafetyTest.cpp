// The form file of "bplhost edit --form" from outside: only a regular file of bounded size is read,
// and the write-back replaces the file's contents through an exclusive temporary file, keeping its
// mode and its links, refusing a read-only file, and leaving nothing else changed.
#include "CapturedRun.hpp"
#include "DesignerCommands.hpp"
#include "LinkCount.hpp"
#include "SysUtils.hpp"
#include "TestFiles.hpp"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <process.h>
// The Windows runtime spells this function with an underscore; the macro lets SetUp use one name
// on both platforms.
#define getpid _getpid
#else
#include <unistd.h>
#endif

#include <filesystem>
#include <set>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace {

const std::string Package = std::string(BPL_BIN) + "/zarnplenvo_121DU.bpl";
// The form starts at bfTile and the script chooses bfStretch, so finding bfStretch in the file
// proves that the edit was written back.
const std::string Form = "object Chart1: TDravon\n  BackImage.FillMode = bfTile\nend\n";
const std::string Change = "choose CBFillMode bfStretch\nclick SBOK\n";

// Gives each test a scratch folder of its own. The forms subfolder holds just what the test puts
// there, while the input script stays one level up, so that Listing shows any file the write-back
// leaves behind.
class FormFileSafety : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Test name and process id together keep tests that run at the same time in separate
        // processes out of each other's folders.
        Dir = fs::temp_directory_path() /
              ("bpltest-formfile-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(getpid()));
        // Process ids are reused, so an aborted earlier run may have left a folder of this name;
        // its files would distort Listing.
        fs::remove_all(Dir);
        fs::create_directories(Dir / "forms");
        WriteText(Dir / "input.txt", Change);
    }
    void TearDown() override
    {
        std::error_code ec;
        // Some tests take the write permission away, and Windows does not delete a read-only file.
        // The error code overloads matter: not every test creates Unit1.dfm, and cleaning up must
        // not throw.
        fs::permissions(Dir / "forms" / "Unit1.dfm", fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(Dir, ec);
    }
    // Runs the edit command inside the test process, so process-wide state such as the umask
    // applies to it, and returns its exit code and both output streams.
    Captured Edit(const fs::path& form)
    {
        TOptions options;
        options.Json = true;
        options.Input = UTF8Decode((Dir / "input.txt").string());
        options.Form = UTF8Decode(form.string());
        return RunCaptured(
            [&] { return EditCommand(UTF8Decode(Package), u"TDravon", u"BackImage", options); });
    }
    // Names and contents of everything in the forms folder, links as their targets.
    std::set<std::string> Listing() const
    {
        std::set<std::string> names;
        // Directory order is unspecified; the set makes two listings comparable. symlink_status
        // looks at the entry itself, where status would follow the link and hide that it is one.
        for (const auto& e : fs::directory_iterator(Dir / "forms"))
            names.insert(e.path().filename().string() + (fs::is_symlink(e.symlink_status())
                                                             ? " -> " + fs::read_symlink(e.path()).string()
                                                             : " = " + ReadText(e.path())));
        return names;
    }
    fs::path Dir;
};

TEST_F(FormFileSafety, ReadOnlyFileIsRefusedAndLeftAsItWas)
{
    const fs::path form = Dir / "forms" / "Unit1.dfm";
    WriteText(form, Form);
    fs::permissions(form, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Read back instead of assumed: Windows keeps just a read-only attribute, so the bits reported
    // can differ from those set.
    const auto perms = fs::status(form).permissions();
    const auto before = Listing();
    const Captured c = Edit(form);
    EXPECT_EQ(c.Code, 1);
    EXPECT_NE(c.Err.find("EWriteError: Cannot write form file " + form.string() + ": it is read-only"),
              std::string::npos)
        << c.Err;
    EXPECT_EQ(Listing(), before) << "nothing written, nothing left behind";
    EXPECT_EQ(fs::status(form).permissions(), perms);
}

TEST_F(FormFileSafety, AFileThatCannotBeWrittenBackIsRefusedBeforeTheDialogRuns)
{
    const fs::path form = Dir / "forms" / "Unit1.dfm";
    WriteText(form, Form);
    fs::permissions(form, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // A dialog that ran would fail for want of actions: the refusal comes first.
    WriteText(Dir / "input.txt", "");
    const auto before = Listing();
    const Captured c = Edit(form);
    EXPECT_EQ(c.Code, 1);
    EXPECT_EQ(c.Out, "");
    EXPECT_NE(c.Err.find("EWriteError: Cannot write form file " + form.string() + ": it is read-only"),
              std::string::npos)
        << c.Err;
    // With an empty script, this message would show that the dialog had started and run out of
    // actions.
    EXPECT_EQ(c.Err.find("input script ended"), std::string::npos) << c.Err;
    EXPECT_EQ(Listing(), before);
}

TEST_F(FormFileSafety, AHardLinkedFileIsWrittenInPlaceForAllItsNames)
{
    const fs::path form = Dir / "forms" / "Unit1.dfm";
    WriteText(form, Form);
    // Renaming a new file over Unit1.dfm would leave Shared.dfm with the old contents, so this
    // case needs writing into the existing file.
    fs::create_hard_link(form, Dir / "forms" / "Shared.dfm");
    const Captured c = Edit(form);
    ASSERT_EQ(c.Code, 0) << c.Err;
    EXPECT_NE(c.Out.find("\"formWritten\":true"), std::string::npos) << c.Out;
    const std::string written = ReadText(form);
    EXPECT_NE(written.find("BackImage.FillMode = bfStretch"), std::string::npos) << written;
    EXPECT_EQ(ReadText(Dir / "forms" / "Shared.dfm"), written);
    // Equal contents alone could also come from two separate files; the count of 2 shows that both
    // names still share one.
    EXPECT_EQ(LinkCount(form), 2u);
    EXPECT_EQ(Listing().size(), 2u) << "no copy or temporary file left";
}

#ifndef _WIN32
TEST_F(FormFileSafety, DevicesPipesAndHugeFilesAreRefusedBeforeReading)
{
    const fs::path fifo = Dir / "forms" / "pipe.dfm";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const fs::path huge = Dir / "forms" / "huge.dfm";
    // The contents begin as a valid form, which leaves the size as the reason for refusal.
    WriteText(huge, Form);
    // 16 << 20 is 16777216, the limit named in the message; one byte more is the smallest size
    // refused. Growing the file fills it with zeros.
    fs::resize_file(huge, (std::uintmax_t(16) << 20) + 1);
    // Reading /dev/zero would go on without end, so its type has to be checked before its
    // contents.
    const std::pair<fs::path, std::string> cases[] = {
        {"/dev/zero", "it is not a regular file"},
        {fifo, "it is not a regular file"}, // opening it would wait for a writer
        {Dir / "forms", "it is not a regular file"},
        {huge, "it has 16777217 bytes, more than the 16777216 allowed"},
        {Dir / "forms" / "missing.dfm", "it does not exist"},
    };
    for (const auto& [file, reason] : cases) {
        const Captured c = Edit(file);
        EXPECT_EQ(c.Code, 1) << file;
        EXPECT_NE(c.Err.find("EReadError: Cannot read form file " + file.string() + ": " + reason),
                  std::string::npos)
            << c.Err;
    }
}

TEST_F(FormFileSafety, LinkPlantedBesideTheFileIsNeverFollowed)
{
    // The write-back once went through FILE.new: a link planted there overwrote its target.
    const fs::path victim = Dir / "victim.txt";
    WriteText(victim, "keep me\n");
    const fs::path form = Dir / "forms" / "Unit1.dfm";
    WriteText(form, Form);
    // The target lies outside the forms folder, so its contents are checked separately from the
    // listing.
    fs::create_symlink(victim, Dir / "forms" / "Unit1.dfm.new");
    const Captured c = Edit(form);
    ASSERT_EQ(c.Code, 0) << c.Err;
    EXPECT_EQ(ReadText(victim), "keep me\n");
    EXPECT_NE(ReadText(form).find("BackImage.FillMode = bfStretch"), std::string::npos);
    // The planted link must also survive: neither deleted nor replaced by a regular file.
    EXPECT_EQ(fs::read_symlink(Dir / "forms" / "Unit1.dfm.new"), victim);
    EXPECT_EQ(Listing().size(), 2u) << "no temporary file left";
}

TEST_F(FormFileSafety, LinkedFileIsWrittenThroughAndStaysALink)
{
    const fs::path real = Dir / "forms" / "Real.dfm";
    WriteText(real, Form);
    const fs::path link = Dir / "forms" / "Unit1.dfm";
    // A relative target is resolved against the link's own folder, not the current directory, so
    // the write-back has to find Real.dfm from there.
    fs::create_symlink("Real.dfm", link);
    const Captured c = Edit(link);
    ASSERT_EQ(c.Code, 0) << c.Err;
    // Renaming a temporary file onto the link's path would turn it into a regular file and leave
    // Real.dfm unchanged.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(fs::read_symlink(link), "Real.dfm");
    EXPECT_NE(ReadText(real).find("BackImage.FillMode = bfStretch"), std::string::npos);
    EXPECT_EQ(Listing().size(), 2u) << "no temporary file left";
}

TEST_F(FormFileSafety, WrittenFileKeepsItsMode)
{
    const fs::path form = Dir / "forms" / "Unit1.dfm";
    WriteText(form, Form);
    // Group-writable: a umask of 022 would narrow a newly created file to 0644.
    ASSERT_EQ(::chmod(form.c_str(), 0664), 0);
    // The umask belongs to the whole process. It is restored right after the edit, before the
    // assertions, because a failing ASSERT returns from the test at once.
    const mode_t mask = ::umask(022);
    const Captured c = Edit(form);
    ::umask(mask);
    ASSERT_EQ(c.Code, 0) << c.Err;
    struct stat st
    {};
    ASSERT_EQ(::stat(form.c_str(), &st), 0);
    // The mask drops the file type bits: a regular file's 0100664 becomes 0664. It keeps the
    // setuid, setgid and sticky bits, so one of those appearing would fail too.
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_NE(ReadText(form).find("BackImage.FillMode = bfStretch"), std::string::npos);
}
#endif

} // namespace
