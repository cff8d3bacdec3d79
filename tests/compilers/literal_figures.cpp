// Figures of converted files, for the MSVC-mode test.
//
//   literal_figures lengths FIXTURE OUTPUT
// checks that OUTPUT, cquote's output for FIXTURE, is one literal per line
// of FIXTURE (each line with its line end, then the rest), and prints
// "LONGEST SOURCE JOINED": the most bytes one literal holds, the most
// characters one literal takes between its quotes, and the size of the
// joined string with its NUL.
//
//   literal_figures runs FIXTURE
// prints FIXTURE's bytes and a closing NUL as numbers, in runs of one value
// ("{value, count}, ..."), for a C++ array initializer.

#include <cstddef>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

bool read_file(const char* path, std::string& bytes) {
    std::ifstream file(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (file.bad() || !file.is_open()) {
        std::cerr << "literal_figures: " << path << ": cannot read\n";
        return false;
    }
    return true;
}

// The length of each piece of text that ends after a line feed or a carriage
// return, then of the rest, which may be empty.
std::vector<std::size_t> line_lengths(const std::string& text) {
    std::vector<std::size_t> lengths;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            lengths.push_back(i + 1 - start);
            start = i + 1;
        }
    }
    lengths.push_back(text.size() - start);
    return lengths;
}

// The bytes each literal of output holds (an escape is one byte) and the
// most characters one takes in the source; false when anything but line
// feeds stands between literals or a literal is left open.
bool literal_lengths(const std::string& output, std::vector<std::size_t>& bytes,
                     std::size_t& longest_source) {
    longest_source = 0;
    std::size_t i = 0;
    while (i < output.size()) {
        if (output[i] == '\n') {
            ++i;
            continue;
        }
        if (output[i] != '"') {
            return false;
        }
        const std::size_t open = i++;
        std::size_t held = 0;
        while (i < output.size() && output[i] != '"') {
            i += output[i] == '\\' ? 2 : 1;
            ++held;
        }
        if (i >= output.size()) {
            return false;
        }
        bytes.push_back(held);
        if (i - open - 1 > longest_source) {
            longest_source = i - open - 1;
        }
        ++i;
    }
    return true;
}

void print_runs(const std::string& text) {
    const std::string bytes = text + '\0';
    const char* separator = "";
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t end = i + 1;
        while (end < bytes.size() && bytes[end] == bytes[i]) {
            ++end;
        }
        std::cout << separator << '{' << static_cast<unsigned>(static_cast<unsigned char>(bytes[i]))
                  << ", " << end - i << '}';
        separator = ", ";
        i = end;
    }
    std::cout << '\n';
}

int lengths(const char* fixture, const char* output_path) {
    std::string input;
    std::string output;
    if (!read_file(fixture, input) || !read_file(output_path, output)) {
        return 1;
    }
    std::vector<std::size_t> held;
    std::size_t longest_source = 0;
    if (!literal_lengths(output, held, longest_source)) {
        std::cerr << "literal_figures: " << output_path << ": not a sequence of literals\n";
        return 1;
    }
    if (held != line_lengths(input)) {
        std::cerr << "literal_figures: " << output_path << ": the literals are not the lines of "
                  << fixture << ", one each\n";
        return 1;
    }
    std::size_t longest = 0;
    for (const std::size_t size : held) {
        longest = size > longest ? size : longest;
    }
    std::cout << longest << ' ' << longest_source << ' ' << input.size() + 1 << '\n';
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "lengths" && argc == 4) {
        return lengths(argv[2], argv[3]);
    }
    if (command == "runs" && argc == 3) {
        std::string input;
        if (!read_file(argv[2], input)) {
            return 1;
        }
        print_runs(input);
        return 0;
    }
    std::cerr << "usage: literal_figures lengths FIXTURE OUTPUT\n"
                 "       literal_figures runs FIXTURE\n";
    return 2;
}
