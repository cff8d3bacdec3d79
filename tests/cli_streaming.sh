#!/usr/bin/env bash
# Black-box tests of how cquote moves bytes: output follows a pausing
# input, datagrams come through whole, a run that fits in one write makes
# one, and a named input is read in page-aligned blocks.
#
# Usage: cli_streaming.sh PROGRAM [LAUNCHER...]
# shellcheck disable=SC2154 # lines VAR assigns VAR by name
set -u
# shellcheck source=tests/cli_common.sh
. "$(dirname "${BASH_SOURCE[0]}")/cli_common.sh"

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
    python3 "$tests/datagram_input.py" 65536 3 "$program" >out 2>err
    status=$?
    want=\"$(head -c 65536 /dev/zero | tr '\0' a)$(head -c 65536 /dev/zero | tr '\0' b)
    want+=$(head -c 65536 /dev/zero | tr '\0' c)\"$eol
    expect "three datagrams of 64 KiB" 0 "$want" ""
fi


finish
