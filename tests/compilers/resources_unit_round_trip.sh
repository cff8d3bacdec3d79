#!/usr/bin/env bash
# cquote-embed --resources, one part a run:
#
# unit_round_trip   The C and C++ data units of the fixtures (a 20,000-byte
#                   line, a 1 MiB line, lines that fill a row or just do not, lines of nothing but escapes, a
#                   100,000-byte file of short lines, an empty file, NUL
#                   bytes, CR LF, 0x1A, trigraph sequences in data and in a
#                   path, a name that is not ASCII, and every round-trip
#                   fixture) compiled with gcc and
#                   clang at -Wall -Wextra -Wpedantic -Werror in C99, C11 and
#                   GNU C, and in C++11 to C++20, and read back through the
#                   C API and the C++17 one: every resource is its file. The
#                   same units at /W4 /WX with clang-cl, as C and as C++.
# unit_limits       The same units measured: with msvc_limits (every literal
#                   at most 16,380 characters between its quotes; in C, every
#                   joined string at most 16,380 bytes with its NUL), and the
#                   C rows' widths; no trigraph sequence and no NUL byte anywhere.
# walk              Folders walked: names beginning with '.', subfolders,
#                   --exclude, bases and --prefix, two files of one path, a
#                   symbolic link to a folder (followed) and one that makes a
#                   loop, a dangling link, a build folder inside the source
#                   folder, odd names, folder("a/") and folder(""), and the
#                   depfile.
# windows_round_trip  In a Windows build, through Wine: the units that the
#                   Windows build writes, compiled by the cross compilers and
#                   run there, give back every file, CR LF and 0x1A
#                   included; the outputs have LF line ends only.
# shared_libraries  A resource library built with -fPIC in a shared library
#                   that a program links and one that it loads with dlopen;
#                   two plugins with a library of one namespace each find
#                   their own bytes.
#
# Usage: embed_resources_test.sh PART CQUOTE_EMBED ROUND_TRIP_FIXTURES
#                                MSVC_LIMITS CLANG SOURCE_DIR
#        embed_resources_test.sh windows_round_trip CQUOTE_EMBED CROSS_CC
#                                CROSS_CXX SOURCE_DIR LAUNCHER...
# MSVC_LIMITS is "none" where it is not built, CLANG a clang 19 driver run in
# clang-cl mode; the parts that need them are skipped without them (exit
# status 77 once the rest has passed). CQUOTE_KEEP_WORK=1 keeps the work
# folder.
set -u

part=$1
embed=$2
if [ "$part" = windows_round_trip ]; then
    cross_cc=$3
    cross_cxx=$4
    source_dir=$5
    launcher=("${@:6}")
    fixture_writer=none
    trigraph_folder="what"  # '?' cannot be in a Windows file name
else
    fixture_writer=$3
    msvc_limits=$4
    clang=$5
    source_dir=$6
    trigraph_folder='what??!'
fi
programs=$source_dir/tests/embed_resources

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

# round_trip LABEL COMPILE...: runs COMPILE (which builds ./reader), then
# ./reader, and checks what it reads back.
round_trip() {
    local label=$1
    shift
    rm -rf reader read && mkdir read
    if ! "$@" >compile.log 2>&1; then
        fail "$label: does not compile without a warning:"
        head -n 15 compile.log
        return
    fi
    if ! ./reader dump read >manifest 2>reader.err; then
        fail "$label: the reader failed: $(cat reader.err)"
        return
    fi
    local why
    if why=$(same_bytes manifest read); then
        pass
        echo "ok: $label: $fixture_count resources are their files"
    else
        fail "$label: $why"
    fi
}

strict=(-Wall -Wextra -Wpedantic -Werror)

