#include "Extended80.hpp"
#include "ExtendedBits.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Expected bytes come from exact rational arithmetic done apart from this code.
TEST(Extended80, DecimalsRoundCorrectlyAcrossTheWholeRange)
{
    // 1 + 2^-64, halfway between 1 and the next value.
    const std::string halfway = "1.0000000000000000000542101086242752217003726400434970855712890625";
    // Each value and the literals that round to it.
    const struct
    {
        TExtended80 bytes;
        std::vector<std::string> literals;
    } cases[] = {
        {ExtendedBits(0x3FFD, 0xD780E26A2FFFFF30), {"0.420905185186711600"}},
        {ExtendedBits(0x3FFB, 0xCCCCCCCCCCCCCCCD), {"0.1"}},
        {ExtendedBits(0x4005, 0xE8D5555555556819), {"116.416666666666700000"}},
        {ExtendedBits(0x4000, 0x8000000000000000), {"2.000000000000000000"}},
        {ExtendedBits(0x8000, 0x0000000000000000), {"-0.0"}},
        // The largest finite value, and a literal that still rounds down to it.
        {ExtendedBits(0x7FFE, 0xFFFFFFFFFFFFFFFF),
         {"1.18973149535723176502E4932", "1.1897314953572317650535e4932"}},
        // The smallest normal.
        {ExtendedBits(0x0001, 0x8000000000000000), {"3.36210314311209350626E-4932"}},
        // The smallest subnormal, and just above half of it, which rounds up to it.
        {ExtendedBits(0x0000, 0x0000000000000001),
         {"3.64519953188247460253E-4951", "1.82259976594123730127E-4951"}},
        {ExtendedBits(0x8000, 0x0000000663278E62), {"-1e-4940"}},
        // Below half of it and far below: zero.
        {ExtendedBits(0x0000, 0x0000000000000000), {"1.8e-4951", "1e-99999"}},
        // Ties go to the even one, anything more goes up, even far beyond the first twenty digits.
        {ExtendedBits(0x3FFF, 0x8000000000000000), {halfway}},
        {ExtendedBits(0x3FFF, 0x8000000000000001), {halfway + "0000000000001"}},
        {ExtendedBits(0x3FFF, 0x8000000000000002), {"1.0000000000000000001626303258728256651911"}},
    };
    for (const auto& c : cases)
        for (const std::string& literal : c.literals) {
            TExtended80 got{};
            ASSERT_TRUE(DecimalToExtended80(literal, got)) << literal;
            EXPECT_EQ(got, c.bytes) << literal;
        }
}

// Rounding at the ends of the range takes a few passes over numbers of the range's size (about 520
// limbs for 10^4933 or 5^4970), not one pass per bit of the mantissa or per digit of the exponent.
TEST(Extended80, RoundingAtTheEndsOfTheRangeTakesBoundedWork)
{
    const std::uint64_t bound = 20 * 520;
    TExtended80 warm{};
    DecimalToExtended80("1e-4000", warm); // the table of powers, made once
    for (const char* literal :
         {"1.5", "0.420905185186711600", "1.18973149535723176502E4932", "-1.1897314953572317650535e4932",
          "1.1897314953572317650536e4932", "3.36210314311209350626E-4932", "3.64519953188247460253E-4951",
          "1.82259976594123730127E-4951", "1e-4940", "9.99999999999999999999e4931", "1e4000"}) {
        const std::uint64_t before = Extended80ArithmeticSteps();
        TExtended80 got{};
        DecimalToExtended80(literal, got);
        EXPECT_LE(Extended80ArithmeticSteps() - before, bound) << literal;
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
        std::uint64_t mantissa = random();
        const int exponent =
            i % 8 == 0 ? static_cast<int>(random() % 3) : static_cast<int>(random() % 0x7FFF);
        mantissa = exponent == 0 ? mantissa & ~(std::uint64_t{1} << 63) : mantissa | std::uint64_t{1} << 63;
        const TExtended80 bytes =
            ExtendedBits(static_cast<std::uint16_t>(exponent | (random() & 1) << 15), mantissa);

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
