/* Prints the resource of the installed library site named on the command
   line, and the number of resources of bytes-lib on standard error. */
#include <stdio.h>

#include "bytes-lib.h"
#include "site.h"

int main(int argc, char** argv) {
    const struct web_resource* resource = argc > 1 ? web_find(argv[1]) : NULL;
    fprintf(stderr, "%lu\n", (unsigned long)bytes_lib_resource_count);
    if (resource == NULL) {
        return 3;
    }
    return fwrite(resource->data, 1, resource->size, stdout) == resource->size &&
                   fflush(stdout) == 0
               ? 0
               : 1;
}
