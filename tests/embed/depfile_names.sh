#!/usr/bin/env bash
# cquote-embed's depfile with names that GNU Make or Ninja misread: each is
# either written so that both read it back (a build, then nothing to do,
# then a build again once the input is newer) or refused with nothing
# written. Each tool is skipped when it is not installed.
#
# Usage: depfile_names.sh CQUOTE_EMBED
# shellcheck disable=SC2016 # dollars for Make, Ninja and the shells they run
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/embed_common.sh"

have_make=1
have_ninja=1
command -v make >/dev/null || { have_make=; skip "GNU Make is not installed"; }
command -v ninja >/dev/null || { have_ninja=; skip "Ninja is not installed"; }

# read_back NAME: a file NAME, converted with its depfile by Make and by
# Ninja: each builds, then has nothing to do, then builds again once the
# input is newer than the output.
read_back() {
    local name=$1 folder
    folder=row$((++rows))
    if [ -n "$have_make" ]; then
        mkdir -p "$folder/make" && printf 'x\n' >"$folder/make/$name"
        printf '%s' "$name" >"$folder/make/input_name"
        printf 'out.inc:\n\t"%s" --depfile out.d "$$(cat input_name)" out.inc\n-include out.d\n' \
            "$embed" >"$folder/make/Makefile"
        make -s -C "$folder/make" >"$folder/make.log" 2>&1 ||
            fail "make, $name: the first build failed: $(cat "$folder/make.log")"
        make -q -C "$folder/make" >"$folder/make.log" 2>&1
        check "make, $name: nothing to do after the build ($(cat "$folder/make.log"))" test $? = 0
        make -q -C "$folder/make" >"$folder/make.log" 2>&1
        check "make, $name: and still nothing at the next run" test $? = 0
        touch -d 2000-01-01 "$folder/make/out.inc"
        make -q -C "$folder/make" >/dev/null 2>&1
        check "make, $name: out of date once the input is newer" test $? = 1
    fi
    if [ -n "$have_ninja" ]; then
        mkdir -p "$folder/ninja" && printf 'x\n' >"$folder/ninja/$name"
        printf '%s' "$name" >"$folder/ninja/input_name"
        printf 'rule embed\n  command = "%s" --depfile $out.d "$$(cat input_name)" $out\n  depfile = $out.d\n  deps = gcc\nbuild out.inc: embed\n' \
            "$embed" >"$folder/ninja/build.ninja"
        ninja -C "$folder/ninja" >"$folder/ninja.log" 2>&1 ||
            fail "ninja, $name: the first build failed: $(cat "$folder/ninja.log")"
        check "ninja, $name: the dependency is the file" \
            test "$(ninja -C "$folder/ninja" -t deps out.inc | sed -n '2s/^    //p')" = "$name"
        check "ninja, $name: nothing to do after the build" \
            grep -q 'no work to do' <(ninja -C "$folder/ninja" -n)
        touch -d 2000-01-01 "$folder/ninja/out.inc"
        check "ninja, $name: out of date once the input is newer" \
            grep -q '^\[1/1\]' <(ninja -C "$folder/ninja" -n)
    fi
}
rows=0

# refused NAME WHY: a depfile naming NAME is refused, saying WHY, and
# nothing is written.
refused() {
    local name=$1 why=$2
    mkdir refused && printf 'x\n' >"refused/$name"
    run --depfile refused/out.d "refused/$name" refused/out.inc
    expect "$name" 1 "" "cquote-embed: refused/$name: cannot be named in a depfile: $why
"
    check "$name: nothing written" test ! -e refused/out.inc -a ! -e refused/out.d
    rm -rf refused
}

read_back 'a:b.txt'
read_back '50% #1 $x.txt'
read_back 'back\slash.txt'
read_back 'a\ b.txt'
read_back '$(HOME) (draft).txt'
refused 'a\:b.txt' "a backslash at the end of a file name or before '#', '\$' or ':'"
refused 'a\\:b.txt' "a backslash at the end of a file name or before '#', '\$' or ':'"
refused 'a\$b.txt' "a backslash at the end of a file name or before '#', '\$' or ':'"
refused 'a:' "a ':' at the end of a file name"
finish
