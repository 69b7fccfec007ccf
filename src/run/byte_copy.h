// Copies of the short texts the tool writes per line (IDs, the rest of a line), laid into a write buffer.
// A text of up to 64 bytes is copied by moves of a fixed size that may overlap; a longer one by memcpy.
#pragma once

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Copies `size` bytes from `from` to `out` and returns the end of what it wrote. The buffers must not overlap;
// with `size` zero nothing is read, so `from` may be null.
inline char* copyBytes(char* out, const char* from, std::size_t size)
{
    // Two moves of a fixed size that overlap in the middle cover any size from that size to twice it.
    if (size >= 16) {
        if (size > 64) {
            std::memcpy(out, from, size);
        } else {
            // Four moves of 16 bytes, without a branch on the size: the inner two lie on the outer two up to 32
            // bytes, and cover the middle above that. Lines of 20 to 50 bytes, the common ones, fall either way.
            const std::size_t inner = size > 32 ? 16 : 0;
            std::memcpy(out, from, 16);
            std::memcpy(out + inner, from + inner, 16);
            std::memcpy(out + size - 16 - inner, from + size - 16 - inner, 16);
            std::memcpy(out + size - 16, from + size - 16, 16);
        }
    } else if (size >= 8) {
        std::memcpy(out, from, 8);
        std::memcpy(out + size - 8, from + size - 8, 8);
    } else if (size >= 4) {
        std::memcpy(out, from, 4);
        std::memcpy(out + size - 4, from + size - 4, 4);
    } else if (size > 0) {
        out[0] = from[0];
        out[size / 2] = from[size / 2];
        out[size - 1] = from[size - 1];
    }
    return out + size;
}

// Moves 64 bytes from `from` to `out`, all of them read before any is written, so that the two may overlap.
inline constexpr std::size_t kBlockMoveSize = 64;
inline void moveBlock(char* out, const char* from)
{
#if defined(__SSE2__)
    // Four registers of 16 bytes: the compiler keeps the reads before the writes, which may fall on them.
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 32));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 48));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), c);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 48), d);
#else
    std::memmove(out, from, kBlockMoveSize);
#endif
}
