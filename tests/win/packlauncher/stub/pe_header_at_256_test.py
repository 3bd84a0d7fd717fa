#!/usr/bin/env python3
"""Tests of the post-link step that moves the PE header to offset 256.

Usage: pe_header_at_256_test.py PATH/TO/pe_header_at_256.py PLAIN_LINKED.exe
A plainly linked executable (header where the linker put it) gives a real move;
small synthetic images show the refusals.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

SCRIPT = None
PLAIN_EXE = None
pe = None


def image(lfanew=128, sections=4, size_of_headers=0x400, first_raw=0x400, stub=b"",
          after_table=b""):
    """A minimal PE32+ image: DOS header, optional stub bytes, headers at lfanew,
    then `sections` raw blocks of 0x200 bytes from first_raw."""
    data = bytearray(first_raw + sections * 0x200)
    data[0:2] = b"MZ"
    data[64:64 + len(stub)] = stub
    struct.pack_into("<I", data, 60, lfanew)
    data[lfanew:lfanew + 4] = b"PE\0\0"
    struct.pack_into("<HHIIIHH", data, lfanew + 4, 0x8664, sections, 0, 0, 0, 240, 0x22)
    optional = lfanew + 24
    struct.pack_into("<H", data, optional, 0x20B)
    struct.pack_into("<I", data, optional + 60, size_of_headers)
    table = optional + 240
    for i in range(sections):
        entry = table + i * 40
        data[entry:entry + 8] = b".s%d\0\0\0\0" % i
        struct.pack_into("<II", data, entry + 16, 0x200, first_raw + i * 0x200)
        data[first_raw + i * 0x200] = 0xA0 + i  # recognisable section contents
    end = table + sections * 40
    data[end:end + len(after_table)] = after_table
    return bytes(data)


def header_block(data):
    block = pe.HeaderBlock(data)
    return data[block.start:block.end]


def assert_moved(test, before, after):
    pe.check_layout(after)
    test.assertEqual(len(before), len(after))
    test.assertEqual(before[0:60], after[0:60])
    old = pe.HeaderBlock(before)
    new = pe.HeaderBlock(after)
    test.assertEqual(256, new.start)
    # Identical block apart from the recomputed checksum.
    checksum = new.optional - new.start + pe.OPT_CHECKSUM
    strip = lambda b: b[:checksum] + b[checksum + 4:]
    test.assertEqual(strip(header_block(before)), strip(header_block(after)))
    # Everything from the end of the header area on is untouched.
    area_end = max(old.end, new.end)
    test.assertEqual(before[area_end:], after[area_end:])
    # Between the DOS stub program and the header only zeros remain.
    stub_end = min(old.start, pe.DOS_STUB_END)
    test.assertEqual(before[64:stub_end], after[64:stub_end])
    test.assertFalse(any(after[stub_end:256]))
    test.assertFalse(any(after[new.end:area_end]))


class MoveTest(unittest.TestCase):
    def test_moves_headers_from_below_and_above_256(self):
        stub = bytes(range(1, 200))  # also runs over where a Rich header would be
        for lfanew in (64, 128, 136, 264):
            with self.subTest(lfanew=lfanew):
                before = image(lfanew=lfanew, stub=stub[:lfanew - 64])
                assert_moved(self, before, pe.move_header(before))

    def test_refuses_layouts_without_room(self):
        cases = {
            "not an executable": b"ZM" + image()[2:],
            "no PE signature": image()[:128] + b"PX" + image()[130:],
            "header area too small": image(sections=13, first_raw=0x800, size_of_headers=0x400),
            "section data too early": image(sections=2, first_raw=0x240, size_of_headers=0x400),
            "data after the table": image(sections=2, after_table=b"\x01" * 200),
            "truncated": image()[:300],
        }
        for name, data in cases.items():
            with self.subTest(name):
                with self.assertRaises(pe.LayoutError):
                    pe.move_header(data)

    def test_check_refuses_wrong_layouts(self):
        moved = bytearray(pe.move_header(image()))
        end_pointer_set = bytearray(moved)
        end_pointer_set[255] = 1
        cases = {
            "header at 128": image(),
            "end pointer set": bytes(end_pointer_set),
            "no PE at 256": bytes(moved[:256]) + b"XX" + bytes(moved[258:]),
        }
        pe.check_layout(bytes(moved))
        for name, data in cases.items():
            with self.subTest(name):
                with self.assertRaises(pe.LayoutError):
                    pe.check_layout(data)


class LinkedExecutableTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.exe = os.path.join(self.folder, "plain.exe")
        shutil.copyfile(PLAIN_EXE, self.exe)

    def tearDown(self):
        shutil.rmtree(self.folder)

    def run_script(self, *args):
        return subprocess.run([sys.executable, SCRIPT, *args, self.exe],
                              capture_output=True).returncode

    def test_command_line_moves_once_and_checks(self):
        with open(self.exe, "rb") as f:
            before = f.read()
        self.assertNotEqual(0, self.run_script("--check"))
        self.assertEqual(0, self.run_script())
        self.assertEqual(0, self.run_script("--check"))
        with open(self.exe, "rb") as f:
            after = f.read()
        assert_moved(self, before, after)
        # A second run finds the header in place and leaves the file alone.
        self.assertEqual(0, self.run_script())
        with open(self.exe, "rb") as f:
            self.assertEqual(after, f.read())


if __name__ == "__main__":
    SCRIPT, PLAIN_EXE = sys.argv[1], sys.argv[2]
    sys.dont_write_bytecode = True  # nothing lands in the source tree
    sys.path.insert(0, os.path.dirname(os.path.abspath(SCRIPT)))
    import pe_header_at_256 as pe
    unittest.main(argv=sys.argv[:1])
