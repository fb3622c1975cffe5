// The in-place update of a text form file on layouts the writer would not give: properties that
// share a line with a header, another property or an "end", headers over two lines, lone CR line
// ends. Each result keeps the rest of the file and reads back to the file's tree with the change.
#include "Classes.hpp"
#include "FormPrinters.hpp"
#include "FormText.hpp"
#include "LabelledCase.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

using TChange = std::function<void(TFormObject&)>;

// Gives the property its value where it is, or adds it at `index` when the object lacks it.
TChange Set(const String& name, TFormValue value, std::size_t index = 0)
{
    return [=](TFormObject& form) {
        for (auto& p : form.Properties)
            if (p.Name == name) {
                p.Value = value;
                return;
            }
        form.Properties.insert(form.Properties.begin() + static_cast<std::ptrdiff_t>(index), {name, value});
    };
}

TChange Remove(const String& name)
{
    return [=](TFormObject& form) {
        for (auto it = form.Properties.begin(); it != form.Properties.end(); ++it)
            if (it->Name == name) {
                form.Properties.erase(it);
                return;
            }
    };
}

TChange InChild(std::size_t index, TChange change)
{
    return [=](TFormObject& form) { change(form.Children.at(index)); };
}

struct OddLayout : TLabelledCase
{
    std::string Before;
    TChange Change;
    std::string After;
};

class UpdateOfAnOddLayout : public ::testing::TestWithParam<OddLayout>
{};

} // namespace

TEST_P(UpdateOfAnOddLayout, KeepsTheLayoutAndReadsBackToTheChange)
{
    const TTextFormFile file = ReadTextForm(GetParam().Before);
    TFormObject after = file.Form;
    GetParam().Change(after);
    const std::string updated = UpdateTextForm(file, file.Form, after);
    EXPECT_EQ(updated, GetParam().After);
    EXPECT_EQ(ReadTextForm(updated).Form, after);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UpdateOfAnOddLayout,
    ::testing::Values(
        OddLayout{"ChangeOnTheHeaderLine",
                  "object Chart1: TDravon BackImage.Name = 'old.bmp'\r\n  Title = 'x'\r\nend\r\n",
                  Set(u"BackImage.Name", TFormValue::Str(u"new.bmp")),
                  "object Chart1: TDravon BackImage.Name = 'new.bmp'\r\n  Title = 'x'\r\nend\r\n"},
        OddLayout{"ChangeInAFormOnOneLine",
                  "object Chart1: TDravon BackImage.Name = 'old.bmp' Title = 'x' end",
                  Set(u"BackImage.Name", TFormValue::Str(u"new.bmp")),
                  "object Chart1: TDravon BackImage.Name = 'new.bmp' Title = 'x' end"},
        OddLayout{"AdditionToAFormOnOneLine", "object Chart1: TDravon Title = 'x' end",
                  Set(u"Tag", TFormValue::Integer(5), 1), "object Chart1: TDravon Title = 'x' Tag = 5 end"},
        OddLayout{"RemovalFromAFormOnOneLine", "object Chart1: TDravon Tag = 5 Title = 'x' end",
                  Remove(u"Tag"), "object Chart1: TDravon Title = 'x' end"},
        OddLayout{"RemovalOfTheLastOnALine", "object Chart1: TDravon Tag = 5\r\nend\r\n", Remove(u"Tag"),
                  "object Chart1: TDravon\r\nend\r\n"},
        OddLayout{"AdditionBelowAHeaderOverTwoLines",
                  "object Chart1:\r\n  TDravon\r\n  Title = 'x'\r\nend\r\n",
                  Set(u"BackImage.IncldPath", TFormValue::Boolean(true)),
                  "object Chart1:\r\n  TDravon\r\n  BackImage.IncldPath = True\r\n  Title = 'x'\r\nend\r\n"},
        OddLayout{"AdditionWithLoneCrLineEnds", "object Chart1: TDravon\r  Title = 'x'\rend\r",
                  Set(u"BackImage.IncldPath", TFormValue::Boolean(true)),
                  "object Chart1: TDravon\r  BackImage.IncldPath = True\r  Title = 'x'\rend\r"},
        OddLayout{"ChangeAndRemovalWithLoneCrLineEnds",
                  "object Chart1: TDravon\r  Tag = 1\r  Title = 'x'\rend\r",
                  [](TFormObject& form) {
                      Remove(u"Tag")(form);
                      Set(u"Title", TFormValue::Str(u"y"))(form);
                  },
                  "object Chart1: TDravon\r  Title = 'y'\rend\r"},
        OddLayout{
            "AdditionBelowAChildPositionOverTwoLines",
            "object Chart1: TDravon [0\r\n]\r\n  Title = 'x'\r\nend\r\n",
            Set(u"BackImage.IncldPath", TFormValue::Boolean(true)),
            "object Chart1: TDravon [0\r\n]\r\n  BackImage.IncldPath = True\r\n  Title = 'x'\r\nend\r\n"},
        OddLayout{"AdditionToAChildWithItsPositionOverTwoLines",
                  "object A: TA\n  object B: TB [1\n  ]\n  end\nend\n",
                  InChild(0, Set(u"Top", TFormValue::Integer(2))),
                  "object A: TA\n  object B: TB [1\n  ]\n    Top = 2\n  end\nend\n"},
        OddLayout{"ChangeOfAChildOnOneLine", "object A: TA\n  object B: TB Top = 1 end\nend\n",
                  InChild(0, Set(u"Top", TFormValue::Str(u"it's"))),
                  "object A: TA\n  object B: TB Top = 'it'#39's' end\nend\n"},
        // Children are matched by their place when they are those of the writing, in its order.
        OddLayout{"SecondOfTwoChildrenOfOneName",
                  "object A: TA\n  object B: TB\n  end\n  object b: TB\n  end\nend\n",
                  InChild(1, Set(u"Top", TFormValue::Integer(1))),
                  "object A: TA\n  object B: TB\n  end\n  object b: TB\n    Top = 1\n  end\nend\n"},
        OddLayout{"SecondOfTwoUnnamedChildren", "object A: TA\n  object TB\n  end\n  object TB\n  end\nend\n",
                  InChild(1, Set(u"Top", TFormValue::Integer(1))),
                  "object A: TA\n  object TB\n  end\n  object TB\n    Top = 1\n  end\nend\n"},
        // The file's own line ends stay, even when the first of them was inside the changed value.
        OddLayout{"MixedLineEndsTheFirstInTheChangedValue", "object A: TA X = [a,\rb]\n  Y = 1\nend\n",
                  Set(u"X", TFormValue::Integer(5)), "object A: TA X = 5\n  Y = 1\nend\n"},
        // A value right before "end" that becomes a number must be kept apart from it.
        OddLayout{"NumberBeforeAnEndWithoutABlank", "object A: TA X = 'a'end",
                  Set(u"X", TFormValue::Integer(5)), "object A: TA X = 5 end"},
        OddLayout{"ValueOfSeveralLinesWithinALine", "object A: TA X = 1 end",
                  Set(u"X", TFormValue::Str(String(70, u'w'))),
                  "object A: TA X = \r\n    '" + std::string(64, 'w') + "' +\r\n    'wwwwww' end"}),
    CaseLabel());

