// Binary form files as they lie on disk: the stream alone or after a 16-bit resource header, read
// either way and written back as read; a header that does not hold is refused with what is wrong.
#include "Classes.hpp"
#include "FormBinary.hpp"
#include "FormPrinters.hpp"
#include "LabelledCase.hpp"

#include <gtest/gtest.h>

namespace {

// A small valid form to wrap in headers. Two calls must give equal bytes: SizeBeyondTheFile builds
// its file with one call and its expected message with another.
TBytes Stream()
{
    TFormObject form;
    form.ClassName = u"TForm1";
    form.Name = u"Form1";
    form.Properties.push_back({u"Caption", TFormValue::Str(u"caf\u00e9")});
    return WriteBinaryForm(form);
}

// FF 0A 00, the name, the flags and the size, then the stream.
TBytes WithHeader(const TBytes& name, std::uint16_t flags, std::uint32_t size, const TBytes& stream)
{
    TBytes out{0xFF, 0x0A, 0x00};
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(static_cast<std::uint8_t>(flags));
    out.push_back(static_cast<std::uint8_t>(flags >> 8));
    // The size goes low byte first, as the flags do: 300, which is 0x12C, gives 2C 01 00 00. It is
    // the caller's number and not stream.size(), so that a case can claim a size the stream does
    // not have.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

// Name bytes for WithHeader: the text without its terminator, then the zero that ends a name in
// the header. TFORM1 takes 7 bytes.
TBytes Named(const char* name)
{
    TBytes out(name, name + std::char_traits<char>::length(name));
    out.push_back(0);
    return out;
}

TBinaryFormFile Read(const TBytes& bytes)
{
    return ReadBinaryFormFile(bytes.data(), bytes.size());
}

} // namespace

TEST(BinaryFormFile, IsReadWithOrWithoutAResourceHeaderAndWrittenBackAsRead)
{
    const TBytes stream = Stream();
    const auto size = static_cast<std::uint32_t>(stream.size());
    const TBytes files[] = {
        stream, WithHeader(Named("TFORM1"), 0x1030, size, stream),
        WithHeader({0xFF, 0x07, 0x00}, 0x0030, size, stream), // named by an ordinal
    };
    for (const TBytes& file : files) {
        const TBinaryFormFile read = Read(file);
        EXPECT_EQ(read.Form, ReadBinaryForm(stream));
        EXPECT_EQ(WriteBinaryFormFile(read), file);
    }
    EXPECT_FALSE(Read(files[0]).Header);
    EXPECT_EQ(Read(files[1]).Header->Name, u"TFORM1");
    // FF in place of a first letter marks an ordinal, and 07 00 is the 16-bit number 7.
    EXPECT_EQ(Read(files[2]).Header->Ordinal, 7);
}

TEST(BinaryFormFile, AHeaderIsWrittenWithTheSizeOfTheNewStream)
{
    const TBytes stream = Stream();
    TBinaryFormFile file =
        Read(WithHeader(Named("TFORM1"), 0x1030, static_cast<std::uint32_t>(stream.size()), stream));
    // The header read above still belongs to the shorter stream. The expected file keeps its name
    // and flags but takes the size from the form as it is now.
    file.Form.Properties.push_back({u"Tag", TFormValue::Integer(300)});
    const TBytes now = WriteBinaryForm(file.Form);
    EXPECT_EQ(WriteBinaryFormFile(file),
              WithHeader(Named("TFORM1"), 0x1030, static_cast<std::uint32_t>(now.size()), now));
}

namespace {
struct BadHeader : TLabelledCase
{
    TBytes File;
    std::string Message;
};
class BinaryFormFileRefusal : public ::testing::TestWithParam<BadHeader>
{};
} // namespace

TEST_P(BinaryFormFileRefusal, RaisesAReadErrorThatSaysWhatIsWrong)
{
    try {
        Read(GetParam().File);
        // FAIL returns from the test, so a file that is read without an exception cannot pass.
        FAIL() << "read";
    } catch (const EReadError& e) {
        EXPECT_EQ(UTF8Encode(e.Message), GetParam().Message);
    }
}

// The cases follow the header in file order: type, name, size, stream. Offsets count from the
// file's start: with TFORM1 the size stands at 3 + 7 + 2 = 12 and the stream at 16. In the last
// case the size of 4 is right, so it is the stream that is refused, and its offset 0 counts from
// the stream's own start.
INSTANTIATE_TEST_SUITE_P(
    Files, BinaryFormFileRefusal,
    ::testing::Values(
        BadHeader{"CutOffInTheType",
                  {0xFF, 0x0A},
                  "Invalid form file: resource type truncated (2 bytes needed, 1 left) at offset 1"},
        BadHeader{
            "AnotherType",
            {0xFF, 0x05, 0x00, 'X', 0},
            "Invalid form file: the resource header names a type other than RT_RCDATA (10) at offset 1"},
        BadHeader{"NameWithoutItsEnd",
                  {0xFF, 0x0A, 0x00, 'T', 'F'},
                  "Invalid form file: resource name truncated (1 bytes needed, 0 left) at offset 5"},
        BadHeader{"SizeBeyondTheFile", WithHeader(Named("TFORM1"), 0x1030, 1000, Stream()),
                  "Invalid form file: the resource header gives 1000 bytes, the file has " +
                      std::to_string(Stream().size()) + " after it at offset 12"},
        BadHeader{
            "NoStreamAfterIt", WithHeader(Named("TFORM1"), 0x1030, 4, {'T', 'P', 'F', '1'}),
            "Invalid form stream: signature is not TPF0 at offset 0 (after a resource header of 16 bytes)"}),
    CaseLabel());
