#include "block_encoder.h"
#include "literal_encoder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace {

using block_encoder = std::size_t (*)(char*, std::size_t, char*);

// What one byte becomes, written out plainly as the reference.
std::string reference_encoding(const std::string& text) {
    std::string out;
    for (const char byte : text) {
        switch (byte) {
            case '\n':
                out += "\\n\"\n\"";
                break;
            case '\r':
                out += "\\r\"\n\"";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\v':
                out += "\\v";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\'':
                out += "\\'";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                out += byte;
        }
    }
    return out;
}

// Runs `encoder` on `text` with the slack it asks for around both buffers;
// the slack is filled with special bytes, so that reading past the end of
// the text would show in the result.
std::string run(block_encoder encoder, const std::string& text) {
    std::vector<char> in(text.begin(), text.end());
    in.resize(text.size() + block_slack, '\n');
    std::vector<char> out(max_encoded_size * text.size() + block_slack, '#');
    const std::size_t size = encoder(in.data(), text.size(), out.data());
    EXPECT_LE(size, max_encoded_size * text.size());
    return std::string(out.data(), size);
}

struct named_encoder {
    const char* name;
    block_encoder encoder;
};

class BlockEncoders : public testing::TestWithParam<named_encoder> {
  protected:
    void SetUp() override {
        if (GetParam().encoder == encode_block_avx2 && !has_avx2_encoder()) {
            GTEST_SKIP() << "this processor has no AVX2";
        }
    }
    static void expect_encodes(const std::string& text, const std::string& label) {
        EXPECT_EQ(run(GetParam().encoder, text), reference_encoding(text)) << label;
    }
};

// Every byte value, alone and in runs, at every position of the first groups
// of a block, and in blocks of every length up to a few groups.
TEST_P(BlockEncoders, EveryByteAtEveryPosition) {
    for (int byte = 0; byte < 256; ++byte) {
        for (std::size_t position = 0; position < 2 * group_size + 2; ++position) {
            std::string text(2 * group_size + 12, 'a');
            text[position] = static_cast<char>(byte);
            expect_encodes(text,
                           "byte " + std::to_string(byte) + " at " + std::to_string(position));
        }
    }
    for (std::size_t length = 0; length <= 3 * group_size; ++length) {
        expect_encodes(std::string(length, '"'), "quotes, length " + std::to_string(length));
        expect_encodes(std::string(length, 'x'), "plain, length " + std::to_string(length));
    }
}

// Random text from sparse to dense in special bytes, so that groups with no
// special byte, with a few, and with more than the encoder takes without a
// loop all occur.
TEST_P(BlockEncoders, RandomTextOfEveryDensity) {
    std::mt19937 random(12345);
    const std::string specials = "\n\r\t\v\"'\\\f";
    for (const int percent : {0, 1, 3, 10, 30, 60, 100}) {
        for (int round = 0; round < 40; ++round) {
            const std::size_t length = random() % (3 * group_size * group_size);
            std::string text(length, ' ');
            for (char& byte : text) {
                byte = static_cast<int>(random() % 100) < percent
                           ? specials[random() % specials.size()]
                           : static_cast<char>(random() % 256);
            }
            expect_encodes(text,
                           std::to_string(percent) + "% special, length " + std::to_string(length));
        }
    }
}

// A whole block of the size the encoder is given by the streams.
TEST_P(BlockEncoders, WholeBlock) {
    std::string text;
    for (int line = 0; text.size() < block_size; ++line) {
        text += "int x" + std::to_string(line) + " = 'q';\t// \"a\\b\"\r\n";
    }
    text.resize(block_size);
    expect_encodes(text, "a block of code");
}

INSTANTIATE_TEST_SUITE_P(Encoders, BlockEncoders,
                         testing::Values(named_encoder{"portable", encode_block_portable},
                                         named_encoder{"sse2", encode_block_sse2},
                                         named_encoder{"avx2", encode_block_avx2},
                                         named_encoder{"chosen", encode_block}),
                         [](const testing::TestParamInfo<named_encoder>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
