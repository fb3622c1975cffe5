// Reading a form takes a small multiple of its size: what cannot be held within that is refused
// early, with the reader's own error. Counted in bytes allocated, never timed.
#include "AllocationCounter.hpp"
#include "Classes.hpp"
#include "FormBinary.hpp"
#include "FormText.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr std::size_t Size = std::size_t{16} << 20;
// What reading may hold besides the input itself: the tree's budget and the decoded text.
constexpr std::size_t ReaderBound = (FormMemoryPerInputByte + 2) * Size;

// `item` repeated to fill `room` bytes, as few times as fit.
template <class S> S Repeated(const S& item, std::size_t room)
{
    S out = item;
    while (out.size() * 2 <= room) {
        const S half = out;
        out.insert(out.end(), half.begin(), half.end());
    }
    const std::size_t rest = (room - out.size()) / item.size() * item.size();
    const S half = out;
    out.insert(out.end(), half.begin(), half.begin() + static_cast<std::ptrdiff_t>(rest));
    return out;
}

// A text form file of about `Size` bytes: one object whose text between `head` and `tail` repeats
// `item`.
std::string TextForm(const std::string& head, const std::string& item, const std::string& tail)
{
    const std::string start = "object Form1: TForm\n" + head;
    const std::string end = tail + "end\n";
    return start + Repeated(item, Size - start.size() - end.size()) + end;
}

// A binary form of about `Size` bytes whose one property is a list of `item` values.
TBytes BinaryList(const TBytes& item)
{
    TBytes bytes = {'T', 'P', 'F', '0', 5, 'T', 'F', 'o', 'r', 'm', 0, 5, 'I', 't', 'e', 'm', 's', 1};
    const TBytes items = Repeated(item, Size - bytes.size() - 3);
    bytes.insert(bytes.end(), items.begin(), items.end());
    bytes.insert(bytes.end(), {0, 0, 0});
    return bytes;
}

// A text form file of about `size` bytes in the layout of a form of many small controls, each
// property a short line (which takes several times its bytes as a tree); `count` is how many.
std::string ManySmallComponents(std::size_t size, int& count)
{
    std::string text = "object Form1: TForm\n";
    count = 0;
    while (text.size() < size) {
        const std::string n = std::to_string(count++);
        text +=
            "  object B" + n + ": TBevel\n    Left = 1\n    Top = 2\n    Width = 3\n    Height = 4\n  end\n";
    }
    return text + "end\n";
}

struct RefusedCase
{
    const char* Label;
    std::function<std::size_t()> Input; // builds the input, returns its size
    std::function<void()> Read;
};

class FormMemory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!AllocationCounter::CountsModuleAllocations())
            GTEST_SKIP() << "the run-time library's allocations are not counted here";
    }

    // The most that `read` held at once, failing at once past twice the bound.
    static std::size_t PeakOf(const std::function<void()>& read)
    {
        AllocationCounter::Start(2 * ReaderBound);
        try {
            read();
        } catch (...) {
            AllocationCounter::Stop();
            throw;
        }
        return AllocationCounter::Stop();
    }
};

std::string Text;
TBytes Binary;

TEST_F(FormMemory, ALargeListIsRefusedWithinASmallMultipleOfTheFileSize)
{
    const RefusedCase cases[] = {
        {"text, integers", [] { return (Text = TextForm("  Items.Strings = (", " 1", ")\n")).size(); },
         [] { ReadTextForm(Text); }},
        {"text, strings", [] { return (Text = TextForm("  Items.Strings = (", " 'a'", ")\n")).size(); },
         [] { ReadTextForm(Text); }},
        {"binary, integers",
         [] {
             return (Binary = BinaryList({2, 1})).size();
         },
         [] { ReadBinaryForm(Binary); }},
        {"binary, nils", [] { return (Binary = BinaryList({13})).size(); }, [] { ReadBinaryForm(Binary); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        const std::size_t size = c.Input();
        String message;
        const std::size_t peak = PeakOf([&] {
            try {
                c.Read();
            } catch (const Exception& e) {
                message = e.Message;
            }
        });
        EXPECT_NE(message.find(u"bytes of memory"), String::npos) << UTF8Encode(message);
        EXPECT_LE(peak, ReaderBound) << "peak " << peak << " for " << size << " bytes";
        Text.clear();
        Text.shrink_to_fit();
        Binary.clear();
        Binary.shrink_to_fit();
    }
}

TEST_F(FormMemory, AFormThatFitsItsBudgetIsReadWhole)
{
    // A memo of many lines, as the IDE writes one: about 4 MiB of text.
    std::string text = "object Form1: TForm\n  Lines.Strings = (";
    const int count = 150000;
    for (int i = 0; i < count; ++i)
        text += "\n    'Line " + std::to_string(i) + " of the memo'";
    text += ")\nend\n";
    TTextFormFile file;
    const std::size_t peak = PeakOf([&] { file = ReadTextForm(text); });
    ASSERT_NE(file.Form.FindProperty(u"Lines.Strings"), nullptr);
    const auto& lines = file.Form.FindProperty(u"Lines.Strings")->List();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(lines.back().Text(), u"Line 149999 of the memo");
    EXPECT_EQ(file.Text.size(), text.size());
    // The text decoded once and kept for the write-back, the tree within its budget.
    EXPECT_LE(peak, 2 * text.size() + FormMemoryFloor) << peak;

    const TBytes binary = WriteBinaryForm(file.Form);
    TFormObject read;
    const std::size_t binaryPeak = PeakOf([&] { read = ReadBinaryForm(binary); });
    EXPECT_EQ(read, file.Form);
    EXPECT_LE(binaryPeak, FormMemoryFloor) << binaryPeak;
}

TEST_F(FormMemory, AFormOfManySmallComponentsIsReadWhole)
{
    // Half the size a form file may have.
    int count = 0;
    const std::string text = ManySmallComponents(Size / 2, count);
    TTextFormFile file;
    const std::size_t peak = PeakOf([&] { file = ReadTextForm(text); });
    ASSERT_EQ(file.Form.Children.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(file.Form.Children.back().Properties.size(), 4u);
    EXPECT_LE(peak, (FormMemoryPerInputByte + 2) * text.size()) << peak;
}

TEST_F(FormMemory, ConvertingToBinaryHoldsOneObjectAtATime)
{
    // The same form of many small components: the converter holds the object it is at and a piece
    // of the stream, neither the tree nor the decoded characters.
    int count = 0;
    const std::string text = ManySmallComponents(Size / 2, count);
    std::size_t written = 0;
    const std::size_t peak = PeakOf([&] {
        ConvertTextFormToBinary(text, DefaultAnsiCodePage,
                                [&](const std::uint8_t*, std::size_t size) { written += size; });
    });
    EXPECT_EQ(written, WriteBinaryForm(ParseTextForm(text)).size());
    EXPECT_LE(peak, Size / 64) << peak;
}

} // namespace
