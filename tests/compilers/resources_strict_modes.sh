#!/usr/bin/env bash
# A resource library (cquote_add_resources) compiled in the modes its users
# pick, from tests/fixtures/resources_modes/: files of quotes, backslashes, tabs,
# CR LF, NUL bytes, bytes that are not UTF-8, 0x1A, trigraph sequences, an
# empty file and a line of 20,000 bytes.
#
# 1. Strict ISO modes, with the compilers of this machine: a C project at
#    C_STANDARD 11 and a C++ project at CXX_STANDARD 14, both with
#    extensions off, where a trigraph in a literal would be replaced. Each
#    resource, read back through the library, is its file byte for byte.
# 2. MSVC mode: the project configured for Windows with clang in clang-cl
#    mode as its C compiler (Clang 19; llvm-lib archives), at /W4 and at
#    /W4 /std:c11 and /W4 /std:c17. The header, the generated data unit and
#    lookup.c (which includes the header and looks a resource up) compile
#    as C, with the options the module gives that unit, without a warning.
#    clang's own stddef.h serves the header; the data unit's <string.h>
#    belongs to the Windows SDK, which is not here, so
#    tests/fixtures/resources_modes/msvc_include stands in for it with strcmp's
#    declaration. The data unit compiled at /W4 without the module's options
#    warns of nothing either: the options hide nothing the unit would say.
#    llvm-nm shows that the library defines every name lookup.c takes from
#    the header. The header as C++ at /std:c++14 (its C declarations)
#    compiles without a warning; from C++17 it needs <string_view>, a
#    standard library that is not here: the first thing it misses must be
#    that header (or, with a standard library, it compiles).
#
# Usage: resources_strict_modes.sh CMAKE CQUOTE SOURCE_DIR [CLANG]
# CLANG is a clang 19 driver (clang-19 by default); without it, without
# Ninja, or without llvm-lib and llvm-nm beside it, the MSVC part is skipped
# (exit status 77 once the rest has passed). CQUOTE_KEEP_WORK=1 keeps the
# work folder.
set -u

cmake=$1
cquote=$2
source_dir=$3
clang=${4:-clang-19}

. "$(dirname "${BASH_SOURCE[0]}")/../lib/checks.sh"
make_work_folder


# The project and its files.
project=$work/project
cp -R "$source_dir/tests/fixtures/resources_modes" "$project"
files=$project/files
mkdir -p "$files/deep/er"
printf 'a "quoted" line\r\nback\\slash\tand tab\n??= ??/ ??'"'"' ??( ??) ??! ??< ??> ??-\n' >"$files/text.txt"
printf '\0starts, \0\0 holds, 0x1A \032, 0x80 \200 0xFF \377 and ends with NUL\0' >"$files/bytes.bin"
: >"$files/deep/er/empty"
printf 'what??!.txt\n' >"$files/deep/what!!.txt"
head -c 20000 /dev/zero | tr '\0' 'x' >"$files/deep/long.txt"
resources=(text.txt bytes.bin deep/er/empty "deep/what!!.txt" deep/long.txt)

# configure NAME ARGUMENT...: configures the project into $work/NAME and
# builds it, its messages in $work/NAME.log.
configure() {
    local name=$1
    shift
    "$cmake" -S "$project" -B "$work/$name" -DCQUOTE_TREE="$source_dir" \
        -DCQUOTE_EXECUTABLE="$cquote" "$@" >"$work/$name.log" 2>&1 &&
        "$cmake" --build "$work/$name" >>"$work/$name.log" 2>&1
}

