#!/usr/bin/env python3
"""Checks the dumps that the kivdemo_menus run wrote (the menu bar, the
open pop-ups and the status panes): argument = the artefacts folder."""
import json
import sys

folder = sys.argv[1]
failures = []


def load(name):
    with open(f"{folder}/{name}.json", encoding="cp1252") as f:
        return json.load(f)


def check(cond, what):
    if not cond:
        failures.append(what)


def items(popup):
    return [(i["id"], i["text"]) for i in popup["items"]]


bar = load("kivdemo_menus_bar")
check(bar["frameMenu"] is None, "the frame keeps no Win32 menu")
rect = bar["menuBar"]["rect"]
check(rect[0] <= 0 and rect[2] >= bar["frameClientWidth"], f"the menu bar stretches across its side: {rect}")
check([i["text"] for i in bar["menuBar"]["items"]] == ["&File", "&Edit", "&View", "&Window", "&Help"],
      "the titles of menu 128")
panes = bar["statusPanes"]
check([p["id"] for p in panes] == [0, 0xE701, 0xE702, 0xE703, 0xE70E, 0xE70F], "the status panes")
check(panes[0]["rect"][2] - panes[0]["rect"][0] > 300, "pane 0 stretches")
check(bar["statusGrip"] > 0, "a size grip while not maximised")

opened = load("kivdemo_menus_file")
check(len(opened["popups"]) == 1 and opened["popups"][0]["level"] == 0, "Alt+F opens one pop-up")
if opened["popups"]:
    p = opened["popups"][0]
    check(items(p)[:2] == [(57600, "&New\tCtrl+N"), (57601, "&Open...\tCtrl+O")], f"File's items: {items(p)}")
    check(p["direction"] == 1 and p["rect"][1] >= rect[3] - 2, "below its title")
check(opened["frameActive"], "the pop-up leaves the frame active")

recent = load("kivdemo_menus_recent")["popups"][0]
files = [i for i in items(recent) if 57616 <= i[0] <= 57631]
check(files == [(57616, "&1 C:\\a.zor"), (57617, "&2 C:\\b.zor"), (57618, "&3 C:\\c.zor")], f"recent: {files}")
none = load("kivdemo_menus_norecent")["popups"][0]
check(items(none) == [(57600, "&New\tCtrl+N"), (57601, "&Open...\tCtrl+O"), (57603, "&Save\tCtrl+S"), (0, ""),
                      (57665, "E&xit")], f"no recent files: {items(none)}")

edit = load("kivdemo_menus_edit")["popups"][0]
styles = {i["id"]: int(i["style"], 16) for i in edit["items"]}
check(styles.get(57637, 0) & 0x20000000, "Paste starts a column")

maxed = load("kivdemo_menus_max")
classes = [i["class"] for i in maxed["menuBar"]["items"]]
check(maxed["menuBar"]["maximizeMode"], "maximise mode")
check(classes[0] == "CKivPToolbarSystemMenuButton" and classes[-2:] == ["CKivPToolbarMenuButtonsButton"] * 2,
      f"icon, titles, restore and close: {classes}")
closed = load("kivdemo_menus_closed")
check(not closed["menuBar"]["maximizeMode"] and len(closed["menuBar"]["items"]) == 5,
      "the double click on the icon closed the child")

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
