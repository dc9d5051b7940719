// Reading private key files: SSH-1 RSA key files and "ZeZAD-User-Key-File"
// SSH-2 key files.
#include "crypto/keyfile.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "crypto/cipher.h"
#include "crypto/hash.h"
#include "crypto/mac.h"
#include "util/frontend.h"
#include "util/misc.h"

namespace {

// Recognises private key files by their first bytes and turns them into keys, public blobs or
// comments. Input is read front to back, so fields must be consumed in file order, and the lighter
// entry points simply stop earlier than a full load. SSH-1 files pass through load_ssh1_key_file
// as one binary buffer. SSH-2 files are read line by line with read_header and read_body, then
// decrypted if needed, checked against their MAC or hash, and handed to key_from_blobs of the
// algorithm they name. Buffers that held decrypted data are wiped before release.
const char kSsh1Signature[] = "SSH PRIVATE KEY FILE FORMAT 1.1\n";  // 32 bytes
const char kSsh2Signature[] = "ZeZAD-User-Key-File-";
// Hashed as exactly these 30 bytes, without the terminating zero, so changing one character would
// make the MAC of existing files fail.
const char kMacKeyLabel[] = "dhrjy-umgzurm-dvn-yrtp-aky-mzg";  // 30 bytes

const char *const kCantOpen = "can't open file";
const char *const kFormatError = "file format error";
const char *const kWrongPassphrase = "wrong passphrase";

// Bytes after the first line of an SSH-1 key file must be fewer than this.
const size_t kSsh1MaxData = 16384;
// Longest line body accepted in an SSH-2 key file; real ones are far
// shorter, and this keeps a hostile file from exhausting memory.
const size_t kMaxLineBody = 65536;
// Header names are at most this long.
const int kMaxHeaderName = 38;

// A growable byte buffer that wipes everything it ever held.
class SecureBuffer {
  public:
    SecureBuffer() = default;
    SecureBuffer(const SecureBuffer &) = delete;
    SecureBuffer &operator=(const SecureBuffer &) = delete;
    ~SecureBuffer() { clear(); }

    // Doubling keeps long runs of pushes cheap: the capacity goes 0, 64, 128, 256. len_ never
    // exceeds cap_.
    void push(unsigned char c)
    {
        if (len_ == cap_)
            grow(cap_ ? cap_ * 2 : 64);
        data_[len_++] = c;
    }
    // p must not point into this buffer, because grow frees the old block before the copy. With n
    // of 0 nothing is allocated, so data() of a buffer that was never filled stays null.
    void append(const void *p, size_t n)
    {
        if (len_ + n > cap_)
            grow((len_ + n) * 2);
        if (n)
            memcpy(data_ + len_, p, n);
        len_ += n;
    }
    // Writes the length as 4 bytes, most significant first, then the bytes: for n = 300 the prefix
    // is 00 00 01 2C.
    void append_string(const void *p, size_t n)
    {
        unsigned char l[4] = {static_cast<unsigned char>(n >> 24), static_cast<unsigned char>(n >> 16),
                              static_cast<unsigned char>(n >> 8), static_cast<unsigned char>(n)};
        append(l, 4);
        append(p, n);
    }
    void clear()
    {
        if (data_) {
            secure_wipe(data_, cap_);
            safe_free(data_);
        }
        data_ = nullptr;
        len_ = cap_ = 0;
    }
    unsigned char *data() { return data_; }
    size_t size() const { return len_; }
    // Text view: a terminating zero after the bytes.
    const char *c_str()
    {
        // The zero is pushed to make room for it and then uncounted, so size() is unchanged and
        // the next push overwrites it. The pointer holds only until the buffer grows or is
        // cleared.
        push(0);
        len_--;
        return reinterpret_cast<const char *>(data_);
    }

