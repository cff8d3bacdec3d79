// The AVX2 block encoders, of cquote's encoding and of the ASCII one, for
// the x86-64 processors that have AVX2, BMI1 and POPCNT; block_encoder.cpp
// uses them only where the processor says it has them. Each marks a group's
// special bytes thirty-two at a time by looking up both halves of each
// byte, and encodes a dense group with shuffles: eight bytes at a time for
// cquote's encoding, four for the ASCII one. With GCC and Clang each of its functions is compiled
// for AVX2 by a target attribute, not the whole file by a flag, so that nothing it shares with the
// other encoders is built for AVX2; MSVC compiles the intrinsics without either. Where the build
// has no AVX2, it is the SSE2 encoder.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "block_encoder.h"
#include "block_encoder_kernel.h"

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

// The marks of a group for the ASCII encoding (see ascii_group_mask),
// thirty-two bytes at a time: cquote's seven by their halves, as above, and
// the bytes outside printable ASCII by a signed comparison with 0x20 (0x80
// to 0xFF are negative as signed bytes) and one with 0x7F.
CQUOTE_TARGET_AVX2 std::uint64_t ascii_mask_avx2(const unsigned char* group, std::uint64_t& octal,
                                                 std::uint64_t& line_ends,
                                                 std::uint64_t& questions) {
    const auto bits = [](__m256i found) CQUOTE_TARGET_AVX2 {
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(found)));
    };
    std::uint64_t mask = 0;
    octal = 0;
    line_ends = 0;
    questions = 0;
    for (std::size_t offset = 0; offset < group_size; offset += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(group + offset));
        const __m256i classes = classify_avx2(bytes);
        const __m256i ordinary = _mm256_cmpeq_epi8(classes, _mm256_setzero_si256());
        const __m256i unprintable =
            _mm256_or_si256(_mm256_cmpgt_epi8(_mm256_set1_epi8(0x20), bytes),
                            _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(0x7F)));
        const std::uint64_t named = ~bits(ordinary) & 0xFFFFFFFFU;
        const std::uint64_t outside = bits(unprintable);
        mask |= (named | outside) << offset;
        octal |= (outside & ~named) << offset;
        line_ends |= bits(classes) << offset;
        questions |= bits(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('?'))) << offset;
    }
    return mask;
}

// The dense ASCII encoding takes four bytes at a time as sixteen: for each
// byte, the four characters its longest escape could have (the byte or a
// backslash; its letter or its first octal digit; its other two digits).
// For each way of spelling the four, each byte as itself (one character),
// with a letter (two) or in octal (four), a shuffle picks the encoding's
// characters from those sixteen, in order. The index of a shuffle is the
// four bytes' bits of the escapes with a letter, then of the octal ones.
constexpr shuffle_table make_compactions() {
    shuffle_table table{};
    for (unsigned index = 0; index < table.size(); ++index) {
        std::size_t at = 0;
        for (unsigned byte = 0; byte < 4; ++byte) {
            const bool letter = (index >> byte & 1U) != 0;
            const bool octal = (index >> (4 + byte) & 1U) != 0;
            const unsigned length = octal ? 4 : letter ? 2 : 1;
            for (unsigned character = 0; character < length && at < 16; ++character) {
                table[index][at++] = static_cast<unsigned char>(4 * byte + character);
            }
        }
        for (; at < 16; ++at) {
            table[index][at] = 0x80;  // a zero byte, past the end
        }
    }
    return table;
}

constexpr shuffle_table compactions = make_compactions();

// The letter after the backslash in the ASCII encoding, by the low nibble
// of the byte: cquote's seven, and '?' (whose low nibble no other has).
constexpr nibble_table make_ascii_letters() {
    nibble_table table = letters;
    table['?' & 0x0F] = '?';
    return table;
}

constexpr nibble_table ascii_letters = make_ascii_letters();

// A byte of 0xFF for each set bit of `mask`, of 32 bytes.
CQUOTE_TARGET_AVX2 inline __m256i bytes_of_mask(std::uint32_t mask) {
    const __m256i spread =
        _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(mask)),
                            _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2,
                                             2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3));
    const __m256i bit = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201U));
    return _mm256_cmpeq_epi8(_mm256_and_si256(spread, bit), bit);
}

// The bits of `mask` in each byte of `value`.
CQUOTE_TARGET_AVX2 inline __m256i masked(__m256i value, char mask) {
    return _mm256_and_si256(value, _mm256_set1_epi8(mask));
}

