#!/usr/bin/env bash
# --align N: every resource's data starts at a multiple of N. A library of
# 1,000 files (sizes from 0 to 300 bytes, and every hundredth of two full
# rows and more), written at N = 1, 16, 64 and 4096 as a C unit, a C++ unit
# and in object mode, and without --align (the default, 16), is compiled at
# -Wall -Wextra -Wpedantic -Werror and read by a program that checks, for
# every resource, its address modulo N, its path, its size, each of its
# bytes (a pattern of the file's number and the byte's offset) and the NUL
# after them:
#   - gcc and clang in C99 (GNU's aligned attribute) and C11 (_Alignas),
#     clang 19 in C17; g++ in C++11, clang++ in C++17, clang++ 19 in C++20;
#     the ELF objects with gcc and with clang 19, the C++ index with g++;
#   - MinGW's gcc (C99) and g++ (C++14), and the COFF objects, run under
#     Wine; clang 19 as MSVC's compiler (clang-cl /W4 /WX:
#     __declspec(align()) in C, alignas in C++) and lld-link make a DLL with
#     no entry point and no C runtime, which the MinGW program loads and
#     checks too.
# --align values that are not a power of two from 1 to 4096 are refused,
# with nothing written. A tool that is not installed is a skip, with its
# name (exit status 77 once every check has passed).
#
# Usage: resources_alignment.sh CQUOTE_EMBED SOURCE_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/embed_resources_common.sh"

alignments=(1 16 64 4096)
mingw=x86_64-w64-mingw32-gcc

# The files' sizes and bytes, which the writer gives them and the checks
# expect; and the checks, which need no C runtime (the DLL has none).
cat >pattern.h <<'EOF'
#include <stddef.h>
#include <stdint.h>

#define FILE_COUNT 1000u

static inline size_t pattern_size(size_t file) {
    return file % 100 == 7 ? 2 * 16379 + file : file * 37 % 301;
}

static inline unsigned char pattern_byte(size_t file, size_t at) {
    return (unsigned char)(file * 131 + at * 7 + (at >> 8));
}
EOF
cat >verdict.h <<'EOF'
#include "pattern.h"

/* What one library's check found: its resources, those not at a multiple
   of the alignment, and those whose path, size or bytes are wrong. */
struct verdict {
    const char* library;
    size_t alignment;
    size_t count;
    size_t misaligned;
    size_t wrong;
};

/* Whether path is "f" and the four digits of `file`. */
static inline int is_path_of(const char* path, size_t file) {
    size_t digit;
    if (path[0] != 'f') {
        return 0;
    }
    for (digit = 0; digit < 4; ++digit) {
        size_t power = digit == 0 ? 1000 : digit == 1 ? 100 : digit == 2 ? 10 : 1;
        if (path[1 + digit] != (char)('0' + file / power % 10)) {
            return 0;
        }
    }
    return path[5] == '\0';
}

static inline void check_resource(struct verdict* verdict, size_t file, const char* path,
                                  const char* data, size_t size) {
    size_t at;
    int same = is_path_of(path, file) && size == pattern_size(file) && data[size] == '\0';
    for (at = 0; same && at < size; ++at) {
        same = (unsigned char)data[at] == pattern_byte(file, at);
    }
    verdict->misaligned += ((uintptr_t)data % verdict->alignment) != 0;
    verdict->wrong += !same;
}

