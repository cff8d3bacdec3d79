#!/usr/bin/env bash
# cquote_add_resources in small projects, one behaviour a run, with the
# Unix Makefiles and (when installed) the Ninja generators; the projects
# take the modules from the tree and cquote-embed from the build, and use
# the programs of tests/resources_build/.
#
#   shared_library  the library linked into a SHARED library that a program
#                   links, and into a MODULE that it dlopens; two plugins,
#                   each built apart with a library of the namespace assets,
#                   loaded into one program, each find their own bytes.
#   namespaces      two calls of one namespace (web-assets and web_assets,
#                   or one NAMESPACE twice) stop configure naming both.
#   arguments       DEPENDS is the function's own; PREFIX and other
#                   arguments that would misname resources are refused,
#                   with messages naming cquote_add_resources.
#   exclude         EXCLUDE globs leave resources out.
#   depfile         a file added to a folder, removed from one, or changed,
#                   and a generated input that changes, rebuild the library;
#                   a build with nothing changed runs nothing.
#   dialect         -std=c11 and -std=c++14 in CMAKE_<LANG>_FLAGS keep
#                   "What??!"; GCC and Clang at -Wall -Wextra -Wpedantic
#                   -Werror build a library whose files hold "??!".
#   names           file and folder names that make and ninja read as
#                   syntax, CMake as lists, or that fill NAME_MAX: each is a
#                   resource of its name, or stops with a message naming it.
#
# Usage: resources_build_test.sh CMAKE CQUOTE_EMBED SOURCE_DIR BEHAVIOUR
# CQUOTE_KEEP_WORK=1 keeps the work folder.
set -u

cmake=$1
embed=$2
source_dir=$3
behaviour=$4

. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
make_work_folder


fixtures=$source_dir/tests/resources_build
generators=("Unix Makefiles")
if command -v ninja >/dev/null; then generators+=(Ninja); else skip "ninja is not installed"; fi

# project FOLDER LANGUAGES BODY: writes FOLDER/CMakeLists.txt, a project of
# LANGUAGES with the tree's modules, whose calls are BODY.
project() {
    mkdir -p "$1"
    cat >"$1/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.21)
project(resources_build LANGUAGES $2)
include("$source_dir/cmake/cquoteLiterals.cmake")
include("$source_dir/cmake/cquoteResources.cmake")
$3
CMAKE
}

# show TARGET LIBRARY NAMESPACE: CMake text that builds the program TARGET
# of show.c over LIBRARY.
show() {
    printf 'add_executable(%s "%s/show.c")\n' "$1" "$fixtures"
    printf 'target_link_libraries(%s PRIVATE %s)\n' "$1" "$2"
    printf 'target_compile_definitions(%s PRIVATE RES_NS=%s [[RES_HEADER="%s.h"]])\n' "$1" "$3" "$2"
}

# build SOURCE BINARY GENERATOR [ARGUMENT...]: configures and builds, the
# messages in BINARY.log.
build() {
    local src=$1 bin=$2 generator=$3
    shift 3
    "$cmake" -S "$src" -B "$bin" -G "$generator" -DCQUOTE_EXECUTABLE="$embed" "$@" \
        >"$bin.log" 2>&1 && "$cmake" --build "$bin" >>"$bin.log" 2>&1
}

# build_shown SOURCE BINARY GENERATOR [ARGUMENT...]: build, its messages
# also on standard output when it fails.
build_shown() { build "$@" || { cat "$2.log"; return 1; }; }

# rebuild BINARY: builds again, the messages in BINARY.log.
rebuild() { "$cmake" --build "$1" >"$1.log" 2>&1; }

# rebuild_shown BINARY: rebuild, its messages also on standard output when
# it fails.
rebuild_shown() { rebuild "$1" || { cat "$1.log"; return 1; }; }

# lists LABEL PROGRAM PATH...: PROGRAM lists exactly the resources PATH...,
# in bytewise order.
lists() {
    local label=$1 program=$2
    shift 2
    if [ "$("$program" | tr '\0' '\n' | od -c)" = "$(printf '%s\n' "$@" | LC_ALL=C sort | od -c)" ]; then
        pass
    else
        fail "$label: lists $("$program" | tr '\0' ' '), not: $*"
    fi
}

# gives LABEL PROGRAM PATH FILE: PROGRAM gives FILE's bytes as PATH.
gives() {
    if "$2" "$3" >"$work/given" 2>/dev/null && cmp -s "$work/given" "$4"; then
        pass
    else
        fail "$1: $3 is not the bytes of $4"
    fi
}