// Encodes the 32 bytes at `bytes`, whose masks are the low 32 bits of each:
// the characters of their longest escapes, four bytes to a piece of
// sixteen, each piece compacted by its shuffle. Four bytes that hold a line
// end are encoded from the table.
CQUOTE_TARGET_AVX2 CQUOTE_ALWAYS_INLINE char* encode_ascii_thirty_two(const unsigned char* bytes,
                                                                      std::uint64_t specials,
                                                                      std::uint64_t octal,
                                                                      std::uint64_t line_ends,
                                                                      char* out) {
    const __m256i all = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
    const __m256i zero_digit = _mm256_set1_epi8('0');
    const __m256i octal_bytes = bytes_of_mask(static_cast<std::uint32_t>(octal));
    const __m256i first = _mm256_blendv_epi8(all, _mm256_set1_epi8('\\'),
                                             bytes_of_mask(static_cast<std::uint32_t>(specials)));
    const __m256i second = _mm256_blendv_epi8(
        _mm256_shuffle_epi8(broadcast(ascii_letters), masked(all, 0x0F)),
        _mm256_add_epi8(zero_digit, masked(_mm256_srli_epi16(all, 6), 0x03)), octal_bytes);
    const __m256i third = _mm256_add_epi8(zero_digit, masked(_mm256_srli_epi16(all, 3), 0x07));
    const __m256i fourth = _mm256_add_epi8(zero_digit, masked(all, 0x07));
    // Each lane's bytes 0-7 and 8-15 as pairs, then as fours: piece k of a
    // lane is its bytes 4k to 4k+3.
    const __m256i pairs_low = _mm256_unpacklo_epi8(first, second);
    const __m256i pairs_high = _mm256_unpackhi_epi8(first, second);
    const __m256i digits_low = _mm256_unpacklo_epi8(third, fourth);
    const __m256i digits_high = _mm256_unpackhi_epi8(third, fourth);
    const __m256i fours_0 = _mm256_unpacklo_epi16(pairs_low, digits_low);
    const __m256i fours_1 = _mm256_unpackhi_epi16(pairs_low, digits_low);
    const __m256i fours_2 = _mm256_unpacklo_epi16(pairs_high, digits_high);
    const __m256i fours_3 = _mm256_unpackhi_epi16(pairs_high, digits_high);
    const std::uint64_t letters_only = specials & ~octal;
    // Writes the piece of bytes 4 * piece to 4 * piece + 3, whose
    // characters are `characters`.
    const auto write = [&](unsigned piece, __m128i characters) CQUOTE_TARGET_AVX2 {
        const unsigned shift = 4 * piece;
        if ((line_ends >> shift & 0x0FU) != 0) {
            out = encode_ascii_bytewise(bytes + shift, 4, specials >> shift, out);
            return;
        }
        const unsigned with_letter = letters_only >> shift & 0x0FU;
        const unsigned in_octal = octal >> shift & 0x0FU;
        const __m128i encoded =
            _mm_shuffle_epi8(characters, _mm_loadu_si128(reinterpret_cast<const __m128i*>(
                                             compactions[with_letter | in_octal << 4].data())));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), encoded);
        out += 4 + static_cast<unsigned>(_mm_popcnt_u32(with_letter)) +
               3 * static_cast<unsigned>(_mm_popcnt_u32(in_octal));
    };
    write(0, _mm256_castsi256_si128(fours_0));
    write(1, _mm256_castsi256_si128(fours_1));
    write(2, _mm256_castsi256_si128(fours_2));
    write(3, _mm256_castsi256_si128(fours_3));
    write(4, _mm256_extracti128_si256(fours_0, 1));
    write(5, _mm256_extracti128_si256(fours_1, 1));
    write(6, _mm256_extracti128_si256(fours_2, 1));
    write(7, _mm256_extracti128_si256(fours_3, 1));
    return out;
}

CQUOTE_TARGET_AVX2 char* encode_dense_ascii_avx2(const unsigned char* group, std::uint64_t specials,
                                                 std::uint64_t octal, std::uint64_t line_ends,
                                                 char* out) {
    out = encode_ascii_thirty_two(group, specials, octal, line_ends, out);
    return encode_ascii_thirty_two(group + 32, specials >> 32, octal >> 32, line_ends >> 32, out);
}

}  // namespace

CQUOTE_TARGET_AVX2 std::size_t encode_block_avx2(char* in, std::size_t size, char* out) {
    return encode_groups<special_mask_avx2, copy_group_avx2, encode_dense_group_avx2,
                         count_bits_avx2, dense_from_shuffle>(in, size, out);
}

CQUOTE_TARGET_AVX2 std::size_t encode_ascii_block_avx2(char* in, std::size_t size, char* out) {
    return encode_ascii_groups<ascii_mask_avx2, copy_group_avx2, encode_dense_ascii_avx2,
                               count_bits_avx2, dense_from_shuffle>(in, size, out);
}

#else

std::size_t encode_block_avx2(char* in, std::size_t size, char* out) {
    return encode_block_sse2(in, size, out);
}

std::size_t encode_ascii_block_avx2(char* in, std::size_t size, char* out) {
    return encode_ascii_block_sse2(in, size, out);
}

#endif
