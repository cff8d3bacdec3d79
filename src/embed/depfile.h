#ifndef CQUOTE_DEPFILE_H
#define CQUOTE_DEPFILE_H

#include <optional>
#include <string>
#include <vector>

#include "failure.h"

// Writes a Make-syntax depfile naming `target` and each of `dependencies`,
// with spaces, '#', '$', ':' and (in the target) '%' escaped as GNU Make and
// Ninja both read them, and an empty rule for each dependency so that Make
// goes on when one is removed; atomically, as write_atomically writes, and
// returns nothing when written. A name that the two cannot both read (a
// control character, a character Ninja's reader stops at or Make expands:
// * ? [ | ; ' " & < > ^ ` =, a trailing space or backslash, a backslash
// before '#', a leading '~', NAME(MEMBER)) fails the call with a failure
// that names it and says why.
std::optional<failure> write_depfile(const std::string& depfile, const std::string& target,
                                     const std::vector<std::string>& dependencies);

#endif
