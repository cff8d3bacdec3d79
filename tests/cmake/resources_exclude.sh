#!/usr/bin/env bash
# cquote_add_resources' EXCLUDE globs leave resources out.
# Built with the Unix Makefiles and (when installed) the Ninja generators.
#
# Usage: resources_exclude.sh CMAKE CQUOTE_EMBED SOURCE_DIR
# CQUOTE_KEEP_WORK=1 keeps the work folder.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/resources_project.sh"

exclude() {
    local src=$work/exclude bin=$work/exclude-build
    mkdir -p "$src/site/js/lib" "$src/site/drafts/old"
    touch "$src/site/index.html" "$src/site/app.js.map" "$src/site/js/app.js" \
        "$src/site/js/app.js.map" "$src/site/js/lib/x.js.map" "$src/site/drafts/a.html" \
        "$src/site/drafts/old/b.html" "$src/site/notes.tmp" "$src/site/js/n.tmp"
    project "$src" C "cquote_add_resources(assets PREFIX www DIRECTORIES site
  EXCLUDE \"**/*.map\" \"www/site/drafts/**\" \"www/site/*.tmp\")
$(show show assets assets)"
    if build "$src" "$bin" "${generators[-1]}"; then
        lists "EXCLUDE" "$bin/show" www/site/index.html www/site/js/app.js www/site/js/n.tmp
    else
        fail "EXCLUDE does not build: $(tail -n 5 "$bin.log")"
    fi
}

exclude
finish
