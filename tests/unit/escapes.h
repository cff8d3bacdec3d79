#ifndef CQUOTE_TESTS_ESCAPES_H
#define CQUOTE_TESTS_ESCAPES_H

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

#endif
