#ifndef CQUOTE_EMBED_FILES_H
#define CQUOTE_EMBED_FILES_H

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "literal_encoder.h"

// What cquote-embed's two jobs (an include file, a resource library) share:
// outputs written atomically, Make-syntax depfiles, and literals short
// enough for every compiler.

// The most characters MSVC takes between the quotes of one string literal.
constexpr std::size_t max_literal_characters = 16380;

// Writes the file `path` through `write`, atomically: into a new temporary
// file in the same folder (the folder and its parents are created when
// missing), which is renamed over `path` (replacing it in one step, on
// Windows too) once `write` has returned true and the file is closed with
// every write succeeded. A process killed at any point leaves `path` whole,
// old or new; the file is not synced to the disk, so this does not hold
// for a power cut. On any failure the temporary is removed, `path` is
// as it was before, and the function returns false with `failed_file` set to
// the name to report and `reason` to why. `write` returns false after setting
// `reason` itself when its own input failed: `failed_file` is then empty, for
// the caller to name the input. A failed write to the stream, while `write`
// runs or when the file is closed, is seen here and reported against `path`.
// An output that exists and is neither a file nor a folder (a device, a
// FIFO) is written directly, never replaced. An output that is a symbolic
// link is replaced by the file, as rename does.
// The temporary is named ".NAME.tmpXXXXXX" (NAME shortened to 200 bytes), so
// that folder walks that skip hidden names pass over it.
bool write_atomically(const std::string& path,
                      const std::function<bool(std::ostream& out, std::string& reason)>& write,
                      std::string& failed_file, std::string& reason);

// Writes a Make-syntax depfile naming `target` and each of `dependencies`,
// with spaces, '#', '$', ':' and (in the target) '%' escaped as GNU Make and
// Ninja both read them, and an empty rule for each dependency so that Make
// goes on when one is removed; atomically, as above. A name that the two
// cannot both read (a control character, a character Ninja's reader stops
// at or Make expands: * ? [ | ; ' " & < > ^ ` =, a trailing space or
// backslash, a backslash before '#', a leading '~', NAME(MEMBER)) fails the
// call, with `failed_file` set to it and `reason` saying why.
bool write_depfile(const std::string& depfile, const std::string& target,
                   const std::vector<std::string>& dependencies, std::string& failed_file,
                   std::string& reason);

// The conversion cquote makes, with each literal of more than
// `max_literal_characters` characters between its quotes split into pieces
// on lines of their own, never inside an escape: the joined string is the
// same. Reads `in` (which the caller opens in binary) in blocks of
// `block_size`, waiting for each to fill, and writes whole multiples of
// `write_size` while input flows; errors as encode_literal gives them.
// Nothing is allocated: the workspace holds every buffer.
std::ostream& encode_split_literal(std::istream& in, std::ostream& out,
                                   literal_workspace& workspace, int& write_error);

#endif
