#!/usr/bin/env bash
# cquote_add_resources' library linked into a SHARED library that a program
# links, and into a MODULE that it dlopens, with position-independent code
# off in the project; two plugins, each built apart with a library of the
# namespace assets, loaded into one program, each find their own bytes.
# Built with the Unix Makefiles and (when installed) the Ninja generators,
# with the bytes in the data unit and then in object mode (OBJECTS), where
# the two plugins' objects hold data symbols of the same names.
#
# Usage: resources_shared_and_module.sh CMAKE CQUOTE_EMBED SOURCE_DIR
# CQUOTE_KEEP_WORK=1 keeps the work folder.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/resources_project.sh"

# shared_library [OBJECTS]: the projects, in folders of the mode's name.
shared_library() {
    local mode=${1:-} src=$work/shared${1:-} bin generator plugin
    mkdir -p "$src/assets"
    printf 'from the plugin' >"$src/assets/greeting.txt"
    project "$src" C "cquote_add_resources(assets FILES assets/greeting.txt $mode)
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
        bin=$work/shared$mode-${generator// /-}
        if ! build "$src" "$bin" "$generator"; then
            fail "$generator $mode: the shared library and the plugin do not build:"
            grep -m 5 -iE 'error|relocation' "$bin.log"
            continue
        fi
        check "$generator $mode: a program linked with the shared library" \
            [ "$("$bin/host")" = "from the plugin" ]
        check "$generator $mode: a plugin loaded with dlopen" \
            [ "$("$bin/host_dl" "$bin/$(cd "$bin" && ls ./*loaded*.so)")" = "from the plugin" ]
    done

    # Two plugins, built apart, each of its own namespace assets.
    generator=${generators[-1]}
    for plugin in a b; do
        mkdir -p "$work/$mode/plugin_$plugin/assets"
        printf 'from plugin %s' "$plugin" >"$work/$mode/plugin_$plugin/assets/greeting.txt"
        project "$work/$mode/plugin_$plugin" C "cquote_add_resources(assets DIRECTORIES assets $mode)
add_library(plugin_$plugin SHARED \"$fixtures/plugin.c\")
target_compile_definitions(plugin_$plugin PRIVATE PLUGIN_TEXT=plugin_${plugin}_text)
target_link_libraries(plugin_$plugin PRIVATE assets)
add_library(loaded_$plugin MODULE \"$fixtures/plugin.c\")
target_compile_definitions(loaded_$plugin PRIVATE PLUGIN_TEXT=plugin_text)
target_link_libraries(loaded_$plugin PRIVATE assets)"
        if ! build "$work/$mode/plugin_$plugin" "$work/$mode/plugin_$plugin-build" "$generator"; then
            fail "$mode plugin $plugin does not build:"
            tail -n 10 "$work/$mode/plugin_$plugin-build.log"
            return
        fi
    done
    local top=$work/$mode
    if ! cc -o "$top/two_plugins" "$fixtures/host.c" -DPLUGIN_A=plugin_a_text \
        -DPLUGIN_B=plugin_b_text -L"$top/plugin_a-build" -L"$top/plugin_b-build" \
        -lplugin_a -lplugin_b -Wl,-rpath,"$top/plugin_a-build:$top/plugin_b-build" \
        2>"$top/two_plugins.log"; then
        fail "$mode: the program of two plugins does not link: $(head -n 5 "$top/two_plugins.log")"
        return
    fi
    check "$mode: two linked plugins of one namespace each find their own bytes" \
        [ "$("$top/two_plugins" | tr '\n' '|')" = "from plugin a|from plugin b|" ]
    check "$mode: two plugins of one namespace loaded with dlopen each find their own bytes" \
        [ "$("$bin/host_dl" "$top"/plugin_a-build/*loaded_a.so "$top"/plugin_b-build/*loaded_b.so |
            tr '\n' '|')" = "from plugin a|from plugin b|" ]
    if [ -n "$mode" ]; then
        check "$mode: the plugin's library has the object" \
            [ -f "$top/plugin_a-build/cquote_resources/assets/assets_bytes.o" ]
        check "$mode: the plugin exports no data symbol" \
            eval "! nm -D --defined-only $top/plugin_a-build/*loaded_a.so | grep cquote_data"
    fi
}

shared_library
shared_library OBJECTS
finish
