// The platform layer for Windows: the functions of platform.h over the
// Win32 API and the Microsoft C runtime.

#include "platform.h"

#include <system_error>

std::string program_name(const char* argv0) {
    const std::string path = argv0;
    const std::string::size_type slash = path.find_last_of("/\\:");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string error_reason(int error) {
    return error != 0 ? std::generic_category().message(error) : "Input/output error";
}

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
#include <cwchar>
#include <string_view>

void open_standard_streams() {
    // Nothing to do: the C runtime gives descriptors 0, 1 and 2 to the
    // standard streams at start-up even when the process was started without
    // one of them (such a descriptor then fails when used), so a file the
    // program opens always gets a higher descriptor. Checked under Wine with
    // each standard handle closed: files opened with _open and fopen got
    // descriptors 3 and 4, and writing to a closed descriptor 1 failed.
}

// The main thread's stack is reserved in full when the program starts.
void secure_stack(std::size_t /*size*/, const std::string& /*message*/) {}

// Windows has no file names for the standard streams.
bool names_closed_standard_stream(const char* /*name*/) { return false; }

// The C runtime's buffering of standard input is left as it is.
void read_standard_input_in_blocks(std::size_t /*size*/) {}

namespace {

// What identify learnt of a file.
constexpr int not_a_disk_file = 0;  // no such file, or a pipe, console or device
constexpr int disk_file = 1;
constexpr int unknown = 2;  // a file that exists but could not be identified

// The name as the system's wide-character functions take it: read in the
// process's code page, as the C runtime reads it to open the file (UTF-8, by
// the manifest), made a full path with the \\?\ prefix that lifts the limit
// of 260 characters. Empty when the name cannot be converted.
std::wstring long_path(const char* name) {
    const int length = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name, -1, nullptr, 0);
    if (length <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name, -1, &wide[0], length);
    const DWORD full_length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (full_length == 0) {
        return {};
    }
    std::wstring full(full_length, L'\0');
    const DWORD written = GetFullPathNameW(wide.c_str(), full_length, &full[0], nullptr);
    if (written == 0 || written >= full_length) {
        return {};
    }
    full.resize(written);
    const std::wstring_view path(full);
    if (path.substr(0, 4) == L"\\\\?\\" || path.substr(0, 4) == L"\\\\.\\") {
        return full;  // already a long path, or a device
    }
    if (path.substr(0, 2) == L"\\\\") {
        return L"\\\\?\\UNC\\" + full.substr(2);  // \\server\share
    }
    return L"\\\\?\\" + full;
}

// The path the system gives for a file opened by name, or empty where it
// gives none. It is not asked for the standard handles: Wine gives none for
// those it passes on from Unix, and asking breaks a later failed write's
// reason there.
std::wstring final_path(HANDLE handle) {
    std::array<wchar_t, 1024> short_path{};
    const DWORD length = GetFinalPathNameByHandleW(handle, short_path.data(),
                                                   static_cast<DWORD>(short_path.size()), 0);
    if (length == 0) {
        return {};
    }
    if (length < short_path.size()) {
        return std::wstring(short_path.data(), length);
    }
    std::wstring path(length, L'\0');
    const DWORD written = GetFinalPathNameByHandleW(handle, &path[0], length, 0);
    path.resize(written < length ? written : 0);
    return path;
}

// Reads the identity and size of a file, named or (when `name` is null) a
// standard stream, and the path of a named one.
int identify(const char* name, DWORD standard_handle, FILE_ID_INFO& id, FILE_STANDARD_INFO& size,
             std::wstring& path) {
    HANDLE handle = nullptr;
    if (name == nullptr) {
        handle = GetStdHandle(standard_handle);
        if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
            return not_a_disk_file;
        }
    } else {
        // A name the system cannot take is no file the C runtime can open.
        const std::wstring wide = long_path(name);
        if (wide.empty()) {
            return not_a_disk_file;
        }
        handle =
            CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            return GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES ? not_a_disk_file
                                                                               : unknown;
        }
    }
    int known = not_a_disk_file;
    if (GetFileType(handle) == FILE_TYPE_DISK) {
        known =
            GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id) != 0 &&
                    GetFileInformationByHandleEx(handle, FileStandardInfo, &size, sizeof size) != 0
                ? disk_file
                : unknown;
    }
    if (name != nullptr) {
        if (known == disk_file) {
            path = final_path(handle);
        }
        CloseHandle(handle);
    }
    return known;
}

}  // namespace

bool same_file(const char* input, const char* output) {
    FILE_ID_INFO in_id{};
    FILE_ID_INFO out_id{};
    FILE_STANDARD_INFO in_size{};
    FILE_STANDARD_INFO out_size{};
    std::wstring in_path;
    std::wstring out_path;
    const int in = identify(input, STD_INPUT_HANDLE, in_id, in_size, in_path);
    const int out = identify(output, STD_OUTPUT_HANDLE, out_id, out_size, out_path);
    if (in == not_a_disk_file || out == not_a_disk_file) {
        return false;
    }
    if (in == unknown || out == unknown) {
        return true;
    }
    // A volume's serial number tells volumes apart, but Wine gives 0 for
    // every file on some file systems (tmpfs), where each new one numbers its
    // files from the start again, and for the standard handles it passes on
    // from Unix. Where a serial is 0, the paths the system gives must agree
    // instead, if it gives both; two handles that have no path to compare
    // are taken as one file when their identifiers and sizes agree.
    bool same_volume = in_id.VolumeSerialNumber == out_id.VolumeSerialNumber;
    if (in_id.VolumeSerialNumber == 0 || out_id.VolumeSerialNumber == 0) {
        same_volume =
            in_path.empty() || out_path.empty() ||
            CompareStringOrdinal(in_path.c_str(), -1, out_path.c_str(), -1, TRUE) == CSTR_EQUAL;
    }
    return in_size.Directory == FALSE && in_size.EndOfFile.QuadPart > 0 && same_volume &&
           in_size.EndOfFile.QuadPart == out_size.EndOfFile.QuadPart &&
           std::memcmp(&in_id.FileId, &out_id.FileId, sizeof in_id.FileId) == 0;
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

std::string create_new_file(const char* name, bool& exists) {
    exists = false;
    const std::wstring path = long_path(name);
    if (path.empty()) {
        return error_reason(EINVAL);
    }
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        exists = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
        if (exists) {
            return error_reason(EEXIST);
        }
        if (code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL) {
            return error_reason(ENOSPC);
        }
        return system_message(code);
    }
    CloseHandle(handle);
    return {};
}

bool is_folder_separator(char c) { return c == '/' || c == '\\'; }

std::filesystem::path filesystem_path(const std::string& name) {
    const int length =
        MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0) {
        MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), &wide[0],
                            length);
    }
    return wide;
}
