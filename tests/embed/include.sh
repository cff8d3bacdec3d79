#!/usr/bin/env bash
# cquote-embed's include-file job as a build meets it, one group of checks a
# run:
#
#   embed_test.sh include EMBED CQUOTE MSVC_LIMITS FIXTURE_WRITER
#     the bytes: for the fixtures of FIXTURE_WRITER (embed_fixtures.sh: the
#     round-trip fixtures and inputs with long lines), the output joins into
#     cquote's output and no literal passes 16,380
#     characters (measured by msvc_limits); usage, the same-file refusal,
#     missing folders, failures that leave the output as it was.
#   embed_test.sh atomic EMBED
#     a conversion that fails halfway on a full disk (a small tmpfs; skipped
#     where nothing can be mounted), and one killed with SIGKILL at several
#     points (a FIFO as input holds the run where the kill lands): the
#     output is as before, or absent, and the next run writes it exactly.
#   embed_test.sh depfile EMBED
#     a depfile naming a file with spaces, '#', '$', '%', ':' and
#     parentheses, read back by GNU Make and Ninja (each skipped when not
#     installed); a name no tool can carry is refused with nothing written.
#   embed_test.sh fixed EMBED [LAUNCHER...]
#     fixed inputs (CR LF, a lone CR, 0x1A, NUL, a line over the limit)
#     against bytes written out here, and an existing output replaced: run
#     natively and, for a Windows build, under LAUNCHER (Wine), so that both
#     builds give the same bytes. With CQUOTE_WINDRES set, the program's
#     version resource and manifest are read back with it.
# shellcheck disable=SC2016 # dollars for Make, Ninja and the shells they run
set -u

mode=$1
embed=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
shift 2

. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

make_work_folder
cleanup() {
    if [ -n "${mounted:-}" ]; then
        umount "$mounted" 2>/dev/null
    fi
    end_work_folder
}
trap cleanup EXIT
cd "$work" || exit 1

program=$embed
launcher=()
limit=16380

# letters N [BYTE]: N bytes of 'a' (or BYTE).
letters() { head -c "$1" /dev/zero | tr '\0' "${2:-a}"; }

# no_temporary DIR: DIR holds no temporary of cquote-embed.
no_temporary() { ! compgen -G "$1/.*.tmp??????" >/dev/null; }

