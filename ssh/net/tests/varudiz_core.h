// The request handling of the stand-in key agent used by the tests: it holds
// keys read with the library's key-file reader and answers the agent
// protocol's list and sign requests with the library's signer. The window
// program (varudiz_agent.cpp) carries it on Windows; the native tests drive
// it directly and check its signatures with openssl.
#pragma once

#include "crypto/keyfile.h"
#include "crypto/pubkey.h"
#include "net/agent.h"
#include "util/misc.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace varudiz {

enum { AGENT_FAILURE = 5,
       REQUEST_IDENTITIES = 11,
       IDENTITIES_ANSWER = 12,
       SIGN_REQUEST = 13,
       SIGN_RESPONSE = 14 };

inline void put_u32(std::string& out, uint32_t v) {
    out += (char)(v >> 24);
    out += (char)(v >> 16);
    out += (char)(v >> 8);
    out += (char)v;
}

inline void put_str(std::string& out, const std::string& s) {
    put_u32(out, (uint32_t)s.size());
    out += s;
}

// A whole message: its body length, then the body.
inline std::string message(const std::string& body) {
    std::string m;
    put_u32(m, (uint32_t)body.size());
    return m + body;
}

class Core {
public:
    Core() = default;
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;
    ~Core() {
        for (Key& k : keys_)
            user_key_free(k.key);
    }

    // Adds the key of a file of the library's SSH-2 format; "" or the error.
    std::string add_key_file(const std::string& path, const char* passphrase = nullptr) {
        const char* error = nullptr;
        UserKey* key = load_ssh2_key_file(nullptr, path.c_str(), passphrase, &error);
        if (key == KEY_WRONG_PASSPHRASE)
            return "wrong passphrase";
        if (!key)
            return error ? error : "unreadable";
        int len = 0;
        unsigned char* blob = key->algorithm->make_public_blob(key->key, &len);
        keys_.push_back({key, std::string((const char*)blob, (size_t)len), key->comment ? key->comment : ""});
        safe_free(blob);
        return "";
    }

    // Answers one whole message (length field included); the reply is a
    // whole message too.
    std::string handle(const unsigned char* msg, size_t len) const {
        if (len < 5)
            return failure();
        uint32_t body = get_u32(msg);
        if (body < 1 || body > len - 4)
            return failure();
        const unsigned char* p = msg + 5;
        size_t left = body - 1;
        switch (msg[4]) {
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
            if (!get_str(p, left, blob) || !get_str(p, left, data) || left < 4)
                return failure();
            for (const Key& k : keys_) {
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

    size_t key_count() const { return keys_.size(); }

private:
    struct Key {
        UserKey* key;
        std::string blob;
        std::string comment;
    };
    std::vector<Key> keys_;

    static uint32_t get_u32(const unsigned char* p) {
        return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
    }
    static bool get_str(const unsigned char*& p, size_t& left, std::string& out) {
        if (left < 4)
            return false;
        uint32_t n = get_u32(p);
        if (n > left - 4)
            return false;
        out.assign((const char*)p + 4, n);
        p += 4 + n;
        left -= 4 + n;
        return true;
    }
    static std::string failure() { return message(std::string(1, (char)AGENT_FAILURE)); }
    static std::string fit(const std::string& reply) {
        return reply.size() <= (size_t)AGENT_BLOCK_SIZE ? reply : failure();
    }
};

}  // namespace varudiz
