#include "literal_encoder.h"
#include "block_encoder.h"
#include "escapes.h"
#include "trickle_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <ios>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#if defined(__linux__)
#include <pthread.h>
#endif
#if defined(__has_feature)
#define CQUOTE_CLANG_ASAN __has_feature(address_sanitizer)
#else
#define CQUOTE_CLANG_ASAN 0
#endif

namespace {

// The workspace of the form that takes one; the tests run on one thread.
literal_workspace& workspace() {
    static literal_workspace shared;
    return shared;
}

// The encoding by the form with its workspace on the stack, checked against
// the form with the caller's workspace, whose pieces are larger.
std::string encode(const std::string& text) {
    std::istringstream in(text);
    std::ostringstream out;
    encode_literal(in, out);
    std::istringstream in_again(text);
    std::ostringstream out_again;
    int write_error = -1;
    encode_literal(in_again, out_again, workspace(), write_error);
    EXPECT_EQ(out_again.str(), out.str());
    EXPECT_EQ(write_error, 0);
    return out.str();
}

struct encoding_case {
    const char* name;
    std::string input;
    std::string expected;
};

// Names a case in test output instead of dumping its bytes.
void PrintTo(const encoding_case& c, std::ostream* os) { *os << c.name; }

std::string bytes(std::initializer_list<int> values) {
    std::string result;
    for (const int value : values) {
        result.push_back(static_cast<char>(value));
    }
    return result;
}

const std::vector<encoding_case>& encoding_cases() {
    static const std::vector<encoding_case> cases = {
        {"empty", "", bytes({0x22, 0x22, 0x0A})},
        {"no_final_line_feed", "abc", "\"abc\"\n"},
        {"final_line_feed", "abc\n", "\"abc\\n\"\n\"\"\n"},
        {"blank_line", "a\n\nb", "\"a\\n\"\n\"\\n\"\n\"b\"\n"},
        {"crlf", "a\r\nb", "\"a\\r\"\n\"\\n\"\n\"b\"\n"},
        {"lone_cr", "a\rb", "\"a\\r\"\n\"b\"\n"},
        {"final_cr", "a\r", "\"a\\r\"\n\"\"\n"},
        {"only_line_feeds", "\n\n", "\"\\n\"\n\"\\n\"\n\"\"\n"},
        {"leading_space_and_tab", " a\n\tb", "\" a\\n\"\n\"\\tb\"\n"},
        {"vertical_tab", "\v", "\"\\v\"\n"},
        {"quotes_and_backslash", R"(say "it's" \o/)", "\"say \\\"it\\'s\\\" \\\\o/\"\n"},
        {"specials_side_by_side", "\\\"'\t\v",
         R"("\\\"\'\t\v")"
         "\n"},
        {"nul_copied_raw", std::string("a\0b", 3), std::string("\"a\0b\"\n", 6)},
        {"high_bytes_copied_raw", bytes({0xE9, 0x80, 0xFF}),
         bytes({0x22, 0xE9, 0x80, 0xFF, 0x22, 0x0A})},
        {"other_controls_copied_raw", bytes({0x07, 0x08, 0x0C, 0x1B, 0x7F}),
         bytes({0x22, 0x07, 0x08, 0x0C, 0x1B, 0x7F, 0x22, 0x0A})},
        {"question_marks_copied", "?\?/ ?\?=", "\"?\?/ ?\?=\"\n"},
    };
    return cases;
}

class EncodingTable : public testing::TestWithParam<encoding_case> {};

TEST_P(EncodingTable, WritesExactBytes) {
    EXPECT_EQ(encode(GetParam().input), GetParam().expected);
}

