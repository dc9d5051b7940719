// One fuzz input for the transport: the first byte picks what is attacked,
// the rest is the hostile peer's bytes, handed over in pieces whose sizes
// come from the input too. Shared by the bounded fuzz loop of the test suite
// and the libFuzzer target.
#pragma once

#include "ssh_test_harness.h"

#include "transport/ssh_zlib.h"

#include "crypto/cipher.h"
#include "crypto/mac.h"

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

inline void fuzz_transport_one(const uint8_t* data, size_t size) {
    if (size < 1)
        return;
    const int mode = data[0] % 6;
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
    }
}

}  // namespace brisca_test
