#!/usr/bin/env bash
# cquote-embed's atomic writes: a conversion that fails halfway on a full
# disk (a small tmpfs; skipped where nothing can be mounted), and one killed
# with SIGKILL at several points (a FIFO as input holds the run where the
# kill lands): the output is as before, or absent, and the next run writes
# it exactly.
#
# Usage: atomic.sh CQUOTE_EMBED
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/embed_common.sh"

# A full disk and SIGKILL: the output is as before, or absent.
atomic_checks() {
    mkdir disk
    if ! mount -t tmpfs -o size=1m tmpfs disk 2>mount.err; then
        skip "a full disk: cannot mount a tmpfs ($(cat mount.err))"
    else
        mounted=$work/disk
        printf 'small\n' >small.txt
        letters $((3 * 1024 * 1024)) >large.txt
        "$embed" small.txt disk/out.inc && cp disk/out.inc before.inc
        run large.txt disk/out.inc
        expect "a full disk" 1 "" "cquote-embed: disk/out.inc: No space left on device
"
        check "a full disk leaves the output as it was" cmp -s disk/out.inc before.inc
        check "a full disk leaves no temporary" no_temporary disk
        rm -f disk/out.inc
        run large.txt disk/out.inc
        check "a full disk after the output was deleted: a failure" test "$status" = 1
        check "and still no output" test ! -e disk/out.inc
        check "and no temporary" no_temporary disk
        run small.txt disk/out.inc
        check "the next run writes the output" cmp -s disk/out.inc before.inc
        umount disk && mounted=
    fi

    # SIGKILL: the input is a FIFO that this script fills in steps, so that
    # the kill lands while the program waits with a temporary open: with a
    # few bytes read and nothing written, after some blocks, and with all
    # the input sent but not ended.
    letters 300000 >line.txt
    for i in $(seq 20000); do printf 'text line %d with "quotes"\r\n' "$i"; done >lines.txt
    cat line.txt lines.txt >whole.txt
    "$embed" whole.txt expected.inc || fail "cquote-embed could not convert whole.txt"
    mkfifo input.fifo
    mkdir kill
    local point before
    for before in absent present; do
        for point in started blocks all_sent; do
            rm -f kill/out.inc
            if [ "$before" = present ]; then printf 'old\n' >kill/out.inc; fi
            "$embed" input.fifo kill/out.inc 2>kill.err &
            local pid=$!
            # Open for reading too, so that the open does not wait for the
            # program (nor hangs the script when it cannot start).
            exec 3<>input.fifo
            case $point in
            started) printf 'first' >&3 ;;
            blocks) timeout 30 cat line.txt >&3 ;;
            all_sent) timeout 30 cat whole.txt >&3 ;;
            esac
            # Waits for the temporary to hold what this point should have
            # written: nothing, or at least one write of 128 KiB.
            local want=0 tries=0 size=-1
            [ "$point" != started ] && want=131072
            while [ "$tries" -lt 200 ]; do
                size=$(find kill -name '.out.inc.tmp*' -printf '%s\n' 2>/dev/null | head -n 1)
                [ -n "$size" ] && [ "$size" -ge "$want" ] && break
                sleep 0.05
                tries=$((tries + 1))
            done
            kill -KILL "$pid"
            wait "$pid" 2>/dev/null
            exec 3>&-
            local label="killed with the output $before, $point"
            check "$label: the temporary was there (size ${size:-none}, wanted $want)" \
                test -n "$size" -a "${size:--1}" -ge "$want"
            if [ "$before" = present ]; then
                check "$label: the output is as it was" holds kill/out.inc $'old\n'
            else
                check "$label: there is still no output" test ! -e kill/out.inc
            fi
            find kill -name '.out.inc.tmp*' -delete
        done
    done
    # The run after a kill converts again.
    "$embed" input.fifo kill/out.inc &
    local pid=$!
    timeout 60 bash -c 'cat whole.txt >input.fifo'
    wait "$pid"
    check "the run after a kill writes the exact bytes" cmp -s kill/out.inc expected.inc
    check "and no temporary" no_temporary kill
}

atomic_checks
finish
