# shellcheck shell=bash
# The start of the cquote_add_resources tests in small projects
# (tests/cmake/resources_*.sh CMAKE CQUOTE_EMBED SOURCE_DIR), sourced by
# them: the arguments as cmake, embed and source_dir, the checks of
# checks.sh, the work folder, the generators (Unix Makefiles, and Ninja when
# installed), and the helpers that write, build and read back a project that
# takes the modules from the tree, cquote-embed from the build, and the
# programs of tests/fixtures/resources_build/.
# shellcheck disable=SC2034 # the variables are used by the sourcing scripts
cmake=$1
embed=$2
source_dir=$3

# shellcheck source=tests/lib/checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
make_work_folder

fixtures=$source_dir/tests/fixtures/resources_build
generators=("Unix Makefiles")
if command -v ninja >/dev/null; then generators+=(Ninja); else skip "ninja is not installed"; fi

# project FOLDER LANGUAGES BODY: writes FOLDER/CMakeLists.txt, a project of
# LANGUAGES with the tree's modules, whose calls are BODY.
project() {
    mkdir -p "$1"
    cat >"$1/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.21)
project(resources_build LANGUAGES $2)
include("$source_dir/cmake/cquoteLiterals.cmake")
include("$source_dir/cmake/cquoteResources.cmake")
$3
CMAKE
}

# show TARGET LIBRARY NAMESPACE: CMake text that builds the program TARGET
# of show.c over LIBRARY.
show() {
    printf 'add_executable(%s "%s/show.c")\n' "$1" "$fixtures"
    printf 'target_link_libraries(%s PRIVATE %s)\n' "$1" "$2"
    printf 'target_compile_definitions(%s PRIVATE RES_NS=%s [[RES_HEADER="%s.h"]])\n' "$1" "$3" "$2"
}

# build SOURCE BINARY GENERATOR [ARGUMENT...]: configures and builds, the
# messages in BINARY.log.
build() {
    local src=$1 bin=$2 generator=$3
    shift 3
    "$cmake" -S "$src" -B "$bin" -G "$generator" -DCQUOTE_EXECUTABLE="$embed" "$@" \
        >"$bin.log" 2>&1 && "$cmake" --build "$bin" >>"$bin.log" 2>&1
}

# build_shown SOURCE BINARY GENERATOR [ARGUMENT...]: build, its messages
# also on standard output when it fails.
build_shown() { build "$@" || { cat "$2.log"; return 1; }; }

# rebuild BINARY: builds again, the messages in BINARY.log.
rebuild() { "$cmake" --build "$1" >"$1.log" 2>&1; }

# rebuild_shown BINARY: rebuild, its messages also on standard output when
# it fails.
rebuild_shown() { rebuild "$1" || { cat "$1.log"; return 1; }; }

# lists LABEL PROGRAM PATH...: PROGRAM lists exactly the resources PATH...,
# in bytewise order.
lists() {
    local label=$1 program=$2
    shift 2
    if [ "$("$program" | tr '\0' '\n' | od -c)" = "$(printf '%s\n' "$@" | LC_ALL=C sort | od -c)" ]; then
        pass
    else
        fail "$label: lists $("$program" | tr '\0' ' '), not: $*"
    fi
}

# gives LABEL PROGRAM PATH FILE: PROGRAM gives FILE's bytes as PATH.
gives() {
    if "$2" "$3" >"$work/given" 2>/dev/null && cmp -s "$work/given" "$4"; then
        pass
    else
        fail "$1: $3 is not the bytes of $4"
    fi
}

# stops LABEL TEXT... -- COMMAND...: COMMAND fails, and its messages (joined
# as CMake wraps them) hold every TEXT.
stops() {
    local label=$1 texts=() text
    shift
    while [ "$1" != -- ]; do
        texts+=("$1")
        shift
    done
    shift
    if "$@" >"$work/stops.log" 2>&1; then
        fail "$label: succeeded"
        return
    fi
    for text in "${texts[@]}"; do
        if ! tr -s ' \n' '  ' <"$work/stops.log" | grep -qF -- "$text"; then
            fail "$label: the messages do not name \"$text\":"
            tail -n 12 "$work/stops.log"
            return
        fi
    done
    pass
}
