#ifndef CQUOTE_BLOCK_ENCODER_KERNEL_H
#define CQUOTE_BLOCK_ENCODER_KERNEL_H

// What the block encoders share, each compiled in its own file for its own
// instruction set (block_encoder_portable.cpp, block_encoder_sse2.cpp,
// block_encoder_avx2.cpp): which processor and compiler the build has, the
// escapes and their table, and the group loop that each encoder fills in
// with its own ways of finding the special bytes, copying a group and
// encoding a dense one.
//
// Everything here has internal linkage (an anonymous namespace), so that
// each file gets a copy of its own, compiled for its instruction set, and
// the linker never takes one file's copy of an inline function for
// another's: the portable encoder cannot end up calling code built for AVX2.
//
// The bytes are taken in groups of 64. Two bit masks mark the special bytes
// of a group and, among them, the line ends; vector instructions find them
// where the processor has them. What follows depends on how many there are.
//
// A group with few special bytes (ordinary text) is encoded sparsely: the
// encoder walks the set bits, copying the run of ordinary bytes before each
// special byte with one fixed-size copy of a whole group, and writing the
// special byte's escape from a table. The copies run past the end of what is
// kept; what follows overwrites it, or it lies in the slack the caller
// leaves.
//
// A group dense with special bytes (JSON, CSV, code full of strings) would
// cost a whole-group copy for each of them, so it is encoded densely instead:
// each byte's encoding is written from the table in turn, or, with AVX2,
// eight bytes at a time by a shuffle that doubles each escaped byte.
//
// A block that does not end on a whole group is padded to one with bytes
// that are copied as they are (zero bytes; spaces for the ASCII encoding).
// Each of them is copied as one byte at the very end of the output, so the
// padding is taken off again by shortening the result.
//
// The same loop, with marks of its own, writes the ASCII encoding that
// cquote-embed writes (block_encoder.h): there an escape has two
// characters, four in octal, or five for a line end, and a '?' is escaped
// where the byte before it is one.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "block_encoder.h"

#if defined(__x86_64__) || defined(_M_X64) || defined(_M_AMD64)
#define CQUOTE_X86_64 1
#include <immintrin.h>
#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#endif
#else
#define CQUOTE_X86_64 0
#endif

// GCC and Clang compile a function for an instruction set beyond the
// target's only when told so; MSVC compiles AVX2 intrinsics anywhere.
#if CQUOTE_X86_64 && (defined(__GNUC__) || defined(__clang__))
#define CQUOTE_TARGET_AVX2 __attribute__((target("avx2,bmi,popcnt")))
#define CQUOTE_HAVE_AVX2 1
#elif CQUOTE_X86_64 && defined(_MSC_VER)
#define CQUOTE_TARGET_AVX2
#define CQUOTE_HAVE_AVX2 1
#else
#define CQUOTE_HAVE_AVX2 0
#endif

// The group loop is written once and inlined into each encoder, so that it is
// compiled for that encoder's instruction set.
#if defined(__GNUC__) || defined(__clang__)
#define CQUOTE_ALWAYS_INLINE inline __attribute__((always_inline))
#elif defined(_MSC_VER)
#define CQUOTE_ALWAYS_INLINE __forceinline
#else
#define CQUOTE_ALWAYS_INLINE inline
#endif

