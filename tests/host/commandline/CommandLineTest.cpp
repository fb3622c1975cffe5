// bplhost's command line: what each command takes, what a usage error is, and the program's edges
// to the OS: its arguments, and its standard output when that cannot be written.
#include "CommandLine.hpp"
#include "OsFileNames.hpp"
#include "ProgramRun.hpp"
#include "TestFiles.hpp"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {
const std::string Package = std::string(BPL_BIN) + "/zarnplenvo_121DU.bpl";
const std::string Picture = std::string(BMPSUITE_DIR) + "/g/pal8.bmp";

// Joins the arguments for a failure message. The quotes make empty arguments and leading spaces
// visible: info with an empty operand gives 'info' ''.
std::string Line(const std::vector<String>& args)
{
    std::string text;
    for (const String& arg : args)
        text += (text.empty() ? "" : " ") + ("'" + UTF8Encode(arg) + "'");
    return text;
}
} // namespace

TEST(CommandLine, TakesEachCommandWithItsOperandsAndOptions)
{
    // The list holds no program name. An empty Error means the line was accepted, so it is
    // asserted before the other fields are looked at.
    const TCommandLine info = ParseCommandLine({u"info", u"p.bpl", u"--json"});
    ASSERT_EQ(info.Error, u"");
    EXPECT_EQ(info.Command, u"info");
    EXPECT_EQ(info.Operands, std::vector<String>{u"p.bpl"});
    EXPECT_TRUE(info.Options.Json);

    // Options may stand before the command and between the operands.
    const TCommandLine edit = ParseCommandLine({u"--json", u"edit", u"p.bpl", u"--form", u"u.dfm", u"TDravon",
                                                u"--code-page", u"1251", u"BackImage", u"--input", u"s.txt"});
    ASSERT_EQ(edit.Error, u"");
    EXPECT_EQ(edit.Command, u"edit");
    // The values of options are not operands: of eleven arguments three remain, in the order
    // given.
    EXPECT_EQ(edit.Operands, (std::vector<String>{u"p.bpl", u"TDravon", u"BackImage"}));
    EXPECT_TRUE(edit.Options.Json);
    EXPECT_EQ(edit.Options.Form, u"u.dfm");
    EXPECT_EQ(edit.Options.CodePage, 1251);
    EXPECT_EQ(edit.Options.Input, u"s.txt");

    // A form file given without --code-page gets 1252 as the default.
    EXPECT_EQ(ParseCommandLine({u"edit", u"p.bpl", u"C", u"P", u"--form", u"u.dfm"}).Options.CodePage, 1252);
    EXPECT_TRUE(ParseCommandLine({u"load", u"p.bpl", u"--trace"}).Options.Trace);
    EXPECT_EQ(ParseCommandLine({u"picture", u"a.bmp", u"--rgba", u"a.rgba"}).Options.Rgba, u"a.rgba");
    EXPECT_EQ(ParseCommandLine({u"design", u"p.bpl", u"--form", u"u.dfm"}).Options.Form, u"u.dfm");
    EXPECT_EQ(ParseCommandLine({u"inspect", u"p.bpl", u"TDravon"}).Error, u"");
}

