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
cleanup() {
    if mountpoint -q "$full" 2>/dev/null; then umount "$full"; fi
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1

# run ARG...: runs the program; leaves standard output in out, standard error
# in err and the exit status in $status.
run() {
    "${launcher[@]}" "$program" "$@" </dev/null >out 2>err
    status=$?
}

# holds FILE TEXT: FILE holds exactly TEXT.
holds() { [ -f "$1" ] && [ "$(cat "$1"; echo .)" = "$2." ]; }

# expect NAME STATUS MESSAGE: the last run ended with STATUS and wrote
# MESSAGE (the whole of standard error, one line, or nothing).
expect() {
    local label=$1 want_status=$2 want_err=$3
    [ -n "$want_err" ] && want_err="$name: $want_err"$'\r\n'
    if [ "$status" != "$want_status" ]; then
        fail "$label: exit status $status, expected $want_status; standard error: $(cat err)"
    elif ! holds err "$want_err"; then
        fail "$label: standard error was: $(cat err)"
    else
        passed=$((passed + 1))
    fi
}

printf 'Grüße, "世界"\n' >sample
sample_literals=$'"Grüße, \\"世界\\"\\n"\r\n""\r\n'

# --- File names outside every ANSI code page --------------------------------
for file in '日本語.txt' 'café crème.txt'; do
    cp sample "$file"
    run "$file"
    expect "input $file" 0 ""
    check "input $file: converted" holds out "$sample_literals"
    run sample "out $file"
    expect "output $file" 0 ""
    check "output $file: converted" holds "out $file" "$sample_literals"
    run "$file" "copy of $file"
    expect "input and output $file" 0 ""
    check "input and output $file: converted" holds "copy of $file" "$sample_literals"
done

run '見つからない.txt'
expect "missing input named in the message" 1 "見つからない.txt: No such file or directory"
run sample 'déjà vu/out.txt'
expect "output in a missing folder named in the message" 1 \
    "déjà vu/out.txt: No such file or directory"

# The same file through two spellings: another path, the Windows separator,
# and the other case of its accented letters (Windows names ignore case).
spellings=('日本語.txt' './日本語.txt'
    '日本語.txt' '.\日本語.txt'
    'café crème.txt' 'CAFÉ CRÈME.txt')
for ((i = 0; i < ${#spellings[@]}; i += 2)); do
    first=${spellings[i]} second=${spellings[i + 1]}
    run "$first" "$second"
    expect "same file as $first and $second" 1 "$first: input file is output file"
    check "same file as $first and $second: unchanged" cmp -s sample "$first"
done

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
    expect "output file on a full disk" 1 "$full/出力.txt: No space left on device"
    rm -f "$full"/*
    "${launcher[@]}" "$program" large >"$full/out" 2>err
    status=$?
    expect "standard output on a full disk" 1 "standard output: No space left on device"
    rm -f "$full"/*
    # Reading to the end of a pipe after the failed write must not change it.
    # shellcheck disable=SC2002 # the input must be a pipe
    cat large | "${launcher[@]}" "$program" >"$full/out" 2>err
    status=$?
    expect "standard output on a full disk, input from a pipe" 1 \
        "standard output: No space left on device"
else
    skip "full disk: mounting a small tmpfs is not allowed here"
fi

# A pipe closed by its reader: more output than a pipe holds, so the program
# is still writing when the reader has gone.
"${launcher[@]}" "$program" large 2>err | true
status=${PIPESTATUS[0]}
expect "pipe closed by its reader" 1 "standard output: Broken pipe"

finish
