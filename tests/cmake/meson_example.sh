#!/usr/bin/env bash
# The Meson example (examples/meson) built out of its tree, in a temporary
# folder, with the cquote-embed under test named in a native file, as a user
# of Meson would, through the changes of lib/build_system_example.sh.
#
# Usage: meson_example.sh CQUOTE_EMBED SOURCE_DIR
# Exits 77 (skipped) when meson or ninja is not installed.
set -u
example="meson"
tools=(meson ninja)
. "$(dirname "${BASH_SOURCE[0]}")/../lib/build_system_example.sh"

poem=$src/poem.txt
include=$build/poem.txt.inc
header=$build/assets.h
outputs=("$header" "$build/assets_data.c")
# shellcheck disable=SC2317 # called by lib/build_system_example.sh
build_example() { ninja -C "$build"; }
up_to_date() { ninja -C "$build" -n | grep -q 'no work to do'; }
# The program named in a native file, as a user names one not on PATH.
printf "[binaries]\ncquote-embed = '%s'\n" "$embed" >"$work/native.ini"
step "meson setup" meson setup --native-file "$work/native.ini" "$build" "$src" || {
    finish
    exit
}

first_build
later_builds
finish
