#!/usr/bin/env python3
"""Moves the PE header of a linked Windows executable to file offset 256.

The setup package keeps its end pointer in bytes 248..255 of the DOS stub area
and recognises an executable by "PE" at offset 256. GNU ld writes the PE header
at 128 (MSVC somewhere after its Rich header), so after linking the whole header
block (PE signature, COFF header, optional header and section table) is moved to
256 and e_lfanew is updated. The bytes 64..255 keep only the 64-byte DOS stub
program (the bytes 64..127, when they come before the old header); everything
else there, including 248..255, becomes zero. The optional header's CheckSum is
recomputed at the end.

Usage:
    pe_header_at_256.py FILE           move the header (no change when it is already at 256)
    pe_header_at_256.py --check FILE   only verify the layout; exit status 1 when wrong
"""

import struct
import sys

NEW_OFFSET = 256
END_POINTER_OFFSET = 248  # 8 bytes, must stay zero in a freshly linked stub
DOS_HEADER_SIZE = 64
DOS_STUB_END = 128  # the DOS stub program both linkers write is 64 bytes long
E_LFANEW_OFFSET = 60
PE_SIGNATURE = b"PE\0\0"
COFF_HEADER_SIZE = 20
SECTION_HEADER_SIZE = 40
# Offsets inside the optional header (the same for PE32 and PE32+).
OPT_SIZE_OF_HEADERS = 60
OPT_CHECKSUM = 64
OPT_MAGICS = (0x10B, 0x20B)


class LayoutError(Exception):
    pass


def u16(data, offset):
    return struct.unpack_from("<H", data, offset)[0]


def u32(data, offset):
    return struct.unpack_from("<I", data, offset)[0]


def need(data, end, what):
    if end > len(data):
        raise LayoutError(f"file too short: {what} ends at {end}, file has {len(data)} bytes")


class HeaderBlock:
    """Where the PE header block of an image sits and what bounds it."""

    def __init__(self, data):
        need(data, DOS_HEADER_SIZE, "DOS header")
        if data[0:2] != b"MZ":
            raise LayoutError('no "MZ" at offset 0: not an executable')
        self.start = u32(data, E_LFANEW_OFFSET)
        need(data, self.start + 4 + COFF_HEADER_SIZE, "COFF header")
        if data[self.start:self.start + 4] != PE_SIGNATURE:
            raise LayoutError(f'no "PE\\0\\0" at e_lfanew ({self.start})')
        coff = self.start + 4
        section_count = u16(data, coff + 2)
        optional_size = u16(data, coff + 16)
        self.optional = coff + COFF_HEADER_SIZE
        need(data, self.optional + OPT_CHECKSUM + 4, "optional header")
        magic = u16(data, self.optional)
        if magic not in OPT_MAGICS or optional_size < OPT_CHECKSUM + 4:
            raise LayoutError(f"unknown optional header (magic 0x{magic:x}, size {optional_size})")
        sections = self.optional + optional_size
        self.end = sections + section_count * SECTION_HEADER_SIZE
        need(data, self.end, "section table")
        self.size_of_headers = u32(data, self.optional + OPT_SIZE_OF_HEADERS)
        raw_starts = []
        for i in range(section_count):
            header = sections + i * SECTION_HEADER_SIZE
            raw_size = u32(data, header + 16)
            raw_pointer = u32(data, header + 20)
            if raw_size and raw_pointer:
                raw_starts.append(raw_pointer)
        self.first_raw_data = min(raw_starts) if raw_starts else len(data)

    @property
    def length(self):
        return self.end - self.start


def pe_checksum(data, checksum_offset):
    """The image checksum: 16-bit one's-complement sum of the file with the
    CheckSum field taken as zero, plus the file length."""
    padded = bytes(data) + (b"\0" if len(data) % 2 else b"")
    words = struct.unpack(f"<{len(padded) // 2}H", padded)
    total = sum(words) - sum(struct.unpack_from("<2H", padded, checksum_offset))
    while total > 0xFFFF:
        total = (total & 0xFFFF) + (total >> 16)
    return (total + len(data)) & 0xFFFFFFFF


def move_header(data):
    """Returns the image with its header block at NEW_OFFSET; raises LayoutError
    when there is no room for it."""
    block = HeaderBlock(data)
    if block.start == NEW_OFFSET:
        return data
    if block.start < DOS_HEADER_SIZE:
        raise LayoutError(f"e_lfanew ({block.start}) points into the DOS header")
    new_end = NEW_OFFSET + block.length
    limit = min(block.size_of_headers, block.first_raw_data)
    if new_end > limit:
        raise LayoutError(
            f"no room for the PE header at {NEW_OFFSET}: the header block "
            f"({block.length} bytes) would end at {new_end}, but SizeOfHeaders is "
            f"{block.size_of_headers} and the first section data starts at "
            f"{block.first_raw_data}; link with fewer sections (no debug sections) "
            f"or a larger file alignment")
    # Bytes the moved block lands on beyond the old one must be free padding:
    # anything there (a bound import table, for instance) would be destroyed.
    if any(data[max(block.end, NEW_OFFSET):new_end]):
        raise LayoutError(f"bytes {block.end}..{new_end - 1} after the header block are "
                          f"in use; cannot move the header there")
    need(data, new_end, "moved header block")

    out = bytearray(data)
    header_block = bytes(data[block.start:block.end])
    area_end = max(block.end, new_end)
    out[DOS_HEADER_SIZE:area_end] = bytes(area_end - DOS_HEADER_SIZE)
    stub_end = min(block.start, DOS_STUB_END)
    out[DOS_HEADER_SIZE:stub_end] = data[DOS_HEADER_SIZE:stub_end]
    out[NEW_OFFSET:new_end] = header_block
    struct.pack_into("<I", out, E_LFANEW_OFFSET, NEW_OFFSET)

    checksum_offset = NEW_OFFSET + (block.optional - block.start) + OPT_CHECKSUM
    struct.pack_into("<I", out, checksum_offset, pe_checksum(out, checksum_offset))
    return bytes(out)


def check_layout(data):
    """Raises LayoutError unless the header sits at NEW_OFFSET with a clear end pointer."""
    need(data, NEW_OFFSET + 4, "PE signature")
    if data[0:2] != b"MZ":
        raise LayoutError('no "MZ" at offset 0')
    lfanew = u32(data, E_LFANEW_OFFSET)
    if lfanew != NEW_OFFSET:
        raise LayoutError(f"e_lfanew is {lfanew}, not {NEW_OFFSET}")
    if data[NEW_OFFSET:NEW_OFFSET + 4] != PE_SIGNATURE:
        raise LayoutError(f'no "PE\\0\\0" at offset {NEW_OFFSET}')
    if any(data[END_POINTER_OFFSET:NEW_OFFSET]):
        raise LayoutError(f"bytes {END_POINTER_OFFSET}..{NEW_OFFSET - 1} are not zero")


def main(argv):
    args = argv[1:]
    check_only = bool(args) and args[0] == "--check"
    if check_only:
        args = args[1:]
    if len(args) != 1:
        sys.stderr.write(__doc__)
        return 2
    path = args[0]
    try:
        with open(path, "rb") as f:
            data = f.read()
        if check_only:
            check_layout(data)
            return 0
        moved = move_header(data)
        if moved is not data:
            # Same length: rewrite in place, keeping the file's permissions.
            with open(path, "r+b") as f:
                f.write(moved)
        return 0
    except (LayoutError, OSError) as error:
        sys.stderr.write(f"pe_header_at_256: {path}: {error}\n")
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
