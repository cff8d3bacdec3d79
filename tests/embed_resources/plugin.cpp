// A plugin with a resource library "assets" of its own: PLUGIN names its
// function. Built without optimization, so that the header's inline find
// is called, not inlined.
#include <cstring>

#include "assets.h"

extern "C" const char* PLUGIN(int through_cpp) {
    const assets_resource* resource =
        through_cpp != 0 ? assets::find("who.txt") : assets_find("who.txt");
    return resource != nullptr ? resource->data : "(none)";
}
