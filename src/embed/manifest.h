#ifndef CQUOTE_EMBED_MANIFEST_H
#define CQUOTE_EMBED_MANIFEST_H

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "sha256.h"

// The manifest of a resource library: a JSON file that lists what the
// library holds, for reproducible-build checks, licence audits and
// cache-busting URLs.

// A resource as the manifest lists it: its path in the library, its size in
// bytes, its digest and the file it was read from, as the caller names it
// (relative to its base, so that the manifest is the same wherever the tree
// is).
struct manifest_entry {
    std::string path;
    std::uint64_t size = 0;
    sha256_digest sha256{};
    std::string source;
};

// Writes the manifest of `resources`, in the order given, to `out`:
//
//     {
//       "resources": [
//         {"path": "a.css", "size": 12, "sha256": "9f86...0a08", "source": "web/a.css"},
//         {"path": "index.html", "size": 0, "sha256": "e3b0...b855", "source": "index.html"}
//       ]
//     }
//
// one resource a line, each line ending with a line feed alone ("resources"
// is [] when there are none). The bytes depend on the entries alone, not on
// the host, the locale or the stream's flags, so `out` is to be opened in
// binary mode where the system would change line ends. Strings are written
// as json_string writes them, sizes in decimal, digests in lower-case hex.
// Nothing is flushed or checked: the caller checks the stream, and makes
// the file appear whole (atomic_write).
void write_manifest(std::ostream& out, const std::vector<manifest_entry>& resources);

// `bytes` as a JSON string, between double quotes. Valid UTF-8 is kept as it
// is, any character of the whole range included; '"' and '\' are escaped by
// a backslash, and the control characters U+0000 to U+001F and U+007F are
// written \u00XX (lower-case hex), so the text holds none of them raw.
//
// Bytes that are not valid UTF-8 (a byte that no character can begin or
// continue with, a sequence cut short, an overlong form, a surrogate, a code
// point above U+10FFFF) cannot be written in JSON as they are: each such byte
// b is written as the escape \u00bb of its own value. The manifest is valid
// JSON, and a reader sees the character U+0080 to U+00FF in place of each of
// those bytes: a path of the bytes 'a', 0xFF reads as "a\u00ff", that is
// "aÿ", which is also what the valid UTF-8 of "aÿ" reads as, so such names
// are not told apart from their Latin-1 readings.
std::string json_string(std::string_view bytes);

#endif
