// The C declarations of the header, from C++11: prints every path.
#include <cstdio>

#include "site.h"

int main() {
    for (std::size_t i = 0; i < web_resource_count; ++i) {
        std::printf("%s\n", web_resources[i].path);
    }
    return web_find("www/public/index.html") != nullptr ? 0 : 1;
}
