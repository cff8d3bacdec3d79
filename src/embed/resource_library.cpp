#include "resource_library.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "atomic_write.h"
#include "block_encoder.h"
#include "depfile.h"
#include "messages.h"
#include "platform.h"
#include "resource_paths.h"
#include "split_literal.h"

namespace fs = std::filesystem;

namespace {

// The C and C++ text of the header and the data units, from
// src/embed/templates/, where it is a header and units that compile.
constexpr std::string_view header_template =
#include "resources.h.inc"
    ;
constexpr std::string_view c_unit_template =
#include "resources_data.c.inc"
    ;
constexpr std::string_view cpp_unit_template =
#include "resources_data.cpp.inc"
    ;
constexpr std::string_view find_template =
#include "resources_find.c.inc"
    ;
constexpr std::string_view pragmas_template =
#include "resources_pragmas.h.inc"
    ;

// The lines of a unit's template around its example of generated text.
constexpr std::string_view generated_begin = "/* cquote-embed: generated */\n";
constexpr std::string_view generated_end = "/* cquote-embed: end */\n";

// The bytes of one piece: even at the longest escape of every byte, its
// literal has at most max_literal_characters characters between its quotes.
constexpr std::size_t piece_bytes = max_literal_characters / max_encoded_size;

// The literal writer's memory, in static storage: nothing is allocated per
// piece. encode_block may read and overwrite block_slack bytes past its input.
char piece_in[piece_bytes + block_slack];             // NOLINT
char piece_encoded[encoded_size_bound(piece_bytes)];  // NOLINT
char piece_escaped[max_encoded_size * piece_bytes];   // NOLINT

bool is_octal_digit(char c) { return c >= '0' && c <= '7'; }

// Writes `size` bytes (at most piece_bytes) as string literals: one, or one
// for each line they hold, each line end closing its literal as cquote's
// encoding does. A '?' after a '?' is written "\?", so that no trigraph
// sequence forms whatever the compiler's mode, and a NUL byte "\0" ("\000"
// before an octal digit), so that no compiler warns of it.
void write_piece(std::ostream& out, const char* data, std::size_t size) {
    std::memcpy(piece_in, data, size);
    std::size_t length = encode_block(piece_in, size, piece_encoded);
    const char* text = piece_encoded;
    if (std::memchr(piece_encoded, '?', length) != nullptr ||
        std::memchr(piece_encoded, '\0', length) != nullptr) {
        std::size_t escaped = 0;
        for (std::size_t i = 0; i < length; ++i) {
            const char c = piece_encoded[i];
            if (c == '?' && escaped > 0 && piece_escaped[escaped - 1] == '?') {
                piece_escaped[escaped++] = '\\';
                piece_escaped[escaped++] = '?';
            } else if (c == '\0') {
                piece_escaped[escaped++] = '\\';
                piece_escaped[escaped++] = '0';
                if (i + 1 < length && is_octal_digit(piece_encoded[i + 1])) {
                    piece_escaped[escaped++] = '0';
                    piece_escaped[escaped++] = '0';
                }
            } else {
                piece_escaped[escaped++] = c;
            }
        }
        text = piece_escaped;
        length = escaped;
    }
    out.put('"');
    // A line end at the end leaves an empty literal open: it is not written.
    if (length >= 2 && text[length - 1] == '"' && text[length - 2] == '\n') {
        out.write(text, static_cast<std::streamsize>(length - 2));
    } else {
        out.write(text, static_cast<std::streamsize>(length));
        out.put('"');
    }
}

// Writes `size` bytes as a run of literals, a piece to a line: "" for none.
void write_literals(std::ostream& out, const char* data, std::size_t size) {
    if (size == 0) {
        out << "\"\"";
    }
    for (std::size_t start = 0; start < size; start += piece_bytes) {
        if (start > 0) {
            out.put('\n');
        }
        write_piece(out, data + start, std::min(piece_bytes, size - start));
    }
}

void write_literals(std::ostream& out, const std::string& bytes) {
    write_literals(out, bytes.data(), bytes.size());
}

// The most bytes of a row of a C resource: its joined string, with the NUL
// that ends its literals, holds at most max_literal_characters bytes.
constexpr std::size_t row_bytes = max_literal_characters - 1;

// Writes the resource `data` as C: an array of rows of at most row_bytes
// bytes, all of one width, as few as hold the bytes and the NUL after them,
// which the zero fill of the last row gives.
void write_c_resource(std::ostream& out, std::size_t index, const std::string& data) {
    const std::size_t size = data.size();
    const std::size_t rows = (size + row_bytes) / row_bytes;
    const std::size_t width = (size + rows) / rows;
    out << "\nstatic const char resource_" << index << '[' << rows << "][" << width << "] = {\n";
    for (std::size_t row = 0; row < rows; ++row) {
        const std::size_t start = std::min(row * width, size);
        write_literals(out, data.data() + start, std::min(width, size - start));
        out << (row + 1 < rows ? ",\n" : "\n");
    }
    out << "};\n";
}

// Writes the resource `data` as C++: one string, joined from its literals.
void write_cpp_resource(std::ostream& out, std::size_t index, const std::string& data) {
    out << "\nconstexpr literal resource_" << index << " = bytes_of(\n";
    write_literals(out, data);
    out << "\n);\n";
}

// `text` with each of `names` replaced by its value, in one pass: a value
// is never searched for names itself.
std::string substitute(std::string_view text,
                       const std::vector<std::pair<std::string, std::string>>& names) {
    std::string result;
    result.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        bool replaced = false;
        for (const auto& [name, value] : names) {
            if (text.compare(at, name.size(), name) == 0) {
                result += value;
                at += name.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            result += text[at++];
        }
    }
    return result;
}

// Reads the whole file `path` into `content`, in blocks.
bool read_file(const fs::path& path, std::string& content, std::string& reason) {
    content.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = error_reason(errno);
        return false;
    }
    constexpr std::size_t block = std::size_t{64} * 1024;
    for (;;) {
        const std::size_t old_size = content.size();
        content.resize(old_size + block);
        in.read(&content[old_size], static_cast<std::streamsize>(block));
        content.resize(old_size + static_cast<std::size_t>(in.gcount()));
        if (!in) {
            break;
        }
    }
    if (in.bad()) {
        reason = error_reason(errno);
        return false;
    }
    return true;
}

