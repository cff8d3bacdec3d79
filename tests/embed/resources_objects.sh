#!/usr/bin/env bash
# cquote-embed --resources --objects: the library's bytes in an object file,
# its index in the data unit, linked by every toolchain here and read back
# byte for byte. The resources: an empty file, one byte, 16,379 bytes (a
# literal row's width), a text file and 64 MiB of random bytes.
#
#   - ELF, x86-64: the C unit with gcc and GNU ld, the C++ unit with g++,
#     the C unit with clang 19 and lld; tests/fixtures/embed_resources/dump.c
#     writes every resource back, and each is compared with its file. The
#     object: one large-data section (.lrodata.cquote, flags Al), aligned at
#     16, .note.GNU-stack, the symbols hidden; the unit's object declares them
#     hidden too; the symbols' addresses in the program are multiples of 16.
#     A shared library of the index and the object exports none of them.
#   - COFF, x64: NAME_bytes.obj, read by llvm-readobj (read-only data aligned
#     at 16, no time stamp); MinGW's gcc and ld link dump.c, run under Wine;
#     clang 19 as MSVC's compiler (clang-cl, /W4 /WX) and lld-link make a DLL
#     with no entry point and no C runtime, which a MinGW program loads under
#     Wine and writes back.
#   - The same inputs give the same object, byte for byte; a target with no
#     object format, a bad pointer size and a pipe are refused, with nothing
#     written.
# More than 2 GiB in one program: tests/embed/resources_objects_huge.sh.
# A tool that is not installed is a skip, with its name (exit status 77 once
# every check has passed).
#
# Usage: resources_objects.sh CQUOTE_EMBED SOURCE_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/embed_resources_common.sh"
# shellcheck source=tests/lib/dump_listing.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/dump_listing.sh"
# shellcheck source=tests/lib/objects_common.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/objects_common.sh"

object_inputs $((64 << 20))

# --- ELF, x86-64 ---------------------------------------------------------------
step "ELF: cquote-embed writes the library" generate_objects elf --target-system Linux \
    --target-processor x86_64 --pointer-size 8
step "ELF, C++: cquote-embed writes the library" generate_objects elf_cpp --language c++ \
    --target-system Linux --target-processor x86_64 --pointer-size 8
check "ELF: the host's format by default, the same bytes at every run" \
    eval 'generate_objects elf_again && cmp elf/fixtures_bytes.o elf_again/fixtures_bytes.o'
check "ELF: the C unit holds no bytes" [ "$(wc -c <elf/fixtures_data.c)" -lt 8192 ]

# The object: its data section, read-only and large, aligned at 16; the
# note; the symbols, hidden.
data_section=$(readelf -SW elf/fixtures_bytes.o | sed -n 's/^ *\[ *[0-9]*\] \(\.l\?rodata\.cquote .*\)/\1/p')
read -ra fields <<<"$data_section"
check "ELF: one .lrodata.cquote section (${fields[*]})" [ "${fields[0]:-}" = .lrodata.cquote ]
check "ELF: flags Al, aligned at 16 (${fields[*]:6})" [ "${fields[6]:-}/${fields[9]:-}" = Al/16 ]
check "ELF: .note.GNU-stack" grep -q '\.note\.GNU-stack' < <(readelf -SW elf/fixtures_bytes.o)
symbols=$(readelf -sW elf/fixtures_bytes.o | grep -c ' OBJECT  GLOBAL HIDDEN .* cquote_data_fixtures_[0-4]$')
check "ELF: five symbols, global and hidden ($symbols)" [ "$symbols" = 5 ]
check "ELF: nothing else global" [ "$(readelf -sW elf/fixtures_bytes.o | grep -c ' GLOBAL ')" = 5 ]

