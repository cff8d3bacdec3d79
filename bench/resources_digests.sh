#!/usr/bin/env bash
# What the digests cost a resource library's build: the 8 MiB of
# bench/seed.txt as one file and as 512 files of 16 KiB, written by
# cquote-embed --resources and compiled (gcc -O2 -c, the C unit and the C++
# unit), with this tree's cquote-embed, which digests every resource, against
# one built without digests (the last commit before them, built by the
# caller). Then the 512 files' library, with its digests, against the one
# include file of the same 8 MiB (cquote-embed INPUT OUTPUT, included as a
# char array's initializer by a C unit), each generated and compiled.
#
# Usage: bench/resources_digests.sh CQUOTE_EMBED_WITH [CQUOTE_EMBED_WITHOUT]
# Without CQUOTE_EMBED_WITHOUT, the first table is left out.
#
# Each time is the median of BENCH_RUNS runs (5 by default) of the
# generation and the compilation, one job. It prints a Markdown table.
set -eu

with=$1
without=${2:-}
runs=${BENCH_RUNS:-5}
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/cquote-digests.XXXXXX")
trap 'rm -rf "$work"' EXIT

# shellcheck source=bench/corpus.sh
. "$here/corpus.sh"
# shellcheck source=bench/measure.sh
. "$here/measure.sh"

make_corpus "$work/text" $((8 * 1024 * 1024))
mkdir -p "$work/one" "$work/many"
cp "$work/text" "$work/one/text.txt"
split -b 16384 -a 3 -d "$work/text" "$work/many/part"

# build_time PROGRAM LANGUAGE FOLDER: the median wall time of generating the
# library of FOLDER and compiling its data unit.
build_time() {
    local program=$1 language=$2 folder=$3 unit times=() _
    unit=$work/out/lib_data.c
    [ "$language" = c++ ] && unit=$work/out/lib_data.cpp
    for _ in $(seq "$runs"); do
        rm -rf "$work/out"
        times+=("$(times_of "'$program' --resources lib --language $language --base '$folder' \
            --output-dir '$work/out' -- '$folder' && gcc -O2 -c '$unit' -I'$work/out' \
            -o '$work/out/unit.o'" | cut -d' ' -f1)")
    done
    median "${times[@]}"
}

# include_time: the median wall time of writing the one include file of
# the 8 MiB and compiling a C unit that includes it.
include_time() {
    local times=() _
    printf 'static const char text[] =\n#include "text.inc"\n;\nconst char* text_data(void) { return text; }\n' \
        >"$work/include.c"
    for _ in $(seq "$runs"); do
        rm -f "$work/text.inc" "$work/include.o"
        times+=("$(times_of "'$with' '$work/text' '$work/text.inc' && gcc -O2 -c '$work/include.c' \
            -I'$work' -o '$work/include.o'" | cut -d' ' -f1)")
    done
    median "${times[@]}"
}

if [ -n "$without" ]; then
    echo "| library | unit | without digests (s) | with digests (s) | with / without |"
    echo "|---|---|---|---|---|"
    for set in one many; do
        for language in c c++; do
            before=$(build_time "$without" "$language" "$work/$set")
            after=$(build_time "$with" "$language" "$work/$set")
            label="8 MiB, 1 file"
            [ "$set" = many ] && label="8 MiB, 512 files"
            echo "| $label | $language | $before | $after | $(ratio "$after" "$before") |"
        done
    done
    echo
fi

one_include=$(include_time)
echo "| 8 MiB as | built in (s) | against the one include |"
echo "|---|---|---|"
echo "| one include file, C | $one_include | 1.00 |"
for language in c c++; do
    library=$(build_time "$with" "$language" "$work/many")
    echo "| a library of 512 files with digests, $language unit | $library | $(ratio "$library" "$one_include") |"
done
