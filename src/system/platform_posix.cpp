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
#include <climits>
#include <csignal>
#include <cstring>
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

bool is_folder_separator(char c) { return c == '/'; }

std::filesystem::path filesystem_path(const std::string& name) { return name; }

int identify_file(const char* name, std::uint64_t& volume, std::array<unsigned char, 16>& number) {
    struct stat file {};
    if (stat(name, &file) != 0) {
        return absent_file;
    }
    volume = static_cast<std::uint64_t>(file.st_dev);
    number.fill(0);
    static_assert(sizeof file.st_ino <= sizeof number, "an inode number fits");
    std::memcpy(number.data(), &file.st_ino, sizeof file.st_ino);
    return S_ISREG(file.st_mode)    ? regular_file
           : S_ISDIR(file.st_mode)  ? folder_file
           : S_ISFIFO(file.st_mode) ? pipe_file
                                    : device_file;
}

namespace {

// `path` split at its last '/': the folder ("." where there is none, "/"
// for the root) and the name after it.
void split_name(const std::string& path, std::string& folder, std::string& leaf) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        folder = ".";
        leaf = path;
        return;
    }
    std::size_t end = slash;
    while (end > 0 && path[end - 1] == '/') {
        --end;
    }
    folder = end == 0 ? "/" : path.substr(0, end);
    leaf = path.substr(slash + 1);
}

// The folder `folder` with every symbolic link resolved, or "" where it
// leads to nothing.
std::string resolved_folder(const std::string& folder) {
    std::array<char, PATH_MAX> resolved{};
    return realpath(folder.c_str(), resolved.data()) != nullptr ? std::string(resolved.data())
                                                                : std::string();
}

bool all_digits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// True for a folder that lists this process's descriptors, as the kernel
// shows it resolved: /proc/PID/fd (which /proc/self/fd and /dev/fd lead
// to) and /proc/PID/task/TID/fd (/proc/thread-self/fd).
bool is_descriptor_folder(const std::string& folder) {
    const std::string process = "/proc/" + std::to_string(getpid());
    if (folder == process + "/fd") {
        return true;
    }
    const std::string task = process + "/task/";
    if (folder.compare(0, task.size(), task) != 0 || folder.size() < task.size() + 3 ||
        folder.compare(folder.size() - 3, 3, "/fd") != 0) {
        return false;
    }
    return all_digits(folder.substr(task.size(), folder.size() - 3 - task.size()));
}

// The program's descriptor that `name` leads to, through a chain of
// symbolic links that ends in a descriptor folder's entry; -1 where it
// leads to none. The links are followed one at a time, since the kernel
// resolves the last one, a descriptor's, to the file it is open on.
int own_descriptor(const char* name) {
    std::string path = name;
    for (int hops = 0; hops < 40 && !path.empty(); ++hops) {
        std::string folder;
        std::string leaf;
        split_name(path, folder, leaf);
        const std::string resolved = resolved_folder(folder);
        if (resolved.empty()) {
            return -1;
        }
        if (is_descriptor_folder(resolved) && all_digits(leaf) && leaf.size() < 10) {
            const int descriptor = std::stoi(leaf);
            return fcntl(descriptor, F_GETFD) != -1 ? descriptor : -1;
        }
        const std::string entry = (resolved == "/" ? "" : resolved) + "/" + leaf;
        std::array<char, PATH_MAX> target{};
        const ssize_t length = readlink(entry.c_str(), target.data(), target.size() - 1);
        if (length <= 0) {
            return -1;
        }
        const std::string link(target.data(), static_cast<std::size_t>(length));
        path = link[0] == '/' ? link : (resolved == "/" ? "" : resolved) + "/" + link;
    }
    return -1;
}

// True for a folder in /proc or /dev, resolved, whose names stand for the
// system's own things: nothing there is replaced.
bool is_system_folder(const std::string& folder) {
    const std::array<std::string, 2> roots = {"/proc", "/dev"};
    return std::any_of(roots.begin(), roots.end(), [&folder](const std::string& root) {
        return folder.compare(0, root.size(), root) == 0 &&
               (folder.size() == root.size() || folder[root.size()] == '/');
    });
}

// The buffer of a descriptor, which it closes; null where the descriptor is
// -1, or the C++ library has no such buffer (`name` is then opened instead).
std::unique_ptr<std::filebuf> descriptor_buffer(int descriptor, std::ios_base::openmode mode,
                                                const std::string& name) {
    if (descriptor == -1) {
        return nullptr;
    }
#if defined(__GLIBCXX__)
    static_cast<void>(name);
    auto buffer =
        std::make_unique<__gnu_cxx::stdio_filebuf<char>>(descriptor, mode, std::size_t{64} * 1024);
    if (!buffer->is_open()) {
        close(descriptor);
        return nullptr;
    }
    return buffer;
#else
    close(descriptor);
    auto buffer = std::make_unique<std::filebuf>();
    if (buffer->open(name, mode | std::ios_base::binary) == nullptr) {
        return nullptr;
    }
    return buffer;
#endif
}

// The temporaries that a termination signal removes: their folders'
// descriptors and their names, entry by entry. Changed only with the
// signals blocked.
std::array<int, 8> pending_folders{};
std::array<std::array<char, 256>, 8> pending_names{};
volatile std::sig_atomic_t pending_count = 0;
constexpr std::array<int, 3> termination_signals = {SIGINT, SIGTERM, SIGHUP};

