#include "split_literal.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <istream>
#include <ostream>

#include "block_encoder.h"

namespace {

// The encoder's parts of the workspace: a block of input, its encoding, and
// the output with the literals split, written in whole multiples of
// `write_size` while input flows.
constexpr std::size_t input_room = block_size + block_slack;
constexpr std::size_t encoded_room = encoded_size_bound(block_size);
constexpr std::size_t output_room = literal_workspace_size - input_room - encoded_room;
static_assert(output_room >= write_size, "the output has room for a write");

// The output buffer of encode_split_literal: output[0, used) waits to be
// written.
bool put(std::ostream& out, char* output, std::size_t& used, const char* data, std::size_t size,
         int& write_error) {
    while (size > 0) {
        const std::size_t taken = std::min(size, output_room - used);
        std::memcpy(output + used, data, taken);
        used += taken;
        data += taken;
        size -= taken;
        if (used == output_room) {
            errno = 0;
            if (!out.write(output, static_cast<std::streamsize>(used))) {
                write_error = errno;
                return false;
            }
            used = 0;
        }
    }
    return true;
}

// The number of backslashes that end encoded[from, to).
std::size_t trailing_backslashes(const char* encoded, std::size_t from, std::size_t to) {
    std::size_t count = 0;
    while (to > from && encoded[to - 1] == '\\') {
        --to;
        ++count;
    }
    return count;
}

bool is_octal_digit(char c) { return c >= '0' && c <= '7'; }

// `cut`, or the start of the escape that a cut there would fall inside, in
// the ASCII encoding at `encoded`; `from` (before `cut`) is never inside an
// escape. An escape has two characters, or four in octal (\351), so one that
// holds the cut starts at one of the three characters before it. A backslash
// there starts an escape where the run of backslashes that ends with it,
// counted from `from`, is odd: a run begins between escapes, and is made of
// escaped backslashes, two characters each, then perhaps an escape's first.
std::size_t whole_escape_cut(const char* encoded, std::size_t from, std::size_t cut) {
    for (std::size_t back = 1; back <= 3 && back <= cut - from; ++back) {
        const std::size_t at = cut - back;
        if (encoded[at] == '\\' && trailing_backslashes(encoded, from, at + 1) % 2 != 0) {
            const std::size_t length = is_octal_digit(encoded[at + 1]) ? 4 : 2;
            return length > back ? at : cut;
        }
    }
    return cut;
}

// The bytes of one piece of encode_literal_pieces: even at the longest
// escape of every byte, its literals have at most max_literal_characters
// characters between their quotes.
constexpr std::size_t piece_bytes = max_literal_characters / max_encoded_size;

// The memory of encode_literal_pieces, in static storage: nothing is
// allocated per piece. The encoder may read and overwrite block_slack bytes
// past its input.
std::array<char, piece_bytes + block_slack> piece_in;
std::array<char, encoded_size_bound(piece_bytes)> piece_encoded;

// Writes `size` bytes (at most piece_bytes) as one piece of
// encode_literal_pieces.
void write_piece(std::ostream& out, const char* data, std::size_t size) {
    std::memcpy(piece_in.data(), data, size);
    const std::size_t length = encode_ascii_block(piece_in.data(), size, piece_encoded.data());
    const char* const text = piece_encoded.data();
    out.put('"');
    // A line end at the end leaves an empty literal open: it is not written.
    if (length >= 2 && text[length - 1] == '"' && text[length - 2] == '\n') {
        out.write(text, static_cast<std::streamsize>(length - 2));
    } else {
        out.write(text, static_cast<std::streamsize>(length));
        out.put('"');
    }
}

}  // namespace

std::ostream& encode_literal_pieces(const char* data, std::size_t size, std::ostream& out) {
    if (size == 0) {
        out << "\"\"";
    }
    for (std::size_t start = 0; start < size; start += piece_bytes) {
        if (start > 0) {
            out.put('\n');
        }
        write_piece(out, data + start, std::min(piece_bytes, size - start));
    }
    return out;
}

std::ostream& encode_split_literal(std::istream& in, std::ostream& out,
                                   literal_workspace& workspace, int& write_error) {
    // The encoding holds a raw line feed only where a literal ends: the
    // encoder writes an input line end as an escape, a closing quote, a line
    // feed and an opening quote, and every other byte as itself or as an
    // escape of two or four characters. So the characters of a literal so
    // far are counted from the last line feed, and a literal that would pass
    // the limit is closed and a new one opened, at the limit or up to three
    // characters before it where the limit falls inside an escape. The join
    // of the pieces is the literal unsplit. Every character is ASCII, so a
    // cut between escapes is valid for every compiler even where it parts
    // the escapes of one UTF-8 character's bytes: what a compiler checks of
    // the source's encoding is its characters, all ASCII, not the bytes the
    // escapes spell.
    in.unsetf(std::ios_base::skipws);
    write_error = 0;
    if (!out) {
        return out;
    }
    char* const input = workspace.data();
    char* const encoded = input + input_room;
    char* const output = encoded + encoded_room;
    std::size_t used = 0;
    std::size_t run = 0;  // characters of the open literal so far
    int read_error = 0;
    bool written = put(out, output, used, "\"", 1, write_error);
    while (written) {
        errno = 0;
        in.read(input, static_cast<std::streamsize>(block_size));
        if (in.bad()) {
            read_error = errno;
        }
        const auto size = static_cast<std::size_t>(in.gcount());
        if (size == 0) {
            break;
        }
        const std::size_t end = encode_ascii_block(input, size, encoded);
        std::size_t start = 0;
        while (written && start < end) {
            const auto* const line_feed =
                static_cast<const char*>(std::memchr(encoded + start, '\n', end - start));
            // The literal's characters in this block: up to its closing quote.
            const std::size_t content_end =
                line_feed != nullptr ? static_cast<std::size_t>(line_feed - encoded) - 1 : end;
            while (written && run + (content_end - start) > max_literal_characters) {
                // `start` is never inside an escape.
                const std::size_t cut =
                    whole_escape_cut(encoded, start, start + (max_literal_characters - run));
                written = put(out, output, used, encoded + start, cut - start, write_error) &&
                          put(out, output, used, "\"\n\"", 3, write_error);
                start = cut;
                run = 0;
            }
            if (!written) {
                break;
            }
            if (line_feed == nullptr) {
                written = put(out, output, used, encoded + start, end - start, write_error);
                run += end - start;
                start = end;
            } else {
                // The closing quote, the line feed and the next opening quote.
                const std::size_t next = content_end + 3;
                written = put(out, output, used, encoded + start, next - start, write_error);
                run = 0;
                start = next;
            }
        }
        if (in.eof() || in.bad()) {
            break;
        }
    }
    if (written && put(out, output, used, "\"\n", 2, write_error) && used > 0) {
        errno = 0;
        if (!out.write(output, static_cast<std::streamsize>(used))) {
            write_error = errno;
        }
    }
    if (in.bad()) {
        errno = read_error;
    } else if (!out) {
        errno = write_error;
    }
    return out;
}
