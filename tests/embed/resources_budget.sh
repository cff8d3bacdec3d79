#!/usr/bin/env bash
# cquote-embed --resources with --max-size and --max-file-size: within a
# budget (under it, or exactly at it) the library is written; over it the
# run fails with status 1, names the library's size or its files over the
# budget for each file, the five largest first (then a count of the rest),
# each line after "cquote-embed: ", and writes nothing, not even the output
# folder. A budget that is not a size is refused before anything is read.
#
# Usage: resources_budget.sh CQUOTE_EMBED SOURCE_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/embed_resources_common.sh"

# Six files, 21,072 bytes in all.
mkdir -p in/img
for file in a.txt:1024 b.txt:2048 img/c.png:3000 img/d.png:4000 e.bin:5000 f.bin:6000; do
    head -c "${file#*:}" /dev/zero >"in/${file%%:*}"
done

largest='cquote-embed:   f.bin: 5.9 KiB
cquote-embed:   e.bin: 4.9 KiB
cquote-embed:   img/d.png: 3.9 KiB
cquote-embed:   img/c.png: 2.9 KiB
cquote-embed:   b.txt: 2 KiB
cquote-embed:   and 1 more file'

# budget LABEL OPTIONS STATUS MESSAGES: cquote-embed with OPTIONS (words)
# exits with STATUS and writes exactly MESSAGES to standard error; the
# library is written when STATUS is 0, and nothing at all otherwise.
budget() {
    local label=$1 status=0 options
    read -r -a options <<<"$2"
    rm -rf out
    "$embed" --resources lib "${options[@]}" --output-dir out --base in -- in 2>err || status=$?
    check "$label: exit status $3, not $status" [ "$status" = "$3" ]
    check "$label: the messages" diff -u --label expected --label actual <(printf '%s' "$4") err
    if [ "$3" = 0 ]; then
        check "$label: the library is written" test -s out/lib_data.c
    else
        check "$label: nothing is written" test ! -e out
    fi
}

budget "under"             "--max-size 30000"      0 ""
budget "at"                "--max-size 21072"      0 ""
budget "K"                 "--max-size 21K"        0 ""
budget "KiB"               "--max-size 21KiB"      0 ""
budget "M"                 "--max-size 1M"         0 ""
budget "G, each file"      "--max-file-size 1G"    0 ""
budget "each file, at"     "--max-file-size 6000"  0 ""
budget "both, at"          "--max-size=21072 --max-file-size=6000" 0 ""
budget "a byte over" "--max-size 21071" 1 "cquote-embed: lib: 20.6 KiB (21072 bytes) over the budget of 20.6 KiB (21071 bytes)
$largest
"
budget "over, K" "--max-size 20K" 1 "cquote-embed: lib: 20.6 KiB over the budget of 20 KiB
$largest
"
budget "each file, a byte over" "--max-file-size 5999" 1 \
    "cquote-embed: lib: 1 file over the budget of 5.9 KiB (5999 bytes) for each file
cquote-embed:   f.bin: 5.9 KiB (6000 bytes)
"
budget "both over" "--max-file-size 4K --max-size 10K" 1 "cquote-embed: lib: 20.6 KiB over the budget of 10 KiB
$largest
cquote-embed: lib: 2 files over the budget of 4 KiB for each file
cquote-embed:   f.bin: 5.9 KiB
cquote-embed:   e.bin: 4.9 KiB
"

# Budgets that are not sizes: refused, naming the option.
refused() {
    rm -rf out
    local status=0
    "$embed" --resources lib "$1" "$2" --output-dir out --base in -- in 2>err || status=$?
    check "$1 $2: refused" [ "$status" = 1 ]
    check "$1 $2: the option named" grep -q "^cquote-embed: $1: " err
    check "$1 $2: nothing is written" test ! -e out
}
refused --max-size 0
refused --max-size 1MB
refused --max-size -1
refused --max-size 1.5M
refused --max-file-size ''
refused --max-file-size 16777216T

finish
