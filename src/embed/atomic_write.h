#ifndef CQUOTE_ATOMIC_WRITE_H
#define CQUOTE_ATOMIC_WRITE_H

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "failure.h"

// What writes an output's bytes to `out`: nothing, or the failure of its own
// input, naming that input.
using output_writer = std::function<std::optional<failure>(std::ostream& out)>;

// Writes the file `path` through `write`, atomically: into a new temporary
// file in the same folder (the folder and its parents are created when
// missing), which is renamed over `path` (replacing it in one step, on
// Windows too) once `write` has returned nothing and the file is closed with
// every write succeeded. A process killed at any point leaves `path` whole,
// old or new; the file is not synced to the disk, so this does not hold
// for a power cut. Returns nothing when written. On any failure the
// temporary is removed, `path` is as it was before, and the function
// returns the failure: the one `write` returned, or else the file to name
// and why. A failed write to the stream, while `write` runs or when the
// file is closed, is seen here and reported against `path`.
// An output that exists and is neither a file nor a folder (a device, a
// FIFO) is written directly, never replaced. An output that is a symbolic
// link is replaced by the file, as rename does.
// The temporary is named ".NAME.tmpXXXXXX" (NAME shortened to 200 bytes), so
// that folder walks that skip hidden names pass over it.
std::optional<failure> write_atomically(const std::string& path, const output_writer& write);

#endif
