#include "atomic_write.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <memory>
#include <ostream>
#include <system_error>
#include <vector>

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

// The name of a temporary beside the output `name` (a name in a folder),
// hidden from folder listings by its leading dot: ".NAME.tmpXXXXXX", with
// six letters from `seed`. Made from the name's bytes, so that it is read as
// the output's name is.
std::string temporary_name(std::string name, std::uint64_t seed) {
    if (name.size() > kept_name_length) {
        std::size_t cut = kept_name_length;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        name.resize(cut);
    }
    name = "." + name + ".tmp";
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

// The folder of `path` without its last separator, except for a root; ""
// where it has none.
std::string folder_of(const std::string& path) {
    std::size_t length = folder_end(path);
    while (length > 1 && is_folder_separator(path[length - 1])) {
        --length;
    }
    return path.substr(0, length);
}

// Writes `file` through `write`, closing it, and reports a failure against
// `path` as prepare_output does.
std::optional<failure> write_file(std::filebuf& file, const std::string& path,
                                  const output_writer& write) {
    std::ostream out(&file);
    errno = 0;
    if (std::optional<failure> input_failure = write(out)) {
        file.close();
        return input_failure;
    }
    // A failed write, or one that closing it finds (the last block flushed
    // on a full disk), is reported against the output: the temporary stands
    // in for it.
    const bool written = static_cast<bool>(out);
    const int write_error = errno;
    errno = 0;
    const bool closed = file.close() != nullptr;
    if (!written || !closed) {
        const int error = !written || errno == 0 ? write_error : errno;
        return failure{path, write_error_reason(error, path.c_str())};
    }
    return std::nullopt;
}

// True when the file `name` of `folder` holds the bytes of its file
// `temporary`.
bool same_bytes(const output_folder& folder, const std::string& name,
                const std::string& temporary) {
    const std::unique_ptr<std::filebuf> old_file = open_in_folder(folder, name);
    const std::unique_ptr<std::filebuf> new_file = open_in_folder(folder, temporary);
    if (!old_file || !new_file) {
        return false;
    }
    constexpr std::size_t block = std::size_t{64} * 1024;
    std::vector<char> old_bytes(block);
    std::vector<char> new_bytes(block);
    for (;;) {
        const std::streamsize old_size =
            old_file->sgetn(old_bytes.data(), static_cast<std::streamsize>(block));
        const std::streamsize new_size =
            new_file->sgetn(new_bytes.data(), static_cast<std::streamsize>(block));
        if (old_size != new_size ||
            !std::equal(old_bytes.begin(), old_bytes.begin() + old_size, new_bytes.begin())) {
            return false;
        }
        if (old_size == 0) {
            return true;
        }
    }
}

}  // namespace

std::optional<failure> output_name_fault(const std::string& path) {
    if (path.empty()) {
        return failure{path, error_reason(ENOENT)};
    }
    const std::string name = path.substr(folder_end(path));
    std::error_code error;
    if (name.empty() || name == "." || name == ".." ||
        fs::is_directory(fs::status(filesystem_path(path), error))) {
        return failure{path, error_reason(EISDIR)};
    }
    return std::nullopt;
}

