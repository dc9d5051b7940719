#!/usr/bin/env python3
"""Every resource the program's code names is in the program it is built into.

    program_resources.py SOURCE_ROOT ZORGUI_EXE [LANGUAGE_DLL]

Reads the identifiers of dialogs (IDD_), pictures (IDB_), menus, tool bars
and icons (IDR_, IDI_) and strings (IDS_) that the code of the desktop
program's libraries uses, their numbers from the headers, and the resource
directory of the built program; names each one the program lacks. A
resource that only a test's own script supplies passes the window tests and
fails the user (a dialog that does not open), so the check reads the program
the user starts.

With a language library ("en_EN.dll"), checks that library instead: the
program loads it as its resource module and falls back to its own Spanish
resources for anything missing there, so a missing text shows Spanish in
the other language without any error. The library must hold every string
the code names, every menu the program has, and every dialog of the program
whose texts are not put in the interface's language when it opens. Pictures
and icons hold no text: the program's own are found, but for those a
dialog's controls name (they look only in the dialog's module).
"""
import os
import re
import struct
import sys

# The program's libraries: what links into zorgui.exe and loads resources
# from it. The UI library's own resources come with its fragments and are
# checked by its tests.
CODE_DIRS = [
    "workspace/app", "workspace/frame", "workspace/bars", "workspace/panes", "workspace/graph",
    "workspace/controls", "workspace/output", "workspace/prefs", "editors", "model/dlg",
]
# Dialogs of the program whose every text (caption, labels, buttons) is set
# from the string table when they open, so that the program's template
# serves both languages: the simulation sheet's pages (row texts, captions
# and buttons), the run sheet's and the preferences sheet's pages (their
# labels and tree), and the graph window's form (no caption; its buttons and
# label). By identifier, or by template name.
TEXTS_SET_WHEN_OPEN = {
    "IDD_SIMPPG1", "IDD_SIMPPG2", "IDD_SIMPPG3", "IDD_SIMPPG4", "IDD_SIMPPG5", "IDD_SIMPPG6",
    "IDD_SIMPPG7", "IDD_SIMPPG8", "IDD_SIMPPG9", "IDD_SIMINIT_CONNECTION", "IDD_SIMINIT_FILES",
    "IDD_GRAPH_FORM", "PREFS1", "PREFS2", "PREFS3",
}
RT_BITMAP, RT_MENU, RT_DIALOG, RT_STRING = 2, 4, 5, 6
ID_RE = re.compile(r"\b(ID[DBRSI]_[A-Z0-9_]+)\b")
DEFINE_RE = re.compile(r"^\s*#\s*define\s+(ID[DBRSI]_[A-Z0-9_]+)\s+\(?\s*(\d+)\s*\)?", re.M)
ENUM_RE = re.compile(r"\b(ID[DBRSI]_[A-Z0-9_]+)\s*=\s*(\d+)\s*[,}]")


def source_files(root, dirs, suffixes):
    for d in dirs:
        for base, subdirs, files in os.walk(os.path.join(root, d)):
            subdirs[:] = [s for s in subdirs if s != "tests"]
            for f in files:
                if f.endswith(suffixes):
                    yield os.path.join(base, f)


def used_ids(root):
    used = {}
    for path in source_files(root, CODE_DIRS, (".cpp", ".h")):
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        # Definitions are not uses.
        text = DEFINE_RE.sub("", text)
        text = ENUM_RE.sub("", text)
        for name in ID_RE.findall(text):
            used.setdefault(name, os.path.relpath(path, root))
    return used


def id_values(root):
    values = {}
    for base, subdirs, files in os.walk(root):
        subdirs[:] = [s for s in subdirs if s not in ("build", ".git", "tests")]
        for f in files:
            if not f.endswith(".h"):
                continue
            with open(os.path.join(base, f), encoding="utf-8", errors="replace") as h:
                text = h.read()
            for name, value in DEFINE_RE.findall(text) + ENUM_RE.findall(text):
                values.setdefault(name, set()).add(int(value))
    return values


def resources(exe):
    """{type: {id: [data, ...]}} of the numbered resources of a PE file."""
    with open(exe, "rb") as f:
        data = f.read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    nsections = struct.unpack_from("<H", data, pe + 6)[0]
    optsize = struct.unpack_from("<H", data, pe + 20)[0]
    opt = pe + 24
    magic = struct.unpack_from("<H", data, opt)[0]
    ddir = opt + (112 if magic == 0x20B else 96)
    rsrc_rva = struct.unpack_from("<I", data, ddir + 2 * 8)[0]
    sections = []
    for i in range(nsections):
        s = opt + optsize + 40 * i
        vsize, va, rawsize, rawptr = struct.unpack_from("<IIII", data, s + 8)
        sections.append((va, max(vsize, rawsize), rawptr))

    def offset(rva):
        for va, size, raw in sections:
            if va <= rva < va + size:
                return raw + rva - va
        raise ValueError("address outside the sections")

    base = offset(rsrc_rva)

    def entries(off):
        named, numbered = struct.unpack_from("<HH", data, base + off + 12)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", data, base + off + 16 + 8 * i)
            if name & 0x80000000:
                n = base + (name & 0x7FFFFFFF)
                length = struct.unpack_from("<H", data, n)[0]
                key = data[n + 2:n + 2 + 2 * length].decode("utf-16-le")
            else:
                key = name
            yield key, target

    found = {}
    for rtype, t in entries(0):
        for rid, n in entries(t & 0x7FFFFFFF):
            for _, leaf in entries(n & 0x7FFFFFFF):
                rva, size = struct.unpack_from("<II", data, base + (leaf & 0x7FFFFFFF))
                found.setdefault(rtype, {}).setdefault(rid, []).append(data[offset(rva):offset(rva) + size])
    return found


