#!/usr/bin/env bash
# Black-box tests of cquote's operands, help and usage text, and line ends
# in files and pipes (Windows' text mode).
#
# Usage: operands.sh PROGRAM [LAUNCHER...]
# lines VAR assigns VAR by name, and checks.sh reads status and stdin, which the
# checker does not see.
# shellcheck disable=SC2154,SC2034
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/cli_common.sh"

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


finish
