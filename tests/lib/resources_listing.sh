# shellcheck shell=bash
# What the listing tests share (tests/compilers/resources_listing*.sh),
# sourced by them after embed_resources_common.sh:
#
# listing_tree FILES: the tree of resources_listing_model.py in $work/in
# (FILES random files, and what $work/in held already),
# its queries in $work/queries and the model's answers in $work/expected;
# fixture_count is the number of files in it. Ends the script when the
# model fails.
#
# reader LABEL COMPILE...: COMPILE builds the reader (COMPILE -o FILE),
# without a warning, and the reader, asked the model's queries, gives the
# model's answers. It runs through "${launcher[@]}" (an emulator, or nothing;
# with one, a CR before a line's end is a Windows program's text mode, and is
# dropped), and its file is reader_N$reader_suffix, kept in readers for the
# table of edges.
#
# edge_table NAME...: the edges, asked of every reader in readers; the
# NAMEs are those at the top of the tree, in order.
#
# The strictest warnings of each compiler for the listing programs:
# gcc_c and gcc_cxx (GCC's, for C and C++), clang_all (clang's -Weverything,
# less the C++98 compatibility and -Wunsafe-buffer-usage, which every use of
# an index by pointers meets).
# shellcheck disable=SC2034,SC2154 # set here for, and by, the sourcing scripts
launcher=()
reader_suffix=""
readers=()

listing_tree() {
    python3 "$source_dir/tests/lib/resources_listing_model.py" "$work/in" \
        "$work/queries" "$work/expected" "$1" || exit 1
    fixture_count=$(find "$work/in" -type f | wc -l)
}

gcc_warnings=("${strict[@]}" -Wconversion -Wsign-conversion -Wshadow -Wcast-qual -Wundef -Wpadded)
gcc_c=("${gcc_warnings[@]}" -Wstrict-prototypes -Wmissing-prototypes -Wold-style-definition)
gcc_cxx=("${gcc_warnings[@]}" -Wold-style-cast -Wuseless-cast -Wzero-as-null-pointer-constant)
clang_all=(-Weverything -Werror -Wno-unsafe-buffer-usage -Wno-c++98-compat -Wno-c++98-compat-pedantic)

# run_reader PROGRAM ARGUMENT...: runs ./PROGRAM through the launcher,
# standard input as it is, its lines on standard output without a CR at
# their ends.
run_reader() {
    local program=./$1
    shift
    if [ ${#launcher[@]} = 0 ]; then
        "$program" "$@"
    else
        "${launcher[@]}" "$program" "$@" | sed 's/\r$//'
        return "${PIPESTATUS[0]}"
    fi
}

reader() {
    local label=$1 built=reader_${#readers[@]}$reader_suffix
    shift
    if ! "$@" -o "$built" >compile.log 2>&1; then
        fail "$label: does not compile without a warning:"
        head -n 15 compile.log
        return
    fi
    readers+=("$built")
    if ! run_reader "$built" <queries >got 2>reader.err; then
        fail "$label: the reader failed: $(cat reader.err)"
    elif cmp -s got expected; then
        pass
        echo "ok: $label: $(wc -l <queries) queries over $fixture_count files, as the model"
    else
        fail "$label: the answers differ from the model's:"
        diff --text expected got | head -n 20
    fi
}

# edge QUERY FOLDER NAME...: QUERY is a folder (1) or not (0), and its names
# are the NAMEs, in order, for every reader.
edge() {
    local query=$1 want program got
    shift
    want=$(printf '[%s]' "$query"; printf ' %s' "$@")
    for program in "${readers[@]}"; do
        if ! printf '%s\n' "$query" | run_reader "$program" >edge.out 2>reader.err; then
            fail "edge \"$query\": $program failed: $(cat reader.err)"
            return
        fi
        got=$(awk -F '\t' 'NR == 1 { printf "%s", $0 } NR > 1 { printf " %s", $2 }' edge.out)
        if [ "$got" != "$want" ]; then
            fail "edge \"$query\": $program gives \"$got\", expected \"$want\""
            return
        fi
    done
    pass
}

edge_table() {
    local e=$'\xc3\xa9'  # e acute in UTF-8: bytes over 0x7F sort after '/'
    edge 'edge'          1  b-c/ b.txt b/ b0 "b$e.txt" "$e"
    edge 'edge/'         1  b-c/ b.txt b/ b0 "b$e.txt" "$e"
    edge 'edge//'        1  b-c/ b.txt b/ b0 "b$e.txt" "$e"
    edge 'edge/b'        1  x y/
    edge 'edge/b/y/'     1  z
    edge ''              1  "$@"
    edge '/'             1  "$@"
    edge 'edge/b.txt'    0
    edge 'edge/b.txt/'   0
    edge 'edge/b/y/z'    0
    edge 'edge/b-'       0
    edge 'edg'           0
    edge '/edge'         0
    edge 'edge/nothing'  0
}