# stops LABEL TEXT... -- COMMAND...: COMMAND fails, and its messages (joined
# as CMake wraps them) hold every TEXT.
stops() {
    local label=$1 texts=() text
    shift
    while [ "$1" != -- ]; do
        texts+=("$1")
        shift
    done
    shift
    if "$@" >"$work/stops.log" 2>&1; then
        fail "$label: succeeded"
        return
    fi
    for text in "${texts[@]}"; do
        if ! tr -s ' \n' '  ' <"$work/stops.log" | grep -qF -- "$text"; then
            fail "$label: the messages do not name \"$text\":"
            tail -n 12 "$work/stops.log"
            return
        fi
    done
    pass
}

# --- shared_library ------------------------------------------------------------------
shared_library() {
    local src=$work/shared bin generator plugin
    mkdir -p "$src/assets"
    printf 'from the plugin' >"$src/assets/greeting.txt"
    project "$src" C "cquote_add_resources(assets FILES assets/greeting.txt)
set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
add_library(plugin SHARED \"$fixtures/plugin.c\")
target_compile_definitions(plugin PRIVATE PLUGIN_TEXT=plugin_text)
target_link_libraries(plugin PRIVATE assets)
add_library(loaded MODULE \"$fixtures/plugin.c\")
target_compile_definitions(loaded PRIVATE PLUGIN_TEXT=plugin_text)
target_link_libraries(loaded PRIVATE assets)
add_executable(host \"$fixtures/host.c\")
target_compile_definitions(host PRIVATE PLUGIN_A=plugin_text)
target_link_libraries(host PRIVATE plugin)
add_executable(host_dl \"$fixtures/host.c\")
target_compile_definitions(host_dl PRIVATE HOST_DLOPEN)
target_link_libraries(host_dl PRIVATE \${CMAKE_DL_LIBS})"
    for generator in "${generators[@]}"; do
        bin=$work/shared-${generator// /-}
        if ! build "$src" "$bin" "$generator"; then
            fail "$generator: the shared library and the plugin do not build:"
            grep -m 5 -iE 'error|relocation' "$bin.log"
            continue
        fi
        check "$generator: a program linked with the shared library" \
            [ "$("$bin/host")" = "from the plugin" ]
        check "$generator: a plugin loaded with dlopen" \
            [ "$("$bin/host_dl" "$bin/$(cd "$bin" && ls ./*loaded*.so)")" = "from the plugin" ]
    done

    # Two plugins, built apart, each of its own namespace assets.
    generator=${generators[-1]}
    for plugin in a b; do
        mkdir -p "$work/plugin_$plugin/assets"
        printf 'from plugin %s' "$plugin" >"$work/plugin_$plugin/assets/greeting.txt"
        project "$work/plugin_$plugin" C "cquote_add_resources(assets DIRECTORIES assets)
add_library(plugin_$plugin SHARED \"$fixtures/plugin.c\")
target_compile_definitions(plugin_$plugin PRIVATE PLUGIN_TEXT=plugin_${plugin}_text)
target_link_libraries(plugin_$plugin PRIVATE assets)
add_library(loaded_$plugin MODULE \"$fixtures/plugin.c\")
target_compile_definitions(loaded_$plugin PRIVATE PLUGIN_TEXT=plugin_text)
target_link_libraries(loaded_$plugin PRIVATE assets)"
        if ! build "$work/plugin_$plugin" "$work/plugin_$plugin-build" "$generator"; then
            fail "plugin $plugin does not build:"
            tail -n 10 "$work/plugin_$plugin-build.log"
            return
        fi
    done
    if ! cc -o "$work/two_plugins" "$fixtures/host.c" -DPLUGIN_A=plugin_a_text \
        -DPLUGIN_B=plugin_b_text -L"$work/plugin_a-build" -L"$work/plugin_b-build" \
        -lplugin_a -lplugin_b -Wl,-rpath,"$work/plugin_a-build:$work/plugin_b-build" \
        2>"$work/two_plugins.log"; then
        fail "the program of two plugins does not link: $(head -n 5 "$work/two_plugins.log")"
        return
    fi
    check "two linked plugins of one namespace each find their own bytes" \
        [ "$("$work/two_plugins" | tr '\n' '|')" = "from plugin a|from plugin b|" ]
    check "two plugins of one namespace loaded with dlopen each find their own bytes" \
        [ "$("$bin/host_dl" "$work"/plugin_a-build/*loaded_a.so "$work"/plugin_b-build/*loaded_b.so |
            tr '\n' '|')" = "from plugin a|from plugin b|" ]
}

# --- namespaces ------------------------------------------------------------------------
namespaces() {
    local src=$work/namespaces
    mkdir -p "$src/assets" "$src/sub"
    : >"$src/assets/a.txt"
    # one_namespace FIRST SECOND: the call FIRST, and the call SECOND in the
    # folder sub, each of its library's name, are of one namespace: configure
    # stops, naming both.
    one_namespace() {
        local first=$1 second=$2
        project "$src" C "$first
add_subdirectory(sub)"
        printf '%s\n' "$second" >"$src/sub/CMakeLists.txt"
        stops "$first and $second" "${first%% *} ...) in $src " "${second%% *} ...) in $src/sub" -- \
            "$cmake" -S "$src" -B "$work/namespaces-build" -DCQUOTE_EXECUTABLE="$embed"
        rm -rf "$work/namespaces-build"
    }
    one_namespace "cquote_add_resources(web-assets DIRECTORIES assets)" \
        "cquote_add_resources(web_assets DIRECTORIES ../assets)"
    one_namespace "cquote_add_resources(one NAMESPACE shared DIRECTORIES assets)" \
        "cquote_add_resources(two NAMESPACE shared DIRECTORIES ../assets)"
    one_namespace "cquote_add_resources(shared DIRECTORIES assets)" \
        "cquote_add_resources(other NAMESPACE shared DIRECTORIES ../assets)"
    # Distinct namespaces of one build are fine.
    project "$src" C "cquote_add_resources(web-assets DIRECTORIES assets)
cquote_add_resources(web_assets NAMESPACE web_assets_2 DIRECTORIES assets)
$(show show_1 web-assets web_assets)
$(show show_2 web_assets web_assets_2)"
    if build "$src" "$work/namespaces-build" "${generators[-1]}"; then
        lists "two namespaces of their own" "$work/namespaces-build/show_2" assets/a.txt
    else
        fail "two libraries of their own namespaces do not build: $(tail -n 5 "$work/namespaces-build.log")"
    fi
}

# --- arguments -------------------------------------------------------------------------
arguments() {
    local src=$work/arguments bin=$work/arguments-build
    mkdir -p "$src/assets"
    printf 'a\n' >"$src/assets/a.txt"
    # DEPENDS is the function's own: the target, of another folder, runs
    # first, and no resource is named after it.
    mkdir -p "$src/sub"
    printf 'note\n' >"$src/note.in"
    cat >"$src/sub/CMakeLists.txt" <<'CMAKE'
add_custom_target(make_note
  COMMAND "${CMAKE_COMMAND}" -E copy "${CMAKE_SOURCE_DIR}/note.in" "${CMAKE_BINARY_DIR}/note.txt"
  BYPRODUCTS "${CMAKE_BINARY_DIR}/note.txt" VERBATIM)
CMAKE
    project "$src" C "add_subdirectory(sub)
cquote_add_resources(assets FILES assets/a.txt \"\${CMAKE_CURRENT_BINARY_DIR}/note.txt\" DEPENDS make_note)
$(show show assets assets)"
    for generator in "${generators[@]}"; do
        if build "$src" "$bin-${generator// /-}" "$generator"; then
            lists "$generator: FILES ... DEPENDS make_note" "$bin-${generator// /-}/show" assets/a.txt note.txt
        else
            fail "$generator: FILES ... DEPENDS make_note does not build: $(tail -n 5 "$bin-${generator// /-}.log")"
        fi
    done
    rm -r "$src/sub"

    # refused CALL TEXT: cquote_add_resources(assets CALL) stops configure
    # with a message that holds "cquote_add_resources(assets ...): TEXT".
    refused() {
        local call=$1 text=$2
        project "$src" C "cquote_add_resources(assets $call)"
        rm -rf "$work/errors-build"
        stops "cquote_add_resources(assets $call)" "cquote_add_resources(assets ...): $text" -- \
            "$cmake" -S "$src" -B "$src/build" -DCQUOTE_EXECUTABLE="$embed"
        rm -rf "$src/build"
    }
    refused "PREFIX \"a;b\" FILES assets/a.txt"         "PREFIX \"a;b\" holds a \";\""
    refused "PREFIX \"a\nb\" FILES assets/a.txt"        "PREFIX \"a\\nb\" holds a \";\" or a line end"
    refused "PREFIX . FILES assets/a.txt"               "PREFIX \".\" holds a folder named \".\" or \"..\""
    refused "PREFIX www/../x FILES assets/a.txt"        "PREFIX \"www/../x\" holds a folder named"
    refused "PREFIX www/ FILES assets/a.txt"            "PREFIX \"www/\" is not a relative path"
    refused "PREFIX FILES assets/a.txt"                 "PREFIX is given no value"
    refused "FILES assets/a.txt DEPENDS no_such_target" "DEPENDS no_such_target: no such target"
    refused "SOURCES x FILES assets/a.txt"              "unknown argument \"SOURCES\""
    refused "FILES missing.txt"                         "FILES missing.txt: no such file"
    refused "FILES assets"                              "assets: $src/assets is a folder"
    refused "DIRECTORIES assets/a.txt"                  "DIRECTORIES $src/assets/a.txt: no such folder"
    refused "DIRECTORIES ."                             "DIRECTORIES $src holds the build folder"
    refused "NAMESPACE 9lives FILES assets/a.txt"       "NAMESPACE 9lives is not a C identifier"
    refused "EXCLUDE \"\" FILES assets/a.txt"           "EXCLUDE takes globs, and one is empty"
}

# --- exclude ---------------------------------------------------------------------------
exclude() {
    local src=$work/exclude bin=$work/exclude-build
    mkdir -p "$src/site/js/lib" "$src/site/drafts/old"
    touch "$src/site/index.html" "$src/site/app.js.map" "$src/site/js/app.js" \
        "$src/site/js/app.js.map" "$src/site/js/lib/x.js.map" "$src/site/drafts/a.html" \
        "$src/site/drafts/old/b.html" "$src/site/notes.tmp" "$src/site/js/n.tmp"
    project "$src" C "cquote_add_resources(assets PREFIX www DIRECTORIES site
  EXCLUDE \"**/*.map\" \"www/site/drafts/**\" \"www/site/*.tmp\")
$(show show assets assets)"
    if build "$src" "$bin" "${generators[-1]}"; then
        lists "EXCLUDE" "$bin/show" www/site/index.html www/site/js/app.js www/site/js/n.tmp
    else
        fail "EXCLUDE does not build: $(tail -n 5 "$bin.log")"
    fi
}

# --- depfile ---------------------------------------------------------------------------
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

# --- dialect ---------------------------------------------------------------------------
dialect() {
    local src=$work/dialect number=0
    mkdir -p "$src/files"
    printf 'What??! ??= ??( ??) ??< ??> ??/ ??'"'"' ??-\n' >"$src/files/what.txt"
    # keeps_trigraphs LABEL LANGUAGE COMPILER FLAGS: a library of LANGUAGE
    # built by COMPILER with FLAGS as CMAKE_<LANGUAGE>_FLAGS gives what.txt
    # as it is (skipped where COMPILER is not installed).
    keeps_trigraphs() {
        local label=$1 language=$2 compiler=$3 flags=$4 bin
        if ! command -v "$compiler" >/dev/null; then
            skip "$label: $compiler is not installed"
            return
        fi
        number=$((number + 1))
        bin=$work/dialect-$number
        project "$src" "$language" "cquote_add_resources(assets DIRECTORIES files)
$(show show assets assets)
set_source_files_properties(\"$fixtures/show.c\" PROPERTIES LANGUAGE $language)"
        if ! build "$src" "$bin" "${generators[-1]}" "-DCMAKE_${language}_COMPILER=$compiler" \
            "-DCMAKE_${language}_FLAGS=$flags"; then
            fail "$label: does not build:"
            grep -m 5 -E 'error|warning' "$bin.log"
            return
        fi
        gives "$label" "$bin/show" files/what.txt "$src/files/what.txt"
    }
    keeps_trigraphs "gcc -std=c11"            C   gcc     "-std=c11"
    keeps_trigraphs "clang -std=c11"          C   clang   "-std=c11"
    keeps_trigraphs "g++ -std=c++14"          CXX g++     "-std=c++14"
    keeps_trigraphs "clang++ -std=c++14"      CXX clang++ "-std=c++14"
    keeps_trigraphs "gcc -Werror"             C   gcc     "-Wall -Wextra -Wpedantic -Werror"
    keeps_trigraphs "clang -Werror"           C   clang   "-Wall -Wextra -Wpedantic -Werror"
    keeps_trigraphs "clang -std=c11 -Werror"  C   clang   "-std=c11 -Wall -Wextra -Wpedantic -Werror"
    keeps_trigraphs "g++ -Werror"             CXX g++     "-Wall -Wextra -Wpedantic -Werror"
    keeps_trigraphs "clang++ -Werror"         CXX clang++ "-Wall -Wextra -Wpedantic -Werror"
}

# --- names -----------------------------------------------------------------------------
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

case $behaviour in
shared_library | namespaces | arguments | exclude | depfile | dialect | names) "$behaviour" ;;
*)
    echo "resources_build_test.sh: no behaviour $behaviour" >&2
    exit 2
    ;;
esac
finish
