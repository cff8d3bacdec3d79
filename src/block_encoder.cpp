#include "block_encoder.h"

#include <array>
#include <cstdint>
#include <cstring>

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
// A block that does not end on a whole group is padded with zero bytes to
// one. Each of them is copied as one byte at the very end of the output, so
// the padding is taken off again by shortening the result.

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
// bits of `specials` and whose line ends those of `line_ends`. Returns the
// end of what it wrote. Before each special byte the run of ordinary bytes
// from `start` is copied (with the rest of the group after it, which later
// copies overwrite), then the byte's escape. Where each run goes follows
// from the escapes before it: each adds one byte to the output, a line end
// four. Counting those from the masks, not from the table, keeps the
// table's loads out of the chain from one step to the next.
template <group_copy copy>
CQUOTE_ALWAYS_INLINE char* encode_sparse(const unsigned char* group, std::uint64_t specials,
                                         std::uint64_t line_ends, char* out) {
    std::size_t start = 0;  // the first byte of the group not yet written
    std::size_t added = 0;  // the bytes that the escapes so far have added
    while (specials != 0) {
        const std::size_t special = lowest_bit(specials);
        specials &= specials - 1;
        char* const run = out + start + added;
        copy(run, group + start);
        std::memcpy(run + (special - start), encodings[group[special]].data(), encoding_stride);
        added += 1 + 3 * ((line_ends >> special) & 1U);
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

// Pads the block to whole groups with bytes that are copied as they are, and
// returns how many were added.
inline std::size_t pad_to_groups(char* in, std::size_t size) {
    const std::size_t padding = (group_size - size % group_size) % group_size;
    std::memset(in + size, 0, padding);
    return padding;
}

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
    const std::size_t padding = pad_to_groups(in, size);
    const auto* group = reinterpret_cast<const unsigned char*>(in);
    const unsigned char* const end = group + size + padding;
    char* written = out;
    for (; group != end; group += group_size) {
        std::uint64_t line_ends = 0;
        const std::uint64_t specials = special_mask(group, line_ends);
        if (count(specials) > dense_from) {
            written = dense(group, specials, line_ends, written);
        } else {
            written = encode_sparse<copy>(group, specials, line_ends, written);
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

std::size_t encode_block_portable(char* in, std::size_t size, char* out) {
    return encode_groups<special_mask_portable, copy_group, encode_dense_bytewise, count_bits,
                         dense_from_bytewise>(in, size, out);
}

#if CQUOTE_X86_64

namespace {

// The same as special_mask_portable, sixteen bytes at a time. SSE2 has no
// byte shuffle, so the seven bytes are compared one by one.
std::uint64_t special_mask_sse2(const unsigned char* group, std::uint64_t& line_ends) {
    const auto equal = [](__m128i bytes, char value) {
        return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(value));
    };
    std::uint64_t mask = 0;
    line_ends = 0;
    for (std::size_t offset = 0; offset < group_size; offset += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group + offset));
        const __m128i ends = _mm_or_si128(equal(bytes, '\n'), equal(bytes, '\r'));
        const __m128i escaped = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(equal(bytes, '\t'), equal(bytes, '\v')), equal(bytes, '"')),
            _mm_or_si128(equal(bytes, '\''), equal(bytes, '\\')));
        const auto bits = [](__m128i found) {
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(found)));
        };
        mask |= bits(_mm_or_si128(ends, escaped)) << offset;
        line_ends |= bits(ends) << offset;
    }
    return mask;
}

}  // namespace

std::size_t encode_block_sse2(char* in, std::size_t size, char* out) {
    return encode_groups<special_mask_sse2, copy_group, encode_dense_bytewise, count_bits,
                         dense_from_bytewise>(in, size, out);
}

#else

std::size_t encode_block_sse2(char* in, std::size_t size, char* out) {
    return encode_block_portable(in, size, out);
}

#endif

#if CQUOTE_HAVE_AVX2