std::optional<failure> prepare_output(const std::string& path, const output_writer& write,
                                      pending_output& pending) {
    pending.path = path;
    pending.temporary.clear();
    if (std::optional<failure> fault = output_name_fault(path)) {
        return fault;
    }
    // An output that stands for something other than a file of its own (a
    // device such as /dev/null, a FIFO, the program's standard output by
    // any name) holds nothing to keep, and must not be replaced by a file:
    // it is written as it is.
    int descriptor = -1;
    if (is_written_through(path.c_str(), descriptor)) {
        const std::unique_ptr<std::filebuf> file = open_written_through(path.c_str(), descriptor);
        if (!file) {
            return failure{path, error_reason(errno)};
        }
        return write_file(*file, path, write);
    }

    const std::string folder = folder_of(path);
    if (!folder.empty()) {
        std::error_code error;
        fs::create_directories(filesystem_path(folder), error);
        if (error) {
            return failure{folder, filesystem_reason(error)};
        }
    }
    if (const std::string reason = open_output_folder(folder, pending.folder); !reason.empty()) {
        return failure{folder, reason};
    }
    pending.name = path.substr(folder_end(path));

    // The temporary is created new, so that no other file (another run's
    // temporary, a link placed there) is ever written or removed. A failure
    // to create it is the output's: its folder cannot be written.
    std::unique_ptr<std::filebuf> file;
    for (std::uint64_t attempt = 0;; ++attempt) {
        pending.temporary = temporary_name(pending.name, temporary_seed(attempt));
        bool exists = false;
        const std::string reason =
            create_temporary(pending.folder, pending.temporary, file, exists);
        if (reason.empty()) {
            break;
        }
        if (!exists || attempt == 99) {
            pending.temporary.clear();
            close_output_folder(pending.folder);
            return failure{path, reason};
        }
    }
    if (std::optional<failure> failed = write_file(*file, path, write)) {
        remove_temporary(pending.folder, pending.temporary);
        pending.temporary.clear();
        close_output_folder(pending.folder);
        return failed;
    }
    return std::nullopt;
}

std::optional<failure> commit_outputs(std::vector<pending_output>& outputs) {
    std::optional<failure> failed;
    for (pending_output& output : outputs) {
        if (output.temporary.empty()) {
            continue;
        }
        // After a failure, and where the output holds the bytes already,
        // the temporary is removed instead.
        bool renamed = false;
        if (!failed &&
            !(output.keep_unchanged && same_bytes(output.folder, output.name, output.temporary))) {
            // Replaces an existing output in one step, on Windows too
            // (MoveFileEx with MOVEFILE_REPLACE_EXISTING).
            const std::string reason =
                rename_temporary(output.folder, output.temporary, output.name);
            renamed = reason.empty();
            if (!renamed) {
                failed = failure{output.path, reason};
            }
        }
        if (!renamed) {
            remove_temporary(output.folder, output.temporary);
        }
        output.temporary.clear();
        close_output_folder(output.folder);
    }
    return failed;
}

void discard_outputs(std::vector<pending_output>& outputs) {
    for (pending_output& output : outputs) {
        if (!output.temporary.empty()) {
            remove_temporary(output.folder, output.temporary);
            output.temporary.clear();
        }
        close_output_folder(output.folder);
    }
}

std::optional<failure> write_atomically(const std::string& path, const output_writer& write) {
    std::vector<pending_output> outputs(1);
    if (std::optional<failure> failed = prepare_output(path, write, outputs[0])) {
        return failed;
    }
    return commit_outputs(outputs);
}

bool same_identity(const file_identity& one, const file_identity& other) {
    return one.kind != absent_file && one.kind != device_file && one.kind == other.kind &&
           one.volume == other.volume && one.number == other.number;
}

bool same_place(const std::string& first, const std::string& second) {
    const file_identity one = identify_file(first.c_str());
    const file_identity other = identify_file(second.c_str());
    if (one.kind != absent_file || other.kind != absent_file) {
        return same_identity(one, other);
    }
    // Neither is there yet: one name in one folder.
    const std::string one_name = first.substr(folder_end(first));
    const std::string other_name = second.substr(folder_end(second));
    const std::string one_folder = folder_of(first);
    const std::string other_folder = folder_of(second);
    const file_identity one_parent = identify_file(one_folder.empty() ? "." : one_folder.c_str());
    const file_identity other_parent =
        identify_file(other_folder.empty() ? "." : other_folder.c_str());
    if (one_parent.kind != absent_file || other_parent.kind != absent_file) {
        return one_name == other_name && one_parent.kind == other_parent.kind &&
               one_parent.volume == other_parent.volume && one_parent.number == other_parent.number;
    }
    std::error_code error;
    return fs::absolute(filesystem_path(first), error).lexically_normal() ==
           fs::absolute(filesystem_path(second), error).lexically_normal();
}
