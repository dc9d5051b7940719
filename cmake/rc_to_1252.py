#!/usr/bin/env python3
"""Prepares an .rc file for windres: UTF-8 in, code page 1252 out, and tool
bar resources rewritten into the layout the tool bar loader reads.

usage: rc_to_1252.py IN.rc OUT.rc

Windres compiles a TOOLBAR statement into 32-bit fields with no version word,
where the usual tool-bar resource has the 16-bit layout: version 1, button
width, button height, item count, then one command id an item (0 for a
separator). The tool bars read both, but the program carries the usual
layout (as other resource tools expect it). So each
    ID TOOLBAR width, height
    BEGIN BUTTON id / SEPARATOR ... END
block becomes a resource of type 241 whose data is those words. A #line
after each rewritten block keeps windres' messages on the original lines.

A character that code page 1252 cannot hold stops the build with its line,
instead of reaching the user as "?".
"""
import re
import sys

TOOLBAR = re.compile(r"^\s*(\S+)\s+TOOLBAR\b[^,]*?\s(\S+)\s*,\s*(\S+)\s*(//.*)?$")
ITEM = re.compile(r"^\s*(BUTTON\s+(\S+)|SEPARATOR)\s*(//.*)?$")


def fail(path, lineno, message):
    sys.exit(f"{path}:{lineno}: {message}")


def convert(path, lines):
    out = [f'#line 1 "{path}"']
    i = 0
    while i < len(lines):
        m = TOOLBAR.match(lines[i])
        if not m:
            out.append(lines[i])
            i += 1
            continue
        start = i
        rid, width, height = m.group(1), m.group(2), m.group(3)
        i += 1
        while i < len(lines) and not lines[i].strip():
            i += 1
        if i >= len(lines) or lines[i].strip() not in ("BEGIN", "{"):
            fail(path, start + 1, "TOOLBAR without BEGIN")
        i += 1
        items = []
        while i < len(lines) and lines[i].strip() not in ("END", "}"):
            text = lines[i].strip()
            if text and not text.startswith("//"):
                item = ITEM.match(lines[i])
                if not item:
                    fail(path, i + 1, f"not a tool bar item: {text}")
                items.append(item.group(2) or "0")
            i += 1
        if i >= len(lines):
            fail(path, start + 1, "TOOLBAR without END")
        words = ["1", width, height, str(len(items))] + items
        out.append(f"{rid} 241")
        out.append("BEGIN")
        out.append("  " + ", ".join(words))
        out.append("END")
        i += 1
        out.append(f'#line {i + 1} "{path}"')
    return out


def main():
    src, dst = sys.argv[1], sys.argv[2]
    with open(src, "rb") as f:
        raw = f.read()
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as e:
        fail(src, raw[: e.start].count(b"\n") + 1, "not UTF-8")
    for n, line in enumerate(text.splitlines(), 1):
        try:
            line.encode("cp1252")
        except UnicodeEncodeError as e:
            fail(src, n, f"{line[e.start]!r} has no code page 1252 form")
    lines = convert(src, text.splitlines())
    with open(dst, "w", encoding="cp1252", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
