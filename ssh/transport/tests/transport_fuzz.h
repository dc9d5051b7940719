// One fuzz input for the transport: the first byte picks what is attacked,
// the rest is the hostile peer's bytes, handed over in pieces whose sizes
// come from the input too. Shared by the bounded fuzz loop of the test suite
// and the libFuzzer target.
#pragma once

#include "conn_fuzz.h"
#include "ssh_test_harness.h"

#include "transport/ssh_zlib.h"

#include "crypto/cipher.h"
#include "crypto/mac.h"
#include "util/noise.h"

#include <cstddef>
#include <cstdint>

namespace brisca_test {

inline void fuzz_feed(Scripted& s, const uint8_t* data, size_t size) {
    size_t i = 0;
    while (i < size && s.ssh->state != SSH_STATE_CLOSED) {
        size_t piece = 1 + data[i] % 64;
        i++;
        if (piece > size - i)
            piece = size - i;
        ssh_receive_data(s.ssh, data + i, (int)piece);
        i += piece;
    }
}

// A server KEXINIT that gets the exchange to the point where the reply (or
// the group) is parsed, so that the rest of the input reaches those parsers.
inline std::string fuzz_kexinit(bool gex) {
    return plain_packet(kexinit_payload(gex ? "diffie-hellman-group-exchange-sha1" : "diffie-hellman-group1-sha1",
                                        "ssh-rsa,ssh-dss", "aes128-cbc,3des-cbc", "hmac-sha1,hmac-md5", "none,zlib"));
}

// Fuzzing wants speed and repeatability, not entropy: the pool is fed from
// fixed sources and never writes the seed file.
inline void fuzz_quiet_noise() {
    static const NoiseSources quiet = {
        [](NoiseSink) {},
        [](NoiseSink) {},
        [](void* buffer, int length) {
            std::memset(buffer, 0x5a, (size_t)length);
            return length;
        },
        [](NoiseSink) {},
        [](unsigned char* out) {
            std::memset(out, 1, 4);
            return 4;
        },
        [](const void*, int) {},
    };
    static bool installed = (noise_set_sources(&quiet), true);
    (void)installed;
}

inline void fuzz_transport_one(const uint8_t* data, size_t size) {
    fuzz_quiet_noise();
    if (size < 1)
        return;
    const int mode = data[0] % 8;
    data++;
    size--;
    switch (mode) {
    case 0: {  // the identification line and the packet reader from the start
        Scripted s;
        fuzz_feed(s, data, size);
        break;
    }
    case 1:    // the key exchange parsers: group 1 reply
    case 2: {  // group exchange: the group, then the reply
        Scripted s;
        std::string start = "SSH-2.0-fuzz\r\n" + fuzz_kexinit(mode == 2);
        s.feed(start);
        fuzz_feed(s, data, size);
        break;
    }
    case 3: {  // the SSH-1 packet reader
        SessionConfig cfg = default_config();
        cfg.SshProt = 1;
        Scripted s(cfg);
        s.feed("SSH-1.5-fuzz\n");
        s.ssh->protocol = [](SshConnection*, const unsigned char*, int, int) {};
        fuzz_feed(s, data, size);
        break;
    }
    case 4: {  // the decompressor, packet by packet
        void* d = zlib_decompress_init();
        size_t i = 0;
        while (i < size) {
            size_t piece = 1 + data[i] % 200;
            i++;
            if (piece > size - i)
                piece = size - i;
            unsigned char* out = nullptr;
            int outlen = 0;
            if (!zlib_decompress_block(d, data + i, (int)piece, &out, &outlen)) {
                i = size;
                break;
            }
            zlib_free_block(out);
            i += piece;
        }
        zlib_decompress_cleanup(d);
        break;
    }
    case 5: {  // the reader with decryption, MAC and decompression in force
        Scripted s;
        s.feed("SSH-2.0-fuzz\r\n");
        SshConnection* ssh = s.ssh;
        ssh->protocol = [](SshConnection*, const unsigned char*, int, int) {};
        static const unsigned char key[40] = {1, 2, 3};
        ssh->sccipher = &cipher_3des_cbc;
        ssh->sc_cipher_ctx = cipher_3des_cbc.new_context();
        cipher_3des_cbc.load_key(ssh->sc_cipher_ctx, key);
        cipher_3des_cbc.load_iv(ssh->sc_cipher_ctx, key);
        ssh->scmac = &mac_none;
        ssh->sc_mac_ctx = mac_none.new_context();
        ssh->sccomp = &ssh_zlib;
        ssh->sc_comp_ctx = ssh_zlib.decompress_init();
        fuzz_feed(s, data, size);
        break;
    }
    case 6:    // user authentication and the connection layer past the key exchange
    case 7: {  // the connection layer from the session channel's open
        fuzz_conn_one(data, size, mode == 7);
        break;
    }
    }
}

// Valid inputs of every kind, the starting points of mutation.
// The fuzz input format hands bytes over in pieces: a size byte, then the
// piece. Whole 64-byte pieces keep a seed stream intact.
inline std::string pieces(const std::string& stream) {
    std::string out;
    for (size_t i = 0; i < stream.size(); i += 64) {
        out += (char)63;
        out += stream.substr(i, 64);
    }
    return out;
}

inline std::string seed(int mode, const std::string& stream) {
    return std::string(1, (char)mode) + pieces(stream);
}

inline std::vector<std::string> fuzz_seeds() {
    std::vector<std::string> v;
    std::string kexinit = plain_packet(kexinit_payload("diffie-hellman-group1-sha1", "ssh-rsa", "aes128-cbc", "hmac-sha1"));
    v.push_back(seed(0, "banner\r\nSSH-2.0-fuzz\r\n" + kexinit));
    v.push_back(seed(0, "SSH-2.0-x\r\n" + plain_packet(std::string(1, (char)2) + sshstr("i")) +
                            plain_packet(std::string(1, (char)4) + std::string(1, 1) + sshstr("dbg") + sshstr("")) +
                            plain_packet(std::string(1, (char)1) + be32(2) + sshstr("bye") + sshstr(""))));
    std::string rsa_blob = sshstr("ssh-rsa") + sshstr(std::string("\x01\x00\x01", 3)) +
                           sshstr(std::string(1, '\0') + std::string(64, '\xc3'));
    std::string dss_blob = sshstr("ssh-dss") + sshstr(std::string(1, '\0') + std::string(128, '\xe1')) +
                           sshstr(std::string(20, '\x91')) + sshstr(std::string(128, '\x22')) +
                           sshstr(std::string(128, '\x33'));
    std::string f = sshstr(std::string(1, '\x5a') + std::string(127, '\x11'));
    v.push_back(seed(1, plain_packet(std::string(1, (char)31) + sshstr(rsa_blob) + f +
                                     sshstr(sshstr("ssh-rsa") + sshstr(std::string(64, '\x44')))) +
                            plain_packet(std::string(1, (char)21))));
    v.push_back(seed(1, plain_packet(std::string(1, (char)31) + sshstr(dss_blob) + f +
                                     sshstr(sshstr("ssh-dss") + sshstr(std::string(40, '\x55'))))));
    // The 1024-bit prime of the fixed group, offered as the server's group.
    static const unsigned char prime[128] = {
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xC9, 0x0F, 0xDA, 0xA2, 0x21, 0x68, 0xC2, 0x34, 0xC4, 0xC6,
        0x62, 0x8B, 0x80, 0xDC, 0x1C, 0xD1, 0x29, 0x02, 0x4E, 0x08, 0x8A, 0x67, 0xCC, 0x74, 0x02, 0x0B, 0xBE, 0xA6,
        0x3B, 0x13, 0x9B, 0x22, 0x51, 0x4A, 0x08, 0x79, 0x8E, 0x34, 0x04, 0xDD, 0xEF, 0x95, 0x19, 0xB3, 0xCD, 0x3A,
        0x43, 0x1B, 0x30, 0x2B, 0x0A, 0x6D, 0xF2, 0x5F, 0x14, 0x37, 0x4F, 0xE1, 0x35, 0x6D, 0x6D, 0x51, 0xC2, 0x45,
        0xE4, 0x85, 0xB5, 0x76, 0x62, 0x5E, 0x7E, 0xC6, 0xF4, 0x4C, 0x42, 0xE9, 0xA6, 0x37, 0xED, 0x6B, 0x0B, 0xFF,
        0x5C, 0xB6, 0xF4, 0x06, 0xB7, 0xED, 0xEE, 0x38, 0x6B, 0xFB, 0x5A, 0x89, 0x9F, 0xA5, 0xAE, 0x9F, 0x24, 0x11,
        0x7C, 0x4B, 0x1F, 0xE6, 0x49, 0x28, 0x66, 0x51, 0xEC, 0xE6, 0x53, 0x81, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF};
    std::string p = sshstr(std::string(1, '\0') + std::string((const char*)prime, 128));
    v.push_back(seed(2, plain_packet(std::string(1, (char)31) + p + sshstr("\x02")) +
                            plain_packet(std::string(1, (char)33) + sshstr(rsa_blob) + f + sshstr("sig"))));
    auto ssh1 = [](int type, const std::string& payload) {
        int len = (int)payload.size() + 5;
        int pad = 8 - len % 8;
        std::string body = std::string((size_t)pad, '\0') + std::string(1, (char)type) + payload;
        return be32((uint32_t)len) + body + be32(crc32_of_bytes(body.data(), body.size()));
    };
    v.push_back(seed(3, ssh1(17, sshstr("out")) + ssh1(36, sshstr("debug")) + ssh1(32, sshstr("")) +
                            ssh1(1, sshstr("bye"))));
    void* c = zlib_compress_init();
    std::string z;
    for (const char* text : {"first packet", "first packet again", "", "x"}) {
        unsigned char* out;
        int outlen;
        zlib_compress_block(c, (const unsigned char*)text, (int)std::strlen(text), &out, &outlen);
        z += std::string(1, (char)(outlen - 1)) + std::string((const char*)out, (size_t)outlen);
        zlib_free_block(out);
    }
    zlib_compress_cleanup(c);
    v.push_back(std::string(1, (char)4) + z);
    v.push_back(seed(5, std::string(200, '\x17')));
    return v;
}

}  // namespace brisca_test