#define CHECK(ns, n)                                                                    \
    do {                                                                                \
        size_t file;                                                                    \
        struct verdict* verdict = &verdicts[count++];                                   \
        verdict->library = #ns;                                                         \
        verdict->alignment = n;                                                         \
        verdict->count = ns##_resource_count;                                           \
        verdict->misaligned = verdict->wrong = 0;                                       \
        for (file = 0; file < ns##_resource_count; ++file) {                            \
            check_resource(verdict, file, ns##_resources[file].path,                    \
                           ns##_resources[file].data, ns##_resources[file].size);       \
        }                                                                               \
    } while (0)
EOF

# The program that prints the verdicts of checks.h, which checks_of writes,
# or, with CHECKS_DLL, those of checks.dll, which holds the checks.
cat >main.c <<'EOF'
#include <stdio.h>

#ifdef CHECKS_DLL
#include <windows.h>

#include "verdict.h"
#else
#include "checks.h"
#endif

int main(void) {
    struct verdict verdicts[16];
    size_t count, i;
    int bad = 0;
#ifdef CHECKS_DLL
    HMODULE dll = LoadLibraryA("checks.dll");
    FARPROC found = dll != NULL ? GetProcAddress(dll, "alignment_checks") : NULL;
    if (found == NULL) {
        fprintf(stderr, "checks.dll or its alignment_checks: not found\n");
        return 1;
    }
    count = ((size_t(*)(struct verdict*))(void (*)(void))found)(verdicts);
#else
    count = run_checks(verdicts);
#endif
    for (i = 0; i < count; ++i) {
        const struct verdict* v = &verdicts[i];
        printf("%s: %u resources, %u not at a multiple of %u, %u wrong\n", v->library,
               (unsigned)v->count, (unsigned)v->misaligned, (unsigned)v->alignment,
               (unsigned)v->wrong);
        bad |= v->count != FILE_COUNT || v->misaligned != 0 || v->wrong != 0;
    }
    return bad;
}
EOF

cat >writer.c <<'EOF'
#include <stdio.h>

#include "pattern.h"

int main(void) {
    size_t file, at;
    for (file = 0; file < FILE_COUNT; ++file) {
        char name[32];
        FILE* out;
        sprintf(name, "in/f%04u", (unsigned)file);
        out = fopen(name, "wb");
        for (at = 0; out != NULL && at < pattern_size(file); ++at) {
            putc(pattern_byte(file, at), out);
        }
        if (out == NULL || fclose(out) != 0) {
            return 1;
        }
    }
    return 0;
}
EOF
mkdir in
if ! gcc -std=c99 "${strict[@]}" writer.c -o writer || ! ./writer; then
    fail "the files are not written"
    finish
    exit 1
fi

# library NAME N OPTION...: the library NAME of in/, aligned at N (none:
# without --align), in the folder NAME.
library() {
    local name=$1 alignment=$2
    shift 2
    local align=(--align "$alignment")
    [ "$alignment" = none ] && align=()
    "$embed" --resources "$name" "${align[@]}" "$@" --base in --output-dir "$name" in \
        >"$log" 2>&1 || fail "$name: cquote-embed fails: $(head -n 3 "$log")"
}

library dc none
library dp none --language c++
for n in "${alignments[@]}"; do
    library "a${n}c" "$n"
    library "a${n}p" "$n" --language c++
    library "a${n}o" "$n" --objects
    library "a${n}q" "$n" --objects --language c++
    library "a${n}w" "$n" --objects --target-system Windows --target-processor AMD64 \
        --pointer-size 8
done

# checks_of FILE KIND...: writes FILE, the checks.h of the libraries of each
# KIND at every alignment (c: the C unit, p: the C++ unit, o and q: ELF
# objects with a C and a C++ index, w: COFF objects), and of dc and dp at
# 16 for c and p.
checks_of() {
    local file=$1 kind n libraries=() library
    shift
    for kind in "$@"; do
        case $kind in c | p) libraries+=("d$kind 16") ;; esac
        for n in "${alignments[@]}"; do libraries+=("a$n$kind $n"); done
    done
    {
        echo '#include "verdict.h"'
        for library in "${libraries[@]}"; do echo "#include \"${library% *}/${library% *}.h\""; done
        echo 'static size_t run_checks(struct verdict* verdicts) {'
        echo '    size_t count = 0;'
        for library in "${libraries[@]}"; do echo "    CHECK(${library% *}, ${library#* });"; done
        echo '    return count;'
        echo '}'
    } >"$file"
}

# units KIND: the data units of the libraries of KIND.
units() {
    local kind=$1 n name names=() suffix=c
    case $kind in c | p) names=("d$kind") ;; esac
    for n in "${alignments[@]}"; do names+=("a$n$kind"); done
    case $kind in p | q) suffix=cpp ;; esac
    for name in "${names[@]}"; do echo "$name/${name}_data.$suffix"; done
}

