// A small seeded pseudo-random source for test and benchmark data: the same seed gives the same
// bytes on every machine, and no value repeats in a way a decoder could gain from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TXorShift
{
public:
    explicit TXorShift(std::uint32_t seed) : State(seed) {}

    std::uint32_t Next()
    {
        State ^= State << 13;
        State ^= State >> 17;
        State ^= State << 5;
        return State;
    }
    // A whole number from lo to hi, both included.
    int Between(int lo, int hi)
    {
        return lo + static_cast<int>(Next() % static_cast<std::uint32_t>(hi - lo + 1));
    }
    // n bytes, each from the upper bits of one value.
    std::vector<std::uint8_t> Fill(std::size_t n)
    {
        std::vector<std::uint8_t> b(n);
        for (auto& v : b)
            v = static_cast<std::uint8_t>(Next() >> 7);
        return b;
    }

private:
    std::uint32_t State;
};
