#!/usr/bin/env python3
"""Draws the 32 x 32 icon of the setup launcher (an open box with an arrow
pointing into it) and writes it as a one-image 32-bit .ico file.

Usage: make_icon.py OUTPUT.ico
"""

import struct
import sys

SIZE = 32
TRANSPARENT = None
OUTLINE = (0x5A, 0x3A, 0x1E)
BOX = (0xD2, 0xA4, 0x64)
BOX_SHADE = (0xB0, 0x80, 0x48)
ARROW = (0x1E, 0x5A, 0xC8)
ARROW_EDGE = (0x0E, 0x30, 0x78)


def draw():
    """Returns rows top to bottom of (r, g, b) or TRANSPARENT."""
    pixels = [[TRANSPARENT] * SIZE for _ in range(SIZE)]

    def put(x, y, colour):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            pixels[y][x] = colour

    # The box: front face with a darker lid band, outlined.
    for y in range(14, 31):
        for x in range(3, 29):
            edge = y in (14, 30) or x in (3, 28)
            lid = 15 <= y <= 18
            put(x, y, OUTLINE if edge else (BOX_SHADE if lid else BOX))
    for x in range(3, 29):
        put(x, 19, OUTLINE)
    # The arrow: a shaft from the top and a head reaching into the lid.
    for y in range(1, 11):
        for x in range(13, 19):
            put(x, y, ARROW_EDGE if x in (13, 18) or y == 1 else ARROW)
    for row in range(0, 9):
        y = 11 + row
        half = 8 - row
        for x in range(15 - half, 17 + half):
            put(x, y, ARROW_EDGE if x in (15 - half, 16 + half) else ARROW)
    return pixels


def ico_bytes(pixels):
    # Colour image: 32-bit BGRA rows bottom-up; then the AND mask, 1 = transparent.
    colour = bytearray()
    mask = bytearray()
    for row in reversed(pixels):
        bits = 0
        for x, pixel in enumerate(row):
            if pixel is TRANSPARENT:
                colour += b"\0\0\0\0"
                bits |= 1 << (31 - x)
            else:
                r, g, b = pixel
                colour += bytes((b, g, r, 0xFF))
        mask += struct.pack(">I", bits)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(colour) + len(mask),
                       0, 0, 0, 0)
    image = info + colour + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    with open(argv[1], "wb") as f:
        f.write(ico_bytes(draw()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
