// The portable block encoders, of cquote's encoding and of the ASCII one:
// plain C++ for any processor, and the ones the others are checked against.
// Each marks a group's special bytes from a table of what each byte is, a
// byte at a time, and writes a dense group's bytes from the table of
// encodings.

#include <array>
#include <cstddef>
#include <cstdint>

#include "block_encoder.h"
#include "block_encoder_kernel.h"

namespace {

// What each byte is, for the plain classification: bit 0 for a special byte,
// bit 1 for a line end.
constexpr std::array<unsigned char, 256> make_classes() {
    std::array<unsigned char, 256> classes{};
    for (std::size_t byte = 0; byte < classes.size(); ++byte) {
        const bool special = escape_of(static_cast<unsigned char>(byte)) != nullptr;
        const bool line_end = byte == '\n' || byte == '\r';
        classes[byte] = static_cast<unsigned char>((special ? 1U : 0U) | (line_end ? 2U : 0U));
    }
    return classes;
}

constexpr std::array<unsigned char, 256> classes = make_classes();

// Bit i is set for each byte i of the group that is special; in `line_ends`,
// for each that is a line feed or carriage return.
std::uint64_t special_mask_portable(const unsigned char* group, std::uint64_t& line_ends) {
    std::uint64_t mask = 0;
    line_ends = 0;
    for (std::size_t i = 0; i < group_size; ++i) {
        const unsigned kind = classes[group[i]];
        mask |= static_cast<std::uint64_t>(kind & 1U) << i;
        line_ends |= static_cast<std::uint64_t>(kind >> 1) << i;
    }
    return mask;
}

// What each byte is in the ASCII encoding: bit 0 for a byte that always
// takes an escape, bit 1 for an octal one, bit 2 for a line end, bit 3 for
// a '?'.
constexpr std::array<unsigned char, 256> make_ascii_classes() {
    std::array<unsigned char, 256> ascii_classes{};
    for (std::size_t byte = 0; byte < ascii_classes.size(); ++byte) {
        const auto value = static_cast<unsigned char>(byte);
        const bool octal = is_octal_escaped(value);
        const bool escaped = octal || escape_of(value) != nullptr;
        ascii_classes[byte] =
            static_cast<unsigned char>((escaped ? 1U : 0U) | (octal ? 2U : 0U) |
                                       (classes[byte] & 2U) << 1 | (byte == '?' ? 8U : 0U));
    }
    return ascii_classes;
}

constexpr std::array<unsigned char, 256> ascii_classes = make_ascii_classes();

// The marks of a group for the ASCII encoding (see ascii_group_mask), a
// byte at a time.
std::uint64_t ascii_mask_portable(const unsigned char* group, std::uint64_t& octal,
                                  std::uint64_t& line_ends, std::uint64_t& questions) {
    std::uint64_t mask = 0;
    octal = 0;
    line_ends = 0;
    questions = 0;
    for (std::size_t i = 0; i < group_size; ++i) {
        const unsigned kind = ascii_classes[group[i]];
        mask |= static_cast<std::uint64_t>(kind & 1U) << i;
        octal |= static_cast<std::uint64_t>(kind >> 1 & 1U) << i;
        line_ends |= static_cast<std::uint64_t>(kind >> 2 & 1U) << i;
        questions |= static_cast<std::uint64_t>(kind >> 3) << i;
    }
    return mask;
}

}  // namespace

std::size_t encode_ascii_block_portable(char* in, std::size_t size, char* out) {
    return encode_ascii_groups<ascii_mask_portable, copy_group, encode_dense_ascii_bytewise,
                               count_bits, dense_from_bytewise>(in, size, out);
}

std::size_t encode_block_portable(char* in, std::size_t size, char* out) {
    return encode_groups<special_mask_portable, copy_group, encode_dense_bytewise, count_bits,
                         dense_from_bytewise>(in, size, out);
}
