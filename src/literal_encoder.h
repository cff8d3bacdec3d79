#ifndef CQUOTE_LITERAL_ENCODER_H
#define CQUOTE_LITERAL_ENCODER_H

#include <iosfwd>

// Reads every byte of `in` and writes it to `out` as C string literals, one
// literal per input line. Line feed, carriage return, tab, vertical tab,
// double quote, apostrophe and backslash are written as C escapes; a line
// feed or carriage return also ends the output line. Every other byte is
// copied as it is. The input's skip-whitespace flag is left off. A failed or
// exhausted input gives the empty literal; a failed output does not stop the
// input from being read to its end. Returns `out`; when either stream has
// failed, errno says why (the output's failure first).
//
// It works in buffers of bounded size, at most about 2.5 MiB in all whatever
// the length of the input; an input under 64 KiB takes much less. When
// neither stream is tied to another and they do not share a stream buffer, a
// second thread writes `out` while this one reads `in`, once there is more
// than half a megabyte of output; the two streams must then share no other
// state. An exception that either stream throws reaches the caller.
std::ostream& encode_literal(std::istream& in, std::ostream& out);

#endif
