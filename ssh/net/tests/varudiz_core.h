// The request handling of the stand-in key agent used by the tests: it holds
// keys read with the library's key-file reader and answers the agent
// protocol's list and sign requests with the library's signer, and for SSH-1
// keys the list and RSA challenge requests. The window
// program (varudiz_agent.cpp) carries it on Windows; the native tests drive
// it directly and check its signatures with openssl.
#pragma once

#include "crypto/bignum.h"
#include "crypto/hash.h"
#include "crypto/keyfile.h"
#include "crypto/pubkey.h"
#include "net/agent.h"
#include "util/misc.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace varudiz {

// The type is the first byte of a message body, at offset 4 of the whole message. AGENT_FAILURE
// answers SSH-1 and SSH-2 requests alike.
enum { SSH1_REQUEST_RSA_IDENTITIES = 1,
       SSH1_RSA_IDENTITIES_ANSWER = 2,
       SSH1_RSA_CHALLENGE = 3,
       SSH1_RSA_RESPONSE = 4,
       AGENT_FAILURE = 5,
       REQUEST_IDENTITIES = 11,
       IDENTITIES_ANSWER = 12,
       SIGN_REQUEST = 13,
       SIGN_RESPONSE = 14 };

// Most significant byte first: 300 is written as 00 00 01 2c.
inline void put_u32(std::string& out, uint32_t v) {
    out += (char)(v >> 24);
    out += (char)(v >> 16);
    out += (char)(v >> 8);
    out += (char)v;
}

// The length goes in front, so s may hold zero bytes, as key blobs and signatures do.
inline void put_str(std::string& out, const std::string& s) {
    put_u32(out, (uint32_t)s.size());
    out += s;
}

// A whole message: its body length, then the body.
inline std::string message(const std::string& body) {
    // The length doesn't count its own four bytes: a failure is 00 00 00 01 05, five bytes in all.
    std::string m;
    put_u32(m, (uint32_t)body.size());
    return m + body;
}

class Core {
public:
    Core() = default;
    // The key lists hold pointers that the destructor frees; a copied Core would free them a
    // second time.
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;
    ~Core() {
        for (Key& k : keys_)
            user_key_free(k.key);
        for (RsaKey& k : ssh1_keys_)
            rsa_free_key(&k);
    }

    // Adds the key of a key file (SSH-1, or the library's SSH-2 format); ""
    // or the error.
    std::string add_key_file(const std::string& path, const char* passphrase = nullptr) {
        const char* error = nullptr;
        if (key_file_type(path.c_str()) == KEY_FILE_SSH1) {
            RsaKey key{};
            int r = read_ssh1_key_file(path.c_str(), &key, passphrase ? passphrase : "", &error);
            // Only 1 is success. A negative result means a wrong passphrase; otherwise the
            // reader's error text is used if it set one.
            if (r != 1)
                return r < 0 ? "wrong passphrase" : error ? error : "unreadable";
            // The entry takes over what the key points to and the destructor frees it, so the
            // local is not freed here.
            ssh1_keys_.push_back(key);
            return "";
        }
        UserKey* key = load_ssh2_key_file(nullptr, path.c_str(), passphrase, &error);
        // This is a marker and not a real key. It has to be ruled out before the pointer is used,
        // and the null test below would not catch it.
        if (key == KEY_WRONG_PASSPHRASE)
            return "wrong passphrase";
        if (!key)
            return error ? error : "unreadable";
        int len = 0;
        // The public blob is made once and kept, since it is both what the list reports and what a
        // sign request is matched against.
        unsigned char* blob = key->algorithm->make_public_blob(key->key, &len);
        keys_.push_back({key, std::string((const char*)blob, (size_t)len), key->comment ? key->comment : ""});
        safe_free(blob);
        return "";
    }

    // Answers one whole message (length field included); the reply is a
    // whole message too.
    std::string handle(const unsigned char* msg, size_t len) const {
        // The least that can be a message: four length bytes and the type.
        if (len < 5)
            return failure();
        uint32_t body = get_u32(msg);
        // The stated body must fit in what was passed, but may be shorter: the window program
        // passes the entire shared block, and bytes after the body are ignored. len - 4 can't
        // wrap, as len is at least 5 here.
        if (body < 1 || body > len - 4)
            return failure();
        const unsigned char* p = msg + 5;
        size_t left = body - 1;
        switch (msg[4]) {
        case SSH1_REQUEST_RSA_IDENTITIES: {
            std::string r(1, (char)SSH1_RSA_IDENTITIES_ANSWER);
            put_u32(r, (uint32_t)ssh1_keys_.size());
            for (RsaKey& k : ssh1_keys_) {
                int len = 0;
                unsigned char* blob = rsa_public_blob_ssh1(&k, &len);  // bits, exponent, modulus
                // Appended without a length in front, unlike the SSH-2 blobs below, because the
                // SSH-1 blob's own fields tell where it ends.
                r.append((const char*)blob, (size_t)len);
                safe_free(blob);
                put_str(r, k.comment ? k.comment : "");
            }
            return fit(message(r));
        }
        case SSH1_RSA_CHALLENGE:
            return rsa_challenge(p, left);
        case REQUEST_IDENTITIES: {
            std::string r(1, (char)IDENTITIES_ANSWER);
            put_u32(r, (uint32_t)keys_.size());
            for (const Key& k : keys_) {
                put_str(r, k.blob);
                put_str(r, k.comment);
            }
            return fit(message(r));
        }
        case SIGN_REQUEST: {
            std::string blob, data;
            // Key blob, data, then four bytes of flags, which must be present though their value
            // has no effect on the signature.
            if (!get_str(p, left, blob) || !get_str(p, left, data) || left < 4)
                return failure();
            for (const Key& k : keys_) {
                // The whole blob must match byte for byte. An unknown key runs through the loop to
                // the failure below.
                if (k.blob != blob)
                    continue;
                int siglen = 0;
                unsigned char* sig = k.key->algorithm->make_signature(
                    k.key->key, (const unsigned char*)data.data(), (int)data.size(), &siglen);
                if (!sig)
                    return failure();
                std::string r(1, (char)SIGN_RESPONSE);
                put_str(r, std::string((const char*)sig, (size_t)siglen));
                safe_free(sig);
                return fit(message(r));
            }
            return failure();
        }
        default:
            return failure();
        }
    }

