#ifndef CQUOTE_EMBED_SHA256_H
#define CQUOTE_EMBED_SHA256_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

// SHA-256 (FIPS 180-4), streamed: sha256_start, then sha256_update with the
// bytes in pieces of any size, then sha256_finish once for the digest.
//
//     sha256_state state = sha256_start();
//     sha256_update(state, data, size);   // as many times as needed
//     const sha256_digest digest = sha256_finish(state);
//
// The 64-byte blocks are compressed by the fastest way this processor has,
// chosen at the first sha256_start: the SHA extensions of x86-64 (SHA-NI)
// where the processor has them, plain C++ otherwise.

using sha256_digest = std::array<unsigned char, 32>;

// The compression of `count` whole 64-byte blocks at `blocks` into `hash`,
// the eight words H0 to H7 of the standard.
using sha256_blocks_function = void (*)(std::array<std::uint32_t, 8>& hash,
                                        const unsigned char* blocks, std::size_t count);

// What a digest in progress holds: the hash so far, the bytes of a block not
// yet complete, and the count of every byte given. Set it with sha256_start.
struct sha256_state {
    std::array<std::uint32_t, 8> hash;
    std::array<unsigned char, 64> pending;
    std::size_t pending_size;
    std::uint64_t total_size;
    sha256_blocks_function compress;
};

// A new digest, compressed by the fastest way this processor has, or by
// `compress` (one of sha256_paths, for the tests and the benchmark).
sha256_state sha256_start();
sha256_state sha256_start(sha256_blocks_function compress);

// Adds `size` bytes at `data` to the digest.
void sha256_update(sha256_state& state, const void* data, std::size_t size);

// The digest of every byte given. The state is spent: start again for
// another digest.
sha256_digest sha256_finish(sha256_state& state);

// The digest of `bytes`, in one call.
sha256_digest sha256_of(std::string_view bytes);

// The digest as 64 lower-case hexadecimal digits, as sha256sum prints it.
std::string sha256_hex(const sha256_digest& digest);

// The strong HTTP entity tag of content with this digest: the 64 hex digits
// of sha256_hex between double quotes, as an ETag header carries it,
// "9f86d081...0a08" (66 characters). It depends on the bytes alone, so it is
// the same on every host and in every build, and it is the full digest
// rather than a shorter piece of it: a client, a cache or an audit can check
// the bytes it received against the tag, and the tag is the manifest's
// sha256 in quotes, with no second rule to know. The 32 bytes it costs over
// a half-length tag are small beside any header set.
std::string sha256_etag(const sha256_digest& digest);

// The ways of compressing blocks, for the tests and the benchmark, which run
// every one the processor can: plain C++ for any processor, and the SHA
// extensions of x86-64, which are only used where `has_sha_ni` says the
// processor has them (with SSSE3, which every processor with them has).
// Where the build does not target x86-64, sha256_blocks_sha_ni is the plain
// one.
void sha256_blocks_portable(std::array<std::uint32_t, 8>& hash, const unsigned char* blocks,
                            std::size_t count);
void sha256_blocks_sha_ni(std::array<std::uint32_t, 8>& hash, const unsigned char* blocks,
                          std::size_t count);
bool has_sha_ni();

inline constexpr std::array<std::pair<const char*, sha256_blocks_function>, 2> sha256_paths{{
    {"portable", sha256_blocks_portable},
    {"sha-ni", sha256_blocks_sha_ni},
}};
inline bool runs_here(sha256_blocks_function compress) {
    return compress != sha256_blocks_sha_ni || has_sha_ni();
}

#endif
