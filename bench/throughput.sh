#!/usr/bin/env bash
# Throughput and memory of cquote against a plain copy, measured side by side.
#
# Usage: bench/throughput.sh PATH_TO_CQUOTE [RUNS] [SIZE_MIB] [KIND_MIB]
#
# Part 1, the kinds of text (see bench/corpus.sh: prose, C++ code, indented
# JSON, CSV, all double quotes, all line feeds, random bytes), KIND_MIB MiB
# each (default 64), in a tmpfs folder (/dev/shm, or BENCH_TMPFS) so that no
# disk takes part. For each kind it prints:
#   - the block encoders' own processor time per input byte (portable, SSE2
#     and AVX2 where the processor has it), from block_speed, which is built
#     beside cquote (bench/block_speed, or BLOCK_SPEED) and times them on
#     1 MiB of the kind in blocks of 64 KiB;
#   - cquote's processor and wall time against copies of a file as large as
#     cquote's output, which is the cost of reading and writing that many
#     bytes: `cquote in out` against `dd bs=64K`, and `cat in | cquote > out`
#     against `cat | cat > out`; the ratios are cquote's over the copy's.
#
# Part 2, prose and code (SIZE_MIB MiB, default 256) on the disk's file system
# (TMPDIR), against copies of the input itself:
#   file to file:  cquote in out          against  dd if=in of=out bs=64K
#   through pipes: cat in | cquote > out  against  cat in | cat > out
#   small files:   cquote on a 4 KiB file 200 times in a shell loop, against
#                  cat in the same loop
# and cquote's peak resident memory for the corpus, for a 1 MiB input and for
# an input that is one single line of SIZE_MIB MiB.
#
# Every figure is the median of RUNS runs (default 9), the two commands of a
# pair taking turns so that both see the same machine load. It builds
# nothing; it needs GNU time (/usr/bin/time) for the memory figures.
set -eu

cquote=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
runs=${2:-9}
size_mib=${3:-256}
kind_mib=${4:-64}
block_speed=${BLOCK_SPEED:-$(dirname "$cquote")/bench/block_speed}

work=$(mktemp -d "${TMPDIR:-/tmp}/cquote-bench.XXXXXX")
tmpfs=${BENCH_TMPFS:-/dev/shm}
[ -d "$tmpfs" ] && [ -w "$tmpfs" ] || tmpfs=$work
fast=$(mktemp -d "$tmpfs/cquote-bench.XXXXXX")
trap 'rm -rf "$work" "$fast"' EXIT

# shellcheck source=bench/corpus.sh
. "$(dirname "$0")/corpus.sh"
# shellcheck source=bench/measure.sh
. "$(dirname "$0")/measure.sh"

# --- Timing ------------------------------------------------------------------
# Each run writes a new output file: the previous one is removed and, on a
# disk, its dirty pages written back first, so that no run pays for
# truncating or flushing another's output (cquote's is larger than the
# copy's).
fresh_output() {
    rm -f "$1"
    sync
}

# measure OUT OURS COPY: runs the two commands in turn, $runs times each,
# both writing OUT, and sets w_ours w_copy c_ours c_copy to the medians of
# their wall and processor times.
measure() {
    local out=$1 ours=$2 copy=$3 i wall cpu
    local wall_ours=() wall_copy=() cpu_ours=() cpu_copy=()
    times_of "$copy" >/dev/null # warm the page cache
    for ((i = 0; i < runs; i++)); do
        fresh_output "$out"
        read -r wall cpu <<<"$(times_of "$copy")"
        wall_copy+=("$wall") cpu_copy+=("$cpu")
        fresh_output "$out"
        read -r wall cpu <<<"$(times_of "$ours")"
        wall_ours+=("$wall") cpu_ours+=("$cpu")
    done
    w_ours=$(median "${wall_ours[@]}") w_copy=$(median "${wall_copy[@]}")
    c_ours=$(median "${cpu_ours[@]}") c_copy=$(median "${cpu_copy[@]}")
}

special_percent() {
    local special
    special=$(tr -cd '\t\n\v\r"\047\134' <"$1" | wc -c)
    awk -v s="$special" -v t="$(stat -c %s "$1")" 'BEGIN { printf "%.1f", 100 * s / t }'
}

# --- Part 1: the kinds of text ------------------------------------------------
echo "kinds of text: $kind_mib MiB each in $tmpfs, median of $runs runs;" \
    "ratios of processor time (wall time in brackets) to copying a file the size of cquote's output"
echo
echo "| kind | special bytes | output/input | encoder ns/byte: portable | SSE2 | AVX2 | file to file, against dd | through pipes, against cat \| cat |"
echo "|---|---|---|---|---|---|---|---|"
for kind in $corpus_kinds; do
    in=$fast/$kind out=$fast/out copy=$fast/copy
    make_kind "$kind" "$in" $((kind_mib * 1024 * 1024))
    head -c $((1024 * 1024)) "$in" >"$fast/sample"
    speeds=$("$block_speed" "$fast/sample" "$runs" | sed 's/.*)://')
    portable=$(awk '{ for (i = 1; i < NF; i++) if ($i == "portable") print $(i + 1) }' <<<"$speeds")
    sse2=$(awk '{ for (i = 1; i < NF; i++) if ($i == "sse2") print $(i + 1) }' <<<"$speeds")
    avx2=$(awk '{ for (i = 1; i < NF; i++) if ($i == "avx2") print $(i + 1) }' <<<"$speeds")
    "$cquote" "$in" "$out"
    out_size=$(stat -c %s "$out")
    head -c "$out_size" /dev/zero | tr '\0' 'x' >"$copy"
    measure "$out" "'$cquote' '$in' '$out'" "dd if='$copy' of='$out' bs=64K status=none"
    file="$(ratio "$c_ours" "$c_copy") ($(ratio "$w_ours" "$w_copy")): ${c_ours}s against ${c_copy}s"
    measure "$out" "cat '$in' | '$cquote' > '$out'" "cat '$copy' | cat > '$out'"
    pipes="$(ratio "$c_ours" "$c_copy") ($(ratio "$w_ours" "$w_copy")): ${c_ours}s against ${c_copy}s"
    echo "| $kind | $(special_percent "$in")% | $(ratio "$out_size" "$(stat -c %s "$in")") |" \
        "${portable:--} | ${sse2:--} | ${avx2:--} | $file | $pipes |"
    rm -f "$in" "$out" "$copy"
done
echo

# --- Part 2: prose and code on the disk, against copies of the input ---------
in=$work/corpus
out=$work/out
target=$((size_mib * 1024 * 1024))
make_corpus "$in" "$target"
head -c $((1024 * 1024)) "$in" >"$work/small"
head -c 4096 "$in" >"$work/4k"
tr -d '\n\r' <"$in" >"$work/one-line"

# pair LABEL OURS COPY: measures the two and prints their medians and ratios.
pair() {
    measure "$out" "$2" "$3"
    printf '%-14s wall: cquote %6ss copy %6ss ratio %s   cpu: cquote %6ss copy %6ss ratio %s\n' \
        "$1" "$w_ours" "$w_copy" "$(ratio "$w_ours" "$w_copy")" \
        "$c_ours" "$c_copy" "$(ratio "$c_ours" "$c_copy")"
}

echo "corpus: $size_mib MiB of text, $(wc -l <"$in") lines," \
    "$(special_percent "$in")% special bytes; median of $runs runs"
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