namespace {

// The special bytes are told apart by their two halves. The seven have
// distinct low nibbles and three high nibbles (0, 2 and 5); each table gives
// a bit for each high nibble, one indexed by the byte's low nibble (which
// high nibbles make it special) and one by its high nibble, and a byte is
// special where the two share a bit. Bit 7 is shared only by the line ends.
// Bytes of 0x80 and above have a high nibble that no entry names.
constexpr unsigned char high_0 = 0x01;
constexpr unsigned char high_2 = 0x02;
constexpr unsigned char high_5 = 0x04;
constexpr unsigned char line_end_bit = 0x80;

// A table of sixteen bytes, for _mm256_shuffle_epi8, repeated in both lanes.
using nibble_table = std::array<unsigned char, 16>;

constexpr nibble_table make_low_nibbles() {
    nibble_table table{};
    table['"' & 0x0F] = high_2;
    table['\'' & 0x0F] = high_2;
    table['\\' & 0x0F] = high_5;
    table['\t' & 0x0F] = high_0;
    table['\v' & 0x0F] = high_0;
    table['\n' & 0x0F] = high_0 | line_end_bit;
    table['\r' & 0x0F] = high_0 | line_end_bit;
    return table;
}

constexpr nibble_table make_high_nibbles() {
    nibble_table table{};
    table[0] = high_0 | line_end_bit;
    table[2] = high_2;
    table[5] = high_5;
    return table;
}

// The letter after the backslash, by the special byte's low nibble.
constexpr nibble_table make_letters() {
    nibble_table table{};
    for (unsigned byte = 0; byte < 128; ++byte) {
        const char* escape = escape_of(static_cast<unsigned char>(byte));
        if (escape != nullptr) {
            table[byte & 0x0F] = static_cast<unsigned char>(escape[1]);
        }
    }
    return table;
}

constexpr nibble_table low_nibbles = make_low_nibbles();
constexpr nibble_table high_nibbles = make_high_nibbles();
constexpr nibble_table letters = make_letters();

CQUOTE_TARGET_AVX2 inline __m256i broadcast(const nibble_table& table) {
    return _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data())));
}

// For each of 32 bytes: zero for an ordinary byte, otherwise a value with
// bit 7 set for a line end only.
CQUOTE_TARGET_AVX2 inline __m256i classify_avx2(__m256i bytes) {
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i low =
        _mm256_shuffle_epi8(broadcast(low_nibbles), _mm256_and_si256(bytes, nibble));
    const __m256i high = _mm256_shuffle_epi8(broadcast(high_nibbles),
                                             _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble));
    return _mm256_and_si256(low, high);
}

// The same as special_mask_portable, thirty-two bytes at a time.
CQUOTE_TARGET_AVX2 std::uint64_t special_mask_avx2(const unsigned char* group,
                                                   std::uint64_t& line_ends) {
    const __m256i low = classify_avx2(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(group)));
    const __m256i high =
        classify_avx2(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(group + 32)));
    const auto bits = [](__m256i found) CQUOTE_TARGET_AVX2 {
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(found)));
    };
    const __m256i zero = _mm256_setzero_si256();
    line_ends = bits(low) | bits(high) << 32;
    const std::uint64_t ordinary =
        bits(_mm256_cmpeq_epi8(low, zero)) | bits(_mm256_cmpeq_epi8(high, zero)) << 32;
    return ~ordinary;
}

// A whole group in two moves of 32 bytes; left to itself the compiler makes
// four of 16 for a processor it does not know.
CQUOTE_TARGET_AVX2 inline void copy_group_avx2(char* to, const unsigned char* from) {
    const auto* source = reinterpret_cast<const __m256i*>(from);
    auto* target = reinterpret_cast<__m256i*>(to);
    _mm256_storeu_si256(target, _mm256_loadu_si256(source));
    _mm256_storeu_si256(target + 1, _mm256_loadu_si256(source + 1));
}

// The dense encoding of eight bytes takes them as sixteen: the eight with
// each special byte replaced by a backslash, then the eight letters that
// follow the backslashes. For each mask of the special bytes among the
// eight, a shuffle picks from those sixteen the bytes of the encoding, in
// order: each byte, and after each special one its letter.
using shuffle = std::array<unsigned char, 16>;
using shuffle_table = std::array<shuffle, 256>;

constexpr shuffle_table make_expansions() {
    shuffle_table table{};
    for (unsigned mask = 0; mask < table.size(); ++mask) {
        std::size_t at = 0;
        for (unsigned byte = 0; byte < 8; ++byte) {
            table[mask][at++] = static_cast<unsigned char>(byte);
            if ((mask >> byte & 1U) != 0) {
                table[mask][at++] = static_cast<unsigned char>(8 + byte);
            }
        }
        for (; at < 16; ++at) {
            table[mask][at] = 0x80;  // a zero byte, past the end
        }
    }
    return table;
}

constexpr shuffle_table expansions = make_expansions();

