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
// has room for the worst case, and writes the output once the buffer could
// not hold the encoding of another block. Whenever the input has nothing
// ready, everything encoded so far is written and flushed before the encoder
// waits for more, so output follows input as it would through `cat`: a pipe
// or a terminal that pauses sees the lines that came before the pause. While
// input flows, reads and writes stay whole blocks.
//
// Both buffers live on the stack, so nothing is allocated; memory use does
// not depend on the length of the input or of its lines.

namespace {

// While input flows, output leaves in whole multiples of `write_size`, so
// that writes to a file start and end on page boundaries, as a file system
// takes them fastest; the rest waits in the buffer for the next write.
constexpr std::size_t input_size = block_size + block_slack;
constexpr std::size_t output_size = write_size + max_encoded_size * block_size + block_slack;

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
std::size_t read_waiting(std::istream& in, char* block, std::streamsize& ready, int& error) {
    errno = 0;
    const std::istream::int_type first = in.get();
    if (first == std::istream::traits_type::eof()) {
        if (in.bad()) {
            error = errno;
        }
        return 0;
    }
    block[0] = std::istream::traits_type::to_char_type(first);
    return 1 + read_ready(in, block + 1, block_size - 1, ready, error);
}

// Writes the `pending` bytes at `data`, and flushes the stream when `flush`
// is set. Returns false when the output has failed, saving errno in `error`.
bool send(std::ostream& out, const char* data, std::size_t& pending, bool flush, int& error) {
    errno = 0;
    out.write(data, static_cast<std::streamsize>(pending));
    pending = 0;
    if (flush) {
        out.flush();
    }
    if (!out) {
        error = errno;
        return false;
    }
    return true;
}

// Writes the whole multiples of `write_size` among the `pending` bytes at
// `data` and moves the rest to the start. Returns false when the output has
// failed, saving errno in `error`.
bool send_whole_writes(std::ostream& out, char* data, std::size_t& pending, int& error) {
    const std::size_t rest = pending % write_size;
    std::size_t whole = pending - rest;
    if (!send(out, data, whole, false, error)) {
        return false;
    }
    std::memmove(data, data + pending - rest, rest);
    pending = rest;
    return true;
}

}  // namespace

std::ostream& encode_literal(std::istream& in, std::ostream& out) {
    in.unsetf(std::ios_base::skipws);
    if (!out) {
        return out;
    }
    // Not initialised: only what is read and encoded is ever looked at.
    std::array<char, input_size> input;    // NOLINT(cppcoreguidelines-pro-type-member-init)
    std::array<char, output_size> output;  // NOLINT(cppcoreguidelines-pro-type-member-init)
    std::streamsize ready = 0;
    int read_error = 0;
    int write_error = 0;

    output[0] = '"';
    std::size_t pending = 1;
    bool written = true;
    for (;;) {
        std::size_t size = read_ready(in, input.data(), block_size, ready, read_error);
        if (size == 0) {
            written = send(out, output.data(), pending, true, write_error);
            if (!written) {
                break;
            }
            size = read_waiting(in, input.data(), ready, read_error);
            if (size == 0) {
                break;
            }
        }
        if (pending + max_encoded_size * size + block_slack > output.size()) {
            written = send_whole_writes(out, output.data(), pending, write_error);
            if (!written) {
                break;
            }
        }
        pending += encode_block(input.data(), size, output.data() + pending);
    }
    if (written) {
        output[pending++] = '"';
        output[pending++] = '\n';
        send(out, output.data(), pending, false, write_error);
    }
    if (in.bad()) {
        errno = read_error;
    } else if (!out) {
        errno = write_error;
    }
    return out;
}
