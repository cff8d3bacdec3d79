#!/usr/bin/env bash
# Black-box tests of the names in cquote's messages, and of one write a
# message.
#
# Usage: cli_names.sh PROGRAM [LAUNCHER...]
# shellcheck disable=SC2154 # lines VAR assigns VAR by name
set -u
# shellcheck source=tests/cli_common.sh
. "$(dirname "${BASH_SOURCE[0]}")/cli_common.sh"

make_large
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


finish