unit_round_trip() {
    make_fixtures in
    fixture_count=$(find in -type f | wc -l)
    if ! generate c c_unit || ! generate c++ cpp_unit; then
        fail "cquote-embed did not write the units: $(cat generate.err)"
        return
    fi
    local cc cxx std
    for cc in gcc clang; do
        for std in c99 c11 gnu11; do
            "$cc" "-std=$std" "${strict[@]}" -c c_unit/fixtures_data.c -o data.o >c.log 2>&1 ||
                { fail "$cc -std=$std: the C unit does not compile: $(head -n 5 c.log)"; continue; }
            round_trip "$cc -std=$std, C unit, C API" \
                "$cc" "-std=$std" "${strict[@]}" -Ic_unit "$programs/dump.c" data.o -o reader
        done
        cxx=${cc/gcc/g++}
        cxx=${cxx/clang/clang++}
        "$cc" -std=c11 "${strict[@]}" -Icpp_unit -c "$programs/dump.c" -o dump.o
        for std in c++11 c++14; do
            round_trip "$cxx -std=$std, C++ unit, C API" \
                "$cxx" "-std=$std" "${strict[@]}" -Icpp_unit cpp_unit/fixtures_data.cpp dump.o \
                -o reader
        done
        for std in c++17 c++20; do
            round_trip "$cxx -std=$std, C++ unit, C++17 API" \
                "$cxx" "-std=$std" "${strict[@]}" -Icpp_unit cpp_unit/fixtures_data.cpp \
                "$programs/views.cpp" -o reader
        done
        "$cc" -std=c99 "${strict[@]}" -c c_unit/fixtures_data.c -o c_data.o
        round_trip "$cxx -std=c++17 with the C unit, C++17 API" \
            "$cxx" -std=c++17 "${strict[@]}" -Ic_unit "$programs/views.cpp" c_data.o -o reader
    done

    # The templates, as they are in the sources: a header and units that
    # compile, and hold the resource hello.txt.
    local templates=$source_dir/src/embed/templates
    if gcc -std=c99 "${strict[@]}" -c "$templates/resources_data.c" -o template_c.o &&
        g++ -std=c++17 "${strict[@]}" -c "$templates/resources_data.cpp" -o template_cpp.o &&
        clang++ -std=c++11 "${strict[@]}" -c "$templates/resources_data.cpp" -o template_cpp.o; then
        pass
    else
        fail "the templates in src/embed/templates do not compile without a warning"
    fi

    # MSVC mode: clang-cl at /W4 /WX, compiling only, for want of a Windows
    # SDK: tests/resources_modes/msvc_include stands in for its <string.h>.
    if ! command -v "$clang" >/dev/null || ! "$clang" --driver-mode=cl /? >/dev/null 2>&1; then
        skip "clang-cl: $clang (clang 19 in clang-cl mode) is not installed"
        some_skipped=1
        return
    fi
    local stand_in=$source_dir/tests/resources_modes/msvc_include
    printf '#include "fixtures.h"\nconst fixtures_resource* look(const char* path) { return fixtures_find(path); }\n' >header.cpp
    # cl_clean OPTION...: clang-cl /W4 /WX with the OPTIONs (a language, a
    # standard, the file) compiles without a warning.
    cl_clean() {
        if "$clang" --driver-mode=cl /nologo /W4 /WX /c /Fo"$work/cl.obj" /imsvc"$stand_in" \
            "$@" >cl.log 2>&1 && ! grep -q 'warning' cl.log; then
            pass
            echo "ok: clang-cl /W4 /WX $*: no warning"
        else
            fail "clang-cl /W4 /WX $*:"
            head -n 10 cl.log
        fi
    }
    cl_clean /TC              c_unit/fixtures_data.c
    cl_clean /TC /std:c11     c_unit/fixtures_data.c
    cl_clean /TP /std:c++14   cpp_unit/fixtures_data.cpp
    cl_clean /TP /std:c++14   /Ic_unit header.cpp
}

