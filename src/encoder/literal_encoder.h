#ifndef CQUOTE_LITERAL_ENCODER_H
#define CQUOTE_LITERAL_ENCODER_H

#include <array>
#include <cstddef>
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
// Nothing is allocated. This form keeps its buffers, `stack_workspace_size`
// bytes, on the calling thread's stack: give a thread that calls it at least
// 72 KiB of stack. It reads at most `stack_block_size` bytes at a time, and
// while input flows writes whole multiples of `stack_write_size`. Calls on
// different threads at once are safe when they use different streams.
std::ostream& encode_literal(std::istream& in, std::ostream& out);

constexpr std::size_t stack_block_size = std::size_t{4} * 1024;
constexpr std::size_t stack_write_size = std::size_t{16} * 1024;
constexpr std::size_t stack_workspace_size = std::size_t{56} * 1024 + 256;

// The same conversion in a workspace the caller provides, larger for speed:
// in static storage, say, or memory secured before the output is opened.
// The call then needs only the stack that the streams' own calls take, and
// a few hundred bytes. It reads at most `block_size` bytes at a time, and
// while input flows writes whole multiples of `write_size`: file systems take
// writes that start and end on page boundaries fastest.
//
// Also sets `write_error` to the errno of the write that failed, or 0 when
// every write succeeded, so that when both streams fail each keeps its
// reason: errno then gives the input's.
//
// `input_may_wait` false says that reading the input never waits for more to
// come, as reading a regular file or a block device does not. The output is
// then not passed on before each read: the encoder writes nothing but whole
// multiples of `write_size` until the input ends, and then the rest with one
// call, so that the output of a conversion that fits in one write (up to
// `write_size` bytes) leaves in one write when the caller flushes or closes
// `out`, and the output of runs that append to one file at once do not mix.
//
// Calls on different threads at once are safe when they use different
// streams and different workspaces.
constexpr std::size_t block_size = std::size_t{64} * 1024;
constexpr std::size_t write_size = std::size_t{64} * 1024;
constexpr std::size_t literal_workspace_size = std::size_t{512} * 1024 + 256;
using literal_workspace = std::array<char, literal_workspace_size>;

std::ostream& encode_literal(std::istream& in, std::ostream& out, literal_workspace& workspace,
                             int& write_error, bool input_may_wait = true);

#endif
