#!/usr/bin/env bash
# The resource library's costs (cquote_add_resources), measured beside the
# same bytes in other forms, with the C compilers installed here:
#
# 1. 512 files of 16 KiB (8 MiB of bench/seed.txt): the build from clean of a
#    resource library over their folder, against one cquote_add_literals
#    include of the whole text (a static array), at one job and at eight;
#    and against hex arrays at one job: a resource library of the usual kind
#    that this script writes itself, a build step a file turning it into a
#    unit of its own holding {0x54,0x68,...} (od and sed, no xxd), and an
#    index unit that lists them.
# 2. One file of 8 MiB: the build from clean of the resource library against
#    the resource library of the module before cquote-embed (its files
#    taken from git, commit 24a398e: one cquote process a file and its own
#    data unit), with gcc, clang-19, and clang-19 as clang-cl (MSVC mode,
#    the static library alone, as there is no Windows SDK to link with).
# 3. Configure time: a library of 2,500 files against one of 10,000 (in
#    folders of 100), named under FILES, and as one folder under
#    DIRECTORIES; the time of the configure step from clean, and of one run
#    again in the configured build (the project's script alone, without the
#    compiler checks).
#
# Usage: bench/resources.sh BUILD_DIR
#
# BUILD_DIR is a build of cquote, installed into a temporary prefix for the
# projects to find. The builds use Ninja when it is installed, -O2 (/O2 for
# clang-cl); each time is the median of BENCH_RUNS runs (3 by default; the
# hex arrays, which take tens of times as long, run once). The build time
# is that of `cmake --build`, generation of the sources included. It prints
# Markdown tables, with the ratios the targets speak of.
set -eu

build_dir=$(cd "$1" && pwd)
runs=${BENCH_RUNS:-3}
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/cquote-resources.XXXXXX")
trap 'rm -rf "$work"' EXIT

cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
generator=("Unix Makefiles")
command -v ninja >/dev/null && generator=(Ninja)

# shellcheck source=bench/corpus.sh
. "$here/corpus.sh"
# shellcheck source=bench/measure.sh
. "$here/measure.sh"

# The sets, each a folder data/, with the same bytes in all.txt.
make_corpus "$work/text" $((8 * 1024 * 1024))
mkdir -p "$work/big/data" "$work/many/data"
cp "$work/text" "$work/big/data/text.txt"
split -b 16384 -a 3 -d "$work/text" "$work/many/data/part"
cat "$work"/many/data/part* >"$work/many/all.txt"

# The module before cquote-embed, and the cquoteLiterals.cmake it used.
old=""
if git -C "$here" show 24a398e:cmake/cquoteResources.cmake >"$work/old-resources.cmake" 2>/dev/null &&
    git -C "$here" show 24a398e:cmake/cquoteLiterals.cmake >"$work/old-literals.cmake" 2>/dev/null; then
    old=$work
fi

# The hex-array generator: hexgen.sh IN OUT N writes the unit of resource N.
cat >"$work/hexgen.sh" <<'SH'
#!/bin/sh
{
    printf 'extern const unsigned char res_data_%s[];\n' "$3"
    printf 'extern const unsigned long res_size_%s;\n' "$3"
    printf 'const unsigned char res_data_%s[] = {\n' "$3"
    od -An -v -tx1 "$1" | sed 's/ \([0-9a-f][0-9a-f]\)/0x\1,/g'
    printf '0};\nconst unsigned long res_size_%s = sizeof res_data_%s - 1;\n' "$3" "$3"
} >"$2.tmp" && mv "$2.tmp" "$2"
SH