namespace {

// The escape of a special byte, or nullptr for a byte that is copied as it is.
constexpr const char* escape_of(unsigned char byte) {
    switch (byte) {
        case '\n':
            return "\\n\"\n\"";
        case '\r':
            return "\\r\"\n\"";
        case '\t':
            return "\\t";
        case '\v':
            return "\\v";
        case '"':
            return "\\\"";
        case '\'':
            return "\\'";
        case '\\':
            return "\\\\";
        default:
            return nullptr;
    }
}

// Each byte's encoding, at most five bytes, is stored in eight, so that it is
// written with one eight-byte copy; the bytes past its end are overwritten by
// what follows. The last of the eight holds the encoding's length.
constexpr std::size_t encoding_stride = 8;
constexpr std::size_t length_index = encoding_stride - 1;
static_assert(max_encoded_size < length_index, "an encoding and its length fit in one entry");
using encoding = std::array<char, encoding_stride>;
using encoding_table = std::array<encoding, 256>;

constexpr encoding_table make_encodings() {
    encoding_table table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte) {
        encoding& entry = table[byte];
        const char* escape = escape_of(static_cast<unsigned char>(byte));
        if (escape == nullptr) {
            entry[0] = static_cast<char>(byte);
            entry[length_index] = 1;
        } else {
            std::size_t length = 0;
            for (; escape[length] != '\0'; ++length) {
                entry[length] = escape[length];
            }
            entry[length_index] = static_cast<char>(length);
        }
    }
    return table;
}

constexpr encoding_table encodings = make_encodings();

// The ASCII encoding's bytes that are written as three-digit octal escapes:
// those that are neither printable ASCII nor have an escape of their own.
constexpr bool is_octal_escaped(unsigned char byte) {
    return (byte < 0x20 || byte >= 0x7F) && escape_of(byte) == nullptr;
}

// The ASCII encoding's two tables: [1] each byte's escape (for a '?', \?,
// which only a '?' after a '?' takes; for a byte that is never escaped,
// itself), and [0] each byte as it is. A group's mask of the bytes to
// escape picks between them, a byte at a time.
using ascii_encoding_tables = std::array<encoding_table, 2>;

constexpr ascii_encoding_tables make_ascii_encodings() {
    ascii_encoding_tables tables{};
    for (std::size_t byte = 0; byte < tables[0].size(); ++byte) {
        tables[0][byte][0] = static_cast<char>(byte);
        tables[0][byte][length_index] = 1;
        encoding& entry = tables[1][byte];
        entry = encodings[byte];
        if (is_octal_escaped(static_cast<unsigned char>(byte))) {
            entry[0] = '\\';
            entry[1] = static_cast<char>('0' + (byte >> 6));
            entry[2] = static_cast<char>('0' + ((byte >> 3) & 7U));
            entry[3] = static_cast<char>('0' + (byte & 7U));
            entry[length_index] = 4;
        } else if (byte == '?') {
            entry[0] = '\\';
            entry[1] = '?';
            entry[length_index] = 2;
        }
    }
    return tables;
}

constexpr ascii_encoding_tables ascii_encodings = make_ascii_encodings();

// The index of the lowest set bit of a mask that is not zero.
CQUOTE_ALWAYS_INLINE unsigned lowest_bit(std::uint64_t mask) {
#if defined(__GNUC__) || defined(__clang__)
    return static_cast<unsigned>(__builtin_ctzll(mask));
#elif defined(_MSC_VER) && CQUOTE_X86_64
    unsigned long index = 0;
    _BitScanForward64(&index, mask);
    return static_cast<unsigned>(index);
#else
    unsigned index = 0;
    for (; (mask & 1U) == 0; mask >>= 1) {
        ++index;
    }
    return index;
#endif
}

// The number of set bits, in plain arithmetic; the AVX2 encoder has an
// instruction for it.
CQUOTE_ALWAYS_INLINE unsigned count_bits(std::uint64_t mask) {
    mask = mask - ((mask >> 1) & 0x5555555555555555U);
    mask = (mask & 0x3333333333333333U) + ((mask >> 2) & 0x3333333333333333U);
    mask = (mask + (mask >> 4)) & 0x0F0F0F0F0F0F0F0FU;
    return static_cast<unsigned>((mask * 0x0101010101010101U) >> 56);
}

// Copies a whole group from `from` to `to`.
using group_copy = void (*)(char* to, const unsigned char* from);

CQUOTE_ALWAYS_INLINE void copy_group(char* to, const unsigned char* from) {
    std::memcpy(to, from, group_size);
}

