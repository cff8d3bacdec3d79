#!/usr/bin/env bash
# cquote_add_resources' depfile: a file added to a folder, removed from one,
# or changed, and a generated input that changes, rebuild the library; a
# build with nothing changed runs nothing.
# Built with the Unix Makefiles and (when installed) the Ninja generators.
#
# Usage: resources_depfile.sh CMAKE CQUOTE_EMBED SOURCE_DIR
# CQUOTE_KEEP_WORK=1 keeps the work folder.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/resources_project.sh"

depfile() {
    local src generator bin label
    for generator in "${generators[@]}"; do
        label=$generator
        src=$work/depfile-${generator// /-}
        bin=$src-build
        mkdir -p "$src/site/deep"
        printf 'one\n' >"$src/site/one.txt"
        printf 'two\n' >"$src/site/deep/two.txt"
        printf 'made\n' >"$src/made.in"
        project "$src" C "add_custom_command(OUTPUT made.txt
  COMMAND \"\${CMAKE_COMMAND}\" -E copy \"\${CMAKE_CURRENT_SOURCE_DIR}/made.in\" made.txt
  DEPENDS made.in VERBATIM)
cquote_add_resources(assets DIRECTORIES site FILES made.txt)
$(show show assets assets)"
        if ! build "$src" "$bin" "$generator"; then
            fail "$label: does not build: $(tail -n 5 "$bin.log")"
            continue
        fi
        lists "$label: first build" "$bin/show" made.txt site/one.txt site/deep/two.txt
        rebuild "$bin"
        check "$label: a build with nothing changed writes nothing" \
            not_in_log "$bin.log" "Writing the resource library"

        sleep 1
        printf 'three\n' >"$src/site/deep/three.txt"
        rebuild "$bin"
        lists "$label: a file added to a subfolder" "$bin/show" made.txt site/one.txt \
            site/deep/two.txt site/deep/three.txt
        gives "$label: the added file" "$bin/show" site/deep/three.txt "$src/site/deep/three.txt"

        sleep 1
        rm "$src/site/one.txt"
        rebuild "$bin"
        lists "$label: a file removed" "$bin/show" made.txt site/deep/two.txt site/deep/three.txt
        rebuild "$bin"
        check "$label: after a removal, a build with nothing changed writes nothing" \
            not_in_log "$bin.log" "Writing the resource library"

        sleep 1
        printf 'changed\n' >>"$src/site/deep/two.txt"
        printf 'made again\n' >"$src/made.in"
        rebuild "$bin"
        gives "$label: a changed file" "$bin/show" site/deep/two.txt "$src/site/deep/two.txt"
        gives "$label: a changed generated input" "$bin/show" made.txt "$src/made.in"
    done
}

# not_in_log LOG TEXT: LOG does not hold TEXT.
not_in_log() { ! grep -qF -- "$2" "$1"; }

depfile
finish
