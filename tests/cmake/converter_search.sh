#!/usr/bin/env bash
# Which cquote-embed converts, and what the configure step says of it:
#   - with no package and no CQUOTE_EXECUTABLE, the cquote-embed in the bin
#     folder of CMAKE_PREFIX_PATH, or in CMAKE_PROGRAM_PATH, converts, with
#     none on PATH, natively and in a MinGW-w64 cross build;
#   - one status line names the converter, its version and why it was
#     chosen, whichever function is called, and says nothing false.
#
# Usage: converter_search.sh CMAKE CQUOTE_EMBED SOURCE_DIR
# CQUOTE_KEEP_WORK=1 keeps the work folder.
set -u
# shellcheck source=../lib/resources_project.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/resources_project.sh"
ulimit -f 65536

version=$("$embed" --version)
version=${version#cquote-embed }
mkdir -p "$work/prefix/bin" "$work/tools"
cp "$embed" "$work/prefix/bin/cquote-embed"
cp "$embed" "$work/tools/cquote-embed"
printf 'int main(void) { return 0; }\n' >"$work/main.c"
printf 'the text\n' >"$work/text.txt"
"$embed" "$work/text.txt" "$work/text.txt.inc"
# A PATH without cquote-embed.
bare_path=/usr/bin:/bin

# literals_project FOLDER [LINE...]: a project that converts text.txt for
# the program app, with the LINEs before the call.
literals_project() {
    local folder=$1
    shift
    mkdir -p "$folder"
    cp "$work/main.c" "$work/text.txt" "$folder/"
    {
        echo "cmake_minimum_required(VERSION 3.21)"
        echo "project(search LANGUAGES C)"
        echo "include(\"$source_dir/cmake/cquoteLiterals.cmake\")"
        printf '%s\n' "$@"
        echo "add_executable(app main.c)"
        echo "cquote_add_literals(app text.txt)"
    } >"$folder/CMakeLists.txt"
}

# found LABEL PROGRAM ARGUMENT...: configuring with the ARGUMENTs, with no
# cquote-embed on PATH, chooses PROGRAM, and the build converts with it.
found() {
    local label=$1 program=$2 src=$work/$3 bin=$work/$3-build
    shift 3
    literals_project "$src"
    if ! env PATH="$bare_path" "$cmake" -S "$src" -B "$bin" "$@" >"$bin.log" 2>&1; then
        fail "$label: the configure step fails:"
        grep -m 4 -A 4 "Error" "$bin.log"
        return
    fi
    check "$label: the status line names $program" grep -qF "cquote converts with $program $version" "$bin.log"
    if env PATH="$bare_path" "$cmake" --build "$bin" >>"$bin.log" 2>&1 &&
        cmp -s "$bin/cquote_literals/app/text.txt.inc" "$work/text.txt.inc"; then
        pass
    else
        fail "$label: the build does not convert text.txt"
        tail -n 8 "$bin.log"
    fi
}

found "CMAKE_PREFIX_PATH" "$work/prefix/bin/cquote-embed" native-prefix -DCMAKE_PREFIX_PATH="$work/prefix"
found "CMAKE_PROGRAM_PATH" "$work/tools/cquote-embed" native-program -DCMAKE_PROGRAM_PATH="$work/tools"
if command -v x86_64-w64-mingw32-gcc-posix >/dev/null; then
    found "MinGW-w64, CMAKE_PROGRAM_PATH" "$work/tools/cquote-embed" cross-program \
        -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_PROGRAM_PATH="$work/tools"
    found "MinGW-w64, CMAKE_PREFIX_PATH" "$work/prefix/bin/cquote-embed" cross-prefix \
        -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_PREFIX_PATH="$work/prefix"
else
    skip "x86_64-w64-mingw32-gcc-posix is not installed: no cross build"
fi

# status LABEL FOLDER: the configure step of FOLDER prints one status line of
# the converter, the package's cquote-embed with its version and why, and no
# reason that another choice would give.
status() {
    local label=$1 bin=$2-build
    "$cmake" -S "$2" -B "$bin" >"$bin.log" 2>&1 || { fail "$label: the configure step fails"; return; }
    check "$label: one status line" test "$(grep -c "cquote converts with" "$bin.log")" = 1
    check "$label: the line names the converter, its version and why" \
        grep -qF "cquote converts with $embed $version: the cquote::cquote-embed target's" "$bin.log"
    check "$label: no false reason" test -z "$(grep -E "no cquote::cquote-embed target|cquote_add_literals" "$bin.log")"
}
imported="add_executable(cquote::cquote-embed IMPORTED)
set_target_properties(cquote::cquote-embed PROPERTIES IMPORTED_LOCATION \"$embed\")"
literals_project "$work/status-literals" "$imported"
status "cquote_add_literals" "$work/status-literals"
project "$work/status-resources" C "$imported
cquote_add_resources(texts FILES \"$work/text.txt\")
cquote_add_resources(more NAMESPACE more FILES \"$work/text.txt\")"
status "cquote_add_resources alone" "$work/status-resources"
finish
