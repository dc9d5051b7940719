// RSA: SSH-2 keys and signatures, the SSH-1 operations, and cross-checks
// with openssl and ssh-keygen on freshly made keys.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "crypto/bignum.h"
#include "crypto/hash.h"
#include "crypto/pubkey.h"
#include "crypto/random_pool.h"
#include "peer_tools.h"
#include "quiet_pool.h"
#include "test_keys.h"
#include "util/misc.h"
#include "wire_forms.h"

namespace {

using wire::Bytes;

// The numbers of one key as hexadecimal text, so that a test can copy a good key and spoil a
// single part. iqmp is the inverse of q modulo p and therefore depends on which prime is called p.
struct RsaParts {
    std::string n, e, d, p, q, iqmp;
};

RsaParts fixed_parts()
{
    // Positional initialisation: the order has to follow the fields of RsaParts, or the numbers
    // change places without a compile error.
    return {test_keys::rsa_n, test_keys::rsa_e, test_keys::rsa_d,
            test_keys::rsa_p, test_keys::rsa_q, test_keys::rsa_iqmp};
}

// SSH-2 order, exponent before modulus. The name can be replaced to build blobs that must be
// refused.
Bytes public_blob(const RsaParts &k, const std::string &name = "ssh-rsa")
{
    Bytes b;
    wire::put_string(b, name);
    wire::put_mpint(b, k.e);
    wire::put_mpint(b, k.n);
    return b;
}

Bytes private_blob(const RsaParts &k)
{
    Bytes b;
    wire::put_mpint(b, k.d);
    wire::put_mpint(b, k.p);
    wire::put_mpint(b, k.q);
    wire::put_mpint(b, k.iqmp);
    return b;
}

// Returns null when the key is refused, which RefusedKeys relies on. Otherwise the caller owns the
// key and gives it back through release_key.
RsaKey *load(const RsaParts &k)
{
    Bytes pub = public_blob(k), priv = private_blob(k);
    return static_cast<RsaKey *>(rsa_algorithm.key_from_blobs(pub.data(), static_cast<int>(pub.size()), priv.data(),
                                                              static_cast<int>(priv.size())));
}

// Takes over the string and frees it. Null becomes the text "(null)", so a failed call shows up as
// a mismatch instead of a crash.
std::string take_text(char *s)
{
    std::string r = s ? s : "(null)";
    safe_free(s);
    return r;
}

// In take_blob(f(&len), len) the two arguments are evaluated in no fixed order, so an int passed
// by value could be copied before f sets it. The reference delays the read until the body runs. A
// null blob gives an empty result, whatever len holds.
Bytes take_blob(unsigned char *b, const int &len)  // len read after the call that sets it
{
    Bytes r(b, b + (b ? len : 0));
    safe_free(b);
    return r;
}

// An empty result means that no signature was made; a real one holds at least the algorithm name.
Bytes sign(RsaKey *key, const std::string &msg)
{
    int len = 0;
    unsigned char *sig = rsa_algorithm.make_signature(key, reinterpret_cast<const unsigned char *>(msg.data()),
                                                      static_cast<int>(msg.size()), &len);
    return take_blob(sig, len);
}

int check(RsaKey *key, const Bytes &sig, const std::string &msg)
{
    return rsa_algorithm.check_signature(key, sig.data(), static_cast<int>(sig.size()),
                                         reinterpret_cast<const unsigned char *>(msg.data()),
                                         static_cast<int>(msg.size()));
}

// Wraps a bare integer as an SSH-2 signature: 4 bytes of length, the 7 of "ssh-rsa" and 4 more of
// length, so the integer starts at offset 15. Tests use it to present integers that sign would not
// produce.
Bytes sig_blob(const Bytes &integer)
{
    Bytes b;
    wire::put_string(b, std::string("ssh-rsa"));
    wire::put_string(b, integer);
    return b;
}

std::string md5_colons(const Bytes &data)
{
    Md5State s;
    unsigned char d[16];
    md5_init(&s);
    md5_update(&s, data.data(), data.size());
    md5_final(d, &s);
    std::string out;
    char t[4];
    for (int i = 0; i < 16; i++) {
        // A colon goes before each pair but the first, and t holds the longest piece, ":ff" with
        // its terminator.
        snprintf(t, sizeof t, i ? ":%02x" : "%02x", d[i]);
        out += t;
    }
    return out;
}

// The caller frees the result with bignum_free.
Bignum bn(const std::string &hex)
{
    Bytes b = wire::bytes_of_hex(hex);
    return bignum_from_big_endian(b.data(), b.size());
}

TEST(Rsa, BlobsTextsAndDeterministicSignature)
{
    RsaParts k = fixed_parts();
    RsaKey *key = load(k);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(rsa_verify(key), 1);

    int len;
    EXPECT_EQ(take_blob(rsa_algorithm.make_public_blob(key, &len), len), public_blob(k));
    EXPECT_EQ(take_blob(rsa_algorithm.make_private_blob(key, &len), len), private_blob(k));
    // The cache text puts the exponent first, both numbers in hex without leading zeros. Text
    // stored under an existing key would no longer match if this form changed.
    EXPECT_EQ(take_text(rsa_algorithm.cache_text(key)), std::string("0x10001,0x") + k.n);
    EXPECT_EQ(take_text(rsa_algorithm.fingerprint_text(key)), "ssh-rsa 1024 " + md5_colons(public_blob(k)));
    Bytes pub = public_blob(k);
    EXPECT_EQ(rsa_algorithm.blob_bits(pub.data(), static_cast<int>(pub.size())), 1024);
    EXPECT_STREQ(rsa_algorithm.name, "ssh-rsa");
    EXPECT_STREQ(rsa_algorithm.cache_type, "rsa2");

    Bytes sig = sign(key, "hello, world");
    EXPECT_EQ(sig, sig_blob(wire::magnitude(test_keys::rsa_sig_hello)));  // what openssl made
    EXPECT_EQ(sign(key, "hello, world"), sig);
    EXPECT_EQ(check(key, sig, "hello, world"), 1);
    EXPECT_EQ(check(key, sig, "hello, world!"), 0);
    // One flipped bit in three places: the first byte of the name's length, the first byte of the
    // integer's length (4 + 7 = 11), and the last byte of the integer. The first two make lengths
    // far beyond the blob, and the third a wrong number.
    for (size_t i : {size_t(0), size_t(11), sig.size() - 1}) {
        Bytes bad = sig;
        bad[i] ^= 1;
        EXPECT_EQ(check(key, bad, "hello, world"), 0) << i;
    }
    // A signature integer with a leading zero byte, or wider than the
    // modulus, is read safely.
    Bytes padded = wire::magnitude(test_keys::rsa_sig_hello);
    padded.insert(padded.begin(), 0);
    EXPECT_EQ(check(key, sig_blob(padded), "hello, world"), 1);
    Bytes wide(300, 0xFF);
    EXPECT_EQ(check(key, sig_blob(wide), "hello, world"), 0);
    // Ten bytes end inside the name, after its length and six of its seven letters.
    EXPECT_EQ(check(key, Bytes(sig.begin(), sig.begin() + 10), "hello, world"), 0);

    // The public key alone verifies but cannot sign.
    void *pubkey = rsa_algorithm.key_from_public_blob(pub.data(), static_cast<int>(pub.size()));
    ASSERT_NE(pubkey, nullptr);
    EXPECT_EQ(check(static_cast<RsaKey *>(pubkey), sig, "hello, world"), 1);
    // Without a private exponent the signing call gives no blob, which sign turns into an empty
    // vector.
    EXPECT_EQ(sign(static_cast<RsaKey *>(pubkey), "x"), Bytes());
    rsa_algorithm.release_key(pubkey);
    rsa_algorithm.release_key(key);
}

TEST(Rsa, FullBlobRoundTrip)
{
    RsaParts k = fixed_parts();
    Bytes full;
    // This form has its own order, n, e, d, iqmp, p, q, unlike the private blob, where iqmp comes
    // last.
    for (const std::string *h : {&k.n, &k.e, &k.d, &k.iqmp, &k.p, &k.q})
        wire::put_mpint(full, *h);
    full.push_back(0x42);  // whatever follows stays for the caller
    const unsigned char *cursor = full.data();
    int left = static_cast<int>(full.size());
    // The cursor and the count are passed by address and moved past the key, so the one byte added
    // above is what remains.
    RsaKey *key = static_cast<RsaKey *>(rsa_algorithm.key_from_full_blob(&cursor, &left));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(*cursor, 0x42);
    EXPECT_EQ(sign(key, "hello, world"), sig_blob(wire::magnitude(test_keys::rsa_sig_hello)));

    // With no buffer the call only reports the size it needs. The extra byte in full is not part
    // of the key, hence the 1 taken off.
    int need = rsa_algorithm.key_to_full_blob(key, nullptr, 0);
    EXPECT_EQ(need, static_cast<int>(full.size()) - 1);
    Bytes out(static_cast<size_t>(need) + 4, 0xEE);
    // One byte too few still returns the full size, so a caller has to compare the result with its
    // buffer before using the contents. The 0xEE filling shows whether anything was written.
    EXPECT_EQ(rsa_algorithm.key_to_full_blob(key, out.data(), need - 1), need);
    EXPECT_EQ(out[0], 0xEE);  // too small: nothing written
    EXPECT_EQ(rsa_algorithm.key_to_full_blob(key, out.data(), need), need);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + need), Bytes(full.begin(), full.end() - 1));
    rsa_algorithm.release_key(key);

    // Tries lengths 0, 37, 74 and so on, which end in different fields; any incomplete key has to
    // give null. Cursor and count are set anew each time because the call may move them.
    for (size_t cut = 0; cut < full.size() - 1; cut += 37) {
        cursor = full.data();
        left = static_cast<int>(cut);
        EXPECT_EQ(rsa_algorithm.key_from_full_blob(&cursor, &left), nullptr) << cut;
    }
}

