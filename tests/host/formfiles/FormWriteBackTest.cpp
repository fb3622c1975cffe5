// What the host writes back to a form file: the in-place update when it reads back as meant,
// otherwise the whole form in the file's encoding and line ends, and nothing at all when that would
// not read back either.
#include "FormFile.hpp"
#include "LabelledCase.hpp"

#include <gtest/gtest.h>

namespace {

TFormObject WithAChild(TFormObject form)
{
    TFormObject child;
    child.Name = u"B";
    child.ClassName = u"TB";
    form.Children.push_back(child);
    return form;
}

struct WholeWrite : TLabelledCase
{
    std::string Before;
    int CodePage;
    std::string After;
};
class WholeFormWriteBack : public ::testing::TestWithParam<WholeWrite>
{};

} // namespace

// A component added: no update in place, the whole form as the file stores its characters.
TEST_P(WholeFormWriteBack, KeepsTheFilesEncodingAndLineEnds)
{
    const TTextFormFile file = ReadTextForm(GetParam().Before, GetParam().CodePage);
    const TFormObject after = WithAChild(file.Form);
    const std::string text = UpdatedFormText(file, file.Form, after);
    EXPECT_EQ(text, GetParam().After);
    EXPECT_EQ(ReadTextForm(text, GetParam().CodePage).Form, after);
}

INSTANTIATE_TEST_SUITE_P(
    Files, WholeFormWriteBack,
    ::testing::Values(
        WholeWrite{"Utf8LoneCr", "\xEF\xBB\xBFobject A: TA\r  Caption = '\xC2\xA9'\rend\r", 1252,
                   "\xEF\xBB\xBFobject A: TA\r  Caption = '\xC2\xA9'\r  object B: TB\r  end\rend\r"},
        // "Привет" in Windows-1251.
        WholeWrite{"Ansi1251Lf", "object A: TA\n  Caption = '\xCF\xF0\xE8\xE2\xE5\xF2'\nend\n", 1251,
                   "object A: TA\n  Caption = '\xCF\xF0\xE8\xE2\xE5\xF2'\n  object B: TB\n  end\nend\n"},
        WholeWrite{"OneLine", "object A: TA Tag = 1 end", 1252,
                   "object A: TA\r\n  Tag = 1\r\n  object B: TB\r\n  end\r\nend\r\n"}),
    CaseLabel());

TEST(FormWriteBack, AnUpdateThatDoesNotReadBackAsMeantGivesWayToTheWholeForm)
{
    // The tree's places do not match its text, as after an update gone wrong: the in-place edit
    // would land inside the header. What is written is the whole form, in the file's line ends.
    TTextFormFile file = ReadTextForm("object A: TA\r  X = 1\rend\r");
    file.Form.Properties[0].Span = {7, 8};
    TFormObject after = file.Form;
    after.Properties[0].Value = TFormValue::Integer(2);
    EXPECT_EQ(UpdatedFormText(file, file.Form, after), "object A: TA\r  X = 2\rend\r");
}

TEST(FormWriteBack, AWholeFormThatWouldNotReadBackIsAnErrorAndNoText)
{
    // Text tells string kinds apart by their characters only: a vaWString of ASCII reads back as a
    // vaString, in place and whole, so nothing is to be written.
    const TTextFormFile file = ReadTextForm("object A: TA\r\n  X = 1\r\nend\r\n");
    TFormObject after = file.Form;
    after.Properties[0].Value = TFormValue::OfText(TValueType::vaWString, u"abc");
    EXPECT_THROW(UpdatedFormText(file, file.Form, after), EWriteError);
    EXPECT_THROW(UpdatedFormText(file, file.Form, WithAChild(after)), EWriteError);
}
