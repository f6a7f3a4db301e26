#!/usr/bin/env python3
"""Writes the PE checksum of a linked executable into its optional header and prints the
file's SHA-256, so that anyone can compare a Varnol.exe with a build of the same commit.

The linker leaves the checksum zero; Windows checks it only for drivers, but tools that show
or verify it expect the value over the final bytes."""
import hashlib
import struct
import sys

CHECKSUM_OFFSET_IN_OPTIONAL_HEADER = 64


def checksum_field_offset(image):
    (pe_offset,) = struct.unpack_from("<I", image, 0x3C)
    if image[pe_offset:pe_offset + 4] != b"PE\0\0":
        raise ValueError("no PE signature")
    return pe_offset + 4 + 20 + CHECKSUM_OFFSET_IN_OPTIONAL_HEADER


def pe_checksum(image):
    """The image's checksum, its own field counted as zero: 16-bit words summed with the
    carries folded back in, plus the file's length."""
    padded = bytes(image) + b"\0" * (len(image) % 2)
    total = 0
    for (word,) in struct.iter_unpack("<H", padded):
        total += word
        total = (total & 0xFFFF) + (total >> 16)
    return (total + len(image)) & 0xFFFFFFFF


def main(path):
    with open(path, "rb") as file:
        image = bytearray(file.read())
    offset = checksum_field_offset(image)
    struct.pack_into("<I", image, offset, 0)
    struct.pack_into("<I", image, offset, pe_checksum(image))
    with open(path, "wb") as file:
        file.write(image)
    print(f"{path}: {len(image)} bytes, SHA-256 {hashlib.sha256(image).hexdigest()}")


if __name__ == "__main__":
    main(sys.argv[1])
