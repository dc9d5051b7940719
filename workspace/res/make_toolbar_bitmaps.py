#!/usr/bin/env python3
"""Draws the images of the "Standard" tool bar (16 x 15 each, grey
background, which the tool bar takes as transparent) into toolbar.bmp and,
brighter, into toolbar_hot.bmp. The bitmaps are kept in the tree; run this
again after changing a picture.

Buttons, in order: new, open, save as, start, stop, options, about, help."""
import os
import struct

W, H = 16, 15
BG = (192, 192, 192)
K, G, D, Y, R, B, WH, GR = (0, 0, 0), (0, 128, 0), (128, 128, 128), (255, 255, 0), (200, 0, 0), (0, 0, 160), (255, 255, 255), (0, 160, 0)

# One picture per image: '.' background, other letters the palette below.
PAL = {'k': K, 'g': GR, 'd': D, 'y': Y, 'r': R, 'b': B, 'w': WH}
PICS = [
    # new: a sheet with a folded corner
    ["................", "...kkkkkkk......", "...kwwwwwkk.....", "...kwwwwwkwk....", "...kwwwwwkkkk...",
     "...kwwwwwwwwk...", "...kwwwwwwwwk...", "...kwwwwwwwwk...", "...kwwwwwwwwk...", "...kwwwwwwwwk...",
     "...kwwwwwwwwk...", "...kwwwwwwwwk...", "...kwwwwwwwwk...", "...kkkkkkkkkk...", "................"],
    # open: a yellow folder
    ["................", "................", "..kkkk..........", ".kyyyyk.........", ".kyyyyykkkkkk...",
     ".kyyyyyyyyyyk...", ".kyyykkkkkkkkkk.", ".kyykyyyyyyyyyk.", ".kykyyyyyyyyyk..", ".kkyyyyyyyyyyk..",
     ".kyyyyyyyyyyk...", ".kkkkkkkkkkkk...", "................", "................", "................"],
    # save as: a disk
    ["................", ".kkkkkkkkkkkkk..", ".kbkwwwwwwwkbk..", ".kbkwwwwwwwkbk..", ".kbkwwwwwwwkbk..",
     ".kbkwwwwwwwkbk..", ".kbbkkkkkkkbbk..", ".kbbbbbbbbbbbk..", ".kbbkkkkkkkbbk..", ".kbbkkkkkwwkbk..",
     ".kbbkkkkkwwkbk..", ".kbbkkkkkwwkbk..", "..kkkkkkkkkkkk..", "................", "................"],
    # start: a green triangle
    ["................", "....k...........", "....kk..........", "....kgk.........", "....kggk........",
     "....kgggk.......", "....kggggk......", "....kgggggk.....", "....kggggk......", "....kgggk.......",
     "....kggk........", "....kgk.........", "....kk..........", "....k...........", "................"],
    # stop: a red square
    ["................", "................", "................", "...kkkkkkkkkk...", "...krrrrrrrrk...",
     "...krrrrrrrrk...", "...krrrrrrrrk...", "...krrrrrrrrk...", "...krrrrrrrrk...", "...krrrrrrrrk...",
     "...krrrrrrrrk...", "...kkkkkkkkkk...", "................", "................", "................"],
    # options: a check list
    ["................", ".kkkkkkkkkkkkk..", ".kwwwwwwwwwwwk..", ".kwkkwwddddwwk..", ".kwkkwwwwwwwwk..",
     ".kwwwwwwwwwwwk..", ".kwkkwwddddwwk..", ".kwkkwwwwwwwwk..", ".kwwwwwwwwwwwk..", ".kwkkwwddddwwk..",
     ".kwkkwwwwwwwwk..", ".kwwwwwwwwwwwk..", ".kkkkkkkkkkkkk..", "................", "................"],
    # about: an "i" in a blue circle
    ["................", ".....bbbbb......", "...bbbwwwbbb....", "..bbbbwwwbbbb...", "..bbbbbbbbbbb...",
     ".bbbbwwwwbbbbb..", ".bbbbbwwwbbbbb..", ".bbbbbwwwbbbbb..", ".bbbbbwwwbbbbb..", "..bbbbwwwbbbb...",
     "..bbbwwwwwbbb...", "...bbbbbbbbb....", ".....bbbbb......", "................", "................"],
    # help: a question mark
    ["................", ".....kkkkk......", "....kk...kk.....", "....kk...kk.....", ".........kk.....",
     "........kk......", ".......kk.......", "......kk........", "......kk........", "................",
     "......kk........", "......kk........", "................", "................", "................"],
]


def bright(c):
    return tuple(min(255, v + (255 - v) // 3) for v in c) if c != BG else c


def write(path, hot):
    cols = W * len(PICS)
    stride = (cols * 3 + 3) & ~3
    rows = []
    for y in range(H - 1, -1, -1):
        row = bytearray()
        for pic in PICS:
            for ch in pic[y]:
                c = PAL.get(ch, BG)
                if hot:
                    c = bright(c)
                row += bytes((c[2], c[1], c[0]))
        row += b"\0" * (stride - len(row))
        rows.append(bytes(row))
    data = b"".join(rows)
    header = struct.pack("<IiiHHIIiiII", 40, cols, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 14 + 40 + len(data), 0, 0, 54) + header + data)


here = os.path.dirname(os.path.abspath(__file__))
for pic in PICS:
    assert len(pic) == H and all(len(r) == W for r in pic), pic
write(os.path.join(here, "toolbar.bmp"), False)
write(os.path.join(here, "toolbar_hot.bmp"), True)


def write_icon(path, size=32):
    """The program's icon: a blue target with an ion track, 32-bit colour."""
    px = []
    cx = cy = (size - 1) / 2
    for y in range(size - 1, -1, -1):
        for x in range(size):
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            if abs(x - y) <= 1 and x < size * 0.6:
                c = (200, 0, 0, 255)
            elif d < size * 0.18:
                c = (0, 0, 160, 255)
            elif d < size * 0.30:
                c = (255, 255, 255, 255)
            elif d < size * 0.46:
                c = (0, 90, 200, 255)
            else:
                c = (0, 0, 0, 0)
            px.append(bytes((c[2], c[1], c[0], c[3])))
    xor = b"".join(px)
    mask_stride = ((size + 31) // 32) * 4
    andmask = b"\0" * (mask_stride * size)
    bih = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(andmask), 0, 0, 0, 0)
    image = bih + xor + andmask
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, 1))
        f.write(struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 22))
        f.write(image)


write_icon(os.path.join(here, "zorgui.ico"))