TEST_P(EncodingTable, SameBytesWhenInputTrickles) {
    for (const std::size_t step : {1, 2, 3, 7}) {
        trickle_buffer buffer(GetParam().input, step);
        std::istream in(&buffer);
        std::ostringstream out;
        encode_literal(in, out);
        EXPECT_EQ(out.str(), GetParam().expected) << "step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EncodingTable, testing::ValuesIn(encoding_cases()),
                         [](const testing::TestParamInfo<encoding_case>& info) {
                             return std::string(info.param.name);
                         });

TEST(EncodeLiteral, EveryByteValue) {
    std::string input;
    for (int byte = 0; byte < 256; ++byte) {
        input.push_back(static_cast<char>(byte));
    }
    std::string expected = "\"";
    const auto raw = [&](int first, int last) {
        for (int byte = first; byte <= last; ++byte) {
            expected.push_back(static_cast<char>(byte));
        }
    };
    raw(0x00, 0x08);
    expected += "\\t\\n\"\n\"\\v";
    raw(0x0C, 0x0C);
    expected += "\\r\"\n\"";
    raw(0x0E, 0x21);
    expected += "\\\"";
    raw(0x23, 0x26);
    expected += "\\'";
    raw(0x28, 0x5B);
    expected += "\\\\";
    raw(0x5D, 0xFF);
    expected += "\"\n";
    EXPECT_EQ(encode(input), expected);
}

// A special byte and the escape it expands to must come out whole wherever
// a block or a write ends.
TEST(EncodeLiteral, SpecialBytesAcrossBlockBoundaries) {
    std::vector<std::size_t> run_lengths;
    for (const std::size_t boundary :
         {group_size, stack_block_size, stack_write_size, 2 * stack_write_size, block_size,
          write_size, 2 * block_size}) {
        for (const std::size_t run : {boundary - 1, boundary, boundary + 1}) {
            run_lengths.push_back(run);
        }
    }
    for (const std::size_t run : run_lengths) {
        const std::string filler(run, 'x');
        EXPECT_EQ(encode(filler + "\n" + filler), "\"" + filler + "\\n\"\n\"" + filler + "\"\n")
            << "run " << run;
        EXPECT_EQ(encode(filler + "\\\\"), "\"" + filler + "\\\\\\\\\"\n") << "run " << run;
    }
}

// Runs of ordinary bytes are copied in pieces of fixed size; a special byte
// at any offset, alone or beside another, must cut the run at that byte.
TEST(EncodeLiteral, SpecialBytesAtEveryOffset) {
    for (const auto& [byte, escape] : escapes()) {
        for (std::size_t offset = 0; offset < 200; ++offset) {
            const std::string before(offset, 'a');
            const std::string after(200 - offset, 'b');
            EXPECT_EQ(encode(before + byte + after), "\"" + before + escape + after + "\"\n")
                << "offset " << offset;
            EXPECT_EQ(encode(before + byte + byte + after),
                      "\"" + before + escape + escape + after + "\"\n")
                << "pair at offset " << offset;
        }
    }
}

TEST(EncodeLiteral, LongLineIsOneLiteral) {
    const std::string line(3 * 1024 * 1024 + 17, 'q');
    EXPECT_EQ(encode(line + "\n"), "\"" + line + "\\n\"\n\"\"\n");
}

TEST(EncodeLiteral, LeavesInputExhaustedWithWhitespaceSkippingOff) {
    std::istringstream in("a b\n");
    std::ostringstream out;
    std::ostream& result = encode_literal(in, out);
    EXPECT_EQ(&result, &out);
    EXPECT_TRUE(in.eof());
    EXPECT_TRUE(in.fail());
    EXPECT_FALSE(in.bad());
    EXPECT_FALSE(in.flags() & std::ios_base::skipws);
    EXPECT_TRUE(out.good());
}

TEST(EncodeLiteral, FailedOrExhaustedInputGivesEmptyLiteral) {
    std::istringstream failed("not read");
    failed.setstate(std::ios_base::failbit);
    std::istringstream exhausted("x");
    exhausted.get();
    exhausted.get();
    for (std::istringstream* in : {&failed, &exhausted}) {
        std::ostringstream out;
        encode_literal(*in, out);
        EXPECT_EQ(out.str(), "\"\"\n");
    }
}

// Several megabytes of numbered lines with every kind of escape, and their
// encoding: enough output for many blocks, each line telling where it belongs.
struct numbered_lines {
    std::string input;
    std::string expected = "\"";
    numbered_lines() {
        for (int line = 0; input.size() < std::size_t{5} * 1024 * 1024; ++line) {
            const std::string number = std::to_string(line);
            input += "line " + number + ": \"it's\"\t\\\r\v\n";
            expected += "line " + number + ": \\\"it\\'s\\\"\\t\\\\\\r\"\n\"\\v\\n\"\n\"";
        }
        expected += "\"\n";
    }
};

// Where two long texts first differ (their common length if one is the start
// of the other); compared this way, a failure does not print megabytes.
std::size_t first_difference(const std::string& a, const std::string& b) {
    return static_cast<std::size_t>(
        std::mismatch(a.begin(),
                      a.begin() + static_cast<std::ptrdiff_t>(std::min(a.size(), b.size())),
                      b.begin())
            .first -
        a.begin());
}

// Keeps the bytes it is given, the size of each write, and what it held at
// each flush.
class counting_buffer : public std::stringbuf {
  public:
    std::vector<std::size_t> writes;
    std::vector<std::string> flushed;

  protected:
    std::streamsize xsputn(const char* data, std::streamsize size) override {
        writes.push_back(static_cast<std::size_t>(size));
        in_write_ = true;
        const std::streamsize written = std::stringbuf::xsputn(data, size);
        in_write_ = false;
        return written;
    }
    int_type overflow(int_type byte) override {
        if (!in_write_) {  // the base's xsputn calls it too
            writes.push_back(1);
        }
        return std::stringbuf::overflow(byte);
    }
    int sync() override {
        flushed.push_back(str());
        return 0;
    }

  private:
    bool in_write_ = false;
};

// Input that flows arrives in whole blocks and leaves in order, in whole
// multiples of `write_size` until it stops: then the rest is written and
// flushed before the encoder waits (and meets the end), and the closing
// quote follows. In a workspace of the caller's too.
TEST(EncodeLiteral, ManyBlocksComeOutInOrderInWholeWrites) {
    const numbered_lines lines;
    for (const bool callers_workspace : {false, true}) {
        std::istringstream in(lines.input);
        counting_buffer counted;
        std::ostream out(&counted);
        int write_error = -1;
        if (callers_workspace) {
            encode_literal(in, out, workspace(), write_error);
            EXPECT_EQ(write_error, 0);
        } else {
            encode_literal(in, out);
        }
        const std::string written = counted.str();
        EXPECT_EQ(first_difference(written, lines.expected), lines.expected.size());
        EXPECT_EQ(written.size(), lines.expected.size());
        ASSERT_GT(counted.writes.size(), 2U);
        const std::size_t whole = callers_workspace ? write_size : stack_write_size;
        for (std::size_t i = 0; i + 2 < counted.writes.size(); ++i) {
            ASSERT_EQ(counted.writes[i] % whole, 0U)
                << "write " << i << " of " << counted.writes.size();
        }
        EXPECT_EQ(counted.flushed.size(), 1U);  // before waiting at the end of the input
    }
}

// An input that never waits has nothing to pass on before a read: nothing is
// flushed, and the output leaves in whole multiples of `write_size` and then
// the rest with one write, so that an output that fits in one write is one.
TEST(EncodeLiteral, InputThatNeverWaitsLeavesInFewestWrites) {
    const numbered_lines lines;
    const std::string small = "one \"two\"\n\tthree\n";
    const std::string small_expected = "\"one \\\"two\\\"\\n\"\n\"\\tthree\\n\"\n\"\"\n";
    for (const bool many_blocks : {false, true}) {
        std::istringstream in(many_blocks ? lines.input : small);
        counting_buffer counted;
        std::ostream out(&counted);
        int write_error = -1;
        encode_literal(in, out, workspace(), write_error, false);
        EXPECT_EQ(write_error, 0);
        EXPECT_EQ(counted.str(), many_blocks ? lines.expected : small_expected);
        EXPECT_TRUE(counted.flushed.empty());
        ASSERT_FALSE(counted.writes.empty());
        if (!many_blocks) {
            EXPECT_EQ(counted.writes.size(), 1U);
        }
        for (std::size_t i = 0; i + 1 < counted.writes.size(); ++i) {
            ASSERT_EQ(counted.writes[i] % write_size, 0U)
                << "write " << i << " of " << counted.writes.size();
        }
    }
}

// Hands out its chunks one at a time, and notes how much output there was
// each time the encoder asked for the next one, as a pipe whose writer
// pauses between chunks would see it.
class pausing_buffer : public std::streambuf {
  public:
    pausing_buffer(std::vector<std::string> chunks, const std::stringbuf& output)
        : chunks_(std::move(chunks)), output_(output) {}
    std::vector<std::string> seen;  // the output when each chunk was asked for

  protected:
    int_type underflow() override {
        if (gptr() != nullptr && gptr() < egptr()) {
            return traits_type::to_int_type(*gptr());
        }
        seen.push_back(output_.str());
        if (next_ == chunks_.size()) {
            return traits_type::eof();
        }
        std::string& chunk = chunks_[next_++];
        setg(chunk.data(), chunk.data(), chunk.data() + chunk.size());
        return traits_type::to_int_type(chunk[0]);
    }

  private:
    std::vector<std::string> chunks_;
    std::size_t next_ = 0;
    const std::stringbuf& output_;
};

// Before the encoder waits for more input, everything read so far is out
// and flushed: a stream buffer of a file or a pipe passes it on at the flush.
TEST(EncodeLiteral, OutputFollowsInputThatPauses) {
    counting_buffer written;
    std::ostream out(&written);
    pausing_buffer pausing({"first line\n", "sec", "ond\n", std::string(100000, 'z')}, written);
    std::istream in(&pausing);
    encode_literal(in, out);
    const std::vector<std::string> expected = {
        "\"",
        "\"first line\\n\"\n\"",
        "\"first line\\n\"\n\"sec",
        "\"first line\\n\"\n\"second\\n\"\n\"",
        "\"first line\\n\"\n\"second\\n\"\n\"" + std::string(100000, 'z'),
    };
    ASSERT_EQ(pausing.seen.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(pausing.seen[i], expected[i]) << "when chunk " << i << " was asked for";
    }
    EXPECT_EQ(written.flushed, expected);
    EXPECT_EQ(written.str(), expected.back() + "\"\n");
}

// An output that has failed before the call: nothing is read or written.
TEST(EncodeLiteral, FailedOutputReadsNothing) {
    std::istringstream in("not read");
    std::ostringstream out;
    out.setstate(std::ios_base::badbit);
    encode_literal(in, out);
    EXPECT_EQ(in.tellg(), std::streampos(0));
    EXPECT_EQ(out.str(), "");
}

// Takes `room` bytes, then fails as a full disk does.
class full_buffer : public std::streambuf {
  public:
    explicit full_buffer(std::size_t room) : room_(room) {}
    [[nodiscard]] std::size_t taken() const { return taken_; }

  protected:
    std::streamsize xsputn(const char* /*data*/, std::streamsize size) override {
        const std::size_t take = std::min(room_ - taken_, static_cast<std::size_t>(size));
        taken_ += take;
        if (take < static_cast<std::size_t>(size)) {
            errno = ENOSPC;
        }
        return static_cast<std::streamsize>(take);
    }
    int_type overflow(int_type byte) override {
        return xsputn(nullptr, 1) == 1 ? byte : traits_type::eof();
    }

  private:
    std::size_t room_;
    std::size_t taken_ = 0;
};

// Gives `size` bytes of "y\n", a block at a time, as `yes` would through a
// pipe; so much that reading it all after a failure would show.
class endless_buffer : public std::streambuf {
  public:
    explicit endless_buffer(std::size_t size) : left_(size) {
        for (std::size_t i = 0; i < chunk_.size(); i += 2) {
            chunk_[i] = 'y';
            chunk_[i + 1] = '\n';
        }
    }
    std::size_t handed_out = 0;

  protected:
    int_type underflow() override {
        if (left_ == 0) {
            return traits_type::eof();
        }
        const std::size_t size = std::min(left_, chunk_.size());
        left_ -= size;
        handed_out += size;
        setg(chunk_.data(), chunk_.data(), chunk_.data() + size);
        return traits_type::to_int_type(chunk_[0]);
    }

  private:
    std::array<char, 8192> chunk_{};
    std::size_t left_;
};

// At the first write that fails the encoder stops reading, and errno says
// why, however much input there is.
TEST(EncodeLiteral, FailedWriteStopsTheRun) {
    const std::size_t gigabyte = std::size_t{1} << 30;
    endless_buffer endless(gigabyte);
    full_buffer full(100000);
    std::istream in(&endless);
    std::ostream out(&full);
    errno = 0;
    encode_literal(in, out);
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_TRUE(out.bad());
    EXPECT_FALSE(in.eof());
    EXPECT_EQ(full.taken(), 100000U);
    EXPECT_LT(endless.handed_out, std::size_t{1} << 20);
}

TEST(EncodeLiteral, ExceptionFromOutputReachesCaller) {
    const numbered_lines lines;
    full_buffer full(std::size_t{1024} * 1024);
    std::ostream out(&full);
    out.exceptions(std::ios_base::badbit);
    std::istringstream in(lines.input);
    EXPECT_THROW(encode_literal(in, out), std::ios_base::failure);
}

// Gives its text, then fails as a disk with a bad sector does; says more is
// ready when `claims_more` is set, so that the failure comes before the
// encoder would wait.
class failing_buffer : public std::streambuf {
  public:
    explicit failing_buffer(std::string text, bool claims_more = false)
        : text_(std::move(text)), claims_more_(claims_more) {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

  protected:
    std::streamsize showmanyc() override { return claims_more_ ? 1 : 0; }
    int_type underflow() override {
        errno = EIO;
        throw std::ios_base::failure("read error");
    }

  private:
    std::string text_;
    bool claims_more_;
};

// The output holds the literals of everything read before the error, and the
// closing quote; errno is the read's.
TEST(EncodeLiteral, ReadErrorLeavesErrnoAndWhatWasRead) {
    const numbered_lines lines;
    failing_buffer failing(lines.input);
    std::istream in(&failing);
    std::ostringstream out;
    errno = 0;
    encode_literal(in, out);
    EXPECT_TRUE(in.bad());
    EXPECT_EQ(errno, EIO);
    EXPECT_TRUE(out.good());
    const std::string written = out.str();
    EXPECT_EQ(first_difference(written, lines.expected), lines.expected.size());
    EXPECT_EQ(written.size(), lines.expected.size());
}

// A read that fails, and then the write of what was read before it: each
// stream keeps its own reason.
TEST(EncodeLiteral, ReadErrorThenWriteErrorKeepBothReasons) {
    failing_buffer failing(std::string(1000, 'r'), true);
    std::istream in(&failing);
    full_buffer full(10);
    std::ostream out(&full);
    int write_error = 0;
    errno = 0;
    encode_literal(in, out, workspace(), write_error);
    EXPECT_TRUE(in.bad());
    EXPECT_TRUE(out.bad());
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(write_error, ENOSPC);
}

#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__) && !CQUOTE_CLANG_ASAN
// The header's promise: a thread with 72 KiB of stack can call the form that
// keeps its workspace on the stack. (The sanitizers' stack frames are larger.)
TEST(EncodeLiteral, RunsOnAThreadWith72KiBOfStack) {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, std::size_t{72} * 1024), 0);
    const auto body = [](void* result) -> void* {
        const numbered_lines lines;
        std::istringstream in(lines.input);
        std::ostringstream out;
        encode_literal(in, out);
        *static_cast<bool*>(result) = out.str() == lines.expected;
        return nullptr;
    };
    bool encoded = false;
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, body, &encoded), 0);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    pthread_attr_destroy(&attributes);
    EXPECT_TRUE(encoded);
}
#endif

}  // namespace
