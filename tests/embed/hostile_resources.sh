#!/usr/bin/env bash
# cquote-embed --resources under hostile use: outputs named as inputs, the
# output folder inside a walked folder, names that would break the user's
# build, a file larger than the memory the run may take, a device named as
# a file, a loop of links, '?' over UTF-8, a C unit compiled as C++, and
# builds with Make and Ninja in which an edited resource rebuilds the data
# unit alone and a second build has nothing to do.
#
# Usage: hostile_resources.sh CQUOTE_EMBED
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/embed_common.sh"

mkdir -p assets/sub
printf 'hello\n' >assets/a.txt
printf 'two\n' >assets/sub/b.txt

# refused LABEL MESSAGE ARGUMENT...: the run fails with MESSAGE and writes
# nothing into the folder gen.
refused() {
    local label=$1 message=$2
    shift 2
    rm -rf gen
    run --resources "$@"
    expect "$label" 1 "" "cquote-embed: $message
"
    check "$label: nothing written" test ! -e gen
}

# Outputs named as inputs, and the output folder inside a walked folder.
own_output_checks() {
    "$embed" --resources lib --output-dir kept assets || fail "a first run failed"
    refused "the depfile is the header" "gen/lib.h: output file is the depfile" \
        lib --depfile gen/lib.h --output-dir gen assets
    cp -r kept gen
    run --resources lib --output-dir gen gen
    expect "the output folder named as a folder to walk" 1 "" \
        "cquote-embed: gen: is the output folder: the library would take in its own outputs
"
    run --resources lib --output-dir gen gen/lib.h
    expect "the header named as a file" 1 "" "cquote-embed: gen/lib.h: input file is output file
"
    rm -rf gen kept
    # Runs again and again into a folder under the walked one, with the
    # depfile there too: each run takes the same files, never its outputs.
    local run_number sizes=()
    for run_number in 1 2 3; do
        "$embed" --resources lib --depfile assets/lib.d --output-dir assets/gen assets ||
            fail "run $run_number failed"
        sizes+=("$(wc -c <assets/gen/lib_data.c)")
    done
    check "the unit is the same at each run (${sizes[*]})" \
        test "${sizes[0]}" = "${sizes[1]}" -a "${sizes[1]}" = "${sizes[2]}"
    check "the depfile names none of the outputs" \
        test "$(grep -c -e 'assets/gen' -e 'lib\.d' assets/lib.d)" = 1
    rm -rf assets/gen assets/lib.d
}

# Library names that would hide a system header, and namespaces that break
# the build: refused, with the reason.
name_checks() {
    local name
    for name in string stdio stddef strings String windows; do
        refused "the library name $name" "--resources: the library's name, $name: its header, \
$name.h, would hide the system header <$(tr '[:upper:]' '[:lower:]' <<<"$name").h> from the builds that use it" \
            "$name" --output-dir gen assets
    done
    refused "the namespace default from the name" "--resources: the library's namespace, \
default (its name made an identifier), is a keyword of C or C++: name another with --namespace" \
        default --output-dir gen assets
    local ns
    for ns in int class new _Bool; do
        run --resources lib --namespace "$ns" --output-dir gen assets
        check "the namespace $ns is refused ($(cat err))" \
            grep -q -e "^cquote-embed: --namespace: $ns is a keyword" \
            -e "^cquote-embed: --namespace: $ns is reserved" err
    done
    for ns in main size_t std; do
        refused "the namespace $ns" \
            "--namespace: $ns is a name of the standard library, which the namespace would clash with" \
            lib --namespace "$ns" --output-dir gen assets
    done
}

# A file larger than the memory the run may have, under a limit of virtual
# memory: streamed. /dev/zero, which has no end, is refused at once.
memory_checks() {
    mkdir disk
    if ! mount -t tmpfs -o size=200m tmpfs disk 2>mount.err; then
        skip "a large file: cannot mount a tmpfs ($(cat mount.err))"
    elif ! (ulimit -v 65536 && "$embed" --help >/dev/null 2>&1); then
        skip "a large file: cquote-embed does not start under a limit of 64 MiB (a sanitizer?)"
        umount disk
    else
        mounted=$work/disk
        letters $((80 * 1024 * 1024)) >disk/large.bin
        local language status
        for language in c c++; do
            (
                ulimit -v 65536
                "$embed" --resources large --language "$language" --output-dir disk/gen \
                    disk/large.bin 2>memory.err
            )
            status=$?
            check "80 MiB in a $language unit within 64 MiB of memory (status $status: \
$(head -c 300 memory.err))" test "$status" = 0
            check "and no temporary" no_temporary disk/gen
            rm -rf disk/gen
        done
        umount disk && mounted=
    fi
    rmdir disk
    refused "/dev/zero named as a file" \
        "/dev/zero: neither a file, a folder nor a pipe: there is no end to read to" \
        lib --output-dir gen assets /dev/zero
}

