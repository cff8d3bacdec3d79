#!/usr/bin/env bash
# The digests and ETags of a resource library's index against GNU sha256sum
# over the tree it was made from: each resource's sha256 (32 bytes) and etag
# (its 64 lower-case hex digits between double quotes), read back by a
# program linked with the library, in the C unit, the C++ unit and both in
# object mode. The tree: the unit tests' fixtures, and random files of the
# lengths where the reads change (no byte, one, the padding's edges, a
# literal row's 16,379 bytes and the rows after it, a MiB, the object's copy
# block, and a few MiB). A pipe, whose size is known only once it is read,
# in both units; a library of no resources compiles and has none.
#
# Usage: resources_digests.sh CQUOTE_EMBED SOURCE_DIR
# Skipped (77) where sha256sum is not installed.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/embed_resources_common.sh"
command -v sha256sum >/dev/null || { echo "sha256sum is not installed"; exit 77; }

make_fixtures in
mkdir -p in/random
head -c $((3 * 1024 * 1024 + 5)) /dev/urandom >random.bytes
for length in 0 1 55 56 63 64 65 16378 16379 16380 32757 32759 65536 $((1 << 20)) \
    $(((1 << 20) + 1)) $((3 * 1024 * 1024 + 5)); do
    head -c "$length" random.bytes >"in/random/$length"
done

# The digests as sha256sum gives them, the paths sorted bytewise.
(cd in && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum) >expected

cat >dump.c <<'EOF'
#include <stdio.h>
#include <string.h>

#include "fixtures.h"

/* Each resource as sha256sum prints a file: its digest, two spaces, its
   path; fails when its ETag is not the digest in quotes. */
int main(void) {
    size_t i, j;
    for (i = 0; i < fixtures_resource_count; ++i) {
        const struct fixtures_resource* resource = &fixtures_resources[i];
        char hex[65];
        for (j = 0; j < 32; ++j) {
            sprintf(hex + 2 * j, "%02x", resource->sha256[j]);
        }
        if (strlen(resource->etag) != 66 || resource->etag[0] != '"' ||
            strncmp(resource->etag + 1, hex, 64) != 0 || resource->etag[65] != '"') {
            fprintf(stderr, "%s: the ETag %s is not the digest %s\n", resource->path,
                    resource->etag, hex);
            return 1;
        }
        printf("%s  ./%s\n", hex, resource->path);
    }
    return 0;
}
EOF

# build LANGUAGE OUT OPTION...: the library of in/ in OUT, and OUT/dump
# linked with it; false, with the reason, where a step fails.
build() {
    local language=$1 out=$2
    shift 2
    "$embed" --resources fixtures --language "$language" "$@" --base "$work/in" \
        --output-dir "$out" -- "$work/in" 2>"$log" || { echo "cquote-embed: $(cat "$log")"; return 1; }
    local objects=()
    [ -f "$out/fixtures_bytes.o" ] && objects=("$out/fixtures_bytes.o")
    if [ "$language" = c ]; then
        gcc -std=c99 "${strict[@]}" -I"$out" dump.c "$out/fixtures_data.c" "${objects[@]}" \
            -o "$out/dump" 2>"$log"
    else
        g++ -std=c++17 "${strict[@]}" -I"$out" -x c++ dump.c -x none "$out/fixtures_data.cpp" \
            "${objects[@]}" -o "$out/dump" 2>"$log"
    fi || { echo "the program does not build: $(head -n 20 "$log")"; return 1; }
}

# same_digests LANGUAGE OUT OPTION...: the library's digests are sha256sum's.
same_digests() {
    local label="$1 ${3:-}"
    build "$@" || { fail "$label: not built"; return; }
    if "$2/dump" >"$2/actual" 2>"$log"; then
        check "$label: the digests are sha256sum's" \
            diff -u --label sha256sum --label "$label" expected "$2/actual"
    else
        fail "$label: $(cat "$log")"
    fi
}

same_digests c c_unit
same_digests c++ cpp_unit
same_digests c c_objects --objects
same_digests c++ cpp_objects --objects

# A pipe: the unit digests what it gives.
expected_pipe=$(head -c 100000 random.bytes | sha256sum | cut -d' ' -f1)
for language in c c++; do
    rm -rf pipe
    mkdir -p pipe/in
    mkfifo pipe/in/stream
    # The writer gives up where the run never opens the pipe.
    timeout 60 sh -c 'head -c 100000 random.bytes >pipe/in/stream' &
    "$embed" --resources fixtures --language "$language" --base pipe/in --output-dir "pipe/$language" \
        -- pipe/in/stream 2>"$log"
    wait
    check "$language pipe: its digest is the bytes'" \
        grep -q "$(sed 's/../0x&,/g; s/,$//' <<<"$expected_pipe")" pipe/"$language"/fixtures_data.c*
done

# No resources: the units compile, and list none.
mkdir -p none/in
for language in c c++; do
    out=none/$language
    if "$embed" --resources fixtures --language "$language" --base none/in --output-dir "$out" \
        -- none/in 2>"$log"; then
        if [ "$language" = c ]; then
            gcc -std=c99 "${strict[@]}" -I"$out" dump.c "$out/fixtures_data.c" -o "$out/dump" 2>"$log"
        else
            g++ -std=c++17 "${strict[@]}" -I"$out" -x c++ dump.c -x none "$out/fixtures_data.cpp" \
                -o "$out/dump" 2>"$log"
        fi || fail "$language, no resources: the program does not build: $(head -n 20 "$log")"
        check "$language, no resources: none listed" test -z "$("$out/dump")"
    else
        fail "$language, no resources: $(cat "$log")"
    fi
done

finish