TEST(CommandLine, EachLineTheHostCannotTakeIsAUsageErrorSayingWhy)
{
    // A line that is valid as it stands. It carries --form because --code-page is refused without
    // it, so in the cases built on it the addition alone is wrong.
    const std::vector<String> edit = {u"edit", u"p.bpl", u"TDravon", u"BackImage", u"--form", u"u.dfm"};
    // Works on a copy, so that one case's additions do not reach the next.
    auto editWith = [&](std::vector<String> more) {
        std::vector<String> args = edit;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    // Messages are compared whole, so a new wording in the parser has to be matched here. The code
    // pages probe the limits of the number: 4294968548 is 2^32 + 1252 and would pass as 1252 if
    // cut to 32 bits, 65536 would become 0 in 16 bits, and the long row of nines does not fit 64
    // bits. Where --form is followed by --json, the option name must not be taken as the value of
    // the option before it.
    const struct
    {
        std::vector<String> Args;
        String Error;
    } cases[] = {
        {{}, u"no command given"},
        {{u"--json"}, u"no command given"},
        {{u"frob", u"p.bpl"}, u"unknown command frob"},
        {{u"info", u"p.bpl", u"--frob"}, u"unknown option --frob"},
        {{u"info"}, u"info needs PKG"},
        {{u"edit", u"p.bpl"}, u"edit needs CLASS PROPERTY"},
        {{u"info", u"p.bpl", u"q.bpl"}, u"unexpected argument q.bpl"},
        {{u"info", u""}, u"PKG of info is empty"},
        {{u"inspect", u"p.bpl", u""}, u"CLASS of inspect is empty"},
        // A code page is a number and nothing else.
        {editWith({u"--code-page", u"abc"}), u"--code-page needs a code page number such as 1252, not abc"},
        {editWith({u"--code-page", u"1252xyz"}),
         u"--code-page needs a code page number such as 1252, not 1252xyz"},
        {editWith({u"--code-page", u"4294968548"}),
         u"--code-page needs a code page number such as 1252, not 4294968548"},
        {editWith({u"--code-page", u"99999999999999999999"}),
         u"--code-page needs a code page number such as 1252, not 99999999999999999999"},
        {editWith({u"--code-page", u"65536"}),
         u"--code-page needs a code page number such as 1252, not 65536"},
        {editWith({u"--code-page", u"0"}), u"--code-page needs a code page number such as 1252, not 0"},
        {editWith({u"--code-page", u"-1252"}),
         u"--code-page needs a code page number such as 1252, not -1252"},
        {editWith({u"--code-page", u"+1252"}),
         u"--code-page needs a code page number such as 1252, not +1252"},
        {editWith({u"--code-page", u" 1252"}),
         u"--code-page needs a code page number such as 1252, not  1252"},
        {editWith({u"--code-page", u"\u0661\u0662"}),
         u"--code-page needs a code page number such as 1252, not \u0661\u0662"},
        {{u"edit", u"p.bpl", u"C", u"P", u"--code-page", u"1252"},
         u"--code-page is the code page of the --form file, and there is none"},
        // An empty value is no value; a value is never missing silently.
        {{u"edit", u"p.bpl", u"C", u"P", u"--form", u""}, u"--form needs a value, not an empty one"},
        {{u"design", u"p.bpl", u"--form", u""}, u"--form needs a value, not an empty one"},
        {{u"edit", u"p.bpl", u"C", u"P", u"--input", u""}, u"--input needs a value, not an empty one"},
        {{u"picture", u"a.bmp", u"--rgba", u""}, u"--rgba needs a value, not an empty one"},
        {{u"picture", u"a.bmp", u"--rgba"}, u"--rgba needs a value"},
        {{u"design", u"p.bpl", u"--form", u"--json"}, u"--form needs a value"},
        // An option given twice.
        {editWith({u"--form", u"v.dfm"}), u"--form is given twice"},
        {editWith({u"--code-page", u"1252", u"--code-page", u"1251"}), u"--code-page is given twice"},
        {{u"info", u"p.bpl", u"--json", u"--json"}, u"--json is given twice"},
        // An option the command does not take.
        {{u"info", u"p.bpl", u"--form", u"u.dfm"}, u"info takes no --form"},
        {{u"info", u"p.bpl", u"--trace"}, u"info takes no --trace"},
        {{u"inspect", u"p.bpl", u"C", u"--input", u"s.txt"}, u"inspect takes no --input"},
        {{u"picture", u"a.bmp", u"--json"}, u"picture takes no --json"},
        {{u"design", u"p.bpl", u"--rgba", u"a.rgba"}, u"design takes no --rgba"},
        {{u"load", u"p.bpl", u"--code-page", u"1252"}, u"load takes no --code-page"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseCommandLine(c.Args).Error, c.Error) << Line(c.Args);
}

// The program itself, with a scratch folder of its own.
class Program : public ::testing::Test
{
protected:
    // Folder must be declared before Out, whose initialiser reads Folder.Path; members are
    // initialised in the order of declaration.
    TTestFolder Folder;
    fs::path Out = Folder.Path / "out.txt";
};

TEST_F(Program, AUsageErrorGivesExitCodeTwoTheReasonAndTheUsage)
{
    // One line for each kind of mistake: no command, an option the command does not take, an empty
    // value, a malformed number and a repeated option.
    const std::vector<std::vector<std::string>> lines = {
        {},
        {"info", Package, "--form", "x.dfm"},
        {"edit", Package, "TDravon", "BackImage", "--form", "", "--input", "s.txt"},
        {"edit", Package, "TDravon", "BackImage", "--form", "u.dfm", "--code-page", "1252xyz"},
        {"info", Package, "--json", "--json"},
    };
    for (const auto& args : lines) {
        const TProgramRun run = RunBplhost(args, Out);
        EXPECT_EQ(run.Code, 2) << run.Err;
        // rfind with position 0 can match only at the start, so this is a test for a prefix.
        EXPECT_EQ(run.Err.rfind("bplhost: ", 0), 0u) << run.Err;
        // The leading newline in the search shows that the usage begins on a line of its own after
        // the reason.
        EXPECT_NE(run.Err.find("\nusage: bplhost info PKG"), std::string::npos) << run.Err;
        EXPECT_EQ(ReadText(Out), "");
    }
}

TEST_F(Program, OutputThatCannotBeWrittenIsAnError)
{
    const std::vector<std::string> info = {"info", Package};
    // The run that succeeds comes first: it shows that the command has something to write, so the
    // failures below come from the output alone.
    const TProgramRun written = RunBplhost(info, Out);
    ASSERT_EQ(written.Code, 0) << written.Err;
    ASSERT_NE(ReadText(Out).find("zarnplenvo_121DU"), std::string::npos);
    // Standard output open for reading only: every write to it fails.
    const TProgramRun readOnly = RunBplhost(info, Out, TOutputOpening::ReadOnly);
    EXPECT_EQ(readOnly.Code, 1);
    // Only the start is compared, since the reason that follows it comes from the OS.
    EXPECT_EQ(readOnly.Err.rfind("bplhost: the output cannot be written", 0), 0u) << readOnly.Err;
#ifndef _WIN32
    // A full device takes the bytes into the buffer and refuses them at the flush.
    for (const auto& args : {info, std::vector<std::string>{"load", Package, "--json"},
                             std::vector<std::string>{"picture", Picture}}) {
        // /dev/full is a Linux device that answers a write with ENOSPC, so the message can be
        // compared whole here.
        const TProgramRun full = RunBplhost(args, "/dev/full");
        EXPECT_EQ(full.Code, 1) << args[0];
        EXPECT_EQ(full.Err, "bplhost: the output cannot be written: No space left on device\n") << args[0];
    }
#endif
}

#ifndef _WIN32
TEST_F(Program, FileNamesThatAreNotUtf8ReachTheFileSystemUnchanged)
{
    // A picture and a form file whose names are Latin-1 bytes, as the command line gives them.
    const fs::path picture = Folder.Path / "p\xE9.bmp";
    // The byte E9 followed by a full stop is not valid UTF-8, and FF occurs in no UTF-8 text, so a
    // name passed through a plain decoding would not come back the same.
    fs::copy_file(Picture, picture);
    const TProgramRun shown =
        RunBplhost({"picture", picture.native(), "--rgba", (Folder.Path / "\xFF.rgba").native()}, Out);
    EXPECT_EQ(shown.Code, 0) << shown.Err;
    EXPECT_EQ(ReadText(Out), "127  X  64\n");
    EXPECT_EQ(fs::file_size(Folder.Path / "\xFF.rgba"), 127u * 64u * 4u);

    const fs::path form = Folder.Path / "\xFF.dfm";
    // bfTile is not the default fill mode, so finding it in the report of a cancelled edit shows
    // that this file was really read.
    WriteText(form, "object Chart1: TDravon\n  BackImage.FillMode = bfTile\nend\n");
    WriteText(Folder.Path / "cancel.txt", "click SBCancel\n");
    const TProgramRun edited = RunBplhost({"edit", Package, "TDravon", "BackImage", "--form", form.native(),
                                           "--input", (Folder.Path / "cancel.txt").native(), "--json"},
                                          Out);
    EXPECT_EQ(edited.Code, 0) << edited.Err;
    EXPECT_NE(ReadText(Out).find("\"FillMode\":\"bfTile\""), std::string::npos) << ReadText(Out);

    // A change is written back to the file of that name, and to no other.
    WriteText(Folder.Path / "simple.txt", "choose CBFillMode bfSimple\nclick SBOK\n");
    const TProgramRun changed = RunBplhost({"edit", Package, "TDravon", "BackImage", "--form", form.native(),
                                            "--input", (Folder.Path / "simple.txt").native()},
                                           Out);
    EXPECT_EQ(changed.Code, 0) << changed.Err;
    EXPECT_EQ(ReadText(form).find("bfTile"), std::string::npos) << ReadText(form);
    std::vector<std::string> forms;
    // A name altered on the way to the write would leave a second .dfm file here, or one with
    // other bytes in its name. native() gives the bytes without conversion.
    for (const auto& entry : fs::directory_iterator(Folder.Path))
        if (entry.path().extension() == ".dfm")
            forms.push_back(entry.path().filename().native());
    EXPECT_EQ(forms, std::vector<std::string>{"\xFF.dfm"});

    // A package file so named is found and read.
    const fs::path package = Folder.Path / "z\xFF.bpl";
    // A copy under a name with the byte FF, so that package loading is covered as well as pictures
    // and forms.
    fs::copy_file(Package, package);
    const TProgramRun info = RunBplhost({"info", package.native()}, Out);
    EXPECT_EQ(info.Code, 0) << info.Err;
    EXPECT_NE(ReadText(Out).find("Zarn Plenvo 12.1/LE"), std::string::npos) << ReadText(Out);
}

TEST(CommandLine, ArgumentBytesThatAreNotUtf8BecomeStringsThatGiveThemBack)
{
    // A \x escape takes in as many hex digits as follow it, so the character after each one here
    // must not be a hex digit; the full stops and the j see to that.
    std::string args[] = {"bplhost", "p\xE9.bmp", "\xFF.dfm", "d\xC3\xA9j\xC3\xA0"};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data()};
    // The program's own name is dropped: four entries give three strings.
    const std::vector<String> strings = CommandLineArguments(4, argv);
    ASSERT_EQ(strings.size(), 3u);
    // Valid UTF-8 is decoded as usual, here six bytes to four characters.
    EXPECT_EQ(strings[2], u"d\u00E9j\u00E0");
    for (std::size_t i = 0; i < strings.size(); ++i)
        EXPECT_EQ(StringToOsBytes(strings[i]), args[i + 1]);
}
#endif
