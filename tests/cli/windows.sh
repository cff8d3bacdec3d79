#!/usr/bin/env bash
# Tests of what makes cquote.exe a Windows program: file names in any script
# (the manifest's UTF-8 code page), one file told from two where Wine's
# volume serial numbers tell nothing (hard links, bind mounts, standard
# handles), devices and pipes, the manifest and version resource it carries,
# and the true reasons for a full disk and a closed pipe.
#
# Usage: windows.sh PROGRAM VERSION RESOURCE_COMPILER [LAUNCHER...]
# VERSION is the version the program names (1.1.0-dev), RESOURCE_COMPILER
# (windres) reads the resources back out of PROGRAM, and LAUNCHER, when
# given, runs it (Wine).
set -u

program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
version=$2
windres=$3
shift 3
launcher=("$@")
name=$(basename "$program")

# Wine turns the Unix side's names into Windows names in the locale's
# character set, so the names below reach the program only in a UTF-8 locale.
export LC_ALL=C.UTF-8

. "$(dirname "${BASH_SOURCE[0]}")/../lib/checks.sh"

make_work_folder
full=$work/full
mounts=("$full" "$work/volume 1" "$work/volume 2" "$work/bound")
cleanup() {
    local mount
    for mount in "${mounts[@]}"; do
        if mountpoint -q "$mount" 2>/dev/null; then umount "$mount"; fi
    done
    end_work_folder
}
trap cleanup EXIT
cd "$work" || exit 1

eol=$'\r\n' # every line written ends in CR LF

printf 'Grüße, "世界"\n' >sample
sample_literals=$'"Grüße, \\"世界\\"\\n"\r\n""\r\n'

# --- File names outside every ANSI code page --------------------------------
for file in '日本語.txt' 'café crème.txt'; do
    cp sample "$file"
    run "$file"
    expect "input $file" 0 "$sample_literals" ""
    run sample "out $file"
    expect "output $file" 0 "" ""
    check "output $file: converted" holds "out $file" "$sample_literals"
    run "$file" "copy of $file"
    expect "input and output $file" 0 "" ""
    check "input and output $file: converted" holds "copy of $file" "$sample_literals"
done

run '見つからない.txt'
expect "missing input named in the message" 1 "" "$name: 見つからない.txt: No such file or directory$eol"
run sample 'déjà vu/out.txt'
expect "output in a missing folder named in the message" 1 "" \
    "$name: déjà vu/out.txt: No such file or directory$eol"

# The same file through two spellings: another path, the Windows separator,
# and the other case of its accented letters (Windows names ignore case).
# same_file FIRST SECOND: FIRST as the input and SECOND, another spelling of
# it, as the output are refused, and the file is left as it was.
same_file() {
    local first=$1 second=$2
    run "$first" "$second"
    expect "same file as $first and $second" 1 "" "$name: $first: input file is output file$eol"
    check "same file as $first and $second: unchanged" cmp -s sample "$first"
}
same_file '日本語.txt'     './日本語.txt'
same_file '日本語.txt'     '.\日本語.txt'
same_file 'café crème.txt' 'CAFÉ CRÈME.txt'

# Names longer than the 260 characters of the system's older functions are
# identified too: the same file is refused, different files convert. (Under
# a file size limit: a program that took them for two files would convert
# the file onto itself without end.)
# The limit, in KiB, is above the size of Wine's registry files: a Wine server
# that a limited run starts writes them under the limit when it ends.
file_limit=8192
run_limited() {
    (ulimit -f "$file_limit" && run "$@" && exit "$status")
    status=$?
}
folder=.
for i in 1 2 3 4 5 6; do folder+=/$(printf "folder $i %.0s" {1..5}); done
mkdir -p "$folder"
cp sample "$folder/long.txt"
long=$folder/long.txt
check "a long name is longer than 260 characters (${#long})" test "${#long}" -gt 261
run_limited "$long" "$long"
expect "same file by a long name" 1 "" "$name: $long: input file is output file$eol"
check "same file by a long name: unchanged" cmp -s sample "$long"
run_limited "$long" "$work/${long#./}"
expect "same file by a long name, relative and absolute" 1 "" \
    "$name: $long: input file is output file$eol"
run sample "$folder/out.txt"
expect "output by a long name" 0 "" ""
check "output by a long name: converted" holds "$folder/out.txt" "$sample_literals"
# A name that Windows cannot take is no file, and fails as the runtime says.
run sample 'a<b'
expect "an output name Windows cannot take" 1 "" "$name: a<b: Invalid argument$eol"

