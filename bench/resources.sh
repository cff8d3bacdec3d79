#!/usr/bin/env bash
# Build time from clean and the compiler's peak memory of a resource library
# (cquote_add_resources), against the same bytes in one cquote_add_literals
# include and against a hex-array resource library, with every installed
# compiler among gcc, g++, clang, clang++, clang-19 and clang++-19.
#
# Usage: bench/resources.sh BUILD_DIR [JOBS]
#
# BUILD_DIR is a build of cquote, installed into a temporary prefix for the
# projects to find. Two sets of text from bench/seed.txt: one 8 MiB file,
# and 512 files of 16 KiB. Each is built as a CMake project (Ninja when it
# is installed, -O2) in three forms, each a static library and a program
# that links it:
#   - resources: cquote_add_resources over the folder of the files;
#   - one include: the same bytes in one file, one cquote_add_literals
#     include, as C a static array and as C++ a std::string_view bound to
#     the literals (the README's form that costs clang++ no array memory);
#   - hex arrays: a resource library of the usual kind, which this script
#     writes: a build step per file turns it into a unit of its own holding
#     an array {0x54, 0x68, ...} (od and sed), and an index unit lists them.
# The C compilers build C projects, the C++ compilers C++ projects. The time
# is that of `cmake --build` with JOBS jobs (1 by default: the whole work,
# whatever the number of cores), conversions and generation included; the
# memory is the highest peak resident memory of a compile (GNU time, as a
# compiler launcher). The resource library and the one include are built
# BENCH_RUNS times (3 by default) and the median time is shown; the hex
# arrays, which take tens of times as long, once. BENCH_COMPILERS, when set, names the compilers to
# measure, separated by spaces. It prints a Markdown table with the ratios to the one
# include, and the hex arrays' time over the resource library's.
set -eu

build_dir=$(cd "$1" && pwd)
jobs=${2:-1}
runs=${BENCH_RUNS:-3}
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/cquote-resources.XXXXXX")
trap 'rm -rf "$work"' EXIT

cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
generator=("Unix Makefiles")
command -v ninja >/dev/null && generator=(Ninja)

# shellcheck source=bench/corpus.sh
. "$here/corpus.sh"

# The two sets, each a folder data/ and the same bytes in all.txt.
make_corpus "$work/text" $((8 * 1024 * 1024))
mkdir -p "$work/big/data" "$work/many/data"
cp "$work/text" "$work/big/data/text.txt"
cp "$work/text" "$work/big/all.txt"
split -b 16384 -a 3 -d "$work/text" "$work/many/data/part"
cat "$work"/many/data/part* >"$work/many/all.txt"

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

