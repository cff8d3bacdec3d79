// libFuzzer target for encode_literal. For every input it checks that the
// output is well formed C string-literal lines, that decoding their escapes
// gives back the input exactly, and that the output does not depend on how
// the input stream hands out its bytes or on which of the block encoders
// (portable, SSE2, AVX2, each with its sparse and dense groups) does the
// work. It also checks the ASCII encoders that cquote-embed writes with:
// every byte they write is printable ASCII or a line feed, their escapes
// (octal ones included) decode to the input, and they all agree.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "block_encoder.h"
#include "literal_encoder.h"
#include "trickle_buffer.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& input) {
    std::cerr << "literal_encoder_fuzz: " << what << " (input of " << input.size() << " bytes)\n";
    std::abort();
}

// The byte an escape letter stands for, or -1 for a letter that is no escape
// of the format.
int unescape(char letter) {
    switch (letter) {
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        case 'v':
            return '\v';
        case '"':
            return '"';
        case '\'':
            return '\'';
        case '\\':
            return '\\';
        default:
            return -1;
    }
}

// Decodes the literal lines of `output`, checking their form: each line is
// one literal, in double quotes, with no raw line end or unescaped quote
// inside, every backslash starts one of the seven escapes, and a literal ends
// right after a line-end escape and nowhere else except at the very end.
std::string decode(const std::string& output, const std::string& input) {
    std::string text;
    std::size_t line_start = 0;
    if (output.empty() || output.back() != '\n') {
        fail("output does not end with a line feed", input);
    }
    while (line_start < output.size()) {
        const std::size_t line_end = output.find('\n', line_start);
        const std::string line = output.substr(line_start, line_end - line_start);
        const bool last = line_end + 1 == output.size();
        if (line.size() < 2 || line.front() != '"' || line.back() != '"') {
            fail("a line is not one literal in double quotes", input);
        }
        bool ended_by_line_end = false;
        for (std::size_t i = 1; i + 1 < line.size(); ++i) {
            const char c = line[i];
            if (c == '\r' || c == '"') {
                fail("raw carriage return or unescaped quote inside a literal", input);
            }
            if (c != '\\') {
                text.push_back(c);
                continue;
            }
            if (i + 2 >= line.size()) {
                fail("a backslash escapes the closing quote", input);
            }
            const int byte = unescape(line[++i]);
            if (byte < 0) {
                fail("a backslash starts no known escape", input);
            }
            text.push_back(static_cast<char>(byte));
            if (byte == '\n' || byte == '\r') {
                if (i + 2 != line.size()) {
                    fail("a literal goes on after a line-end escape", input);
                }
                ended_by_line_end = true;
            }
        }
        if (ended_by_line_end == last) {
            fail("a literal ends other than after a line end, or the last one after one", input);
        }
        line_start = line_end + 1;
    }
    return text;
}

// Decodes the ASCII encoding of a block: cquote's escapes, \? and
// three-digit octal escapes, with each literal break (a closing quote, a
// line feed, an opening quote) passed over. Every byte must be printable
// ASCII or the line feed of a break.
std::string decode_ascii(const std::string& encoded, const std::string& input) {
    std::string text;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const auto byte = static_cast<unsigned char>(encoded[i]);
        if (byte == '"') {
            if (encoded.compare(i, 3, "\"\n\"") != 0) {
                fail("an ASCII block holds a quote that is no literal break", input);
            }
            i += 2;
            continue;
        }
        if (byte < 0x20 || byte > 0x7E) {
            fail("an ASCII block holds a byte that is not printable ASCII", input);
        }
        if (byte != '\\') {
            text.push_back(static_cast<char>(byte));
            continue;
        }
        if (i + 1 >= encoded.size()) {
            fail("an ASCII block ends inside an escape", input);
        }
        const char letter = encoded[++i];
        if (letter >= '0' && letter <= '7') {
            if (i + 2 >= encoded.size()) {
                fail("an octal escape of fewer than three digits", input);
            }
            int value = 0;
            for (std::size_t digit = i; digit < i + 3; ++digit) {
                if (encoded[digit] < '0' || encoded[digit] > '7') {
                    fail("an octal escape of fewer than three digits", input);
                }
                value = value * 8 + (encoded[digit] - '0');
            }
            text.push_back(static_cast<char>(value));
            i += 2;
        } else if (letter == '?') {
            text.push_back('?');
        } else {
            const int decoded = unescape(letter);
            if (decoded < 0) {
                fail("a backslash starts no known escape in an ASCII block", input);
            }
            text.push_back(static_cast<char>(decoded));
        }
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    std::istringstream in(input);
    std::ostringstream out;
    encode_literal(in, out);
    const std::string output = out.str();
    if (decode(output, input) != input) {
        fail("decoding the output does not give back the input", input);
    }

    const std::size_t step = size == 0 ? 1 : data[0] % 13 + 1;
    trickle_buffer buffer(input, step);
    std::istream trickle(&buffer);
    std::ostringstream trickle_out;
    encode_literal(trickle, trickle_out);
    if (trickle_out.str() != output) {
        fail("the output depends on how the input arrives", input);
    }

    // Between the quotes, the output is the block encoders' work.
    const std::string body = output.substr(1, output.size() - 3);
    std::vector<block_encoder> encoders{encode_block};
    for (const auto& each : block_encoders) {
        encoders.push_back(each.second);
    }
    for (const block_encoder encoder : encoders) {
        if (!runs_here(encoder)) {
            continue;
        }
        std::vector<char> block(input.begin(), input.end());
        block.resize(size + block_slack);
        std::vector<char> encoded(encoded_size_bound(size));
        const std::size_t length = encoder(block.data(), size, encoded.data());
        if (std::string(encoded.data(), length) != body) {
            fail("the block encoders do not agree", input);
        }
    }

    std::string ascii;
    bool first = true;
    for (const auto& each : ascii_block_encoders) {
        if (!runs_here(each.second)) {
            continue;
        }
        std::vector<char> block(input.begin(), input.end());
        block.resize(size + block_slack);
        std::vector<char> encoded(encoded_size_bound(size));
        const std::size_t length = each.second(block.data(), size, encoded.data());
        const std::string result(encoded.data(), length);
        if (first) {
            if (decode_ascii(result, input) != input) {
                fail("decoding an ASCII block does not give back the input", input);
            }
            ascii = result;
            first = false;
        } else if (result != ascii) {
            fail("the ASCII block encoders do not agree", input);
        }
    }
    return 0;
}
