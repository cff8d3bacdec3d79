#!/usr/bin/env bash
# cquote_add_resources(... MAX_SIZE <bytes> MAX_FILE_SIZE <bytes>): within
# the budgets the library builds; over one, the build fails with
# cquote-embed's lines naming the library and its largest files, and leaves
# no data unit; a budget that is not a size stops the configure step.
#
# Usage: resources_budget.sh CMAKE CQUOTE_EMBED SOURCE_DIR
# CQUOTE_KEEP_WORK=1 keeps the work folder.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/resources_project.sh"

src=$work/budget
mkdir -p "$src/assets"
head -c 3000 /dev/zero >"$src/assets/small.bin"
head -c 5000 /dev/zero >"$src/assets/large.bin"

# budgets ARGUMENTS: the project's one library, with ARGUMENTS.
budgets() {
    project "$src" C "cquote_add_resources(assets DIRECTORIES assets $1)
$(show show assets assets)"
}

for generator in "${generators[@]}"; do
    bin=$work/build-${generator// /-}
    budgets "MAX_SIZE 8000 MAX_FILE_SIZE 5000"
    if build "$src" "$bin" "$generator"; then
        lists "$generator: at the budgets" "$bin/show" assets/large.bin assets/small.bin
    else
        fail "$generator: at the budgets, the build fails: $(tail -n 5 "$bin.log")"
    fi
    rm -rf "$bin"
    budgets "MAX_SIZE 7K MAX_FILE_SIZE 4K"
    if build "$src" "$bin" "$generator"; then
        fail "$generator: over the budgets, the build succeeds"
    else
        check "$generator: over MAX_SIZE, the library's line" \
            grep -q "^cquote-embed: assets: 7.8 KiB over the budget of 7 KiB$" "$bin.log"
        check "$generator: over MAX_FILE_SIZE, the file's line" \
            grep -q "^cquote-embed: assets: 1 file over the budget of 4 KiB for each file$" "$bin.log"
        check "$generator: the largest file named" grep -q "^cquote-embed:   assets/large.bin: 4.9 KiB$" "$bin.log"
        check "$generator: no data unit written" test ! -e "$bin/cquote_resources/assets/assets_data.c"
    fi
    rm -rf "$bin"
done

for budget in "MAX_SIZE 1MB" "MAX_FILE_SIZE -1" "MAX_SIZE 1.5K"; do
    budgets "$budget"
    stops "$budget" "cquote_add_resources(assets ...): ${budget%% *} \"${budget#* }\" is not a size" -- \
        "$cmake" -S "$src" -B "$work/refused" -DCQUOTE_EXECUTABLE="$embed"
    rm -rf "$work/refused"
done

finish
