#!/usr/bin/env bash
# The Make example (examples/make) built out of its tree, in a temporary
# folder, with the cquote-embed under test, as a user of Make would, through
# the changes of lib/build_system_example.sh: as it is, and in object mode
# (assets_OBJECTS=1). It also embeds a file with a space in its name and one
# named -h, keeps its outputs as they were when cquote-embed refuses a name,
# and is built in its own folder too. In one build folder, a changed option
# (the mode, the alignment) runs cquote-embed again, budgets under the
# resources' sizes fail the build, and a cross build to Windows with
# MinGW-w64 (when installed) links the COFF object.
#
# Usage: make_example.sh CQUOTE_EMBED SOURCE_DIR
# Exits 77 (skipped) when make is not installed.
set -u
example="make"
tools=(make)
. "$(dirname "${BASH_SOURCE[0]}")/../lib/build_system_example.sh"

# How make finds the Makefile (-f and its path, or nothing where the build
# is the Makefile's folder), and the variables of every run (object mode's).
makefile=()
variables=()
# shellcheck disable=SC2317 # called by lib/build_system_example.sh
build_example() { make -j4 -C "$build" "${makefile[@]}" CQUOTE_EMBED="$embed" "${variables[@]}"; }
# shellcheck disable=SC2317
up_to_date() {
    make -q --no-print-directory -C "$build" "${makefile[@]}" CQUOTE_EMBED="$embed" "${variables[@]}"
}

# every_build: the example in $src, with a file with a space in its name
# and one named like an option, built in $build through the changes, and
# through names cquote-embed refuses.
every_build() {
    makefile=(-f "$src/Makefile")
    # A file with a space in its name, and one named like an option.
    poem="$src/my poem.txt"
    mv "$src/poem.txt" "$poem"
    sed -i 's/poem\.txt\.inc/my\\ poem.txt.inc/g; s/^show: .*/& -h.inc/' "$src/Makefile"
    sed -i 's/"poem\.txt\.inc"/"my poem.txt.inc"/' "$src/main.c"
    printf 'dash\n' >"$src/-h"
    include="$build/my poem.txt.inc"
    # The resource library's outputs: the header, the data unit, the object
    # in object mode, and the folder of them.
    header=$build/resources/assets.h
    unit=$build/resources/assets_data.c
    object=$build/resources/assets_bytes.o
    manifest=$build/resources/assets.json
    outputs=("$build/resources")

    first_build
    # The file named -h is converted, not taken for an option.
    "$embed" "$src/-h" "$work/dash.inc"
    check "a file named -h" cmp -s "$build/-h.inc" "$work/dash.inc"
    later_builds

    # A changed resource runs cquote-embed again, which leaves the header,
    # whose text is the same, as it was: the Makefile keeps it so, and what
    # includes it is not compiled again.
    header_time=$(stat -c %y "$header")
    sleep_past_build
    printf 'changed again\n' >>"$src/assets/web/css/site.css"
    rebuild "after a change that keeps the header"
    check "a changed resource leaves the header as it was" test "$(stat -c %y "$header")" = "$header_time"

    refused_build -j1
    refused_build -j4
}

# A file whose name a depfile cannot carry (a line feed) makes cquote-embed
# refuse the resource library: the build fails naming the file, Make deletes
# no output (the header, the data unit and the object keep their bytes and
# times), the next build is not taken as up to date, and once the file is
# gone the build recovers. Make alone, as the example is most often run, and
# with -j4, which may start the header's rule and the data unit's at once
# but for the order the Makefile gives them.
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
        make "$jobs" -C "$build" "${makefile[@]}" CQUOTE_EMBED="$embed" "${variables[@]}"
    check "make $jobs: a refused run leaves every output as it was: $(diff "$work/state-before" <(outputs_state))" \
        cmp -s "$work/state-before" <(outputs_state)
    if up_to_date; then fail "make $jobs: after a refused run, the build is taken as up to date"; else pass; fi
    rm "$refused"
    rebuild "make $jobs: after the refused file was removed"
}

every_build
check_alignment "the literal mode, by default" 16

use_example "$work/objects"
objects=1
variables=(assets_OBJECTS=1)
every_build
check_alignment "object mode, by default" 16

# Built in its own folder, as the example is most often run.
use_example "$work/in-place"
objects=""
variables=()
build=$src
makefile=()
poem=$src/poem.txt
manifest=$build/resources/assets.json
rebuild "built in its own folder"

# In one build folder, the variables changed from build to build: each
# change runs cquote-embed again with the new options (the data unit is
# otherwise up to date), a build after it has nothing to do, and the build
# is in the mode and at the alignment asked for. Back to the literal mode,
# the object of the build before is left out of the program.
unit=$build/resources/assets_data.c
object=$build/resources/assets_bytes.o
# changed_build OBJECTS ALIGNMENT VARIABLE...
changed_build() {
    objects=$1
    variables=("${@:3}")
    rebuild "${variables[*]}" || return
    check_mode "${variables[*]}"
    check_alignment "${variables[*]}" "$2"
}
changed_build 1 16 assets_OBJECTS=1
changed_build 1 4096 assets_OBJECTS=1 assets_ALIGN=4096
changed_build "" 4096 assets_ALIGN=4096
changed_build "" 16 assets_ALIGN=16
changed_build 1 64 assets_OBJECTS=yes assets_ALIGN=64

# refused_options TEXT VARIABLE...: the build with VARIABLE... fails naming
# TEXT; then the build as before recovers.
refused_options() {
    fails_naming "${*:2}: the build fails" "$1" make -C "$src" CQUOTE_EMBED="$embed" "${@:2}"
    rebuild "after ${*:2}"
}
refused_options "342 bytes over the budget of 300 bytes" assets_MAX_SIZE=300
refused_options "assets: 2 files over the budget of 80 bytes for each file" assets_MAX_FILE_SIZE=80
refused_options "not 48" assets_ALIGN=48
refused_options "over the budget of 300 bytes" assets_OBJECTS=1 assets_MAX_SIZE=300

# A cross build to Windows, in object mode: the object is assets_bytes.obj.
mingw=x86_64-w64-mingw32
if ! command -v "$mingw-gcc" >/dev/null; then
    skip "the cross build: MinGW-w64 is not installed"
else
    use_example "$work/cross"
    if step "cross build" make -C "$build" -f "$src/Makefile" CQUOTE_EMBED="$embed" CC="$mingw-gcc" \
        assets_OBJECTS=1 CQUOTE_TARGET_SYSTEM=Windows CQUOTE_TARGET_PROCESSOR=x86_64 CQUOTE_POINTER_SIZE=8; then
        check_windows_program "cross build" "$build/show.exe" "$build/resources/assets_bytes.obj"
    fi
fi

finish
