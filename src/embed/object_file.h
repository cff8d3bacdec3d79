#ifndef CQUOTE_OBJECT_FILE_H
#define CQUOTE_OBJECT_FILE_H

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// Relocatable object files holding a resource library's bytes: one
// read-only data section and, for each resource, a symbol at its offset,
// so that a C unit that says `extern const unsigned char NAME[];` links
// with it. The object is written in one pass and in constant memory, in
// three steps: write_object_head (everything before the data), then the
// caller's data_size bytes of data, streamed in blocks, then
// write_object_tail (everything after it). docs/objects.md describes the
// object for users; object_file.cpp describes each format's parts.

enum class object_format {
    none,         // no object format for the target: the data stays in a C unit
    elf_x86_64,   // ELF64 little-endian relocatable, x86-64 (Linux)
    elf_aarch64,  // ELF64 little-endian relocatable, AArch64 (Linux)
    coff_x64,     // COFF object, x64 (Windows: link.exe, lld-link, MinGW's ld)
    coff_arm64,   // COFF object, ARM64 (Windows)
};

// The format for a target named as CMake names it: `system` as
// CMAKE_SYSTEM_NAME ("Linux", "Windows"), `processor` as
// CMAKE_SYSTEM_PROCESSOR or, for MSVC, CMAKE_C_COMPILER_ARCHITECTURE_ID
// ("x86_64", "AMD64", "x64", "aarch64", "arm64", "ARM64": letter case is
// ignored), `pointer_bytes` as CMAKE_SIZEOF_VOID_P (a 32-bit build on a
// 64-bit host reports the host's processor, so the size of a pointer
// decides). Any other target, macOS and 32-bit ones among them, gives
// object_format::none with `reason` saying why.
object_format object_format_for(const std::string& system, const std::string& processor,
                                unsigned pointer_bytes, std::string& reason);

// A symbol of the data section: `name` as the linker sees it (C's name:
// x64 and ARM64 COFF add no underscore), at byte `offset` of the section,
// covering `size` bytes (ELF's st_size; COFF records no size).
struct object_symbol {
    std::string name;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// What an object holds: its format, the section's alignment (a power of two
// from 1 to 4096, which every symbol's offset is a multiple of), the size
// of the data the caller streams, and the symbols.
struct object_contents {
    object_format format = object_format::none;
    std::uint64_t alignment = 1;
    std::uint64_t data_size = 0;
    std::vector<object_symbol> symbols;
};

// Where resources of the given sizes go in the data section: each at the
// next multiple of `alignment`, followed by one NUL byte (which the caller
// streams after the resource's bytes, as it streams zero bytes over the
// gaps: write_zeros). `data_size` is the end of the last NUL.
struct object_layout {
    std::vector<std::uint64_t> offsets;
    std::uint64_t data_size = 0;
};

// Fills `layout` for resources of `sizes` bytes. Returns false with
// `reason` set when `alignment` is not a power of two from 1 to 4096 or the
// section's size does not fit in 64 bits.
bool lay_out_resources(const std::vector<std::uint64_t>& sizes, std::uint64_t alignment,
                       object_layout& layout, std::string& reason);

// Whether `contents` can be written in its format; `reason` says why not:
// no format, an alignment that is not a power of two from 1 to 4096, a
// symbol with an empty name, a NUL in its name, a name given twice, an
// offset that is not a multiple of the alignment, a symbol that reaches past
// the data, or a COFF section over COFF's 32-bit sizes (4 GiB). Needs the
// sizes only: nothing is written.
bool check_object(const object_contents& contents, std::string& reason);

// Whether the x86-64 ELF section is a large-data one (.lrodata.cquote with
// SHF_X86_64_LARGE) in place of .rodata.cquote: when the data is over
// 64 KiB, the line GCC draws between small and large data.
bool object_data_is_large(const object_contents& contents);

// The number of bytes write_object_head writes: the offset of the data in
// the file, a multiple of the alignment.
std::uint64_t object_data_offset(const object_contents& contents);

// Writes what precedes the data. Returns false with `reason` set when
// check_object refuses `contents` (nothing is written then) or the stream
// fails.
bool write_object_head(std::ostream& out, const object_contents& contents, std::string& reason);

// Writes what follows the data, once exactly data_size bytes have been
// streamed after the head. Returns false with `reason` set as
// write_object_head does.
bool write_object_tail(std::ostream& out, const object_contents& contents, std::string& reason);

// Writes `count` zero bytes, in blocks: the gaps and NULs of a layout.
// Returns whether the stream is still good.
bool write_zeros(std::ostream& out, std::uint64_t count);

#endif
