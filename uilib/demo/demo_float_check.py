#!/usr/bin/env python3
"""Checks the dumps of kivdemo's floating-bar scripts (demo_float.cmake).

    demo_float_check.py toolbar DIR EMULATOR PROFILE
    demo_float_check.py drag DIR
    demo_float_check.py panes DIR
    demo_float_check.py updates DIR
"""
import json
import os
import subprocess
import sys

STANDARD = 59392
TOP_DOCK_BAR = 0xE81B
FLOATING = 0x0001
BORDER_ANY = 0x0F00
CLOSE = 20
ALIGN_LEFT = 0x1000

failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


def load(folder, name):
    with open(os.path.join(folder, name), encoding="cp1252") as f:
        return json.load(f)


def bar(dump, bar_id):
    for b in dump["barStyles"]:
        if b["id"] == bar_id:
            return b
    raise SystemExit(f"bar {bar_id} missing from the dump")


def style(dump, bar_id):
    return int(bar(dump, bar_id)["style"], 16)


def frames_holding(dump, bar_id):
    return [f for f in dump["miniFrames"] if any(b["id"] == bar_id for b in f["bars"])]


def slider(dump, slider_id):
    for s in dump["sliders"]:
        if s["id"] == slider_id:
            return s
    raise SystemExit(f"slider {slider_id} missing from the dump")


def toolbar(folder, emulator, profile):
    t1, t2, t3, t4 = (load(folder, f"float_t{i}.json") for i in range(1, 5))
    # Floating: the style bit and a frame of the library's class.
    check(style(t1, STANDARD) & FLOATING, "floating without 0x0001: %s" % bar(t1, STANDARD)["style"])
    frames = frames_holding(t1, STANDARD)
    check(len(frames) == 1 and frames[0]["class"].startswith("KivMiniWrame:"), f"frames {frames}")
    if frames:
        shown = [b for b in frames[0]["buttons"] if not b["hidden"]]
        close = [b for b in shown if b["hit"] == CLOSE]
        check(close and close[0]["rect"][2] == max(b["rect"][2] for b in shown),
              f"close not rightmost: {frames[0]['buttons']}")
    # WM_CANCELMODE: still floating in its frame.
    check(style(t2, STANDARD) & FLOATING and len(frames_holding(t2, STANDARD)) == 1, "cancel docked the bar")
    # Esc during an immediate move: docked back, all borders, not floating.
    s3 = style(t3, STANDARD)
    check(s3 & BORDER_ANY == BORDER_ANY and not s3 & FLOATING, f"Esc: style {s3:04x}")
    check(bar(t3, STANDARD).get("dockBar") == TOP_DOCK_BAR and not t3["miniFrames"], "Esc did not dock back")
    # A double click docks it back in the row it had.
    b4 = bar(t4, STANDARD)
    check(b4.get("dockBar") == TOP_DOCK_BAR and b4.get("row") == bar(t3, STANDARD).get("row"),
          f"double click: {b4}")
    check(not t4["miniFrames"], "a frame stays after the double click")
    # The values the close saved.
    settings = f"HKCU\\Software\\Zor\\{profile}\\Settings"
    out = subprocess.run([emulator, "reg", "query", f"{settings}\\KivPControlBar-{STANDARD}"],
                         capture_output=True, text=True, errors="replace").stdout
    for value in ("ID", "RectRecentFloat", "RectRecentDocked", "RecentFrameAlignment", "RecentRowIndex",
                  "IsFloating", "MRUWidth", "PinState"):
        check(value in out, f"KivPControlBar-{STANDARD} lacks {value}: {out!r}")
    out = subprocess.run([emulator, "reg", "query", f"{settings}\\KivPBaseControlBar-{STANDARD}"],
                         capture_output=True, text=True, errors="replace").stdout
    check("IsVisible" in out, f"KivPBaseControlBar-{STANDARD} lacks IsVisible: {out!r}")


def drag(folder):
    d1, d2 = load(folder, "float_d1.json"), load(folder, "float_d2.json")
    check(not style(d1, STANDARD) & FLOATING and bar(d1, STANDARD).get("dockBar") == TOP_DOCK_BAR,
          f"a short drag floated the bar: {bar(d1, STANDARD)}")
    check(style(d2, STANDARD) & FLOATING and len(frames_holding(d2, STANDARD)) == 1,
          f"a drag far out did not float the bar: {bar(d2, STANDARD)}")


