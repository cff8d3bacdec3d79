// The SSE2 block encoders, of cquote's encoding and of the ASCII one, for
// any x86-64 processor (SSE2 is part of the architecture, so the compiler
// targets it without being told). Each marks a group's special bytes
// sixteen at a time, comparing them with each of the seven (and, for the
// ASCII encoding, with the bounds of printable ASCII), and encodes a dense
// group from the table as the portable encoder does. Elsewhere they are the
// portable encoders.

#include <cstddef>
#include <cstdint>

#include "block_encoder.h"
#include "block_encoder_kernel.h"

#if CQUOTE_X86_64

namespace {

// The same as special_mask_portable, sixteen bytes at a time. SSE2 has no
// byte shuffle, so the seven bytes are compared one by one.
std::uint64_t special_mask_sse2(const unsigned char* group, std::uint64_t& line_ends) {
    const auto equal = [](__m128i bytes, char value) {
        return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(value));
    };
    std::uint64_t mask = 0;
    line_ends = 0;
    for (std::size_t offset = 0; offset < group_size; offset += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group + offset));
        const __m128i ends = _mm_or_si128(equal(bytes, '\n'), equal(bytes, '\r'));
        const __m128i escaped = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(equal(bytes, '\t'), equal(bytes, '\v')), equal(bytes, '"')),
            _mm_or_si128(equal(bytes, '\''), equal(bytes, '\\')));
        const auto bits = [](__m128i found) {
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(found)));
        };
        mask |= bits(_mm_or_si128(ends, escaped)) << offset;
        line_ends |= bits(ends) << offset;
    }
    return mask;
}

// The marks of a group for the ASCII encoding (see ascii_group_mask),
// sixteen bytes at a time. A signed comparison with 0x20 finds both the
// control bytes and 0x80 to 0xFF, which are negative as signed bytes.
std::uint64_t ascii_mask_sse2(const unsigned char* group, std::uint64_t& octal,
                              std::uint64_t& line_ends, std::uint64_t& questions) {
    const auto equal = [](__m128i bytes, char value) {
        return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(value));
    };
    const auto bits = [](__m128i found) {
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(found)));
    };
    std::uint64_t mask = 0;
    octal = 0;
    line_ends = 0;
    questions = 0;
    for (std::size_t offset = 0; offset < group_size; offset += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group + offset));
        const __m128i ends = _mm_or_si128(equal(bytes, '\n'), equal(bytes, '\r'));
        const __m128i named = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(equal(bytes, '\t'), equal(bytes, '\v')), ends),
            _mm_or_si128(_mm_or_si128(equal(bytes, '"'), equal(bytes, '\'')), equal(bytes, '\\')));
        const __m128i unprintable =
            _mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)), equal(bytes, 0x7F));
        mask |= bits(_mm_or_si128(named, unprintable)) << offset;
        octal |= bits(_mm_andnot_si128(named, unprintable)) << offset;
        line_ends |= bits(ends) << offset;
        questions |= bits(equal(bytes, '?')) << offset;
    }
    return mask;
}

}  // namespace

std::size_t encode_block_sse2(char* in, std::size_t size, char* out) {
    return encode_groups<special_mask_sse2, copy_group, encode_dense_bytewise, count_bits,
                         dense_from_bytewise>(in, size, out);
}

std::size_t encode_ascii_block_sse2(char* in, std::size_t size, char* out) {
    return encode_ascii_groups<ascii_mask_sse2, copy_group, encode_dense_ascii_bytewise, count_bits,
                               dense_from_bytewise>(in, size, out);
}

#else

std::size_t encode_block_sse2(char* in, std::size_t size, char* out) {
    return encode_block_portable(in, size, out);
}

std::size_t encode_ascii_block_sse2(char* in, std::size_t size, char* out) {
    return encode_ascii_block_portable(in, size, out);
}

#endif
