// Relocatable objects holding a resource library's bytes, written directly
// so that no compiler has to read the bytes as literals: the object is a
// header, the bytes as they are, a symbol table and the names.
//
// Both formats are written in three steps, so that the data (many GiB,
// streamed by the caller in blocks) passes through once and nothing is held
// in proportion to it: the head (all that precedes the data), the data, and
// the tail (all that follows). Every offset and size is computed up front
// from the sizes alone (object_contents), which is also how the refusals
// (COFF's 32-bit sizes, bad alignments and offsets) are found before a byte
// is written. Every field is written byte by byte in little-endian order,
// never as a dumped struct, and every gap is zero: the same contents give
// the same bytes on every host, and nothing in either format records a time
// or a path.
//
// ELF64 (ET_REL, little-endian, EM_X86_64 or EM_AARCH64), in file order:
//   - The ELF header (64 bytes): no program headers (a relocatable object
//     has none), the section headers' offset, six sections, and the index
//     of .shstrtab.
//   - Zero padding up to the next multiple of the section's alignment, so
//     that the data's file offset is aligned as its address will be (tools
//     that map the object then see aligned data, as an assembler makes it).
//   - The data: section 1, SHT_PROGBITS with SHF_ALLOC alone (read-only,
//     not executable), sh_addralign the caller's alignment. It is
//     .rodata.cquote, which GNU ld and lld put in .rodata, or on x86-64 for
//     data over 64 KiB .lrodata.cquote with SHF_X86_64_LARGE as well: the
//     linkers put large sections at an edge of the program (GNU ld after
//     .bss, lld 19 before .rodata or after .bss; older lld beside .rodata),
//     out of the 2 GiB that the default (small) code model needs for the
//     program's code and small data, so that gigabytes of resources, in one
//     object or several, leave the rest of the program linkable. 64 KiB is the line GCC itself
//     draws for large data (-mlarge-data-threshold's default); a smaller
//     object's data stays in .rodata, beside the program's own constants.
//     AArch64's small code model reaches 4 GiB and has no large sections.
//   - Zero padding to 8 bytes, then .symtab (SHT_SYMTAB, 24-byte entries,
//     sh_link the .strtab, sh_info 1: every symbol after the null one is
//     global): the null symbol, then one symbol a resource, in the caller's
//     order: STT_OBJECT, STB_GLOBAL, STV_HIDDEN (a program or shared
//     library that links the object keeps the symbols to itself: a shared
//     library exports none), st_shndx 1, st_value the offset, st_size the
//     bytes it covers.
//   - .strtab: the symbols' names, each ended by a NUL, after a leading
//     NUL (the empty name).
//   - .shstrtab: the sections' names.
//   - Zero padding to 8 bytes, then the section headers: the null section,
//     the data, .note.GNU-stack (empty, no flags: the object needs no
//     executable stack, and without it GNU ld would make the program's
//     stack executable), .symtab, .strtab, .shstrtab.
//
// COFF (IMAGE_FILE_MACHINE_AMD64 or IMAGE_FILE_MACHINE_ARM64), in file
// order, as link.exe, lld-link and MinGW's ld read it:
//   - The file header (20 bytes): one section, TimeDateStamp 0 (no time:
//     the same object on every build), the symbol table's offset and count,
//     no optional header, no characteristics.
//   - The section header (40 bytes): .rdata, the name of read-only data in
//     Windows programs; SizeOfRawData the data's size (32-bit: a COFF
//     section holds less than 4 GiB, and the symbol table's offset must fit
//     in 32 bits too), PointerToRawData the data's offset (0 when there is
//     none), no relocations or line numbers; Characteristics
//     IMAGE_SCN_CNT_INITIALIZED_DATA | IMAGE_SCN_MEM_READ (neither
//     writable nor executable) with IMAGE_SCN_ALIGN_<alignment>BYTES.
//   - Zero padding up to the alignment, then the data.
//   - The symbol table, right after the data, 18-byte records: the
//     section's symbol (.rdata, IMAGE_SYM_CLASS_STATIC) with its auxiliary
//     section definition (the size; no relocations, no checksum, which only
//     COMDAT sections need), then one IMAGE_SYM_CLASS_EXTERNAL symbol a
//     resource in section 1, value the offset, type 0 (not a function). A
//     name of 8 bytes or fewer is in the record itself, NUL-padded; a longer
//     one is four zero bytes and its offset in the string table. COFF has
//     no visibility: a DLL exports only what it is told to export, so the
//     symbols stay inside it all the same.
//   - The string table: its own size (4 bytes, counted in it), then the
//     long names, each ended by a NUL.
// One section is all the object has, far below COFF's 65,279.

