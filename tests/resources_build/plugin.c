/* A plugin that carries its own resource library, of the namespace assets:
   PLUGIN_TEXT (a definition) gives the bytes of its assets/greeting.txt. */
#include <stddef.h>

#include "assets.h"

#if defined(_WIN32)
#define PLUGIN_EXPORT __declspec(dllexport)
#else
#define PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

PLUGIN_EXPORT const char* PLUGIN_TEXT(void);

const char* PLUGIN_TEXT(void) {
    const struct assets_resource* resource = assets_find("assets/greeting.txt");
    return resource != NULL ? resource->data : "no assets/greeting.txt";
}
