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

meson_layout
# The program named in a native file, as a user names one not on PATH.
printf "[binaries]\ncquote-embed = '%s'\n" "$embed" >"$work/native.ini"
step "meson setup" meson setup --native-file "$work/native.ini" "$build" "$src" || {
    finish
    exit
}

first_build
later_builds
finish