# elf_program FOLDER COMMAND...: COMMAND (which compiles dump.c and the
# library) links FOLDER/dump, which must read every resource back.
elf_program() {
    local folder=$1 compile=("${@:2}")
    mkdir -p "$folder"
    step "$folder: links" "${compile[@]}" -I"$(dirname "$folder")" -o "$folder/dump" || return
    run_dump "$folder" "$folder/dump" && read_back "$folder"
    local misaligned
    misaligned=$(nm "$folder/dump" | awk '/ cquote_data_fixtures_/ { print $1 }' |
        while read -r address; do ((0x$address % 16 == 0)) || echo "$address"; done)
    check "$folder: every resource at a multiple of 16 ${misaligned}" [ -z "$misaligned" ]
}
if step "ELF: the C unit compiles with gcc at -Wall -Wextra -Wpedantic -Werror" \
    gcc -std=c11 "${strict[@]}" -c elf/fixtures_data.c -o elf/unit.o; then
    hidden=$(readelf -sW elf/unit.o | grep -cE ' NOTYPE +GLOBAL HIDDEN +UND cquote_data_fixtures_')
    check "ELF: the unit declares the five symbols hidden ($hidden)" [ "$hidden" = 5 ]
    elf_program elf/gcc gcc "$programs/dump.c" elf/unit.o elf/fixtures_bytes.o
fi
elf_program elf_cpp/gxx g++ -std=c++17 "${strict[@]}" -x c++ "$programs/dump.c" \
    elf_cpp/fixtures_data.cpp -x none elf_cpp/fixtures_bytes.o
if command -v clang-19 >/dev/null && command -v "$(clang-19 -print-prog-name=ld.lld)" >/dev/null; then
    elf_program elf/clang_lld clang-19 -fuse-ld=lld -std=c11 "${strict[@]}" -Wno-unused-command-line-argument \
        "$programs/dump.c" elf/fixtures_data.c elf/fixtures_bytes.o
else
    skip "clang-19 or its ld.lld is not installed: no link with lld"
    some_skipped=1
fi

# A shared library of the index and the object, position-independent,
# exports nothing of either (tests/embed/resources_private_to_plugins.sh
# builds plugins that use theirs).
if step "ELF: the shared library links" gcc -std=c11 "${strict[@]}" -fPIC -shared \
    elf/fixtures_data.c elf/fixtures_bytes.o -o elf/libfixtures.so; then
    exported=$(nm -D --defined-only elf/libfixtures.so | grep -E 'cquote|fixtures')
    check "ELF: the shared library exports nothing of the library: $exported" [ -z "$exported" ]
fi

# --- Refusals --------------------------------------------------------------------
refused() {
    local label=$1 text=$2
    shift 2
    fails_naming "$label" "$text" "$embed" --resources fixtures --objects --output-dir "refused" \
        "$@" in
    check "$label: nothing written" [ ! -e refused ]
}
refused "macOS" "no object format is written for Darwin targets" --target-system Darwin
refused "32-bit" "4-byte pointers" --target-system Linux --target-processor x86_64 --pointer-size 4
refused "a pointer size that is no number" "expects a number of bytes, not" --pointer-size eight
refused "a processor with no format" "'riscv64'" --target-system Linux --target-processor riscv64
mkfifo pipe
fails_naming "a pipe" "a pipe: an object needs each file's size" "$embed" --resources fixtures \
    --objects --output-dir refused pipe
fails_naming "--objects with the include-file job" "unknown option '--objects'" "$embed" --objects \
    in/one out.inc

# --- COFF, x64 -------------------------------------------------------------------
step "COFF: cquote-embed writes the library" generate_objects coff --target-system Windows \
    --target-processor AMD64 --pointer-size 8
check "COFF: the object is NAME_bytes.obj" [ -f coff/fixtures_bytes.obj ] && [ ! -e coff/fixtures_bytes.o ]
readobj=$(command -v llvm-readobj-19 || command -v llvm-readobj || true)
if [ -n "$readobj" ]; then
    "$readobj" --file-headers --sections coff/fixtures_bytes.obj >coff/readobj.txt 2>&1
    check "COFF: x64, no time stamp" eval 'grep -q "Machine: IMAGE_FILE_MACHINE_AMD64" coff/readobj.txt &&
        grep -q "TimeDateStamp: 1970-01-01 00:00:00 (0x0)" coff/readobj.txt'
    characteristics=$(sed -n '/Name: \.rdata/,/}/p' coff/readobj.txt | grep -o 'IMAGE_SCN_[A-Z0-9_]*' | sort | tr '\n' ' ')
    check "COFF: .rdata, read-only data aligned at 16 ($characteristics)" [ "$characteristics" = \
        "IMAGE_SCN_ALIGN_16BYTES IMAGE_SCN_CNT_INITIALIZED_DATA IMAGE_SCN_MEM_READ " ]