TEST(Rsa, RefusedKeys)
{
    RsaParts k = fixed_parts();
    // Refused keys pass null to release_key, so that function has to accept it.
    auto from_pub = [](const Bytes &b) {
        void *key = rsa_algorithm.key_from_public_blob(b.data(), static_cast<int>(b.size()));
        bool ok = key != nullptr;
        rsa_algorithm.release_key(key);
        return ok;
    };
    EXPECT_TRUE(from_pub(public_blob(k)));
    // One letter more, one fewer and another algorithm: the name has to match in length as well as
    // in content.
    EXPECT_FALSE(from_pub(public_blob(k, "ssh-rsaa")));
    EXPECT_FALSE(from_pub(public_blob(k, "ssh-rs")));
    EXPECT_FALSE(from_pub(public_blob(k, "ssh-dss")));
    Bytes pub = public_blob(k);
    EXPECT_FALSE(from_pub(Bytes(pub.begin(), pub.end() - 1)));  // modulus cut short
    Bytes lying = pub;
    // Turns the length 7 into 255, more than the whole blob holds. The parser has to compare it
    // with what is left before reading.
    lying[3] = 0xFF;  // name length beyond the blob
    EXPECT_FALSE(from_pub(lying));
    EXPECT_EQ(rsa_algorithm.blob_bits(lying.data(), static_cast<int>(lying.size())), 0);

    RsaParts small_e = k;
    // An exponent of 1 would leave each message unchanged. 3 is the smallest one accepted, as
    // checked next.
    small_e.e = "1";
    EXPECT_FALSE(from_pub(public_blob(small_e)));
    small_e.e = "3";
    EXPECT_TRUE(from_pub(public_blob(small_e)));
    RsaParts small_n = k;
    small_n.n = k.n.substr(0, 127);  // 508 bits
    EXPECT_FALSE(from_pub(public_blob(small_n)));

    // Private parts that do not fit together.
    RsaParts swapped = k;
    // iqmp stays as it was and so still belongs to the old order of the primes.
    std::swap(swapped.p, swapped.q);  // p * q is still n, but p < q
    RsaKey *key = load(swapped);
    EXPECT_EQ(key, nullptr);
    RsaParts wrong_d = k;
    // Swaps the last digit for another odd one, so d keeps its size and stays odd, and only its
    // relation to e and the primes is broken.
    wrong_d.d.back() = wrong_d.d.back() == '1' ? '3' : '1';
    EXPECT_EQ(load(wrong_d), nullptr);
    RsaParts wrong_iqmp = k;
    wrong_iqmp.iqmp = "2";
    EXPECT_EQ(load(wrong_iqmp), nullptr);
    RsaParts unit_p = k;
    unit_p.p = "1";
    // The product is still n, so multiplying the factors is not enough to find this key out.
    unit_p.q = k.n;
    EXPECT_EQ(load(unit_p), nullptr);
    RsaParts zero_p = k;
    // A zero factor would be a zero modulus in arithmetic modulo p; loading has to end in null
    // before that.
    zero_p.p = "0";
    EXPECT_EQ(load(zero_p), nullptr);
    Bytes priv = private_blob(k);
    Bytes pubb = public_blob(k);
    EXPECT_EQ(rsa_algorithm.key_from_blobs(pubb.data(), static_cast<int>(pubb.size()), priv.data(),
                                           static_cast<int>(priv.size()) - 3),
              nullptr);
}

