// The functions cquote-embed's jobs share: the split literal encoding, atomic
// writes and depfiles.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "atomic_write.h"
#include "depfile.h"
#include "split_literal.h"
#include "literal_encoder.h"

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

// A folder of its own for each test, removed after it.
class AtomicWrite : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("embed_files_test_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void write(const fs::path& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    [[nodiscard]] std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            found.push_back(fs::relative(entry.path(), folder).generic_string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path folder;
};

TEST_F(AtomicWrite, ReplacesTheOutputOnlyOnceTheWriterIsDone) {
    const fs::path output = folder / "out.inc";
    write(output, "old");
    std::string failed_file;
    std::string reason;
    std::vector<std::string> seen_while_writing;
    std::string output_while_writing;
    const bool written = write_atomically(
        output.string(),
        [&](std::ostream& out, std::string& /*reason*/) {
            out << "new\r\n\x1a bytes";
            out.flush();
            seen_while_writing = names();
            output_while_writing = read(output);
            return true;
        },
        failed_file, reason);
    ASSERT_TRUE(written) << failed_file << ": " << reason;
    EXPECT_EQ(read(output), "new\r\n\x1a bytes");
    EXPECT_EQ(output_while_writing, "old");
    ASSERT_EQ(seen_while_writing.size(), 2U);
    EXPECT_EQ(seen_while_writing[0].rfind(".out.inc.tmp", 0), 0U) << seen_while_writing[0];
    EXPECT_EQ(seen_while_writing[0].size(), std::string(".out.inc.tmp").size() + 6);
    EXPECT_EQ(names(), std::vector<std::string>{"out.inc"});
}

TEST_F(AtomicWrite, CreatesMissingFoldersAndTakesALongName) {
    const std::string name(255 - 4, 'n');
    const fs::path output = folder / "a" / "b" / (name + ".inc");
    std::string failed_file;
    std::string reason;
    ASSERT_TRUE(write_atomically(
        output.string(),
        [](std::ostream& out, std::string& /*reason*/) { return static_cast<bool>(out << "x"); },
        failed_file, reason))
        << failed_file << ": " << reason;
    EXPECT_EQ(read(output), "x");
}

TEST_F(AtomicWrite, LeavesTheOutputAsItWasAndNoTemporaryOnAFailure) {
    const fs::path output = folder / "out.inc";
    write(output, "old");
    std::string failed_file = "unchanged";
    std::string reason;
    EXPECT_FALSE(write_atomically(
        output.string(),
        [](std::ostream& out, std::string& why) {
            out << "half";
            why = "Input/output error";
            return false;
        },
        failed_file, reason));
    EXPECT_EQ(failed_file, "");  // the writer's own input failed
    EXPECT_EQ(reason, "Input/output error");
    EXPECT_EQ(read(output), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"out.inc"});

    // An output that is a folder cannot be replaced.
    fs::create_directories(folder / "taken.inc" / "inside");
    EXPECT_FALSE(write_atomically(
        (folder / "taken.inc").string(),
        [](std::ostream& out, std::string& /*reason*/) { return static_cast<bool>(out << "x"); },
        failed_file, reason));
    EXPECT_EQ(failed_file, (folder / "taken.inc").string());
    EXPECT_NE(reason, "");
    EXPECT_EQ(names(), (std::vector<std::string>{"out.inc", "taken.inc", "taken.inc/inside"}));

    // A folder that cannot be made, since a file has its name.
    EXPECT_FALSE(write_atomically(
        (folder / "out.inc" / "sub" / "x.inc").string(),
        [](std::ostream& out, std::string& /*reason*/) { return static_cast<bool>(out << "x"); },
        failed_file, reason));
    EXPECT_EQ(failed_file, (folder / "out.inc" / "sub").string());
    EXPECT_NE(reason, "");
    EXPECT_EQ(read(output), "old");
}

TEST_F(AtomicWrite, WritesADepfileOfEscapedNames) {
    struct Case {
        std::string target;
        std::vector<std::string> dependencies;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"out.inc", {"in.txt"}, "out.inc: \\\n  in.txt\n\nin.txt:\n"},
        {"o u#t$.inc",
         {"a b.txt", "c#d.txt", "$(HOME).txt", "notes: draft.txt"},
         "o\\ u\\#t$$.inc: \\\n  a\\ b.txt \\\n  c\\#d.txt \\\n  $$(HOME).txt \\\n"
         "  notes\\:\\ draft.txt\n\na\\ b.txt:\n\nc\\#d.txt:\n\n$$(HOME).txt:\n\n"
         "notes\\:\\ draft.txt:\n"},
        // '%' is escaped where Make would take a target for a pattern: the
        // output, and each dependency's empty rule.
        {"50%.inc", {"50%.txt"}, "50\\%.inc: \\\n  50%.txt\n\n50\\%.txt:\n"},
        // Backslashes before a space are doubled, others kept as they are.
        {"C:\\out\\x.inc",
         {"a\\ b", "é (1).txt"},
         "C\\:\\out\\x.inc: \\\n  a\\\\\\ b \\\n  é\\ (1).txt\n\na\\\\\\ b:\n\né\\ (1).txt:\n"},
        {"out.inc", {}, "out.inc:\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const fs::path depfile = folder / "deps" / "out.d";
        std::string failed_file;
        std::string reason;
        ASSERT_TRUE(write_depfile(depfile.string(), c.target, c.dependencies, failed_file, reason))
            << failed_file << ": " << reason;
        EXPECT_EQ(read(depfile), c.expected);
    }
}

TEST_F(AtomicWrite, RefusesNamesThatMakeOrNinjaCannotRead) {
    const std::vector<std::string> refused = {
        "a\nb.txt", "tab\there", "a|b.txt",     "a;b.txt", "a*b", "a?b",
        "a[1]",     "it's",      "a\"b",        "a&b",     "a=b", "trailing ",
        "ends\\",   "a\\#b",     "lib(member)", "~user",   "",
    };
    const fs::path depfile = folder / "out.d";
    write(depfile, "old");
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        for (const bool as_target : {true, false}) {
            std::string failed_file;
            std::string reason;
            EXPECT_FALSE(write_depfile(depfile.string(), as_target ? name : "out.inc",
                                       {as_target ? "in.txt" : name}, failed_file, reason));
            EXPECT_EQ(failed_file, name);
            EXPECT_EQ(reason.rfind("cannot be named in a depfile: ", 0), 0U) << reason;
        }
    }
    EXPECT_EQ(read(depfile), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"out.d"});
}

}  // namespace
