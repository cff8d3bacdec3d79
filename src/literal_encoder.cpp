#include "literal_encoder.h"

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>

#include "background_writer.h"

// SSE2 is part of every x86-64 processor; elsewhere a plain loop stands in.
// Defining CQUOTE_PORTABLE_ENCODER selects the plain code everywhere, so that
// it can be tested on any machine.
#if defined(CQUOTE_PORTABLE_ENCODER)
#define CQUOTE_HAVE_SSE2 0
#elif defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#include <emmintrin.h>
#define CQUOTE_HAVE_SSE2 1
#else
#define CQUOTE_HAVE_SSE2 0
#endif
#if defined(_MSC_VER) && defined(_M_X64) && !defined(CQUOTE_PORTABLE_ENCODER)
#include <intrin.h>
#endif

// The encoder moves the bytes through the streams in fixed-size blocks: it
// reads a block, encodes it into an output buffer large enough for the worst
// case, and hands what has gathered there to the output in whole pieces of
// half a megabyte or more. Where the two streams share nothing, a second thread
// writes the pieces while the next ones are read and encoded, so that
// reading, encoding and writing overlap; a piece is written at once
// otherwise. Memory is the input block and a ring of three output buffers
// (one, sized to fit, for an input shorter than a block), whatever the length
// of the input or of its lines, and output follows input
// piece by piece, so the encoder can sit in a pipe.
//
// Within a block, the bytes are taken in groups of 64. A bit mask marks the
// special bytes of a group (found with vector comparisons where the processor
// has them); the encoder then walks the set bits, copying the run of ordinary
// bytes before each special byte with a few fixed-size copies and writing the
// special byte's escape from a table. The fixed-size copies may run past the
// end of what is needed: the blocks have slack at their ends for that, and
// what is written past the end is overwritten or never sent.

namespace {

constexpr std::size_t block_size = std::size_t{64} * 1024;

// Output leaves in whole multiples of this size, so that writes to a file
// start and end on page boundaries, which file systems handle fastest, and
// once at least `piece_size` bytes have gathered: few enough hand-overs
// between the threads that their cost is lost in the writing.
constexpr std::size_t write_size = std::size_t{128} * 1024;
constexpr std::size_t piece_size = 4 * write_size;
constexpr std::size_t group_size = 64;

// Each byte's encoding is stored in eight bytes: the encoding itself, at
// most five bytes (a line end written as \n"<LF>"), and its length in the
// last byte. It is written with one eight-byte copy, of which the output
// keeps its length.
constexpr std::size_t encoding_stride = 8;
constexpr std::size_t max_encoded_size = 5;

// Room past the end of each block for the fixed-size copies.
constexpr std::size_t slack = 2 * group_size;
constexpr std::size_t input_size = block_size + slack;
constexpr std::size_t output_size = piece_size + block_size * max_encoded_size + slack;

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

using encoding_table = std::array<std::array<char, encoding_stride>, 256>;

constexpr encoding_table make_encodings() {
    encoding_table table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte) {
        std::array<char, encoding_stride>& entry = table[byte];
        const char* escape = escape_of(static_cast<unsigned char>(byte));
        std::size_t length = 1;
        if (escape == nullptr) {
            entry[0] = static_cast<char>(byte);
        } else {
            for (length = 0; escape[length] != '\0'; ++length) {
                entry[length] = escape[length];
            }
        }
        entry[encoding_stride - 1] = static_cast<char>(length);
    }
    return table;
}

constexpr encoding_table encodings = make_encodings();

// Bit i is set when byte i of the group at `group` may be special. Form feed
// (0x0C) may be marked too, since it lies among the control characters that
// are; it is then written from the table like any byte, unchanged.
std::uint64_t special_mask(const unsigned char* group) {
    std::uint64_t mask = 0;
#if CQUOTE_HAVE_SSE2
    const __m128i nine = _mm_set1_epi8(9);
    const __m128i four = _mm_set1_epi8(4);
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i apostrophe = _mm_set1_epi8('\'');
    const __m128i backslash = _mm_set1_epi8('\\');
    for (std::size_t offset = 0; offset < group_size; offset += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group + offset));
        // Tab, line feed, vertical tab, form feed, carriage return: 9 to 13.
        const __m128i from_nine = _mm_sub_epi8(bytes, nine);
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(from_nine, four), from_nine);
        const __m128i found = _mm_or_si128(
            _mm_or_si128(control, _mm_cmpeq_epi8(bytes, quote)),
            _mm_or_si128(_mm_cmpeq_epi8(bytes, apostrophe), _mm_cmpeq_epi8(bytes, backslash)));
        mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(found)))
                << offset;
    }
