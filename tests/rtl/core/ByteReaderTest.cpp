// The checked little-endian reader that every reader of outside bytes uses.
#include "ByteReader.hpp"
#include "Classes.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// By offset: 0x1234 in two bytes at 0, 0x12345678 in four at 2, -2 in two at 6, then from 8 the
// UTF-16 text "ab" with its NUL, which ends the data at 14. The tests below count on these
// offsets.
const std::vector<std::uint8_t> Bytes = {0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFE,
                                         0xFF, 'a',  0,    'b',  0,    0,    0};

TByteReader Over(const std::vector<std::uint8_t>& bytes)
{
    // The context text opens the messages in the failure table, and RaiseAs<EReadError> picks the
    // type that Failure catches.
    return TByteReader(bytes.data(), bytes.size(), u"Invalid sample", &TByteReader::RaiseAs<EReadError>);
}

// The message of the EReadError that the action raises, or "" when it raises none.
std::string Failure(const std::function<void(TByteReader&)>& action, const std::vector<std::uint8_t>& bytes)
{
    TByteReader in = Over(bytes);
    try {
        // An exception of another type is not caught here, so it escapes to the test framework and
        // fails the test.
        action(in);
    } catch (const EReadError& e) {
        return UTF8Encode(e.Message);
    }
    return "";
}

} // namespace

TEST(ByteReader, ReadsLittleEndianValuesInOrder)
{
    TByteReader in = Over(Bytes);
    EXPECT_EQ(in.U16(u"a"), 0x1234u);
    EXPECT_EQ(in.U32(u"b"), 0x12345678u);
    EXPECT_EQ(in.Offset(), 6u);
    EXPECT_EQ(in.Signed(2, u"c"), -2);
    EXPECT_EQ(in.WideZ(u"d"), u"ab");
    EXPECT_TRUE(in.AtEnd());
    in.Seek(2, u"e");
    EXPECT_EQ(in.I32(u"f"), 0x12345678);
    in.Seek(6, u"g");
    // The bytes FE FF 61 00 from offset 6 run from the number into the text, where 0x61 is the
    // letter 'a'.
    EXPECT_EQ(in.I32(u"h"), static_cast<std::int32_t>(0x0061FFFE));
}

TEST(ByteReader, AlignsFromABaseAndStopsAtTheEnd)
{
    TByteReader in = Over(Bytes);
    in.U8(u"a");
    in.AlignUpTo(4);
    EXPECT_EQ(in.Offset(), 4u);
    in.AlignUpTo(4);
    EXPECT_EQ(in.Offset(), 4u);
    // Counted from base 1, offset 4 is 3 bytes in; rounding that up to 4 gives offset 5.
    in.AlignUpTo(4, 1);
    EXPECT_EQ(in.Offset(), 5u);
    in.Seek(13, u"b");
    // The next multiple of 4 after 13 is 16, past the 14 bytes, so the reader stops at the end
    // instead of raising.
    in.AlignUpTo(4);
    EXPECT_TRUE(in.AtEnd());
    std::uint8_t byte = 0;
    EXPECT_FALSE(in.TryU8(byte));
}

TEST(ByteReader, EveryFailureNamesTheContextTheFieldAndTheOffset)
{
    // A failed value reports where it began, so the U32 cut short gives 1, after the one byte
    // taken. Seek reports its target, 9. Count32 reports the offset of the count itself, 0: 3
    // units of 2 bytes need 6, and only 5 follow. WideZ reports the character it could not
    // complete, at 2, not the start of the text.
    const struct
    {
        const char* Label;
        std::function<void(TByteReader&)> Action;
        std::vector<std::uint8_t> Bytes;
        const char* Message;
    } cases[] = {
        {"value cut short",
         [](TByteReader& in) { in.U8(u"x"), in.U32(u"the width"); },
         {1, 2, 3},
         "Invalid sample: the width truncated (4 bytes needed, 2 left) at offset 1"},
        {"nothing to peek",
         [](TByteReader& in) { in.Peek(u"a tag"); },
         {},
         "Invalid sample: a tag missing: the data ends at offset 0"},
        {"seek past the end",
         [](TByteReader& in) { in.Seek(9, u"the pixels"); },
         {1, 2},
         "Invalid sample: the pixels lies beyond the end of the data (2 bytes) at offset 9"},
        {"count larger than the data",
         [](TByteReader& in) { in.Count32(2, u"the length"); },
         {3, 0, 0, 0, 1, 2, 3, 4, 5},
         "Invalid sample: the length of 3 exceeds the rest of the data at offset 0"},
        {"text without its NUL",
         [](TByteReader& in) { in.WideZ(u"the name"); },
         {'a', 0, 'b'},
         "Invalid sample: the name truncated (2 bytes needed, 1 left) at offset 2"},
        {"a failure of the caller's own",
         [](TByteReader& in) { in.U8(u"x"), in.Fail(u"bad flags"); },
         {1},
         "Invalid sample: bad flags at offset 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Failure(c.Action, c.Bytes), c.Message) << c.Label;
}

TEST(ByteReader, RaisesTheCallersExceptionType)
{
    const std::uint8_t one = 1;
    TByteReader in(&one, 1, u"Bad", &TByteReader::RaiseAs<EPackageError>);
    EXPECT_THROW(in.U16(u"n"), EPackageError);
    EXPECT_EQ(in.Offset(), 0u); // a failed read takes nothing
}
