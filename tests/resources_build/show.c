/* The resources of one library, for resources_build_test.sh: with no
   argument, every path followed by a NUL, in the library's order; with a
   path, that resource's bytes (exit status 3 when there is none). The
   library is named by two definitions: RES_HEADER, its header as a string,
   and RES_NS, its namespace. */
#include <stdio.h>

#define RES_JOIN(a, b) a##b
#define RES_NAME(a, b) RES_JOIN(a, b)
#define RES(name) RES_NAME(RES_NS, name)

#include RES_HEADER

int main(int argc, char** argv) {
    size_t i;
    if (argc > 1) {
        const struct RES(_resource)* resource = RES(_find)(argv[1]);
        if (resource == NULL) {
            return 3;
        }
        return fwrite(resource->data, 1, resource->size, stdout) == resource->size ? 0 : 1;
    }
    for (i = 0; i < RES(_resource_count); ++i) {
        fputs(RES(_resources)[i].path, stdout);
        putchar('\0');
    }
    return fflush(stdout) == 0 ? 0 : 1;
}
