// Block ciphers: published vectors, the SSH-specific modes, and a
// differential run against the openssl command line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "crypto/cipher.h"
#include "crypto/cipher_internal.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

using Bytes = std::vector<unsigned char>;

// A space moves the index on by one: i-- and the loop's i += 2 add up to a single step, and at
// index 0 the unsigned wrap-around still lands on 1. A lone last digit is dropped by the loop
// condition.
Bytes hex(const std::string &s)
{
    Bytes b;
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        if (s[i] == ' ') {
            i--;
            continue;
        }
        b.push_back(static_cast<unsigned char>(std::stoul(s.substr(i, 2), nullptr, 16)));
    }
    return b;
}

// Two lowercase digits per byte, the same form as the expected strings in the tables, so the
// results can be compared as text. The three-byte buffer holds the digits and the terminator.
std::string tohex(const Bytes &b)
{
    std::string s;
    char t[3];
    for (unsigned char c : b) {
        snprintf(t, sizeof t, "%02x", c);
        s += t;
    }
    return s;
}

// Keeps the low eight bits of one generator output per byte, so with a fixed seed the tests get
// the same keys and data on each run.
Bytes random_bytes(std::mt19937 &rng, size_t n)
{
    Bytes b(n);
    for (auto &c : b)
        c = static_cast<unsigned char>(rng());
    return b;
}

// Runs one SSH-2 cipher record over data with the given key and IV.
Bytes run(const CipherAlgorithm &c, const Bytes &key, const Bytes &iv, Bytes data, bool encrypt)
{
    // The context is new for this call, so no chaining state is carried over from an earlier one.
    // The key goes in before the IV because a DES key load clears the IV and would wipe one that
    // was loaded first.
    void *ctx = c.new_context();
    c.load_key(ctx, key.data());
    // An empty iv means that load_iv is not called, and the chain starts from whatever the key
    // load left in the context.
    if (!iv.empty())
        c.load_iv(ctx, iv.data());
    (encrypt ? c.encrypt : c.decrypt)(ctx, data.data(), data.size());
    // The cipher worked in place on data, which was passed by value, so the caller's buffer still
    // holds the input for a later comparison.
    c.release_context(ctx);
    return data;
}

Bytes run1(const Ssh1Cipher &c, const Bytes &key, Bytes data, bool encrypt)
{
    // Same steps as run, but the SSH-1 record is given no IV here. The tests below compare its
    // output with SSH-2 records started from a zero IV.
    void *ctx = c.new_context();
    c.load_session_key(ctx, key.data());
    (encrypt ? c.encrypt : c.decrypt)(ctx, data.data(), data.size());
    c.release_context(ctx);
    return data;
}

TEST(Des, PublishedVectors)
{
    struct {
        const char *key, *plain, *cipher;
    } cases[] = {
        {"133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"},
        {"0123456789abcdef", "4e6f772069732074", "3fa40e8a984d4815"},
        {"0101010101010101", "8000000000000000", "95f8a5e5dd31d900"},  // variable plaintext
        {"0101010101010101", "0000000000000001", "166b40b44aba4bd6"},
        {"8001010101010101", "0000000000000000", "95a8d72813daa94d"},  // variable key
        {"0101010101010102", "0000000000000000", "869efd7f9f265a09"},
        {"7ca110454a1a6e57", "01a1d6d039776742", "690f5b0d9a26939b"},  // S-box tests
        {"0131d9619dc1376e", "5cd54ca83def57da", "7a389d10354bd271"},
    };
    for (auto &c : cases) {
        // With no IV loaded the DES chain starts at zero, and the data is a single block, so CBC
        // gives the plain block cipher output that the table lists.
        Bytes ct = run(cipher_des_cbc, hex(c.key), {}, hex(c.plain), true);
        EXPECT_EQ(tohex(ct), c.cipher) << c.key;
        EXPECT_EQ(tohex(run(cipher_des_cbc, hex(c.key), {}, ct, false)), c.plain);
    }
    // Parity bits (the lowest of each byte) are ignored.
    EXPECT_EQ(tohex(run(cipher_des_cbc, hex("123556789abddef0"), {}, hex("0123456789abcdef"), true)),
              "85e813540f0ab405");
}

