#!/usr/bin/env bash
# Throughput and memory of cquote against a plain copy, measured side by side.
#
# Usage: bench/throughput.sh PATH_TO_CQUOTE [RUNS] [SIZE_MIB]
#
# Makes a text corpus (prose and code, SIZE_MIB MiB, default 256) in a
# temporary folder, then prints the median wall time and processor time of
# RUNS runs (default 9) of
#   file to file:  cquote in out          against  dd if=in of=out bs=64K
#   through pipes: cat in | cquote > out  against  cat in | cat > out
#   small files:   cquote on a 4 KiB file 200 times in a shell loop, against
#                  cat in the same loop
# and their ratios, and cquote's peak resident memory for the corpus, for a
# 1 MiB input and for an input that is one single line of SIZE_MIB MiB.
# It builds nothing; it needs GNU time (/usr/bin/time) for the memory figures.
set -eu

cquote=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
runs=${2:-9}
size_mib=${3:-256}

work=$(mktemp -d "${TMPDIR:-/tmp}/cquote-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# --- Corpus ------------------------------------------------------------------
. "$(dirname "$0")/corpus.sh"
target=$((size_mib * 1024 * 1024))
make_corpus "$work/corpus" "$target"
head -c $((1024 * 1024)) "$work/corpus" >"$work/small"
head -c 4096 "$work/corpus" >"$work/4k"
tr -d '\n\r' <"$work/corpus" >"$work/one-line"

# --- Timing ------------------------------------------------------------------
# times_of COMMAND: runs COMMAND (a string for bash -c) once and prints its
# wall time and its processor time (user and system, all its processes), in
# seconds. Wall time is what a build waits for; processor time is the work
# done, and does not count waiting for the disk or for other programs.
times_of() {
    local TIMEFORMAT='%3R %3U %3S'
    { time bash -c "$1" 2>/dev/null; } 2>&1 | awk '{ printf "%.3f %.3f", $1, $2 + $3 }'
}

median() { printf '%s\n' "$@" | sort -n | awk '{ t[NR] = $1 }
    END { printf "%.3f", (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

in=$work/corpus
out=$work/out
# Each run writes a new output file: the previous one is removed and its
# dirty pages written back first, so that no run pays for truncating or
# flushing another's output (cquote's is larger than the copy's).
fresh_output() {
    rm -f "$out"
    sync
}

# pair LABEL OURS COPY: runs the two commands in turn, $runs times each, so
# that both see the same machine load, and prints their medians and ratios.
pair() {
    local label=$1 ours=$2 copy=$3 i wall cpu
    local wall_ours=() wall_copy=() cpu_ours=() cpu_copy=()
    times_of "$copy" >/dev/null # warm the page cache
    for ((i = 0; i < runs; i++)); do
        fresh_output
        read -r wall cpu <<<"$(times_of "$copy")"
        wall_copy+=("$wall") cpu_copy+=("$cpu")
        fresh_output
        read -r wall cpu <<<"$(times_of "$ours")"
        wall_ours+=("$wall") cpu_ours+=("$cpu")
    done
    local w_ours w_copy c_ours c_copy
    w_ours=$(median "${wall_ours[@]}") w_copy=$(median "${wall_copy[@]}")
    c_ours=$(median "${cpu_ours[@]}") c_copy=$(median "${cpu_copy[@]}")
    printf '%-14s wall: cquote %6ss copy %6ss ratio %s   cpu: cquote %6ss copy %6ss ratio %s\n' \
        "$label" "$w_ours" "$w_copy" "$(ratio "$w_ours" "$w_copy")" \
        "$c_ours" "$c_copy" "$(ratio "$c_ours" "$c_copy")"
}

special=$(tr -cd '\t\n\v\r"\047\\' <"$in" | wc -c)
echo "corpus: $size_mib MiB of text, $(wc -l <"$in") lines," \
    "$(awk -v s="$special" -v t="$target" 'BEGIN { printf "%.1f", 100 * s / t }')% special bytes;" \
    "median of $runs runs"
pair "file to file" "'$cquote' '$in' '$out'" "dd if='$in' of='$out' bs=64K status=none"
pair "through pipes" "cat '$in' | '$cquote' > '$out'" "cat '$in' | cat > '$out'"
pair "small files" "for i in \$(seq 200); do '$cquote' '$work/4k' > '$out'; done" \
    "for i in \$(seq 200); do cat '$work/4k' > '$out'; done"

# --- Memory ------------------------------------------------------------------
peak_kib() { /usr/bin/time -f %M "$cquote" "$1" "$out" 2>&1 >/dev/null | tail -n 1; }
if [ -x /usr/bin/time ]; then
    printf 'peak resident memory: %s KiB (%s MiB text), %s KiB (1 MiB text), %s KiB (%s MiB one line)\n' \
        "$(peak_kib "$in")" "$size_mib" "$(peak_kib "$work/small")" "$(peak_kib "$work/one-line")" \
        "$size_mib"
else
    echo "peak resident memory: not measured (GNU time is not installed)"
fi
