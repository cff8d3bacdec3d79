#ifndef CQUOTE_SPLIT_LITERAL_H
#define CQUOTE_SPLIT_LITERAL_H

#include <cstddef>
#include <iosfwd>

#include "literal_encoder.h"

// Literals short enough for every compiler: what cquote-embed writes into
// builds, where a line may be longer than MSVC takes in one literal.

// The most characters MSVC takes between the quotes of one string literal.
constexpr std::size_t max_literal_characters = 16380;

// The conversion cquote makes, with each literal of more than
// `max_literal_characters` characters between its quotes split into pieces
// on lines of their own, never inside an escape: the joined string is the
// same. Reads `in` (which the caller opens in binary) in blocks of
// `block_size`, waiting for each to fill, and writes whole multiples of
// `write_size` while input flows; errors as encode_literal gives them.
// Nothing is allocated: the workspace holds every buffer.
std::ostream& encode_split_literal(std::istream& in, std::ostream& out,
                                   literal_workspace& workspace, int& write_error);

#endif
