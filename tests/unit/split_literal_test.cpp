// The split literals that cquote-embed writes: from a stream for an include
// file, from bytes in memory for a resource library. Both join into the
// bytes they were made from, with no literal longer than MSVC takes.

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

// What cquote writes, from `split`: its literals, with the splits (a line
// feed between literals where the first does not end in a line end's
// escape) undone. Checks each literal's length on the way: at most the
// limit, and where split, within one character of it (one less where an
// escape would have been cut).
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
            i += split[i] == '\\' ? 2 : 1;
        }
        const std::size_t characters = i - open;
        EXPECT_LE(characters, max_literal_characters) << "the literal at " << open;
        joined.append(split, open, characters);
        continued = !line_end && i + 2 < split.size();
        if (continued) {
            EXPECT_GE(characters, max_literal_characters - 1) << "split early at " << open;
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

TEST(EncodeSplitLiteral, JoinsToCquotesOutputWithEveryLiteralWithinTheLimit) {
    const std::size_t limit = max_literal_characters;
    std::string every_byte;
    for (int value = 0; value < 256; ++value) {
        every_byte += static_cast<char>(value);
    }
    const std::vector<std::string> inputs = {
        "",
        "one line\n",
        "CR LF\r\nlone CR\rend of file \x1a then more",
        std::string("NUL \0 inside\n", 13),
        every_byte,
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
        EXPECT_TRUE(same_text(unsplit(split), cquote_encoding(inputs[i])));
    }
}

TEST(EncodeSplitLiteral, SplitsEveryRunOfEscapesAtAWholeEscape) {
    // An escape that starts at each position up to the limit: the split
    // falls before or after it, never between its characters.
    for (std::size_t lead = max_literal_characters - 4; lead <= max_literal_characters + 1;
         ++lead) {
        SCOPED_TRACE("lead " + std::to_string(lead));
        const std::string input = repeat("a", lead) + repeat("\\", 3) + "b" + repeat("'", 9000);
        EXPECT_TRUE(same_text(unsplit(split_encoding(input)), cquote_encoding(input)));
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
        // A NUL is an escape, of three digits before an octal digit.
        {std::string("\0", 1), R"("\0")"},
        {std::string(1, '\0') + "7", R"("\0007")"},
        {std::string(1, '\0') + "8", R"("\08")"},
        {std::string(2, '\0') + "0", R"("\0\0000")"},
        {std::string("\0\n", 2), R"("\0\n")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(pieces_of(c.bytes), c.expected);
    }
}

// The bytes that the literals of `text` join into, as a compiler reads them:
// literals with a line feed between them, and the escapes of the encodings,
// an octal one of up to three digits. Checks each literal's length on the
// way.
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
                for (int digits = 1; digits < 3 && text[i] >= '0' && text[i] <= '7'; ++digits) {
                    value = value * 8 + (text[i++] - '0');
                }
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
    std::string every_byte;
    for (int value = 0; value < 256; ++value) {
        every_byte += static_cast<char>(value);
    }
    std::mt19937 generator(27);
    std::string random(100000, '\0');
    for (char& byte : random) {
        byte = static_cast<char>(generator() & 0xFF);
    }
    const std::vector<std::string> inputs = {
        repeat(every_byte, 60),
        random,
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
        // Trigraphs are replaced before the literals are read, across them
        // too; a raw NUL makes compilers warn.
        EXPECT_EQ(text.find("??"), std::string::npos);
        EXPECT_EQ(text.find('\0'), std::string::npos);
    }
}

}  // namespace
