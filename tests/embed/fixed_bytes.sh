#!/usr/bin/env bash
# cquote-embed's output for fixed inputs (CR LF, a lone CR, 0x1A and NUL in
# octal, a line over the limit, a resource library's manifest) against bytes
# written out here, and an existing output replaced: run natively and, for a Windows build, under LAUNCHER
# (Wine), so that both builds give the same bytes. With CQUOTE_WINDRES set,
# the program's version resource and manifest are read back with it.
#
# Usage: fixed_bytes.sh CQUOTE_EMBED [LAUNCHER...]
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/embed_common.sh"

# Bytes written out here, for the native and the Windows build alike.
fixed_checks() {
    launcher=("$@")
    printf 'say "hi"\r\nlone\rcr\x1a after\0nul\t\\\n' >text.txt
    run text.txt out.inc
    # 0x1A and NUL, outside printable ASCII, as octal escapes.
    printf '"say \\"hi\\"\\r"\n"\\n"\n"lone\\r"\n"cr\\032 after\\000nul\\t\\\\\\n"\n""\n' >want.inc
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
    # A resource library's manifest: the same bytes from both builds, with
    # '/' between folders and the names in UTF-8 on every system.
    mkdir -p in/sub in/é
    printf 'a\n' >in/sub/a.txt
    printf 'x\r\ny\032' >in/é/ü.bin
    : >in/empty
    run --resources lib --base in --prefix p --output-dir lib --manifest lib/lib.json in
    local empty=e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855
    local a=87428fc522803d31065e7bce3cf03fe475096631e5e07bbd7a0fde60c4cf25c7
    local bin=bac49866a3dab4365543513f569dc40d3b2ca70b4485b0da4ea6f4f82585ddad
    printf '%s\n' '{' '  "resources": [' \
        '    {"path": "p/empty", "size": 0, "sha256": "'$empty'", "source": "empty"},' \
        '    {"path": "p/sub/a.txt", "size": 2, "sha256": "'$a'", "source": "sub/a.txt"},' \
        '    {"path": "p/é/ü.bin", "size": 5, "sha256": "'$bin'", "source": "é/ü.bin"}' \
        '  ]' '}' >want.json
    check "a resource library's manifest" cmp lib/lib.json want.json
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

fixed_checks "$@"
finish
