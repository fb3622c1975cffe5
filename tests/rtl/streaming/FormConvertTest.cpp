// Converting a text form file to binary an object at a time gives what reading the whole tree and
// writing it gives: the same bytes, or the same error.
#include "Classes.hpp"
#include "FormBinary.hpp"
#include "FormTestData.hpp"
#include "FormText.hpp"

#include <gtest/gtest.h>

namespace {

// The bytes of a conversion, or the kind and message of its error.
struct TOutcome
{
    TBytes Bytes;
    std::string Error;

    bool operator==(const TOutcome& other) const { return Bytes == other.Bytes && Error == other.Error; }
};

std::ostream& operator<<(std::ostream& out, const TOutcome& o)
{
    return out << (o.Error.empty() ? std::to_string(o.Bytes.size()) + " bytes" : o.Error);
}

template <class F> TOutcome OutcomeOf(F&& convert)
{
    TOutcome outcome;
    try {
        outcome.Bytes = convert();
    } catch (const EParserError& e) {
        outcome = {{}, "EParserError: " + UTF8Encode(e.Message)};
    } catch (const EWriteError& e) {
        outcome = {{}, "EWriteError: " + UTF8Encode(e.Message)};
    }
    return outcome;
}

TOutcome WholeTree(const std::string& text, int codePage)
{
    return OutcomeOf([&] { return WriteBinaryForm(ReadTextForm(text, codePage).Form); });
}

// The stream as it comes, in pieces of any size.
TOutcome ObjectByObject(const std::string& text, int codePage)
{
    return OutcomeOf([&] {
        TBytes out;
        ConvertTextFormToBinary(text, codePage, [&](const std::uint8_t* data, std::size_t size) {
            out.insert(out.end(), data, data + size);
        });
        return out;
    });
}

std::string Repeat(const std::string& text, std::size_t times)
{
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

// Children deeper than the stream may nest, each on its own line.
std::string Nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "object O" + std::to_string(i) + ": TO\n";
    return text + Repeat("end\n", static_cast<std::size_t>(depth));
}

TEST(FormConvert, ObjectByObjectGivesTheBytesAndErrorsOfTheWholeTree)
{
    const std::string longName(300, 'N');
    const struct
    {
        const char* label;
        std::string text;
        int codePage;
    } cases[] = {
        {"the dialog", DialogWithFirstChild + "  end\nend\n", 1252},
        {"every kind of value and header",
         "inherited Root: TRoot [2]\n  I = 70000\n  X = 1.5\n  S = 0.5s\n  C = 1.25c\n  D = 2.5d\n  F = "
         "0.1f\n"
         "  W = 'caf'#233#1234\n  L = '" +
             std::string(300, 'x') +
             "'\n  B = {0102}\n  E = []\n  T = (1 'a' (2))\n"
             "  Items = <\n    item [3]\n      A = 1\n    end\n    item\n    end>\n"
             "  inline Kid: TKid\n    N = nil\n  end\n  object : TNameless\n  end\nend\n",
         1252},
        {"many children, more than a piece of the stream",
         "object Root: TRoot\n" +
             Repeat("  object Child: TChild\n    Caption = 'a caption of some length'\n  end\n", 5000) +
             "end\n",
         1252},
        {"Cyrillic code page", "object A: TA\n  S = '\xC0\xE1'\nend\n", 1251},
        {"UTF-8", "\xEF\xBB\xBFobject A: TA\n  S = 'caf\xC3\xA9 \xE2\x82\xAC'\n  object B: TB\n  end\nend\n",
         1252},
        {"a bad UTF-8 byte", "\xEF\xBB\xBFobject A: TA\n  S = '\xC3('\nend\n", 1252},
        {"a UTF-16 mark", "\xFF\xFEo", 1252},
        {"a code page that is not supported", "object A: TA\nend\n", 437},
        {"empty", "", 1252},
        {"cut off in a child", "object A: TA\n  object B: TB\n    P = 1\n", 1252},
        {"a second root", "object A: TA\nend\nobject B: TB\nend\n", 1252},
        {"nesting deeper than the limit", Nested(FormMaxDepth + 1), 1252},
        {"nesting at the limit", Nested(FormMaxDepth), 1252},
        {"a name the binary form cannot hold", "object A: TA\n  object " + longName + ": TB\n  end\nend\n",
         1252},
        {"a character beyond 8 bits in a class name", "\xEF\xBB\xBFobject A: T\xC3\xA9\nend\n", 1252},
        // The parse error is the one reported, as when the tree is read before it is written.
        {"a name the binary form cannot hold, then a parse error",
         "object A: TA\n  object " + longName + ": TB\n  end\n  object C: TC\n    P = \nend\n", 1252},
        {"two names the binary form cannot hold: the first is reported",
         "object A: TA\n  object " + longName + ": TB\n  end\n  object " + longName + "X: TB\n  end\nend\n",
         1252},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const TOutcome whole = WholeTree(c.text, c.codePage);
        EXPECT_EQ(ObjectByObject(c.text, c.codePage), whole);
        if (c.codePage == DefaultAnsiCodePage) {
            EXPECT_EQ(OutcomeOf([&] { return ObjectTextToBinary(c.text); }), whole);
        }
    }
}

TEST(FormConvert, TheBudgetRefusesWhatTheWholeTreeWouldRefuse)
{
    // Children of one property each, sized so that the list that would hold them passes the budget
    // of the file (at least its floor of 16 MiB) only when it is counted.
    const std::string child = "object C: TC\nend\n";
    const std::size_t count = FormMemoryFloor / sizeof(TFormObject) + 1;
    const std::string text = "object A: TA\n" + Repeat(child, count) + "end\n";
    const TOutcome whole = WholeTree(text, 1252);
    ASSERT_NE(whole.Error.find("bytes of memory"), std::string::npos) << whole;
    EXPECT_EQ(ObjectByObject(text, 1252), whole);
}

} // namespace
