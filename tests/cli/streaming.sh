#!/usr/bin/env bash
# Black-box tests of how cquote moves bytes: output follows a pausing
# input, datagrams come through whole, a run that fits in one write makes
# one, and a named input is read in page-aligned blocks.
#
# Usage: streaming.sh PROGRAM [LAUNCHER...]
# lines VAR assigns VAR by name, and checks.sh reads status and stdin, which the
# checker does not see.
# shellcheck disable=SC2154,SC2034
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/cli_common.sh"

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


# --- Datagrams ---------------------------------------------------------------
# Standard input a datagram socket: each message of up to a block (64 KiB)
# comes through whole, each read taking one message.
if [ "$windows" = 1 ]; then
    skip "datagrams: Windows programs have no socket for standard input"
elif ! command -v python3 >/dev/null; then
    skip "datagrams: python3 is not installed"
else
    python3 "$lib_dir/datagram_input.py" 65536 3 "$program" >out 2>err
    status=$?
    want=\"$(head -c 65536 /dev/zero | tr '\0' a)$(head -c 65536 /dev/zero | tr '\0' b)
    want+=$(head -c 65536 /dev/zero | tr '\0' c)\"$eol
    expect "three datagrams of 64 KiB" 0 "$want" ""
fi


# --- One write a run ------------------------------------------------------------
# Reading a regular file never waits, so nothing is passed on before a read:
# a conversion whose output fits in one write (up to 64 KiB) makes one, to a
# named output or to standard output, as cat does. So runs that append to one
# file at once leave whole literals, each run's output in one piece. (The
# Windows build passes its output on before each read, as before, and its
# text mode writes 2 KiB at a time.)
printf 'alpha "one"\n\tbeta\n\ngamma' >piece
head -c 54000 /dev/zero | tr '\0' 'q' | fold -w 50 >sixty # 59 KiB out
if [ "$windows" = 1 ]; then
    skip "one write a run: Windows' text mode writes in pieces"
else
    "$program" piece piece.expected
    for ((i = 0; i < 500; i++)); do cat piece.expected; done >all.expected
    : >all
    (
        ulimit -f 1024
        for ((round = 0; round < 10; round++)); do
            for ((i = 0; i < 50; i++)); do "$program" piece >>all & done
            wait
        done
    )
    check "50 runs at once appending to one file, 10 times: each run's output whole" \
        cmp -s all all.expected
fi
if [ "${#launcher[@]}" -gt 0 ] || ! command -v strace >/dev/null ||
    ! strace -o /dev/null true 2>/dev/null; then
    skip "one write a run, read in page-aligned blocks: strace cannot trace the program here"
else
    # (LeakSanitizer cannot run under a tracer.)
    traced=(env "ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0" strace -o trace)
    # writes NAME: the number of write calls to the file NAME (to standard
    # output, when NAME is -), from its opening on; the sanitizers write to
    # pipes of their own.
    writes() {
        awk -v name="\"$1\"" '
            name == "\"-\"" && fd == "" { fd = 1 }
            index($0, "openat(") == 1 && index($0, name) && $NF ~ /^[0-9]+$/ { fd = $NF }
            fd != "" && (index($0, "write(" fd ",") == 1 || index($0, "writev(" fd ",") == 1) { n++ }
            END { print n + 0 }' trace
    }
    for input in piece sixty; do
        "${traced[@]}" -e trace=openat,write,writev "$program" "$input" "$input.out" 2>err
        check "one write a run: $input to a named output" test "$(writes "$input.out")" = 1
        "${traced[@]}" -e trace=openat,write,writev "$program" "$input" >"$input.out" 2>err
        check "one write a run: $input to standard output" test "$(writes -)" = 1
        "${traced[@]}" -e trace=openat,write,writev "$program" <"$input" >"$input.out" 2>err
        check "one write a run: $input from standard input" test "$(writes -)" = 1
    done

    # After the one-byte read-ahead, a regular file is read in whole blocks
    # that start on page boundaries, where the kernel's copy is fastest (the
    # last block may be short, and the read that finds the end starts where
    # the file ends). misaligned NAME: how many reads of the file NAME (of
    # standard input, when NAME is -), after the first, start off a page
    # boundary, or "none" when the trace has fewer than three reads of it;
    # a named file is followed from its opening to its closing, since the
    # sanitizers read files of their own before.
    misaligned() {
        awk -v name="\"$1\"" '
            name == "\"-\"" && fd == "" { fd = 0 }
            index($0, "openat(") == 1 && index($0, name) && $NF ~ /^[0-9]+$/ { fd = $NF }
            fd != "" && index($0, "read(" fd ",") == 1 {
                got = $NF + 0
                if (reads > 0 && got > 0 && offset % 4096 != 0) bad++
                offset += got
                reads++
            }
            fd != "" && index($0, "close(" fd ")") == 1 { fd = "" }
            END { print reads < 3 ? "none" : bad + 0 }' trace
    }
    head -c 1000001 /dev/zero | tr '\0' 'y' | fold -w 99 >pages
    "${traced[@]}" -e trace=openat,read,close "$program" pages pages.out 2>err
    check "a named input read in page-aligned blocks" test "$(misaligned pages)" = 0
    "${traced[@]}" -e trace=openat,read,close "$program" <pages >pages.out 2>err
    check "standard input read in page-aligned blocks" test "$(misaligned -)" = 0
fi

finish
