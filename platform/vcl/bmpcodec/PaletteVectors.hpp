// Four palette entries gathered into one 128-bit vector (SSE2), for the rows of 8-bit indices and
// RLE8's absolute runs. Callable from code built for SSE2 or marked for it.
#pragma once

#include <cstdint>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>

// The entries of four indices packed in a word, the first in its low byte.
__attribute__((target("sse2"))) inline __m128i FourFromPalette(const std::uint32_t* pal,
                                                               std::uint32_t indices)
{
    const __m128i lo = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(pal[indices & 0xFFu])),
                                          _mm_cvtsi32_si128(static_cast<int>(pal[indices >> 8 & 0xFFu])));
    const __m128i hi = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(pal[indices >> 16 & 0xFFu])),
                                          _mm_cvtsi32_si128(static_cast<int>(pal[indices >> 24])));
    return _mm_unpacklo_epi64(lo, hi);
}
#endif