#include "object_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <ostream>

namespace {

constexpr std::uint64_t max_alignment = 4096;
// Data over this many bytes goes into x86-64's large-data section.
constexpr std::uint64_t large_data_threshold = std::uint64_t{64} * 1024;

// ELF's constants, as <elf.h> names them.
constexpr std::uint16_t et_rel = 1;
constexpr std::uint16_t em_x86_64 = 62;
constexpr std::uint16_t em_aarch64 = 183;
constexpr std::uint32_t sht_progbits = 1;
constexpr std::uint32_t sht_symtab = 2;
constexpr std::uint32_t sht_strtab = 3;
constexpr std::uint64_t shf_alloc = 0x2;
constexpr std::uint64_t shf_x86_64_large = 0x10000000;
constexpr std::uint8_t stb_global_stt_object = (1U << 4U) | 1U;
constexpr std::uint8_t stv_hidden = 2;
constexpr std::uint64_t elf_header_size = 64;
constexpr std::uint64_t elf_section_header_size = 64;
constexpr std::uint64_t elf_symbol_size = 24;
constexpr std::uint16_t elf_section_count = 6;
constexpr std::uint16_t elf_data_section = 1;
constexpr std::uint16_t elf_strtab_section = 4;
constexpr std::uint16_t elf_shstrtab_section = 5;

// COFF's constants, as <winnt.h> names them.
constexpr std::uint16_t image_file_machine_amd64 = 0x8664;
constexpr std::uint16_t image_file_machine_arm64 = 0xAA64;
constexpr std::uint32_t image_scn_cnt_initialized_data = 0x00000040;
constexpr std::uint32_t image_scn_mem_read = 0x40000000;
constexpr std::uint32_t image_scn_align_shift = 20;  // ALIGN_1BYTES is 1 << 20
constexpr std::uint8_t image_sym_class_external = 2;
constexpr std::uint8_t image_sym_class_static = 3;
constexpr std::uint64_t coff_headers_size = 20 + 40;
constexpr std::uint64_t coff_symbol_size = 18;
constexpr std::uint64_t coff_short_name = 8;
constexpr std::uint64_t max_32 = std::numeric_limits<std::uint32_t>::max();

bool is_elf(object_format format) {
    return format == object_format::elf_x86_64 || format == object_format::elf_aarch64;
}

bool valid_alignment(std::uint64_t alignment) {
    return alignment >= 1 && alignment <= max_alignment && (alignment & (alignment - 1)) == 0;
}

std::string alignment_reason(std::uint64_t alignment) {
    return "the alignment " + std::to_string(alignment) + " is not a power of two from 1 to " +
           std::to_string(max_alignment);
}

std::uint64_t align_up(std::uint64_t value, std::uint64_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Where each part of an object goes, from its sizes.
struct ElfLayout {
    std::uint64_t data_offset;
    std::uint64_t symtab_offset;
    std::uint64_t symtab_size;
    std::uint64_t strtab_offset;
    std::uint64_t strtab_size;
    std::uint64_t shstrtab_offset;
    std::uint64_t section_headers_offset;
};

struct CoffLayout {
    std::uint64_t data_offset;
    std::uint64_t symbols_offset;
    std::uint64_t symbol_count;  // auxiliary records included
    std::uint64_t string_table_size;
};

// The names in .shstrtab, and each one's offset in it.
struct ElfSectionNames {
    std::string table;
    std::uint32_t data;
    std::uint32_t note;
    std::uint32_t symtab;
    std::uint32_t strtab;
    std::uint32_t shstrtab;
};

ElfSectionNames elf_section_names(bool large) {
    ElfSectionNames names{};
    names.table.push_back('\0');
    const auto add = [&names](const char* name) {
        const auto offset = static_cast<std::uint32_t>(names.table.size());
        names.table += name;
        names.table.push_back('\0');
        return offset;
    };
    names.data = add(large ? ".lrodata.cquote" : ".rodata.cquote");
    names.note = add(".note.GNU-stack");
    names.symtab = add(".symtab");
    names.strtab = add(".strtab");
    names.shstrtab = add(".shstrtab");
    return names;
}

std::uint64_t elf_strtab_size(const object_contents& contents) {
    std::uint64_t size = 1;
    for (const object_symbol& symbol : contents.symbols) {
        size += symbol.name.size() + 1;
    }
    return size;
}

ElfLayout elf_layout(const object_contents& contents) {
    ElfLayout layout{};
    layout.data_offset = align_up(elf_header_size, contents.alignment);
    layout.symtab_offset = align_up(layout.data_offset + contents.data_size, 8);
    layout.symtab_size = (contents.symbols.size() + 1) * elf_symbol_size;
    layout.strtab_offset = layout.symtab_offset + layout.symtab_size;
    layout.strtab_size = elf_strtab_size(contents);
    layout.shstrtab_offset = layout.strtab_offset + layout.strtab_size;
    const std::uint64_t shstrtab_size =
        elf_section_names(object_data_is_large(contents)).table.size();
    layout.section_headers_offset = align_up(layout.shstrtab_offset + shstrtab_size, 8);
    return layout;
}

std::uint64_t coff_string_table_size(const object_contents& contents) {
    std::uint64_t size = 4;
    for (const object_symbol& symbol : contents.symbols) {
        if (symbol.name.size() > coff_short_name) {
            size += symbol.name.size() + 1;
        }
    }
    return size;
}

CoffLayout coff_layout(const object_contents& contents) {
    CoffLayout layout{};
    layout.data_offset = align_up(coff_headers_size, contents.alignment);
    layout.symbols_offset = layout.data_offset + contents.data_size;
    layout.symbol_count = 2 + contents.symbols.size();
    layout.string_table_size = coff_string_table_size(contents);
    return layout;
}

// Little-endian fields, appended to the bytes of a head or a tail.
void put(std::string& bytes, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes.push_back(static_cast<char>(value & 0xFFU));
        value >>= 8U;
    }
}
void put16(std::string& bytes, std::uint64_t value) { put(bytes, value, 2); }
void put32(std::string& bytes, std::uint64_t value) { put(bytes, value, 4); }
void put64(std::string& bytes, std::uint64_t value) { put(bytes, value, 8); }

// Zero bytes up to `offset` in the file, where `bytes` begins at `start`.
void pad_to(std::string& bytes, std::uint64_t start, std::uint64_t offset) {
    bytes.resize(static_cast<std::size_t>(offset - start), '\0');
}

void put_elf_section_header(std::string& bytes, std::uint32_t name, std::uint32_t type,
                            std::uint64_t flags, std::uint64_t offset, std::uint64_t size,
                            std::uint32_t link, std::uint32_t info, std::uint64_t alignment,
                            std::uint64_t entry_size) {
    put32(bytes, name);
    put32(bytes, type);
    put64(bytes, flags);
    put64(bytes, 0);  // sh_addr: none before the link
    put64(bytes, offset);
    put64(bytes, size);
    put32(bytes, link);
    put32(bytes, info);
    put64(bytes, alignment);
    put64(bytes, entry_size);
}

std::string elf_head(const object_contents& contents) {
    const ElfLayout layout = elf_layout(contents);
    std::string bytes = {'\x7F', 'E', 'L', 'F',
                         2,   // ELFCLASS64
                         1,   // ELFDATA2LSB
                         1,   // EV_CURRENT
                         0};  // ELFOSABI_NONE, then EI_ABIVERSION 0 and padding
    bytes.resize(16, '\0');
    put16(bytes, et_rel);
    put16(bytes, contents.format == object_format::elf_x86_64 ? em_x86_64 : em_aarch64);
    put32(bytes, 1);  // e_version
    put64(bytes, 0);  // e_entry
    put64(bytes, 0);  // e_phoff
    put64(bytes, layout.section_headers_offset);
    put32(bytes, 0);  // e_flags
    put16(bytes, elf_header_size);
    put16(bytes, 0);  // e_phentsize
    put16(bytes, 0);  // e_phnum
    put16(bytes, elf_section_header_size);
    put16(bytes, elf_section_count);
    put16(bytes, elf_shstrtab_section);
    pad_to(bytes, 0, layout.data_offset);
    return bytes;
}

std::string elf_tail(const object_contents& contents) {
    const ElfLayout layout = elf_layout(contents);
    const bool large = object_data_is_large(contents);
    const ElfSectionNames names = elf_section_names(large);
    const std::uint64_t start = layout.data_offset + contents.data_size;
    std::string bytes;
    pad_to(bytes, start, layout.symtab_offset);
    bytes.append(elf_symbol_size, '\0');  // the null symbol
    std::uint64_t name_offset = 1;
    for (const object_symbol& symbol : contents.symbols) {
        put32(bytes, name_offset);
        bytes.push_back(static_cast<char>(stb_global_stt_object));
        bytes.push_back(static_cast<char>(stv_hidden));
        put16(bytes, elf_data_section);
        put64(bytes, symbol.offset);
        put64(bytes, symbol.size);
        name_offset += symbol.name.size() + 1;
    }
    bytes.push_back('\0');
    for (const object_symbol& symbol : contents.symbols) {
        bytes += symbol.name;
        bytes.push_back('\0');
    }
    bytes += names.table;
    pad_to(bytes, start, layout.section_headers_offset);
    bytes.append(elf_section_header_size, '\0');  // the null section
    put_elf_section_header(bytes, names.data, sht_progbits,
                           shf_alloc | (large ? shf_x86_64_large : 0), layout.data_offset,
                           contents.data_size, 0, 0, contents.alignment, 0);
    put_elf_section_header(bytes, names.note, sht_progbits, 0, start, 0, 0, 0, 1, 0);
    put_elf_section_header(bytes, names.symtab, sht_symtab, 0, layout.symtab_offset,
                           layout.symtab_size, elf_strtab_section, 1, 8, elf_symbol_size);
    put_elf_section_header(bytes, names.strtab, sht_strtab, 0, layout.strtab_offset,
                           layout.strtab_size, 0, 0, 1, 0);
    put_elf_section_header(bytes, names.shstrtab, sht_strtab, 0, layout.shstrtab_offset,
                           names.table.size(), 0, 0, 1, 0);
    return bytes;
}

std::uint32_t coff_alignment_flag(std::uint64_t alignment) {
    std::uint32_t log2 = 0;
    while ((std::uint64_t{1} << log2) < alignment) {
        ++log2;
    }
    return (log2 + 1) << image_scn_align_shift;
}

// A symbol's 8 bytes of name: the name itself, NUL-padded, or four zero
// bytes and the offset of the name in the string table.
void put_coff_name(std::string& bytes, const std::string& name, std::uint64_t& string_offset) {
    if (name.size() <= coff_short_name) {
        bytes += name;
        bytes.append(coff_short_name - name.size(), '\0');
        return;
    }
    put32(bytes, 0);
    put32(bytes, string_offset);
    string_offset += name.size() + 1;
}

std::string coff_head(const object_contents& contents) {
    const CoffLayout layout = coff_layout(contents);
    std::string bytes;
    put16(bytes, contents.format == object_format::coff_x64 ? image_file_machine_amd64
                                                            : image_file_machine_arm64);
    put16(bytes, 1);  // NumberOfSections
    put32(bytes, 0);  // TimeDateStamp
    put32(bytes, layout.symbols_offset);
    put32(bytes, layout.symbol_count);
    put16(bytes, 0);  // SizeOfOptionalHeader
    put16(bytes, 0);  // Characteristics
    bytes += std::string(".rdata\0\0", 8);
    put32(bytes, 0);  // VirtualSize
    put32(bytes, 0);  // VirtualAddress
    put32(bytes, contents.data_size);
    put32(bytes, contents.data_size == 0 ? 0 : layout.data_offset);
    put32(bytes, 0);  // PointerToRelocations
    put32(bytes, 0);  // PointerToLinenumbers
    put16(bytes, 0);  // NumberOfRelocations
    put16(bytes, 0);  // NumberOfLinenumbers
    put32(bytes, image_scn_cnt_initialized_data | image_scn_mem_read |
                     coff_alignment_flag(contents.alignment));
    pad_to(bytes, 0, layout.data_offset);
    return bytes;
}

std::string coff_tail(const object_contents& contents) {
    const CoffLayout layout = coff_layout(contents);
    std::string bytes;
    // The section's symbol and its auxiliary section definition.
    bytes += std::string(".rdata\0\0", 8);
    put32(bytes, 0);  // Value
    put16(bytes, 1);  // SectionNumber
    put16(bytes, 0);  // Type
    bytes.push_back(static_cast<char>(image_sym_class_static));
    bytes.push_back(1);  // NumberOfAuxSymbols
    put32(bytes, contents.data_size);
    bytes.append(coff_symbol_size - 4, '\0');  // relocations, line numbers, checksum, COMDAT
    std::uint64_t string_offset = 4;
    for (const object_symbol& symbol : contents.symbols) {
        put_coff_name(bytes, symbol.name, string_offset);
        put32(bytes, symbol.offset);
        put16(bytes, 1);
        put16(bytes, 0);
        bytes.push_back(static_cast<char>(image_sym_class_external));
        bytes.push_back(0);
    }
    put32(bytes, layout.string_table_size);
    for (const object_symbol& symbol : contents.symbols) {
        if (symbol.name.size() > coff_short_name) {
            bytes += symbol.name;
            bytes.push_back('\0');
        }
    }
    return bytes;
}

bool check_coff_limits(const object_contents& contents, std::string& reason) {
    const CoffLayout layout = coff_layout(contents);
    if (layout.symbols_offset > max_32) {
        reason = "a COFF object holds less than 4 GiB of data (at most " +
                 std::to_string(max_32 - layout.data_offset) +
                 " bytes at this alignment): " + std::to_string(contents.data_size) +
                 " bytes do not fit";
        return false;
    }
    if (layout.symbol_count > max_32 || layout.string_table_size > max_32) {
        reason = "the symbols' names do not fit in a COFF object's 32-bit string table";
        return false;
    }
    return true;
}

bool write_bytes(std::ostream& out, const std::string& bytes, std::string& reason) {
    if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        reason = "the object could not be written";
        return false;
    }
    return true;
}

}  // namespace

