# A scripted rlogin server on 127.0.0.1 (a free port, printed first). For
# each connection: reads the client's start-up string, answers with the
# zero byte and a report of what it got ("start <hex>", "port <source
# port>"), asks for the window size with the urgent byte 0x80, reports the
# 12 bytes it gets ("window <hex>"), then echoes. Ends after the given number
# of seconds.
#
#   rlogin_peer.py SECONDS
import signal
import socket
import sys
import threading
import time

signal.alarm(int(float(sys.argv[1])))


def serve(c, peer):
    c.settimeout(20)
    try:
        start = b""
        while start.count(b"\0") < 4:
            b = c.recv(1)
            if not b:
                return
            start += b
        c.sendall(b"\0")
        c.sendall(("start %s\r\nport %d\r\n" % (start.hex(), peer[1])).encode())
        time.sleep(0.3)
        c.send(b"\x80", socket.MSG_OOB)
        win = b""
        while len(win) < 12:
            b = c.recv(12 - len(win))
            if not b:
                return
            win += b
        c.sendall(("window %s\r\n" % win.hex()).encode())
        while True:
            d = c.recv(4096)
            if not d:
                return
            c.sendall(d)
    except OSError:
        pass
    finally:
        c.close()


s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", 0))
s.listen(8)
print(s.getsockname()[1], flush=True)
while True:
    c, peer = s.accept()
    threading.Thread(target=serve, args=(c, peer), daemon=True).start()