TEST(Rsa, BlindedPrivateOperation)
{
    RsaKey *key = load(fixed_parts());
    ASSERT_NE(key, nullptr);
    // Blinding must cancel out completely, so the result has to equal the plain power m^d mod n
    // for small and larger inputs alike.
    for (const char *m : {"2", "123456789abcdef", "c8d1bd04a0e3708f38e330e08f5c496c"}) {
        Bignum mm = bn(m);
        Bignum want = bignum_mod_pow(mm, key->private_exponent, key->modulus);
        // The result belongs to the caller, while mm and the key stay untouched by the comparison
        // and are freed separately.
        Bignum got = rsa_decrypt(mm, key);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(bignum_compare(want, got), 0) << m;
        bignum_free(mm);
        bignum_free(want);
        bignum_free(got);
    }
    rsa_algorithm.release_key(key);
}

// Builds the SSH-1 form: a 32-bit stated size, then each number as a 16-bit count of bits and its
// bytes. stated is written as given, so a test can make it disagree with the real modulus.
Bytes ssh1_key_data(const RsaParts &k, bool modulus_first, unsigned stated)
{
    Bytes out;
    wire::put_u32(out, stated);
    auto put1 = [&](const std::string &hex) {
        Bytes m = wire::magnitude(hex);
        unsigned bits = static_cast<unsigned>(m.size() * 8);
        // Starts from eight bits per byte and takes one off for each leading zero bit. For 0x10001
        // that is 24 - 7 = 17; a 1024-bit modulus has its top bit set and loses none. An empty
        // number ends the loop at once with a count of 0.
        for (unsigned char top = m.empty() ? 0 : m[0]; top && !(top & 0x80); top <<= 1)
            bits--;
        out.push_back(static_cast<unsigned char>(bits >> 8));
        out.push_back(static_cast<unsigned char>(bits));
        out.insert(out.end(), m.begin(), m.end());
    };
    put1(modulus_first ? k.n : k.e);
    put1(modulus_first ? k.e : k.n);
    return out;
}

