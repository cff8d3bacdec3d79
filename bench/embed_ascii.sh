#!/usr/bin/env bash
# What cquote-embed's ASCII output costs and saves, two builds of
# cquote-embed side by side (BEFORE and AFTER), the runs of the two taking
# turns so that both see the same machine load:
#
# 1. Conversion: the include job (`cquote-embed in out`) on 64 MiB of prose,
#    of UTF-8 text (31% of its bytes outside ASCII) and of random bytes, in
#    tmpfs (/dev/shm, or BENCH_TMPFS), against `cp in out` and against cp of
#    a file as large as AFTER's output (the cost of writing that many
#    bytes): processor time (user and system), with the output's size over
#    the input's.
# 2. Compile time: 8 MiB of each kind as an include file (the initializer of
#    a static array, compiled as C), as a resource library's C unit and as
#    its C++ unit, each with the options cquote_add_resources gives the
#    unit; with gcc and g++, clang-19 and clang++-19, and clang-19 as
#    clang-cl (--driver-mode=cl /c: /TC, the C unit /TC, the C++ unit /TP;
#    the Windows SDK's <string.h> stood in for). Warnings are left on, as a
#    build that takes the outputs gets them, and thrown away.
# 3. 512 files of 16 KiB (the 8 MiB of prose cut up) as one resource
#    library, against one include file of the 8 MiB: the conversion and the
#    compile of its output, with gcc and clang-19.
#
# Usage: bench/embed_ascii.sh BEFORE AFTER [RUNS]
#
# BEFORE and AFTER are cquote-embed programs. Every figure is the median of
# RUNS runs (default 3), wall time for the compiles. It prints Markdown
# tables, with the ratios of AFTER to BEFORE. BENCH_TABLES lists the tables to
# make ("1 2 3" by default).
set -eu

before=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
after=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
runs=${3:-3}
here=$(cd "$(dirname "$0")" && pwd)
stand_in=$here/../tests/fixtures/resources_modes/msvc_include

tmpfs=${BENCH_TMPFS:-/dev/shm}
[ -d "$tmpfs" ] && [ -w "$tmpfs" ] || tmpfs=${TMPDIR:-/tmp}
work=$(mktemp -d "$tmpfs/cquote-ascii.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Nothing here is near 1 GiB: a runaway conversion stops there.
ulimit -f $((1024 * 1024))

# shellcheck source=bench/corpus.sh
. "$here/corpus.sh"
# shellcheck source=bench/measure.sh
. "$here/measure.sh"

kinds=(prose utf8 random)
tables=" ${BENCH_TABLES:-1 2 3} "
programs=(before after)
program_of() { if [ "$1" = before ]; then echo "$before"; else echo "$after"; fi; }

# table TITLE COLUMN...: a Markdown table's title and header.
table() {
    printf '### %s\n\n' "$1"
    shift
    printf '| %s ' "$@"
    printf '|\n'
    printf '|---%.0s' "$@"
    printf '|\n'
}

# --- 1. Conversion ---------------------------------------------------------------
if [[ $tables == *" 1 "* ]]; then
    table "Conversion of 64 MiB, in tmpfs (processor time, the median of $runs)" kind cp before \
        after "after / before" "after / cp" "cp of the output's size" "after / that" \
        "output / input, before" after
    for kind in "${kinds[@]}"; do
        in=$work/$kind.64
        make_kind "$kind" "$in" $((64 * 1024 * 1024))
        "$after" "$in" "$work/out"
        head -c "$(stat -c %s "$work/out")" /dev/zero | tr '\0' x >"$work/copy"
        declare -A cpu=()
        for name in cp copy "${programs[@]}"; do cpu[$name]=""; done
        for _ in $(seq "$runs"); do
            for name in cp copy "${programs[@]}"; do
                rm -f "$work/out"
                if [ "$name" = cp ]; then
                    command="cp '$in' '$work/out'"
                elif [ "$name" = copy ]; then
                    command="cp '$work/copy' '$work/out'"
                else
                    command="'$(program_of "$name")' '$in' '$work/out'"
                fi
                read -r _ seconds <<<"$(times_of "$command")"
                cpu[$name]+=" $seconds"
            done
        done
        sizes=()
        for name in "${programs[@]}"; do
            "$(program_of "$name")" "$in" "$work/out"
            sizes+=("$(ratio "$(stat -c %s "$work/out")" "$(stat -c %s "$in")")")
        done
        # shellcheck disable=SC2086 # each list is the runs' figures
        {
            copy=$(median ${cpu[cp]})
            large=$(median ${cpu[copy]})
            old=$(median ${cpu[before]})
            new=$(median ${cpu[after]})
        }
        echo "| $kind | ${copy} s | ${old} s | ${new} s | $(ratio "$new" "$old") |" \
            "$(ratio "$new" "$copy") | ${large} s | $(ratio "$new" "$large") | ${sizes[0]} | ${sizes[1]} |"
        rm -f "$in" "$work/out" "$work/copy"
        unset cpu
    done
    echo
fi

# --- 2. Compile time ---------------------------------------------------------------
cat >"$work/include.c" <<'C'
static const char text[] =
#include "text.inc"
;
const char *embedded_text(void);
const char *embedded_text(void) { return text; }
C

# seconds COMMAND...: the wall time of COMMAND, its output thrown away.
seconds() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || echo "failed: $*" >&2
    end=$(date +%s%N)
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", (e - s) / 1e9 }'
}

