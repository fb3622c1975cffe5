// The chart base package: shared enumerations.
#pragma once

#include "ChartApi.hpp"

#include <cstdint>

// How a background picture fills a chart.
enum TBkgFill : std::uint8_t
{
    bfSimple = 0,
    bfStretch = 1,
    bfTile = 2
};
static_assert(sizeof(TBkgFill) == 1, "TBkgFill is one byte");

template <> KERN_API PTypeInfo TypeInfoOf<TBkgFill>();
