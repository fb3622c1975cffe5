// The 10-byte x87 extended format of vaExtended values, converted without relying on long double.
#pragma once

#include <array>
#include <cstdint>

using TExtended80 = std::array<std::uint8_t, 10>;

// Exact: every double is an extended value.
TExtended80 DoubleToExtended80(double value);
// Rounds the 64-bit mantissa to a double; out-of-range magnitudes become infinities or zeros.
double Extended80ToDouble(const TExtended80& bytes);
