#!/usr/bin/env bash
# Every file cquote-embed writes is printable ASCII and line feeds, and
# compiles back to its input's bytes at the strictest warnings, with no
# option about source encodings or bidirectional text: the include file of
# each fixture, and the header and the C and C++ data units of a library of
# them all. The fixtures are those of the resource tests (the round-trip
# fixtures among them), and bytes that compilers read differently when raw:
# every byte value before a digit, random bytes, each bidirectional control
# character (U+202A to U+202E, U+2066 to U+2069), UTF-8 text cut by the
# literal limit at every offset of a four-byte character, and lines just
# under, at and over the limit.
#
# - gcc, g++, clang and clang++ (and clang-19, clang++-19) at -Wall -Wextra
#   -Wpedantic -Werror, C and C++ in several standards; only
#   -Wno-overlength-strings is given, for the include files, whose strings
#   are as long as their files. Each program writes its strings back and
#   they are compared byte for byte.
# - clang-cl (clang 19 in MSVC mode) at /W4 /WX, without /utf-8: the
#   include files as C (/TC) and C++ (/TP), each string in a section of its
#   own that is read back from the object file; the C unit as C and the C++
#   unit as C++, compiled clean.
#
# Usage: embed_ascii.sh CQUOTE_EMBED SOURCE_DIR ROUND_TRIP_FIXTURES [CLANG]
# CLANG is clang 19's driver (clang-19 by default); without it, or without
# llvm-objcopy-19, the clang-cl part is skipped (exit status 77 once the
# rest has passed). CQUOTE_KEEP_WORK=1 keeps the work folder.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/embed_resources_common.sh"
# Bytes, not characters, whatever the caller's locale.
export LC_ALL=C
fixture_writer=$1
clang=${2:-clang-19}
objcopy=llvm-objcopy-19

# The fixtures of the resource tests, and those of the bytes above.
make_fixtures in
mkdir in/raw
{
    for value in $(seq 0 255); do
        # shellcheck disable=SC2059 # the format is the byte's octal escape
        printf "\\$(printf '%03o' "$value")7"
    done
} >in/raw/every_byte_before_a_digit
awk 'BEGIN { srand(7919); for (i = 0; i < 2 * 1048576; i++) printf "%c", int(rand() * 256) }' |
    LC_ALL=C cat >in/raw/random.bin
# U+202A to U+202E are E2 80 AA to E2 80 AE; U+2066 to U+2069, E2 81 A6 to
# E2 81 A9.
for last in '\200\252' '\200\253' '\200\254' '\200\255' '\200\256' \
    '\201\246' '\201\247' '\201\250' '\201\251'; do
    # shellcheck disable=SC2059 # the format holds the character's escapes
    printf "left \\342$last right, \\342$last\\n" >>in/raw/bidi.txt
done
printf 'unpaired \342\200\256' >>in/raw/bidi.txt
face=$'\360\237\230\200'
{
    printf a
    repeat 3000 $'\303\251\342\202\254'"$face"
} >in/raw/utf8_text
# A four-byte character across the include file's cut (16,380 characters, a
# character's four escapes sixteen) at each of its offsets, and across a
# resource's pieces.
for lead in $(seq 16364 16379); do
    { repeat "$lead" a; repeat 600 "$face"; } >"in/raw/utf8_cut_$lead"
done
for count in 16379 16380 16381; do
    repeat "$count" x >"in/raw/line_$count"
done
# 4,095 bytes outside ASCII are 16,380 characters.
for count in 4094 4095 4096; do
    repeat "$count" $'\351' >"in/raw/octal_$count"
done
printf 'named\n' >"in/raw/"$'\342\200\256'"bidi_name.txt"
fixture_count=$(find in -type f | wc -l)

# only_ascii FILE...: each holds nothing but printable ASCII and line feeds.
only_ascii() {
    local file others bad=0
    for file in "$@"; do
        others=$(LC_ALL=C tr -d ' -~\n' <"$file" | wc -c)
        if [ "$others" != 0 ]; then
            echo "$file: $others bytes that are not printable ASCII or a line feed"
            bad=1
        fi
    done
    [ "$bad" = 0 ]
}

# The include files, one for each fixture, named by number.
mkdir inc
files=()
while IFS= read -r -d '' file; do
    files+=("$file")
done < <(find in -type f -print0 | sort -z)
for i in "${!files[@]}"; do
    "$embed" "${files[$i]}" "inc/$i.inc" 2>err || fail "cquote-embed ${files[$i]}: $(cat err)"
