#include "platform.h"

#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

std::string program_name(const char* argv0) {
    const std::string path = argv0;
    const std::string::size_type slash = path.find_last_of("/\\:");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace {

// Reads the identity of a named file, or of a standard stream when `name` is
// null. Returns false when there is no such disk file.
bool identify(const char* name, DWORD standard_handle, BY_HANDLE_FILE_INFORMATION& info) {
    HANDLE handle =
        name == nullptr
            ? GetStdHandle(standard_handle)
            : CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
        return false;
    }
    const bool known =
        GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) != 0;
    if (name != nullptr) {
        CloseHandle(handle);
    }
    return known;
}

}  // namespace

bool same_nonempty_file(const char* input, const char* output) {
    BY_HANDLE_FILE_INFORMATION in{};
    BY_HANDLE_FILE_INFORMATION out{};
    if (!identify(input, STD_INPUT_HANDLE, in) || !identify(output, STD_OUTPUT_HANDLE, out)) {
        return false;
    }
    const bool has_content = (in.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
                             (in.nFileSizeHigh != 0 || in.nFileSizeLow != 0);
    return has_content && in.dwVolumeSerialNumber == out.dwVolumeSerialNumber &&
           in.nFileIndexHigh == out.nFileIndexHigh && in.nFileIndexLow == out.nFileIndexLow;
}

#else

#include <sys/stat.h>
#include <unistd.h>

std::string program_name(const char* argv0) {
    const std::string path = argv0;
    const std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace {

// Reads the status of a named file, or of a standard stream when `name` is
// null. Returns false when there is no such file.
bool identify(const char* name, int standard_fd, struct stat& status) {
    return name == nullptr ? fstat(standard_fd, &status) == 0 : stat(name, &status) == 0;
}

}  // namespace

bool same_nonempty_file(const char* input, const char* output) {
    struct stat in {};
    struct stat out {};
    if (!identify(input, STDIN_FILENO, in) || !identify(output, STDOUT_FILENO, out)) {
        return false;
    }
    return S_ISREG(in.st_mode) && in.st_size > 0 && in.st_dev == out.st_dev &&
           in.st_ino == out.st_ino;
}

#endif
