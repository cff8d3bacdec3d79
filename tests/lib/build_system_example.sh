# shellcheck shell=bash
# What the tests of the Make and the Meson example share, sourced by them
# (tests/cmake/make_example.sh and meson_example.sh CQUOTE_EMBED
# SOURCE_DIR) once they have set example (the folder of examples/) and
# tools (the programs it needs): the checks of checks.sh, a work folder,
# the example copied to $src, an empty build folder $build, and a
# cquote-embed of the test's own, $embed, which the test replaces. Exits 77
# (skipped) when a tool is not installed. use_example makes another copy of
# the example and build folder, for a build in another mode.
#
# The sourcing test sets poem, include, header, unit, object, manifest, outputs,
# build_example and up_to_date (meson_layout sets them for a Meson build),
# and objects (empty, or 1 for a build in object mode), then calls
# first_build and later_builds: the program must print its include file and
# every resource, byte for byte, with the resource list what the folder
# holds, and the build must be in the mode asked for (check_mode). Then a
# file is changed, files are added (in a folder
# already walked and in a new one) and files are removed, and each rebuild
# must give the new bytes and the new list: the resource library's depfile
# is what makes a build see a file added to or removed from its folder.
# After each build, the next one has nothing to do. Outputs deleted by hand
# are written again (in object mode the object alone too), and so is the
# include file by a new cquote-embed.
# shellcheck disable=SC2034,SC2154 # set here for, and by, the sourcing scripts
source_dir=$(cd "$2" && pwd)
# shellcheck source=tests/lib/checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

for tool in "${tools[@]}"; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed: no $example example"
        exit 77
    fi
done

make_work_folder
# The builds write a few small files: a runaway one stops here.
ulimit -f 65536

# A cquote-embed of the test's own, which the test replaces.
mkdir "$work/bin"
embed=$work/bin/cquote-embed
cp "$1" "$embed"

# use_example FOLDER: a new copy of the example, $src (FOLDER/src), and an
# empty build folder, $build (FOLDER/build).
use_example() {
    src=$1/src
    build=$1/build
    mkdir -p "$build"
    cp -R "$source_dir/examples/$example" "$src"
}
use_example "$work"
# The literal mode, the examples' default, until the test asks for objects.
objects=""

# The resources the program should hold: every file under assets/ but those
# of names beginning with a dot, by path in byte order.
expected_list() {
    (cd "$src" && find assets -name '.*' -prune -o -type f -print | LC_ALL=C sort)
}

# check_program LABEL: the program prints the poem and each resource as its
# file holds them, and lists the resources the folder holds.
check_program() {
    local label=$1 path listed=0
    if "$build/show" >"$work/printed" && cmp -s "$work/printed" "$poem"; then pass; else
        fail "$label: show does not print $(basename "$poem") as it is"
    fi
    if "$build/show" --list >"$work/listed" && cmp -s "$work/listed" <(expected_list); then
        pass
    else
        fail "$label: the resources listed are not the folder's:" \
            "$(diff <(expected_list) "$work/listed")"
    fi
    while IFS= read -r path; do
        listed=$((listed + 1))
        if "$build/show" "$path" >"$work/printed" && cmp -s "$work/printed" "$src/$path"; then
            pass
        else
            fail "$label: show does not print $path as it is"
        fi
    done < <(expected_list)
    [ "$listed" -gt 0 ] || fail "$label: no resource to check"
    check_manifest "$label"
}

# check_manifest LABEL: the library's manifest, $manifest, lists the
# resources the folder holds, each with its file's size and SHA-256 (read
# by Python's json, unchecked without python3).
check_manifest() {
    command -v python3 >/dev/null || return 0
    local problems
    if problems=$(python3 - "$manifest" "$src" <<'PYTHON' 2>&1
import hashlib, json, sys
manifest, src = sys.argv[1], sys.argv[2]
got = json.load(open(manifest))["resources"]
for entry in got:
    data = open(f"{src}/{entry['source']}", "rb").read()
    if entry["path"] != entry["source"] or entry["size"] != len(data) or \
            entry["sha256"] != hashlib.sha256(data).hexdigest():
        print(f"{entry} is not the file's")
print("\n".join(entry["path"] for entry in got))
PYTHON
    ) && [ "$problems" = "$(expected_list)" ]; then
        pass
    else
        fail "$1: the manifest does not list the folder's files as they are: $problems"
    fi
}

