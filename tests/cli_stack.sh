#!/usr/bin/env bash
# Black-box tests of cquote under stack limits (ulimit -s).
#
# Usage: cli_stack.sh PROGRAM [LAUNCHER...]
# lines VAR assigns VAR by name, and checks.sh reads status and stdin, which the
# checker does not see.
# shellcheck disable=SC2154,SC2034
set -u
# shellcheck source=tests/cli_common.sh
. "$(dirname "${BASH_SOURCE[0]}")/cli_common.sh"

make_large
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


finish
