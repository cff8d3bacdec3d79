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