// Encodes the group of 64 bytes at `group`, whose special bytes are the set
// bits of `specials`, with the escapes of `table`; among them, the octal
// escapes of the ASCII encoding are those of `octal` and the line ends those
// of `line_ends`. Returns the end of what it wrote. Before each special byte
// the run of ordinary bytes from `start` is copied (with the rest of the
// group after it, which later copies overwrite), then the byte's escape.
// Where each run goes follows from the escapes before it: each adds one
// byte to the output, an octal escape three, a line end four. Counting those
// from the masks, not from the table, keeps the table's loads out of the
// chain from one step to the next.
template <group_copy copy>
CQUOTE_ALWAYS_INLINE char* encode_sparse(const unsigned char* group, std::uint64_t specials,
                                         std::uint64_t octal, std::uint64_t line_ends,
                                         const encoding_table& table, char* out) {
    std::size_t start = 0;  // the first byte of the group not yet written
    std::size_t added = 0;  // the bytes that the escapes so far have added
    while (specials != 0) {
        const std::size_t special = lowest_bit(specials);
        specials &= specials - 1;
        char* const run = out + start + added;
        copy(run, group + start);
        std::memcpy(run + (special - start), table[group[special]].data(), encoding_stride);
        added += 1 + 2 * ((octal >> special) & 1U) + 3 * ((line_ends >> special) & 1U);
        start = special + 1;
    }
    copy(out + start + added, group + start);
    return out + group_size + added;
}

// Encodes `count` bytes one at a time from the table: one load, one store and
// one addition a byte, whatever the byte. Writes up to seven bytes past the
// end it returns.
CQUOTE_ALWAYS_INLINE char* encode_bytewise(const unsigned char* bytes, std::size_t count,
                                           char* out) {
    for (std::size_t i = 0; i < count; ++i) {
        const encoding& entry = encodings[bytes[i]];
        std::memcpy(out, entry.data(), encoding_stride);
        out += static_cast<unsigned char>(entry[length_index]);
    }
    return out;
}

// The most a dense group's stores reach past the end of its encoding: the
// AVX2 encoder's stores of sixteen bytes start no later than the end of
// what eight bytes encode to.
constexpr std::size_t dense_overshoot = 16;

// Past this many special bytes in a group, dense encoding costs less than a
// copy for each, judged from the instructions each way takes: text whose
// groups hold a dozen or so (indented JSON, CSV) is encoded sparsely by the
// table, which writes a byte at a time, and densely by the shuffle, which
// writes eight.
constexpr unsigned dense_from_bytewise = 20;
constexpr unsigned dense_from_shuffle = 8;

// Pads the block to whole groups with `filler`, a byte that the encoding
// copies as it is, and returns how many were added.
inline std::size_t pad_to_groups(char* in, std::size_t size, char filler) {
    const std::size_t padding = (group_size - size % group_size) % group_size;
    std::memset(in + size, filler, padding);
    return padding;
}

// The group encoders the block loop chooses between: sparse, with `copy`,
// or dense.
using group_encoder = char* (*)(const unsigned char* group, std::uint64_t specials,
                                std::uint64_t line_ends, char* out);

CQUOTE_ALWAYS_INLINE char* encode_dense_bytewise(const unsigned char* group,
                                                 std::uint64_t /*specials*/,
                                                 std::uint64_t /*line_ends*/, char* out) {
    return encode_bytewise(group, group_size, out);
}

// Encodes the block group by group, marking each group's special bytes with
// `special_mask`; a group with more than `dense_from` of them goes to
// `dense`, any other is encoded sparsely with `copy`. Inlined into each
// encoder, so that all of it is compiled for that encoder's instructions.
template <std::uint64_t (*special_mask)(const unsigned char*, std::uint64_t&), group_copy copy,
          group_encoder dense, unsigned (*count)(std::uint64_t), unsigned dense_from>
