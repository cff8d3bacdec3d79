#include "atomic_write.h"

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

// Opens `file` (the temporary, or an output that is no disk file) and writes
// it through `write`, reporting a failure against `path` as
// write_atomically does.
std::optional<failure> write_file(const std::string& file, const std::string& path,
                                  const output_writer& write) {
    std::ofstream out;
    errno = 0;
    out.open(file, std::ios::binary | std::ios::trunc);
    if (!out.is_open()) {
        return failure{file, error_reason(errno)};
    }
    errno = 0;
    if (std::optional<failure> input_failure = write(out)) {
        out.close();
        return input_failure;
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
        return failure{path, write_error_reason(error, file.c_str())};
    }
    return std::nullopt;
}

}  // namespace

std::optional<failure> write_atomically(const std::string& path, const output_writer& write) {
    // An output that exists and is neither a file nor a folder (a device
    // such as /dev/null, a FIFO, or /dev/stdout on one) holds nothing to
    // keep, and must not be replaced by a file: it is written as it is.
    std::error_code status_error;
    const fs::file_status status = fs::status(filesystem_path(path), status_error);
    if (!status_error && fs::exists(status) && !fs::is_regular_file(status) &&
        !fs::is_directory(status)) {
        return write_file(path, path, write);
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
            return failure{folder, filesystem_reason(error)};
        }
    }

    // The temporary is created new, so that no other file (another run's
    // temporary, a link placed there) is ever written or removed.
    std::string temporary;
    for (std::uint64_t attempt = 0;; ++attempt) {
        temporary = temporary_name(path, temporary_seed(attempt));
        bool exists = false;
        std::string reason = create_new_file(temporary.c_str(), exists);
        if (reason.empty()) {
            break;
        }
        if (!exists || attempt == 99) {
            return failure{temporary, reason};
        }
    }
    if (std::optional<failure> failed = write_file(temporary, path, write)) {
        remove_temporary(temporary);
        return failed;
    }

    // Replaces an existing output in one step, on Windows too (MoveFileEx
    // with MOVEFILE_REPLACE_EXISTING).
    std::error_code error;
    fs::rename(filesystem_path(temporary), filesystem_path(path), error);
    if (error) {
        remove_temporary(temporary);
        return failure{path, filesystem_reason(error)};
    }
    return std::nullopt;
}
