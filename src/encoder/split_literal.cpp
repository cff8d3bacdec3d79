#include "split_literal.h"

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

}  // namespace

std::ostream& encode_split_literal(std::istream& in, std::ostream& out,
                                   literal_workspace& workspace, int& write_error) {
    // The encoding holds a raw line feed only where a literal ends: the
    // encoder writes an input line end as an escape, a closing quote, a line
    // feed and an opening quote, and every other byte as itself or as a
    // two-character escape. So the characters of a literal so far are
    // counted from the last line feed, and a literal that would pass the
    // limit is closed and a new one opened, at the limit or one character
    // before it where the limit falls between an escape's two characters.
    // The join of the pieces is the literal unsplit.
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
        const std::size_t end = encode_block(input, size, encoded);
        std::size_t start = 0;
        while (written && start < end) {
            const auto* const line_feed =
                static_cast<const char*>(std::memchr(encoded + start, '\n', end - start));
            // The literal's characters in this block: up to its closing quote.
            const std::size_t content_end =
                line_feed != nullptr ? static_cast<std::size_t>(line_feed - encoded) - 1 : end;
            while (written && run + (content_end - start) > max_literal_characters) {
                std::size_t cut = start + (max_literal_characters - run);
                // From `start`, which is never inside an escape, an odd run
                // of backslashes before the cut ends in an escape's first.
                if (trailing_backslashes(encoded, start, cut) % 2 != 0) {
                    --cut;
                }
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