object_format object_format_for(const std::string& system, const std::string& processor,
                                unsigned pointer_bytes, std::string& reason) {
    const std::string name = lower(system);
    if (name != "linux" && name != "windows") {
        reason =
            "no object format is written for " + system + " targets, only for Linux and Windows";
        return object_format::none;
    }
    if (pointer_bytes != 8) {
        reason = "objects are written for 64-bit targets only, and this one has " +
                 std::to_string(pointer_bytes) + "-byte pointers";
        return object_format::none;
    }
    const std::string cpu = lower(processor);
    const bool x86_64 = cpu == "x86_64" || cpu == "amd64" || cpu == "x64";
    const bool aarch64 = cpu == "aarch64" || cpu == "arm64";
    if (!x86_64 && !aarch64) {
        reason = "no object format is written for the processor '" + processor +
                 "', only for x86-64 and AArch64";
        return object_format::none;
    }
    if (name == "linux") {
        return x86_64 ? object_format::elf_x86_64 : object_format::elf_aarch64;
    }
    return x86_64 ? object_format::coff_x64 : object_format::coff_arm64;
}

bool lay_out_resources(const std::vector<std::uint64_t>& sizes, std::uint64_t alignment,
                       object_layout& layout, std::string& reason) {
    if (!valid_alignment(alignment)) {
        reason = alignment_reason(alignment);
        return false;
    }
    layout.offsets.clear();
    layout.offsets.reserve(sizes.size());
    std::uint64_t end = 0;
    for (const std::uint64_t size : sizes) {
        const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - max_alignment;
        if (end > room || size > room - end - 1) {
            reason = "the resources' sizes add up to more than 64 bits can count";
            return false;
        }
        const std::uint64_t offset = align_up(end, alignment);
        layout.offsets.push_back(offset);
        end = offset + size + 1;
    }
    layout.data_size = end;
    return true;
}

