#!/usr/bin/env python3
"""Lists the DLLs a Windows executable or DLL imports, and checks them against
an allow-list.

A shipped program may import at load time only DLLs that every Windows takes
from its system folder; any other DLL would be searched for beside the program
first (a Downloads folder, a temporary folder), where anyone can plant one.
Both the ordinary import table and the delay-load import table are read: a
delay-loaded DLL is found by the same search.

Usage:
    pe_imports.py FILE                              print the imported DLLs, one a line
    pe_imports.py --allow NAME[,NAME...] [--warn-only] FILE
        exit status 1 when FILE imports a DLL not named (case is ignored; the
        ".dll" may be left off); with --warn-only the status stays 0 and the
        names are printed as a warning
"""

import struct
import sys

IMPORT_DIRECTORY = 1
DELAY_IMPORT_DIRECTORY = 13
IMPORT_DESCRIPTOR_SIZE = 20
DELAY_DESCRIPTOR_SIZE = 32
SECTION_HEADER_SIZE = 40


class PeError(Exception):
    pass


def u16(data, offset):
    if offset + 2 > len(data):
        raise PeError(f"truncated at {offset}")
    return struct.unpack_from("<H", data, offset)[0]


def u32(data, offset):
    if offset + 4 > len(data):
        raise PeError(f"truncated at {offset}")
    return struct.unpack_from("<I", data, offset)[0]


class PeImage:
    def __init__(self, data):
        if data[0:2] != b"MZ":
            raise PeError('no "MZ" at offset 0: not an executable')
        pe = u32(data, 60)
        if data[pe:pe + 4] != b"PE\0\0":
            raise PeError("no PE signature")
        coff = pe + 4
        section_count = u16(data, coff + 2)
        optional_size = u16(data, coff + 16)
        optional = coff + 20
        magic = u16(data, optional)
        if magic == 0x10B:      # PE32
            directories = optional + 96
        elif magic == 0x20B:    # PE32+
            directories = optional + 112
        else:
            raise PeError(f"unknown optional header magic 0x{magic:x}")
        directory_count = u32(data, directories - 4)
        self.data = data
        self.directories = [
            (u32(data, directories + 8 * i), u32(data, directories + 8 * i + 4))
            for i in range(min(directory_count, 16))
        ]
        self.sections = []
        table = optional + optional_size
        for i in range(section_count):
            header = table + i * SECTION_HEADER_SIZE
            virtual_size = u32(data, header + 8)
            virtual_address = u32(data, header + 12)
            raw_size = u32(data, header + 16)
            raw_pointer = u32(data, header + 20)
            self.sections.append((virtual_address, max(virtual_size, raw_size), raw_pointer))

    def offset(self, rva):
        for virtual_address, size, raw_pointer in self.sections:
            if virtual_address <= rva < virtual_address + size:
                return raw_pointer + rva - virtual_address
        raise PeError(f"RVA 0x{rva:x} lies in no section")

    def string(self, rva):
        start = self.offset(rva)
        end = self.data.find(b"\0", start)
        if end < 0:
            raise PeError(f"unterminated name at RVA 0x{rva:x}")
        return self.data[start:end].decode("ascii", "replace")

    def directory(self, index):
        return self.directories[index] if index < len(self.directories) else (0, 0)

    def imported_dlls(self):
        names = []
        rva, size = self.directory(IMPORT_DIRECTORY)
        if rva and size:
            at = self.offset(rva)
            while True:
                descriptor = self.data[at:at + IMPORT_DESCRIPTOR_SIZE]
                if len(descriptor) < IMPORT_DESCRIPTOR_SIZE or not any(descriptor):
                    break
                names.append(self.string(u32(self.data, at + 12)))
                at += IMPORT_DESCRIPTOR_SIZE
        rva, size = self.directory(DELAY_IMPORT_DIRECTORY)
        if rva and size:
            at = self.offset(rva)
            while True:
                descriptor = self.data[at:at + DELAY_DESCRIPTOR_SIZE]
                if len(descriptor) < DELAY_DESCRIPTOR_SIZE or not any(descriptor):
                    break
                names.append(self.string(u32(self.data, at + 4)) + " (delay-loaded)")
                at += DELAY_DESCRIPTOR_SIZE
        return names


def normalise(name):
    name = name.split(" ")[0].lower()
    return name if "." in name else name + ".dll"


def main(argv):
    args = argv[1:]
    allow = None
    warn_only = False
    while args and args[0].startswith("--"):
        if args[0] == "--allow" and len(args) > 1:
            allow = {normalise(n) for n in args[1].split(",") if n}
            args = args[2:]
        elif args[0] == "--warn-only":
            warn_only = True
            args = args[1:]
        else:
            sys.stderr.write(__doc__)
            return 2
    if len(args) != 1:
        sys.stderr.write(__doc__)
        return 2
    path = args[0]
    try:
        with open(path, "rb") as f:
            dlls = PeImage(f.read()).imported_dlls()
    except (PeError, OSError) as error:
        sys.stderr.write(f"pe_imports: {path}: {error}\n")
        return 1
    if allow is None:
        for name in dlls:
            print(name)
        return 0
    foreign = [name for name in dlls if normalise(name) not in allow]
    if not foreign:
        return 0
    kind = "warning" if warn_only else "error"
    sys.stderr.write(
        f"pe_imports: {kind}: {path} imports {', '.join(foreign)}, which is not on its list "
        f"of allowed imports (a DLL that a stock Windows does not load from its system folder, "
        f"or one denied to this program because loading it loads others by name from beside "
        f"the program); load such a DLL at run time after restricting the DLL search to the "
        f"system folder\n")
    return 0 if warn_only else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
