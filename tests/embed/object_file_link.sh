#!/usr/bin/env bash
# The objects of the resource library's object mode, linked by every
# toolchain installed here, with every byte read back: OBJECT_FILE_WRITER
# (tests/unit/object_file_writer.cpp) writes an object holding four files (a
# few KiB of random bytes, an empty file, every byte value, a MiB of random
# bytes: large data on x86-64) at alignments 1, 16 and 4096, and a fifth
# without the MiB (small data). A C program declares the symbols, checks
# each one's alignment and the NUL after it, and writes the bytes back to
# files, which are compared with the originals.
#
#   - ELF, x86-64: gcc, g++ and clang with GNU ld, gcc and clang with lld
#     (-fuse-ld=lld), and clang 19 with its own lld (lld-19), which places
#     large data apart where older lld does not; then a shared library,
#     which must export none of the symbols. readelf checks each object:
#     the data section is neither writable nor executable, .note.GNU-stack
#     is there, the symbols are hidden; and each program: its stack is not
#     executable, the data is in a read-only section, large data is at an
#     edge of the program.
#   - COFF, x64: MinGW-w64's gcc and ld, the program run under Wine; clang 19
#     as MSVC's compiler with lld-link, into a DLL with no entry point and no
#     C runtime that a MinGW program loads under Wine.
#   - AArch64 (ELF and COFF) with clang 19 and lld: linked into a shared
#     library and a DLL, which nothing here runs; the ELF one's bytes are
#     read back from the file at the symbols' addresses.
# A tool that is not installed is a skip, with its name; the script then
# ends with exit status 77 once every check has passed.
#
# Usage: object_file_link.sh OBJECT_FILE_WRITER
set -u

writer=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")

# shellcheck source=tests/lib/checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/checks.sh"

make_work_folder
cd "$work" || exit 1
# Nothing written here is near 64 MiB: a runaway writer or linker stops there.
ulimit -f $((64 * 1024))

# The files, and the sets of them that each object holds.
mkdir files
head -c 4099 /dev/urandom >files/random
: >files/empty
for ((i = 0; i < 256; i++)); do printf '%b' "\\0$(printf %03o "$i")"; done >files/every_byte
head -c 1048576 /dev/urandom >files/mebibyte
all=(random empty every_byte mebibyte)
small=(random empty every_byte)
# Each object: NAME ALIGNMENT FILE..., the name saying whether it is large.
objects=("large_1 1 ${all[*]}" "large_16 16 ${all[*]}" "large_4096 4096 ${all[*]}"
    "small_16 16 ${small[*]}")

# The program's side, written for each object: the symbols and a table of
# them (pointers in data, as the resource library's index holds them).
write_table() {
    local folder=$1 alignment=$2 name
    shift 2
    {
        echo "#include \"resources.h\""
        echo "#define ALIGNMENT $alignment"
        for name in "$@"; do
            echo "RESOURCES_C const unsigned char res_object_file_${name}[];"
        done
        echo "static const struct resource table[] = {"
        for name in "$@"; do
            echo "    {\"$name\", res_object_file_$name, $(wc -c <"files/$name")ULL},"
        done
        echo "};"
        echo "EXPORTED const struct resource* resource_table(int* count, unsigned* alignment) {"
        echo "    *count = (int)(sizeof table / sizeof table[0]);"
        echo "    *alignment = ALIGNMENT;"
        echo "    return table;"
        echo "}"
    } >"$folder/table.c"
}

cat >resources.h <<'EOF'
#ifndef RESOURCES_H
#define RESOURCES_H
#ifdef __cplusplus
#define RESOURCES_C extern "C"
#else
#define RESOURCES_C extern
#endif
#ifndef EXPORTED
#define EXPORTED
#endif
struct resource {
    const char* name;
    const unsigned char* bytes;
    unsigned long long size;
};
RESOURCES_C EXPORTED const struct resource* resource_table(int* count, unsigned* alignment);
#endif
EOF