# ---------------------------------------------------------------------------
# 1. Strict ISO modes.
# strict_mode LABEL OPTION...: the project configured with the OPTIONs into
# $work/strict_N (N counts the rows from 0) gives each resource as its file.
strict_builds=0
strict_mode() {
    local label="$1, extensions off" build=strict_$strict_builds resource differ=()
    shift
    strict_builds=$((strict_builds + 1))
    if ! configure "$build" "$@"; then
        fail "$label: the project does not build:"
        tail -n 20 "$work/$build.log"
        return
    fi
    for resource in "${resources[@]}"; do
        if ! "$work/$build/show" "www/files/$resource" >"$work/shown" ||
            ! cmp -s "$work/shown" "$files/$resource"; then
            differ+=("$resource")
        fi
    done
    if [ ${#differ[@]} -gt 0 ]; then
        fail "$label: resources differ from their files: ${differ[*]}"
    else
        pass
        echo "ok: $label: the ${#resources[@]} resources are their files"
    fi
}
strict_mode "C C_STANDARD 11"     -DPROJECT_LANGUAGE=C   -DCMAKE_C_STANDARD=11   -DCMAKE_C_EXTENSIONS=OFF
strict_mode "C++ CXX_STANDARD 14" -DPROJECT_LANGUAGE=CXX -DCMAKE_CXX_STANDARD=14 -DCMAKE_CXX_EXTENSIONS=OFF

# ---------------------------------------------------------------------------
# 2. MSVC mode.
llvm_bin=$(dirname "$(readlink -f "$(command -v "$clang" 2>/dev/null || echo /nonexistent)")")
msvc_skip=""
if ! command -v "$clang" >/dev/null || ! "$clang" --driver-mode=cl /? >/dev/null 2>&1; then
    msvc_skip="$clang (clang in clang-cl mode) is not installed"
elif [ ! -x "$llvm_bin/llvm-lib" ] || [ ! -x "$llvm_bin/llvm-nm" ]; then
    msvc_skip="llvm-lib and llvm-nm are not installed beside $clang (Debian package llvm-19)"
elif ! command -v ninja >/dev/null; then
    msvc_skip="Ninja is not installed"
fi
if [ -n "$msvc_skip" ]; then
    skip "MSVC mode: $msvc_skip"
    finish || exit 1
    exit 77
fi

# clang takes its driver mode from its name: clang-cl, which CMake also
# recognises as an MSVC-like compiler.
mkdir "$work/bin"
ln -s "$(command -v "$clang")" "$work/bin/clang-cl"
clang_cl=$work/bin/clang-cl
stand_in=$project/msvc_include

# msvc_mode FLAGS: the project configured for Windows, with clang-cl at FLAGS
# as its C compiler, into $work/msvc_N (N counts the rows from 0), builds
# without a warning, the data unit included.
msvc_builds=0
msvc_mode() {
    local label="clang-cl $1 /TC" build=msvc_$msvc_builds unexpected
    msvc_builds=$((msvc_builds + 1))
    if ! configure "$build" -G Ninja -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_C_COMPILER="$clang_cl" \
        -DCMAKE_AR="$llvm_bin/llvm-lib" -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY \
        -DCMAKE_C_FLAGS="$1 /imsvc$stand_in"; then
        fail "$label: the resource library does not build:"
        grep -m 20 -E 'error|Error' "$work/$build.log"
        return
    fi
    unexpected=$(grep -o 'warning: .*' "$work/$build.log" | sort -u)
    if [ -n "$unexpected" ]; then
        fail "$label: warnings:"
        echo "$unexpected"
        return
    fi
    if ! grep -q 'assets_data.c' "$work/$build.log"; then
        fail "$label: was the data unit compiled? The build does not name it"
        return
    fi
    pass
    echo "ok: $label: header, data and lookup.c, no warning"
}
msvc_mode "/W4"
msvc_mode "/W4 /std:c11"
msvc_mode "/W4 /std:c17"

# cl_compile NAME OPTION... FILE: clang-cl at /W4 on the library of the first
# MSVC build, messages in $work/NAME.log.
library=$work/msvc_0/cquote_resources/assets
cl_compile() {
    local name=$1
    shift
    "$clang_cl" /nologo /W4 /c /Fo"$work/$name.obj" /imsvc"$stand_in" /I"$library" "$@" \
        >"$work/$name.log" 2>&1
}

if [ -f "$work/msvc_0/assets.lib" ]; then
    if cl_compile plain_data /TC "$library/assets_data.c" && ! grep -q 'warning:' "$work/plain_data.log"; then
        pass
        echo "ok: the data unit without the module's options: no warning at /W4"
    else
        fail "the data unit without the module's options does not compile without a warning:"
        head -n 10 "$work/plain_data.log"
    fi

    # The names lookup.c takes from the header are those the data defines.
    defined=$("$llvm_bin/llvm-nm" "$work/msvc_0/assets.lib" | awk '$2 ~ /^[TR]$/ { print $3 }' | sort)
    wanted=$("$llvm_bin/llvm-nm" "$work/msvc_0/lookup.lib" | awk '$1 == "U" { print $2 }' | sort)
    if [ -n "$wanted" ] && [ -z "$(comm -13 <(echo "$defined") <(echo "$wanted"))" ]; then
        pass
        echo "ok: the library defines what lookup.c uses: $(echo "$wanted" | tr "\n" " ")"
    else
        fail "lookup.c uses names the library does not define: wanted $wanted; defined $defined"
    fi
else
    fail "clang-cl /W4 /TC: no resource library to check further"
fi

if cl_compile cpp14 /TP /std:c++14 "$project/lookup.c" && ! grep -q 'warning:' "$work/cpp14.log"; then
    pass
    echo "ok: clang-cl /W4 /TP /std:c++14: the header's C declarations, no warning"
else
    fail "clang-cl /W4 /TP /std:c++14 does not take the header without a warning:"
    head -n 10 "$work/cpp14.log"
fi

# The C++17 part: here, with no standard library, the first thing missing
# must be <string_view>, the one header that part includes.
if cl_compile cpp17 /TP /std:c++17 "$project/lookup.c"; then
    pass
    echo "ok: clang-cl /TP /std:c++17 took the header's C++ part: a standard library is here"
elif grep -m 1 'error' "$work/cpp17.log" | grep -q "'string_view' file not found"; then
    pass
    echo "ok: clang-cl /TP /std:c++17 reaches the header's C++ part, which needs <string_view>"
else
    fail "clang-cl /TP /std:c++17 fails before the header's C++ part:"
    head -n 10 "$work/cpp17.log"
fi

finish