// A load of sixteen of these from `from` is the shuffle that moves the bytes
// of a vector `from` places toward its start (`from` is at most 16).
constexpr std::array<unsigned char, 32> make_shifts() {
    std::array<unsigned char, 32> shifts{};
    for (std::size_t i = 0; i < shifts.size(); ++i) {
        shifts[i] = static_cast<unsigned char>(i < 16 ? i : 0x80);
    }
    return shifts;
}

constexpr std::array<unsigned char, 32> shifts = make_shifts();

CQUOTE_TARGET_AVX2 inline unsigned count_bits_avx2(std::uint64_t mask) {
    return static_cast<unsigned>(_mm_popcnt_u64(mask));
}

// Encodes the eight bytes at `bytes`, given as `pairs` (see above), whose
// special bytes and line ends are the low eight bits of `specials` and
// `line_ends`; `with_line_ends` is false where the group has none, and the
// checks for them are left out. The shuffle writes a line end as its
// two-byte escape; the quote, line feed and quote that follow are put in
// after it, and the rest of the encoding is written again after them (the
// stores overlap, each later one overwriting the tail of the one before).
// Eight bytes with more line ends than two are encoded from the table.
template <bool with_line_ends>
CQUOTE_TARGET_AVX2 CQUOTE_ALWAYS_INLINE char* encode_eight(const unsigned char* bytes,
                                                           __m128i pairs, unsigned specials,
                                                           unsigned line_ends, char* out) {
    const auto expand = [pairs, specials, out]() CQUOTE_TARGET_AVX2 {
        const __m128i encoded = _mm_shuffle_epi8(
            pairs, _mm_loadu_si128(reinterpret_cast<const __m128i*>(expansions[specials].data())));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), encoded);
        return encoded;
    };
    const unsigned length = 8 + static_cast<unsigned>(_mm_popcnt_u32(specials));
    // The chunks without line ends are told apart first: they are most
    // chunks of text, and need nothing more than the shuffle.
    if (!with_line_ends || line_ends == 0) {
        expand();
        return out + length;
    }
    const auto line_end_count = static_cast<unsigned>(_mm_popcnt_u32(line_ends));
    if (line_end_count > 2) {
        return encode_bytewise(bytes, 8, out);
    }
    const __m128i encoded = expand();
    // The place in `encoded` just past a line end's letter: the bytes before
    // it, and one more for each special byte up to and including it.
    const auto after = [specials](unsigned line_end) CQUOTE_TARGET_AVX2 {
        return line_end + 1 +
               static_cast<unsigned>(_mm_popcnt_u32(specials & ((2U << line_end) - 1)));
    };
    const unsigned first = after(lowest_bit(line_ends));
    // The rest of the encoding from `from` on, to be written after the
    // quote, line feed and quote.
    const auto rest_from = [encoded](unsigned from) CQUOTE_TARGET_AVX2 {
        return _mm_shuffle_epi8(
            encoded, _mm_loadu_si128(reinterpret_cast<const __m128i*>(shifts.data() + from)));
    };
    const std::array<char, 4> line_break = {'"', '\n', '"', 0};  // the fourth is overwritten
    std::memcpy(out + first, line_break.data(), line_break.size());
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + first + 3), rest_from(first));
    if (line_end_count > 1) {
        const unsigned second = after(lowest_bit(line_ends & (line_ends - 1)));
        std::memcpy(out + second + 3, line_break.data(), line_break.size());
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + second + 6), rest_from(second));
    }
    return out + length + std::size_t{3} * line_end_count;
}

// Encodes the 32 bytes at `bytes`, whose masks, a byte for each eight of
// them, are `special_bytes` and `line_end_bytes`.
template <bool with_line_ends>
CQUOTE_TARGET_AVX2 CQUOTE_ALWAYS_INLINE char* encode_thirty_two(const unsigned char* bytes,
                                                                const unsigned char* special_bytes,
                                                                const unsigned char* line_end_bytes,
                                                                char* out) {
    const __m256i all = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
    const __m256i ordinary = _mm256_cmpeq_epi8(classify_avx2(all), _mm256_setzero_si256());
    const __m256i marked = _mm256_blendv_epi8(_mm256_set1_epi8('\\'), all, ordinary);
    const __m256i letter =
        _mm256_shuffle_epi8(broadcast(letters), _mm256_and_si256(all, _mm256_set1_epi8(0x0F)));
    // Each lane of 16 bytes gives two pieces of eight: the marked bytes of
    // the lane's low half with their letters, then of its high half.
    const __m256i low_halves = _mm256_unpacklo_epi64(marked, letter);
    const __m256i high_halves = _mm256_unpackhi_epi64(marked, letter);
    const auto eight = [bytes, special_bytes, line_end_bytes](std::size_t at, __m128i pairs,
                                                              char* to) CQUOTE_TARGET_AVX2 {
        return encode_eight<with_line_ends>(bytes + at * 8, pairs, special_bytes[at],
                                            line_end_bytes[at], to);
    };
    out = eight(0, _mm256_castsi256_si128(low_halves), out);
    out = eight(1, _mm256_castsi256_si128(high_halves), out);
    out = eight(2, _mm256_extracti128_si256(low_halves, 1), out);
    return eight(3, _mm256_extracti128_si256(high_halves, 1), out);
}

