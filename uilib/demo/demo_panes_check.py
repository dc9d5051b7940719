"""Checks kivdemo's saved docking layout across restarts.

demo_panes_check.py MODE EMULATOR KIVDEMO DECODER OUT PROFILE VERBS

roundtrip: VERBS, dump, close (saves); a restart dumps the same panes, dock
  manager rectangles and strips; the decoder's counts agree with the dump.
missing:   VERBS, close; a restart without pane 203 restores the others as
  they were and exits 0.
missing-group: VERBS, close; a restart without pane 203 puts the others
  back in the group they shared with it (tabs, a floating frame).
damaged:   VERBS, close; the saved value cut at every 7th byte and with
  flipped counts: each start exits 0 with the layout the program builds.
meaning:   VERBS (an auto-hidden pane among them), close; the saved value
  changed so that its records no longer fit together (the auto-hidden pane
  also in a docked group, a group at no side or at two): each start refuses
  it whole and shows the layout the program builds.
group-pin: VERBS "SETUP | UNPIN": SETUP builds a group of tabs and pins it
  (its pin clicked by a hand), close; a restart finds every page of the group
  on the strip, UNPIN (a page's pin clicked by a hand) brings the group back:
  the panes, their tabs' order, the tab in front and every rectangle as
  after SETUP's building, before its pin; a restart shows them so again.
hand:      VERBS (a user's mouse drags among them), a dump after each: every
  floating frame lies on the work area, the documents keep a third of the
  frame each way; then close, and a restart brings back every pane's place
  and rectangle.
walk:      VERBS are seeds: for each, sessions of the verb "walk" (a seeded
  random walk of the real mouse over the panes, with a document open in
  some), each closed and started again: the restart brings back every
  pane's place and rectangle. A failure names its seed and the moves that
  led to it. ZOR_WALK_SEED=a,b replays those seeds instead;
  ZOR_WALK_SOAK_MINUTES=n walks fresh seeds for n minutes (from
  ZOR_WALK_SOAK_FROM, else from one the clock gives).
"""
import itertools
import json
import os
import subprocess
import sys
import time

mode, emu, demo, decoder, out, profile, verbs = sys.argv[1:8]
key = "Software\\Zor\\%s\\Settings\\KivPDockManager-0" % profile


# A run's bound grows with the suite's time scale (set from the cores it
# has): a busy machine makes the program slower, not wrong.
TIME_SCALE = max(1, int(os.environ.get("ZOR_TIME_SCALE", "1")))


def run(args, check=True):
    try:
        r = subprocess.run([emu] + args, capture_output=True, text=True, timeout=120 * TIME_SCALE)
    except subprocess.TimeoutExpired as e:
        # What the program said so far names where it stood (kivdemo's
        # watch over its script).
        said = e.stderr.decode(errors="replace") if isinstance(e.stderr, bytes) else (e.stderr or "")
        sys.exit("%s did not end within %d s: %s" % (" ".join(args)[:300], e.timeout, said.strip()[-2000:]))
    if check and r.returncode != 0:
        sys.exit("%s exited %d: %s %s" % (" ".join(args)[:300], r.returncode, r.stderr.strip(), r.stdout.strip()))
    return r


def kivdemo(script, dump, extra=(), fresh=False, built=None):
    """Runs kivdemo and returns the layout it dumped before its close (quit
    closes the frame, which saves the layout). SCRIPT: the verbs run first
    (None: the start only shows what it restored). FRESH: the program
    starts without what earlier runs saved under the profile (it removes it
    itself: no other program start for it). BUILT, a path (with FRESH): the
    layout the program builds on its own is dumped there first.

    A dump of what a start restored is the script's first verb: kivdemo
    runs the first verb once its frame has settled (every message of the
    start handled, the layout done). After SCRIPT, "settled" waits for the
    same before the dump."""
    steps = [] if built is None else ["dump %s" % built]
    if script is not None:
        steps += [script, "settled"]
    steps += ["dump %s" % dump, "quit"]
    if fresh:
        extra = ("--fresh", *extra)
    # A dump left by an earlier start must never stand for this one's.
    for path in (dump, built):
        if path is not None and os.path.exists(path):
            os.remove(path)
    r = run([demo, "--panes", "--profile", profile, *extra, "--script", "; ".join(steps)])
    for path in (built, dump):
        if path is not None and not os.path.exists(path):
            sys.exit("kivdemo exited %d without writing %s\nstderr: %s\nstdout: %s" %
                     (r.returncode, path, r.stderr.strip()[-2000:], r.stdout.strip()[-2000:]))
    return layout_of(dump)