# The program: checks each resource's alignment and NUL, and writes its
# bytes to NAME.out. With LOAD_DLL, it takes the table from resources.dll.
cat >main.c <<'EOF'
#include <stdint.h>
#include <stdio.h>
#include "resources.h"
#ifdef LOAD_DLL
#include <windows.h>
#endif

int main(void) {
    int count = 0, i, status = 0;
    unsigned alignment = 0;
#ifdef LOAD_DLL
    HMODULE dll = LoadLibraryA("resources.dll");
    FARPROC found = dll ? GetProcAddress(dll, "resource_table") : NULL;
    const struct resource* (*get_table)(int*, unsigned*);
    if (!found) {
        fprintf(stderr, "resources.dll or its resource_table: not found\n");
        return 1;
    }
    get_table = (const struct resource* (*)(int*, unsigned*))(void (*)(void))found;
#else
    const struct resource* (*get_table)(int*, unsigned*) = resource_table;
#endif
    const struct resource* table = get_table(&count, &alignment);
    for (i = 0; i < count; ++i) {
        char name[256];
        FILE* out;
        if ((uintptr_t)table[i].bytes % alignment != 0) {
            fprintf(stderr, "%s: not aligned to %u\n", table[i].name, alignment);
            status = 1;
        }
        if (table[i].bytes[table[i].size] != 0) {
            fprintf(stderr, "%s: no NUL after the bytes\n", table[i].name);
            status = 1;
        }
        snprintf(name, sizeof name, "%s.out", table[i].name);
        out = fopen(name, "wb");
        if (!out || fwrite(table[i].bytes, 1, table[i].size, out) != table[i].size ||
            fclose(out) != 0) {
            fprintf(stderr, "%s: not written\n", name);
            status = 1;
        }
    }
    return status;
}
EOF

# make_object FORMAT_FOLDER SYSTEM PROCESSOR NAME ALIGNMENT FILE...: the
# object FORMAT_FOLDER/NAME/data.o and its table.c.
make_object() {
    local folder=$1/$4 system=$2 processor=$3 alignment=$5 name
    shift 5
    local symbols=()
    for name in "$@"; do symbols+=("res_object_file_$name=files/$name"); done
    mkdir -p "$folder"
    write_table "$folder" "$alignment" "$@"
    step "$folder: the object is written" "$writer" "$system" "$processor" "$alignment" \
        "$folder/data.o" "${symbols[@]}"
}

# same_bytes FOLDER FILE...: FOLDER/FILE.out holds the bytes of files/FILE.
same_bytes() {
    local folder=$1 name
    shift
    for name in "$@"; do
        check "$folder: $name read back" cmp "files/$name" "$folder/$name.out"
    done
}

# run_in FOLDER COMMAND...: runs COMMAND in FOLDER, its output in $log.
run_in() {
    local folder=$1
    shift
    (cd "$folder" && "$@") >"$log" 2>&1 || {
        echo "    $(head -n 5 "$log")"
        return 1
    }
}

# The sections of an ELF file, one a line: NAME TYPE ADDRESS OFFSET SIZE
# ENTRY_SIZE FLAGS..., the section holding a symbol, and its fields.
sections() { readelf -SW "$1" | sed -n 's/^ *\[ *[0-9]*\] //p'; }
section_of() {
    local index
    index=$(readelf -sW "$1" | awk -v s="$2" '$8 == s { print $7 }')
    readelf -SW "$1" | sed -n "s/^ *\[ *${index:-none}\] //p"
}

# The data section of an ELF object: its line of readelf -SW, less "[ N]".
data_section() { sections "$1" | grep -E '^\.l?rodata\.cquote '; }

