#!/usr/bin/env bash
# Throughput and memory of cquote against a plain copy, measured side by side.
#
# Usage: bench/throughput.sh PATH_TO_CQUOTE [RUNS] [SIZE_MIB]
#
# Makes a text corpus (prose and code, SIZE_MIB MiB, default 256) in a
# temporary folder, then prints the median time of RUNS runs (default 5) of
#   file to file:  cquote in out          against  dd if=in of=out bs=64K
#   through pipes: cat in | cquote > out  against  cat in | cat > out
# and their ratios, and cquote's peak resident memory for the corpus, for a
# 1 MiB input and for an input that is one single line of SIZE_MIB MiB.
# It builds nothing; it needs GNU time (/usr/bin/time) for the memory figures.
set -eu

cquote=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
runs=${2:-5}
size_mib=${3:-256}

work=$(mktemp -d "${TMPDIR:-/tmp}/cquote-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# --- Corpus ------------------------------------------------------------------
cat >"$work/seed" <<'SEED'
It was the best of times, it was the worst of times; the "old" town's clock
struck twelve, and nobody in the square said a word. She said: 'Don't wait.'
	Indented with a tab, a line of prose goes on for a while before it ends,
which is what most of the text that people embed looks like.

static const char* greet(const char* who) {
    if (who == NULL) { return "nobody\n"; }
    printf("hello, %s\t(%d)\n", who, 'x');
    return strchr(who, '\\') ? "escaped" : who;
}

SELECT name, 'O''Brien' AS quoted FROM people WHERE path LIKE 'C:\\%';
uniform sampler2D tex; void main() { gl_FragColor = texture2D(tex, uv); }
SEED
cp "$work/seed" "$work/corpus"
target=$((size_mib * 1024 * 1024))
while [ "$(stat -c %s "$work/corpus")" -lt "$target" ]; do
    cat "$work/corpus" "$work/corpus" >"$work/grow"
    mv "$work/grow" "$work/corpus"
done
truncate -s "$target" "$work/corpus"
head -c $((1024 * 1024)) "$work/corpus" >"$work/small"
tr -d '\n\r' <"$work/corpus" >"$work/one-line"

# --- Timing ------------------------------------------------------------------
# seconds COMMAND: the wall time of one run of COMMAND (a string for bash -c).
seconds() {
    local start end
    start=$(date +%s%N)
    bash -c "$1"
    end=$(date +%s%N)
    awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }'
}

median() { printf '%s\n' "$@" | sort -n | awk '{ t[NR] = $1 }
    END { printf "%.3f", (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

in=$work/corpus
out=$work/out
# pair LABEL OURS COPY: runs the two commands in turn, $runs times each, so
# that both see the same machine load, and prints their medians and ratio.
pair() {
    local label=$1 ours=$2 copy=$3 i t_ours=() t_copy=()
    seconds "$copy" >/dev/null # warm the page cache
    for ((i = 0; i < runs; i++)); do
        t_copy+=("$(seconds "$copy")")
        t_ours+=("$(seconds "$ours")")
    done
    local m_ours m_copy
    m_ours=$(median "${t_ours[@]}")
    m_copy=$(median "${t_copy[@]}")
    printf '%-15s cquote %7ss   copy %7ss   ratio %s\n' "$label" "$m_ours" "$m_copy" \
        "$(ratio "$m_ours" "$m_copy")"
}

echo "corpus: $size_mib MiB of text, $(wc -l <"$in") lines; median of $runs runs"
pair "file to file" "'$cquote' '$in' '$out'" "dd if='$in' of='$out' bs=64K status=none"
pair "through pipes" "cat '$in' | '$cquote' > '$out'" "cat '$in' | cat > '$out'"

# --- Memory ------------------------------------------------------------------
peak_kib() { /usr/bin/time -f %M "$cquote" "$1" "$out" 2>&1 >/dev/null | tail -n 1; }
if [ -x /usr/bin/time ]; then
    printf 'peak resident memory: %s KiB (%s MiB text), %s KiB (1 MiB text), %s KiB (%s MiB one line)\n' \
        "$(peak_kib "$in")" "$size_mib" "$(peak_kib "$work/small")" "$(peak_kib "$work/one-line")" \
        "$size_mib"
else
    echo "peak resident memory: not measured (GNU time is not installed)"
fi
