// The resources of two libraries through the C++17 interface, for
// examples_test.sh: the commands of dump.c, through all(), find() and view(),
// and
//   dump_cpp LIBRARY folder NAME   the paths of folder(NAME), in order
// Every get also asks the C interface, which must give the same resource.
#include <cstdio>
#include <cstring>
#include <string_view>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "bytes-lib.h"
#include "site.h"

namespace {

template <typename Resource, typename All, typename Find, typename CFind, typename Folder,
          typename View>
int command(std::string_view name, const char* path, All all, Find find, CFind c_find,
            Folder folder, View view) {
    if (name == "list") {
        for (const Resource& resource : all()) {
            std::printf("%s %lu\n", resource.path, static_cast<unsigned long>(resource.size));
        }
        return 0;
    }
    if (name == "terminated") {
        for (const Resource& resource : all()) {
            if (resource.data[resource.size] != '\0') {
                std::printf("no NUL after %s\n", resource.path);
                return 1;
            }
        }
        std::printf("terminated\n");
        return 0;
    }
    if (name == "folder" && path != nullptr) {
        for (const Resource& resource : folder(path)) {
            std::printf("%s\n", resource.path);
        }
        return 0;
    }
    if (name == "get" && path != nullptr) {
        const Resource* resource = find(std::string_view(path));
        if (resource != c_find(path)) {
            std::printf("the C and C++ interfaces disagree on %s\n", path);
            return 1;
        }
        if (resource == nullptr) {
            return 3;
        }
        const std::string_view bytes = view(*resource);
        return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() ? 0 : 1;
    }
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: dump_cpp web|bytes_lib list|terminated|folder NAME|get PATH\n");
        return 2;
    }
    const std::string_view library = argv[1];
    const char* path = argc > 3 ? argv[3] : nullptr;
    int status = 2;
    if (library == "web") {
        status = command<web_resource>(argv[2], path, web::all, web::find, web_find, web::folder,
                                       web::view);
    } else if (library == "bytes_lib") {
        status = command<bytes_lib_resource>(argv[2], path, bytes_lib::all, bytes_lib::find,
                                             bytes_lib_find, bytes_lib::folder, bytes_lib::view);
    }
    if (std::fflush(stdout) != 0) {
        return 1;
    }
    return status;
}
