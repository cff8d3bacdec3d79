/* Writes the resource named by the first argument, as it is: C, and C++
   in a C++ project. */
#include <stdio.h>

#include "assets.h"

int main(int argc, char** argv) {
    const struct assets_resource* resource = argc > 1 ? assets_find(argv[1]) : NULL;
    if (resource == NULL) {
        return 3;
    }
    return fwrite(resource->data, 1, resource->size, stdout) == resource->size &&
                   fflush(stdout) == 0
               ? 0
               : 1;
}