else
    skip "llvm-readobj is not installed: the COFF object is not read"
    some_skipped=1
fi

mingw=x86_64-w64-mingw32-gcc
wine=$(command -v wine64 || command -v wine || true)
if ! command -v "$mingw" >/dev/null || [ -z "$wine" ]; then
    skip "MinGW-w64 or Wine is not installed: nothing is run under Wine"
    some_skipped=1
else
    step "Wine: the prefix is made" make_wine_prefix
    mkdir -p coff/mingw
    if step "COFF: MinGW's gcc and ld link" "$mingw" -std=c11 "${strict[@]}" -Icoff \
        "$programs/dump.c" coff/fixtures_data.c coff/fixtures_bytes.obj -o coff/mingw/dump.exe; then
        run_dump coff/mingw "$wine" coff/mingw/dump.exe && read_back coff/mingw
    fi
fi

# clang-cl and lld-link: a DLL with no C runtime (and no stack cookies,
# /GS-), so it brings its own of the string functions that the data unit
# calls, tests/fixtures/embed_resources/no_runtime_strings.c (copied: clang-cl
# reads an absolute path as an option).
cp "$programs/no_runtime_strings.c" .
cat >dll.c <<'EOF'
#include "fixtures.h"

__declspec(dllexport) const struct fixtures_resource* fixtures_table(size_t* count) {
    *count = fixtures_resource_count;
    return fixtures_find("row.bin") == NULL ? NULL : fixtures_resources;
}
EOF
cat >loader.c <<'EOF'
#include <stdio.h>
#include <windows.h>

struct resource {
    const char* path;
    const char* data;
    size_t size;
    const unsigned char* sha256;
    const char* etag;
};

int main(int argc, char* argv[]) {
    HMODULE dll = LoadLibraryA("fixtures.dll");
    FARPROC found = dll ? GetProcAddress(dll, "fixtures_table") : NULL;
    const struct resource* (*table_of)(size_t*);
    const struct resource* table;
    size_t count = 0, i;
    if (argc != 3 || found == NULL) {
        fprintf(stderr, "fixtures.dll or its fixtures_table: not found\n");
        return 1;
    }
    table_of = (const struct resource* (*)(size_t*))(void (*)(void))found;
    table = table_of(&count);
    for (i = 0; table != NULL && i < count; ++i) {
        char name[4096];
        FILE* file;
        if (((size_t)table[i].data & 15) != 0 || table[i].data[table[i].size] != '\0') {
            fprintf(stderr, "%s: not aligned at 16 or not followed by a NUL\n", table[i].path);
            return 1;
        }
        sprintf(name, "%s/%u", argv[2], (unsigned)i);
        file = fopen(name, "wb");
        if (file == NULL || fwrite(table[i].data, 1, table[i].size, file) != table[i].size ||
            fclose(file) != 0) {
            return 1;
        }
        printf("%u %s\n", (unsigned)i, table[i].path);
    }
    return table == NULL;
}
EOF
if ! command -v clang-19 >/dev/null || ! command -v lld-link >/dev/null; then
    skip "clang-19 or lld-link is not installed: no DLL"
    some_skipped=1
elif [ -n "$wine" ] && command -v "$mingw" >/dev/null; then
    mkdir -p coff/lld_link
    ln -sf "$(command -v clang-19)" clang-cl
    if step "COFF: clang-cl /W4 /WX compiles the unit" ./clang-cl /nologo /W4 /WX /GS- /c \
        /imsvc"$source_dir/tests/fixtures/resources_modes/msvc_include" /Icoff \
        coff/fixtures_data.c dll.c no_runtime_strings.c /Focoff/lld_link/ &&
        step "COFF: lld-link links the DLL" lld-link /nologo /dll /noentry /nodefaultlib \
            /out:coff/lld_link/fixtures.dll coff/lld_link/fixtures_data.obj coff/lld_link/dll.obj \
            coff/lld_link/no_runtime_strings.obj coff/fixtures_bytes.obj &&
        step "COFF: the loader links" "$mingw" -std=c11 "${strict[@]}" loader.c -o coff/lld_link/loader.exe; then
        (cd coff/lld_link && "$wine" loader.exe dump . >listing 2>"$log") ||
            fail "COFF: the loader fails: $(head -n 5 "$log")"
        read_back coff/lld_link
    fi
fi

finish_skipped
