#include "block_encoder.h"
#include "literal_encoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "escapes.h"

namespace {

// Bytes past the room the encoders are given, which they must leave alone.
constexpr std::size_t guard_size = 64;

// Runs `encoder` on `text` with the room it asks for after both buffers, and
// a guard after that which must come back untouched. The room is filled with
// special bytes, so that reading past the end of the text would show in the
// result.
std::string run(block_encoder encoder, const std::string& text) {
    std::vector<char> in(text.begin(), text.end());
    in.resize(text.size() + block_slack, '\n');
    in.resize(in.size() + guard_size, 'g');
    std::vector<char> out(encoded_size_bound(text.size()) + guard_size, '#');
    const std::size_t size = encoder(in.data(), text.size(), out.data());
    EXPECT_LE(size, max_encoded_size * text.size());
    EXPECT_EQ(std::string(in.end() - guard_size, in.end()), std::string(guard_size, 'g'))
        << "wrote past the input's slack";
    EXPECT_EQ(std::string(out.end() - guard_size, out.end()), std::string(guard_size, '#'))
        << "wrote past the room for the output";
    return {out.data(), size};
}

// An encoder, and the plain reference it is checked against.
struct named_encoder {
    const char* name;
    block_encoder encoder;
    std::string (*reference)(const std::string& text);
};

// Names the encoder in test output and in `ctest -N`, instead of dumping
// its bytes.
void PrintTo(const named_encoder& encoder, std::ostream* os) { *os << encoder.name; }

class BlockEncoders : public testing::TestWithParam<named_encoder> {
  protected:
    void SetUp() override {
        if (!runs_here(GetParam().encoder)) {
            GTEST_SKIP() << "this processor has no AVX2";
        }
    }
    static void expect_encodes(const std::string& text, const std::string& label) {
        EXPECT_EQ(run(GetParam().encoder, text), GetParam().reference(text)) << label;
    }
};

// The encoders of the ASCII encoding that cquote-embed writes, against
// ascii_reference_encoding.
class AsciiBlockEncoders : public BlockEncoders {};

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
        expect_encodes(std::string(length, '\n'), "line feeds, length " + std::to_string(length));
        expect_encodes(std::string(length, 'x'), "plain, length " + std::to_string(length));
    }
}

// A group is encoded one way when it holds few special bytes and another
// when it holds many. Every count of special bytes from none to a whole
// group, of every kind and in random places, in a group that starts at every
// offset from a group boundary (so that it lies across two of the encoder's
// groups, or in one), with ordinary bytes or quotes around it.
TEST_P(BlockEncoders, EveryCountOfSpecialBytesAtEveryOffset) {
    std::mt19937 random(2026);
    for (std::size_t count = 0; count <= group_size; ++count) {
        for (std::size_t offset = 0; offset < group_size; ++offset) {
            std::string group(group_size, 'a');
            for (std::size_t placed = 0; placed < count;) {
                char& byte = group[random() % group_size];
                if (byte == 'a') {
                    byte = escapes()[random() % escapes().size()].first;
                    ++placed;
                }
            }
            const char around = offset % 2 == 0 ? 'b' : '"';
            const std::string text =
                std::string(offset, around) + group + std::string(group_size / 2 + offset, around);
            expect_encodes(
                text, std::to_string(count) + " special bytes at offset " + std::to_string(offset));
        }
    }
}

// Line ends are put in after the other bytes of a dense group are encoded:
// every set of places for them in each eight bytes of such a group, among
// escapes and ordinary bytes, as line feeds, carriage returns, or both.
TEST_P(BlockEncoders, LineEndsInEveryPlaceOfADenseGroup) {
    std::string dense(group_size, '"');
    for (std::size_t i = 0; i < group_size; i += 3) {
        dense[i] = 'z';
    }
    for (std::size_t piece = 0; piece < group_size; piece += 8) {
        for (unsigned places = 1; places < 256; ++places) {
            std::string text = dense;
            for (unsigned bit = 0; bit < 8; ++bit) {
                if ((places >> bit & 1U) != 0) {
                    text[piece + bit] = (places + bit) % 3 == 0 ? '\r' : '\n';
                }
            }
            expect_encodes(text + text, "line ends " + std::to_string(places) + " in bytes " +
                                            std::to_string(piece) + " to " +
                                            std::to_string(piece + 7));
        }
    }
}

