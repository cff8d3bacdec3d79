// The object files of the resource library's object mode, read back field
// by field against values computed by hand: ELF and COFF, at alignments
// 1, 16 and 4096, with no symbol, one and several; the large-data section
// of x86-64 decided from sizes alone, with no data written; the layout of
// resources; the targets that have a format; and what is refused.

#include "object_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t gib = std::uint64_t{1} << 30U;

// An object as written: the head, the data (left out, but for its size, in
// the cases too large to hold) and the tail, read at offsets of the file.
struct Written {
    std::string head;
    std::uint64_t data_size = 0;
    std::string data;
    std::string tail;
};

Written write(const object_contents& contents, bool with_data) {
    Written written;
    written.data_size = contents.data_size;
    if (with_data) {
        for (std::uint64_t i = 0; i < contents.data_size; ++i) {
            written.data.push_back(static_cast<char>('a' + i % 26));
        }
    }
    std::ostringstream head;
    std::ostringstream tail;
    std::string reason;
    EXPECT_TRUE(write_object_head(head, contents, reason)) << reason;
    EXPECT_TRUE(write_object_tail(tail, contents, reason)) << reason;
    written.head = head.str();
    written.tail = tail.str();
    return written;
}

// `size` bytes at `offset` of the file, where they were written.
std::string bytes_at(const Written& written, std::uint64_t offset, std::uint64_t size) {
    const std::uint64_t head_end = written.head.size();
    const std::uint64_t tail_start = head_end + written.data_size;
    if (offset + size <= head_end) {
        return written.head.substr(offset, size);
    }
    if (offset >= tail_start && offset + size - tail_start <= written.tail.size()) {
        return written.tail.substr(offset - tail_start, size);
    }
    if (offset >= head_end && offset + size <= tail_start && !written.data.empty()) {
        return written.data.substr(offset - head_end, size);
    }
    ADD_FAILURE() << size << " bytes at " << offset << " are not in the head or the tail";
    std::string zeros(size, '\0');
    return zeros;
}

// A little-endian number of `size` bytes at `offset`.
std::uint64_t number(const Written& written, std::uint64_t offset, int size) {
    const std::string bytes = bytes_at(written, offset, static_cast<std::uint64_t>(size));
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8U) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    }
    return value;
}

// The NUL-ended name at `offset`.
std::string name_at(const Written& written, std::uint64_t offset) {
    std::string name;
    for (;;) {
        const char c = bytes_at(written, offset++, 1)[0];
        if (c == '\0') {
            return name;
        }
        name.push_back(c);
    }
}

struct ElfSection {
    std::string name;
    std::uint64_t type, flags, address, offset, size, link, info, alignment, entry_size;
};

std::vector<ElfSection> elf_sections(const Written& written) {
    const std::uint64_t table = number(written, 0x28, 8);
    const std::uint64_t count = number(written, 0x3C, 2);
    const std::uint64_t names = number(written, table + 64 * number(written, 0x3E, 2) + 24, 8);
    std::vector<ElfSection> sections;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t at = table + 64 * i;
        sections.push_back(
            {name_at(written, names + number(written, at, 4)), number(written, at + 4, 4),
             number(written, at + 8, 8), number(written, at + 16, 8), number(written, at + 24, 8),
             number(written, at + 32, 8), number(written, at + 40, 4), number(written, at + 44, 4),
             number(written, at + 48, 8), number(written, at + 56, 8)});
    }
    return sections;
}

struct Case {
    const char* what;
    object_format format;
    std::uint64_t alignment;
    std::uint64_t data_size;
    std::vector<object_symbol> symbols;
    // Computed by hand from the sizes: where the data begins, and for ELF
    // the symbol table's and the section headers' offsets, for COFF the
    // symbol table's offset and the string table's size.
    std::uint64_t data_offset;
    std::uint64_t symbols_offset;
    std::uint64_t last_offset;  // ELF: e_shoff; COFF: the string table's size
};

