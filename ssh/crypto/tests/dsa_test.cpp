// DSA: "ssh-dss" keys, the deterministic nonce (pinned by an independent
// model), signature checks, and cross-checks with openssl and ssh-keygen.
#include <gtest/gtest.h>

#include <string>

#include "crypto/bignum.h"
#include "crypto/hash.h"
#include "crypto/pubkey.h"
#include "peer_tools.h"
#include "test_keys.h"
#include "util/misc.h"
#include "wire_forms.h"

namespace {

using wire::Bytes;

// Numbers are kept as hex digits without a prefix, which lets a test alter a key by editing text.
// The field order matters to the brace initialisers: y comes before x.
struct DsaParts {
    std::string p, q, g, y, x;
};

DsaParts fixed_parts()
{
    return {test_keys::dsa_p, test_keys::dsa_q, test_keys::dsa_g, test_keys::dsa_y, test_keys::dsa_x};
}

// The name is a parameter so that a blob with valid numbers can carry a wrong algorithm name.
Bytes public_blob(const DsaParts &k, const std::string &name = "ssh-dss")
{
    Bytes b;
    wire::put_string(b, name);
    for (const std::string *h : {&k.p, &k.q, &k.g, &k.y})
        wire::put_mpint(b, *h);
    return b;
}

// Holds x alone; RefusedKeys appends the optional hash to this same form.
Bytes private_blob(const DsaParts &k)
{
    Bytes b;
    wire::put_mpint(b, k.x);
    return b;
}

// Gives null when the key is refused. Otherwise the caller owns the key and hands it to
// release_key.
DsaKey *load(const DsaParts &k, const Bytes &priv)
{
    Bytes pub = public_blob(k);
    return static_cast<DsaKey *>(dsa_algorithm.key_from_blobs(pub.data(), static_cast<int>(pub.size()), priv.data(),
                                                              static_cast<int>(priv.size())));
}

DsaKey *load(const DsaParts &k)
{
    return load(k, private_blob(k));
}

// Callers pass the make_... call and len as arguments of one call, and C++ does not fix which is
// evaluated first. A reference is read only in the body, after both; a copy could hold the old
// value. A null b gives empty Bytes and len is ignored.
Bytes take_blob(unsigned char *b, const int &len)  // len read after the call that sets it
{
    Bytes r(b, b + (b ? len : 0));
    safe_free(b);
    return r;
}

// Null turns into a visible text, so a missing result fails the comparison instead of crashing the
// string constructor.
std::string take_text(char *s)
{
    std::string r = s ? s : "(null)";
    safe_free(s);
    return r;
}

// Returns empty Bytes if no signature is made, as happens with a key that has no private part.
Bytes sign(DsaKey *key, const std::string &msg)
{
    int len = 0;
    unsigned char *sig = dsa_algorithm.make_signature(key, reinterpret_cast<const unsigned char *>(msg.data()),
                                                      static_cast<int>(msg.size()), &len);
    return take_blob(sig, len);
}

int check(DsaKey *key, const Bytes &sig, const std::string &msg)
{
    return dsa_algorithm.check_signature(key, sig.data(), static_cast<int>(sig.size()),
                                         reinterpret_cast<const unsigned char *>(msg.data()),
                                         static_cast<int>(msg.size()));
}

// The layout is 4 + 7 bytes for the name and 4 + 40 for r and s, 55 in all.
Bytes sig_blob(const Bytes &rs)
{
    Bytes b;
    wire::put_string(b, std::string("ssh-dss"));
    wire::put_string(b, rs);
    return b;
}

// r and s are the last 40 bytes, so this fits the 55-byte form as well as the bare one. A shorter
// blob would put the start before the buffer.
Bytes raw_rs(const Bytes &blob)
{
    return Bytes(blob.end() - 40, blob.end());
}

// release_key also runs for refused keys, so it has to accept null. Afterwards only the pointer's
// value is tested.
bool public_ok(const Bytes &b)
{
    void *key = dsa_algorithm.key_from_public_blob(b.data(), static_cast<int>(b.size()));
    dsa_algorithm.release_key(key);
    return key != nullptr;
}

std::string hex_of(const Bytes &b)
{
    static const char d[] = "0123456789abcdef";
    std::string s;
    for (unsigned char c : b) {
        s += d[c >> 4];
        s += d[c & 15];
    }
    return s;
}

TEST(Dsa, DeterministicSignatureAndChecks)
{
    DsaParts k = fixed_parts();
    DsaKey *key = load(k);
    ASSERT_NE(key, nullptr);

    Bytes sig = sign(key, "hello, world");
    ASSERT_EQ(sig.size(), 55u);
    EXPECT_EQ(sig, sig_blob(wire::bytes_of_hex(test_keys::dsa_sig_hello)));  // the model's r and s
    EXPECT_EQ(sign(key, "hello, world"), sig);
    Bytes other = sign(key, "hello, world.");
    // The 20 bytes from 40 to 20 before the end are r. r depends on the message only through the
    // nonce, so a different r shows that the nonce changed too.
    EXPECT_NE(Bytes(other.end() - 40, other.end() - 20), Bytes(sig.end() - 40, sig.end() - 20));  // new r

    EXPECT_EQ(check(key, sig, "hello, world"), 1);
    EXPECT_EQ(check(key, raw_rs(sig), "hello, world"), 1);  // the bare 40-byte form
    EXPECT_EQ(check(key, sig, "hello, world!"), 0);
    // One flipped bit in each region: 0 is in the name's length, 4 is the first letter of the
    // name, 15 the first byte of r and 54 the last byte of s.
    for (size_t i : {size_t(0), size_t(4), size_t(15), size_t(54)}) {
        Bytes bad = sig;
        bad[i] ^= 0x10;
        EXPECT_EQ(check(key, bad, "hello, world"), 0) << i;
    }
    // 54 bytes match neither the 55-byte form nor the bare 40-byte one.
    EXPECT_EQ(check(key, Bytes(sig.begin(), sig.end() - 1), "hello, world"), 0);
    Bytes wrong_name = sig;
    // The name fills bytes 4 to 10, so this changes its last letter and leaves every length
    // correct.
    wrong_name[10] = 'x';
    EXPECT_EQ(check(key, wrong_name, "hello, world"), 0);

    // r and s must both lie in 1..q-1.
    Bytes q = wire::magnitude(k.q);
    // At exactly 20 bytes, q can take the place of r or s without padding.
    ASSERT_EQ(q.size(), 20u);
    Bytes rs = raw_rs(sig);
    Bytes zero(20, 0);
    // Builds the bare 40-byte form, already accepted above, so the refusals below come from the
    // values and not from the framing.
    auto with = [&](const Bytes &r, const Bytes &s) { return wire::concat({r, s}); };
    Bytes r(rs.begin(), rs.begin() + 20), s(rs.begin() + 20, rs.end());
    EXPECT_EQ(check(key, with(zero, s), "hello, world"), 0);
    EXPECT_EQ(check(key, with(r, zero), "hello, world"), 0);
    EXPECT_EQ(check(key, with(q, s), "hello, world"), 0);
    EXPECT_EQ(check(key, with(r, q), "hello, world"), 0);
    EXPECT_EQ(check(key, with(zero, zero), "hello, world"), 0);

    // An all-null key must be refused before any arithmetic. It lives on the stack and is never
    // given to release_key.
    DsaKey no_p = {};
    EXPECT_EQ(check(&no_p, sig, "hello, world"), 0);
    dsa_algorithm.release_key(key);
}

TEST(Dsa, BlobsAndTexts)
{
    DsaParts k = fixed_parts();
    DsaKey *key = load(k);
    ASSERT_NE(key, nullptr);
    int len;
    EXPECT_EQ(take_blob(dsa_algorithm.make_public_blob(key, &len), len), public_blob(k));
    EXPECT_EQ(take_blob(dsa_algorithm.make_private_blob(key, &len), len), private_blob(k));
    EXPECT_EQ(take_text(dsa_algorithm.cache_text(key)), "0x" + k.p + ",0x" + k.q + ",0x" + k.g + ",0x" + k.y);

    Bytes pub = public_blob(k);
    Md5State m;
    unsigned char d[16];
    md5_init(&m);
    md5_update(&m, pub.data(), pub.size());
    md5_final(d, &m);
    // The expected text is the name, the bit count and the MD5 of the whole public blob as
    // colon-separated hex pairs.
    std::string want = "ssh-dss 1024 ";
    for (int i = 0; i < 16; i++)
        want += (i ? ":" : "") + hex_of(Bytes(d + i, d + i + 1));
    EXPECT_EQ(take_text(dsa_algorithm.fingerprint_text(key)), want);
    EXPECT_EQ(dsa_algorithm.blob_bits(pub.data(), static_cast<int>(pub.size())), 1024);
    EXPECT_STREQ(dsa_algorithm.name, "ssh-dss");
    EXPECT_STREQ(dsa_algorithm.cache_type, "dss");

    Bytes full;
    // The full blob is p, q, g, y, x as mpints, with no algorithm name in front.
    for (const std::string *h : {&k.p, &k.q, &k.g, &k.y, &k.x})
        wire::put_mpint(full, *h);
    // A null buffer of size 0 only asks for the length; the second call writes into a buffer of
    // that size.
    int need = dsa_algorithm.key_to_full_blob(key, nullptr, 0);
    ASSERT_EQ(need, static_cast<int>(full.size()));
    Bytes out(full.size());
    dsa_algorithm.key_to_full_blob(key, out.data(), need);
    EXPECT_EQ(out, full);
    // key_from_full_blob consumes its input through both pointers, so left reaches 0 once x has
    // been read.
    const unsigned char *cursor = full.data();
    int left = need;
    void *again = dsa_algorithm.key_from_full_blob(&cursor, &left);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(left, 0);
    // Signatures are deterministic, so equal ones show that the private x survived the round trip.
    EXPECT_EQ(sign(static_cast<DsaKey *>(again), "hello, world"), sign(key, "hello, world"));
    dsa_algorithm.release_key(again);
    // The successful call moved both variables, so they are set again. One byte less cuts the end
    // off x.
    cursor = full.data();
    left = need - 1;
    EXPECT_EQ(dsa_algorithm.key_from_full_blob(&cursor, &left), nullptr);

    // A public key verifies and cannot sign.
    void *pk = dsa_algorithm.key_from_public_blob(pub.data(), static_cast<int>(pub.size()));
    ASSERT_NE(pk, nullptr);
    EXPECT_EQ(check(static_cast<DsaKey *>(pk), sign(key, "abc"), "abc"), 1);
    EXPECT_EQ(sign(static_cast<DsaKey *>(pk), "abc"), Bytes());
    dsa_algorithm.release_key(pk);
    dsa_algorithm.release_key(key);
}

TEST(Dsa, RefusedKeys)
{
    DsaParts k = fixed_parts();
    EXPECT_TRUE(public_ok(public_blob(k)));
    // One letter too many, one too few, and another algorithm's name: the name has to match
    // exactly.
    EXPECT_FALSE(public_ok(public_blob(k, "ssh-dssx")));
    EXPECT_FALSE(public_ok(public_blob(k, "ssh-ds")));
    EXPECT_FALSE(public_ok(public_blob(k, "ssh-rsa")));
    Bytes pub = public_blob(k);
    EXPECT_FALSE(public_ok(Bytes(pub.begin(), pub.end() - 1)));
    // The name takes 11 bytes and p's length 4, so 30 bytes end 15 bytes into p.
    EXPECT_EQ(dsa_algorithm.blob_bits(pub.data(), 30), 0);

    // A negative mpint (top bit set, no zero byte in front).
    Bytes neg;
    wire::put_string(neg, std::string("ssh-dss"));
    // put_string writes the magnitude as it is, whereas an mpint needs a zero byte in front when
    // the top bit is set.
    wire::put_string(neg, wire::magnitude(k.p));  // p's top byte has its high bit set
    for (const std::string *h : {&k.q, &k.g, &k.y})
        wire::put_mpint(neg, *h);
    ASSERT_TRUE(wire::magnitude(k.p)[0] & 0x80);
    EXPECT_FALSE(public_ok(neg));

    std::string pm1 = k.p;
    // An odd last digit can be lowered as a character without a borrow: '1' becomes '0' and 'b'
    // becomes 'a'. The character before 'a' is no digit, but 'a' is even and cannot end p.
    pm1.back() = static_cast<char>(pm1.back() - 1);  // p is odd: last digit drops by one
    std::string pm1_ok = pm1;
    struct {
        // A pointer to member names the field that a row replaces. The rows mark the edges: p - 1
        // passes as y while p and 1 do not, and q fails with one hex digit more or less.
        std::string DsaParts::*field;
        std::string value;
        bool ok;
    } cases[] = {
        {&DsaParts::g, "1", false},       {&DsaParts::g, "0", false},   {&DsaParts::g, k.p, false},
        {&DsaParts::g, "2", true},        {&DsaParts::y, pm1_ok, true}, {&DsaParts::y, k.p, false},
        {&DsaParts::y, "1", false},       {&DsaParts::q, k.q + "1", false},
        {&DsaParts::q, k.q.substr(1), false},  // 156 bits
    };
    for (auto &c : cases) {
        // Starts from the good key each time, so exactly one field differs.
        DsaParts m = k;
        m.*c.field = c.value;
        EXPECT_EQ(public_ok(public_blob(m)), c.ok) << c.value;
    }

    // Private blobs: the optional SHA-1 of p, q, g must match; y must be g^x.
    Sha1State s;
    unsigned char h[20];
    sha1_init(&s);
    Bytes pqg;
    for (const std::string *v : {&k.p, &k.q, &k.g})
        wire::put_mpint(pqg, *v);
    // The hash covers the three mpints with their length prefixes, but neither the name nor y.
    sha1_update(&s, pqg.data(), pqg.size());
    sha1_final(&s, h);
    Bytes with_hash = private_blob(k);
    wire::put_string(with_hash, Bytes(h, h + 20));
    DsaKey *key = load(k, with_hash);
    EXPECT_NE(key, nullptr);
    dsa_algorithm.release_key(key);
    // A single wrong bit in the hash is enough to refuse the key.
    with_hash.back() ^= 1;
    EXPECT_EQ(load(k, with_hash), nullptr);
    DsaParts wrong_x = k;
    // The public blob still carries the old y, which no longer equals g^x.
    wrong_x.x = "1234567";
    EXPECT_EQ(load(wrong_x), nullptr);
    // Three bytes are too few even for x's 4-byte length.
    EXPECT_EQ(load(k, Bytes{0, 0, 0}), nullptr);
}

#ifndef _WIN32

// r and s of the deterministic nonce, computed by Python from the formula.
const char *kNonceModel = R"PY(
import hashlib, sys
p, q, g, x = (int(v, 16) for v in sys.argv[1:5])
msg = bytes.fromhex(sys.argv[5])
def mpint(v):
    b = v.to_bytes((v.bit_length() + 8) // 8, 'big')
    return len(b).to_bytes(4, 'big') + b
h = hashlib.sha1(msg).digest()
h1 = hashlib.sha512(b"DSA deterministic k generator\0" + mpint(x)).digest()
h2 = hashlib.sha512(h1 + h).digest()
k = int.from_bytes(h2, 'big') % q
r = pow(g, k, p) % q
s = pow(k, -1, q) * (x * r + int.from_bytes(h, 'big')) % q
print(format(r, '040x') + format(s, '040x'))
)PY";

// DER wants the shortest signed form, so zeros go unless the next byte has its top bit set, and
// one is added in front of a set top bit: 00 7f becomes 7f, 00 8f stays, 8f becomes 00 8f. v must
// not be empty.
Bytes der_integer(Bytes v)
{
    while (v.size() > 1 && v[0] == 0 && !(v[1] & 0x80))
        v.erase(v.begin());
    if (v[0] & 0x80)
        v.insert(v.begin(), 0);
    Bytes out = {0x02, static_cast<unsigned char>(v.size())};
    out.insert(out.end(), v.begin(), v.end());
    return out;
}

// Each integer takes at most 2 + 21 bytes, so the body is at most 46 and its length fits DER's
// one-byte form.
Bytes der_signature(const Bytes &rs)
{
    Bytes body = wire::concat({der_integer(Bytes(rs.begin(), rs.begin() + 20)), der_integer(Bytes(rs.begin() + 20, rs.end()))});
    Bytes out = {0x30, static_cast<unsigned char>(body.size())};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// r || s, 20 bytes each, from openssl's DER signature.
Bytes rs_of_der(const Bytes &der)
{
    Bytes out;
    // Skips the sequence's tag and one-byte length.
    size_t pos = 2;
    for (int i = 0; i < 2 && pos + 2 <= der.size(); i++) {
        size_t len = der[pos + 1];
        Bytes v(der.begin() + static_cast<long>(pos) + 2, der.begin() + static_cast<long>(pos + 2 + len));
        // Brings each number to 20 bytes: a 21-byte value loses its leading sign zero, and a
        // 19-byte one gains a zero in front.
        while (v.size() > 20)
            v.erase(v.begin());
        while (v.size() < 20)
            v.insert(v.begin(), 0);
        out.insert(out.end(), v.begin(), v.end());
        pos += 2 + len;
    }
    return out;
}

TEST(Dsa, CrossCheckWithOpensslAndModel)
{
    if (!peer::have("openssl") || !peer::have("ssh-keygen") || access("/usr/bin/python3", X_OK) != 0)
        GTEST_SKIP() << "openssl, ssh-keygen or python3 missing";
    peer::TempDir dir;
    ASSERT_TRUE(dir.ok());
    std::string params = dir.file("params.pem"), key_pem = dir.file("key.pem"), pub_pem = dir.file("pub.pem"), out;
    // These sizes match what the key loader accepts: RefusedKeys shows that q must have 160 bits.
    ASSERT_EQ(peer::run("openssl genpkey -genparam -algorithm DSA -pkeyopt dsa_paramgen_bits:1024 "
                        "-pkeyopt dsa_paramgen_q_bits:160 -out " + params, &out), 0) << out;
    ASSERT_EQ(peer::run("openssl genpkey -paramfile " + params + " -out " + key_pem), 0);
    ASSERT_EQ(peer::run("openssl pkey -in " + key_pem + " -pubout -out " + pub_pem), 0);
    ASSERT_EQ(peer::run("openssl pkey -in " + key_pem + " -text -noout", &out), 0);
    auto f = peer::openssl_key_fields(out);
    DsaParts k{f["P"], f["Q"], f["G"], f["pub"], f["priv"]};
    DsaKey *key = load(k);
    ASSERT_NE(key, nullptr) << out;

    peer::write_file(dir.file("model.py"), std::string(kNonceModel));
    for (int i = 0; i < 3; i++) {
        std::string msg = "exchange hash " + std::to_string(i * 7919);
        peer::write_file(dir.file("msg"), msg);
        Bytes sig = sign(key, msg);
        ASSERT_EQ(sig.size(), 55u);
        std::string model;
        ASSERT_EQ(peer::run("/usr/bin/python3 " + dir.file("model.py") + " " + k.p + " " + k.q + " " + k.g + " " +
                                k.x + " " + hex_of(Bytes(msg.begin(), msg.end())),
                            &model),
                  0)
            << model;
        // The model prints r and s as 40 zero-padded digits each, and print adds the newline.
        EXPECT_EQ(hex_of(raw_rs(sig)) + "\n", model);

        // openssl reads signatures as DER, so r and s are rewrapped first; exit status 0 means it
        // verified them.
        peer::write_file(dir.file("ours.der"), der_signature(raw_rs(sig)));
        EXPECT_EQ(peer::run("openssl dgst -sha1 -verify " + pub_pem + " -signature " + dir.file("ours.der") + " " +
                                dir.file("msg"),
                            &out),
                  0)
            << out;
        ASSERT_EQ(peer::run("openssl dgst -sha1 -sign " + key_pem + " -out " + dir.file("theirs.der") + " " +
                            dir.file("msg")),
                  0);
        Bytes theirs = rs_of_der(peer::read_file(dir.file("theirs.der")));
        ASSERT_EQ(theirs.size(), 40u);
        // This signature is only verified, not compared with ours, since openssl picks its own
        // nonce. Both the bare and the named form must pass.
        EXPECT_EQ(check(key, theirs, msg), 1);
        EXPECT_EQ(check(key, sig_blob(theirs), msg), 1);
        EXPECT_EQ(check(key, sig_blob(theirs), msg + "x"), 0);
    }

    ASSERT_EQ(peer::run("ssh-keygen -i -m PKCS8 -f " + pub_pem + " > " + dir.file("key.pub")), 0);
    ASSERT_EQ(peer::run("ssh-keygen -l -E md5 -f " + dir.file("key.pub"), &out), 0);
    std::string fp = take_text(dsa_algorithm.fingerprint_text(key));
    ASSERT_EQ(fp.substr(0, 13), "ssh-dss 1024 ");
    // The first 13 characters are "ssh-dss 1024 "; what remains is the colon-separated MD5 that
    // ssh-keygen prints after "MD5:".
    EXPECT_NE(out.find("1024 MD5:" + fp.substr(13)), std::string::npos) << out << " vs " << fp;
    dsa_algorithm.release_key(key);
}

#endif

}  // namespace
