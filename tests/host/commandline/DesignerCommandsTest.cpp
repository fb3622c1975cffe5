// The host's designer commands: the Object Inspector's view of a dropped chart, and the background
// image editor run with input scripts, on its own and on a component kept in a form file.
#include "DesignerCommands.hpp"
#include "CapturedRun.hpp"
#include "FormText.hpp"
#include "LabelledCase.hpp"
#include "SysUtils.hpp"
#include "TestFiles.hpp"
#include "WindowBackend.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const std::string Package = std::string(BPL_BIN) + "/zarnplenvo_121DU.bpl";
const std::string Bitmap = BMPSUITE_DIR "/g/pal8.bmp";

// The bare name the dialog shows for a loaded file with "Include Path" off.
std::string BareName(const std::string& path)
{
    // The whole path is put in lower case before the folder is cut off, so the expected name is in
    // small letters however the file is spelled.
    return UTF8Encode(ExtractFileName(LowerCase(UTF8Decode(path))));
}

class DesignerCommands : public ::testing::Test
{
protected:
    Captured Inspect(const std::string& cls, bool json = true)
    {
        TOptions options;
        options.Json = json;
        return RunCaptured([&] { return InspectCommand(UTF8Decode(Package), UTF8Decode(cls), options); });
    }

    // Runs the edit command with a script in place of a user. The script goes to input.txt in the
    // test's folder and is overwritten by the next call, so a test may call this twice. The report
    // is JSON, which the tests search for fragments. An empty form leaves Options.Form empty, and
    // the command then edits a component of its own. Mind the order of the parameters: property,
    // class, package.
    Captured Edit(const std::string& script, const std::string& form = "",
                  const std::string& property = "BackImage", const std::string& cls = "TDravon",
                  const std::string& package = Package)
    {
        TOptions options;
        options.Json = true;
        WriteText(Dir / "input.txt", script);
        options.Input = UTF8Decode((Dir / "input.txt").string());
        options.Form = UTF8Decode(form);
        return RunCaptured(
            [&] { return EditCommand(UTF8Decode(package), UTF8Decode(cls), UTF8Decode(property), options); });
    }

    // Dir refers into Folder, so Folder has to be declared first.
    TTestFolder Folder;
    const fs::path& Dir = Folder.Path;
};

} // namespace

TEST_F(DesignerCommands, InspectShowsTheBackgroundImageWithItsEditorAndSubProperties)
{
    const Captured c = Inspect("TDravon");
    ASSERT_EQ(c.Code, 0) << c.Err;
    // The raw strings use the delimiter j because the text holds a closing bracket followed by a
    // quote, after TBakGndImg, which would end a plain raw string. The fragment runs from the
    // property's opening brace into its first sub-property, so it also fixes the order of the
    // fields and that Name comes first.
    EXPECT_NE(
        c.Out.find(R"j({"name":"BackImage","value":"(TBakGndImg)","editor":"TBakGndFileProperty",)j"
                   R"j("attributes":["paSubProperties","paDialog"],"attributeBits":6,"subProperties":[)j"
                   R"j({"name":"Name","value":"",)j"),
        std::string::npos)
        << c.Out;
    EXPECT_NE(c.Out.find(R"j({"name":"FillMode","value":"bfSimple","editor":"TEnumProperty",)j"),
              std::string::npos);
    EXPECT_NE(c.Out.find(R"j("name":"Dravon1","class":"TDravon")j"), std::string::npos);
}

TEST_F(DesignerCommands, InspectTableIndentsTheSubPropertiesUnderTheirProperty)
{
    const Captured c = Inspect("TDravon", false);
    ASSERT_EQ(c.Code, 0) << c.Err;
    std::istringstream lines(c.Out);
    std::vector<std::string> table;
    for (std::string line; std::getline(lines, line);)
        table.push_back(line);
    // The match is at the start of the line and includes the space after the name, so neither an
    // indented row nor a longer name beginning with BackImage is taken.
    auto at = std::find_if(table.begin(), table.end(),
                           [](const std::string& l) { return l.rfind("BackImage ", 0) == 0; });
    ASSERT_NE(at, table.end()) << c.Out;
    EXPECT_NE(at->find("TBakGndFileProperty"), std::string::npos);
    EXPECT_NE(at->find("paSubProperties, paDialog"), std::string::npos);
    // The rows at[1] to at[3] are read below; asserting four rows from here on keeps the indexing
    // inside the vector.
    ASSERT_GE(table.end() - at, 4);
    EXPECT_EQ(at[1].rfind("  Name ", 0), 0u) << at[1];
    EXPECT_EQ(at[2].rfind("  IncldPath ", 0), 0u) << at[2];
    EXPECT_EQ(at[3].rfind("  FillMode ", 0), 0u) << at[3];
}

