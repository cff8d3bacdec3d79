#!/usr/bin/env bash
# cquote-embed --resources walking folders: names beginning with '.',
# subfolders, --exclude, bases and --prefix, two files of one path, a
# symbolic link to a folder (followed) and one that makes a loop, a dangling
# link, a build folder inside the source folder, odd names, folder("a/") and
# folder(""), the depfile, and the faults, each named.
#
# Usage: resources_walk.sh CQUOTE_EMBED SOURCE_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/embed_resources_common.sh"

# embed ARGUMENT...: runs cquote-embed --resources with standard output in
# out, standard error in err and the exit status in $status.
embed() {
    "$embed" --resources "$@" >out 2>err
    status=$?
}

# reader LIBRARY_FOLDER: builds ./views for the C library "fixtures" there.
reader() {
    { gcc -std=c11 "${strict[@]}" -c "$1/fixtures_data.c" -o "$1/data.o" &&
        g++ -std=c++17 "${strict[@]}" -I"$1" "$programs/views.cpp" "$1/data.o" -o views; } \
        >compile.log 2>&1 || { echo "views does not compile: $(head -n 5 compile.log)"; return 1; }
}

# paths_are FILE PATH...: FILE lists exactly the PATHs, one a line.
paths_are() {
    local file=$1
    shift
    [ "$(cat "$file")" = "$(printf '%s\n' "$@")" ] ||
        { echo "got: $(tr '\n' ' ' <"$file")"; echo "expected: $*"; return 1; }
}