object_contents contents_of(const Case& c) {
    return {c.format, c.alignment, c.data_size, c.symbols};
}

const std::vector<Case>& elf_cases() {
    static const std::vector<Case> cases = {
        // 64 header bytes, no data; .symtab (24) at 64, .strtab (1) at 88,
        // .shstrtab (58) at 89, headers at 152.
        {"no symbol, alignment 1", object_format::elf_x86_64, 1, 0, {}, 64, 64, 152},
        // 4 bytes at 64; .symtab (48) at 72, .strtab (3) at 120,
        // .shstrtab at 123 to 181, headers at 184.
        {"one symbol, alignment 16", object_format::elf_x86_64, 16, 4, {{"a", 0, 4}}, 64, 72, 184},
        // 8203 bytes at 4096, ending at 12299; .symtab (96) at 12304,
        // .strtab (25) at 12400, .shstrtab at 12425 to 12483, headers at
        // 12488.
        {"several symbols, alignment 4096",
         object_format::elf_aarch64,
         4096,
         8203,
         {{"first", 0, 6}, {"second_resource", 4096, 1}, {"z", 8192, 11}},
         4096,
         12304,
         12488},
        // Large: 65537 bytes at 64, ending at 65601; .symtab (48) at 65608,
        // .strtab (5) at 65656, .shstrtab (59, one more letter) at 65661
        // to 65720, headers at 65720.
        {"large data", object_format::elf_x86_64, 16, 65537, {{"big", 0, 65537}}, 64, 65608, 65720},
    };
    return cases;
}

