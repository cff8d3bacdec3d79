// The C++17 side of the library "fixtures":
//   views dump FOLDER  writes and prints what dump.c does, through all(),
//                      view() and find();
//   views folder NAME  prints the paths of folder(NAME), one a line;
//   views find PATH    writes the bytes of find(PATH), which must be what
//                      the C API's find gives, or fails when there is none.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "fixtures.h"

int main(int argc, char* argv[]) {
    if (argc == 3 && std::strcmp(argv[1], "find") == 0) {
        const fixtures_resource* resource = fixtures::find(argv[2]);
        if (resource == nullptr || fixtures_find(argv[2]) != resource) {
            return 1;
        }
        std::cout.write(resource->data, static_cast<std::streamsize>(resource->size));
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "folder") == 0) {
        for (const fixtures_resource& resource : fixtures::folder(argv[2])) {
            std::cout << resource.path << '\n';
        }
        return 0;
    }
    if (argc != 3 || std::strcmp(argv[1], "dump") != 0) {
        std::cerr << "usage: views dump FOLDER | views folder NAME | views find PATH\n";
        return 2;
    }
    unsigned position = 0;
    for (const fixtures_resource& resource : fixtures::all()) {
        const std::string_view bytes = fixtures::view(resource);
        if (fixtures::find(resource.path) != &resource || bytes.size() != resource.size) {
            std::cerr << "views: find or view is wrong for " << resource.path << '\n';
            return 1;
        }
        std::ofstream file(std::string(argv[2]) + "/" + std::to_string(position), std::ios::binary);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file) {
            std::cerr << "views: cannot write\n";
            return 1;
        }
        std::cout << position++ << ' ' << resource.path << '\n';
    }
    if (fixtures::find("no such resource") != nullptr || position != fixtures::all().size()) {
        std::cerr << "views: find found what is not there, or all() miscounts\n";
        return 1;
    }
    return 0;
}
