#!/usr/bin/env bash
# Runs the fuzzer for a bounded time from a seed corpus made of the
# round-trip fixtures (those under 64 KiB). Fails on any crash or mismatch.
#
# Usage: fuzz/run.sh FUZZER FIXTURE_WRITER [SECONDS]
set -euo pipefail
fuzzer=$1
fixture_writer=$2
seconds=${3:-60}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/seeds" "$work/corpus"
"$fixture_writer" "$work/seeds"
find "$work/seeds" -type f -size +64k -delete

"$fuzzer" -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$work/" "$work/corpus" "$work/seeds" 2>&1 | tail -n 25
