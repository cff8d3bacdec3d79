// The split literals that cquote-embed writes: from a stream for an include
// file, from bytes in memory for a resource library. Both join into the
// bytes they were made from, with no literal longer than MSVC takes, and
// hold nothing but printable ASCII and line feeds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "escapes.h"
#include "literal_encoder.h"
#include "split_literal.h"

namespace fs = std::filesystem;

namespace {

std::string repeat(const std::string& piece, std::size_t count) {
    std::string text;
    text.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i) {
        text += piece;
    }
    return text;
}

// Every byte of `text` is printable ASCII or a line feed.
::testing::AssertionResult only_ascii(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte != '\n' && (byte < 0x20 || byte > 0x7E)) {
            return ::testing::AssertionFailure()
                   << "byte " << static_cast<unsigned>(byte) << " at " << i;
        }
    }
    return ::testing::AssertionSuccess();
}

std::string every_byte() {
    std::string bytes;
    for (int value = 0; value < 256; ++value) {
        bytes += static_cast<char>(value);
    }
    return bytes;
}

std::string random_bytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(generator() & 0xFF);
    }
    return bytes;
}

// A two-, a three- and a four-byte UTF-8 character: e acute, the euro sign
// and a face.
const std::string utf8_characters = "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80";

std::string cquote_encoding(const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;
    encode_literal(in, out);
    return out.str();
}

std::string split_encoding(const std::string& input) {
    // The workspace is too large for the stack of every platform's test runner.
    const auto workspace = std::make_unique<literal_workspace>();
    std::istringstream in(input);
    std::ostringstream out;
    int write_error = -1;
    encode_split_literal(in, out, *workspace, write_error);
    EXPECT_EQ(write_error, 0);
    return out.str();
}

// The literals of `split` as one encoding, with the splits (a line feed
// between literals where the first does not end in a line end's escape)
// undone. Checks each literal on the way: at most the limit long, where
// split within three characters of it (less where an escape would have
// been cut), and each escape whole within it.
std::string unsplit(const std::string& split) {
    std::string joined;
    bool continued = false;  // the last literal was split: this one goes on with it
    std::size_t i = 0;
    while (i < split.size()) {
        if (split[i] != '"') {
            ADD_FAILURE() << "no literal at " << i;
            return joined;
        }
        if (!continued) {
            joined += '"';
        }
        const std::size_t open = ++i;
        bool line_end = false;
        while (i < split.size() && split[i] != '"') {
            line_end = split[i] == '\\' && (split[i + 1] == 'n' || split[i + 1] == 'r');
            std::size_t length = split[i] == '\\' ? 2 : 1;
            if (length == 2 && split[i + 1] >= '0' && split[i + 1] <= '7') {
                length = 4;
                if (split.find_first_not_of("01234567", i + 1) < i + 4) {
                    ADD_FAILURE() << "an octal escape cut short at " << i;
                }
            }
            i += length;
        }
        const std::size_t characters = i - open;
        EXPECT_LE(characters, max_literal_characters) << "the literal at " << open;
        joined.append(split, open, characters);
        continued = !line_end && i + 2 < split.size();
        if (continued) {
            EXPECT_GE(characters, max_literal_characters - 3) << "split early at " << open;
        } else {
            joined += "\"\n";
        }
        EXPECT_EQ(split.compare(i, 2, "\"\n"), 0) << "a literal ends at " << i;
        i += 2;
    }
    return joined;
}

// Compares without printing megabytes: the sizes and the first difference.
::testing::AssertionResult same_text(const std::string& got, const std::string& expected) {
    const auto mismatch = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
    if (mismatch.first == got.end() && mismatch.second == expected.end()) {
        return ::testing::AssertionSuccess();
    }
    const auto at = static_cast<std::size_t>(mismatch.first - got.begin());
    return ::testing::AssertionFailure()
           << "sizes " << got.size() << " and " << expected.size() << ", first difference at " << at
           << ": \"" << got.substr(at > 20 ? at - 20 : 0, 40) << "\" against \""
           << expected.substr(at > 20 ? at - 20 : 0, 40) << '"';
}

// The include job's conversion: cquote's, with the bytes outside printable
// ASCII in octal and a '?' after a '?' escaped.
std::string ascii_literals(const std::string& input) {
    return '"' + ascii_reference_encoding(input) + "\"\n";
}

TEST(EncodeSplitLiteral, WritesEachRuleExactly) {
    struct Case {
        std::string bytes;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"", "\"\"\n"},
        {"a\nb", "\"a\\n\"\n\"b\"\n"},
        {"\t\v\"'\\", "\"\\t\\v\\\"\\'\\\\\"\n"},
        // Three digits, whatever follows: a digit after one is its own.
        {"\3511", "\"\\3511\"\n"},
        {std::string(1, '\0') + "0", "\"\\0000\"\n"},
        {"\177\033\014\0018", "\"\\177\\033\\014\\0018\"\n"},
        {" ~", "\" ~\"\n"},
        // A bidirectional control character, and e acute.
        {"\xe2\x80\xae\xc3\xa9", "\"\\342\\200\\256\\303\\251\"\n"},
        // No trigraph sequence forms: every '?' after a '?' is escaped.
        {"?\?=", "\"?\\?=\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(split_encoding(c.bytes), c.expected);
    }
}

