// Prints the SHA-256 of each FILE as GNU sha256sum does, "HEX  NAME", for
// tests/embed/sha256_files.sh to compare with it: a name holding a
// backslash, a line feed or a carriage return has them written \\, \n and
// \r, and its line begins with a backslash.
//
// Usage: sha256_tool [--path NAME] FILE...   with the compression NAME
//        sha256_tool --paths                 the compressions that run here

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "sha256.h"

namespace {

bool print_digest(const char* file, sha256_blocks_function compress) {
    std::FILE* in = std::fopen(file, "rb");
    if (in == nullptr) {
        std::perror(file);
        return false;
    }
    sha256_state state = sha256_start(compress);
    std::array<char, 65536> buffer{};
    std::size_t size = 0;
    while ((size = std::fread(buffer.data(), 1, buffer.size(), in)) != 0) {
        sha256_update(state, buffer.data(), size);
    }
    const bool read = std::ferror(in) == 0;
    std::fclose(in);
    if (!read) {
        std::perror(file);
        return false;
    }
    std::string name;
    bool escaped = false;
    for (const char* c = file; *c != '\0'; ++c) {
        const char* escape = *c == '\\'   ? "\\\\"
                             : *c == '\n' ? "\\n"
                             : *c == '\r' ? "\\r"
                                          : nullptr;
        escaped = escaped || escape != nullptr;
        name += escape != nullptr ? std::string(escape) : std::string(1, *c);
    }
    const std::string line =
        (escaped ? "\\" : "") + sha256_hex(sha256_finish(state)) + "  " + name + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    sha256_blocks_function compress = sha256_start().compress;
    if (argc == 2 && std::strcmp(argv[1], "--paths") == 0) {
        for (const auto& [name, path] : sha256_paths) {
            if (runs_here(path)) {
                std::printf("%s\n", name);
            }
        }
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "--path") == 0) {
        compress = nullptr;
        for (const auto& [name, path] : sha256_paths) {
            if (std::strcmp(name, argv[2]) == 0 && runs_here(path)) {
                compress = path;
            }
        }
        if (compress == nullptr) {
            std::fprintf(stderr, "sha256_tool: no compression %s here\n", argv[2]);
            return 2;
        }
        first = 3;
    }
    bool all = true;
    for (int i = first; i < argc; ++i) {
        all = print_digest(argv[i], compress) && all;
    }
    return std::fflush(stdout) == 0 && all ? 0 : 1;
}