TEST(Blowfish, PublishedVectors)
{
    struct {
        const char *key, *plain, *cipher;
    } cases[] = {
        {"0000000000000000", "0000000000000000", "4ef997456198dd78"},
        {"ffffffffffffffff", "ffffffffffffffff", "51866fd5b85ecb8a"},
        {"3000000000000000", "1000000000000001", "7d856f9a613063f2"},
        {"1111111111111111", "1111111111111111", "2466dd878b963c9d"},
        {"0123456789abcdef", "1111111111111111", "61f9c3802281b096"},
        {"fedcba9876543210", "0123456789abcdef", "0aceab0fc6a0a28d"},
    };
    for (auto &c : cases) {
        Bytes key = hex(c.key), plain = hex(c.plain);
        // Calls the block functions directly because these keys are 8 bytes long, while the
        // "blowfish-cbc" record takes 16.
        BlowfishContext ctx;
        blowfish_set_key(&ctx, key.data(), key.size());
        // The block is handled as two big-endian 32-bit words and encrypted in place. The same
        // array is then decrypted, so the second check depends on the first result.
        uint32_t b[2] = {get_be32(plain.data()), get_be32(plain.data() + 4)};
        blowfish_encrypt_block(&ctx, b);
        Bytes out(8);
        put_be32(out.data(), b[0]);
        put_be32(out.data() + 4, b[1]);
        EXPECT_EQ(tohex(out), c.cipher) << c.key;
        blowfish_decrypt_block(&ctx, b);
        put_be32(out.data(), b[0]);
        put_be32(out.data() + 4, b[1]);
        EXPECT_EQ(tohex(out), c.plain);
    }
    // The classic CBC vector, through the "blowfish-cbc" record.
    Bytes data = hex("37363534333231204e6f77206973207468652074696d6520666f722000000000");
    // 28 bytes of text and four zero bytes make 32, four whole blocks, so the chaining between
    // blocks is covered here, unlike in the single-block cases above.
    Bytes ct = run(cipher_blowfish_cbc, hex("0123456789abcdeff0e1d2c3b4a59687"), hex("fedcba9876543210"), data, true);
    EXPECT_EQ(tohex(ct), "6b77b4d63006dee605b156e27403979358deb9e7154616d959f1652bd5ff92cc");
}

