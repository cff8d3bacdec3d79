#!/usr/bin/env bash
# Black-box tests of one file as cquote's input and output: refused when
# converting would destroy it or grow it without end, allowed when empty.
#
# Usage: same_file.sh PROGRAM [LAUNCHER...]
# lines VAR assigns VAR by name, and checks.sh reads status and stdin, which the
# checker does not see; the tests read and write one file on purpose.
# shellcheck disable=SC2154,SC2034,SC2094
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/cli_common.sh"

# --- The same file as input and output ---------------------------------------
same_file() {
    local label=$1
    expect "$label" 1 "" "$name: $2: input file is output file$eol"
    expect_file "$label: file unchanged" notes "$notes"
}
notes=$'first line\nsecond line\n'
printf '%s' "$notes" >notes

run notes notes
same_file "same name twice" notes
run notes ./notes
same_file "same file by another path" notes
ln notes hardlink
run notes hardlink
same_file "same file by a hard link" notes
"${launcher[@]}" "$program" notes >>notes 2>err
status=$?
: >out
same_file "standard output appended to the input" notes
"${launcher[@]}" "$program" notes 1<>notes 2>err
status=$?
same_file "standard output opened on the input" notes
"${launcher[@]}" "$program" <notes >>notes 2>err
status=$?
same_file "standard input appended to itself" "standard input"
# Names that stand for a descriptor mean the input once it is open; the
# input gets descriptor 3, the first after the standard ones.
if [ "$windows" = 0 ]; then
    for descriptor in /proc/self/fd/3 /dev/fd/3; do
        "${launcher[@]}" "$program" notes "$descriptor" >out 2>err 3<&- 4<&- 5<&- 6<&-
        status=$?
        same_file "output $descriptor, the input's descriptor" notes
    done
    "${launcher[@]}" "$program" notes /dev/stdin <&- >out 2>err
    status=$?
    expect_file "output /dev/stdin with standard input closed: input unchanged" notes "$notes"
    "${launcher[@]}" "$program" notes /dev/stdout >&- 2>err
    status=$?
    expect_file "output /dev/stdout with standard output closed: input unchanged" notes "$notes"
fi
if [ "$windows" = 0 ]; then
    ln -s notes symlink
    run notes symlink
    same_file "same file by a symbolic link" notes
else
    skip "symbolic links: making one on Windows needs a privilege that Wine does not model"
fi

: >empty
run empty empty
expect "an empty file may be both" 0 "" ""
lines want '""'
expect_file "an empty file may be both: holds the empty literal" empty "$want"

# An empty file that is both input and output is read to its end before
# anything is written, so the run does not read back its own output: it ends
# with the empty literal. Under a file size limit, so that a run that did
# read it back could not fill the disk.
own_output() {
    local label=$1
    : >out
    expect "$label" 0 "" ""
    expect_file "$label: holds the empty literal" own "$want"
}
: >own
(ulimit -f 1024 && exec timeout 60 "${launcher[@]}" "$program" <own >>own 2>err)
status=$?
own_output "an empty file as standard input and appended standard output"
: >own
(ulimit -f 1024 && exec timeout 60 "${launcher[@]}" "$program" <own 1<>own 2>err)
status=$?
own_output "an empty file as standard input and standard output opened on it"
: >own
(ulimit -f 1024 && exec timeout 60 "${launcher[@]}" "$program" own >>own 2>err)
status=$?
own_output "an empty file as input and appended standard output"
# One pipe as standard input and output: refused, not read back.
mkfifo loop
timeout 60 "${launcher[@]}" "$program" <>loop >&0 2>err
status=$?
: >out
expect "one pipe as standard input and output" 1 "" \
    "$name: standard input: input file is output file$eol"


finish
