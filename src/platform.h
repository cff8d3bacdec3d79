#ifndef CQUOTE_PLATFORM_H
#define CQUOTE_PLATFORM_H

#include <string>

// The few things the front end must ask the operating system, with one
// implementation for Windows and one for POSIX systems side by side.

// The program's name for messages: argument 0 without its directories.
std::string program_name(const char* argv0);

// The operating system's text for an error number saved after a failure,
// or "Input/output error" when the failure left none.
std::string error_reason(int error);

// Makes sure descriptors 0, 1 and 2 are open, on the null device where one
// was closed, so that no file the program opens takes a standard stream's
// place. A closed standard output is opened for reading only, so that
// writing to it still fails; a closed standard input, for writing only.
void open_standard_streams();

// True when `input` and `output` are one file and that file has content, so
// that converting it would destroy or endlessly grow it. A null name stands
// for standard input or standard output. A name that does not exist is never
// the same file as anything. Called with the input open, a name that stands
// for an open descriptor (/dev/fd/N, /proc/self/fd/N) means the file it is
// open on.
bool same_nonempty_file(const char* input, const char* output);

// The text to report for a write to `output` (a file name, or null for
// standard output) that failed with errno `error`: the operating system's
// reason where the C runtime gives only a generic number. Call it as soon as
// the failure is seen: the system's own code for it is kept only until the C
// runtime's next failure.
std::string write_error_reason(int error, const char* output);

#endif