# check_set NAME CC CFLAGS UNIT_COMPILER UNIT_FLAGS KIND [LAUNCHER]:
# compiles the units of KIND with UNIT_COMPILER and UNIT_FLAGS (words), the
# checks with CC and CFLAGS, links them with UNIT_COMPILER (and the objects
# of object mode) and runs the program (through LAUNCHER, if given), whose
# every line must say that nothing is wrong.
check_set() {
    local name=$1 cc=$2 cflags=$3 unit_cc=$4 unit_flags=$5 kind=$6 launcher=(${7:+"$7"})
    local unit objects=() n
    mkdir -p "$name"
    checks_of "$name/checks.h" "$kind"
    # shellcheck disable=SC2086 # the flags are words
    while read -r unit; do
        $unit_cc $unit_flags "${strict[@]}" -c "$unit" -o "$name/$(basename "$unit").o" \
            >"$log" 2>&1 || { fail "$name: $unit does not compile: $(head -n 5 "$log")"; return; }
        objects+=("$name/$(basename "$unit").o")
    done < <(units "$kind")
    case $kind in
    o | q) for n in "${alignments[@]}"; do objects+=("a$n$kind/a$n${kind}_bytes.o"); done ;;
    w) for n in "${alignments[@]}"; do objects+=("a${n}w/a${n}w_bytes.obj"); done ;;
    esac
    # shellcheck disable=SC2086
    if ! $cc $cflags "${strict[@]}" -I"$name" -I. -c main.c -o "$name/main.o" >"$log" 2>&1 ||
        ! $unit_cc "$name/main.o" "${objects[@]}" -o "$name/check.exe" >"$log" 2>&1; then
        fail "$name: the checks do not build: $(head -n 5 "$log")"
        return
    fi
    verdicts "$name" "${launcher[@]}" "$name/check.exe"
}

# verdicts NAME COMMAND...: COMMAND prints one verdict a library, each of
# which must find nothing wrong.
verdicts() {
    local name=$1 lines
    shift
    if "$@" >"$name/verdicts" 2>"$log"; then
        lines=$(wc -l <"$name/verdicts")
        pass
        echo "ok: $name: $lines libraries, every resource aligned and its file"
    else
        fail "$name: $(grep -v ' 0 not at .*, 0 wrong' "$name/verdicts" | head -n 8) $(head -n 3 "$log")"
    fi
}

# The checks in a DLL made by clang-cl and lld-link, with no entry point and
# no C runtime (and no stack cookies, /GS-): it brings its own of the string
# functions that the data units call,
# tests/fixtures/embed_resources/no_runtime_strings.c (copied: clang-cl reads
# an absolute path as an option).
cp "$programs/no_runtime_strings.c" strings.c
cat >dll.c <<'EOF'
#include "checks.h"

__declspec(dllexport) size_t alignment_checks(struct verdict* verdicts) {
    return run_checks(verdicts);
}
EOF

# clang_cl_dll: the C units (as C), the C++ units (as C++14, the header's C
# declarations alone, as no C++ library is here) and the COFF objects'
# index units at /W4 /WX in clangcl/checks.dll, loaded and checked by a
# MinGW program under Wine.
clang_cl_dll() {
    local unit objects=() n
    mkdir -p clangcl
    ln -sf "$(command -v clang-19)" clangcl/clang-cl
    checks_of clangcl/checks.h c p w
    while read -r unit; do
        local language=/TC
        case $unit in *.cpp) language="/TP /std:c++14" ;; esac
        # shellcheck disable=SC2086 # the language is words
        clangcl/clang-cl /nologo /W4 /WX /GS- $language \
            /imsvc"$source_dir/tests/fixtures/resources_modes/msvc_include" /c "$unit" \
            /Fo"clangcl/$(basename "$unit").obj" >"$log" 2>&1 ||
            { fail "clang-cl: $unit does not compile: $(head -n 5 "$log")"; return; }
        objects+=("clangcl/$(basename "$unit").obj")
    done < <(units c; units p; units w)
    for n in "${alignments[@]}"; do objects+=("a${n}w/a${n}w_bytes.obj"); done
    local include=/imsvc"$source_dir/tests/fixtures/resources_modes/msvc_include"
    if ! step "clang-cl: the checks compile" clangcl/clang-cl /nologo /W4 /WX /GS- /TC \
        "$include" /Iclangcl /I. /c dll.c /Foclangcl/dll.obj ||
        ! step "clang-cl: the string functions compile as C" clangcl/clang-cl /nologo /W4 /WX \
            /GS- /TC "$include" /c strings.c /Foclangcl/strings_c.obj ||
        ! step "clang-cl: the string functions compile as C++" clangcl/clang-cl /nologo /W4 \
            /WX /GS- /TP /std:c++14 "$include" /c strings.c /Foclangcl/strings_cpp.obj ||
        ! step "lld-link: the DLL links" lld-link /nologo /dll /noentry /nodefaultlib \
            /out:clangcl/checks.dll clangcl/dll.obj clangcl/strings_c.obj \
            clangcl/strings_cpp.obj "${objects[@]}" ||
        ! step "MinGW: the loader links" "$mingw" -std=c99 "${strict[@]}" -DCHECKS_DLL -I. \
            main.c -o clangcl/check.exe; then
        return
    fi
    verdicts clangcl "$wine" clangcl/check.exe
}