#else
    for (std::size_t i = 0; i < group_size; ++i) {
        mask |= static_cast<std::uint64_t>(escape_of(group[i]) != nullptr) << i;
    }
#endif
    return mask;
}

// The index of the lowest set bit of a non-zero mask: the processor's own
// instruction where the compiler offers it, de Bruijn multiplication elsewhere.
#if defined(CQUOTE_PORTABLE_ENCODER) || \
    !(defined(__GNUC__) || (defined(_MSC_VER) && defined(_M_X64)))
#define CQUOTE_PORTABLE_BIT_SCAN 1
constexpr std::uint64_t de_bruijn = 0x03f79d71b4cb0a89ULL;
constexpr std::array<unsigned char, 64> de_bruijn_position = {
    0,  1,  48, 2,  57, 49, 28, 3,  61, 58, 50, 42, 38, 29, 17, 4,  62, 55, 59, 36, 53, 51,
    43, 22, 45, 39, 33, 30, 24, 18, 12, 5,  63, 47, 56, 27, 60, 41, 37, 16, 54, 35, 52, 21,
    44, 32, 23, 11, 46, 26, 40, 15, 34, 20, 31, 10, 25, 14, 19, 9,  13, 8,  7,  6};
#endif

unsigned lowest_bit(std::uint64_t mask) {
#if defined(CQUOTE_PORTABLE_BIT_SCAN)
    return de_bruijn_position[((mask & (~mask + 1)) * de_bruijn) >> 58];
#elif defined(__GNUC__)
    return static_cast<unsigned>(__builtin_ctzll(mask));
#elif defined(_MSC_VER) && defined(_M_X64)
    unsigned long index = 0;
    _BitScanForward64(&index, mask);
    return static_cast<unsigned>(index);
#endif
}

// Copies `size` bytes (at most a group) from `from` to `to`; may copy up to a
// whole group past them. Short runs, the common case in text, take one copy
// of 32 bytes.
void copy_run(char* to, const unsigned char* from, std::size_t size) {
    std::memcpy(to, from, 32);
    if (size > 32) {
        std::memcpy(to + 32, from + 32, group_size - 32);
    }
}

// Writes the encoding of `byte` at `out`, which must have room for eight
// bytes, and returns the end of the encoding.
char* put_encoded(char* out, unsigned char byte) {
    const std::array<char, encoding_stride>& entry = encodings[byte];
    std::memcpy(out, entry.data(), encoding_stride);
    return out + static_cast<unsigned char>(entry[encoding_stride - 1]);
}

// Encodes the group of 64 bytes at `group` into `out`; returns the end of
// what it wrote.
char* encode_group(const unsigned char* group, char* out) {
    std::uint64_t mask = special_mask(group);
    std::size_t start = 0;  // the first byte of the group not yet written
    while (mask != 0) {
        const std::size_t special = lowest_bit(mask);
        mask &= mask - 1;
        copy_run(out, group + start, special - start);
        out = put_encoded(out + (special - start), group[special]);
        start = special + 1;
    }
    copy_run(out, group + start, group_size - start);
    return out + (group_size - start);
}

// Encodes `size` bytes of `in`, which must be followed by `slack` readable
// bytes, into `out`, which must have room for `size * max_encoded_size +
// slack` bytes. Returns the number of bytes that make up the encoding.
std::size_t encode_block(const char* in, std::size_t size, char* out) {
    const auto* next = reinterpret_cast<const unsigned char*>(in);
    const unsigned char* const end = next + size;
    char* written = out;
    for (; static_cast<std::size_t>(end - next) >= group_size; next += group_size) {
        written = encode_group(next, written);
    }
    for (; next != end; ++next) {
        written = put_encoded(written, *next);
    }
    return static_cast<std::size_t>(written - out);
}

// Fills `block` from the input and returns how many bytes it holds, fewer
// than a block only at the end of the input. Reading whole blocks keeps the
// number of system calls down; output leaves in whole pieces anyway. At the
// end of the input the stream is left failed, as a failed single-character
// extraction leaves it. A read that leaves the stream bad saves errno in
// `error`, since later calls may change errno before the caller looks.
std::size_t read_block(std::istream& in, char* block, int& error) {
    errno = 0;
    in.read(block, static_cast<std::streamsize>(block_size));
    if (in.bad()) {
        error = errno;
    }
    return static_cast<std::size_t>(in.gcount());
}