# run_as IN OUT: runs the program on IN and OUT, each an operand or, written
# "<NAME" or ">NAME", standard input from NAME or standard output appended to
# NAME (appended, so that a file keeps its text until the program writes). It
# runs under a file size limit and a time limit: a program that took one file
# for two would grow it without end, and one that read its own output from a
# pipe would wait for ever.
run_as() {
    local operands=() input=/dev/null output=out
    case $1 in '<'*) input=${1#<} ;; *) operands+=("$1") ;; esac
    case $2 in '>'*) output=${2#>} ;; *) operands+=("$2") ;; esac
    : >out
    (ulimit -f "$file_limit" &&
        exec timeout 20 "${launcher[@]}" "$program" "${operands[@]}" <"$input" >>"$output" 2>err)
    status=$?
}
# The name the program gives an input in its messages.
input_label() { case $1 in '<'*) echo "standard input" ;; *) echo "$1" ;; esac }
# refused WHAT IN OUT: run_as IN OUT, where IN and OUT are WHAT, fails: the
# input file is the output file.
refused() {
    local what=$1 in=$2 to=$3
    run_as "$in" "$to"
    expect "$what as $in and $to" 1 "" "$name: $(input_label "$in"): input file is output file$eol"
}

# --- Devices and pipes --------------------------------------------------------
# A device is no file that the input can be: naming one is never refused as
# the input's own file.
printf 'kept\n' >existing
for device in NUL nul.txt 'C:\NUL'; do
    run sample "$device"
    expect "output to the device $device" 0 "" ""
    run "$device" existing
    expect "input from the device $device" 0 "" ""
    check "input from the device $device: converted" holds existing "\"\"$eol"
done
# Wine opens CON only for a process with a console; the test has none, so
# CON cannot be opened and fails as the runtime says.
run sample CON
expect "output to CON without a console" 1 "" "$name: CON: Bad file descriptor$eol"
printf 'kept\n' >existing
run CON existing
expect "input from CON without a console" 1 "" "$name: CON: Bad file descriptor$eol"
check "input from CON without a console: output untouched" holds existing $'kept\n'
# With a terminal, Wine gives the program a console, and CON is it. (The
# text is ASCII: the console shows other bytes in its own code page.)
if script -qec true /dev/null </dev/null >/dev/null 2>&1; then
    printf 'hello\n' >ascii
    script -qec "$(printf '%q ' "${launcher[@]}" "$program" ascii CON)" /dev/null </dev/null >terminal 2>err
    status=$?
    check "output to CON on a terminal: exit status $status" test "$status" = 0
    check "output to CON on a terminal: converted" grep -qF '"hello\n"' terminal
else
    skip "output to CON on a terminal: script(1) cannot make one here"
fi

# One pipe as input and output would read back its own output: refused, as
# an operand and as a standard stream. A writer (descriptor 3) holds the pipe
# open, so that opening it does not wait.
mkfifo loop
exec 3<>loop
refused "one pipe" '<loop' '>loop'
refused "one pipe" loop    '>loop'
refused "one pipe" loop    loop
exec 3>&-
# Two pipes are two pipes.
printf 'piped\n' | timeout 20 "${launcher[@]}" "$program" 2>err | cat >out
status=${PIPESTATUS[1]}
expect "from one pipe to another" 0 "\"piped\\n\"$eol\"\"$eol" ""

# --- One file by other names, and two files numbered alike -------------------
# Volumes that Wine numbers 0, as it numbers every tmpfs. Two fresh ones number
# their files alike (the first file of each has the same number) and the
# standard handles have no path, so only the files' times, sizes and link
# counts tell files apart; a hard link or a bind mount has a path of its own,
# and is still one file.
volume1=${mounts[1]} volume2=${mounts[2]} bound=${mounts[3]}
mkdir "$volume1" "$volume2" "$bound"
if mount -t tmpfs -o size=64k cquote-a "$volume1" 2>/dev/null &&
    mount -t tmpfs -o size=64k cquote-b "$volume2" 2>/dev/null; then
    # Two files that differ in their times (given apart, so that two copies
    # made within one tick of the clock do not agree in every time).
    cp sample "$volume1/text"
    touch -d '2001-02-03 04:05:06' "$volume1/text"
    cp sample "$volume2/text"
    check "first files of two fresh volumes are numbered alike" \
        test "$(stat -c %i "$volume1/text")" = "$(stat -c %i "$volume2/text")"
    # two_files IN OUT: run_as IN OUT, two files of the two volumes,
    # converts; then both files are the sample again.
    two_files() {
        local in=$1 to=$2 written=$sample_literals
        run_as "$in" "$to"
        expect "first files of two fresh volumes, $in to $to" 0 "" ""
        # Standard output is appended to the sample the file holds.
        [ "$to" = "${to#>}" ] || written=$(<sample)$'\n'$sample_literals
        check "first files of two fresh volumes, $in to $to: converted" holds "${to#>}" "$written"
        cp sample "$volume1/text" && touch -d '2001-02-03 04:05:06' "$volume1/text"
        cp sample "$volume2/text"
    }
    two_files "$volume1/text"  "$volume2/text"
    two_files "$volume1/text"  ">$volume2/text"
    two_files "<$volume1/text" ">$volume2/text"
    two_files "<$volume2/text" ">$volume1/text"

    # Two files that agree in everything the handles give: written within one
    # tick of the clock, with the same number on their volumes. Nothing tells
    # them apart from one file, so they are refused.
    for ((tries = 0; tries < 20; tries++)); do
        rm -f "$volume1/alike" "$volume2/alike"
        printf 'same\n' >"$volume1/alike" && printf 'same\n' >"$volume2/alike"
        [ "$(stat -c '%i %y %z' "$volume1/alike")" = "$(stat -c '%i %y %z' "$volume2/alike")" ] && break
    done
    if [ "$(stat -c '%i %y %z' "$volume1/alike")" = "$(stat -c '%i %y %z' "$volume2/alike")" ]; then
        run_as "$volume1/alike" "$volume2/alike"
        expect "two files alike in every respect" 1 "" \
            "$name: $volume1/alike: input file is output file$eol"
        check "two files alike in every respect: unchanged" holds "$volume2/alike" $'same\n'
    else
        skip "two files alike in every respect: no two files were written within one tick"
    fi

    # One file by other names: a hard link and a bind mount, in both orders,
    # as operands and as standard streams.
    ln "$volume1/text" "$volume1/linked"
    if mount --bind "$volume1" "$bound" 2>/dev/null; then
        other=$bound/text
    else
        skip "a bind mount: not allowed here"
        other=$volume1/linked
    fi
    # one_file IN OUT: run_as IN OUT, one file by two names, is refused, and
    # the file is left as it was.
    one_file() {
        refused "one file" "$1"    "$2"
        check "one file as $1 and $2: unchanged" cmp -s sample "$volume1/text"
        cp sample "$volume1/text"
    }
    one_file "$volume1/text"    "$volume1/linked"
    one_file "$volume1/linked"  "$volume1/text"
    one_file "$volume1/text"    "$other"
    one_file "$other"           "$volume1/text"
    one_file "$volume1/text"    ">$volume1/linked"
    one_file "<$volume1/linked" ">$volume1/text"
    one_file "<$other"          ">$volume1/text"
    one_file "$volume1/text"    "$volume1/./text"