check_elf_object() {
    local object=$1 large=$2 flags
    flags=$(data_section "$object" | awk '{ print $7 }')
    if [ "$large" = 1 ]; then
        check "$object: a large-data section, read-only" [ "$flags" = Al ]
        check "$object: named .lrodata.cquote" grep -q '^\.lrodata\.cquote ' < <(data_section "$object")
    else
        check "$object: a read-only section" [ "$flags" = A ]
        check "$object: named .rodata.cquote" grep -q '^\.rodata\.cquote ' < <(data_section "$object")
    fi
    check "$object: .note.GNU-stack" grep -q '\.note\.GNU-stack' < <(readelf -SW "$object")
    check "$object: the symbols are global, hidden objects" all_hidden "$object"
}
all_hidden() {
    readelf -sW "$1" | grep -q ' res_object_file_random$' &&
        ! readelf -sW "$1" | grep ' res_object_file_' | grep -v ' OBJECT  GLOBAL HIDDEN '
}

# check_elf_program PROGRAM LARGE: its stack is not executable, the section
# that holds the resources is neither writable nor executable, and large
# data lies apart from the code and the small data, at an edge of the
# program, where the linker places large data at all.
check_elf_program() {
    local program=$1 large=$2 fields
    check "$program: a stack that is not executable" \
        grep -qE 'GNU_STACK +(0x0+ +){5}RW ' < <(readelf -lW "$program")
    read -ra fields < <(section_of "$program" res_object_file_random)
    check "$program: the resources in a read-only section (${fields[*]:0:1}, flags ${fields[6]:-none})" \
        read_only "${fields[6]:-}"
    [ "$large" = 1 ] || return
    if [ "${fields[0]}" = .lrodata.cquote ]; then
        # An orphan section, placed as any other: this linker knows no large data.
        echo "note: $program: the linker placed .lrodata.cquote as an ordinary section"
        return
    fi
    check "$program: the large data in .lrodata, apart from the small data (${fields[*]:0:5})" \
        apart_from_small "$program" "${fields[@]}"
}
read_only() { [[ $1 == A* && $1 != *[WX]* ]]; }
apart_from_small() {
    local program=$1 name=$2 start=$((0x$4)) end=$((0x$4 + 0x$6)) line
    local small_start="" small_end=0
    [ "$name" = .lrodata ] || return 1
    while read -ra line; do
        case ${line[0]} in
        .text | .rodata | .data | .bss)
            [ -n "$small_start" ] && ((small_start <= 0x${line[2]})) || small_start=$((0x${line[2]}))
            ((small_end >= 0x${line[2]} + 0x${line[4]})) || small_end=$((0x${line[2]} + 0x${line[4]}))
            ;;
        esac
    done < <(sections "$program")
    [ -n "$small_start" ] && ((end <= small_start || start >= small_end))
}

# ELF, x86-64, linked into programs with each compiler and linker.
linkers=("gcc" "g++ -x c++" "clang")
if command -v ld.lld >/dev/null; then
    linkers+=("gcc -fuse-ld=lld" "clang -fuse-ld=lld")
else
    skip "ld.lld is not installed: no link with lld"
fi
# clang 19 with its own lld (lld-19), or else the one on the PATH.
if ! command -v clang-19 >/dev/null; then
    skip "clang-19 is not installed: no link with clang 19"
elif command -v "$(clang-19 -print-prog-name=ld.lld)" >/dev/null; then
    linkers+=("clang-19 -fuse-ld=lld")
else
    skip "no ld.lld for clang-19: no link with clang 19 and lld"
