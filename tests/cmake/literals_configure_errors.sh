#!/usr/bin/env bash
# cquote_add_literals' configure errors, each naming the problem: a missing
# file, two files of one include name, imported and custom targets, a
# folder, another folder's file without its target, and an older CMake than
# the package needs.
#
# Usage: literals_configure_errors.sh CMAKE BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/installed_package.sh"

# One project, configured once for each case in one build folder; the
# generator is Unix Makefiles, which needs the target that builds a file of
# another folder.
errors() {
    local src=$work/$row-src bin=$work/$row-build
    mkdir -p "$src/text" "$src/gen" "$work/$row-a" "$work/$row-b"
    touch "$src/main.c" "$src/text/poem.txt" "$work/$row-a/notes.txt" "$work/$row-b/notes.txt"
    cat >"$src/CMakeLists.txt" <<'PROJECT'
cmake_minimum_required(VERSION 3.21)
project(cquote_errors LANGUAGES C)
include(before.cmake OPTIONAL)
find_package(cquote REQUIRED)
add_executable(print_poem main.c)
add_library(imported STATIC IMPORTED)
add_library(imported_interface INTERFACE IMPORTED)
add_custom_target(custom)
add_subdirectory(gen)
include(case.cmake)
PROJECT
    cat >"$src/gen/CMakeLists.txt" <<'PROJECT'
add_custom_command(OUTPUT made.txt COMMAND "${CMAKE_COMMAND}" -E touch made.txt VERBATIM)
add_custom_target(gen_made DEPENDS "${CMAKE_CURRENT_BINARY_DIR}/made.txt")
PROJECT
    # refused_call LABEL TEXT CALL: the configure step with CALL fails, and its
    # message holds TEXT.
    refused_call() {
        printf '%s\n' "$3" >"$src/case.cmake"
        fails_naming "$1" "$2" "$cmake" -S "$src" -B "$bin" -G "Unix Makefiles" -DCMAKE_PREFIX_PATH="$prefix"
    }
    local a=$work/$row-a b=$work/$row-b
    refused_call "a missing file" \
        "cquote_add_literals(print_poem ...): text/missing.txt: no such file" \
        "cquote_add_literals(print_poem text/missing.txt)"
    refused_call "two files of one include name" \
        "$a/notes.txt and $b/notes.txt" \
        "cquote_add_literals(print_poem \"$a/notes.txt\" \"$b/notes.txt\")"
    refused_call "an imported library" \
        "cquote_add_literals(imported ...): imported is an IMPORTED target" \
        "cquote_add_literals(imported text/poem.txt)"
    refused_call "an imported INTERFACE library" \
        "cquote_add_literals(imported_interface ...): imported_interface is an IMPORTED target" \
        "cquote_add_literals(imported_interface text/poem.txt)"
    refused_call "a custom target" \
        "cquote_add_literals(custom ...): custom is a UTILITY target, which compiles nothing" \
        "cquote_add_literals(custom text/poem.txt)"
    refused_call "a folder" \
        "cquote_add_literals(print_poem ...): text: $src/text is a folder" \
        "cquote_add_literals(print_poem text)"
    refused_call "another folder's file, its target unknown" \
        "DEPENDS <that target>" \
        "cquote_add_literals(print_poem \"\${CMAKE_BINARY_DIR}/gen/made.txt\")"
    # The package states its minimum CMake.
    echo 'set(CMAKE_VERSION 3.19.2)' >"$src/before.cmake"
    echo '' >"$src/case.cmake"
    fails_naming "an older CMake" "the cquote package needs CMake 3.20 or later, and this is CMake 3.19.2" \
        "$cmake" -S "$src" -B "$bin" -G "Unix Makefiles" -DCMAKE_PREFIX_PATH="$prefix"
}

run_row errors errors
wait_rows
finish