CQUOTE_ALWAYS_INLINE std::size_t encode_groups(char* in, std::size_t size, char* out) {
    const std::size_t padding = pad_to_groups(in, size, '\0');
    const auto* group = reinterpret_cast<const unsigned char*>(in);
    const unsigned char* const end = group + size + padding;
    char* written = out;
    for (; group != end; group += group_size) {
        std::uint64_t line_ends = 0;
        const std::uint64_t specials = special_mask(group, line_ends);
        if (count(specials) > dense_from) {
            written = dense(group, specials, line_ends, written);
        } else {
            written = encode_sparse<copy>(group, specials, 0, line_ends, encodings, written);
        }
    }
    return static_cast<std::size_t>(written - out) - padding;
}

// The ASCII encoding of `count` bytes dense with bytes to escape, a byte at
// a time: each byte's escape where `specials` has its bit, else the byte.
CQUOTE_ALWAYS_INLINE char* encode_ascii_bytewise(const unsigned char* bytes, std::size_t count,
                                                 std::uint64_t specials, char* out) {
    for (std::size_t i = 0; i < count; ++i) {
        const encoding& entry = ascii_encodings[(specials >> i) & 1U][bytes[i]];
        std::memcpy(out, entry.data(), encoding_stride);
        out += static_cast<unsigned char>(entry[length_index]);
    }
    return out;
}

// A dense group of the ASCII encoding, whose bytes to escape are those of
// `specials`, among them the octal escapes of `octal` and the line ends of
// `line_ends`.
using ascii_dense_encoder = char* (*)(const unsigned char* group, std::uint64_t specials,
                                      std::uint64_t octal, std::uint64_t line_ends, char* out);

CQUOTE_ALWAYS_INLINE char* encode_dense_ascii_bytewise(const unsigned char* group,
                                                       std::uint64_t specials,
                                                       std::uint64_t /*octal*/,
                                                       std::uint64_t /*line_ends*/, char* out) {
    return encode_ascii_bytewise(group, group_size, specials, out);
}

// How an encoder of the ASCII encoding marks a group's bytes: returns the
// mask of the bytes that always take an escape (cquote's seven and the
// octal ones), and sets `octal` to those of them written in octal,
// `line_ends` to the line feeds and carriage returns, and `questions` to
// every '?'.
using ascii_group_mask = std::uint64_t (*)(const unsigned char* group, std::uint64_t& octal,
                                           std::uint64_t& line_ends, std::uint64_t& questions);

// The ASCII encoding of a block, group by group, as encode_groups does
// cquote's. A '?' whose byte before it (in this group or at the end of the
// last) is a '?' is escaped too. A group with more than `dense_from` bytes
// to escape goes to `dense`: random bytes are mostly such groups, text
// hardly ever.
template <ascii_group_mask mask, group_copy copy, ascii_dense_encoder dense,
          unsigned (*count)(std::uint64_t), unsigned dense_from>
CQUOTE_ALWAYS_INLINE std::size_t encode_ascii_groups(char* in, std::size_t size, char* out) {
    const std::size_t padding = pad_to_groups(in, size, ' ');
    const auto* group = reinterpret_cast<const unsigned char*>(in);
    const unsigned char* const end = group + size + padding;
    char* written = out;
    std::uint64_t question_before = 0;  // bit 0: the byte before the group is a '?'
    for (; group != end; group += group_size) {
        std::uint64_t octal = 0;
        std::uint64_t line_ends = 0;
        std::uint64_t questions = 0;
        std::uint64_t specials = mask(group, octal, line_ends, questions);
        specials |= questions & (questions << 1 | question_before);
        question_before = questions >> (group_size - 1);
        if (count(specials) > dense_from) {
            written = dense(group, specials, octal, line_ends, written);
        } else {
            written =
                encode_sparse<copy>(group, specials, octal, line_ends, ascii_encodings[1], written);
        }
    }
    return static_cast<std::size_t>(written - out) - padding;
}

}  // namespace

// What a group may write past its encoding: a whole-group copy, or a dense
// group's stores. With up to a group less one of padding before that end,
// the slack covers both.
static_assert(dense_overshoot <= group_size && encoding_stride <= group_size,
              "a dense group writes no further past its end than a sparse one");

#endif
