#include "messages.h"

#include <cstddef>
#include <iostream>
#include <string_view>

namespace {

// How many bytes from `at` make one character that a terminal shows as it
// is: printable ASCII, or a valid UTF-8 sequence (no overlong form, no
// surrogate, nothing above U+10FFFF) for a character other than a C1 control
// (U+0080 to U+009F), the line and paragraph separators (U+2028, U+2029) or
// a noncharacter (U+FDD0 to U+FDEF, and the last two of each plane). 0 when
// the byte at `at` is to be escaped. This is coreutils' choice in a UTF-8
// locale, but for code points that the C library calls unprintable only
// because they are not assigned yet.
std::size_t shown_length(std::string_view name, std::size_t at) {
    const auto byte = [&](std::size_t i) {
        return at + i < name.size() ? static_cast<unsigned char>(name[at + i]) : 0U;
    };
    const unsigned lead = byte(0);
    if (lead >= 0x20 && lead < 0x7F) {
        return 1;
    }
    std::size_t length = 0;
    unsigned code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1FU;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0FU;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07U;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0U) != 0x80) {
            return 0;
        }
        code = (code << 6) | (byte(i) & 0x3FU);
    }
    const std::size_t shortest = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    const bool valid = shortest == length && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    const bool noncharacter = (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFEU) == 0xFFFE;
    const bool shown = code > 0x9F && code != 0x2028 && code != 0x2029 && !noncharacter;
    return valid && shown ? length : 0;
}

}  // namespace

std::string shown_name(const char* name) {
    const std::string_view text(name);
    if (text.empty()) {
        return "''";  // as coreutils shows it, so that the message still names it
    }
    // Which bytes are escaped, and whether the last one is.
    bool any_escaped = false;
    bool ends_escaped = false;
    bool has_apostrophe = false;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = shown_length(text, i);
        any_escaped = any_escaped || length == 0;
        ends_escaped = length == 0;
        has_apostrophe = has_apostrophe || text[i] == '\'';
        i += length != 0 ? length : 1;
    }
    if (!any_escaped) {
        return name;
    }
    // Quoted for a POSIX shell as coreutils quotes it: inside '...', with each
    // run of escaped bytes in $'...' and an apostrophe as '\''. coreutils
    // makes a second pass over a name that holds an apostrophe, which begins
    // as the first ended: when that was inside $'...', the first printable
    // character is preceded by '' (harmless, and kept so that the messages
    // read alike). Where that pass would also drop the $'... of a name that
    // begins with an escaped byte, which a shell would then read wrongly,
    // the name is quoted correctly instead.
    const char* const letters = "abtnvfr";  // the escapes of bytes 7 to 13
    std::string shown = "'";
    bool escaping = false;                               // inside $'...'
    bool pending_pair = has_apostrophe && ends_escaped;  // the second pass's ''
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = shown_length(text, i);
        const auto byte = static_cast<unsigned char>(text[i]);
        if (length == 0) {
            if (!escaping) {
                shown += "'$'";
                escaping = true;
            }
            pending_pair = false;
            shown += '\\';
            if (byte >= 7 && byte <= 13) {
                shown += letters[byte - 7];
            } else {
                shown += static_cast<char>('0' + (byte >> 6));
                shown += static_cast<char>('0' + ((byte >> 3) & 7));
                shown += static_cast<char>('0' + (byte & 7));
            }
            ++i;
            continue;
        }
        if (byte == '\'') {
            shown += "'\\''";
            escaping = false;
            pending_pair = false;
        } else {
            if (escaping || pending_pair) {
                shown += "''";
                escaping = false;
                pending_pair = false;
            }
            shown.append(text.substr(i, length));
        }
        i += length;
    }
    return shown + "'";
}

int report(const std::string& program, const std::string& file, const std::string& why) {
    std::cerr << program + ": " + file + ": " + why + '\n';
    return 1;
}