fi
for object in "${objects[@]}"; do
    read -ra words <<<"$object"
    make_object elf "Linux" "x86_64" "${words[@]}" || continue
    large=0
    [ "${words[0]%%_*}" = large ] && large=1
    check_elf_object "elf/${words[0]}/data.o" "$large"
    for linker in "${linkers[@]}"; do
        read -ra compile <<<"$linker"
        if ! command -v "${compile[0]}" >/dev/null; then
            skip "${compile[0]} is not installed"
            continue
        fi
        folder="elf/${words[0]}/${linker//[ +=-]/_}"
        mkdir -p "$folder"
        # -x c++ applies to the sources, not to the object after them.
        if step "$folder: links" "${compile[@]}" -Wall -Werror -I. main.c "elf/${words[0]}/table.c" \
            -x none "elf/${words[0]}/data.o" -o "$folder/program"; then
            check "$folder: no warning at the link: $(head -n 3 "$log")" [ ! -s "$log" ]
            check_elf_program "$folder/program" "$large"
            check "$folder: runs" run_in "$folder" ./program &&
                same_bytes "$folder" "${words[@]:2}"
        fi
    done
done

# A shared library: the program finds the bytes through it, and it exports
# the table's function but none of the resources' symbols.
folder=elf/large_16/shared
mkdir -p "$folder"
if step "$folder: the shared library links" gcc -shared -fPIC -DEXPORTED= -I. \
    elf/large_16/table.c elf/large_16/data.o -o "$folder/libresources.so" &&
    step "$folder: the program links" gcc -I. main.c -L"$folder" -lresources \
        -Wl,-rpath,"$PWD/$folder" -o "$folder/program" &&
    check "$folder: runs" run_in "$folder" ./program; then
    same_bytes "$folder" "${all[@]}"
    check "$folder: exports the table" grep -q ' T resource_table$' < <(nm -D "$folder/libresources.so")
    if nm -D "$folder/libresources.so" | grep -q res_object_file_; then
        fail "$folder: exports $(nm -D "$folder/libresources.so" | grep res_object_file_ | head -n 3)"
    else
        pass
    fi
fi

# COFF, x64, with MinGW-w64: a program, run under Wine.
mingw=x86_64-w64-mingw32-gcc
wine_ready=1
for tool in "$mingw" wine; do
    command -v "$tool" >/dev/null || {
        skip "$tool is not installed: nothing is run under Wine"
        wine_ready=0
    }
done
export WINEPREFIX=$work/wine WINEDEBUG=-all
# check_coff_object OBJECT ALIGNMENT: objdump reads one read-only data
# section aligned at ALIGNMENT, and the symbols.
check_coff_object() {
    local object=$1 alignment=$2 log2=0
    while ((1 << log2 < alignment)); do log2=$((log2 + 1)); done
    check "$object: one read-only data section, aligned at $alignment" \
        grep -qE "^ +0 \.rdata .* 2\*\*$log2\$" < <(objdump -h "$object")
    check "$object: neither code nor writable" \
        grep -qx ' *CONTENTS, ALLOC, LOAD, READONLY, DATA' < <(objdump -h "$object")
    check "$object: the symbols, external" \
        grep -q '(scl   2) (nx 0) .* res_object_file_every_byte$' < <(objdump -t "$object")
}
for object in "${objects[@]}"; do
    read -ra words <<<"$object"
    make_object coff "Windows" "AMD64" "${words[@]}" || continue
    check_coff_object "coff/${words[0]}/data.o" "${words[1]}"
    [ "$wine_ready" = 1 ] || continue
    folder="coff/${words[0]}/mingw"
    mkdir -p "$folder"
    if step "$folder: links" "$mingw" -Wall -Werror -I. main.c "coff/${words[0]}/table.c" \
        "coff/${words[0]}/data.o" -o "$folder/program.exe" &&
        check "$folder: runs under Wine" run_in "$folder" wine ./program.exe; then
        same_bytes "$folder" "${words[@]:2}"
    fi
done

# COFF, x64, with clang as MSVC's compiler and lld-link: a DLL with no
# entry point and no C runtime, loaded by a MinGW program under Wine.
clang19=clang-19
lld_link=lld-link
msvc_ready=1
for tool in "$clang19" "$lld_link"; do
    command -v "$tool" >/dev/null || {
        skip "$tool is not installed: no link with lld-link"
        msvc_ready=0
    }
