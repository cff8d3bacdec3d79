#!/usr/bin/env bash
# Black-box tests of cquote under stack limits (ulimit -s).
#
# Usage: stack.sh PROGRAM [LAUNCHER...]
# lines VAR assigns VAR by name, and checks.sh reads status and stdin, which the
# checker does not see.
# shellcheck disable=SC2154,SC2034
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/cli_common.sh"

make_large
# --- A small stack -----------------------------------------------------------
# The encoder's memory is not on the stack, and the program makes sure of the
# little stack it needs before it opens a file: under any stack limit it
# either converts or fails with a message, leaving the output alone; it never
# truncates the output and then crashes. Below 16 KiB, what the system puts
# on the stack at the start leaves so little that the C library's start-up
# may crash before the program runs (below 8 KiB it mostly does, /bin/true
# too); the output is still untouched.
#
# For the build whose figures were measured (statically linked, without
# sanitizers: CQUOTE_STACK_PROMISE=measured), run with an empty environment
# (which takes stack too), each limit allows only what is promised for it:
#   below 16 KiB   a crash at start-up, or the message
#   16 to 19 KiB   the message
#   20 to 31 KiB   the message, or the conversion
#   from 32 KiB    the conversion
# (Where the stack starts within its first page differs from run to run,
# hence the limits where either may happen.) Any other build is held to
# less: below 128 KiB a failure that leaves the output alone, from 128 KiB on
# the conversion.
if [ "$windows" = 1 ]; then
    skip "stack limits: Wine sets the stack of a Windows program itself"
else
    "$program" large large.expected
    stack_message="$name: stack: Cannot allocate memory$eol"
    measured=0
    [ "${CQUOTE_STACK_PROMISE:-}" = measured ] && measured=1
    # allowed LIMIT: the outcomes allowed under a limit of LIMIT KiB.
    allowed() {
        if [ "$measured" = 0 ]; then
            if [ "$1" -lt 128 ]; then echo "converted message crashed failed"; else echo converted; fi
        elif [ "$1" -lt 16 ]; then
            echo "crashed message"
        elif [ "$1" -lt 20 ]; then
            echo message
        elif [ "$1" -lt 32 ]; then
            echo "message converted"
        else
            echo converted
        fi
    }
    # outcome UNTOUCHED: what the last run did, given whether it left the
    # output untouched: converted, message (exit status 1, the stack's
    # message), crashed (killed by SIGSEGV, nothing said) or, for another
    # failure that left the output alone, failed.
    outcome() {
        if [ "$status" = 0 ] && cmp -s stack.out large.expected; then
            echo converted
        elif [ "$1" = 0 ]; then
            echo "changed the output"
        elif [ "$status" = 1 ] && holds err "$stack_message"; then
            echo message
        elif [ "$status" = 139 ] && [ ! -s err ]; then
            echo crashed
        elif [ "$status" != 0 ] && [ "$status" != 1 ]; then
            echo failed
        else
            echo "exit status $status: $(cat err)"
        fi
    }
    # (The shell's report of a crash is not wanted.)
    if [ "$measured" = 1 ]; then clear_environment=(-c); else clear_environment=(); fi
    for limit in 1 4 8 12 15 16 17 18 19 20 24 28 31 32 48 64 128 256 448; do
        printf 'old' >stack.out
        { status=$( (ulimit -s "$limit" && exec "${clear_environment[@]}" "$program" large stack.out) \
            >out 2>err; echo $?); } 2>/dev/null
        untouched=0
        holds stack.out old && untouched=1
        got=$(outcome "$untouched")
        if [[ " $(allowed "$limit") " = *" $got "* ]]; then pass; else
            fail "stack limit $limit KiB: $got, where $(allowed "$limit") is promised"
        fi
        { status=$( (ulimit -s "$limit" && exec "${clear_environment[@]}" "$program") \
            <large >stack.out 2>err; echo $?); } 2>/dev/null
        untouched=0
        [ -s stack.out ] || untouched=1
        got=$(outcome "$untouched")
        if [[ " $(allowed "$limit") " = *" $got "* ]]; then pass; else
            fail "stack limit $limit KiB, standard streams: $got, where $(allowed "$limit") is promised"
        fi
    done
fi

finish
