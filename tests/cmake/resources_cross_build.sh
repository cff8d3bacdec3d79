#!/usr/bin/env bash
# A MinGW-w64 cross build of tests/fixtures/resources_consumer with the host
# package, whose programs run under Wine (in a Wine prefix of the test's
# own, unless WINEPREFIX names one): every resource is its file.
#
# Usage: resources_cross_build.sh CMAKE BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/installed_package.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../lib/resources_consumer_checks.sh"

resources_cross() {
    local top=$work/$row src=$work/$row/project bin=$work/$row/build
    cp -R "$source_dir/tests/fixtures/resources_consumer" "$top"
    write_fixtures "$src/bytes"
    step "configure" "$cmake" -S "$src" -B "$bin" -G "${generators[-1]}" \
        -DCMAKE_TOOLCHAIN_FILE="$mingw" -Dcquote_DIR="$package_dir" &&
        step "build" "$cmake" --build "$bin" --parallel 8 || return
    if ! command -v "$wine" >/dev/null; then
        skip "wine is not installed: the Windows programs are built, not run"
        return
    fi
    [ -z "$own_wine_prefix" ] || step "wineboot" wineboot -i || return
    check_resources "$top" "$bin" "under Wine" "$wine"
}

if [ -n "$mingw" ]; then
    wine=$(command -v wine64 || command -v wine || echo wine)
    # A Wine prefix of the test's own, unless the caller gave one.
    own_wine_prefix=""
    if [ -z "${WINEPREFIX:-}" ] && command -v "$wine" >/dev/null; then
        export WINEPREFIX=$work/wine WINEARCH=win64 WINEDEBUG=-all
        own_wine_prefix=$WINEPREFIX
        wineserver -p >/dev/null 2>&1
    fi
    run_row resources-cross resources_cross
else
    skip "MinGW-w64 is not installed: no cross build of the resources"
fi
wait_rows
finish
