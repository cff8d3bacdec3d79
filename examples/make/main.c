/* Prints the poem that the build embedded as one include file; with a path,
   the file of that path from the assets the build embedded as a resource
   library; with --list, every asset's path. */
#include <stdio.h>
#include <string.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "assets.h"

static const char poem[] =
#include "poem.txt.inc"
    ;

/* Writes the bytes as they are, without line-end translation. */
static int print(const char* data, size_t size) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    if (fwrite(data, 1, size, stdout) != size || fflush(stdout) != 0) {
        perror("show");
        return 1;
    }
    return 0;
}

int main(int argc, char** argv) {
    const struct assets_resource* resource;
    size_t i;
    if (argc < 2) {
        return print(poem, sizeof poem - 1);
    }
    if (strcmp(argv[1], "--list") == 0) {
        for (i = 0; i < assets_resource_count; ++i) {
            printf("%s\n", assets_resources[i].path);
        }
        return fflush(stdout) == 0 ? 0 : 1;
    }
    resource = assets_find(argv[1]);
    if (resource == NULL) {
        fprintf(stderr, "show: no asset is named %s\n", argv[1]);
        return 1;
    }
    return print(resource->data, resource->size);
}
