// Times cquote-embed's SHA-256 on a file, as the resource job reads one: in
// pieces of 64 KiB through the C library's buffered reads, each handed to
// sha256_update. Prints, for each compression this processor can run, the
// median wall-clock speed of RUNS digests of the whole file (MB/s, of
// 1,000,000 bytes) and the digest, which must be the same for each.
//
// Usage: sha256_speed FILE [RUNS]

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sha256.h"

namespace {

// The digest of the file, and the seconds it took; a failed read ends the
// program.
std::pair<std::string, double> digest_file(const char* file, sha256_blocks_function compress) {
    const auto start = std::chrono::steady_clock::now();
    std::FILE* in = std::fopen(file, "rb");
    if (in == nullptr) {
        std::perror(file);
        std::exit(1);
    }
    sha256_state state = sha256_start(compress);
    std::array<char, 65536> buffer{};
    std::size_t size = 0;
    while ((size = std::fread(buffer.data(), 1, buffer.size(), in)) != 0) {
        sha256_update(state, buffer.data(), size);
    }
    if (std::ferror(in) != 0) {
        std::perror(file);
        std::exit(1);
    }
    std::fclose(in);
    const std::string hex = sha256_hex(sha256_finish(state));
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return {hex, elapsed.count()};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: sha256_speed FILE [RUNS]\n");
        return 2;
    }
    const int runs = argc == 3 ? std::max(1, std::atoi(argv[2])) : 5;
    std::FILE* in = std::fopen(argv[1], "rb");
    if (in == nullptr || std::fseek(in, 0, SEEK_END) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    const auto bytes = static_cast<double>(std::ftell(in));
    std::fclose(in);
    std::string first_digest;
    for (const auto& [name, compress] : sha256_paths) {
        if (!runs_here(compress)) {
            std::printf("%-9s not on this processor\n", name);
            continue;
        }
        std::vector<double> speeds;
        std::string digest;
        for (int run = 0; run < runs; ++run) {
            const auto [hex, seconds] = digest_file(argv[1], compress);
            digest = hex;
            speeds.push_back(bytes / seconds / 1e6);
        }
        std::sort(speeds.begin(), speeds.end());
        std::printf("%-9s %8.0f MB/s  %s\n", name, speeds[speeds.size() / 2], digest.c_str());
        if (!first_digest.empty() && digest != first_digest) {
            std::fprintf(stderr, "sha256_speed: the compressions disagree\n");
            return 1;
        }
        first_digest = digest;
    }
    return 0;
}