def layout_of(path):
    with open(path, encoding="cp1252") as f:
        d = json.load(f)
    # The tool bars' dock bars and rows too: a tool bar moved to another
    # edge comes back there.
    return {"panes": d["panes"], "dockManager": d["dockManager"], "dockBars": d.get("dockBars")}


def decode():
    r = run([decoder, "--key", key], check=False)
    if r.returncode != 0:
        sys.exit("decoder: %s" % r.stderr.strip())
    lines = dict(l.split(" ", 1) for l in r.stdout.splitlines() if not l.startswith(" "))
    return lines


def damaged_value(hexvalue):
    # kivdemo writes the saved layout itself before it reads its settings:
    # one program start a case, not two.
    return ("--registry-binary", "%s|DockingCBAndSliders|%s" % (key, hexvalue))


def same(a, b, what):
    if a != b:
        sys.exit("%s differ:\n%s\n%s" % (what, json.dumps(a), json.dumps(b)))


if mode == "roundtrip":
    first = kivdemo(verbs, out + "_1.json", fresh=True)
    second = kivdemo(None, out + "_2.json")
    same(first, second, "layout before and after the restart")
    counts = decode()
    # Hidden panes keep their places: they count where they are.
    for state in ("docked", "tabbed", "floating", "autohidden"):
        n = sum(1 for p in first["panes"] if p["state"] == state)
        if int(counts["panes-" + state]) != n:
            sys.exit("decoder %s %s panes; dump %d" % (counts["panes-" + state], state, n))
    if int(counts["miniframes"]) != first["dockManager"]["miniFrames"]:
        sys.exit("decoder %s mini frames; dump %d" % (counts["miniframes"], first["dockManager"]["miniFrames"]))
elif mode == "missing":
    first = kivdemo(verbs, out + "_1.json", fresh=True)
    second = kivdemo(None, out + "_2.json", ("--no-pane", "203"))
    kept = [p for p in first["panes"] if p["id"] != 203 and p["state"] != "docked"]
    restored = [p for p in second["panes"] if p["state"] != "docked"]
    same(kept, restored, "floating panes without pane 203")
    if any(p["id"] == 203 for p in second["panes"]):
        sys.exit("pane 203 is there")
elif mode == "missing-group":
    # Pane 203 shared a group (tabs or a floating frame) with others: they
    # come back in their group without it.
    first = kivdemo(verbs, out + "_1.json", fresh=True)
    second = kivdemo(None, out + "_2.json", ("--no-pane", "203"))

    def places(layout):
        return [(p["id"], p["state"], p["miniFrame"], p["tabbedBar"]) for p in layout["panes"] if p["id"] != 203]
    same(places(first), places(second), "the places of the panes without pane 203")
    if any(p["id"] == 203 for p in second["panes"]):
        sys.exit("pane 203 is there")
elif mode == "damaged":
    # One start shows the layout the program builds, then saves VERBS'.
    kivdemo(verbs, out + "_1.json", fresh=True, built=out + "_built.json")
    built = layout_of(out + "_built.json")
    value = decode()["hex"].strip()
    n = len(value) // 2

    def flip(at, delta):
        b = bytearray.fromhex(value)
        v = int.from_bytes(b[at:at + 4], "little") + delta
        b[at:at + 4] = (v & 0xFFFFFFFF).to_bytes(4, "little")
        return b.hex().upper()

    cases = [("cut at %d" % k, value[:2 * k]) for k in range(7, n, 7)]
    cases += [("tabbed count +1", flip(0, 1)), ("docked count +1", flip(4, 1)), ("docked count -1", flip(4, -1)),
              ("auto-hide count +1", flip(n - 4, 1))]
    # Dealt among several tests run side by side, as GoogleTest deals its
    # cases (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX).
    shards = int(os.environ.get("GTEST_TOTAL_SHARDS", "1"))
    cases = cases[int(os.environ.get("GTEST_SHARD_INDEX", "0"))::shards]
    for what, hexvalue in cases:
        got = kivdemo(None, out + "_case.json", damaged_value(hexvalue))
        same(built, got, what)
