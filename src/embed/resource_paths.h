#ifndef CQUOTE_RESOURCE_PATHS_H
#define CQUOTE_RESOURCE_PATHS_H

#include <filesystem>
#include <string>
#include <vector>

// The rules of a resource library's names: the paths of its resources, the
// globs that exclude some, its prefix and its namespace.

// The path of the resource `file` without its prefix: its path relative to
// the first of `bases` that holds it, or else its name alone, with '/'
// between folders on every platform. `file` and `bases` are absolute and
// lexically normal.
std::string resource_path(const std::filesystem::path& file,
                          const std::vector<std::filesystem::path>& bases);

// The path of `file` relative to the first of `bases` that holds it, with
// '/' between folders on every platform, or "" when none holds it. `file`
// and `bases` are absolute and lexically normal.
std::string path_in_bases(const std::filesystem::path& file,
                          const std::vector<std::filesystem::path>& bases);

// The folders among `bases` that a walk of `folder` leaves out: those given
// before the first base that is `folder` or holds it. A build folder inside
// the source folder, given first, is thus left out of a walk of the source
// folder, which would otherwise take the build's own outputs; a walk of
// something no base holds leaves nothing out. All are absolute and lexically
// normal; the folders returned have no trailing separator.
std::vector<std::filesystem::path> bases_left_out(const std::filesystem::path& folder,
                                                  const std::vector<std::filesystem::path>& bases);

// True when `path` matches `glob`: '*' matches any run of characters within
// a folder name and '?' one character of a folder name (a whole UTF-8
// sequence, or else a byte); "**" matches any
// run, across folders, and "**/" also none at all, so that "**/x" matches
// "x" and "a/**/x" matches "a/x". Every other character matches itself.
bool glob_matches(const std::string& glob, const std::string& path);

// Why `prefix` cannot go in front of resource paths, or "" when it can: it
// must be folder names separated by single '/', with none at either end,
// no "." or ".." among them, and no backslash, ';' or line end in it.
std::string prefix_fault(const std::string& prefix);

// True for a C identifier: a letter or '_', then letters, digits and '_'.
bool is_identifier(const std::string& name);

// Why a library called `name` would break the builds that use it, or "":
// its header, NAME.h, would hide a system header of that name (C's, POSIX's,
// Windows', a compiler's) on the include path, compared without case, as
// Windows and macOS compare file names.
std::string library_name_fault(const std::string& name);

// Why the identifier `ns` cannot be a library's namespace, or "": a C or C++
// keyword, an identifier reserved to the implementation (beginning with '_',
// or holding "__"), a macro that GNU modes define (linux, unix), or a name
// that the standard library has at global scope (std, main, size_t, a C
// library function), which a C++ namespace of that name would clash with.
std::string namespace_fault(const std::string& ns);

// The library's name made into a C identifier, as CMake's
// string(MAKE_C_IDENTIFIER) makes it: each byte but a letter or digit
// becomes '_', and a '_' goes in front of a leading digit.
std::string identifier_of(const std::string& name);

#endif