# The hex library's index unit, which names each file's array and size.
hex_index() {
    local number=0 file declarations="" entries=""
    for file in "$work/many"/data/*; do
        declarations+="extern const unsigned char res_data_${number}[];
extern const unsigned long res_size_$number;
"
        entries+="    {\"data/$(basename "$file")\", res_data_$number, &res_size_$number},
"
        number=$((number + 1))
    done
    cat <<C
#include <string.h>
$declarations
struct res_entry { const char* path; const unsigned char* data; const unsigned long* size; };
extern const struct res_entry res_entries[];
const struct res_entry res_entries[] = {
$entries};
const unsigned char* res_get(const char* path, unsigned long* size);
const unsigned char* res_get(const char* path, unsigned long* size) {
    unsigned long i;
    for (i = 0; i < sizeof res_entries / sizeof res_entries[0]; ++i) {
        if (strcmp(res_entries[i].path, path) == 0) {
            *size = *res_entries[i].size;
            return res_entries[i].data;
        }
    }
    return 0;
}
C
}
hex_index >"$work/many/index.c"

cat >"$work/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.21)
project(bench LANGUAGES C)
set(set "${BENCH_SET}")
if(BENCH_FORM STREQUAL resources)
  find_package(cquote 1 REQUIRED)
  cquote_add_resources(res DIRECTORIES "${set}/data")
  set(main main_resources.c)
elseif(BENCH_FORM STREQUAL old)
  include("${BENCH_OLD}/old-literals.cmake")
  include("${BENCH_OLD}/old-resources.cmake")
  cquote_add_resources(res DIRECTORIES "${set}/data")
  set(main main_resources.c)
elseif(BENCH_FORM STREQUAL include)
  find_package(cquote 1 REQUIRED)
  set(INCLUDE "${set}/all.txt.inc")
  configure_file(single.c.in single.c @ONLY)
  add_library(res STATIC "${CMAKE_CURRENT_BINARY_DIR}/single.c")
  cquote_add_literals(res "${set}/all.txt")
  set(main main_single.c)
else()
  file(GLOB files "${CMAKE_CURRENT_SOURCE_DIR}/${set}/data/*")
  set(units "")
  set(number 0)
  foreach(file IN LISTS files)
    set(unit "${CMAKE_CURRENT_BINARY_DIR}/hex/res_${number}.c")
    add_custom_command(OUTPUT "${unit}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/hex"
      COMMAND sh "${CMAKE_CURRENT_SOURCE_DIR}/hexgen.sh" "${file}" "${unit}" ${number}
      DEPENDS "${file}" "${CMAKE_CURRENT_SOURCE_DIR}/hexgen.sh" VERBATIM)
    list(APPEND units "${unit}")
    math(EXPR number "${number} + 1")
  endforeach()
  add_library(res STATIC "${set}/index.c" ${units})
  set(main main_hex.c)
endif()
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Windows")
  add_executable(app "${main}")
  target_link_libraries(app PRIVATE res)
endif()
CMAKE
cat >"$work/main_resources.c" <<'C'
#include "res.h"
int main(void) { return res_resource_count == 0; }
C
cat >"$work/single.c.in" <<'C'
static const char text[] =
#include "@INCLUDE@"
;
const char *embedded_text(void);
const char *embedded_text(void) { return text; }
C
cat >"$work/main_single.c" <<'C'
const char *embedded_text(void);
int main(void) { return embedded_text()[0] == 0; }
C
cat >"$work/main_hex.c" <<'C'
const unsigned char* res_get(const char* path, unsigned long* size);
int main(void) { unsigned long size = 0; return res_get("data/part000", &size) == 0; }
C

# clang-19 as clang-cl, which CMake takes for an MSVC-like compiler by its
# name; the Windows SDK's <string.h>, which is not here, stood in for.
clang_cl=""
if command -v clang-19 >/dev/null && [ -x "$(dirname "$(readlink -f "$(command -v clang-19)")")/llvm-lib" ] &&
    [ "${generator[0]}" = Ninja ]; then
    mkdir -p "$work/bin"
    ln -s "$(command -v clang-19)" "$work/bin/clang-cl"
    clang_cl=$work/bin/clang-cl
    llvm_lib=$(dirname "$(readlink -f "$(command -v clang-19)")")/llvm-lib
fi

# seconds COMMAND...: runs COMMAND, its output in $work/run.log, and prints
# its wall time in seconds; stops the script when it fails.
seconds() {
    local start end
    start=$(date +%s%N)
    "$@" >"$work/run.log" 2>&1 || {
        tail -n 30 "$work/run.log" >&2
        exit 1
    }
    end=$(date +%s%N)
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", (e - s) / 1e9 }'
}

# build COMPILER SET FORM JOBS [RUNS]: the median time of RUNS builds from
# clean (the configure step not counted).
build() {
    local compiler=$1 set=$2 form=$3 jobs=$4 times=() bin=$work/build options _
    for _ in $(seq "${5:-$runs}"); do
        rm -rf "$bin"
        if [ "$compiler" = clang-cl ]; then
            options=(-DCMAKE_SYSTEM_NAME=Windows "-DCMAKE_C_COMPILER=$clang_cl"
                "-DCMAKE_AR=$llvm_lib" -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY
                "-DCMAKE_C_FLAGS=/O2 /imsvc$here/../tests/fixtures/resources_modes/msvc_include")
        else
            options=("-DCMAKE_C_COMPILER=$compiler" "-DCMAKE_C_FLAGS=-O2")
        fi
        cmake -S "$work" -B "$bin" -G "${generator[@]}" -DCMAKE_PREFIX_PATH="$work/prefix" \
            -DBENCH_SET="$set" -DBENCH_FORM="$form" -DBENCH_OLD="$old" \
            -DCQUOTE_EXECUTABLE="$work/prefix/bin/cquote" -DCMAKE_BUILD_TYPE= "${options[@]}" \
            >"$work/configure.log" 2>&1 || {
            tail -n 30 "$work/configure.log" >&2
            exit 1
        }
        times+=("$(seconds cmake --build "$bin" --parallel "$jobs")")
    done
    median "${times[@]}"
}


compilers=()
for compiler in ${BENCH_COMPILERS:-gcc clang-19}; do
    command -v "$compiler" >/dev/null && compilers+=("$compiler")
done

echo "Builds from clean with ${generator[*]}, -O2, the median of $runs (the hex arrays: one)."
echo
echo "### 512 files of 16 KiB"
echo
echo "| compiler | jobs | resource library | one include | resources / include | hex arrays | hex / resources |"
echo "|---|---|---|---|---|---|---|"
for compiler in "${compilers[@]}"; do
    version=$("$compiler" -dumpversion)
    for jobs in 1 8; do
        res=$(build "$compiler" many resources "$jobs")
        one=$(build "$compiler" many include "$jobs")
        if [ "$jobs" = 1 ]; then
            hex=$(build "$compiler" many hex 1 1)
            hex_cells="$hex s | $(ratio "$hex" "$res")×"
        else
            hex_cells="| "
        fi
        echo "| $compiler $version | $jobs | $res s | $one s | $(ratio "$res" "$one")× | $hex_cells |"
    done
done

echo
echo "### One file of 8 MiB, one job"
echo
if [ -z "$old" ]; then
    echo "(no git history here: the module before cquote-embed is not measured)"
else
    echo "| compiler | resource library | the library before cquote-embed | new / before |"
    echo "|---|---|---|---|"
    measured=("${compilers[@]}")
    [ -n "$clang_cl" ] && measured+=(clang-cl)
    for compiler in "${measured[@]}"; do
        if [ "$compiler" = clang-cl ]; then
            version="19 (clang-cl, static library only)"
        else
            version=$("$compiler" -dumpversion)
        fi
        res=$(build "$compiler" big resources 1)
        before=$(build "$compiler" big old 1)
        echo "| $compiler $version | $res s | $before s | $(ratio "$res" "$before")× |"
    done
fi

# --- Configure time -------------------------------------------------------------------
mkdir -p "$work/configure"
for folder in $(seq -w 0 99); do
    mkdir -p "$work/configure/files/f$folder"
    for file in $(seq -w 0 99); do
        printf '%s\n' "$folder/$file" >"$work/configure/files/f$folder/$file.txt"
    done
done
# configure_time COUNT FILES|DIRECTORIES: "FROM_CLEAN AGAIN", the median
# times of a configure step from clean and of one run again in the
# configured build, of a library of the first COUNT files.
configure_time() {
    local count=$1 form=$2 src=$work/configure/$1-$2 clean=() again=() _ folders folder
    mkdir -p "$src"
    folders=$((count / 100))
    rm -rf "$src/files"
    mkdir -p "$src/files"
    for folder in $(seq -w 0 99 | head -n "$folders"); do
        cp -R "$work/configure/files/f$folder" "$src/files/"
    done
    {
        echo "cmake_minimum_required(VERSION 3.21)"
        echo "project(configure_bench LANGUAGES C)"
        echo "find_package(cquote 1 REQUIRED)"
        if [ "$form" = FILES ]; then
            echo "cquote_add_resources(res FILES"
            (cd "$src" && find files -type f | LC_ALL=C sort | sed 's/^/  /')
            echo ")"
        else
            echo "cquote_add_resources(res DIRECTORIES files)"
        fi
    } >"$src/CMakeLists.txt"
    for _ in $(seq "$runs"); do
        rm -rf "$src/build"
        clean+=("$(seconds cmake -S "$src" -B "$src/build" -G "${generator[@]}" \
            -DCMAKE_PREFIX_PATH="$work/prefix")")
        touch "$src/CMakeLists.txt"
        again+=("$(seconds cmake -S "$src" -B "$src/build")")
    done
    echo "$(median "${clean[@]}") $(median "${again[@]}")"
}
echo
echo "### Configure time (the median of $runs)"
echo
echo "| form | step | 2,500 files | 10,000 files | 10,000 / 2,500 |"
echo "|---|---|---|---|---|"
for form in FILES DIRECTORIES; do
    read -r small_clean small_again <<<"$(configure_time 2500 "$form")"
    read -r large_clean large_again <<<"$(configure_time 10000 "$form")"
    echo "| $form | from clean | $small_clean s | $large_clean s | $(ratio "$large_clean" "$small_clean")× |"
    echo "| $form | run again | $small_again s | $large_again s | $(ratio "$large_again" "$small_again")× |"
done
