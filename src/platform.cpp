#include "platform.h"

#include <system_error>

std::string program_name(const char* argv0) {
#ifdef _WIN32
    const char* const separators = "/\\:";
#else
    const char* const separators = "/";
#endif
    const std::string path = argv0;
    const std::string::size_type slash = path.find_last_of(separators);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string error_reason(int error) {
    return error != 0 ? std::generic_category().message(error) : "Input/output error";
}

#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
// File identities (FILE_ID_INFO) need Windows 8 or later.
#if !defined(_WIN32_WINNT) || _WIN32_WINNT < 0x0602
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0602
#endif
#include <windows.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// Reads the identity and size of a disk file, named or (when `name` is null)
// a standard stream. Returns false when it is no disk file.
bool identify(const char* name, DWORD standard_handle, FILE_ID_INFO& id, FILE_STANDARD_INFO& size) {
    const HANDLE handle =
        name == nullptr
            ? GetStdHandle(standard_handle)
            : CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
        return false;
    }
    const bool known =
        GetFileType(handle) == FILE_TYPE_DISK &&
        GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id) != 0 &&
        GetFileInformationByHandleEx(handle, FileStandardInfo, &size, sizeof size) != 0;
    if (name != nullptr) {
        CloseHandle(handle);
    }
    return known;
}

}  // namespace

bool same_nonempty_file(const char* input, const char* output) {
    FILE_ID_INFO in_id{};
    FILE_ID_INFO out_id{};
    FILE_STANDARD_INFO in_size{};
    FILE_STANDARD_INFO out_size{};
    if (!identify(input, STD_INPUT_HANDLE, in_id, in_size) ||
        !identify(output, STD_OUTPUT_HANDLE, out_id, out_size)) {
        return false;
    }
    // Wine reports volume serial number 0 for the standard handles it passes
    // on from Unix, so an unknown volume matches any; the file identifier and
    // the size must still agree.
    const bool same_volume = in_id.VolumeSerialNumber == out_id.VolumeSerialNumber ||
                             in_id.VolumeSerialNumber == 0 || out_id.VolumeSerialNumber == 0;
    return in_size.Directory == FALSE && in_size.EndOfFile.QuadPart > 0 && same_volume &&
           in_size.EndOfFile.QuadPart == out_size.EndOfFile.QuadPart &&
           std::memcmp(&in_id.FileId, &out_id.FileId, sizeof in_id.FileId) == 0;
}

void open_standard_streams() {
    // Nothing to do: the C runtime gives descriptors 0, 1 and 2 to the
    // standard streams at start-up even when the process was started without
    // one of them (such a descriptor then fails when used), so a file the
    // program opens always gets a higher descriptor. Checked under Wine with
    // each standard handle closed: files opened with _open and fopen got
    // descriptors 3 and 4, and writing to a closed descriptor 1 failed.
}

namespace {

// The system's text for a Windows error code, without its final period and
// line end; in the process's code page, which the manifest makes UTF-8.
std::string system_message(unsigned long code) {
    std::array<char, 512> text{};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, text.data(), text.size(), nullptr);
    while (length > 0 &&
           std::string_view("\r\n .").find(text[length - 1]) != std::string_view::npos) {
        --length;
    }
    return length > 0 ? std::string(text.data(), length) : "Windows error " + std::to_string(code);
}

}  // namespace

std::string write_error_reason(int error, const char* output) {
    // The C runtime records the system's code for the failure that set errno
    // in _doserrno, 0 where the system reported none. That record, unlike
    // GetLastError(), survives the system calls made after the write, such as
    // a read that meets the end of a pipe, which sets ERROR_BROKEN_PIPE.
    const unsigned long system_error = _doserrno;
    if (error != EINVAL) {
        return error_reason(error);
    }
    // EINVAL is the runtime's answer for any system error it does not map,
    // and for a write that stored less than asked with no system error: the
    // disk is full, or, under Wine, the reader of a pipe closed it during the
    // write.
    const bool short_write = system_error == 0;
    const bool pipe_closed =
        system_error == ERROR_BROKEN_PIPE ||
        system_error == ERROR_NO_DATA ||             // Windows: the pipe's reader closed it
        system_error == ERROR_PIPE_NOT_CONNECTED ||  // Wine: the same
        (short_write && output == nullptr &&
         GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_PIPE);
    if (pipe_closed) {
        return std::generic_category().message(EPIPE);
    }
    if (short_write || system_error == ERROR_DISK_FULL || system_error == ERROR_HANDLE_DISK_FULL) {
        return std::generic_category().message(ENOSPC);
    }
    return system_message(system_error);
}

#else

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>

namespace {

// Reads the status of a named file, or of a standard stream when `name` is
// null. Returns false when there is no such file.
bool identify(const char* name, int standard_fd, struct stat& status) {
    return name == nullptr ? fstat(standard_fd, &status) == 0 : stat(name, &status) == 0;
}

}  // namespace

void open_standard_streams() {
    const std::array<int, 3> modes = {O_WRONLY, O_RDONLY, O_WRONLY};
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // The lowest free descriptor, which is this one.
            const int opened = open("/dev/null", modes.at(static_cast<std::size_t>(fd)));
            if (opened != fd && opened != -1) {
                close(opened);
            }
        }
    }
}

bool same_nonempty_file(const char* input, const char* output) {
    struct stat in {};
    struct stat out {};
    if (!identify(input, STDIN_FILENO, in) || !identify(output, STDOUT_FILENO, out)) {
        return false;
    }
    return S_ISREG(in.st_mode) && in.st_size > 0 && in.st_dev == out.st_dev &&
           in.st_ino == out.st_ino;
}

std::string write_error_reason(int error, const char* /*output*/) { return error_reason(error); }

#endif
