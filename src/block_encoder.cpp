#include "block_encoder.h"

#include <array>
#include <cstdint>
#include <cstring>

// The bytes are taken in groups of 64. A bit mask marks the special bytes of
// a group, found with vector comparisons where the processor has them; the
// encoder then walks the set bits, copying the run of ordinary bytes before
// each special byte with one fixed-size copy of a whole group and writing the
// special byte's escape from a table. The copies run past the end of what is
// kept; what follows overwrites it, or it lies in the slack the caller leaves.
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
#define CQUOTE_TARGET_AVX2 __attribute__((target("avx2,bmi")))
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
// what follows.
constexpr std::size_t encoding_stride = 8;
using encoding = std::array<char, encoding_stride>;
using encoding_table = std::array<encoding, 256>;

constexpr encoding_table make_encodings() {
    encoding_table table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte) {
        encoding& entry = table[byte];
        const char* escape = escape_of(static_cast<unsigned char>(byte));
        if (escape == nullptr) {
            entry[0] = static_cast<char>(byte);
        } else {
            for (std::size_t i = 0; escape[i] != '\0'; ++i) {
                entry[i] = escape[i];
            }
        }
    }
    return table;
}

constexpr encoding_table encodings = make_encodings();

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
CQUOTE_ALWAYS_INLINE char* encode_group(const unsigned char* group, std::uint64_t specials,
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
        mask |= static_cast<std::uint64_t>(escape_of(group[i]) != nullptr) << i;
        line_ends |= static_cast<std::uint64_t>(group[i] == '\n' || group[i] == '\r') << i;
    }
    return mask;
}

// Encodes the block group by group, marking each group's special bytes with
// `special_mask` and copying with `copy`. Inlined into each encoder, so that
// all of it is compiled for that encoder's instructions.
template <std::uint64_t (*special_mask)(const unsigned char*, std::uint64_t&),
          group_copy copy = copy_group>
CQUOTE_ALWAYS_INLINE std::size_t encode_groups(char* in, std::size_t size, char* out) {
    const std::size_t padding = pad_to_groups(in, size);
    const auto* group = reinterpret_cast<const unsigned char*>(in);
    const unsigned char* const end = group + size + padding;
    char* written = out;
    for (; group != end; group += group_size) {
        std::uint64_t line_ends = 0;
        const std::uint64_t specials = special_mask(group, line_ends);
        written = encode_group<copy>(group, specials, line_ends, written);
    }
    return static_cast<std::size_t>(written - out) - padding;
}

}  // namespace

std::size_t encode_block_portable(char* in, std::size_t size, char* out) {
    return encode_groups<special_mask_portable>(in, size, out);
}

#if CQUOTE_X86_64

namespace {

// The same as special_mask_portable, sixteen bytes at a time.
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
    return encode_groups<special_mask_sse2>(in, size, out);
}

#else

std::size_t encode_block_sse2(char* in, std::size_t size, char* out) {
    return encode_block_portable(in, size, out);
}

#endif

#if CQUOTE_HAVE_AVX2

namespace {

// The same as special_mask_portable, thirty-two bytes at a time.
CQUOTE_TARGET_AVX2 std::uint64_t special_mask_avx2(const unsigned char* group,
                                                   std::uint64_t& line_ends) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(group));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(group + 32));
    const __m256i newline = _mm256_set1_epi8('\n');
    const __m256i carriage_return = _mm256_set1_epi8('\r');
    const __m256i tab = _mm256_set1_epi8('\t');
    const __m256i vertical_tab = _mm256_set1_epi8('\v');
    const __m256i quote = _mm256_set1_epi8('"');
    const __m256i apostrophe = _mm256_set1_epi8('\'');
    const __m256i backslash = _mm256_set1_epi8('\\');
    const __m256i low_ends =
        _mm256_or_si256(_mm256_cmpeq_epi8(low, newline), _mm256_cmpeq_epi8(low, carriage_return));
    const __m256i high_ends =
        _mm256_or_si256(_mm256_cmpeq_epi8(high, newline), _mm256_cmpeq_epi8(high, carriage_return));
    const __m256i low_escaped = _mm256_or_si256(
        _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpeq_epi8(low, tab), _mm256_cmpeq_epi8(low, vertical_tab)),
            _mm256_cmpeq_epi8(low, quote)),
        _mm256_or_si256(_mm256_cmpeq_epi8(low, apostrophe), _mm256_cmpeq_epi8(low, backslash)));
    const __m256i high_escaped = _mm256_or_si256(
        _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpeq_epi8(high, tab), _mm256_cmpeq_epi8(high, vertical_tab)),
            _mm256_cmpeq_epi8(high, quote)),
        _mm256_or_si256(_mm256_cmpeq_epi8(high, apostrophe), _mm256_cmpeq_epi8(high, backslash)));
    const auto bits = [](__m256i low_found, __m256i high_found) CQUOTE_TARGET_AVX2 {
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(low_found))) |
               static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(high_found)))
                   << 32;
    };
    line_ends = bits(low_ends, high_ends);
    return bits(_mm256_or_si256(low_ends, low_escaped), _mm256_or_si256(high_ends, high_escaped));
}

// A whole group in two moves of 32 bytes; left to itself the compiler makes
// four of 16 for a processor it does not know.
CQUOTE_TARGET_AVX2 inline void copy_group_avx2(char* to, const unsigned char* from) {
    const auto* source = reinterpret_cast<const __m256i*>(from);
    auto* target = reinterpret_cast<__m256i*>(to);
    _mm256_storeu_si256(target, _mm256_loadu_si256(source));
    _mm256_storeu_si256(target + 1, _mm256_loadu_si256(source + 1));
}

}  // namespace

CQUOTE_TARGET_AVX2 std::size_t encode_block_avx2(char* in, std::size_t size, char* out) {
    return encode_groups<special_mask_avx2, copy_group_avx2>(in, size, out);
}

bool has_avx2_encoder() {
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi");
#else
    // CPUID leaf 7 gives AVX2 (EBX bit 5) and BMI1 (EBX bit 3); leaf 1 says
    // whether the operating system saves the vector registers (OSXSAVE, ECX
    // bit 27), and XCR0 whether it saves their upper halves (bits 1 and 2).
    std::array<int, 4> registers{};
    __cpuid(registers.data(), 0);
    if (registers[0] < 7) {
        return false;
    }
    __cpuid(registers.data(), 1);
    if ((registers[2] & (1 << 27)) == 0 || (_xgetbv(0) & 6U) != 6U) {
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
    return has_avx2_encoder() ? encode_block_avx2(in, size, out) : encode_block_sse2(in, size, out);
}
