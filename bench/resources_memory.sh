#!/usr/bin/env bash
# The peak memory (maximum resident set) of cquote-embed --resources over one
# large file, with a C and a C++ data unit, beside a peer run in the same
# script: the same cquote-embed writing an include file of the same file,
# which streams. A second program given as PEER_EMBED (an older build) is
# measured the same way. Everything is written to a tmpfs of its own, sized
# for the largest data unit, so that nothing reaches the shared disk.
#
# Usage: bench/resources_memory.sh CQUOTE_EMBED [MIB] [PEER_EMBED]
#   MIB: the file's size in MiB, 256 by default.
set -u
embed=$(realpath "$1")
mib=${2:-256}
peer=${3:+$(realpath "$3")}

if [ ! -x /usr/bin/time ]; then
    echo "resources_memory: needs /usr/bin/time (GNU time)" >&2
    exit 1
fi
work=$(mktemp -d)
cleanup() {
    cd / && umount "$work/disk" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/disk"
# The input, random bytes written as octal escapes, takes at most four
# characters a byte, and two units are kept at a time.
if ! mount -t tmpfs -o size=$((mib * 10 + 64))m tmpfs "$work/disk"; then
    echo "resources_memory: cannot mount a tmpfs" >&2
    exit 1
fi
cd "$work/disk" || exit 1
head -c $((mib * 1024 * 1024)) /dev/urandom >big.bin

# peak LABEL COMMAND...: the command's maximum resident set, in MiB.
peak() {
    local label=$1
    shift
    if ! /usr/bin/time -f '%M' -o rss "$@" >/dev/null 2>run.err; then
        echo "$label: failed: $(cat run.err)"
        return
    fi
    awk -v label="$label" '{ printf "%-50s %8.1f MiB\n", label, $1 / 1024 }' rss
    rm -rf out
}

echo "one file of $mib MiB of random bytes: peak resident memory"
for program in "$embed" ${peer:+"$peer"}; do
    name=$(basename "$(dirname "$program")")/$(basename "$program")
    peak "$name --resources (C)" "$program" --resources big --output-dir out big.bin
    peak "$name --resources --language c++" \
        "$program" --resources big --language c++ --output-dir out big.bin
    peak "$name include file (peer)" "$program" big.bin out/big.inc
done
