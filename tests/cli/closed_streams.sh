#!/usr/bin/env bash
# Black-box tests of cquote started with standard streams closed, and of
# names that lead to a closed stream.
#
# Usage: closed_streams.sh PROGRAM [LAUNCHER...]
# lines VAR assigns VAR by name, and checks.sh reads status and stdin, which the
# checker does not see.
# shellcheck disable=SC2154,SC2034
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/cli_common.sh"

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

    # So does every other name that leads to a closed stream, however it is
    # spelt and through whatever links; the null device named as such is a
    # file like any other. FD and STREAM stand for the stream's descriptor
    # and its name in /dev; a stream with standard error closed has no
    # message to show.
    up=$(pwd -P)
    up=${up//[^\/]/}
    up=${up//\//../} # from here to the root
    ln -s /dev/stdout to-stdout
    ln -s /dev/stdin to-stdin
    ln -s /dev/stderr to-stderr
    ln -s /proc/self/fd/1 to-fd-1
    ln -s /proc/self/fd/0 to-fd-0
    ln -s /proc/self/fd/2 to-fd-2
    ln -s to-stdout to-to-stdout
    ln -s to-stdin to-to-stdin
    ln -s to-stderr to-to-stderr
    mkdir -p links/dev
    ln -s /dev/fd links/dev/fd
    spellings=(//dev/STREAM /dev/./STREAM /dev//STREAM /dev/fd//FD /dev/fd/./FD
        /proc/self/fd//FD /proc/self/../self/fd/FD /proc/thread-self/fd/FD
        "${up}dev/STREAM" "${up}proc/self/fd/FD" to-STREAM to-fd-FD to-to-STREAM
        links/dev/fd/FD)
    # closed_run FD NAME: runs the program with stream FD closed and NAME
    # as the operand in that stream's place.
    closed_run() {
        : >out
        : >err
        case $1 in
        0) "${launcher[@]}" "$program" "$2" <&- >out 2>err ;;
        1) "${launcher[@]}" "$program" text "$2" >&- 2>err ;;
        2) "${launcher[@]}" "$program" text "$2" >out 2>&- ;;
        esac
        status=$?
    }
    streams=(stdin stdout stderr)
    for fd in 0 1 2; do
        for spelling in "${spellings[@]}"; do
            stream_name=${spelling//STREAM/${streams[fd]}}
            stream_name=${stream_name//FD/$fd}
            closed_run "$fd" "$stream_name"
            want_err="$name: $stream_name: Bad file descriptor$eol"
            [ "$fd" = 2 ] && want_err=""
            expect "$stream_name with descriptor $fd closed" 1 "" "$want_err"
        done
        # /proc/PID/fd/N, with the program's own process ID.
        : >out
        case $fd in
        0) bash -c 'exec "$1" "/proc/$$/fd/0"' - "$program" <&- >out 2>err ;;
        1) bash -c 'exec "$1" text "/proc/$$/fd/1"' - "$program" >&- 2>err ;;
        2) : >err && bash -c 'exec "$1" text "/proc/$$/fd/2"' - "$program" >out 2>&- ;;
        esac
        status=$?
        pattern="^$name: /proc/[0-9]*/fd/$fd: Bad file descriptor\$"
        [ "$fd" = 2 ] && pattern='^$'
        check "/proc/PID/fd/$fd with descriptor $fd closed" \
            test "$status" = 1 -a ! -s out -a "$(grep -c "$pattern" err)" = "$((fd == 2 ? 0 : 1))"
    done
    ln -s /dev/null to-null
    lines want '""'
    for null in /dev/null //dev/./null to-null; do
        closed_run 0 "$null"
        expect "$null as input with standard input closed" 0 "$want" ""
        for fd in 1 2; do
            closed_run "$fd" "$null"
            expect "$null as output with descriptor $fd closed" 0 "" ""
        done
    done
fi


finish