TEST(TextFormUpdate, APropertySpelledOtherwiseInTheFileIsRewrittenWhereItStands)
{
    // The reader matches names without regard to case: a second line in the writer's spelling
    // above the file's own would leave the file's value to win.
    const TTextFormFile file = ReadTextForm("object A: TA\r\n  caption = 'old'\r\nend\r\n");
    TFormObject before = file.Form;
    before.Properties[0].Name = u"Caption";
    TFormObject after = before;
    after.Properties[0].Value = TFormValue::Str(u"new");
    EXPECT_EQ(UpdateTextForm(file, before, after), "object A: TA\r\n  Caption = 'new'\r\nend\r\n");
}

namespace {
struct Refusal : TLabelledCase
{
    std::string Before;
    TChange Change;
};
class UpdateRefusal : public ::testing::TestWithParam<Refusal>
{};
} // namespace

// What cannot be done in place, or would not read back to what was meant, raises EWriteError: the
// caller writes the whole form then.
TEST_P(UpdateRefusal, RaisesAWriteError)
{
    const TTextFormFile file = ReadTextForm(GetParam().Before);
    TFormObject after = file.Form;
    GetParam().Change(after);
    EXPECT_THROW(UpdateTextForm(file, file.Form, after), EWriteError);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateRefusal,
    ::testing::Values(
        // Which of the two is read last decides the value.
        Refusal{"ChangedNameTwiceInTheFile", "object A: TA\n  X = 1\n  x = 2\nend\n",
                Set(u"X", TFormValue::Integer(3))},
        // The fuzz target's first finding: the first of two was removed, and the update, going by
        // names, saw the name still there and left the file as it was.
        Refusal{"FirstOfTwoOfANameRemoved", "object A: TA\n  X = 1\n  Y = 2\n  X = 3\nend\n", Remove(u"X")},
        Refusal{"ChangedChildPosition", "object A: TA\n  object B: TB [1]\n  end\nend\n",
                [](TFormObject& form) { form.Children[0].ChildPos = 2; }},
        Refusal{"ReorderedComponents", "object A: TA\n  object B: TB\n  end\n  object C: TC\n  end\nend\n",
                [](TFormObject& form) { std::swap(form.Children[0], form.Children[1]); }},
        // Text tells string kinds apart by their characters only: this would read back as vaString.
        Refusal{"ValueThatReadsBackAsAnotherKind", "object A: TA\n  X = 1\nend\n",
                Set(u"X", TFormValue::OfText(TValueType::vaWString, u"abc"))}),
    CaseLabel());

TEST(TextFormUpdate, TextThatDoesNotReadBackAsMeantIsRefused)
{
    // A tree whose places do not match its text, as an update that went wrong would leave it: the
    // edit lands inside the header, and the reading back finds it.
    TTextFormFile file = ReadTextForm("object A: TA\r\n  X = 1\r\nend\r\n");
    file.Form.Properties[0].Span = {7, 8};
    TFormObject after = file.Form;
    after.Properties[0].Value = TFormValue::Integer(2);
    EXPECT_THROW(UpdateTextForm(file, file.Form, after), EWriteError);
}
