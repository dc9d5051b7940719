"""Checks kivdemo's dumps of its Extra part (demo_extra.cpp).

demo_extra_check.py layout DUMP: the caption bar lies across the top of the
  MDI client area, as wide as it, under the tool bars' dock bar; the docked
  panes beside it start at the same height.
demo_extra_check.py like DUMP: the combo and edit buttons copied with Ctrl
  onto the "Standard" bar are whole copies: items, text, width, calculator.
demo_extra_check.py hidden-tab DUMP: the "Format" bar hidden on the tabbed
  bar took its tab with it; "Tools" is still shown.
"""
import json
import sys

mode, path = sys.argv[1:3]
with open(path) as f:
    dump = json.load(f)
extra = dump["extra"]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def child(window, object_name):
    for c in window.get("children", []):
        if c.get("object") == object_name:
            return c
    return None


if mode == "hidden-tab":
    shown = extra["tabsShown"]
    check("Format" not in shown, "the hidden bar's tab is still shown: %s" % shown)
    check("Tools" in shown, "the other tab went too: %s" % shown)
    check(set(extra["tabs"]) >= {"Format", "Tools"}, "a tab was removed: %s" % extra["tabs"])
elif mode == "layout":
    client = child(dump["window"], "CKivPMainClientAreaWnd")["window"]
    caption = extra["caption"]["window"]
    top_dock = [c["window"] for c in dump["window"]["children"] if c.get("object") == "CKivPDockBar" and c.get("id") == 59419][0]
    notes = extra["wrappers"][0]["window"]
    check(caption[3] == client[1], "caption bottom %d, client top %d" % (caption[3], client[1]))
    check(caption[0] == client[0] and caption[2] == client[2],
          "caption %s and client %s differ in width" % (caption, client))
    check(caption[1] == top_dock[3], "caption top %d, tool bars end at %d" % (caption[1], top_dock[3]))
    check(notes[1] == caption[1], "the pane beside it starts at %d, the caption at %d" % (notes[1], caption[1]))
    check(caption[3] - caption[1] == extra["caption"]["height"], "caption window %s, height %d" % (caption, extra["caption"]["height"]))
elif mode == "like":
    bars = {b["id"]: b for b in extra["bars"]}
    source, target = bars[129]["buttons"], bars[59392]["buttons"]
    check(target[0]["id"] == 33010 and target[1]["id"] == 33011, "Standard starts with %s" % [b["id"] for b in target[:3]])
    for i in (0, 1):
        a, b = source[i], target[i]
        check(a["text"] == b["text"], "button %d: text %r, copy %r" % (i, a["text"], b["text"]))
        check(a["rect"][2] - a["rect"][0] == b["rect"][2] - b["rect"][0],
              "button %d: width %s, copy %s" % (i, a["rect"], b["rect"]))
        check(b.get("windowVisible") is True, "button %d: the copy shows no window" % i)
    check(source[0]["selection"] == target[0]["selection"], "combo selection %d, copy %d" % (source[0]["selection"], target[0]["selection"]))
    check(source[1]["calculator"] and target[1]["calculator"], "the edit's copy lost its calculator button")
else:
    failures.append("unknown mode " + mode)

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