TEST_F(DesignerCommands, InspectGivesTheEditorToNoOtherChartClass)
{
    for (const char* cls : {"TImpedanceDiagram", "TIsolineView", "TQuartileView", "TDialMeter", "THueLegend",
                            "TSurfaceView", "TOrbitView"}) {
        const Captured c = Inspect(cls);
        ASSERT_EQ(c.Code, 0) << cls << ": " << c.Err;
        EXPECT_EQ(c.Out.find("TBakGndFileProperty"), std::string::npos) << cls;
    }
    // FaceImage shows the same value text as BackImage, (TBakGndImg), and yet has the
    // TClassProperty editor: the choice of the special editor does not rest on that type alone.
    const std::string face = R"j({"name":"FaceImage","value":"(TBakGndImg)","editor":"TClassProperty")j";
    EXPECT_NE(Inspect("TDialMeter").Out.find(face), std::string::npos);
}

namespace {
struct ScriptCase : TLabelledCase
{
    std::string Script;
    std::string SetterCalls; // the JSON array
    std::string After;       // the JSON object
};
class EditScript : public DesignerCommands, public ::testing::WithParamInterface<ScriptCase>
{};

// The values of a newly made component. They serve as the before state in each script case, and as
// the after state where nothing is changed.
const std::string Unchanged = R"j({"Name":"","IncldPath":"False","FillMode":"bfSimple"})j";
// Builds the list of setter calls an OK is expected to make: IncldPath, Name, FillMode. It is
// compared as text, so the order of the calls is tested along with the values.
std::string Calls(const std::string& flag, const std::string& name, const std::string& fill)
{
    return R"j([{"setter":"SetIncldPath","value":")j" + flag + R"j("},{"setter":"SetName","value":")j" +
           name + R"j("},{"setter":"SetFillMode","value":")j" + fill + R"j("}])j";
}
} // namespace

TEST_P(EditScript, ReportsTheSetterCallsAndTheValuesBeforeAndAfter)
{
    const Captured c = Edit(GetParam().Script);
    ASSERT_EQ(c.Code, 0) << c.Err;
    EXPECT_NE(c.Out.find(R"j("before":)j" + Unchanged), std::string::npos) << c.Out;
    EXPECT_NE(c.Out.find(R"j("after":)j" + GetParam().After), std::string::npos) << c.Out;
    // The calls are compared apart from the values because OK writes the three properties even
    // when nothing has changed, while Cancel and closing write none.
    EXPECT_NE(c.Out.find(R"j("setterCalls":)j" + GetParam().SetterCalls), std::string::npos) << c.Out;
    // The designer is told exactly when the editor wrote.
    const std::string told = GetParam().SetterCalls == "[]" ? "false" : "true";
    EXPECT_NE(c.Out.find(R"j("designerModified":)j" + told), std::string::npos) << c.Out;
}

