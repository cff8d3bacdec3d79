#ifndef CQUOTE_SPLIT_LITERAL_H
#define CQUOTE_SPLIT_LITERAL_H

#include <cstddef>
#include <iosfwd>

#include "literal_encoder.h"

// Literals short enough for every compiler: what cquote-embed writes into
// builds, where a line may be longer than MSVC takes in one literal.

// The most characters MSVC takes between the quotes of one string literal.
constexpr std::size_t max_literal_characters = 16380;

// The most bytes that a joined string written for C holds before the NUL
// that ends it: with the NUL, max_literal_characters, which every version
// of MSVC takes in C.
constexpr std::size_t max_c_string_bytes = max_literal_characters - 1;

// Literals of nothing but printable ASCII and line feeds, so that every
// compiler reads the same bytes from them whatever its source character set
// or code page: each byte that is neither printable ASCII nor tab, line
// feed, vertical tab or carriage return (0x00 to 0x1F, 0x7F, 0x80 to 0xFF)
// is a three-digit octal escape, "\351". Three digits end the escape, so
// the digit after one needs no care. A '?' after a '?' is written "\?", so
// that no trigraph sequence forms whatever the compiler's mode.

// The conversion cquote makes, in ASCII as above, with each literal of more
// than `max_literal_characters` characters between its quotes split into
// pieces on lines of their own, between two escapes, never inside one: the
// joined string is the same. Reads `in` (which the caller opens in binary)
// in blocks of `block_size`, waiting for each to fill, and writes whole
// multiples of `write_size` while input flows; errors as encode_literal
// gives them. Nothing is allocated: the workspace holds every buffer.
std::ostream& encode_split_literal(std::istream& in, std::ostream& out,
                                   literal_workspace& workspace, int& write_error);

// Writes the `size` bytes at `data` as string literals that join into them,
// with no line of its own for the bytes' line ends: "" for none, else pieces
// of a fixed count of bytes, each few enough that even at the longest
// escape of every byte its literals have at most `max_literal_characters`
// characters between their quotes, a piece to a line. A piece is one
// literal, or one for each line it holds, each line end closing its literal
// as cquote's encoding does, in ASCII as above. Nothing is allocated: the
// pieces are encoded in static storage, so calls on different threads at
// once are not safe. Returns `out`.
std::ostream& encode_literal_pieces(const char* data, std::size_t size, std::ostream& out);

#endif
