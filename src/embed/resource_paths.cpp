#include "resource_paths.h"

#include <algorithm>
#include <cstddef>

namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// `path` without a trailing separator, so that "/a/b/" holds what "/a/b" does.
std::filesystem::path without_trailing_separator(const std::filesystem::path& path) {
    return path.has_relative_path() && !path.has_filename() ? path.parent_path() : path;
}

}  // namespace

std::string resource_path(const std::filesystem::path& file,
                          const std::vector<std::filesystem::path>& bases) {
    for (const std::filesystem::path& base : bases) {
        const std::filesystem::path relative =
            file.lexically_relative(without_trailing_separator(base));
        if (!relative.empty() && *relative.begin() != ".." && relative != ".") {
            return relative.generic_u8string();
        }
    }
    return file.filename().u8string();
}

std::vector<std::filesystem::path> bases_left_out(const std::filesystem::path& folder,
                                                  const std::vector<std::filesystem::path>& bases) {
    const std::filesystem::path walked = without_trailing_separator(folder);
    std::vector<std::filesystem::path> left_out;
    for (const std::filesystem::path& base : bases) {
        const std::filesystem::path relative =
            walked.lexically_relative(without_trailing_separator(base));
        if (!relative.empty() && *relative.begin() != "..") {
            return left_out;
        }
        left_out.push_back(without_trailing_separator(base));
    }
    return {};
}

bool glob_matches(const std::string& glob, const std::string& path) {
    // The glob as tokens: a byte (0 to 255), or one of these.
    constexpr int one = 256;      // '?'
    constexpr int run = 257;      // '*'
    constexpr int any_run = 258;  // "**"
    constexpr int folders = 259;  // "**/" at a folder's start: whole folders, or none
    std::vector<int> tokens;
    for (std::size_t i = 0; i < glob.size(); ++i) {
        const char c = glob[i];
        if (c == '*' && i + 1 < glob.size() && glob[i + 1] == '*') {
            const bool whole =
                (i == 0 || glob[i - 1] == '/') && i + 2 < glob.size() && glob[i + 2] == '/';
            tokens.push_back(whole ? folders : any_run);
            i += whole ? 2 : 1;
        } else if (c == '*') {
            tokens.push_back(run);
        } else if (c == '?') {
            tokens.push_back(one);
        } else {
            tokens.push_back(static_cast<unsigned char>(c));
        }
    }
    // rest[j]: the tokens after the one at hand match path[j..]; here[j]:
    // the tokens from the one at hand do. Filled from the glob's end, so the
    // time is the product of the sizes whatever the stars.
    const std::size_t size = path.size();
    std::vector<char> rest(size + 1, 0);
    std::vector<char> here(size + 1, 0);
    rest[size] = 1;
    for (std::size_t t = tokens.size(); t-- > 0;) {
        const int token = tokens[t];
        bool to_slash = false;  // for "**/": some '/' at or after j ends the folders
        for (std::size_t j = size + 1; j-- > 0;) {
            const bool more = j < size;
            bool match = false;
            if (token == run) {
                match = rest[j] != 0 || (more && path[j] != '/' && here[j + 1] != 0);
            } else if (token == any_run) {
                match = rest[j] != 0 || (more && here[j + 1] != 0);
            } else if (token == folders) {
                to_slash = more && ((path[j] == '/' && rest[j + 1] != 0) || to_slash);
                match = rest[j] != 0 || to_slash;
            } else if (more) {
                const bool byte_matches =
                    token == one ? path[j] != '/' : static_cast<unsigned char>(path[j]) == token;
                match = byte_matches && rest[j + 1] != 0;
            }
            here[j] = match ? 1 : 0;
        }
        rest.swap(here);
    }
    return rest[0] != 0;
}

std::string prefix_fault(const std::string& prefix) {
    if (prefix.find_first_of("\\;\n\r") != std::string::npos) {
        return "holds a backslash, a ';' or a line end";
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(prefix.find('/', start), prefix.size());
        const std::string name = prefix.substr(start, end - start);
        if (name.empty()) {
            return "is not folder names separated by single '/', without one at either end";
        }
        if (name == "." || name == "..") {
            return "holds a folder named \"" + name + "\"";
        }
        if (end == prefix.size()) {
            return "";
        }
        start = end + 1;
    }
}

bool is_identifier(const std::string& name) {
    return !name.empty() && !is_digit(name[0]) && std::all_of(name.begin(), name.end(), [](char c) {
        return is_letter(c) || is_digit(c) || c == '_';
    });
}

std::string identifier_of(const std::string& name) {
    std::string identifier = !name.empty() && is_digit(name[0]) ? "_" : "";
    for (const char c : name) {
        identifier += is_letter(c) || is_digit(c) ? c : '_';
    }
    return identifier;
}
