#include "messages.h"

#include <iostream>

std::string shown_name(const char* name) {
    const auto is_control = [](unsigned char byte) { return byte < 0x20 || byte == 0x7F; };
    bool has_control = false;
    for (const char* p = name; *p != '\0'; ++p) {
        has_control = has_control || is_control(static_cast<unsigned char>(*p));
    }
    if (!has_control) {
        return name;
    }
    const char* const letters = "abtnvfr";  // the escapes of bytes 7 to 13
    std::string shown = "'";
    bool escaping = false;  // inside $'...'
    for (const char* p = name; *p != '\0'; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (is_control(byte)) {
            if (!escaping) {
                shown += "'$'";
                escaping = true;
            }
            shown += '\\';
            if (byte >= 7 && byte <= 13) {
                shown += letters[byte - 7];
            } else {
                shown += static_cast<char>('0' + (byte >> 6));
                shown += static_cast<char>('0' + ((byte >> 3) & 7));
                shown += static_cast<char>('0' + (byte & 7));
            }
        } else if (byte == '\'') {
            shown += "'\\''";
            escaping = false;
        } else {
            if (escaping) {
                shown += "''";
                escaping = false;
            }
            shown += *p;
        }
    }
    return shown + "'";
}

int report(const std::string& program, const std::string& file, const std::string& why) {
    std::cerr << program + ": " + file + ": " + why + '\n';
    return 1;
}
