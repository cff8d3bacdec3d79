#!/usr/bin/env bash
# The listing, the byte views and the digests of a resource library on
# Windows, run under Wine, against the model of the native listing test
# (tests/lib/resources_listing_model.py, here over FILES files, and a folder
# bytes/ of random files of the lengths where rows and SHA-256 blocks end,
# every byte value, CR LF and 0x1A):
#
#   - MinGW-w64's gcc and g++ build the listing programs of the native test
#     (tests/fixtures/embed_resources/children.c and children.cpp) with the
#     units that cquote-embed writes here, at GCC's strictest warnings: the
#     C interface in C89 (gnu89) and C11 with the C unit and in C++14 with
#     the C++ unit; children() and is_folder() in C++17; and in C++20, with
#     both units, char8_t paths and bytes() as std::span<const std::byte>,
#     which must be view(). Each answers the model's queries as the model
#     does, and the table of edges.
#   - resources_index.c, with each unit: every resource's sha256 and etag
#     against sha256sum over the tree, its bytes against its file (written
#     in binary), fixtures_find of every path and of the model's queries.
#   - clang 19 as MSVC's compiler (clang-cl /W4 /WX) compiles the C unit as
#     C and the C++ unit as C++14, each with resources_dll_exports.c in its
#     language, and lld-link links a DLL with no entry point and no C
#     runtime (/NOENTRY /NODEFAULTLIB; the string functions that the lookup
#     calls come from no_runtime_strings.c). A MinGW program loads it
#     (resources_dll_loader.c, LoadLibrary and GetProcAddress) and asks the
#     same: children.c's queries and edges, resources_index.c's digests,
#     bytes and finds. A library of no resources is asked too.
# The C++ interface (children(), the std::span of bytes(), char8_t paths)
# needs MSVC's C++ library, which is not here (nor a Windows SDK): under
# clang-cl the C++ unit is compiled as C++14, the header's C interface
# alone, and its bytes are compared through that.
#
# Usage: resources_listing_windows.sh CQUOTE_EMBED SOURCE_DIR [CLANG [FILES]]
# CLANG is a clang 19 driver (clang-19 by default), run as clang-cl; FILES
# is the model's number of random files (3,000 by default). Skipped (exit
# status 77, the reason on standard output) without MinGW-w64 or Wine;
# without CLANG or lld-link the DLL is skipped, and the script ends with 77
# once the rest has passed. CQUOTE_KEEP_WORK=1 keeps the work folder.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/embed_resources_common.sh"
# shellcheck source=tests/lib/resources_listing.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/resources_listing.sh"
clang=${1:-clang-19}
files=${2:-3000}
mingw=x86_64-w64-mingw32-gcc
mingw_cxx=x86_64-w64-mingw32-g++
here=$source_dir/tests/compilers

for tool in "$mingw" "$mingw_cxx"; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed: nothing is built for Windows"; exit 77; }
done
wine=$(command -v wine64 || command -v wine) || { echo "Wine is not installed: nothing is run"; exit 77; }
launcher=("$wine")
reader_suffix=.exe

# The tree: bytes/ first, then the model's files around it.
mkdir -p in/bytes
head -c 40000 /dev/urandom >random.bytes
for length in 0 1 55 56 64 16379 16380 32757 32759 40000; do
    head -c "$length" random.bytes >"in/bytes/$length"
done
for ((i = 0; i < 256; i++)); do printf '%b' "\\0$(printf %03o "$i")"; done >in/bytes/every_byte
printf 'one\r\ntwo\r\n\r\nlone\rcr\032after\n' >in/bytes/crlf_ctrl_z.txt
listing_tree "$files"
(cd in && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum) >expected_digests
# What fixtures_find finds of the queries: the paths, wherever they are asked.
grep -Fx -f <(sed 's/^[0-9a-f]*  \.\///' expected_digests) queries >expected_found

if ! generate c c_unit || ! generate c++ cpp_unit; then
    fail "cquote-embed did not write the units: $(cat generate.err)"
    finish
    exit 1
fi
# The empty library: no resource.
mkdir -p none/in
for language in c c++; do
    "$embed" --resources fixtures --language "$language" --base none/in \
        --output-dir "none/${language/c++/cpp}_unit" -- none/in 2>>generate.err ||
        { fail "cquote-embed did not write the empty library: $(cat generate.err)"; finish; exit 1; }
