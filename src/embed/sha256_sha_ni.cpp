// SHA-256's compression with the SHA extensions of x86-64 (SHA-NI), for the
// processors that have them; sha256.cpp uses it only where has_sha_ni says
// so. Intel's instructions do the standard's work in other shapes:
// - SHA256RNDS2 runs two rounds. It keeps the eight working variables in
//   two registers, one holding A, B, E and F and the other C, D, G and H
//   (from the highest lane down), and takes the two rounds' sums of word
//   and constant in its low lanes. After two rounds the old A, B, E, F are
//   the new C, D, G, H, so the two registers simply take turns.
// - SHA256MSG1 and SHA256MSG2 expand the schedule four words at a time:
//   W[t] = s1(W[t-2]) + W[t-7] + s0(W[t-15]) + W[t-16]. MSG1 adds the
//   s0 terms to the W[t-16] ones, an ordinary addition brings in W[t-7]
//   (four words taken across two registers by PALIGNR), and MSG2 adds the
//   s1 terms, which for the last two words depend on the first two.
// The message words are big-endian, so each 16 bytes loaded have the bytes
// of each word reversed by a shuffle (SSSE3).
//
// With GCC and Clang the functions are compiled for these instructions by a
// target attribute, not the whole file by a flag, so that nothing else is;
// MSVC compiles the intrinsics without either. Where the build does not
// target x86-64, the plain compression stands in.

#include <array>
#include <cstddef>
#include <cstdint>

#include "sha256.h"
#include "sha256_constants.h"

#if defined(__x86_64__) || defined(_M_X64) || defined(_M_AMD64)

#include <immintrin.h>

#include "processor_features.h"
#if defined(__GNUC__) || defined(__clang__)
#define CQUOTE_TARGET_SHA __attribute__((target("sha,ssse3")))
#else
#define CQUOTE_TARGET_SHA
#endif

namespace {

// Four rounds from four schedule words, W[t] in the lowest lane.
CQUOTE_TARGET_SHA inline void four_rounds(__m128i& abef, __m128i& cdgh, __m128i words,
                                          std::size_t t) {
    __m128i sums = _mm_add_epi32(
        words, _mm_loadu_si128(reinterpret_cast<const __m128i*>(&sha256_round_constants[t])));
    cdgh = _mm_sha256rnds2_epu32(cdgh, abef, sums);  // now A, B, E, F
    sums = _mm_shuffle_epi32(sums, 0x0E);            // the next two sums, low
    abef = _mm_sha256rnds2_epu32(abef, cdgh, sums);
}

// W[t] to W[t+3] from the sixteen words before them, four in each register
// from W[t-16] in the lowest lane of `oldest`.
CQUOTE_TARGET_SHA inline __m128i next_words(__m128i oldest, __m128i older, __m128i newer,
                                            __m128i newest) {
    const __m128i partial = _mm_sha256msg1_epu32(oldest, older);
    const __m128i minus_7 = _mm_alignr_epi8(newest, newer, 4);  // W[t-7] to W[t-4]
    return _mm_sha256msg2_epu32(_mm_add_epi32(partial, minus_7), newest);
}

CQUOTE_TARGET_SHA inline __m128i load_words(const unsigned char* bytes) {
    const __m128i reverse_each_word =
        _mm_set_epi8(12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)),
                            reverse_each_word);
}

CQUOTE_TARGET_SHA void compress(std::array<std::uint32_t, 8>& hash, const unsigned char* blocks,
                                std::size_t count) {
    const auto lane = [&](std::size_t i) { return static_cast<int>(hash[i]); };
    __m128i abef = _mm_set_epi32(lane(0), lane(1), lane(4), lane(5));
    __m128i cdgh = _mm_set_epi32(lane(2), lane(3), lane(6), lane(7));
    for (std::size_t block = 0; block < count; ++block, blocks += 64) {
        const __m128i abef_before = abef;
        const __m128i cdgh_before = cdgh;
        __m128i w0 = load_words(blocks);
        __m128i w1 = load_words(blocks + 16);
        __m128i w2 = load_words(blocks + 32);
        __m128i w3 = load_words(blocks + 48);
        four_rounds(abef, cdgh, w0, 0);
        four_rounds(abef, cdgh, w1, 4);
        four_rounds(abef, cdgh, w2, 8);
        four_rounds(abef, cdgh, w3, 12);
        for (std::size_t t = 16; t < 64; t += 16) {
            w0 = next_words(w0, w1, w2, w3);
            four_rounds(abef, cdgh, w0, t);
            w1 = next_words(w1, w2, w3, w0);
            four_rounds(abef, cdgh, w1, t + 4);
            w2 = next_words(w2, w3, w0, w1);
            four_rounds(abef, cdgh, w2, t + 8);
            w3 = next_words(w3, w0, w1, w2);
            four_rounds(abef, cdgh, w3, t + 12);
        }
        abef = _mm_add_epi32(abef, abef_before);
        cdgh = _mm_add_epi32(cdgh, cdgh_before);
    }
    // The lanes, lowest first: F, E, B, A and H, G, D, C.
    std::array<std::uint32_t, 4> low{};
    std::array<std::uint32_t, 4> high{};
    _mm_storeu_si128(reinterpret_cast<__m128i*>(low.data()), abef);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(high.data()), cdgh);
    hash = {low[3], low[2], high[3], high[2], low[1], low[0], high[1], high[0]};
}

}  // namespace

bool has_sha_ni() {
    // CPUID leaf 7 gives the SHA extensions (EBX bit 29), leaf 1 SSSE3
    // (ECX bit 9).
    return (cpuid_registers(1)[2] & (1U << 9U)) != 0 && (cpuid_registers(7)[1] & (1U << 29U)) != 0;
}

void sha256_blocks_sha_ni(std::array<std::uint32_t, 8>& hash, const unsigned char* blocks,
                          std::size_t count) {
    compress(hash, blocks, count);
}

#else

bool has_sha_ni() { return false; }

void sha256_blocks_sha_ni(std::array<std::uint32_t, 8>& hash, const unsigned char* blocks,
                          std::size_t count) {
    sha256_blocks_portable(hash, blocks, count);
}

#endif