TEST(Aes, Fips197AndSp80038a)
{
    struct {
        const char *key, *cipher;
    } blocks[] = {
        {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "8ea2b7ca516745bfeafc49904b496089"},
    };
    // Ordered by key length to match the rows of blocks, since both are read with the same index.
    const CipherAlgorithm *by_len[] = {&cipher_aes128_cbc, &cipher_aes192_cbc, &cipher_aes256_cbc};
    for (int i = 0; i < 3; i++) {
        Bytes plain = hex("00112233445566778899aabbccddeeff");
        // A zero IV leaves the first block unchanged before encryption, so one CBC block equals
        // the bare AES block that the table expects.
        Bytes ct = run(*by_len[i], hex(blocks[i].key), Bytes(16, 0), plain, true);
        EXPECT_EQ(tohex(ct), blocks[i].cipher);
        EXPECT_EQ(run(*by_len[i], hex(blocks[i].key), Bytes(16, 0), ct, false), plain);
    }

    const Bytes iv = hex("000102030405060708090a0b0c0d0e0f");
    const Bytes plain = hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                            "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    struct {
        const CipherAlgorithm *c;
        const char *key, *cipher;
    } cbc[] = {
        {&cipher_aes128_cbc, "2b7e151628aed2a6abf7158809cf4f3c",
         "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
         "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
        {&cipher_aes192_cbc, "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
         "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
         "571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd"},
        {&cipher_aes256_cbc, "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
         "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
         "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
    };
    for (auto &c : cbc) {
        // Four blocks under a nonzero IV check the first XOR and the three chained ones.
        // Decrypting the result with the same IV must restore the input.
        Bytes ct = run(*c.c, hex(c.key), iv, plain, true);
        EXPECT_EQ(tohex(ct), c.cipher) << c.c->name;
        EXPECT_EQ(run(*c.c, hex(c.key), iv, ct, false), plain) << c.c->name;
    }
}

TEST(Aes, KeyScheduleRounds)
{
    AesContext ctx;
    const Bytes key(32, 7);
    int want[] = {11, 13, 15};
    for (int i = 0; i < 3; i++) {
        // Keys of 16, 24 and 32 bytes give 10, 12 and 14 rounds. One more round key than rounds is
        // needed, hence 11, 13 and 15. The last argument is the block size in bytes, and 16 bytes
        // make the four words seen in nb.
        aes_set_key(&ctx, key.data(), 16 + 8 * i, 16);
        EXPECT_EQ(ctx.nr + 1, want[i]);
        EXPECT_EQ(ctx.nb, 4);
    }
    // FIPS 197 A.1: last round key of the 128-bit example key.
    Bytes k = hex("2b7e151628aed2a6abf7158809cf4f3c");
    aes_set_key(&ctx, k.data(), 16, 16);
    // A round key is four words, so round key 10, the last for a 128-bit key, starts at word 40
    // and ends at word 43.
    EXPECT_EQ(ctx.enc_keys[40], 0xd014f9a8u);
    EXPECT_EQ(ctx.enc_keys[43], 0xb6630ca6u);
}

TEST(CipherRecords, NamesSizesAndLists)
{
    // The row order matters: three rows come before the AES ones, and the AES rows stand in the
    // order expected of cipher_list_aes, which is compared with them further down by position.
    struct {
        const CipherAlgorithm *c;
        const char *name, *display;
        uint32_t block, bits;
        size_t key_bytes;
    } rows[] = {
        {&cipher_3des_cbc, "3des-cbc", "triple-DES", 8, 168, 24},
        {&cipher_des_cbc, "des-cbc", "single-DES", 8, 56, 8},
        {&cipher_blowfish_cbc, "blowfish-cbc", "Blowfish", 8, 128, 16},
        {&cipher_aes256_cbc, "aes256-cbc", "AES-256", 16, 256, 32},
        {&cipher_rijndael256_cbc, "rijndael256-cbc", "AES-256", 16, 256, 32},
        {&cipher_aes256_cbc_alias, "rijndael-cbc@lysator.liu.se", "AES-256", 16, 256, 32},
        {&cipher_aes192_cbc, "aes192-cbc", "AES-192", 16, 192, 24},
        {&cipher_rijndael192_cbc, "rijndael192-cbc", "AES-192", 16, 192, 24},
        {&cipher_aes128_cbc, "aes128-cbc", "AES-128", 16, 128, 16},
        {&cipher_rijndael128_cbc, "rijndael128-cbc", "AES-128", 16, 128, 16},
    };
    for (auto &r : rows) {
        EXPECT_STREQ(r.c->name, r.name);
        EXPECT_STREQ(r.c->display_name, r.display);
        EXPECT_EQ(r.c->block_size, r.block);
        EXPECT_EQ(r.c->key_bits, r.bits);
        // The key size in bytes is not always the bit count divided by eight. DES uses 7 bits of
        // each key byte, so 168 bits take 24 bytes and 56 bits take 8, whereas 128 Blowfish bits
        // take 16.
        EXPECT_EQ(cipher_key_bytes(r.c), r.key_bytes) << r.name;
    }
    // ASSERT stops the test on a wrong count, so the loop after it cannot index past the end of a
    // shorter list. Row 3 is the first AES row.
    ASSERT_EQ(cipher_list_aes.count, 7u);
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(cipher_list_aes.ciphers[i], rows[3 + i].c);
    EXPECT_EQ(cipher_list_3des.count, 1u);
    EXPECT_EQ(cipher_list_3des.ciphers[0], &cipher_3des_cbc);
    EXPECT_EQ(cipher_list_des.ciphers[0], &cipher_des_cbc);
    EXPECT_EQ(cipher_list_blowfish.ciphers[0], &cipher_blowfish_cbc);
    EXPECT_STREQ(ssh1_cipher_3des.display_name, "triple-DES");
    EXPECT_STREQ(ssh1_cipher_des.display_name, "single-DES");
    EXPECT_STREQ(ssh1_cipher_blowfish.display_name, "Blowfish");
    EXPECT_EQ(ssh1_cipher_blowfish.block_size, 8u);
}

TEST(CipherRecords, ChainCarriesAcrossCalls)
{
    std::mt19937 rng(3);
    const CipherAlgorithm *all[] = {&cipher_3des_cbc, &cipher_des_cbc, &cipher_blowfish_cbc,
                                    &cipher_aes256_cbc, &cipher_aes192_cbc, &cipher_aes128_cbc};
    for (const CipherAlgorithm *c : all) {
        // 32 key bytes and 16 IV bytes cover the largest cipher in the list; the others use just
        // the leading part.
        Bytes key = random_bytes(rng, 32), iv = random_bytes(rng, 16), data = random_bytes(rng, 64);
        // Two blocks per call, which is 16 bytes for the ciphers with 8-byte blocks and 32 for
        // AES.
        size_t half = 2 * c->block_size;
        Bytes whole = run(*c, key, iv, data, true);
        void *ctx = c->new_context();
        c->load_key(ctx, key.data());
        c->load_iv(ctx, iv.data());
        Bytes parts = data;
        // The second call gets no new IV and has to continue from the last ciphertext block of the
        // first. If the chain were restarted, the third block would differ from the one in whole.
        c->encrypt(ctx, parts.data(), half);
        c->encrypt(ctx, parts.data() + half, half);
        c->release_context(ctx);
        // Only 2 * half bytes were encrypted in parts. For an 8-byte block that is 32 of the 64
        // bytes, and the rest of parts is still plaintext, so just the common front is compared.
        EXPECT_EQ(Bytes(whole.begin(), whole.begin() + 2 * half), Bytes(parts.begin(), parts.begin() + 2 * half)) << c->name;

        // Decryption gets a new context, since the chain in the previous one has already moved on.
        // The second call takes everything that is left, 48 bytes for 8-byte blocks, so the two
        // calls may differ in length.
        ctx = c->new_context();
        c->load_key(ctx, key.data());
        c->load_iv(ctx, iv.data());
        c->decrypt(ctx, whole.data(), half);
        c->decrypt(ctx, whole.data() + half, whole.size() - half);
        c->release_context(ctx);
        EXPECT_EQ(whole, data) << c->name;
    }
    // A DES key load clears the IV: no load_iv is the same as a zero IV.
    Bytes key = random_bytes(rng, 8), data = random_bytes(rng, 16);
    EXPECT_EQ(run(cipher_des_cbc, key, {}, data, true), run(cipher_des_cbc, key, Bytes(8, 0), data, true));
}

TEST(Ssh1Ciphers, TripleDesInnerChains)
{
    std::mt19937 rng(5);
    Bytes key = random_bytes(rng, 24);
    Bytes one = random_bytes(rng, 8), many = random_bytes(rng, 40);
    // For a single block with zero IVs, chaining inside or outside the three DES steps gives the
    // same result. From the second block on the two differ, which the five-block case relies on.
    EXPECT_EQ(run1(ssh1_cipher_3des, key, one, true), run(cipher_3des_cbc, key, Bytes(8, 0), one, true));
    Bytes inner = run1(ssh1_cipher_3des, key, many, true);
    EXPECT_NE(inner, run(cipher_3des_cbc, key, Bytes(8, 0), many, true));
    EXPECT_EQ(run1(ssh1_cipher_3des, key, inner, false), many);

    // Independent model: three DES-CBC passes with their own chains.
    Bytes model = many;
    // Each pass runs over the whole message with its own 8-byte part of the key and its own zero
    // IV. k != 1 makes the order encrypt, decrypt, encrypt.
    for (int k = 0; k < 3; k++) {
        Bytes sub(key.begin() + 8 * k, key.begin() + 8 * k + 8);
        model = run(cipher_des_cbc, sub, Bytes(8, 0), model, k != 1);
    }
    EXPECT_EQ(model, inner);

    // Both directions keep their chains across calls.
    void *ctx = ssh1_cipher_3des.new_context();
    ssh1_cipher_3des.load_session_key(ctx, key.data());
    Bytes split = many;
    // Splits of 16 + 24 bytes for encryption and 8 + 32 for decryption put the call boundary at
    // different blocks. Decryption uses the same context right after encryption, so it succeeds
    // only if the two directions keep separate chains.
    ssh1_cipher_3des.encrypt(ctx, split.data(), 16);
    ssh1_cipher_3des.encrypt(ctx, split.data() + 16, 24);
    EXPECT_EQ(split, inner);
    ssh1_cipher_3des.decrypt(ctx, split.data(), 8);
    ssh1_cipher_3des.decrypt(ctx, split.data() + 8, 32);
    EXPECT_EQ(split, many);
    ssh1_cipher_3des.release_context(ctx);

    Bytes dkey = random_bytes(rng, 8);
    // Single DES has one chain, so the SSH-1 form must equal ordinary DES-CBC from a zero IV.
    Bytes enc = run1(ssh1_cipher_des, dkey, many, true);
    EXPECT_EQ(enc, run(cipher_des_cbc, dkey, Bytes(8, 0), many, true));
    EXPECT_EQ(run1(ssh1_cipher_des, dkey, enc, false), many);
}

// Reverses the bytes within each group of four, so 01 02 03 04 becomes 04 03 02 01. Applying it
// twice restores the input, and a tail shorter than four bytes stays as it is.
Bytes swap_words(Bytes b)
{
    for (size_t i = 0; i + 4 <= b.size(); i += 4) {
        std::swap(b[i], b[i + 3]);
        std::swap(b[i + 1], b[i + 2]);
    }
    return b;
}

TEST(Ssh1Ciphers, BlowfishIsByteSwappedCbc)
{
    std::mt19937 rng(9);
    Bytes key16 = random_bytes(rng, 16);
    Bytes key32 = key16;
    // Blowfish repeats the key cyclically while it fills its subkeys, so a 16-byte key written
    // twice gives the same schedule as the key itself. That allows the 32-byte SSH-1 key to be
    // compared with the 16-byte SSH-2 one.
    key32.insert(key32.end(), key16.begin(), key16.end());
    Bytes data = random_bytes(rng, 48);
    Bytes ssh1 = run1(ssh1_cipher_blowfish, key32, data, true);
    // Swapping the input words, running standard CBC and swapping the output back must match the
    // SSH-1 cipher. The swap is its own inverse, so it can be applied to the SSH-1 output instead.
    Bytes ssh2 = run(cipher_blowfish_cbc, key16, Bytes(8, 0), swap_words(data), true);
    EXPECT_EQ(swap_words(ssh1), ssh2);
    EXPECT_EQ(run1(ssh1_cipher_blowfish, key32, ssh1, false), data);
}

TEST(KeyFileCiphers, OneShotDecryption)
{
    std::mt19937 rng(11);
    // SSH-1 key file body: the SSH-1 inner-chain triple DES with K3 = K1.
    Bytes key16 = random_bytes(rng, 16), data = random_bytes(rng, 64);
    // Builds the 24-byte session key K1, K2, K1 from the 16-byte file key. Encrypting with it
    // through the SSH-1 cipher gives input that the one-shot function has to restore in place from
    // the 16 bytes alone.
    Bytes session(key16.begin(), key16.end());
    session.insert(session.end(), key16.begin(), key16.begin() + 8);
    Bytes enc = run1(ssh1_cipher_3des, session, data, true);
    des3_decrypt_key_file(key16.data(), enc.data(), enc.size());
    EXPECT_EQ(enc, data);

    Bytes key32 = random_bytes(rng, 32);
    // The key file function takes no IV, so the matching encryption starts from a zero one.
    Bytes aes = run(cipher_aes256_cbc, key32, Bytes(16, 0), data, true);
    aes256_decrypt_key_file(key32.data(), aes.data(), aes.size());
    EXPECT_EQ(aes, data);

    // XDM: 56 key bits spread over eight bytes, low bit clear; exactly 24 bytes.
    Bytes key7 = hex("0123456789abcd");
    // The 56 bits are cut into groups of seven, each moved up by one bit. The input starts with
    // 0x01 0x23: its first seven bits are 0, giving 00, and the next seven are 1001000, giving 90.
    Bytes widened = hex("0090d0ac784cae9a");  // the bit groups, worked out independently
    Bytes block = random_bytes(rng, 32), ref = block;
    // 24 of the 32 bytes are passed. The last eight must come back unchanged, which the final
    // comparison with the copy in ref checks.
    des_decrypt_xdm_auth(key7.data(), block.data(), 24);
    Bytes want = run(cipher_des_cbc, widened, Bytes(8, 0), Bytes(ref.begin(), ref.begin() + 24), false);
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 24), want);
    EXPECT_EQ(Bytes(block.begin() + 24, block.end()), Bytes(ref.begin() + 24, ref.end()));
}

