# shellcheck shell=bash
# What the tests of cquote-embed --resources share, sourced by them
# (tests/*/resources_*.sh CQUOTE_EMBED SOURCE_DIR ...): the arguments as
# embed and source_dir (the rest are left in "$@"), the checks of checks.sh,
# a work folder that is the current folder, the fixtures of the unit tests
# (the round-trip fixtures of $fixture_writer among them, unless it is
# "none"; a folder named $trigraph_folder, which a test for Windows names
# without '?'), and finish_skipped, which ends the script with exit status
# 77 once every check has passed but a part was skipped (some_skipped=1).
# shellcheck disable=SC2034,SC2154 # set here for, and by, the sourcing scripts
embed=$1
source_dir=$2
shift 2
fixture_writer=none
trigraph_folder='what??!'
programs=$source_dir/tests/fixtures/embed_resources

# shellcheck source=tests/lib/checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

make_work_folder
cd "$work" || exit 1
# Nothing written here is near 256 MiB: a runaway conversion stops there.
ulimit -f $((256 * 1024))
some_skipped=0

# repeat COUNT TEXT: TEXT COUNT times.
repeat() { head -c "$(($1 * ${#2}))" < <(yes -- "$2" | tr -d '\n'); }

# make_fixtures FOLDER: the fixtures of the unit parts.
make_fixtures() {
    local in=$1
    mkdir -p "$in/$trigraph_folder"
    if [ "$fixture_writer" != none ]; then
        mkdir -p "$in/round_trip"
        "$fixture_writer" "$in/round_trip" || exit 1
    fi
    { repeat 20000 x; echo; } >"$in/line_20000.txt"
    { repeat 1048576 y; echo; } >"$in/line_1m.txt"
    # Rows at the edge: with its NUL, a file of 32,757 bytes is two rows of
    # 16,379, the widest, the first one full; one of 32,759 takes three.
    repeat 32757 r >"$in/row_full.txt"
    repeat 32759 s >"$in/row_over.txt"
    {
        repeat 9000 "\\"
        echo
        repeat 3000 "\"'"$'\t\v'
        echo
        repeat 9000 $'\r'
    } >"$in/escapes.txt"
    local line=0
    : >"$in/short_lines.txt"
    while [ "$(wc -c <"$in/short_lines.txt")" -lt 100000 ]; do
        seq -f "short line %g of many" $((line + 1)) $((line + 1000)) >>"$in/short_lines.txt"
        line=$((line + 1000))
    done
    truncate -s 100000 "$in/short_lines.txt"
    : >"$in/empty"
    printf '\0\0001\0007\0008 NUL then digits, and one at the end\0' >"$in/nul_bytes.bin"  # not nul.bin: NUL is a device on Windows
    printf 'one\r\ntwo\r\n\r\nlone\rcr\r' >"$in/crlf.txt"
    printf 'before \032 after\032' >"$in/ctrl_z.bin"
    printf 'a name that is not ASCII\n' >"$in/caf"$'\xc3\xa9'".txt"
    printf 'What??! ??= ??/ ??'"'"' ??( ??) ??< ??> ??- ??? ????/ ?\n' >"$in/$trigraph_folder/trigraphs.txt"
}

# generate LANGUAGE OUT: the library "fixtures" of $work/in into OUT.
generate() {
    "$embed" --resources fixtures --language "$1" --base "$work/in" --output-dir "$2" \
        -- "$work/in" 2>"$work/generate.err"
}

# same_bytes MANIFEST FOLDER: each resource FOLDER/N of the manifest's lines
# "N PATH" is the file in/PATH; the manifest names every fixture.
same_bytes() {
    local manifest=$1 folder=$2 position path differ=() count=0
    while read -r position path; do
        count=$((count + 1))
        cmp -s "$folder/$position" "$work/in/$path" || differ+=("$path")
    done <"$manifest"
    if [ ${#differ[@]} -gt 0 ]; then
        echo "resources that differ from their files: ${differ[*]}"
        return 1
    fi
    if [ "$count" != "$fixture_count" ]; then
        echo "$count resources, where there are $fixture_count files"
        return 1
    fi
}

strict=(-Wall -Wextra -Wpedantic -Werror)

finish_skipped() {
    finish || exit 1
    [ "$some_skipped" = 0 ] || exit 77
}
