#!/usr/bin/env bash
# The build time of cquote_add_literals conversions with Unix Makefiles
# against Ninja: a project of COUNT small files (120 by default), each
# converted into an include file of one library, which is built from clean
# BENCH_RUNS times (5 by default) with each generator at one job. The
# compile of the library's one unit is included in both. Prints the median
# times and their ratio.
#
# Usage: bench/literals_generators.sh BUILD_DIR [COUNT]
#
# BUILD_DIR is a build of cquote; its cquote-embed converts.
set -eu
build_dir=$(cd "$1" && pwd)
count=${2:-120}
runs=${BENCH_RUNS:-5}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
embed=$build_dir/cquote-embed
# shellcheck source=bench/measure.sh
. "$source_dir/bench/measure.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/src/text"
{
    echo "cmake_minimum_required(VERSION 3.21)"
    echo "project(conversions LANGUAGES C)"
    echo "include(\"$source_dir/cmake/cquoteLiterals.cmake\")"
    echo "add_library(texts STATIC texts.c)"
    echo "file(GLOB texts RELATIVE \"\${CMAKE_CURRENT_SOURCE_DIR}\" text/*.txt)"
    echo "cquote_add_literals(texts \${texts})"
} >"$work/src/CMakeLists.txt"
: >"$work/src/texts.c"
for i in $(seq 1 "$count"); do
    head -c 2000 "$source_dir/bench/seed.txt" >"$work/src/text/t$i.txt"
    printf 'const char t%d[] =\n#include "text/t%d.txt.inc"\n;\n' "$i" "$i" >>"$work/src/texts.c"
done

# median_time GENERATOR: the median of the clean builds' times, in seconds.
median_time() {
    local bin=$work/build-${1// /-} times=() start end
    cmake -S "$work/src" -B "$bin" -G "$1" -DCQUOTE_EXECUTABLE="$embed" >/dev/null
    for _ in $(seq 1 "$runs"); do
        cmake --build "$bin" --target clean >/dev/null
        start=$(date +%s.%N)
        cmake --build "$bin" --parallel 1 >/dev/null
        end=$(date +%s.%N)
        times+=("$(echo "$end - $start" | bc)")
    done
    median "${times[@]}"
}

make_time=$(median_time "Unix Makefiles")
ninja_time=$(median_time Ninja)
echo "| $count conversions, one job | Unix Makefiles | Ninja | Make / Ninja |"
echo "|---|---|---|---|"
printf '| median of %d clean builds | %.3f s | %.3f s | %s |\n' "$runs" "$make_time" "$ninja_time" \
    "$(ratio "$make_time" "$ninja_time")"