TEST(ElfObject, FieldsAreTheHandComputedOnes) {
    for (const Case& c : elf_cases()) {
        SCOPED_TRACE(c.what);
        const Written w = write(contents_of(c), true);
        const bool large = c.data_size > 65536;
        // The header.
        EXPECT_EQ(bytes_at(w, 0, 16), std::string("\x7F"
                                                  "ELF\x02\x01\x01",
                                                  7) +
                                          std::string(9, '\0'));
        EXPECT_EQ(number(w, 0x10, 2), 1U);  // ET_REL
        EXPECT_EQ(number(w, 0x12, 2), c.format == object_format::elf_x86_64 ? 62U : 183U);
        EXPECT_EQ(number(w, 0x14, 4), 1U);
        EXPECT_EQ(number(w, 0x18, 8), 0U);  // no entry
        EXPECT_EQ(number(w, 0x20, 8), 0U);  // no program headers
        EXPECT_EQ(number(w, 0x28, 8), c.last_offset);
        EXPECT_EQ(number(w, 0x30, 4), 0U);
        EXPECT_EQ(number(w, 0x34, 2), 64U);
        EXPECT_EQ(number(w, 0x36, 4), 0U);
        EXPECT_EQ(number(w, 0x3A, 2), 64U);
        EXPECT_EQ(number(w, 0x3C, 2), 6U);
        EXPECT_EQ(number(w, 0x3E, 2), 5U);
        // The data right after the head, which is zero after the header.
        EXPECT_EQ(w.head.size(), c.data_offset);
        EXPECT_EQ(object_data_offset(contents_of(c)), c.data_offset);
        EXPECT_EQ(w.head.find_first_not_of('\0', 64), std::string::npos);
        // The sections.
        const std::vector<ElfSection> s = elf_sections(w);
        ASSERT_EQ(s.size(), 6U);
        EXPECT_EQ(s[0].name, "");
        EXPECT_EQ(s[0].type + s[0].flags + s[0].offset + s[0].size + s[0].alignment, 0U);
        EXPECT_EQ(s[1].name, large ? ".lrodata.cquote" : ".rodata.cquote");
        EXPECT_EQ(s[1].type, 1U);                           // SHT_PROGBITS
        EXPECT_EQ(s[1].flags, large ? 0x10000002U : 0x2U);  // SHF_ALLOC, large
        EXPECT_EQ(s[1].address, 0U);
        EXPECT_EQ(s[1].offset, c.data_offset);
        EXPECT_EQ(s[1].size, c.data_size);
        EXPECT_EQ(s[1].alignment, c.alignment);
        EXPECT_EQ(s[2].name, ".note.GNU-stack");
        EXPECT_EQ(s[2].type, 1U);
        EXPECT_EQ(s[2].flags, 0U);
        EXPECT_EQ(s[2].size, 0U);
        EXPECT_EQ(s[3].name, ".symtab");
        EXPECT_EQ(s[3].type, 2U);  // SHT_SYMTAB
        EXPECT_EQ(s[3].offset, c.symbols_offset);
        EXPECT_EQ(s[3].size, 24 * (c.symbols.size() + 1));
        EXPECT_EQ(s[3].link, 4U);  // .strtab
        EXPECT_EQ(s[3].info, 1U);  // the first global symbol
        EXPECT_EQ(s[3].alignment, 8U);
        EXPECT_EQ(s[3].entry_size, 24U);
        EXPECT_EQ(s[4].name, ".strtab");
        EXPECT_EQ(s[4].type, 3U);  // SHT_STRTAB
        EXPECT_EQ(s[4].offset, s[3].offset + s[3].size);
        EXPECT_EQ(s[5].name, ".shstrtab");
        EXPECT_EQ(s[5].type, 3U);
        EXPECT_EQ(s[5].offset, s[4].offset + s[4].size);
        EXPECT_EQ(s[5].size, large ? 59U : 58U);
        // The null symbol, then the caller's, in its order.
        EXPECT_EQ(bytes_at(w, c.symbols_offset, 24), std::string(24, '\0'));
        EXPECT_EQ(number(w, s[4].offset, 1), 0U);
        for (std::size_t i = 0; i < c.symbols.size(); ++i) {
            SCOPED_TRACE(c.symbols[i].name);
            const std::uint64_t at = c.symbols_offset + 24 * (i + 1);
            EXPECT_EQ(name_at(w, s[4].offset + number(w, at, 4)), c.symbols[i].name);
            EXPECT_EQ(number(w, at + 4, 1), 0x11U);  // STB_GLOBAL, STT_OBJECT
            EXPECT_EQ(number(w, at + 5, 1), 2U);     // STV_HIDDEN
            EXPECT_EQ(number(w, at + 6, 2), 1U);     // the data section
            EXPECT_EQ(number(w, at + 8, 8), c.symbols[i].offset);
            EXPECT_EQ(number(w, at + 16, 8), c.symbols[i].size);
        }
    }
}

const std::vector<Case>& coff_cases() {
    static const std::vector<Case> cases = {
        // 60 header bytes, no data (PointerToRawData 0), the section's
        // symbol and its auxiliary record, an empty string table.
        {"no symbol, alignment 1", object_format::coff_x64, 1, 0, {}, 60, 60, 4},
        // 4 bytes at 64, symbols at 68.
        {"one symbol, alignment 16", object_format::coff_x64, 16, 4, {{"a", 0, 4}}, 64, 68, 4},
        // 12300 bytes at 4096, symbols at 16396; names of 5 and 8 bytes in
        // the records, two of 15 in the string table: 4 + 16 + 16.
        {"several symbols, alignment 4096",
         object_format::coff_arm64,
         4096,
         12300,
         {{"first", 0, 6},
          {"eightchr", 4096, 1},
          {"second_resource", 8192, 1},
          {"third_long_name", 12288, 12}},
         4096,
         16396,
         36},
    };
    return cases;
}

