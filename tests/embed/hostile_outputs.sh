#!/usr/bin/env bash
# cquote-embed's include-file job under hostile names: two of INPUT, OUTPUT
# and DEPFILE that are one file, outputs that stand for the program's own
# descriptors or for devices, names that can be no output, a depfile kept
# when the run fails, and what the messages name; the signals that end a
# run, and a file-size limit.
#
# Usage: hostile_outputs.sh CQUOTE_EMBED
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/embed_common.sh"

printf 'text\n' >in.txt
"$embed" in.txt expected.inc || fail "cquote-embed could not convert in.txt"

# files: every file of the folder but those of the runs, with its size and
# time.
files() {
    find . -maxdepth 1 -type f ! -name out ! -name err ! -name '*.list' -printf '%p %s %T@\n' | sort
}

# refused LABEL MESSAGE ARGUMENT...: the run fails with MESSAGE, and leaves
# every file of the folder as it was.
refused() {
    local label=$1 message=$2
    shift 2
    files >before.list
    run "$@"
    expect "$label" 1 "" "cquote-embed: $message
"
    files >after.list
    check "$label: no file changed" cmp -s before.list after.list
    rm -f before.list after.list
}

# Two names of one file: refused before anything is written, by identity,
# whatever the size.
one_file_checks() {
    : >empty.txt
    ln -s in.txt soft.txt
    ln in.txt hard.txt
    refused "the depfile is the input" "in.txt: input file is the depfile" \
        --depfile in.txt in.txt out.inc
    refused "the depfile is the input by a link" "in.txt: input file is the depfile" \
        --depfile soft.txt in.txt out.inc
    refused "the depfile is the output" "out.inc: output file is the depfile" \
        --depfile ./out.inc in.txt out.inc
    refused "the output is a hard link of the input" "in.txt: input file is output file" \
        in.txt hard.txt
    refused "an empty input as its own output" "empty.txt: input file is output file" \
        empty.txt ./empty.txt
    rm -f empty.txt soft.txt hard.txt
}

