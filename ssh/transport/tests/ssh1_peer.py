#!/usr/bin/python3
"""A scripted SSH-1 server for the client's tests, written from the SSH-1
protocol description (version 1.5): server and host keys, session key, the
three ciphers, CRC-32 packets, RSA, TIS and password authentication, the
session requests, compression and the command's output and exit status.

  ssh1_peer.py DIR
  ssh1_peer.py --spool SPOOL LIFETIME

DIR/config.json says what to offer and expect; the peer listens on
127.0.0.1 (port 0), writes the port to DIR/port, serves one connection and
writes what it saw to DIR/result.json ("error" set when the client broke
the protocol). Every run is bounded in time. In the second form the peer
serves, for LIFETIME seconds, every directory that appears in SPOOL with a
config.json in it (for clients that cannot start the peer themselves).

Forwarding, once the command runs (each part only when the config asks):
the server side of agent forwarding (an agent channel carrying the
requests of "agent_requests", the first one split over two data packets),
X11 forwarding ("x11_clients": X clients that present the cookie the client
gave, another one, or one of the wrong length, and read the display's
answer), remote port forwarding ("listen_remote": the forwarded ports are
listened on here and their connections opened towards the client;
"port_opens": opens of destinations the client did not ask for) and the
client's port opens (connected to the destination when it is on this
machine). With "until_quit" the command ends when the client's input
carries "quit".
"""
import errno
import hashlib
import json
import os
import select
import signal
import socket
import struct
import sys
import time
import warnings
import zlib

warnings.filterwarnings('ignore')

from cryptography.hazmat.primitives.asymmetric import rsa  # noqa: E402
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'crypto', 'tests'))
import make_key_files  # noqa: E402

# Message numbers.
MSG_DISCONNECT, SMSG_PUBLIC_KEY, CMSG_SESSION_KEY, CMSG_USER = 1, 2, 3, 4
CMSG_AUTH_RSA, SMSG_AUTH_RSA_CHALLENGE, CMSG_AUTH_RSA_RESPONSE, CMSG_AUTH_PASSWORD = 6, 7, 8, 9
CMSG_REQUEST_PTY, CMSG_WINDOW_SIZE, CMSG_EXEC_SHELL, CMSG_EXEC_CMD = 10, 11, 12, 13
SMSG_SUCCESS, SMSG_FAILURE, CMSG_STDIN_DATA, SMSG_STDOUT_DATA, SMSG_STDERR_DATA = 14, 15, 16, 17, 18
CMSG_EOF, SMSG_EXIT_STATUS, MSG_IGNORE, CMSG_EXIT_CONFIRMATION = 19, 20, 32, 33
MSG_DEBUG, CMSG_REQUEST_COMPRESSION = 36, 37
CMSG_AUTH_TIS, SMSG_AUTH_TIS_CHALLENGE, CMSG_AUTH_TIS_RESPONSE = 39, 40, 41
CMSG_PORT_FORWARD_REQUEST, CMSG_AGENT_REQUEST_FORWARDING, CMSG_X11_REQUEST_FORWARDING = 28, 30, 34
MSG_CHANNEL_OPEN_CONFIRMATION, MSG_CHANNEL_OPEN_FAILURE, MSG_CHANNEL_DATA = 21, 22, 23
MSG_CHANNEL_CLOSE, MSG_CHANNEL_CLOSE_CONFIRMATION = 24, 25
SMSG_X11_OPEN, MSG_PORT_OPEN, SMSG_AGENT_OPEN = 27, 29, 31

CIPHER_DES, CIPHER_3DES, CIPHER_BLOWFISH = 2, 3, 6
AUTH_RSA, AUTH_PASSWORD, AUTH_TIS = 2, 3, 5


class ProtocolError(Exception):
    pass


def u32(v):
    return struct.pack('>I', v)


def string(b):
    return u32(len(b)) + b


