#ifndef CQUOTE_EMBED_SIZE_BUDGET_H
#define CQUOTE_EMBED_SIZE_BUDGET_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Size budgets for a resource library: for all its data, and for each file,
// so that a folder embedded by accident (node_modules, a build tree) fails
// the build with the files to blame, before anything is written.

// A size as the options give it, in bytes: the reason it is not one, or
// empty when `bytes` holds it.
struct parsed_size {
    std::uint64_t bytes = 0;
    std::string reason;
};

// Reads a budget: a whole number, alone for bytes or followed by K, M or G,
// or KiB, MiB or GiB, which are the same (powers of 1024: 64M is 67108864
// bytes), with nothing between: "4096", "64M", "64MiB", "1G". Refused, with
// the reason: anything else (spaces, signs, fractions, other suffixes: "MB"
// would leave it unclear whether 1000 or 1024 is meant, and "m" or "k" are
// SI's milli and kilo), 0 (a budget that allows no data; for no budget the
// option is left out) and sizes of 16 EiB or more.
parsed_size parse_size(std::string_view text);

// A size for messages, in the largest binary unit it reaches: "512 bytes",
// "1 byte", "64 MiB", "1.2 GiB", with one decimal (rounded to nearest, and
// left out when it is 0) for KiB and up to EiB.
std::string format_size(std::uint64_t bytes);

// A file of a library and its size in bytes.
struct sized_file {
    std::string path;
    std::uint64_t size = 0;
};

// What is over budget in the library NAME of `files`, given a budget for
// the sum of their sizes and one for each file (either may be absent), as
// lines of text; none when everything is within budget. Each budget that is
// exceeded gives a line that begins with NAME, then up to five lines, each
// beginning with two spaces, naming its files: the largest files of the
// library, or the largest of those over the budget for each file, largest
// first (equal sizes by path), and a line for the count of the others:
//
//     NAME: 1.2 GiB over the budget of 64 MiB
//       assets/intro.mp4: 1 GiB
//       ...
//       and 2995 more files
//     NAME: 2 files over the budget of 512 KiB for each file
//       assets/intro.mp4: 1 GiB
//       assets/music.ogg: 1.5 MiB
//
// Where a size and its budget would read the same (64 MiB and a byte over
// it), both are also given in bytes: "64 MiB (67108865 bytes)". NAME and the
// paths are shown as messages show file names (shown_name). The library's
// line comes first; a caller prints each line after "PROGRAM: ".
std::vector<std::string> over_budget(const std::string& name, const std::vector<sized_file>& files,
                                     std::optional<std::uint64_t> max_size,
                                     std::optional<std::uint64_t> max_file_size);

#endif
