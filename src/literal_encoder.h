#ifndef CQUOTE_LITERAL_ENCODER_H
#define CQUOTE_LITERAL_ENCODER_H

#include <iosfwd>

// Reads every byte of `in` and writes it to `out` as C string literals, one
// literal per input line. Line feed, carriage return, tab, vertical tab,
// double quote, apostrophe and backslash are written as C escapes; a line
// feed or carriage return also ends the output line. Every other byte is
// copied as it is. Returns `out`.
//
// The input's skip-whitespace flag is left off. An exhausted or failed input
// gives the empty literal; at the end of the input the stream is left with
// eofbit and failbit set. What the input has ready is written out before the
// encoder waits for more, so it can sit in a pipe or read a terminal.
//
// At the first write that fails the encoder stops: nothing more is read or
// written. When a stream has failed, errno says why: the input's error when
// a read failed (the output then holds what was read before it, and the
// closing quote), otherwise the output's. An exception that either stream
// throws reaches the caller.
//
// Nothing is allocated: the buffers are automatic variables, a few hundred
// KiB of the calling thread's stack. Calls on different threads at once are
// safe when they use different streams.
std::ostream& encode_literal(std::istream& in, std::ostream& out);

#endif
