# shellcheck shell=bash
# The start of the tests that build projects as users write them against an
# installed cquote (tests/cmake/*.sh CMAKE BUILD_DIR SOURCE_DIR), sourced by
# them: the arguments as cmake, build_dir and source_dir, the checks of
# checks.sh, and a work folder away from any folder that holds a cquote.
# cquote is installed from BUILD_DIR into the prefix $prefix, and what the
# package must hold is checked (in every test that sources this, so that
# each stands alone); generators are Unix Makefiles and, when installed,
# Ninja; mingw is the MinGW-w64 toolchain file, or empty where the cross
# compilers are not installed. The tests' rows run in parallel (run_row).
# shellcheck disable=SC2034 # the variables are used by the sourcing scripts
cmake=$1
build_dir=$(cd "$2" && pwd)
source_dir=$(cd "$3" && pwd)
# shellcheck source=tests/lib/checks.sh
. "$source_dir/tests/lib/checks.sh"

make_work_folder
# Away from any folder that holds a cquote.
cd "$work" || exit 1

# prints_file LABEL PROGRAM FILE: PROGRAM's output is FILE, byte for byte.
prints_file() {
    if "$2" >"$work/$row.printed" 2>"$log" && cmp -s "$work/$row.printed" "$3"; then
        pass
    else
        fail "$1: $(basename "$2") does not print $(basename "$3") as it is"
    fi
}

# same_bytes LABEL FILE EXPECTED
same_bytes() {
    if cmp -s "$2" "$3"; then pass; else fail "$1: $2 differs from $3"; fi
}

# change FILE...: gives each FILE new content, with a later modification time.
change() {
    local file
    sleep 1
    for file; do
        printf 'A new last line, with "quotes", \\ and a\ttab.\n' >>"$file"
    done
}

# PATH without any folder that holds a cquote.
path_without_cquote() {
    local dir kept="" IFS=:
    for dir in $PATH; do
        [ -x "$dir/cquote" ] || kept=${kept:+$kept:}$dir
    done
    echo "$kept"
}

# --- Install ----------------------------------------------------------------
prefix=$work/prefix
step "cmake --install" "$cmake" --install "$build_dir" --prefix "$prefix" || {
    finish
    exit
}
package_dir=$(dirname "$(find "$prefix" -name cquoteConfig.cmake | head -n 1)")
for installed in "$prefix/bin/cquote" "$prefix/bin/cquote-embed" "$prefix/share/man/man1/cquote.1" \
    "$package_dir/cquoteConfig.cmake" "$package_dir/cquoteConfigVersion.cmake" \
    "$package_dir/cquoteTargets.cmake" "$package_dir/cquoteLiterals.cmake"; do
    if [ -f "$installed" ]; then pass; else fail "not installed: ${installed#"$prefix"/}"; fi
done
case "$package_dir" in
"$prefix"/lib*/cmake/cquote) pass ;;
*) fail "the package is not in lib/cmake/cquote: ${package_dir#"$prefix"/}" ;;
esac

generators=("Unix Makefiles")
if command -v ninja >/dev/null; then generators+=(Ninja); else skip "ninja is not installed"; fi
mingw=""
command -v x86_64-w64-mingw32-gcc-posix >/dev/null && mingw=$source_dir/cmake/mingw-w64-x86_64.cmake

# A text that text mode on Windows would change: CR LF, and 0x1A; and its
# include file as the native cquote-embed writes it.
printf 'line1\r\nabc\032def "q" \\ it'\''s\n' >"$work/windows.txt"
"$prefix/bin/cquote-embed" "$work/windows.txt" "$work/windows.txt.inc"

# tree_project FOLDER HOW: the CMake example as a project that adds cquote
# from the source tree, HOW being add_subdirectory or FetchContent.
tree_project() {
    mkdir -p "$1"
    cp -R "$source_dir/examples/cmake/main.c" "$source_dir/examples/cmake/text" "$1/"
    {
        echo "cmake_minimum_required(VERSION 3.21)"
        echo "project(cquote_tree_example LANGUAGES C)"
        if [ "$2" = FetchContent ]; then
            echo "include(FetchContent)"
            echo "FetchContent_Declare(cquote SOURCE_DIR \"$source_dir\")"
            echo "FetchContent_MakeAvailable(cquote)"
        else
            echo "add_subdirectory(\"$source_dir\" cquote)"
        fi
        echo "add_executable(print_poem main.c)"
        echo "cquote_add_literals(print_poem text/poem.txt)"
    } >"$1/CMakeLists.txt"
}

# fake_windows_program FILE: a file that a Windows program begins with, and
# nothing that runs here.
fake_windows_program() {
    printf 'MZ\220\0\3\0\0\0\4\0' >"$1"
    chmod +x "$1"
}