bool check_object(const object_contents& contents, std::string& reason) {
    if (contents.format == object_format::none) {
        reason = "no object format was chosen";
        return false;
    }
    if (!valid_alignment(contents.alignment)) {
        reason = alignment_reason(contents.alignment);
        return false;
    }
    // Room for the headers and tables around the data in 64-bit offsets.
    if (contents.data_size > std::numeric_limits<std::uint64_t>::max() / 2) {
        reason = "the data's size does not fit in an object's 64-bit offsets";
        return false;
    }
    std::vector<const std::string*> names;
    names.reserve(contents.symbols.size());
    for (const object_symbol& symbol : contents.symbols) {
        if (symbol.name.empty() || symbol.name.find('\0') != std::string::npos) {
            reason = symbol.name.empty() ? "a symbol has an empty name"
                                         : "the symbol name '" + symbol.name + "' holds a NUL";
            return false;
        }
        if (symbol.offset % contents.alignment != 0) {
            reason = "the symbol " + symbol.name + " is at offset " +
                     std::to_string(symbol.offset) + ", not a multiple of the alignment " +
                     std::to_string(contents.alignment);
            return false;
        }
        if (symbol.offset > contents.data_size ||
            symbol.size > contents.data_size - symbol.offset) {
            reason = "the symbol " + symbol.name + " (offset " + std::to_string(symbol.offset) +
                     ", " + std::to_string(symbol.size) + " bytes) reaches past the data's " +
                     std::to_string(contents.data_size) + " bytes";
            return false;
        }
        names.push_back(&symbol.name);
    }
    std::sort(names.begin(), names.end(),
              [](const std::string* a, const std::string* b) { return *a < *b; });
    const auto twice =
        std::adjacent_find(names.begin(), names.end(),
                           [](const std::string* a, const std::string* b) { return *a == *b; });
    if (twice != names.end()) {
        reason = "the symbol name " + **twice + " is given twice";
        return false;
    }
    if (is_elf(contents.format)) {
        if (elf_strtab_size(contents) > max_32) {
            reason = "the symbols' names do not fit in an ELF object's 32-bit string offsets";
            return false;
        }
        return true;
    }
    return check_coff_limits(contents, reason);
}

bool object_data_is_large(const object_contents& contents) {
    return contents.format == object_format::elf_x86_64 &&
           contents.data_size > large_data_threshold;
}

std::uint64_t object_data_offset(const object_contents& contents) {
    return is_elf(contents.format) ? elf_layout(contents).data_offset
                                   : coff_layout(contents).data_offset;
}

bool write_object_head(std::ostream& out, const object_contents& contents, std::string& reason) {
    if (!check_object(contents, reason)) {
        return false;
    }
    return write_bytes(out, is_elf(contents.format) ? elf_head(contents) : coff_head(contents),
                       reason);
}

bool write_object_tail(std::ostream& out, const object_contents& contents, std::string& reason) {
    if (!check_object(contents, reason)) {
        return false;
    }
    return write_bytes(out, is_elf(contents.format) ? elf_tail(contents) : coff_tail(contents),
                       reason);
}

bool write_zeros(std::ostream& out, std::uint64_t count) {
    static const std::array<char, 4096> zeros{};
    while (count > 0 && out) {
        const std::uint64_t block = std::min<std::uint64_t>(count, zeros.size());
        out.write(zeros.data(), static_cast<std::streamsize>(block));
        count -= block;
    }
    return static_cast<bool>(out);
}
