#!/usr/bin/env bash
# cquote-embed --resources --objects for AArch64: the ELF64 object for Linux
# and the COFF object for Windows on ARM64, each linked with the library's
# data unit and read back byte for byte. The resources: an empty file, one
# byte, 16,379 bytes (a literal row's width), a text file and 3 MiB and 5
# bytes of random bytes; each library at --align 16 and --align 4096.
#
#   - ELF, AArch64: readelf reads the object: ELF64, little-endian,
#     relocatable, machine AArch64 (and EM_AARCH64 for llvm-readobj), no
#     flags; one data section, .rodata.cquote even past 64 KiB (AArch64 has
#     no large-data section), flags A alone (neither writable nor
#     executable), aligned at the library's alignment in the section and in
#     the file; an empty .note.GNU-stack; no relocations; one symbol a
#     resource, global, hidden, at a multiple of the alignment, covering the
#     bytes and the NUL, and nothing else global. The data unit compiled by
#     aarch64-linux-gnu-gcc refers to each symbol by R_AARCH64_ABS64 and
#     declares it hidden. Programs linked by aarch64-linux-gnu-gcc with GNU ld
#     (position-independent, and static) and by clang 19 with lld run under
#     qemu-aarch64: tests/fixtures/embed_resources/dump.c writes every
#     resource back (its NUL checked), after a check that each one's address
#     is a multiple of the alignment; each is compared with its file. Each
#     program's stack is not executable, the data is in a read-only section,
#     and no dynamic symbol names it. A shared library of the unit and the
#     object exports nothing of either (aarch64-linux-gnu-nm -D).
#   - COFF, ARM64: llvm-readobj reads the object: machine
#     IMAGE_FILE_MACHINE_ARM64, TimeDateStamp 0, one .rdata section of
#     initialized, read-only data aligned at the library's alignment, no
#     relocations, one external symbol a resource in it at a multiple of the
#     alignment. clang 19 as MSVC's compiler (clang-cl, /W4 /WX) and lld-link
#     /machine:arm64 make a DLL with no entry point and no C runtime. Nothing
#     here runs ARM64 Windows code, so the DLL is read, not run:
#     tests/lib/pe_resource_table.py follows the pointers of the index that
#     the DLL exports, as the linker filled them, checks each resource's
#     alignment, its NUL and that its section is read-only, and writes its
#     bytes back, which are compared with the files.
# A tool that is not installed (the cross compiler, qemu-user, clang 19,
# lld, llvm-readobj 19) is a skip, with its name: the script ends with exit
# status 77 once every check that could run has passed.
#
# Usage: resources_objects_arm64.sh CQUOTE_EMBED SOURCE_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../lib/embed_resources_common.sh"
# shellcheck source=tests/lib/dump_listing.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/dump_listing.sh"
# shellcheck source=tests/lib/objects_common.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/objects_common.sh"
pe_table=$(cd "$(dirname "${BASH_SOURCE[0]}")/../lib" && pwd)/pe_resource_table.py

object_inputs $(((3 << 20) + 5))
alignments=(16 4096)
cross_gcc=aarch64-linux-gnu-gcc
cross_nm=aarch64-linux-gnu-nm
sysroot=/usr/aarch64-linux-gnu
qemu="qemu-aarch64"
readobj=llvm-readobj-19

