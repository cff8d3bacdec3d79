#!/usr/bin/env bash
# cquote_add_resources(... MANIFEST <file>): the build writes the manifest
# beside the library, relative to the binary folder or absolute, with the
# bytes in the data unit and in OBJECTS; it lists what the program finds,
# with each file's source relative to its base. A changed file rewrites it,
# and a build after a build has nothing to do; a target can depend on it.
# A MANIFEST that is no file name stops the configure step.
# Built with the Unix Makefiles and (when installed) the Ninja generators.
#
# Usage: resources_manifest.sh CMAKE CQUOTE_EMBED SOURCE_DIR
# CQUOTE_KEEP_WORK=1 keeps the work folder.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/resources_project.sh"
command -v python3 >/dev/null || skip "python3 is not installed"

src=$work/manifest
mkdir -p "$src/assets/css"
printf 'body {}\n' >"$src/assets/css/site.css"
printf '<p>hello</p>\n' >"$src/assets/index.html"

# not COMMAND...: COMMAND fails.
not() { ! "$@"; }

# manifest_lists LABEL MANIFEST PATH...: MANIFEST lists the resources
# PATH..., each with its file's size and digest, and its source the same
# path without the prefix "static/".
manifest_lists() {
    local label=$1 manifest=$2 problems
    shift 2
    if problems=$(python3 - "$src" "$manifest" "$@" <<'PYTHON'
import hashlib, json, sys
source, manifest, paths = sys.argv[1], sys.argv[2], sys.argv[3:]
expected = []
for path in sorted(paths):
    data = open(f"{source}/{path.removeprefix('static/')}", "rb").read()
    expected.append({"path": path, "size": len(data), "sha256": hashlib.sha256(data).hexdigest(),
                     "source": path.removeprefix("static/")})
got = json.load(open(manifest))
if got != {"resources": expected}:
    print(f"{got} is not {expected}")
    sys.exit(1)
PYTHON
    ); then
        pass
    else
        fail "$label: $problems"
    fi
}

for generator in "${generators[@]}"; do
    g=${generator// /-}
    for mode in unit OBJECTS; do
        objects=""
        [ "$mode" = OBJECTS ] && objects=OBJECTS
        bin=$work/build-$g-$mode
        # One manifest relative to the binary folder, one absolute; a target
        # that copies the first shows it is an output of the library's rule.
        project "$src" C "cquote_add_resources(assets DIRECTORIES assets MANIFEST manifests/assets.json $objects)
cquote_add_resources(web PREFIX static DIRECTORIES assets MANIFEST \"$work/web-$g-$mode.json\")
$(show show assets assets)
$(show show_web web web)
add_custom_command(OUTPUT copied.json
  COMMAND \"\${CMAKE_COMMAND}\" -E copy manifests/assets.json copied.json
  DEPENDS \"\${CMAKE_CURRENT_BINARY_DIR}/manifests/assets.json\")
add_custom_target(copy_manifest ALL DEPENDS copied.json)"
        label="$generator, $mode"
        if ! build_shown "$src" "$bin" "$generator"; then
            fail "$label: the build failed"
            continue
        fi
        lists "$label: the program" "$bin/show" assets/css/site.css assets/index.html
        manifest_lists "$label: MANIFEST relative to the binary folder" "$bin/manifests/assets.json" \
            assets/css/site.css assets/index.html
        manifest_lists "$label: MANIFEST absolute, with PREFIX" "$work/web-$g-$mode.json" \
            static/assets/css/site.css static/assets/index.html
        check "$label: a target that depends on the manifest" cmp "$bin/manifests/assets.json" "$bin/copied.json"
        rebuild_shown "$bin" || fail "$label: the second build failed"
        check "$label: a build after a build runs nothing" \
            not grep -q "Writing the resource library" "$bin.log"
        printf '<p>changed</p>\n' >"$src/assets/index.html"
        rebuild_shown "$bin" || fail "$label: the build after a change failed"
        manifest_lists "$label: a changed file rewrites the manifest" "$bin/manifests/assets.json" \
            assets/css/site.css assets/index.html
        check "$label: ... and what depends on it" cmp "$bin/manifests/assets.json" "$bin/copied.json"
        printf '<p>hello</p>\n' >"$src/assets/index.html"
    done
done

for value in '""' '"a;b"'; do
    project "$src" C "cquote_add_resources(assets DIRECTORIES assets MANIFEST $value)"
    stops "MANIFEST $value" "cquote_add_resources(assets ...): MANIFEST takes the name of a file" -- \
        "$cmake" -S "$src" -B "$work/refused" -DCQUOTE_EXECUTABLE="$embed"
    rm -rf "$work/refused"
done

finish
