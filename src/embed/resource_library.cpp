#include "resource_library.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "atomic_write.h"
#include "depfile.h"
#include "failure.h"
#include "messages.h"
#include "options.h"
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

// A resource's file: its name as given, which is read and reported, and its
// absolute path, which tells one file named twice from two files of one
// path.
struct resource_file {
    fs::path file;
    std::string absolute;
};

// The lines of a unit's template around its example of generated text.
constexpr std::string_view generated_begin = "/* cquote-embed: generated */\n";
constexpr std::string_view generated_end = "/* cquote-embed: end */\n";

// Writes `bytes` as a run of literals, a piece to a line.
void write_literals(std::ostream& out, const std::string& bytes) {
    encode_literal_pieces(bytes.data(), bytes.size(), out);
}

// The most bytes of a row of a C resource: a joined string's.
constexpr std::size_t row_bytes = max_c_string_bytes;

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
        encode_literal_pieces(data.data() + start, std::min(width, size - start), out);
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
std::optional<failure> read_file(const fs::path& path, std::string& content) {
    content.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return failure{path.u8string(), error_reason(errno)};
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
        return failure{path.u8string(), error_reason(errno)};
    }
    return std::nullopt;
}

// A name as messages and depfiles give it.
std::string shown(const fs::path& path) { return shown_name(path.u8string().c_str()); }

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

// The library's names in the templates, each with its value.
using template_names = std::vector<std::pair<std::string, std::string>>;

// The resources by path, each with the two names of its file. The map sorts
// the paths bytewise, as strcmp compares them.
using resource_map = std::map<std::string, resource_file>;

// The namespace of the library's C names: --namespace, or the library's name
// made an identifier.
std::string library_namespace(const embed_options& options) {
    return options.name_space ? *options.name_space : identifier_of(options.name);
}

// The check: the first option whose value the library cannot take, named
// by the option (or by the folder that cannot be made absolute); else
// nothing, with `bases` absolute and lexically normal (the current folder
// when none is given).
std::optional<failure> check_options(const embed_options& options, std::vector<fs::path>& bases) {
    if (!is_library_name(options.name)) {
        return failure{"--resources", "the library's name, " + shown_name(options.name.c_str()) +
                                          ", is not letters, digits and \"_.+-\""};
    }
    for (const std::string& base : options.bases) {
        std::error_code error;
        const fs::path absolute = fs::absolute(fs::u8path(base), error);
        if (error) {
            return failure{base, error.message()};
        }
        bases.push_back(absolute.lexically_normal());
    }
    const std::string ns = library_namespace(options);
    if (!is_identifier(ns)) {
        return failure{"--namespace", shown_name(ns.c_str()) + " is not a C identifier"};
    }
    if (options.prefix) {
        const std::string fault = prefix_fault(*options.prefix);
        if (!fault.empty()) {
            return failure{"--prefix", shown_name(options.prefix->c_str()) + " " + fault};
        }
    }
    if (options.language != "c" && options.language != "c++") {
        return failure{"--language",
                       "expects c or c++, not " + shown_name(options.language.c_str())};
    }
    if (bases.empty()) {
        std::error_code error;
        bases.push_back(fs::current_path(error).lexically_normal());
        if (error) {
            return failure{".", error.message()};
        }
    }
    return std::nullopt;
}

// Adds the file `file` to `resources`, under its path from `bases` and the
// prefix, unless one of the excludes matches that path. `absolute` is its
// absolute path. Another file of the same path is a failure.
std::optional<failure> add_resource(const fs::path& file, const fs::path& absolute,
                                    const embed_options& options,
                                    const std::vector<fs::path>& bases, resource_map& resources) {
    const std::string path =
        (options.prefix ? *options.prefix + '/' : std::string()) + resource_path(absolute, bases);
    for (const std::string& glob : options.excludes) {
        if (glob_matches(glob, path)) {
            return std::nullopt;
        }
    }
    const auto [known, added] = resources.emplace(path, resource_file{file, absolute.u8string()});
    if (!added && known->second.absolute != absolute.u8string()) {
        return failure{file.u8string(), "has the same resource path, " + shown_name(path.c_str()) +
                                            ", as " + shown(known->second.file)};
    }
    return std::nullopt;
}

// Adds the files of `folder` (as named; `absolute` its absolute path) and of
// its subfolders to `resources`, but those whose names begin with '.' and
// the folders of `left_out`, and to `walked` each folder walked. A symbolic
// link to a folder is followed, unless it leads to one of `open_folders`,
// the folders being walked, resolved.
std::optional<failure> walk_folder(const fs::path& folder, const fs::path& absolute,
                                   const embed_options& options, const std::vector<fs::path>& bases,
                                   const std::vector<fs::path>& left_out,
                                   std::vector<fs::path>& open_folders, resource_map& resources,
                                   std::vector<std::string>& walked) {
    std::error_code error;
    const fs::path resolved = fs::canonical(absolute, error);
    if (error) {
        return failure{folder.u8string(), error.message()};
    }
    if (std::find(open_folders.begin(), open_folders.end(), resolved) != open_folders.end()) {
        return failure{folder.u8string(),
                       "a symbolic link to a folder that holds it: not followed, "
                       "it would never end"};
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
        return failure{folder.u8string(), error.message()};
    }
    std::sort(names.begin(), names.end());
    open_folders.push_back(resolved);
    for (const fs::path& entry_name : names) {
        const fs::path entry = folder / entry_name;
        const fs::path entry_absolute = absolute / entry_name;
        const fs::file_status status = fs::status(entry_absolute, error);
        std::optional<failure> failed;
        if (fs::is_directory(status)) {
            if (std::find(left_out.begin(), left_out.end(), entry_absolute) == left_out.end()) {
                failed = walk_folder(entry, entry_absolute, options, bases, left_out, open_folders,
                                     resources, walked);
            }
        } else if (!fs::is_regular_file(status)) {
            failed = failure{entry.u8string(), is_dangling(entry_absolute)
                                                   ? dangling_reason(entry_absolute)
                                               : error ? error.message()
                                                       : "neither a file nor a folder"};
        } else {
            failed = add_resource(entry, entry_absolute, options, bases, resources);
        }
        if (failed) {
            return failed;
        }
    }
    open_folders.pop_back();
    return std::nullopt;
}

