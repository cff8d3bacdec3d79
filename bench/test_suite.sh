#!/usr/bin/env bash
# The time of the README's test command, `cmake --workflow --preset
# default`, from a fresh copy of the sources: configure, build and the
# tests, with CTest's jobs as the preset gives them (parallel), and with one
# test at a time (serial: a workflow of a CMakeUserPresets.json written into
# the copy, whose test preset is the default one with one job). It also
# gives the test step's own time, from CTest's summary.
#
# Usage: bench/test_suite.sh [RUNS]
#
# Each run copies the working tree (without build folders or .git, as a
# clone has no build folder) into a folder of its own under TMPDIR, and
# removes it after; the two kinds of run alternate, so that a change in the
# machine's load falls on both. RUNS is 3 by default; each figure is the
# median. It prints a Markdown table.
#
# A copy is not a git checkout: the release packages test then skips its
# comparison of the source package with what git tracks (it says so).
# BENCH_SOURCE names another tree to copy (a clone, say) in place of this
# one.
set -euo pipefail

runs=${1:-3}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source_tree=${BENCH_SOURCE:-$here}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/cquote-test-suite.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# fresh_copy FOLDER: the sources as a fresh clone holds them.
fresh_copy() {
    mkdir -p "$1"
    tar -C "$source_tree" --exclude=./build --exclude='./build-*' --exclude=./.git \
        --exclude=./CMakeUserPresets.json -cf - . | tar -C "$1" -xf -
}

# serial_presets FOLDER: a workflow "serial", the default one with one test
# at a time.
serial_presets() {
    cat >"$1/CMakeUserPresets.json" <<'JSON'
{
  "version": 6,
  "testPresets": [
    {"name": "serial", "inherits": "default", "execution": {"jobs": 1}}
  ],
  "workflowPresets": [
    {
      "name": "serial",
      "steps": [
        {"type": "configure", "name": "default"},
        {"type": "build", "name": "default"},
        {"type": "test", "name": "serial"}
      ]
    }
  ]
}
JSON
}

# one_run KIND NUMBER: times the workflow of KIND (default or serial) in a
# fresh copy; appends "total test" seconds to $scratch/KIND.times. A failed
# workflow ends the benchmark with its log.
one_run() {
    local kind=$1 folder=$scratch/$1-$2 start end tests
    fresh_copy "$folder"
    [ "$kind" = serial ] && serial_presets "$folder"
    start=$(date +%s.%N)
    if ! (cd "$folder" && cmake --workflow --preset "$kind") >"$scratch/$kind-$2.log" 2>&1; then
        echo "the $kind workflow failed: its failures, and the end of its log:" >&2
        grep -E '^[0-9]+: FAIL' "$scratch/$kind-$2.log" >&2
        tail -n 12 "$scratch/$kind-$2.log" >&2
        exit 1
    fi
    end=$(date +%s.%N)
    tests=$(sed -n 's/^Total Test time (real) = *\([0-9.]*\) sec$/\1/p' "$scratch/$kind-$2.log")
    awk -v s="$start" -v e="$end" -v t="${tests:-0}" 'BEGIN { print e - s, t }' >>"$scratch/$kind.times"
    rm -rf "$folder"
}

# median COLUMN FILE: the median of the numbers in COLUMN of FILE.
median() {
    sort -n -k "$1" "$2" | awk -v c="$1" '{ v[NR] = $c } END {
        if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

jobs=$(sed -n '/"testPresets"/,/"packagePresets"/p' "$source_tree/CMakePresets.json" |
    grep -m 1 -o '"jobs": *[0-9]*' | grep -o '[0-9]*$' || echo "?")
for ((run = 1; run <= runs; run++)); do
    one_run default "$run"
    one_run serial "$run"
done

printf '| workflow from a fresh copy (median of %d) | whole workflow, s | test step, s |\n' "$runs"
printf '|---|---|---|\n'
printf '| serial (one test at a time) | %.1f | %.1f |\n' \
    "$(median 1 "$scratch/serial.times")" "$(median 2 "$scratch/serial.times")"
printf '| parallel (the preset'"'"'s %s jobs) | %.1f | %.1f |\n' "$jobs" \
    "$(median 1 "$scratch/default.times")" "$(median 2 "$scratch/default.times")"