  private:
    // Moves by hand rather than with realloc, which could leave a copy of the old bytes in freed
    // memory. cap must be at least len_, which both callers ensure.
    void grow(size_t cap)
    {
        unsigned char *n = static_cast<unsigned char *>(safe_malloc(cap));
        if (data_) {
            memcpy(n, data_, len_);
            secure_wipe(data_, cap_);
            safe_free(data_);
        }
        data_ = n;
        cap_ = cap;
    }
    unsigned char *data_ = nullptr;
    size_t len_ = 0, cap_ = 0;
};

// Closes the file on every return path of the function that owns it. A null name counts as a
// failed open, and close may be called early because it clears fp_ for the destructor.
class File {
  public:
    File(const char *name, const char *mode) : fp_(name ? fopen(name, mode) : nullptr) {}
    ~File() { close(); }
    void close()
    {
        if (fp_)
            fclose(fp_);
        fp_ = nullptr;
    }
    FILE *get() const { return fp_; }

  private:
    FILE *fp_;
};

uint32_t be32(const unsigned char *p)
{
    // The casts come before the shifts, since a byte of 0x80 or more shifted by 24 would not fit a
    // signed int.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Adds a terminating zero, so the result is a valid string even for n of 0. The caller owns it.
char *dup_bytes(const unsigned char *p, size_t n)
{
    char *s = static_cast<char *>(safe_malloc(n + 1));
    if (n)
        memcpy(s, p, n);
    s[n] = 0;
    return s;
}

// The wipe takes its length from strlen, so the text must still be terminated when it gets here.
void free_text(char *s)
{
    if (s) {
        secure_wipe(s, strlen(s));
        safe_free(s);
    }
}

// --- SSH-1 -----------------------------------------------------------------

enum class Ssh1Want { Everything, PublicOnly, Header };

// Reads the rest of an SSH-1 key file after its first line. Returns 1, 0 or
// -1 (wrong passphrase); with Header, 1 means "encrypted".
int load_ssh1_key_file(FILE *fp, RsaKey *key, const char *passphrase, Ssh1Want want, char **comment_out,
                       const char **error)
{
    // Zeroed before anything can fail, because the exit path calls rsa_free_key even if no part
    // was read.
    memset(key, 0, sizeof *key);
    // Room for rounding the encrypted part up to whole blocks.
    unsigned char *buf = static_cast<unsigned char *>(safe_malloc(kSsh1MaxData + 8));
    memset(buf, 0, kSsh1MaxData + 8);
    size_t len = fread(buf, 1, kSsh1MaxData, fp);
    int result = 0;
    char *comment = nullptr;
    bool keep_key = false;

    // Runs once; a break from any depth of checks leads to the shared cleanup below, with result,
    // comment and keep_key saying what to return and what to release.
    do {
        // A completely filled buffer is refused because the file may go on beyond it.
        if (ferror(fp) || len == kSsh1MaxData) {
            *error = "error reading file";
            break;
        }
        *error = kFormatError;
        // The fixed start is a zero byte, a cipher number of 0 (none) or 3 (triple DES), and four
        // zero bytes.
        if (len < 6 || buf[0] != 0 || (buf[1] != 0 && buf[1] != 3) || buf[2] || buf[3] || buf[4] || buf[5])
            break;
        const int cipher = buf[1];
        size_t i = 6;
        int used = rsa_make_key(buf + i, static_cast<int>(len - i), key, nullptr, RSA_MODULUS_FIRST);
        if (used <= 0)
            break;
        i += static_cast<size_t>(used);
        if (want == Ssh1Want::PublicOnly) {
            result = 1;
            keep_key = true;
            break;
        }

        if (len - i < 4)
            break;
        uint32_t clen = be32(buf + i);
        i += 4;
        // Compared with what is left rather than added to i, so a huge length cannot wrap round.
        if (clen > len - i)
            break;
        comment = dup_bytes(buf + i, clen);
        i += clen;
        if (want == Ssh1Want::Header) {
            *comment_out = comment;
            // The caller owns the comment now; clearing the local pointer keeps the cleanup from
            // freeing it. The public key read on the way is released, as keep_key is still false.
            comment = nullptr;
            result = cipher != 0;
            break;
        }

        if (cipher == 3) {
            unsigned char k[16];
            Md5State md5;
            md5_init(&md5);
            if (passphrase)
                md5_update(&md5, passphrase, strlen(passphrase));
            md5_final(k, &md5);
            // Rounds up to whole 8-byte blocks: 13 bytes left give (13 + 7) / 8 * 8 = 16. The
            // added bytes are zeros from the memset, and the 8 spare bytes of the buffer hold
            // them.
            des3_decrypt_key_file(k, buf + i, (len - i + 7) / 8 * 8);
            secure_wipe(k, sizeof k);
            secure_wipe(&md5, sizeof md5);
        }

        if (len - i < 4)
            break;
        // The private part opens with two bytes given twice, such as 5A C3 5A C3. A wrong
        // passphrase breaks the repetition except in about one case in 65536, which is left to the
        // parsing and rsa_verify below.
        if (buf[i] != buf[i + 2] || buf[i + 1] != buf[i + 3]) {
            *error = kWrongPassphrase;
            result = -1;
            break;
        }
        i += 4;

        used = rsa_make_private(buf + i, static_cast<int>(len - i), key);
        if (used <= 0)
            break;
        i += static_cast<size_t>(used);
        // File order, which puts q before p. Each read returns the bytes it used, and 0 means
        // failure.
        Bignum *rest[] = {&key->q_inverse, &key->q, &key->p};
        bool ok = true;
        for (Bignum *part : rest) {
            size_t n = ssh1_read_bignum(buf + i, len - i, part);
            if (!n) {
                ok = false;
                break;
            }
            i += n;
        }
        if (!ok)
            break;
        if (!rsa_verify(key)) {
            *error = "rsa_verify failed";
            break;
        }
        // From here the key owns the comment, so the local pointer is cleared before the cleanup.
        key->comment = comment;
        comment = nullptr;
        result = 1;
        keep_key = true;
        *error = nullptr;
    } while (false);

    if (!keep_key)
        rsa_free_key(key);
    free_text(comment);
    secure_wipe(buf, kSsh1MaxData + 8);
    safe_free(buf);
    return result;
}

// Opens an SSH-1 key file and checks its first line.
bool open_ssh1(File &f, const char **error)
{
    if (!f.get()) {
        *error = kCantOpen;
        return false;
    }
    char line[64];
    // fgets stops right after the newline, leaving the file at the first binary byte for
    // load_ssh1_key_file. The newline is part of the comparison, so a line ending in CR LF does
    // not match.
    if (!fgets(line, sizeof line, f.get()) || strcmp(line, kSsh1Signature) != 0) {
        *error = "not an SSH-1 RSA file";
        return false;
    }
    return true;
}

// --- SSH-2 text lines ------------------------------------------------------

// "Name: " -- false at end of file, for a name over 38 characters, or a
// colon not followed by exactly one space.
bool read_header(FILE *fp, char name[kMaxHeaderName + 1])
{
    int len = 0;
    for (;;) {
        int c = getc(fp);
        if (c == EOF)
            return false;
        if (c == ':')
            break;
        // A name of 38 characters still fits, with its zero in the last place of the array. Line
        // ends are not special here: without a colon they become part of the name, which then
        // matches nothing.
        if (len >= kMaxHeaderName)
            return false;
        name[len++] = static_cast<char>(c);
    }
    name[len] = 0;
    return getc(fp) == ' ';
}

// A header that does not match has been consumed all the same, so no second name can be tried;
// where two are allowed, load_ssh2_key_file calls read_header itself.
bool expect_header(FILE *fp, const char *want)
{
    char name[kMaxHeaderName + 1];
    return read_header(fp, name) && strcmp(name, want) == 0;
}

// The rest of the line, up to CR, LF, CR LF or LF CR. False at end of file
// before the line ends.
bool read_body(FILE *fp, SecureBuffer &out)
{
    out.clear();
    for (;;) {
        int c = getc(fp);
        if (c == EOF)
            return false;
        if (c == '\r' || c == '\n') {
            int next = getc(fp);
            // Only a differing pair counts as one line end. In LF LF the second is put back and
            // ends an empty line of its own.
            if (next != EOF && !((next == '\r' || next == '\n') && next != c))
                ungetc(next, fp);
            // Called for its effect: it puts the zero in place and makes data() non-null even for
            // an empty line.
            out.c_str();
            return true;
        }
        if (out.size() >= kMaxLineBody)
            return false;
        out.push(static_cast<unsigned char>(c));
    }
}

int base64_value(int c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// One line of Base64: a multiple of 4 characters, at most 64.
bool decode_base64_line(const unsigned char *s, size_t len, SecureBuffer &out)
{
    // 64 characters decode to at most 48 bytes, the figure parse_count relies on.
    if (len % 4 != 0 || len > 64)
        return false;
    for (size_t i = 0; i < len; i += 4) {
        int v[4];
        for (int j = 0; j < 4; j++)
            v[j] = s[i + j] == '=' ? -2 : base64_value(s[i + j]);
        // The first two are never padding; padding in the third place
        // requires it in the fourth.
        if (v[0] < 0 || v[1] < 0 || v[2] == -1 || v[3] == -1 || (v[2] == -2 && v[3] != -2))
            return false;
        // Four 6-bit values make three bytes. "TWE=" gives 19, 22, 4 and padding: (19 << 2) | (22
        // >> 4) = 77, then (6 << 4) | (4 >> 2) = 97, and no third byte, so the output is "Ma".
        out.push(static_cast<unsigned char>((v[0] << 2) | (v[1] >> 4)));
        if (v[2] >= 0)
            out.push(static_cast<unsigned char>(((v[1] & 15) << 4) | (v[2] >> 2)));
        if (v[3] >= 0)
            out.push(static_cast<unsigned char>(((v[2] & 3) << 6) | v[3]));
    }
    return true;
}

// A decimal line count: no sign, no junk, small enough that 48 bytes per
// line stays within an int.
bool parse_count(const char *s, int *count)
{
    if (!*s)
        return false;
    long long v = 0;
    for (; *s; s++) {
        if (*s < '0' || *s > '9')
            return false;
        v = v * 10 + (*s - '0');
        // Tested after each digit, so v never comes near the limit of long long however many
        // digits follow. The highest count accepted is 44739242.
        if (v > INT_MAX / 48)
            return false;
    }
    *count = static_cast<int>(v);
    return true;
}

// "<header>: N" followed by N lines of Base64.
bool read_blob(FILE *fp, const char *header, SecureBuffer &blob)
{
    SecureBuffer line;
    int count;
    if (!expect_header(fp, header) || !read_body(fp, line) || !parse_count(line.c_str(), &count))
        return false;
    for (int i = 0; i < count; i++) {
        if (!read_body(fp, line) || !decode_base64_line(line.data(), line.size(), blob))
            return false;
    }
    return true;
}

// First header: 2 for the current format, 1 for the old one, 0 otherwise.
int read_first_header(FILE *fp)
{
    char name[kMaxHeaderName + 1];
    if (!read_header(fp, name))
        return 0;
    if (strcmp(name, "ZeZAD-User-Key-File-2") == 0)
        return 2;
    if (strcmp(name, "ZeZAD-User-Key-File-1") == 0)
        return 1;
    return 0;
}

// Writes lower-case digits, and the caller compares with strcmp, so a MAC in upper case would not
// match. A byte of 0xA7 becomes "a7".
void hex20(const unsigned char *digest, char out[41])
{
    static const char d[] = "0123456789abcdef";
    for (int i = 0; i < 20; i++) {
        out[2 * i] = d[digest[i] >> 4];
        out[2 * i + 1] = d[digest[i] & 15];
    }
    out[40] = 0;
}

}  // namespace

// A static object with no contents, which must not reach safe_free.
UserKey key_wrong_passphrase = {nullptr, nullptr, nullptr};

void user_key_free(UserKey *key)
{
    if (!key || key == KEY_WRONG_PASSPHRASE)
        return;
    // Only the algorithm's own table knows the type behind key, so this must happen before the
    // wipe clears both pointers.
    if (key->algorithm && key->key)
        key->algorithm->release_key(key->key);
    free_text(key->comment);
    secure_wipe(key, sizeof *key);
    safe_free(key);
}

const PublicKeyAlgorithm *find_key_algorithm(const char *name)
{
    if (name && strcmp(name, "ssh-rsa") == 0)
        return &rsa_algorithm;
    if (name && strcmp(name, "ssh-dss") == 0)
        return &dsa_algorithm;
    return nullptr;
}

int key_file_type(const char *filename)
{
    File f(filename, "r");
    if (!f.get())
        return KEY_FILE_UNOPENABLE;
    char buf[32];
    // Every signature below is compared within these 32 bytes, so a shorter file cannot be a key.
    if (fread(buf, 1, sizeof buf, f.get()) < sizeof buf)
        return KEY_FILE_NOT_A_KEY;
    if (memcmp(buf, kSsh1Signature, 32) == 0)
        return KEY_FILE_SSH1;
    // Stops before the version digit, so both SSH-2 versions, and any later one, give this type.
    if (memcmp(buf, kSsh2Signature, 20) == 0)
        return KEY_FILE_SSH2;
    if (memcmp(buf, "-----BEGIN ", 11) == 0)
        return KEY_FILE_OPENSSH;
    if (memcmp(buf, "---- BEGIN SSH2 ENCRYPTED PRIVAT", 32) == 0)
        return KEY_FILE_SSHCOM;
    return KEY_FILE_NOT_A_KEY;
}

const char *key_file_type_text(int type)
{
    switch (type) {
    case KEY_FILE_UNOPENABLE:
        return "unable to open file";
    case KEY_FILE_NOT_A_KEY:
        return "not a private key";
    case KEY_FILE_SSH1:
        return "SSH1 private key";
    case KEY_FILE_SSH2:
        return "ZeZAD SSH2 private key";
    case KEY_FILE_OPENSSH:
        return "OpenSSH SSH2 private key";
    case KEY_FILE_SSHCOM:
        return "ssh.com SSH2 private key";
    default:
        return "INTERNAL ERROR";
    }
}

int read_ssh1_key_file(const char *filename, RsaKey *key, const char *passphrase, const char **error)
{
    File f(filename, "rb");
    if (!open_ssh1(f, error)) {
        // Leaves the key in the same empty state as a failed load, without stale pointers.
        memset(key, 0, sizeof *key);
        return 0;
    }
    return load_ssh1_key_file(f.get(), key, passphrase, Ssh1Want::Everything, nullptr, error);
}

// Returns 1 only for an encrypted key; 0 covers both a plain key and a failure. The comment is set
// whenever it could be read, and the caller frees it.
int ssh1_key_file_header(const char *filename, char **comment)
{
    File f(filename, "rb");
    const char *error;
    if (!open_ssh1(f, &error))
        return 0;
    RsaKey key;
    int r = load_ssh1_key_file(f.get(), &key, nullptr, Ssh1Want::Header, comment, &error);
    return r == 1 ? 1 : 0;
}

int ssh1_key_file_public(const char *filename, unsigned char **blob, int *length, const char **error)
{
    File f(filename, "rb");
    if (!open_ssh1(f, error))
        return 0;
    RsaKey key;
    if (load_ssh1_key_file(f.get(), &key, nullptr, Ssh1Want::PublicOnly, nullptr, error) != 1)
        return 0;
    *blob = rsa_public_blob_ssh1(&key, length);
    rsa_free_key(&key);
    *error = nullptr;
    return 1;
}

// Returns a new key for user_key_free, KEY_WRONG_PASSPHRASE, or null with *error set. The checks
// run in file order, and the key is built only after the MAC or hash has matched.
UserKey *load_ssh2_key_file(void *frontend, const char *filename, const char *passphrase, const char **error)
{
    File f(filename, "rb");
    if (!f.get()) {
        *error = kCantOpen;
        return nullptr;
    }
    FILE *fp = f.get();
    const int version = read_first_header(fp);
    if (!version) {
        *error = "not a ZeZAD SSH-2 private key";
        return nullptr;
    }
    if (version == 1)
        session_warn_old_key_file(frontend);
    *error = kFormatError;

    SecureBuffer alg_name, encryption, comment, public_blob, private_blob, mac_text;
    bool hashed = false;
    if (!read_body(fp, alg_name))
        return nullptr;
    const PublicKeyAlgorithm *alg = find_key_algorithm(alg_name.c_str());
    if (!alg)
        return nullptr;
    if (!expect_header(fp, "Encryption") || !read_body(fp, encryption))
        return nullptr;
    // Doubles as the encryption flag: 1 means plain text, and anything larger is the block size
    // the private blob must divide into.
    size_t block;
    if (strcmp(encryption.c_str(), "aes256-cbc") == 0)
        block = 16;
    else if (strcmp(encryption.c_str(), "none") == 0)
        block = 1;
    else
        return nullptr;
    if (!expect_header(fp, "Comment") || !read_body(fp, comment))
        return nullptr;
    if (!read_blob(fp, "Public-Lines", public_blob) || !read_blob(fp, "Private-Lines", private_blob))
        return nullptr;
    char name[kMaxHeaderName + 1];
    if (!read_header(fp, name))
        return nullptr;
    // The old format could carry a plain SHA-1 instead of a MAC, accepted here only for version 1
    // with an RSA key.
    if (strcmp(name, "Private-MAC") == 0)
        hashed = false;
    else if (version == 1 && strcmp(name, "Private-Hash") == 0 && alg == &rsa_algorithm)
        hashed = true;
    else
        return nullptr;
    if (!read_body(fp, mac_text))
        return nullptr;
    f.close();

    const bool encrypted = block > 1;
    if (encrypted) {
        if (!passphrase || private_blob.size() % block != 0)
            return nullptr;
        unsigned char key[40];
        // AES-256 needs 32 key bytes and SHA-1 gives 20, so two digests are joined, with the
        // counter 0 or 1 hashed before the passphrase to make them differ.
        for (unsigned char counter = 0; counter < 2; counter++) {
            Sha1State s;
            const unsigned char seq[4] = {0, 0, 0, counter};
            sha1_init(&s);
            sha1_update(&s, seq, 4);
            sha1_update(&s, passphrase, strlen(passphrase));
            sha1_final(&s, key + 20 * counter);
            secure_wipe(&s, sizeof s);
        }
        aes256_decrypt_key_file(key, private_blob.data(), private_blob.size());
        secure_wipe(key, sizeof key);
    }

    // The MAC covers the whole file's meaning in the current format, the
    // private blob alone in the old one.
    SecureBuffer covered;
    if (version == 2) {
        // The length before each field fixes its borders: without it, "ab" followed by "c" would
        // give the same bytes as "a" followed by "bc".
        covered.append_string(alg_name.data(), alg_name.size());
        covered.append_string(encryption.data(), encryption.size());
        covered.append_string(comment.data(), comment.size());
        covered.append_string(public_blob.data(), public_blob.size());
        // This is the decrypted blob, padding included, so the MAC also shows whether the
        // passphrase was right.
        covered.append_string(private_blob.data(), private_blob.size());
    } else {
        covered.append(private_blob.data(), private_blob.size());
    }
    unsigned char digest[20];
    if (hashed) {
        sha1_buffer(covered.data(), covered.size(), digest);
    } else {
        SecureBuffer mac_key_input;
        mac_key_input.append(kMacKeyLabel, 30);
        // For an unencrypted file the passphrase is left out, so one passed in needlessly does not
        // spoil the check.
        if (encrypted && passphrase)
            mac_key_input.append(passphrase, strlen(passphrase));
        unsigned char mac_key[20];
        sha1_buffer(mac_key_input.data(), mac_key_input.size(), mac_key);
        hmac_sha1_buffer(mac_key, sizeof mac_key, covered.data(), covered.size(), digest);
        secure_wipe(mac_key, sizeof mac_key);
    }
    char computed[41];
    hex20(digest, computed);
    if (strcmp(computed, mac_text.c_str()) != 0) {
        // With encryption, a wrong passphrase and a damaged file look the same here, and both are
        // reported as the former.
        if (encrypted) {
            *error = kWrongPassphrase;
            return KEY_WRONG_PASSPHRASE;
        }
        *error = "MAC failed";
        return nullptr;
    }

    void *key = alg->key_from_blobs(public_blob.data(), static_cast<int>(public_blob.size()), private_blob.data(),
                                    static_cast<int>(private_blob.size()));
    if (!key) {
        *error = "createkey failed";
        return nullptr;
    }
    UserKey *result = static_cast<UserKey *>(safe_malloc(sizeof(UserKey)));
    result->algorithm = alg;
    result->key = key;
    result->comment = dup_bytes(comment.data(), comment.size());
    *error = nullptr;
    return result;
}

// Stops after the public lines, so it needs no passphrase and does not read the MAC. The caller
// frees the returned bytes; *algorithm_name points into the static algorithm table and is not to
// be freed.
unsigned char *read_ssh2_public_key(const char *filename, const char **algorithm_name, int *length,
                                    const char **error)
{
    File f(filename, "rb");
    if (!f.get()) {
        *error = kCantOpen;
        return nullptr;
    }
    FILE *fp = f.get();
    if (!read_first_header(fp)) {
        *error = "not a ZeZAD SSH-2 private key";
        return nullptr;
    }
    *error = kFormatError;
    SecureBuffer line, blob;
    if (!read_body(fp, line))
        return nullptr;
    const PublicKeyAlgorithm *alg = find_key_algorithm(line.c_str());
    if (!alg)
        return nullptr;
    if (!expect_header(fp, "Encryption") || !read_body(fp, line) || !expect_header(fp, "Comment") ||
        !read_body(fp, line) || !read_blob(fp, "Public-Lines", blob))
        return nullptr;
    // Asks for at least one byte, so an empty blob still yields a pointer distinct from the null
    // that means failure.
    unsigned char *out = static_cast<unsigned char *>(safe_malloc(blob.size() ? blob.size() : 1));
    if (blob.size())
        memcpy(out, blob.data(), blob.size());
    *length = static_cast<int>(blob.size());
    if (algorithm_name)
        *algorithm_name = alg->name;
    *error = nullptr;
    return out;
}

int ssh2_key_file_header(const char *filename, char **comment)
{
    File f(filename, "rb");
    if (!f.get())
        return 0;
    FILE *fp = f.get();
    SecureBuffer line, encryption;
    if (!read_first_header(fp) || !read_body(fp, line))
        return 0;
    if (!expect_header(fp, "Encryption") || !read_body(fp, encryption))
        return 0;
    if (!expect_header(fp, "Comment") || !read_body(fp, line))
        return 1;
    // Set for unencrypted files too, although the function then returns 0. The copy belongs to the
    // caller.
    if (comment)
        *comment = dup_bytes(line.data(), line.size());
    return strcmp(encryption.c_str(), "aes256-cbc") == 0 ? 1 : 0;
}
