#!/usr/bin/env bash
# The tree's CMake modules, each included alone in a fresh project, and
# both in either order: the project configures and builds, and its program
# prints the text that each function embedded. Alone, cquoteResources.cmake
# also checks a cquote-embed that the build itself makes, before the first
# conversion. The rows run in parallel, each in a folder of its own.
#
# Usage: modules_alone.sh CMAKE CQUOTE_EMBED SOURCE_DIR
# CQUOTE_KEEP_WORK=1 keeps the work folder.
set -euo pipefail
cmake=$1
embed=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
source_dir=$(cd "$3" && pwd)
# shellcheck source=../lib/checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/checks.sh"

make_work_folder
# A build that runs away stops at 64 MiB a file.
ulimit -f 65536

# project FOLDER MODULE... [-- LINE...]: a C project in FOLDER that includes
# the tree's MODULEs (Literals, Resources) in that order, then calls the
# function of each: cquote_add_literals embeds text.txt, cquote_add_resources
# makes the library texts of it, and the program print_text prints what each
# holds. LINEs come before the includes.
project() {
    local folder=$1 module
    shift
    local modules=() before=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        modules+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    before=("$@")
    mkdir -p "$folder"
    printf 'the "text"\n' >"$folder/text.txt"
    cat >"$folder/main.c" <<'C'
#include <stdio.h>
#ifdef WITH_LITERALS
static const char text[] =
#include "text.txt.inc"
    ;
#endif
#ifdef WITH_RESOURCES
#include "texts.h"
#endif
int main(void) {
#ifdef WITH_LITERALS
    fputs(text, stdout);
#endif
#ifdef WITH_RESOURCES
    const struct texts_resource* found = texts_find("text.txt");
    if (found == NULL) return 1;
    fputs(found->data, stdout);
#endif
    return 0;
}
C
    {
        echo "cmake_minimum_required(VERSION 3.21)"
        echo "project(modules_alone LANGUAGES C)"
        printf '%s\n' "${before[@]}"
        for module in "${modules[@]}"; do
            echo "include(\"$source_dir/cmake/cquote$module.cmake\")"
        done
        echo "add_executable(print_text main.c)"
        for module in "${modules[@]}"; do
            case $module in
            Literals)
                echo "cquote_add_literals(print_text text.txt)"
                echo "target_compile_definitions(print_text PRIVATE WITH_LITERALS)"
                ;;
            Resources)
                echo "cquote_add_resources(texts FILES text.txt)"
                echo "target_link_libraries(print_text PRIVATE texts)"
                echo "target_compile_definitions(print_text PRIVATE WITH_RESOURCES)"
                ;;
            esac
        done
    } >"$folder/CMakeLists.txt"
}

# prints PROGRAM TIMES: PROGRAM prints the text TIMES times.
prints() {
    local want="" times
    for ((times = 0; times < $2; times++)); do want+=$'the "text"\n'; done
    [ "$("$1"; echo .)" = "$want." ]
}

# included MODULE...: the project that includes the MODULEs in that order
# configures, builds, and prints the text once for each.
included() {
    local src=$work/$row-src bin=$work/$row-build
    project "$src" "$@"
    step "configure" "$cmake" -S "$src" -B "$bin" -DCQUOTE_EXECUTABLE="$embed" &&
        step "build" "$cmake" --build "$bin" || return 0
    check "print_text prints the text $# times" prints "$bin/print_text" $#
}

# made_by_the_build: cquoteResources.cmake alone, with a CQUOTE_EXECUTABLE
# that an ExternalProject of the build makes (a copy of cquote-embed): the
# build checks it with the module's script before the first conversion.
made_by_the_build() {
    local src=$work/$row-src bin=$work/$row-build
    local made=$bin/host/bin/cquote-embed
    project "$src" Resources -- "include(ExternalProject)" \
        "ExternalProject_Add(host_cquote DOWNLOAD_COMMAND \"\" CONFIGURE_COMMAND \"\"" \
        "  INSTALL_DIR \"\${CMAKE_BINARY_DIR}/host\"" \
        "  BUILD_COMMAND \"\${CMAKE_COMMAND}\" -E copy \"$embed\" <INSTALL_DIR>/bin/cquote-embed" \
        "  INSTALL_COMMAND \"\"" \
        "  BUILD_BYPRODUCTS \"$made\")"
    step "configure" "$cmake" -S "$src" -B "$bin" -DCQUOTE_EXECUTABLE="$made" &&
        step "build" "$cmake" --build "$bin" || return 0
    check "print_text prints the text" prints "$bin/print_text" 1
    check "the check of $made wrote its stamp" \
        test -n "$(find "$bin/CMakeFiles/cquote_probe" -name '*.stamp')"
}

run_row literals-alone included Literals
run_row resources-alone included Resources
run_row literals-then-resources included Literals Resources
run_row resources-then-literals included Resources Literals
run_row made-by-the-build made_by_the_build
wait_rows
finish
