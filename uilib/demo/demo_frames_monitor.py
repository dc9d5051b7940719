#!/usr/bin/env python3
"""Full screen on the frame's own monitor, with two monitors.

Starts an X server of its own with two screens joined by Xinerama and a wine
prefix of its own on it (wine reads the Xinerama heads as monitors), moves
kivdemo's frame onto the second monitor and checks that full screen fits the
view to that monitor, not to the first one.

The server is Xephyr, nested in the display the test runs on: it lays its
Xinerama heads side by side. Xvfb stacks them on top of each other, so it
serves only where there is no Xephyr or no display to nest in.

Exits 77 (skipped) with the reason when this machine cannot give wine two
monitors side by side.

  demo_frames_monitor.py WINE_RUN KIVDEMO OUT_DIR
"""
import json
import os
import random
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77


def skip(why):
    print("SKIP: " + why)
    sys.exit(SKIP)


def fail(why):
    print("FAIL: " + why)
    sys.exit(1)


def scale():
    return max(1, int(os.environ.get("ZOR_TIME_SCALE", "1")))


def start_x():
    """Starts an X server with two screens; answers (process, display number),
    or (None, the server's name) when it did not start."""
    xephyr = shutil.which("Xephyr")
    if xephyr is not None and os.environ.get("DISPLAY"):
        command = [xephyr, "+xinerama", "-screen", "1280x1024x24", "-screen", "1024x768x24", "-nolisten", "tcp"]
    else:
        xvfb = shutil.which("Xvfb")
        if xvfb is None:
            skip("neither Xephyr nor Xvfb on this machine")
        command = [xvfb, "+xinerama", "-screen", "0", "1280x1024x24", "-screen", "1", "1024x768x24", "-nolisten",
                   "tcp"]
    # A display number well above those that servers picking the lowest free
    # one take, which keeps clear of another server starting at the same time.
    r, w = os.pipe()
    proc = subprocess.Popen([command[0], ":%d" % random.randint(200, 899), "-displayfd", str(w)] + command[1:],
                            pass_fds=(w,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    ready, _, _ = select.select([r], [], [], 30 * scale())
    number = os.read(r, 64).decode().strip() if ready else ""
    os.close(r)
    if not number.isdigit():
        proc.kill()
        proc.wait()
        return None, os.path.basename(command[0])
    return proc, number


def overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def stop_x(proc):
    """Ends a server as it wants to be, so that it takes its lock and socket
    along: one killed outright leaves them for the next server started here,
    which may then answer on a display it cannot serve."""
    proc.terminate()
    try:
        proc.wait(timeout=10 * scale())
    except subprocess.TimeoutExpired:
        proc.kill()


def xinerama_heads(display):
    """The Xinerama heads of a display as (width, height, x, y); empty when it
    does not answer within a bound."""
    env = dict(os.environ, DISPLAY=":" + display)
    deadline = time.monotonic() + 10 * scale()
    while True:
        info = subprocess.run(["xdpyinfo", "-ext", "XINERAMA"], env=env, capture_output=True, text=True).stdout
        if "XINERAMA" in info or time.monotonic() > deadline:
            return [tuple(map(int, m)) for m in re.findall(r"head #\d+: (\d+)x(\d+) @ (-?\d+),(-?\d+)", info)]
        time.sleep(0.5)


def start_x_with_two_heads():
    """A server of this test's with its two heads: (process, display, heads).
    Where several programs start X servers at once, one may be handed a
    display number that another server holds: that server answers with its
    own heads or not at all, and a new server is started."""
    why = ""
    for _ in range(3):
        proc, display = start_x()
        if proc is None:
            why = "%s did not start with two screens" % display
            continue
        heads = xinerama_heads(display)
        if len(heads) >= 2:
            return proc, display, heads
        stop_x(proc)
        why = "the X server shows %d Xinerama head(s)" % len(heads)
    skip(why)


def main():
    wine_run, kivdemo, out = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    xproc, display, heads = start_x_with_two_heads()
    prefix = tempfile.mkdtemp(prefix="zor-monitors-")
    env = dict(os.environ, DISPLAY=":" + display, ZOR_WINEPREFIX=prefix)
    # A desktop of the run's pool (ZOR_DESKTOP) would make wine-run.sh switch
    # to that desktop's own display and prefix: one Xvfb screen, one monitor.
    # This test brings both itself.
    env.pop("ZOR_DESKTOP", None)
    env.pop("ZOR_DESKTOPS", None)
    try:
        # The heads as the X server gives them: side by side, or not at all.
        rects = [(x, y, x + w, y + h) for (w, h, x, y) in heads]
        if overlap(rects[0], rects[1]):
            skip("the X server lays its two heads on top of each other (%s and %s): no window can be on the "
                 "second monitor alone" % (rects[0], rects[1]))

        subprocess.run([wine_run, "--prefix-only"], env=env, check=True)
        # Wine reads the monitors from Xinerama rather than from RandR, which
        # knows one screen only.
        subprocess.run([wine_run, "reg", "add", "HKCU\\Software\\Wine\\X11 Driver", "/v", "UseXRandR", "/d", "N",
                        "/f"], env=env, check=True, capture_output=True)

        def kiv(name, script):
            log = os.path.join(out, name + ".log")
            done = subprocess.run([wine_run, kivdemo, "--profile", "ci-frames-monitor", "--log", log,
                                   "--script", script], env=env,
                                  timeout=120 * scale())
            if done.returncode != 0:
                fail("kivdemo ended with %d (%s)" % (done.returncode, log))
            with open(log, encoding="latin-1") as f:
                return f.read()

        def rects_of(text, word):
            return [tuple(map(int, m)) for m in re.findall(r"\b" + word + r" (-?\d+) (-?\d+) (-?\d+) (-?\d+)", text)]

        monitors = rects_of(kiv("monitors_list", "monitors; quit"), "MONITOR")
        if len(monitors) < 2 or overlap(monitors[0], monitors[1]):
            skip("wine does not see two monitors side by side: %s" % monitors)
        second = next((m for m in monitors if not (m[0] <= 0 < m[2] and m[1] <= 0 < m[3])), None)
        if second is None:
            skip("no monitor apart from the one at (0, 0): %s" % monitors)

        # The frame well inside the second monitor, then full screen.
        l, t = second[0] + 40, second[1] + 40
        r, b = min(second[2] - 40, l + 700), min(second[3] - 40, t + 500)
        dump = os.path.join(out, "monitors_fs.json")
        text = kiv("monitors_fs", "children 1; maximize; move %d %d %d %d; monitors; fullscreen; dump %s; esc; quit"
                   % (l, t, r, b, dump))
        own = rects_of(text, "FRAMEMONITOR")
        if own != [second]:
            fail("the frame is not on the second monitor %s: %s" % (second, own))
        with open(dump, encoding="latin-1") as f:
            state = json.load(f)
        view = state.get("mdi", {}).get("view")
        if view is None or tuple(view) != second:
            fail("full screen put the view at %s, not on the frame's monitor %s" % (view, second))
        print("full screen filled the second monitor %s" % (second,))
    finally:
        wineserver = shutil.which("wineserver") or "/usr/lib/wine/wineserver"
        subprocess.run([wineserver, "-k"], env=dict(env, WINEPREFIX=prefix), stderr=subprocess.DEVNULL)
        stop_x(xproc)
        shutil.rmtree(prefix, ignore_errors=True)


if __name__ == "__main__":
    main()
