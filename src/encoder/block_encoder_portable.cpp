// The portable block encoder: plain C++ for any processor, and the one the
// others are checked against. It marks a group's special bytes from a table
// of what each byte is, a byte at a time, and writes a dense group's bytes
// from the table of encodings.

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

}  // namespace

std::size_t encode_block_portable(char* in, std::size_t size, char* out) {
    return encode_groups<special_mask_portable, copy_group, encode_dense_bytewise, count_bits,
                         dense_from_bytewise>(in, size, out);
}
