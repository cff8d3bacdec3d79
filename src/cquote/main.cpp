// cquote: turns text into C string literals, one literal per input line.
//
// Usage: cquote [infile] [outfile]. Without operands it is a filter from
// standard input to standard output. Too many operands print the usage text
// on standard output; every other failure is reported on standard error as
// "cquote: FILE: reason". Both give exit status 1.

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "literal_encoder.h"
#include "messages.h"
#include "platform.h"

namespace {

const char* const standard_input = "standard input";
const char* const standard_output = "standard output";

// The encoder's memory, in static storage: it is there before any file is
// opened, whatever the stack limit.
literal_workspace workspace;

// A named input's stream buffer, of up to a block: the platform layer says
// how much of it to use (named_input_buffer_size).
std::array<char, block_size> input_buffer;

bool is_help_option(const char* argument) {
    return std::strcmp(argument, "-h") == 0 || std::strcmp(argument, "--help") == 0 ||
           std::strcmp(argument, "/?") == 0;
}

void print_usage(const char* program) {
    std::cout << "Usage: " << program << " [infile] [outfile]\n"
              << "\tIf [infile] is not specified stdin is used.\n"
              << "\tIf [outfile] is not specified stdout is used.\n";
}

// Pushes what the output stream holds through to the operating system (for a
// file, by closing it) and returns whether every write succeeded. A failure
// leaves errno set when the last attempt gave a reason.
bool finish_output(std::ofstream* file) {
    std::ostream& out = file != nullptr ? *file : std::cout;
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
    if (!finish_output(nullptr)) {
        return report(program, standard_output, write_error_reason(errno, nullptr));
    }
    return status;
}

// Converts the input (a file, or standard input when `in_name` is null) into
// the output (a file, or standard output when `out_name` is null). Returns the
// exit status.
int convert(const std::string& program, const char* in_name, const char* out_name) {
    const std::string in_label = in_name != nullptr ? shown_name(in_name) : standard_input;
    const std::string out_label = out_name != nullptr ? shown_name(out_name) : standard_output;

    // A name of a standard stream that was closed would open what stands in
    // for it: nothing would be read from it, and the output would be lost.
    if (in_name != nullptr && names_closed_standard_stream(in_name)) {
        return report(program, in_label, error_reason(EBADF));
    }

    std::ifstream in_file;
    if (in_name != nullptr) {
        in_file.rdbuf()->pubsetbuf(input_buffer.data(),
                                   static_cast<std::streamsize>(std::min(
                                       named_input_buffer_size(block_size), input_buffer.size())));
        errno = 0;
        in_file.open(in_name);
        if (!in_file.is_open()) {
            return report(program, in_label, error_reason(errno));
        }
    } else {
        read_standard_input_in_blocks(block_size);
    }
    std::istream& in = in_name != nullptr ? static_cast<std::istream&>(in_file) : std::cin;
    // Checked with the input open, so that a name that only means the input
    // once it is open (/dev/fd/N) is caught too, and before anything is read
    // or the output opened, so that the file is neither truncated nor grown.
    if (same_file(in_name, out_name)) {
        return report(program, in_label, "input file is output file");
    }
    // Reading ahead one byte finds an input that opens but cannot be read,
    // such as a directory, before anything is written or the output file is
    // created. An input found empty stays at its end, so that an empty file
    // that is also the output does not read back what is written to it.
    errno = 0;
    in.peek();
    if (in.bad()) {
        return report(program, in_label, error_reason(errno));
    }

    std::ofstream out_file;
    if (out_name != nullptr) {
        if (names_closed_standard_stream(out_name)) {
            return report(program, out_label, error_reason(EBADF));
        }
        errno = 0;
        out_file.open(out_name);
        if (!out_file.is_open()) {
            return report(program, out_label, error_reason(errno));
        }
    }
    std::ostream& out = out_name != nullptr ? static_cast<std::ostream&>(out_file) : std::cout;

    // An input that never waits has nothing to pass on before each read, so
    // that an output that fits in one write leaves in one.
    const bool input_may_wait = !input_never_waits(in_name);
    int write_error = 0;
    errno = 0;
    encode_literal(in, out, workspace, write_error, input_may_wait);
    const int read_error = errno;

    // The output is finished, and its reason taken, before any message: a
    // message to standard error would flush standard output (std::cerr is
    // tied to it), and that flush's failure would leave no reason to report.
    // When the encoder's last write failed, closing or flushing tries what is
    // left once more and gives the output's own reason; otherwise the reason
    // is the failed write's.
    const bool output_written = finish_output(out_name != nullptr ? &out_file : nullptr);
    const std::string output_reason =
        output_written ? std::string()
                       : write_error_reason(errno != 0 ? errno : write_error, out_name);
    int status = 0;
    if (in.bad()) {
        status = report(program, in_label, error_reason(read_error));
    }
    if (!output_written) {
        status = report(program, out_label, output_reason);
    }
    return status;
}

}  // namespace

int main(int argc, char* argv[]) {
    open_standard_streams();
    const char* invoked = argc > 0 && argv[0] != nullptr ? argv[0] : "cquote";
    const std::string program = shown_name(program_name(invoked).c_str());
    // A run takes less than 8 KiB of stack (the encoder's memory is static);
    // under a stack limit that leaves less than twice that, it fails here.
    secure_stack(std::size_t{16} * 1024, program + ": stack: " + error_reason(ENOMEM) + '\n');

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
