#ifndef CQUOTE_PLATFORM_H
#define CQUOTE_PLATFORM_H

#include <string>

// The few things the front end must ask the operating system, with one
// implementation for Windows and one for POSIX systems side by side.

// The program's name for messages: argument 0 without its directories.
std::string program_name(const char* argv0);

// True when `input` and `output` are one file and that file has content, so
// that converting it would destroy or endlessly grow it. A null name stands
// for standard input or standard output. A name that does not exist is never
// the same file as anything.
bool same_nonempty_file(const char* input, const char* output);

#endif
