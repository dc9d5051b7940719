#!/usr/bin/python3
"""Writes private key files in the library's two formats from an openssl PEM
key, independently of the library's reader (so that reader and writer
cannot share a mistake).

  make_key_files.py KEY.pem ssh1 OUT [--passphrase P] [--comment C]
  make_key_files.py KEY.pem ssh2 OUT [--passphrase P] [--comment C]
                    [--old] [--hash] [--eol lf|crlf|cr|lfcr] [--no-final-eol]
"""
import argparse
import base64
import hashlib
import hmac
import os
import struct

from cryptography.hazmat.primitives import serialization
from cryptography.hazmat.primitives.asymmetric import dsa, rsa
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes


def u32(v):
    return struct.pack('>I', v)


def string(b):
    return u32(len(b)) + b


def mpint(v):
    return string(v.to_bytes((v.bit_length() + 8) // 8, 'big'))


def ssh1_int(v):
    return struct.pack('>H', v.bit_length()) + v.to_bytes((v.bit_length() + 7) // 8, 'big')


def rsa_parts(key):
    """n, e, d, p, q, iqmp with p > q and iqmp = q^-1 mod p."""
    pn = key.private_numbers()
    p, q = pn.p, pn.q
    if p < q:
        p, q = q, p
    return pn.public_numbers.n, pn.public_numbers.e, pn.d, p, q, pow(q, -1, p)


def des_cbc(key8, data, encrypt):
    # Triple DES with three equal keys is single DES.
    c = Cipher(algorithms.TripleDES(key8 * 3), modes.CBC(b'\0' * 8))
    op = c.encryptor() if encrypt else c.decryptor()
    return op.update(data) + op.finalize()


def ssh1_file(key, comment, passphrase):
    n, e, d, p, q, iqmp = rsa_parts(key)
    check = os.urandom(2)
    private = check + check + ssh1_int(d) + ssh1_int(iqmp) + ssh1_int(q) + ssh1_int(p)
    private += b'\0' * (-len(private) % 8)
    cipher = 0
    if passphrase is not None:
        cipher = 3
        k = hashlib.md5(passphrase.encode()).digest()
        # The inner-chain triple DES of SSH-1 with keys K1, K2, K1.
        private = des_cbc(k[:8], private, True)
        private = des_cbc(k[8:], private, False)
        private = des_cbc(k[:8], private, True)
    out = b'SSH PRIVATE KEY FILE FORMAT 1.1\n' + bytes([0, cipher]) + b'\0' * 4
    out += u32(n.bit_length()) + ssh1_int(n) + ssh1_int(e)
    out += string(comment.encode()) + private
    return out


def b64_lines(blob):
    text = base64.b64encode(blob).decode()
    return [text[i:i + 64] for i in range(0, len(text), 64)]


def ssh2_file(key, comment, passphrase, old=False, use_hash=False, eol='\n', final_eol=True):
    if isinstance(key, rsa.RSAPrivateKey):
        name = 'ssh-rsa'
        n, e, d, p, q, iqmp = rsa_parts(key)
        public = string(b'ssh-rsa') + mpint(e) + mpint(n)
        private = mpint(d) + mpint(p) + mpint(q) + mpint(iqmp)
    else:
        name = 'ssh-dss'
        pn = key.private_numbers()
        pp = pn.public_numbers.parameter_numbers
        public = string(b'ssh-dss') + mpint(pp.p) + mpint(pp.q) + mpint(pp.g) + mpint(pn.public_numbers.y)
        private = mpint(pn.x)

    encryption = 'none'
    if passphrase is not None:
        encryption = 'aes256-cbc'
        private += os.urandom(-len(private) % 16)
    if old:
        mac_data = private
    else:
        mac_data = (string(name.encode()) + string(encryption.encode()) + string(comment.encode())
                    + string(public) + string(private))
    if use_hash:
        mac_line = 'Private-Hash: ' + hashlib.sha1(mac_data).hexdigest()
    else:
        mac_key = b'dhrjy-umgzurm-dvn-yrtp-aky-mzg'
        if passphrase is not None:
            mac_key += passphrase.encode()
        mac_line = 'Private-MAC: ' + hmac.new(hashlib.sha1(mac_key).digest(), mac_data, hashlib.sha1).hexdigest()

    stored = private
    if passphrase is not None:
        pw = passphrase.encode()
        aes_key = (hashlib.sha1(b'\0\0\0\0' + pw).digest() + hashlib.sha1(b'\0\0\0\1' + pw).digest())[:32]
        enc = Cipher(algorithms.AES(aes_key), modes.CBC(b'\0' * 16)).encryptor()
        stored = enc.update(private) + enc.finalize()

    lines = ['ZeZAD-User-Key-File-%d: %s' % (1 if old else 2, name),
             'Encryption: ' + encryption,
             'Comment: ' + comment]
    pub = b64_lines(public)
    lines += ['Public-Lines: %d' % len(pub)] + pub
    priv = b64_lines(stored)
    lines += ['Private-Lines: %d' % len(priv)] + priv
    lines.append(mac_line)
    text = eol.join(lines)
    if final_eol:
        text += eol
    return text.encode()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('pem')
    ap.add_argument('format', choices=['ssh1', 'ssh2'])
    ap.add_argument('out')
    ap.add_argument('--passphrase')
    ap.add_argument('--comment', default='test key')
    ap.add_argument('--old', action='store_true')
    ap.add_argument('--hash', action='store_true')
    ap.add_argument('--eol', default='lf', choices=['lf', 'crlf', 'cr', 'lfcr'])
    ap.add_argument('--no-final-eol', action='store_true')
    a = ap.parse_args()
    with open(a.pem, 'rb') as f:
        key = serialization.load_pem_private_key(f.read(), password=None)
    if a.format == 'ssh1':
        data = ssh1_file(key, a.comment, a.passphrase)
    else:
        eol = {'lf': '\n', 'crlf': '\r\n', 'cr': '\r', 'lfcr': '\n\r'}[a.eol]
        data = ssh2_file(key, a.comment, a.passphrase, a.old, a.hash, eol, not a.no_final_eol)
    with open(a.out, 'wb') as f:
        f.write(data)


if __name__ == '__main__':
    main()
