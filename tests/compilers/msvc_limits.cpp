// msvc_limits: measures C and C++ sources against MSVC's limits on string
// literals, which clang-cl does not enforce and so no compile here can show.
//
//   msvc_limits [--max-literal N] [--max-joined N] [--] FILE...
//
// Each FILE is read as a compiler's lexer reads it: comments (// and /* */),
// character literals, escapes, line splices (backslash and line end),
// encoding prefixes (u8, u, U, L), raw strings (R"d(...)d"), digit
// separators, and preprocessor directives (the header name of #include is
// not a literal, and a directive's line end ends a joined string). Two
// figures are taken:
// - a literal's characters: the characters of source between its quotes
//   (error C2026 above 16,380);
// - a joined string's bytes: the literals that only white space and
//   comments separate, joined as translation phase 6 joins them, escapes
//   decoded, the NUL included (fatal error C1091 above 65,535 before Visual
//   Studio 2022 17.0), counted in code units of the prefix's width (1 for
//   none and u8, 2 for u and L as on Windows, 4 for U).
//
// Without options it prints one line a file:
//   FILE: L literals, longest C characters (line N); J joined strings, longest B bytes (line M)
// (line numbers are where the literal or joined string starts; 0 without
// any). With --max-literal or --max-joined it prints nothing when every
// literal and joined string is within the limit, and otherwise exits with
// status 1 after one line for the first violation in each file:
//   FILE:LINE: literal of C characters between its quotes, above N
//   FILE:LINE: joined string of B bytes with its NUL, above N
// Exit status 2: a file that cannot be read, a literal left open, or wrong
// usage.

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

