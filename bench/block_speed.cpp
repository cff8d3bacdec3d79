// Times the block encoders on a file, as encode_literal calls them: the file
// is cut into blocks of 64 KiB, each encoded into one output buffer that is
// used again for the next. Prints, for each encoder this processor can run,
// the median processor time per input byte of RUNS passes over the file
// (each pass repeated until it has taken at least 50 ms), after checking that
// every encoder gives the same output. With --ascii, the encoders of the
// ASCII encoding that cquote-embed writes.
//
// Usage: block_speed [--ascii] FILE [RUNS]

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "block_encoder.h"

namespace {

constexpr std::size_t block = std::size_t{64} * 1024;

// Each block is followed by the slack the encoders may read and overwrite;
// the blocks lie one after another with that slack between them.
struct blocks {
    std::vector<char> bytes;
    std::vector<std::size_t> sizes;
};

blocks cut_into_blocks(const std::string& text) {
    blocks result;
    for (std::size_t start = 0; start < text.size(); start += block) {
        const std::size_t size = std::min(block, text.size() - start);
        result.sizes.push_back(size);
        result.bytes.insert(result.bytes.end(), text.begin() + static_cast<std::ptrdiff_t>(start),
                            text.begin() + static_cast<std::ptrdiff_t>(start + size));
        result.bytes.resize(result.bytes.size() + (block - size) + block_slack);
    }
    return result;
}

// Encodes every block once; returns the total length of their encodings, or
// appends them to `all` when it is given.
std::size_t encode_all(block_encoder encoder, blocks& input, std::vector<char>& out,
                       std::string* all) {
    std::size_t total = 0;
    char* in = input.bytes.data();
    for (const std::size_t size : input.sizes) {
        const std::size_t length = encoder(in, size, out.data());
        if (all != nullptr) {
            all->append(out.data(), length);
        }
        total += length;
        in += block + block_slack;
    }
    return total;
}

double seconds_of_processor() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// The processor time per byte of one pass, in nanoseconds.
double time_pass(block_encoder encoder, blocks& input, std::vector<char>& out, std::size_t bytes) {
    std::size_t passes = 0;
    std::size_t sink = 0;
    const double start = seconds_of_processor();
    double elapsed = 0;
    do {
        sink += encode_all(encoder, input, out, nullptr);
        ++passes;
        elapsed = seconds_of_processor() - start;
    } while (elapsed < 0.05);
    if (sink == 0 && bytes != 0) {
        std::abort();
    }
    return elapsed * 1e9 / static_cast<double>(passes * bytes);
}

}  // namespace

int main(int argc, char* argv[]) {
    const bool ascii = argc > 1 && std::string(argv[1]) == "--ascii";
    if (ascii) {
        --argc;
        ++argv;
    }
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: block_speed [--ascii] FILE [RUNS]\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    const std::string text = contents.str();
    if (!file || text.empty()) {
        std::fprintf(stderr, "block_speed: %s: cannot read, or empty\n", argv[1]);
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    std::vector<std::pair<const char*, block_encoder>> encoders;
    for (const auto& each : ascii ? ascii_block_encoders : block_encoders) {
        if (runs_here(each.second)) {
            encoders.push_back(each);
        }
    }

    blocks input = cut_into_blocks(text);
    std::vector<char> out(max_encoded_size * block + block_slack);
    std::string expected;
    encode_all(ascii ? encode_ascii_block_portable : encode_block_portable, input, out, &expected);
    for (const auto& [name, encoder] : encoders) {
        std::string encoded;
        encode_all(encoder, input, out, &encoded);
        if (encoded != expected) {
            std::fprintf(stderr, "block_speed: %s differs from the portable encoder\n", name);
            return 1;
        }
    }

    std::printf("%zu bytes, %zu encoded (%.3f per byte), ns per byte (median of %d):", text.size(),
                expected.size(),
                static_cast<double>(expected.size()) / static_cast<double>(text.size()), runs);
    for (const auto& [name, encoder] : encoders) {
        std::vector<double> times;
        times.reserve(static_cast<std::size_t>(runs));
        for (int run = 0; run < runs; ++run) {
            times.push_back(time_pass(encoder, input, out, text.size()));
        }
        std::sort(times.begin(), times.end());
        std::printf(" %s %.3f", name, times[times.size() / 2]);
    }
    std::printf("\n");
    return 0;
}
