#!/usr/bin/env bash
# cquote_add_resources' BASE: a folder outside the source and binary
# folders keeps its structure when the paths are relative to BASE (two
# files of one name in different folders are both resources), EXCLUDE
# matches those paths, a file outside BASE is named as without it, and a
# BASE that is no folder stops the configure step. With Unix Makefiles and
# (when installed) Ninja.
#
# Usage: resources_base.sh CMAKE CQUOTE_EMBED SOURCE_DIR
# CQUOTE_KEEP_WORK=1 keeps the work folder.
set -u
# shellcheck source=../lib/resources_project.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/resources_project.sh"
ulimit -f 65536

shared=$work/shared/www
mkdir -p "$shared/css" "$shared/js" "$shared/drafts" "$work/app"
printf '<html>\n' >"$shared/index.html"
printf 'body {}\n' >"$shared/css/site.css"
printf 'var x;\n' >"$shared/js/site.css"
printf 'draft\n' >"$shared/drafts/note.txt"
printf 'app\n' >"$work/app/app.txt"

for generator in "${generators[@]}"; do
    bin=$work/build-${generator// /-}
    project "$work/app" C "cquote_add_resources(web BASE ../shared DIRECTORIES ../shared/www
  FILES app.txt EXCLUDE \"www/drafts/**\")
$(show show web web)"
    step "$generator: BASE builds" build_shown "$work/app" "$bin" "$generator" || continue
    lists "$generator: paths relative to BASE" "$bin/show" app.txt www/css/site.css www/index.html \
        www/js/site.css
    for path in css/site.css js/site.css index.html; do
        gives "$generator: www/$path" "$bin/show" "www/$path" "$shared/$path"
    done
done

project "$work/app" C "cquote_add_resources(web BASE nowhere DIRECTORIES ../shared/www)"
stops "a BASE that is no folder" "cquote_add_resources(web ...): BASE nowhere: no such folder" -- \
    "$cmake" -S "$work/app" -B "$work/build-refused" -DCQUOTE_EXECUTABLE="$embed"
finish