# have WHAT TOOL...: every TOOL is installed; else a skip naming the missing
# ones and WHAT is not done for want of them.
have() {
    local what=$1 tool missing=()
    shift
    for tool in "$@"; do command -v "$tool" >/dev/null || missing+=("$tool"); done
    [ ${#missing[@]} = 0 ] && return
    skip "${missing[*]} not installed: $what"
    some_skipped=1
    return 1
}

# The sizes of in/'s files and their NULs, in the index's order (by path),
# one a line.
sizes_with_nul() {
    local path
    for path in empty folder/lines.txt folder/random.bin one row.bin; do
        echo $(($(wc -c <"in/$path") + 1))
    done
}

# all_multiples ALIGNMENT: each number of standard input (one a line, as
# bash reads numbers: 0x for hex) is a multiple of ALIGNMENT, and there are
# some.
all_multiples() {
    local number count=0
    while read -r number; do
        ((number % $1 == 0)) || return 1
        count=$((count + 1))
    done
    [ "$count" -gt 0 ]
}

# --- ELF, AArch64: the object ------------------------------------------------
# elf_header OBJECT FIELD VALUE: readelf's header line "FIELD: VALUE".
elf_header() {
    check "$1: $2 $3 ($(readelf -hW "$1" | grep -m 1 "^ *$2:"))" \
        grep -qE "^ *$2: +$3\$" < <(readelf -hW "$1")
}

# check_elf_object OBJECT ALIGNMENT
check_elf_object() {
    local object=$1 alignment=$2 fields symbols sizes
    elf_header "$object" Class ELF64
    elf_header "$object" Data "2's complement, little endian"
    elf_header "$object" Type 'REL \(Relocatable file\)'
    elf_header "$object" Machine AArch64
    elf_header "$object" Flags 0x0
    if command -v "$readobj" >/dev/null; then
        check "$object: EM_AARCH64 for llvm-readobj" \
            grep -q 'Machine: EM_AARCH64 (0xB7)' < <("$readobj" --file-headers "$object")
    fi
    # The data section: NAME TYPE ADDRESS OFFSET SIZE ES FLAGS LINK INFO ALIGN.
    read -ra fields < <(readelf -SW "$object" | sed -n 's/^ *\[ *1\] //p')
    check "$object: section 1 is .rodata.cquote, PROGBITS (${fields[*]:0:2})" \
        [ "${fields[0]:-}/${fields[1]:-}" = .rodata.cquote/PROGBITS ]
    check "$object: flags A, aligned at $alignment (${fields[6]:-}, ${fields[9]:-})" \
        [ "${fields[6]:-}/${fields[9]:-}" = "A/$alignment" ]
    check "$object: the data at a multiple of $alignment in the file (0x${fields[3]:-})" \
        [ $((0x${fields[3]:-1} % alignment)) = 0 ]
    check "$object: an empty .note.GNU-stack with no flags" \
        grep -qE '\] \.note\.GNU-stack +PROGBITS +0+ [0-9a-f]+ 0+ 00 +0 +0 +1$' < <(readelf -SW "$object")
    check "$object: no relocations" grep -q 'There are no relocations' < <(readelf -rW "$object")
    # The symbols: VALUE SIZE TYPE BIND VISIBILITY INDEX NAME.
    symbols=$(readelf -sW "$object" | awk '$8 ~ /^cquote_data_fixtures_[0-4]$/ {
        print $2, $3, $4, $5, $6, $7, $8 }' | sort -k 7)
    check "$object: five global, hidden objects in section 1" [ "$(grep -c \
        ' OBJECT GLOBAL HIDDEN 1 cquote_data_fixtures_' <<<"$symbols")" = 5 ]
    check "$object: nothing else global or weak" \
        [ "$(readelf -sW "$object" | grep -cE ' (GLOBAL|WEAK) ')" = 5 ]
    check "$object: each symbol at a multiple of $alignment" \
        all_multiples "$alignment" < <(awk '{ print "0x" $1 }' <<<"$symbols")
    # readelf writes a size past 99,999 in hex.
    sizes=$(awk '{ print $2 }' <<<"$symbols" | while read -r size; do echo $((size)); done)
    check "$object: each symbol covers its bytes and the NUL ($(tr '\n' ' ' <<<"$sizes"))" \
        [ "$sizes" = "$(sizes_with_nul)" ]
}

for alignment in "${alignments[@]}"; do
    step "ELF, --align $alignment: cquote-embed writes the library" generate_objects \
        "elf_$alignment" --target-system Linux --target-processor aarch64 --pointer-size 8 \
        --align "$alignment" && check_elf_object "elf_$alignment/fixtures_bytes.o" "$alignment"
done

# --- ELF, AArch64: programs under qemu -----------------------------------------
# The program: dump.c, after a check of each resource's address.
cat >aligned.c <<'EOF'
#include <stdint.h>
#include <stdio.h>

#include "fixtures.h"

int dump_main(int argc, char* argv[]);

int main(int argc, char* argv[]) {
    size_t i;
    for (i = 0; i < fixtures_resource_count; ++i) {
        if ((uintptr_t)fixtures_resources[i].data % ALIGNMENT != 0) {
            fprintf(stderr, "%s: at %p, not a multiple of %d\n", fixtures_resources[i].path,
                    (const void*)fixtures_resources[i].data, ALIGNMENT);
            return 1;
        }
    }
    return dump_main(argc, argv);
}
EOF

# read_only FLAGS: readelf's flags of an allocated section, neither
# writable nor executable.
read_only() { [[ $1 == A* && $1 != *[WX]* ]]; }
# not_holding PATTERN: no line of standard input matches PATTERN (grep -E).
not_holding() { ! grep -qE "$1"; }

# aarch64_program FOLDER ALIGNMENT LINK_OPTIONS COMPILER...: COMPILER
# builds FOLDER/dump from the library elf_ALIGNMENT, linking with the words
# of LINK_OPTIONS, and the program runs under qemu.
aarch64_program() {
    local folder=$1 alignment=$2 link_options compile=("${@:4}") library=elf_$2 fields
    read -ra link_options <<<"$3"
    mkdir -p "$folder"
    step "$folder: compiles" "${compile[@]}" -std=c11 "${strict[@]}" -I"$library" \
        -Dmain=dump_main -c "$programs/dump.c" -o "$folder/dump.o" &&
        step "$folder: links" "${compile[@]}" "${link_options[@]}" -std=c11 "${strict[@]}" \
            -I"$library" -DALIGNMENT="$alignment" aligned.c "$library/fixtures_data.c" \
            "$folder/dump.o" "$library/fixtures_bytes.o" -o "$folder/dump" || return
    run_dump "$folder" "$qemu" -L "$sysroot" "$folder/dump" && read_back "$folder"
    check "$folder: a stack that is not executable" \
        grep -qE 'GNU_STACK +(0x0+ +){5}RW ' < <(readelf -lW "$folder/dump")
    fields=$(readelf -sW "$folder/dump" | awk '$8 == "cquote_data_fixtures_2" { print $7 }')
    read -ra fields < <(readelf -SW "$folder/dump" | sed -n "s/^ *\[ *${fields:-none}\] //p")
    check "$folder: the data in a read-only section (${fields[0]:-none}, flags ${fields[6]:-})" \
        read_only "${fields[6]:-}"
    check "$folder: no dynamic symbol names the data" \
        not_holding 'cquote_data|fixtures_' < <(readelf --dyn-syms -W "$folder/dump")
}

if have "nothing is compiled for AArch64 Linux" "$cross_gcc"; then
    if step "ELF: $cross_gcc compiles the C unit" "$cross_gcc" -std=c11 "${strict[@]}" \
        -Ielf_16 -c elf_16/fixtures_data.c -o elf_16/unit.o; then
        relocations=$(readelf -rW elf_16/unit.o | grep -cE ' R_AARCH64_ABS64 +0+ cquote_data_fixtures_[0-4] \+ 0$')
        check "ELF: the unit points at the five symbols by R_AARCH64_ABS64 ($relocations)" \
            [ "$relocations" = 5 ]
        hidden=$(readelf -sW elf_16/unit.o | grep -cE ' NOTYPE +GLOBAL HIDDEN +UND cquote_data_fixtures_')
        check "ELF: the unit declares the five symbols hidden ($hidden)" [ "$hidden" = 5 ]
    fi
    if have "the shared library's symbols are not listed" "$cross_nm" &&
        step "ELF: the shared library links" "$cross_gcc" -std=c11 "${strict[@]}" -fPIC -shared \
            -Ielf_16 elf_16/fixtures_data.c elf_16/fixtures_bytes.o -o elf_16/libfixtures.so; then
        exported=$("$cross_nm" -D --defined-only elf_16/libfixtures.so | grep -E 'cquote|fixtures')
        check "ELF: the shared library exports nothing of the library: $exported" [ -z "$exported" ]
    fi
fi
if have "no AArch64 program is run" "$cross_gcc" "$qemu"; then
    # clang finds the cross compiler's libraries and /usr/aarch64-linux-gnu
    # itself, as it finds a Debian cross toolchain.
    lld_ready=0
    have "no AArch64 program is linked with lld" clang-19 &&
        have "no AArch64 program is linked with lld" "$(clang-19 -print-prog-name=ld.lld)" &&
        lld_ready=1
    for alignment in "${alignments[@]}"; do
        [ -f "elf_$alignment/fixtures_bytes.o" ] || continue
        aarch64_program "elf_$alignment/gcc_pie" "$alignment" "" "$cross_gcc"
        aarch64_program "elf_$alignment/gcc_static" "$alignment" "-static" "$cross_gcc"
        [ "$lld_ready" = 0 ] || aarch64_program "elf_$alignment/clang_lld" "$alignment" \
            "-fuse-ld=lld" clang-19 --target=aarch64-linux-gnu
    done
fi

# --- COFF, ARM64: the object -------------------------------------------------
# check_coff_object OBJECT ALIGNMENT
check_coff_object() {
    local object=$1 alignment=$2 text characteristics values
    text=$("$readobj" --file-headers --sections --symbols "$object" 2>&1)
    check "$object: machine ARM64" grep -q 'Machine: IMAGE_FILE_MACHINE_ARM64 (0xAA64)' <<<"$text"
    check "$object: no time stamp" grep -q 'TimeDateStamp: 1970-01-01 00:00:00 (0x0)' <<<"$text"
    check "$object: one section" grep -q 'SectionCount: 1$' <<<"$text"
    characteristics=$(sed -n '/^  Section {/,/^  }/p' <<<"$text" | grep -o 'IMAGE_SCN_[A-Z0-9_]*' | sort | tr '\n' ' ')
    check "$object: .rdata, read-only data aligned at $alignment ($characteristics)" [ "$characteristics" = \
        "IMAGE_SCN_ALIGN_${alignment}BYTES IMAGE_SCN_CNT_INITIALIZED_DATA IMAGE_SCN_MEM_READ " ]
    check "$object: the section is .rdata" grep -q 'Name: .rdata (2E 72 64 61 74 61 00 00)' <<<"$text"
    check "$object: no relocations" not_holding 'RelocationCount: [1-9]|Relocations \[ *[^] ]' <<<"$text"
    # Each resource's symbol: NAME VALUE SECTION CLASS.
    values=$(awk '/Name:/ { name = $2 } /Value:/ { value = $2 } /Section:/ { section = $2 $3 }
        /StorageClass:/ && name ~ /^cquote_data_fixtures_[0-4]$/ { print name, value, section, $2 }' <<<"$text")
    check "$object: five external symbols in .rdata ($(wc -l <<<"$values"))" \
        [ "$(grep -cE '^cquote_data_fixtures_[0-4] [0-9]+ \.rdata\(1\) External$' <<<"$values")" = 5 ]
    check "$object: each symbol at a multiple of $alignment" \
        all_multiples "$alignment" < <(awk '{ print $2 }' <<<"$values")
}

# The DLL exports the index's pointers as data: nothing here runs its code.
cp "$programs/no_runtime_strings.c" .
cat >dll.c <<'EOF'
#include "fixtures.h"

__declspec(dllexport) const struct fixtures_resource* const fixtures_table = fixtures_resources;
__declspec(dllexport) const size_t* const fixtures_count = &fixtures_resource_count;
EOF

# arm64_dll ALIGNMENT: the library coff_ALIGNMENT in a DLL, read back.
arm64_dll() {
    local alignment=$1 library=coff_$1 folder=coff_$1/lld_link
    mkdir -p "$folder"
    step "$folder: clang-cl /W4 /WX compiles the unit for ARM64" ./clang-cl \
        --target=aarch64-pc-windows-msvc /nologo /W4 /WX /GS- /c \
        /imsvc"$source_dir/tests/fixtures/resources_modes/msvc_include" /I"$library" \
        "$library/fixtures_data.c" dll.c no_runtime_strings.c /Fo"$folder/" &&
        step "$folder: lld-link /machine:arm64 links the DLL" lld-link /nologo /machine:arm64 /dll \
            /noentry /nodefaultlib /out:"$folder/fixtures.dll" "$folder/fixtures_data.obj" \
            "$folder/dll.obj" "$folder/no_runtime_strings.obj" "$library/fixtures_bytes.obj" || return
    check "$folder: an ARM64 DLL" grep -q 'Machine: IMAGE_FILE_MACHINE_ARM64 (0xAA64)' \
        < <("$readobj" --file-headers "$folder/fixtures.dll")
    python3 "$pe_table" "$folder/fixtures.dll" fixtures_table fixtures_count "$alignment" \
        "$folder" >"$folder/listing" 2>"$log" || fail "$folder: not read back: $(head -n 5 "$log")"
    read_back "$folder"
}

if have "the ARM64 COFF object is not read" "$readobj"; then
    for alignment in "${alignments[@]}"; do
        step "COFF, --align $alignment: cquote-embed writes the library" generate_objects \
            "coff_$alignment" --target-system Windows --target-processor ARM64 --pointer-size 8 \
            --align "$alignment" && check_coff_object "coff_$alignment/fixtures_bytes.obj" "$alignment"
    done
    if have "no ARM64 DLL is linked" clang-19 lld-link python3; then
        ln -sf "$(command -v clang-19)" clang-cl
        for alignment in "${alignments[@]}"; do
            [ -f "coff_$alignment/fixtures_bytes.obj" ] && arm64_dll "$alignment"
        done
    fi
fi

finish_skipped
