#include "manifest.h"

#include <cstddef>

namespace {

// The length of the valid UTF-8 sequence at `at` (RFC 3629: no overlong
// form, no surrogate, nothing above U+10FFFF), or 0 where the byte there
// begins none. The lead byte gives the length and the range that the
// second byte must fall in, which rules out the overlong forms (E0 and F0
// leads need a second byte of at least A0 and 90), the surrogates (ED,
// at most 9F) and the code points past U+10FFFF (F4, at most 8F); every
// further byte is 80 to BF.
std::size_t utf8_length(std::string_view bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
    const unsigned lead = byte(0);
    std::size_t length = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return 0;
    }
    if (bytes.size() - at < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

void append_escape(std::string& text, unsigned char byte) {
    const char* const digits = "0123456789abcdef";
    text += "\\u00";
    text += digits[byte >> 4U];
    text += digits[byte & 0x0FU];
}

}  // namespace

std::string json_string(std::string_view bytes) {
    std::string text = "\"";
    text.reserve(bytes.size() + 2);
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = utf8_length(bytes, i);
        if (byte == '"' || byte == '\\') {
            text += '\\';
            text += bytes[i];
        } else if (length == 0 || byte < 0x20 || byte == 0x7F) {
            append_escape(text, byte);
        } else {
            text.append(bytes, i, length);
        }
        i += length != 0 ? length : 1;
    }
    return text + '"';
}

void write_manifest(std::ostream& out, const std::vector<manifest_entry>& resources) {
    // Built as one text and written as bytes, so that neither the stream's
    // locale nor its flags (width, fill, digit grouping) can change them.
    std::string text = "{\n  \"resources\": [";
    const char* separator = "\n";
    for (const manifest_entry& resource : resources) {
        text += separator;
        text += R"(    {"path": )" + json_string(resource.path);
        text += R"(, "size": )" + std::to_string(resource.size);
        text += R"(, "sha256": ")" + sha256_hex(resource.sha256);
        text += R"(", "source": )" + json_string(resource.source) + "}";
        separator = ",\n";
    }
    text += resources.empty() ? "]\n}\n" : "\n  ]\n}\n";
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}