unit_limits() {
    make_fixtures in
    if ! generate c c_unit || ! generate c++ cpp_unit; then
        fail "cquote-embed did not write the units: $(cat generate.err)"
        return
    fi
    local unit=c_unit/fixtures_data.c
    # The rows: static const char resource_N[R][K], and the index's sizes.
    local rows
    rows=$(awk '
        /^static const char resource_[0-9]+\[[0-9]+\]\[[0-9]+\] = \{$/ {
            split($4, parts, /[][]/); shape[substr(parts[1], 10)] = parts[2] " " parts[4]
        }
        match($0, /\(const char\*\)resource_[0-9]+, [0-9]+\},$/) {
            split(substr($0, RSTART + 22), fields, /[, }]+/); n = fields[1]; size = fields[2]
            split(shape[n], rk, " ")
            if (rk[2] > 16379 || rk[2] != int((size + 1 + rk[1] - 1) / rk[1])) {
                print "resource_" n ": " rk[1] " rows of " rk[2] " for " size " bytes"
            }
            checked++
        }
        END { if (checked == 0) print "no rows found" }' "$unit")
    if [ -z "$rows" ]; then
        pass
        echo "ok: every C resource is rows of K <= 16379 bytes, K = ceil((size + 1) / R)"
    else
        fail "C rows: $rows"
    fi
    local file
    for file in "$unit" cpp_unit/fixtures_data.cpp; do
        if grep -q -a -E '\?\?[=/'"'"'()!<>-]' "$file"; then
            fail "$file holds a trigraph sequence: $(grep -a -o -E '.{0,10}\?\?[=/'"'"'()!<>-]' "$file" | head -n 3)"
        else
            pass
        fi
        if [ "$(tr -cd '\000' <"$file" | wc -c)" != 0 ]; then
            fail "$file holds a NUL byte"
        else
            pass
        fi
        # Each literal stands on a line of its own: no line is longer than
        # one literal of 16,380 characters, its quotes and a comma.
        local longest
        longest=$(awk '{ if (length($0) > max) max = length($0) } END { print max + 0 }' "$file")
        if [ "$longest" -le 16383 ]; then
            pass
        else
            fail "$file has a line of $longest characters"
        fi
    done
    if [ "$msvc_limits" = none ] || [ ! -x "$msvc_limits" ]; then
        skip "msvc_limits is not built"
        some_skipped=1
        return
    fi
    if "$msvc_limits" --max-literal 16380 --max-joined 16380 "$unit" >limits.log 2>&1; then
        pass
        echo "ok: msvc_limits: the C unit's literals and joined strings are within 16,380"
    else
        fail "msvc_limits on the C unit: $(head -n 5 limits.log)"
    fi
    if "$msvc_limits" --max-literal 16380 --max-joined 100000000 cpp_unit/fixtures_data.cpp \
        >limits.log 2>&1; then
        pass
        echo "ok: msvc_limits: the C++ unit's literals are within 16,380 characters"
    else
        fail "msvc_limits on the C++ unit: $(head -n 5 limits.log)"
    fi
    # The measure sees a C unit over the limit: the 1 MiB line as one row.
    printf 'static const char r[] = "%s";\n' "$(repeat 16381 z)" >over.c
    if ! "$msvc_limits" --max-literal 16380 --max-joined 16380 over.c >/dev/null 2>&1; then
        pass
    else
        fail "msvc_limits takes a literal of 16,381 characters"
    fi
}

# embed ARGUMENT...: runs cquote-embed --resources with standard output in
# out, standard error in err and the exit status in $status.
embed() {
    "$embed" --resources "$@" >out 2>err
    status=$?
}

# reader LIBRARY_FOLDER: builds ./views for the C library "fixtures" there.
reader() {
    { gcc -std=c11 "${strict[@]}" -c "$1/fixtures_data.c" -o "$1/data.o" &&
        g++ -std=c++17 "${strict[@]}" -I"$1" "$programs/views.cpp" "$1/data.o" -o views; } \
        >compile.log 2>&1 || { echo "views does not compile: $(head -n 5 compile.log)"; return 1; }
}

# paths_are FILE PATH...: FILE lists exactly the PATHs, one a line.
paths_are() {
    local file=$1
    shift
    [ "$(cat "$file")" = "$(printf '%s\n' "$@")" ] ||
        { echo "got: $(tr '\n' ' ' <"$file")"; echo "expected: $*"; return 1; }
}

