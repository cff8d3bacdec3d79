#!/usr/bin/env bash
# cquote-embed's depfile: one naming a file with spaces, '#', '$', '%', ':'
# and parentheses, read back by GNU Make and Ninja (each skipped when not
# installed); a name no tool can carry is refused with nothing written.
#
# Usage: depfile.sh CQUOTE_EMBED
# shellcheck disable=SC2016 # dollars for Make, Ninja and the shells they run
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/embed_common.sh"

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

depfile_checks
finish
