#!/usr/bin/env bash
# A resource library of cquote-embed --resources, built with -fPIC into two
# plugins (shared libraries) with a library of one namespace each: a program
# that links both, and one that loads both with dlopen, each find their own
# bytes; nothing of the resource libraries is exported. Both with the bytes
# in the data unit and in object mode (--objects), where the two plugins'
# objects hold data symbols of the same names, which each keeps to itself.
#
# Usage: resources_private_to_plugins.sh CQUOTE_EMBED SOURCE_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/embed_resources_common.sh"

# shared_libraries [--objects]: the plugins, the program and the loader,
# in a folder of their own.
shared_libraries() {
    local who objects=()
    mkdir -p "$work/mode${1:-}" && cd "$work/mode${1:-}" || return
    for who in 1 2; do
        mkdir -p "plugin_$who/files"
        echo "plugin $who" | tr -d '\n' >"plugin_$who/files/who.txt"
        "$embed" --resources assets "$@" --base "plugin_$who/files" --output-dir "plugin_$who" \
            "plugin_$who/files" || { fail "plugin $who: cquote-embed failed"; return; }
        # The resource library as a static archive of position-independent
        # code (and in object mode the object), linked into the plugin, a
        # shared library.
        [ $# = 0 ] || objects=("plugin_$who/assets_bytes.o")
        if ! {
            gcc -std=c11 "${strict[@]}" -fPIC -c "plugin_$who/assets_data.c" -o "plugin_$who/data.o" &&
                ar rcs "plugin_$who/libassets.a" "plugin_$who/data.o" "${objects[@]}" &&
                g++ -std=c++17 "${strict[@]}" -O0 -fPIC -shared "-DPLUGIN=plugin_$who" \
                    -I"plugin_$who" "$programs/plugin.cpp" -L"plugin_$who" -lassets \
                    -o "$PWD/libplugin_$who.so"
        } >"plugin_$who.log" 2>&1; then
            fail "plugin $who does not build: $(head -n 5 "plugin_$who.log")"
            return
        fi
    done
    if gcc -std=c11 "${strict[@]}" "$programs/linked.c" -L"$PWD" -lplugin_1 -lplugin_2 \
        -Wl,-rpath,"$PWD" -o linked >link.log 2>&1; then
        ./linked >linked.out 2>&1
        if [ "$(cat linked.out)" = "$(printf 'plugin 1 plugin 1\nplugin 2 plugin 2')" ]; then
            pass
            echo "ok: ${1:-literals}: a program linking two plugins: each finds its own resources"
        else
            fail "a program linking two plugins: $(cat linked.out)"
        fi
    else
        fail "the program linking the plugins does not link: $(head -n 5 link.log)"
    fi
    if gcc -std=c11 "${strict[@]}" "$programs/load.c" -ldl -o load >load.log 2>&1; then
        ./load "$PWD/libplugin_1.so" "$PWD/libplugin_2.so" >load.out 2>&1
        if [ "$(cat load.out)" = "$(printf 'plugin 1 plugin 1\nplugin 2 plugin 2')" ]; then
            pass
            echo "ok: ${1:-literals}: two plugins loaded with dlopen: each finds its own resources"
        else
            fail "two plugins loaded with dlopen: $(cat load.out)"
        fi
    else
        fail "the loader does not build: $(head -n 5 load.log)"
    fi
    # Nothing of the resource libraries is exported.
    if nm -D --defined-only "$PWD/libplugin_1.so" | grep -q assets; then
        fail "the plugin exports its resources: $(nm -D --defined-only "$PWD/libplugin_1.so" | grep assets)"
    else
        pass
    fi
}

shared_libraries
shared_libraries --objects
finish_skipped
