#include "Extended80.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

namespace {

// Expected bytes come from exact rational arithmetic done apart from this code.
TEST(Extended80, DecimalsRoundCorrectlyAcrossTheWholeRange)
{
    const struct
    {
        const char* literal;
        TExtended80 bytes;
    } cases[] = {
        {"0.420905185186711600", {0x30, 0xFF, 0xFF, 0x2F, 0x6A, 0xE2, 0x80, 0xD7, 0xFD, 0x3F}},
        {"0.1", {0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xFB, 0x3F}},
        {"116.416666666666700000", {0x19, 0x68, 0x55, 0x55, 0x55, 0x55, 0xD5, 0xE8, 0x05, 0x40}},
        {"2.000000000000000000", {0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0x40}},
        {"-0.0", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}},
        // The largest finite value, and a literal that still rounds down to it.
        {"1.18973149535723176502E4932", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0x7F}},
        {"1.1897314953572317650535e4932", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0x7F}},
        // The smallest normal and the smallest subnormal; just above half of it rounds up to it.
        {"3.36210314311209350626E-4932", {0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x00}},
        {"3.64519953188247460253E-4951", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"1.82259976594123730127E-4951", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"1.8e-4951", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"-1e-4940", {0x62, 0x8E, 0x27, 0x63, 0x06, 0, 0, 0, 0, 0x80}},
        {"1e-99999", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // 1 + 2^-64 is halfway between 1 and the next value: ties go to the even one, anything
        // more goes up, even far beyond the first twenty digits.
        {"1.0000000000000000000542101086242752217003726400434970855712890625",
         {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
        {"1.00000000000000000005421010862427522170037264004349708557128906250000000000001",
         {1, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
        {"1.0000000000000000001626303258728256651911", {2, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
    };
    for (const auto& c : cases) {
        TExtended80 got{};
        ASSERT_TRUE(DecimalToExtended80(c.literal, got)) << c.literal;
        EXPECT_EQ(got, c.bytes) << c.literal;
    }
}

TEST(Extended80, BeyondTheLargestValueIsOutOfRange)
{
    for (const char* literal : {"1.1897314953572317650536e4932", "1e4933", "-2e4932", "1e99999"}) {
        TExtended80 got{};
        EXPECT_FALSE(DecimalToExtended80(literal, got)) << literal;
    }
}

TEST(Extended80, PrintsAsTheIdeWritesAndReadsBackTheSameBits)
{
    const struct
    {
        const char* literal;
        const char* text;
    } cases[] = {
        {"2", "2.000000000000000000"},
        {"0.420905185186711600", "0.420905185186711600"},
        {"-99.5", "-99.500000000000000000"},
        {"0.000015", "0.000015000000000000"},
        {"1234567890123456", "1234567890123456.000000000000000000"},
        {"-0.0", "-0.000000000000000000"},
        // What 16 digits or 18 decimals cannot give back takes more digits or an exponent.
        {"123456789012345678", "1.23456789012345678E17"},
        {"1e20", "1E20"},
        {"1.5e-20", "1.5E-20"},
        {"1.18973149535723176502E4932", "1.189731495357231765E4932"},
        {"3.36210314311209350626E-4932", "3.3621031431120935063E-4932"},
        {"3.64519953188247460253E-4951", "3.645199531882475E-4951"},
    };
    for (const auto& c : cases) {
        TExtended80 value{};
        ASSERT_TRUE(DecimalToExtended80(c.literal, value)) << c.literal;
        const std::string text = Extended80ToDecimal(value);
        EXPECT_EQ(text, c.text) << c.literal;
        TExtended80 back{};
        ASSERT_TRUE(DecimalToExtended80(text, back)) << text;
        EXPECT_EQ(back, value) << text;
    }
    // A double's bits need more than the IDE's 16 digits.
    EXPECT_EQ(Extended80ToDecimal(DoubleToExtended80(0.1)), "1.0000000000000000555E-1");
}

// Where long double is the x87 format (the native x86-64 build and the i686 build both are; the
// test checks rather than assumes), the C library's conversions must agree with ours.
TEST(Extended80, AgreesWithTheCLibraryWhereLongDoubleIsExtended)
{
    using limits = std::numeric_limits<long double>;
    if (limits::digits != 64 || limits::max_exponent != 16384 || sizeof(long double) < 10)
        GTEST_SKIP() << "long double is not the 80-bit format here";
    std::mt19937_64 random(42);
    for (int i = 0; i < 400; ++i) {
        TExtended80 bytes{};
        std::uint64_t mantissa = random();
        const int exponent =
            i % 8 == 0 ? static_cast<int>(random() % 3) : static_cast<int>(random() % 0x7FFF);
        mantissa = exponent == 0 ? mantissa & ~(std::uint64_t{1} << 63) : mantissa | std::uint64_t{1} << 63;
        std::memcpy(bytes.data(), &mantissa, 8);
        bytes[8] = static_cast<std::uint8_t>(exponent & 0xFF);
        bytes[9] = static_cast<std::uint8_t>((exponent >> 8) | (random() & 1) << 7);

        const std::string text = Extended80ToDecimal(bytes);
        const long double parsed = std::strtold(text.c_str(), nullptr);
        TExtended80 fromLibrary{};
        std::memcpy(fromLibrary.data(), &parsed, 10);
        EXPECT_EQ(fromLibrary, bytes) << text;

        TExtended80 ours{};
        ASSERT_TRUE(DecimalToExtended80(text, ours)) << text;
        EXPECT_EQ(ours, bytes) << text;
    }
}

} // namespace
