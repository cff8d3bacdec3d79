// Writes the manifest of the resources named on the command line to
// standard output, for tests/embed/manifest_json.sh to read back with a JSON
// parser: each PATH is a resource's path in the library and FILE the file
// its bytes come from, the manifest's source.
//
// Usage: manifest_tool [PATH FILE]...

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "manifest.h"
#include "sha256.h"

int main(int argc, char** argv) {
    if (argc % 2 != 1) {
        std::cerr << "usage: manifest_tool [PATH FILE]...\n";
        return 2;
    }
    std::vector<manifest_entry> resources;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::ifstream in(argv[i + 1], std::ios::binary);
        if (!in.is_open()) {
            std::cerr << "manifest_tool: cannot read " << argv[i + 1] << '\n';
            return 1;
        }
        const std::string bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        resources.push_back({argv[i], bytes.size(), sha256_of(bytes), argv[i + 1]});
    }
    write_manifest(std::cout, resources);
    return std::cout.flush() ? 0 : 1;
}
