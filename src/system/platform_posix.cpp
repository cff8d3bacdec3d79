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
#include <iostream>

#if defined(__GLIBCXX__)
#include <ext/stdio_filebuf.h>
#endif

namespace {

// The identity of the pipe that stands in for the standard streams that were
// closed when the program started; has_stand_in is false when none was.
bool has_stand_in = false;
dev_t stand_in_device = 0;
ino_t stand_in_inode = 0;

bool is_stand_in(const struct stat& file) {
    return has_stand_in && file.st_dev == stand_in_device && file.st_ino == stand_in_inode;
}

// Puts `end` in place of the closed descriptor `fd`; the null device, should
// that fail.
void fill(int fd, int end, int mode) {
    if (end == -1 || dup2(end, fd) != fd) {
        const int opened = open("/dev/null", mode);
        if (opened != fd && opened != -1) {
            close(opened);
        }
    }
}

}  // namespace

void open_standard_streams() {
    std::array<bool, 3> closed{};
    bool any_closed = false;
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        closed.at(static_cast<std::size_t>(fd)) = fcntl(fd, F_GETFD) == -1 && errno == EBADF;
        any_closed = any_closed || closed.at(static_cast<std::size_t>(fd));
    }
    if (!any_closed) {
        return;
    }
    // The stand-in is an anonymous pipe, not the null device: its identity
    // is its own, and no name leads to it but a link to one of this
    // process's descriptors (/dev/stdout, /dev/fd/1, /proc/self/fd/1,
    // /proc/PID/fd/1, /proc/thread-self/fd/1, and any spelling of them or
    // symbolic link to them), since the kernel resolves such a link to the
    // file the descriptor is open on. So a name is a closed stream's when
    // stat() gives the pipe's identity, however it is spelt, while the null
    // device named as such is still a file like any other. A closed standard
    // input gets the pipe's write end and the others its read end, so that
    // reading standard input and writing standard output or error fail.
    // Both ends are first moved above the standard descriptors, which the
    // pipe may have taken.
    std::array<int, 2> ends = {-1, -1};
    if (pipe(ends.data()) == 0) {
        for (int& end : ends) {
            const int moved = fcntl(end, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
            close(end);
            end = moved;
        }
    }
    const std::array<int, 3> modes = {O_WRONLY, O_RDONLY, O_WRONLY};
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        const auto index = static_cast<std::size_t>(fd);
        if (closed.at(index)) {
            fill(fd, fd == STDIN_FILENO ? ends[1] : ends[0], modes.at(index));
        }
    }
    struct stat pipe_status {};
    if (ends[0] != -1 && fstat(ends[0], &pipe_status) == 0) {
        has_stand_in = true;
        stand_in_device = pipe_status.st_dev;
        stand_in_inode = pipe_status.st_ino;
    }
    for (const int end : ends) {
        if (end != -1) {
            close(end);
        }
    }
}

namespace {

// What the handler of a stack fault writes: set before the stack is tried.
const std::string* stack_fault_message = nullptr;

void on_stack_fault(int /*signal*/) {
    const ssize_t written =
        write(STDERR_FILENO, stack_fault_message->data(), stack_fault_message->size());
    static_cast<void>(written);
    _exit(1);
}

// Writes to the top `size` bytes of its own frame (at most 64 KiB), from the
// top down, a page at a time.
__attribute__((noinline)) void touch_stack(std::size_t size) {
    std::array<char, std::size_t{64} * 1024> frame;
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
    struct stat file {};
    return has_stand_in && stat(name, &file) == 0 && is_stand_in(file);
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
    // The stand-in of closed standard streams is one pipe for all of them:
    // closed input and output are no pipe that converting would feed.
    return known && ((S_ISREG(in.st_mode) && in.st_size > 0) || S_ISFIFO(in.st_mode)) &&
           in.st_dev == out.st_dev && in.st_ino == out.st_ino && !is_stand_in(in);
}

bool input_never_waits(const char* input) {
    struct stat file {};
    const int got = input == nullptr ? fstat(STDIN_FILENO, &file) : stat(input, &file);
    return got == 0 && (S_ISREG(file.st_mode) || S_ISBLK(file.st_mode));
}

std::size_t named_input_buffer_size(std::size_t block) {
    // libstdc++ fills one byte less than the buffer: the read-ahead reads
    // half a block from the start of the file, the encoder takes that half,
    // and reads whole blocks straight from the file after it, each starting
    // on a page boundary. (With a buffer of a block, they would start one
    // byte short of one, where some processors copy from the kernel several
    // times slower, depending on where the memory read into lies.)
    return block / 2 + 1;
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