TEST(CoffObject, FieldsAreTheHandComputedOnes) {
    const std::uint32_t alignment_flags[] = {0x00100000, 0x00500000, 0x00D00000};
    std::size_t n = 0;
    for (const Case& c : coff_cases()) {
        SCOPED_TRACE(c.what);
        const Written w = write(contents_of(c), true);
        // The file header.
        EXPECT_EQ(number(w, 0, 2), c.format == object_format::coff_x64 ? 0x8664U : 0xAA64U);
        EXPECT_EQ(number(w, 2, 2), 1U);  // one section
        EXPECT_EQ(number(w, 4, 4), 0U);  // no time stamp
        EXPECT_EQ(number(w, 8, 4), c.symbols_offset);
        EXPECT_EQ(number(w, 12, 4), c.symbols.size() + 2);
        EXPECT_EQ(number(w, 16, 2), 0U);  // no optional header
        EXPECT_EQ(number(w, 18, 2), 0U);
        // The section header.
        EXPECT_EQ(bytes_at(w, 20, 8), std::string(".rdata\0\0", 8));
        EXPECT_EQ(number(w, 28, 8), 0U);  // VirtualSize, VirtualAddress
        EXPECT_EQ(number(w, 36, 4), c.data_size);
        EXPECT_EQ(number(w, 40, 4), c.data_size == 0 ? 0 : c.data_offset);
        EXPECT_EQ(number(w, 44, 8), 0U);  // no relocations, no line numbers
        EXPECT_EQ(number(w, 52, 4), 0U);
        EXPECT_EQ(number(w, 56, 4), 0x40000040U | alignment_flags[n++]);
        EXPECT_EQ(w.head.size(), c.data_offset);
        EXPECT_EQ(object_data_offset(contents_of(c)), c.data_offset);
        EXPECT_EQ(w.head.find_first_not_of('\0', 60), std::string::npos);
        // The section's symbol and its section definition.
        const std::uint64_t at = c.symbols_offset;
        EXPECT_EQ(bytes_at(w, at, 8), std::string(".rdata\0\0", 8));
        EXPECT_EQ(number(w, at + 8, 4), 0U);
        EXPECT_EQ(number(w, at + 12, 2), 1U);
        EXPECT_EQ(number(w, at + 14, 2), 0U);
        EXPECT_EQ(number(w, at + 16, 1), 3U);  // IMAGE_SYM_CLASS_STATIC
        EXPECT_EQ(number(w, at + 17, 1), 1U);  // one auxiliary record
        EXPECT_EQ(number(w, at + 18, 4), c.data_size);
        EXPECT_EQ(bytes_at(w, at + 22, 14), std::string(14, '\0'));
        // The caller's symbols, then the string table.
        const std::uint64_t strings = at + 18 * (c.symbols.size() + 2);
        EXPECT_EQ(number(w, strings, 4), c.last_offset);
        EXPECT_EQ(w.tail.size(), strings + c.last_offset - at);
        for (std::size_t i = 0; i < c.symbols.size(); ++i) {
            SCOPED_TRACE(c.symbols[i].name);
            const std::uint64_t record = at + 36 + 18 * i;
            const std::string& name = c.symbols[i].name;
            if (name.size() <= 8) {
                EXPECT_EQ(bytes_at(w, record, 8), name + std::string(8 - name.size(), '\0'));
            } else {
                EXPECT_EQ(number(w, record, 4), 0U);
                EXPECT_EQ(name_at(w, strings + number(w, record + 4, 4)), name);
            }
            EXPECT_EQ(number(w, record + 8, 4), c.symbols[i].offset);
            EXPECT_EQ(number(w, record + 12, 2), 1U);
            EXPECT_EQ(number(w, record + 14, 2), 0U);
            EXPECT_EQ(number(w, record + 16, 1), 2U);  // IMAGE_SYM_CLASS_EXTERNAL
            EXPECT_EQ(number(w, record + 17, 1), 0U);
        }
    }
}