// The walk: adds to `resources` the files that the operands name and the
// files of the folders among them, and to `walked` each folder walked.
std::optional<failure> find_resources(const embed_options& options,
                                      const std::vector<fs::path>& bases, resource_map& resources,
                                      std::vector<std::string>& walked) {
    for (const std::string& operand : options.operands) {
        const fs::path named = fs::u8path(operand);
        std::error_code error;
        const fs::path absolute = fs::absolute(named, error).lexically_normal();
        const fs::file_status status = fs::status(absolute, error);
        std::optional<failure> failed;
        if (fs::is_directory(status)) {
            std::vector<fs::path> open_folders;
            failed = walk_folder(named, absolute, options, bases, bases_left_out(absolute, bases),
                                 open_folders, resources, walked);
        } else if (fs::exists(status)) {
            failed = add_resource(named, absolute, options, bases, resources);
        } else {
            failed = failure{named.u8string(), is_dangling(absolute) ? dangling_reason(absolute)
                                               : error               ? error.message()
                                                                     : "no such file or folder"};
        }
        if (failed) {
            return failed;
        }
    }
    return std::nullopt;
}

// The names that the templates hold, each with its value. The units' own
// includes, which hold the same names, are the units' text.
template_names names_of(const embed_options& options) {
    template_names names = {
        {"cquote_ns", library_namespace(options)},
        {"cquote_name", options.name},
        {"#include \"resources.h\"", "#include \"" + options.name + ".h\""},
    };
    names.emplace_back("#include \"resources_pragmas.h\"\n", substitute(pragmas_template, names));
    names.emplace_back("#include \"resources_find.c\"\n", substitute(find_template, names));
    return names;
}

// The depfile: the header as its target, and every folder walked and every
// resource's file as what it depends on.
std::optional<failure> write_library_depfile(const std::string& depfile,
                                             const std::string& header_path,
                                             const std::vector<std::string>& walked,
                                             const resource_map& resources) {
    std::vector<std::string> dependencies = walked;
    for (const auto& resource : resources) {
        dependencies.push_back(resource.second.file.u8string());
    }
    return write_depfile(depfile, header_path, dependencies);
}

// The data unit: the text of `unit` (its template, with the library's
// names) around its example of generated text, [begin, end), with the
// resources and their index in its place.
std::optional<failure> write_data_unit(const std::string& unit_path, const std::string& unit,
                                       std::size_t begin, std::size_t end, bool c,
                                       const std::string& ns, const resource_map& resources) {
    return write_atomically(unit_path, [&](std::ostream& out) -> std::optional<failure> {
        out.write(unit.data(), static_cast<std::streamsize>(begin));
        out << (c ? "" : "namespace {\n");
        std::string content;
        std::vector<std::size_t> sizes;
        for (const auto& resource : resources) {
            if (std::optional<failure> failed = read_file(resource.second.file, content)) {
                return failed;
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
        return std::nullopt;
    });
}

// The header, from its template with the library's names.
std::optional<failure> write_header(const std::string& header_path, const template_names& names) {
    const std::string header = substitute(header_template, names);
    return write_atomically(header_path, [&header](std::ostream& out) -> std::optional<failure> {
        out.write(header.data(), static_cast<std::streamsize>(header.size()));
        return std::nullopt;
    });
}

}  // namespace

int write_resources(const std::string& program, const embed_options& options) {
    std::vector<fs::path> bases;
    resource_map resources;
    std::vector<std::string> walked;  // every folder walked, for the depfile
    std::optional<failure> failed = check_options(options, bases);
    if (!failed) {
        failed = find_resources(options, bases, resources, walked);
    }
    if (failed) {
        return report(program, *failed);
    }

    const template_names names = names_of(options);
    const bool c = options.language == "c";
    const std::string unit = substitute(c ? c_unit_template : cpp_unit_template, names);
    const std::size_t begin = unit.find(generated_begin);
    const std::size_t end = unit.find(generated_end);
    if (begin == std::string::npos || end == std::string::npos || end < begin) {
        return report(program, "--resources", "the data unit's template has no generated part");
    }
    const fs::path folder = fs::u8path(options.output_dir);
    const std::string unit_path =
        (folder / fs::u8path(options.name + (c ? "_data.c" : "_data.cpp"))).u8string();
    const std::string header_path = (folder / fs::u8path(options.name + ".h")).u8string();

    // The depfile first: a name that it cannot carry stops the run before
    // any output is written. The header, the depfile's target, last: a run
    // that fails before it leaves the target as it was, older than what
    // changed.
    if (!options.depfile.empty()) {
        failed = write_library_depfile(options.depfile, header_path, walked, resources);
    }
    if (!failed) {
        failed =
            write_data_unit(unit_path, unit, begin, end, c, library_namespace(options), resources);
    }
    if (!failed) {
        failed = write_header(header_path, names);
    }
    return failed ? report(program, *failed) : 0;
}