else
    skip "two volumes: mounting a tmpfs is not allowed here"
fi

# --- The resources in the executable ----------------------------------------
resources=$("$windres" -i "$program" -O rc 2>&1)
has() { grep -qF -- "$1" <<<"$resources"; }
# The numeric fields hold the numbers alone; a pre-release mark (1.1.0-dev)
# is in the strings, and flags the file as a pre-release (windres writes
# FILEFLAGS only when a flag is set).
IFS=. read -r major minor patch <<<"${version%%-*}"
if [ "$version" = "${version%%-*}" ]; then
    if has FILEFLAGS; then fail "a release's version resource has flags"; else pass; fi
else
    check "a development version's resource is flagged as a pre-release" has "FILEFLAGS 0x2"
fi
for line in "FILEVERSION $major, $minor, $patch, 0" "PRODUCTVERSION $major, $minor, $patch, 0" \
    "VALUE \"FileVersion\", \"$version\"" "VALUE \"ProductVersion\", \"$version\"" \
    'VALUE "ProductName", "cquote"' 'VALUE "OriginalFilename", "cquote.exe"' \
    'VALUE "FileDescription", "Turns text into C string literals' \
    'VALUE "LegalCopyright", "Copyright (c) 2026 The cquote authors'; do
    check "version resource holds $line" has "$line"
done
check "one manifest, as resource 1 of type 24" \
    test "$(grep -c '^1 24 /\* RT_MANIFEST \*/' <<<"$resources")" = 1
check "manifest sets the UTF-8 code page" has '>UTF-8</activeCodePage>'
check "manifest declares long paths" has '>true</longPathAware>'

# --- True reasons for failed writes ------------------------------------------
head -c 3000000 /dev/zero | tr '\0' 'y' | fold -w 99 >large

# A full disk: a file system of 64 KiB, far less than the output.
mkdir "$full"
if mount -t tmpfs -o size=64k cquote-test "$full" 2>/dev/null; then
    run large "$full/出力.txt"
    expect "output file on a full disk" 1 "" "$name: $full/出力.txt: No space left on device$eol"
    rm -f "$full"/*
    "${launcher[@]}" "$program" large >"$full/out" 2>err
    status=$?
    : >out
    expect "standard output on a full disk" 1 "" "$name: standard output: No space left on device$eol"
    rm -f "$full"/*
    # Reading to the end of a pipe after the failed write must not change it.
    # shellcheck disable=SC2002 # the input must be a pipe
    cat large | "${launcher[@]}" "$program" >"$full/out" 2>err
    status=$?
    : >out
    expect "standard output on a full disk, input from a pipe" 1 "" \
        "$name: standard output: No space left on device$eol"
else
    skip "full disk: mounting a small tmpfs is not allowed here"
fi

# A pipe closed by its reader: more output than a pipe holds, so the program
# is still writing when the reader has gone.
"${launcher[@]}" "$program" large 2>err | true
status=${PIPESTATUS[0]}
: >out
expect "pipe closed by its reader" 1 "" "$name: standard output: Broken pipe$eol"

finish
