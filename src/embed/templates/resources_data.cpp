// The resources of cquote_name and their index: made by cquote-embed.
#include <stddef.h>
#include <string.h>

#include "resources.h"

#include "resources_pragmas.h"

namespace {

struct literal {
    const char* data;
    size_t size;
};

// A constexpr function binds the literal to a reference: no array is
// initialized from it, and the index is constant data.
template <size_t n>
constexpr literal bytes_of(const char (&text)[n]) {
    return literal{text, n - 1};
}

}  // namespace

// Each resource is one joined string of literals of at most 16,380
// characters between their quotes each.
/* cquote-embed: generated */
/* clang-format off */
namespace {

constexpr literal resource_0 = bytes_of(
"hello"
);

}  // namespace

const cquote_ns_resource cquote_ns_resources[] = {
    {"hello.txt", resource_0.data, resource_0.size},
};

const size_t cquote_ns_resource_count = 1;
/* clang-format on */
/* cquote-embed: end */

#include "resources_find.c"

#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility pop
#endif