TEST(ElfObject, LargeDataIsDecidedFromTheSizeAlone) {
    const struct {
        std::uint64_t data_size;
        object_format format;
        bool large;
    } cases[] = {
        {65536, object_format::elf_x86_64, false},
        {65537, object_format::elf_x86_64, true},
        {3 * gib, object_format::elf_x86_64, true},
        // A section over 4 GiB, with offsets past 32 bits.
        {5 * gib + 3, object_format::elf_x86_64, true},
        // AArch64 has no large sections.
        {3 * gib, object_format::elf_aarch64, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data_size);
        const object_contents contents{c.format, 1, c.data_size, {{"last", c.data_size - 1, 1}}};
        EXPECT_EQ(object_data_is_large(contents), c.large);
        // The head and the tail alone: the data is not written.
        const Written w = write(contents, false);
        const std::vector<ElfSection> s = elf_sections(w);
        ASSERT_EQ(s.size(), 6U);
        EXPECT_EQ(s[1].name, c.large ? ".lrodata.cquote" : ".rodata.cquote");
        EXPECT_EQ(s[1].flags, c.large ? 0x10000002U : 0x2U);
        EXPECT_EQ(s[1].offset, 64U);
        EXPECT_EQ(s[1].size, c.data_size);
        EXPECT_EQ(s[3].offset, (64 + c.data_size + 7) / 8 * 8);
        EXPECT_EQ(number(w, s[3].offset + 24 + 8, 8), c.data_size - 1);
    }
    // COFF has no large sections.
    EXPECT_FALSE(object_data_is_large({object_format::coff_x64, 16, 3 * gib, {}}));
}

TEST(ObjectLayout, PlacesEachResourceAtTheAlignmentWithANulAfterIt) {
    const struct {
        std::vector<std::uint64_t> sizes;
        std::uint64_t alignment;
        std::vector<std::uint64_t> offsets;
        std::uint64_t data_size;
    } cases[] = {
        {{}, 16, {}, 0},
        {{3}, 16, {0}, 4},
        {{3, 0, 256}, 1, {0, 4, 5}, 262},
        {{3, 0, 256}, 16, {0, 16, 32}, 289},
        {{3, 0, 256}, 4096, {0, 4096, 8192}, 8449},
        // The NUL fills the gap exactly, or pushes the next one a block on.
        {{15, 1}, 16, {0, 16}, 18},
        {{16, 1}, 16, {0, 32}, 34},
        {{3 * gib, 5}, 4096, {0, 3 * gib + 4096}, 3 * gib + 4096 + 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.sizes) + " at " + std::to_string(c.alignment));
        object_layout layout;
        std::string reason;
        ASSERT_TRUE(lay_out_resources(c.sizes, c.alignment, layout, reason)) << reason;
        EXPECT_EQ(layout.offsets, c.offsets);
        EXPECT_EQ(layout.data_size, c.data_size);
    }
    object_layout layout;
    std::string reason;
    EXPECT_FALSE(lay_out_resources({UINT64_MAX - 10}, 1, layout, reason));
    EXPECT_NE(reason.find("64 bits"), std::string::npos) << reason;
    EXPECT_FALSE(lay_out_resources({1, UINT64_MAX / 2, UINT64_MAX / 2}, 1, layout, reason));
    EXPECT_FALSE(lay_out_resources({1}, 3, layout, reason));
    EXPECT_NE(reason.find("power of two"), std::string::npos) << reason;
}

