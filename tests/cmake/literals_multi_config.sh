#!/usr/bin/env bash
# Ninja Multi-Config: each configuration's program prints its file, and a
# switch of configuration converts nothing again.
#
# Usage: literals_multi_config.sh CMAKE BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/installed_package.sh"

multi_config() {
    local src=$work/$row-src bin=$work/$row-build config
    tree_project "$src" add_subdirectory
    step "configure" "$cmake" -S "$src" -B "$bin" -G "Ninja Multi-Config" || return
    for config in Debug Release; do
        step "build $config" "$cmake" --build "$bin" --config "$config" --target print_poem \
            --parallel 8 || return
        prints_file "$config" "$bin/$config/print_poem" "$src/text/poem.txt"
    done
    step "build Debug again" "$cmake" --build "$bin" --config Debug --target print_poem || return
    if grep -q "Converting" "$log"; then fail "switching back to Debug converted again"; else pass; fi
}

if command -v ninja >/dev/null; then
    run_row multi-config multi_config
else
    skip "ninja is not installed: no Ninja Multi-Config build"
fi
wait_rows
finish