// A name as messages and depfiles give it.
std::string shown(const fs::path& path) { return shown_name(path.u8string().c_str()); }

// The value of the option `name` at arguments[at], given as "NAME VALUE" or
// "NAME=VALUE": sets `value` and moves `at` past it. False when
// arguments[at] is not that option; reports a missing value in `missing`.
bool option_value(const std::vector<std::string>& arguments, std::size_t& at,
                  const std::string& name, std::string& value, bool& missing) {
    const std::string& argument = arguments[at];
    if (argument == name) {
        if (at + 1 >= arguments.size()) {
            missing = true;
            return true;
        }
        value = arguments[at + 1];
        at += 2;
        return true;
    }
    if (argument.size() > name.size() && argument.compare(0, name.size(), name) == 0 &&
        argument[name.size()] == '=') {
        value = argument.substr(name.size() + 1);
        at += 1;
        return true;
    }
    return false;
}

// True for a library name that is a file name in every build: letters,
// digits and "_.+-", as CMake's target names.
bool is_library_name(const std::string& name) {
    if (name.empty() || name[0] == '-' || name == "." || name == "..") {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '.' || c == '+' || c == '-';
    });
}

// True when `path` is a symbolic link to nothing.
bool is_dangling(const fs::path& path) {
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(path, error)) && !fs::exists(path, error);
}

// Why a dangling symbolic link cannot be read: it names its target.
std::string dangling_reason(const fs::path& link) {
    std::error_code error;
    const fs::path target = fs::read_symlink(link, error);
    return "a symbolic link to nothing: " + shown(target) + " does not exist";
}

