#!/usr/bin/env bash
# cquote_add_resources' arguments: DEPENDS is the function's own; PREFIX and
# other arguments that would misname resources are refused, with messages
# naming cquote_add_resources.
# Built with the Unix Makefiles and (when installed) the Ninja generators.
#
# Usage: resources_arguments.sh CMAKE CQUOTE_EMBED SOURCE_DIR
# CQUOTE_KEEP_WORK=1 keeps the work folder.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/resources_project.sh"

arguments() {
    local src=$work/arguments bin=$work/arguments-build
    mkdir -p "$src/assets"
    printf 'a\n' >"$src/assets/a.txt"
    # DEPENDS is the function's own: the target, of another folder, runs
    # first, and no resource is named after it. ALIGN reaches cquote-embed.
    mkdir -p "$src/sub"
    printf 'note\n' >"$src/note.in"
    cat >"$src/sub/CMakeLists.txt" <<'CMAKE'
add_custom_target(make_note
  COMMAND "${CMAKE_COMMAND}" -E copy "${CMAKE_SOURCE_DIR}/note.in" "${CMAKE_BINARY_DIR}/note.txt"
  BYPRODUCTS "${CMAKE_BINARY_DIR}/note.txt" VERBATIM)
CMAKE
    project "$src" C "add_subdirectory(sub)
cquote_add_resources(assets FILES assets/a.txt \"\${CMAKE_CURRENT_BINARY_DIR}/note.txt\" DEPENDS make_note
                     ALIGN 4096)
$(show show assets assets)"
    for generator in "${generators[@]}"; do
        if build "$src" "$bin-${generator// /-}" "$generator"; then
            lists "$generator: FILES ... DEPENDS make_note" "$bin-${generator// /-}/show" assets/a.txt note.txt
            check "$generator: ALIGN 4096 aligns the data unit's resources" grep -q \
                '^CQUOTE_DATA_ALIGNED(4096)$' "$bin-${generator// /-}/cquote_resources/assets/assets_data.c"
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
    refused "FILES assets/a.txt ALIGN 48"               "ALIGN \"48\" is not a power of two from 1 to 4096"
    refused "FILES assets/a.txt ALIGN 8192"             "ALIGN \"8192\" is not a power of two from 1 to 4096"

    # In a subfolder, the binary folder of the call's folder, which holds its
    # objects, is refused; a folder within it, of generated files, is taken.
    # sub_walks FOLDER: sub/ writes made/m.txt into its binary folder and
    # walks FOLDER, as CMake text.
    # shellcheck disable=SC2016 # CMake's variable, as CMake reads it
    sub_walks() {
        mkdir -p "$src/sub"
        printf '%s\n' 'file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/made/m.txt" "m\n")' \
            "cquote_add_resources(assets DIRECTORIES \"$1\")" >"$src/sub/CMakeLists.txt"
    }
    project "$src" C "add_subdirectory(sub)"
    # shellcheck disable=SC2016 # CMake's variable, as the call names it
    sub_walks '${CMAKE_CURRENT_BINARY_DIR}'
    stops "DIRECTORIES \${CMAKE_CURRENT_BINARY_DIR} in a subfolder" \
        "cquote_add_resources(assets ...): DIRECTORIES $src/build/sub holds the binary folder" -- \
        "$cmake" -S "$src" -B "$src/build" -DCQUOTE_EXECUTABLE="$embed"
    rm -rf "$src/build"
    # shellcheck disable=SC2016
    sub_walks '${CMAKE_CURRENT_BINARY_DIR}/made'
    check "DIRECTORIES \${CMAKE_CURRENT_BINARY_DIR}/made in a subfolder builds" \
        build_shown "$src" "$src/build" "${generators[0]}"
    rm -rf "$src/build" "$src/build.log" "$src/sub"
}

arguments
finish