elif mode == "meaning":
    first = kivdemo(verbs, out + "_1.json", fresh=True, built=out + "_built.json")
    built = layout_of(out + "_built.json")
    value = bytearray.fromhex(decode()["hex"].strip())

    def at(pos):
        return int.from_bytes(value[pos:pos + 4], "little", signed=True)

    def changed(pos, v):
        b = bytearray(value)
        b[pos:pos + 4] = (v & 0xFFFFFFFF).to_bytes(4, "little")
        return b.hex().upper()

    # No tabbed bar of its own id: the docked block starts at byte 8 with
    # the first group's pane entries (1, id), then its slider (0, record
    # whose first word is the group's side).
    if at(0) != 0:
        sys.exit("the value holds tabbed bars of their own id")
    pos = 8
    docked_ids = []
    while at(pos) == 1:
        docked_ids.append(at(pos + 4))
        pos += 8
    if at(pos) != 0 or not docked_ids:
        sys.exit("no docked group first in the value")
    side_at = pos + 4
    # The last auto-hide record is the value's last 11 words.
    hidden_at = len(value) - 44
    hidden = [p for p in first["panes"] if p["state"] == "autohidden"]
    if not hidden or at(hidden_at) != hidden[-1]["id"]:
        sys.exit("the last auto-hide record is not pane %s" % (hidden[-1]["id"] if hidden else "-"))
    cases = [("auto-hidden pane also docked", changed(hidden_at, docked_ids[0])),
             ("a group at no side", changed(side_at, 0)),
             ("a group at two sides", changed(side_at, 0x3000)),
             ("a group at a side with other bits", changed(side_at, at(side_at) | 0x0003))]
    for what, hexvalue in cases:
        got = kivdemo(None, out + "_case.json", damaged_value(hexvalue))
        same(built, got, what)
elif mode == "group-pin":
    setup, unpin = [part.strip() for part in verbs.split("|")]
    steps = [v.strip() for v in setup.split(";") if v.strip()]
    # The last step of SETUP pins the group; the dump before it is the
    # group as it was built.
    built = "; ".join(steps[:-1])
    first = kivdemo("%s; settled; dump %s_built.json; %s" % (built, out, steps[-1]), out + "_1.json", fresh=True)

    def raw(path):
        with open(path, encoding="cp1252") as f:
            return json.load(f)

    def group_of(d):
        # What a user sees of the panes: where each is, its tab's place
        # and whether it is in front; the documents' rectangle (the tabbed
        # bar's own number is made afresh with the group).
        panes = [(p["id"], p["state"], p["visible"], p["alignment"], p["tabIndex"], p["rect"]) for p in d["panes"]]
        return {"panes": panes, "front": d["front"], "client": d["dockManager"]["client"]}

    before = raw(out + "_built.json")
    grouped = [p["id"] for p in before["panes"] if p["state"] == "tabbed"]
    if len(grouped) < 2:
        sys.exit("SETUP made no group of tabs: %s" % json.dumps(before["panes"]))
    pinned = raw(out + "_1.json")
    for d, when in ((pinned, "after its pin"),):
        left = [p["id"] for p in d["panes"] if p["id"] in grouped and p["state"] != "autohidden"]
        if left:
            sys.exit("%s: panes %s are not on the strip" % (when, left))
    kivdemo("dump %s_restored.json; %s; settled; dump %s_back.json" % (out, unpin, out), out + "_2.json")
    restored = raw(out + "_restored.json")
    left = [p["id"] for p in restored["panes"] if p["id"] in grouped and p["state"] != "autohidden"]
    if left:
        sys.exit("after a restart: panes %s are not on the strip" % left)
    same(group_of(before), group_of(raw(out + "_back.json")), "the group as built and back by the pin of a page")
    kivdemo(None, out + "_3.json")
    same(group_of(before), group_of(raw(out + "_3.json")), "the group as built and after a restart")
