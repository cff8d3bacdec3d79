/* The header from C, as a program uses it: one lookup by path and a walk
   over the index. */
#include "assets.h"

/* The size of the resource at path, or -1 when there is none. */
long resource_size(const char* path) {
    const struct assets_resource* resource = assets_find(path);
    return resource != NULL ? (long)resource->size : -1L;
}

/* The bytes of every resource together. */
size_t total_size(void) {
    size_t total = 0;
    size_t i;
    for (i = 0; i < assets_resource_count; ++i) {
        total += assets_resources[i].size;
    }
    return total;
}
