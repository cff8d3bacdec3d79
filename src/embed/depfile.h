#ifndef CQUOTE_DEPFILE_H
#define CQUOTE_DEPFILE_H

#include <optional>
#include <string>
#include <vector>

#include "atomic_write.h"
#include "failure.h"

// The text of a Make-syntax depfile naming `target` and each of
// `dependencies`, with spaces, '#', '$', ':' and (in the target) '%'
// escaped as GNU Make and Ninja both read them, and an empty rule for each
// dependency so that Make goes on when one is removed; nothing when made. A
// name that the two cannot both read (a control character, a character
// Ninja's reader stops at or Make expands: * ? [ | ; ' " & < > ^ ` =, a
// trailing space, backslash or ':', a backslash before '#', '$' or ':', a
// leading '~', NAME(MEMBER)) gives a failure that names it and says why.
// Where a backslash separates folders (Windows), it is written '/'.
std::optional<failure> depfile_text(const std::string& target,
                                    const std::vector<std::string>& dependencies,
                                    std::string& text);

// What writes `text` as an output's bytes.
output_writer text_writer(const std::string& text);

// depfile_text, written to `depfile` by write_atomically.
std::optional<failure> write_depfile(const std::string& depfile, const std::string& target,
                                     const std::vector<std::string>& dependencies);

#endif
