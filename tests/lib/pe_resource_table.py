"""Reads a resource library's index out of a 64-bit Windows DLL (PE32+) without
running it, for DLLs of a processor that nothing here runs (ARM64): the DLL
exports TABLE, a pointer to the library's array of resources, and COUNT, a
pointer to their number. Each resource (struct NAME_resource, 64-bit) is five
8-byte fields: path, data, size, sha256, etag. The pointers are addresses at
the DLL's preferred base (ImageBase), as the linker wrote them.

Writes each resource's bytes into FOLDER/POSITION and prints "POSITION PATH"
for each, as tests/fixtures/embed_resources/dump.c does. Fails, naming the
resource, when its data is not at a multiple of ALIGNMENT bytes (in the image,
whose base is a multiple of 64 KiB), is not followed by a NUL, or lies in a
section that is writable or executable. The first line of standard error says
what is wrong.

Usage: pe_resource_table.py DLL TABLE COUNT ALIGNMENT FOLDER
"""
import os
import struct
import sys

IMAGE_SCN_MEM_EXECUTE = 0x20000000
IMAGE_SCN_MEM_READ = 0x40000000
IMAGE_SCN_MEM_WRITE = 0x80000000


class Image:
    """The sections of a PE32+ file, read by their relative addresses."""

    def __init__(self, data):
        self.data = data
        (pe,) = struct.unpack_from("<I", data, 0x3C)
        if data[pe : pe + 4] != b"PE\0\0":
            raise ValueError("not a PE file")
        _, count, _, _, _, optional_size, _ = struct.unpack_from("<HHIIIHH", data, pe + 4)
        optional = pe + 24
        (magic,) = struct.unpack_from("<H", data, optional)
        if magic != 0x20B:
            raise ValueError("not a PE32+ file (optional header magic 0x%x)" % magic)
        (self.image_base,) = struct.unpack_from("<Q", data, optional + 24)
        self.export_rva, self.export_size = struct.unpack_from("<II", data, optional + 112)
        self.sections = []
        for i in range(count):
            header = optional + optional_size + 40 * i
            name = data[header : header + 8].rstrip(b"\0").decode("ascii", "replace")
            virtual_size, rva, raw_size, raw_offset = struct.unpack_from("<IIII", data, header + 8)
            (flags,) = struct.unpack_from("<I", data, header + 36)
            self.sections.append((name, rva, virtual_size, raw_offset, raw_size, flags))

    def section_at(self, rva):
        for section in self.sections:
            if section[1] <= rva < section[1] + max(section[2], section[4]):
                return section
        raise ValueError("the address 0x%x is in no section" % (self.image_base + rva))

    def read(self, rva, size):
        """size bytes at rva, the zero fill past a section's raw data included."""
        name, start, virtual_size, raw_offset, raw_size, _ = self.section_at(rva)
        if rva + size > start + max(virtual_size, raw_size):
            raise ValueError("%d bytes at 0x%x run past %s" % (size, rva, name))
        inside = rva - start
        raw = self.data[raw_offset + inside : raw_offset + min(raw_size, inside + size)]
        return raw + b"\0" * (size - len(raw))

    def string(self, rva):
        text = b""
        while True:
            byte = self.read(rva + len(text), 1)
            if byte == b"\0":
                return text
            text += byte

    def rva_of(self, address):
        if address < self.image_base:
            raise ValueError("the address 0x%x is below the image" % address)
        return address - self.image_base

    def exports(self):
        """The exported names and their relative addresses."""
        directory = self.read(self.export_rva, 40)
        fields = struct.unpack("<IIHHIIIIIII", directory)
        names, functions, name_rvas, ordinals = fields[7:]
        found = {}
        for i in range(names):
            (name_rva,) = struct.unpack("<I", self.read(name_rvas + 4 * i, 4))
            (ordinal,) = struct.unpack("<H", self.read(ordinals + 2 * i, 2))
            (rva,) = struct.unpack("<I", self.read(functions + 4 * ordinal, 4))
            found[self.string(name_rva).decode("ascii")] = rva
        return found


def main():
    dll, table_name, count_name, alignment, folder = sys.argv[1:]
    alignment = int(alignment)
    with open(dll, "rb") as file:
        image = Image(file.read())
    exports = image.exports()
    for name in (table_name, count_name):
        if name not in exports:
            sys.exit("%s does not export %s (it exports %s)" % (dll, name, sorted(exports)))
    if image.image_base % 65536 != 0:
        sys.exit("the image base 0x%x is not a multiple of 64 KiB" % image.image_base)
    (table,) = struct.unpack("<Q", image.read(exports[table_name], 8))
    (count_address,) = struct.unpack("<Q", image.read(exports[count_name], 8))
    (count,) = struct.unpack("<Q", image.read(image.rva_of(count_address), 8))
    table = image.rva_of(table)
    for position in range(count):
        path, data, size, _, _ = struct.unpack("<QQQQQ", image.read(table + 40 * position, 40))
        path = image.string(image.rva_of(path)).decode("utf-8", "replace")
        data = image.rva_of(data)
        if data % alignment != 0:
            address = image.image_base + data
            sys.exit("%s: at 0x%x, not a multiple of %d" % (path, address, alignment))
        name, _, _, _, _, flags = image.section_at(data)
        if flags & (IMAGE_SCN_MEM_WRITE | IMAGE_SCN_MEM_EXECUTE) or not flags & IMAGE_SCN_MEM_READ:
            sys.exit("%s: in %s, whose flags 0x%08x are not read-only" % (path, name, flags))
        if size > 0:
            # Not read as a whole before it is in a section, so that a bad size
            # is a message, not all of memory.
            image.section_at(data + size - 1)
        with_nul = image.read(data, size + 1)
        if with_nul[-1:] != b"\0":
            sys.exit("%s: not followed by a NUL" % path)
        with open(os.path.join(folder, str(position)), "wb") as out:
            out.write(with_nul[:-1])
        print(position, path)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except (ValueError, struct.error, OSError) as error:
        sys.exit("%s: %s" % (sys.argv[1], error))
