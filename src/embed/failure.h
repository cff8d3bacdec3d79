#ifndef CQUOTE_EMBED_FAILURE_H
#define CQUOTE_EMBED_FAILURE_H

#include <string>

#include "messages.h"

// What cquote-embed reports when a step fails: the file, as it was named
// (or the option, where its value is wrong), and why.
struct failure {
    std::string file;
    std::string reason;
};

// Reports `failed` as "PROGRAM: FILE: reason", the name shown as messages
// show names, and returns exit status 1.
inline int report(const std::string& program, const failure& failed) {
    return report(program, shown_name(failed.file.c_str()), failed.reason);
}

#endif