// The resources by path, each with the name of its file as given and its
// absolute path, which tells one file named twice from two files of one
// path. The map sorts the paths bytewise, as strcmp compares them.
using resource_map = std::map<std::string, std::pair<fs::path, std::string>>;

// Adds to `resources` the files of `inputs` and of the folders among them,
// with their paths from `bases` and `prefix`, but those that `excludes`
// match, and to `walked` each folder walked. Reports the first failure and
// returns false.
bool find_resources(const std::string& program, const std::vector<std::string>& inputs,
                    const std::vector<fs::path>& bases, const std::string& prefix,
                    const std::vector<std::string>& excludes, resource_map& resources,
                    std::vector<std::string>& walked) {
    std::vector<fs::path> open_folders;  // the folders being walked, resolved
    std::vector<fs::path> left_out;      // the bases that the walk at hand leaves out

    const auto add_file = [&](const fs::path& file, const fs::path& absolute) {
        const std::string path = prefix + resource_path(absolute, bases);
        for (const std::string& glob : excludes) {
            if (glob_matches(glob, path)) {
                return true;
            }
        }
        const auto [known, added] =
            resources.emplace(path, std::make_pair(file, absolute.u8string()));
        if (!added && known->second.second != absolute.u8string()) {
            report(program, shown(file),
                   "has the same resource path, " + shown_name(path.c_str()) + ", as " +
                       shown(known->second.first));
            return false;
        }
        return true;
    };

    // Adds the files of `folder` and of its subfolders, but those whose
    // names begin with '.' and the bases left out. A symbolic link to a
    // folder is followed, unless it leads to a folder being walked.
    std::function<bool(const fs::path&, const fs::path&)> walk = [&](const fs::path& folder,
                                                                     const fs::path& absolute) {
        std::error_code error;
        const fs::path resolved = fs::canonical(absolute, error);
        if (error) {
            report(program, shown(folder), error.message());
            return false;
        }
        if (std::find(open_folders.begin(), open_folders.end(), resolved) != open_folders.end()) {
            report(program, shown(folder),
                   "a symbolic link to a folder that holds it: not followed, "
                   "it would never end");
            return false;
        }
        walked.push_back(folder.u8string());
        std::vector<fs::path> names;
        for (fs::directory_iterator entry(absolute, error), end; !error && entry != end;
             entry.increment(error)) {
            const fs::path entry_name = entry->path().filename();
            if (entry_name.u8string().compare(0, 1, ".") != 0) {
                names.push_back(entry_name);
            }
        }
        if (error) {
            report(program, shown(folder), error.message());
            return false;
        }
        std::sort(names.begin(), names.end());
        open_folders.push_back(resolved);
        for (const fs::path& entry_name : names) {
            const fs::path entry = folder / entry_name;
            const fs::path entry_absolute = absolute / entry_name;
            const fs::file_status status = fs::status(entry_absolute, error);
            if (fs::is_directory(status)) {
                if (std::find(left_out.begin(), left_out.end(), entry_absolute) != left_out.end()) {
                    continue;
                }
                if (!walk(entry, entry_absolute)) {
                    return false;
                }
                continue;
            }
            if (!fs::is_regular_file(status)) {
                report(program, shown(entry),
                       is_dangling(entry_absolute) ? dangling_reason(entry_absolute)
                       : error                     ? error.message()
                                                   : "neither a file nor a folder");
                return false;
            }
            if (!add_file(entry, entry_absolute)) {
                return false;
            }
        }
        open_folders.pop_back();
        return true;
    };

    for (const std::string& input : inputs) {
        const fs::path named = fs::u8path(input);
        std::error_code error;
        const fs::path absolute = fs::absolute(named, error).lexically_normal();
        const fs::file_status status = fs::status(absolute, error);
        if (fs::is_directory(status)) {
            left_out = bases_left_out(absolute, bases);
            if (!walk(named, absolute)) {
                return false;
            }
        } else if (fs::exists(status)) {
            if (!add_file(named, absolute)) {
                return false;
            }
        } else {
            report(program, shown(named),
                   is_dangling(absolute) ? dangling_reason(absolute)
                   : error               ? error.message()
                                         : "no such file or folder");
            return false;
        }
    }

    return true;
}

}  // namespace

