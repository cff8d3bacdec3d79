#!/usr/bin/env bash
# Black-box tests of cquote started with standard streams closed, and of
# names that lead to a closed stream.
#
# Usage: cli_closed_streams.sh PROGRAM [LAUNCHER...]
# shellcheck disable=SC2154 # lines VAR assigns VAR by name
set -u
# shellcheck source=tests/cli_common.sh
. "$(dirname "${BASH_SOURCE[0]}")/cli_common.sh"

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


finish