# compile COMPILER FORM FOLDER: compiles FOLDER's form FORM (include, c or
# c++) with COMPILER (gcc, clang-19 or clang-cl) and prints its wall time.
compile() {
    local compiler=$1 form=$2 folder=$3 source options
    case $form in
    include) source=$folder/include.c ;;
    c) source=$folder/lib_data.c ;;
    c++) source=$folder/lib_data.cpp ;;
    esac
    if [ "$compiler" = clang-cl ]; then
        options=(/O2 /c /Fo"$work/out.obj" "/imsvc$stand_in")
        case $form in
        include) options+=(/TC) ;;
        c) options+=(/TC /Zc:trigraphs-) ;;
        c++) options+=(/TP /Zc:trigraphs-) ;;
        esac
        seconds clang-19 --driver-mode=cl "${options[@]}" "$source"
        return
    fi
    options=(-O2 -c -o /dev/null)
    case $form in
    include) options+=(-x c) ;;
    c) options+=(-std=gnu11 -Wno-trigraphs -Wno-overlength-strings) ;;
    c++) options+=(-std=gnu++11 -Wno-trigraphs -Wno-overlength-strings) ;;
    esac
    if [ "$form" = c++ ]; then
        compiler=${compiler/gcc/g++}
        compiler=${compiler/clang-19/clang++-19}
    fi
    seconds "$compiler" "${options[@]}" "$source"
}

# outputs KIND: each program's include file and units of 8 MiB of KIND, in
# $work/KIND/before and $work/KIND/after.
outputs() {
    local kind=$1 name folder
    mkdir -p "$work/$kind/data"
    make_kind "$kind" "$work/$kind/data/text" $((8 * 1024 * 1024))
    for name in "${programs[@]}"; do
        folder=$work/$kind/$name
        mkdir -p "$folder"
        cp "$work/include.c" "$folder/include.c"
        "$(program_of "$name")" "$work/$kind/data/text" "$folder/text.inc"
        for language in c c++; do
            "$(program_of "$name")" --resources lib --language "$language" \
                --base "$work/$kind" --output-dir "$folder" -- "$work/$kind/data"
        done
    done
}

compilers=()
for compiler in gcc clang-19; do
    command -v "$compiler" >/dev/null && compilers+=("$compiler")
done
clang-19 --driver-mode=cl /? >/dev/null 2>&1 && compilers+=(clang-cl)

if [[ $tables == *" 2 "* ]]; then
    table "Compile time of 8 MiB, -O2 (/O2), wall time, the median of $runs" kind form compiler \
        before after "after / before"
    for kind in "${kinds[@]}"; do
        outputs "$kind"
        for form in include c c++; do
            for compiler in "${compilers[@]}"; do
                old=() new=()
                for _ in $(seq "$runs"); do
                    old+=("$(compile "$compiler" "$form" "$work/$kind/before")")
                    new+=("$(compile "$compiler" "$form" "$work/$kind/after")")
                done
                o=$(median "${old[@]}") n=$(median "${new[@]}")
                echo "| $kind | $form | $compiler | $o s | $n s | $(ratio "$n" "$o") |"
            done
        done
        rm -rf "${work:?}/$kind"
    done
    echo
fi

# --- 3. 512 files against one include ----------------------------------------------
mkdir -p "$work/many/data"
make_corpus "$work/many/all.txt" $((8 * 1024 * 1024))
split -b 16384 -a 3 -d "$work/many/all.txt" "$work/many/data/part"

# library NAME COMPILER: converts the 512 files with program NAME and
# compiles the C unit. one_include NAME COMPILER: the same for one include
# file of their bytes.
library() {
    local folder=$work/many/$1
    rm -rf "$folder" && mkdir -p "$folder"
    "$(program_of "$1")" --resources lib --base "$work/many" --output-dir "$folder" \
        -- "$work/many/data" && compile "$2" c "$folder" >/dev/null
}
one_include() {
    local folder=$work/many/$1
    rm -rf "$folder" && mkdir -p "$folder"
    cp "$work/include.c" "$folder/include.c"
    "$(program_of "$1")" "$work/many/all.txt" "$folder/text.inc" &&
        compile "$2" include "$folder" >/dev/null
}

[[ $tables == *" 3 "* ]] || exit 0
table "512 files of 16 KiB of prose: conversion and compile, wall time, the median of $runs" \
    compiler program "resource library" "one include" "library / include"
for compiler in "${compilers[@]}"; do
    [ "$compiler" = clang-cl ] && continue
    for name in "${programs[@]}"; do
        res=() one=()
        for _ in $(seq "$runs"); do
            res+=("$(seconds library "$name" "$compiler")")
            one+=("$(seconds one_include "$name" "$compiler")")
        done
        r=$(median "${res[@]}") i=$(median "${one[@]}")
        echo "| $compiler | $name | $r s | $i s | $(ratio "$r" "$i") |"
    done
done