    size_t key_count() const { return keys_.size() + ssh1_keys_.size(); }
    // RSA challenges answered so far.
    int challenges() const { return challenges_; }

private:
    struct Key {
        UserKey* key;
        std::string blob;
        std::string comment;
    };
    std::vector<Key> keys_;
    // Mutable because the const request handlers hand out non-const references to its entries for
    // the RSA calls.
    mutable std::vector<RsaKey> ssh1_keys_;
    // Raised in the const rsa_challenge, and only when a response was really made.
    mutable int challenges_ = 0;

    // bits, exponent, modulus, challenge, session id, response type 1: the
    // answer is MD5 of the challenge's 32 decrypted bytes and the session id.
    std::string rsa_challenge(const unsigned char* p, size_t left) const {
        if (left < 4)
            return failure();
        // Steps over the bit count; the key is found by modulus and exponent instead.
        p += 4;
        left -= 4;
        // Null to start with, so that after a failed read the cleanup can go over all three,
        // whichever were filled.
        Bignum n[3] = {nullptr, nullptr, nullptr};  // e, modulus, challenge
        for (Bignum& b : n) {
            size_t used = ssh1_read_bignum(p, left, &b);
            if (!used) {
                for (Bignum& x : n)
                    bignum_free(x);
                return failure();
            }
            p += used;
            left -= used;
        }
        // Stays a failure unless a key matches and decrypts, so every path from here on shares the
        // one cleanup below.
        std::string answer = failure();
        // Exactly the 16-byte session id and the response type may be left, and that type must be
        // 1.
        if (left == 16 + 4 && get_u32(p + 16) == 1) {
            for (RsaKey& k : ssh1_keys_) {
                if (bignum_compare(k.modulus, n[1]) != 0 || bignum_compare(k.public_exponent, n[0]) != 0)
                    continue;
                Bignum m = rsa_decrypt(n[2], &k);
                if (!m)
                    break;
                unsigned char buf[32];
                // Reverses the index order: buf[0] takes byte 31 of the number and buf[31] takes
                // byte 0.
                for (int i = 0; i < 32; i++)
                    buf[i] = (unsigned char)bignum_get_byte(m, (size_t)(31 - i));
                bignum_free(m);
                Md5State md5;
                unsigned char digest[16];
                md5_init(&md5);
                md5_update(&md5, buf, 32);
                // After the three numbers p stands at the session id, which is hashed after the
                // challenge.
                md5_update(&md5, p, 16);
                md5_final(digest, &md5);
                challenges_++;
                answer = message(std::string(1, (char)SSH1_RSA_RESPONSE) + std::string((const char*)digest, 16));
                break;
            }
        }
        for (Bignum& x : n)
            bignum_free(x);
        return answer;
    }

    static uint32_t get_u32(const unsigned char* p) {
        // Widened before shifting: a byte promotes to int, and 0x80 or more shifted by 24 would
        // not fit a signed 32-bit int.
        return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
    }
    // Moves p and left past the string only on success, so calls can be chained.
    static bool get_str(const unsigned char*& p, size_t& left, std::string& out) {
        if (left < 4)
            return false;
        uint32_t n = get_u32(p);
        // Compared with left - 4 rather than adding 4 to n, since n = 0xffffffff plus 4 would wrap
        // to 3 in 32 bits and pass.
        if (n > left - 4)
            return false;
        out.assign((const char*)p + 4, n);
        p += 4 + n;
        left -= 4 + n;
        return true;
    }
    static std::string failure() { return message(std::string(1, (char)AGENT_FAILURE)); }
    // A reply larger than the shared block becomes a failure, because the window program copies
    // the full reply back into that block.
    static std::string fit(const std::string& reply) {
        return reply.size() <= (size_t)AGENT_BLOCK_SIZE ? reply : failure();
    }
};

}  // namespace varudiz
