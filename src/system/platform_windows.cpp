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

#include <fcntl.h>
#include <io.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string_view>

#include <ext/stdio_filebuf.h>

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

// What open_for_queries found.
constexpr int absent = 0;      // no such file, a name the system cannot take, or a device
constexpr int opened = 1;      // open, or a standard handle
constexpr int unopenable = 2;  // a file that exists but could not be opened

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
    MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name, -1, wide.data(), length);
    const DWORD full_length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (full_length == 0) {
        return {};
    }
    std::wstring full(full_length, L'\0');
    const DWORD written = GetFullPathNameW(wide.c_str(), full_length, full.data(), nullptr);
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

// True for a full path that names a device itself, such as \\.\CON, which is
// what the system makes of CON, NUL, COM1 and the like in any folder. A path
// below a device (\\.\C:\file, \\.\pipe\name) names a file on it.
bool names_device(std::wstring_view path) {
    return path.substr(0, 4) == L"\\\\.\\" && path.find(L'\\', 4) == std::wstring_view::npos;
}

// Sets `handle` to one for queries on the file `name` names (opened for
// nothing else, for the caller to close) or, when `name` is null, to the
// standard handle.
int open_for_queries(const char* name, DWORD standard_handle, HANDLE& handle) {
    if (name == nullptr) {
        handle = GetStdHandle(standard_handle);
        return handle == INVALID_HANDLE_VALUE || handle == nullptr ? absent : opened;
    }
    // A name the system cannot take is no file the C runtime can open.
    const std::wstring wide = long_path(name);
    if (wide.empty()) {
        return absent;
    }
    handle = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        return opened;
    }
    // A device that does not open for queries alone (CON, which Windows
    // opens only for reading or for writing, and Wine only for a process
    // with a console) is still no file the input can be.
    if (names_device(wide) || GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return absent;
    }
    return unopenable;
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
    const DWORD written = GetFinalPathNameByHandleW(handle, path.data(), length, 0);
    path.resize(written < length ? written : 0);
    return path;
}

// True where two volume serial numbers may be of one volume. Wine gives 0
// for every file on some file systems (tmpfs), where each new one numbers
// its files from the start again, and for the standard handles it passes on
// from Unix: a serial of 0 tells nothing.
bool may_be_one_volume(const FILE_ID_INFO& in, const FILE_ID_INFO& out) {
    return in.VolumeSerialNumber == out.VolumeSerialNumber || in.VolumeSerialNumber == 0 ||
           out.VolumeSerialNumber == 0;
}

bool same_identifier(const FILE_ID_INFO& in, const FILE_ID_INFO& out) {
    return std::memcmp(&in.FileId, &out.FileId, sizeof in.FileId) == 0;
}

// True when the program runs under Wine, whose ntdll gives its version.
bool under_wine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// True when two handles on pipes are on one pipe. Wine gives a pipe's Unix
// inode number as its identifier, which both its ends share. Windows itself
// is not asked: its documentation says a pipe handle is not one to ask for
// file information, as on a synchronous handle the query may wait for a read
// or write pending on it, one of another process that shares the handle too.
// A pipe with no identifier is taken for another pipe, so that no pipeline
// is refused on a guess.
bool same_pipe(HANDLE in, HANDLE out) {
    FILE_ID_INFO in_id{};
    FILE_ID_INFO out_id{};
    if (!under_wine() || GetFileInformationByHandleEx(in, FileIdInfo, &in_id, sizeof in_id) == 0 ||
        GetFileInformationByHandleEx(out, FileIdInfo, &out_id, sizeof out_id) == 0) {
        return false;
    }
    const FILE_ID_INFO blank{};
    return !same_identifier(in_id, blank) && same_identifier(in_id, out_id) &&
           may_be_one_volume(in_id, out_id);
}