done
check "the include files are printable ASCII and line feeds" only_ascii inc/*.inc

if ! generate c c_unit || ! generate c++ cpp_unit; then
    fail "cquote-embed did not write the units: $(cat generate.err)"
    finish
    exit 1
fi
check "the header and the units are printable ASCII and line feeds" \
    only_ascii c_unit/* cpp_unit/*

# The program that writes each include file's string into FOLDER/N.
{
    echo '#include <stdio.h>'
    for i in "${!files[@]}"; do
        printf 'static const char text_%d[] =\n#include "inc/%d.inc"\n;\n' "$i" "$i"
    done
    echo 'static const char* const texts[] = {'
    printf '    text_%d,\n' "${!files[@]}"
    echo '};'
    echo 'static const size_t sizes[] = {'
    printf '    sizeof text_%d - 1,\n' "${!files[@]}"
    cat <<'C'
};

int main(int argc, char** argv) {
    char path[4096];
    size_t i;
    if (argc != 2) return 2;
    for (i = 0; i < sizeof sizes / sizeof sizes[0]; ++i) {
        FILE* file;
        snprintf(path, sizeof path, "%s/%u", argv[1], (unsigned)i);
        file = fopen(path, "wb");
        if (file == NULL || fwrite(texts[i], 1, sizes[i], file) != sizes[i] || fclose(file) != 0) {
            perror(path);
            return 1;
        }
    }
    return 0;
}
C
} >include_program.c

# include_round_trip COMPILER STANDARD: the include files through COMPILER.
include_round_trip() {
    local compiler=$1 standard=$2 language=c i
    case $compiler in *++*) language=c++ ;; esac
    mkdir "$row.out"
    if ! "$compiler" -x "$language" "-std=$standard" "${strict[@]}" -Wno-overlength-strings \
        -I. include_program.c -o "$row.program" >"$log" 2>&1; then
        fail "the include files do not compile without a warning:"
        head -n 10 "$log"
        return
    fi
    if ! "./$row.program" "$row.out"; then
        fail "the program failed"
        return
    fi
    for i in "${!files[@]}"; do
        cmp -s "${files[$i]}" "$row.out/$i" || fail "${files[$i]} differs"
    done
    pass
    echo "ok: $row: ${#files[@]} include files"
}

# unit_round_trip COMPILER STANDARD: the unit of COMPILER's language, read
# back through the C API.
unit_round_trip() {
    local compiler=$1 standard=$2 unit=c_unit/fixtures_data.c cc=gcc why
    case $compiler in
    *++*)
        unit=cpp_unit/fixtures_data.cpp
        cc=${compiler/clang++/clang}
        cc=${cc/g++/gcc}
        ;;
    esac
    mkdir "$row.read"
    if ! "$cc" -std=c99 "${strict[@]}" -I"$(dirname "$unit")" -c "$programs/dump.c" \
        -o "$row.dump.o" >"$log" 2>&1 ||
        ! "$compiler" "-std=$standard" "${strict[@]}" "$unit" "$row.dump.o" -o "$row.reader" \
            >>"$log" 2>&1; then
        fail "the unit does not compile without a warning:"
        head -n 10 "$log"
        return
    fi
    if ! "./$row.reader" dump "$row.read" >"$row.manifest" 2>"$log"; then
        fail "the reader failed: $(cat "$log")"
        return
    fi
    if why=$(same_bytes "$row.manifest" "$row.read"); then
        pass
        echo "ok: $row: $fixture_count resources"
    else
        fail "$why"
    fi
}

for compiler in gcc clang clang-19; do
    if ! command -v "$compiler" >/dev/null; then
        skip "$compiler is not installed"
        continue
    fi
    for standard in c99 c11 gnu17; do
        run_row "include_${compiler}_$standard" include_round_trip "$compiler" "$standard"
        run_row "unit_${compiler}_$standard" unit_round_trip "$compiler" "$standard"
    done
    cxx=${compiler/gcc/g++}
    cxx=${cxx/clang/clang++}
    for standard in c++11 c++17 c++20; do
        run_row "include_${cxx}_$standard" include_round_trip "$cxx" "$standard"
        run_row "unit_${cxx}_$standard" unit_round_trip "$cxx" "$standard"
    done
done
wait_rows

# MSVC mode.
if ! command -v "$clang" >/dev/null || ! "$clang" --driver-mode=cl /? >/dev/null 2>&1 ||
    ! command -v "$objcopy" >/dev/null; then
    skip "clang-cl: $clang in MSVC mode, or $objcopy, is not installed"
    finish_skipped
fi
stand_in=$source_dir/tests/fixtures/resources_modes/msvc_include

# cl_clean LABEL OPTION...: clang-cl at /W4 /WX with the OPTIONs compiles
# without a warning.
cl_clean() {
    local label=$1
    shift
    if "$clang" --driver-mode=cl /nologo /W4 /WX /c "$@" >"$log" 2>&1 && ! grep -q warning "$log"; then
        return 0
    fi
    fail "$label: clang-cl /W4 /WX $*:"
    head -n 10 "$log"
    return 1
}

# Each include file's string in a section of its own, read back.
for i in "${!files[@]}"; do
    printf '#pragma section(".t%d", read)\n' "$i"
    printf '__declspec(allocate(".t%d")) extern const char text_%d[];\n' "$i" "$i"
    printf '__declspec(allocate(".t%d")) const char text_%d[] =\n#include "inc/%d.inc"\n;\n' \
        "$i" "$i" "$i"
done >include_sections.c
cl_include() {
    local language=$1 i bad=0
    cl_clean "the include files" "$language" /Fo"$row.obj" /I. include_sections.c || return
    for i in "${!files[@]}"; do
        # The section holds the string and its NUL.
        if ! "$objcopy" --dump-section ".t$i=$row.t$i" "$row.obj" "$row.copy" ||
            ! head -c -1 "$row.t$i" | cmp -s "${files[$i]}" -; then
            fail "${files[$i]} differs"
            bad=1
        fi
    done
    [ "$bad" = 0 ] && pass && echo "ok: $row: ${#files[@]} include files"
}
cl_unit() {
    cl_clean "the unit" /Fo"$row.obj" /imsvc"$stand_in" "$@" && pass && echo "ok: $row"
}
run_row "clang-cl_include_TC" cl_include /TC
run_row "clang-cl_include_TP" cl_include /TP
run_row "clang-cl_unit_TC" cl_unit /TC c_unit/fixtures_data.c
run_row "clang-cl_unit_TP" cl_unit /TP /std:c++14 cpp_unit/fixtures_data.cpp
wait_rows
finish_skipped
