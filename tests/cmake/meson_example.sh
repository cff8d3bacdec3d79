#!/usr/bin/env bash
# The Meson example (examples/meson) built out of its tree, in a temporary
# folder, with the cquote-embed under test named in a native file, as a user
# of Meson would, through the changes of lib/build_system_example.sh: as it
# is, and in object mode (-Dobjects=true). Its options reach cquote-embed:
# the alignment, in both modes, and the budgets, which fail the build until
# they are raised; an alignment that is no power of two is refused.
#
# Usage: meson_example.sh CQUOTE_EMBED SOURCE_DIR
# Exits 77 (skipped) when meson or ninja is not installed.
set -u
example="meson"
tools=(meson ninja)
. "$(dirname "${BASH_SOURCE[0]}")/../lib/build_system_example.sh"

# The program named in a native file, as a user names one not on PATH.
printf "[binaries]\ncquote-embed = '%s'\n" "$embed" >"$work/native.ini"

# every_build LABEL OPTION...: the example set up in $build with OPTION...,
# and built through the changes; the test ends when the setup fails.
every_build() {
    local label=$1
    shift
    meson_layout
    step "$label: meson setup" meson setup --native-file "$work/native.ini" "$@" "$build" "$src" || {
        finish
        exit
    }
    first_build
    later_builds
}

every_build "the literal mode"
check_alignment "the literal mode, by default" 16

use_example "$work/objects"
objects=1
every_build "object mode" -Dobjects=true
check_alignment "object mode, by default" 16

# An option changed in the build, in object mode and then in the literal
# mode: it is cquote-embed's.
configured() {
    step "$1: meson configure" meson configure "$build" "${@:2}" && rebuild "$1"
}
configured "object mode, aligned at 4096" -Dalign=4096 &&
    check_alignment "object mode, aligned at 4096" 4096
objects=""
configured "the literal mode, aligned at 4096" -Dobjects=false &&
    check_alignment "the literal mode, aligned at 4096" 4096

# over_budget OPTION TEXT: a budget under the resources' sizes fails the
# build, naming what is over it; the budget raised again, the build recovers.
over_budget() {
    meson configure "$build" "$1" >"$log" 2>&1 || fail "meson configure $1: $(cat "$log")"
    fails_naming "$1: the build fails" "$2" ninja -C "$build"
    configured "$1 raised again" "${1%%=*}=64M"
}
over_budget -Dmax_size=300 "over the budget of 300 bytes"
over_budget -Dmax_file_size=100 "over the budget of 100 bytes for each file"
fails_naming "an alignment that is no power of two is refused" 'Value "48"' meson configure "$build" -Dalign=48

finish