TEST(Rsa, Ssh1KeyData)
{
    RsaParts k = fixed_parts();
    for (int order : {RSA_EXPONENT_FIRST, RSA_MODULUS_FIRST}) {
        // States 1023 for a modulus of 1024 bits. The key has to keep the stated number, while its
        // fingerprint and blob use the real one.
        Bytes data = ssh1_key_data(k, order == RSA_MODULUS_FIRST, 1023);
        // A byte beyond the key, which must not be counted in the length returned.
        data.push_back(0x99);
        RsaKey key;
        const unsigned char *mod_at = nullptr;
        int used = rsa_make_key(data.data(), static_cast<int>(data.size()), &key, &mod_at, order);
        ASSERT_EQ(used, static_cast<int>(data.size()) - 1);
        EXPECT_EQ(key.stated_bits, 1023u);
        EXPECT_EQ(key.modulus_bytes, 128u);
        EXPECT_EQ(Bytes(mod_at, mod_at + 128), wire::magnitude(k.n));
        EXPECT_EQ(key.private_exponent, nullptr);
        // Without a key to fill, the call only measures the data and has to give the same length.
        EXPECT_EQ(rsa_make_key(data.data(), static_cast<int>(data.size()), nullptr, nullptr, order), used);

        std::vector<char> text(static_cast<size_t>(rsa_string_length(&key)));
        rsa_format_string(text.data(), &key);
        EXPECT_EQ(std::string(text.data()), "0x10001,0x" + k.n);
        // The reported length includes the terminator, so a buffer of exactly that size is enough.
        EXPECT_EQ(strlen(text.data()) + 1, text.size());

        int blen;
        Bytes blob = take_blob(rsa_public_blob_ssh1(&key, &blen), blen);
        // The exponent comes first here whichever order the key was read in, and the size is the
        // true 1024.
        Bytes want = ssh1_key_data(k, false, 1024);
        EXPECT_EQ(blob, want);

        // SSH-1 fingerprint: MD5 of the modulus then the exponent, bare.
        Bytes both = wire::concat({wire::magnitude(k.n), wire::magnitude(k.e)});
        std::string fp = "1024 " + md5_colons(both);
        char buf[200];
        rsa_ssh1_fingerprint(buf, sizeof buf, &key);
        EXPECT_EQ(std::string(buf), fp);
        key.comment = dup_string("me@host");
        rsa_ssh1_fingerprint(buf, sizeof buf, &key);
        EXPECT_EQ(std::string(buf), fp + " me@host");
        // Room for the fingerprint, a space, "me" and the terminator: the comment is cut and the
        // text still ends properly.
        rsa_ssh1_fingerprint(buf, fp.size() + 4, &key);
        EXPECT_EQ(std::string(buf), fp + " me");
        // Five characters and the terminator, so only the size and its space fit.
        rsa_ssh1_fingerprint(buf, 6, &key);
        EXPECT_EQ(std::string(buf), "1024 ");
        // Frees the copied comment along with the numbers and sets the pointers to null, so the
        // same key can be filled again.
        rsa_free_key(&key);
        EXPECT_EQ(key.modulus, nullptr);
        EXPECT_EQ(key.comment, nullptr);

        // The cuts fall in the stated size (0 and 3), in the first bit count (5), in the modulus
        // in either order (70), and one byte before the end of the second number, as the size
        // includes the extra byte.
        for (size_t cut : {size_t(0), size_t(3), size_t(5), size_t(70), data.size() - 2})
            EXPECT_EQ(rsa_make_key(data.data(), static_cast<int>(cut), &key, nullptr, order), 0) << cut;
    }

    // Refused keys: small modulus, exponent below 3.
    RsaParts small = k;
    small.e = "2";
    Bytes data = ssh1_key_data(small, true, 1024);
    RsaKey key;
    EXPECT_EQ(rsa_make_key(data.data(), static_cast<int>(data.size()), &key, nullptr, RSA_MODULUS_FIRST), 0);

    // The private exponent, bounded by the data.
    Bytes d;
    Bytes dm = wire::magnitude(k.d);
    // The count 0x0400 is 1024 bits, which makes 128 bytes to read.
    d.push_back(0x04);
    d.push_back(0x00);
    d.insert(d.end(), dm.begin(), dm.end());
    data = ssh1_key_data(k, true, 1024);
    // The public half is read first; rsa_make_private then adds the exponent to the same key.
    ASSERT_GT(rsa_make_key(data.data(), static_cast<int>(data.size()), &key, nullptr, RSA_MODULUS_FIRST), 0);
    // One byte short gives 0 and leaves the key fit for the full attempt that follows.
    EXPECT_EQ(rsa_make_private(d.data(), static_cast<int>(d.size()) - 1, &key), 0);
    EXPECT_EQ(rsa_make_private(d.data(), static_cast<int>(d.size()), &key), static_cast<int>(d.size()));
    Bignum want = bn(k.d);
    EXPECT_EQ(bignum_compare(key.private_exponent, want), 0);
    bignum_free(want);
    rsa_free_key(&key);
}

