// x87 extended <-> double: sign and 15-bit exponent in the top two bytes, explicit 64-bit mantissa
// little-endian in the first eight.
#include "Extended80.hpp"

#include <cmath>
#include <limits>

namespace {
constexpr int ExponentBias = 16383;
constexpr int MaxExponent = 0x7FFF;
constexpr std::uint64_t IntegerBit = std::uint64_t{1} << 63;

TExtended80 Pack(bool negative, int exponent, std::uint64_t mantissa)
{
    TExtended80 out{};
    for (int i = 0; i < 8; ++i)
        out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(mantissa >> (8 * i));
    const unsigned top = (negative ? 0x8000u : 0u) | static_cast<unsigned>(exponent);
    out[8] = static_cast<std::uint8_t>(top & 0xFF);
    out[9] = static_cast<std::uint8_t>(top >> 8);
    return out;
}
} // namespace

TExtended80 DoubleToExtended80(double value)
{
    const bool negative = std::signbit(value);
    if (std::isnan(value))
        return Pack(negative, MaxExponent, IntegerBit | (IntegerBit >> 1));
    if (std::isinf(value))
        return Pack(negative, MaxExponent, IntegerBit);
    if (value == 0)
        return Pack(negative, 0, 0);
    int exp = 0;
    const double fraction = std::frexp(std::fabs(value), &exp); // in [0.5, 1)
    // 53 significant bits shifted to the top of 64: exact.
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    return Pack(negative, exp - 1 + ExponentBias, mantissa);
}

double Extended80ToDouble(const TExtended80& bytes)
{
    std::uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i)
        mantissa = (mantissa << 8) | bytes[static_cast<std::size_t>(i)];
    const unsigned top = bytes[8] | (static_cast<unsigned>(bytes[9]) << 8);
    const bool negative = (top & 0x8000u) != 0;
    const int exponent = static_cast<int>(top & 0x7FFFu);
    double magnitude = 0;
    if (exponent == MaxExponent) {
        magnitude = (mantissa & ~IntegerBit) == 0 ? std::numeric_limits<double>::infinity()
                                                  : std::numeric_limits<double>::quiet_NaN();
    } else {
        // Denormals use exponent 1 with the integer bit clear; the formula covers both.
        const int scale = (exponent == 0 ? 1 : exponent) - ExponentBias - 63;
        magnitude = std::ldexp(static_cast<double>(mantissa), scale);
    }
    return negative ? -magnitude : magnitude;
}
