#!/usr/bin/env bash
# cquote_add_resources: two calls of one namespace (web-assets and
# web_assets, or one NAMESPACE twice) stop configure naming both; distinct
# namespaces of one build are fine.
# Built with the Unix Makefiles and (when installed) the Ninja generators.
#
# Usage: resources_namespaces.sh CMAKE CQUOTE_EMBED SOURCE_DIR
# CQUOTE_KEEP_WORK=1 keeps the work folder.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/resources_project.sh"

namespaces() {
    local src=$work/namespaces
    mkdir -p "$src/assets" "$src/sub"
    : >"$src/assets/a.txt"
    # one_namespace FIRST SECOND: the call FIRST, and the call SECOND in the
    # folder sub, each of its library's name, are of one namespace: configure
    # stops, naming both.
    one_namespace() {
        local first=$1 second=$2
        project "$src" C "$first
add_subdirectory(sub)"
        printf '%s\n' "$second" >"$src/sub/CMakeLists.txt"
        stops "$first and $second" "${first%% *} ...) in $src " "${second%% *} ...) in $src/sub" -- \
            "$cmake" -S "$src" -B "$work/namespaces-build" -DCQUOTE_EXECUTABLE="$embed"
        rm -rf "$work/namespaces-build"
    }
    one_namespace "cquote_add_resources(web-assets DIRECTORIES assets)" \
        "cquote_add_resources(web_assets DIRECTORIES ../assets)"
    one_namespace "cquote_add_resources(one NAMESPACE shared DIRECTORIES assets)" \
        "cquote_add_resources(two NAMESPACE shared DIRECTORIES ../assets)"
    one_namespace "cquote_add_resources(shared DIRECTORIES assets)" \
        "cquote_add_resources(other NAMESPACE shared DIRECTORIES ../assets)"
    # Distinct namespaces of one build are fine.
    project "$src" C "cquote_add_resources(web-assets DIRECTORIES assets)
cquote_add_resources(web_assets NAMESPACE web_assets_2 DIRECTORIES assets)
$(show show_1 web-assets web_assets)
$(show show_2 web_assets web_assets_2)"
    if build "$src" "$work/namespaces-build" "${generators[-1]}"; then
        lists "two namespaces of their own" "$work/namespaces-build/show_2" assets/a.txt
    else
        fail "two libraries of their own namespaces do not build: $(tail -n 5 "$work/namespaces-build.log")"
    fi
}

namespaces
finish
