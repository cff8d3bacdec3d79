#ifndef CQUOTE_LITERAL_ENCODER_H
#define CQUOTE_LITERAL_ENCODER_H

#include <iosfwd>

// Reads every byte of `in` and writes it to `out` as C string literals, one
// literal per input line. Line feed, carriage return, tab, vertical tab,
// double quote, apostrophe and backslash are written as C escapes; a line
// feed or carriage return also ends the output line. Every other byte is
// copied as it is. The input's skip-whitespace flag is left off. A failed or
// exhausted input gives the empty literal; a failed output does not stop the
// input from being read to its end. Returns `out`. It works in fixed-size
// buffers on the stack, about half a megabyte in all.
std::ostream& encode_literal(std::istream& in, std::ostream& out);

#endif