int write_resources(const std::string& program, const std::vector<std::string>& arguments) {
    const std::string usage =
        "expects NAME [--namespace NS] [--prefix PREFIX] "
        "[--language c|c++] [--base DIR]... [--exclude GLOB]... "
        "[--depfile DEPFILE] --output-dir DIR [--] PATH...";
    if (arguments.empty() || !is_library_name(arguments[0])) {
        return report(program, "--resources",
                      arguments.empty() || arguments[0].empty() || arguments[0][0] == '-'
                          ? usage
                          : "the library's name, " + shown_name(arguments[0].c_str()) +
                                ", is not letters, digits and \"_.+-\"");
    }
    const std::string& name = arguments[0];
    std::string ns = identifier_of(name);
    std::string prefix;
    std::string language = "c";
    std::string depfile;
    std::string output_dir;
    std::vector<fs::path> bases;
    std::vector<std::string> excludes;
    std::vector<std::string> inputs;
    bool has_prefix = false;
    bool has_output_dir = false;
    bool options_end = false;
    for (std::size_t at = 1; at < arguments.size();) {
        const std::string& argument = arguments[at];
        if (options_end || argument.empty() || argument[0] != '-') {
            inputs.push_back(argument);
            ++at;
            continue;
        }
        if (argument == "--") {
            options_end = true;
            ++at;
            continue;
        }
        std::string value;
        bool missing = false;
        if (option_value(arguments, at, "--namespace", value, missing)) {
            ns = value;
        } else if (option_value(arguments, at, "--prefix", value, missing)) {
            prefix = value;
            has_prefix = true;
        } else if (option_value(arguments, at, "--language", value, missing)) {
            language = value;
        } else if (option_value(arguments, at, "--base", value, missing)) {
            if (!missing) {
                std::error_code error;
                const fs::path base = fs::absolute(fs::u8path(value), error);
                if (error) {
                    return report(program, shown_name(value.c_str()), error.message());
                }
                bases.push_back(base.lexically_normal());
            }
        } else if (option_value(arguments, at, "--exclude", value, missing)) {
            excludes.push_back(value);
        } else if (option_value(arguments, at, "--depfile", value, missing)) {
            depfile = value;
        } else if (option_value(arguments, at, "--output-dir", value, missing)) {
            output_dir = value;
            has_output_dir = true;
        } else {
            return report(program, shown_name(argument.c_str()), "unknown option");
        }
        if (missing) {
            return report(program, argument, "expects a value");
        }
    }
    if (!is_identifier(ns)) {
        return report(program, "--namespace", shown_name(ns.c_str()) + " is not a C identifier");
    }
    if (has_prefix) {
        const std::string fault = prefix_fault(prefix);
        if (!fault.empty()) {
            return report(program, "--prefix", shown_name(prefix.c_str()) + " " + fault);
        }
        prefix += '/';
    }
    if (language != "c" && language != "c++") {
        return report(program, "--language",
                      "expects c or c++, not " + shown_name(language.c_str()));
    }
    if (!has_output_dir || output_dir.empty()) {
        return report(program, "--resources", "--output-dir is required: " + usage);
    }
    if (inputs.empty()) {
        return report(program, "--resources", "no file or folder given: " + usage);
    }
    if (bases.empty()) {
        std::error_code error;
        bases.push_back(fs::current_path(error).lexically_normal());
        if (error) {
            return report(program, ".", error.message());
        }
    }

    resource_map resources;
    std::vector<std::string> walked;  // every folder walked, for the depfile
    if (!find_resources(program, inputs, bases, prefix, excludes, resources, walked)) {
        return 1;
    }

    const fs::path folder = fs::u8path(output_dir);
    std::vector<std::pair<std::string, std::string>> names = {
        {"cquote_ns", ns},
        {"cquote_name", name},
        {"#include \"resources.h\"", "#include \"" + name + ".h\""},
    };
    // The units' own includes, which hold the same names, are the units' text.
    names.emplace_back("#include \"resources_pragmas.h\"\n", substitute(pragmas_template, names));
    names.emplace_back("#include \"resources_find.c\"\n", substitute(find_template, names));
    std::string failed_file;
    std::string reason;

    // The data unit: the template's text around its example of generated
    // text, with the resources and their index in its place.
    const bool c = language == "c";
    const std::string unit = substitute(c ? c_unit_template : cpp_unit_template, names);
    const std::size_t begin = unit.find(generated_begin);
    const std::size_t end = unit.find(generated_end);
    const std::string unit_path =
        (folder / fs::u8path(name + (c ? "_data.c" : "_data.cpp"))).u8string();
    if (begin == std::string::npos || end == std::string::npos || end < begin) {
        return report(program, "--resources", "the data unit's template has no generated part");
    }
    const std::string header_path = (folder / fs::u8path(name + ".h")).u8string();
    // The depfile first: a name that it cannot carry stops the run before
    // any output is written.
    if (!depfile.empty()) {
        std::vector<std::string> dependencies = walked;
        for (const auto& resource : resources) {
            dependencies.push_back(resource.second.first.u8string());
        }
        if (!write_depfile(depfile, header_path, dependencies, failed_file, reason)) {
            return report(program, shown_name(failed_file.c_str()), reason);
        }
    }
    fs::path failed_input;
    const auto write_unit = [&](std::ostream& out, std::string& why) {
        out.write(unit.data(), static_cast<std::streamsize>(begin));
        out << (c ? "" : "namespace {\n");
        std::string content;
        std::vector<std::size_t> sizes;
        for (const auto& resource : resources) {
            const fs::path& file = resource.second.first;
            if (!read_file(file, content, why)) {
                failed_input = file;
                return false;
            }
            if (c) {
                write_c_resource(out, sizes.size(), content);
            } else {
                write_cpp_resource(out, sizes.size(), content);
            }
            sizes.push_back(content.size());
        }
        out << (c ? "\nconst struct " : "\n}  // namespace\n\nconst ") << ns << "_resource " << ns
            << "_resources[] = {\n";
        std::size_t index = 0;
        for (const auto& resource : resources) {
            out << "    {";
            write_literals(out, resource.first);
            if (c) {
                out << ", (const char*)resource_" << index << ", " << sizes[index] << "},\n";
            } else {
                out << ", resource_" << index << ".data, resource_" << index << ".size},\n";
            }
            ++index;
        }
        if (resources.empty()) {
            // C has no empty array: one entry that the count leaves out.
            out << "    {NULL, NULL, 0},\n";
        }
        out << "};\n\nconst size_t " << ns << "_resource_count = " << resources.size() << ";\n";
        const std::size_t after = end + generated_end.size();
        out.write(unit.data() + after, static_cast<std::streamsize>(unit.size() - after));
        return true;
    };
    if (!write_atomically(unit_path, write_unit, failed_file, reason)) {
        return report(program, shown(failed_input.empty() ? fs::u8path(failed_file) : failed_input),
                      reason);
    }
    // The header, the depfile's target, last: a run that fails before it
    // leaves the target as it was, older than what changed.
    const std::string header = substitute(header_template, names);
    const auto write_header = [&header](std::ostream& out, std::string& /*why*/) {
        out.write(header.data(), static_cast<std::streamsize>(header.size()));
        return true;
    };
    if (!write_atomically(header_path, write_header, failed_file, reason)) {
        return report(program, shown_name(failed_file.c_str()), reason);
    }
    return 0;
}
