/* index digests FOLDER: for each resource of the library "fixtures", in
   index order, prints its SHA-256 as sha256sum prints a file's ("HEX  ./PATH")
   and writes its bytes into FOLDER, as a file named by its position. Fails
   when its etag is not its digest's 64 hex digits between double quotes,
   when fixtures_find does not give it by its path, when the index is out of
   path order, or when a NUL does not follow its bytes.
   index find: for each line of standard input that fixtures_find finds,
   prints the line; fails when the resource found has another path.
   With INDEX_FROM_DLL, the index is index_table()'s, which the program that
   loads the library from a DLL defines (resources_dll_loader.c). C89. */
#include <stdio.h>
#include <string.h>

#include "fixtures.h"

#ifdef INDEX_FROM_DLL
const struct fixtures_resource* index_table(size_t* count);
#else
static const struct fixtures_resource* index_table(size_t* count) {
    *count = fixtures_resource_count;
    return fixtures_resources;
}
#endif

static int digests(const char* folder) {
    size_t count = 0;
    const struct fixtures_resource* resources = index_table(&count);
    size_t i, j;
    for (i = 0; i < count; ++i) {
        const struct fixtures_resource* resource = &resources[i];
        char hex[65];
        char name[4096];
        FILE* file;
        for (j = 0; j < 32; ++j) {
            sprintf(hex + 2 * j, "%02x", (unsigned)resource->sha256[j]);
        }
        if (strlen(resource->etag) != 66 || resource->etag[0] != '"' ||
            strncmp(resource->etag + 1, hex, 64) != 0 || resource->etag[65] != '"') {
            fprintf(stderr, "index: %s: the ETag %s is not the digest %s\n", resource->path,
                    resource->etag, hex);
            return 1;
        }
        if (fixtures_find(resource->path) != resource) {
            fprintf(stderr, "index: fixtures_find(\"%s\") is not that resource\n", resource->path);
            return 1;
        }
        if (i > 0 && strcmp(resources[i - 1].path, resource->path) >= 0) {
            fprintf(stderr, "index: %s is out of order\n", resource->path);
            return 1;
        }
        if (resource->data[resource->size] != '\0') {
            fprintf(stderr, "index: %s is not followed by a NUL\n", resource->path);
            return 1;
        }
        sprintf(name, "%.4000s/%u", folder, (unsigned)i);
        file = fopen(name, "wb");
        if (file == NULL || fwrite(resource->data, 1, resource->size, file) != resource->size ||
            fclose(file) != 0) {
            fprintf(stderr, "index: %s: cannot write\n", name);
            return 1;
        }
        printf("%s  ./%s\n", hex, resource->path);
    }
    return 0;
}

static int find(void) {
    char line[4096];
    while (fgets(line, sizeof line, stdin) != NULL) {
        const struct fixtures_resource* found;
        line[strcspn(line, "\n")] = '\0';
        found = fixtures_find(line);
        if (found != NULL && strcmp(found->path, line) != 0) {
            fprintf(stderr, "index: fixtures_find(\"%s\") gives %s\n", line, found->path);
            return 1;
        }
        if (found != NULL) {
            printf("%s\n", line);
        }
    }
    return fixtures_find(NULL) == NULL ? 0 : 1;
}

int main(int argc, char* argv[]) {
    int status;
    if (argc == 3 && strcmp(argv[1], "digests") == 0) {
        status = digests(argv[2]);
    } else if (argc == 2 && strcmp(argv[1], "find") == 0) {
        status = find();
    } else {
        fprintf(stderr, "usage: index digests FOLDER | index find\n");
        return 2;
    }
    return fflush(stdout) == 0 ? status : 1;
}
