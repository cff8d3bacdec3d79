#!/usr/bin/env bash
# cquote_add_resources' library linked into a SHARED library that a program
# links, and into a MODULE that it dlopens, with position-independent code
# off in the project; two plugins, each built apart with a library of the
# namespace assets, loaded into one program, each find their own bytes.
# Built with the Unix Makefiles and (when installed) the Ninja generators.
#
# Usage: resources_shared_and_module.sh CMAKE CQUOTE_EMBED SOURCE_DIR
# CQUOTE_KEEP_WORK=1 keeps the work folder.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/resources_project.sh"

shared_library() {
    local src=$work/shared bin generator plugin
    mkdir -p "$src/assets"
    printf 'from the plugin' >"$src/assets/greeting.txt"
    project "$src" C "cquote_add_resources(assets FILES assets/greeting.txt)
set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
add_library(plugin SHARED \"$fixtures/plugin.c\")
target_compile_definitions(plugin PRIVATE PLUGIN_TEXT=plugin_text)
target_link_libraries(plugin PRIVATE assets)
add_library(loaded MODULE \"$fixtures/plugin.c\")
target_compile_definitions(loaded PRIVATE PLUGIN_TEXT=plugin_text)
target_link_libraries(loaded PRIVATE assets)
add_executable(host \"$fixtures/host.c\")
target_compile_definitions(host PRIVATE PLUGIN_A=plugin_text)
target_link_libraries(host PRIVATE plugin)
add_executable(host_dl \"$fixtures/host.c\")
target_compile_definitions(host_dl PRIVATE HOST_DLOPEN)
target_link_libraries(host_dl PRIVATE \${CMAKE_DL_LIBS})"
    for generator in "${generators[@]}"; do
        bin=$work/shared-${generator// /-}
        if ! build "$src" "$bin" "$generator"; then
            fail "$generator: the shared library and the plugin do not build:"
            grep -m 5 -iE 'error|relocation' "$bin.log"
            continue
        fi
        check "$generator: a program linked with the shared library" \
            [ "$("$bin/host")" = "from the plugin" ]
        check "$generator: a plugin loaded with dlopen" \
            [ "$("$bin/host_dl" "$bin/$(cd "$bin" && ls ./*loaded*.so)")" = "from the plugin" ]
    done

    # Two plugins, built apart, each of its own namespace assets.
    generator=${generators[-1]}
    for plugin in a b; do
        mkdir -p "$work/plugin_$plugin/assets"
        printf 'from plugin %s' "$plugin" >"$work/plugin_$plugin/assets/greeting.txt"
        project "$work/plugin_$plugin" C "cquote_add_resources(assets DIRECTORIES assets)
add_library(plugin_$plugin SHARED \"$fixtures/plugin.c\")
target_compile_definitions(plugin_$plugin PRIVATE PLUGIN_TEXT=plugin_${plugin}_text)
target_link_libraries(plugin_$plugin PRIVATE assets)
add_library(loaded_$plugin MODULE \"$fixtures/plugin.c\")
target_compile_definitions(loaded_$plugin PRIVATE PLUGIN_TEXT=plugin_text)
target_link_libraries(loaded_$plugin PRIVATE assets)"
        if ! build "$work/plugin_$plugin" "$work/plugin_$plugin-build" "$generator"; then
            fail "plugin $plugin does not build:"
            tail -n 10 "$work/plugin_$plugin-build.log"
            return
        fi
    done
    if ! cc -o "$work/two_plugins" "$fixtures/host.c" -DPLUGIN_A=plugin_a_text \
        -DPLUGIN_B=plugin_b_text -L"$work/plugin_a-build" -L"$work/plugin_b-build" \
        -lplugin_a -lplugin_b -Wl,-rpath,"$work/plugin_a-build:$work/plugin_b-build" \
        2>"$work/two_plugins.log"; then
        fail "the program of two plugins does not link: $(head -n 5 "$work/two_plugins.log")"
        return
    fi
    check "two linked plugins of one namespace each find their own bytes" \
        [ "$("$work/two_plugins" | tr '\n' '|')" = "from plugin a|from plugin b|" ]
    check "two plugins of one namespace loaded with dlopen each find their own bytes" \
        [ "$("$bin/host_dl" "$work"/plugin_a-build/*loaded_a.so "$work"/plugin_b-build/*loaded_b.so |
            tr '\n' '|')" = "from plugin a|from plugin b|" ]
}

shared_library
finish