// OkWithoutChange expects the three setter calls with the old values; Cancel types a name first,
// so it shows that the text is dropped. In LoadWithBareName the answer line supplies the path the
// load button asks for, and the name is stored without its folder because IncldPath is still
// False. OtherCaseSelectsStretch types bfTile in capitals and expects bfStretch: the text has to
// match in case to select tile.
INSTANTIATE_TEST_SUITE_P(
    Scripts, EditScript,
    ::testing::Values(
        ScriptCase{"OkWithoutChange", "click SBOK\n", Calls("False", "", "bfSimple"), Unchanged},
        ScriptCase{"Cancel", "type EdName x.bmp\nclick SBCancel\n", "[]", Unchanged},
        ScriptCase{"Close", "close\n", "[]", Unchanged},
        ScriptCase{"LoadWithBareName", "click SBLoadBMP\nanswer " + Bitmap + "\nclick SBOK\n",
                   Calls("False", BareName(Bitmap), "bfSimple"),
                   R"j({"Name":")j" + BareName(Bitmap) + R"j(","IncldPath":"False","FillMode":"bfSimple"})j"},
        ScriptCase{"TypedTextsAndTile",
                   "click CBIncldPath\ntype EdName sky.bmp\nchoose CBFillMode bfTile\nclick SBOK\n",
                   Calls("True", "sky.bmp", "bfTile"),
                   R"j({"Name":"sky.bmp","IncldPath":"True","FillMode":"bfTile"})j"},
        ScriptCase{"OtherCaseSelectsStretch", "type CBFillMode BFTILE\nclick SBOK\n",
                   Calls("False", "", "bfStretch"),
                   R"j({"Name":"","IncldPath":"False","FillMode":"bfStretch"})j"}),
    CaseLabel());

TEST_F(DesignerCommands, EditOfAFormFileWritesTheChangedValuesBack)
{
    const fs::path form = Dir / "Unit1.dfm";
    // Title is not part of the edited property; it is there to show that the write keeps it.
    WriteText(form, "object Chart1: TDravon\n  BackImage.Name = 'old.bmp'\n  BackImage.FillMode = bfTile\n"
                    "  Title = 'Pressure'\nend\n");
    const Captured c = Edit("choose CBFillMode bfStretch\nclick SBOK\n", form.string());
    ASSERT_EQ(c.Code, 0) << c.Err;
    EXPECT_NE(c.Out.find(R"j("before":{"Name":"old.bmp","IncldPath":"False","FillMode":"bfTile"})j"),
              std::string::npos)
        << c.Out;
    EXPECT_NE(c.Out.find(R"j("formWritten":true)j"), std::string::npos);

    const TFormObject written = ParseTextForm(ReadText(form));
    EXPECT_EQ(UTF8Encode(written.Name), "Chart1");
    ASSERT_NE(written.FindProperty(u"BackImage.FillMode"), nullptr);
    EXPECT_EQ(UTF8Encode(written.FindProperty(u"BackImage.FillMode")->Text()), "bfStretch");
    ASSERT_NE(written.FindProperty(u"BackImage.Name"), nullptr);
    EXPECT_EQ(UTF8Encode(written.FindProperty(u"BackImage.Name")->Text()), "old.bmp");
    ASSERT_NE(written.FindProperty(u"Title"), nullptr);
    EXPECT_EQ(UTF8Encode(written.FindProperty(u"Title")->Text()), "Pressure");
}

namespace {
// An IDE-style file: the title holds a copyright sign and apostrophes; each fixture stores it in
// another encoding and with other line ends.
struct IdeFile
{
    const char* Label;
    std::string Before; // the file as the IDE wrote it
    std::string After;  // after the edit: only the changed lines differ
};
// Lets the test framework print the label of a failing case and not the contents of both texts.
std::ostream& operator<<(std::ostream& os, const IdeFile& c)
{
    return os << c.Label;
}
class EditOfAnIdeFile : public DesignerCommands, public ::testing::WithParamInterface<IdeFile>
{};

// Before and After come from this one function, so in the cases built with it they differ in the
// fill mode line alone. In the title, '#39' closes the quoted piece, adds the character with code
// 39, an apostrophe, and opens the next piece.
std::string IdeText(const std::string& copyright, const std::string& fillMode, const std::string& lineEnd)
{
    const std::string lines[] = {"object Chart1: TDravon",
                                 "  BackImage.Name = 'old.bmp'",
                                 "  BackImage.FillMode = " + fillMode,
                                 "  Title = '" + copyright + " 2026 Zarn, '#39'Druck'#39",
                                 "  ShowLegend = False",
                                 "end"};
    std::string text;
    for (const auto& line : lines)
        text += line + lineEnd;
    return text;
}
} // namespace

