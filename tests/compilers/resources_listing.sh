#!/usr/bin/env bash
# The names directly in a folder, and whether a path is a folder, over a
# library of 3,000 files in random folders (a fixed seed), with names that
# sort on either side of '/' ("a-b", "a.b", "a0", bytes over 0x7F): C's
# first_child, next_child and is_folder, and C++'s children() and
# is_folder(), against a model that Python lists from the file system.
# Every folder is asked, also with '/' and "//" after it, every file as a
# folder, prefixes of names and a leading '/'; the edges are also a table,
# with two small libraries: one of nothing, and one where two bases give a
# file and a folder of one path.
# From C++20, char8_t paths answer the same and bytes() is view() as
# std::byte (children.cpp checks both).
#
# The programs compile with the C unit and the C++ unit, at the strictest
# warnings: GCC's (-Wconversion, -Wpadded, -Wold-style-cast...) and clang's
# -Weverything (less the C++98 compatibility and -Wunsafe-buffer-usage,
# which every use of an index by pointers meets), in C89 (gnu89), C99 and
# C11, as C++11 and C++14 through the C interface, and in C++17 and C++20
# through the C++ one. With clang-cl at /W4 /WX, a use of the C interface
# compiles as C and as C++14 (there is no Windows SDK or C++ library here
# for more).
#
# Usage: resources_listing.sh CQUOTE_EMBED SOURCE_DIR [CLANG]
# CLANG is a clang 19 driver (clang-19 by default); without it, the clang
# rows are skipped (exit status 77 once the rest has passed).
# CQUOTE_KEEP_WORK=1 keeps the work folder.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/embed_resources_common.sh"
clang=${1:-clang-19}

# The tree, and the model's queries and answers, in the format of
# children.c: "[QUERY] 1|0", then "\tNAME[/]\tFIRST_PATH" for each name.
python3 - "$work/in" "$work/queries" "$work/expected" <<'PYTHON' || exit 1
import bisect, os, random, sys

top, queries_file, expected_file = (os.fsencode(a) for a in sys.argv[1:])
random.seed(7)
parts = ["a", "a-b", "a.b", "a0", "ab", "b", "b.txt", "x y", "\u00e9", "a\u00e9", "z"]
files, folders = set(), set()
while len(files) < 3000:
    names = [random.choice(parts) for _ in range(random.randint(0, 3))]
    names.append(random.choice(parts) + random.choice(["", "", str(random.randint(0, 40))]))
    path = "/".join(["tree"] + names)
    above = ["/".join(["tree"] + names[:i]) for i in range(1, len(names))]
    if path in files or path in folders or any(f in files for f in above):
        continue
    files.add(path)
    folders.update(above)
edge = ["b.txt", "b-c/1", "b/x", "b/y/z", "b0", "b\u00e9.txt", "\u00e9"]
for path in list(files) + ["edge/" + name for name in edge]:
    full = os.path.join(top, os.fsencode(path))
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as out:
        out.write(os.fsencode(path))

# The model, from the file system: each folder's entries, a folder's name
# with its '/' (as the paths spell it), and the first file below each.
children, paths = {}, []
for folder, subfolders, names in os.walk(top):
    rel = os.path.relpath(folder, top).replace(b"\\", b"/")
    prefix = b"" if rel == b"." else rel + b"/"
    children[prefix.rstrip(b"/")] = sorted([name + b"/" for name in subfolders] + names)
    paths += [prefix + name for name in names]
paths.sort()

def first_below(prefix):
    return paths[bisect.bisect_left(paths, prefix)]

def answer(query):
    name = query.rstrip(b"/")
    if name not in children or not paths:
        return b"[" + query + b"] 0\n"
    prefix = name + b"/" if name else b""
    lines = [b"[" + query + b"] 1\n"]
    for child in children[name]:
        first = first_below(prefix + child) if child.endswith(b"/") else prefix + child
        lines.append(b"\t" + child + b"\t" + first + b"\n")
    return b"".join(lines)

queries = [b"", b"/"]
for folder in sorted(children):
    if folder:
        queries += [folder, folder + b"/", folder + b"//", folder[:-1], b"/" + folder, folder + b"x"]
for path in paths:
    queries += [path, path + b"/"]
with open(queries_file, "wb") as out:
    out.write(b"".join(query + b"\n" for query in queries))
