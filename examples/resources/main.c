/* Prints the embedded file named on the command line, or, with none, lists
   every embedded file with its size. */
#include <stdio.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "assets.h"

int main(int argc, char** argv) {
    const struct assets_resource* resource;
    size_t i;
    if (argc < 2) {
        for (i = 0; i < assets_resource_count; ++i) {
            printf("%8lu %s\n", (unsigned long)assets_resources[i].size, assets_resources[i].path);
        }
        return fflush(stdout) == 0 ? 0 : 1;
    }
    resource = assets_find(argv[1]);
    if (resource == NULL) {
        fprintf(stderr, "show: no embedded file is named %s\n", argv[1]);
        return 1;
    }
#ifdef _WIN32
    /* The bytes as they are, without line-end translation. */
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    if (fwrite(resource->data, 1, resource->size, stdout) != resource->size ||
        fflush(stdout) != 0) {
        perror("show");
        return 1;
    }
    return 0;
}