# rebuild LABEL: builds, checks the program, and checks that the next build
# has nothing to do.
rebuild() {
    step "$1: build" build_example || return 1
    check_program "$1"
    check "$1: a second build has nothing to do" up_to_date
}

# A new modification time for what the next step changes.
sleep_past_build() { sleep 1; }

# Bytes that text mode, a lost escape or a split literal would change: CR LF,
# a lone CR, 0x1A, NUL, quotes, a backslash, a trigraph, a tab, a line longer
# than one literal may be, and no line end at the end.
awkward_bytes() {
    printf 'CR LF\r\nlone CR\r0x1A \032 NUL \0 "quotes" \\ What??! tab\t\n'
    head -c 20000 /dev/zero | tr '\0' 'x'
    printf '\n%s' "\\"
}

# check_mode LABEL: the build in $build is in the mode asked for. In object
# mode ($objects set) the object is a relocatable ELF file, the data unit
# holds none of the resources' bytes (greeting.txt's line), and the program
# holds the object's symbol of each resource, hidden, and exports none. In
# the literal mode the unit holds the bytes, and the program no symbol of
# an object (a stale object, of a build in object mode, may lie beside it).
# Before greeting.txt is removed; without readelf, the symbols go unchecked.
check_mode() {
    local label=$1 greeting symbols expected
    greeting=$(head -n 1 "$src/assets/greeting.txt")
    if command -v readelf >/dev/null; then
        symbols=$(readelf -sW "$build/show" | awk '$8 ~ /^cquote_data_assets_[0-9]+$/ { print $6 }')
    else
        skip "$label: readelf is not installed: the program's symbols go unchecked"
        symbols=unchecked
    fi
    if [ -n "$objects" ]; then
        if [ "$symbols" != unchecked ]; then
            check "$label: the object is a relocatable ELF file" \
                grep -q 'REL (Relocatable file)' <(readelf -h "$object" 2>&1)
            expected=$(expected_list | sed 's/.*/HIDDEN/')
            check "$label: the program holds each resource's symbol of the object, hidden: $(echo "$symbols" | tr '\n' ' ')" \
                test "$symbols" = "$expected"
            if readelf --dyn-syms -W "$build/show" | grep -q cquote_data_; then
                fail "$label: the program exports the object's symbols"
            else
                pass
            fi
        fi
        if grep -qF "$greeting" "$unit"; then
            fail "$label: in object mode, the data unit holds the resources' bytes"
        else
            pass
        fi
    else
        check "$label: the data unit holds the resources' bytes" grep -qF "$greeting" "$unit"
        if [ "$symbols" != unchecked ]; then
            check "$label: the program holds no object's symbols: $symbols" test -z "$symbols"
        fi
    fi
}