walk() {
    mkdir -p tree/a/b tree/.hidden tree/c
    echo a1 >tree/a/one.txt
    echo b2 >tree/a/b/two.txt
    echo dot >tree/a/.gitkeep
    echo hidden >tree/.hidden/inside.txt
    echo map >tree/a/b/app.js.map
    echo c >tree/c/three.txt
    echo top >tree/.top
    ln -s ../a tree/c/linked
    # Folders walked, with names beginning with '.' left out, excludes on
    # the resource paths, and a file named directly taken whatever its name.
    embed fixtures --prefix www --base "$work" --exclude '**/*.map' --exclude 'www/tree/c/*' \
        --depfile deps.d --output-dir lib tree tree/.top
    if [ "$status" != 0 ]; then
        fail "a folder walk failed: $(cat err)"
        return
    fi
    if reader lib && ./views folder "" >all.txt &&
        paths_are all.txt www/tree/.top www/tree/a/b/two.txt www/tree/a/one.txt \
            www/tree/c/linked/b/two.txt www/tree/c/linked/one.txt; then
        pass
        echo "ok: a walk leaves out dot names and excludes, follows a link, takes a named dot file"
    else
        fail "the resources of a walk"
    fi
    # in_folder NAME PATH...: folder("NAME") gives exactly the PATHs.
    in_folder() {
        local name=$1
        shift
        ./views folder "$name" >folder.txt
        if paths_are folder.txt "$@"; then
            pass
        else
            fail "folder(\"$name\")"
        fi
    }
    local all
    mapfile -t all <all.txt
    in_folder www/tree/a    www/tree/a/b/two.txt www/tree/a/one.txt
    in_folder www/tree/a/   www/tree/a/b/two.txt www/tree/a/one.txt
    in_folder www/tree/a//  www/tree/a/b/two.txt www/tree/a/one.txt
    in_folder www/tree/a/b  www/tree/a/b/two.txt
    in_folder www/tree/a/on
    in_folder /             "${all[@]}"
    local entry name
    for entry in "tree" "tree/a" "tree/a/b" "tree/c" "tree/c/linked" "tree/c/linked/b" \
        "tree/a/one.txt" "tree/a/b/two.txt" "tree/.top" "tree/c/linked/one.txt"; do
        if ! sed 's/ \\$//' deps.d | grep -q -x -F "  $entry"; then
            fail "the depfile does not name $entry: $(cat deps.d)"
            break
        fi
    done
    if grep -q -e '\.hidden' -e 'app\.js\.map' -e 'three\.txt' deps.d; then
        fail "the depfile names what was not read: $(cat deps.d)"
    else
        pass
    fi

    # The depfile's target is the data unit, which each run writes; the
    # header, whose text is the same, is kept with its time.
    if [ "$(head -n 1 deps.d)" = "lib/fixtures_data.c: \\" ]; then
        pass
    else
        fail "the depfile's target is not the data unit: $(head -n 1 deps.d)"
    fi
    touch -d '2001-01-01' lib/fixtures.h lib/fixtures_data.c
    embed fixtures --prefix www --base "$work" --output-dir lib tree
    if [ "$status" = 0 ] && [ "$(find lib -newermt 2001-01-02 -name 'fixtures*')" = lib/fixtures_data.c ]; then
        pass
    else
        fail "a run did not write the data unit and keep the header: $(cat err)" \
            "$(find lib -newermt 2001-01-02 -name 'fixtures*')"
    fi

    # Namespaces and guards: the name's identifier by default.
    embed web-assets --output-dir ns tree/a/one.txt
    if [ "$status" = 0 ] && grep -q '^extern const struct web_assets_resource web_assets_resources\[\];$' ns/web-assets.h &&
        grep -q '^#ifndef CQUOTE_RESOURCES_web_assets_H$' ns/web-assets.h &&
        grep -q '"tree/a/one.txt"' ns/web-assets_data.c; then
        pass
    else
        fail "the namespace of web-assets: $(cat err)"
    fi

    # A build folder inside the source folder, given as the first base, is
    # left out of a walk of the source folder: the library never takes its
    # own outputs, run after run.
    mkdir -p project/build/gen project/assets
    echo asset >project/assets/a.txt
    echo generated >project/build/gen/g.txt
    local first_status
    embed fixtures --base project/build --base project --output-dir project/build/lib \
        project project/build/gen
    first_status=$status
    embed fixtures --base project/build --base project --output-dir project/build/lib \
        project project/build/gen
    if [ "$first_status" = 0 ] && [ "$status" = 0 ] && reader project/build/lib && ./views folder "" >in_tree.txt &&
        paths_are in_tree.txt assets/a.txt gen/g.txt; then
        pass
    else
        fail "a source folder holding the build folder: $(cat err)"
    fi

    # Names that an #include could not carry are paths like any other.
    mkdir odd
    # shellcheck disable=SC2016 # a name that Make would expand
    local odd_names=('a"b' 'c\d' $'e\nf' 'g??!h' 'i j' $'\xc3\xa9' 'k;l' '50%' '$(HOME)')
    for name in "${odd_names[@]}"; do
        printf '%s' "bytes of $name" >"odd/$name"
    done
    embed fixtures --base odd --output-dir odd_lib odd
    if [ "$status" = 0 ] && reader odd_lib; then
        local missing=()
        for name in "${odd_names[@]}"; do
            [ "$(./views find "$name")" = "bytes of $name" ] || missing+=("$name")
        done
        if [ ${#missing[@]} = 0 ]; then
            pass
        else
            fail "resources not found by their odd names: ${missing[*]}"
        fi
    else
        fail "a library of odd names: $(cat err)"
    fi

    # An empty folder gives a library of no resources (C has no empty
    # array: the index has an entry that the count leaves out).
    mkdir -p nothing_here/.only_hidden
    echo x >nothing_here/.only_hidden/x.txt
    embed fixtures --output-dir empty_lib nothing_here
    mkdir -p empty_read
    if [ "$status" = 0 ] && reader empty_lib && ./views dump empty_read >empty.txt &&
        [ ! -s empty.txt ] && ./views folder "" >empty.txt && [ ! -s empty.txt ]; then
        pass
    else
        fail "an empty library: $(cat err empty.txt)"
    fi

    # Faults, each naming what is wrong.
    mkdir -p dup1 dup2 loop/inner
    echo 1 >dup1/same.txt
    echo 2 >dup2/same.txt
    ln -s .. loop/inner/up
    mkdir dangling
    ln -s /nonexistent/target dangling/link
    # fault LABEL ARGUMENTS MESSAGE: cquote-embed --resources fixtures with
    # ARGUMENTS (split into words) fails with MESSAGE, and writes no folder f.
    fault() {
        local label=$1 arguments message=$3
        read -ra arguments <<<"$2"
        rm -rf f
        embed fixtures "${arguments[@]}"
        if [ "$status" = 1 ] && grep -q -F "cquote-embed: $message" err && [ ! -e f ]; then
            pass
        else
            fail "$label: status $status, message: $(cat err)"
        fi
    }
    fault "two files of one path"  "--base dup1 --base dup2 --output-dir f dup1 dup2" \
        "dup2/same.txt: has the same resource path, same.txt, as dup1/same.txt"
    fault "a loop"                 "--output-dir f loop" \
        "loop/inner/up: a symbolic link to a folder that holds it: not followed, it would never end"
    fault "a dangling link"        "--output-dir f dangling" \
        "dangling/link: a symbolic link to nothing: /nonexistent/target does not exist"
    fault "a dangling link named"  "--output-dir f dangling/link" \
        "dangling/link: a symbolic link to nothing: /nonexistent/target does not exist"
    fault "a missing file"         "--output-dir f nothing.txt" \
        "nothing.txt: No such file or directory"
    fault "a prefix with .."       "--prefix a/../b --output-dir f tree/c" \
        "--prefix: a/../b holds a folder named \"..\""
    fault "a prefix with ;"        "--prefix a;b --output-dir f tree/c" \
        "--prefix: a;b holds a backslash, a ';' or a line end"
    fault "a bad namespace"        "--namespace 9x --output-dir f tree/c" \
        "--namespace: 9x is not a C identifier"
    fault "no output folder"       "tree/c" \
        "option '--output-dir' is required"
    fault "a bad language"         "--language d --output-dir f tree/c" \
        "--language: expects c or c++, not d"
    # A file that fails as it is read (/proc/self/mem at its start, on
    # Linux): reported, and the outputs of the last run stay as they were.
    if [ -r /proc/self/mem ]; then
        embed fixtures --output-dir kept tree/a/one.txt
        cp kept/fixtures_data.c kept_before.c
        embed fixtures --output-dir kept tree/a/one.txt /proc/self/mem
        if [ "$status" = 1 ] && grep -q -F 'cquote-embed: /proc/self/mem: ' err &&
            cmp -s kept/fixtures_data.c kept_before.c && [ "$(find kept -mindepth 1 | wc -l)" = 2 ]; then
            pass
        else
            fail "a failed read: status $status, $(cat err), outputs: $(find kept -mindepth 1)"
        fi
    fi
    # A file that the depfile cannot name: refused before any output is
    # written.
    mkdir -p tabbed
    echo t >tabbed/$'a\tb.txt'
    rm -rf f
    embed fixtures --depfile f/deps.d --output-dir f tabbed
    if [ "$status" = 1 ] && grep -q -F "cannot be named in a depfile" err && [ ! -e f ]; then
        pass
    else
        fail "a name the depfile cannot carry: status $status, $(cat err), $(find f 2>&1)"
    fi
    # Two names of one file are one resource.
    embed fixtures --base "$work" --output-dir f tree/a tree/a/one.txt ./tree/a/one.txt
    if [ "$status" = 0 ] && [ "$(grep -c '"tree/a/one.txt"' f/fixtures_data.c)" = 1 ]; then
        pass
    else
        fail "one file named three times: $(cat err)"
    fi
}

walk
finish_skipped
