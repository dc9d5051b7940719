#!/usr/bin/env python3
"""Writes the small images the resource test compiles: a tool-bar strip, an
icon and a cursor, each with colours the test reads back at known points.

usage: make_images.py OUT_DIR
"""
import os
import struct
import sys

# Tool-bar strip: three 16x15 buttons, red, green and blue, 24 bits a pixel.
BUTTON_W, BUTTON_H = 16, 15
STRIP_COLOURS = [(255, 0, 0), (0, 255, 0), (0, 0, 255)]


def dib_rows(width, height, pixel_at, bits=24):
    """Bottom-up rows of a DIB, each padded to 4 bytes."""
    out = b""
    for y in reversed(range(height)):
        row = b""
        for x in range(width):
            r, g, b = pixel_at(x, y)
            row += bytes((b, g, r)) + (b"\xff" if bits == 32 else b"")
        row += b"\0" * (-len(row) % 4)
        out += row
    return out


def info_header(width, height, bits, image_size):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, image_size, 2835, 2835, 0, 0)


def bitmap_file(width, height, pixel_at):
    pixels = dib_rows(width, height, pixel_at)
    header = info_header(width, height, 24, len(pixels))
    offset = 14 + len(header)
    return struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset) + header + pixels


def icon_image(size, pixel_at):
    """One image of an icon or cursor file: a 32-bit DIB of twice the height
    (colour rows, then the AND mask, all zero: every pixel opaque)."""
    colour = dib_rows(size, size, pixel_at, bits=32)
    mask_row = (size + 31) // 32 * 4
    mask = b"\0" * (mask_row * size)
    return info_header(size, size * 2, 32, len(colour) + len(mask)) + colour + mask


def icon_file(kind, size, pixel_at, hotspot=(0, 0)):
    image = icon_image(size, pixel_at)
    header = struct.pack("<HHH", 0, kind, 1)
    if kind == 1:  # icon: planes and bits a pixel
        a, b = 1, 32
    else:  # cursor: the hot spot in their place
        a, b = hotspot
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, a, b, len(image), 6 + 16)
    return header + entry + image


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    strip = bitmap_file(BUTTON_W * len(STRIP_COLOURS), BUTTON_H,
                        lambda x, y: STRIP_COLOURS[x // BUTTON_W])
    # Icon: left half yellow, right half cyan.
    icon = icon_file(1, 32, lambda x, y: (255, 255, 0) if x < 16 else (0, 255, 255))
    cursor = icon_file(2, 32, lambda x, y: (0, 0, 0), hotspot=(5, 9))
    for name, data in (("toolbar.bmp", strip), ("app.ico", icon), ("pointer.cur", cursor)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
