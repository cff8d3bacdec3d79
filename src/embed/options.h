#ifndef CQUOTE_EMBED_OPTIONS_H
#define CQUOTE_EMBED_OPTIONS_H

#include <optional>
#include <string>
#include <vector>

// cquote-embed's command line, as one parser reads it for both jobs: what it
// asks for, and the first mistake in its form. The values themselves (a
// library's name, a namespace, a prefix, a language) are the job's to check.
struct embed_options {
    // -h or --help, or --version, anywhere before "--" but as an option's
    // value: the first of them wins over everything else on the line,
    // mistakes included.
    bool help = false;
    bool version = false;
    // What is wrong with the command line, as the usage message says it,
    // or empty. The fields below hold what was read before it.
    std::string mistake;
    // --resources NAME first: the resource-library job; otherwise the
    // include-file job.
    bool resources = false;
    std::string depfile;  // empty for none
    // INPUT and OUTPUT for an include file, the PATHs for a library.
    std::vector<std::string> operands;
    // The resource library's options, each as given.
    std::string name;
    std::optional<std::string> name_space;
    std::optional<std::string> prefix;
    std::string language = "c";
    std::vector<std::string> bases;
    std::vector<std::string> excludes;
    std::string output_dir;
    // --objects: the resources' bytes in an object file for the target that
    // --target-system, --target-processor and --pointer-size name (each as
    // CMake names it, empty for the host's), the index in the data unit.
    bool objects = false;
    std::string target_system;
    std::string target_processor;
    std::string pointer_size;
    // --align N: the boundary each resource's data starts on, as given.
    std::optional<std::string> alignment;
    // --max-size and --max-file-size: the budgets of the library's data and
    // of each file, as given (K, M and G suffixes), checked by the job.
    std::optional<std::string> max_size;
    std::optional<std::string> max_file_size;
    // --manifest FILE: the JSON list of the library's resources, written by
    // the same run (empty for none).
    std::string manifest;
};

// Reads the arguments after the program's name. An option's value follows
// it as the next argument ("--depfile FILE", taken whatever it is) or after
// '=' ("--depfile=FILE"); the options of file and folder names take no empty
// value. "--" ends the options; "-" and "" are operands. Mistakes, in the
// order they are found: a library name missing after --resources (or one
// beginning with '-'), then from left to right an unknown option (the
// include-file job knows only --depfile), a missing value and --resources
// not first, then a library's missing --output-dir, then the operands
// (exactly two for an include file, at least one for a library).
embed_options parse_options(const std::vector<std::string>& arguments);

#endif