def mp(v):
    return struct.pack('>H', v.bit_length()) + v.to_bytes((v.bit_length() + 7) // 8, 'big')


def mag(v):
    return v.to_bytes((v.bit_length() + 7) // 8, 'big')


def crc32(data):
    # SSH-1 runs CRC-32 from 0 with no final inversion; zlib's inverts both
    # ends, so undo that.
    return zlib.crc32(data, 0xFFFFFFFF) ^ 0xFFFFFFFF


class Body:
    def __init__(self, data):
        self.d = data
        self.i = 0

    def take(self, n):
        if self.i + n > len(self.d):
            raise ProtocolError('field runs past the packet')
        b = self.d[self.i:self.i + n]
        self.i += n
        return b

    def u32(self):
        return struct.unpack('>I', self.take(4))[0]

    def byte(self):
        return self.take(1)[0]

    def string(self):
        return self.take(self.u32())

    def mp(self):
        bits = struct.unpack('>H', self.take(2))[0]
        return int.from_bytes(self.take((bits + 7) // 8), 'big')

    def rest(self):
        return self.d[self.i:]


# ------------------------------------------------------------------ ciphers

class CbcStage:
    """One DES CBC chain in one direction (triple DES with equal keys is
    single DES)."""

    def __init__(self, key8, encrypt):
        c = Cipher(algorithms.TripleDES(key8 * 3), modes.CBC(b'\0' * 8))
        self.op = c.encryptor() if encrypt else c.decryptor()

    def __call__(self, data):
        return self.op.update(data)


class Des:
    def __init__(self, key, sending):
        self.stage = CbcStage(key[:8], sending)

    def __call__(self, data):
        return self.stage(data)


class TripleDes:
    """SSH-1 triple DES: three CBC chains of their own (inner CBC),
    encrypt-decrypt-encrypt with keys 1, 2, 3."""

    def __init__(self, key, sending):
        k1, k2, k3 = key[0:8], key[8:16], key[16:24]
        if sending:
            self.stages = [CbcStage(k1, True), CbcStage(k2, False), CbcStage(k3, True)]
        else:
            self.stages = [CbcStage(k3, False), CbcStage(k2, True), CbcStage(k1, False)]

    def __call__(self, data):
        for s in self.stages:
            data = s(data)
        return data


def swap_words(data):
    return b''.join(data[i:i + 4][::-1] for i in range(0, len(data), 4))


class Blowfish:
    """SSH-1 Blowfish: CBC over 32-bit words taken least significant byte
    first."""

    def __init__(self, key, sending):
        c = Cipher(algorithms.Blowfish(key[:32]), modes.CBC(b'\0' * 8))
        self.op = c.encryptor() if sending else c.decryptor()

    def __call__(self, data):
        return swap_words(self.op.update(swap_words(data)))


CIPHERS = {CIPHER_DES: Des, CIPHER_3DES: TripleDes, CIPHER_BLOWFISH: Blowfish}


# ------------------------------------------------------------------ RSA

def pkcs1_pad(data, k):
    pad = b''
    while len(pad) < k - 3 - len(data):
        b = os.urandom(1)
        if b != b'\0':
            pad += b
    return b'\0\2' + pad + b'\0' + data


def pkcs1_unpad(block):
    if block[0:2] != b'\0\2':
        raise ProtocolError('session key block has no type-2 padding')
    end = block.index(b'\0', 2)
    if end < 10:
        raise ProtocolError('session key padding too short')
    return block[end + 1:]


class RsaKey:
    def __init__(self, bits):
        k = rsa.generate_private_key(public_exponent=65537, key_size=bits)
        pn = k.private_numbers()
        self.n, self.e, self.d = pn.public_numbers.n, pn.public_numbers.e, pn.d
        self.bytes = (self.n.bit_length() + 7) // 8

    def decrypt(self, c):
        return pow(c, self.d, self.n).to_bytes(self.bytes, 'big')


# ------------------------------------------------------------------ peer

class Peer:
    def __init__(self, sock, cfg, result):
        self.s = sock
        self.cfg = cfg
        self.result = result
        self.buf = b''
        self.send_cipher = self.recv_cipher = None
        self.compress = self.decompress = None
        self.log = result.setdefault('packets', [])
        self.x11_auth = None
        self.remote_listeners = []

    def listen_remote(self, port, host, dport):
        """A remote forwarding: connections to the port here are opened
        towards the client for host:dport."""
        ls = socket.socket()
        try:
            ls.bind(('127.0.0.1', port))
        except OSError:
            ls.close()
            return False
        ls.listen(8)
        self.remote_listeners.append((ls, host, dport))
        return True

    def read(self, n):
        while len(self.buf) < n:
            chunk = self.s.recv(65536)
            if not chunk:
                raise EOFError()
            self.buf += chunk
        d, self.buf = self.buf[:n], self.buf[n:]
        return d

    def read_line(self):
        line = b''
        while not line.endswith(b'\n'):
            line += self.read(1)
        return line

    def recv(self, raw=False):
        """The next packet as (type, Body); ignore messages are logged and
        skipped unless raw."""
        while True:
            length = struct.unpack('>I', self.read(4))[0]
            if length < 5 or length > 262144 + 5:
                raise ProtocolError('bad packet length %d' % length)
            pad = 8 - length % 8
            data = self.read(length + pad)
            if self.recv_cipher:
                data = self.recv_cipher(data)
            if crc32(data[:-4]) != struct.unpack('>I', data[-4:])[0]:
                raise ProtocolError('bad CRC on a packet of length %d' % length)
            payload = data[pad:-4]
            if self.decompress:
                payload = self.decompress.decompress(payload)
            t = payload[0]
            self.log.append([t, len(payload) - 1])
            if t == MSG_IGNORE and not raw:
                continue
            if t == MSG_DISCONNECT:
                raise EOFError()
            return t, Body(payload[1:])

    def send(self, t, payload=b''):
        payload = bytes([t]) + payload
        if self.compress:
            payload = self.compress.compress(payload) + self.compress.flush(zlib.Z_SYNC_FLUSH)
        length = len(payload) + 4
        pad = 8 - length % 8
        padding = os.urandom(pad) if self.send_cipher else b'\0' * pad
        body = padding + payload
        body += u32(crc32(body))
        if self.send_cipher:
            body = self.send_cipher(body)
        self.s.sendall(u32(length) + body)

    def expect(self, *types):
        t, b = self.recv()
        if t not in types:
            raise ProtocolError('expected message %s, got %d' % (types, t))
        return t, b

    # -------------------------------------------------------------- steps

    def key_exchange(self):
        cfg = self.cfg
        self.s.sendall(b'SSH-%s-PeerServer\n' % cfg.get('version', '1.5').encode())
        self.result['client_version'] = self.read_line().decode().strip()
        server = RsaKey(cfg.get('server_bits', 768))
        host = RsaKey(cfg.get('host_bits', 1024))
        cookie = os.urandom(8)
        cmask = sum(1 << c for c in cfg.get('ciphers', [CIPHER_DES, CIPHER_3DES, CIPHER_BLOWFISH]))
        amask = sum(1 << a for a in cfg.get('auths', [AUTH_PASSWORD, AUTH_RSA]))
        self.send(SMSG_PUBLIC_KEY, cookie + u32(server.n.bit_length()) + mp(server.e) + mp(server.n) +
                  u32(host.n.bit_length()) + mp(host.e) + mp(host.n) + u32(1) + u32(cmask) + u32(amask))
        self.session_id = hashlib.md5(mag(host.n) + mag(server.n) + cookie).digest()
        self.result['host_n'] = '%x' % host.n
        t, b = self.expect(CMSG_SESSION_KEY)
        cipher = b.byte()
        if b.take(8) != cookie:
            raise ProtocolError('cookie not returned')
        c = b.mp()
        self.result['client_flags'] = b.u32()
        if not cmask & (1 << cipher):
            raise ProtocolError('cipher %d was not offered' % cipher)
        # The client encrypted with the shorter modulus first.
        outer, inner = (server, host) if server.n > host.n else (host, server)
        m = pkcs1_unpad(outer.decrypt(c))
        m = pkcs1_unpad(inner.decrypt(int.from_bytes(m, 'big')))
        if len(m) != 32:
            raise ProtocolError('session key of %d bytes' % len(m))
        key = bytes(x ^ y for x, y in zip(m[:16], self.session_id)) + m[16:]
        self.result['cipher'] = cipher
        self.send_cipher = CIPHERS[cipher](key, True)
        self.recv_cipher = CIPHERS[cipher](key, False)
        self.send(SMSG_SUCCESS)

    def authenticate(self):
        cfg = self.cfg
        t, b = self.expect(CMSG_USER)
        self.result['user'] = b.string().decode()
        user_key = None
        if cfg.get('user_key'):
            k = cfg['user_key']
            user_key = (int(k['n'], 16), int(k['e'], 16))
        self.send(SMSG_FAILURE)
        auth_log = self.result.setdefault('auth', [])
        failures_left = cfg.get('password_failures', 0)
        while True:
            mark = len(self.log)
            t, b = self.recv()
            if t == CMSG_AUTH_PASSWORD:
                # The length-padded form of old servers: the string holds the
                # password, its terminating zero and padding.
                raw = b.string()
                pw = raw.split(b'\0')[0].decode(errors='replace')
                auth_log.append({'method': 'password', 'password': pw, 'wire_length': len(raw),
                                 'around': self.log[mark - 0:]})
                if pw == cfg.get('password') and failures_left == 0:
                    self.send(SMSG_SUCCESS)
                    self.result['camouflage'] = self.collect_ignores_after(mark)
                    return
                failures_left = max(0, failures_left - 1)
                self.send(SMSG_FAILURE)
            elif t == CMSG_AUTH_RSA:
                n = b.mp()
                auth_log.append({'method': 'rsa', 'known': bool(user_key and n == user_key[0])})
                if not user_key or n != user_key[0]:
                    self.send(SMSG_FAILURE)
                    continue
                challenge = os.urandom(32)
                k = (n.bit_length() + 7) // 8
                c = pow(int.from_bytes(pkcs1_pad(challenge, k), 'big'), user_key[1], n)
                self.send(SMSG_AUTH_RSA_CHALLENGE, mp(c))
                t, b = self.expect(CMSG_AUTH_RSA_RESPONSE)
                ok = b.take(16) == hashlib.md5(challenge + self.session_id).digest()
                auth_log[-1]['response_ok'] = ok
                self.send(SMSG_SUCCESS if ok else SMSG_FAILURE)
                if ok:
                    return
            elif t == CMSG_AUTH_TIS:
                if 'tis_challenge' not in cfg:
                    self.send(SMSG_FAILURE)
                    continue
                self.send(SMSG_AUTH_TIS_CHALLENGE, string(cfg['tis_challenge'].encode()))
                t, b = self.expect(CMSG_AUTH_TIS_RESPONSE)
                answer = b.string().decode()
                auth_log.append({'method': 'tis', 'answer': answer})
                if answer == cfg.get('tis_answer'):
                    self.send(SMSG_SUCCESS)
                    return
                self.send(SMSG_FAILURE)
            else:
                raise ProtocolError('unexpected message %d during authentication' % t)

    def collect_ignores_after(self, mark):
        """Reads the rest of a camouflaged password burst: the packets of
        lengths around the password's, as (type, string length)."""
        burst = [p for p in self.log[mark:]]
        want = self.cfg.get('camouflage_packets', 0)
        while len(burst) < want:
            t, b = self.recv(raw=True)
            burst.append(self.log[-1])
        # The ignore strings: the string length is the payload minus 4.
        return [[t, n - 4] for t, n in burst]

    def session(self):
        cfg = self.cfg
        requests = self.result.setdefault('requests', [])
        while True:
            t, b = self.recv()
            if t == CMSG_REQUEST_PTY:
                term = b.string().decode()
                rows, cols, x, y = b.u32(), b.u32(), b.u32(), b.u32()
                modes = b.rest()
                requests.append({'pty': [term, rows, cols, x, y], 'modes': modes.hex()})
                self.send(SMSG_FAILURE if cfg.get('refuse_pty') else SMSG_SUCCESS)
            elif t == CMSG_REQUEST_COMPRESSION:
                level = b.u32()
                requests.append({'compression': level})
                if cfg.get('refuse_compression'):
                    self.send(SMSG_FAILURE)
                else:
                    self.send(SMSG_SUCCESS)
                    self.compress = zlib.compressobj(6)
                    self.decompress = zlib.decompressobj()
            elif t in (CMSG_AGENT_REQUEST_FORWARDING, CMSG_X11_REQUEST_FORWARDING, CMSG_PORT_FORWARD_REQUEST):
                body = b.rest()
                requests.append({'forwarding': t, 'body': body.hex()})
                ok = bool(cfg.get('accept_forwarding'))
                if ok and t == CMSG_X11_REQUEST_FORWARDING:
                    self.x11_auth = (b.string(), b.string().decode(), b.u32())
                elif ok and t == CMSG_PORT_FORWARD_REQUEST and cfg.get('listen_remote'):
                    ok = self.listen_remote(b.u32(), b.string().decode(), b.u32())
                self.send(SMSG_SUCCESS if ok else SMSG_FAILURE)
            elif t in (CMSG_EXEC_CMD, CMSG_EXEC_SHELL):
                cmd = b.string().decode() if t == CMSG_EXEC_CMD else ''
                requests.append({'exec': cmd})
                return cmd
            elif t == CMSG_WINDOW_SIZE:
                requests.append({'window': [b.u32(), b.u32()]})
            else:
                raise ProtocolError('unexpected message %d before the command' % t)

    def run_command(self, cmd):
        cfg = self.cfg
        if cfg.get('crc_attack'):
            self.s.sendall(crafted_attack_packet())
            # The client must drop the connection without answering.
            try:
                while True:
                    self.recv()
            except (EOFError, ProtocolError, ConnectionError):
                pass
            self.result['dropped'] = True
            return
        if any(k in cfg for k in ('agent_requests', 'x11_clients', 'port_opens', 'until_quit')):
            self.channels = Channels(self)
            self.channels.run()
        stdin = getattr(self, 'stdin', b'')
        want = cfg.get('stdin_bytes', 0)
        sizes = self.result.setdefault('stdin_packets', [])
        if cfg.get('until_quit'):
            want = 0
        while len(stdin) < want:
            t, b = self.recv()
            if t == CMSG_STDIN_DATA:
                d = b.string()
                sizes.append(len(d))
                stdin += d
            elif t == CMSG_WINDOW_SIZE:
                continue
            else:
                raise ProtocolError('unexpected message %d while reading input' % t)
        out = ('ran: %s\n' % cmd).encode()
        if want:
            out += b'got: ' + hashlib.md5(stdin).hexdigest().encode() + b'\n'
        out += cfg.get('extra_output', '').encode()
        for i in range(0, len(out), 4000):
            self.send(SMSG_STDOUT_DATA, string(out[i:i + 4000]))
        self.send(SMSG_STDERR_DATA, string(b'warning on stderr\n'))
        self.send(SMSG_EXIT_STATUS, u32(cfg.get('exit_status', 0)))
        while True:
            t, b = self.recv()
            if t == CMSG_EXIT_CONFIRMATION:
                break
            if not getattr(self, 'channels', None):
                raise ProtocolError('expected the exit confirmation, got %d' % t)
            self.channels.handle(t, b)
        self.result['exit_confirmed'] = True


class Chan:
    def __init__(self, kind, ours):
        self.kind = kind
        self.ours = ours
        self.theirs = None
        self.state = 'opening'  # open, refused
        self.sock = None
        self.out = b''          # bytes waiting to go to the local socket
        self.inbuf = b''        # bytes the client sent on the channel
        self.sent_close = self.sent_conf = self.got_close = self.got_conf = False

    def done(self):
        return self.state == 'refused' or (self.sent_close and self.got_conf and self.got_close)


def x11_setup(name, data):
    pad = lambda b: b + b'\0' * (-len(b) % 4)
    return (b'l\0' + struct.pack('<HHHH', 11, 0, len(name), len(data)) + b'\0\0' + pad(name) + pad(data))


class Channels:
    """The session's channels: those the peer opens towards the client
    (agent, X11, remote port forwardings) and those the client opens here
    (its local and dynamic forwardings), relayed to local sockets."""

    def __init__(self, peer):
        self.p = peer
        self.cfg = peer.cfg
        self.result = peer.result
        self.chans = {}
        self.next_id = 100
        self.quit = False
        self.peer_stdin = b''
        self.opens = self.result.setdefault('client_opens', [])

    def new(self, kind):
        c = Chan(kind, self.next_id)
        self.next_id += 1
        self.chans[c.ours] = c
        return c

    def data(self, c, payload):
        for i in range(0, len(payload), 8192):
            self.p.send(MSG_CHANNEL_DATA, u32(c.theirs) + string(payload[i:i + 8192]))

    def close(self, c):
        if not c.sent_close and c.theirs is not None:
            c.sent_close = True
            self.p.send(MSG_CHANNEL_CLOSE, u32(c.theirs))
        if c.sock:
            c.sock.close()
            c.sock = None

    def handle(self, t, b):
        """One packet from the client."""
        if t == CMSG_STDIN_DATA:
            d = b.string()
            self.result.setdefault('stdin_packets', []).append(len(d))
            self.peer_stdin += d
            if self.cfg.get('until_quit') and b'quit' in self.peer_stdin:
                self.quit = True
            return
        if t in (CMSG_WINDOW_SIZE, CMSG_EOF):
            return
        if t == MSG_PORT_OPEN:
            theirs, host, port = b.u32(), b.string().decode(), b.u32()
            self.opens.append([host, port])
            c = self.new('port')
            c.theirs = theirs
            ok = host in ('127.0.0.1', 'localhost')
            if ok:
                try:
                    c.sock = socket.create_connection(('127.0.0.1', port), timeout=10)
                    c.sock.setblocking(False)
                except OSError:
                    ok = False
            if ok:
                c.state = 'open'
                self.p.send(MSG_CHANNEL_OPEN_CONFIRMATION, u32(theirs) + u32(c.ours))
            else:
                c.state = 'refused'
                self.p.send(MSG_CHANNEL_OPEN_FAILURE, u32(theirs))
            return
        c = self.chans.get(b.u32())
        if c is None:
            raise ProtocolError('message %d for an unknown channel' % t)
        if t == MSG_CHANNEL_OPEN_CONFIRMATION:
            c.theirs = b.u32()
            c.state = 'open'
        elif t == MSG_CHANNEL_OPEN_FAILURE:
            c.state = 'refused'
            if c.sock:
                c.sock.close()
                c.sock = None
        elif t == MSG_CHANNEL_DATA:
            d = b.string()
            if c.sock:
                c.out += d
            else:
                c.inbuf += d
        elif t == MSG_CHANNEL_CLOSE:
            # The client is done with the channel: we close our side too and
            # confirm.
            c.got_close = True
            if c.kind == 'port' and c.sock and c.out:
                try:
                    c.sock.setblocking(True)
                    c.sock.sendall(c.out)
                except OSError:
                    pass
            self.close(c)
            if not c.sent_conf:
                c.sent_conf = True
                self.p.send(MSG_CHANNEL_CLOSE_CONFIRMATION, u32(c.theirs))
        elif t == MSG_CHANNEL_CLOSE_CONFIRMATION:
            c.got_conf = True
            if c.got_close and not c.sent_conf:
                c.sent_conf = True
                self.p.send(MSG_CHANNEL_CLOSE_CONFIRMATION, u32(c.theirs))
        else:
            raise ProtocolError('unexpected message %d in the session' % t)

    def step(self, timeout=0.2):
        """Waits for one round of events and handles them."""
        rd = [self.p.s] + [ls for ls, _, _ in self.p.remote_listeners]
        wr = []
        for c in self.chans.values():
            if c.sock:
                rd.append(c.sock)
                if c.out:
                    wr.append(c.sock)
        if self.p.buf:
            timeout = 0
        r, w, _ = select.select(rd, wr, [], timeout)
        if self.p.s in r or self.p.buf:
            t, b = self.p.recv()
            self.handle(t, b)
        for ls, host, dport in self.p.remote_listeners:
            if ls in r:
                sock, _ = ls.accept()
                sock.setblocking(False)
                c = self.new('port')
                c.sock = sock
                self.result.setdefault('remote_connections', []).append([host, dport])
                self.p.send(MSG_PORT_OPEN, u32(c.ours) + string(host.encode()) + u32(dport))
        for c in list(self.chans.values()):
            if c.sock and c.sock in w and c.out:
                try:
                    n = c.sock.send(c.out)
                    c.out = c.out[n:]
                except OSError as e:
                    if e.errno not in (errno.EAGAIN, errno.EWOULDBLOCK):
                        self.close(c)
            if c.sock and c.sock in r and c.state == 'open':
                try:
                    d = c.sock.recv(65536)
                except OSError as e:
                    if e.errno in (errno.EAGAIN, errno.EWOULDBLOCK):
                        continue
                    d = b''
                if d:
                    self.data(c, d)
                else:
                    self.close(c)

    def wait(self, what, pred, seconds=30):
        end = time.time() + seconds
        while not pred():
            if time.time() > end:
                raise ProtocolError('timed out waiting for ' + what)
            self.step()

    def open_towards_client(self, kind, payload):
        c = self.new(kind)
        msg = {'agent': SMSG_AGENT_OPEN, 'x11': SMSG_X11_OPEN, 'port': MSG_PORT_OPEN}[kind]
        self.p.send(msg, u32(c.ours) + payload)
        self.wait(kind + ' channel confirmation', lambda: c.state != 'opening')
        return c

    def agent(self):
        replies = self.result.setdefault('agent_replies', [])
        c = self.open_towards_client('agent', b'')
        self.result['agent_channel'] = c.state
        if c.state != 'open':
            return
        for i, req in enumerate(self.cfg['agent_requests']):
            req = bytes.fromhex(req)
            if i == 0:
                # One message over two data packets.
                self.data(c, req[:3])
                self.data(c, req[3:])
            else:
                self.data(c, req)

            def whole():
                return len(c.inbuf) >= 4 and len(c.inbuf) >= 4 + struct.unpack('>I', c.inbuf[:4])[0]
            self.wait('agent reply', whole)
            n = 4 + struct.unpack('>I', c.inbuf[:4])[0]
            replies.append(c.inbuf[:n].hex())
            c.inbuf = c.inbuf[n:]
        self.close(c)
        self.wait('agent channel close', c.done)

    def x11(self):
        answers = self.result.setdefault('x11_answers', [])
        for kind in self.cfg['x11_clients']:
            c = self.open_towards_client('x11', b'')
            if c.state != 'open':
                answers.append({'channel': c.state})
                continue
            name, cookie = b'MIT-MAGIC-COOKIE-1', bytes.fromhex(self.p.x11_auth[1]) if self.p.x11_auth else b''
            if kind == 'wrong':
                cookie = bytes(x ^ 0x5a for x in cookie)
            elif kind == 'short':
                cookie = cookie[:15]
            elif kind == 'xdm':
                name, cookie = b'XDM-AUTHORIZATION-1', os.urandom(24)
            self.data(c, x11_setup(name, cookie))

            def whole():
                return len(c.inbuf) >= 8 and len(c.inbuf) >= 8 + 4 * struct.unpack('<H', c.inbuf[6:8])[0]
            self.wait('X11 set-up answer', whole)
            a = c.inbuf
            if a[0] == 1:
                vlen = struct.unpack('<H', a[24:26])[0]
                answers.append({'status': 1, 'vendor': a[40:40 + vlen].decode(errors='replace')})
                self.close(c)
            else:
                answers.append({'status': a[0], 'reason': a[8:8 + a[1]].decode(errors='replace'),
                                'reason_length': a[1], 'units': struct.unpack('<H', a[6:8])[0]})
                # The client closes a refused one itself.
                self.wait('refused X11 channel close', lambda: c.got_close)
            self.wait('X11 channel close', c.done)

    def port_opens(self):
        out = self.result.setdefault('port_open_results', [])
        for o in self.cfg['port_opens']:
            c = self.open_towards_client('port', string(o['host'].encode()) + u32(o['port']))
            out.append(c.state)
            if c.state == 'open':
                self.close(c)
                self.wait('port channel close', c.done)

    def run(self):
        if self.cfg.get('agent_requests'):
            self.agent()
        if self.cfg.get('x11_clients'):
            self.x11()
        if self.cfg.get('port_opens'):
            self.port_opens()
        self.p.send(SMSG_STDOUT_DATA, string(b'steps done\n'))
        if self.cfg.get('until_quit'):
            self.wait('quit', lambda: self.quit, self.cfg.get('timeout', 60))
        self.p.stdin = self.peer_stdin


def crafted_attack_packet():
    """A packet whose cipher blocks repeat one block at positions whose
    CRC-32 pattern cancels: what a CRC compensation attack inserts."""
    n = 40
    vectors = []
    for k in range(n):
        pattern = b''.join((b'\1\0\0\0' if j == k else b'\0\0\0\0') + b'\0\0\0\0' for j in range(n))
        vectors.append(crc32(pattern))
    # Gaussian elimination over GF(2), tracking which positions combine.
    basis = {}
    subset = None
    for k, v in enumerate(vectors):
        combo = 1 << k
        while v:
            top = v.bit_length() - 1
            if top not in basis:
                basis[top] = (v, combo)
                break
            bv, bc = basis[top]
            v ^= bv
            combo ^= bc
        if v == 0:
            subset = combo
            break
    blocks = []
    same = os.urandom(8)
    for k in range(n):
        blocks.append(same if subset >> k & 1 else os.urandom(8))
    length = 8 * (n - 1)  # padding 8: the encrypted part is n blocks
    return u32(length) + b''.join(blocks)


def serve(d):
    with open(os.path.join(d, 'config.json')) as f:
        cfg = json.load(f)
    signal.alarm(cfg.get('timeout', 60))
    result = {}
    if cfg.get('write_user_key'):
        wanted = cfg['write_user_key']
        k = rsa.generate_private_key(public_exponent=65537, key_size=wanted.get('bits', 1024))
        data = make_key_files.ssh1_file(k, wanted.get('comment', 'peer key'), wanted.get('passphrase'))
        with open(os.path.join(d, 'user.key'), 'wb') as f:
            f.write(data)
        pn = k.private_numbers().public_numbers
        cfg['user_key'] = {'n': '%x' % pn.n, 'e': '%x' % pn.e}
        result['user_key_n'] = '%x' % pn.n
    ls = socket.socket()
    ls.bind(('127.0.0.1', 0))
    ls.listen(1)
    with open(os.path.join(d, 'port.tmp'), 'w') as f:
        f.write(str(ls.getsockname()[1]))
    os.rename(os.path.join(d, 'port.tmp'), os.path.join(d, 'port'))
    s, _ = ls.accept()
    peer = Peer(s, cfg, result)
    stage = 'key exchange'
    try:
        peer.key_exchange()
        stage = 'authentication'
        peer.authenticate()
        stage = 'session'
        cmd = peer.session()
        stage = 'command'
        peer.run_command(cmd)
        stage = 'done'
    except EOFError:
        result['closed_in'] = stage
    except (ProtocolError, ConnectionError, ValueError) as e:
        result['error'] = '%s: %s' % (stage, e)
    result['stage'] = stage
    s.close()
    with open(os.path.join(d, 'result.json'), 'w') as f:
        json.dump(result, f)


def spool(top, lifetime):
    end = time.time() + lifetime
    children = []
    while time.time() < end:
        for name in sorted(os.listdir(top)):
            d = os.path.join(top, name)
            if not os.path.exists(os.path.join(d, 'config.json')) or os.path.exists(os.path.join(d, 'taken')):
                continue
            open(os.path.join(d, 'taken'), 'w').close()
            pid = os.fork()
            if pid == 0:
                try:
                    serve(d)
                finally:
                    os._exit(0)
            children.append(pid)
        for pid in list(children):
            if os.waitpid(pid, os.WNOHANG)[0] == pid:
                children.remove(pid)
        time.sleep(0.05)
    for pid in children:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)


if __name__ == '__main__':
    if sys.argv[1] == '--spool':
        spool(sys.argv[2], int(sys.argv[3]))
    else:
        serve(sys.argv[1])