// Whether a second thread may write `out` while this one reads `in`: they
// must not share a buffer, and neither may flush another stream on its own.
bool can_write_concurrently(const std::istream& in, const std::ostream& out) {
    return in.tie() == nullptr && out.tie() == nullptr && in.rdbuf() != out.rdbuf();
}

// A ring of output buffers: one gathers encoded bytes while the pieces of the
// others are being written. Only the first is made at the start, of the size
// asked for; the others are made, of full size, when the output first reaches
// them. Not zeroed, so pages that are never used are never touched.
class output_buffers {
  public:
    static constexpr std::size_t count = background_writer::capacity + 1;

    explicit output_buffers(std::size_t first_size) { buffers_[0] = make_buffer(first_size); }
    char* current() { return buffers_[current_].get(); }
    char* next() {
        buffer& next = buffers_[(current_ + 1) % count];
        if (!next) {
            next = make_buffer(output_size);
        }
        return next.get();
    }
    void advance() { current_ = (current_ + 1) % count; }

  private:
    using buffer = std::unique_ptr<char[]>;  // NOLINT(modernize-avoid-c-arrays): left uninitialised
    static buffer make_buffer(std::size_t size) { return buffer(new char[size]); }

    std::array<buffer, count> buffers_;
    std::size_t current_ = 0;
};

// Sends the output on in whole pieces, through a writer with a thread of its
// own when the streams allow one. The writer is made with the first piece, so
// that a short input never starts a thread.
class output_sender {
  public:
    output_sender(std::istream& in, std::ostream& out)
        : out_(out), concurrent_(can_write_concurrently(in, out)), ok_(static_cast<bool>(out)) {}

    [[nodiscard]] bool ok() const { return ok_; }
    [[nodiscard]] int error() const { return error_; }

    // Sends the whole multiples of `write_size` among the `pending` bytes of
    // the current buffer once they make a piece, and leaves the rest at the
    // start of the buffer that is current afterwards. Returns how many are left.
    std::size_t send_pieces(output_buffers& buffers, std::size_t pending) {
        if (pending < piece_size) {
            return pending;
        }
        const std::size_t ready = pending - pending % write_size;
        char* const data = buffers.current();
        // The rest moves to the next buffer once the piece it last held has
        // been written.
        if (writer_) {
            wait_until_in_hand(background_writer::capacity - 1);
        } else {
            writer_.emplace(out_, concurrent_);
        }
        std::memcpy(buffers.next(), data + ready, pending - ready);
        if (ok_) {
            writer_->write(data, ready);
        }
        buffers.advance();
        return pending - ready;
    }

    // Waits for the pieces being written, and stops the writer.
    void finish() {
        if (writer_) {
            wait_until_in_hand(0);
            writer_.reset();
        }
    }

  private:
    void wait_until_in_hand(std::size_t count) {
        if (!writer_->wait_until_in_hand(count)) {
            failed(writer_->error());
        }
    }

    void failed(int error) {
        if (ok_) {
            ok_ = false;
            error_ = error;
        }
    }

    std::ostream& out_;
    bool concurrent_;
    bool ok_;
    int error_ = 0;
    std::optional<background_writer> writer_;
};

}  // namespace

std::ostream& encode_literal(std::istream& in, std::ostream& out) {
    in.unsetf(std::ios_base::skipws);

    // Zeroed so that the copies past the end of the data read defined bytes.
    const auto input = std::make_unique<std::array<char, input_size>>();
    int read_error = 0;
    std::size_t size = read_block(in, input->data(), read_error);
    // An input that ends within its first block, as most do, needs room for
    // that block's encoding between the quotes, and no more.
    output_buffers buffers(size < block_size ? 1 + size * max_encoded_size + slack + 2
                                             : output_size);
    output_sender sender(in, out);
    buffers.current()[0] = '"';
    std::size_t pending = 1;
    for (; size != 0; size = read_block(in, input->data(), read_error)) {
        // A failed output still lets the input be read to its end.
        if (sender.ok()) {
            pending += encode_block(input->data(), size, buffers.current() + pending);
            pending = sender.send_pieces(buffers, pending);
        }
    }
    sender.finish();

    char* const output = buffers.current();
    output[pending++] = '"';
    output[pending++] = '\n';
    if (sender.ok()) {
        out.write(output, static_cast<std::streamsize>(pending));
    }
    // errno tells the caller what went wrong: the output's failure first.
    if (!sender.ok()) {
        if (sender.error() != 0) {
            errno = sender.error();
        }
    } else if (in.bad() && out) {
        errno = read_error;
    }
    return out;
}
