// cquote: turns text into C string literals, one literal per input line.
//
// Usage: cquote [infile] [outfile]. Without operands it is a filter from
// standard input to standard output. Every failure is reported on standard
// error as "cquote: FILE: reason" and gives exit status 1.

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>

#include "literal_encoder.h"
#include "platform.h"

namespace {

const char* const standard_input = "standard input";
const char* const standard_output = "standard output";

bool is_help_option(const char* argument) {
    return std::strcmp(argument, "-h") == 0 || std::strcmp(argument, "--help") == 0 ||
           std::strcmp(argument, "/?") == 0;
}

void print_usage(const char* program) {
    std::cout << "Usage: " << program << " [infile] [outfile]\n"
              << "\tIf [infile] is not specified stdin is used.\n"
              << "\tIf [outfile] is not specified stdout is used.\n";
}

// Writes one diagnostic line, "NAME: FILE: REASON", and returns exit status 1.
int report(const std::string& program, const char* file, const std::string& why) {
    std::cerr << program << ": " << file << ": " << why << '\n';
    return 1;
}

// Pushes what the output stream holds through to the operating system (for a
// file, by closing it) and returns whether every write succeeded. A failure
// leaves errno set when the last attempt gave a reason.
bool finish_output(std::ostream& out, std::ofstream* file) {
    const bool written = static_cast<bool>(out);
    errno = 0;
    if (file != nullptr) {
        file->close();
    } else {
        out.flush();
    }
    return written && out;
}

// Flushes standard output and reports a failed write. Returns the exit status.
int finish_standard_output(const std::string& program, int status) {
    if (!finish_output(std::cout, nullptr)) {
        return report(program, standard_output, write_error_reason(errno, nullptr));
    }
    return status;
}

// Converts the input (a file, or standard input when `in_name` is null) into
// the output (a file, or standard output when `out_name` is null). Returns the
// exit status.
int convert(const std::string& program, const char* in_name, const char* out_name) {
    const char* in_label = in_name != nullptr ? in_name : standard_input;
    const char* out_label = out_name != nullptr ? out_name : standard_output;

    std::ifstream in_file;
    if (in_name != nullptr) {
        // In Windows' text mode the C++ library may count only what its
        // buffer holds as ready to read, and the encoder takes what is ready:
        // a buffer of one block makes each read a block instead of 4 KiB.
        static std::array<char, std::size_t{64} * 1024> in_buffer;
        in_file.rdbuf()->pubsetbuf(in_buffer.data(), in_buffer.size());
        errno = 0;
        in_file.open(in_name);
        if (!in_file.is_open()) {
            return report(program, in_label, error_reason(errno));
        }
        // Reading ahead one byte finds an input that opens but cannot be read,
        // such as a directory, before the output file is created.
        in_file.peek();
        if (in_file.bad()) {
            return report(program, in_label, error_reason(errno));
        }
    }
    // Checked with the input open, just before the output is opened, so that
    // a name that only means the input once it is open (/dev/fd/N) is caught
    // too, and the file is neither truncated nor grown.
    if (same_nonempty_file(in_name, out_name)) {
        return report(program, in_label, "input file is output file");
    }
    std::ofstream out_file;
    if (out_name != nullptr) {
        errno = 0;
        out_file.open(out_name);
        if (!out_file.is_open()) {
            return report(program, out_label, error_reason(errno));
        }
    }
    std::istream& in = in_name != nullptr ? static_cast<std::istream&>(in_file) : std::cin;
    std::ostream& out = out_name != nullptr ? static_cast<std::ostream&>(out_file) : std::cout;

    errno = 0;
    encode_literal(in, out);
    const int encode_error = errno;

    int status = 0;
    if (in.bad()) {
        status = report(program, in_label, error_reason(encode_error));
    }
    // When the encoder's last write failed, closing or flushing tries what is
    // left once more and gives the output's own reason; the encoder's errno
    // is the output's only when the input did not fail.
    if (!finish_output(out, out_name != nullptr ? &out_file : nullptr)) {
        const int error = errno != 0 ? errno : in.bad() ? 0 : encode_error;
        status = report(program, out_label, write_error_reason(error, out_name));
    }
    return status;
}

}  // namespace

int main(int argc, char* argv[]) {
    open_standard_streams();
    const char* invoked = argc > 0 && argv[0] != nullptr ? argv[0] : "cquote";
    const std::string program = program_name(invoked);

    for (int i = 1; i < argc; ++i) {
        if (is_help_option(argv[i])) {
            print_usage(invoked);
            return finish_standard_output(program, 0);
        }
    }
    if (argc > 3) {
        print_usage(invoked);
        return finish_standard_output(program, 1);
    }

    // The standard streams are used directly, without C stdio's per-character
    // locking, and reading standard input does not flush standard output.
    std::ios_base::sync_with_stdio(false);
    std::cin.tie(nullptr);
    return convert(program, argc > 1 ? argv[1] : nullptr, argc > 2 ? argv[2] : nullptr);
}
