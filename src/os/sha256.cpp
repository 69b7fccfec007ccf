// Blocks of 64 bytes go through the compression function as they fill; the last one is padded with a one bit,
// zeros and the message's length in bits, big-endian.
#include "sha256.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <immintrin.h>
// Set only on x86-64 with GCC or Clang, for cpuid.h and the target attribute; elsewhere addBlock
// does every block.
#define IDE_KVOREN_SHA_EXTENSIONS 1
#endif

namespace {

constexpr std::array<std::uint32_t, 8> kInitial = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// The 64 round constants: the scalar rounds take kRound[i], the SHA instructions four at a time
// from 4 * group.
constexpr std::array<std::uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

#ifdef IDE_KVOREN_SHA_EXTENSIONS
// The processor's SHA instructions, where it has them: the same compression, 4 rounds at a time. The state is kept as
// the instructions want it, ABEF and CDGH, for the blocks in a row.
bool hasShaExtensions()
{
    // CPUID leaf 1: SSE4.1 is bit 19 of ECX; leaf 7: SHA is bit 29 of EBX.
    static const bool has = [] {
        unsigned int a = 0;
        unsigned int b = 0;
        unsigned int c = 0;
        unsigned int d = 0;
        // Leaf 7 is asked only once SSE4.1 is found; the lambda runs on the first call alone and
        // the static keeps its answer.
        const bool sse41 = __get_cpuid(1, &a, &b, &c, &d) != 0 && (c & (1U << 19)) != 0;
        return sse41 && __get_cpuid_count(7, 0, &a, &b, &c, &d) != 0 && (b & (1U << 29)) != 0;
    }();
    return has;
}

// Compiled for SHA and SSE4.1 only, so the rest of the program keeps the baseline instructions;
// callers check hasShaExtensions first. Updates state as that many addBlock calls would.
__attribute__((target("sha,sse4.1"))) void addBlocksWithShaExtensions(std::array<std::uint32_t, 8>& state,
                                                                      const unsigned char* data, std::size_t blocks)
{
    const __m128i byteOrder = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    // Reading lanes high to low, the state loads as d c b a and h g f e; the shuffles, the align
    // and the blend turn it into a b e f and c d g h, the halves sha256rnds2 takes.
    __m128i cdab = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0])), 0xB1);
    __m128i efgh = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4])), 0x1B);
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
    for (; blocks != 0; --blocks, data += 64) {
        const __m128i abefBefore = abef;
        const __m128i cdghBefore = cdgh;
        __m128i message[4]; // NOLINT(*-avoid-c-arrays): std::array drops the vector type's attributes
#pragma GCC unroll 16
        // Each group is four rounds on four message words; message is a ring of four, the words of
        // group g in message[g % 4].
        for (std::size_t group = 0; group < 16; ++group) {
            __m128i& now = message[group % 4];
            if (group < 4) {
                now = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * group)), byteOrder);
            }
            __m128i words = _mm_add_epi32(now, _mm_loadu_si128(reinterpret_cast<const __m128i*>(&kRound[4 * group])));
            // sha256rnds2 runs two rounds on the low two words; the shuffle below brings the high
            // two down for the next two rounds.
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, words);
            // msg2 finishes the next group's words; group 14 finishes words 60 to 63, the last, so
            // group 15 prepares nothing.
            if (group >= 3 && group <= 14) {
                __m128i& next = message[(group + 1) % 4];
                next = _mm_add_epi32(next, _mm_alignr_epi8(now, message[(group + 3) % 4], 4));
                next = _mm_sha256msg2_epu32(next, now);
            }
            words = _mm_shuffle_epi32(words, 0x0E);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, words);
            // msg1 begins, in the previous group's slot, the words of the group three ahead; group
            // 12 begins group 15's.
            if (group >= 1 && group <= 12) {
                message[(group + 3) % 4] = _mm_sha256msg1_epu32(message[(group + 3) % 4], now);
            }
        }
        abef = _mm_add_epi32(abef, abefBefore);
        cdgh = _mm_add_epi32(cdgh, cdghBefore);
    }
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), _mm_alignr_epi8(dchg, feba, 8));
}
#endif

} // namespace

Sha256::Sha256() : state_(kInitial) {}

