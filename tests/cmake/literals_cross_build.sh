#!/usr/bin/env bash
# MinGW-w64 cross builds of the CMake example that convert with this
# machine's cquote: the host package named by cquote_DIR, a package built
# for the target, CQUOTE_EXECUTABLE by path and by name; what is not a
# cquote of this machine (text mode's reads included) stops the configure
# step, naming CQUOTE_EXECUTABLE and the reason.
#
# Usage: literals_cross_build.sh CMAKE BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/installed_package.sh"

# cross_project FOLDER HOW: the CMake example embedding windows.txt, HOW being
# find_package or add_subdirectory.
cross_project() {
    tree_project "$1" add_subdirectory
    cp "$work/windows.txt" "$1/text/poem.txt"
    [ "$2" = find_package ] &&
        sed -i "s|^add_subdirectory.*|find_package(cquote 1 REQUIRED)|" "$1/CMakeLists.txt"
}

# cross_converts LABEL BUILD ARGUMENTS...: configures with the MinGW toolchain
# and ARGUMENTS, builds, and compares the include file with this machine's
# conversion. The generator is cross_generator, else the last one.
cross_converts() {
    local label=$1 src=$work/$row-src bin=$2
    shift 2
    step "$label: configure" "$cmake" -S "$src" -B "$bin" -G "${cross_generator:-${generators[-1]}}" \
        -DCMAKE_TOOLCHAIN_FILE="$mingw" "$@" &&
        step "$label: build" "$cmake" --build "$bin" --target print_poem || return
    same_bytes "$label" "$bin/cquote_literals/print_poem/text/poem.txt.inc" "$work/windows.txt.inc"
}

cross_package() {
    cross_project "$work/$row-src" find_package
    # A usual toolchain file finds packages only in the target's root:
    # cquote_DIR names the host package.
    cross_converts "cquote_DIR" "$work/$row-build" -Dcquote_DIR="$package_dir"
    # A package built for another system than this one is not run.
    cp -R "$prefix" "$work/$row-foreign"
    sed -i 's|CQUOTE_BUILT_FOR "[^"]*"|CQUOTE_BUILT_FOR "Windows-AMD64"|' \
        "$work/$row-foreign/${package_dir#"$prefix"/}/cquoteConfig.cmake"
    fails_naming "a package for the target, no cquote on PATH" CQUOTE_EXECUTABLE \
        env PATH="$(path_without_cquote)" "$cmake" -S "$work/$row-src" -B "$work/$row-foreign-build" \
        -G "${generators[-1]}" -DCMAKE_TOOLCHAIN_FILE="$mingw" \
        -Dcquote_DIR="$work/$row-foreign/${package_dir#"$prefix"/}"
    PATH=$prefix/bin:$(path_without_cquote) cross_converts "a package for the target, cquote on PATH" \
        "$work/$row-foreign-build2" -Dcquote_DIR="$work/$row-foreign/${package_dir#"$prefix"/}"
    # A package for this machine whose processor is named as Windows names
    # it (AMD64 for x86_64) is this machine's.
    if [ "$(uname -m)" = x86_64 ]; then
        cp -R "$prefix" "$work/$row-amd64"
        sed -i "s|CQUOTE_BUILT_FOR \"[^\"]*\"|CQUOTE_BUILT_FOR \"$(uname -s)-AMD64\"|" \
            "$work/$row-amd64/${package_dir#"$prefix"/}/cquoteConfig.cmake"
        PATH=$(path_without_cquote) cross_converts "a package for $(uname -s)-AMD64" \
            "$work/$row-amd64-build" -Dcquote_DIR="$work/$row-amd64/${package_dir#"$prefix"/}"
    else
        skip "AMD64 is x86_64: this machine is $(uname -m)"
    fi
}

cross_tree() {
    cross_project "$work/$row-src" add_subdirectory
    cross_converts "CQUOTE_EXECUTABLE" "$work/$row-build" -DCQUOTE_EXECUTABLE="$prefix/bin/cquote"
    # A name is a program of this machine, never the tree's target.
    local generator
    for generator in "${generators[@]}"; do
        PATH=$prefix/bin:$(path_without_cquote) cross_generator=$generator \
            cross_converts "CQUOTE_EXECUTABLE=cquote, $generator" \
            "$work/$row-build-name-${generator// /-}" -DCQUOTE_EXECUTABLE=cquote
    done
    # What is not a cquote of this machine stops the configure step, which
    # names CQUOTE_EXECUTABLE and the reason.
    printf 'not a program\n' >"$work/$row-text"
    chmod +x "$work/$row-text"
    fake_windows_program "$work/$row-windows.exe"
    cp "$prefix/bin/cquote" "$work/$row-not-executable"
    chmod a-x "$work/$row-not-executable"
    # A converter that reads as Windows text mode does: the probe sees it.
    cat >"$work/$row-text-mode" <<SH
#!/bin/sh
[ "\$1" = --help ] && exec "$prefix/bin/cquote-embed" --help
tr -d '\r' <"\$1" | "$prefix/bin/cquote" >"\$2"
SH
    chmod +x "$work/$row-text-mode"
    # refused_executable VALUE REASON: CQUOTE_EXECUTABLE=VALUE stops the configure step,
    # which names it and REASON.
    refused_executable() {
        fails_naming "CQUOTE_EXECUTABLE=$1" "CQUOTE_EXECUTABLE=$1: $2" \
            "$cmake" -S "$work/$row-src" -B "$work/$row-build" -DCQUOTE_EXECUTABLE="$1"
    }
    local at=$work/$row
    refused_executable "$at-missing"         "$at-missing does not exist"
    refused_executable "$work"               "$work is a folder"
    refused_executable "$at-text"            "$at-text does not run on this machine"
    refused_executable "$at-not-executable"  "$at-not-executable does not run on this machine"
    refused_executable "$at-windows.exe"     "$at-windows.exe is a Windows program"
    refused_executable "$(type -P true)"     "$(type -P true) is not cquote"
    refused_executable "$at-text-mode"       "$at-text-mode converted a probe of CR LF, CR and 0x1A bytes wrongly"
    refused_executable cquote::cquote        "no program of that name in the folders find_program searches"
    PATH=$prefix/bin:$(path_without_cquote) cross_converts "cquote on PATH" "$work/$row-build2"
    fails_naming "no cquote for this machine" CQUOTE_EXECUTABLE \
        env PATH="$(path_without_cquote)" "$cmake" -S "$work/$row-src" -B "$work/$row-build3" \
        -G "${generators[-1]}" -DCMAKE_TOOLCHAIN_FILE="$mingw"
}

if [ -n "$mingw" ]; then
    run_row cross-package cross_package
    run_row cross-tree cross_tree
else
    skip "MinGW-w64 is not installed: no cross build"
fi
wait_rows
finish
