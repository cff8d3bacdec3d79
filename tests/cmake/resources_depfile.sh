#!/usr/bin/env bash
# cquote_add_resources' depfile: a file added to a folder, removed from one,
# or changed, and a generated input that changes, rebuild the library; a
# build with nothing changed runs nothing. A changed file compiles the data
# unit again, and with Ninja nothing that includes the header; a run that
# fails leaves the build to do until the cause is gone.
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

        # A changed file compiles the data unit again; the header keeps its
        # text and its time, so that with Ninja, which restats the rule's
        # outputs, nothing that includes it is compiled again. (The
        # Makefile generators touch a rule's second output when it is older
        # than the first, and compile what includes it.)
        local header=$bin/cquote_resources/assets/assets.h header_time
        header_time=$(stat -c %y "$header")
        sleep 1
        printf 'changed again\n' >>"$src/site/deep/two.txt"
        rebuild "$bin"
        gives "$label: a file changed again" "$bin/show" site/deep/two.txt "$src/site/deep/two.txt"
        check "$label: a changed file compiles the data unit again" \
            grep -qE "Building C object .*assets_data\.c\.o" "$bin.log"
        if [ "$generator" = Ninja ]; then
            check "$label: a changed file leaves the header as it was" \
                test "$(stat -c %y "$header")" = "$header_time"
            check "$label: a changed file compiles nothing that includes the header" \
                not_in_log "$bin.log" "show.c.o"
        fi
        rebuild "$bin"
        check "$label: after a change, a build with nothing changed writes nothing" \
            not_in_log "$bin.log" "Writing the resource library"

        # A failed run leaves the build to do: a file that no depfile can
        # name, added after the configure step, stops every build until it
        # is removed, and the build then recovers and settles.
        local refused=$src/site/tab$'\t'name.txt
        sleep 1
        printf 'refused\n' >"$refused"
        stops "$label: a name no depfile carries stops the build" "cannot be named" -- \
            rebuild_shown "$bin"
        stops "$label: the next build runs the library again and stops again" \
            "cannot be named" -- rebuild_shown "$bin"
        rm "$refused"
        check "$label: the build recovers once the file is removed" rebuild_shown "$bin"
        lists "$label: after the recovery" "$bin/show" made.txt site/deep/two.txt \
            site/deep/three.txt
        rebuild "$bin"
        check "$label: after the recovery, a build with nothing changed writes nothing" \
            not_in_log "$bin.log" "Writing the resource library"
    done
}

# not_in_log LOG TEXT: LOG does not hold TEXT.
not_in_log() { ! grep -qF -- "$2" "$1"; }

depfile
finish
