// A chart edited inside a developer's form: objects of classes that are not registered, properties
// that no registered class has, nested unknown containers, collections and binary data in them and
// unnamed objects all stay byte for byte as they were; only the edited chart's lines change.
#include "CapturedRun.hpp"
#include "DesignerCommands.hpp"
#include "LabelledCase.hpp"
#include "SysUtils.hpp"
#include "TestFiles.hpp"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Path of the package whose registered classes and property editor every test here runs against;
// BPL_BIN comes from the build.
const std::string Package = std::string(BPL_BIN) + "/zarnplenvo_121DU.bpl";

// Windows-1252, CRLF, with a blank after a class name and an unnamed page, as older forms are.
std::string DeveloperForm(const std::string& chart1Lines)
{
    // The argument lands between Top and Legend.Frame of Chart1. A test builds both its input and
    // its expected file from this one text, so the two can differ only in the chart lines it
    // passes. The escape \xFC ends at the r that follows; a letter from a to f there would be
    // taken into the number.
    return "object OrdersForm: TOrdersForm\r\n"
           "  Left = 192\r\n"
           "  Caption = 'Bestellungen f\xFCr 2026'\r\n"
           "  OldCreateOrder = False\r\n"
           "  PixelsPerInch = 96\r\n"
           "  object Pages: TPageHolder\r\n"
           "    ActivePage = 0\r\n"
           "    object TPageSheet\r\n"
           "      Caption = 'Chart'\r\n"
           "      object GroupPanel1: TGroupPanel \r\n"
           "        Items.Strings = (\r\n"
           "          'eins'\r\n"
           "          'zwei')\r\n"
           "        Ratio = 0.50\r\n"
           "        object Chart1: TDravon\r\n"
           "          Left = 8\r\n"
           "          Top = 16\r\n" +
           chart1Lines +
           "          Legend.Frame = {0A0B0C}\r\n"
           "          Series = <\r\n"
           "            item\r\n"
           "              Color = clRed\r\n"
           "            end>\r\n"
           "        end\r\n"
           "      end\r\n"
           "    end\r\n"
           "  end\r\n"
           "  object NameEdit: TFileNameEdit \r\n"
           "    Filter = 'Bilder|*.bmp'\r\n"
           "  end\r\n"
           "  object Chart2: TDravon\r\n"
           "    Title = 'zweite'\r\n"
           "  end\r\n"
           "end\r\n";
}

// Whole lines, with the ten blanks and the CRLF of the place where DeveloperForm puts them.
const std::string Chart1Lines = "          BackImage.Name = 'old.bmp'\r\n"
                                "          BackImage.FillMode = bfTile\r\n";

// Each test writes Form first, then calls Edit, then compares the file with the text it expects.
// The folder belongs to the fixture, so no test sees another's form.
class FormComponentEdit : public ::testing::Test
{
protected:
    // Runs the edit command on Form, with the dialog driven by a script file instead of a user.
    // The default script clicks one check box and closes with SBOK. An empty component name stands
    // for a call that names none.
    Captured Edit(const std::string& component, const std::string& script = "click CBIncldPath\nclick SBOK\n")
    {
        WriteText(Dir / "input.txt", script);
        TOptions options;
        options.Input = UTF8Decode((Dir / "input.txt").string());
        options.Form = UTF8Decode(Form.string());
        options.Component = UTF8Decode(component);
        return RunCaptured(
            [&] { return EditCommand(UTF8Decode(Package), u"TDravon", u"BackImage", options); });
    }

    TTestFolder Folder;
    // Dir refers into Folder, and Form is built from Dir, so the three must stay declared in this
    // order: members are initialized in declaration order.
    const fs::path& Dir = Folder.Path;
    const fs::path Form = Dir / "Orders.dfm";
};

} // namespace

// Chart1 lies inside Pages, an unnamed page and GroupPanel1, none of which has a registered class.
// Chart2 has the same class, so the name has to decide between them.
TEST_F(FormComponentEdit, ChangesOnlyTheNamedChartsLinesDeepInsideUnknownContainers)
{
    WriteText(Form, DeveloperForm(Chart1Lines));
    const Captured c = Edit("Chart1");
    ASSERT_EQ(c.Code, 0) << c.Err;
    EXPECT_NE(c.Out.find("Chart1: TDravon, property BackImage"), std::string::npos) << c.Out;
    EXPECT_NE(c.Out.find("written"), std::string::npos) << c.Out;
    // The new line goes between Name and FillMode rather than after the lines already there.
    EXPECT_EQ(ReadText(Form), DeveloperForm("          BackImage.Name = 'old.bmp'\r\n"
                                            "          BackImage.IncldPath = True\r\n"
                                            "          BackImage.FillMode = bfTile\r\n"));
}

TEST_F(FormComponentEdit, TheOneChartOfItsClassNeedsNoName)
{
    std::string text = DeveloperForm(Chart1Lines);
    const std::string chart2 = "  object Chart2: TDravon\r\n    Title = 'zweite'\r\n  end\r\n";
    // Leaves Chart1 as the only TDravon. The text searched for must match DeveloperForm exactly:
    // if it were not found, erase would throw std::out_of_range.
    text.erase(text.find(chart2), chart2.size());
    WriteText(Form, text);
    const Captured c = Edit("", "choose CBFillMode bfStretch\nclick SBOK\n");
    ASSERT_EQ(c.Code, 0) << c.Err;
    std::string expected = text;
    // An existing value is replaced in its own line: the six characters of bfTile give way to
    // bfStretch and no line is added.
    expected.replace(expected.find("bfTile"), 6, "bfStretch");
    EXPECT_EQ(ReadText(Form), expected);
}

namespace {
// The first string of each case initializes the base and labels the case. Message is only the end
// of the error line; the test puts the exception class and the file path before it.
struct Refused : TLabelledCase
{
    std::string Component;
    std::string Message;
};
// WithParamInterface adds just the parameter, because the fixture already derives from
// testing::Test and TestWithParam would bring in a second one.
class FormComponentRefusal : public FormComponentEdit, public ::testing::WithParamInterface<Refused>
{};
} // namespace

TEST_P(FormComponentRefusal, SaysWhyAndLeavesTheFile)
{
    const std::string text = DeveloperForm(Chart1Lines);
    WriteText(Form, text);
    const Captured c = Edit(GetParam().Component);
    EXPECT_EQ(c.Code, 1);
    // Compared as a whole, so one further line on standard error would fail the test too.
    EXPECT_EQ(c.Err, "bplhost: EReadError: Cannot read form file " + Form.string() + ": " +
                         GetParam().Message + "\n");
    EXPECT_EQ(ReadText(Form), text);
}

// The three ways of failing to find one chart: no name while two would fit, a name that is not in
// the form, and a name that belongs to a component of another class.
INSTANTIATE_TEST_SUITE_P(
    Names, FormComponentRefusal,
    ::testing::Values(Refused{"TwoChartsWithoutAName", "",
                              "it holds 2 TDravon components (Chart1, Chart2); give --component NAME"},
                      Refused{"NoSuchComponent", "Chart9", "it holds no component Chart9"},
                      Refused{"ComponentOfAnotherClass", "NameEdit",
                              "component NameEdit is a TFileNameEdit, not a TDravon"}),
    CaseLabel());
