#include "embed_files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <system_error>

#include "block_encoder.h"
#include "platform.h"

namespace fs = std::filesystem;

namespace {

// The reason to report for a failed call of std::filesystem: the errno text
// as cquote gives it where the library maps the error to one (as it does
// for the common Windows errors), the system's own text otherwise.
std::string filesystem_reason(const std::error_code& error) {
    const std::error_condition condition = error.default_error_condition();
    if (condition.category() == std::generic_category()) {
        return error_reason(condition.value());
    }
    return error.message();
}

// The longest part of an output's name that a temporary's name keeps, so that
// the temporary's name is within every file system's limit of 255 even
// where the output's is at it. Cut before a byte that continues a UTF-8
// sequence, never inside a character.
constexpr std::size_t kept_name_length = 200;

// Where the name of the folder in `path` ends: at its last separator, 0
// where it has none.
std::size_t folder_end(const std::string& path) {
    std::size_t end = path.size();
    while (end > 0 && !is_folder_separator(path[end - 1])) {
        --end;
    }
    return end;
}

// The name of a temporary beside `path`, hidden from folder listings by its
// leading dot: ".NAME.tmpXXXXXX", with six letters from `seed`. Made from
// the name's bytes, so that it is read as the output's name is.
std::string temporary_name(const std::string& path, std::uint64_t seed) {
    const std::size_t folder = folder_end(path);
    std::string name = path.substr(folder);
    if (name.size() > kept_name_length) {
        std::size_t cut = kept_name_length;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        name.resize(cut);
    }
    name = path.substr(0, folder) + "." + name + ".tmp";
    const char* const letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int i = 0; i < 6; ++i) {
        name += letters[seed % 36];
        seed /= 36;
    }
    return name;
}

// A number that differs from one call to the next and from one process to
// another: the clock, the address of a local (which differs between
// processes where addresses are randomised) and a count of calls, mixed.
std::uint64_t temporary_seed(std::uint64_t attempt) {
    const int local = 0;
    std::uint64_t seed =
        static_cast<std::uint64_t>(
            std::chrono::high_resolution_clock::now().time_since_epoch().count()) ^
        (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&local)) << 16) ^
        (attempt * 0x9E3779B97F4A7C15U);
    // One round of a 64-bit finaliser, so that nearby inputs give unrelated
    // names.
    seed ^= seed >> 33;
    seed *= 0xFF51AFD7ED558CCDU;
    seed ^= seed >> 33;
    return seed;
}

// Removes the temporary after a failure; a failure to remove it is not
// reported over the failure that caused it.
void remove_temporary(const std::string& temporary) {
    std::error_code ignored;
    fs::remove(filesystem_path(temporary), ignored);
}

}  // namespace

