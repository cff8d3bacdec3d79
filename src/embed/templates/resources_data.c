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
/* Each resource's data starts at a multiple of its alignment (16 bytes
   unless cquote-embed's --align gives another), asked for as each compiler
   takes it at file scope: MSVC and clang-cl by __declspec(align()), GCC and
   Clang before C11 by their aligned attribute, C11 and later by _Alignas. */
#if defined(_MSC_VER)
#define CQUOTE_DATA_ALIGNED(n) __declspec(align(n))
#elif defined(__GNUC__) && (!defined(__STDC_VERSION__) || __STDC_VERSION__ < 201112L)
#define CQUOTE_DATA_ALIGNED(n) __attribute__((aligned(n)))
#else
#define CQUOTE_DATA_ALIGNED(n) _Alignas(n)
#endif
/* cquote-embed: generated */
/* clang-format off */
CQUOTE_DATA_ALIGNED(16)
static const char resource_0[1][6] = {
"hello"
};

static const unsigned char resource_digests[1][32] = {
{0x2c,0xf2,0x4d,0xba,0x5f,0xb0,0xa3,0x0e,0x26,0xe8,0x3b,0x2a,0xc5,0xb9,0xe2,0x9e,0x1b,0x16,0x1e,0x5c,0x1f,0xa7,0x42,0x5e,0x73,0x04,0x33,0x62,0x93,0x8b,0x98,0x24},
};

const struct cquote_ns_resource cquote_ns_resources[] = {
    {"hello.txt", (const char*)resource_0, 5, resource_digests[0], "\"2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824\""},
};

const size_t cquote_ns_resource_count = 1;
/* clang-format on */
/* cquote-embed: end */

#include "resources_find.c"

#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility pop
#endif
