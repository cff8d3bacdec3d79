#!/usr/bin/env bash
# The speed of cquote-embed's SHA-256 against GNU sha256sum on the same
# file of random bytes (SIZE_MIB MiB, default 256) in a tmpfs folder
# (/dev/shm, or BENCH_TMPFS), so that no disk takes part: sha256_speed (built
# beside the tests: bench/sha256_speed, or SHA256_SPEED) for each compression
# the processor can run, and `sha256sum FILE`, each the median of RUNS runs
# (default 5), in MB/s (of 1,000,000 bytes). The digests must agree.
#
# Usage: bench/sha256.sh BUILD_DIR [RUNS] [SIZE_MIB]
set -eu

build=$1
runs=${2:-5}
size_mib=${3:-256}
speed=${SHA256_SPEED:-$build/bench/sha256_speed}

tmpfs=${BENCH_TMPFS:-/dev/shm}
[ -d "$tmpfs" ] && [ -w "$tmpfs" ] || tmpfs=${TMPDIR:-/tmp}
fast=$(mktemp -d "$tmpfs/cquote-bench.XXXXXX")
trap 'rm -rf "$fast"' EXIT

# shellcheck source=bench/measure.sh
. "$(dirname "$0")/measure.sh"

file=$fast/random.bin
head -c $((size_mib * 1024 * 1024)) /dev/urandom >"$file"
bytes=$((size_mib * 1024 * 1024))

echo "SHA-256 of $size_mib MiB of random bytes, median of $runs runs:"
"$speed" "$file" "$runs" | tee "$fast/ours"

speeds=()
for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    expected=$(sha256sum "$file" | cut -c1-64)
    end=$(date +%s%N)
    speeds+=("$(awk -v b="$bytes" -v ns=$((end - start)) 'BEGIN { printf "%.0f", b / ns * 1000 }')")
done
printf '%-9s %8.0f MB/s  %s\n' sha256sum "$(median "${speeds[@]}")" "$expected"
if grep ' MB/s ' "$fast/ours" | grep -qv " $expected\$"; then
    echo "the digests differ from sha256sum's" >&2
    exit 1
fi
