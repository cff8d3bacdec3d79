#!/usr/bin/env bash
# Black-box tests of cquote's failures to read or write: missing inputs,
# folders, full devices, a closed standard output, endless input to an output
# that fails, and a terminal that hangs up; every reason as the system gives
# it, and files left as they were.
#
# Usage: errors.sh PROGRAM [LAUNCHER...]
# lines VAR assigns VAR by name, and checks.sh reads status and stdin, which the
# checker does not see.
# shellcheck disable=SC2154,SC2034
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/cli_common.sh"

make_large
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


# A terminal that hangs up halfway through the input gives a read error after
# part of the output has been written.
if [ "$windows" = 1 ]; then
    skip "terminal read errors: Wine has no terminals"
elif ! command -v python3 >/dev/null; then
    skip "terminal read errors: python3 is not installed"
elif ! python3 -c 'import pty; pty.openpty()' 2>/dev/null; then
    skip "terminal read errors: this machine gives no pseudo-terminals"
else
    hang_up=$lib_dir/hang_up_terminal.py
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

    # The same with standard output: the message about the input must not
    # take the output's last write, and with it its reason. Standard output
    # a file that fills, then a pipe whose reader has gone once it has read
    # what was written before the hang-up (SIGPIPE ignored).
    rm -f halfway.out
    python3 "$hang_up" halfway halfway.out 1024 \
        bash -c 'ulimit -f 1; trap "" XFSZ; exec "$@" >halfway.out' - "$program" TERMINAL >out 2>err
    status=$?
    terminal=$(sed -n "s/^$name: \(.*\): Input\/output error\$/\1/p" err)
    expect "read error and full standard output" 1 "" \
        "$name: $terminal: Input/output error$eol$name: standard output: File too large$eol"
    rm -f halfway.out
    python3 "$hang_up" halfway halfway.out 1024 bash -c 'set -o pipefail; trap "" PIPE
        "$@" | { head -c 1024 >halfway.part; exec <&-; mv halfway.part halfway.out; }' \
        - "$program" TERMINAL >out 2>err
    status=$?
    terminal=$(sed -n "s/^$name: \(.*\): Input\/output error\$/\1/p" err)
    expect "read error and standard output a pipe without a reader" 1 "" \
        "$name: $terminal: Input/output error$eol$name: standard output: Broken pipe$eol"
fi


# --- Standard input that cannot be read -----------------------------------------
# As with a named input, a failed first read writes nothing.
stdin=folder run
stdin=/dev/null
expect "standard input a folder" 1 "" "$name: standard input: $stdin_folder_error$eol"


finish