def has_string(found, number):
    for block in found.get(RT_STRING, {}).get(number // 16 + 1, []):
        pos = 0
        for i in range(16):
            length = struct.unpack_from("<H", block, pos)[0]
            if i == number % 16:
                return length > 0
            pos += 2 + 2 * length
    return False


def present(found, name, number):
    kind = name[:3]
    if kind == "IDS":
        return has_string(found, number)
    if kind == "IDD":
        return number in found.get(RT_DIALOG, {})
    if kind == "IDB":
        # Bitmaps, or pictures of a type of their own ("JPG").
        return number in found.get(RT_BITMAP, {}) or any(
            number in ids for t, ids in found.items() if isinstance(t, str))
    # Menus, tool bars, icons, accelerators: any type with the number.
    return any(number in ids for ids in found.values())


RT_GROUP_ICON = 14
SS_TYPEMASK, SS_ICON, SS_BITMAP = 0x1F, 0x03, 0x0E


def dialog_pictures(data):
    """[(is_icon, name), ...]: the icons and bitmaps a dialog template's
    picture controls name (a number, or a text)."""
    pos = 0

    def word():
        nonlocal pos
        pos += 2
        return struct.unpack_from("<H", data, pos - 2)[0]

    def name_or_number():
        nonlocal pos
        first = word()
        if first == 0xFFFF:
            return word()
        if first == 0:
            return ""
        start = pos - 2
        while word() != 0:
            pass
        return data[start:pos - 2].decode("utf-16-le")

    extended = len(data) >= 4 and struct.unpack_from("<HH", data, 0) == (1, 0xFFFF)
    if extended:
        style = struct.unpack_from("<I", data, 12)[0]
        count = struct.unpack_from("<H", data, 16)[0]
        pos = 26
    else:
        style = struct.unpack_from("<I", data, 0)[0]
        count = struct.unpack_from("<H", data, 8)[0]
        pos = 18
    name_or_number()  # menu
    name_or_number()  # window class
    name_or_number()  # title
    if style & 0x40:  # DS_SETFONT: size (weight, italic, charset), face
        pos += 6 if extended else 2
        name_or_number()
    pictures = []
    for _ in range(count):
        pos = (pos + 3) & ~3
        if extended:
            item_style = struct.unpack_from("<I", data, pos + 8)[0]
            pos += 24
        else:
            item_style = struct.unpack_from("<I", data, pos)[0]
            pos += 18
        cls = name_or_number()
        title = name_or_number()
        extra = word()
        pos += extra
        if cls in (0x82, "Static", "STATIC") and title != "":
            kind = item_style & SS_TYPEMASK
            if kind in (SS_ICON, SS_BITMAP):
                pictures.append((kind == SS_ICON, title))
    return pictures


def missing_dialog_pictures(found):
    """Pictures that dialogs of the module name and the module lacks: a
    dialog's controls look for them only in the module of its template."""
    missing = []
    for dialog, templates in sorted(found.get(RT_DIALOG, {}).items(), key=str):
        for data in templates:
            for is_icon, name in dialog_pictures(data):
                if name not in found.get(RT_GROUP_ICON if is_icon else RT_BITMAP, {}):
                    missing.append("%s %s of dialog %s" % ("icon" if is_icon else "bitmap", name, dialog))
    return missing


def missing_language_resources(program, found, values):
    """Menus of the program that the language library lacks, and dialogs but
    those whose texts are set when they open."""
    missing = ["menu %s of the program" % m for m in sorted(program.get(RT_MENU, {}), key=str)
               if m not in found.get(RT_MENU, {})]
    names = {}
    for name, numbers in values.items():
        if name.startswith("IDD_"):
            for n in numbers:
                names.setdefault(n, set()).add(name)
    for dialog in sorted(program.get(RT_DIALOG, {}), key=str):
        if dialog in found.get(RT_DIALOG, {}):
            continue
        known = names.get(dialog, set()) if isinstance(dialog, int) else {dialog}
        if not known & TEXTS_SET_WHEN_OPEN:
            missing.append("dialog %s (%s) of the program" % (dialog, "/".join(sorted(known)) or "unnamed"))
    return missing


def needed_in_language(program, name, numbers):
    """Whether a language library must hold the resource itself."""
    kind = name[:3]
    if kind == "IDS":
        return True
    if kind == "IDD":
        return False  # every dialog of the program is compared below
    if kind == "IDR":
        # A menu has texts; a tool bar, an accelerator table or an icon of
        # the same number does not.
        return any(n in program.get(RT_MENU, {}) for n in numbers)
    return False  # pictures and icons


def present_in_language(found, name, number):
    if name[:3] == "IDR":
        return number in found.get(RT_MENU, {})
    return present(found, name, number)


def main():
    if len(sys.argv) not in (3, 4):
        sys.stderr.write(__doc__)
        return 2
    root, exe = sys.argv[1], sys.argv[2]
    language = sys.argv[3] if len(sys.argv) == 4 else None
    program = resources(exe)
    found = resources(language) if language else program
    values = id_values(root)
    missing = []
    checked = 0
    for name, where in sorted(used_ids(root).items()):
        numbers = values.get(name)
        if not numbers:
            continue  # not a resource number (a computed or external name)
        if language and not needed_in_language(program, name, numbers):
            continue
        checked += 1
        look = present_in_language if language else present
        if not any(look(found, name, n) for n in numbers):
            missing.append("%s (%s) used in %s" % (name, "/".join(map(str, sorted(numbers))), where))
    print("%d resources the code names checked in %s" % (checked, os.path.basename(language or exe)))
    if language:
        missing += missing_language_resources(program, found, values)
    missing += missing_dialog_pictures(found)
    for m in missing:
        print("missing: " + m)
    return 1 if missing or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
