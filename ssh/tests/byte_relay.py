#!/usr/bin/python3
"""Relays TCP connections to a target port, one byte per TCP segment.

Usage: byte_relay.py TARGET_PORT PORT_FILE

Listens on a free port of 127.0.0.1 and writes it to PORT_FILE. Every byte,
both ways, goes out in a send of its own with Nagle's algorithm off and a
short pause after it, so that the peer's reads see single bytes.
"""
import socket
import sys
import threading
import time

target = int(sys.argv[1])


def pump(src, dst):
    try:
        while True:
            data = src.recv(4096)
            if not data:
                break
            for i in range(len(data)):
                dst.sendall(data[i:i + 1])
                time.sleep(0.0005)
    except OSError:
        pass
    for s in (src, dst):
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def serve(client):
    server = socket.create_connection(("127.0.0.1", target))
    for s in (client, server):
        s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    threading.Thread(target=pump, args=(client, server), daemon=True).start()
    threading.Thread(target=pump, args=(server, client), daemon=True).start()


listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", 0))
listener.listen(8)
with open(sys.argv[2] + ".tmp", "w") as f:
    f.write(str(listener.getsockname()[1]))
import os
os.rename(sys.argv[2] + ".tmp", sys.argv[2])
deadline = time.time() + 600
while time.time() < deadline:
    listener.settimeout(5)
    try:
        conn, _ = listener.accept()
    except socket.timeout:
        continue
    serve(conn)
