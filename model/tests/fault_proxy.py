#!/usr/bin/python3
"""A loopback TCP proxy in front of an SSH server that stalls or cuts its
connections when told, for the tests of runs against hosts that misbehave.

Usage: fault_proxy.py TARGET_PORT DIR SSHD_LOG

Listens on a free port of 127.0.0.1, relays every connection to TARGET_PORT
and writes its own port to DIR/port. The connections are numbered from 1 in
the order they arrive (a "reset" starts again from 1).

The test speaks to it through files: it writes a command to DIR/cmd-N (N =
1, 2, ... in order; written under another name and renamed) and the answer
comes in DIR/ans-N the same way. Commands:

  arm ACTION CONN TRIGGER   ACTION: "stall" (the host sends nothing more and
                            reads nothing it passes on, but keeps the
                            connection open; what the client sends is read
                            and dropped, so that its close is seen) or "cut"
                            (both sides closed at once). CONN: a connection
                            number, also one that has not come yet, or "all"
                            (every open connection, for "now"). TRIGGER:
                              accept    as soon as the client has connected
                              version   once both version lines have passed
                              kex       once the client's first key-exchange
                                        packet after the two KEXINITs has
                                        passed (the server's answer is held)
                              auth      when the server has logged that it
                                        let this connection's user in (the
                                        answer that says so is held)
                              now       at once
                              up:N      once N more bytes went client->server
                              down:N    once N more bytes went server->client
                            (bytes counted from the arming, or from the
                            connection's start for one not yet come).
  status                    one line per connection: number, state (open,
                            stalled, cut, closed), who closed it first
                            (client, server, proxy or -), bytes up, bytes
                            down, and the steps it passed.
  procs USER                the processes of a user ("pid command" lines).
  reset                     closes every connection, forgets rules and
                            counts.
The client closing a stalled connection closes its server side too: the
server then ends its session, as a host that is slow but alive does.
The process ends when killed or after an hour.
"""
import os
import re
import select
import socket
import subprocess
import sys
import threading
import time

TARGET = int(sys.argv[1])
DIR = sys.argv[2]
SSHD_LOG = sys.argv[3] if len(sys.argv) > 3 else ""

lock = threading.Lock()
conns = {}  # number -> Conn
rules = {}  # number -> (action, trigger, count)
next_number = 1


def write_file(name, text):
    tmp = os.path.join(DIR, name + ".tmp")
    with open(tmp, "w") as f:
        f.write(text)
    os.chmod(tmp, 0o666)
    os.rename(tmp, os.path.join(DIR, name))


def accepted_lines():
    try:
        with open(SSHD_LOG, "r", errors="replace") as f:
            return f.read()
    except OSError:
        return ""


class Conn:
    def __init__(self, number, client):
        self.number = number
        self.client = client
        self.server = None
        self.state = "open"
        self.closer = "-"
        self.up = 0
        self.down = 0
        self.steps = ["accept"]
        self.rule = None  # (action, trigger, count at arming)
        self.armed_up = 0
        self.armed_down = 0
        self.buf = {"up": b"", "down": b""}  # clear-text packet parsing
        self.versions = 0
        self.kexinits = 0
        self.newkeys = 0
        self.kex_sent = False
        self.server_port = 0

    def arm(self, rule):
        self.rule = rule
        self.armed_up = self.up
        self.armed_down = self.down
        return self.check(None)

    def fire(self):
        action = self.rule[0]
        self.rule = None
        self.steps.append(action)
        if action == "stall":
            self.state = "stalled"
        else:
            self.state = "cut"
            self.closer = "proxy"
            self.close_all()

    def close_all(self):
        for s in (self.client, self.server):
            if s is None:
                continue
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            try:
                s.close()
            except OSError:
                pass

    # Whether the armed rule fires before this piece of data (direction,
    # bytes) passes; None: a check without data.
    def check(self, direction, data=b""):
        if self.rule is None or self.state != "open":
            return False
        action, trigger = self.rule
        fire = False
        if trigger in ("accept", "now"):
            fire = True
        elif trigger == "version":
            fire = self.versions >= 2 and direction is None
        elif trigger == "kex":
            fire = self.kex_sent and direction == "down"
        elif trigger == "auth":
            if direction == "down" and self.newkeys >= 1:
                log = accepted_lines()
                fire = re.search(r"Accepted \S+ for \S+ from 127\.0\.0\.1 port %d " % self.server_port, log) is not None
        elif trigger.startswith("up:"):
            fire = self.up + len(data) - self.armed_up >= int(trigger[3:]) and direction == "up"
        elif trigger.startswith("down:"):
            fire = self.down + len(data) - self.armed_down >= int(trigger[5:]) and direction == "down"
        if fire:
            self.fire()
        return fire

    # Follows the clear-text start of the protocol: the version lines, then
    # the binary packets up to the first NEWKEYS of each side.
    def parse(self, direction, data):
        if self.newkeys >= 2:
            return
        b = self.buf[direction] + data
        while True:
            if not getattr(self, "seen_version_" + direction, False):
                i = b.find(b"\n")
                if i < 0:
                    break
                line = b[:i + 1]
                b = b[i + 1:]
                if line.startswith(b"SSH-"):
                    setattr(self, "seen_version_" + direction, True)
                    self.versions += 1
                    if self.versions == 2:
                        self.steps.append("version")
                continue
            if getattr(self, "newkeys_" + direction, False) or len(b) < 6:
                break
            n = int.from_bytes(b[:4], "big")
            if len(b) < 4 + n:
                break
            msg = b[5]
            b = b[4 + n:]
            if msg == 20:
                self.kexinits += 1
                if self.kexinits == 2:
                    self.steps.append("kexinit")
            elif msg == 21:
                setattr(self, "newkeys_" + direction, True)
                self.newkeys += 1
                if self.newkeys == 2:
                    self.steps.append("newkeys")
            elif direction == "up" and self.kexinits >= 2 and not self.kex_sent:
                self.kex_sent = True
                self.steps.append("kex")
        self.buf[direction] = b