# index SET EXT: the hex library's index unit, which names each file's
# array and size.
index() {
    local number=0 file declarations="" entries=""
    for file in "$work/$1"/data/*; do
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

cat >"$work/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.21)
project(bench LANGUAGES ${BENCH_LANGUAGE})
set(CMAKE_CXX_STANDARD 17)
set(ext c)
if(BENCH_LANGUAGE STREQUAL CXX)
  set(ext cpp)
endif()
set(set "${BENCH_SET}")
if(BENCH_FORM STREQUAL resources)
  find_package(cquote 1 REQUIRED)
  cquote_add_resources(res DIRECTORIES "${set}/data")
  configure_file(main_resources.c.in main.${ext} COPYONLY)
elseif(BENCH_FORM STREQUAL include)
  find_package(cquote 1 REQUIRED)
  set(INCLUDE "${set}/all.txt.inc")
  configure_file(single.${ext}.in single.${ext} @ONLY)
  add_library(res STATIC "${CMAKE_CURRENT_BINARY_DIR}/single.${ext}")
  cquote_add_literals(res "${set}/all.txt")
  configure_file(main_single.c.in main.${ext} COPYONLY)
else()
  file(GLOB files "${CMAKE_CURRENT_SOURCE_DIR}/${set}/data/*")
  set(units "")
  set(number 0)
  foreach(file IN LISTS files)
    set(unit "${CMAKE_CURRENT_BINARY_DIR}/hex/res_${number}.${ext}")
    add_custom_command(OUTPUT "${unit}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/hex"
      COMMAND sh "${CMAKE_CURRENT_SOURCE_DIR}/hexgen.sh" "${file}" "${unit}" ${number}
      DEPENDS "${file}" "${CMAKE_CURRENT_SOURCE_DIR}/hexgen.sh" VERBATIM)
    list(APPEND units "${unit}")
    math(EXPR number "${number} + 1")
  endforeach()
  configure_file("${set}/index.c" index.${ext} COPYONLY)
  add_library(res STATIC "${CMAKE_CURRENT_BINARY_DIR}/index.${ext}" ${units})
  configure_file(main_hex.c.in main.${ext} COPYONLY)
endif()
add_executable(app "${CMAKE_CURRENT_BINARY_DIR}/main.${ext}")
target_link_libraries(app PRIVATE res)
CMAKE
cat >"$work/main_resources.c.in" <<'C'
#include "res.h"
int main(void) { return res_find("data/text.txt") == 0; }
C
cat >"$work/single.c.in" <<'C'
static const char text[] =
#include "@INCLUDE@"
;
const char *embedded_text(void);
const char *embedded_text(void) { return text; }
C
cat >"$work/single.cpp.in" <<'C'
#include <cstddef>
#include <string_view>
template <std::size_t n> constexpr std::string_view literal_view(const char (&s)[n]) {
    return {s, n - 1};
}
constexpr std::string_view text = literal_view(
#include "@INCLUDE@"
);
const char *embedded_text();
const char *embedded_text() { return text.data(); }
C
cat >"$work/main_single.c.in" <<'C'
#ifdef __cplusplus
const char *embedded_text();
#else
const char *embedded_text(void);
#endif
int main(void) { return embedded_text()[0] == 0; }
C
cat >"$work/main_hex.c.in" <<'C'
#ifdef __cplusplus
extern "C"
#endif
const unsigned char* res_get(const char* path, unsigned long* size);
int main(void) { unsigned long size = 0; return res_get("data/text.txt", &size) == 0; }
C
index big >"$work/big/index.c"
index many >"$work/many/index.c"
# In C++ the index's names keep C linkage, as main_hex declares them.
for set in big many; do
    sed -i 's/^const unsigned char\* res_get(const char\* path, unsigned long\* size);$/#ifdef __cplusplus\nextern "C"\n#endif\n&/' "$work/$set/index.c"
done

# The launcher that records each compile's peak resident memory.
cat >"$work/launch.sh" <<SH
#!/bin/sh
exec /usr/bin/time -f %M -a -o "$work/peaks" "\$@"
SH
chmod +x "$work/launch.sh"

# measure COMPILER LANGUAGE SET FORM [RUNS]: writes "seconds peak_kib" of a
# build from clean to $work/result: the median time of RUNS builds (1 by
# default) and the highest peak.
measure() {
    local _ times=()
    for _ in $(seq "${5:-1}"); do
        build_once "$@"
        times+=("$(cat "$work/time")")
    done
    echo "$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((${#times[@]} + 1) / 2))p")" \
        "$(sort -n "$work/peaks" | tail -n 1)" >"$work/result"
}

# build_once COMPILER LANGUAGE SET FORM: one build from clean; its time in
# $work/time, each compile's peak added to $work/peaks.
build_once() {
    local bin=$work/build-$4
    rm -rf "$bin"
    cmake -S "$work" -B "$bin" -G "${generator[@]}" -DCMAKE_PREFIX_PATH="$work/prefix" \
        -DBENCH_LANGUAGE="$2" -DBENCH_SET="$3" -DBENCH_FORM="$4" \
        "-DCMAKE_$2_COMPILER=$1" "-DCMAKE_$2_COMPILER_LAUNCHER=$work/launch.sh" \
        -DCMAKE_BUILD_TYPE= "-DCMAKE_$2_FLAGS=-O2 -w" >"$work/configure.log" 2>&1 ||
        { cat "$work/configure.log" >&2; exit 1; }
    /usr/bin/time -f %e -o "$work/time" cmake --build "$bin" --parallel "$jobs" >"$work/build.log" 2>&1 ||
        { cat "$work/build.log" >&2; exit 1; }
}

# cell SECONDS KIB [BASE_SECONDS BASE_KIB]: one cell of the table.
cell() {
    awk -v s="$1" -v k="$2" -v bs="${3:-}" -v bk="${4:-}" 'BEGIN {
        printf "%.2f s, %d MiB", s, k / 1024
        if (bs != "") printf " (%.2f×, %.2f×)", s / bs, k / bk
    }'
}

echo "build from clean with ${generator[*]}, $jobs job(s), -O2, median of $runs builds" \
    "(the hex arrays: one); in brackets: time and memory over" \
    "the one include's; last column: the hex arrays' time over the resource library's"
echo
echo "| compiler | files | resource library | one include | hex arrays | hex / resources |"
echo "|---|---|---|---|---|---|"
for compiler in ${BENCH_COMPILERS:-gcc g++ clang clang++ clang-19 clang++-19}; do
    command -v "$compiler" >/dev/null || continue
    language=C
    case $compiler in *++*) language=CXX ;; esac
    version=$("$compiler" -dumpversion)
    for set in big many; do
        rm -f "$work/peaks"
        measure "$compiler" "$language" "$set" resources "$runs"
        read -r res_s res_kib <"$work/result"
        rm -f "$work/peaks"
        measure "$compiler" "$language" "$set" include "$runs"
        read -r one_s one_kib <"$work/result"
        rm -f "$work/peaks"
        measure "$compiler" "$language" "$set" hex
        read -r hex_s hex_kib <"$work/result"
        [ "$set" = big ] && files="one of 8 MiB" || files="512 of 16 KiB"
        echo "| $compiler $version | $files | $(cell "$res_s" "$res_kib" "$one_s" "$one_kib") |" \
            "$(cell "$one_s" "$one_kib") | $(cell "$hex_s" "$hex_kib" "$one_s" "$one_kib") |" \
            "$(awk -v h="$hex_s" -v r="$res_s" 'BEGIN { printf "%.0f×", h / r }') |"
    done
done