#ifndef _WIN32
// Runs `openssl enc` on data; returns its output or an empty vector.
Bytes openssl_enc(const std::string &alg, const Bytes &key, const Bytes &iv, const Bytes &data, bool decrypt,
                  bool legacy)
{
    char dir[] = "/tmp/cipher_testXXXXXX";
    if (!mkdtemp(dir))
        return {};
    std::string in = std::string(dir) + "/in", out = std::string(dir) + "/out";
    // The temporary stream closes at the end of this statement, so the input is complete on disk
    // before openssl reads it.
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char *>(data.data()), data.size());
    // -K and -iv hand over the raw key and IV in hex, so no password derivation takes place.
    // -nopad keeps the output as long as the input; otherwise openssl would add a padding block
    // that the records do not produce.
    std::string cmd = "openssl enc " + std::string(decrypt ? "-d " : "") + "-" + alg + " -nopad -K " + tohex(key) +
                      " -iv " + tohex(iv) + " -in " + in + " -out " + out +
                      (legacy ? " -provider legacy -provider default" : "") + " 2>/dev/null";
    Bytes result;
    // A nonzero exit status leaves the result empty. The caller's data is never empty, so it can
    // take an empty result as a failure.
    if (system(cmd.c_str()) == 0) {
        std::ifstream f(out, std::ios::binary);
        result.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    std::remove(in.c_str());
    std::remove(out.c_str());
    rmdir(dir);
    return result;
}
#endif