done
if [ "$msvc_ready" = 1 ] && [ "$wine_ready" = 1 ]; then
    step "the DLL loader links" "$mingw" -Wall -Werror -DLOAD_DLL -I. main.c -o loader.exe
fi
for object in "${objects[@]}"; do
    [ "$msvc_ready" = 1 ] || break
    read -ra words <<<"$object"
    [ -f "coff/${words[0]}/data.o" ] || continue
    folder="coff/${words[0]}/lld_link"
    mkdir -p "$folder"
    if step "$folder: the DLL links" "$clang19" --target=x86_64-pc-windows-msvc -fuse-ld=lld \
        -shared -nostdlib -Wl,-noentry "-DEXPORTED=__declspec(dllexport)" -Wall -Werror -I. \
        "coff/${words[0]}/table.c" "coff/${words[0]}/data.o" -o "$folder/resources.dll" &&
        [ "$wine_ready" = 1 ] && cp loader.exe "$folder" &&
        check "$folder: runs under Wine" run_in "$folder" wine ./loader.exe; then
        same_bytes "$folder" "${words[@]:2}"
    fi
done

# AArch64, linked by lld into a shared library and a DLL that nothing here
# runs. The ELF one's bytes are read back from the file: a symbol's address
# less its load segment's address, plus the segment's offset.
# bytes_in_elf FILE SYMBOL SIZE: SIZE bytes of FILE at SYMBOL.
bytes_in_elf() {
    local file=$1 symbol=$2 size=$3 address type offset virtual file_size rest
    address=$(readelf -sW "$file" | awk -v s="$symbol" '$8 == s { print "0x" $2 }')
    [ -n "$address" ] || return 1
    while read -r type offset virtual _ file_size rest; do
        if [ "$type" = LOAD ] && ((address >= virtual && address + size <= virtual + file_size)); then
            tail -c +"$((address - virtual + offset + 1))" "$file" | head -c "$size"
            return
        fi
    done < <(readelf -lW "$file")
    return 1
}
aarch64_ready=1
for tool in "$clang19" ld.lld "$lld_link"; do
    command -v "$tool" >/dev/null || {
        skip "$tool is not installed: nothing is linked for AArch64"
        aarch64_ready=0
    }
done
for object in "${objects[@]}"; do
    [ "$aarch64_ready" = 1 ] || break
    read -ra words <<<"$object"
    make_object elf_aarch64 "Linux" "aarch64" "${words[@]}" || continue
    check_elf_object "elf_aarch64/${words[0]}/data.o" 0
    folder="elf_aarch64/${words[0]}"
    if step "$folder: the shared library links" "$clang19" --target=aarch64-linux-gnu \
        -fuse-ld=lld -shared -fPIC -nostdlib -Wall -Werror -I. "$folder/table.c" \
        "$folder/data.o" -o "$folder/libresources.so"; then
        for name in "${words[@]:2}"; do
            check "$folder: $name read back from the shared library" \
                cmp "files/$name" <(bytes_in_elf "$folder/libresources.so" "res_object_file_$name" \
                "$(wc -c <"files/$name")")
        done
        if nm -D "$folder/libresources.so" | grep -q res_object_file_; then
            fail "$folder: the shared library exports the resources"
        else
            pass
        fi
    fi
    make_object coff_arm64 "Windows" "ARM64" "${words[@]}" || continue
    folder="coff_arm64/${words[0]}"
    check "$folder: an ARM64 object" \
        grep -q 'IMAGE_FILE_MACHINE_ARM64' < <(llvm-readobj-19 --file-headers "$folder/data.o")
    step "$folder: the DLL links" "$clang19" --target=aarch64-pc-windows-msvc -fuse-ld=lld \
        -shared -nostdlib -Wl,-noentry "-DEXPORTED=__declspec(dllexport)" -Wall -Werror -I. \
        "$folder/table.c" "$folder/data.o" -o "$folder/resources.dll"
done

finish || exit 1
[ "$skipped" = 0 ] || exit 77
