# Listens on 127.0.0.1 (a free port, printed first) and runs a program for
# every connection with the connection as its standard input, output and
# error, as inetd would. Ends after the given number of seconds.
#
#   accept_exec.py SECONDS PROGRAM [ARGS...]
import os
import signal
import socket
import sys

lifetime = float(sys.argv[1])
signal.signal(signal.SIGCHLD, signal.SIG_IGN)
signal.alarm(int(lifetime))
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", 0))
s.listen(8)
print(s.getsockname()[1], flush=True)
while True:
    c, _ = s.accept()
    if os.fork() == 0:
        s.close()
        for fd in (0, 1, 2):
            os.dup2(c.fileno(), fd)
        c.close()
        os.execv(sys.argv[2], sys.argv[2:])
    c.close()
