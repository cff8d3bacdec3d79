#!/usr/bin/env bash
# cquote_add_literals and the cquote package as projects adopt them: DEPENDS
# on a target of a folder read later; a damaged package for this machine,
# which is run at configure and passed over; empty file lists and keywords
# without a value; the version of the cquote that serves a find_package
# while cquote is in the tree; components, which the package has none of; a
# host cquote imported by hand in a cross build; a superproject that installs
# cquote with documents of its own, that has a target named cquote, or that
# builds its host cquote with ExternalProject in a cross build. The rows run
# in parallel, each in a folder of its own.
#
# Usage: literals_adoption.sh CMAKE BUILD_DIR SOURCE_DIR
set -u
cmake=$1
build_dir=$(cd "$2" && pwd)
source_dir=$(cd "$3" && pwd)
. "$(dirname "${BASH_SOURCE[0]}")/../lib/checks.sh"

make_work_folder
cd "$work" || exit 1
prefix=$work/prefix
if ! "$cmake" --install "$build_dir" --prefix "$prefix" >"$work/install.log" 2>&1; then
    fail "cmake --install"
    cat "$work/install.log"
    finish
    exit
fi
package_dir=$(dirname "$(find "$prefix" -name cquoteConfig.cmake | head -n 1)")
version=$(sed -n 's/^project(cquote VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
# The version the tree calls itself: the numbers, and a pre-release mark
# between releases (1.1.0-dev), which find_package's comparisons ignore.
tree_version=$("$prefix/bin/cquote-embed" --version)
tree_version=${tree_version#cquote-embed }
major=${version%%.*}
mingw=""
command -v x86_64-w64-mingw32-gcc-posix >/dev/null && mingw=$source_dir/cmake/mingw-w64-x86_64.cmake
generators=()
cmake_generators single

# project FOLDER LINES...: a C project in FOLDER whose CMakeLists.txt holds
# LINES, with text.txt and a main.c that prints it.
project() {
    local folder=$1
    shift
    mkdir -p "$folder"
    printf 'the "text"\n\\ with\ta tab\n' >"$folder/text.txt"
    cat >"$folder/main.c" <<'C'
#include <stdio.h>
static const char text[] =
#include "text.txt.inc"
    ;
int main(void) {
    fputs(text, stdout);
    return 0;
}
C
    {
        echo "cmake_minimum_required(VERSION 3.21)"
        echo "project(adoption LANGUAGES C)"
        printf '%s\n' "$@"
    } >"$folder/CMakeLists.txt"
}

# builds_text SOURCE BUILD PROGRAM ARGUMENTS...: configures and builds, and
# PROGRAM prints text.txt.
builds_text() {
    local src=$1 bin=$2 program=$3
    shift 3
    step "configure" "$cmake" -S "$src" -B "$bin" "$@" &&
        step "build" "$cmake" --build "$bin" || return
    if "$bin/$program" | cmp -s - "$src/text.txt"; then pass; else
        fail "$program does not print text.txt"
    fi
}

# converted_as_cquote SOURCE BUILD: the include file of text.txt holds what
# the installed cquote writes.
converted_as_cquote() {
    if "$prefix/bin/cquote" "$1/text.txt" | cmp -s - "$2/cquote_literals/print_text/text.txt.inc"; then
        pass
    else
        fail "the include file differs from cquote's conversion"
    fi
}

# --- DEPENDS on a target of a folder read after the call ----------------------
depends_later() {
    local generator=$1 src=$work/$row-src
    project "$src" "find_package(cquote $major REQUIRED)" \
        "add_subdirectory(app)" "add_subdirectory(gen)"
    mkdir -p "$src/app" "$src/gen"
    mv "$src/main.c" "$src/app/"
    cat >"$src/app/CMakeLists.txt" <<'CMAKE'
add_executable(app main.c)
cquote_add_literals(app "${CMAKE_BINARY_DIR}/gen/text.txt" DEPENDS make_texts)
CMAKE
    cat >"$src/gen/CMakeLists.txt" <<'CMAKE'
add_custom_command(OUTPUT text.txt
  COMMAND "${CMAKE_COMMAND}" -E copy "${CMAKE_SOURCE_DIR}/text.txt" text.txt VERBATIM)
add_custom_target(make_texts DEPENDS "${CMAKE_CURRENT_BINARY_DIR}/text.txt")
CMAKE
    builds_text "$src" "$work/$row-build" app/app -G "$generator" -DCMAKE_PREFIX_PATH="$prefix"
}

# --- A damaged package for this machine ------------------------------------------
damaged_package() {
    local damaged=$work/$row-package program
    cp -R "$prefix" "$damaged"
    for program in "$damaged"/bin/*; do
        printf '#!/bin/sh\nkill -SEGV $$\n' >"$program"
    done
    mkdir "$work/$row-path"
    cp "$prefix"/bin/* "$work/$row-path/"
    project "$work/$row-src" "find_package(cquote $major REQUIRED)" \
        "add_executable(print_text main.c)" "cquote_add_literals(print_text text.txt)"
    PATH=$work/$row-path:$PATH builds_text "$work/$row-src" "$work/$row-build" print_text \
        -DCMAKE_PREFIX_PATH="$damaged"
    # Without a cquote-embed on PATH, the package's problem is told.
    fails_naming "no cquote-embed on PATH" "the cquote package's $damaged/bin/cquote-embed does not run" \
        "$cmake" -S "$work/$row-src" -B "$work/$row-build2" -DCMAKE_PREFIX_PATH="$damaged"
}

# --- Empty lists, keywords without a value ----------------------------------------
arguments() {
    local src=$work/$row-src
    # refused LABEL TEXT CALL: a project whose call is CALL stops at the
    # configure step, its message holding TEXT.
    refused() {
        project "$src" "find_package(cquote $major REQUIRED)" "add_executable(server main.c)" "$3"
        # A file named as the target.
        touch "$src/server"
        fails_naming "$1" "$2" "$cmake" -S "$src" -B "$work/$row-build" -DCMAKE_PREFIX_PATH="$prefix"
    }
    refused "an empty list" \
        "cquote_add_literals: no files given for server" \
        "cquote_add_literals(server \${EMPTY})"
    refused "a scope and an empty list" \
        "cquote_add_literals: no files given for server" \
        "cquote_add_literals(server PRIVATE \${EMPTY})"
    refused "OUTPUT_VARIABLE without a name" \
        "cquote_add_literals(server ...): OUTPUT_VARIABLE is given no value" \
        "cquote_add_literals(server text.txt OUTPUT_VARIABLE)"
    refused "DEPENDS without a target" \
        "cquote_add_literals(server ...): DEPENDS is given no value" \
        "cquote_add_literals(server text.txt DEPENDS)"
    refused "an empty file name" \
        "cquote_add_literals(server ...): an empty file name" \
        'cquote_add_literals(server text.txt "")'
}

# --- The version of the tree's cquote, with packages of other versions ----------
versions() {
    local src=$work/$row-src other next_minor
    # package VERSION: the installed package, labelled VERSION.
    package() {
        other=$work/$row-package-$1
        rm -rf "$other"
        cp -R "$prefix" "$other"
        sed -i "s|\"$version\"|\"$1\"|g" "$other/${package_dir#"$prefix"/}/cquoteConfigVersion.cmake"
    }
    tree() {
        project "$src" "add_subdirectory(\"$source_dir\" cquote)" "find_package(cquote $1 REQUIRED)" \
            "add_executable(print_text main.c)" "cquote_add_literals(print_text text.txt)"
    }
    # A package of the next major version: the tree's serves.
    package "$((major + 1)).0.0"
    tree "$major"
    step "tree $version, package $((major + 1)).0.0, find_package(cquote $major)" \
        "$cmake" -S "$src" -B "$work/$row-build" -DCMAKE_PREFIX_PATH="$other"
    # A package of a later minor version, which would answer a version the
    # tree's cquote is too old for.
    next_minor=$(echo "$version" | awk -F. '{ print $1 "." $2 + 1 }')
    package "$(echo "$version" | awk -F. '{ print $1 "." $2 + 5 ".0" }')"
    tree "$next_minor"
    fails_naming "tree $version, find_package(cquote $next_minor)" \
        "version $tree_version, and $next_minor was asked for" \
        "$cmake" -S "$src" -B "$work/$row-build2" -DCMAKE_PREFIX_PATH="$other"
}

# --- Components --------------------------------------------------------------------
components() {
    local src=$work/$row-src
    project "$src" "find_package(cquote REQUIRED COMPONENTS embed_x)"
    fails_naming "REQUIRED COMPONENTS embed_x" "embed_x" \
        "$cmake" -S "$src" -B "$work/$row-build" -DCMAKE_PREFIX_PATH="$prefix"
    project "$src" "find_package(cquote COMPONENTS embed_x)" \
        "if(cquote_FOUND OR COMMAND cquote_add_literals OR TARGET cquote::cquote)" \
        "  message(FATAL_ERROR \"defined though not found\")" "endif()"
    step "COMPONENTS embed_x, not REQUIRED" \
        "$cmake" -S "$src" -B "$work/$row-build2" -DCMAKE_PREFIX_PATH="$prefix"
}

# --- A host cquote imported by hand in a cross build --------------------------------
imported_host() {
    [ -n "$mingw" ] || { skip "MinGW-w64 is not installed"; return; }
    local src=$work/$row-src bin=$work/$row-build
    project "$src" "add_executable(cquote::cquote IMPORTED)" \
        "set_target_properties(cquote::cquote PROPERTIES IMPORTED_LOCATION \"$prefix/bin/cquote\")" \
        "include(\"$package_dir/cquoteLiterals.cmake\")" \
        "add_executable(print_text main.c)" "cquote_add_literals(print_text text.txt)"
    step "configure" "$cmake" -S "$src" -B "$bin" -DCMAKE_TOOLCHAIN_FILE="$mingw" &&
        step "build" "$cmake" --build "$bin" || return
    converted_as_cquote "$src" "$bin"
}

# --- A superproject -------------------------------------------------------------------
superproject() {
    local src=$work/$row-src bin=$work/$row-build installed=$work/$row-installed
    project "$src" "include(GNUInstallDirs)" \
        "install(FILES README.md LICENSE DESTINATION \"\${CMAKE_INSTALL_DOCDIR}\")" \
        "add_custom_target(cquote COMMENT \"the superproject's own target named cquote\")" \
        "set(CQUOTE_INSTALL ON)" "add_subdirectory(\"$source_dir\" cquote)" \
        "add_executable(print_text main.c)" "cquote_add_literals(print_text text.txt)"
    echo "The superproject's README" >"$src/README.md"
    echo "The superproject's LICENSE" >"$src/LICENSE"
    builds_text "$src" "$bin" print_text || return
    step "install" "$cmake" --install "$bin" --prefix "$installed" || return
    local file
    for file in README.md LICENSE; do
        if cmp -s "$src/$file" "$installed/share/doc/adoption/$file"; then pass; else
            fail "cquote's $file was installed over the superproject's"
        fi
        if cmp -s "$source_dir/$file" "$installed/share/doc/cquote/$file"; then pass; else
            fail "cquote's $file is not in share/doc/cquote"
        fi
    done
}

# --- A host cquote built by an ExternalProject of the cross build --------------------
external_project() {
    [ -n "$mingw" ] || { skip "MinGW-w64 is not installed"; return; }
    local src=$work/$row-src bin=$work/$row-build
    project "$src" "include(ExternalProject)" \
        "ExternalProject_Add(host_cquote SOURCE_DIR \"$source_dir\"" \
        "  INSTALL_DIR \"\${CMAKE_BINARY_DIR}/host\"" \
        "  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCQUOTE_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>" \
        "  BUILD_BYPRODUCTS \"\${CMAKE_BINARY_DIR}/host/bin/cquote-embed\")" \
        "add_subdirectory(\"$source_dir\" cquote)" \
        "add_executable(print_text main.c)" "cquote_add_literals(print_text text.txt)"
    step "configure" "$cmake" -S "$src" -B "$bin" -G "$1" -DCMAKE_TOOLCHAIN_FILE="$mingw" \
        -DCQUOTE_EXECUTABLE="$bin/host/bin/cquote" &&
        step "build" "$cmake" --build "$bin" --target print_text --parallel 4 || return
    converted_as_cquote "$src" "$bin"
}

# The same, with a program that does not run: the build stops before the
# first conversion, naming it.
external_project_damaged() {
    [ -n "$mingw" ] || { skip "MinGW-w64 is not installed"; return; }
    local src=$work/$row-src bin=$work/$row-build
    project "$src" "include(ExternalProject)" \
        "ExternalProject_Add(host_cquote DOWNLOAD_COMMAND \"\" CONFIGURE_COMMAND \"\"" \
        "  INSTALL_DIR \"\${CMAKE_BINARY_DIR}/host\"" \
        "  BUILD_COMMAND \"\${CMAKE_COMMAND}\" -E copy \"\${CMAKE_SOURCE_DIR}/text.txt\" <INSTALL_DIR>/bin/cquote-embed" \
        "  INSTALL_COMMAND \"\"" \
        "  BUILD_BYPRODUCTS \"\${CMAKE_BINARY_DIR}/host/bin/cquote-embed\")" \
        "include(\"$package_dir/cquoteLiterals.cmake\")" \
        "add_executable(print_text main.c)" "cquote_add_literals(print_text text.txt)"
    step "configure" "$cmake" -S "$src" -B "$bin" -G "$1" -DCMAKE_TOOLCHAIN_FILE="$mingw" \
        -DCQUOTE_EXECUTABLE="$bin/host/bin/cquote-embed" || return
    fails_naming "build" "CQUOTE_EXECUTABLE=$bin/host/bin/cquote-embed: $bin/host/bin/cquote-embed does not run" \
        "$cmake" --build "$bin" --target print_text
    if [ -e "$bin/cquote_literals/print_text/text.txt.inc" ]; then
        fail "the damaged program converted"
    else
        pass
    fi
}

for generator in "${generators[@]}"; do
    run_row "depends-later-${generator// /-}" depends_later "$generator"
done
run_row damaged-package damaged_package
run_row arguments arguments
run_row versions versions
run_row components components
run_row imported-host imported_host
run_row superproject superproject
run_row external-project external_project "${generators[-1]}"
for generator in "${generators[@]}"; do
    run_row "external-project-damaged-${generator// /-}" external_project_damaged "$generator"
done
wait_rows
finish
