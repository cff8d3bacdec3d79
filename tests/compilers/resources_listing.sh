#!/usr/bin/env bash
# The names directly in a folder, and whether a path is a folder, over a
# library of 3,000 files in random folders (a fixed seed), with names that
# sort on either side of '/' ("a-b", "a.b", "a0", bytes over 0x7F): C's
# first_child, next_child and is_folder, and C++'s children() and
# is_folder(), against a model that Python lists from the file system
# (tests/lib/resources_listing_model.py; tests/lib/resources_listing.sh
# holds the readers and the edges, which resources_listing_windows.sh shares).
# Every folder is asked, also with '/' and "//" after it, every file as a
# folder, prefixes of names and a leading '/'; the edges are also a table,
# with two small libraries: one of nothing, and one where two bases give a
# file and a folder of one path.
# From C++20, char8_t paths answer the same and bytes() is view() as
# std::byte (children.cpp checks both).
#
# The programs compile with the C unit and the C++ unit, at the strictest
# warnings: GCC's (-Wconversion, -Wpadded, -Wold-style-cast...) and clang's
# -Weverything (less the C++98 compatibility and -Wunsafe-buffer-usage,
# which every use of an index by pointers meets), in C89 (gnu89), C99 and
# C11, as C++11 and C++14 through the C interface, and in C++17 and C++20
# through the C++ one. With clang-cl at /W4 /WX, a use of the C interface
# compiles as C and as C++14 (there is no Windows SDK or C++ library here
# for more).
#
# Usage: resources_listing.sh CQUOTE_EMBED SOURCE_DIR [CLANG]
# CLANG is a clang 19 driver (clang-19 by default); without it, the clang
# rows are skipped (exit status 77 once the rest has passed).
# CQUOTE_KEEP_WORK=1 keeps the work folder.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/embed_resources_common.sh"
# shellcheck source=tests/lib/resources_listing.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/resources_listing.sh"
clang=${1:-clang-19}

# The tree, the model's queries and its answers
# (tests/lib/resources_listing_model.py).
listing_tree 3000

if ! generate c c_unit || ! generate c++ cpp_unit; then
    fail "cquote-embed did not write the units: $(cat generate.err)"
    finish
    exit 1
fi
if ! gcc -std=c99 "${strict[@]}" -c c_unit/fixtures_data.c -o c_data.o >compile.log 2>&1 ||
    ! g++ -std=c++11 "${strict[@]}" -c cpp_unit/fixtures_data.cpp -o cpp_data.o >>compile.log 2>&1; then
    fail "the units do not compile: $(head -n 10 compile.log)"
    finish
    exit 1
fi

have_clang=1
command -v "$clang" >/dev/null || { have_clang=0; some_skipped=1; skip "$clang is not installed: no clang rows"; }

c_program=$source_dir/tests/fixtures/embed_resources/children.c
cpp_program=$source_dir/tests/fixtures/embed_resources/children.cpp
for std in gnu89 c99 c11; do
    reader "gcc -std=$std, C unit" gcc "-std=$std" "${gcc_c[@]}" -Ic_unit "$c_program" c_data.o
done
for std in c++11 c++14; do
    reader "g++ -std=$std, the C interface, C++ unit" \
        g++ -x c++ "-std=$std" "${gcc_cxx[@]}" -Icpp_unit "$c_program" -x none cpp_data.o
done
for std in c++17 c++20; do
    reader "g++ -std=$std, the C++ interface, C++ unit" \
        g++ "-std=$std" "${gcc_cxx[@]}" -Wnon-virtual-dtor -Icpp_unit "$cpp_program" cpp_data.o
done
reader "g++ -std=c++20, the C++ interface, C unit" \
    g++ -std=c++20 "${gcc_cxx[@]}" -Ic_unit "$cpp_program" c_data.o
