#!/usr/bin/env bash
# A conversion that fails after writing part of its include file, with each
# generator and Ninja Multi-Config: the build fails, and the next build once
# the conversion succeeds converts again, from clean and after a change.
#
# Usage: literals_failed_conversion.sh CMAKE BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/installed_package.sh"

# The CMake example, with the function alone (no cquote::cquote, so that
# CQUOTE_EXECUTABLE converts) and a cquote that, while a marker file exists,
# writes the first line of its output, a literal that compiles, and fails.
# The build fails, and once the marker is gone the next build converts
# again: from clean, and after a change of the file.
failed_conversion() {
    local src=$work/$row-src bin=$work/$row-build marker=$work/$row-marker
    local wrapper=$work/$row-cquote program=$work/$row-build/print_poem
    [ "$1" = "Ninja Multi-Config" ] && program=$bin/Debug/print_poem
    cp -R "$source_dir/examples/cmake" "$src"
    sed -i "s|^find_package(cquote.*|include(\"$package_dir/cquoteLiterals.cmake\")|" \
        "$src/CMakeLists.txt"
    cat >"$wrapper" <<SH
#!/bin/sh
if [ -e "$marker" ] && [ \$# = 2 ]; then
    "$prefix/bin/cquote" "\$1" | head -n 1 >"\$2"
    exit 1
fi
exec "$prefix/bin/cquote-embed" "\$@"
SH
    chmod +x "$wrapper"
    # The configure step's probe conversion succeeds.
    step "configure" "$cmake" -S "$src" -B "$bin" -G "$1" -DCQUOTE_EXECUTABLE="$wrapper" || return
    touch "$marker"
    local round
    for round in "from clean" "after a change"; do
        if "$cmake" --build "$bin" >"$log" 2>&1; then
            fail "$round: the build succeeded while the conversion failed"
        else
            pass
        fi
        rm "$marker"
        step "$round: build once the conversion succeeds" "$cmake" --build "$bin" || return
        prints_file "$round" "$program" "$src/text/poem.txt"
        change "$src/text/poem.txt"
        touch "$marker"
    done
}

for generator in "${generators[@]}"; do
    g=${generator// /-}
    run_row "failed-conversion-$g" failed_conversion "$generator"
done
if command -v ninja >/dev/null; then
    run_row failed-conversion-Ninja-Multi-Config failed_conversion "Ninja Multi-Config"
fi
wait_rows
finish
