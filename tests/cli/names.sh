#!/usr/bin/env bash
# Black-box tests of the names in cquote's messages, and of one write a
# message.
#
# Usage: names.sh PROGRAM [LAUNCHER...]
# lines VAR assigns VAR by name, and checks.sh reads status and stdin, which the
# checker does not see.
# shellcheck disable=SC2154,SC2034
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/cli_common.sh"

make_large
# --- Names in messages ---------------------------------------------------------
# A name that holds a control character (a line end would split the message,
# an escape sequence drive the terminal) is quoted as coreutils quotes it, so
# that a POSIX shell reads it back; other names are shown as they are.
if [ "$windows" = 1 ]; then
    skip "control characters in names: Windows names cannot hold them"
else
    # quoted FILE SHOWN: a message names the missing file FILE as SHOWN; where
    # SHOWN is quoted, bash reads it back as FILE (else read_back becomes 0).
    quoted() {
        local file=$1 shown=$2
        run "$file"
        expect "the name $shown in a message" 1 "" "$name: $shown: No such file or directory$eol"
        if [ "${shown:0:1}" = "'" ]; then
            [ "$(eval "printf '%s.' $shown")" = "$file." ] || read_back=0
        fi
    }
    read_back=1
    quoted $'a\nb.txt'          "'a'\$'\\n''b.txt'"
    quoted $'\nb'               "''\$'\\n''b'"
    quoted $'a\e[31mb'          "'a'\$'\\033''[31mb'"
    quoted $'it\'s\tx'          "'it'\\''s'\$'\\t''x'"
    quoted $'a\x7f'             "'a'\$'\\177'"
    quoted $'x\r\a\b\f\v'       "'x'\$'\\r\\a\\b\\f\\v'"
    quoted 'plain name'         'plain name'
    quoted "it's"               "it's"
    # C1 controls, raw and as UTF-8, bytes that are not UTF-8 (a lone byte of
    # a sequence, an overlong form, a surrogate), the line separator and a
    # noncharacter are escaped; other UTF-8 is shown.
    quoted $'a\x9bb'            "'a'\$'\\233''b'"
    quoted $'a\xc2\x9bb'        "'a'\$'\\302\\233''b'"
    quoted $'a\xffb'            "'a'\$'\\377''b'"
    quoted $'a\xc3b'            "'a'\$'\\303''b'"
    quoted $'x\xc0\xafy'        "'x'\$'\\300\\257''y'"
    quoted $'\xed\xa0\x80'      "''\$'\\355\\240\\200'"
    quoted $'a\xe2\x80\xa8b'    "'a'\$'\\342\\200\\250''b'"
    quoted $'a\xef\xbf\xbfb'    "'a'\$'\\357\\277\\277''b'"
    quoted $'\xc3\xa9t\xc3\xa9' $'\xc3\xa9t\xc3\xa9'
    # With an apostrophe, coreutils begins with '' where the name ends in an
    # escape; where its form would not read back (the name begins with an
    # escape too), the right one.
    quoted $'a\'\x9b'           "'''a'\\'''\$'\\233'"
    quoted $'\x9b\'\x9b'        "''\$'\\233'\\'''\$'\\233'"
    check "every quoted name reads back in bash" test "$read_back" = 1

    # The program's own name, from argument 0, is quoted alike.
    ln -s "$program" $'cq\x9b\nx'
    "${launcher[@]}" "./cq"$'\x9b\nx' missing >out 2>err
    status=$?
    expect "a program name that needs quoting" 1 "" \
        "'cq'\$'\\233\\n''x': missing: No such file or directory$eol"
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
