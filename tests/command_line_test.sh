#!/usr/bin/env bash
# Black-box tests of the cquote executable: operands, help, exit statuses,
# diagnostics, and files left untouched when a run fails.
#
# Usage: command_line_test.sh PROGRAM [LAUNCHER...]
# LAUNCHER, when given, runs the program (for example an emulator).
# lines VAR assigns VAR by name, which shellcheck does not see; the tests of
# one file as input and output read and write it on purpose.
# shellcheck disable=SC2154,SC2094
set -u

tests=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$tests/checks.sh"

program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
launcher=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1


# ---------------------------------------------------------------------------
# What differs between platforms, in one place. On Windows, standard input,
# standard output and both files are in text mode: a CR LF pair is read as a
# line feed, every line feed written becomes CR LF, and input from a file or
# a pipe ends at a byte 0x1A. Wine also hands the program its own path, in
# Windows form, as argument 0.
case "$program" in
*.exe) windows=1 ;;
*) windows=0 ;;
esac
if [ "$windows" = 1 ]; then
    eol=$'\r\n'                            # every line written ends in CR LF
    crlf_literals=('"a\n"' '"b"')          # CR LF is read as a line feed
    ctrl_z_literals=('"a"')                 # input ends at 0x1A
    invoked() { winepath -w "$1"; }         # argument 0 as the program sees it
    folder_error="Permission denied"        # opening a folder as a file
    stdin_folder_error="Invalid argument"   # reading a folder as standard input
else
    eol=$'\n'
    crlf_literals=('"a\r"' '"\n"' '"b"')
    ctrl_z_literals=($'"a\x1ab\\n"' '""')
    invoked() { printf '%s' "$1"; }
    folder_error="Is a directory"
    stdin_folder_error="Is a directory"
fi
# ---------------------------------------------------------------------------

# lines VAR TEXT...: sets VAR to the TEXTs, each as one line ending in the
# platform's line end.
lines() {
    local var=$1 line joined=""
    shift
    for line in "$@"; do joined+=$line$eol; done
    printf -v "$var" '%s' "$joined"
}

# expect_file NAME FILE CONTENT: FILE holds exactly CONTENT.
expect_file() {
    if holds "$2" "$3"; then
        pass
    else
        fail "$1: $2 does not hold what was expected"
    fi
}

expect_absent() {
    if [ -e "$2" ]; then fail "$1: $2 was created"; else pass; fi
}

usage() {
    lines usage_text "Usage: $1 [infile] [outfile]" \
        $'\tIf [infile] is not specified stdin is used.' \
        $'\tIf [outfile] is not specified stdout is used.'
}

name=$(basename "$program")
usage "$(invoked "$program")"
printf 'one "two"\n\tthree\n' >text
lines text_literals '"one \"two\"\n"' '"\tthree\n"' '""'

# --- Operands ---------------------------------------------------------------
stdin=text run
expect "no operands: standard input to standard output" 0 "$text_literals" ""
stdin=/dev/null

run text
expect "one operand: file to standard output" 0 "$text_literals" ""

printf 'old content that is longer than the new\n' >target
run text target
expect "two operands" 0 "" ""
expect_file "two operands: output truncated and rewritten" target "$text_literals"

printf 'dash file' >-
run -
lines want '"dash file"'
expect "a lone - is a file name" 0 "$want" ""

printf 'x' >--help
run ./--help
lines want '"x"'
expect "a help option's name reached through a folder is a file" 0 "$want" ""

# --- Help and usage ---------------------------------------------------------
for option in -h --help '/?'; do
    run "$option"
    expect "help option $option" 0 "$usage_text" ""
done

printf 'keep' >kept
run text kept -h
expect "help among three operands wins" 0 "$usage_text" ""
expect_file "help among three operands: output untouched" kept "keep"

run missing-input new-output extra --help
expect "help after too many operands" 0 "$usage_text" ""
expect_absent "help: no file opened" new-output

run text new-output extra
expect "three operands" 1 "$usage_text" ""
expect_absent "three operands: output not created" new-output

rm -f -- --help # file names are not case-sensitive on Windows
for option in -H -help /h --HELP; do
    run "$option"
    expect "$option is an ordinary operand" 1 "" "$name: $option: No such file or directory$eol"
done