// Random text from sparse to dense in special bytes, so that groups with no
// special byte, with a few, and with many, follow one another in any order.
TEST_P(BlockEncoders, RandomTextOfEveryDensity) {
    std::mt19937 random(12345);
    const std::string specials = "\n\r\t\v\"'\\\f";
    for (const int percent : {0, 1, 3, 10, 15, 20, 30, 60, 100}) {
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
    constexpr std::size_t stream_block = std::size_t{64} * 1024;
    std::string text;
    for (int line = 0; text.size() < stream_block; ++line) {
        text += "int x" + std::to_string(line) + " = 'q';\t// \"a\\b\"\r\n";
    }
    text.resize(stream_block);
    expect_encodes(text, "a block of code");
}

// Every byte value alone at every position of the first groups, then after
// an escape of each length and before a digit, which must not join an
// octal escape.
TEST_P(AsciiBlockEncoders, EveryByteAtEveryPosition) {
    for (int byte = 0; byte < 256; ++byte) {
        for (std::size_t position = 0; position < 2 * group_size + 2; ++position) {
            std::string text(2 * group_size + 12, '7');
            text[position] = static_cast<char>(byte);
            expect_encodes(text,
                           "byte " + std::to_string(byte) + " at " + std::to_string(position));
        }
        expect_encodes(std::string("\xe9\n\t") + static_cast<char>(byte) + "0",
                       "byte " + std::to_string(byte) + " after escapes");
    }
}

// Sparse and dense groups are encoded in different ways: every count of
// escaped bytes from none to a whole group, mixing octal escapes, cquote's
// escapes and line ends, in a group at every offset from a group boundary.
TEST_P(AsciiBlockEncoders, EveryCountOfEscapedBytesAtEveryOffset) {
    std::mt19937 random(2027);
    const std::string escaped = std::string("\x80\xff\x7f\x01\x1b\xe2\n\r\t\"\\", 11) + '\0';
    for (std::size_t count = 0; count <= group_size; ++count) {
        for (std::size_t offset = 0; offset < group_size; offset += 3) {
            std::string group(group_size, 'a');
            for (std::size_t placed = 0; placed < count;) {
                char& byte = group[random() % group_size];
                if (byte == 'a') {
                    byte = escaped[random() % escaped.size()];
                    ++placed;
                }
            }
            const std::string text =
                std::string(offset, 'b') + group + std::string(group_size / 2 + offset, '5');
            expect_encodes(text,
                           std::to_string(count) + " escaped at offset " + std::to_string(offset));
        }
    }
}

// A '?' escapes only after a '?', also where the two lie in different
// groups: runs of every length that end at every place around a group's
// end, and '?' beside bytes that are escaped.
TEST_P(AsciiBlockEncoders, QuestionMarksAcrossGroups) {
    for (std::size_t run_length = 1; run_length <= 4; ++run_length) {
        for (std::size_t end = group_size - 4; end <= group_size + 4; ++end) {
            std::string text(3 * group_size, 'x');
            text.replace(end - run_length, run_length, std::string(run_length, '?'));
            expect_encodes(text,
                           std::to_string(run_length) + " '?' ending at " + std::to_string(end));
        }
    }
    expect_encodes(std::string(5 * group_size + 3, '?'), "nothing but '?'");
    expect_encodes("?\xe9?\n?\\?\?=?", "'?' between escapes");
}

// Random bytes, and text from sparse to dense in bytes to escape, so that
// groups of each kind follow one another in any order; lengths that are
// not whole groups.
TEST_P(AsciiBlockEncoders, RandomBytesOfEveryDensity) {
    std::mt19937 random(54321);
    for (const int percent : {0, 1, 5, 20, 35, 60, 100}) {
        for (int round = 0; round < 25; ++round) {
            const std::size_t length = random() % (3 * group_size * group_size);
            std::string text(length, ' ');
            for (char& byte : text) {
                byte = static_cast<int>(random() % 100) < percent
                           ? static_cast<char>(random() % 256)
                           : static_cast<char>('a' + random() % 26);
            }
            expect_encodes(
                text, std::to_string(percent) + "% random bytes, length " + std::to_string(length));
        }
    }
}

std::string ascii_reference(const std::string& text) { return ascii_reference_encoding(text); }

// Each instruction set's encoder of `table`, and `chosen`, the one chosen at
// run time, each with `reference`.
std::vector<named_encoder> all_encoders(
    const std::array<std::pair<const char*, block_encoder>, 3>& table, block_encoder chosen,
    std::string (*reference)(const std::string&)) {
    std::vector<named_encoder> encoders;
    encoders.reserve(table.size() + 1);
    for (const auto& [name, encoder] : table) {
        encoders.push_back({name, encoder, reference});
    }
    encoders.push_back({"chosen", chosen, reference});
    return encoders;
}

std::string name_of(const testing::TestParamInfo<named_encoder>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Encoders, BlockEncoders,
                         testing::ValuesIn(all_encoders(block_encoders, encode_block,
                                                        reference_encoding)),
                         name_of);
INSTANTIATE_TEST_SUITE_P(Encoders, AsciiBlockEncoders,
                         testing::ValuesIn(all_encoders(ascii_block_encoders, encode_ascii_block,
                                                        ascii_reference)),
                         name_of);

}  // namespace
