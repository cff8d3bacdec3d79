#!/usr/bin/env bash
# Ninja Multi-Config with cquote added from the source tree, so that each
# configuration builds its own cquote-embed and writes its own resource
# library: every configuration's program finds its resources, and with
# MANIFEST $<CONFIG>/... its own manifest; a build of every configuration
# at once (CMAKE_CROSS_CONFIGS) works, and a switch of configuration runs
# cquote-embed no more. One MANIFEST path for every configuration, which
# would be the output of a rule in each, stops the configure step.
#
# Usage: resources_multi_config.sh CMAKE BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/installed_package.sh"
for tool in ninja python3; do
    if ! command -v "$tool" >/dev/null; then
        skip "$tool is not installed: no Ninja Multi-Config build"
        finish
        exit
    fi
done

# project FOLDER MANIFEST: a project that adds cquote from the tree and
# makes the library assets of its folder assets/, with MANIFEST.
project() {
    mkdir -p "$1/assets/css"
    printf 'body {}\n' >"$1/assets/css/site.css"
    printf '<p>\n' >"$1/assets/index.html"
    cat >"$1/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.21)
project(multi_config_resources LANGUAGES C)
add_subdirectory("$source_dir" cquote)
cquote_add_resources(assets DIRECTORIES assets MANIFEST "$2")
add_executable(show "$source_dir/tests/fixtures/resources_build/show.c")
target_link_libraries(show PRIVATE assets)
target_compile_definitions(show PRIVATE RES_NS=assets [[RES_HEADER="assets.h"]])
CMAKE
}

# lists_assets LABEL MANIFEST: MANIFEST lists the two resources.
lists_assets() {
    check "$1" python3 -c '
import json, sys
paths = [entry["path"] for entry in json.load(open(sys.argv[1]))["resources"]]
sys.exit(paths != ["assets/css/site.css", "assets/index.html"])' "$2"
}

multi_config() {
    local src=$work/$row-src bin=$work/$row-build config
    project "$src" "\$<CONFIG>/assets.json"
    step "configure" "$cmake" -S "$src" -B "$bin" -G "Ninja Multi-Config" \
        -DCMAKE_CROSS_CONFIGS=all || return
    for config in Debug Release; do
        step "build $config" "$cmake" --build "$bin" --config "$config" --target show \
            --parallel 8 || return
        if [ "$("$bin/$config/show" | tr '\0' ' ')" = "assets/css/site.css assets/index.html " ]; then
            pass
        else
            fail "$config: show does not list the two resources"
        fi
        lists_assets "$config: its own manifest" "$bin/$config/assets.json"
    done
    step "build Debug again" "$cmake" --build "$bin" --config Debug --target show || return
    if grep -q "Writing the resource library" "$log"; then
        fail "switching back to Debug wrote the library again"
    else
        pass
    fi
    step "build every configuration at once" "$cmake" --build "$bin" --config Debug \
        --target show:all --parallel 8 || return
    lists_assets "RelWithDebInfo, built with the others: its own manifest" \
        "$bin/RelWithDebInfo/assets.json"
}

one_manifest() {
    local src=$work/$row-src
    project "$src" "assets.json"
    if "$cmake" -S "$src" -B "$work/$row-build" -G "Ninja Multi-Config" >"$log" 2>&1; then
        fail "one MANIFEST for every configuration: configured"
    else
        check "one MANIFEST for every configuration: refused, saying to name the configuration" \
            grep -q 'put \$<CONFIG> in its path' <(tr -s ' \n' '  ' <"$log")
    fi
}

run_row multi-config multi_config
run_row one-manifest one_manifest
wait_rows
finish
