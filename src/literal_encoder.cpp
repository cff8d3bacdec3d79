#include "literal_encoder.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <istream>
#include <ostream>

// The encoder moves the bytes through the streams in fixed-size blocks: it
// takes whatever the input stream has ready (waiting only when it has
// nothing), encodes the block into a second block large enough for the worst
// case, and writes that with one call. Memory is the two blocks, whatever the
// length of the input or of its lines, and output follows input block by
// block, so the encoder can sit in a pipe.

namespace {

constexpr std::size_t block_size = 16 * 1024;

// The longest encoding of one byte: a line end becomes \n"<LF>" (five bytes).
constexpr std::size_t max_encoded_size = 5;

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

constexpr std::array<bool, 256> make_special_table() {
    std::array<bool, 256> table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte) {
        table[byte] = escape_of(static_cast<unsigned char>(byte)) != nullptr;
    }
    return table;
}

constexpr std::array<bool, 256> is_special = make_special_table();

// Encodes `size` bytes of `in` into `out`, which must have room for
// `size * max_encoded_size` bytes. Returns the number of bytes written.
std::size_t encode_block(const char* in, std::size_t size, char* out) {
    char* next = out;
    for (std::size_t i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(in[i]);
        if (!is_special[byte]) {
            *next++ = in[i];
            continue;
        }
        const char* escape = escape_of(byte);
        const std::size_t length = std::strlen(escape);
        std::memcpy(next, escape, length);
        next += length;
    }
    return static_cast<std::size_t>(next - out);
}

// Fills `block` with the bytes the input has ready, waiting for at least one
// when it has none. Returns 0 at the end of the input; the stream is then left
// failed, as a failed single-character extraction leaves it.
std::streamsize read_block(std::istream& in, char* block) {
    const auto capacity = static_cast<std::streamsize>(block_size);
    const std::streamsize ready = in.readsome(block, capacity);
    if (ready > 0) {
        return ready;
    }
    const std::istream::int_type first = in.get();
    if (std::istream::traits_type::eq_int_type(first, std::istream::traits_type::eof())) {
        return 0;
    }
    block[0] = std::istream::traits_type::to_char_type(first);
    return 1 + in.readsome(block + 1, capacity - 1);
}

}  // namespace

std::ostream& encode_literal(std::istream& in, std::ostream& out) {
    in.unsetf(std::ios_base::skipws);
    out.write("\"", 1);

    std::array<char, block_size> input;
    std::array<char, block_size * max_encoded_size> output;
    for (;;) {
        const std::streamsize size = read_block(in, input.data());
        if (size == 0) {
            break;
        }
        // A failed output still lets the input be read to its end.
        if (out) {
            const std::size_t encoded =
                encode_block(input.data(), static_cast<std::size_t>(size), output.data());
            out.write(output.data(), static_cast<std::streamsize>(encoded));
        }
    }

    out.write("\"\n", 2);
    return out;
}