with open(expected_file, "wb") as out:
    out.write(b"".join(answer(query) for query in queries))
PYTHON
fixture_count=$(find in -type f | wc -l)

if ! generate c c_unit || ! generate c++ cpp_unit; then
    fail "cquote-embed did not write the units: $(cat generate.err)"
    finish
    exit 1
fi
if ! gcc -std=c99 "${strict[@]}" -c c_unit/fixtures_data.c -o c_data.o >compile.log 2>&1 ||
    ! g++ -std=c++11 "${strict[@]}" -c cpp_unit/fixtures_data.cpp -o cpp_data.o >>compile.log 2>&1; then
    fail "the units do not compile: $(head -n 10 compile.log)"
    finish
    exit 1
fi

gcc_warnings=("${strict[@]}" -Wconversion -Wsign-conversion -Wshadow -Wcast-qual -Wundef -Wpadded)
gcc_c=("${gcc_warnings[@]}" -Wstrict-prototypes -Wmissing-prototypes -Wold-style-definition)
gcc_cxx=("${gcc_warnings[@]}" -Wold-style-cast -Wuseless-cast -Wzero-as-null-pointer-constant)
clang_all=(-Weverything -Werror -Wno-unsafe-buffer-usage -Wno-c++98-compat -Wno-c++98-compat-pedantic)
have_clang=1
command -v "$clang" >/dev/null || { have_clang=0; some_skipped=1; skip "$clang is not installed: no clang rows"; }

