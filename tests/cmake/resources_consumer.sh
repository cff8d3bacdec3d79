#!/usr/bin/env bash
# tests/fixtures/resources_consumer as a C, a C++ and a mixed project, with
# the package and with the tree, with each generator: nested folders, a
# generated input, a file added to a folder, the C and C++ interfaces,
# folder() of a name, of a name with a "/" at its end and of "", the NUL at
# the end, two libraries of their own namespace and prefix in one program,
# no start-up code, a change that rewrites and recompiles one library,
# installing the libraries and using them from another project.
#
# Usage: resources_consumer.sh CMAKE BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/installed_package.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../lib/resources_consumer_checks.sh"

# no_start_up_code BUILD: no object of the libraries has a section of code
# run at start-up.
no_start_up_code() {
    local library sections
    for library in "$1"/lib*.a; do
        sections=$(readelf -SW "$library" 2>"$log" | grep -E '\.init_array|\.ctors|\.preinit_array')
        if [ -z "$sections" ]; then pass; else
            fail "$(basename "$library") runs code at start-up: $sections"
        fi
    done
}

# resources_consumer GENERATOR LANGUAGES package|tree
resources_consumer() {
    local top=$work/$row src=$work/$row/project bin=$work/$row/build how=() built
    cp -R "$source_dir/tests/fixtures/resources_consumer" "$top"
    write_fixtures "$src/bytes"
    [ "$3" = tree ] && how=(-DCQUOTE_TREE="$source_dir") || how=(-DCMAKE_PREFIX_PATH="$prefix")
    step "configure" "$cmake" -S "$src" -B "$bin" -G "$1" -DCONSUMER_LANGUAGES="$2" "${how[@]}" &&
        step "build" "$cmake" --build "$bin" --parallel 8 || return
    check_resources "$top" "$bin" "first build"
    if [ -f "$bin/dump_cpp11" ]; then
        if "$bin/dump_cpp11" >"$log" 2>&1 && cmp -s "$log" <(expected_listing "$top" web | sed 's/ [0-9]*$//'); then
            pass
        else
            fail "the C declarations from C++11 do not list the resources"
        fi
    fi
    if command -v readelf >/dev/null; then no_start_up_code "$bin"; else skip "no readelf"; fi

    # One file changes: its library alone is written, once, and of the
    # libraries' units only its own is compiled again.
    change "$src/public/css/site.css"
    step "rebuild after a change" "$cmake" --build "$bin" || return
    written=$(grep -c "Writing the resource library" "$log")
    built=$(grep -E "Building (C|CXX) object .*_data\.c" "$log")
    if [ "$written" = 1 ] && grep -q "Writing the resource library site" "$log" &&
        [ "$(echo "$built" | grep -c .)" = 1 ] && echo "$built" | grep -q "site_data"; then
        pass
    else
        fail "a change of site.css wrote or compiled more than its library:" \
            "$(grep -E "Writing|Building" "$log")"
    fi
    # A file added to a folder, and a change of a generated file's input,
    # with no re-configure by hand.
    sleep 1
    printf 'export const added = "yes";\n' >"$src/public/js/added.js"
    change "$src/made.in"
    step "rebuild after an added file" "$cmake" --build "$bin" || return
    check_resources "$top" "$bin" "after an added file"

    # Installed, and used by a project that finds the libraries.
    step "install" "$cmake" --install "$bin" --prefix "$top/installed-prefix" &&
        step "configure the user of the installed libraries" env PATH="$(path_without_cquote)" \
            "$cmake" -S "$top/installed" -B "$top/installed-build" -G "$1" \
            -DCMAKE_PREFIX_PATH="$top/installed-prefix" &&
        step "build the user of the installed libraries" "$cmake" --build "$top/installed-build" ||
        return
    if "$top/installed-build/show_installed" www/public/index.html >"$work/$row.printed" 2>"$log" &&
        cmp -s "$work/$row.printed" "$src/public/index.html"; then
        pass
    else
        fail "the user of the installed library does not print www/public/index.html"
    fi
}

for generator in "${generators[@]}"; do
    g=${generator// /-}
    run_row "resources-C-CXX-package-$g" resources_consumer "$generator" "C;CXX" package
    run_row "resources-C-tree-$g" resources_consumer "$generator" C tree
    run_row "resources-CXX-package-$g" resources_consumer "$generator" CXX package
done
wait_rows
finish
