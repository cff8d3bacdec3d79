#!/usr/bin/env bash
# cquote_add_literals' include folders, with Unix Makefiles, Ninja and Ninja
# Multi-Config:
#   - stale files: once a call no longer embeds a file, the configure step
#     deletes its include file, so that an #include of it fails to compile;
#   - deleted folders: the next build after the include folder (or the whole
#     cquote_literals folder) is deleted by hand writes it again, without a
#     configure step.
#
# Usage: literals_folders.sh CMAKE CQUOTE_EMBED SOURCE_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/literals_common.sh"

src=$work/src
mkdir -p "$src/text"
printf 'kept\n' >"$src/text/kept.txt"
printf 'dropped\n' >"$src/text/dropped.txt"
# The calls of the project: both files, or the kept one alone.
calls() {
    {
        echo "cmake_minimum_required(VERSION 3.21)"
        echo "project(folders LANGUAGES C)"
        echo "include(\"$source_dir/cmake/cquoteLiterals.cmake\")"
        echo "add_executable(print_text main.c)"
        echo "cquote_add_literals(print_text $*)"
    } >"$src/CMakeLists.txt"
}
# main.c includes the files given.
includes() {
    {
        echo "#include <stdio.h>"
        local file
        for file; do
            printf 'static const char %s[] =\n#include "text/%s.txt.inc"\n;\n' "$file" "$file"
        done
        echo "int main(void) {"
        for file; do printf '    fputs(%s, stdout);\n' "$file"; done
        echo "    return 0;"
        echo "}"
    } >"$src/main.c"
}

# prints BUILD LABEL TEXT: the program prints TEXT.
prints() {
    local program=$1/print_text
    [ -x "$1/Debug/print_text" ] && program=$1/Debug/print_text
    if [ "$("$program")" = "$3" ]; then pass; else fail "$2: the program printed $("$program")"; fi
}

generators=()
cmake_generators multi
for generator in "${generators[@]}"; do
    bin=$work/build-${generator// /-}
    folder=$bin/cquote_literals/print_text
    calls text/kept.txt text/dropped.txt
    includes kept dropped
    if ! "$cmake" -S "$src" -B "$bin" -G "$generator" -DCQUOTE_EXECUTABLE="$embed" >"$work/log" 2>&1 ||
        ! "$cmake" --build "$bin" --config Debug >>"$work/log" 2>&1; then
        fail "$generator: the first build failed"
        tail -n 20 "$work/log"
        continue
    fi
    prints "$bin" "$generator" "$(printf 'kept\ndropped')"

    # Deleted folders, then the build alone.
    for deleted in "$folder" "$bin/cquote_literals"; do
        rm -rf "$deleted"
        if "$cmake" --build "$bin" --config Debug >"$work/log" 2>&1 &&
            [ -f "$folder/text/kept.txt.inc" ]; then
            prints "$bin" "$generator, ${deleted#"$bin"/} deleted" "$(printf 'kept\ndropped')"
        else
            fail "$generator: the build after ${deleted#"$bin"/} was deleted did not write it again"
            tail -n 20 "$work/log"
        fi
    done

    # A file that the call no longer embeds.
    calls text/kept.txt
    if ! "$cmake" -S "$src" -B "$bin" >"$work/log" 2>&1; then
        fail "$generator: the configure step without dropped.txt failed"
        continue
    fi
    check "$generator: dropped.txt.inc is deleted" test ! -e "$folder/text/dropped.txt.inc"
    check "$generator: kept.txt.inc is kept" test -f "$folder/text/kept.txt.inc"
    if "$cmake" --build "$bin" --config Debug >"$work/log" 2>&1; then
        fail "$generator: a stale #include still compiles"
    else
        pass
    fi
    includes kept
    if "$cmake" --build "$bin" --config Debug >"$work/log" 2>&1; then
        prints "$bin" "$generator, one file" kept
    else
        fail "$generator: the build of the kept file failed"
        tail -n 20 "$work/log"
    fi
done
finish