# reader LABEL COMPILE...: COMPILE builds ./reader without a warning, and
# ./reader, asked the model's queries, gives the model's answers. Its name
# is kept, as reader_N, for the table of edges.
readers=()
reader() {
    local label=$1 built=reader_${#readers[@]}
    shift
    if ! "$@" -o "$built" >compile.log 2>&1; then
        fail "$label: does not compile without a warning:"
        head -n 15 compile.log
        return
    fi
    readers+=("$built")
    if ! "./$built" <queries >got 2>reader.err; then
        fail "$label: the reader failed: $(cat reader.err)"
    elif cmp -s got expected; then
        pass
        echo "ok: $label: $(wc -l <queries) queries over $fixture_count files, as the model"
    else
        fail "$label: the answers differ from the model's:"
        diff --text expected got | head -n 20
    fi
}
c_program=$source_dir/tests/fixtures/embed_resources/children.c
cpp_program=$source_dir/tests/fixtures/embed_resources/children.cpp
for std in gnu89 c99 c11; do
    reader "gcc -std=$std, C unit" gcc "-std=$std" "${gcc_c[@]}" -Ic_unit "$c_program" c_data.o
done
for std in c++11 c++14; do
    reader "g++ -std=$std, the C interface, C++ unit" \
        g++ -x c++ "-std=$std" "${gcc_cxx[@]}" -Icpp_unit "$c_program" -x none cpp_data.o
done
for std in c++17 c++20; do
    reader "g++ -std=$std, the C++ interface, C++ unit" \
        g++ "-std=$std" "${gcc_cxx[@]}" -Wnon-virtual-dtor -Icpp_unit "$cpp_program" cpp_data.o
done
reader "g++ -std=c++20, the C++ interface, C unit" \
    g++ -std=c++20 "${gcc_cxx[@]}" -Ic_unit "$cpp_program" c_data.o
if [ "$have_clang" = 1 ]; then
    for std in gnu89 c99 c11; do
        reader "$clang -std=$std -Weverything, C unit" \
            "$clang" "-std=$std" "${clang_all[@]}" -Ic_unit "$c_program" c_data.o
    done
    reader "$clang -std=c++11 -Weverything, the C interface, C++ unit" \
        "$clang" --driver-mode=g++ -x c++ -std=c++11 "${clang_all[@]}" -Icpp_unit "$c_program" \
        -x none cpp_data.o
    for std in c++17 c++20; do
        reader "$clang -std=$std -Weverything, the C++ interface, C++ unit" \
            "$clang" --driver-mode=g++ "-std=$std" "${clang_all[@]}" -Icpp_unit "$cpp_program" \
            cpp_data.o
    done
fi

# The edges, asked of every reader: edge QUERY FOLDER NAME...: QUERY is a
# folder (1) or not (0), and its names are the NAMEs, in order.
edge() {
    local query=$1 want program got
    shift
    want=$(printf '[%s]' "$query"; printf ' %s' "$@")
    for program in "${readers[@]}"; do
        got=$(printf '%s\n' "$query" | "./$program" |
            awk -F '\t' 'NR == 1 { printf "%s", $0 } NR > 1 { printf " %s", $2 }')
        if [ "$got" != "$want" ]; then
            fail "edge \"$query\": $program gives \"$got\", expected \"$want\""
            return
        fi
    done
    pass
}
e=$'\xc3\xa9'  # e acute in UTF-8: bytes over 0x7F sort after '/'
edge 'edge'          1  b-c/ b.txt b/ b0 "b$e.txt" "$e"
edge 'edge/'         1  b-c/ b.txt b/ b0 "b$e.txt" "$e"
edge 'edge//'        1  b-c/ b.txt b/ b0 "b$e.txt" "$e"
edge 'edge/b'        1  x y/
edge 'edge/b/y/'     1  z
edge ''              1  edge/ tree/
edge '/'             1  edge/ tree/
edge 'edge/b.txt'    0
edge 'edge/b.txt/'   0
edge 'edge/b/y/z'    0
edge 'edge/b-'       0
edge 'edg'           0
edge '/edge'         0
edge 'edge/nothing'  0

# small_library NAME QUERIES EXPECTED PATH...: the library of the PATHs
# (files under $work/NAME, each relative to the first of its folders there
# that holds it), read by children.c and children.cpp, answers the QUERIES
# (lines) with EXPECTED.
small_library() {
    local name=$1 queries=$2 expected=$3 base program bases=()
    shift 3
    for base in "$name"/*/; do bases+=(--base "$work/$base"); done
    if ! "$embed" --resources fixtures "${bases[@]}" --output-dir "${name}_lib" -- "$@" \
        2>generate.err; then
        fail "$name: cquote-embed did not write the library: $(cat generate.err)"
    elif ! gcc -std=c99 "${strict[@]}" -c "${name}_lib/fixtures_data.c" -o "$name.o" >compile.log 2>&1 ||
        ! gcc -std=c99 "${strict[@]}" -I"${name}_lib" "$c_program" "$name.o" -o "${name}_c" >>compile.log 2>&1 ||
        ! g++ -std=c++17 "${strict[@]}" -I"${name}_lib" "$cpp_program" "$name.o" -o "${name}_cpp" \
            >>compile.log 2>&1; then
        fail "$name: the readers do not compile: $(head -n 10 compile.log)"
    else
        for program in "${name}_c" "${name}_cpp"; do
            check "$program: $queries" [ "$(printf '%s\n' "$queries" | "./$program")" = "$expected" ]
        done
    fi
}
# A library of nothing: "" is no folder, and holds no name.
mkdir -p empty/top
small_library empty $'\n/' $'[] 0\n[/] 0' "$work/empty/top"
# A file and a folder of one path, from two bases: two names, the file first.
mkdir -p both/1/a both/2/a/b
echo file >both/1/a/b
echo below >both/2/a/b/c
small_library both $'a\na/b' $'[a] 1\n\tb\ta/b\n\tb/\ta/b/c\n[a/b] 1\n\tc\ta/b/c' both/1/a/b both/2/a/b/c

# clang-cl at /W4 /WX, compiling only: there is no Windows SDK, so a
# program of the header alone, which counts a folder's names, as C and C++.
if [ "$have_clang" = 1 ] && "$clang" --driver-mode=cl /? >/dev/null 2>&1; then
    cat >count_names.c <<'C'
#include "fixtures.h"
size_t count_names(const char* folder);
size_t count_names(const char* folder) {
    size_t count = 0;
    struct fixtures_child child;
    for (child = fixtures_first_child(folder); child.resource != NULL;
         child = fixtures_next_child(child)) {
        count += fixtures_is_folder(child.resource->path) ? 0 : child.size;
    }
    return count;
}
C
    for options in "/TC" "/TC /std:c11" "/TP /std:c++14"; do
        # shellcheck disable=SC2086 # the options are words
        if "$clang" --driver-mode=cl /nologo /W4 /WX /c /Focount_names.obj /Ic_unit $options \
            count_names.c >cl.log 2>&1 && ! grep -q warning cl.log; then
            pass
        else
            fail "clang-cl /W4 /WX $options: the header's C interface:"
            head -n 10 cl.log
        fi
    done
fi
finish_skipped
