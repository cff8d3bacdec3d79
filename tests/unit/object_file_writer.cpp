// Writes a relocatable object holding files' bytes, as the resource
// library's object mode writes one, for tests/embed/object_file_link.sh to
// link with each toolchain:
//
//     object_file_writer SYSTEM PROCESSOR ALIGNMENT OUTPUT NAME=FILE...
//
// SYSTEM and PROCESSOR name the target as CMake does ("Linux" "x86_64",
// "Windows" "ARM64"...). Each FILE is a symbol NAME, laid out at ALIGNMENT
// with a NUL after it, and streamed in blocks, never read whole.

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "object_file.h"

namespace {

bool fail(const std::string& why) {
    std::cerr << "object_file_writer: " << why << '\n';
    return false;
}

bool copy_file(std::ostream& out, const std::string& path, std::uint64_t size) {
    std::ifstream in(path, std::ios::binary);
    std::array<char, 65536> block{};
    std::uint64_t copied = 0;
    while (in && copied < size) {
        in.read(block.data(), block.size());
        out.write(block.data(), in.gcount());
        copied += static_cast<std::uint64_t>(in.gcount());
    }
    return copied == size ? true : fail(path + ": the file changed size while it was read");
}

bool write_object(const std::vector<std::string>& arguments) {
    if (arguments.size() < 4) {
        return fail("usage: object_file_writer SYSTEM PROCESSOR ALIGNMENT OUTPUT NAME=FILE...");
    }
    std::string reason;
    object_contents contents;
    contents.format = object_format_for(arguments[0], arguments[1], 8, reason);
    if (contents.format == object_format::none) {
        return fail(reason);
    }
    contents.alignment = std::stoull(arguments[2]);
    std::vector<std::string> files;
    std::vector<std::uint64_t> sizes;
    for (std::size_t i = 4; i < arguments.size(); ++i) {
        const std::size_t equals = arguments[i].find('=');
        if (equals == std::string::npos) {
            return fail("not NAME=FILE: " + arguments[i]);
        }
        contents.symbols.push_back({arguments[i].substr(0, equals), 0, 0});
        files.push_back(arguments[i].substr(equals + 1));
        std::error_code error;
        sizes.push_back(std::filesystem::file_size(files.back(), error));
        if (error) {
            return fail(files.back() + ": " + error.message());
        }
    }
    object_layout layout;
    if (!lay_out_resources(sizes, contents.alignment, layout, reason)) {
        return fail(reason);
    }
    contents.data_size = layout.data_size;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        contents.symbols[i].offset = layout.offsets[i];
        contents.symbols[i].size = sizes[i] + 1;  // the NUL included
    }
    std::ofstream out(arguments[3], std::ios::binary);
    if (!write_object_head(out, contents, reason)) {
        return fail(reason);
    }
    std::uint64_t position = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (!write_zeros(out, layout.offsets[i] - position) ||
            !copy_file(out, files[i], sizes[i]) || !write_zeros(out, 1)) {
            return fail(arguments[3] + ": the data could not be written");
        }
        position = layout.offsets[i] + sizes[i] + 1;
    }
    if (!write_object_tail(out, contents, reason)) {
        return fail(reason);
    }
    out.close();
    return out ? true : fail(arguments[3] + ": the object could not be written");
}

}  // namespace

int main(int argc, char** argv) {
    return write_object(std::vector<std::string>(argv + 1, argv + argc)) ? 0 : 1;
}
