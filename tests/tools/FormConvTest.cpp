// The converter's command line: the code page of a text input, the resource header of a binary
// form file on disk in both directions, and its errors in bplhost's words.
#include "FormConv.hpp"
#include "FormBinary.hpp"
#include "TestFiles.hpp"

#include <gtest/gtest.h>

namespace {

struct FormConv : ::testing::Test
{
    // GoogleTest builds a new fixture for each test, so each one starts with an empty folder and
    // no out.bin from another.
    TTestFolder Folder;

    std::string File(const char* name) const { return (Folder.Path / name).string(); }

    int Run(const std::vector<std::string>& args)
    {
        // Cleared so that a second run in the same test shows its own message and not text left
        // from the one before.
        Error.clear();
        return RunFormConv(args, Error);
    }

    TFormObject BinaryOut() const
    {
        const auto bytes = ReadBytes(Folder.Path / "out.bin");
        return ReadBinaryFormFile(bytes.data(), bytes.size()).Form;
    }

    std::string Error;
};

// "Ш" is byte 0xD8 in Windows-1251 and "Ø" in Windows-1252.
const std::string CyrillicForm = "object A: TA\r\n  Caption = '\xD8'\r\nend\r\n";

} // namespace

TEST_F(FormConv, ReadsTextWithoutAByteOrderMarkInTheCodePageGiven)
{
    WriteText(Folder.Path / "in.txt", CyrillicForm);
    // The byte 0xD8 tells the code pages apart: with no option it reads as U+00D8, the same as
    // under 1252, and under 1251 as U+0428.
    const struct
    {
        std::vector<std::string> Options;
        String Caption;
    } cases[] = {{{}, u"\u00d8"}, {{"--code-page", "1252"}, u"\u00d8"}, {{"--code-page", "1251"}, u"\u0428"}};
    for (const auto& c : cases) {
        std::vector<std::string> args = c.Options;
        args.push_back(File("in.txt"));
        args.push_back(File("out.bin"));
        ASSERT_EQ(Run(args), 0) << Error;
        EXPECT_EQ(BinaryOut().FindProperty(u"Caption")->Text(), c.Caption);
    }
}

TEST_F(FormConv, WrongCommandLinesAreUsageErrorsInTheHostsWords)
{
    WriteText(Folder.Path / "in.txt", CyrillicForm);
    const std::string in = File("in.txt"), out = File("out.bin");
    // A wrong command line returns 2, where an input that cannot be converted returns 1. 65536 is
    // one more than 16 bits hold and -1251 has a sign, so both fail as numbers and not as
    // unsupported pages.
    const struct
    {
        std::vector<std::string> Args;
        std::string Message;
    } cases[] = {
        {{"--code-page", "abc", in, out}, "--code-page needs a code page number such as 1252, not abc"},
        {{"--code-page", "65536", in, out}, "--code-page needs a code page number such as 1252, not 65536"},
        {{"--code-page", "-1251", in, out}, "--code-page needs a code page number such as 1252, not -1251"},
        {{"--code-page", "1251", "--code-page", "1251", in, out}, "--code-page is given twice"},
        {{in, out, "--code-page"}, "--code-page needs a value"},
        {{"--to-text", "--code-page", "1251", in, out},
         "--code-page is the code page of a text input, and --to-text reads a binary form"},
        {{"--to-text", "--resource", in, out},
         "--resource is for a binary output, and --to-text writes text"},
        {{"--verbose", in, out}, "unknown option --verbose"},
        {{in}, "an input and an output file are needed"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.Args), 2) << c.Message;
        // Only the first line of the error is compared; without a line break find gives npos and
        // substr takes the whole text.
        EXPECT_EQ(Error.substr(0, Error.find('\n')), "formconv: " + c.Message);
    }
}

TEST_F(FormConv, ACodePageThatIsNotSupportedFailsAndLeavesNoOutput)
{
    WriteText(Folder.Path / "in.txt", CyrillicForm);
    EXPECT_EQ(Run({"--code-page", "437", File("in.txt"), File("out.bin")}), 1);
    EXPECT_EQ(Error,
              "formconv: " + File("in.txt") + ": Code page 437 is not supported for text form files\n");
    EXPECT_FALSE(std::filesystem::exists(Folder.Path / "out.bin"));
}

TEST_F(FormConv, WritesAndReadsTheResourceHeaderOfABinaryFormFile)
{
    WriteText(Folder.Path / "in.txt", "object Form1: TForm1\r\n  Tag = 1\r\nend\r\n");
    ASSERT_EQ(Run({"--resource", File("in.txt"), File("out.bin")}), 0) << Error;
    const auto bytes = ReadBytes(Folder.Path / "out.bin");
    // A resource header: 0xFF and the type number 10, the name in capitals with its closing zero,
    // and two flag bytes. That is 3 + 7 + 2 = 12 bytes, and a four-byte size follows up to offset
    // 16.
    const std::vector<std::uint8_t> header = {0xFF, 0x0A, 0x00, 'T', 'F', 'O', 'R', 'M', '1', 0, 0x30, 0x10};
    // Covers the reads below, which reach offset 20: 12 header bytes, 4 of size and 4 of
    // signature.
    ASSERT_GT(bytes.size(), header.size() + 8);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 12), header);
    // The shift binds tighter than the |, so this joins the low two bytes of the size, enough for
    // a form this small.
    EXPECT_EQ(bytes[12] | bytes[13] << 8, static_cast<int>(bytes.size() - 16));
    EXPECT_EQ(std::string(bytes.begin() + 16, bytes.begin() + 20), "TPF0");

    ASSERT_EQ(Run({"--to-text", File("out.bin"), File("back.txt")}), 0) << Error;
    EXPECT_EQ(ReadText(Folder.Path / "back.txt"), "object Form1: TForm1\r\n  Tag = 1\r\nend\r\n");
}