// True when two handles on disk files may be on one file that has content.
// `named` says that both were opened by name.
bool same_disk_file(HANDLE in, HANDLE out, bool named) {
    FILE_ID_INFO in_id{};
    FILE_ID_INFO out_id{};
    FILE_STANDARD_INFO in_size{};
    FILE_STANDARD_INFO out_size{};
    FILE_BASIC_INFO in_times{};
    FILE_BASIC_INFO out_times{};
    // Asked in pairs, so that a file that changes meanwhile is seen through
    // both handles in one state wherever it can be.
    const bool known =
        GetFileInformationByHandleEx(in, FileIdInfo, &in_id, sizeof in_id) != 0 &&
        GetFileInformationByHandleEx(out, FileIdInfo, &out_id, sizeof out_id) != 0 &&
        GetFileInformationByHandleEx(in, FileStandardInfo, &in_size, sizeof in_size) != 0 &&
        GetFileInformationByHandleEx(out, FileStandardInfo, &out_size, sizeof out_size) != 0 &&
        GetFileInformationByHandleEx(in, FileBasicInfo, &in_times, sizeof in_times) != 0 &&
        GetFileInformationByHandleEx(out, FileBasicInfo, &out_times, sizeof out_times) != 0;
    if (!known) {
        return true;  // not identified: refused rather than risked
    }
    if (in_size.Directory != FALSE || in_size.EndOfFile.QuadPart <= 0 ||
        in_size.EndOfFile.QuadPart != out_size.EndOfFile.QuadPart ||
        !same_identifier(in_id, out_id) || !may_be_one_volume(in_id, out_id)) {
        return false;
    }
    if (in_id.VolumeSerialNumber != 0 && out_id.VolumeSerialNumber != 0) {
        return true;  // one identifier on one volume
    }
    // Where a serial tells nothing, one path is one file. Other paths may
    // still be one file (a hard link, a bind mount), so what the file itself
    // holds decides: two files differ in a time, their attributes or their
    // number of links, where one file gives the same through both handles.
    // The time of last access is left out, as a reader elsewhere may change
    // it between the queries. Two files that agree in all of it cannot be
    // told from one, and are refused.
    if (named) {
        const std::wstring in_path = final_path(in);
        const std::wstring out_path = final_path(out);
        if (!in_path.empty() &&
            CompareStringOrdinal(in_path.c_str(), -1, out_path.c_str(), -1, TRUE) == CSTR_EQUAL) {
            return true;
        }
    }
    return in_times.CreationTime.QuadPart == out_times.CreationTime.QuadPart &&
           in_times.LastWriteTime.QuadPart == out_times.LastWriteTime.QuadPart &&
           in_times.ChangeTime.QuadPart == out_times.ChangeTime.QuadPart &&
           in_times.FileAttributes == out_times.FileAttributes &&
           in_size.NumberOfLinks == out_size.NumberOfLinks;
}

// True when two open handles are on one file that converting would destroy
// or endlessly grow. Consoles and other devices are no such file.
bool same_open_file(HANDLE in, HANDLE out, bool named) {
    const DWORD type = GetFileType(in);
    if (GetFileType(out) != type) {
        return false;
    }
    if (type == FILE_TYPE_PIPE) {
        return same_pipe(in, out);
    }
    return type == FILE_TYPE_DISK && same_disk_file(in, out, named);
}

}  // namespace

bool same_file(const char* input, const char* output) {
    HANDLE in = INVALID_HANDLE_VALUE;
    HANDLE out = INVALID_HANDLE_VALUE;
    const int in_state = open_for_queries(input, STD_INPUT_HANDLE, in);
    const int out_state = open_for_queries(output, STD_OUTPUT_HANDLE, out);
    bool same = false;
    if (in_state == opened && out_state == opened) {
        same = same_open_file(in, out, input != nullptr && output != nullptr);
    } else if (in_state != absent && out_state != absent) {
        // A file that exists but cannot be opened cannot be told from a disk
        // file or another such file: refused.
        same = (in_state == unopenable || GetFileType(in) == FILE_TYPE_DISK) &&
               (out_state == unopenable || GetFileType(out) == FILE_TYPE_DISK);
    }
    if (input != nullptr && in_state == opened) {
        CloseHandle(in);
    }
    if (output != nullptr && out_state == opened) {
        CloseHandle(out);
    }
    return same;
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

int identify_file(const char* name, std::uint64_t& volume, std::array<unsigned char, 16>& number) {
    const std::wstring wide = long_path(name);
    if (!wide.empty() && names_device(wide)) {
        return device_file;
    }
    HANDLE handle = INVALID_HANDLE_VALUE;
    if (open_for_queries(name, STD_OUTPUT_HANDLE, handle) != opened) {
        return absent_file;
    }
    int kind = device_file;
    const DWORD type = GetFileType(handle);
    FILE_ID_INFO id{};
    FILE_BASIC_INFO basic{};
    if (type == FILE_TYPE_DISK &&
        GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id) != 0 &&
        GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) != 0) {
        kind = (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? folder_file : regular_file;
        volume = id.VolumeSerialNumber;
        number.fill(0);
        static_assert(sizeof id.FileId <= sizeof number, "a file identifier fits");
        std::memcpy(number.data(), &id.FileId, sizeof id.FileId);
    } else {
        kind = type == FILE_TYPE_PIPE ? pipe_file : device_file;
    }
    CloseHandle(handle);
    return kind;
}

namespace {

// The reason to report for a failed call of the system: the errno text as
// cquote gives it where the C++ library maps the code to one, the system's
// own text otherwise.
std::string windows_reason(DWORD code) {
    const std::error_condition condition =
        std::error_code(static_cast<int>(code), std::system_category()).default_error_condition();
    if (condition.category() == std::generic_category()) {
        return error_reason(condition.value());
    }
    return system_message(code);
}

// The name `name` of the folder `folder_name`.
std::string in_folder(const std::string& folder_name, const std::string& name) {
    if (folder_name.empty()) {
        return name;
    }
    const char last = folder_name.back();
    return folder_name + (last == '/' || last == '\\' || last == ':' ? "" : "\\") + name;
}

// A buffer over `handle`, which it closes; null where none can be made.
std::unique_ptr<std::filebuf> handle_buffer(HANDLE handle, int flags,
                                            std::ios_base::openmode mode) {
    const int descriptor = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), flags);
    if (descriptor == -1) {
        CloseHandle(handle);
        return nullptr;
    }
    auto buffer =
        std::make_unique<__gnu_cxx::stdio_filebuf<char>>(descriptor, mode, std::size_t{64} * 1024);
    if (!buffer->is_open()) {
        _close(descriptor);
        return nullptr;
    }
    return buffer;
}

