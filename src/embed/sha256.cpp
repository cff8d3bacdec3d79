// SHA-256 as FIPS 180-4 describes it: the message is padded to whole 64-byte
// blocks (a 1 bit, zeros, and the message's length in bits as a 64-bit
// big-endian number, 5.1.1), and each block is folded into the eight-word
// hash by 64 rounds over a schedule of 64 words expanded from the block's
// sixteen (6.2.2), here kept as a ring of sixteen words, each made just
// before the rounds that use it. The streaming functions keep a block's worth of bytes
// until it is complete and hand whole blocks to the compression function
// that sha256_start chose; the SHA-NI one is in sha256_sha_ni.cpp.

#include "sha256.h"

#include <algorithm>
#include <cstring>

#include "sha256_constants.h"

namespace {

constexpr std::size_t block_size = 64;
// Where the length goes in the last block.
constexpr std::size_t length_offset = block_size - 8;

constexpr std::uint32_t rotate_right(std::uint32_t x, unsigned n) {
    return (x >> n) | (x << (32U - n));
}

// The functions of 4.1.2: the two rounds' sums of rotations (upper-case
// sigma), the schedule's (lower-case sigma), choice and majority.
constexpr std::uint32_t big_sigma_0(std::uint32_t x) {
    return rotate_right(x, 2) ^ rotate_right(x, 13) ^ rotate_right(x, 22);
}
constexpr std::uint32_t big_sigma_1(std::uint32_t x) {
    return rotate_right(x, 6) ^ rotate_right(x, 11) ^ rotate_right(x, 25);
}
constexpr std::uint32_t small_sigma_0(std::uint32_t x) {
    return rotate_right(x, 7) ^ rotate_right(x, 18) ^ (x >> 3U);
}
constexpr std::uint32_t small_sigma_1(std::uint32_t x) {
    return rotate_right(x, 17) ^ rotate_right(x, 19) ^ (x >> 10U);
}
// Choice and majority in forms of fewer operations, equal bit by bit to
// 4.1.2's (x & y) ^ (~x & z) and (x & y) ^ (x & z) ^ (y & z).
constexpr std::uint32_t choice(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return z ^ (x & (y ^ z));
}
constexpr std::uint32_t majority(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return (x & y) | (z & (x | y));
}

std::uint32_t load_big_endian(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24U) | (std::uint32_t{bytes[1]} << 16U) |
           (std::uint32_t{bytes[2]} << 8U) | std::uint32_t{bytes[3]};
}

// One round of 6.2.2 step 3. The standard moves each working variable one
// place along after every round (h = g, g = f, ..., a = T1 + T2); here the
// variables stay where they are and the caller names them in turn, so a
// round only changes the two that get new values: d becomes d + T1 and h
// becomes T1 + T2. Eight calls with the names shifted by one each time
// bring them back to where they began.
inline void round(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t& d,
                  std::uint32_t e, std::uint32_t f, std::uint32_t g, std::uint32_t& h,
                  std::uint32_t constant_plus_word) {
    const std::uint32_t t1 = h + big_sigma_1(e) + choice(e, f, g) + constant_plus_word;
    const std::uint32_t t2 = big_sigma_0(a) + majority(a, b, c);
    d += t1;
    h = t1 + t2;
}

sha256_blocks_function fastest() {
    // Checked once; the initialisation of a local static is safe from
    // several threads at once and allocates nothing.
    static const sha256_blocks_function chosen =
        has_sha_ni() ? sha256_blocks_sha_ni : sha256_blocks_portable;
    return chosen;
}

}  // namespace

