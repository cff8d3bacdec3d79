// Writes the inputs of the round-trip test, one file each, into the folder
// named by its argument: the cases that stress the output format (every byte
// value, the special bytes in every position, line ends, a long line, trigraph
// sequences) and seeded random inputs biased towards the bytes that matter.
// They also serve as the fuzzer's seed corpus.

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

bool write_file(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        std::cerr << "round_trip_fixtures: " << path << ": cannot write\n";
        return false;
    }
    return true;
}

std::string every_byte() {
    std::string bytes;
    for (int value = 0; value < 256; ++value) {
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

// Each special byte alone, at the start, middle and end of a line, and every
// ordered pair of them side by side.
std::string special_positions() {
    const std::string specials = "\n\r\t\v\"'\\";
    std::string text;
    for (const char special : specials) {
        text += std::string(1, special) + "start\n";
        text += "mid" + std::string(1, special) + "dle\n";
        text += "end" + std::string(1, special) + "\n";
        for (const char other : specials) {
            text += std::string("<") + special + other + ">";
        }
        text += '\n';
    }
    return text;
}

std::string prose_and_code() {
    return "She said, \"It's only a backslash: \\ and a quote: '.\"\n"
           "\tif (path[0] == '\\\\') { puts(\"C:\\\\temp\\n\"); }\n"
           "printf(\"%d%%\\t%s\\n\", 42, \"done\");\n"
           "  SELECT 'O''Brien' AS \"name\" FROM t WHERE x LIKE '%\\_%' ESCAPE '\\';\n";
}

// Every trigraph, and the ones that would change a string if replaced. The
// source spells each ?? as ?\? so that this file has no trigraphs itself.
std::string trigraphs() {
    return "?\?= ?\?( ?\?) ?\?/ ?\?' ?\?< ?\?> ?\?! ?\?-\n"
           "ends in a trigraph ?\?/\n"
           "\"?\?/\" and '?\?'' and ?\?\?/ and ?\?\?\?\?\n";
}

// Bytes drawn mostly from those the format treats specially: the seven
// escapes, NUL, DEL, high bytes, the question mark (trigraphs) and 0x1A.
std::string random_text(std::mt19937& random, std::size_t size) {
    static const std::string interesting = std::string("\n\r\t\v\"'\\\0\x7f?\x1a\x80\xff\xe9", 14);
    std::uniform_int_distribution<int> choice(0, 9);
    std::uniform_int_distribution<int> any_byte(0, 255);
    std::uniform_int_distribution<std::size_t> pick(0, interesting.size() - 1);
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        const int kind = choice(random);
        if (kind < 4) {
            text.push_back(interesting[pick(random)]);
        } else if (kind < 6) {
            text.push_back(static_cast<char>(any_byte(random)));
        } else {
            text.push_back(static_cast<char>('a' + kind));
        }
    }
    return text;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::cerr << "usage: round_trip_fixtures FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    const std::string bytes = every_byte();
    std::vector<std::pair<std::string, std::string>> fixtures = {
        {"empty", ""},
        {"every_byte", bytes},
        {"every_byte_and_back", bytes + std::string(bytes.rbegin(), bytes.rend())},
        {"special_positions", special_positions()},
        {"crlf", "first\r\nsecond\r\n\r\nlast"},
        {"lone_cr", "one\rtwo\r\rthree\r"},
        {"final_line_feed", "line one\nline two\n"},
        {"no_final_line_feed", "line one\nline two"},
        {"only_line_ends", "\n\n\r\n\r"},
        {"nul_bytes", std::string("\0a\0\0b\0", 6)},
        {"long_line",
         std::string(std::size_t{3} * 1024 * 1024, 'x') + "\\\"'" + std::string(1000, 'y')},
        {"prose_and_code", prose_and_code()},
        {"trigraphs", trigraphs()},
    };
    std::mt19937 random(20261222);
    std::uniform_int_distribution<std::size_t> size(0, 3000);
    for (int i = 0; i < 24; ++i) {
        fixtures.emplace_back("random_" + std::to_string(i), random_text(random, size(random)));
    }
    for (const auto& [name, bytes] : fixtures) {
        if (!write_file(folder + "/" + name, bytes)) {
            return 1;
        }
    }
    return 0;
}
