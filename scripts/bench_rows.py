#!/usr/bin/env python3
"""Turns one benchmark's output into rows of the table scripts/bench.sh prints.

    bench_rows.py NAME < output       prints "NAME<TAB>measurement<TAB>value<TAB>target<TAB>verdict"

A measurement is a line with a ratio ("ratio 1.234", "ratio: 1.234",
"= 1.23x memcpy") or, for the download, its throughput. Its target comes from
the line itself ("(target < 1)") or from TARGETS below; without one the ratio is
only reported.
"""

import re
import sys

# (benchmark, start of the measurement's label) -> (target text, test of the value)
TARGETS = {
    ("unpack_bench", "UnpackPackage vs inflate"): ("<= 1.25", lambda v: v <= 1.25),
    ("unpack_bench", "extraction peak memory"): ("about 1, both < 64 MB", None),
    ("download", "download:"): (">= 60 MB/s", lambda v: v >= 60),
}

RATIO = re.compile(r"ratio\s*(?:\([^)]*\))?\s*:?\s*([0-9]+(?:\.[0-9]+)?)"
                   r"|=\s*([0-9]+(?:\.[0-9]+)?)x\b")
INLINE_TARGET = re.compile(r"\(target\s*([<>=]+)\s*([0-9.]+)\)")
THROUGHPUT = re.compile(r"^(download):\s*([0-9.]+)\s*MB/s")


def label_of(line):
    # The label is the text before the first wide gap (or before a colon).
    head = re.split(r"\s{2,}|:", line.strip(), maxsplit=1)[0].strip()
    if head == "ratio":  # "ratio: 0.50 (download / curl)"
        what = re.search(r"\(([^)]*)\)", line)
        head = f"ratio {what.group(1)}" if what else head
    return head or line.strip()[:30]


def verdict(target, value):
    if target is None:
        return "-"
    return "ok" if target(value) else "MISSED"


def check_inline(op, bound):
    bound = float(bound)
    return {"<": lambda v: v < bound, "<=": lambda v: v <= bound,
            ">": lambda v: v > bound, ">=": lambda v: v >= bound}.get(op)


def main():
    name = sys.argv[1]
    rows = 0
    for line in sys.stdin:
        line = line.rstrip("\r\n")
        text, test, value, label = "-", None, None, None
        throughput = THROUGHPUT.match(line.strip())
        if throughput:
            label, value = "download throughput (MB/s)", float(throughput.group(2))
            text, test = TARGETS[("download", "download:")]
        else:
            match = RATIO.search(line)
            if not match:
                continue
            value = float(match.group(1) or match.group(2))
            label = label_of(line)
            if label.startswith("memcpy of"):  # the reference itself, 1.00x
                continue
            inline = INLINE_TARGET.search(line)
            if inline:
                text = inline.group(1) + " " + inline.group(2)
                test = check_inline(inline.group(1), inline.group(2))
            else:
                for (bench, start), (target_text, target_test) in TARGETS.items():
                    if bench == name and line.strip().startswith(start):
                        text, test = target_text, target_test
        print(f"{name}\t{label}\t{value:g}\t{text}\t{verdict(test, value)}")
        rows += 1
    if rows == 0:
        print(f"{name}\t(no ratio in its output)\t-\t-\t-")


if __name__ == "__main__":
    main()
