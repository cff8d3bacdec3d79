#!/usr/bin/env bash
# What cquote_add_literals and cquote_add_resources say when a call is
# wrong: a misspelled or misplaced keyword is named as one, a generator
# expression in a file name is refused as such, a file given as a folder
# and a folder as a file are pointed to the other keyword, a target that
# does not exist yet is said to need defining first, and an error found at
# the end of the configure step names the file and line of the call.
#
# Usage: call_messages.sh CMAKE CQUOTE_EMBED SOURCE_DIR
# CQUOTE_KEEP_WORK=1 keeps the work folder.
set -u
# shellcheck source=../lib/resources_project.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/resources_project.sh"
ulimit -f 65536

src=$work/src
mkdir -p "$src/text"
printf 'a\n' >"$src/text/a.txt"
printf 'b\n' >"$src/text/b.txt"
printf 'int main(void) { return 0; }\n' >"$src/main.c"

# refused LABEL TEXT... CALL: a project whose CMakeLists.txt makes, on its
# lines 6 and 7, a call that works and CALL, fails to configure, and its
# messages hold each TEXT ("@" stands for the file's path).
refused() {
    local label=$1 call=${!#} texts=("${@:2:$#-2}")
    cat >"$src/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.21)
project(messages LANGUAGES C)
include("$source_dir/cmake/cquoteLiterals.cmake")
include("$source_dir/cmake/cquoteResources.cmake")
add_executable(app main.c)
cquote_add_literals(app text/a.txt)
$call
CMAKE
    rm -rf "$work/build"
    stops "$label" "${texts[@]//@/$src/CMakeLists.txt}" -- "$cmake" -S "$src" -B "$work/build" -DCQUOTE_EXECUTABLE="$embed"
}

refused "PREFIX with a / in front" \
    'PREFIX "/www" is not a relative path of folder names separated by /, without one at either end' \
    'cquote_add_resources(res PREFIX /www FILES text/b.txt)'
# shellcheck disable=SC2016 # generator expressions, for CMake
{
    refused "a generator expression, cquote_add_literals" \
        'text/$<CONFIG>.txt: file names take no generator expressions' \
        'cquote_add_literals(app text/$<CONFIG>.txt)'
    refused "a generator expression, cquote_add_resources" \
        'FILES: text/$<CONFIG>.txt: file names take no generator expressions' \
        'cquote_add_resources(res FILES text/$<CONFIG>.txt)'
}
refused "DEPEND for DEPENDS" \
    "DEPEND: no such file in $src, and no custom command of any folder generates it; DEPEND is no keyword of cquote_add_literals" \
    'cquote_add_literals(app text/b.txt DEPEND nothing)'
refused "OUTPUT_VAR for OUTPUT_VARIABLE" "OUTPUT_VAR is no keyword of cquote_add_literals" \
    'cquote_add_literals(app text/b.txt OUTPUT_VAR texts)'
refused "a keyword in lower case" "private: no such file" "the keyword PRIVATE is written in upper case" \
    'cquote_add_literals(app private text/b.txt)'
refused "a scope after the files" "the scope, PRIVATE, comes right after the target, before the files" \
    'cquote_add_literals(app text/b.txt PRIVATE)'
refused "a DEPENDS checked at the end, cquote_add_literals" \
    "@:7: cquote_add_literals(app ...): DEPENDS nothing: no such target" \
    'cquote_add_literals(app text/b.txt DEPENDS nothing)'
refused "a DEPENDS checked at the end, cquote_add_resources" \
    "@:7: cquote_add_resources(res ...): DEPENDS nothing: no such target" \
    'cquote_add_resources(res FILES text/b.txt DEPENDS nothing)'
refused "a file missing at the end" "@:7: cquote_add_resources(res ...): FILES text/c.txt: no such file" \
    'cquote_add_resources(res FILES text/c.txt)'
refused "a target defined later" \
    "cquote_add_literals: later is not a target: define it (add_executable, add_library) before the call" \
    'cquote_add_literals(later text/b.txt)'
refused "DIRECTORIES of a file" "DIRECTORIES $src/text/a.txt: no such folder: it is a file, which FILES takes" \
    'cquote_add_resources(res DIRECTORIES text/a.txt)'
refused "FILES of a folder" "text: $src/text is a folder; name it under DIRECTORIES" \
    'cquote_add_resources(res FILES text)'
finish
