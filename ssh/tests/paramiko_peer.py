#!/usr/bin/python3
"""A scripted SSH-2 server (paramiko) for what OpenSSH no longer speaks.

Usage: paramiko_peer.py DIR

Listens on 127.0.0.1, one free port per scenario, and writes "name=port"
pairs, comma-separated, to DIR/peer.ports once all are listening. It uses
the RSA host key of the sshd fixture in DIR. Scenarios:
  gex     only diffie-hellman-group-exchange-sha1
  zlib    only "zlib" compression, both ways
  rekey   starts a key re-exchange 0.5 s after the first one ended, then
          another one 2 s later
  junk    sends IGNORE, DEBUG and an unknown message number after the first
          key exchange, then re-exchanges keys
The user "brisca" with password "peer-secret" may log in. Every connection
is served in its own thread; the process ends when killed or after 10 min.
"""
import os
import socket
import sys
import threading
import time

import paramiko
from paramiko.message import Message

DIR = sys.argv[1]
HOST_KEY = paramiko.RSAKey(filename=os.path.join(DIR, "ssh_host_rsa_key"))


class Server(paramiko.ServerInterface):
    def get_allowed_auths(self, username):
        return "password"

    def check_auth_password(self, username, password):
        if username == "brisca" and password == "peer-secret":
            return paramiko.AUTH_SUCCESSFUL
        return paramiko.AUTH_FAILED

    def check_channel_request(self, kind, chanid):
        return paramiko.OPEN_SUCCEEDED if kind == "session" else paramiko.OPEN_FAILED_ADMINISTRATIVELY_PROHIBITED


def log(*args):
    print(*args, flush=True)


def wait_active(t, timeout=15):
    end = time.time() + timeout
    while time.time() < end and not t.is_active():
        time.sleep(0.02)
    # The first exchange has ended once the transport has keys.
    while time.time() < end and t.is_active() and not t.initial_kex_done:
        time.sleep(0.02)
    return t.is_active()


def serve(name, conn):
    t = paramiko.Transport(conn)
    t.add_server_key(HOST_KEY)
    opts = t.get_security_options()
    if name == "gex":
        if not t.load_server_moduli():
            log(name, "no moduli")
        opts.kex = ("diffie-hellman-group-exchange-sha1",)
    else:
        opts.kex = ("diffie-hellman-group1-sha1",)
    opts.ciphers = ("aes128-cbc", "3des-cbc", "aes256-cbc")
    opts.digests = ("hmac-sha1", "hmac-md5")
    if name == "zlib":
        opts.compression = ("zlib",)
    try:
        t.start_server(server=Server())
    except Exception as e:  # the client may well give up on purpose
        log(name, "start_server failed:", e)
        return
    if not wait_active(t):
        log(name, "never active")
        return
    log(name, "kex done", t.remote_cipher, t.remote_mac, t.remote_compression)
    try:
        if name == "junk":
            m = Message()
            m.add_byte(bytes([2]))  # IGNORE
            m.add_string(b"ignore me")
            t._send_message(m)
            m = Message()
            m.add_byte(bytes([4]))  # DEBUG
            m.add_boolean(True)
            m.add_string(b"remote debug text")
            m.add_string(b"")
            t._send_message(m)
            m = Message()
            m.add_byte(bytes([192]))  # no such message
            m.add_int(7)
            t._send_message(m)
            log(name, "junk sent")
        if name in ("rekey", "junk"):
            time.sleep(0.5)
            t.renegotiate_keys()
            log(name, "rekey 1 done")
            if name == "rekey":
                time.sleep(2)
                t.renegotiate_keys()
                log(name, "rekey 2 done")
    except Exception as e:
        log(name, "error:", e)
    while t.is_active():
        time.sleep(0.1)
    log(name, "closed")


def listen(name):
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind(("127.0.0.1", 0))
    s.listen(8)

    def loop():
        while True:
            conn, _ = s.accept()
            threading.Thread(target=serve, args=(name, conn), daemon=True).start()

    threading.Thread(target=loop, daemon=True).start()
    return s.getsockname()[1]


ports = ["%s=%d" % (n, listen(n)) for n in ("gex", "zlib", "rekey", "junk")]
tmp = os.path.join(DIR, "peer.ports.tmp")
with open(tmp, "w") as f:
    f.write(",".join(ports))
os.rename(tmp, os.path.join(DIR, "peer.ports"))
log("listening", ports)
time.sleep(600)
