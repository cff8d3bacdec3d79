#ifndef CQUOTE_BLOCK_ENCODER_H
#define CQUOTE_BLOCK_ENCODER_H

#include <cstddef>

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
// - `out` must have room for `max_encoded_size * size + block_slack` bytes.
// Each returns the length of the encoding written at `out`.

// The longest encoding of one byte: a line end, written as \n"<LF>".
constexpr std::size_t max_encoded_size = 5;
constexpr std::size_t block_slack = 128;

// The encoders take their input in groups of this many bytes.
constexpr std::size_t group_size = 64;

// The fastest encoder this processor can run, chosen at each call (the
// check is cheap beside a block).
std::size_t encode_block(char* in, std::size_t size, char* out);

// The encoders that encode_block chooses from, for the tests: plain C++ for
// any processor, SSE2 where the compiler targets x86-64, and AVX2, which is
// only used where `has_avx2_encoder` says the processor has it. Where an
// instruction set is not available to the build, its encoder is the plain one.
std::size_t encode_block_portable(char* in, std::size_t size, char* out);
std::size_t encode_block_sse2(char* in, std::size_t size, char* out);
std::size_t encode_block_avx2(char* in, std::size_t size, char* out);
bool has_avx2_encoder();

#endif
