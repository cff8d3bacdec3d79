#!/usr/bin/env bash
# cquote-embed's include files, the bytes: for the fixtures of FIXTURE_WRITER
# (lib/embed_fixtures.sh: the round-trip fixtures and inputs with long
# lines), the output joins into cquote's output spelt in ASCII (each byte
# outside printable ASCII a three-digit octal escape, each '?' after a '?'
# escaped) and no literal passes 16,380 characters (measured by
# msvc_limits); usage, the same-file refusal,
# missing folders, failures that leave the output as it was.
#
# Usage: include.sh CQUOTE_EMBED CQUOTE MSVC_LIMITS FIXTURE_WRITER
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/embed_common.sh"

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
    # the first ends in no line end's escape) must be cquote's output, spelt
    # in ASCII. A raw line feed there only ends a literal; every other byte
    # outside printable ASCII is the input's.
    check "every output joins into cquote's, spelt in ASCII" python3 - "${names[@]}" <<'PY'
import re, sys

def ascii_spelling(literals):
    spelt, before = bytearray(), 0
    for byte in literals:
        if byte != 0x0A and (byte < 0x20 or byte > 0x7E):
            spelt += b"\\%03o" % byte
        elif byte == 0x3F and before == 0x3F:
            spelt += b"\\?"
        else:
            spelt.append(byte)
        before = byte
    return bytes(spelt)

ok = True
for name in sys.argv[1:]:
    split = open("embedded/%s.inc" % name, "rb").read()
    want = ascii_spelling(open("ref/%s.inc" % name, "rb").read())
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
        print("%s: joins into other bytes than cquote's in ASCII" % name)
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

include_checks "$@"
finish