TEST(ObjectFormatFor, NamesTheFormatOfEachTargetOrSaysWhyNone) {
    const struct {
        const char* system;
        const char* processor;
        unsigned pointer_bytes;
        object_format format;
        const char* reason;
    } cases[] = {
        {"Linux", "x86_64", 8, object_format::elf_x86_64, ""},
        {"Linux", "amd64", 8, object_format::elf_x86_64, ""},
        {"Linux", "aarch64", 8, object_format::elf_aarch64, ""},
        {"Linux", "arm64", 8, object_format::elf_aarch64, ""},
        {"Windows", "AMD64", 8, object_format::coff_x64, ""},
        {"Windows", "x64", 8, object_format::coff_x64, ""},  // MSVC's architecture id
        {"Windows", "x86_64", 8, object_format::coff_x64, ""},
        {"Windows", "ARM64", 8, object_format::coff_arm64, ""},
        // A 32-bit build on a 64-bit host reports the host's processor.
        {"Windows", "AMD64", 4, object_format::none, "64-bit"},
        {"Linux", "x86_64", 4, object_format::none, "64-bit"},
        {"Linux", "i686", 4, object_format::none, "64-bit"},
        {"Linux", "armv7l", 8, object_format::none, "armv7l"},
        {"Linux", "aarch64_be", 8, object_format::none, "aarch64_be"},
        {"Windows", "ARM64EC", 8, object_format::none, "ARM64EC"},
        {"Darwin", "arm64", 8, object_format::none, "Darwin"},
        {"FreeBSD", "amd64", 8, object_format::none, "FreeBSD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.system) + " " + c.processor);
        std::string reason;
        EXPECT_EQ(object_format_for(c.system, c.processor, c.pointer_bytes, reason), c.format);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        if (c.format != object_format::none) {
            EXPECT_EQ(reason, "");
        }
    }
}

TEST(ObjectContents, IsRefusedBeforeAByteIsWritten) {
    // Just under and at the 32-bit limit of COFF's symbol table offset, 60
    // bytes of headers before the data at alignment 1.
    const std::uint64_t coff_room = 0xFFFFFFFFU - 60;
    const struct {
        const char* what;
        object_contents contents;
        const char* reason;  // empty: accepted
    } cases[] = {
        {"alignment 0", {object_format::elf_x86_64, 0, 4, {}}, "not a power of two"},
        {"alignment 3", {object_format::coff_x64, 3, 4, {}}, "not a power of two"},
        {"alignment 48", {object_format::elf_aarch64, 48, 4, {}}, "not a power of two"},
        {"alignment 8192", {object_format::elf_x86_64, 8192, 4, {}}, "not a power of two"},
        {"no format", {object_format::none, 16, 4, {}}, "no object format"},
        {"COFF at its limit", {object_format::coff_x64, 1, coff_room, {}}, ""},
        {"COFF a byte over", {object_format::coff_x64, 1, coff_room + 1, {}}, "4 GiB"},
        {"COFF over 4 GiB", {object_format::coff_arm64, 16, 5 * gib, {}}, "4 GiB"},
        {"ELF over 4 GiB", {object_format::elf_x86_64, 16, 5 * gib, {}}, ""},
        {"misaligned", {object_format::elf_x86_64, 16, 64, {{"a", 8, 1}}}, "not a multiple"},
        {"past the end", {object_format::coff_x64, 16, 64, {{"a", 48, 17}}}, "reaches past"},
        {"at the end", {object_format::coff_x64, 16, 64, {{"a", 48, 16}}}, ""},
        {"far past the end",
         {object_format::elf_x86_64, 1, 64, {{"a", UINT64_MAX, 2}}},
         "reaches past"},
        {"empty name", {object_format::elf_x86_64, 1, 4, {{"", 0, 1}}}, "empty name"},
        {"NUL in a name", {object_format::coff_x64, 1, 4, {{std::string("a\0b", 3), 0, 1}}}, "NUL"},
        {"a name twice",
         {object_format::coff_x64, 1, 4, {{"a", 0, 1}, {"b", 1, 1}, {"a", 2, 1}}},
         "twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string reason;
        const bool accepted = check_object(c.contents, reason);
        EXPECT_EQ(accepted, *c.reason == '\0') << reason;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        if (!accepted) {
            std::ostringstream out;
            std::string written_reason;
            EXPECT_FALSE(write_object_head(out, c.contents, written_reason));
            EXPECT_FALSE(write_object_tail(out, c.contents, written_reason));
            EXPECT_EQ(out.str(), "");
            EXPECT_EQ(written_reason, reason);
        }
    }
}

TEST(ObjectContents, AFailedStreamIsReported) {
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    std::string reason;
    EXPECT_FALSE(write_object_head(out, {object_format::coff_x64, 1, 4, {}}, reason));
    EXPECT_NE(reason.find("could not be written"), std::string::npos) << reason;
    EXPECT_FALSE(write_zeros(out, 5));
}

}  // namespace