TEST(EncodeSplitLiteral, JoinsToTheAsciiConversionWithEveryLiteralWithinTheLimit) {
    const std::size_t limit = max_literal_characters;
    const std::vector<std::string> inputs = {
        "",
        "one line\n",
        "CR LF\r\nlone CR\rend of file \x1a then more",
        std::string("NUL \0 inside\n", 13),
        every_byte(),
        repeat(every_byte(), 300),
        random_bytes(std::size_t{3} << 20, 31),  // over many blocks
        "a" + repeat(utf8_characters, 3000),
        repeat("\xe9", 20000),  // nothing but octal escapes
        repeat("\\\xe9", 9000),
        repeat("a", limit),             // exactly at the limit
        repeat("a", limit + 1),         // one over it
        repeat("a", limit - 1) + "\"",  // an escape across the limit
        repeat("a", limit - 1) + "\n",  // a line end across the limit
        repeat("a", 20000) + "\n" + repeat("b", 20000),
        repeat("\\", 20000),  // nothing but escapes
        "x" + repeat("\"", 20000) + "\n" + repeat("\t\v'", 9000),
        repeat("\\n", 12000),                      // backslash and n, not a line end
        repeat("a", std::size_t{1} << 20),         // a 1 MiB line, over many blocks
        repeat("z", 65535) + repeat("\\", 70000),  // escapes across a block's end
        repeat("short line\n", 10000),
        repeat(repeat("q", 3 * limit - 7) + "\r\n", 5),
    };
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE("input " + std::to_string(i));
        const std::string split = split_encoding(inputs[i]);
        EXPECT_TRUE(only_ascii(split));
        EXPECT_TRUE(same_text(unsplit(split), ascii_literals(inputs[i])));
    }
}

// Text of printable ASCII and cquote's seven, with no "??", is converted as
// cquote does.
TEST(EncodeSplitLiteral, ConvertsTextAsCquoteDoes) {
    for (const std::string& text :
         {std::string("She said \"it's\"\tthen\\left?\r\n\v?!\n"), repeat("code;\n", 5000)}) {
        EXPECT_EQ(split_encoding(text), cquote_encoding(text));
    }
}

TEST(EncodeSplitLiteral, SplitsEveryRunOfEscapesAtAWholeEscape) {
    // Escapes of two and four characters, and backslashes before octal
    // escapes, starting at each position up to the limit: the split falls
    // between two escapes, never inside one.
    for (const std::string& escaped :
         {std::string(R"(\\\b)"), std::string("\xe9\x01\x7f"), std::string("\\\351\\\\\2007")}) {
        for (std::size_t lead = max_literal_characters - 6; lead <= max_literal_characters + 1;
             ++lead) {
            SCOPED_TRACE("lead " + std::to_string(lead));
            const std::string input = repeat("a", lead) + escaped + repeat("'\xff", 9000);
            EXPECT_TRUE(same_text(unsplit(split_encoding(input)), ascii_literals(input)));
        }
    }
}

TEST(EncodeSplitLiteral, CutsUtf8TextAtEveryOffsetOfItsCharacters) {
    // The split lands on every character of the escapes of a two-, three-
    // and four-byte character: between two escapes, it parts the bytes of
    // one character, which every compiler joins again since each byte is
    // spelt in ASCII.
    const std::size_t width = ascii_reference_encoding(utf8_characters).size();
    for (std::size_t lead = 0; lead < width; ++lead) {
        SCOPED_TRACE("lead " + std::to_string(lead));
        const std::string input = repeat("a", lead) + repeat(utf8_characters, 1000);
        const std::string split = split_encoding(input);
        EXPECT_TRUE(only_ascii(split));
        EXPECT_TRUE(same_text(unsplit(split), ascii_literals(input)));
    }
}

#if defined(__linux__)
TEST(EncodeSplitLiteral, StopsAtAFailedWriteWithItsReason) {
    const auto workspace = std::make_unique<literal_workspace>();
    std::istringstream in(repeat("line\n", 100000));
    std::ofstream out("/dev/full", std::ios::binary);
    ASSERT_TRUE(out.is_open());
    int write_error = 0;
    encode_split_literal(in, out, *workspace, write_error);
    EXPECT_FALSE(out);
    EXPECT_EQ(write_error, ENOSPC);
}
#endif

