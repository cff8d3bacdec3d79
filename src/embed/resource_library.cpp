#include "resource_library.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "atomic_write.h"
#include "block_encoder.h"
#include "depfile.h"
#include "failure.h"
#include "manifest.h"
#include "messages.h"
#include "object_file.h"
#include "options.h"
#include "platform.h"
#include "resource_paths.h"
#include "sha256.h"
#include "size_budget.h"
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

// What reading the resources found, in their order: each one's size in
// bytes and its digest. The outputs that hold the bytes (the object, or the
// data unit) set it; the index and the manifest take it from there.
struct resource_facts {
    std::vector<std::uint64_t> sizes;
    std::vector<sha256_digest> digests;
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

// The bytes that encode_literal_pieces writes as one piece: a C++ resource
// is read and written in whole multiples of it, so that its text is the
// one that the whole file at once would give.
constexpr std::size_t piece_bytes = max_literal_characters / max_encoded_size;
constexpr std::size_t cpp_chunk_bytes = piece_bytes * 16;

// Where each resource's data starts unless --align says otherwise, in the
// data unit and in object mode alike: a multiple of 16 bytes, which any
// vector load or structure of the bytes may take for granted. The most that
// --align takes, a page, is what every compiler and object format here
// gives at file scope. And the block an object's resource is copied in.
constexpr std::uint64_t default_alignment = 16;
constexpr std::uint64_t max_alignment = 4096;
constexpr std::size_t object_block_bytes = std::size_t{1} << 20;

// Reads up to `size` bytes of `in` into `buffer`, and adds them to `digest`;
// returns how many it read.
std::size_t read_some(std::istream& in, std::vector<char>& buffer, std::size_t size,
                      sha256_state& digest) {
    in.read(buffer.data(), static_cast<std::streamsize>(size));
    const auto got = static_cast<std::size_t>(in.gcount());
    sha256_update(digest, buffer.data(), got);
    return got;
}

// Why a resource's file read as `in` failed, or changed while it was read.
failure read_failure(const fs::path& path, const std::istream& in, int error) {
    if (in.bad()) {
        return failure{path.u8string(), error_reason(error)};
    }
    return failure{path.u8string(), "changed while it was read: its size is not the size it had"};
}

// Writes a C resource of `size` bytes, read from `in`: an array of rows of
// at most row_bytes bytes, all of one width, as few as hold the bytes and
// the NUL after them, which the zero fill of the last row gives. A row at a
// time is read.
std::optional<failure> write_c_resource(std::ostream& out, std::size_t index, std::istream& in,
                                        const fs::path& path, std::size_t size,
                                        std::vector<char>& buffer, sha256_state& digest,
                                        const std::string& aligned) {
    const std::size_t rows = (size + row_bytes) / row_bytes;
    const std::size_t width = (size + rows) / rows;
    out << '\n'
        << aligned << "static const char resource_" << index << '[' << rows << "][" << width
        << "] = {\n";
    for (std::size_t row = 0; row < rows; ++row) {
        const std::size_t start = std::min(row * width, size);
        const std::size_t wanted = std::min(width, size - start);
        errno = 0;
        if (read_some(in, buffer, wanted, digest) != wanted) {
            return read_failure(path, in, errno);
        }
        encode_literal_pieces(buffer.data(), wanted, out);
        out << (row + 1 < rows ? ",\n" : "\n");
    }
    errno = 0;
    if (in.peek() != std::char_traits<char>::eof() || in.bad()) {
        return read_failure(path, in, errno);
    }
    out << "};\n";
    return std::nullopt;
}

// Writes a C resource of a size not known before it is read (a pipe, a
// block device, a file of the system's), read from `in`, and sets `size`: the rows of
// write_c_resource where it all fits in one, and otherwise full rows of
// row_bytes, as many as the bytes and their NUL take, the array's count of
// rows left to the compiler.
std::optional<failure> write_c_stream(std::ostream& out, std::size_t index, std::istream& in,
                                      const fs::path& path, std::size_t& size,
                                      std::vector<char>& buffer, sha256_state& digest,
                                      const std::string& aligned) {
    errno = 0;
    std::size_t got = read_some(in, buffer, row_bytes, digest);
    if (in.bad()) {
        return read_failure(path, in, errno);
    }
    size = got;
    if (got < row_bytes) {
        out << '\n'
            << aligned << "static const char resource_" << index << "[1][" << got + 1 << "] = {\n";
        encode_literal_pieces(buffer.data(), got, out);
        out << "\n};\n";
        return std::nullopt;
    }
    out << '\n'
        << aligned << "static const char resource_" << index << "[][" << row_bytes << "] = {\n";
    for (;;) {
        encode_literal_pieces(buffer.data(), got, out);
        if (got < row_bytes) {
            break;
        }
        out << ",\n";
        errno = 0;
        got = read_some(in, buffer, row_bytes, digest);
        if (in.bad()) {
            return read_failure(path, in, errno);
        }
        size += got;
    }
    out << "\n};\n";
    return std::nullopt;
}

// Writes a C++ resource, read from `in`: one string, joined from its
// literals, read in chunks. Sets `size`. Aligned, it is an array that the
// string initializes, as a literal's own storage takes no alignment;
// otherwise the literal is bound to a reference, which Clang reads in a
// fraction of the memory that an array takes.
std::optional<failure> write_cpp_resource(std::ostream& out, std::size_t index, std::istream& in,
                                          const fs::path& path, std::size_t& size,
                                          std::vector<char>& buffer, sha256_state& digest,
                                          const std::string& aligned) {
    if (aligned.empty()) {
        out << "\nconstexpr literal resource_" << index << " = bytes_of(\n";
    } else {
        out << '\n' << aligned << "const char resource_" << index << "[] =\n";
    }
    size = 0;
    for (;;) {
        errno = 0;
        const std::size_t got = read_some(in, buffer, cpp_chunk_bytes, digest);
        if (in.bad()) {
            return read_failure(path, in, errno);
        }
        if (got == 0 && size > 0) {
            break;
        }
        if (size > 0) {
            out << '\n';
        }
        encode_literal_pieces(buffer.data(), got, out);
        size += got;
        if (got < cpp_chunk_bytes) {
            break;
        }
    }
    out << (aligned.empty() ? "\n);\n" : "\n;\n");
    return std::nullopt;
}

// Writes the resource file `path` as the unit's resource `index`, adds its
// bytes to `digest`, and sets `size` to its size: streamed, so that only a
// row or a chunk of it is in memory at a time. A regular file's size comes
// first from the system, and the file must keep it while it is read; a
// pipe's is what it gives. `aligned` begins the resource's declaration: its
// alignment, or nothing.
std::optional<failure> write_resource(std::ostream& out, std::size_t index, const fs::path& path,
                                      bool c, std::size_t& size, std::vector<char>& buffer,
                                      sha256_state& digest, const std::string& aligned) {
    std::ifstream in;
    errno = 0;
    in.open(path, std::ios::binary);
    if (!in.is_open()) {
        return failure{path.u8string(), error_reason(errno)};
    }
    const file_identity identity = identify_file(path.u8string().c_str());
    if (!c) {
        return write_cpp_resource(out, index, in, path, size, buffer, digest, aligned);
    }
    // A file of no size may be one of the system's (/proc, /sys), whose
    // size is what reading it gives.
    std::error_code error;
    const std::uintmax_t file_size = identity.kind == regular_file ? fs::file_size(path, error) : 0;
    if (error) {
        return failure{path.u8string(), error.message()};
    }
    if (file_size == 0) {
        return write_c_stream(out, index, in, path, size, buffer, digest, aligned);
    }
    size = static_cast<std::size_t>(file_size);
    return write_c_resource(out, index, in, path, size, buffer, digest, aligned);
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

// Why a dangling symbolic link cannot be read: it names its target, or
// says that it is one of a loop of links.
std::string dangling_reason(const fs::path& link) {
    std::error_code error;
    static_cast<void>(fs::status(link, error));
    if (error == std::errc::too_many_symbolic_link_levels) {
        return "a loop of symbolic links (" + error_reason(ELOOP) + ")";
    }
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
    if (const std::string fault = library_name_fault(options.name); !fault.empty()) {
        return failure{"--resources", "the library's name, " + options.name + ": " + fault};
    }
    const std::string ns = library_namespace(options);
    if (!is_identifier(ns)) {
        return failure{"--namespace", shown_name(ns.c_str()) + " is not a C identifier"};
    }
    if (const std::string fault = namespace_fault(ns); !fault.empty()) {
        if (options.name_space) {
            return failure{"--namespace", ns + " " + fault};
        }
        return failure{"--resources", "the library's namespace, " + ns + " (its name made an " +
                                          "identifier), " + fault +
                                          ": name another with --namespace"};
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

// The alignment that --align gives (default_alignment when it is not
// given) in `alignment`, or why it is none: a power of two from 1 to
// max_alignment, in decimal digits without a leading zero.
std::optional<failure> check_alignment(const embed_options& options, std::uint64_t& alignment) {
    alignment = default_alignment;
    if (!options.alignment) {
        return std::nullopt;
    }
    const std::string& text = *options.alignment;
    const bool digits = !text.empty() && text.size() <= 4 && text[0] != '0' &&
                        std::all_of(text.begin(), text.end(),
                                    [](char digit) { return digit >= '0' && digit <= '9'; });
    alignment = digits ? std::stoull(text) : 0;
    if (alignment == 0 || alignment > max_alignment || (alignment & (alignment - 1)) != 0) {
        return failure{"--align", "expects a power of two from 1 to " +
                                      std::to_string(max_alignment) + ", not " +
                                      shown_name(text.c_str())};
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

// What a walk never takes: the library's output folder and its outputs
// (the header, the data unit, the object, the depfile, the manifest), by
// identity, so that a run never reads what the last one wrote, whatever
// names lead to them.
struct own_outputs {
    file_identity folder;
    std::vector<file_identity> files;
};

// True when `file`, a file or folder found by a walk, is one of `outputs`.
bool is_own_output(const file_identity& file, const own_outputs& outputs) {
    return same_identity(file, outputs.folder) ||
           std::any_of(
               outputs.files.begin(), outputs.files.end(),
               [&file](const file_identity& output) { return same_identity(file, output); });
}

// Adds the files of `folder` (as named; `absolute` its absolute path) and of
// its subfolders to `resources`, but those whose names begin with '.', the
// folders of `left_out` and the library's own outputs, and to `walked` each
// folder walked. A symbolic link to a folder is followed, unless it leads to
// one of `open_folders`, the folders being walked, resolved.
std::optional<failure> walk_folder(const fs::path& folder, const fs::path& absolute,
                                   const embed_options& options, const std::vector<fs::path>& bases,
                                   const std::vector<fs::path>& left_out,
                                   const own_outputs& outputs, std::vector<fs::path>& open_folders,
                                   resource_map& resources, std::vector<std::string>& walked) {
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
        if (is_own_output(identify_file(entry_absolute.u8string().c_str()), outputs)) {
            continue;
        }
        if (fs::is_directory(status)) {
            if (std::find(left_out.begin(), left_out.end(), entry_absolute) == left_out.end()) {
                failed = walk_folder(entry, entry_absolute, options, bases, left_out, outputs,
                                     open_folders, resources, walked);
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
// files of the folders among them, and to `walked` each folder walked. An
// operand that names one of the library's own outputs, or its output
// folder, is refused; a device or a socket, which has no end to read to, too.
std::optional<failure> find_resources(const embed_options& options,
                                      const std::vector<fs::path>& bases,
                                      const own_outputs& outputs, resource_map& resources,
                                      std::vector<std::string>& walked) {
    for (const std::string& operand : options.operands) {
        const fs::path named = fs::u8path(operand);
        std::error_code error;
        const fs::path absolute = fs::absolute(named, error).lexically_normal();
        const fs::file_status status = fs::status(absolute, error);
        const file_identity identity = identify_file(absolute.u8string().c_str());
        std::optional<failure> failed;
        if (same_identity(identity, outputs.folder)) {
            failed = failure{named.u8string(),
                             "is the output folder: the library would take in its own outputs"};
        } else if (is_own_output(identity, outputs)) {
            failed = failure{named.u8string(), "input file is output file"};
        } else if (identity.kind == device_file) {
            failed = failure{named.u8string(),
                             "neither a file, a folder nor a pipe: there is no end to read to"};
        } else if (fs::is_directory(status)) {
            std::vector<fs::path> open_folders;
            failed = walk_folder(named, absolute, options, bases, bases_left_out(absolute, bases),
                                 outputs, open_folders, resources, walked);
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

// The depfile's text: the data unit as its target, the one output that is
// written at every run, and every folder walked and every resource's file
// as what it depends on.
std::optional<failure> library_depfile_text(const std::string& unit_path,
                                            const std::vector<std::string>& walked,
                                            const resource_map& resources, std::string& text) {
    std::vector<std::string> dependencies = walked;
    for (const auto& resource : resources) {
        dependencies.push_back(resource.second.file.u8string());
    }
    return depfile_text(unit_path, dependencies, text);
}

// The name of resource `index`'s symbol in the object: internal to the
// library, and never another library's, as the index (digits alone) follows
// the last '_' after the namespace.
std::string object_symbol_name(const std::string& ns, std::size_t index) {
    return "cquote_data_" + ns + '_' + std::to_string(index);
}

// The object's resources as `resources` lists them, read as they are
// written: `facts.sizes` are set to the files' sizes found before, which the
// object lays out (each at a multiple of `alignment`, followed by its NUL),
// and each file must still have its size when it is read. `facts.digests`
// are set to the digests of the bytes read.
output_writer object_writer(object_format format, const resource_map& resources,
                            const std::string& ns, std::uint64_t alignment, resource_facts& facts) {
    return [format, &resources, &ns, alignment,
            &facts](std::ostream& out) -> std::optional<failure> {
        std::vector<std::uint64_t>& sizes = facts.sizes;
        std::vector<sha256_digest>& digests = facts.digests;
        object_contents contents;
        contents.format = format;
        contents.alignment = alignment;
        sizes.clear();
        for (const auto& resource : resources) {
            const fs::path& file = resource.second.file;
            std::error_code error;
            const std::uintmax_t size = fs::file_size(file, error);
            if (error) {
                return failure{file.u8string(), fs::is_fifo(file, error)
                                                    ? "a pipe: an object needs each file's size "
                                                      "before it is read (leave out --objects)"
                                                    : error.message()};
            }
            sizes.push_back(size);
        }
        object_layout layout;
        std::string reason;
        if (!lay_out_resources(sizes, contents.alignment, layout, reason)) {
            return failure{"--objects", reason};
        }
        contents.data_size = layout.data_size;
        for (std::size_t index = 0; index < sizes.size(); ++index) {
            contents.symbols.push_back(
                {object_symbol_name(ns, index), layout.offsets[index], sizes[index] + 1});
        }
        if (!write_object_head(out, contents, reason)) {
            return failure{"--objects", reason};
        }
        std::vector<char> buffer(object_block_bytes);
        digests.clear();
        std::uint64_t at = 0;
        std::size_t index = 0;
        for (const auto& resource : resources) {
            const fs::path& file = resource.second.file;
            std::ifstream in;
            errno = 0;
            in.open(file, std::ios::binary);
            if (!in.is_open()) {
                return failure{file.u8string(), error_reason(errno)};
            }
            write_zeros(out, layout.offsets[index] - at);
            sha256_state digest = sha256_start();
            for (std::uint64_t left = sizes[index]; left > 0;) {
                const std::size_t wanted =
                    static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
                errno = 0;
                if (read_some(in, buffer, wanted, digest) != wanted) {
                    return read_failure(file, in, errno);
                }
                out.write(buffer.data(), static_cast<std::streamsize>(wanted));
                left -= wanted;
            }
            errno = 0;
            if (in.peek() != std::char_traits<char>::eof() || in.bad()) {
                return read_failure(file, in, errno);
            }
            write_zeros(out, 1);
            digests.push_back(sha256_finish(digest));
            at = layout.offsets[index] + sizes[index] + 1;
            ++index;
        }
        if (!write_object_tail(out, contents, reason)) {
            return failure{"--objects", reason};
        }
        return std::nullopt;
    };
}

// Writes the digests of the resources, in their order, as the array
// resource_digests that the index points into (none when there are none).
void write_digests(std::ostream& out, const std::vector<sha256_digest>& digests) {
    if (digests.empty()) {
        return;
    }
    out << "\nstatic const unsigned char resource_digests[" << digests.size() << "][32] = {\n";
    constexpr std::string_view hex = "0123456789abcdef";
    for (const sha256_digest& digest : digests) {
        out << '{';
        for (std::size_t at = 0; at < digest.size(); ++at) {
            out << (at > 0 ? "," : "") << "0x" << hex[digest[at] >> 4U] << hex[digest[at] & 15U];
        }
        out << "},\n";
    }
    out << "};\n";
}

// The data unit: the text of `unit` (its template, with the library's
// names) around its example of generated text, [begin, end), with the
// resources and their index in its place.
// A C unit compiled as C++ stops at once, saying what to do, instead of
// failing on each of its rows.
// In object mode (`objects`), the unit holds no bytes: it declares the
// object's symbols (hidden on ELF by the visibility pragma before them; C
// names in C++) and the index points at them, with the sizes that writing
// the object found in `facts`. Pointers, not offsets: they reach data at
// any address.
// Each resource's digest, and its ETag, are in the index: `facts` holds
// them in object mode, and the unit sets them otherwise, with the sizes, as
// each resource is written, before the index that points at them.
// Each resource's data starts at a multiple of `alignment`: in C through the
// template's CQUOTE_DATA_ALIGNED, which each compiler's preprocessor makes
// what that compiler takes at file scope; in C++ through alignas. An
// alignment of 1 asks for nothing.
output_writer data_unit_writer(const std::string& unit, std::size_t begin, std::size_t end, bool c,
                               const std::string& ns, const resource_map& resources, bool objects,
                               resource_facts& facts, std::uint64_t alignment) {
    return [&unit, begin, end, c, &ns, &resources, objects, &facts,
            alignment](std::ostream& out) -> std::optional<failure> {
        std::vector<sha256_digest>& digests = facts.digests;
        const std::string number = std::to_string(alignment);
        const std::string aligned = alignment == 1 ? std::string()
                                    : c            ? "CQUOTE_DATA_ALIGNED(" + number + ")\n"
                                                   : "alignas(" + number + ") ";
        out.write(unit.data(), static_cast<std::streamsize>(begin));
        out << (c         ? "#ifdef __cplusplus\n"
                            "#error \"This data unit is C: compile it as C, or write a C++ unit with "
                            "cquote-embed --language c++.\"\n"
                            "#else\n"
                : objects ? "extern \"C\" {\n"
                          : "namespace {\n");
        // Each resource's data and size, as the index writes them.
        std::vector<std::string> data;
        std::vector<std::string> sizes;
        if (objects) {
            for (std::size_t index = 0; index < facts.sizes.size(); ++index) {
                data.push_back(object_symbol_name(ns, index));
                sizes.push_back(std::to_string(facts.sizes[index]));
                out << "extern const char " << data.back() << "[];\n";
            }
        }
        std::vector<char> buffer(objects ? 0 : std::max(row_bytes, cpp_chunk_bytes));
        if (!objects) {
            digests.clear();
            facts.sizes.clear();
        }
        for (auto resource = resources.begin(); !objects && resource != resources.end();
             ++resource) {
            std::size_t size = 0;
            const std::string name = "resource_" + std::to_string(data.size());
            sha256_state digest = sha256_start();
            try {
                if (std::optional<failure> failed =
                        write_resource(out, data.size(), resource->second.file, c, size, buffer,
                                       digest, aligned)) {
                    return failed;
                }
            } catch (const std::bad_alloc&) {
                return failure{resource->second.file.u8string(), error_reason(ENOMEM)};
            }
            digests.push_back(sha256_finish(digest));
            facts.sizes.push_back(size);
            data.push_back(c ? "(const char*)" + name : aligned.empty() ? name + ".data" : name);
            sizes.push_back(c                 ? std::to_string(size)
                            : aligned.empty() ? name + ".size"
                                              : "sizeof " + name + " - 1");
        }
        write_digests(out, digests);
        out << (c         ? "\nconst struct "
                : objects ? "}\n\nconst "
                          : "\n}  // namespace\n\nconst ")
            << ns << "_resource " << ns << "_resources[] = {\n";
        std::size_t index = 0;
        for (const auto& resource : resources) {
            out << "    {";
            write_literals(out, resource.first);
            out << ", " << data[index] << ", " << sizes[index] << ", resource_digests[" << index
                << "], ";
            write_literals(out, sha256_etag(digests[index]));
            out << "},\n";
            ++index;
        }
        if (resources.empty()) {
            // C has no empty array: one entry that the count leaves out.
            out << "    {NULL, NULL, 0, NULL, NULL},\n";
        }
        out << "};\n\nconst size_t " << ns << "_resource_count = " << resources.size() << ";\n";
        out << (c ? "#endif\n" : "");
        const std::size_t after = end + generated_end.size();
        out.write(unit.data() + after, static_cast<std::streamsize>(unit.size() - after));
        return std::nullopt;
    };
}

// The file that `resource` was read from, as the manifest names it: its path
// relative to the first of `bases` that holds it, so that the manifest is
// the same wherever the tree is, or else its name as given; with '/'
// between folders on every platform.
std::string manifest_source(const resource_file& resource, const std::vector<fs::path>& bases) {
    const std::string relative = path_in_bases(fs::u8path(resource.absolute), bases);
    return relative.empty() ? resource.file.generic_u8string() : relative;
}

// The manifest: each resource's path, its size and digest (from `facts`,
// which the output that held the bytes set) and the file it came from, in
// the index's order.
output_writer manifest_writer(const resource_map& resources, const std::vector<fs::path>& bases,
                              const resource_facts& facts) {
    return [&resources, &bases, &facts](std::ostream& out) -> std::optional<failure> {
        std::vector<manifest_entry> entries;
        std::size_t index = 0;
        for (const auto& resource : resources) {
            entries.push_back({resource.first, facts.sizes[index], facts.digests[index],
                               manifest_source(resource.second, bases)});
            ++index;
        }
        write_manifest(out, entries);
        return std::nullopt;
    };
}

// The target that --target-system, --target-processor and --pointer-size
// name (the host's where they are not given): its object format, in
// `format`, or why there is none, named by --objects.
std::optional<failure> check_object_target(const embed_options& options, object_format& format) {
#if defined(_WIN32)
    const char* const host_system = "Windows";
#elif defined(__linux__)
    const char* const host_system = "Linux";
#else
    const char* const host_system = "other";
#endif
#if defined(__x86_64__) || defined(_M_X64)
    const char* const host_processor = "x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
    const char* const host_processor = "aarch64";
#else
    const char* const host_processor = "other";
#endif
    unsigned pointer_bytes = sizeof(void*);
    if (!options.pointer_size.empty()) {
        const std::string& size = options.pointer_size;
        if (size.size() > 2 || !std::all_of(size.begin(), size.end(), [](char digit) {
                return digit >= '0' && digit <= '9';
            })) {
            return failure{"--pointer-size",
                           "expects a number of bytes, not " + shown_name(size.c_str())};
        }
        pointer_bytes = static_cast<unsigned>(std::stoul(size));
    }
    std::string reason;
    format = object_format_for(
        options.target_system.empty() ? host_system : options.target_system,
        options.target_processor.empty() ? host_processor : options.target_processor, pointer_bytes,
        reason);
    if (format == object_format::none) {
        return failure{"--objects", reason +
                                        ": leave out --objects, and the data unit holds "
                                        "the bytes"};
    }
    return std::nullopt;
}

// The names of the outputs, as given and by identity, checked: each can be
// written, and no two are one file. `header_path` and `unit_path` are set,
// and in object mode (a `format`) `object_path`: NAME_bytes.obj for COFF,
// NAME_bytes.o for ELF.
std::optional<failure> check_outputs(const embed_options& options, bool c, object_format format,
                                     std::string& header_path, std::string& unit_path,
                                     std::string& object_path, own_outputs& outputs) {
    const fs::path folder = fs::u8path(options.output_dir);
    unit_path = (folder / fs::u8path(options.name + (c ? "_data.c" : "_data.cpp"))).u8string();
    header_path = (folder / fs::u8path(options.name + ".h")).u8string();
    const bool coff = format == object_format::coff_x64 || format == object_format::coff_arm64;
    if (format != object_format::none) {
        object_path =
            (folder / fs::u8path(options.name + (coff ? "_bytes.obj" : "_bytes.o"))).u8string();
    }
    const file_identity folder_identity = identify_file(options.output_dir.c_str());
    if (folder_identity.kind != absent_file && folder_identity.kind != folder_file) {
        return failure{options.output_dir, error_reason(ENOTDIR)};
    }
    const std::array<const std::string*, 5> paths = {&header_path, &unit_path, &object_path,
                                                     &options.depfile, &options.manifest};
    for (std::size_t at = 0; at < paths.size(); ++at) {
        const std::string& path = *paths[at];
        if (at >= 2 && path.empty()) {
            continue;  // no object, depfile or manifest
        }
        if (std::optional<failure> fault = output_name_fault(path)) {
            return fault;
        }
        // The depfile and the manifest are neither an output before them
        // nor each other.
        for (std::size_t before = 0; at >= 3 && before < at; ++before) {
            if (!paths[before]->empty() && same_place(path, *paths[before])) {
                return failure{
                    path, at == 3 ? "output file is the depfile" : "output file is the manifest"};
            }
        }
        outputs.files.push_back(identify_file(path.c_str()));
    }
    outputs.folder = folder_identity;
    return std::nullopt;
}

// The budget that the option `name` gives as `given`, in bytes (nothing
// where the option is not given), or why it is none, named by the option.
std::optional<failure> read_budget(const char* name, const std::optional<std::string>& given,
                                   std::optional<std::uint64_t>& bytes) {
    if (!given) {
        return std::nullopt;
    }
    const parsed_size size = parse_size(*given);
    if (!size.reason.empty()) {
        return failure{name, size.reason};
    }
    bytes = size.bytes;
    return std::nullopt;
}

// Each resource's path and size, as the system gives it before a byte is
// read: what the budgets are checked against. A pipe, whose size is known
// only once it is read, counts as no bytes.
std::vector<sized_file> resource_sizes(const resource_map& resources) {
    std::vector<sized_file> files;
    for (const auto& [path, resource] : resources) {
        std::error_code error;
        std::uintmax_t size = 0;
        if (fs::is_regular_file(resource.file, error)) {
            size = fs::file_size(resource.file, error);
        }
        files.push_back({path, error ? 0 : static_cast<std::uint64_t>(size)});
    }
    return files;
}

}  // namespace

int write_resources(const std::string& program, const embed_options& options) {
    std::vector<fs::path> bases;
    resource_map resources;
    std::vector<std::string> walked;  // every folder walked, for the depfile
    const bool c = options.language == "c";
    std::string header_path;
    std::string unit_path;
    std::string object_path;  // in object mode
    object_format format = object_format::none;
    own_outputs outputs;
    std::uint64_t alignment = default_alignment;
    std::optional<failure> failed = check_options(options, bases);
    if (!failed) {
        failed = check_alignment(options, alignment);
    }
    std::optional<std::uint64_t> max_size;
    std::optional<std::uint64_t> max_file_size;
    if (!failed) {
        failed = read_budget("--max-size", options.max_size, max_size);
    }
    if (!failed) {
        failed = read_budget("--max-file-size", options.max_file_size, max_file_size);
    }
    if (!failed && options.objects) {
        failed = check_object_target(options, format);
    }
    if (!failed) {
        failed = check_outputs(options, c, format, header_path, unit_path, object_path, outputs);
    }
    if (!failed) {
        failed = find_resources(options, bases, outputs, resources, walked);
    }
    if (!failed && (max_size || max_file_size)) {
        const std::vector<std::string> over =
            over_budget(options.name, resource_sizes(resources), max_size, max_file_size);
        if (!over.empty()) {
            std::string text;
            for (const std::string& line : over) {
                text.append(program).append(": ").append(line).append(1, '\n');
            }
            std::cerr << text;
            return 1;
        }
    }
    std::string depfile;
    if (!failed && !options.depfile.empty()) {
        failed = library_depfile_text(unit_path, walked, resources, depfile);
    }
    if (failed) {
        return report(program, *failed);
    }

    const template_names names = names_of(options);
    const std::string unit = substitute(c ? c_unit_template : cpp_unit_template, names);
    const std::size_t begin = unit.find(generated_begin);
    const std::size_t end = unit.find(generated_end);
    if (begin == std::string::npos || end == std::string::npos || end < begin) {
        return report(program, "--resources", "the data unit's template has no generated part");
    }

    // Every output is written whole into its temporary before any is renamed:
    // the depfile, then the header, left as it is when its text is the same
    // (so that what includes it is not rebuilt when a resource changes), the
    // object, the manifest, and the data unit last. The unit, the depfile's
    // target, is renamed last: a run that fails leaves it as it was, older
    // than what changed.
    std::vector<pending_output> pending;
    const std::string ns = library_namespace(options);
    if (!options.depfile.empty()) {
        pending.emplace_back();
        failed = prepare_output(options.depfile, text_writer(depfile), pending.back());
    }
    if (!failed) {
        pending.emplace_back();
        pending.back().keep_unchanged = true;
        failed = prepare_output(header_path, text_writer(substitute(header_template, names)),
                                pending.back());
    }
    // In object mode the object comes before the unit, which takes the
    // sizes that writing the object found.
    resource_facts facts;
    const bool objects = format != object_format::none;
    if (!failed && objects) {
        pending.emplace_back();
        failed = prepare_output(object_path, object_writer(format, resources, ns, alignment, facts),
                                pending.back());
    }
    if (!failed) {
        pending.emplace_back();
        failed = prepare_output(
            unit_path,
            data_unit_writer(unit, begin, end, c, ns, resources, objects, facts, alignment),
            pending.back());
    }
    // The manifest takes the sizes and digests that writing the bytes found,
    // and is renamed before the unit, which stays last; like the header, it
    // is left as it is when its text is the same.
    if (!failed && !options.manifest.empty()) {
        pending.emplace_back();
        pending.back().keep_unchanged = true;
        failed = prepare_output(options.manifest, manifest_writer(resources, bases, facts),
                                pending.back());
        std::iter_swap(pending.end() - 2, pending.end() - 1);
    }
    if (failed) {
        discard_outputs(pending);
    } else {
        failed = commit_outputs(pending);
    }
    return failed ? report(program, *failed) : 0;
}
