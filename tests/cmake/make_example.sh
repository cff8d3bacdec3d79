#!/usr/bin/env bash
# The Make example (examples/make) built out of its tree, in a temporary
# folder, with the cquote-embed under test, as a user of Make would, through
# the changes of lib/build_system_example.sh. It also embeds a file with a
# space in its name and one named -h, and is built in its own folder too.
#
# Usage: make_example.sh CQUOTE_EMBED SOURCE_DIR
# Exits 77 (skipped) when make is not installed.
set -u
example="make"
tools=(make)
. "$(dirname "${BASH_SOURCE[0]}")/../lib/build_system_example.sh"

# A file with a space in its name, and one named like an option.
poem="$src/my poem.txt"
mv "$src/poem.txt" "$poem"
sed -i 's/poem\.txt\.inc/my\\ poem.txt.inc/g; s/^show: .*/& -h.inc/' "$src/Makefile"
sed -i 's/"poem\.txt\.inc"/"my poem.txt.inc"/' "$src/main.c"
printf 'dash\n' >"$src/-h"
include="$build/my poem.txt.inc"
# The resource library's outputs: the header, and the folder of them.
header=$build/resources/assets.h
outputs=("$build/resources")
# shellcheck disable=SC2317 # called by lib/build_system_example.sh
build_example() { make -j4 -C "$build" -f "$src/Makefile" CQUOTE_EMBED="$embed"; }
# shellcheck disable=SC2317
up_to_date() { make -q --no-print-directory -C "$build" -f "$src/Makefile" CQUOTE_EMBED="$embed"; }

first_build
# The file named -h is converted, not taken for an option.
"$embed" "$src/-h" "$work/dash.inc"
check "a file named -h" cmp -s "$build/-h.inc" "$work/dash.inc"
later_builds

# Built in its own folder, as the example is most often run.
src=$work/in-place
build=$src
poem=$src/poem.txt
cp -R "$source_dir/examples/make" "$src"
build_example() { make -j4 -C "$src" CQUOTE_EMBED="$embed"; }
up_to_date() { make -q --no-print-directory -C "$src" CQUOTE_EMBED="$embed"; }
rebuild "built in its own folder"

finish
