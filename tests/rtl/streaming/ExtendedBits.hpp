// Extended values written as their two parts, for tables that read better that way than as bytes.
#pragma once

#include "Extended80.hpp"

#include <cstddef>
#include <cstdint>

// The ten bytes of the extended value with a sign-and-exponent word (the sign in its top bit) and a
// 64-bit mantissa.
inline TExtended80 ExtendedBits(std::uint16_t signAndExponent, std::uint64_t mantissa)
{
    TExtended80 bytes{};
    for (std::size_t i = 0; i < 8; ++i)
        bytes[i] = static_cast<std::uint8_t>(mantissa >> (8 * i));
    bytes[8] = static_cast<std::uint8_t>(signAndExponent);
    bytes[9] = static_cast<std::uint8_t>(signAndExponent >> 8);
    return bytes;
}