cp "$program" "renamed${program##*/cquote}"
renamed=./renamed${program##*/cquote}
usage "$(invoked "$work/${renamed#./}")"
[ "$windows" = 1 ] || usage "$renamed"
"${launcher[@]}" "$renamed" -h >out 2>err
status=$?
expect "usage shows argument 0 as invoked" 0 "$usage_text" ""
"${launcher[@]}" "$renamed" missing >out 2>err
status=$?
expect "messages name the program without its folder" 1 "" \
    "${renamed#./}: missing: No such file or directory$eol"
usage "$(invoked "$program")"

# --- Text mode -------------------------------------------------------------
printf 'a\r\nb' >crlf
lines want "${crlf_literals[@]}"
run crlf
expect "CR LF in a file" 0 "$want" ""
stdin=crlf run
expect "CR LF on standard input" 0 "$want" ""
stdin=/dev/null
# shellcheck disable=SC2002 # the input must be a pipe
cat crlf | "${launcher[@]}" "$program" >out 2>err
status=$?
expect "CR LF through a pipe" 0 "$want" ""

printf 'a\x1ab\n' >ctrl-z
lines want "${ctrl_z_literals[@]}"
run ctrl-z
expect "byte 0x1A in a file" 0 "$want" ""
# shellcheck disable=SC2002 # the input must be a pipe
cat ctrl-z | "${launcher[@]}" "$program" >out 2>err
status=$?
expect "byte 0x1A through a pipe" 0 "$want" ""

printf 'a\rb' >lone-cr
lines want '"a\r"' '"b"'
run lone-cr
expect "a lone CR ends an output line" 0 "$want" ""

# --- Failures ---------------------------------------------------------------
printf 'precious' >kept
run missing-input kept
expect "missing input" 1 "" "$name: missing-input: No such file or directory$eol"
expect_file "missing input: output keeps its contents" kept "precious"
run missing-input fresh
expect_absent "missing input: output not created" fresh

mkdir folder
run folder fresh
expect "input is a folder" 1 "" "$name: folder: $folder_error$eol"
expect_absent "input is a folder: output not created" fresh

run text folder
expect "output is a folder" 1 "" "$name: folder: $folder_error$eol"

run text no-such-folder/out
expect "output in a missing folder" 1 "" "$name: no-such-folder/out: No such file or directory$eol"

if [ "$(id -u)" = 0 ] || [ "$windows" = 1 ]; then
    skip "permission tests: file permissions do not deny this user (root, or Windows under Wine)"
else
    printf 'secret' >unreadable
    chmod 000 unreadable
    run unreadable
    expect "unreadable input" 1 "" "$name: unreadable: Permission denied$eol"
    printf 'locked' >"readonly"
    chmod 444 readonly
    run text readonly
    expect "unwritable output" 1 "" "$name: readonly: Permission denied$eol"
    expect_file "unwritable output keeps its contents" readonly "locked"
fi

# Megabytes of output, many blocks: a failure late in the run is reported
# the same way.
head -c 3000000 /dev/zero | tr '\0' 'x' | fold -w 70 >large

if [ -w /dev/full ] && [ "$windows" = 0 ]; then
    "${launcher[@]}" "$program" text >/dev/full 2>err
    status=$?
    : >out
    expect "standard output full" 1 "" "$name: standard output: No space left on device$eol"
    run text /dev/full
    expect "output file full" 1 "" "$name: /dev/full: No space left on device$eol"
    run large /dev/full
    expect "output file full, large input" 1 "" "$name: /dev/full: No space left on device$eol"
    "${launcher[@]}" "$program" --help >/dev/full 2>err
    status=$?
    expect "usage to a full standard output" 1 "" "$name: standard output: No space left on device$eol"
else
    skip "full-device tests: Windows has no device that is always full"
fi

"${launcher[@]}" "$program" text >&- 2>err
status=$?
expect "standard output closed" 1 "" "$name: standard output: Bad file descriptor$eol"
"${launcher[@]}" "$program" large >&- 2>err
status=$?
expect "standard output closed, large input" 1 "" "$name: standard output: Bad file descriptor$eol"

# --- Endless input to an output that fails -------------------------------------
# The run ends at the first failed write instead of reading on. On Linux the
# pipe case needs SIGPIPE ignored, as Windows has none.
if [ "$windows" = 0 ] && [ -w /dev/full ]; then
    timeout 60 "${launcher[@]}" "$program" /dev/zero /dev/full >out 2>err
    status=$?
    expect "endless input to a full device" 1 "" "$name: /dev/full: No space left on device$eol"
fi
(
    trap '' PIPE
    yes 2>/dev/null | timeout 60 "${launcher[@]}" "$program" 2>err | head -c 10 >/dev/null
    exit "${PIPESTATUS[1]}"
)
status=$?
: >out
expect "endless input to a closed pipe" 1 "" "$name: standard output: Broken pipe$eol"

# --- Output follows input ---------------------------------------------------------
# A producer that pauses: what it wrote before the pause must be converted
# before it goes on.
mkfifo producer
"${launcher[@]}" "$program" <producer >paused 2>err &
converter=$!
exec 5>producer
printf 'first\n' >&5
lines want '"first\n"'
for ((tries = 0; tries < 200; tries++)); do
    [ "$(cat paused)" = "$want\"" ] && break
    sleep 0.05
done
if [ "$(cat paused)" = "$want\"" ]; then pass; else
    fail "a pausing producer: the first line was not written before the pause"
fi
printf 'second' >&5
exec 5>&-
wait "$converter"
status=$?
mv paused out
lines want '"first\n"' '"second"'
expect "a pausing producer: the whole output" 0 "$want" ""

# --- Closed standard streams --------------------------------------------------
# A file the program opens never takes the place of a closed standard stream:
# standard output closed still fails as such, and with standard error closed
# no message lands in the output file.
if [ "$windows" = 1 ]; then
    skip "standard input and output closed: Wine's own descriptors take their place before the program starts"
else
    "${launcher[@]}" "$program" text >&- 2>err <&-
    status=$?
    : >out
    expect "standard input and output closed" 1 "" "$name: standard output: Bad file descriptor$eol"
    "${launcher[@]}" "$program" <&- >out 2>err
    status=$?
    expect "standard input closed" 1 "" "$name: standard input: Bad file descriptor$eol"

    # Naming a closed stream fails as the stream would, instead of opening
    # the null device that stands in for it.
    for stream in /dev/stdout /dev/fd/1 /proc/self/fd/1; do
        "${launcher[@]}" "$program" text "$stream" >&- 2>err
        status=$?
        expect "output $stream with standard output closed" 1 "" \
            "$name: $stream: Bad file descriptor$eol"
    done
    for stream in /dev/stdin /dev/fd/0 /proc/self/fd/0; do
        "${launcher[@]}" "$program" "$stream" <&- >out 2>err
        status=$?
        expect "input $stream with standard input closed" 1 "" \
            "$name: $stream: Bad file descriptor$eol"
    done
    : >err
    "${launcher[@]}" "$program" text /dev/stderr >out 2>&-
    status=$?
    expect "output /dev/stderr with standard error closed" 1 "" ""
fi

# A terminal that hangs up halfway through the input gives a read error after
# part of the output has been written.
if [ "$windows" = 1 ]; then
    skip "terminal read errors: Wine has no terminals"
elif ! command -v python3 >/dev/null; then
    skip "terminal read errors: python3 is not installed"
elif ! python3 -c 'import pty; pty.openpty()' 2>/dev/null; then
    skip "terminal read errors: this machine gives no pseudo-terminals"
else
    hang_up=$tests/hang_up_terminal.py
    printf 'hello "world"\nsecond' >halfway
    lines partial '"hello \"world\"\n"' '"second"'
    python3 "$hang_up" halfway halfway.out 20 \
        bash -c 'exec "$@" >&- 2>&-' - "$program" TERMINAL halfway.out >out 2>err
    status=$?
    expect "read error with standard error closed" 1 "" ""
    expect_file "read error with standard error closed: output holds no message" halfway.out \
        "$partial"

    # Both streams fail, each for its own reason: the output is limited to
    # the 1024 bytes written before the hang-up.
    head -c 1023 /dev/zero | tr '\0' 'x' >halfway
    python3 "$hang_up" halfway halfway.out 1024 \
        bash -c 'ulimit -f 1; trap "" XFSZ; exec "$@"' - "$program" TERMINAL halfway.out >out 2>err
    status=$?
    terminal=$(sed -n "s/^$name: \(.*\): Input\/output error\$/\1/p" err)
    expect "read error and full output" 1 "" \
        "$name: $terminal: Input/output error$eol$name: halfway.out: File too large$eol"
fi

# --- Standard input that cannot be read -----------------------------------------
# As with a named input, a failed first read writes nothing.
stdin=folder run
stdin=/dev/null
expect "standard input a folder" 1 "" "$name: standard input: $stdin_folder_error$eol"

# --- Datagrams ---------------------------------------------------------------
# Standard input a datagram socket: each message of up to a block (64 KiB)
# comes through whole, each read taking one message.
if [ "$windows" = 1 ]; then
    skip "datagrams: Windows programs have no socket for standard input"
elif ! command -v python3 >/dev/null; then
    skip "datagrams: python3 is not installed"
else
    python3 "$tests/datagram_input.py" 65536 3 "$program" >out 2>err
    status=$?
    want=\"$(head -c 65536 /dev/zero | tr '\0' a)$(head -c 65536 /dev/zero | tr '\0' b)
    want+=$(head -c 65536 /dev/zero | tr '\0' c)\"$eol
    expect "three datagrams of 64 KiB" 0 "$want" ""
fi

# --- A small stack -----------------------------------------------------------
# The encoder's memory is not on the stack, and the program makes sure of the
# little stack it needs before it opens a file: under any stack limit it
# either converts or fails with a message, leaving the output alone; it never
# truncates the output and then crashes. From 128 KiB on, it converts (from
# 32 KiB on, but for a build with sanitizers, which take more). (Below
# about 16 KiB, what the system puts on the stack at the start leaves so
# little that a program may crash before it starts, /bin/true too; the
# output is still untouched.)
if [ "$windows" = 1 ]; then
    skip "stack limits: Wine sets the stack of a Windows program itself"
else
    "$program" large large.expected
    stack_message="$name: stack: Cannot allocate memory$eol"
    for limit in 1 4 8 12 16 20 24 28 32 48 64 128 256 448; do
        printf 'old' >stack.out
        # (The shell's report of a crash is not wanted.)
        { status=$( (ulimit -s "$limit" && exec "$program" large stack.out) >out 2>err; echo $?); } 2>/dev/null
        if [ "$status" = 0 ] && cmp -s stack.out large.expected; then
            pass
        elif [ "$limit" -ge 128 ]; then
            fail "stack limit $limit KiB: exit status $status, $(cat err)"
        elif [ "$status" = 0 ] || ! holds stack.out old; then
            fail "stack limit $limit KiB: the output was changed, and is not whole"
        elif [ "$status" = 1 ] && ! holds err "$stack_message"; then
            fail "stack limit $limit KiB: standard error was: $(cat err)"
        else
            pass
        fi
        { status=$( (ulimit -s "$limit" && exec "$program") <large >stack.out 2>err; echo $?); } 2>/dev/null
        if [ "$status" = 0 ] && cmp -s stack.out large.expected; then
            pass
        elif [ "$limit" -ge 128 ]; then
            fail "stack limit $limit KiB, standard streams: exit status $status, $(cat err)"
        elif [ -s stack.out ]; then
            fail "stack limit $limit KiB, standard streams: part of the output was written"
        else
            pass
        fi
    done
fi

# --- Names in messages ---------------------------------------------------------
# A name that holds a control character (a line end would split the message,
# an escape sequence drive the terminal) is quoted as coreutils quotes it, so
# that a POSIX shell reads it back; other names are shown as they are.
if [ "$windows" = 1 ]; then
    skip "control characters in names: Windows names cannot hold them"
else
    quoted=($'a\nb.txt' "'a'\$'\\n''b.txt'"
        $'\nb' "''\$'\\n''b'"
        $'a\e[31mb' "'a'\$'\\033''[31mb'"
        $'it\'s\tx' "'it'\\''s'\$'\\t''x'"
        $'a\x7f' "'a'\$'\\177'"
        $'x\r\a\b\f\v' "'x'\$'\\r\\a\\b\\f\\v'"
        'plain name' 'plain name'
        "it's" "it's")
    for ((i = 0; i < ${#quoted[@]}; i += 2)); do
        run "${quoted[i]}"
        expect "the name ${quoted[i + 1]} in a message" 1 "" \
            "$name: ${quoted[i + 1]}: No such file or directory$eol"
    done
fi

# Each message is written with one call, so that the lines of programs that
# share standard error do not mix.
if [ "${#launcher[@]}" -gt 0 ] || ! command -v strace >/dev/null ||
    ! strace -o /dev/null true 2>/dev/null; then
    skip "one write a message: strace cannot trace the program here"
else
    # (LeakSanitizer cannot run under a tracer.)
    traced=(env "ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0" strace -o trace -e "trace=write,writev")
    "${traced[@]}" "$program" missing-input new-output 2>err
    check "one write a message" test "$(grep -cE '^writev?\(2,' trace)" = 1
    "${traced[@]}" "$program" large /dev/full 2>err
    check "one write a message, after a failed write" test "$(grep -cE '^writev?\(2,' trace)" = 1
fi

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
if [ "$windows" = 0 ]; then
    # One pipe as standard input and output: refused, not read back.
    mkfifo loop
    timeout 60 "${launcher[@]}" "$program" <>loop >&0 2>err
    status=$?
    : >out
    expect "one pipe as standard input and output" 1 "" \
        "$name: standard input: input file is output file$eol"
fi

finish