# Smaller faults: a loop of links, '?' over UTF-8, a C unit compiled as C++,
# the header in C89.
small_checks() {
    mkdir loop
    ln -s self loop/self
    refused "a loop of symbolic links" \
        "loop/self: a loop of symbolic links (Too many levels of symbolic links)" \
        lib --output-dir gen loop
    rm -rf loop
    printf 'e\n' >assets/é.txt
    printf 'x\n' >assets/xy.txt
    "$embed" --resources lib --exclude 'assets/?.txt' --output-dir gen assets
    check "'?' matches one UTF-8 character" test "$(grep -c -e '"assets/é.txt"' -e '"assets/a.txt"' -e '"assets/xy.txt"' gen/lib_data.c)" = 1
    rm assets/é.txt assets/xy.txt
    if ! command -v g++ >/dev/null || ! command -v gcc >/dev/null; then
        skip "a C unit compiled as C++: gcc and g++ are not installed"
        return
    fi
    g++ -c -x c++ gen/lib_data.c -Igen -o unit.o 2>cxx.err
    check "a C unit compiled as C++ fails" test ! -e unit.o
    check "with one error, which names --language c++ ($(grep -c 'error:' cxx.err) errors)" \
        test "$(grep -c 'error:' cxx.err)" = 1 -a "$(grep -c -e 'error:.*--language c++' cxx.err)" = 1
    printf '#include "lib.h"\nint main(void) { return lib_find("x") != 0; }\n' >c89.c
    check "the header in C89 with -Wpedantic -Werror" \
        gcc -std=gnu89 -Wpedantic -Werror -Igen -c c89.c -o c89.o
    rm -rf gen unit.o cxx.err c89.c c89.o
}

# Builds with GNU Make and Ninja: an edited resource runs cquote-embed and
# compiles the data unit again, and nothing that includes the header; a
# second build has nothing to do; a failed run leaves the build to do.
build_checks() {
    if ! command -v cc >/dev/null; then
        skip "the builds: no C compiler"
        return
    fi
    printf '#include "lib.h"\nint main(void) { return lib_find("assets/a.txt") == 0; }\n' >main.c
    if ! command -v make >/dev/null; then
        skip "GNU Make is not installed"
    else
        # The data unit is the target of the depfile and of the rule; the
        # header is there once the unit is, and is compared by its time alone.
        mkdir make && cp -r assets main.c make/
        cat >make/Makefile <<EOF
all: main.o lib_data.o
main.o: main.c gen/lib.h
	cc -Igen -c main.c
lib_data.o: gen/lib_data.c gen/lib.h
	cc -Igen -c gen/lib_data.c
gen/lib_data.c:
	"$embed" --resources lib --depfile gen/lib.d --output-dir gen assets
gen/lib.h: | gen/lib_data.c
-include gen/lib.d
EOF
        tool_build make
    fi
    if ! command -v ninja >/dev/null; then
        skip "Ninja is not installed"
    else
        mkdir ninja && cp -r assets main.c ninja/
        cat >ninja/build.ninja <<EOF
rule embed
  command = "$embed" --resources lib --depfile gen/lib.d --output-dir gen assets
  depfile = gen/lib.d
  deps = gcc
  restat = 1
rule cc
  command = cc -Igen -c \$in -o \$out
build gen/lib_data.c gen/lib.h: embed
build main.o: cc main.c | gen/lib.h
build lib_data.o: cc gen/lib_data.c | gen/lib.h
EOF
        tool_build ninja
    fi
}

# build_with TOOL and up_to_date TOOL: a build with Make or Ninja in the
# folder of its name, and whether it has nothing to do.
build_with() {
    if [ "$1" = make ]; then make -s -C make; else ninja -C ninja; fi
}
up_to_date() {
    if [ "$1" = make ]; then make -q -C make; else ninja -C ninja -n | grep -q 'no work to do'; fi
}

# tool_build TOOL: the checks of build_checks with one tool, in the folder
# of its name.
tool_build() {
    local tool=$1 folder=$1
    build_with "$tool" >"$tool.log" 2>&1 || fail "$tool: the first build failed: $(cat "$tool.log")"
    check "$tool: a second build has nothing to do" up_to_date "$tool"
    touch -d 2001-01-01 "$folder/main.o" "$folder/lib_data.o"
    touch -d 2000-01-01 "$folder/gen/lib.h" "$folder/main.c"
    touch -d 2002-01-01 "$folder/gen/lib_data.c"
    sleep 0.01
    printf 'edited\n' >"$folder/assets/a.txt"
    build_with "$tool" >"$tool.log" 2>&1 || fail "$tool: the build after an edit failed: $(cat "$tool.log")"
    check "$tool: the edit is in the unit" grep -q 'edited' "$folder/gen/lib_data.c"
    check "$tool: the header is as it was" test "$folder/gen/lib.h" -ot "$folder/main.o"
    check "$tool: what includes the header is not compiled again" \
        test "$(date -r "$folder/main.o" +%Y)" = 2001
    check "$tool: the data unit is compiled again" test "$folder/lib_data.o" -nt "$folder/main.c"
    check "$tool: then nothing to do" up_to_date "$tool"
    # A run that fails (a resource replaced by a link to nothing) leaves the
    # build out of date.
    rm "$folder/assets/sub/b.txt"
    ln -s /nonexistent "$folder/assets/sub/b.txt"
    ! build_with "$tool" >"$tool.log" 2>&1 || fail "$tool: a build with a dangling link succeeded"
    ! up_to_date "$tool" 2>/dev/null
    check "$tool: after a failed run, the build still has work to do" test $? = 0
    rm "$folder/assets/sub/b.txt"
    printf 'two\n' >"$folder/assets/sub/b.txt"
    build_with "$tool" >"$tool.log" 2>&1 || fail "$tool: the build after the repair failed: $(cat "$tool.log")"
    check "$tool: and after the repair, nothing" up_to_date "$tool"
}

own_output_checks
name_checks
memory_checks
small_checks
build_checks
finish