# check_alignment LABEL N: each resource's data in the program starts at a
# multiple of N bytes, in the data unit's arrays (resource_0...) or the
# object's (cquote_data_assets_0...). Skipped without nm.
check_alignment() {
    local label=$1 alignment=$2 address count=0 misaligned=0
    if ! command -v nm >/dev/null; then
        skip "$label: nm is not installed: the alignment goes unchecked"
        return
    fi
    while read -r address; do
        count=$((count + 1))
        [ $((16#$address % alignment)) = 0 ] || misaligned=$((misaligned + 1))
    done < <(nm "$build/show" | awk '$3 ~ /^(resource|cquote_data_assets)_[0-9]+$/ { print $1 }')
    check "$label: $misaligned of the $count resources start at no multiple of $alignment" \
        test "$count:$misaligned" = "$(expected_list | wc -l):0"
}

# check_windows_program LABEL PROGRAM OBJECT: a cross build to Windows in
# object mode. The object is a COFF object for x64, PROGRAM a Windows
# program, and under Wine (when installed) it prints every resource as its
# file holds it.
check_windows_program() {
    local label=$1 program=$2 object=$3 path
    check "$label: the object is a COFF object for x64" test "$(od -An -tx1 -N2 "$object")" = " 64 86"
    check "$label: the program is a Windows program" test "$(head -c 2 "$program")" = MZ
    if ! command -v wine >/dev/null; then
        skip "$label: Wine is not installed: the program does not run"
        return
    fi
    while IFS= read -r path; do
        if wine "$program" "$path" >"$work/printed" 2>"$log" && cmp -s "$work/printed" "$src/$path"; then
            pass
        else
            fail "$label: under Wine, show.exe does not print $path as it is"
        fi
    done < <(expected_list)
}

# meson_layout: what a Meson build of the example in $build writes, and how
# it is built and checked, for the tests of the Meson example.
meson_layout() {
    poem=$src/poem.txt
    include=$build/poem.txt.inc
    header=$build/assets.h
    unit=$build/assets_data.c
    object=$build/assets_bytes.o
    manifest=$build/assets.json
    outputs=("$header" "$unit" "$manifest")
    if [ -n "$objects" ]; then outputs+=("$object"); fi
    # shellcheck disable=SC2317 # called by rebuild
    build_example() { ninja -C "$build"; }
    # shellcheck disable=SC2317
    up_to_date() { ninja -C "$build" -n | grep -q 'no work to do'; }
}

# first_build: the first build, after which the program is checked; the
# test ends if it fails.
first_build() {
    rebuild "first build" || {
        finish
        exit
    }
    check_mode "first build"
}

# later_builds: the changes, additions, removals and deletions, each
# followed by a build and the checks of the program.
later_builds() {
    sleep_past_build
    printf 'A new last line, with "quotes", \\ and a\ttab.\n' >>"$poem"
    awkward_bytes >>"$src/assets/web/css/site.css"
    rebuild "after a change"

    sleep_past_build
    # In a folder walked before, with a space in the name; in a new folder; one
    # whose name Make and Ninja would read as syntax unless the depfile escapes
    # it; and a name beginning with a dot, which is not a resource.
    awkward_bytes >"$src/assets/web/css/for print.css"
    mkdir "$src/assets/fonts"
    awkward_bytes >"$src/assets/fonts/glyphs.bin"
    # shellcheck disable=SC2016 # the name holds $( and $$ as they are
    odd_name='assets/$(HOME) #1 50% a$$b.txt'
    printf 'odd\n' >"$src/$odd_name"
    printf 'hidden\n' >"$src/assets/web/.DS_Store"
    rebuild "after files were added"

    # The added files are dependencies of the next build, by their own names.
    sleep_past_build
    printf 'changed\n' >>"$src/$odd_name"
    printf 'changed\n' >>"$src/assets/web/css/for print.css"
    rebuild "after added files were changed"

    sleep_past_build
    rm "$src/assets/greeting.txt" "$src/assets/web/css/for print.css" "$src/$odd_name"
    rebuild "after files were removed"
    if "$build/show" assets/greeting.txt >/dev/null 2>&1; then
        fail "a removed file is still a resource"
    else
        pass
    fi

    # Outputs deleted by hand are written again: the header alone, the target
    # the depfile names, then every output.
    rm "$header"
    rebuild "after the header was deleted"
    check "the header is written again" test -f "$header"
    if [ -n "$objects" ]; then
        rm "$object"
        rebuild "after the object was deleted"
        check "the object is written again" test -f "$object"
    fi
    rm -rf "${outputs[@]}" "$include"
    rebuild "after the outputs were deleted"

    # A new cquote-embed writes the include file again.
    before=$(stat -c %Y "$include")
    sleep_past_build
    touch "$embed"
    step "build after a new cquote-embed" build_example &&
        check "a new cquote-embed writes the include file again" \
            test "$(stat -c %Y "$include")" != "$before"
}
