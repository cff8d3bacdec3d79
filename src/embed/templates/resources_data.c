/* The resources of cquote_name and their index: made by cquote-embed. */
#include <string.h>

#include "resources.h"

#include "resources_pragmas.h"

/* Each resource is an array of R rows of K bytes, as few rows as hold its
   bytes and a NUL with K at most 16,379, each row a run of string literals
   of at most 16,380 characters between their quotes: a row's joined string
   and its NUL are within the limits of every MSVC version. The rows lie one
   after another, so the bytes are read as one run from the first; the last
   row is not full, and its zero fill is the NUL after the last byte. */
/* cquote-embed: generated */
/* clang-format off */
static const char resource_0[1][6] = {
"hello"
};

const struct cquote_ns_resource cquote_ns_resources[] = {
    {"hello.txt", (const char*)resource_0, 5},
};

const size_t cquote_ns_resource_count = 1;
/* clang-format on */
/* cquote-embed: end */

#include "resources_find.c"

#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility pop
#endif
