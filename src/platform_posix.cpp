// The platform layer for POSIX systems: the functions of platform.h over
// the system's calls.

#include "platform.h"

#include <system_error>

std::string program_name(const char* argv0) {
    const std::string path = argv0;
    const std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string error_reason(int error) {
    return error != 0 ? std::generic_category().message(error) : "Input/output error";
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>

#if defined(__GLIBCXX__)
#include <ext/stdio_filebuf.h>
#endif

namespace {

// Which of descriptors 0, 1 and 2 were closed when the program started.
std::array<bool, 3>
    closed_at_start{};  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

}  // namespace

void open_standard_streams() {
    const std::array<int, 3> modes = {O_WRONLY, O_RDONLY, O_WRONLY};
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const auto index = static_cast<std::size_t>(fd);
            closed_at_start.at(index) = true;
            // The lowest free descriptor, which is this one.
            const int opened = open("/dev/null", modes.at(index));
            if (opened != fd && opened != -1) {
                close(opened);
            }
        }
    }
}

namespace {

// What the handler of a stack fault writes: set before the stack is tried.
const std::string* stack_fault_message =
    nullptr;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

void on_stack_fault(int /*signal*/) {
    const ssize_t written =
        write(STDERR_FILENO, stack_fault_message->data(), stack_fault_message->size());
    static_cast<void>(written);
    _exit(1);
}

// Writes to the top `size` bytes of its own frame (at most 64 KiB), from the
// top down, a page at a time.
__attribute__((noinline)) void touch_stack(std::size_t size) {
    std::array<char, std::size_t{64} * 1024>
        frame;  // NOLINT(cppcoreguidelines-pro-type-member-init)
    volatile char* const bytes = frame.data();
    const std::size_t bottom = frame.size() - std::min(size, frame.size());
    for (std::size_t i = frame.size(); i > bottom; i -= std::min<std::size_t>(1024, i - bottom)) {
        bytes[i - 1] = 0;
    }
    bytes[bottom] = 0;
}

}  // namespace

void secure_stack(std::size_t size, const std::string& message) {
    // The fault of a stack that cannot grow is handled on a stack of its own.
    static std::array<char, std::size_t{64} * 1024> handler_stack;
    stack_t alternate{};
    alternate.ss_sp = handler_stack.data();
    alternate.ss_size = handler_stack.size();
    struct sigaction handling {};
    handling.sa_handler = on_stack_fault;
    handling.sa_flags = SA_ONSTACK;
    sigemptyset(&handling.sa_mask);
    struct sigaction previous {};
    stack_t previous_stack{};
    stack_fault_message = &message;
    if (sigaltstack(&alternate, &previous_stack) != 0) {
        return;  // not checked
    }
    if (sigaction(SIGSEGV, &handling, &previous) == 0) {
        touch_stack(size);
        sigaction(SIGSEGV, &previous, nullptr);
    }
    sigaltstack(&previous_stack, nullptr);
}

bool names_closed_standard_stream(const char* name) {
    const std::array<std::array<const char*, 3>, 3> names = {{
        {"/dev/stdin", "/dev/fd/0", "/proc/self/fd/0"},
        {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"},
        {"/dev/stderr", "/dev/fd/2", "/proc/self/fd/2"},
    }};
    for (std::size_t fd = 0; fd < names.size(); ++fd) {
        for (const char* stream_name : names.at(fd)) {
            if (closed_at_start.at(fd) && std::strcmp(name, stream_name) == 0) {
                return true;
            }
        }
    }
    return false;
}

void read_standard_input_in_blocks(std::size_t size) {
#if defined(__GLIBCXX__)
    // libstdc++ reads one byte less than its buffer holds. Made once, and
    // kept to the end of the program, which closes descriptor 0 with it.
    // A descriptor that is not open for reading (standard input closed, and
    // the null device opened for writing in its place) is left as it is, to
    // fail when read.
    static __gnu_cxx::stdio_filebuf<char> buffer(STDIN_FILENO, std::ios_base::in, size + 1);
    if (buffer.is_open()) {
        std::cin.rdbuf(&buffer);
    }
#else
    static_cast<void>(size);
#endif
}

bool same_file(const char* input, const char* output) {
    struct stat in {};
    struct stat out {};
    const bool known = (input == nullptr ? fstat(STDIN_FILENO, &in) : stat(input, &in)) == 0 &&
                       (output == nullptr ? fstat(STDOUT_FILENO, &out) : stat(output, &out)) == 0;
    return known && ((S_ISREG(in.st_mode) && in.st_size > 0) || S_ISFIFO(in.st_mode)) &&
           in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

std::string write_error_reason(int error, const char* /*output*/) { return error_reason(error); }

std::string create_new_file(const char* name, bool& exists) {
    errno = 0;
    const int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    exists = fd == -1 && errno == EEXIST;
    if (fd == -1) {
        return error_reason(errno);
    }
    return close(fd) == 0 ? std::string() : error_reason(errno);
}

bool is_folder_separator(char c) { return c == '/'; }

std::filesystem::path filesystem_path(const std::string& name) { return name; }
