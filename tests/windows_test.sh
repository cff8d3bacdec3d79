#!/usr/bin/env bash
# Tests of what makes cquote.exe a Windows program: file names in any script
# (the manifest's UTF-8 code page), the manifest and version resource it
# carries, and the true reasons for a full disk and a closed pipe.
#
# Usage: windows_test.sh PROGRAM VERSION RESOURCE_COMPILER [LAUNCHER...]
# VERSION is the project's version, RESOURCE_COMPILER (windres) reads the
# resources back out of PROGRAM, and LAUNCHER, when given, runs it (Wine).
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

. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

work=$(mktemp -d)
full=$work/full
mounts=("$full" "$work/volume 1" "$work/volume 2")
cleanup() {
    local mount
    for mount in "${mounts[@]}"; do
        if mountpoint -q "$mount" 2>/dev/null; then umount "$mount"; fi
    done
    rm -rf "$work"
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
spellings=('日本語.txt' './日本語.txt'
    '日本語.txt' '.\日本語.txt'
    'café crème.txt' 'CAFÉ CRÈME.txt')
for ((i = 0; i < ${#spellings[@]}; i += 2)); do
    first=${spellings[i]} second=${spellings[i + 1]}
    run "$first" "$second"
    expect "same file as $first and $second" 1 "" "$name: $first: input file is output file$eol"
    check "same file as $first and $second: unchanged" cmp -s sample "$first"
done

# Names longer than the 260 characters of the system's older functions are
# identified too: the same file is refused, different files convert. (Under
# a file size limit: a program that took them for two files would convert
# the file onto itself without end.)
run_limited() {
    (ulimit -f 1024 && run "$@" && exit "$status")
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

# Two volumes whose files the system numbers alike, as Wine numbers those of
# two fresh tmpfs mounts (serial 0, the first file of each with the same
# number): files of the same size on them are still two files.
mkdir "${mounts[1]}" "${mounts[2]}"
if mount -t tmpfs -o size=64k cquote-a "${mounts[1]}" 2>/dev/null &&
    mount -t tmpfs -o size=64k cquote-b "${mounts[2]}" 2>/dev/null; then
    cp sample "${mounts[1]}/text"
    cp sample "${mounts[2]}/text"
    run "${mounts[1]}/text" "${mounts[2]}/text"
    expect "first files of two fresh volumes" 0 "" ""
    check "first files of two fresh volumes: converted" holds "${mounts[2]}/text" "$sample_literals"
    run "${mounts[1]}/text" "${mounts[1]}/./text"
    expect "one file on a volume numbered 0" 1 "" \
        "$name: ${mounts[1]}/text: input file is output file$eol"
else
    skip "two volumes: mounting a tmpfs is not allowed here"
fi

# --- The resources in the executable ----------------------------------------
resources=$("$windres" -i "$program" -O rc 2>&1)
has() { grep -qF -- "$1" <<<"$resources"; }
IFS=. read -r major minor patch <<<"$version"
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
