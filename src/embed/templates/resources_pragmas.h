/* The strings hold what the files hold, often more than the least a
   compiler must accept: a warning of their length speaks of the files, not
   of code. Every byte of the literals is printable ASCII (a byte outside it
   is an octal escape), and none holds a trigraph sequence, so no compiler
   warns of their characters in any source character set. */
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wunknown-warning-option"
#pragma clang diagnostic ignored "-Woverlength-strings"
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