// The masks are taken a byte at a time, from memory: a load for each, where
// shifting them out of the register takes three instructions. The two
// halves are written out, not looped over, so that every offset is known.
CQUOTE_TARGET_AVX2 CQUOTE_ALWAYS_INLINE char* encode_dense_avx2(const unsigned char* group,
                                                                std::uint64_t specials,
                                                                std::uint64_t line_ends,
                                                                char* out) {
    std::array<unsigned char, 8> special_bytes{};
    std::array<unsigned char, 8> line_end_bytes{};
    std::memcpy(special_bytes.data(), &specials, sizeof specials);  // x86-64: little-endian
    std::memcpy(line_end_bytes.data(), &line_ends, sizeof line_ends);
    out = encode_thirty_two<true>(group, special_bytes.data(), line_end_bytes.data(), out);
    return encode_thirty_two<true>(group + 32, special_bytes.data() + 4, line_end_bytes.data() + 4,
                                   out);
}

// Without line ends, the same in a loop over the halves, which takes fewer
// instructions than the unrolled form above.
CQUOTE_TARGET_AVX2 CQUOTE_ALWAYS_INLINE char* encode_dense_avx2_no_line_ends(
    const unsigned char* group, std::uint64_t specials, char* out) {
    const std::array<unsigned char, 4> none{};
    for (std::size_t half = 0; half < group_size; half += 32) {
        std::array<unsigned char, 4> special_bytes{};
        const auto these = static_cast<std::uint32_t>(specials >> half);
        std::memcpy(special_bytes.data(), &these, sizeof these);
        out = encode_thirty_two<false>(group + half, special_bytes.data(), none.data(), out);
    }
    return out;
}

// A dense group without line ends needs none of the work for them.
CQUOTE_TARGET_AVX2 char* encode_dense_group_avx2(const unsigned char* group, std::uint64_t specials,
                                                 std::uint64_t line_ends, char* out) {
    if (line_ends == 0) {
        return encode_dense_avx2_no_line_ends(group, specials, out);
    }
    return encode_dense_avx2(group, specials, line_ends, out);
}

}  // namespace

CQUOTE_TARGET_AVX2 std::size_t encode_block_avx2(char* in, std::size_t size, char* out) {
    return encode_groups<special_mask_avx2, copy_group_avx2, encode_dense_group_avx2,
                         count_bits_avx2, dense_from_shuffle>(in, size, out);
}

bool has_avx2_encoder() {
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("popcnt");
#else
    // CPUID leaf 7 gives AVX2 (EBX bit 5) and BMI1 (EBX bit 3), leaf 1
    // POPCNT (ECX bit 23) and whether the operating system saves the vector
    // registers (OSXSAVE, ECX bit 27), and XCR0 whether it saves their upper
    // halves (bits 1 and 2).
    std::array<int, 4> registers{};
    __cpuid(registers.data(), 0);
    if (registers[0] < 7) {
        return false;
    }
    __cpuid(registers.data(), 1);
    if ((registers[2] & (1 << 23)) == 0 || (registers[2] & (1 << 27)) == 0 ||
        (_xgetbv(0) & 6U) != 6U) {
        return false;
    }
    __cpuidex(registers.data(), 7, 0);
    return (registers[1] & (1 << 5)) != 0 && (registers[1] & (1 << 3)) != 0;
#endif
}

#else

std::size_t encode_block_avx2(char* in, std::size_t size, char* out) {
    return encode_block_sse2(in, size, out);
}

bool has_avx2_encoder() { return false; }

#endif

std::size_t encode_block(char* in, std::size_t size, char* out) {
    // Checked once: under a hypervisor the check takes microseconds. The
    // initialisation of a local static is safe from several threads at once
    // and allocates nothing.
    static const block_encoder chosen = has_avx2_encoder() ? encode_block_avx2 : encode_block_sse2;
    return chosen(in, size, out);
}
