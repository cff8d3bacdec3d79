#ifndef CQUOTE_TESTS_ESCAPES_H
#define CQUOTE_TESTS_ESCAPES_H

#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// The seven bytes the output escapes, each with what it becomes, written out
// plainly for the tests to compare with.
inline const std::vector<std::pair<char, std::string>>& escapes() {
    static const std::vector<std::pair<char, std::string>> table = {
        {'\n', "\\n\"\n\""}, {'\r', "\\r\"\n\""}, {'\t', "\\t"}, {'\v', "\\v"},
        {'"', "\\\""},       {'\'', "\\'"},       {'\\', "\\\\"}};
    return table;
}

// `text` with each of those bytes replaced by its escape, every other byte
// copied: the encoding between the quotes of the first and last literal.
inline std::string reference_encoding(const std::string& text) {
    std::string out;
    for (const char byte : text) {
        bool escaped = false;
        for (const auto& [special, escape] : escapes()) {
            if (byte == special) {
                out += escape;
                escaped = true;
            }
        }
        if (!escaped) {
            out += byte;
        }
    }
    return out;
}

// `text` in the ASCII encoding that cquote-embed writes, a byte at a time:
// the seven bytes as above, each other byte outside printable ASCII as a
// three-digit octal escape, and a '?' after a '?' as "\?"; every other
// byte copied.
inline std::string ascii_reference_encoding(const std::string& text) {
    std::string out;
    char before = '\0';
    for (const char byte : text) {
        const auto value = static_cast<unsigned char>(byte);
        std::string encoded(1, byte);
        for (const auto& [special, escape] : escapes()) {
            if (byte == special) {
                encoded = escape;
            }
        }
        if (encoded.size() == 1 && (value < 0x20 || value >= 0x7F)) {
            std::array<char, 8> octal{};
            std::snprintf(octal.data(), octal.size(), "\\%03o", static_cast<unsigned>(value));
            encoded = octal.data();
        } else if (byte == '?' && before == '?') {
            encoded = "\\?";
        }
        out += encoded;
        before = byte;
    }
    return out;
}

#endif
