#include "literal_encoder.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <istream>
#include <ostream>

#include "block_encoder.h"

// The encoder moves the bytes through the streams in blocks: it takes what
// the input has ready, up to a block, encodes it into an output buffer that
// has room for the worst case, and writes the whole multiples of
// `write_size` in the buffer as soon as there are any. Whenever the input has
// nothing ready, everything encoded so far is written and flushed before the
// encoder waits for more, so output follows input as it would through `cat`:
// a pipe or a terminal that pauses sees the lines that came before the
// pause. While input flows, reads are whole blocks and writes whole
// multiples of `write_size`. An input that never waits (the caller says so)
// has nothing to pass on before a read: its output stays in the buffer
// until the input ends, but for the whole multiples of `write_size`.
//
// The rest of a write, less than `write_size`, stays where it is: the next
// encodings follow it, and it is moved to the front of the buffer only once
// the buffer has no room left for the encoding of another block.
//
// Both buffers live in the workspace, so nothing is allocated; memory use does
// not depend on the length of the input or of its lines.

namespace {

// The output buffer holds the rest of a write (less than `write`), the
// encoding of a block after it, and spare room of `write` bytes, so that the
// rest is moved about every other write instead of after each.
constexpr std::size_t output_size(std::size_t block, std::size_t write) {
    return 2 * write + max_encoded_size * block + block_slack;
}
constexpr std::size_t workspace_size(std::size_t block, std::size_t write) {
    return block + block_slack + output_size(block, write);
}
static_assert(workspace_size(block_size, write_size) == literal_workspace_size,
              "the header states the workspace's size");
static_assert(workspace_size(stack_block_size, stack_write_size) == stack_workspace_size,
              "the header states the stack's workspace size");

// Takes up to `size` bytes that the input has ready, without waiting for
// more, into `block`; returns how many. `ready` counts the bytes the stream
// last said it holds (for a file, the rest of it), and the stream is asked
// again only once they are used up: a file costs one question, not one a
// block. Saves errno in `error` when the read leaves the stream bad, since
// later calls may change errno.
std::size_t read_ready(std::istream& in, char* block, std::size_t size, std::streamsize& ready,
                       int& error) {
    if (ready <= 0) {
        ready = in.good() ? in.rdbuf()->in_avail() : 0;
        if (ready <= 0) {
            ready = 0;
            return 0;
        }
    }
    errno = 0;
    in.read(block, std::min(ready, static_cast<std::streamsize>(size)));
    if (in.bad()) {
        error = errno;
    }
    const std::streamsize got = in.gcount();
    ready -= got;
    return static_cast<std::size_t>(got);
}

// Waits for at least one byte, then takes what else is ready, up to a block.
// Returns 0 at the end of the input, leaving the stream failed as a failed
// single-character extraction does.
std::size_t read_waiting(std::istream& in, char* block, std::size_t size, std::streamsize& ready,
                         int& error) {
    errno = 0;
    const std::istream::int_type first = in.get();
    if (first == std::istream::traits_type::eof()) {
        if (in.bad()) {
            error = errno;
        }
        return 0;
    }
    block[0] = std::istream::traits_type::to_char_type(first);
    return 1 + read_ready(in, block + 1, size - 1, ready, error);
}

// Writes the `size` bytes at `data`, and flushes the stream when `flush` is
// set. Returns false when the output has failed, saving errno in `error`.
bool send(std::ostream& out, const char* data, std::size_t size, bool flush, int& error) {
    errno = 0;
    out.write(data, static_cast<std::streamsize>(size));
    if (flush) {
        out.flush();
    }
    if (!out) {
        error = errno;
        return false;
    }
    return true;
}

// The conversion, with blocks of `block` bytes read into `workspace`, and
// whole multiples of `write` bytes written while input flows.
std::ostream& encode(std::istream& in, std::ostream& out, char* workspace, std::size_t block,
                     std::size_t write, int& write_error, bool input_may_wait) {
    // The reads below are unformatted and ignore the flag; it is turned off
    // as the interface promises, for a caller that goes on reading with >>.
    in.unsetf(std::ios_base::skipws);
    write_error = 0;
    if (!out) {
        return out;
    }
    char* const input = workspace;
    char* const output = input + block + block_slack;
    const std::size_t capacity = output_size(block, write);
    std::streamsize ready = 0;
    int read_error = 0;

    // The output not yet written is output[head, end).
    output[0] = '"';
    std::size_t head = 0;
    std::size_t end = 1;
    bool written = true;
    for (;;) {
        std::size_t size = read_ready(in, input, block, ready, read_error);
        if (size == 0) {
            if (input_may_wait) {
                written = send(out, output + head, end - head, true, write_error);
                head = end = 0;
                if (!written) {
                    break;
                }
            }
            size = read_waiting(in, input, block, ready, read_error);
            if (size == 0) {
                break;
            }
        }
        if (end + max_encoded_size * size + block_slack > capacity) {
            std::memmove(output, output + head, end - head);
            end -= head;
            head = 0;
        }
        end += encode_block(input, size, output + end);
        const std::size_t whole = (end - head) / write * write;
        if (whole > 0) {
            written = send(out, output + head, whole, false, write_error);
            if (!written) {
                break;
            }
            head += whole;
            if (head == end) {
                head = end = 0;
            }
        }
    }
    if (written) {
        output[end++] = '"';
        output[end++] = '\n';
        send(out, output + head, end - head, false, write_error);
    }
    if (in.bad()) {
        errno = read_error;
    } else if (!out) {
        errno = write_error;
    }
    return out;
}

}  // namespace

std::ostream& encode_literal(std::istream& in, std::ostream& out, literal_workspace& workspace,
                             int& write_error, bool input_may_wait) {
    return encode(in, out, workspace.data(), block_size, write_size, write_error, input_may_wait);
}

std::ostream& encode_literal(std::istream& in, std::ostream& out) {
    // Not initialised: only what is read and encoded is ever looked at.
    std::array<char, stack_workspace_size> workspace;
    int write_error = 0;
    return encode(in, out, workspace.data(), stack_block_size, stack_write_size, write_error, true);
}
