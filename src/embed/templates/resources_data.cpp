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
// characters between their quotes each: an array that it initializes,
// whose data starts at a multiple of its alignment (16 bytes unless
// cquote-embed's --align gives another), or, with --align 1, the string
// itself, bound by bytes_of.
/* cquote-embed: generated */
/* clang-format off */
namespace {

alignas(16) const char resource_0[] =
"hello"
;

static const unsigned char resource_digests[1][32] = {
{0x2c,0xf2,0x4d,0xba,0x5f,0xb0,0xa3,0x0e,0x26,0xe8,0x3b,0x2a,0xc5,0xb9,0xe2,0x9e,0x1b,0x16,0x1e,0x5c,0x1f,0xa7,0x42,0x5e,0x73,0x04,0x33,0x62,0x93,0x8b,0x98,0x24},
};

}  // namespace

const cquote_ns_resource cquote_ns_resources[] = {
    {"hello.txt", resource_0, sizeof resource_0 - 1, resource_digests[0], "\"2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824\""},
};

const size_t cquote_ns_resource_count = 1;
/* clang-format on */
/* cquote-embed: end */

#include "resources_find.c"

#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility pop
#endif
