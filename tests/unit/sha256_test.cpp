// SHA-256 against published digests, fed whole and in pieces of every
// awkward size, through each compression this processor can run.

#include "sha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

struct known_digest {
    const char* label;
    std::string message;
    const char* hex;
};

// The examples of FIPS 180-4's companion document (one block, two blocks
// for 448 and 896 bits, and a million 'a' over 15,625 blocks), then runs of
// 'a' at each edge of the padding, as coreutils' sha256sum digests them:
// 55 bytes leave just room for the length, 56 need a block of padding
// alone, 64 fill a block exactly.
const std::vector<known_digest>& known_digests() {
    static const std::vector<known_digest> digests = {
        {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"896 bits",
         "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmno"
         "ijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {"a million a", std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {"55 a", std::string(55, 'a'),
         "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {"56 a", std::string(56, 'a'),
         "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {"57 a", std::string(57, 'a'),
         "f13b2d724659eb3bf47f2dd6af1accc87b81f09f59f2b75e5c0bed6589dfe8c6"},
        {"63 a", std::string(63, 'a'),
         "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
        {"64 a", std::string(64, 'a'),
         "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {"65 a", std::string(65, 'a'),
         "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
        {"119 a", std::string(119, 'a'),
         "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
        {"120 a", std::string(120, 'a'),
         "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
        {"128 a", std::string(128, 'a'),
         "6836cf13bac400e9105071cd6af47084dfacad4e5e302c94bfed24e013afb73e"},
        {"1000 a", std::string(1000, 'a'),
         "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
    };
    return digests;
}

struct named_path {
    const char* name;
    sha256_blocks_function compress;
};

void PrintTo(const named_path& path, std::ostream* os) { *os << path.name; }

class Sha256 : public testing::TestWithParam<named_path> {
  protected:
    void SetUp() override {
        if (!runs_here(GetParam().compress)) {
            GTEST_SKIP() << "this processor has no SHA extensions";
        }
    }
    // The digest of `message` given in the pieces that `sizes` gives, again
    // and again (a size of 0 gives an empty piece and moves on).
    static std::string digest_in_pieces(const std::string& message,
                                        const std::vector<std::size_t>& sizes) {
        sha256_state state = sha256_start(GetParam().compress);
        std::size_t at = 0;
        for (std::size_t i = 0; at < message.size() || i == 0; ++i) {
            const std::size_t size = std::min(sizes[i % sizes.size()], message.size() - at);
            sha256_update(state, message.data() + at, size);
            at += size;
        }
        return sha256_hex(sha256_finish(state));
    }
};

TEST_P(Sha256, GivesThePublishedDigests) {
    for (const known_digest& known : known_digests()) {
        SCOPED_TRACE(known.label);
        EXPECT_EQ(digest_in_pieces(known.message, {known.message.size()}), known.hex);
        for (const std::size_t size : {1, 3, 63, 64, 65, 127, 4096}) {
            EXPECT_EQ(digest_in_pieces(known.message, {size}), known.hex) << "pieces of " << size;
        }
        // Pieces of mixed sizes, so that the bytes kept from one call lie at
        // every offset of a block when the next call begins.
        EXPECT_EQ(digest_in_pieces(known.message, {0, 7, 64, 1, 130, 63, 0, 65}), known.hex);
    }
}

// Every cut of the short messages into two pieces, so that a message's end
// falls at each place in the block that the bytes kept before it end.
TEST_P(Sha256, GivesTheSameDigestForEveryCutInTwo) {
    for (const known_digest& known : known_digests()) {
        if (known.message.size() > 1000) {
            continue;
        }
        SCOPED_TRACE(known.label);
        for (std::size_t cut = 0; cut <= known.message.size(); ++cut) {
            ASSERT_EQ(digest_in_pieces(known.message, {cut, known.message.size() - cut}), known.hex)
                << "cut at " << cut;
        }
    }
}

// The compressions against each other on random bytes of every length up to
// a few blocks, and on a long run given in one call, which the SHA-NI one
// takes many blocks at a time.
TEST_P(Sha256, AgreesWithThePortableCompression) {
    std::mt19937 random(29);
    std::string message;
    for (std::size_t length = 0; length <= 300; ++length) {
        message.push_back(static_cast<char>(random()));
        sha256_state reference = sha256_start(sha256_blocks_portable);
        sha256_update(reference, message.data(), message.size());
        ASSERT_EQ(digest_in_pieces(message, {message.size()}), sha256_hex(sha256_finish(reference)))
            << "length " << message.size();
    }
    message.resize(std::size_t{1} << 20U);
    std::generate(message.begin(), message.end(), [&] { return static_cast<char>(random()); });
    sha256_state reference = sha256_start(sha256_blocks_portable);
    for (std::size_t at = 0; at < message.size(); at += 100) {
        sha256_update(reference, message.data() + at,
                      std::min<std::size_t>(100, message.size() - at));
    }
    EXPECT_EQ(digest_in_pieces(message, {message.size()}), sha256_hex(sha256_finish(reference)));
}

INSTANTIATE_TEST_SUITE_P(EachPath, Sha256,
                         testing::Values(named_path{"portable", sha256_blocks_portable},
                                         named_path{"sha_ni", sha256_blocks_sha_ni}),
                         [](const testing::TestParamInfo<named_path>& info) {
                             return std::string(info.param.name);
                         });

TEST(Sha256Text, HexAndEtagOfADigest) {
    const sha256_digest digest = sha256_of("abc");
    EXPECT_EQ(sha256_hex(digest),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(sha256_etag(digest),
              "\"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\"");
    sha256_digest ends{};
    ends.front() = 0x0F;
    ends.back() = 0xF0;
    EXPECT_EQ(sha256_hex(ends), "0f" + std::string(60, '0') + "f0");
}

}  // namespace
