// serve.c in C++17: answers one HTTP request for an embedded file, read
// from the file named on the command line or from standard input, on
// standard output. The answer function works on bytes in memory: no
// sockets, no server library.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "assets.h"

namespace {

std::string_view content_type(std::string_view path) {
    static constexpr std::string_view types[][2] = {
        {".html", "text/html; charset=utf-8"},
        {".css", "text/css"},
        {".js", "text/javascript"},
        {".json", "application/json"},
        {".txt", "text/plain; charset=utf-8"},
        {".sql", "application/sql"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
    };
    const std::size_t dot = path.rfind('.');
    for (const auto& type : types) {
        if (dot != std::string_view::npos && path.substr(dot) == type[0]) return type[1];
    }
    return "application/octet-stream";
}

// The line at the start of rest, without its line end; rest is what follows.
std::string_view next_line(std::string_view& rest) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The value of the header named name (any case) in the header lines of rest.
std::optional<std::string_view> header(std::string_view rest, std::string_view name) {
    for (std::string_view line; !(line = next_line(rest)).empty();) {
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos && same_name(line.substr(0, colon), name))
            return trim(line.substr(colon + 1));
    }
    return std::nullopt;
}

// The response to the request (its request line and headers).
std::string answer(std::string_view request) {
    std::string_view line = next_line(request);
    const std::string_view method = line.substr(0, line.find(' '));
    line.remove_prefix(std::min(line.size(), method.size() + 1));
    const std::string_view target = line.substr(0, line.find(' '));
    if (method != "GET" && method != "HEAD")
        return "HTTP/1.1 405 Method Not Allowed\r\nAllow: GET, HEAD\r\nContent-Length: 0\r\n\r\n";
    // "/assets/sql/orders.sql" is the resource "assets/sql/orders.sql".
    const assets_resource* file =
        target.size() > 1 && target[0] == '/' ? assets::find(target.substr(1)) : nullptr;
    if (file == nullptr) return "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
    // The tag holds hex digits alone between its quotes: found in the
    // header, it is one of the header's tags, strong or weak.
    const std::string etag = file->etag;
    const std::optional<std::string_view> if_none_match = header(request, "If-None-Match");
    if (if_none_match &&
        (*if_none_match == "*" || if_none_match->find(etag) != std::string_view::npos))
        return "HTTP/1.1 304 Not Modified\r\nETag: " + etag + "\r\n\r\n";
    std::string response = "HTTP/1.1 200 OK\r\nContent-Type: ";
    response += content_type(file->path);
    response +=
        "\r\nContent-Length: " + std::to_string(file->size) + "\r\nETag: " + etag + "\r\n\r\n";
    if (method == "GET") response += assets::view(*file);
    return response;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::ifstream file;
    if (argc > 1) {
        file.open(argv[1], std::ios::binary);
        if (!file) {
            std::cerr << "serve_cpp: cannot read " << argv[1] << '\n';
            return 1;
        }
    }
    std::istream& in = argc > 1 ? file : std::cin;
    const std::string request{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::cout << answer(request) << std::flush;
    return std::cout ? 0 : 1;
}