walk() {
    mkdir -p tree/a/b tree/.hidden tree/c
    echo a1 >tree/a/one.txt
    echo b2 >tree/a/b/two.txt
    echo dot >tree/a/.gitkeep
    echo hidden >tree/.hidden/inside.txt
    echo map >tree/a/b/app.js.map
    echo c >tree/c/three.txt
    echo top >tree/.top
    ln -s ../a tree/c/linked
    # Folders walked, with names beginning with '.' left out, excludes on
    # the resource paths, and a file named directly taken whatever its name.
    embed fixtures --prefix www --base "$work" --exclude '**/*.map' --exclude 'www/tree/c/*' \
        --depfile deps.d --output-dir lib tree tree/.top
    if [ "$status" != 0 ]; then
        fail "a folder walk failed: $(cat err)"
        return
    fi
    if reader lib && ./views folder "" >all.txt &&
        paths_are all.txt www/tree/.top www/tree/a/b/two.txt www/tree/a/one.txt \
            www/tree/c/linked/b/two.txt www/tree/c/linked/one.txt; then
        pass
        echo "ok: a walk leaves out dot names and excludes, follows a link, takes a named dot file"
    else
        fail "the resources of a walk"
    fi
    # in_folder NAME PATH...: folder("NAME") gives exactly the PATHs.
    in_folder() {
        local name=$1
        shift
        ./views folder "$name" >folder.txt
        if paths_are folder.txt "$@"; then
            pass
        else
            fail "folder(\"$name\")"
        fi
    }
    local all
    mapfile -t all <all.txt
    in_folder www/tree/a    www/tree/a/b/two.txt www/tree/a/one.txt
    in_folder www/tree/a/   www/tree/a/b/two.txt www/tree/a/one.txt
    in_folder www/tree/a//  www/tree/a/b/two.txt www/tree/a/one.txt
    in_folder www/tree/a/b  www/tree/a/b/two.txt
    in_folder www/tree/a/on
    in_folder /             "${all[@]}"
    local entry name
    for entry in "tree" "tree/a" "tree/a/b" "tree/c" "tree/c/linked" "tree/c/linked/b" \
        "tree/a/one.txt" "tree/a/b/two.txt" "tree/.top" "tree/c/linked/one.txt"; do
        if ! sed 's/ \\$//' deps.d | grep -q -x -F "  $entry"; then
            fail "the depfile does not name $entry: $(cat deps.d)"
            break
        fi
    done
    if grep -q -e '\.hidden' -e 'app\.js\.map' -e 'three\.txt' deps.d; then
        fail "the depfile names what was not read: $(cat deps.d)"
    else
        pass
    fi

    # The depfile's target is the header, and each run writes both outputs.
    if [ "$(head -n 1 deps.d)" = "lib/fixtures.h: \\" ]; then
        pass
    else
        fail "the depfile's target is not the header: $(head -n 1 deps.d)"
    fi
    touch -d '2001-01-01' lib/fixtures.h lib/fixtures_data.c
    embed fixtures --prefix www --base "$work" --output-dir lib tree
    if [ "$status" = 0 ] && [ "$(find lib -newermt 2001-01-02 -name 'fixtures*' | wc -l)" = 2 ]; then
        pass
    else
        fail "a run did not write both outputs: $(cat err)"
    fi

    # Namespaces and guards: the name's identifier by default.
    embed web-assets --output-dir ns tree/a/one.txt
    if [ "$status" = 0 ] && grep -q '^extern const struct web_assets_resource web_assets_resources\[\];$' ns/web-assets.h &&
        grep -q '^#ifndef CQUOTE_RESOURCES_web_assets_H$' ns/web-assets.h &&
        grep -q '"tree/a/one.txt"' ns/web-assets_data.c; then
        pass
    else
        fail "the namespace of web-assets: $(cat err)"
    fi

    # A build folder inside the source folder, given as the first base, is
    # left out of a walk of the source folder: the library never takes its
    # own outputs, run after run.
    mkdir -p project/build/gen project/assets
    echo asset >project/assets/a.txt
    echo generated >project/build/gen/g.txt
    local first_status
    embed fixtures --base project/build --base project --output-dir project/build/lib \
        project project/build/gen
    first_status=$status
    embed fixtures --base project/build --base project --output-dir project/build/lib \
        project project/build/gen
    if [ "$first_status" = 0 ] && [ "$status" = 0 ] && reader project/build/lib && ./views folder "" >in_tree.txt &&
        paths_are in_tree.txt assets/a.txt gen/g.txt; then
        pass
    else
        fail "a source folder holding the build folder: $(cat err)"
    fi

    # Names that an #include could not carry are paths like any other.
    mkdir odd
    # shellcheck disable=SC2016 # a name that Make would expand
    local odd_names=('a"b' 'c\d' $'e\nf' 'g??!h' 'i j' $'\xc3\xa9' 'k;l' '50%' '$(HOME)')
    for name in "${odd_names[@]}"; do
        printf '%s' "bytes of $name" >"odd/$name"
    done
    embed fixtures --base odd --output-dir odd_lib odd
    if [ "$status" = 0 ] && reader odd_lib; then
        local missing=()
        for name in "${odd_names[@]}"; do
            [ "$(./views find "$name")" = "bytes of $name" ] || missing+=("$name")
        done
        if [ ${#missing[@]} = 0 ]; then
            pass
        else
            fail "resources not found by their odd names: ${missing[*]}"
        fi
    else
        fail "a library of odd names: $(cat err)"
    fi

    # An empty folder gives a library of no resources (C has no empty
    # array: the index has an entry that the count leaves out).
    mkdir -p nothing_here/.only_hidden
    echo x >nothing_here/.only_hidden/x.txt
    embed fixtures --output-dir empty_lib nothing_here
    mkdir -p empty_read
    if [ "$status" = 0 ] && reader empty_lib && ./views dump empty_read >empty.txt &&
        [ ! -s empty.txt ] && ./views folder "" >empty.txt && [ ! -s empty.txt ]; then
        pass
    else
        fail "an empty library: $(cat err empty.txt)"
    fi

    # Faults, each naming what is wrong.
    mkdir -p dup1 dup2 loop/inner
    echo 1 >dup1/same.txt
    echo 2 >dup2/same.txt
    ln -s .. loop/inner/up
    mkdir dangling
    ln -s /nonexistent/target dangling/link
    # fault LABEL ARGUMENTS MESSAGE: cquote-embed --resources fixtures with
    # ARGUMENTS (split into words) fails with MESSAGE, and writes no folder f.
    fault() {
        local label=$1 arguments message=$3
        read -ra arguments <<<"$2"
        rm -rf f
        embed fixtures "${arguments[@]}"
        if [ "$status" = 1 ] && grep -q -F "cquote-embed: $message" err && [ ! -e f ]; then
            pass
        else
            fail "$label: status $status, message: $(cat err)"
        fi
    }
    fault "two files of one path"  "--base dup1 --base dup2 --output-dir f dup1 dup2" \
        "dup2/same.txt: has the same resource path, same.txt, as dup1/same.txt"
    fault "a loop"                 "--output-dir f loop" \
        "loop/inner/up: a symbolic link to a folder that holds it: not followed, it would never end"
    fault "a dangling link"        "--output-dir f dangling" \
        "dangling/link: a symbolic link to nothing: /nonexistent/target does not exist"
    fault "a dangling link named"  "--output-dir f dangling/link" \
        "dangling/link: a symbolic link to nothing: /nonexistent/target does not exist"
    fault "a missing file"         "--output-dir f nothing.txt" \
        "nothing.txt: No such file or directory"
    fault "a prefix with .."       "--prefix a/../b --output-dir f tree/c" \
        "--prefix: a/../b holds a folder named \"..\""
    fault "a prefix with ;"        "--prefix a;b --output-dir f tree/c" \
        "--prefix: a;b holds a backslash, a ';' or a line end"
    fault "a bad namespace"        "--namespace 9x --output-dir f tree/c" \
        "--namespace: 9x is not a C identifier"
    fault "no output folder"       "tree/c" \
        "--resources: --output-dir is required"
    fault "a bad language"         "--language d --output-dir f tree/c" \
        "--language: expects c or c++, not d"
    # A file that fails as it is read (/proc/self/mem at its start, on
    # Linux): reported, and the outputs of the last run stay as they were.
    if [ -r /proc/self/mem ]; then
        embed fixtures --output-dir kept tree/a/one.txt
        cp kept/fixtures_data.c kept_before.c
        embed fixtures --output-dir kept tree/a/one.txt /proc/self/mem
        if [ "$status" = 1 ] && grep -q -F 'cquote-embed: /proc/self/mem: ' err &&
            cmp -s kept/fixtures_data.c kept_before.c && [ "$(find kept -mindepth 1 | wc -l)" = 2 ]; then
            pass
        else
            fail "a failed read: status $status, $(cat err), outputs: $(find kept -mindepth 1)"
        fi
    fi
    # A file that the depfile cannot name: refused before any output is
    # written.
    mkdir -p tabbed
    echo t >tabbed/$'a\tb.txt'
    rm -rf f
    embed fixtures --depfile f/deps.d --output-dir f tabbed
    if [ "$status" = 1 ] && grep -q -F "cannot be named in a depfile" err && [ ! -e f ]; then
        pass
    else
        fail "a name the depfile cannot carry: status $status, $(cat err), $(find f 2>&1)"
    fi
    # Two names of one file are one resource.
    embed fixtures --base "$work" --output-dir f tree/a tree/a/one.txt ./tree/a/one.txt
    if [ "$status" = 0 ] && [ "$(grep -c '"tree/a/one.txt"' f/fixtures_data.c)" = 1 ]; then
        pass
    else
        fail "one file named three times: $(cat err)"
    fi
}

shared_libraries() {
    local who
    for who in 1 2; do
        mkdir -p "plugin_$who/files"
        echo "plugin $who" | tr -d '\n' >"plugin_$who/files/who.txt"
        "$embed" --resources assets --base "plugin_$who/files" --output-dir "plugin_$who" \
            "plugin_$who/files" || { fail "plugin $who: cquote-embed failed"; return; }
        # The resource library as a static archive of position-independent
        # code, linked into the plugin, a shared library.
        if ! {
            gcc -std=c11 "${strict[@]}" -fPIC -c "plugin_$who/assets_data.c" -o "plugin_$who/data.o" &&
                ar rcs "plugin_$who/libassets.a" "plugin_$who/data.o" &&
                g++ -std=c++17 "${strict[@]}" -O0 -fPIC -shared "-DPLUGIN=plugin_$who" \
                    -I"plugin_$who" "$programs/plugin.cpp" -L"plugin_$who" -lassets \
                    -o "$work/libplugin_$who.so"
        } >"plugin_$who.log" 2>&1; then
            fail "plugin $who does not build: $(head -n 5 "plugin_$who.log")"
            return
        fi
    done
    if gcc -std=c11 "${strict[@]}" "$programs/linked.c" -L"$work" -lplugin_1 -lplugin_2 \
        -Wl,-rpath,"$work" -o linked >link.log 2>&1; then
        ./linked >linked.out 2>&1
        if [ "$(cat linked.out)" = "$(printf 'plugin 1 plugin 1\nplugin 2 plugin 2')" ]; then
            pass
            echo "ok: a program linking two plugins: each finds its own resources"
        else
            fail "a program linking two plugins: $(cat linked.out)"
        fi
    else
        fail "the program linking the plugins does not link: $(head -n 5 link.log)"
    fi
    if gcc -std=c11 "${strict[@]}" "$programs/load.c" -ldl -o load >load.log 2>&1; then
        ./load "$work/libplugin_1.so" "$work/libplugin_2.so" >load.out 2>&1
        if [ "$(cat load.out)" = "$(printf 'plugin 1 plugin 1\nplugin 2 plugin 2')" ]; then
            pass
            echo "ok: two plugins loaded with dlopen: each finds its own resources"
        else
            fail "two plugins loaded with dlopen: $(cat load.out)"
        fi
    else
        fail "the loader does not build: $(head -n 5 load.log)"
    fi
    # Nothing of the resource libraries is exported.
    if nm -D --defined-only "$work/libplugin_1.so" | grep -q assets; then
        fail "the plugin exports its resources: $(nm -D --defined-only "$work/libplugin_1.so" | grep assets)"
    else
        pass
    fi
}

# The Windows build of cquote-embed, run through the launcher (Wine), reads
# its inputs in binary: the C and C++ units it writes, built by the cross
# compilers and run there too, give back every file, CR LF and 0x1A
# included; and it writes LF line ends only.
windows_round_trip() {
    make_fixtures in
    fixture_count=$(find in -type f | wc -l)
    local language unit
    for language in c c++; do
        if ! "${launcher[@]}" "$embed" --resources fixtures --language "$language" --base in \
            --output-dir "unit_$language" in 2>generate.err; then
            fail "$language: cquote-embed did not write the unit: $(cat generate.err)"
            continue
        fi
        unit=$(find "unit_$language" -name 'fixtures_data.*')
        if [ "$(tr -cd '\r' <"$unit" | wc -c)" = 0 ] && [ "$(tr -cd '\r' <unit_$language/fixtures.h | wc -c)" = 0 ]; then
            pass
        else
            fail "$language: the outputs hold carriage returns"
        fi
        rm -rf read && mkdir read
        if ! { "$cross_cc" -std=c11 "${strict[@]}" -I"unit_$language" -c "$programs/dump.c" -o dump.o &&
            if [ "$language" = c ]; then
                "$cross_cc" -std=c11 "${strict[@]}" "$unit" dump.o -o reader.exe
            else
                "$cross_cxx" -std=c++14 "${strict[@]}" "$unit" dump.o -o reader.exe
            fi; } >compile.log 2>&1; then
            fail "$language: the unit does not build: $(head -n 5 compile.log)"
            continue
        fi
        if ! "${launcher[@]}" ./reader.exe dump read >manifest.crlf 2>reader.err; then
            fail "$language: the reader failed: $(cat reader.err)"
            continue
        fi
        tr -d '\r' <manifest.crlf >manifest
        local why
        if why=$(same_bytes manifest read); then
            pass
            echo "ok: $language unit of the Windows build: $fixture_count resources are their files"
        else
            fail "$language unit of the Windows build: $why"
        fi
    done
}

case $part in
unit_round_trip | unit_limits | walk | shared_libraries | windows_round_trip) "$part" ;;
*)
    echo "unknown part: $part"
    exit 2
    ;;
esac
finish || exit 1
[ "$some_skipped" = 0 ] || exit 77
