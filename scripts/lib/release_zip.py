#!/usr/bin/env python3
"""Writes a zip whose bytes depend on nothing but the files' names and contents and one time.

Entries follow the order given, each with that time and the attributes of a plain file as
Windows writes them (MS-DOS, archive bit). They are stored, not compressed: deflate's output
may change with the zlib version, stored bytes never do.

Names are written in code page 936 (GBK) without the UTF-8 flag: Windows' compressed folders
before Windows 8 ignore that flag and read names in the OEM code page, which is 936 on Chinese
Windows, as the common unpackers there do. An Info-ZIP Unicode Path field carries the UTF-8
name for the unpackers that read it (Info-ZIP's unzip, 7-Zip). The archive's comment (ASCII)
says what it is, for `unzip -z`.

Usage: release_zip.py ZIP SECONDS-SINCE-1970 COMMENT FILE...
"""

import os
import struct
import sys
import time
import zipfile
import zlib

UNICODE_PATH_FIELD = 0x7075
MS_DOS = 0
FILE_ATTRIBUTE_ARCHIVE = 0x20


class GbkNamedEntry(zipfile.ZipInfo):
    """zipfile writes every name that is not ASCII as UTF-8 with the UTF-8 flag; this is its
    one place that encodes names, for the local and the central header alike."""

    def _encodeFilenameFlags(self):
        return self.filename.encode("gbk"), self.flag_bits


def unicode_path_field(name):
    raw = name.encode("gbk")
    utf8 = name.encode("utf-8")
    if raw == utf8:
        return b""
    return struct.pack("<HHBI", UNICODE_PATH_FIELD, 5 + len(utf8), 1, zlib.crc32(raw)) + utf8


def write_zip(path, seconds, comment, files):
    date_time = time.gmtime(seconds)[:6]
    temporary = path + ".part"
    with zipfile.ZipFile(temporary, "w") as archive:
        archive.comment = comment.encode("ascii")
        for file in files:
            name = os.path.basename(file)
            entry = GbkNamedEntry(name, date_time)
            entry.compress_type = zipfile.ZIP_STORED
            entry.create_system = MS_DOS
            entry.external_attr = FILE_ATTRIBUTE_ARCHIVE
            entry.extra = unicode_path_field(name)
            with open(file, "rb") as source:
                archive.writestr(entry, source.read())
    os.replace(temporary, path)


if __name__ == "__main__":
    if len(sys.argv) < 5:
        sys.exit(__doc__.rsplit("\n\n", 1)[-1].strip())
    write_zip(sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4:])