TEST_P(EditOfAnIdeFile, ChangesOnlyTheLinesOfChangedValues)
{
    const fs::path form = Dir / "Unit1.dfm";
    WriteText(form, GetParam().Before);
    const Captured c = Edit("choose CBFillMode bfStretch\nclick SBOK\n", form.string());
    ASSERT_EQ(c.Code, 0) << c.Err;
    EXPECT_NE(c.Out.find(R"j("formWritten":true)j"), std::string::npos) << c.Out;
    EXPECT_EQ(ReadText(form), GetParam().After);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, EditOfAnIdeFile,
    ::testing::Values(
        IdeFile{"Ansi1252Crlf", IdeText("\xA9", "bfTile", "\r\n"), IdeText("\xA9", "bfStretch", "\r\n")},
        IdeFile{"Utf8MarkLf", "\xEF\xBB\xBF" + IdeText("\xC2\xA9", "bfTile", "\n"),
                "\xEF\xBB\xBF" + IdeText("\xC2\xA9", "bfStretch", "\n")},
        IdeFile{"CodesOnly", IdeText("'#169'", "bfTile", "\r\n"), IdeText("'#169'", "bfStretch", "\r\n")}),
    [](const ::testing::TestParamInfo<IdeFile>& info) { return std::string(info.param.Label); });

TEST_F(DesignerCommands, EditAddsANewValueBelowTheOneBeforeIt)
{
    const fs::path form = Dir / "Unit1.dfm";
    WriteText(form, IdeText("\xA9", "bfTile", "\r\n"));
    // Ticking the box turns IncldPath from its default False, which the file does not mention, to
    // True, so a line has to be added and not changed.
    const Captured c = Edit("click CBIncldPath\nclick SBOK\n", form.string());
    ASSERT_EQ(c.Code, 0) << c.Err;
    std::string expected = IdeText("\xA9", "bfTile", "\r\n");
    const std::string name = "  BackImage.Name = 'old.bmp'\r\n";
    // The new line belongs between Name and FillMode, the order in which inspect lists the
    // sub-properties, and takes over the file's indentation and CRLF.
    expected.insert(expected.find(name) + name.size(), "  BackImage.IncldPath = True\r\n");
    EXPECT_EQ(ReadText(form), expected);
}

namespace {
// Files laid out as the writer would not lay them out, edited with a script.
struct OddFile : TLabelledCase
{
    std::string Before;
    const char* Script;
    std::string After; // what the edit leaves: the file's layout with the changed value
};
class EditOfAnOddFile : public DesignerCommands, public ::testing::WithParamInterface<OddFile>
{};
const char* const ChooseStretch = "choose CBFillMode bfStretch\nclick SBOK\n";
const char* const TickIncludePath = "click CBIncldPath\nclick SBOK\n";
} // namespace

TEST_P(EditOfAnOddFile, WritesAFileThatReadsBackWithTheChange)
{
    const fs::path form = Dir / "Unit1.dfm";
    WriteText(form, GetParam().Before);
    const Captured c = Edit(GetParam().Script, form.string());
    ASSERT_EQ(c.Code, 0) << c.Err;
    EXPECT_NE(c.Out.find(R"j("formWritten":true)j"), std::string::npos) << c.Out;
    EXPECT_EQ(ReadText(form), GetParam().After);
    // Read again by the same command: the file loads, and holds the value the edit gave.
    const Captured again = Edit("click SBOK\n", form.string());
    // OK with the values just loaded leaves nothing to write; this run also fails if the edited
    // text no longer parses.
    ASSERT_EQ(again.Code, 0) << again.Err;
    EXPECT_NE(again.Out.find(R"j("formWritten":false)j"), std::string::npos) << again.Out;
}

