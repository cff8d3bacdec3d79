#!/usr/bin/env bash
# cquote_add_resources' errors, each naming the problem: at configure
# (missing folders and files, bad namespaces and prefixes, no inputs), and
# at build time two files of one resource path.
#
# Usage: resources_configure_errors.sh CMAKE BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/installed_package.sh"

resource_errors() {
    local src=$work/$row-src out=$work/$row-out number=0
    mkdir -p "$src/assets" "$out/a" "$out/b/deep/a"
    touch "$src/main.c" "$out/a/notes.txt" "$out/b/notes.txt" "$out/b/deep/a/notes.txt"
    # project_calling CALL: the project calls cquote_add_resources(res CALL);
    # its build folder is a new one, $work/$row-build$number.
    project_calling() {
        number=$((number + 1))
        printf 'cmake_minimum_required(VERSION 3.21)\nproject(cquote_resource_errors LANGUAGES C)\n%s\n%s\n' \
            "find_package(cquote REQUIRED)" "cquote_add_resources(res $1)" >"$src/CMakeLists.txt"
    }
    # refused CALL TEXT: the configure step fails, and its message holds TEXT.
    refused() {
        project_calling "$1"
        fails_naming "cquote_add_resources(res $1)" "cquote_add_resources(res ...): $2" \
            "$cmake" -S "$src" -B "$work/$row-build$number" -DCMAKE_PREFIX_PATH="$prefix"
    }
    refused "DIRECTORIES missing"                 "DIRECTORIES $src/missing: no such folder"
    refused "NAMESPACE 9lives DIRECTORIES assets" "NAMESPACE 9lives is not a C identifier"
    refused "PREFIX /abs DIRECTORIES assets"      "PREFIX \"/abs\""
    refused "PREFIX ../up DIRECTORIES assets"     "PREFIX \"../up\" holds a folder named"
    refused "NAMESPACE x"                         "give FILES, DIRECTORIES or both"
    refused "FILES missing.txt"                   "FILES missing.txt: no such file"
    # two_of_one_path CALL FIRST SECOND: the configure step succeeds, and the
    # build stops, naming both files of one path.
    two_of_one_path() {
        project_calling "$1"
        step "configure cquote_add_resources(res $1)" "$cmake" -S "$src" \
            -B "$work/$row-build$number" -DCMAKE_PREFIX_PATH="$prefix" || return
        fails_naming "build cquote_add_resources(res $1)" "$2" "$cmake" --build "$work/$row-build$number"
        fails_naming "build cquote_add_resources(res $1)" "$3" "$cmake" --build "$work/$row-build$number"
    }
    two_of_one_path "FILES \"$out/a/notes.txt\" \"$out/b/notes.txt\"" \
        "$out/a/notes.txt" "$out/b/notes.txt"
    two_of_one_path "PREFIX p FILES \"$out/a/notes.txt\" DIRECTORIES \"$out/b\"" \
        "$out/a/notes.txt" "$out/b/deep/a/notes.txt"
}

run_row resources-errors resource_errors
wait_rows
finish