def relay(conn):
    try:
        conn.server = socket.create_connection(("127.0.0.1", TARGET), timeout=10)
        conn.server.settimeout(None)
        conn.server_port = conn.server.getsockname()[1]
    except OSError:
        with lock:
            conn.state = "closed"
            conn.closer = "server"
        conn.close_all()
        return
    with lock:
        conn.check(None)
    ends = {conn.client: "up", conn.server: "down"}
    while True:
        with lock:
            if conn.state in ("cut", "closed"):
                return
        try:
            readable, _, _ = select.select(list(ends), [], [], 0.05)
        except (OSError, ValueError):
            return
        for s in readable:
            direction = ends[s]
            try:
                data = s.recv(65536)
            except OSError:
                data = b""
            with lock:
                if not data:
                    if conn.state != "cut":
                        conn.closer = "client" if direction == "up" else "server"
                        conn.state = "closed"
                        conn.steps.append("closed by " + conn.closer)
                        conn.close_all()
                    return
                if conn.state == "stalled":
                    continue
                # The second version line passes whole, then the rule fires
                # before whatever came behind it.
                if (conn.rule is not None and conn.rule[1] == "version" and conn.versions == 1
                        and not getattr(conn, "seen_version_" + direction, False) and b"\n" in data):
                    head = data[:data.index(b"\n") + 1]
                    conn.parse(direction, head)
                    if direction == "up":
                        conn.up += len(head)
                    else:
                        conn.down += len(head)
                    try:
                        (conn.server if direction == "up" else conn.client).sendall(head)
                    except OSError:
                        pass
                    conn.fire()
                    if conn.state == "cut":
                        return
                    continue
                conn.parse(direction, data)
                if conn.check(direction, data):
                    if conn.state == "cut":
                        return
                    continue
                if direction == "up":
                    conn.up += len(data)
                else:
                    conn.down += len(data)
            other = conn.server if direction == "up" else conn.client
            try:
                other.sendall(data)
            except OSError:
                pass
        # A rule armed while nothing flows ("now", or one whose condition
        # the last piece already met).
        with lock:
            if conn.state == "open" and conn.rule is not None and conn.rule[1] == "now":
                conn.check(None)


def command(text):
    global next_number
    words = text.split()
    if not words:
        return "error: empty\n"
    if words[0] == "arm" and len(words) == 4:
        action, which, trigger = words[1:]
        with lock:
            if which == "all":
                for c in conns.values():
                    if c.state == "open":
                        c.arm((action, trigger))
                return "ok\n"
            n = int(which)
            if n in conns:
                conns[n].arm((action, trigger))
            else:
                rules[n] = (action, trigger)
        return "ok\n"
    if words[0] == "status":
        with lock:
            return "".join("%d %s %s %d %d %s\n" % (n, c.state, c.closer, c.up, c.down, ",".join(c.steps))
                           for n, c in sorted(conns.items()))
    if words[0] == "procs" and len(words) == 2:
        r = subprocess.run(["ps", "-u", words[1], "-o", "pid=,args="], capture_output=True, text=True)
        return r.stdout
    if words[0] == "reset":
        with lock:
            for c in conns.values():
                c.state = "closed" if c.state != "cut" else c.state
                c.close_all()
            conns.clear()
            rules.clear()
            next_number = 1
        return "ok\n"
    return "error: unknown command\n"


def control():
    n = 1
    while True:
        path = os.path.join(DIR, "cmd-%d" % n)
        if os.path.exists(path):
            with open(path) as f:
                text = f.read()
            write_file("ans-%d" % n, command(text))
            n += 1
            continue
        time.sleep(0.01)


def main():
    global next_number
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    threading.Thread(target=control, daemon=True).start()
    write_file("port", str(listener.getsockname()[1]))
    deadline = time.time() + 3600
    listener.settimeout(1)
    while time.time() < deadline:
        try:
            client, _ = listener.accept()
        except socket.timeout:
            continue
        client.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        with lock:
            conn = Conn(next_number, client)
            conns[next_number] = conn
            if next_number in rules:
                conn.rule = rules.pop(next_number)
            next_number += 1
        threading.Thread(target=relay, args=(conn,), daemon=True).start()


main()
