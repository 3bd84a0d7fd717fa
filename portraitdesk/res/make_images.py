#!/usr/bin/env python3
"""Draws the station's icon and button bitmaps and writes them as .ico/.bmp files.

Run once by hand when an image changes; the generated files are committed so a
build needs no Python for them.
"""
import math
import struct
import sys
from pathlib import Path


def bmp24(width, height, pixel):
    """A 24-bit bottom-up BMP file from pixel(x, y) -> (r, g, b)."""
    stride = (width * 3 + 3) & ~3
    rows = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (stride - len(row))
        rows += row
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 3782, 3782, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(rows), 0, 0, 14 + len(info))
    return header + info + rows


def ico(sizes, pixel):
    """An .ico with one 32-bit image per size, pixel(x, y, size) -> (r, g, b, a)."""
    images = []
    for size in sizes:
        xor = bytearray()
        for y in range(size - 1, -1, -1):
            for x in range(size):
                r, g, b, a = pixel(x, y, size)
                xor += bytes((b, g, r, a))
        mask_stride = ((size + 31) // 32) * 4
        mask = b"\0" * (mask_stride * size)
        info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
        images.append(info + xor + mask)
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for size, data in zip(sizes, images):
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return directory + entries + b"".join(images)


FACE = (236, 233, 216)
INK = (40, 40, 48)
ACCENT = (30, 110, 200)


def button(glyph, size=21):
    c = (size - 1) / 2

    def pixel(x, y):
        dx, dy = x - c, y - c
        if glyph(dx, dy, c):
            return INK
        return FACE
    return bmp24(size, size, pixel)


def plus(dx, dy, c):
    return (abs(dx) <= 1 and abs(dy) <= c - 4) or (abs(dy) <= 1 and abs(dx) <= c - 4)


def minus(dx, dy, c):
    return abs(dy) <= 1 and abs(dx) <= c - 4


def sun(dx, dy, c):
    r = math.hypot(dx, dy)
    if r <= 3.5:
        return True
    angle = math.atan2(dy, dx)
    ray = abs(math.sin(angle * 4)) < 0.35
    return ray and 5.5 <= r <= c - 1.5


def moon(dx, dy, c):
    r = math.hypot(dx, dy)
    return r <= c - 3 and math.hypot(dx - 3, dy - 2) > c - 5


def camera_icon(x, y, size):
    s = size / 32.0
    body = 4 * s <= x < 28 * s and 9 * s <= y < 26 * s
    hump = 11 * s <= x < 20 * s and 6 * s <= y < 10 * s
    lens_r = math.hypot(x - 16 * s, y - 17.5 * s)
    if lens_r <= 4 * s:
        return (*ACCENT, 255)
    if lens_r <= 6 * s:
        return (230, 230, 235, 255)
    if body or hump:
        return (*INK, 255)
    return (0, 0, 0, 0)


def main(out_dir):
    out = Path(out_dir)
    (out / "zoom_in.bmp").write_bytes(button(plus))
    (out / "zoom_out.bmp").write_bytes(button(minus))
    (out / "brighter.bmp").write_bytes(button(sun))
    (out / "darker.bmp").write_bytes(button(moon))
    (out / "portraitdesk.ico").write_bytes(ico([16, 32, 48], camera_icon))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent)
