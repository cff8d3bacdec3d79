# shellcheck shell=bash
# Figures for the benchmarks, sourced by them.

# median NUMBER...: the median, to three decimals (of the middle two for an
# even count).
median() {
    printf '%s\n' "$@" | sort -n | awk '{ t[NR] = $1 }
        END { printf "%.3f", (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}

# ratio A B: A over B, to two decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# times_of COMMAND: runs COMMAND (a string for bash -c) once and prints its
# wall time and its processor time (user and system, all its processes), in
# seconds. Wall time is what a build waits for; processor time is the work
# done, and does not count waiting for the disk or for other programs.
times_of() {
    local TIMEFORMAT='%3R %3U %3S'
    { time bash -c "$1" 2>/dev/null; } 2>&1 | awk '{ printf "%.3f %.3f", $1, $2 + $3 }'
}
