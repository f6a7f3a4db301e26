#!/usr/bin/env python3
"""Points the load-configuration entry of a linked x86 executable's data directory at the
structure named _load_config_used (framework/LoadConfig.cpp), as Microsoft's linker does.

This linker (GNU ld 2.40) does not look for that name, so its address is read from the link's
map file. The entry's size is the structure's own Size field, which must be 64: Windows XP and
earlier refuse an x86 image whose entry has another size."""
import re
import struct
import sys

LOAD_CONFIG_ENTRY = 10
ENTRY_SIZE = 64


def sections(image, pe_offset):
    count, optional_size = struct.unpack_from("<H12xH", image, pe_offset + 6)
    first = pe_offset + 24 + optional_size
    for index in range(count):
        virtual_size, rva, raw_size, raw_offset = struct.unpack_from(
            "<IIII", image, first + 40 * index + 8)
        yield rva, max(virtual_size, raw_size), raw_offset


def file_offset(image, pe_offset, rva):
    for start, size, raw_offset in sections(image, pe_offset):
        if start <= rva < start + size:
            return rva - start + raw_offset
    raise ValueError(f"RVA {rva:#x} lies in no section")


def symbol_address(map_text, name):
    match = re.search(r"^\s+0x([0-9a-fA-F]+)\s+_?" + re.escape(name) + r"\s*$", map_text, re.M)
    if not match:
        raise ValueError(f"{name} is not in the map")
    return int(match.group(1), 16)


def main(path, map_path):
    with open(path, "rb") as file:
        image = bytearray(file.read())
    with open(map_path, encoding="utf-8", errors="replace") as file:
        address = symbol_address(file.read(), "_load_config_used")
    (pe_offset,) = struct.unpack_from("<I", image, 0x3C)
    optional = pe_offset + 24
    if struct.unpack_from("<H", image, optional)[0] != 0x10B:
        raise ValueError("not a PE32 image")
    (image_base,) = struct.unpack_from("<I", image, optional + 28)
    rva = address - image_base
    (size_field,) = struct.unpack_from("<I", image, file_offset(image, pe_offset, rva))
    if size_field != ENTRY_SIZE:
        raise ValueError(f"the structure's Size field is {size_field}, not {ENTRY_SIZE}")
    struct.pack_into("<II", image, optional + 96 + 8 * LOAD_CONFIG_ENTRY, rva, ENTRY_SIZE)
    with open(path, "wb") as file:
        file.write(image)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