TEST(CipherRecords, AgreeWithOpenssl)
{
#ifdef _WIN32
    GTEST_SKIP() << "openssl is a native test peer";
#else
    // The shell returns a nonzero status when the command cannot be found, and the test is then
    // skipped instead of failing.
    if (system("openssl version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no openssl";
    std::mt19937 rng(17);
    // The legacy flag marks single DES and Blowfish, which OpenSSL 3 keeps in its separate legacy
    // provider and which may therefore be unavailable.
    struct {
        const CipherAlgorithm *c;
        const char *alg;
        bool legacy;
    } peers[] = {
        {&cipher_3des_cbc, "des-ede3-cbc", false}, {&cipher_aes128_cbc, "aes-128-cbc", false},
        {&cipher_aes192_cbc, "aes-192-cbc", false}, {&cipher_aes256_cbc, "aes-256-cbc", false},
        {&cipher_des_cbc, "des-cbc", true},         {&cipher_blowfish_cbc, "bf-cbc", true},
    };
    for (auto &p : peers) {
        for (int round = 0; round < 3; round++) {
            // The key and IV have exactly the sizes given by the record, and the data is 1 to 40
            // whole blocks, as CBC without padding requires.
            Bytes key = random_bytes(rng, cipher_key_bytes(p.c));
            Bytes iv = random_bytes(rng, p.c->block_size);
            Bytes data = random_bytes(rng, p.c->block_size * (1 + rng() % 40));
            Bytes ours = run(*p.c, key, iv, data, true);
            Bytes theirs = openssl_enc(p.alg, key, iv, data, false, p.legacy);
            // An empty answer is excused only for the legacy ciphers, and the break drops the
            // remaining rounds for that peer. For the others it falls through and fails the
            // comparison.
            if (theirs.empty() && p.legacy) {
                printf("openssl has no %s here; skipped\n", p.alg);
                break;
            }
            EXPECT_EQ(tohex(ours), tohex(theirs)) << p.alg;
            // The reverse check: openssl decrypts our ciphertext and must get back the original
            // data.
            EXPECT_EQ(openssl_enc(p.alg, key, iv, ours, true, p.legacy), data) << p.alg;
        }
    }
#endif
}

}  // namespace
