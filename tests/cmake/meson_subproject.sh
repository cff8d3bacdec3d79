#!/usr/bin/env bash
# The Meson example (examples/meson), unchanged, with cquote as a subproject
# in its subprojects/ folder (this tree, with a wrap file that provides
# cquote-embed), through the changes of lib/build_system_example.sh: the
# cquote-embed that Meson builds there is the one the example's
# find_program finds and runs. That program prints this tree's version and
# writes the bytes this build's cquote-embed writes, from the same templates;
# a cross build to Windows (with MinGW-w64, when installed) runs one built
# for the build machine, and in object mode writes the COFF object that
# Meson's names of the host (windows, x86_64) ask for, which the program
# links. The sources meson.build lists are those the CMake lists name.
#
# Usage: meson_subproject.sh CQUOTE_EMBED SOURCE_DIR VERSION TEMPLATE_DIR
# CQUOTE_EMBED is this build's, VERSION the one it prints, TEMPLATE_DIR the
# folder of this build's template literals (src/embed/templates in the
# build). Exits 77 (skipped) when meson or ninja is not installed.
set -u
example="meson"
tools=(meson ninja)
. "$(dirname "${BASH_SOURCE[0]}")/../lib/build_system_example.sh"
cmake_embed=$1
version=$3
template_dir=$4

# --- The source lists ----------------------------------------------------------
# cmake_sources / meson_sources: the files under src/ each build compiles,
# templates included, one a line.
cmake_sources() {
    local lists component
    for lists in "$source_dir"/src/*/CMakeLists.txt; do
        component=src/$(basename "$(dirname "$lists")")
        grep -v '^set(templates ' "$lists" | grep -oE '\b[A-Za-z0-9_]+\.cpp\b' | sed "s|^|$component/|"
        sed -n 's/^set(templates \(.*\))$/\1/p' "$lists" | tr ' ' '\n' | sed "s|^|$component/templates/|"
    done | sort -u
}
meson_sources() {
    grep -oE "'src/[A-Za-z0-9_/]+\.cpp'" "$source_dir/meson.build" | tr -d "'"
    sed -n "/^foreach template : \[/,/\]/p" "$source_dir/meson.build" |
        grep -oE "'[A-Za-z0-9_.]+'" | tr -d "'" | sed 's|^|src/embed/templates/|'
}
check "meson.build lists the sources the CMake lists name: $(diff <(cmake_sources) <(meson_sources | sort -u))" \
    cmp -s <(cmake_sources) <(meson_sources | sort -u)
check "meson.build's version is CMakeLists.txt's, $version" \
    grep -qF "version: '$version'," "$source_dir/meson.build"

# --- The example, with cquote as its subproject ----------------------------------
# The tree as the subproject's folder, and the wrap file that says which
# program it provides: find_program('cquote-embed') falls back to it.
mkdir "$src/subprojects"
ln -s "$source_dir" "$src/subprojects/cquote"
printf '[wrap-file]\ndirectory = cquote\n\n[provide]\nprogram_names = cquote-embed\n' \
    >"$src/subprojects/cquote.wrap"
check "the example is unchanged" diff -r -x subprojects "$source_dir/examples/meson" "$src"

meson_layout
# The subproject is taken even where a cquote-embed is installed.
step "meson setup" meson setup --wrap-mode=nodownload --force-fallback-for=cquote "$build" "$src" || {
    finish
    exit
}
first_build

# The cquote-embed that ran is the subproject's, of this tree's version.
embed=$build/subprojects/cquote/cquote-embed
check "the build runs the subproject's cquote-embed" \
    grep -qF "subprojects/cquote/cquote-embed " <(ninja -C "$build" -t commands show)
check "the subproject's cquote-embed prints version $version" \
    test "$("$embed" --version)" = "cquote-embed $version"
# Its templates are those of the CMake build, byte for byte, and so are the
# resource library's outputs.
for template in "$template_dir"/*.inc; do
    check "the Meson build makes $(basename "$template") as the CMake build does" \
        cmp -s "$template" "$build/subprojects/cquote/$(basename "$template")"
done
mkdir "$work/cmake-outputs"
if "$cmake_embed" --resources assets --base "$src" --output-dir "$work/cmake-outputs" -- "$src/assets"; then
    for output in assets.h assets_data.c; do
        check "the subproject's cquote-embed writes $output as this build's does" \
            cmp -s "$work/cmake-outputs/$output" "$build/$output"
    done
else
    fail "this build's cquote-embed did not write the resource library"
fi
later_builds

# --- A cross build ---------------------------------------------------------------
# To Windows with MinGW-w64: the example's program is a Windows program, the
# subproject's cquote-embed one for the build machine, which the build runs.
mingw=x86_64-w64-mingw32
if ! command -v "$mingw-gcc" >/dev/null || ! command -v "$mingw-g++" >/dev/null; then
    skip "the cross build: MinGW-w64 is not installed"
else
    cat >"$work/mingw.ini" <<EOF
[binaries]
c = '$mingw-gcc'
cpp = '$mingw-g++'
ar = '$mingw-ar'
strip = '$mingw-strip'
windres = '$mingw-windres'

[host_machine]
system = 'windows'
cpu_family = 'x86_64'
cpu = 'x86_64'
endian = 'little'
EOF
    cross=$work/cross
    if step "cross build: meson setup" meson setup --wrap-mode=nodownload --force-fallback-for=cquote \
        --cross-file "$work/mingw.ini" "$cross" "$src" && step "cross build" ninja -C "$cross"; then
        check "cross build: the example's program is a Windows program" \
            test "$(head -c 2 "$cross/show.exe")" = MZ
        check "cross build: the subproject's cquote-embed runs here" \
            test "$("$cross/subprojects/cquote/cquote-embed" --version)" = "cquote-embed $version"
        check "cross build: the include file is the native build's" cmp -s "$include" "$cross/poem.txt.inc"
        if step "cross build in object mode: meson configure" meson configure "$cross" -Dobjects=true &&
            step "cross build in object mode" ninja -C "$cross"; then
            check_windows_program "cross build in object mode" "$cross/show.exe" "$cross/assets_bytes.obj"
        fi
    fi
fi

finish
