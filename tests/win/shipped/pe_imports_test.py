#!/usr/bin/env python3
"""Tests of the import checker that the post-link step runs on shipped programs.

Usage: pe_imports_test.py PATH/TO/pe_imports.py SAMPLE.exe
SAMPLE.exe imports version.dll besides the C runtime and kernel32.
"""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = None
SAMPLE = None
STOCK = "kernel32,user32,gdi32,advapi32,shell32,ole32,oleaut32,comdlg32,msvcrt,comctl32"


def run(*args):
    result = subprocess.run([sys.executable, SCRIPT, *args], capture_output=True, text=True)
    return result.returncode, result.stdout, result.stderr


class ImportCheck(unittest.TestCase):
    def test_lists_every_imported_dll(self):
        status, out, _ = run(SAMPLE)
        self.assertEqual(status, 0)
        names = {line.lower() for line in out.split()}
        self.assertIn("version.dll", names)
        self.assertIn("kernel32.dll", names)

    def test_allow_list(self):
        cases = [
            # (allow-list, extra options, exit status, foreign name in the message)
            (STOCK, [], 1, "version.dll"),
            (STOCK, ["--warn-only"], 0, "version.dll"),
            (STOCK + ",version", [], 0, None),
            (STOCK.upper() + ",VERSION.DLL", [], 0, None),  # case and ".dll" do not matter
            ("kernel32,version", [], 1, "msvcrt.dll"),
        ]
        for allow, options, expected, foreign in cases:
            with self.subTest(allow=allow, options=options):
                status, _, err = run("--allow", allow, *options, SAMPLE)
                self.assertEqual(status, expected, err)
                if foreign:
                    self.assertIn(foreign, err.lower())
                else:
                    self.assertEqual(err, "")

    def test_refuses_a_file_that_is_not_an_executable(self):
        with tempfile.TemporaryDirectory() as folder:
            cases = {"text": b"not a program at all", "short": b"MZ", "no_pe": b"MZ" + bytes(200)}
            for name, data in cases.items():
                with self.subTest(name=name):
                    path = os.path.join(folder, name)
                    with open(path, "wb") as f:
                        f.write(data)
                    status, _, err = run("--allow", STOCK, path)
                    self.assertEqual(status, 1)
                    self.assertIn("pe_imports:", err)


if __name__ == "__main__":
    SCRIPT, SAMPLE = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
