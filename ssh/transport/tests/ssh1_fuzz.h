// One fuzz input for the SSH-1 side: the first byte picks what is attacked,
// the rest is the hostile server's bytes, handed over in pieces whose sizes
// come from the input too. Shared by the bounded fuzz loop of the test suite
// and the libFuzzer target.
#pragma once

#include "transport_fuzz.h"

#include "transport/ssh1.h"

#include "crypto/crcda.h"
#include "crypto/tests/test_keys.h"

namespace brisca_test {

inline std::string ssh1_packet(int type, const std::string& payload) {
    int len = (int)payload.size() + 5;
    int pad = 8 - len % 8;
    std::string body = std::string((size_t)pad, '\0') + std::string(1, (char)type) + payload;
    return be32((uint32_t)len) + body + be32(crc32_of_bytes(body.data(), body.size()));
}

inline std::string ssh1_mp_hex(const char* hex) {
    std::string bytes;
    std::string h = std::strlen(hex) % 2 ? std::string("0") + hex : std::string(hex);
    for (size_t i = 0; i < h.size(); i += 2)
        bytes += (char)std::stoi(h.substr(i, 2), nullptr, 16);
    size_t lead = 0;
    while (lead < bytes.size() && bytes[lead] == 0)
        lead++;
    bytes = bytes.substr(lead);
    unsigned bits = bytes.empty() ? 0 : (unsigned)(bytes.size() - 1) * 8;
    for (unsigned char top = bytes.empty() ? 0 : (unsigned char)bytes[0]; top; top >>= 1)
        bits++;
    return std::string(1, (char)(bits >> 8)) + std::string(1, (char)bits) + bytes;
}

// A public-key packet with a 512-bit server key and the 1024-bit test host
// key, offering every cipher and the password.
inline std::string ssh1_public_key_packet() {
    std::string servn = "c3";
    for (int i = 0; i < 62; i++)
        servn += "5a";
    servn += "a7";
    std::string p = "cookie!!";
    p += be32(512) + ssh1_mp_hex("10001") + ssh1_mp_hex(servn.c_str());
    p += be32(1024) + ssh1_mp_hex(test_keys::rsa_e) + ssh1_mp_hex(test_keys::rsa_n);
    p += be32(1) + be32((1u << 2) | (1u << 3) | (1u << 6)) + be32((1u << 3) | (1u << 5));
    return ssh1_packet(2, p);
}

inline void fuzz_ssh1_one(const uint8_t* data, size_t size) {
    fuzz_quiet_noise();
    if (size < 1)
        return;
    const int mode = data[0] % 5;
    data++;
    size--;
    SessionConfig cfg = default_config();
    cfg.SshProt = 0;
    std::snprintf(cfg.UserName, sizeof cfg.UserName, "fuzz");
    cfg.AuthTIS = 1;
    switch (mode) {
    case 0: {  // the login from the server's public keys on
        Scripted s(cfg);
        s.feed("SSH-1.5-fuzz\n");
        fuzz_feed(s, data, size);
        break;
    }
    case 1: {  // past a valid public-key packet: encrypted packets, detector
        Scripted s(cfg);
        s.feed("SSH-1.5-fuzz\n" + ssh1_public_key_packet());
        fuzz_feed(s, data, size);
        break;
    }
    case 2:    // the session loop's parsers, unencrypted
    case 3:    // ... and with compression
    case 4: {  // ... and with a cipher and the detector in force
        Scripted s(cfg);
        s.feed("SSH-1.5-fuzz\n");
        SshConnection* ssh = s.ssh;
        ssh1_enter_session_loop(ssh);
        ssh->agentfwd_enabled = 1;
        if (mode == 3) {
            ssh->cs_comp_ctx = zlib_compress_init();
            ssh->sc_comp_ctx = zlib_decompress_init();
            ssh->v1_compressing = 1;
        }
        if (mode == 4 && size > 0) {
            static const unsigned char key[32] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
            const Ssh1Cipher* ciphers[3] = {&ssh1_cipher_3des, &ssh1_cipher_blowfish, &ssh1_cipher_des};
            ssh->cipher = ciphers[data[0] % 3];
            data++;
            size--;
            ssh->v1_cipher_ctx = ssh->cipher->new_context();
            ssh->cipher->load_session_key(ssh->v1_cipher_ctx, key);
            ssh->crcda_ctx = crc_attack_context_new();
            ssh->crcda_detect = ssh1_crcda_detect;
        }
        fuzz_feed(s, data, size);
        break;
    }
    }
}

inline std::vector<std::string> ssh1_fuzz_seeds() {
    std::vector<std::string> v;
    std::string pk = ssh1_public_key_packet();
    v.push_back(seed(0, pk + ssh1_packet(14, "") + ssh1_packet(15, "")));
    v.push_back(seed(0, ssh1_packet(2, "short")));
    v.push_back(seed(1, std::string(64, '\x33')));
    std::string session = ssh1_packet(17, sshstr("output")) + ssh1_packet(18, sshstr("errors")) +
                          ssh1_packet(31, be32(5)) + ssh1_packet(23, be32(256) + sshstr(be32(5) + "\x0b" "abcd")) +
                          ssh1_packet(29, be32(9) + sshstr("host") + be32(80)) + ssh1_packet(27, be32(3)) +
                          ssh1_packet(21, be32(256) + be32(4)) + ssh1_packet(22, be32(256)) +
                          ssh1_packet(24, be32(256)) + ssh1_packet(25, be32(256)) + ssh1_packet(14, "") +
                          ssh1_packet(20, be32(2));
    v.push_back(seed(2, session));
    v.push_back(seed(2, ssh1_packet(24, be32(999)) + ssh1_packet(99, "")));
    void* c = zlib_compress_init();
    std::string z;
    for (std::string payload : {std::string(1, '\x11') + sshstr("compressed output"), std::string(1, '\x14') + be32(1)}) {
        unsigned char* out;
        int outlen;
        zlib_compress_block(c, (const unsigned char*)payload.data(), (int)payload.size(), &out, &outlen);
        std::string cp((const char*)out, (size_t)outlen);
        zlib_free_block(out);
        int len = (int)cp.size() + 4;
        int pad = 8 - len % 8;
        std::string body = std::string((size_t)pad, '\0') + cp;
        z += be32((uint32_t)len) + body + be32(crc32_of_bytes(body.data(), body.size()));
    }
    zlib_compress_cleanup(c);
    v.push_back(seed(3, z));
    v.push_back(std::string(1, (char)4) + std::string(1, '\0') + pieces(be32(200) + std::string(208, '\x42')));
    return v;
}

}  // namespace brisca_test