TEST(Rsa, SessionKeyEncryption)
{
    // Encryption draws its padding from the pool, and a draw would start an idle pool by itself.
    // Starting it here first keeps the user's seed file out of the test.
    start_quiet_pool();
    RsaKey *key = load(fixed_parts());
    ASSERT_NE(key, nullptr);
    // 117 is the longest message for 128 bytes: three fixed bytes and at least eight of padding
    // take 11.
    for (int length : {32, 117}) {
        // The data is encrypted in place, so the buffer needs the full width of the modulus, not
        // just the length of the message.
        Bytes buf(128, 0);
        for (int i = 0; i < length; i++)
            buf[static_cast<size_t>(i)] = static_cast<unsigned char>(0xA0 + i);
        // Kept for the comparison, because the call overwrites the buffer.
        Bytes data(buf.begin(), buf.begin() + length);
        ASSERT_EQ(rsa_encrypt(buf.data(), length, key), 1);
        // Exactly modulus_bytes out; decrypting gives 00 02 <non-zero> 00 data.
        Bignum c = bignum_from_big_endian(buf.data(), buf.size());
        Bignum m = rsa_decrypt(c, key);
        Bytes block(128);
        // bignum_get_byte counts from the least significant byte, so index 127 - i gives the block
        // in big-endian order and keeps the leading zero that the number itself does not show.
        for (size_t i = 0; i < 128; i++)
            block[i] = static_cast<unsigned char>(bignum_get_byte(m, 127 - i));
        EXPECT_EQ(block[0], 0);
        EXPECT_EQ(block[1], 2);
        // For 32 bytes the separator is at 95, for 117 at 10, where the padding fills exactly
        // 2..9. A zero within the padding would be taken for the separator and make the message
        // start too early.
        size_t sep = 128 - static_cast<size_t>(length) - 1;
        for (size_t i = 2; i < sep; i++)
            EXPECT_NE(block[i], 0) << i;
        EXPECT_EQ(block[sep], 0);
        EXPECT_EQ(Bytes(block.begin() + static_cast<long>(sep) + 1, block.end()), data);
        bignum_free(c);
        bignum_free(m);
    }
    // No room for the padding: refused and nothing touched.
    Bytes buf(128, 0x5A);
    // 118 bytes would leave only seven for padding.
    EXPECT_EQ(rsa_encrypt(buf.data(), 118, key), 0);
    EXPECT_EQ(rsa_encrypt(buf.data(), 500, key), 0);
    EXPECT_EQ(rsa_encrypt(buf.data(), -1, key), 0);
    EXPECT_EQ(buf, Bytes(128, 0x5A));
    rsa_algorithm.release_key(key);
}

