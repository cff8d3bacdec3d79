#!/usr/bin/env bash
# Installs cquote from a build tree into a temporary prefix, then builds and
# runs each example against it, as a user would: the CMake example through
# find_package(cquote) and cquote_add_literals, the Make example through its
# pattern rule, and the CMake example again with cquote added by
# add_subdirectory. Each program must print its embedded file byte for byte,
# and again after the file has changed.
#
# Usage: examples_test.sh CMAKE BUILD_DIR SOURCE_DIR
set -u

cmake=$1
build_dir=$2
source_dir=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log=$work/log

passed=0
failed=0

pass() { passed=$((passed + 1)); }
fail() {
    failed=$((failed + 1))
    echo "FAIL: $*"
    [ -s "$log" ] && tail -n 20 "$log"
}

# step LABEL COMMAND...: runs COMMAND with its output in the log; a failure
# is reported and returns 1.
step() {
    local label=$1
    shift
    if "$@" >"$log" 2>&1; then
        return 0
    fi
    fail "$label"
    return 1
}

# prints_file LABEL PROGRAM FILE: PROGRAM's output is FILE, byte for byte.
prints_file() {
    if "$2" >"$work/printed" 2>"$log" && cmp -s "$work/printed" "$3"; then
        pass
    else
        fail "$1: the program does not print $(basename "$3") as it is"
    fi
}

# change FILE: gives FILE new content, with a later modification time.
change() {
    sleep 1
    printf 'A new last line, with "quotes", \\ and a\ttab.\n' >>"$1"
}

# --- Install ----------------------------------------------------------------
prefix=$work/prefix
step "cmake --install" "$cmake" --install "$build_dir" --prefix "$prefix" || exit 1
package_dir=$(dirname "$(find "$prefix" -name cquoteConfig.cmake | head -n 1)")
for installed in "$prefix/bin/cquote" "$prefix/share/man/man1/cquote.1" \
    "$package_dir/cquoteConfig.cmake" "$package_dir/cquoteConfigVersion.cmake" \
    "$package_dir/cquoteTargets.cmake" "$package_dir/cquoteLiterals.cmake"; do
    if [ -f "$installed" ]; then pass; else fail "not installed: ${installed#"$prefix"/}"; fi
done
case "$package_dir" in
"$prefix"/lib*/cmake/cquote) pass ;;
*) fail "the package is not in lib/cmake/cquote: ${package_dir#"$prefix"/}" ;;
esac

# --- CMake example, with the installed package ---------------------------------
cp -R "$source_dir/examples/cmake" "$work/cmake-src"
if step "CMake example: configure" "$cmake" -S "$work/cmake-src" -B "$work/cmake-build" \
    -DCMAKE_PREFIX_PATH="$prefix" &&
    step "CMake example: build" "$cmake" --build "$work/cmake-build"; then
    prints_file "CMake example" "$work/cmake-build/print_poem" "$work/cmake-src/text/poem.txt"
    generated=$work/cmake-build/text/poem.txt.inc
    before=$(cksum <"$generated")
    change "$work/cmake-src/text/poem.txt"
    if step "CMake example: rebuild" "$cmake" --build "$work/cmake-build"; then
        if [ "$(cksum <"$generated")" != "$before" ]; then pass; else
            fail "CMake example: the include file was not regenerated"
        fi
        prints_file "CMake example after a change" "$work/cmake-build/print_poem" \
            "$work/cmake-src/text/poem.txt"
    fi
fi

# --- Make example ------------------------------------------------------------
cp -R "$source_dir/examples/make" "$work/make-src"
if step "Make example: build" make -C "$work/make-src" CQUOTE="$prefix/bin/cquote"; then
    prints_file "Make example" "$work/make-src/print_poem" "$work/make-src/poem.txt"
    change "$work/make-src/poem.txt"
    if step "Make example: rebuild" make -C "$work/make-src" CQUOTE="$prefix/bin/cquote"; then
        prints_file "Make example after a change" "$work/make-src/print_poem" \
            "$work/make-src/poem.txt"
    fi
fi

# --- cquote as part of the user's tree -------------------------------------------
mkdir "$work/tree-src"
cp -R "$source_dir/examples/cmake/main.c" "$source_dir/examples/cmake/text" "$work/tree-src/"
cat >"$work/tree-src/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.21)
project(cquote_tree_example LANGUAGES C CXX)
add_subdirectory("$source_dir" cquote)
add_executable(print_poem main.c)
cquote_add_literals(print_poem text/poem.txt)
CMAKE
if step "add_subdirectory example: configure" "$cmake" -S "$work/tree-src" \
    -B "$work/tree-build" &&
    step "add_subdirectory example: build" "$cmake" --build "$work/tree-build" --target print_poem; then
    prints_file "add_subdirectory example" "$work/tree-build/print_poem" \
        "$work/tree-src/text/poem.txt"
fi

# --- A missing file is a configure error that names it -------------------------
mkdir "$work/missing-src"
cat >"$work/missing-src/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.21)
project(cquote_missing_example LANGUAGES C)
find_package(cquote REQUIRED)
add_executable(print_poem main.c)
cquote_add_literals(print_poem text/missing.txt)
CMAKE
touch "$work/missing-src/main.c"
if "$cmake" -S "$work/missing-src" -B "$work/missing-build" -DCMAKE_PREFIX_PATH="$prefix" \
    >"$log" 2>&1; then
    fail "a missing file: configuring succeeded"
elif grep -q "text/missing.txt" "$log"; then
    pass
else
    fail "a missing file: the error does not name it"
fi

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
