#!/usr/bin/env python3
# Writes the bitmaps and cursors of customize2.rc (run once after a change
# of a picture below; the outputs are kept in the tree).
import struct, os

HERE = os.path.dirname(os.path.abspath(__file__))
FACE = (0xC0, 0xC0, 0xC0)


def bmp24(path, w, h, px):
    """px(x, y) -> (r, g, b); rows written bottom-up."""
    stride = (w * 3 + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for x in range(w):
            r, g, b = px(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (stride - len(row))
        data += row
    hdr = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(os.path.join(HERE, path), "wb") as f:
        f.write(hdr + info + data)


def art(rows, colours):
    def px(x, y):
        if y < len(rows) and x < len(rows[y]):
            c = rows[y][x]
            if c in colours:
                return colours[c]
        return FACE
    return px


K = {"#": (0, 0, 0), "r": (0xC0, 0, 0), "b": (0, 0, 0x80), "w": (0xFF, 0xFF, 0xFF),
     "y": (0xFF, 0xFF, 0), "g": (0x80, 0x80, 0x80)}

NEW = ["", "",
       "   #######    ",
       "   #wwwww##   ",
       "   #wwwww#w#  ",
       "   #wwwww####  ",
       "   #wwwwwwww#  ",
       "   #wwwwwwww#  ",
       "   #wwwwwwww#  ",
       "   #wwwwwwww#  ",
       "   #wwwwwwww#  ",
       "   ##########  "]
DELETE = ["", "", "",
          "   ##    ##   ",
          "    ##  ##    ",
          "     ####     ",
          "      ##      ",
          "     ####     ",
          "    ##  ##    ",
          "   ##    ##   "]
UP = ["", "", "",
      "      ##      ",
      "     ####     ",
      "    ######    ",
      "   ########   ",
      "      ##      ",
      "      ##      ",
      "      ##      ",
      "      ##      "]
DOWN = list(reversed(UP + [""]))[0:13]

for name, pic in (("editlist_new.bmp", NEW), ("editlist_delete.bmp", DELETE),
                  ("editlist_up.bmp", UP), ("editlist_down.bmp", DOWN)):
    bmp24(name, 14, 13, art(pic, K))

# The image editor's tools: pencil, fill, pick colour / line, rectangle,
# ellipse / copy, paste, clear (the order of the TOOLBAR resource).
TOOLS = [
    ["", "           ## ", "          #yy#", "         #yyy#", "        #yyy# ", "       #yyy#  ",
     "      #yyy#   ", "     #yyy#    ", "    #yyy#     ", "   #yyy#      ", "  ##yy#       ",
     "  ###        ", "  ##          "],
    ["", "     #        ", "    #w#       ", "   #www#      ", "  #wwwww#     ", " #wwwwwww#    ",
     "  #wwwww#b    ", "   #www# bb   ", "    #w#  bbb  ", "     #   bbb  ", "          b   "],
    ["", "          ### ", "         #####", "        ######", "       #####  ", "      #w###   ",
     "     #w#      ", "    #w#       ", "   #w#        ", "  #w#         ", " ##           "],
    ["", "  #           ", "   #          ", "    #         ", "     #        ", "      #       ",
     "       #      ", "        #     ", "         #    ", "          #   ", "           #  "],
    ["", "", " ############ ", " #          # ", " #          # ", " #          # ", " #          # ",
     " #          # ", " #          # ", " #          # ", " ############ "],
    ["", "", "    ######    ", "  ##      ##  ", " #          # ", " #          # ", " #          # ",
     " #          # ", "  ##      ##  ", "    ######    "],
    ["", " ######       ", " #wwww#       ", " #w####bb     ", " #w#wwwwwb    ", " #w#wwwwwwb   ",
     " ###wwwwwwb   ", "   #wwwwwwb   ", "   #wwwwwwb   ", "   #wwwwwwb   ", "   bbbbbbbb   "],
    ["", "    ####      ", " ###gggg###   ", " #gg#ww#gg#   ", " #gggggggg#   ", " #ggg######## ",
     " #ggg#wwwwww# ", " #ggg#wwwwww# ", " #ggg#wwwwww# ", " #ggg#wwwwww# ", " ##### #######"],
    ["", "", "  r       r   ", "   r     r    ", "    r   r     ", "     r r      ", "      r       ",
     "     r r      ", "    r   r     ", "   r     r    ", "  r       r   "],
]


def strip(x, y):
    cell, cx = divmod(x, 16)
    return art(TOOLS[cell], K)(cx, y)


bmp24("image_tools.bmp", 16 * len(TOOLS), 15, strip)


def cur(path, hot, rows):
    """A 32 x 32 monochrome cursor: '#' black, '.' white, else transparent."""
    xor = bytearray()
    andm = bytearray()
    for y in range(31, -1, -1):
        row = rows[y] if y < len(rows) else ""
        xb = 0
        ab = 0
        xbytes = bytearray()
        abytes = bytearray()
        for x in range(32):
            c = row[x] if x < len(row) else " "
            bit = 7 - (x % 8)
            if c == "#":
                pass  # and 0, xor 0: black
            elif c == ".":
                xb |= 1 << bit  # and 0, xor 1: white
            else:
                ab |= 1 << bit  # and 1, xor 0: screen
            if bit == 0:
                xbytes.append(xb)
                abytes.append(ab)
                xb = ab = 0
        xor += xbytes
        andm += abytes
    info = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 1, 0, len(xor) + len(andm), 0, 0, 2, 0)
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    image = info + palette + bytes(xor) + bytes(andm)
    head = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", 32, 32, 2, 0, hot[0], hot[1], len(image), 6 + 16)
    with open(os.path.join(HERE, path), "wb") as f:
        f.write(head + entry + image)


CROSS = ["     #     ", "     #     ", "     #     ", "     #     ", "           ",
         "####   ####", "           ", "     #     ", "     #     ", "     #     ", "     #     "]


def with_glyph(glyph):
    rows = [r + " " * 21 for r in CROSS] + [" " * 32] * 2
    for i, g in enumerate(glyph):
        rows.append(" " * 12 + g)
    return rows


PENCIL = ["        ## ", "       #..#", "      #...#", "     #...# ", "    #...#  ", "   #...#   ",
          "  #...#    ", " ##..#     ", " ###       ", "##         "]
cur("cursor_pencil.cur", (0, 9), PENCIL)
cur("cursor_fill.cur", (5, 5), with_glyph(["   #    ", "  #.#   ", " #...#  ", "#.....# ", " #...#.#",
                                             "  #.# .#", "   #  .."]))
cur("cursor_line.cur", (5, 5), with_glyph(["#      ", " #     ", "  #    ", "   #   ", "    #  ", "     # "]))
cur("cursor_rect.cur", (5, 5), with_glyph(["#######", "#.....#", "#.....#", "#.....#", "#######"]))
cur("cursor_ellipse.cur", (5, 5), with_glyph(["  ###  ", " #...# ", "#.....#", " #...# ", "  ###  "]))
cur("cursor_pick.cur", (0, 9), ["        ## ", "       ####", "      #### ", "     #.##  ", "    #.#    ",
                                  "   #.#     ", "  #.#      ", " #.#       ", " ##        ", "#          "])


# The library's divider cursors (30980 left-right, 30981 up-down): sliders,
# the property list's divider and the stretching of a control's button.
def split_we():
    rows = [" " * 32] * 32
    rows = [list(r) for r in rows]
    for y in range(8, 24):
        for x in (14, 17):
            rows[y][x] = "#"
        rows[y][15] = rows[y][16] = "."
    for i in range(5):
        for y in range(15 - i, 17 + i):
            rows[y][12 - 4 + i] = "#" if i == 4 or y in (15 - i, 16 + i) else "."
            rows[y][19 + 4 - i] = "#" if i == 4 or y in (15 - i, 16 + i) else "."
    for x in range(9, 13):
        rows[15][x] = rows[16][x] = "#"
    for x in range(19, 23):
        rows[15][x] = rows[16][x] = "#"
    return ["".join(r) for r in rows]


WE = split_we()
NS = ["".join(WE[x][y] for x in range(32)) for y in range(32)]
cur("cursor_split_we.cur", (15, 15), WE)
cur("cursor_split_ns.cur", (15, 15), NS)

# The cursor of a command dragged from the Commands page: an arrow with a
# small button below it.
ARROW = ["#", "##", "#.#", "#..#", "#...#", "#....#", "#.....#", "#......#", "#.......#", "#....####",
         "#..#..#", "#.# #..#", "##  #..#", "#    #..#", "     #..#", "      ##"]
BUTTON = [" " * 9 + "#########", " " * 9 + "#.......#", " " * 9 + "#.......#", " " * 9 + "#.......#",
          " " * 9 + "#.......#", " " * 9 + "#########"]
cur("cursor_drag_command.cur", (0, 0), ARROW + BUTTON)

# The sheet's Help button: a question mark on the face colour (the first
# pixel's colour is the transparent one).
QUESTION = ["", "",
            "     #####      ",
            "    ##   ##     ",
            "    ##   ##     ",
            "         ##     ",
            "        ##      ",
            "       ##       ",
            "      ##        ",
            "      ##        ",
            "                ",
            "      ##        ",
            "      ##        "]
def bmp4(path, w, h, px, colours):
    """A 16-colour bitmap (its colour table lets the loader map the face
    colour and the first pixel's colour to the system's)."""
    table = list(colours) + [(0, 0, 0)] * (16 - len(colours))
    stride = ((w * 4 + 31) // 32) * 4
    data = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for x in range(0, w, 2):
            hi = table.index(px(x, y))
            lo = table.index(px(x + 1, y)) if x + 1 < w else 0
            row.append((hi << 4) | lo)
        row += b"\0" * (stride - len(row))
        data += row
    pal = b"".join(bytes((b, g, r, 0)) for (r, g, b) in table)
    off = 14 + 40 + len(pal)
    hdr = struct.pack("<2sIHHI", b"BM", off + len(data), 0, 0, off)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 4, 0, len(data), 2835, 2835, 16, 0)
    with open(os.path.join(HERE, path), "wb") as f:
        f.write(hdr + info + pal + data)


bmp4("sheet_help.bmp", 16, 15, art(QUESTION, K), [FACE, (0, 0, 0)])