// With ChooseStretch only the word bfTile is replaced, even on a line that holds other things.
// With TickIncludePath none of the files has a BackImage value to go below, so the new line goes
// under the end of the header, be that split after the colon or inside the brackets of the child
// position. It takes its line end from the file: LoneCrLineEnds gets a single CR.
INSTANTIATE_TEST_SUITE_P(
    Layouts, EditOfAnOddFile,
    ::testing::Values(
        OddFile{"ValueOnTheHeaderLine",
                "object Chart1: TDravon BackImage.FillMode = bfTile\r\n  Title = 'x'\r\nend\r\n",
                ChooseStretch,
                "object Chart1: TDravon BackImage.FillMode = bfStretch\r\n  Title = 'x'\r\nend\r\n"},
        OddFile{"FormOnOneLine", "object Chart1: TDravon BackImage.FillMode = bfTile Title = 'x' end",
                ChooseStretch, "object Chart1: TDravon BackImage.FillMode = bfStretch Title = 'x' end"},
        OddFile{"HeaderOverTwoLines", "object Chart1:\r\n  TDravon\r\n  Title = 'x'\r\nend\r\n",
                TickIncludePath,
                "object Chart1:\r\n  TDravon\r\n  BackImage.IncldPath = True\r\n  Title = 'x'\r\nend\r\n"},
        OddFile{"LoneCrLineEnds", "object Chart1: TDravon\r  Title = 'x'\rend\r", TickIncludePath,
                "object Chart1: TDravon\r  BackImage.IncldPath = True\r  Title = 'x'\rend\r"},
        OddFile{
            "ChildPositionOverTwoLines", "object Chart1: TDravon [0\r\n]\r\n  Title = 'x'\r\nend\r\n",
            TickIncludePath,
            "object Chart1: TDravon [0\r\n]\r\n  BackImage.IncldPath = True\r\n  Title = 'x'\r\nend\r\n"}),
    CaseLabel());

namespace {
struct NamedScript : TLabelledCase
{
    const char* Script;
};
class EditWithoutChange : public DesignerCommands, public ::testing::WithParamInterface<NamedScript>
{};
} // namespace

TEST_P(EditWithoutChange, LeavesTheFormFileUntouched)
{
    const fs::path form = Dir / "Unit1.dfm";
    // Laid out as the writer would not lay it out: any rewrite would show.
    const std::string text =
        "object Chart1: TDravon\r\n    BackImage.Name   =  'sky.bmp'\r\n  ShowLegend = True\r\nend";
    WriteText(form, text);
    const Captured c = Edit(GetParam().Script, form.string());
    ASSERT_EQ(c.Code, 0) << c.Err;
    // OkWithTheStoredValues does run the setters, so the decision to write must rest on the values
    // and not on whether a setter was called.
    EXPECT_NE(c.Out.find(R"j("formWritten":false)j"), std::string::npos) << c.Out;
    EXPECT_EQ(ReadText(form), text);
}

INSTANTIATE_TEST_SUITE_P(Scripts, EditWithoutChange,
                         ::testing::Values(NamedScript{"OkWithTheStoredValues", "click SBOK\n"},
                                           NamedScript{"Cancel", "click SBCancel\n"}),
                         CaseLabel());

namespace {
struct BadForm : TLabelledCase
{
    std::string Text; // empty: no file at all
    std::string Message;
};
class UnreadableForm : public DesignerCommands, public ::testing::WithParamInterface<BadForm>
{};
} // namespace

