#!/usr/bin/env bash
# The Windows build's throughput under Wine, against a plain copy through the
# same C++ streams and C runtime (stream_copy.exe, built beside cquote.exe).
#
# Usage: bench/windows.sh PATH_TO_CQUOTE_EXE [RUNS] [SIZE_MIB]
#
# Makes SIZE_MIB MiB (default 64) of prose and code in a tmpfs folder
# (/dev/shm, or BENCH_TMPFS) and prints the median wall and processor time of
# RUNS runs (default 5) of
#   cquote.exe in out
#   stream_copy.exe in out             the same streams in text mode, as cquote
#   stream_copy.exe --binary in out    the same in binary mode
# each through Wine (WINE, default wine), and the ratios of cquote's times to
# the text-mode copy's. The processor time is that of the Wine process; the
# Wine server's share (it opens the files, then takes no part in the reads and
# writes) is not counted. With strace installed, it also counts the read and
# write calls of one run of each on the file's descriptors.
set -eu

cquote=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
runs=${2:-5}
size_mib=${3:-64}
copy=$(dirname "$cquote")/bench/stream_copy.exe
wine=${WINE:-wine}
export WINEDEBUG=-all

tmpfs=${BENCH_TMPFS:-/dev/shm}
[ -d "$tmpfs" ] && [ -w "$tmpfs" ] || tmpfs=${TMPDIR:-/tmp}
work=$(mktemp -d "$tmpfs/cquote-windows.XXXXXX")
trap 'rm -rf "$work"' EXIT
# shellcheck source=bench/corpus.sh
. "$(dirname "$0")/corpus.sh"
# shellcheck source=bench/measure.sh
. "$(dirname "$0")/measure.sh"
in=$work/in.txt
out=$work/out.txt
make_corpus "$in" $((size_mib * 1024 * 1024))

times_of() {
    local TIMEFORMAT='%3R %3U %3S'
    rm -f "$out"
    { time "$@" >/dev/null 2>&1; } 2>&1 | awk '{ printf "%.3f %.3f", $1, $2 + $3 }'
}

"$wine" "$cquote" "$in" "$out" # starts the Wine server and warms the page cache
labels=(cquote "copy, text mode" "copy, binary mode")
commands=("'$cquote' '$in' '$out'" "'$copy' '$in' '$out'" "'$copy' --binary '$in' '$out'")
declare -a walls cpus
for ((i = 0; i < runs; i++)); do
    for c in 0 1 2; do
        read -r wall cpu <<<"$(eval times_of "$wine" "${commands[c]}")"
        walls[c]+="$wall " cpus[c]+="$cpu "
    done
done
echo "$size_mib MiB of prose and code under $("$wine" --version 2>/dev/null || echo Wine), median of $runs runs"
for c in 0 1 2; do
    # shellcheck disable=SC2086 # the lists are split on purpose
    wall=$(median ${walls[c]}) cpu=$(median ${cpus[c]})
    [ "$c" -eq 1 ] && text_wall=$wall text_cpu=$cpu
    printf '%-18s wall %6ss  cpu %6ss\n' "${labels[c]}" "$wall" "$cpu"
    [ "$c" -eq 0 ] && cquote_wall=$wall cquote_cpu=$cpu
done
echo "cquote against the text-mode copy: wall $(ratio "$cquote_wall" "$text_wall")," \
    "processor $(ratio "$cquote_cpu" "$text_cpu")"

# Calls on the files: the descriptors that move most of the bytes.
if command -v strace >/dev/null; then
    for c in 0 1 2; do
        eval strace -f -e trace=read,write -o "'$work/trace'" "$wine" "${commands[c]}" >/dev/null 2>&1
        awk -v label="${labels[c]}" '
            match($0, /^[0-9]+ +(read|write)\(([0-9]+),.*= ([0-9]+)$/) {
                split(substr($0, RSTART, RLENGTH), f, /[ (,=]+/)
                key = f[2] " " f[3]; calls[key]++; bytes[key] += f[length(f)]
            }
            END {
                for (k in calls) if (bytes[k] > 1048576) {
                    split(k, p, " ")
                    printf "%-18s %s: %d calls, %d bytes each on average\n", label, p[1], calls[k],
                        bytes[k] / calls[k]
                }
            }' "$work/trace" | sort
    done
fi