// The temporaries that a termination signal removes, by their full names.
std::array<std::array<wchar_t, 1024>, 8> pending_temporaries{};
volatile std::sig_atomic_t pending_count = 0;

void remember_temporary(const std::wstring& path) {
    const auto count = static_cast<std::size_t>(pending_count);
    if (count < pending_temporaries.size() && path.size() < pending_temporaries[0].size()) {
        std::wmemcpy(pending_temporaries.at(count).data(), path.c_str(), path.size() + 1);
        pending_count = static_cast<std::sig_atomic_t>(count + 1);
    }
}

void forget_temporary(const std::wstring& path) {
    const auto count = static_cast<std::size_t>(pending_count);
    for (std::size_t i = 0; i < count; ++i) {
        if (path == pending_temporaries.at(i).data()) {
            pending_temporaries.at(i) = pending_temporaries.at(count - 1);
            pending_count = static_cast<std::sig_atomic_t>(count - 1);
            break;
        }
    }
}

void on_termination(int signal_number) {
    for (std::sig_atomic_t i = 0; i < pending_count; ++i) {
        DeleteFileW(pending_temporaries.at(static_cast<std::size_t>(i)).data());
    }
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

}  // namespace

bool is_written_through(const char* name, int& descriptor) {
    descriptor = -1;
    const std::wstring wide = long_path(name);
    if (!wide.empty() && names_device(wide)) {
        return true;  // NUL, CON, CONOUT$, COM1, in any folder
    }
    std::uint64_t volume = 0;
    std::array<unsigned char, 16> number{};
    const int kind = identify_file(name, volume, number);
    return kind == pipe_file || kind == device_file;
}

std::unique_ptr<std::filebuf> open_written_through(const char* name, int /*descriptor*/) {
    auto buffer = std::make_unique<std::filebuf>();
    errno = 0;
    if (buffer->open(name, std::ios_base::out | std::ios_base::binary) == nullptr) {
        return nullptr;
    }
    return buffer;
}

std::string open_output_folder(const std::string& name, int& folder) {
    folder = -1;
    if (name.empty()) {
        return {};
    }
    const std::wstring wide = long_path(name.c_str());
    const DWORD attributes =
        wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return windows_reason(GetLastError());
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? std::string() : error_reason(ENOTDIR);
}

void close_output_folder(int& folder) { folder = -1; }

std::string create_temporary(int folder, const std::string& folder_name, const std::string& name,
                             std::unique_ptr<std::filebuf>& file, bool& exists) {
    exists = false;
    const std::wstring path = long_path(in_folder(folder_name, name).c_str());
    if (path.empty()) {
        return error_reason(EINVAL);
    }
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        exists = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
        if (code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL) {
            return error_reason(ENOSPC);
        }
        return windows_reason(code);
    }
    remember_temporary(path);
    file = handle_buffer(handle, _O_WRONLY | _O_BINARY, std::ios_base::out);
    if (!file) {
        remove_temporary(folder, folder_name, name);
        return error_reason(EMFILE);
    }
    return {};
}

std::string rename_temporary(int /*folder*/, const std::string& folder_name,
                             const std::string& temporary, const std::string& name) {
    const std::wstring from = long_path(in_folder(folder_name, temporary).c_str());
    const std::wstring to = long_path(in_folder(folder_name, name).c_str());
    if (from.empty() || to.empty()) {
        return error_reason(EINVAL);
    }
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) == 0) {
        return windows_reason(GetLastError());
    }
    forget_temporary(from);
    return {};
}

void remove_temporary(int /*folder*/, const std::string& folder_name,
                      const std::string& temporary) {
    const std::wstring path = long_path(in_folder(folder_name, temporary).c_str());
    DeleteFileW(path.c_str());
    forget_temporary(path);
}

std::unique_ptr<std::filebuf> open_in_folder(int /*folder*/, const std::string& folder_name,
                                             const std::string& name) {
    const std::wstring path = long_path(in_folder(folder_name, name).c_str());
    const HANDLE handle = path.empty()
                              ? INVALID_HANDLE_VALUE
                              : CreateFileW(path.c_str(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    return handle_buffer(handle, _O_RDONLY | _O_BINARY, std::ios_base::in);
}

void handle_termination_signals() {
    for (const int signal_number : {SIGINT, SIGTERM, SIGBREAK}) {
        std::signal(signal_number, on_termination);
    }
}

// --- Reading: the behaviour that POSIX systems change, kept as it was here.

// Every input is treated as one that may wait, so the encoder passes on its
// output before each read, as before.
bool input_never_waits(const char* /*input*/) { return false; }

// In text mode the C++ library counts only what its buffer holds as ready to
// read, and the encoder takes what is ready: with a buffer of a block, each
// read is a block, not 4 KiB.
std::size_t named_input_buffer_size(std::size_t block) { return block; }