#ifndef _WIN32

// Each letter adds six bits to acc, and a byte is taken from the top as soon as eight are there.
// "TW" gives 19 * 64 + 22 = 1238; shifted right by 4 that is 77, the letter M, with four bits left
// over. Older bits stay in acc, but the cast to one byte drops them.
Bytes base64_decode(const std::string &s)
{
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    Bytes out;
    unsigned acc = 0;
    int bits = 0;
    for (char c : s) {
        size_t v = alphabet.find(c);
        // Skips anything outside the alphabet, including the = padding; the leftover bits at the
        // end are never written out.
        if (v == std::string::npos)
            continue;
        acc = (acc << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<unsigned char>(acc >> bits));
        }
    }
    return out;
}

// A fresh openssl key, its signatures both ways, session-key encryption
// decrypted by openssl, and the fingerprint as ssh-keygen prints it.
TEST(Rsa, CrossCheckWithOpenssl)
{
    if (!peer::have("openssl") || !peer::have("ssh-keygen"))
        GTEST_SKIP() << "openssl or ssh-keygen missing";
    peer::TempDir dir;
    ASSERT_TRUE(dir.ok());
    std::string key_pem = dir.file("key.pem"), pub_pem = dir.file("pub.pem"), out;
    ASSERT_EQ(peer::run("openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out " + key_pem, &out), 0) << out;
    ASSERT_EQ(peer::run("openssl pkey -in " + key_pem + " -pubout -out " + pub_pem), 0);
    ASSERT_EQ(peer::run("openssl pkey -in " + key_pem + " -text -noout", &out), 0);
    auto f = peer::openssl_key_fields(out);

    RsaParts k{f["modulus"], f["publicExponent"], f["privateExponent"], f["prime1"], f["prime2"], f["coefficient"]};
    {
        // Our keys want p > q; swap when openssl made them the other way.
        Bignum p = bn(k.p), q = bn(k.q);
        // The bignums p and q keep their old values when the strings are swapped. The old p is the
        // new q, so the inverse of p modulo q is just the coefficient that the new order needs.
        if (bignum_compare(p, q) < 0) {
            std::swap(k.p, k.q);
            Bignum inv = bignum_mod_inverse(p, q);  // new q^-1 mod new p
            char *h = bignum_to_hex(inv);
            k.iqmp = h;
            safe_free(h);
            bignum_free(inv);
        }
        bignum_free(p);
        bignum_free(q);
    }
    RsaKey *key = load(k);
    ASSERT_NE(key, nullptr);

    std::string msg = "The exchange hash of a session, or any other data.";
    peer::write_file(dir.file("msg"), msg);
    Bytes ours = sign(key, msg);
    // Guards the slice below, which drops the 15 bytes before the integer.
    ASSERT_GT(ours.size(), 15u);
    Bytes sig_int(ours.begin() + 15, ours.end());  // after string "ssh-rsa" and the length
    // openssl wants a signature exactly as wide as the modulus, 256 bytes, so an integer with
    // fewer bytes is filled up with zeros in front.
    while (sig_int.size() < 256)
        sig_int.insert(sig_int.begin(), 0);
    peer::write_file(dir.file("ours.sig"), sig_int);
    EXPECT_EQ(peer::run("openssl dgst -sha1 -verify " + pub_pem + " -signature " + dir.file("ours.sig") + " " +
                            dir.file("msg"),
                        &out),
              0)
        << out;
    ASSERT_EQ(peer::run("openssl dgst -sha1 -sign " + key_pem + " -out " + dir.file("theirs.sig") + " " +
                        dir.file("msg")),
              0);
    Bytes theirs = peer::read_file(dir.file("theirs.sig"));
    EXPECT_EQ(theirs, sig_int);  // PKCS #1 v1.5 has one signature per message
    // Passes the bytes from openssl through our own check, so verification is tested on a
    // signature we did not make.
    EXPECT_EQ(check(key, sig_blob(theirs), msg), 1);

    // Session-key encryption as an SSH-1 server would decrypt it.
    start_quiet_pool();
    // As wide as the 2048-bit modulus, since the 32 bytes are replaced by the whole ciphertext.
    Bytes buf(256, 0);
    for (int i = 0; i < 32; i++)
        buf[static_cast<size_t>(i)] = static_cast<unsigned char>(i * 7 + 1);
    Bytes session(buf.begin(), buf.begin() + 32);
    ASSERT_EQ(rsa_encrypt(buf.data(), 32, key), 1);
    peer::write_file(dir.file("ct"), buf);
    // openssl removes the PKCS #1 padding itself, so its output must be the 32 bytes alone.
    ASSERT_EQ(peer::run("openssl pkeyutl -decrypt -inkey " + key_pem + " -in " + dir.file("ct") + " -out " +
                            dir.file("pt"),
                        &out),
              0)
        << out;
    EXPECT_EQ(peer::read_file(dir.file("pt")), session);

    // Fingerprint and public blob as OpenSSH sees the key.
    ASSERT_EQ(peer::run("ssh-keygen -i -m PKCS8 -f " + pub_pem + " > " + dir.file("key.pub")), 0);
    ASSERT_EQ(peer::run("ssh-keygen -l -E md5 -f " + dir.file("key.pub"), &out), 0);
    std::string fp = take_text(rsa_algorithm.fingerprint_text(key));
    // These 13 characters are the name, the size and two spaces. ssh-keygen puts "MD5:" before the
    // hash, so the rest is cut off and searched for in that form.
    ASSERT_EQ(fp.substr(0, 13), "ssh-rsa 2048 ");
    EXPECT_NE(out.find("2048 MD5:" + fp.substr(13)), std::string::npos) << out << " vs " << fp;
    Bytes pub_file = peer::read_file(dir.file("key.pub"));
    std::string line(pub_file.begin(), pub_file.end());
    // The blob is the second word of the line. It may end at a space or at the newline, depending
    // on whether a comment follows.
    size_t sp1 = line.find(' '), sp2 = line.find_first_of(" \n", sp1 + 1);
    Bytes openssh_blob = base64_decode(line.substr(sp1 + 1, sp2 - sp1 - 1));
    int len;
    EXPECT_EQ(take_blob(rsa_algorithm.make_public_blob(key, &len), len), openssh_blob);
    rsa_algorithm.release_key(key);
}

#endif

}  // namespace
