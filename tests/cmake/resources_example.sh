#!/usr/bin/env bash
# The resources example (examples/resources) built against the installed
# package with each generator: show lists the files of assets/ in path
# order, prints one as it is, and finds no folder.
#
# Usage: resources_example.sh CMAKE BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/installed_package.sh"

resources_example() {
    local src=$work/$row-src bin=$work/$row-build
    cp -R "$source_dir/examples/resources" "$src"
    step "configure" "$cmake" -S "$src" -B "$bin" -G "$1" -DCMAKE_PREFIX_PATH="$prefix" &&
        step "build" "$cmake" --build "$bin" || return
    if "$bin/show" >"$work/$row.listing" 2>"$log" &&
        [ "$(awk '{ print $2 }' "$work/$row.listing")" = "$(cd "$src" && find assets -type f | LC_ALL=C sort)" ]; then
        pass
    else
        fail "show does not list the files of assets/ in path order: $(cat "$work/$row.listing")"
    fi
    if "$bin/show" assets/sql/orders.sql >"$work/$row.printed" 2>"$log" &&
        cmp -s "$work/$row.printed" "$src/assets/sql/orders.sql"; then
        pass
    else
        fail "show does not print assets/sql/orders.sql as it is"
    fi
    if "$bin/show" assets/sql >/dev/null 2>&1; then fail "show found a folder"; else pass; fi
}

for generator in "${generators[@]}"; do
    g=${generator// /-}
    run_row "resources-example-$g" resources_example "$generator"
done
wait_rows
finish
