// A plain copy through the same C++ streams and C runtime as cquote, for
// bench/throughput.sh and bench/windows.sh: it reads and writes in blocks of
// 64 KiB, as encode_literal does, without encoding anything. The files are
// opened as cquote opens them (in text mode, which on Windows translates line
// ends), or in binary mode with --binary. --buffer N gives each file stream a
// buffer of N bytes (pubsetbuf before it is opened) instead of the library's.
//
// Usage: stream_copy [--binary] [--buffer N] IN OUT

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ios>
#include <vector>

int main(int argc, char* argv[]) {
    std::ios_base::openmode mode{};
    std::size_t buffer_size = 0;
    int arg = 1;
    for (; arg < argc && argv[arg][0] == '-'; ++arg) {
        if (std::strcmp(argv[arg], "--binary") == 0) {
            mode = std::ios_base::binary;
        } else if (std::strcmp(argv[arg], "--buffer") == 0 && arg + 1 < argc) {
            buffer_size = static_cast<std::size_t>(std::strtoul(argv[++arg], nullptr, 10));
        } else {
            break;
        }
    }
    if (argc - arg != 2) {
        std::fprintf(stderr, "usage: stream_copy [--binary] [--buffer N] IN OUT\n");
        return 2;
    }
    std::vector<char> in_buffer(buffer_size);
    std::vector<char> out_buffer(buffer_size);
    std::ifstream in;
    std::ofstream out;
    if (buffer_size != 0) {
        in.rdbuf()->pubsetbuf(in_buffer.data(), static_cast<std::streamsize>(buffer_size));
        out.rdbuf()->pubsetbuf(out_buffer.data(), static_cast<std::streamsize>(buffer_size));
    }
    in.open(argv[arg], mode | std::ios_base::in);
    out.open(argv[arg + 1], mode | std::ios_base::out);
    if (!in.is_open() || !out.is_open()) {
        std::perror("stream_copy");
        return 1;
    }
    std::vector<char> block(std::size_t{64} * 1024);
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        out.write(block.data(), in.gcount());
    }
    out.close();
    return in.bad() || !out ? 1 : 0;
}