void sha256_blocks_portable(std::array<std::uint32_t, 8>& hash, const unsigned char* blocks,
                            std::size_t count) {
    const std::array<std::uint32_t, 64>& k = sha256_round_constants;
    for (std::size_t block = 0; block < count; ++block, blocks += block_size) {
        // The message schedule (step 1), sixteen words at a time: W[t] for
        // t >= 16 takes the place of W[t - 16], the oldest word it reads,
        // just before the rounds that use it.
        std::array<std::uint32_t, 16> w{};
        for (std::size_t t = 0; t < 16; ++t) {
            w[t] = load_big_endian(blocks + 4 * t);
        }
        std::uint32_t a = hash[0];
        std::uint32_t b = hash[1];
        std::uint32_t c = hash[2];
        std::uint32_t d = hash[3];
        std::uint32_t e = hash[4];
        std::uint32_t f = hash[5];
        std::uint32_t g = hash[6];
        std::uint32_t h = hash[7];
        for (std::size_t t = 0; t < 64; t += 8) {
            if (t >= 16) {
                for (std::size_t i = t % 16; i < t % 16 + 8; ++i) {
                    w[i] += small_sigma_1(w[(i + 14) % 16]) + w[(i + 9) % 16] +
                            small_sigma_0(w[(i + 1) % 16]);
                }
            }
            const std::uint32_t* const words = w.data() + t % 16;
            round(a, b, c, d, e, f, g, h, k[t] + words[0]);
            round(h, a, b, c, d, e, f, g, k[t + 1] + words[1]);
            round(g, h, a, b, c, d, e, f, k[t + 2] + words[2]);
            round(f, g, h, a, b, c, d, e, k[t + 3] + words[3]);
            round(e, f, g, h, a, b, c, d, k[t + 4] + words[4]);
            round(d, e, f, g, h, a, b, c, k[t + 5] + words[5]);
            round(c, d, e, f, g, h, a, b, k[t + 6] + words[6]);
            round(b, c, d, e, f, g, h, a, k[t + 7] + words[7]);
        }
        hash[0] += a;
        hash[1] += b;
        hash[2] += c;
        hash[3] += d;
        hash[4] += e;
        hash[5] += f;
        hash[6] += g;
        hash[7] += h;
    }
}

sha256_state sha256_start() { return sha256_start(fastest()); }

sha256_state sha256_start(sha256_blocks_function compress) {
    return {sha256_initial_hash, {}, 0, 0, compress};
}

void sha256_update(sha256_state& state, const void* data, std::size_t size) {
    if (size == 0) {
        return;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    state.total_size += size;
    if (state.pending_size != 0) {
        const std::size_t taken = std::min(block_size - state.pending_size, size);
        std::memcpy(state.pending.data() + state.pending_size, bytes, taken);
        state.pending_size += taken;
        bytes += taken;
        size -= taken;
        if (state.pending_size < block_size) {
            return;
        }
        state.compress(state.hash, state.pending.data(), 1);
        state.pending_size = 0;
    }
    const std::size_t whole = size / block_size;
    if (whole != 0) {
        state.compress(state.hash, bytes, whole);
        bytes += whole * block_size;
        size -= whole * block_size;
    }
    std::memcpy(state.pending.data(), bytes, size);
    state.pending_size = size;
}

sha256_digest sha256_finish(sha256_state& state) {
    // The padding: a 1 bit, then zeros up to the length field, in a block
    // of their own when the length does not fit after the message's end.
    const std::uint64_t bit_length = state.total_size * 8;
    std::size_t used = state.pending_size;
    state.pending[used++] = 0x80;
    if (used > length_offset) {
        std::memset(state.pending.data() + used, 0, block_size - used);
        state.compress(state.hash, state.pending.data(), 1);
        used = 0;
    }
    std::memset(state.pending.data() + used, 0, length_offset - used);
    for (std::size_t i = 0; i < 8; ++i) {
        state.pending[length_offset + i] = static_cast<unsigned char>(bit_length >> (56 - 8 * i));
    }
    state.compress(state.hash, state.pending.data(), 1);
    state.pending_size = 0;
    sha256_digest digest{};
    for (std::size_t i = 0; i < digest.size(); ++i) {
        digest[i] = static_cast<unsigned char>(state.hash[i / 4] >> (24 - 8 * (i % 4)));
    }
    return digest;
}

sha256_digest sha256_of(std::string_view bytes) {
    sha256_state state = sha256_start();
    sha256_update(state, bytes.data(), bytes.size());
    return sha256_finish(state);
}

std::string sha256_hex(const sha256_digest& digest) {
    const char* const digits = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * digest.size());
    for (const unsigned char byte : digest) {
        hex += digits[byte >> 4U];
        hex += digits[byte & 0x0FU];
    }
    return hex;
}

std::string sha256_etag(const sha256_digest& digest) { return '"' + sha256_hex(digest) + '"'; }