done

step "Wine: the prefix is made" make_wine_prefix || { finish; exit 1; }

# index_answers LABEL PROGRAM: PROGRAM (resources_index.c) gives sha256sum's
# digests, the files' bytes (their digests, once written, those of the
# files) and the finds of the model's queries.
index_answers() {
    local label=$1 program=$2 differ
    rm -rf read && mkdir read
    if ! run_reader "$program" digests read >digests.txt 2>reader.err </dev/null; then
        fail "$label: the digests: $(cat reader.err)"
    elif ! diff -u --label sha256sum --label "$label" expected_digests digests.txt >"$log"; then
        fail "$label: the digests differ from sha256sum's:"
        head -n 20 "$log"
    elif ! (cd read && seq 0 $((fixture_count - 1)) | xargs sha256sum) >read_digests 2>"$log"; then
        fail "$label: the bytes are not all written: $(head -n 5 "$log")"
    elif differ=$(awk 'NR == FNR { read[FNR] = substr($0, 1, 64); next }
        substr($0, 1, 64) != read[FNR] { print substr($0, 69) }' read_digests expected_digests) &&
        [ -n "$differ" ]; then
        fail "$label: the bytes differ from the files: $(head -n 5 <<<"$differ")"
    else
        pass
        echo "ok: $label: $fixture_count digests and ETags are sha256sum's, the bytes their files'"
    fi
    if ! run_reader "$program" find <queries >found 2>reader.err; then
        fail "$label: the finds: $(cat reader.err)"
    else
        check "$label: fixtures_find finds the paths of the queries, and no more" \
            cmp -s expected_found found
    fi
}

# index_program LABEL COMPILE...: COMPILE builds the index program
# (COMPILE -o FILE) without a warning, and index_answers checks it.
index_count=0
index_program() {
    local label=$1 built=index_$index_count.exe
    index_count=$((index_count + 1))
    shift
    if "$@" -o "$built" >"$log" 2>&1; then
        index_answers "$label" "$built"
    else
        fail "$label: does not compile without a warning:"
        head -n 15 "$log"
    fi
}

# The empty library, asked by the reader READER: no folder, no name.
nothing_listed() {
    check "$1: the empty library lists nothing" \
        [ "$(printf '\n/\na\n' | run_reader "$1")" = $'[] 0\n[/] 0\n[a] 0' ]
}

# MinGW: the units compiled at GCC's warnings, the programs at the strictest.
c_program=$programs/children.c
cpp_program=$programs/children.cpp
index_c=$here/resources_index.c
if ! "$mingw" -std=c99 "${strict[@]}" -c c_unit/fixtures_data.c -o c_data.o >compile.log 2>&1 ||
    ! "$mingw_cxx" -std=c++11 "${strict[@]}" -c cpp_unit/fixtures_data.cpp -o cpp_data.o \
        >>compile.log 2>&1; then
    fail "MinGW: the units do not compile: $(head -n 10 compile.log)"
    finish
    exit 1
fi
for std in gnu89 c11; do
    reader "MinGW gcc -std=$std, C unit" \
        "$mingw" "-std=$std" "${gcc_c[@]}" -static -Ic_unit "$c_program" c_data.o
done
reader "MinGW g++ -std=c++14, the C interface, C++ unit" \
    "$mingw_cxx" -x c++ -std=c++14 "${gcc_cxx[@]}" -static -Icpp_unit "$c_program" -x none cpp_data.o
reader "MinGW g++ -std=c++17, the C++ interface, C++ unit" \
    "$mingw_cxx" -std=c++17 "${gcc_cxx[@]}" -Wnon-virtual-dtor -static -Icpp_unit "$cpp_program" \
    cpp_data.o
for unit in "cpp C++" "c C"; do
    reader "MinGW g++ -std=c++20, the C++ interface (char8_t, bytes()), ${unit#* } unit" \
        "$mingw_cxx" -std=c++20 "${gcc_cxx[@]}" -Wnon-virtual-dtor -static "-I${unit% *}_unit" \
        "$cpp_program" "${unit% *}_data.o"
done
index_program "MinGW gcc -std=c99, C unit" \
    "$mingw" -std=c99 "${gcc_c[@]}" -static -Ic_unit "$index_c" c_data.o
index_program "MinGW gcc -std=c99 and g++, C++ unit" \
    "$mingw_cxx" -x c -std=c99 "${gcc_c[@]}" -static -Icpp_unit "$index_c" -x none cpp_data.o
if "$mingw" -std=c99 "${strict[@]}" -static -Inone/c_unit none/c_unit/fixtures_data.c "$c_program" \
    -o none_c.exe >"$log" 2>&1; then
    nothing_listed none_c.exe
else
    fail "MinGW: the empty library does not build: $(head -n 10 "$log")"
fi

# clang-cl and lld-link: the DLLs of the C unit and of the C++ unit, loaded
# by MinGW programs. clang-cl takes a path that begins with '/' for an
# option: its sources are copied here.
lld_link=$(command -v lld-link || command -v "$("$clang" -print-prog-name=lld-link 2>/dev/null)")
if ! command -v "$clang" >/dev/null; then
    some_skipped=1
    skip "$clang is not installed: no DLL of clang-cl"
elif [ -z "$lld_link" ]; then
    some_skipped=1
    skip "lld-link is not installed: no DLL of clang-cl"
else
    cp "$programs/no_runtime_strings.c" strings.c
    cp "$here/resources_dll_exports.c" exports.c
    stand_in=/imsvc$source_dir/tests/fixtures/resources_modes/msvc_include
    cl=("$clang" --driver-mode=cl --target=x86_64-pc-windows-msvc /nologo /W4 /WX /GS- "$stand_in")
    loader=$here/resources_dll_loader.c
    # dll NAME UNIT_FOLDER LANGUAGE...: NAME.dll of UNIT_FOLDER's data unit,
    # compiled as LANGUAGE (/TC, or /TP /std:c++14) with the exports and
    # the string functions.
    dll() {
        local name=$1 folder=$2 source objects=()
        shift 2
        for source in "$folder"/fixtures_data.c* exports.c strings.c; do
            objects+=("${name}_$(basename "$source").obj")
            if ! "${cl[@]}" "$@" "/I$folder" /c "$source" "/Fo${objects[-1]}" >"$log" 2>&1 ||
                grep -q warning "$log"; then
                fail "clang-cl /W4 /WX $*: $source:"
                head -n 10 "$log"
                return 1
            fi
        done
        step "lld-link: $name.dll links" "$lld_link" /nologo /dll /noentry /nodefaultlib \
            "/out:$name.dll" "${objects[@]}"
    }
    # dll_row NAME UNIT LANGUAGE...: the DLL NAME_dll of the data unit in the
    # folder NAME_unit (and of none/NAME_unit, the empty library's), compiled
    # as LANGUAGE, and the MinGW programs that ask it.
    dll_row() {
        local name=$1 label="clang-cl ${*:3}, $2 unit in a DLL"
        shift 2
        dll "${name}_dll" "${name}_unit" "$@" || return
        local define=-DLISTING_DLL=\"${name}_dll.dll\"
        reader "$label" "$mingw" -std=c99 "${gcc_c[@]}" -static "$define" "-I${name}_unit" \
            "$c_program" "$loader"
        index_program "$label" "$mingw" -std=c99 "${gcc_c[@]}" -static "$define" -DINDEX_FROM_DLL \
            "-I${name}_unit" "$index_c" "$loader"
        dll "none_${name}_dll" "none/${name}_unit" "$@" || return
        define=-DLISTING_DLL=\"none_${name}_dll.dll\"
        if "$mingw" -std=c99 "${gcc_c[@]}" -static "$define" "-Inone/${name}_unit" \
            "$c_program" "$loader" -o "none_${name}_dll.exe" >"$log" 2>&1; then
            nothing_listed "none_${name}_dll.exe"
        else
            fail "$label: the reader of the empty library does not build: $(head -n 10 "$log")"
        fi
    }
    dll_row c C /TC
    dll_row cpp C++ /TP /std:c++14
fi

# The edges (tests/lib/resources_listing.sh), asked of every reader.
edge_table bytes/ edge/ tree/
finish_skipped
