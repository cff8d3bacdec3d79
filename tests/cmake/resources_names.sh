#!/usr/bin/env bash
# cquote_add_resources and names: file and folder names that make and ninja
# read as syntax, CMake as lists, or that fill NAME_MAX: each is a resource
# of its name, or stops with a message naming it.
# Built with the Unix Makefiles and (when installed) the Ninja generators.
#
# Usage: resources_names.sh CMAKE CQUOTE_EMBED SOURCE_DIR
# CQUOTE_KEEP_WORK=1 keeps the work folder.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/resources_project.sh"

# Names that make and ninja read as syntax, CMake as lists, or that fill
# NAME_MAX, that every generator carries, under DIRECTORIES.
portable_names=("close]d.txt" "\$(X).txt" "\${Y}.txt" "#hash.txt" "a b.txt" "é.txt" "-dash.txt"
    "a(b).txt")
for long in 252 253 254 255; do
    portable_names+=("$(head -c "$((long - 4))" /dev/zero | tr '\0' 'n').txt")
done
# Names that the Makefile generators cannot carry in a dependency: they stop
# configure with those, and Ninja takes them.
ninja_names=("50%.txt" "notes: draft.txt" "back\\slash.txt")
# Names that no depfile carries: configure stops, naming them and the call.
refused_names=("a;b.txt" "un[balanced.txt" "a|b.txt" "tab	.txt" "trailing " "quote\".txt"
    "it's.txt" "star*.txt" "what?.txt" "member(x)")

names() {
    local src=$work/names generator bin name file paths=() tail path files_cmake="" listed body
    mkdir -p "$src/site/sub]dir" "$src/real/inner"
    for name in "${portable_names[@]}"; do
        printf '%s\n' "$name" >"$src/site/$name"
        paths+=("site/$name")
    done
    printf 'deeper\n' >"$src/site/sub]dir/deeper.txt"
    paths+=("site/sub]dir/deeper.txt")
    # A link to a folder is followed.
    printf 'inner\n' >"$src/real/inner/file.txt"
    ln -s ../real "$src/site/linked"
    paths+=("site/linked/inner/file.txt")
    # The names under FILES that CMake carries as one argument.
    local -a files=("site/#hash.txt" "site/a b.txt" "site/\${Y}.txt"
        "site/${portable_names[-1]}")
    for path in "${files[@]}"; do
        files_cmake+=" [==[$path]==]"
    done
    mkdir -p "$src/odd"
    for name in "${ninja_names[@]}"; do
        printf '%s\n' "$name" >"$src/odd/$name"
    done

    for generator in "${generators[@]}"; do
        bin=$work/names-${generator// /-}
        body="cquote_add_resources(assets DIRECTORIES site)
cquote_add_resources(listed NAMESPACE listed PREFIX p FILES$files_cmake)
$(show show assets assets)
$(show show_listed listed listed)"
        [ "$generator" = Ninja ] && body+="
cquote_add_resources(odd NAMESPACE odd DIRECTORIES odd)
$(show show_odd odd odd)"
        project "$src" C "$body"
        if ! build "$src" "$bin" "$generator"; then
            fail "$generator: names do not build:"
            grep -m 8 -iE 'error|ninja:|make' "$bin.log"
            continue
        fi
        lists "$generator: DIRECTORIES" "$bin/show" "${paths[@]}"
        for path in "${paths[@]}"; do
            gives "$generator: DIRECTORIES $path" "$bin/show" "$path" "$src/$path"
        done
        listed=()
        for path in "${files[@]}"; do
            listed+=("p/$path")
            gives "$generator: FILES $path" "$bin/show_listed" "p/$path" "$src/$path"
        done
        lists "$generator: FILES" "$bin/show_listed" "${listed[@]}"
        if [ "$generator" = Ninja ]; then
            listed=()
            for name in "${ninja_names[@]}"; do
                listed+=("odd/$name")
                gives "$generator: DIRECTORIES odd/$name" "$bin/show_odd" "odd/$name" "$src/odd/$name"
            done
            lists "$generator: DIRECTORIES odd" "$bin/show_odd" "${listed[@]}"
        fi
        # A change of a file of an odd name reruns the library.
        sleep 1
        printf 'changed\n' >>"$src/site/\$(X).txt"
        rebuild "$bin"
        gives "$generator: \$(X).txt changed" "$bin/show" "site/\$(X).txt" "$src/site/\$(X).txt"
        printf '%s\n' "\$(X).txt" >"$src/site/\$(X).txt"
    done

    # A name no depfile carries, added after configure: the build stops,
    # naming it.
    printf 'late\n' >"$src/site/late;name.txt"
    stops "${generators[-1]}: a file of a name no depfile carries, added later" \
        "$src/site/late;name.txt" -- rebuild_shown "$bin"
    rm "$src/site/late;name.txt"

    # Configure stops at each name the generator cannot carry.
    for generator in "${generators[@]}"; do
        local stopped=("${refused_names[@]}")
        [ "$generator" = Ninja ] || stopped+=("${ninja_names[@]}")
        for name in "${stopped[@]}"; do
            rm -rf "$work/names-stop" "$work/names-stop-build"
            mkdir -p "$work/names-stop/odd"
            : >"$work/names-stop/odd/$name"
            project "$work/names-stop" C "cquote_add_resources(odd DIRECTORIES odd)"
            stops "$generator: $name" "cquote_add_resources(odd ...): DIRECTORIES" \
                "holds $work/names-stop/odd/$name, whose name" -- \
                "$cmake" -S "$work/names-stop" -B "$work/names-stop-build" -G "$generator" \
                -DCQUOTE_EXECUTABLE="$embed"
        done
    done

    # FILES names that CMake cannot carry as one argument: refused, naming
    # them and the call.
    printf 'x\n' >"$src/odd/a;b.txt"
    for name in "odd/a;b.txt" "site/\$(X).txt" "site/un[balanced.txt" "site/close]d.txt"; do
        project "$src" C "cquote_add_resources(refused FILES [==[$name]==])"
        rm -rf "$work/names-refused"
        stops "FILES $name" "cquote_add_resources(refused ...): FILES $name" -- \
            "$cmake" -S "$src" -B "$work/names-refused" -DCQUOTE_EXECUTABLE="$embed"
    done

    # A dangling link, and a link loop: the build stops naming the link.
    for tail in dangling loop; do
        rm -rf "$work/names-$tail" "$work/names-$tail-build"
        mkdir -p "$work/names-$tail/site"
        : >"$work/names-$tail/site/fine.txt"
        if [ "$tail" = dangling ]; then
            ln -s "$work/nowhere.txt" "$work/names-$tail/site/gone.txt"
            file=$work/names-$tail/site/gone.txt
        else
            mkdir -p "$work/names-$tail/site/round"
            ln -s .. "$work/names-$tail/site/round/again"
            file=$work/names-$tail/site/round/again
        fi
        project "$work/names-$tail" C "cquote_add_resources(assets DIRECTORIES site)
$(show show assets assets)"
        stops "a $tail link" "$file" -- build_shown "$work/names-$tail" \
            "$work/names-$tail-build" "${generators[-1]}"
    done
}

names
finish
