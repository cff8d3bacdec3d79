#ifndef CQUOTE_BLOCK_ENCODER_H
#define CQUOTE_BLOCK_ENCODER_H

#include <array>
#include <cstddef>
#include <utility>

// The encoding of a block of bytes held in memory, the inner loop of
// encode_literal. Each byte becomes its C string-literal form: line feed and
// carriage return become \n or \r, a closing quote, a line feed and an
// opening quote; tab, vertical tab, double quote, apostrophe and backslash
// become two-byte escapes; every other byte is copied.
//
// The encoders read and write in fixed-size pieces and may go past the ends
// of what they are given, so the caller leaves room:
// - `in` must be followed by `block_slack` bytes that may be read and
//   overwritten (their contents do not matter and are not kept);
// - `out` must have room for `encoded_size_bound(size)` bytes.
// Each returns the length of the encoding written at `out`, at most
// `max_encoded_size * size`.

// The longest encoding of one byte: a line end, written as \n"<LF>".
constexpr std::size_t max_encoded_size = 5;

// The encoders take their input in groups of this many bytes.
constexpr std::size_t group_size = 64;

// A block is padded to whole groups (up to a group less one byte), and the
// last group's encoding may be followed by one whole-group copy.
constexpr std::size_t block_slack = 2 * group_size;
static_assert(block_slack >= (group_size - 1) + group_size, "padding and one group copy");

// The room `out` needs for the encoding of `size` bytes.
constexpr std::size_t encoded_size_bound(std::size_t size) {
    return max_encoded_size * size + block_slack;
}

// The fastest encoder this processor can run. The processor is checked at
// the first call only: under a hypervisor one check takes microseconds, a
// good part of a block's encoding time.
std::size_t encode_block(char* in, std::size_t size, char* out);

// The encoders that encode_block chooses from, for the tests: plain C++ for
// any processor, SSE2 where the compiler targets x86-64, and AVX2, which is
// only used where `has_avx2_encoder` says the processor has it (with BMI1 and
// POPCNT, which every processor with AVX2 has). Each encodes groups with few
// special bytes and groups with many in different ways. Where an instruction
// set is not available to the build, its encoder is the plain one.
std::size_t encode_block_portable(char* in, std::size_t size, char* out);
std::size_t encode_block_sse2(char* in, std::size_t size, char* out);
std::size_t encode_block_avx2(char* in, std::size_t size, char* out);
bool has_avx2_encoder();

// An encoder, as each of the functions above.
using block_encoder = std::size_t (*)(char* in, std::size_t size, char* out);

// Each instruction set's encoder by name, for the tests, the benchmark and
// the fuzzer, which run every one that the processor can.
inline constexpr std::array<std::pair<const char*, block_encoder>, 3> block_encoders{{
    {"portable", encode_block_portable},
    {"sse2", encode_block_sse2},
    {"avx2", encode_block_avx2},
}};

// The encoding that cquote-embed writes into builds, in which every byte is
// printable ASCII or a line feed, so that every compiler reads the same
// bytes whatever its source character set, code page or checks of UTF-8:
// cquote's encoding, except that each byte that is neither printable ASCII
// nor one of the four with a named escape (tab, line feed, vertical tab,
// carriage return) is a three-digit octal escape: 0x00 to 0x1F, 0x7F and
// 0x80 to 0xFF, so 0xE9 is \351. Three digits end an octal escape, so a
// digit after one is the digit itself. A '?' that follows a '?' is written
// \?, so that no trigraph sequence forms whatever the compiler's mode. The
// rules of room and slack and the bound on the result are the block
// encoders' above.
std::size_t encode_ascii_block(char* in, std::size_t size, char* out);

// The ASCII encoders that encode_ascii_block chooses from, as the block
// encoders above.
std::size_t encode_ascii_block_portable(char* in, std::size_t size, char* out);
std::size_t encode_ascii_block_sse2(char* in, std::size_t size, char* out);
std::size_t encode_ascii_block_avx2(char* in, std::size_t size, char* out);

inline constexpr std::array<std::pair<const char*, block_encoder>, 3> ascii_block_encoders{{
    {"portable", encode_ascii_block_portable},
    {"sse2", encode_ascii_block_sse2},
    {"avx2", encode_ascii_block_avx2},
}};

// Whether this processor can run `encoder`, one of either table.
inline bool runs_here(block_encoder encoder) {
    return (encoder != encode_block_avx2 && encoder != encode_ascii_block_avx2) ||
           has_avx2_encoder();
}

#endif