# The two-argument form, with and without a depfile, and failures that must
# leave the output as it was.
include_checks() {
    local cquote=$1 msvc_limits=$2 fixture_writer=$3 name
    mkdir in ref embedded
    convert_fixtures "$cquote" "$fixture_writer" in ref
    for name in "${names[@]}"; do
        if ! "$embed" "in/$name" "embedded/$name.inc" 2>err; then
            fail "$name: cquote-embed failed: $(cat err)"
        fi
    done
    # Each output with its splits undone (a line feed between literals where
    # the first ends in no line end's escape) must be cquote's output.
    check "every output joins into cquote's" python3 - "${names[@]}" <<'PY'
import re, sys
ok = True
for name in sys.argv[1:]:
    split = open("embedded/%s.inc" % name, "rb").read()
    want = open("ref/%s.inc" % name, "rb").read()
    # A literal's characters: escapes whole, then any byte but a quote.
    literals = re.findall(rb'"((?:\\.|[^"\\])*)"\n', split, re.S)
    if b"".join(b'"%s"\n' % l for l in literals) != split:
        print("%s: not a run of literals, one a line" % name)
        ok = False
        continue
    joined, open_literal = b"", False
    for literal in literals:
        if not open_literal:
            joined += b'"'
        joined += literal
        ends_line = re.search(rb'(?:^|[^\\])(?:\\\\)*\\[nr]$', literal) is not None
        open_literal = not ends_line
        if not open_literal:
            joined += b'"\n'
    if open_literal:
        joined += b'"\n'
    if joined != want:
        print("%s: joins into other bytes than cquote's" % name)
        ok = False
sys.exit(0 if ok else 1)
PY
    check "no literal of more than $limit characters" "$msvc_limits" --max-literal "$limit" embedded/*.inc
    if ! figures=$("$msvc_limits" embedded/line_1mib.inc); then
        fail "msvc_limits could not read the 1 MiB line's output"
    fi
    check "the 1 MiB line in 65 literals of one joined string" test "$figures" = \
        "embedded/line_1mib.inc: 65 literals, longest $limit characters (line 1); 1 joined strings, longest 1048577 bytes (line 1)"

    # The command line.
    run --help
    check "--help: exit status 0 and the usage" grep -q '^Usage: cquote-embed \[--depfile DEPFILE\] INPUT OUTPUT$' out
    for arguments in "" "in/crlf" "in/crlf a b" "--depfile" "--bogus in/crlf x" "in/crlf x --resources"; do
        # shellcheck disable=SC2086 # the arguments are words
        run $arguments
        if [ "$status" != 1 ] || ! grep -q "^Try 'cquote-embed --help'" err || [ -s out ]; then
            fail "wrong usage '$arguments': status $status, standard error: $(cat err)"
        else
            pass
        fi
    done
    run -- in/crlf -dash.inc
    check "-- ends the options" cmp -s -- -dash.inc embedded/crlf.inc

    # Missing folders; input and output one file; failures.
    run in/crlf new/deep/folder/crlf.inc
    check "missing folders are created" cmp -s new/deep/folder/crlf.inc embedded/crlf.inc
    cp in/crlf same.txt
    run same.txt same.txt
    expect "input and output one file" 1 "" "cquote-embed: same.txt: input file is output file
"
    check "the same file is untouched" cmp -s same.txt in/crlf
    ln -s same.txt link.txt
    run same.txt link.txt
    expect "the output a link to the input" 1 "" "cquote-embed: same.txt: input file is output file
"
    cp embedded/crlf.inc kept.inc
    run missing.txt kept.inc
    expect "a missing input" 1 "" "cquote-embed: missing.txt: No such file or directory
"
    run in kept.inc
    expect "a folder as input" 1 "" "cquote-embed: in: Is a directory
"
    check "the output is kept after failed reads" cmp -s kept.inc embedded/crlf.inc
    mkdir -p folder.inc/inside
    run in/crlf folder.inc
    check "an output that is a folder fails" test "$status" = 1
    check "and leaves no temporary" no_temporary .
    printf x >file
    run in/crlf file/sub/x.inc
    expect "a folder that cannot be made" 1 "" "cquote-embed: file/sub: Not a directory
"
    # An output that is a device or a FIFO is written, not replaced: tried
    # through names in this folder, so that a fault replaces nothing else.
    ln -s /dev/null null_link
    run in/crlf null_link
    check "a link to /dev/null as the output: written, and still the link" \
        test "$status" = 0 -a -L null_link -a -c /dev/null
    mkfifo out.fifo
    timeout 10 cat out.fifo >piped.inc &
    run in/crlf out.fifo
    wait
    check "a FIFO as the output: written through, and still a FIFO" \
        test -p out.fifo -a "$status" = 0
    check "what the FIFO passed on" cmp -s piped.inc embedded/crlf.inc
    "$embed" in/crlf /dev/stdout >&- 2>err
    check "a closed standard output named as the output" holds err \
        "cquote-embed: /dev/stdout: Bad file descriptor
"
    run in/crlf $'new\nline.inc'
    check "a name with a line feed is written" cmp -s $'new\nline.inc' embedded/crlf.inc
}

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

# A depfile read back by GNU Make and by Ninja.
depfile_checks() {
    local name='my notes: 50% #1 $(HOME) (draft).txt'
    printf 'text\n' >"$name"
    printf '%s' "$name" >input_name
    "$embed" --depfile check.d "$name" check.inc || fail "cquote-embed could not write a depfile"
    check "the depfile escapes the name" holds check.d 'check.inc: \
  my\ notes\:\ 50%\ \#1\ $$(HOME)\ (draft).txt

my\ notes\:\ 50\%\ \#1\ $$(HOME)\ (draft).txt:
'
    # Each tool: a first build, nothing to do, then a build again once the
    # input is newer than the output.
    if ! command -v make >/dev/null; then
        skip "GNU Make is not installed"
    else
        mkdir make && cp "$name" input_name make/
        printf 'out.inc:\n\t"%s" --depfile out.d "$$(cat input_name)" out.inc\n-include out.d\n' \
            "$embed" >make/Makefile
        make -s -C make >make.log 2>&1 || fail "make: the first build failed: $(cat make.log)"
        make -q -C make >make.log 2>&1
        check "make: up to date after the build ($(cat make.log))" test $? = 0
        touch -d 2000-01-01 make/out.inc
        make -q -C make >make.log 2>&1
        local status=$?
        check "make: out of date once the input is newer (status $status: $(cat make.log))" \
            test "$status" = 1
        make -s -C make >/dev/null 2>&1
        check "make: converted again" cmp -s make/out.inc check.inc
    fi
    if ! command -v ninja >/dev/null; then
        skip "Ninja is not installed"
    else
        mkdir ninja && cp "$name" input_name ninja/
        printf 'rule embed\n  command = "%s" --depfile $out.d "$$(cat input_name)" $out\n  depfile = $out.d\n  deps = gcc\nbuild out.inc: embed\n' \
            "$embed" >ninja/build.ninja
        ninja -C ninja >ninja.log 2>&1 || fail "ninja: the first build failed: $(cat ninja.log)"
        check "ninja: the dependency is the file" \
            test "$(ninja -C ninja -t deps out.inc | sed -n '2s/^    //p')" = "$name"
        check "ninja: nothing to do after the build" grep -q 'no work to do' <(ninja -C ninja -n)
        touch -d 2000-01-01 ninja/out.inc
        check "ninja: out of date once the input is newer" grep -q '^\[1/1\]' <(ninja -C ninja -n)
    fi

    # A name that neither tool can carry: nothing is written.
    printf 'x\n' >$'line\nfeed.txt'
    cp check.inc kept.inc
    cp check.d kept.d
    run --depfile kept.d $'line\nfeed.txt' kept.inc
    expect "a line feed in a name" 1 "" "cquote-embed: 'line'\$'\\n''feed.txt': cannot be named in a depfile: a control character (such as a tab or a line feed) in a file name
"
    check "the output is kept" cmp -s kept.inc check.inc
    check "the depfile is kept" cmp -s kept.d check.d
}

# Bytes written out here, for the native and the Windows build alike.
fixed_checks() {
    launcher=("$@")
    printf 'say "hi"\r\nlone\rcr\x1a after\0nul\t\\\n' >text.txt
    run text.txt out.inc
    printf '"say \\"hi\\"\\r"\n"\\n"\n"lone\\r"\n"cr\x1a after\0nul\\t\\\\\\n"\n""\n' >want.inc
    check "CR LF, a lone CR, 0x1A and NUL converted exactly" cmp out.inc want.inc
    letters 20000 >long.txt
    { printf '"%s"\n"%s"\n' "$(letters "$limit")" "$(letters $((20000 - limit)))"; } >long_want.inc
    run long.txt out.inc
    check "a line over the limit split, replacing an existing output" cmp out.inc long_want.inc
    run text.txt new/folder/out.inc
    check "missing folders created" cmp new/folder/out.inc want.inc
    check "no temporary left" no_temporary .
    check "no temporary left in the new folder" no_temporary new/folder
    run text.txt text.txt
    check "input and output one file, refused" test "$status" = 1 -a -n "$(grep 'input file is output file' err)"
    run text.txt 'é folder/ü.inc'
    check "a name that is not ASCII" cmp 'é folder/ü.inc' want.inc
    # The Windows program's version resource and manifest, read back by
    # windres where the build gives it.
    if [ -n "${CQUOTE_WINDRES:-}" ]; then
        local resources
        resources=$("$CQUOTE_WINDRES" -i "$embed" -O rc 2>&1)
        check "the version resource names cquote-embed.exe" \
            grep -qF 'VALUE "OriginalFilename", "cquote-embed.exe"' <<<"$resources"
        check "one manifest, as resource 1 of type 24" \
            test "$(grep -c '^1 24 /\* RT_MANIFEST \*/' <<<"$resources")" = 1
    fi
}

case $mode in
include) include_checks "$@" ;;
atomic) atomic_checks ;;
depfile) depfile_checks ;;
fixed) fixed_checks "$@" ;;
*)
    echo "usage: embed_test.sh include|atomic|depfile|fixed EMBED ..." >&2
    exit 2
    ;;
esac
finish