TEST(EncodeSplitLiteral, GivesTheReasonOfAFailedRead) {
    const auto workspace = std::make_unique<literal_workspace>();
    std::ifstream in(fs::temp_directory_path().string(), std::ios::binary);
    std::ostringstream out;
    int write_error = 0;
    errno = 0;
    encode_split_literal(in, out, *workspace, write_error);
    if (!in.bad()) {
        GTEST_SKIP() << "this library does not fail to read a folder";
    }
    EXPECT_NE(errno, 0);
    EXPECT_EQ(out.str(), "\"\"\n");
}

std::string pieces_of(const std::string& bytes) {
    std::ostringstream out;
    encode_literal_pieces(bytes.data(), bytes.size(), out);
    return out.str();
}

TEST(EncodeLiteralPieces, WritesEachRuleExactly) {
    struct Case {
        std::string bytes;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"", "\"\""},
        {"abc", "\"abc\""},
        // A line end closes its literal; one at the end leaves none open.
        {"a\nb", "\"a\\n\"\n\"b\""},
        {"a\n", R"("a\n")"},
        {"\r\n", "\"\\r\"\n\"\\n\""},
        {"\"'\\\t\v", R"("\"\'\\\t\v")"},
        // No trigraph forms: every '?' after a '?' is escaped.
        {"?\?=", R"("?\?=")"},
        {"?\?\?/", R"("?\?\?/")"},
        {"?x?", "\"?x?\""},
        // A '?' after an escape that is not one of '?' stays.
        {"?\xe9?", R"("?\351?")"},
        {"??\xe9??", R"("?\?\351?\?")"},
        // Each byte outside printable ASCII is three octal digits, whatever
        // follows.
        {std::string("\0", 1), R"("\000")"},
        {std::string(1, '\0') + "7", R"("\0007")"},
        {std::string(1, '\0') + "8", R"("\0008")"},
        {std::string(2, '\0') + "0", R"("\000\0000")"},
        {std::string("\0\n", 2), R"("\000\n")"},
        {"\x01\x1f\x7f\x80\xff", R"("\001\037\177\200\377")"},
        {"\342\200\2565", R"("\342\200\2565")"},
        {" ~", R"(" ~")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(pieces_of(c.bytes), c.expected);
    }
}

// The bytes that the literals of `text` join into, as a compiler reads them:
// literals with a line feed between them, and the escapes of the encodings,
// an octal one of up to three digits. Checks each literal's length on the
// way, and that each octal escape has all three digits.
std::string joined_bytes(const std::string& text) {
    std::string bytes;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '"' || (i > 0 && text[i - 1] != '\n')) {
            ADD_FAILURE() << "no literal at " << i;
            return bytes;
        }
        const std::size_t open = ++i;
        while (i < text.size() && text[i] != '"') {
            if (text[i] != '\\') {
                bytes += text[i++];
                continue;
            }
            const char escape = text[i + 1];
            i += 2;
            if (escape >= '0' && escape <= '7') {
                int value = escape - '0';
                int digits = 1;
                for (; digits < 3 && text[i] >= '0' && text[i] <= '7'; ++digits) {
                    value = value * 8 + (text[i++] - '0');
                }
                EXPECT_EQ(digits, 3) << "an octal escape at " << i - digits - 1;
                bytes += static_cast<char>(value);
            } else {
                const std::string plain = "nrtv\"'\\?";
                const std::string meant = "\n\r\t\v\"'\\?";
                const std::size_t at = plain.find(escape);
                if (at == std::string::npos) {
                    ADD_FAILURE() << "an unknown escape at " << i - 2;
                    return bytes;
                }
                bytes += meant[at];
            }
        }
        EXPECT_LE(i - open, max_literal_characters) << "the literal at " << open;
        i += 2;  // the closing quote and the line feed
    }
    return bytes;
}

TEST(EncodeLiteralPieces, JoinsIntoTheBytesWithEveryLiteralWithinTheLimit) {
    const std::vector<std::string> inputs = {
        repeat(every_byte(), 60),
        random_bytes(100000, 27),
        repeat(utf8_characters, 5000),
        repeat("\xe2\x80\xae\xe2\x81\xa6", 5000),  // bidirectional controls
        // The longest escapes, and the growth of the NUL's and '?''s escapes.
        repeat("\n", 20000),
        repeat(std::string(1, '\0') + "1", 20000),
        repeat("?", 20000),
        repeat("\"", 20000),
        repeat("a", max_literal_characters * 3),
        repeat("b", 16000) + "\n" + repeat("?", 5000) + repeat(std::string(1, '\0'), 5000),
    };
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE("input " + std::to_string(i));
        const std::string text = pieces_of(inputs[i]);
        EXPECT_TRUE(same_text(joined_bytes(text), inputs[i]));
        EXPECT_TRUE(only_ascii(text));
        // Trigraphs are replaced before the literals are read, across them
        // too.
        EXPECT_EQ(text.find("??"), std::string::npos);
    }
}

}  // namespace