// Blocks the termination signals; `previous` gets the mask to put back.
void block_termination_signals(sigset_t& previous) {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (const int signal_number : termination_signals) {
        sigaddset(&blocked, signal_number);
    }
    sigprocmask(SIG_BLOCK, &blocked, &previous);
}

void remember_temporary(int folder, const std::string& name) {
    sigset_t previous;
    block_termination_signals(previous);
    const auto count = static_cast<std::size_t>(pending_count);
    if (count < pending_folders.size() && name.size() < pending_names[0].size()) {
        pending_folders.at(count) = folder;
        std::memcpy(pending_names.at(count).data(), name.c_str(), name.size() + 1);
        pending_count = static_cast<std::sig_atomic_t>(count + 1);
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void forget_temporary(int folder, const std::string& name) {
    sigset_t previous;
    block_termination_signals(previous);
    const auto count = static_cast<std::size_t>(pending_count);
    for (std::size_t i = 0; i < count; ++i) {
        if (pending_folders.at(i) == folder && name == pending_names.at(i).data()) {
            pending_folders.at(i) = pending_folders.at(count - 1);
            pending_names.at(i) = pending_names.at(count - 1);
            pending_count = static_cast<std::sig_atomic_t>(count - 1);
            break;
        }
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// Removes the temporaries, then ends the program by the signal, as it would
// have ended without the handler. Only async-signal-safe calls.
void on_termination(int signal_number) {
    for (std::sig_atomic_t i = 0; i < pending_count; ++i) {
        const auto entry = static_cast<std::size_t>(i);
        unlinkat(pending_folders.at(entry), pending_names.at(entry).data(), 0);
    }
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

}  // namespace

bool is_written_through(const char* name, int& descriptor) {
    descriptor = own_descriptor(name);
    if (descriptor != -1) {
        return true;
    }
    struct stat file {};
    if (stat(name, &file) == 0 && !S_ISREG(file.st_mode) && !S_ISDIR(file.st_mode)) {
        return true;
    }
    std::string folder;
    std::string leaf;
    split_name(name, folder, leaf);
    return is_system_folder(resolved_folder(folder));
}

std::unique_ptr<std::filebuf> open_written_through(const char* name, int descriptor) {
    if (descriptor != -1) {
        errno = 0;
        const int copy = fcntl(descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        return copy == -1 ? nullptr : descriptor_buffer(copy, std::ios_base::out, name);
    }
    auto buffer = std::make_unique<std::filebuf>();
    errno = 0;
    if (buffer->open(name, std::ios_base::out | std::ios_base::trunc | std::ios_base::binary) ==
        nullptr) {
        return nullptr;
    }
    return buffer;
}

std::string open_output_folder(const std::string& name, int& folder) {
    errno = 0;
    folder = open(name.empty() ? "." : name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return folder == -1 ? error_reason(errno) : std::string();
}

void close_output_folder(int& folder) {
    if (folder != -1) {
        close(folder);
        folder = -1;
    }
}

std::string create_temporary(int folder, const std::string& folder_name, const std::string& name,
                             std::unique_ptr<std::filebuf>& file, bool& exists) {
    // Created and remembered with the termination signals blocked, so that
    // no signal comes between the two.
    sigset_t previous;
    block_termination_signals(previous);
    errno = 0;
    const int descriptor =
        openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    const int error = errno;
    if (descriptor != -1) {
        remember_temporary(folder, name);
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    exists = descriptor == -1 && error == EEXIST;
    if (descriptor == -1) {
        return error_reason(error);
    }
    file = descriptor_buffer(descriptor, std::ios_base::out,
                             (folder_name.empty() ? "" : folder_name + "/") + name);
    if (!file) {
        const int open_error = errno;
        remove_temporary(folder, folder_name, name);
        return error_reason(open_error);
    }
    return {};
}

std::string rename_temporary(int folder, const std::string& /*folder_name*/,
                             const std::string& temporary, const std::string& name) {
    errno = 0;
    if (renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
        return error_reason(errno);
    }
    forget_temporary(folder, temporary);
    return {};
}

void remove_temporary(int folder, const std::string& /*folder_name*/,
                      const std::string& temporary) {
    unlinkat(folder, temporary.c_str(), 0);
    forget_temporary(folder, temporary);
}

std::unique_ptr<std::filebuf> open_in_folder(int folder, const std::string& folder_name,
                                             const std::string& name) {
    const int descriptor = openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC);
    return descriptor_buffer(descriptor, std::ios_base::in,
                             (folder_name.empty() ? "" : folder_name + "/") + name);
}

void handle_termination_signals() {
    for (const int signal_number : termination_signals) {
        struct sigaction handling {};
        handling.sa_handler = on_termination;
        sigemptyset(&handling.sa_mask);
        for (const int other : termination_signals) {
            sigaddset(&handling.sa_mask, other);
        }
        struct sigaction previous {};
        // A signal that the program was started with ignored (nohup) stays
        // ignored.
        if (sigaction(signal_number, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN) {
            sigaction(signal_number, &handling, nullptr);
        }
    }
    std::signal(SIGXFSZ, SIG_IGN);
}
