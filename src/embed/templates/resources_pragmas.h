/* The literals hold what the files hold: lines longer than the least a
   compiler must accept, bytes that are not UTF-8. Warnings of that speak of
   the files, not of code. No literal holds a trigraph sequence or a NUL
   byte: each is written with an escape. */
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wunknown-warning-option"
#pragma clang diagnostic ignored "-Woverlength-strings"
#pragma clang diagnostic ignored "-Winvalid-source-encoding"
#pragma clang diagnostic ignored "-Wunterminated-string-initialization"
#elif defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Woverlength-strings"
#pragma GCC diagnostic ignored "-Wunterminated-string-initialization"
#endif
#ifdef _MSC_VER
/* A row of the data is filled to its last byte, without room for a NUL. */
#pragma warning(disable : 4295)
#endif

/* The resources belong to the binary that links them (see the header). */
#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility push(hidden)
#endif