if [ "$have_clang" = 1 ]; then
    for std in gnu89 c99 c11; do
        reader "$clang -std=$std -Weverything, C unit" \
            "$clang" "-std=$std" "${clang_all[@]}" -Ic_unit "$c_program" c_data.o
    done
    reader "$clang -std=c++11 -Weverything, the C interface, C++ unit" \
        "$clang" --driver-mode=g++ -x c++ -std=c++11 "${clang_all[@]}" -Icpp_unit "$c_program" \
        -x none cpp_data.o
    for std in c++17 c++20; do
        reader "$clang -std=$std -Weverything, the C++ interface, C++ unit" \
            "$clang" --driver-mode=g++ "-std=$std" "${clang_all[@]}" -Icpp_unit "$cpp_program" \
            cpp_data.o
    done
fi

# The edges (tests/lib/resources_listing.sh), asked of every reader.
edge_table edge/ tree/

# small_library NAME QUERIES EXPECTED PATH...: the library of the PATHs
# (files under $work/NAME, each relative to the first of its folders there
# that holds it), read by children.c and children.cpp, answers the QUERIES
# (lines) with EXPECTED.
small_library() {
    local name=$1 queries=$2 expected=$3 base program bases=()
    shift 3
    for base in "$name"/*/; do bases+=(--base "$work/$base"); done
    if ! "$embed" --resources fixtures "${bases[@]}" --output-dir "${name}_lib" -- "$@" \
        2>generate.err; then
        fail "$name: cquote-embed did not write the library: $(cat generate.err)"
    elif ! gcc -std=c99 "${strict[@]}" -c "${name}_lib/fixtures_data.c" -o "$name.o" >compile.log 2>&1 ||
        ! gcc -std=c99 "${strict[@]}" -I"${name}_lib" "$c_program" "$name.o" -o "${name}_c" >>compile.log 2>&1 ||
        ! g++ -std=c++17 "${strict[@]}" -I"${name}_lib" "$cpp_program" "$name.o" -o "${name}_cpp" \
            >>compile.log 2>&1; then
        fail "$name: the readers do not compile: $(head -n 10 compile.log)"
    else
        for program in "${name}_c" "${name}_cpp"; do
            check "$program: $queries" [ "$(printf '%s\n' "$queries" | "./$program")" = "$expected" ]
        done
    fi
}
# A library of nothing: "" is no folder, and holds no name.
mkdir -p empty/top
small_library empty $'\n/' $'[] 0\n[/] 0' "$work/empty/top"
# A file and a folder of one path, from two bases: two names, the file first.
mkdir -p both/1/a both/2/a/b
echo file >both/1/a/b
echo below >both/2/a/b/c
small_library both $'a\na/b' $'[a] 1\n\tb\ta/b\n\tb/\ta/b/c\n[a/b] 1\n\tc\ta/b/c' both/1/a/b both/2/a/b/c

# clang-cl at /W4 /WX, compiling only: there is no Windows SDK, so a
# program of the header alone, which counts a folder's names, as C and C++.
if [ "$have_clang" = 1 ] && "$clang" --driver-mode=cl /? >/dev/null 2>&1; then
    cat >count_names.c <<'C'
#include "fixtures.h"
size_t count_names(const char* folder);
size_t count_names(const char* folder) {
    size_t count = 0;
    struct fixtures_child child;
    for (child = fixtures_first_child(folder); child.resource != NULL;
         child = fixtures_next_child(child)) {
        count += fixtures_is_folder(child.resource->path) ? 0 : child.size;
    }
    return count;
}
C
    for options in "/TC" "/TC /std:c11" "/TP /std:c++14"; do
        # shellcheck disable=SC2086 # the options are words
        if "$clang" --driver-mode=cl /nologo /W4 /WX /c /Focount_names.obj /Ic_unit $options \
            count_names.c >cl.log 2>&1 && ! grep -q warning cl.log; then
            pass
        else
            fail "clang-cl /W4 /WX $options: the header's C interface:"
            head -n 10 cl.log
        fi
    done
fi
finish_skipped