def panes(folder):
    p = [load(folder, f"float_p{i}.json") for i in range(6)]
    groups = [s for s in p[0]["sliders"] if s["default"]]
    check(len(groups) == 1 and sorted(groups[0]["bars"]) == [211, 212], f"group {groups}")
    inner = slider(p[0], 2)
    check(inner["horizontal"] and not inner["default"], f"inner slider {inner}")
    # Dragged far past its limit: it stops at the limit.
    low_limit = inner["limits"][0]
    moved = slider(p[1], 2)["rect"][1] - inner["rect"][1]
    check(moved == low_limit and low_limit < 0, f"slider moved {moved}, limit {low_limit}")
    # Then far past the other end: it stops at the upper limit.
    high_limit = slider(p[1], 2)["limits"][1]
    moved = slider(load(folder, "float_p1b.json"), 2)["rect"][1] - slider(p[1], 2)["rect"][1]
    check(moved == high_limit and high_limit > 0, f"slider moved {moved}, limit {high_limit}")
    # A cancelled drag moves nothing.
    check(slider(p[2], 2)["rect"] == slider(p[1], 2)["rect"], "a cancelled slider drag moved it")
    # Two panes in one multi mini frame: empty caption.
    frames = frames_holding(p[3], 212)
    check(len(frames) == 1 and frames[0]["type"] == "CKivPMultiMiniFrameWnd", f"frames {frames}")
    if frames:
        f = frames[0]
        check(f["barCount"] == 2 and {b["id"] for b in f["bars"]} == {211, 212}, f"bars {f['bars']}")
        check(f["caption"] == "" and f["class"].startswith("KivMiniWrame:"), f"caption {f['caption']!r}")
    frames = frames_holding(p[4], 212)
    check(len(frames) == 1 and frames[0]["caption"] == "Dos", f"one pane hidden: {frames}")
    # The double click docks both back; the frame is gone.
    check(not p[5]["miniFrames"], f"frames stay: {p[5]['miniFrames']}")
    for pane in (211, 212):
        check(not style(p[5], pane) & FLOATING, f"{pane} still floating")
    groups = [s for s in p[5]["sliders"] if s["default"] and s["bars"]]
    check(any(sorted(s["bars"]) == [211, 212] for s in groups), f"not one group again: {groups}")
    check_documents_clear(p[5], "after the double click")
    # Joined again and dragged to the main frame's left edge: both dock
    # there as one group and the frame is gone.
    p6 = load(folder, "float_p6.json")
    check(not p6["miniFrames"], f"frames stay after the drag to the edge: {p6['miniFrames']}")
    for pane in (211, 212):
        check(not style(p6, pane) & FLOATING, f"{pane} still floating after the drag to the edge")
    groups = [s for s in p6["sliders"] if s["default"] and s["bars"]]
    check(any(sorted(s["bars"]) == [211, 212] and s["alignment"] == ALIGN_LEFT for s in groups),
          f"not one group at the left: {groups}")
    check_documents_clear(p6, "after the drag to the edge")


def overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def check_documents_clear(dump, when):
    # The documents' area makes room for the panes docked back.
    client = dump.get("mdiClient")
    check(client is not None, f"{when}: no documents' area in the dump")
    if client is None:
        return
    for pane in (211, 212):
        check(not overlap(client, bar(dump, pane)["rect"]),
              f"{when}: the documents' area {client} covers pane {pane} at {bar(dump, pane)['rect']}")


GRID = 32771
PASTE = 57637
CHECKED = 0x00010000
DISABLED = 0x00040000


def button_style(dump, cmd):
    for t in dump["toolBars"]:
        if t["id"] == STANDARD:
            for b in t["buttons"]:
                if b["cmd"] == cmd:
                    return b["style"]
    raise SystemExit(f"button {cmd} missing from the dump")


def updates(folder):
    # The grid command toggled while the tool bar floats alone: its button
    # follows (checked, then not), and the paste button stays disabled.
    u = [load(folder, f"float_u{i}.json") for i in range(3)]
    check(style(u[0], STANDARD) & FLOATING, f"the tool bar did not float: {bar(u[0], STANDARD)}")
    checks = [bool(button_style(d, GRID) & CHECKED) for d in u]
    check(checks == [False, True, False], f"the floating grid button's check along the toggles: {checks}")
    check(all(button_style(d, PASTE) & DISABLED for d in u), "the floating paste button is enabled")


def main():
    kind, folder = sys.argv[1], sys.argv[2]
    if kind == "toolbar":
        toolbar(folder, sys.argv[3], sys.argv[4])
    elif kind == "drag":
        drag(folder)
    elif kind == "panes":
        panes(folder)
    elif kind == "updates":
        updates(folder)
    else:
        raise SystemExit(f"unknown check {kind}")
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
