// The 10-byte x87 extended format of vaExtended values, converted with integer arithmetic only:
// long double is not the 80-bit format on every target, so no conversion relies on it.
#pragma once

#include "System.hpp"

#include <array>
#include <cstdint>
#include <string>

// Mantissa little-endian in the first eight bytes (explicit integer bit), then the 15-bit biased
// exponent and the sign in the last two.
using TExtended80 = std::array<std::uint8_t, 10>;

// Exact: every double is an extended value.
RTL_API TExtended80 DoubleToExtended80(double value);
// Rounds the 64-bit mantissa to a double; out-of-range magnitudes become infinities or zeros.
RTL_API double Extended80ToDouble(const TExtended80& bytes);

RTL_API bool IsFiniteExtended80(const TExtended80& bytes);

// A decimal literal ("-12.5", "3e-4951", "1.5E+20": digits, an optional fraction and an optional
// exponent) rounded correctly (to nearest, ties to even) to the extended format, subnormals
// included. Returns false when the magnitude rounds beyond the largest finite extended value.
// The syntax is the caller's to check.
RTL_API bool DecimalToExtended80(const std::string& literal, TExtended80& out);

// The limb steps of big-integer arithmetic that this thread's conversions have taken so far: what a
// conversion costs, independent of the machine. A table of powers made at the first conversion
// that needs it counts once.
RTL_API std::uint64_t Extended80ArithmeticSteps();

// The value as the text form writes it: 16 significant digits in fixed notation with 18 decimals
// ("2.000000000000000000") when that reads back to the same bits; otherwise the fewest digits up
// to 21 that do, in fixed notation while they fit in 18 decimals and 16 integer digits, else as
// "d.dddE[-]n". Values that are not finite have no text: the caller checks first.
RTL_API std::string Extended80ToDecimal(const TExtended80& bytes);
