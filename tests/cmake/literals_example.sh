#!/usr/bin/env bash
# The CMake example (examples/cmake) built against the installed package,
# and with cquote added from the source tree by add_subdirectory and by
# FetchContent, with each generator: the program prints its embedded file
# byte for byte, and again after the file has changed.
#
# Usage: literals_example.sh CMAKE BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/installed_package.sh"

package_example() {
    local src=$work/$row-src bin=$work/$row-build generated
    cp -R "$source_dir/examples/cmake" "$src"
    step "configure" "$cmake" -S "$src" -B "$bin" -G "$1" -DCMAKE_PREFIX_PATH="$prefix" &&
        step "build" "$cmake" --build "$bin" || return
    prints_file "first build" "$bin/print_poem" "$src/text/poem.txt"
    generated=$bin/cquote_literals/print_poem/text/poem.txt.inc
    same_bytes "the include file" "$generated" <("$prefix/bin/cquote" "$src/text/poem.txt")
    change "$src/text/poem.txt"
    step "rebuild" "$cmake" --build "$bin" || return
    prints_file "after a change" "$bin/print_poem" "$src/text/poem.txt"
}

tree_example() {
    local src=$work/$row-src bin=$work/$row-build
    tree_project "$src" "$2"
    step "configure" "$cmake" -S "$src" -B "$bin" -G "$1" &&
        step "build" "$cmake" --build "$bin" --target print_poem --parallel 8 || return
    prints_file "$2" "$bin/print_poem" "$src/text/poem.txt"
}

for generator in "${generators[@]}"; do
    g=${generator// /-}
    run_row "package-$g" package_example "$generator"
    run_row "add_subdirectory-$g" tree_example "$generator" add_subdirectory
    run_row "FetchContent-$g" tree_example "$generator" FetchContent
done
wait_rows
finish
