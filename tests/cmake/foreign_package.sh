#!/usr/bin/env bash
# A package built for another machine (the ZIP's, a Windows program) in a
# native build: with no cquote on PATH the configure step says what the
# package is built for; with one, the conversion falls back to it.
#
# Usage: foreign_package.sh CMAKE BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/installed_package.sh"

foreign_package() {
    local src=$work/$row-src foreign=$work/$row-package
    cp -R "$source_dir/examples/cmake" "$src"
    # The ZIP's package: a Windows program, which does not run here.
    cp -R "$prefix" "$foreign"
    sed -i 's|CQUOTE_BUILT_FOR "[^"]*"|CQUOTE_BUILT_FOR "Windows-x86_64"|' \
        "$foreign/${package_dir#"$prefix"/}/cquoteConfig.cmake"
    fake_windows_program "$foreign/bin/cquote"
    fails_naming "no cquote on PATH" "the cquote package found is built for Windows-x86_64" \
        env PATH="$(path_without_cquote)" "$cmake" -S "$src" -B "$work/$row-build" \
        -DCMAKE_PREFIX_PATH="$foreign"
    # The conversion falls back to this machine's cquote, as a cross build does.
    PATH=$prefix/bin:$(path_without_cquote) step "configure, cquote on PATH" \
        "$cmake" -S "$src" -B "$work/$row-build" -DCMAKE_PREFIX_PATH="$foreign" &&
        step "build" "$cmake" --build "$work/$row-build" || return
    prints_file "cquote on PATH" "$work/$row-build/print_poem" "$src/text/poem.txt"
}

run_row foreign-package foreign_package
wait_rows
finish
