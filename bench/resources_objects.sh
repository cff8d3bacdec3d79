#!/usr/bin/env bash
# A resource library of one big file in object mode (cquote-embed
# --resources --objects), against the same file as a data unit of literals,
# as an .incbin in an assembly file (GCC's assembler) and as a plain `cp`:
#
# - the data step: what puts the bytes where the linker takes them (cp: a
#   copy of the file; object mode: cquote-embed writing the object and the
#   index; .incbin: writing the assembly file and assembling it; C unit:
#   cquote-embed writing the unit and gcc -O2 compiling it);
# - the whole library build: the data step, the index unit compiled with
#   gcc -O2 (object mode and .incbin: the same index), and a program that
#   looks a resource up linked with GNU ld;
# - the peak memory of any one process of the data step and of the build
#   (the largest maximum resident set among the processes waited for, from
#   getrusage): the build's is the linker's, which maps what it links.
#
# Usage: bench/resources_objects.sh CQUOTE_EMBED [MIB...]
#   MIB: the file's sizes in MiB, 256 and 1024 by default. Text (lines of
#   bench/seed.txt) and random bytes at each size. Each figure is the median
#   of BENCH_RUNS runs (3 by default); the C unit, which takes tens of
#   seconds, runs once, and not at all above BENCH_C_UNIT_MIB (256 MiB by
#   default: at 1 GiB it needs more than 7 GB). The work folder is under
#   TMPDIR (removed at the end): each size needs about six times its size
#   of disk.
set -u
embed=$(realpath "$1")
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(256 1024)
runs=${BENCH_RUNS:-3}
c_unit_mib=${BENCH_C_UNIT_MIB:-256}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/measure.sh
. "$here/measure.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/cquote-objects.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# measured COMMAND: runs COMMAND (a string for bash -c) and prints its wall
# time in seconds and the peak resident memory of its processes in MiB.
measured() {
    python3 - "$1" <<'EOF'
import resource, subprocess, sys, time
start = time.monotonic()
status = subprocess.call(["bash", "-c", sys.argv[1]])
wall = time.monotonic() - start
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
print("%.3f %.1f" % (wall, peak) if status == 0 else "failed failed")
EOF
}

# median_of COUNT COMMAND: the median wall time of COUNT runs and the
# largest peak memory, after a run to warm the caches.
median_of() {
    local count=$1 command=$2 times=() peak=0 wall memory i
    bash -c "$command" >/dev/null 2>&1
    for ((i = 0; i < count; i++)); do
        read -r wall memory < <(measured "$command")
        [ "$wall" != failed ] || { echo "failed failed"; return; }
        times+=("$wall")
        peak=$(awk -v a="$peak" -v b="$memory" 'BEGIN { print (b > a) ? b : a }')
    done
    echo "$(median "${times[@]}") $peak"
}

cat >main.c <<'EOF'
#include <stdio.h>
#include "big.h"
int main(void) {
    const struct big_resource* resource = big_find("big.bin");
    return resource == NULL || printf("%lu\n", (unsigned long)resource->size) < 0;
}
EOF

echo "| size | bytes | form | data step (s) | data step / cp | its peak memory (MiB) | library build (s) | its peak memory (MiB) |"
echo "|---|---|---|---|---|---|---|---|"
for mib in "${sizes[@]}"; do
    for kind in text random; do
        mkdir -p in
        if [ "$kind" = text ]; then
            yes -- "$(head -n 40 "$here/seed.txt")" | head -c $((mib << 20)) >in/big.bin
        else
            head -c $((mib << 20)) /dev/urandom >in/big.bin
        fi
        # The .incbin form: the index of object mode over an assembly file
        # that holds the bytes, its symbol of the name the index takes.
        "$embed" --resources big --objects --base in --output-dir objects in
        cat >incbin.s <<EOF
    .section .lrodata.cquote,"a",@progbits
    .balign 16
    .globl cquote_data_big_0
    .hidden cquote_data_big_0
cquote_data_big_0:
    .incbin "$work/in/big.bin"
    .byte 0
    .section .note.GNU-stack,"",@progbits
EOF
        # row FORM DATA_TIME DATA_PEAK BUILD_TIME BUILD_PEAK
        row() { echo "| $mib MiB | $kind | $1 | $2 | $(ratio "$2" "$cp_time") | $3 | $4 | $5 |"; }
        read -r cp_time cp_peak < <(median_of "$runs" "cp in/big.bin copy.bin && rm copy.bin")
        row "cp" "$cp_time" "$cp_peak" "" ""

        object_data="$embed --resources big --objects --base in --output-dir objects in"
        object_build="$object_data && gcc -O2 -c objects/big_data.c -o objects/index.o &&
            gcc -O2 -Iobjects main.c objects/index.o objects/big_bytes.o -o objects/program"
        read -r data data_peak < <(median_of "$runs" "$object_data")
        read -r whole peak < <(median_of "$runs" "$object_build")
        row "object mode" "$data" "$data_peak" "$whole" "$peak"

        incbin_data="gcc -c incbin.s -o incbin.o"
        incbin_build="$incbin_data && gcc -O2 -c objects/big_data.c -o index.o &&
            gcc -O2 -Iobjects main.c index.o incbin.o -o incbin_program"
        read -r data data_peak < <(median_of "$runs" "$incbin_data")
        read -r whole peak < <(median_of "$runs" "$incbin_build")
        row ".incbin (gcc's as)" "$data" "$data_peak" "$whole" "$peak"

        if [ "$mib" -le "$c_unit_mib" ]; then
            unit_data="$embed --resources big --base in --output-dir unit in &&
                gcc -O2 -c unit/big_data.c -o unit/data.o"
            read -r data data_peak < <(measured "$unit_data")
            read -r link peak < <(measured "gcc -O2 -Iunit main.c unit/data.o -o unit/program")
            whole=$(awk -v a="$data" -v b="$link" 'BEGIN { printf "%.3f", a + b }')
            peak=$(awk -v a="$data_peak" -v b="$peak" 'BEGIN { print (b > a) ? b : a }')
            row "C unit (gcc -O2)" "$data" "$data_peak" "$whole" "$peak"
        fi
        rm -rf in objects unit ./*.o incbin_program
    done
done
