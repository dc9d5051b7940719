// Speed of the SSH transport's cipher and MAC as a connection uses them:
// AES-CBC and triple-DES-CBC encryption and decryption and HMAC-SHA1 over
// packets of the sizes that an SFTP transfer produces (a 512-byte data block with its headers,
// and the largest packet a server sends us). Prints MB/s (10^6 bytes) per
// operation; runs natively and, as a Windows program, under wine.
//
//   crypto_speed_bench [MIB]   (default 16 MiB per run, best of five runs)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "crypto/cipher.h"
#include "crypto/mac.h"

namespace {

using Clock = std::chrono::steady_clock;

// Best of five runs: a machine shared with other work only ever slows one.
template <class F>
double megabytes_per_second(size_t total, size_t packet, F&& op)
{
    size_t rounds = total / packet;
    double best = 0;
    for (int run = 0; run < 5; run++) {
        auto start = Clock::now();
        for (size_t i = 0; i < rounds; i++)
            op(static_cast<uint32_t>(i));
        double s = std::chrono::duration<double>(Clock::now() - start).count();
        double v = double(rounds * packet) / s / 1e6;
        if (v > best)
            best = v;
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    size_t total = size_t(argc > 1 ? std::atoi(argv[1]) : 16) << 20;
    unsigned char key[32], iv[16];
    for (int i = 0; i < 32; i++)
        key[i] = static_cast<unsigned char>(i * 7 + 1);
    for (int i = 0; i < 16; i++)
        iv[i] = static_cast<unsigned char>(i * 13 + 5);

    // Packet lengths as they go through the transport: a 512-byte channel
    // data block (with type, channel, string length and padding: 544
    // bytes) and a 16 KiB block of the server's data (16416 bytes).
    const size_t sizes[] = {544, 16416};
    std::printf("%-26s %12s %12s\n", "operation (MB/s)", "544 B", "16416 B");

    // The ciphers as they stand in the key exchange's preference: AES, and
    // triple DES, where the cipher is what holds a transfer back.
    const CipherAlgorithm* ciphers[] = {&cipher_aes128_cbc, &cipher_3des_cbc};
    const MacAlgorithm* mac = &mac_hmac_sha1;
    void* m = mac->new_context();
    mac->load_key(m, key);

    // One row per operation: its figure at each packet size, on a buffer of
    // that size.
    auto row = [&](const std::string& name, auto op) {
        double figures[2];
        for (int s = 0; s < 2; s++) {
            size_t n = sizes[s];
            std::vector<unsigned char> buf(n + 20, 0x5a);
            figures[s] = megabytes_per_second(total, n, [&](uint32_t seq) { op(buf.data(), n, seq); });
        }
        std::printf("%-26s %12.1f %12.1f\n", name.c_str(), figures[0], figures[1]);
    };

    for (const CipherAlgorithm* c : ciphers) {
        void* enc = c->new_context();
        void* dec = c->new_context();
        c->load_key(enc, key);
        c->load_iv(enc, iv);
        c->load_key(dec, key);
        c->load_iv(dec, iv);
        row(std::string(c->name) + " encrypt", [&](unsigned char* b, size_t n, uint32_t) { c->encrypt(enc, b, n); });
        row(std::string(c->name) + " decrypt", [&](unsigned char* b, size_t n, uint32_t) { c->decrypt(dec, b, n); });
        c->release_context(enc);
        c->release_context(dec);
    }

    const CipherAlgorithm* aes = &cipher_aes128_cbc;
    void* enc = aes->new_context();
    aes->load_key(enc, key);
    aes->load_iv(enc, iv);
    row("hmac-sha1", [&](unsigned char* b, size_t n, uint32_t seq) { mac->append_mac(m, b, int(n), seq); });
    row("hmac-sha1 + aes128-cbc", [&](unsigned char* b, size_t n, uint32_t seq) {
        mac->append_mac(m, b, int(n), seq);
        aes->encrypt(enc, b, n);
    });

    aes->release_context(enc);
    mac->release_context(m);
    return 0;
}
