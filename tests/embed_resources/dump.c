/* dump dump FOLDER (as views.cpp takes it): writes each resource of the
   library "fixtures" into FOLDER, as a file named by its position in the index, and prints
   "POSITION PATH" for each. Fails when the index is out of path order, when
   fixtures_find does not give each resource by its path, or when a resource
   is not followed by a NUL. */
#include <stdio.h>
#include <string.h>

#include "fixtures.h"

int main(int argc, char* argv[]) {
    size_t i;
    if (argc != 3 || strcmp(argv[1], "dump") != 0) {
        fprintf(stderr, "usage: dump dump FOLDER\n");
        return 2;
    }
    for (i = 0; i < fixtures_resource_count; ++i) {
        const struct fixtures_resource* resource = &fixtures_resources[i];
        char name[4096];
        FILE* file;
        if (fixtures_find(resource->path) != resource) {
            fprintf(stderr, "dump: fixtures_find(\"%s\") is not that resource\n", resource->path);
            return 1;
        }
        if (i > 0 && strcmp(fixtures_resources[i - 1].path, resource->path) >= 0) {
            fprintf(stderr, "dump: %s is out of order\n", resource->path);
            return 1;
        }
        if (resource->data[resource->size] != '\0') {
            fprintf(stderr, "dump: %s is not followed by a NUL\n", resource->path);
            return 1;
        }
        sprintf(name, "%s/%u", argv[2], (unsigned)i);
        file = fopen(name, "wb");
        if (file == NULL || fwrite(resource->data, 1, resource->size, file) != resource->size ||
            fclose(file) != 0) {
            fprintf(stderr, "dump: %s: cannot write\n", name);
            return 1;
        }
        printf("%u %s\n", (unsigned)i, resource->path);
    }
    if (fixtures_find("no such resource") != NULL || fixtures_find(NULL) != NULL) {
        fprintf(stderr, "dump: fixtures_find found what is not there\n");
        return 1;
    }
    return 0;
}