namespace {

// Opens `file` (the temporary, or an output that is no disk file) and writes
// it through `write`, reporting a failure against `path` as
// write_atomically does.
bool write_file(const std::string& file, const std::string& path,
                const std::function<bool(std::ostream& out, std::string& reason)>& write,
                std::string& failed_file, std::string& reason) {
    std::ofstream out;
    errno = 0;
    out.open(file, std::ios::binary | std::ios::trunc);
    if (!out.is_open()) {
        failed_file = file;
        reason = error_reason(errno);
        return false;
    }
    errno = 0;
    std::string write_reason;
    if (!write(out, write_reason)) {
        // The input failed, or the stream did and the writer said why.
        out.close();
        failed_file.clear();
        reason = write_reason;
        return false;
    }
    // A failed write, or one that closing it finds (the last block flushed
    // on a full disk), is reported against the output: the temporary stands
    // in for it.
    const bool written = static_cast<bool>(out);
    const int write_error = errno;
    errno = 0;
    out.close();
    if (!written || !out) {
        const int error = !written || errno == 0 ? write_error : errno;
        failed_file = path;
        reason = write_error_reason(error, file.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool write_atomically(const std::string& path,
                      const std::function<bool(std::ostream& out, std::string& reason)>& write,
                      std::string& failed_file, std::string& reason) {
    // An output that exists and is neither a file nor a folder (a device
    // such as /dev/null, a FIFO, or /dev/stdout on one) holds nothing to
    // keep, and must not be replaced by a file: it is written as it is.
    std::error_code status_error;
    const fs::file_status status = fs::status(filesystem_path(path), status_error);
    if (!status_error && fs::exists(status) && !fs::is_regular_file(status) &&
        !fs::is_directory(status)) {
        return write_file(path, path, write, failed_file, reason);
    }

    // The folder's name without its last separator, except for a root.
    std::size_t folder_length = folder_end(path);
    while (folder_length > 1 && is_folder_separator(path[folder_length - 1])) {
        --folder_length;
    }
    if (folder_length > 0) {
        const std::string folder = path.substr(0, folder_length);
        std::error_code error;
        fs::create_directories(filesystem_path(folder), error);
        if (error) {
            failed_file = folder;
            reason = filesystem_reason(error);
            return false;
        }
    }

    // The temporary is created new, so that no other file (another run's
    // temporary, a link placed there) is ever written or removed.
    std::string temporary;
    for (std::uint64_t attempt = 0;; ++attempt) {
        temporary = temporary_name(path, temporary_seed(attempt));
        bool exists = false;
        reason = create_new_file(temporary.c_str(), exists);
        if (reason.empty()) {
            break;
        }
        if (!exists || attempt == 99) {
            failed_file = temporary;
            return false;
        }
    }
    if (!write_file(temporary, path, write, failed_file, reason)) {
        remove_temporary(temporary);
        return false;
    }

    // Replaces an existing output in one step, on Windows too (MoveFileEx
    // with MOVEFILE_REPLACE_EXISTING).
    std::error_code error;
    fs::rename(filesystem_path(temporary), filesystem_path(path), error);
    if (error) {
        failed_file = path;
        reason = filesystem_reason(error);
        remove_temporary(temporary);
        return false;
    }
    return true;
}

namespace {

// How `name` is written in a depfile, as GNU Make and Ninja (and so Meson)
// both read it, or the empty string where they cannot both carry it: `why`
// then says what stands in the way. A target and a prerequisite differ only
// in '%', which makes a target a pattern in Make and is plain in a
// prerequisite; Ninja reads both forms the same and checks no target.
std::string depfile_name(const std::string& name, bool target, std::string& why) {
    if (name.empty()) {
        why = "an empty file name";
        return {};
    }
    std::string written;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            why = "a control character (such as a tab or a line feed) in a file name";
            return {};
        }
        // Ninja's depfile reader ends a name at these; Make takes *, ? and
        // [ as wildcards, = as a variable's assignment.
        if (std::strchr("*?[|;'\"&<>^`=", c) != nullptr) {
            why = std::string("'") + c + "' in a file name";
            return {};
        }
        switch (c) {
            case ' ':
                if (i + 1 == name.size()) {
                    why = "a space at the end of a file name";  // Make drops it
                    return {};
                }
                written += "\\ ";
                break;
            case '#':
                written += "\\#";
                break;
            case '$':
                written += "$$";
                break;
            case ':':
                written += "\\:";
                break;
            case '%':
                written += target ? "\\%" : "%";
                break;
            case '\\': {
                // A run of backslashes is doubled before a space (both read 2N+1
                // of them and a space as N and the space) and kept elsewhere;
                // the two disagree on them before '#' and at the end of a name.
                std::size_t run = i;
                while (run < name.size() && name[run] == '\\') {
                    ++run;
                }
                if (run == name.size() || name[run] == '#') {
                    why = "a backslash at the end of a file name or before '#'";
                    return {};
                }
                written.append((run - i) * (name[run] == ' ' ? 2 : 1), '\\');
                i = run - 1;
                break;
            }
            default:
                written += c;
        }
    }
    // Make reads NAME(MEMBER) as a member of an archive, and a leading ~ as
    // a home folder.
    const std::size_t paren = name.find('(');
    if (paren != std::string::npos && paren > 0 && name.back() == ')' && paren + 2 < name.size()) {
        why = "a file name that ends in a parenthesis (Make takes it for an archive member)";
        return {};
    }
    if (name[0] == '~') {
        why = "a '~' at the start of a file name";
        return {};
    }
    return written;
}

}  // namespace

bool write_depfile(const std::string& depfile, const std::string& target,
                   const std::vector<std::string>& dependencies, std::string& failed_file,
                   std::string& reason) {
    std::string why;
    const std::string written_target = depfile_name(target, true, why);
    if (written_target.empty()) {
        failed_file = target;
        reason = "cannot be named in a depfile: " + why;
        return false;
    }
    // TARGET: DEPENDENCY..., one a line, and an empty rule for each
    // dependency, so that Make does not stop when one is removed. The rule
    // names the dependency as a target: with a plain '%' it would be a
    // pattern rule without a recipe, which stands for no file.
    std::string text = written_target + ":";
    std::string rules;
    for (const std::string& dependency : dependencies) {
        const std::string written = depfile_name(dependency, false, why);
        if (written.empty()) {
            failed_file = dependency;
            reason = "cannot be named in a depfile: " + why;
            return false;
        }
        text += " \\\n  " + written;
        rules += "\n" + depfile_name(dependency, true, why) + ":\n";
    }
    text += "\n" + rules;
    return write_atomically(
        depfile,
        [&text](std::ostream& out, std::string& /*reason*/) {
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            return true;
        },
        failed_file, reason);
}

namespace {

// The encoder's parts of the workspace: a block of input, its encoding, and
// the output with the literals split, written in whole multiples of
// `write_size` while input flows.
constexpr std::size_t input_room = block_size + block_slack;
constexpr std::size_t encoded_room = encoded_size_bound(block_size);
constexpr std::size_t output_room = literal_workspace_size - input_room - encoded_room;
static_assert(output_room >= write_size, "the output has room for a write");

// The output buffer of encode_split_literal: output[0, used) waits to be
// written.
bool put(std::ostream& out, char* output, std::size_t& used, const char* data, std::size_t size,
         int& write_error) {
    while (size > 0) {
        const std::size_t taken = std::min(size, output_room - used);
        std::memcpy(output + used, data, taken);
        used += taken;
        data += taken;
        size -= taken;
        if (used == output_room) {
            errno = 0;
            if (!out.write(output, static_cast<std::streamsize>(used))) {
                write_error = errno;
                return false;
            }
            used = 0;
        }
    }
    return true;
}

// The number of backslashes that end encoded[from, to).
std::size_t trailing_backslashes(const char* encoded, std::size_t from, std::size_t to) {
    std::size_t count = 0;
    while (to > from && encoded[to - 1] == '\\') {
        --to;
        ++count;
    }
    return count;
}

}  // namespace

std::ostream& encode_split_literal(std::istream& in, std::ostream& out,
                                   literal_workspace& workspace, int& write_error) {
    // The encoding holds a raw line feed only where a literal ends: the
    // encoder writes an input line end as an escape, a closing quote, a line
    // feed and an opening quote, and every other byte as itself or as a
    // two-character escape. So the characters of a literal so far are
    // counted from the last line feed, and a literal that would pass the
    // limit is closed and a new one opened, at the limit or one character
    // before it where the limit falls between an escape's two characters.
    // The join of the pieces is the literal unsplit.
    in.unsetf(std::ios_base::skipws);
    write_error = 0;
    if (!out) {
        return out;
    }
    char* const input = workspace.data();
    char* const encoded = input + input_room;
    char* const output = encoded + encoded_room;
    std::size_t used = 0;
    std::size_t run = 0;  // characters of the open literal so far
    int read_error = 0;
    bool written = put(out, output, used, "\"", 1, write_error);
    while (written) {
        errno = 0;
        in.read(input, static_cast<std::streamsize>(block_size));
        if (in.bad()) {
            read_error = errno;
        }
        const auto size = static_cast<std::size_t>(in.gcount());
        if (size == 0) {
            break;
        }
        const std::size_t end = encode_block(input, size, encoded);
        std::size_t start = 0;
        while (written && start < end) {
            const auto* const line_feed =
                static_cast<const char*>(std::memchr(encoded + start, '\n', end - start));
            // The literal's characters in this block: up to its closing quote.
            const std::size_t content_end =
                line_feed != nullptr ? static_cast<std::size_t>(line_feed - encoded) - 1 : end;
            while (written && run + (content_end - start) > max_literal_characters) {
                std::size_t cut = start + (max_literal_characters - run);
                // From `start`, which is never inside an escape, an odd run
                // of backslashes before the cut ends in an escape's first.
                if (trailing_backslashes(encoded, start, cut) % 2 != 0) {
                    --cut;
                }
                written = put(out, output, used, encoded + start, cut - start, write_error) &&
                          put(out, output, used, "\"\n\"", 3, write_error);
                start = cut;
                run = 0;
            }
            if (!written) {
                break;
            }
            if (line_feed == nullptr) {
                written = put(out, output, used, encoded + start, end - start, write_error);
                run += end - start;
                start = end;
            } else {
                // The closing quote, the line feed and the next opening quote.
                const std::size_t next = content_end + 3;
                written = put(out, output, used, encoded + start, next - start, write_error);
                run = 0;
                start = next;
            }
        }
        if (in.eof() || in.bad()) {
            break;
        }
    }
    if (written && put(out, output, used, "\"\n", 2, write_error) && used > 0) {
        errno = 0;
        if (!out.write(output, static_cast<std::streamsize>(used))) {
            write_error = errno;
        }
    }
    if (in.bad()) {
        errno = read_error;
    } else if (!out) {
        errno = write_error;
    }
    return out;
}