TEST_P(UnreadableForm, GivesAClearErrorAndLeavesTheFile)
{
    const fs::path form = Dir / "Unit1.dfm";
    if (!GetParam().Text.empty())
        WriteText(form, GetParam().Text);
    const Captured c = Edit("click SBOK\n", form.string());
    EXPECT_NE(c.Code, 0);
    // Whatever the cause, the message names the file; the part particular to the case is tested
    // next.
    EXPECT_NE(c.Err.find("Cannot read form file " + form.string()), std::string::npos) << c.Err;
    EXPECT_NE(c.Err.find(GetParam().Message), std::string::npos) << c.Err;
    EXPECT_TRUE(c.Out.empty()) << c.Out;
    if (GetParam().Text.empty())
        EXPECT_FALSE(fs::exists(form));
    else
        EXPECT_EQ(ReadText(form), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableForm,
    ::testing::Values(BadForm{"Missing", "", "it does not exist"},
                      BadForm{"NotAForm", "BM this is no form\n", "Line 1"},
                      BadForm{"Truncated", "object Chart1: TDravon\n  BackImage.Name = 'a.bmp'\n",
                              "end of file"},
                      BadForm{"OtherClass", "object Meter1: TDialMeter\nend\n", "not a TDravon"},
                      BadForm{"UnknownProperty", "object Chart1: TDravon\n  Colour = 5\nend\n", "Colour"},
                      // The form-file fuzz target's first finding: a dotted name, which the text
                      // writer then refused.
                      BadForm{"NameNotAnIdentifier",
                              "object Charts0BackImage.Name01983306162: TDravon\n  Title = 'Mont'\nend\n",
                              "is not a valid identifier"},
                      BadForm{"BadUtf8", "\xEF\xBB\xBFobject Chart1: TDravon\n  Title = '\xC3'\nend\n",
                              "Line 2, column 12"},
                      BadForm{"SecondRoot", "object Chart1: TDravon\nend\nobject Chart2: TDravon\nend\n",
                              "Line 3: a second root object"}),
    CaseLabel());

TEST_F(DesignerCommands, AScriptThatRunsOutFailsAndLeavesTheFormFile)
{
    const fs::path form = Dir / "Unit1.dfm";
    const std::string text = "object Chart1: TDravon\nend\n";
    WriteText(form, text);
    // The script types a name but clicks no button, so the dialog is still open when the input
    // ends. That has to be an error, not a silent OK or Cancel.
    const Captured c = Edit("type EdName new.bmp\n", form.string());
    EXPECT_NE(c.Code, 0);
    EXPECT_NE(c.Err.find("EInputScriptError"), std::string::npos) << c.Err;
    EXPECT_EQ(ReadText(form), text);
}

namespace {
struct Failure : TLabelledCase
{
    std::string Package, Class, Property, Message;
};
class EditFailure : public DesignerCommands, public ::testing::WithParamInterface<Failure>
{};
} // namespace

TEST_P(EditFailure, GivesAMessageAndANonZeroExitCode)
{
    const Failure& f = GetParam();
    // Edit takes the property before the class and the package, the reverse of the order in
    // Failure; the strings are of one type, so a swap would compile.
    const Captured c = Edit("click SBOK\n", "", f.Property, f.Class, f.Package);
    EXPECT_NE(c.Code, 0);
    EXPECT_NE(c.Err.find(f.Message), std::string::npos) << c.Err;
    EXPECT_TRUE(c.Out.empty()) << c.Out;
}

// The first four cases each get one step further: no package, no such class, no such property, a
// property without a dialog. DialMeterFaceImage holds the same kind of image as BackImage, but
// there is no dialog to open for it.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditFailure,
    ::testing::Values(
        Failure{"MissingPackage", std::string(BPL_BIN) + "/no-such.bpl", "TDravon", "BackImage", "not found"},
        Failure{"UnknownClass", Package, "TChart", "BackImage", "Class TChart is not registered"},
        Failure{"UnknownProperty", Package, "TDravon", "Background", "has no property Background"},
        Failure{"PropertyWithoutDialog", Package, "TDravon", "Title",
                "Property Title of TDravon has no dialog"},
        Failure{"DialMeterFaceImage", Package, "TDialMeter", "FaceImage", "has no dialog"}),
    CaseLabel());

TEST_F(DesignerCommands, InspectOfAnUnknownClassFails)
{
    const Captured c = Inspect("TChart");
    EXPECT_NE(c.Code, 0);
    EXPECT_NE(c.Err.find("TDravon"), std::string::npos)
        << "the message lists the registered classes: " << c.Err;
}

TEST_F(DesignerCommands, EditWithoutAScriptWhereNoWindowsCanBeShownSaysSoInOneLine)
{
    if (OsWindowBackend())
        GTEST_SKIP() << "a display is available: without a script the real dialog would open";
    const fs::path form = Dir / "Unit1.dfm";
    const std::string text = "object Chart1: TDravon\nend\n";
    WriteText(form, text);
    TOptions options;
    options.Form = UTF8Decode(form.string());
    // The command is called directly, since Edit supplies a script and it is the lack of a script
    // that is tested.
    const Captured c =
        RunCaptured([&] { return EditCommand(UTF8Decode(Package), u"TDravon", u"BackImage", options); });
    EXPECT_EQ(c.Code, 1);
    EXPECT_EQ(c.Out, "");
    EXPECT_NE(c.Err.find("cannot show the dialog"), std::string::npos) << c.Err;
    EXPECT_EQ(std::count(c.Err.begin(), c.Err.end(), '\n'), 1) << c.Err;
    EXPECT_EQ(ReadText(form), text);
}
