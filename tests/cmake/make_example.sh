#!/usr/bin/env bash
# The Make example (examples/make) built out of its tree, in a temporary
# folder, with the cquote-embed under test, as a user of Make would, through
# the changes of lib/build_system_example.sh. It also embeds a file with a
# space in its name and one named -h, keeps its outputs as they were when
# cquote-embed refuses a name, and is built in its own folder too.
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

# A changed resource runs cquote-embed again, which leaves the header, whose
# text is the same, as it was: the Makefile keeps it so, and what includes it
# is not compiled again.
header_time=$(stat -c %y "$header")
sleep_past_build
printf 'changed again\n' >>"$src/assets/web/css/site.css"
rebuild "after a change that keeps the header"
check "a changed resource leaves the header as it was" test "$(stat -c %y "$header")" = "$header_time"

# A file whose name a depfile cannot carry (a line feed) makes cquote-embed
# refuse the resource library: the build fails naming the file, Make deletes
# no output (the header and the data unit keep their bytes and times), the
# next build is not taken as up to date, and once the file is gone the build
# recovers. Make alone, as the example is most often run, and with -j4, which
# may start the header's rule and the data unit's at once but for the order
# the Makefile gives them.
# outputs_state: each output's path, time and bytes.
outputs_state() {
    find "$build/resources" "$include" -type f -printf '%p %T@ ' -exec sha256sum {} \; | sort
}
refused_build() {
    local jobs=$1 refused=$src/assets/$'line\nfeed.txt'
    outputs_state >"$work/state-before"
    sleep_past_build
    printf 'refused\n' >"$refused"
    fails_naming "make $jobs: a refused name stops the build" "cannot be named in a depfile" \
        make "$jobs" -C "$build" -f "$src/Makefile" CQUOTE_EMBED="$embed"
    check "make $jobs: a refused run leaves every output as it was: $(diff "$work/state-before" <(outputs_state))" \
        cmp -s "$work/state-before" <(outputs_state)
    if up_to_date; then fail "make $jobs: after a refused run, the build is taken as up to date"; else pass; fi
    rm "$refused"
    rebuild "make $jobs: after the refused file was removed"
}
refused_build -j1
refused_build -j4

# Built in its own folder, as the example is most often run.
src=$work/in-place
build=$src
poem=$src/poem.txt
cp -R "$source_dir/examples/make" "$src"
build_example() { make -j4 -C "$src" CQUOTE_EMBED="$embed"; }
up_to_date() { make -q --no-print-directory -C "$src" CQUOTE_EMBED="$embed"; }
rebuild "built in its own folder"

finish
