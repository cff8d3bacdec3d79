#!/usr/bin/env bash
# The C and C++ data units that cquote-embed --resources writes for the
# fixtures (a 20,000-byte line, a 1 MiB line, lines that fill a row or just
# do not, lines of nothing but escapes, a 100,000-byte file of short lines,
# an empty file, NUL bytes, CR LF, 0x1A, trigraph sequences in data and in a
# path, a name that is not ASCII, and every round-trip fixture) compiled with
# gcc and clang at -Wall -Wextra -Wpedantic -Werror in C99, C11 and GNU C,
# and in C++11 to C++20, and read back through the C API and the C++17 one:
# every resource is its file. The templates compile as they are in the
# sources. The same units at /W4 /WX with clang-cl, as C and as C++.
#
# Usage: resources_unit_round_trip.sh CQUOTE_EMBED SOURCE_DIR ROUND_TRIP_FIXTURES CLANG
# CLANG is a clang 19 driver run in clang-cl mode; without it that part is
# skipped (exit status 77 once the rest has passed). CQUOTE_KEEP_WORK=1
# keeps the work folder.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/embed_resources_common.sh"
fixture_writer=$1
clang=$2

# round_trip LABEL COMPILE...: runs COMPILE (which builds ./reader), then
# ./reader, and checks what it reads back.
round_trip() {
    local label=$1
    shift
    rm -rf reader read && mkdir read
    if ! "$@" >compile.log 2>&1; then
        fail "$label: does not compile without a warning:"
        head -n 15 compile.log
        return
    fi
    if ! ./reader dump read >manifest 2>reader.err; then
        fail "$label: the reader failed: $(cat reader.err)"
        return
    fi
    local why
    if why=$(same_bytes manifest read); then
        pass
        echo "ok: $label: $fixture_count resources are their files"
    else
        fail "$label: $why"
    fi
}

unit_round_trip() {
    make_fixtures in
    fixture_count=$(find in -type f | wc -l)
    if ! generate c c_unit || ! generate c++ cpp_unit; then
        fail "cquote-embed did not write the units: $(cat generate.err)"
        return
    fi
    local cc cxx std
    for cc in gcc clang; do
        for std in c99 c11 gnu11; do
            "$cc" "-std=$std" "${strict[@]}" -c c_unit/fixtures_data.c -o data.o >c.log 2>&1 ||
                { fail "$cc -std=$std: the C unit does not compile: $(head -n 5 c.log)"; continue; }
            round_trip "$cc -std=$std, C unit, C API" \
                "$cc" "-std=$std" "${strict[@]}" -Ic_unit "$programs/dump.c" data.o -o reader
        done
        cxx=${cc/gcc/g++}
        cxx=${cxx/clang/clang++}
        "$cc" -std=c11 "${strict[@]}" -Icpp_unit -c "$programs/dump.c" -o dump.o
        for std in c++11 c++14; do
            round_trip "$cxx -std=$std, C++ unit, C API" \
                "$cxx" "-std=$std" "${strict[@]}" -Icpp_unit cpp_unit/fixtures_data.cpp dump.o \
                -o reader
        done
        for std in c++17 c++20; do
            round_trip "$cxx -std=$std, C++ unit, C++17 API" \
                "$cxx" "-std=$std" "${strict[@]}" -Icpp_unit cpp_unit/fixtures_data.cpp \
                "$programs/views.cpp" -o reader
        done
        "$cc" -std=c99 "${strict[@]}" -c c_unit/fixtures_data.c -o c_data.o
        round_trip "$cxx -std=c++17 with the C unit, C++17 API" \
            "$cxx" -std=c++17 "${strict[@]}" -Ic_unit "$programs/views.cpp" c_data.o -o reader
    done

    # The templates, as they are in the sources: a header and units that
    # compile, and hold the resource hello.txt.
    local templates=$source_dir/src/embed/templates
    if gcc -std=c99 "${strict[@]}" -c "$templates/resources_data.c" -o template_c.o &&
        g++ -std=c++17 "${strict[@]}" -c "$templates/resources_data.cpp" -o template_cpp.o &&
        clang++ -std=c++11 "${strict[@]}" -c "$templates/resources_data.cpp" -o template_cpp.o; then
        pass
    else
        fail "the templates in src/embed/templates do not compile without a warning"
    fi

    # MSVC mode: clang-cl at /W4 /WX, compiling only, for want of a Windows
    # SDK: tests/fixtures/resources_modes/msvc_include stands in for its <string.h>.
    if ! command -v "$clang" >/dev/null || ! "$clang" --driver-mode=cl /? >/dev/null 2>&1; then
        skip "clang-cl: $clang (clang 19 in clang-cl mode) is not installed"
        some_skipped=1
        return
    fi
    local stand_in=$source_dir/tests/fixtures/resources_modes/msvc_include
    printf '#include "fixtures.h"\nconst fixtures_resource* look(const char* path) { return fixtures_find(path); }\n' >header.cpp
    # cl_clean OPTION...: clang-cl /W4 /WX with the OPTIONs (a language, a
    # standard, the file) compiles without a warning.
    cl_clean() {
        if "$clang" --driver-mode=cl /nologo /W4 /WX /c /Fo"$work/cl.obj" /imsvc"$stand_in" \
            "$@" >cl.log 2>&1 && ! grep -q 'warning' cl.log; then
            pass
            echo "ok: clang-cl /W4 /WX $*: no warning"
        else
            fail "clang-cl /W4 /WX $*:"
            head -n 10 cl.log
        fi
    }
    cl_clean /TC              c_unit/fixtures_data.c
    cl_clean /TC /std:c11     c_unit/fixtures_data.c
    cl_clean /TP /std:c++14   cpp_unit/fixtures_data.cpp
    cl_clean /TP /std:c++14   /Ic_unit header.cpp
}

unit_round_trip
finish_skipped
