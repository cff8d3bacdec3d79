#ifndef CQUOTE_MESSAGES_H
#define CQUOTE_MESSAGES_H

#include <string>

// The diagnostics of cquote and cquote-embed, in the form coreutils gives
// them: "PROGRAM: FILE: REASON".

// A file name as messages show it: as it is, unless it holds a character
// that would split the message or drive the terminal, in which case it is
// quoted for a POSIX shell, as coreutils quotes it: 'a'$'\n''b.txt'.
// An empty name is shown as ''.
std::string shown_name(const char* name);

// Writes one diagnostic line, "PROGRAM: FILE: WHY", to standard error with
// one write, so that the lines of programs sharing standard error do not
// interleave, and returns exit status 1.
int report(const std::string& program, const std::string& file, const std::string& why);

#endif
