// cquote-embed: the build companion of cquote, which writes include files
// and resource libraries for builds.
//
// Usage: cquote-embed [--depfile DEPFILE] INPUT OUTPUT
//        cquote-embed --resources NAME ... --output-dir DIR [--] PATH...
// The first form writes OUTPUT, an include file of INPUT's bytes as C string
// literals (cquote's conversion, with literals split to fit every compiler),
// atomically. --help prints the usage text on standard output, --version
// the program's name and version (CQUOTE_VERSION, which the build defines);
// wrong usage prints what is wrong and the short usage on standard error;
// failures are reported as "cquote-embed: FILE: reason". Both of those give
// exit status 1.

#include <cerrno>
#include <cstddef>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "atomic_write.h"
#include "depfile.h"
#include "failure.h"
#include "messages.h"
#include "options.h"
#include "platform.h"
#include "resource_library.h"
#include "split_literal.h"

namespace {

// The encoder's memory, in static storage: it is there before any file is
// opened, whatever the stack limit.
literal_workspace workspace;

const char* const short_usage =
    "Usage: %s [--depfile DEPFILE] INPUT OUTPUT\n"
    "       %s --resources NAME [OPTION]... --output-dir DIR [--] PATH...\n";

const char* const help_text =
    "Writes the files that a build embeds: an include file of one file's bytes\n"
    "as C string literals, or a resource library of many files. Every output is\n"
    "written into a temporary file beside it and renamed over it only when\n"
    "complete; missing folders are created. Input is read in binary; output has\n"
    "LF line ends; every byte written is printable ASCII or a line feed (bytes\n"
    "that cquote copies are octal escapes), so every compiler reads the same.\n"
    "\n"
    "Include file: OUTPUT gets INPUT as `cquote INPUT` converts it, one literal\n"
    "per line, with no literal longer than 16380 characters between its quotes\n"
    "(longer lines are split into pieces on lines of their own). Include it as\n"
    "the initializer of a char array.\n"
    "\n"
    "Resource library: DIR/NAME.h and DIR/NAME_data.c (or .cpp) from the files\n"
    "PATH names and the files under the folders it names.\n"
    "  --namespace NS       prefix of the library's C names (default: NAME with\n"
    "                       each byte but a letter or digit made '_', and '_'\n"
    "                       before a leading digit)\n"
    "  --prefix PREFIX      put PREFIX/ in front of every resource's path\n"
    "  --language c|c++     the data unit's language (default: c)\n"
    "  --base DIR           resource paths are relative to the first base that\n"
    "                       holds the file (default: the current folder)\n"
    "  --exclude GLOB       leave out resources whose path matches GLOB\n"
    "  --output-dir DIR     where the header and the data unit go\n"
    "  --align N            start each resource's data at a multiple of N bytes,\n"
    "                       a power of two from 1 to 4096 (default: 16)\n"
    "  --max-size BYTES     fail, writing nothing, when the resources hold more\n"
    "                       than BYTES in all (K, M and G: powers of 1024)\n"
    "  --max-file-size BYTES  the same for each file\n"
    "  --objects            put the bytes into DIR/NAME_bytes.o (.obj for Windows),\n"
    "                       an object file, with the index alone in the unit\n"
    "  --target-system SYSTEM, --target-processor PROCESSOR, --pointer-size N\n"
    "                       the target of --objects, as CMake names it\n"
    "                       (default: this host): ELF for 64-bit Linux, COFF\n"
    "                       for 64-bit Windows, on x86-64 and AArch64\n"
    "  --manifest FILE      also write FILE, a JSON list of the resources: each\n"
    "                       one's path, size, SHA-256 and source file\n"
    "\n"
    "Both:\n"
    "  --depfile DEPFILE    also write a Make-syntax depfile of what was read\n"
    "  -h, --help           print this text and exit\n"
    "  --version            print the version and exit\n"
    "  --                   end of options\n"
    "\n"
    "Failures are reported on standard error as \"cquote-embed: FILE: reason\",\n"
    "with exit status 1; the outputs are then as they were.\n";

// The usage lines with the program's name.
std::string usage_lines(const std::string& program) {
    std::string text = short_usage;
    for (std::size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at)) {
        text.replace(at, 2, program);
        at += program.size();
    }
    return text;
}

