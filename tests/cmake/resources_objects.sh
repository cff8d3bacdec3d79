#!/usr/bin/env bash
# cquote_add_resources(... OBJECTS): the resources' bytes in the object that
# cquote-embed writes, linked into the library as it is, the index in the
# data unit. Resources of 0, 1 and 16,379 bytes, a text file and 8 MiB of
# random bytes, read back through tests/fixtures/embed_resources/dump.c:
#   - natively with each generator: every byte, the object among the
#     library's members, the unit without the bytes; a resource changed
#     is read back changed after a rebuild;
#   - a MinGW-w64 cross build (cmake/mingw-w64-x86_64.cmake), whose object is
#     COFF (.obj), the program run under Wine (a prefix of the test's own);
#   - targets with no object format (a 32-bit one, macOS, a processor with
#     none), stood in for by the variables CMake sets for them: configuring
#     says so, and the library builds with the bytes in the data unit.
#
# Usage: resources_objects.sh CMAKE CQUOTE_EMBED SOURCE_DIR
# CQUOTE_KEEP_WORK=1 keeps the work folder.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/resources_project.sh"
# shellcheck source=tests/lib/dump_listing.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/dump_listing.sh"

dump=$source_dir/tests/fixtures/embed_resources/dump.c
src=$work/project
mkdir -p "$src/in/folder"
: >"$src/in/empty"
printf 'x' >"$src/in/one"
head -c 16379 /dev/urandom >"$src/in/row.bin"
head -c $((8 << 20)) /dev/urandom >"$src/in/folder/random.bin"
seq 1 20000 >"$src/in/folder/lines.txt"

# objects_project FOLDER BEFORE: the project of the library "fixtures" in
# object mode and dump.c, with BEFORE (CMake code) before the call.
objects_project() {
    project "$1" C "$2
cquote_add_resources(fixtures DIRECTORIES in OBJECTS)
add_executable(dump \"$dump\")
target_link_libraries(dump PRIVATE fixtures)"
}

# read_back BINARY [LAUNCHER...]: dump writes every resource into
# BINARY/out, each of which is its file.
read_back() {
    local bin=$1
    shift
    rm -rf "$bin/out" && mkdir "$bin/out"
    if ! (cd "$bin" && "$@" ./dump"$exe" dump out >listing 2>dump.log); then
        fail "$bin: dump fails: $(head -n 5 "$bin/dump.log")"
        return
    fi
    listed_bytes "$bin/listing" "$bin/out" "$src" 5
}

exe=""
objects_project "$src" ""
for generator in "${generators[@]}"; do
    bin=$work/build-${generator// /-}
    if ! build "$src" "$bin" "$generator"; then
        fail "$generator: the project does not build:"
        tail -n 15 "$bin.log"
        continue
    fi
    read_back "$bin"
    unit=$bin/cquote_resources/fixtures/fixtures_data.c
    check "$generator: the data unit holds the index alone" [ "$(wc -c <"$unit")" -lt 8192 ]
    check "$generator: the library holds the object" \
        grep -qx fixtures_bytes.o < <(ar t "$bin/libfixtures.a")
    # A resource changed: the object is written again, and linked.
    printf 'y' >"$src/in/one"
    if rebuild "$bin"; then
        read_back "$bin"
    else
        fail "$generator: the rebuild fails: $(tail -n 5 "$bin.log")"
    fi
    printf 'x' >"$src/in/one"
done

# Targets with no object format: the data unit holds the bytes.
no_format() {
    local label=$1 before=$2 bin=$work/no_format_$3
    objects_project "$work/no_format_$3" "$before"
    cp -R "$src/in" "$work/no_format_$3/"
    if ! build "$work/no_format_$3" "$bin" "${generators[0]}"; then
        fail "$label: the project does not build: $(tail -n 10 "$bin.log")"
        return
    fi
    check "$label: configuring says there is no object format" \
        grep -q "OBJECTS: no object format for .*: the data unit holds the bytes" "$bin.log"
    check "$label: no object" [ ! -e "$bin/cquote_resources/fixtures/fixtures_bytes.o" ]
    read_back "$bin"
}
no_format "32-bit" "set(CMAKE_SIZEOF_VOID_P 4)" 32_bit
no_format "macOS" "set(CMAKE_SYSTEM_NAME Darwin)" darwin
no_format "RISC-V" "set(CMAKE_SYSTEM_PROCESSOR riscv64)" riscv

# A MinGW-w64 cross build, run under Wine.
if ! command -v x86_64-w64-mingw32-gcc-posix >/dev/null; then
    skip "MinGW-w64 is not installed: no cross build"
    finish
    exit
fi
bin=$work/build-mingw
if ! build "$src" "$bin" "${generators[-1]}" -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake"; then
    fail "MinGW: the project does not build:"
    tail -n 15 "$bin.log"
else
    check "MinGW: the object is COFF, NAME_bytes.obj" \
        grep -q 'file format pe-x86-64' < <(x86_64-w64-mingw32-objdump -f \
            "$bin/cquote_resources/fixtures/fixtures_bytes.obj")
    wine=$(command -v wine64 || command -v wine || true)
    if [ -z "$wine" ]; then
        skip "Wine is not installed: the MinGW program is built, not run"
    else
        step "Wine: the prefix is made" make_wine_prefix
        exe=.exe
        read_back "$bin" "$wine"
    fi
fi
finish