# Outputs that stand for the program's descriptors, or for a FIFO: written
# through, never replaced. /dev/stdout itself is tried only in a mount
# namespace of its own, with a /dev of its own: a program that replaces the
# name would otherwise replace the system's /dev/stdout.
written_through_checks() {
    ln -s /proc/self/fd/1 stdout.link
    "$embed" in.txt stdout.link >redirected.inc 2>err
    check "a link to /proc/self/fd/1: written through ($(cat err))" \
        cmp -s redirected.inc expected.inc
    check "and the link is still a link" test -L stdout.link
    local name
    for name in /dev/fd/1 /proc/self/fd/1 /dev/stdout; do
        local runner=()
        if [ "$name" = /dev/stdout ]; then
            # shellcheck disable=SC2016 # expanded by the namespace's shell
            runner=(unshare --mount sh -c 'mount -t tmpfs tmpfs /dev &&
                ln -s /proc/self/fd/1 /dev/stdout && "$@" && test -L /dev/stdout' sh)
            if ! "${runner[@]}" true 2>/dev/null; then
                skip "/dev/stdout: no mount namespace of its own to try it in"
                continue
            fi
        fi
        rm -f redirected.inc
        "${runner[@]}" "$embed" in.txt "$name" >redirected.inc 2>err
        check "$name to a file: written through, and still a link ($(cat err))" \
            cmp -s redirected.inc expected.inc
        printf 'kept\n' >appended.inc
        "${runner[@]}" "$embed" in.txt "$name" >>appended.inc 2>err
        check "$name to a file opened for appending: appended ($(cat err))" \
            cmp -s appended.inc <(printf 'kept\n'; cat expected.inc)
    done
    mkfifo out.fifo
    cat out.fifo >from_fifo.inc &
    "$embed" in.txt out.fifo 2>err
    wait
    check "a FIFO: written through ($(cat err))" cmp -s from_fifo.inc expected.inc
    check "and still a FIFO" test -p out.fifo
    check "no temporary beside them" no_temporary .
    rm -f stdout.link redirected.inc appended.inc out.fifo from_fifo.inc
}

# Names that can be no output: refused before the input is read, naming the
# output as given.
output_name_checks() {
    mkdir -p nd
    refused "an empty output" "'': No such file or directory" in.txt ''
    refused "a folder with a slash" "nd/: Is a directory" in.txt nd/
    refused "the current folder" ".: Is a directory" in.txt .
    refused "the root" "/: Is a directory" in.txt /
    refused "an empty depfile after its option's value" "'': No such file or directory" \
        in.txt '' --depfile=x.d
    # The longest names the system takes: the temporary's full name would be
    # longer, its name in the folder is not.
    local long=.
    while [ ${#long} -lt 3900 ]; do long=$long/$(letters 200 d); done
    long=$long/$(letters $((4090 - ${#long} - 1)) n)
    mkdir -p "$(dirname "$long")"
    run in.txt "$long"
    expect "an output name of 4,090 bytes" 0 "" ""
    check "and its bytes" cmp -s "$long" expected.inc
    rm -rf nd ./ddd*
    # A folder that cannot be written: the output is named, not a temporary.
    mkdir rofs
    if mount -t tmpfs -o ro,size=64k tmpfs rofs 2>mount.err; then
        mounted=$work/rofs
        refused "a read-only folder" "rofs/out.inc: Read-only file system" in.txt rofs/out.inc
        umount rofs && mounted=
    else
        skip "a read-only folder: cannot mount a tmpfs ($(cat mount.err))"
    fi
    rmdir rofs
}

# A failed run leaves the depfile as it was: an output that is a folder, and
# a full disk.
depfile_kept_checks() {
    printf 'old depfile\n' >kept.d
    mkdir -p taken.inc/inside
    refused "an output that is a folder" "taken.inc: Is a directory" \
        --depfile kept.d in.txt taken.inc
    mkdir disk
    if mount -t tmpfs -o size=256k tmpfs disk 2>mount.err; then
        mounted=$work/disk
        letters $((1024 * 1024)) >large.txt
        run --depfile kept.d large.txt disk/out.inc
        expect "a full disk" 1 "" "cquote-embed: disk/out.inc: No space left on device
"
        check "a full disk: the depfile is as it was" holds kept.d $'old depfile\n'
        check "and no temporary" no_temporary disk
        check "nor beside the depfile" no_temporary .
        umount disk && mounted=
        rm -f large.txt
    else
        skip "a full disk: cannot mount a tmpfs ($(cat mount.err))"
    fi
    rm -rf disk taken.inc kept.d
    # An option's value is taken whatever it is.
    run --depfile -h in.txt out.inc
    expect "--depfile -h" 0 "" ""
    check "writes the depfile -h" holds ./-h $'out.inc: \\\n  in.txt\n\nin.txt:\n'
    rm -f ./-h out.inc
}

# SIGINT, SIGTERM and SIGHUP remove the temporary and end the run by the
# signal; a file-size limit fails the write with a message. The input is a
# FIFO that this script holds open, so that each signal lands while the
# temporary is there.
signal_checks() {
    mkfifo input.fifo
    mkdir sig
    local signal pid tries
    for signal in INT TERM HUP; do
        # A background job starts with SIGINT ignored: it is set back.
        env --default-signal=INT "$embed" input.fifo sig/out.inc 2>sig.err &
        pid=$!
        exec 3<>input.fifo
        printf 'some text' >&3
        tries=0
        while ! compgen -G "sig/.out.inc.tmp??????" >/dev/null && [ "$tries" -lt 200 ]; do
            sleep 0.05
            tries=$((tries + 1))
        done
        check "SIG$signal: the temporary was there" test "$tries" -lt 200
        kill -s "$signal" "$pid"
        wait "$pid" 2>/dev/null
        local status=$?
        exec 3>&-
        check "SIG$signal: the run ended by the signal (status $status)" \
            test "$status" = $((128 + $(kill -l "$signal")))
        check "SIG$signal: no temporary left" no_temporary sig
        check "SIG$signal: no output" test ! -e sig/out.inc
    done
    rm -rf sig input.fifo sig.err
    letters $((64 * 1024)) >large.txt
    (
        ulimit -f 16
        "$embed" large.txt limited.inc 2>limit.err
    )
    local status=$?
    check "ulimit -f: a failure, not a signal (status $status)" test "$status" = 1
    check "ulimit -f: the message" holds limit.err "cquote-embed: limited.inc: File too large
"
    check "ulimit -f: no temporary" no_temporary .
    rm -f large.txt limit.err
}

one_file_checks
written_through_checks
output_name_checks
depfile_kept_checks
signal_checks
finish
