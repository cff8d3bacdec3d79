/* Answers one HTTP request for an embedded file: reads the request (its
   request line and headers) from the file named on the command line, or
   from standard input, and writes the response to standard output. The
   answer function works on bytes in memory: no sockets, no server library. */
#include <ctype.h>
#include <stdio.h>
#include <string.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "assets.h"

/* A run of bytes, not NUL-terminated. */
struct text {
    const char* at;
    size_t size;
};

static const struct {
    const char* extension;
    const char* type;
} content_types[] = {
    {".html", "text/html; charset=utf-8"},
    {".css", "text/css"},
    {".js", "text/javascript"},
    {".json", "application/json"},
    {".txt", "text/plain; charset=utf-8"},
    {".sql", "application/sql"},
    {".png", "image/png"},
    {".svg", "image/svg+xml"},
};

static const char* content_type(const char* path) {
    const char* dot = strrchr(path, '.');
    size_t i;
    for (i = 0; dot != NULL && i < sizeof content_types / sizeof content_types[0]; ++i) {
        if (strcmp(dot, content_types[i].extension) == 0) return content_types[i].type;
    }
    return "application/octet-stream";
}

/* The line at the start of *rest, without its line end; *rest is what follows. */
static struct text next_line(struct text* rest) {
    struct text line = *rest;
    const char* end = rest->size > 0 ? memchr(rest->at, '\n', rest->size) : NULL;
    line.size = end != NULL ? (size_t)(end - rest->at) : rest->size;
    rest->at += end != NULL ? line.size + 1 : line.size;
    rest->size -= end != NULL ? line.size + 1 : line.size;
    if (line.size > 0 && line.at[line.size - 1] == '\r') --line.size;
    return line;
}

/* The word at the start of *line, up to a space; *line is what follows it. */
static struct text next_word(struct text* line) {
    struct text word = *line;
    const char* space = line->size > 0 ? memchr(line->at, ' ', line->size) : NULL;
    word.size = space != NULL ? (size_t)(space - line->at) : line->size;
    line->at += space != NULL ? word.size + 1 : word.size;
    line->size -= space != NULL ? word.size + 1 : word.size;
    return word;
}

static int is(struct text word, const char* s) {
    return word.size == strlen(s) && memcmp(word.at, s, word.size) == 0;
}

/* Whether s occurs in text. */
static int contains(struct text text, const char* s) {
    size_t n = strlen(s), i;
    for (i = 0; i + n <= text.size; ++i) {
        if (memcmp(text.at + i, s, n) == 0) return 1;
    }
    return 0;
}

/* The value of the header named name (any case) in the header lines of
   rest, without the spaces around it; at is NULL when there is none. */
static struct text header(struct text rest, const char* name) {
    struct text line, none = {NULL, 0};
    size_t n = strlen(name), i;
    while ((line = next_line(&rest)).size > 0) {
        for (i = 0; i < n && i < line.size; ++i) {
            if (tolower((unsigned char)line.at[i]) != tolower((unsigned char)name[i])) break;
        }
        if (i < n || line.size == n || line.at[n] != ':') continue;
        line.at += n + 1;
        line.size -= n + 1;
        while (line.size > 0 && (line.at[0] == ' ' || line.at[0] == '\t')) ++line.at, --line.size;
        while (line.size > 0 && (line.at[line.size - 1] == ' ' || line.at[line.size - 1] == '\t'))
            --line.size;
        return line;
    }
    return none;
}

/* Writes to out the response to the request in request[0..size), and
   returns its status. */
static int answer(const char* request, size_t size, FILE* out) {
    struct text rest = {request, size}, line = next_line(&rest);
    struct text method = next_word(&line), target = next_word(&line), if_none_match;
    const struct assets_resource* file = NULL;
    char path[256];
    int head = is(method, "HEAD");

    if (!head && !is(method, "GET")) {
        fputs("HTTP/1.1 405 Method Not Allowed\r\nAllow: GET, HEAD\r\nContent-Length: 0\r\n\r\n",
              out);
        return 405;
    }
    /* "/assets/sql/orders.sql" is the resource "assets/sql/orders.sql". */
    if (target.size > 1 && target.at[0] == '/' && target.size <= sizeof path) {
        memcpy(path, target.at + 1, target.size - 1);
        path[target.size - 1] = '\0';
        file = assets_find(path);
    }
    if (file == NULL) {
        fputs("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", out);
        return 404;
    }
    /* The tag holds hex digits alone between its quotes: found in the
       header, it is one of the header's tags, strong or weak. */
    if_none_match = header(rest, "If-None-Match");
    if (if_none_match.at != NULL &&
        (is(if_none_match, "*") || contains(if_none_match, file->etag))) {
        fprintf(out, "HTTP/1.1 304 Not Modified\r\nETag: %s\r\n\r\n", file->etag);
        return 304;
    }
    fprintf(out, "HTTP/1.1 200 OK\r\nContent-Type: %s\r\nContent-Length: %lu\r\nETag: %s\r\n\r\n",
            content_type(file->path), (unsigned long)file->size, file->etag);
    if (!head) fwrite(file->data, 1, file->size, out);
    return 200;
}

int main(int argc, char** argv) {
    static char request[16384];
    FILE* in = argc > 1 ? fopen(argv[1], "rb") : stdin;
    size_t size;
    if (in == NULL) {
        perror(argv[1]);
        return 1;
    }
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    size = fread(request, 1, sizeof request, in);
    answer(request, size, stdout);
    return fflush(stdout) == 0 ? 0 : 1;
}
