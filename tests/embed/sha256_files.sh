#!/usr/bin/env bash
# cquote-embed's SHA-256 against GNU sha256sum, file by file, with each
# compression the processor can run (sha256_tool --paths): over a snapshot
# of the repository's tracked files, and over random files of every length
# up to a few blocks, of lengths around the buffer's 64 KiB and of a few
# MiB, some with names that sha256sum escapes.
#
# Usage: sha256_files.sh SHA256_TOOL SOURCE_DIR
# Skipped (77) where sha256sum is not installed.
set -u
source_dir=$(cd "$2" && pwd)
# Nothing here writes more than a few MiB.
# shellcheck source=tests/lib/tool_common.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/tool_common.sh" "$1" sha256sum $((64 * 1024))

# same_lines EXPECTED ACTUAL LABEL: the two files are the same, or the start
# of their differences is shown.
same_lines() {
    diff -u --label sha256sum --label "$3" "$1" "$2" >"$work/diff" && return 0
    head -n 40 "$work/diff"
    return 1
}

# same_digests LABEL FOLDER: every file under FOLDER, as sha256sum and as
# each compression digest them, named alike (relative to FOLDER).
same_digests() {
    local label=$1 folder=$2 path
    (cd "$folder" && find . -type f -print0 | sort -z | xargs -0 -r sha256sum) >"$work/expected" ||
        { fail "$label: sha256sum failed"; return; }
    check "$label: there are files to compare" test -s "$work/expected"
    for path in $("$tool" --paths); do
        if (cd "$folder" && find . -type f -print0 | sort -z | xargs -0 -r "$tool" --path "$path") \
            >"$work/actual"; then
            check "$label, $path: the same digests as sha256sum" \
                same_lines "$work/expected" "$work/actual" "$path"
        else
            fail "$label, $path: sha256_tool failed"
        fi
    done
}

# The tracked files, copied first so that edits made meanwhile in the tree
# change both sides alike; every file of the tree where it is not a git
# checkout.
mkdir tree
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$source_dir" && git ls-files -z | tar --null --ignore-failed-read -T - -cf -) 2>/dev/null |
        tar -xf - -C tree
else
    (cd "$source_dir" && tar --exclude=./build --exclude=./.git -cf - .) | tar -xf - -C tree
fi
same_digests "the repository's files" tree

# Random bytes: every length from 0 to 300 (the padding's edges, one block
# and more), lengths around the tool's 64 KiB reads, and a few MiB.
mkdir random
head -c $((8 * 1024 * 1024)) /dev/urandom >random.bytes
for length in $(seq 0 300) 65535 65536 65537 131071 1000000 $((3 * 1024 * 1024 + 5)); do
    head -c "$length" random.bytes >"random/$length"
done
# Names that sha256sum writes with escapes, and ones it writes as they are.
for name in $'line\nfeed' 'back\slash' $'carriage\rreturn' 'two  spaces' $'caf\xc3\xa9' $'\xff'; do
    head -c 777 random.bytes >"random/$name"
done
same_digests "random files" random

finish
