/* The resources of two libraries through the C interface, for
   examples_test.sh:
     dump LIBRARY list        every path and size, in the order of the array
     dump LIBRARY get PATH    the bytes of PATH (exit status 3 when none)
     dump LIBRARY terminated  whether every resource ends with a NUL
   LIBRARY is web or bytes_lib. */
#include <stdio.h>
#include <string.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "bytes-lib.h"
#include "site.h"

/* The commands for the namespace ns. */
#define COMMANDS(ns)                                                                               \
    static int ns##_command(const char* command, const char* path) {                               \
        const struct ns##_resource* resource;                                                      \
        size_t i;                                                                                  \
        if (strcmp(command, "list") == 0) {                                                        \
            for (i = 0; i < ns##_resource_count; ++i) {                                            \
                printf("%s %lu\n", ns##_resources[i].path, (unsigned long)ns##_resources[i].size); \
            }                                                                                      \
            return 0;                                                                              \
        }                                                                                          \
        if (strcmp(command, "terminated") == 0) {                                                  \
            for (i = 0; i < ns##_resource_count; ++i) {                                            \
                if (ns##_resources[i].data[ns##_resources[i].size] != '\0') {                      \
                    printf("no NUL after %s\n", ns##_resources[i].path);                           \
                    return 1;                                                                      \
                }                                                                                  \
            }                                                                                      \
            printf("terminated\n");                                                                \
            return 0;                                                                              \
        }                                                                                          \
        if (strcmp(command, "get") == 0 && path != NULL) {                                         \
            resource = ns##_find(path);                                                            \
            if (resource == NULL) {                                                                \
                return 3;                                                                          \
            }                                                                                      \
            return fwrite(resource->data, 1, resource->size, stdout) == resource->size ? 0 : 1;    \
        }                                                                                          \
        return 2;                                                                                  \
    }

COMMANDS(web)
COMMANDS(bytes_lib)

int main(int argc, char** argv) {
    int status = 2;
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    if (argc < 3) {
        fprintf(stderr, "usage: dump web|bytes_lib list|terminated|get PATH\n");
        return 2;
    }
    if (strcmp(argv[1], "web") == 0) {
        status = web_command(argv[2], argc > 3 ? argv[3] : NULL);
    } else if (strcmp(argv[1], "bytes_lib") == 0) {
        status = bytes_lib_command(argv[2], argc > 3 ? argv[3] : NULL);
    }
    if (fflush(stdout) != 0) {
        return 1;
    }
    return status;
}