// Reports wrong usage: what is wrong, the usage lines and where to find
// more, on standard error. Returns the exit status.
int usage_error(const std::string& program, const std::string& what) {
    std::cerr << program + ": " + what + '\n' + usage_lines(program) + "Try '" + program +
                     " --help' for more information.\n";
    return 1;
}

// Writes `text` on standard output, for --help and --version. Returns the
// exit status.
int print(const std::string& program, const std::string& text) {
    std::cout << text;
    std::cout.flush();
    if (!std::cout) {
        return report(program, "standard output", write_error_reason(errno, nullptr));
    }
    return 0;
}

// The include-file job: INPUT converted into OUTPUT, and the depfile.
// Everything that can be checked is checked before the conversion: the
// names, the input, the folders of the outputs; the depfile is renamed
// into place only once the output is whole, and before it, so that the
// output, the depfile's target, is never newer than a depfile that failed.
int write_include_file(const std::string& program, const std::string& input,
                       const std::string& output, const std::string& depfile) {
    const std::string input_label = shown_name(input.c_str());
    // A name of a standard stream that was closed would open what stands in
    // for it: nothing would be read from it, and the output would be lost.
    for (const std::string* name : {&input, &output, &depfile}) {
        if (!name->empty() && names_closed_standard_stream(name->c_str())) {
            return report(program, shown_name(name->c_str()), error_reason(EBADF));
        }
    }
    for (const std::string* name : {&output, &depfile}) {
        if (name == &depfile && depfile.empty()) {
            continue;
        }
        if (const std::optional<failure> fault = output_name_fault(*name)) {
            return report(program, *fault);
        }
    }
    std::ifstream in;
    errno = 0;
    in.open(input, std::ios::binary);
    if (!in.is_open()) {
        return report(program, input_label, error_reason(errno));
    }
    // Checked with the input open, so that a name that only means the input
    // once it is open (/dev/fd/N) is caught too; by identity, so that an
    // empty file named twice is one file too.
    if (same_place(input, output)) {
        return report(program, input_label, "input file is output file");
    }
    if (!depfile.empty() && same_place(input, depfile)) {
        return report(program, input_label, "input file is the depfile");
    }
    if (!depfile.empty() && same_place(output, depfile)) {
        return report(program, shown_name(output.c_str()), "output file is the depfile");
    }
    // An input that opens but cannot be read, such as a folder, fails here,
    // before any file is written.
    errno = 0;
    in.peek();
    if (in.bad()) {
        return report(program, input_label, error_reason(errno));
    }
    // The depfile's names first: one it cannot carry stops the run before
    // anything is written.
    std::vector<pending_output> outputs(depfile.empty() ? 1 : 2);
    if (!depfile.empty()) {
        std::string text;
        std::optional<failure> failed = depfile_text(output, {input}, text);
        if (!failed) {
            failed = prepare_output(depfile, text_writer(text), outputs[0]);
        }
        if (failed) {
            return report(program, *failed);
        }
    }
    const auto convert = [&in, &input](std::ostream& out) -> std::optional<failure> {
        int write_error = 0;
        errno = 0;
        encode_split_literal(in, out, workspace, write_error);
        if (in.bad()) {
            return failure{input, error_reason(errno)};
        }
        errno = write_error;
        return std::nullopt;
    };
    std::optional<failure> failed = prepare_output(output, convert, outputs.back());
    if (failed) {
        discard_outputs(outputs);
    } else {
        failed = commit_outputs(outputs);
    }
    return failed ? report(program, *failed) : 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    open_standard_streams();
    handle_termination_signals();
    const std::string program =
        program_name(argc > 0 && argv[0] != nullptr ? argv[0] : "cquote-embed");
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::ios_base::sync_with_stdio(false);

    const embed_options options = parse_options(arguments);
    if (options.help) {
        return print(program, usage_lines(program) + '\n' + help_text);
    }
    if (options.version) {
        return print(program, "cquote-embed " CQUOTE_VERSION "\n");
    }
    if (!options.mistake.empty()) {
        return usage_error(program, options.mistake);
    }
    if (options.resources) {
        return write_resources(program, options);
    }
    return write_include_file(program, options.operands[0], options.operands[1], options.depfile);
}
