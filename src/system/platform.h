#ifndef CQUOTE_PLATFORM_H
#define CQUOTE_PLATFORM_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

// The few things the front end must ask the operating system, with one
// implementation for Windows and one for POSIX systems in files of their own
// (platform_windows.cpp, platform_posix.cpp), each listing its functions in
// the order of this header.

// The program's name for messages: argument 0 without its directories.
std::string program_name(const char* argv0);

// The operating system's text for an error number saved after a failure,
// or "Input/output error" when the failure left none.
std::string error_reason(int error);

// Makes sure descriptors 0, 1 and 2 are open where one was closed, so that no
// file the program opens takes a standard stream's place: on POSIX systems
// on a pipe of the program's own, which no file name but the closed streams'
// own reaches. A closed standard output or error is opened for reading only,
// so that writing to it fails; a closed standard input, for writing only.
void open_standard_streams();

// Makes sure the stack has room for `size` more bytes below the caller's
// frame, by touching them: where it has not, writes `message` to standard
// error and ends the program with exit status 1, so that a run that would
// overflow the stack stops before any file is opened instead of crashing
// later. Does nothing where the stack is reserved in full when the program
// starts (Windows).
void secure_stack(std::size_t size, const std::string& message);

// True when `name` leads to a standard stream that was closed when the
// program started, by any spelling or link (/dev/stdout, //dev/./stdout,
// /dev/fd/1, /proc/self/fd/1, /proc/thread-self/fd/1, a symbolic link to
// one of them, and the same for 0 and 2): opened, it would give what stands
// in for the stream. Any other name, the null device's included, is not.
bool names_closed_standard_stream(const char* name);

// Lets std::cin read up to `size` bytes with each read of the system where
// the library allows it (it reads a few KiB otherwise), so that a message of
// a datagram socket that is at most that long comes through whole. Call it
// after std::ios_base::sync_with_stdio(false), before standard input is read.
void read_standard_input_in_blocks(std::size_t size);

// True when `input` and `output` are one file that converting would destroy
// or endlessly grow: one file with content, or one pipe (FIFO). A null name
// stands for standard input or standard output. A name that does not exist
// is never the same file as anything; on Windows, an output that exists but
// cannot be identified counts as the same, so that it is refused rather than
// risked. Called with the input open, a name that stands for an open
// descriptor (/dev/fd/N, /proc/self/fd/N) means the file it is open on.
bool same_file(const char* input, const char* output);

// True when reading `input` (a file name, or null for standard input) never
// waits for more to come: a regular file or a block device, where the end
// of what is there is the end of the input. Such an input's conversion need
// not pass on its output before each read.
bool input_never_waits(const char* input);

// The size of the stream buffer to give a named input, for blocks of
// `block` bytes: one with which every read of the file after the first
// starts on a page boundary where the C++ library allows it, and through
// which a block is ready at a time where the library counts only what the
// buffer holds as ready (Windows' text mode).
std::size_t named_input_buffer_size(std::size_t block);

// The text to report for a write to `output` (a file name, or null for
// standard output) that failed with errno `error`: the operating system's
// reason where the C runtime gives only a generic number. Call it as soon as
// the failure is seen: the system's own code for it is kept only until the C
// runtime's next failure.
std::string write_error_reason(int error, const char* output);

// True for a character that separates folders in a file name: '/', and on
// Windows '\\' as well.
bool is_folder_separator(char c);

// The path that std::filesystem takes for the file name `name`, read as the
// C runtime reads the names the program opens: on Windows in the process's
// code page (UTF-8, by the manifest), where the library's own conversion of
// a narrow string would read another.
std::filesystem::path filesystem_path(const std::string& name);

// --- cquote-embed's outputs, each written into a temporary in its folder
// and renamed over it.

// What a name leads to, following symbolic links: its kind, returned, and
// where it leads to a file, the file's identity in `volume` and `number`
// (its device and number, or on Windows its volume and file identifier),
// which are left as they are otherwise. The kind is `absent_file` where the
// name leads to nothing.
constexpr int absent_file = 0;
constexpr int regular_file = 1;
constexpr int folder_file = 2;
constexpr int pipe_file = 3;
constexpr int device_file = 4;  // a device, a socket, anything else
int identify_file(const char* name, std::uint64_t& volume, std::array<unsigned char, 16>& number);

// True when the output `name` is to be written through, opened as it is,
// never replaced by a renamed file: it leads to one of the program's own
// descriptors (/dev/stdout, /dev/fd/N, /proc/self/fd/N, by any spelling or
// link; `descriptor` is then N, and -1 otherwise), to a device, a FIFO or a
// socket, or it lies in /proc or /dev; on Windows, a device's name (NUL,
// CON, CONOUT$, COM1) or a pipe.
bool is_written_through(const char* name, int& descriptor);

// Opens the output `name` that is written through, for writing from its
// start (truncated where it is a file), or `descriptor` itself where it is
// one of the program's own, so that what it stands for (a file opened for
// appending, a terminal) is written as a shell's redirection would. Null
// on failure, with errno set.
std::unique_ptr<std::filebuf> open_written_through(const char* name, int descriptor);

// The folder of outputs is given to the functions below by its name
// (`folder_name`, "" for the current one) and, on POSIX systems, by its
// descriptor (`folder`), so that the names in it are created, renamed and
// removed relative to it, and any output name the system takes works
// whatever the length of the temporary's full name; Windows uses the name.

// Opens the folder `name` ("" for the current one) as `folder` (-1 on
// Windows, where nothing is held open). Returns "" or the reason of the
// failure.
std::string open_output_folder(const std::string& name, int& folder);
void close_output_folder(int& folder);

// Creates the file `name` in `folder`, where no file of that name exists
// yet (in one step, so that two programs never both create one name), and
// gives its descriptor, open for writing, as `file`. Until it is renamed
// or removed by the functions below, a SIGINT, SIGTERM or SIGHUP (on
// Windows, SIGINT, SIGTERM and SIGBREAK) removes it before ending the
// program. Returns "" on success, and otherwise the reason, with `exists`
// set when a file of that name was there already.
std::string create_temporary(int folder, const std::string& folder_name, const std::string& name,
                             std::unique_ptr<std::filebuf>& file, bool& exists);

// Renames the temporary `temporary` of `folder` over `name` in it, in one
// step. Returns "" or the reason.
std::string rename_temporary(int folder, const std::string& folder_name,
                             const std::string& temporary, const std::string& name);

// Removes the temporary `temporary` of `folder`; a failure is not reported.
void remove_temporary(int folder, const std::string& folder_name, const std::string& temporary);

// Opens the file `name` of `folder` for reading; null where it cannot be.
std::unique_ptr<std::filebuf> open_in_folder(int folder, const std::string& folder_name,
                                             const std::string& name);

// Sets what ends cquote-embed: SIGINT, SIGTERM and SIGHUP remove the
// temporaries that create_temporary made, and end the program as they
// would have; SIGXFSZ is ignored, so that a write past the limit of
// `ulimit -f` fails with "File too large" instead of ending the program
// without a word.
void handle_termination_signals();

#endif
