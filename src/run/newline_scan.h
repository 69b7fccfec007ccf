// Finding the line ends of a read buffer 64 bytes at a time: one bit per byte that is "\n".
// With SSE2 (every x86-64 machine) by four compares of 16 bytes, elsewhere byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

inline constexpr std::size_t kNewlineBlock = 64;

// The bits of the "\n" bytes among the 64 bytes at `block`, the first byte lowest: byte by byte, for any machine.
inline std::uint64_t newlineBitsByBytes(const char* block)
{
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < kNewlineBlock; ++i) {
        bits |= static_cast<std::uint64_t>(block[i] == '\n') << i;
    }
    return bits;
}

// The same, four compares of 16 bytes where the machine has them.
inline std::uint64_t newlineBits(const char* block)
{
#if defined(__SSE2__)
    const __m128i newline = _mm_set1_epi8('\n');
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < kNewlineBlock / 16; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
        const auto mask = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, newline)));
        bits |= static_cast<std::uint64_t>(mask) << (16 * i);
    }
    return bits;
#else
    return newlineBitsByBytes(block);
#endif
}
