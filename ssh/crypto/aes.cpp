// AES (FIPS 197) in CBC mode for the SSH-2 "aes*-cbc" / "rijndael*-cbc"
// ciphers and the SSH-2 key file's private part.
#include <array>
#include <cstdlib>
#include <cstring>

#include "crypto/cipher.h"
#include "crypto/cipher_internal.h"
#include "util/misc.h"

namespace {

// Multiplies by x in the AES field GF(2^8). A bit shifted out at the top is folded back in as
// 0x1b, so 0x80 gives 0x11b, which the cast cuts to 0x1b.
constexpr uint8_t xtime(uint8_t x)
{
    return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1b : 0));
}

// Shift-and-add multiplication in the same field: addition is XOR, and a is doubled for every bit
// of b. For 3 * 3, r becomes 3, a becomes 6, and r ends as 3 ^ 6 = 5.
constexpr uint8_t gmul(uint8_t a, uint8_t b)
{
    uint8_t r = 0;
    while (b) {
        if (b & 1)
            r ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return r;
}

constexpr uint8_t rotl8(uint8_t x, int n)
{
    return static_cast<uint8_t>((x << n) | (x >> (8 - n)));
}

struct SBoxes {
    // The braces zero both arrays, so make_sboxes can declare a local SBoxes inside a constant
    // expression.
    std::array<uint8_t, 256> fwd{}, inv{};
};

constexpr SBoxes make_sboxes()
{
    // Multiplicative inverses through powers of the generator 3.
    std::array<uint8_t, 256> exp{}, log{};
    uint8_t x = 1;
    for (int i = 0; i < 255; i++) {
        exp[i] = x;
        log[x] = static_cast<uint8_t>(i);
        // Powers of 3 run through the 255 nonzero field elements before repeating, so the loop
        // fills exp[0..254] and the log entry of every nonzero byte. log[0] has no meaning and is
        // not read below.
        x = gmul(x, 3);
    }
    SBoxes s;
    for (int i = 0; i < 256; i++) {
        // The inverse of 3^k is 3^(255-k). The modulo covers i = 1, whose log is 0 and would
        // otherwise index exp[255]; zero has no inverse and maps to itself.
        uint8_t b = i ? exp[(255 - log[i]) % 255] : 0;
        // The affine step of the S-box. For i = 1, b is 1, the five rotations XOR to 0x1f, and
        // 0x1f ^ 0x63 gives 0x7c.
        uint8_t v = static_cast<uint8_t>(b ^ rotl8(b, 1) ^ rotl8(b, 2) ^ rotl8(b, 3) ^ rotl8(b, 4) ^ 0x63);
        s.fwd[i] = v;
        s.inv[v] = static_cast<uint8_t>(i);
    }
    return s;
}
constexpr SBoxes kBoxes = make_sboxes();

constexpr uint32_t ror32(uint32_t x, int n)
{
    return (x >> n) | (x << (32 - n));
}

using TTables = std::array<std::array<uint32_t, 256>, 4>;

// Builds round tables that merge SubBytes with MixColumns: an entry is the S-box output times the
// column (2, 1, 1, 3), packed from the top byte down. Input 0 has S-box value 0x63, so t[0][0] is
// 0xc66363a5 and t[1][0], rotated by one byte, is 0xa5c66363.
constexpr TTables make_te()
{
    TTables t{};
    for (int i = 0; i < 256; i++) {
        uint8_t s = kBoxes.fwd[i];
        uint32_t w = (uint32_t(gmul(s, 2)) << 24) | (uint32_t(s) << 16) | (uint32_t(s) << 8) | gmul(s, 3);
        // Table k serves the byte in row k of a column. The k = 0 case is kept apart because ror32
        // by 0 would shift by 32, which is undefined.
        for (int k = 0; k < 4; k++)
            t[k][i] = k ? ror32(w, 8 * k) : w;
    }
    return t;
}

// Decryption counterpart of make_te, with the inverse S-box and the InvMixColumns column (14, 9,
// 13, 11).
constexpr TTables make_td()
{
    TTables t{};
    for (int i = 0; i < 256; i++) {
        uint8_t s = kBoxes.inv[i];
        uint32_t w = (uint32_t(gmul(s, 14)) << 24) | (uint32_t(gmul(s, 9)) << 16) |
                     (uint32_t(gmul(s, 13)) << 8) | gmul(s, 11);
        for (int k = 0; k < 4; k++)
            t[k][i] = k ? ror32(w, 8 * k) : w;
    }
    return t;
}

// Both tables are computed at compile time from kBoxes, which therefore has to be defined above
// them.
constexpr TTables kTe = make_te();
constexpr TTables kTd = make_td();

inline uint32_t sub_word(uint32_t w)
{
    return (uint32_t(kBoxes.fwd[w >> 24]) << 24) | (uint32_t(kBoxes.fwd[(w >> 16) & 0xFF]) << 16) |
           (uint32_t(kBoxes.fwd[(w >> 8) & 0xFF]) << 8) | kBoxes.fwd[w & 0xFF];
}

inline uint32_t inv_mix_column(uint32_t w)
{
    // Td applies InvMixColumns after the inverse S-box; the S-box first
    // cancels that.
    return kTd[0][kBoxes.fwd[w >> 24]] ^ kTd[1][kBoxes.fwd[(w >> 16) & 0xFF]] ^
           kTd[2][kBoxes.fwd[(w >> 8) & 0xFF]] ^ kTd[3][kBoxes.fwd[w & 0xFF]];
}

// Encrypts one block in place. The state is four columns, one per word, with row 0 in the top
// byte, so callers must load and store the words big-endian.
void encrypt_block_nb4(const AesContext *ctx, uint32_t *block)
{
    const uint32_t *rk = ctx->enc_keys;
    uint32_t s0 = block[0] ^ rk[0], s1 = block[1] ^ rk[1], s2 = block[2] ^ rk[2], s3 = block[3] ^ rk[3];
    for (int r = 1; r < ctx->nr; r++) {
        rk += 4;
        // ShiftRows is done by the choice of words: row n of the new column comes from the column
        // n places to the right, here s0, s1, s2, s3.
        uint32_t t0 = kTe[0][s0 >> 24] ^ kTe[1][(s1 >> 16) & 0xFF] ^ kTe[2][(s2 >> 8) & 0xFF] ^ kTe[3][s3 & 0xFF] ^ rk[0];
        uint32_t t1 = kTe[0][s1 >> 24] ^ kTe[1][(s2 >> 16) & 0xFF] ^ kTe[2][(s3 >> 8) & 0xFF] ^ kTe[3][s0 & 0xFF] ^ rk[1];
        uint32_t t2 = kTe[0][s2 >> 24] ^ kTe[1][(s3 >> 16) & 0xFF] ^ kTe[2][(s0 >> 8) & 0xFF] ^ kTe[3][s1 & 0xFF] ^ rk[2];
        uint32_t t3 = kTe[0][s3 >> 24] ^ kTe[1][(s0 >> 16) & 0xFF] ^ kTe[2][(s1 >> 8) & 0xFF] ^ kTe[3][s2 & 0xFF] ^ rk[3];
        // The new columns are held in t0 to t3 until now because each of the four lines above
        // reads all the old ones.
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    rk += 4;
    const auto &S = kBoxes.fwd;
    // The last round has no MixColumns, so it uses the plain S-box instead of the tables.
    auto last = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t k) {
        return ((uint32_t(S[a >> 24]) << 24) | (uint32_t(S[(b >> 16) & 0xFF]) << 16) |
                (uint32_t(S[(c >> 8) & 0xFF]) << 8) | S[d & 0xFF]) ^ k;
    };
    block[0] = last(s0, s1, s2, s3, rk[0]);
    block[1] = last(s1, s2, s3, s0, rk[1]);
    block[2] = last(s2, s3, s0, s1, rk[2]);
    block[3] = last(s3, s0, s1, s2, rk[3]);
}

// Same layout as the encryption, but InvShiftRows moves rows the other way, so the columns are
// taken as s0, s3, s2, s1. It relies on dec_keys being already reversed and transformed by
// aes_set_key.
void decrypt_block_nb4(const AesContext *ctx, uint32_t *block)
{
    const uint32_t *rk = ctx->dec_keys;
    uint32_t s0 = block[0] ^ rk[0], s1 = block[1] ^ rk[1], s2 = block[2] ^ rk[2], s3 = block[3] ^ rk[3];
    for (int r = 1; r < ctx->nr; r++) {
        rk += 4;
        uint32_t t0 = kTd[0][s0 >> 24] ^ kTd[1][(s3 >> 16) & 0xFF] ^ kTd[2][(s2 >> 8) & 0xFF] ^ kTd[3][s1 & 0xFF] ^ rk[0];
        uint32_t t1 = kTd[0][s1 >> 24] ^ kTd[1][(s0 >> 16) & 0xFF] ^ kTd[2][(s3 >> 8) & 0xFF] ^ kTd[3][s2 & 0xFF] ^ rk[1];
        uint32_t t2 = kTd[0][s2 >> 24] ^ kTd[1][(s1 >> 16) & 0xFF] ^ kTd[2][(s0 >> 8) & 0xFF] ^ kTd[3][s3 & 0xFF] ^ rk[2];
        uint32_t t3 = kTd[0][s3 >> 24] ^ kTd[1][(s2 >> 16) & 0xFF] ^ kTd[2][(s1 >> 8) & 0xFF] ^ kTd[3][s0 & 0xFF] ^ rk[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    rk += 4;
    const auto &S = kBoxes.inv;
    auto last = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t k) {
        return ((uint32_t(S[a >> 24]) << 24) | (uint32_t(S[(b >> 16) & 0xFF]) << 16) |
                (uint32_t(S[(c >> 8) & 0xFF]) << 8) | S[d & 0xFF]) ^ k;
    };
    block[0] = last(s0, s3, s2, s1, rk[0]);
    block[1] = last(s1, s0, s3, s2, rk[1]);
    block[2] = last(s2, s1, s0, s3, rk[2]);
    block[3] = last(s3, s2, s1, s0, rk[3]);
}

// Returns a zeroed context. Its nb is 0 until a key is loaded, which matters to aes_load_iv.
void *aes_new_context()
{
    void *p = safe_malloc(sizeof(AesContext));
    memset(p, 0, sizeof(AesContext));
    return p;
}

void aes_release_context(void *context)
{
    secure_wipe(context, sizeof(AesContext));
    safe_free(context);
}

// Must run after the key is loaded: before that nb is 0 and nothing would be copied, and
// aes_set_key clears the IV anyway.
void aes_load_iv(void *context, const unsigned char *iv)
{
    AesContext *ctx = static_cast<AesContext *>(context);
    for (int i = 0; i < ctx->nb; i++)
        ctx->iv[i] = get_be32(iv + 4 * i);
}

// Fixes the key size at compile time, because the callback in the cipher record receives a key
// pointer without a length.
template <size_t KeyBytes>
void aes_load_key(void *context, const unsigned char *key)
{
    aes_set_key(static_cast<AesContext *>(context), key, KeyBytes, 16);
}

void aes_encrypt_op(void *context, unsigned char *data, size_t length)
{
    aes_cbc_encrypt(static_cast<AesContext *>(context), data, length);
}

void aes_decrypt_op(void *context, unsigned char *data, size_t length)
{
    aes_cbc_decrypt(static_cast<AesContext *>(context), data, length);
}

}  // namespace

// Expands the key into both schedules, picks the block functions and resets the IV to zero. An
// unsupported size aborts the program instead of returning an error.
void aes_set_key(AesContext *ctx, const unsigned char *key, size_t key_length, size_t block_length)
{
    // Only the 16-byte block is ever used; the schedule itself is general.
    if ((key_length != 16 && key_length != 24 && key_length != 32) || block_length != 16)
        abort();
    int nk = static_cast<int>(key_length / 4);
    ctx->nb = static_cast<int>(block_length / 4);
    // Gives 10, 12 or 14 rounds for 16, 24 or 32-byte keys.
    ctx->nr = (nk > ctx->nb ? nk : ctx->nb) + 6;
    ctx->encrypt_block = encrypt_block_nb4;
    ctx->decrypt_block = decrypt_block_nb4;

    // One round key for the initial whitening plus one per round: 44, 52 or 60 words.
    const int total = ctx->nb * (ctx->nr + 1);
    uint32_t *w = ctx->enc_keys;
    for (int i = 0; i < nk; i++)
        w[i] = get_be32(key + 4 * i);
    uint8_t rcon = 1;
    for (int i = nk; i < total; i++) {
        uint32_t t = w[i - 1];
        if (i % nk == 0) {
            // The word is rotated by one byte before the S-box, and the round constant goes into
            // the top byte. rcon doubles in the field, so AES-128's ten steps use 1, 2, 4 up to
            // 0x80, then 0x1b and 0x36.
            t = sub_word((t << 8) | (t >> 24)) ^ (uint32_t(rcon) << 24);
            rcon = xtime(rcon);
        } else if (nk > 6 && i % nk == 4) {
            // Only 256-bit keys (nk = 8) get this extra substitution, halfway through each group
            // of eight words.
            t = sub_word(t);
        }
        w[i] = w[i - nk] ^ t;
    }

    // Equivalent inverse cipher: rounds reversed, InvMixColumns applied to
    // all round keys but the first and the last.
    const int nb = ctx->nb;
    for (int r = 0; r <= ctx->nr; r++) {
        for (int j = 0; j < nb; j++) {
            uint32_t k = w[(ctx->nr - r) * nb + j];
            // The inner keys are transformed because the Td lookups apply InvMixColumns before the
            // key is added; the outer two are added where no such step takes place.
            ctx->dec_keys[r * nb + j] = (r == 0 || r == ctx->nr) ? k : inv_mix_column(k);
        }
    }
    memset(ctx->iv, 0, sizeof ctx->iv);
}

// Encrypts whole blocks in place; a tail shorter than 16 bytes is left as it was, so length should
// be a multiple of 16. After each block iv holds the ciphertext just written, ready to be mixed
// into the next plaintext.
void aes_cbc_encrypt(AesContext *ctx, unsigned char *data, size_t length)
{
    uint32_t iv[4] = {ctx->iv[0], ctx->iv[1], ctx->iv[2], ctx->iv[3]};
    for (size_t i = 0; i + 16 <= length; i += 16) {
        for (int j = 0; j < 4; j++)
            iv[j] ^= get_be32(data + i + 4 * j);
        // Called directly (the only block size there is), so that the
        // rounds are compiled into this loop.
        encrypt_block_nb4(ctx, iv);
        for (int j = 0; j < 4; j++)
            put_be32(data + i + 4 * j, iv[j]);
    }
    // Saving the last ciphertext block lets the next call continue the same chain, so a stream may
    // be split across calls at block boundaries.
    memcpy(ctx->iv, iv, sizeof iv);
}

void aes_cbc_decrypt(AesContext *ctx, unsigned char *data, size_t length)
{
    uint32_t iv[4] = {ctx->iv[0], ctx->iv[1], ctx->iv[2], ctx->iv[3]};
    for (size_t i = 0; i + 16 <= length; i += 16) {
        uint32_t c[4], b[4];
        // The ciphertext is kept in c because the output overwrites it in data, yet it is the
        // chaining value for the next block.
        for (int j = 0; j < 4; j++)
            b[j] = c[j] = get_be32(data + i + 4 * j);
        decrypt_block_nb4(ctx, b);
        for (int j = 0; j < 4; j++) {
            put_be32(data + i + 4 * j, b[j] ^ iv[j]);
            iv[j] = c[j];
        }
    }
    memcpy(ctx->iv, iv, sizeof iv);
}

// Decrypts in place with a 32-byte key and a zero IV, which aes_set_key leaves behind. The
// expanded key sits on the stack, so it is wiped before returning.
void aes256_decrypt_key_file(const unsigned char *key, unsigned char *data, size_t length)
{
    AesContext ctx;
    aes_set_key(&ctx, key, 32, 16);
    aes_cbc_decrypt(&ctx, data, length);
    secure_wipe(&ctx, sizeof ctx);
}

// Builds a record by position, so the order must match the fields of CipherAlgorithm. The key size
// is given in bytes and stored in bits, for example 32 as 256.
#define AES_RECORD(var, name, bytes, display)                                                  \
    const CipherAlgorithm var = {aes_new_context, aes_release_context, aes_load_iv,          \
                                 aes_load_key<bytes>, aes_encrypt_op, aes_decrypt_op, name,  \
                                 16, 8 * (bytes), display}

AES_RECORD(cipher_aes256_cbc, "aes256-cbc", 32, "AES-256");
// The rijndael names share the functions of their aes counterparts and differ in the name string
// alone.
AES_RECORD(cipher_rijndael256_cbc, "rijndael256-cbc", 32, "AES-256");
AES_RECORD(cipher_aes256_cbc_alias, "rijndael-cbc@lysator.liu.se", 32, "AES-256");
AES_RECORD(cipher_aes192_cbc, "aes192-cbc", 24, "AES-192");
AES_RECORD(cipher_rijndael192_cbc, "rijndael192-cbc", 24, "AES-192");
AES_RECORD(cipher_aes128_cbc, "aes128-cbc", 16, "AES-128");
AES_RECORD(cipher_rijndael128_cbc, "rijndael128-cbc", 16, "AES-128");

static const CipherAlgorithm *const list_aes[] = {
    &cipher_aes256_cbc, &cipher_rijndael256_cbc, &cipher_aes256_cbc_alias, &cipher_aes192_cbc,
    &cipher_rijndael192_cbc, &cipher_aes128_cbc, &cipher_rijndael128_cbc,
};
// The count is written by hand and must follow any change to list_aes.
const CipherList cipher_list_aes = {7, list_aes};