# windows: MinGW's programs of the C units, the C++ units and the COFF
# objects, and the DLL of clang-cl, run under Wine in a prefix of its own.
windows() {
    step "Wine: the prefix is made" make_wine_prefix || return
    check_set mingw_c99 "$mingw" -std=c99 "$mingw" -std=c99 c "$wine"
    check_set mingw_cxx14 "$mingw" -std=c99 "${mingw/gcc/g++}" -std=c++14 p "$wine"
    check_set mingw_objects "$mingw" -std=c11 "$mingw" -std=c11 w "$wine"
    if command -v clang-19 >/dev/null && command -v lld-link >/dev/null; then
        clang_cl_dll
    else
        skip "clang-19 or lld-link is not installed: no DLL"
    fi
}

have() { command -v "$1" >/dev/null || { skip "$1 is not installed"; some_skipped=1; return 1; }; }

run_row gcc_c99 check_set gcc_c99 gcc -std=c99 gcc -std=c99 c
run_row gcc_c11 check_set gcc_c11 gcc -std=c11 gcc -std=c11 c
run_row clang_c99 check_set clang_c99 clang -std=c99 clang -std=c99 c
if have clang-19; then
    run_row clang19_c17 check_set clang19_c17 clang-19 -std=c17 clang-19 -std=c17 c
    run_row clang19_objects check_set clang19_objects clang-19 -std=c11 clang-19 -std=c11 o
fi
run_row gxx_cxx11 check_set gxx_cxx11 gcc -std=c11 g++ -std=c++11 p
run_row clangxx_cxx17 check_set clangxx_cxx17 clang -std=c11 clang++ -std=c++17 p
have clang++-19 && run_row clangxx19_cxx20 check_set clangxx19_cxx20 clang-19 -std=c11 clang++-19 -std=c++20 p
run_row gcc_objects check_set gcc_objects gcc -std=c99 gcc -std=c99 o
run_row gxx_objects check_set gxx_objects gcc -std=c99 g++ -std=c++14 q
wine=$(command -v wine64 || command -v wine || true)
if ! command -v "$mingw" >/dev/null || [ -z "$wine" ]; then
    skip "MinGW-w64 or Wine is not installed: nothing is run under Wine"
    some_skipped=1
else
    run_row windows windows
fi
wait_rows

# --align refuses what is not a power of two from 1 to 4096, naming it, and
# writes nothing.
refused() {
    if "$embed" --resources r --align "$1" --output-dir refused in >"$log" 2>&1; then
        fail "--align '$1' is taken"
    elif ! grep -qF -- "cquote-embed: --align: expects a power of two from 1 to 4096, not $2" "$log"; then
        fail "--align '$1': $(cat "$log")"
    elif [ -e refused ]; then
        fail "--align '$1': refused, but refused/ was written"
    else
        pass
    fi
}
refused 0 0
refused 3 3
refused 48 48
refused 8192 8192
refused 65536 65536
refused -16 -16
refused 16k 16k
refused 016 016
refused 0x10 0x10
refused '' "''"
refused +16 +16

finish_skipped