elif mode == "hand":
    steps = [v.strip() for v in verbs.split(";") if v.strip()]
    script = "; ".join("%s; settled; dump %s_step%d.json" % (v, out, i) for i, v in enumerate(steps))
    first = kivdemo(script, out + "_1.json", fresh=True)
    for i, v in enumerate(steps + ["(end)"]):
        path = "%s_step%d.json" % (out, i) if i < len(steps) else out + "_1.json"
        with open(path, encoding="cp1252") as f:
            d = json.load(f)
        wl, wt, wr, wb = d["workArea"]
        for p in d["panes"]:
            l, t, r, b = p["frameRect"]
            if p["state"] == "floating" and not (wl <= l and wt <= t and r <= wr and b <= wb and l < r and t < b):
                sys.exit("after %s: pane %d floats at %s, off the work area %s" % (v, p["id"], p["frameRect"], d["workArea"]))
        cl, ct, cr, cb = d["dockManager"]["client"]
        ol, ot, orr, ob = d["dockManager"]["outer"]
        if 3 * (cr - cl) < orr - ol - 3 or 3 * (cb - ct) < ob - ot - 3:
            sys.exit("after %s: the documents keep %s of the frame's %s" % (v, d["dockManager"]["client"],
                                                                          d["dockManager"]["outer"]))
    second = kivdemo(None, out + "_2.json")
    same(first, second, "layout before and after the restart")
elif mode == "walk":
    replay = [int(v, 0) for v in os.environ.get("ZOR_WALK_SEED", "").split(",") if v.strip()]
    minutes = int(os.environ.get("ZOR_WALK_SOAK_MINUTES", "0") or "0")
    sessions, moves = 2, 8
    if replay:
        seeds = replay
    elif minutes > 0:
        sessions, moves = 3, 12
        seeds = itertools.count(int(os.environ.get("ZOR_WALK_SOAK_FROM", str(int(time.time()) % 1000000007)), 0))
    else:
        seeds = [int(v) for v in verbs.split()]
    end = time.time() + 60 * minutes
    failed, walked = [], 0

    def walk_session(seed, session, script, dump, fresh):
        """One start: SCRIPT, then a dump and a close. The error output's
        "walk" lines are the moves made; None and the report when it failed."""
        if os.path.exists(dump):
            os.remove(dump)
        args = [demo, "--panes", "--profile", profile] + (["--fresh"] if fresh else [])
        args += ["--script", "; ".join(([script, "settled"] if script else []) + ["dump " + dump, "quit"])]
        try:
            r = subprocess.run([emu] + args, capture_output=True, text=True, errors="replace", timeout=300 * TIME_SCALE)
            code, err = r.returncode, r.stderr
        except subprocess.TimeoutExpired as e:
            code = "a time-out"
            err = e.stderr.decode(errors="replace") if isinstance(e.stderr, bytes) else (e.stderr or "")
        moves_made = [l for l in err.splitlines() if l.startswith("walk ")]
        if code != 0 or not os.path.exists(dump):
            others = [l for l in err.splitlines() if not l.startswith("walk ") and "fixme:" not in l]
            return None, ("walk seed %d session %d: kivdemo ended with %s (replay with ZOR_WALK_SEED=%d)\n"
                          "moves:\n  %s\nerror output:\n  %s" %
                          (seed, session, code, seed, "\n  ".join(moves_made) or "(none)", "\n  ".join(others[-20:])))
        return layout_of(dump), "\n  ".join(moves_made)

    for seed in seeds:
        if minutes > 0 and not replay and time.time() >= end:
            break
        walked += 1
        print("walk seed %d (ZOR_WALK_SEED=%d replays it)" % (seed, seed), flush=True)
        report = ""
        for session in range(sessions):
            # A document open (with its tab) in every other session.
            script = ("children 1; mditabs on; " if (seed + session) % 2 else "") + "walk %d %d %d" % (seed, session, moves)
            closed, made = walk_session(seed, session, script, "%s_%d_%d.json" % (out, seed, session), session == 0)
            if closed is None:
                report = made
                break
            print("  session %d:\n  %s" % (session, made), flush=True)
            again, err = walk_session(seed, session, None, "%s_%d_%d_restart.json" % (out, seed, session), False)
            if again is None:
                report = err
                break
            if again != closed:
                report = ("walk seed %d session %d: the restart changed the layout (replay with ZOR_WALK_SEED=%d)\n"
                          "moves:\n  %s\nclosed:   %s\nrestored: %s" %
                          (seed, session, seed, made, json.dumps(closed), json.dumps(again)))
                break
        if report:
            print("FAILED " + report, flush=True)
            failed.append(seed)
            if not minutes:
                break
    print("walk: %d seeds walked, failed: %s" % (walked, failed or "none"), flush=True)
    if failed:
        sys.exit("walk failed for seeds %s" % failed)
else:
    sys.exit("unknown mode " + mode)