bool is_identifier_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_hex_digit(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool is_line_end(char c) { return c == '\n' || c == '\r'; }

// The length of a line end at text[i] (LF, CR or CR LF), 0 where there is none.
std::size_t line_end_length(const std::string& text, std::size_t i) {
    if (i >= text.size() || !is_line_end(text[i])) {
        return 0;
    }
    return text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
}

// The length of a splice (a backslash and a line end) at text[i], or 0.
std::size_t splice_length(const std::string& text, std::size_t i) {
    if (i >= text.size() || text[i] != '\\') {
        return 0;
    }
    const std::size_t end = line_end_length(text, i + 1);
    return end != 0 ? 1 + end : 0;
}

// The UTF-8 bytes of code point `code`.
std::size_t utf8_length(unsigned long code) {
    return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

// The code units that the code point `code` takes in a literal whose code
// units are `width` bytes.
std::size_t code_units(unsigned long code, int width) {
    if (width == 1) {
        return utf8_length(code);
    }
    if (width == 2) {
        return code >= 0x10000 ? 2 : 1;
    }
    return 1;
}

// One file's scan: every literal's characters and every joined string's
// bytes, handed to `literal` and `joined` with the line each starts on.
// Returns false, with `why` set, on a literal left open.
template <typename Literal, typename Joined>
bool scan(const std::string& text, Literal literal, Joined joined, std::string& why,
          std::size_t& why_line) {
    std::size_t line = 1;
    std::size_t i = 0;
    bool line_start = true;  // only white space so far on this line
    bool directive = false;  // inside a preprocessor directive
    bool in_joined = false;  // a joined string is open
    std::size_t joined_units = 0;
    int joined_width = 1;
    std::size_t joined_line = 0;
    const auto end_joined = [&]() {
        if (in_joined) {
            joined((joined_units + 1) * static_cast<std::size_t>(joined_width), joined_line);
            in_joined = false;
        }
    };
    // Moves past a line end at i, which ends a directive.
    const auto new_line = [&](std::size_t length) {
        i += length;
        ++line;
        line_start = true;
        if (directive) {
            directive = false;
            end_joined();
        }
    };
    while (i < text.size()) {
        const char c = text[i];
        if (const std::size_t splice = splice_length(text, i)) {
            i += splice;
            ++line;
            continue;
        }
        if (const std::size_t end = line_end_length(text, i)) {
            new_line(end);
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\f' || c == '\v') {
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            // To the line end that no splice continues; the line end itself
            // is handled above.
            while (i < text.size() && !is_line_end(text[i])) {
                if (const std::size_t splice = splice_length(text, i)) {
                    i += splice;
                    ++line;
                } else {
                    ++i;
                }
            }
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            i += 2;
            while (i < text.size() &&
                   !(text[i] == '*' && i + 1 < text.size() && text[i + 1] == '/')) {
                const std::size_t end = line_end_length(text, i);
                line += end != 0 ? 1 : 0;
                i += end != 0 ? end : 1;
            }
            i += 2;
            continue;
        }
        const bool was_line_start = line_start;
        line_start = false;
        if (c == '#' && was_line_start) {
            directive = true;
            end_joined();
            std::size_t j = i + 1;
            while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) {
                ++j;
            }
            if (text.compare(j, 7, "include") == 0) {
                // The header name is no literal: skip to the line end.
                while (j < text.size() && !is_line_end(text[j])) {
                    ++j;
                }
            }
            i = j;
            continue;
        }
        if (is_digit(c) || (c == '.' && i + 1 < text.size() && is_digit(text[i + 1]))) {
            // A preprocessing number, with its digit separators and exponents.
            ++i;
            while (i < text.size()) {
                const char d = text[i];
                const bool has_next = i + 1 < text.size();
                const bool signed_exponent = (d == 'e' || d == 'E' || d == 'p' || d == 'P') &&
                                             has_next && (text[i + 1] == '+' || text[i + 1] == '-');
                const bool digit_separator =
                    d == '\'' && has_next && is_identifier_character(text[i + 1]);
                if (signed_exponent || digit_separator) {
                    i += 2;
                } else if (is_identifier_character(d) || d == '.') {
                    ++i;
                } else {
                    break;
                }
            }
            end_joined();
            continue;
        }
        // An identifier, which may be the encoding prefix of a literal.
        std::size_t word_end = i;
        while (word_end < text.size() && is_identifier_character(text[word_end])) {
            ++word_end;
        }
        const std::string word = text.substr(i, word_end - i);
        const bool quoted =
            word_end < text.size() && (text[word_end] == '"' || text[word_end] == '\'');
        const bool raw = !word.empty() && word.back() == 'R';
        const std::string prefix = raw ? word.substr(0, word.size() - 1) : word;
        const bool is_prefix =
            prefix.empty() || prefix == "u8" || prefix == "u" || prefix == "U" || prefix == "L";
        if (!word.empty() && !(quoted && is_prefix)) {
            i = word_end;
            end_joined();
            continue;
        }
        if (word.empty() && c != '"' && c != '\'') {
            ++i;  // punctuation
            end_joined();
            continue;
        }
        const char quote = text[word_end];
        const int width = prefix == "u" || prefix == "L" ? 2 : prefix == "U" ? 4 : 1;
        const std::size_t start_line = line;
        std::size_t units = 0;  // code units of the literal's value
        std::size_t open = word_end + 1;
        std::size_t j = open;
        std::size_t characters = 0;
        if (raw && quote == '"') {
            const std::size_t paren = text.find('(', open);
            if (paren == std::string::npos) {
                why = "raw string without its (";
                why_line = start_line;
                return false;
            }
            const std::string closing = ")" + text.substr(open, paren - open) + "\"";
            const std::size_t close = text.find(closing, paren);
            if (close == std::string::npos) {
                why = "raw string left open";
                why_line = start_line;
                return false;
            }
            for (std::size_t k = paren + 1; k < close; ++k) {
                const auto byte = static_cast<unsigned char>(text[k]);
                line += text[k] == '\n' ? 1 : 0;
                // A raw string keeps its line ends as LF, and counts code
                // points in the wider forms.
                if (width == 1 || (byte & 0xC0) != 0x80) {
                    ++units;
                }
            }
            characters = close + closing.size() - 1 - open;
            j = close + closing.size();
        } else {
            while (j < text.size() && text[j] != quote) {
                if (is_line_end(text[j])) {
                    why = "literal left open at the line end";
                    why_line = start_line;
                    return false;
                }
                if (const std::size_t splice = splice_length(text, j)) {
                    j += splice;
                    ++line;
                    continue;
                }
                if (text[j] == '\\' && j + 1 < text.size()) {
                    const char e = text[j + 1];
                    j += 2;
                    if (e >= '0' && e <= '7') {
                        for (int k = 0;
                             k < 2 && j < text.size() && text[j] >= '0' && text[j] <= '7'; ++k) {
                            ++j;
                        }
                        ++units;
                    } else if (e == 'x') {
                        while (j < text.size() && is_hex_digit(text[j])) {
                            ++j;
                        }
                        ++units;
                    } else if (e == 'u' || e == 'U') {
                        const std::size_t digits = e == 'u' ? 4 : 8;
                        const unsigned long code =
                            std::strtoul(text.substr(j, digits).c_str(), nullptr, 16);
                        j += digits;
                        units += code_units(code, width);
                    } else {
                        ++units;
                    }
                    continue;
                }
                const auto byte = static_cast<unsigned char>(text[j]);
                if (width == 1 || (byte & 0xC0) != 0x80) {
                    // A wide literal holds a code unit for each code point
                    // (two above U+FFFF in UTF-16, not told apart here).
                    ++units;
                }
                ++j;
            }
            if (j >= text.size()) {
                why = "literal left open at the end of the file";
                why_line = start_line;
                return false;
            }
            characters = j - open;
            ++j;
        }
        i = j;
        if (quote == '\'') {
            end_joined();
            continue;
        }
        literal(characters, start_line);
        if (!in_joined) {
            in_joined = true;
            joined_units = 0;
            joined_width = width;
            joined_line = start_line;
        }
        joined_units += units;
        joined_width = width > joined_width ? width : joined_width;
    }
    end_joined();
    return true;
}

int usage() {
    std::cerr << "usage: msvc_limits [--max-literal N] [--max-joined N] [--] FILE...\n";
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    std::size_t max_literal = 0;  // 0: not checked
    std::size_t max_joined = 0;
    std::vector<std::string> files;
    bool options = true;
    for (int a = 1; a < argc; ++a) {
        const std::string argument = argv[a];
        if (options && argument == "--") {
            options = false;
        } else if (options && (argument == "--max-literal" || argument == "--max-joined")) {
            char* end = nullptr;
            const unsigned long long value =
                a + 1 < argc ? std::strtoull(argv[a + 1], &end, 10) : 0;
            if (a + 1 >= argc || end == argv[a + 1] || *end != '\0' || value == 0) {
                return usage();
            }
            (argument == "--max-literal" ? max_literal : max_joined) = value;
            ++a;
        } else if (options && argument.size() > 1 && argument[0] == '-') {
            return usage();
        } else {
            files.push_back(argument);
        }
    }
    if (files.empty()) {
        return usage();
    }
    const bool checking = max_literal != 0 || max_joined != 0;
    int status = 0;
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        if (!in.is_open() || in.bad()) {
            std::cerr << "msvc_limits: " << file << ": cannot read\n";
            return 2;
        }
        std::size_t literals = 0;
        std::size_t longest = 0;
        std::size_t longest_line = 0;
        std::size_t joined_strings = 0;
        std::size_t longest_joined = 0;
        std::size_t longest_joined_line = 0;
        std::string violation;
        std::size_t violation_line = 0;
        const auto note = [&](const std::string& what, std::size_t line) {
            if (violation.empty() || line < violation_line) {
                violation = what;
                violation_line = line;
            }
        };
        std::string why;
        std::size_t why_line = 0;
        const bool scanned = scan(
            text,
            [&](std::size_t characters, std::size_t line) {
                ++literals;
                if (characters > longest || literals == 1) {
                    longest = characters;
                    longest_line = line;
                }
                if (max_literal != 0 && characters > max_literal) {
                    note("literal of " + std::to_string(characters) +
                             " characters between its quotes, above " + std::to_string(max_literal),
                         line);
                }
            },
            [&](std::size_t bytes, std::size_t line) {
                ++joined_strings;
                if (bytes > longest_joined || joined_strings == 1) {
                    longest_joined = bytes;
                    longest_joined_line = line;
                }
                if (max_joined != 0 && bytes > max_joined) {
                    note("joined string of " + std::to_string(bytes) +
                             " bytes with its NUL, above " + std::to_string(max_joined),
                         line);
                }
            },
            why, why_line);
        if (!scanned) {
            std::cerr << "msvc_limits: " << file << ':' << why_line << ": " << why << '\n';
            return 2;
        }
        if (!violation.empty()) {
            std::cout << file << ':' << violation_line << ": " << violation << '\n';
            status = 1;
        } else if (!checking) {
            std::cout << file << ": " << literals << " literals, longest " << longest
                      << " characters (line " << longest_line << "); " << joined_strings
                      << " joined strings, longest " << longest_joined << " bytes (line "
                      << longest_joined_line << ")\n";
        }
    }
    return status;
}
