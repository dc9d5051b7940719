# Prints a free port of 127.0.0.1 outside the range of ephemeral ports:
# nothing listens there, and a connection to it cannot meet its own source
# port (a TCP self-connection would succeed).
import random
import socket

for _ in range(200):
    p = random.randrange(20000, 30000)
    s = socket.socket()
    try:
        s.bind(("127.0.0.1", p))
    except OSError:
        continue
    finally:
        s.close()
    print(p)
    break