void Sha256::addBlock(const unsigned char* block)
{
    // The message schedule: the block's sixteen big-endian words, then 48 more, each mixed from
    // four earlier ones.
    std::array<std::uint32_t, 64> w{};
    for (std::size_t i = 0; i < 16; ++i) {
        w[i] = (std::uint32_t{block[4 * i]} << 24) | (std::uint32_t{block[4 * i + 1]} << 16) |
               (std::uint32_t{block[4 * i + 2]} << 8) | std::uint32_t{block[4 * i + 3]};
    }
    for (std::size_t i = 16; i < 64; ++i) {
        const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = state_[0];
    std::uint32_t b = state_[1];
    std::uint32_t c = state_[2];
    std::uint32_t d = state_[3];
    std::uint32_t e = state_[4];
    std::uint32_t f = state_[5];
    std::uint32_t g = state_[6];
    std::uint32_t h = state_[7];
    // The working variables stay in registers: each round moves them on by one, none copied in memory.
    for (std::size_t i = 0; i < 64; ++i) {
        // g ^ (e & (f ^ g)) takes f's bit where e has a one and g's where it has a zero; (a & b) |
        // (c & (a | b)) is the bitwise majority of a, b and c.
        const std::uint32_t t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + (g ^ (e & (f ^ g))) + kRound[i] + w[i];
        const std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) | (c & (a | b)));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
    state_[4] += e;
    state_[5] += f;
    state_[6] += g;
    state_[7] += h;
}

void Sha256::add(std::string_view bytes)
{
    if (bytes.empty()) {
        return; // an empty view may have no data at all, which no copy may be given
    }
    totalBytes_ += bytes.size();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t left = bytes.size();
    // Bytes pending from earlier calls complete a block first, so blocks fall at the same offsets
    // however the pieces are cut; example: 60 pending and 10 given take 4, hash that block and
    // leave 6.
    if (pendingSize_ > 0) {
        const std::size_t taken = std::min(left, pending_.size() - pendingSize_);
        std::memcpy(pending_.data() + pendingSize_, data, taken);
        pendingSize_ += taken;
        data += taken;
        left -= taken;
        if (pendingSize_ < pending_.size()) {
            return;
        }
        addBlock(pending_.data());
        pendingSize_ = 0;
    }
#ifdef IDE_KVOREN_SHA_EXTENSIONS
    // Every whole block left goes to the SHA instructions at once, leaving the loop below fewer
    // than 64 bytes.
    if (left >= pending_.size() && hasShaExtensions()) {
        const std::size_t blocks = left / pending_.size();
        addBlocksWithShaExtensions(state_, data, blocks);
        data += blocks * pending_.size();
        left -= blocks * pending_.size();
    }
#endif
    for (; left >= pending_.size(); data += pending_.size(), left -= pending_.size()) {
        addBlock(data);
    }
    std::memcpy(pending_.data(), data, left);
    pendingSize_ = left;
}

std::string Sha256::finishHex()
{
    // Taken before the padding goes through add, which counts those bytes too.
    const std::uint64_t bits = totalBytes_ * 8;
    std::array<unsigned char, 72> padding{};
    padding[0] = 0x80;
    // The padding ends the message 8 bytes before a block's end; the length fills those 8.
    const std::size_t zeros = (pendingSize_ < 56 ? 56 : 120) - pendingSize_;
    // zeros counts the 0x80 byte and the zero bytes after it: 3 pending give 53, and 3 + 53 + 8 =
    // 64 ends one block; 60 pending give 60, and 60 + 60 + 8 = 128 ends two, at most 64 + 8 = 72
    // padding bytes.
    for (int i = 0; i < 8; ++i) {
        padding[zeros + static_cast<std::size_t>(i)] = static_cast<unsigned char>(bits >> (56 - 8 * i));
    }
    add(std::string_view(reinterpret_cast<const char*>(padding.data()), zeros + 8));
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    // Eight digits a word, high nibble first, a to h; the reassignment after the loop resets
    // everything for a new checksum.
    for (const std::uint32_t word : state_) {
        for (int shift = 28; shift >= 0; shift -= 4) {
            hex += kHex[(word >> shift) & 0xF];
        }
    }
    *this = Sha256();
    return hex;
}
