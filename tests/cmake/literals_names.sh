#!/usr/bin/env bash
# File names that Make, Ninja or an #include line read specially, embedded
# with cquote_add_literals under Unix Makefiles and Ninja: each converts to
# its own bytes under its documented include name (the special characters
# written as =XX), and again after the file changes; a generated file of such
# a name stops the configure step, naming the call and the file.
#
# Usage: literals_names.sh CMAKE CQUOTE_EMBED SOURCE_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/literals_common.sh"

# file_named FILE INCLUDE: the file in/FILE is one of the project's, and its
# include name is INCLUDE.
names=()
includes=()
file_named() {
    names+=("$1")
    includes+=("$2")
}
file_named '50%.txt'                    '50=25.txt.inc'
# shellcheck disable=SC2016 # a name that Make would expand
file_named '$(HOME).txt'                '=24(HOME).txt.inc'
file_named 'a|b.txt'                    'a=7Cb.txt.inc'
file_named 'notes: draft.txt'           'notes=3A draft.txt.inc'
file_named $'tab\there.txt'             'tab=09here.txt.inc'
file_named 'trailing space '            'trailing space=20.inc'
file_named $'new\nline.txt'             'new=0Aline.txt.inc'
file_named 'hash#.txt'                  'hash=23.txt.inc'
file_named 'semi;colon.txt'             'semi=3Bcolon.txt.inc'
file_named 'été ünï.txt'                'été ünï.txt.inc'
file_named 'a=b.txt'                    'a=3Db.txt.inc'
file_named 'quote".txt'                 'quote=22.txt.inc'
file_named 'back\slash.txt'             'back=5Cslash.txt.inc'
file_named "icon@2x [1] (c) & it's.txt" "icon@2x [1] (c) & it's.txt.inc"
file_named 'what??! st*ar.txt'          'what??! st*ar.txt.inc'
file_named 'folder: one/in it.txt'      'folder=3A one/in it.txt.inc'

# The project: one program that prints the text of the file whose number it
# is given.
src=$work/src
mkdir -p "$src/in"
{
    echo "cmake_minimum_required(VERSION 3.21)"
    echo "project(names LANGUAGES C)"
    echo "include(\"$source_dir/cmake/cquoteLiterals.cmake\")"
    echo "add_executable(print_text main.c)"
    echo "cquote_add_literals(print_text PRIVATE"
} >"$src/CMakeLists.txt"
{
    echo "#include <stdio.h>"
    echo "#include <stdlib.h>"
    echo "static const char* const texts[] = {"
} >"$src/main.c"
for i in "${!names[@]}"; do
    mkdir -p "$src/in/$(dirname "${names[$i]}")"
    printf 'file %d: %s\n"quoted" \\ and a\ttab\n' "$i" "${names[$i]}" >"$src/in/${names[$i]}"
    printf '  [==[in/%s]==]\n' "${names[$i]}" >>"$src/CMakeLists.txt"
    printf '#include "in/%s"\n,\n' "${includes[$i]}" >>"$src/main.c"
done
echo ")" >>"$src/CMakeLists.txt"
cat >>"$src/main.c" <<'C'
};
int main(int argc, char** argv) {
    (void)argc;
    fputs(texts[atoi(argv[1])], stdout);
    return 0;
}
C

# prints_all BUILD LABEL: the program prints each file as it is.
prints_all() {
    local i ok=1
    for i in "${!names[@]}"; do
        if ! "$1/print_text" "$i" | cmp -s - "$src/in/${names[$i]}"; then
            fail "$2: $(printf %q "${names[$i]}") is not embedded as it is"
            ok=0
        fi
    done
    [ $ok = 1 ] && pass
}

generators=()
cmake_generators single
for generator in "${generators[@]}"; do
    bin=$work/build-${generator// /-}
    if ! "$cmake" -S "$src" -B "$bin" -G "$generator" -DCQUOTE_EXECUTABLE="$embed" >"$work/log" 2>&1 ||
        ! "$cmake" --build "$bin" >>"$work/log" 2>&1; then
        fail "$generator: the build failed"
        tail -n 30 "$work/log"
        continue
    fi
    prints_all "$bin" "$generator"
    sleep 1
    for i in "${!names[@]}"; do
        printf 'changed %d\n' "$i" >>"$src/in/${names[$i]}"
    done
    if "$cmake" --build "$bin" >"$work/log" 2>&1; then
        prints_all "$bin" "$generator, after a change"
    else
        fail "$generator: the build after a change failed"
        tail -n 30 "$work/log"
    fi
done

# A generated file of such a name: no rule can carry it.
gen=$work/generated
mkdir -p "$gen"
cat >"$gen/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.21)
project(generated_name LANGUAGES C)
include("$source_dir/cmake/cquoteLiterals.cmake")
file(WRITE "\${CMAKE_BINARY_DIR}/main.c" "int main(void) { return 0; }\n")
add_executable(print_text "\${CMAKE_BINARY_DIR}/main.c")
add_custom_command(OUTPUT "\${CMAKE_CURRENT_BINARY_DIR}/50%.txt"
  COMMAND "\${CMAKE_COMMAND}" -E touch "\${CMAKE_CURRENT_BINARY_DIR}/50%.txt" VERBATIM)
cquote_add_literals(print_text 50%.txt)
CMAKE
if "$cmake" -S "$gen" -B "$work/generated-build" -DCQUOTE_EXECUTABLE="$embed" >"$work/log" 2>&1; then
    fail "a generated file named 50%.txt was accepted"
elif tr -s ' \n' '  ' <"$work/log" | grep -qF "cquote_add_literals(print_text ...): 50%.txt: a build rule cannot carry"; then
    pass
else
    fail "a generated file named 50%.txt: the message does not name the call and the file"
    cat "$work/log"
fi
finish
