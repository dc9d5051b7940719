// One fuzz input for the readers of what other programs hand the library:
// key files (SSH-2 and SSH-1, with and without a passphrase), public key
// blobs, the stand-in agent's request handling and the size check of an
// agent's reply, and the stored host keys and session settings. The first
// byte picks the reader, the rest is the hostile data. Shared by the bounded
// fuzz loop of the test suite and the libFuzzer target.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "crypto/hash.h"
#include "crypto/keyfile.h"
#include "crypto/mac.h"
#include "crypto/pubkey.h"
#include "crypto/tests/key_files_fixed.h"
#include "fuzz/mutation_fuzz.h"
#include "net/agent.h"
#include "net/tests/varudiz_core.h"
#include "settings/registry.h"
#include "settings/settings.h"
#include "util/misc.h"

namespace keys_fuzz {

enum Mode {
    kSsh2File,     // a whole SSH-2 key file
    kSsh2Blobs,    // public and private blobs in a file whose MAC is right
    kSsh1File,     // a whole SSH-1 key file
    kPublicBlob,   // an SSH-2 public blob, and the single-blob form
    kAgentServer,  // a request to the stand-in agent
    kAgentReply,   // an agent's shared block, as the client sizes it
    kHostKey,      // a stored host key against the one offered
    kSettings,     // stored session settings
    kModes
};

// The bugs these runs look for are the ones the sanitizers see; beyond that
// a run checks that what a reader accepted is sound.
inline void require(bool ok)
{
    if (!ok)
        std::abort();
}

inline std::string bytes_of_hex(const char* hex)
{
    std::string b;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
        b += (char)std::stoul(std::string(hex + i, 2), nullptr, 16);
    return b;
}

// The file that the key-file readers are handed: one per process, in the
// temporary folder, removed at exit.
struct ScratchFile {
    std::string path = (std::filesystem::temp_directory_path() /
                        ("keys-fuzz-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count())))
                           .string();
    ~ScratchFile()
    {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

inline const std::string& scratch_file()
{
    static const ScratchFile file;
    return file.path;
}

inline const char* write_file(const uint8_t* data, size_t size)
{
    const std::string& path = scratch_file();
    FILE* f = std::fopen(path.c_str(), "wb");
    require(f != nullptr);
    if (size)
        std::fwrite(data, 1, size, f);
    std::fclose(f);
    return path.c_str();
}

// The passphrase of a run: none, empty, or the one of the encrypted seeds.
inline const char* passphrase_of(uint8_t choice)
{
    switch (choice % 3) {
    case 0: return nullptr;
    case 1: return "";
    default: return "correct horse";
    }
}

// A loaded key must work as a key: its blobs and texts are made from it.
inline void exercise_key(const PublicKeyAlgorithm* alg, void* key)
{
    int len = 0;
    unsigned char* blob = alg->make_public_blob(key, &len);
    require(blob && len > 0);
    void* again = alg->key_from_public_blob(blob, len);
    require(again != nullptr);
    alg->release_key(again);
    safe_free(blob);
    safe_free(alg->fingerprint_text(key));
    safe_free(alg->cache_text(key));
}

inline void run_ssh2_file(const uint8_t* data, size_t size, uint8_t choice)
{
    const char* path = write_file(data, size);
    const char* error = nullptr;
    UserKey* key = load_ssh2_key_file(nullptr, path, passphrase_of(choice), &error);
    if (key && key != KEY_WRONG_PASSPHRASE) {
        require(error == nullptr && key->comment);
        exercise_key(key->algorithm, key->key);
    } else {
        require(error != nullptr);
    }
    user_key_free(key);
    const char* alg_name = nullptr;
    int len = -1;
    unsigned char* blob = read_ssh2_public_key(path, &alg_name, &len, &error);
    require(blob ? len >= 0 && alg_name : error != nullptr);
    safe_free(blob);
    char* comment = nullptr;
    ssh2_key_file_header(path, &comment);
    safe_free(comment);
    require(key_file_type(path) <= KEY_FILE_SSHCOM);
}

inline void put_u32(std::string& out, uint32_t v)
{
    out += zor_fuzz::fuzz_be32(v);
}

inline std::string base64_lines(const std::string& b, int* lines)
{
    std::string out;
    *lines = 0;
    for (size_t i = 0; i < b.size(); i += 48) {
        size_t end = i + 48 < b.size() ? i + 48 : b.size();
        for (size_t j = i; j < end; j += 3) {
            char quad[4];
            base64_encode_triplet(reinterpret_cast<const unsigned char*>(b.data() + j), int(end - j < 3 ? end - j : 3),
                                  quad);
            out.append(quad, 4);
        }
        out += "\n";
        (*lines)++;
    }
    return out;
}

// An unencrypted SSH-2 key file whose MAC fits its blobs, so that hostile
// blobs reach the key readers behind the MAC check.
inline std::string ssh2_file_of_blobs(const std::string& alg, const std::string& pub, const std::string& priv)
{
    const std::string comment = "fuzz";
    const std::string encryption = "none";
    std::string covered;
    for (const std::string* s : {&alg, &encryption, &comment, &pub, &priv}) {
        put_u32(covered, (uint32_t)s->size());
        covered += *s;
    }
    unsigned char mac_key[20], digest[20];
    sha1_buffer("dhrjy-umgzurm-dvn-yrtp-aky-mzg", 30, mac_key);
    hmac_sha1_buffer(mac_key, 20, covered.data(), covered.size(), digest);
    char hex[41];
    for (int i = 0; i < 20; i++)
        std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    int pub_lines, priv_lines;
    std::string pub64 = base64_lines(pub, &pub_lines), priv64 = base64_lines(priv, &priv_lines);
    return "ZeZAD-User-Key-File-2: " + alg + "\nEncryption: none\nComment: " + comment + "\nPublic-Lines: " +
           std::to_string(pub_lines) + "\n" + pub64 + "Private-Lines: " + std::to_string(priv_lines) + "\n" +
           priv64 + "Private-MAC: " + hex + "\n";
}

// choice: the algorithm; then a 16-bit length of the public blob, the public
// blob and the private blob.
inline void run_ssh2_blobs(const uint8_t* data, size_t size, uint8_t choice)
{
    if (size < 2)
        return;
    size_t pub_len = (size_t)data[0] << 8 | data[1];
    data += 2;
    size -= 2;
    if (pub_len > size)
        pub_len = size;
    std::string file = ssh2_file_of_blobs(choice & 1 ? "ssh-dss" : "ssh-rsa", std::string((const char*)data, pub_len),
                                          std::string((const char*)data + pub_len, size - pub_len));
    run_ssh2_file((const uint8_t*)file.data(), file.size(), 0);
}

inline void run_ssh1_file(const uint8_t* data, size_t size, uint8_t choice)
{
    const char* path = write_file(data, size);
    const char* error = nullptr;
    RsaKey key;
    int r = read_ssh1_key_file(path, &key, passphrase_of(choice), &error);
    require(r == 1 ? error == nullptr : error != nullptr);
    if (r == 1) {
        require(rsa_verify(&key) == 1);
        int len = 0;
        safe_free(rsa_public_blob_ssh1(&key, &len));
        rsa_free_key(&key);
    }
    char* comment = nullptr;
    ssh1_key_file_header(path, &comment);
    safe_free(comment);
    unsigned char* blob = nullptr;
    int len = 0;
    if (ssh1_key_file_public(path, &blob, &len, &error)) {
        require(blob && len > 0);
        RsaKey pub;
        require(rsa_make_key(blob, len, &pub, nullptr, RSA_EXPONENT_FIRST) == len);
        rsa_free_key(&pub);
        safe_free(blob);
    }
}

inline void run_public_blob(const uint8_t* data, size_t size, uint8_t choice)
{
    const PublicKeyAlgorithm* alg = choice & 1 ? &dsa_algorithm : &rsa_algorithm;
    void* key = alg->key_from_public_blob(data, (int)size);
    int bits = alg->blob_bits(data, (int)size);
    require((key != nullptr) == (bits > 0));
    if (key) {
        exercise_key(alg, key);
        // A signature check does big-number work on the key's size: kept to
        // keys of a real size, so that runs stay cheap.
        if (bits <= 4096) {
            static const unsigned char sig[] = {0, 0, 0, 7, 's', 's', 'h', '-', 'r', 's', 'a', 0, 0, 0, 1, 5};
            require(alg->check_signature(key, sig, sizeof sig, data, (int)size) == 0);
        }
        alg->release_key(key);
    }
    const unsigned char* p = data;
    int left = (int)size;
    void* full = alg->key_from_full_blob(&p, &left);
    if (full) {
        require(p >= data && left >= 0 && p + left == data + size);
        int need = alg->key_to_full_blob(full, nullptr, 0);
        require(need >= 0);
        alg->release_key(full);
    }
    RsaKey ssh1;
    int used = rsa_make_key(data, (int)size, &ssh1, nullptr, choice & 2 ? RSA_MODULUS_FIRST : RSA_EXPONENT_FIRST);
    require(used >= 0 && (size_t)used <= size);
    if (used)
        rsa_free_key(&ssh1);
}

// The stand-in agent holds the plain seed keys of every kind.
inline const varudiz::Core& agent_core()
{
    static varudiz::Core* core = [] {
        auto* c = new varudiz::Core;
        for (const char* hex : {key_files::rsa_plain, key_files::dsa_plain, key_files::ssh1_plain}) {
            std::string file = bytes_of_hex(hex);
            require(c->add_key_file(write_file((const uint8_t*)file.data(), file.size())).empty());
        }
        return c;
    }();
    return *core;
}

inline void run_agent_server(const uint8_t* data, size_t size)
{
    std::string reply = agent_core().handle(data, size);
    require(reply.size() >= 5 && reply.size() <= (size_t)AGENT_BLOCK_SIZE);
    require(agent_reply_size((const unsigned char*)reply.data(), (int)reply.size()) == (int)reply.size());
}

inline void run_agent_reply(const uint8_t* data, size_t size)
{
    std::vector<unsigned char> block(AGENT_BLOCK_SIZE, 0);
    std::memcpy(block.data(), data, size < block.size() ? size : block.size());
    int n = agent_reply_size(block.data(), AGENT_BLOCK_SIZE);
    require(n == 0 || (n >= 4 && n <= AGENT_BLOCK_SIZE));
    int m = agent_reply_size(data, (int)size);
    require(m == 0 || (m >= 4 && (size_t)m <= size));
}

// Names of stored values: the readers' own, so that mutants reach them.
inline const std::vector<std::string>& value_names()
{
    static const std::vector<std::string> names = {
        "HostName", "Protocol", "PortNumber", "LogFileName", "TerminalType", "TerminalSpeed",
        "Environment", "PortForwardings", "Cipher", "Font", "FontIsBold", "FontCharSet", "FontHeight",
        "Colour0", "Colour21", "Wordness0", "Wordness96", "Wordness224", "ProxyMethod", "ProxyType",
        "PublicKeyFile", "RemoteCommand", "UserName", "CloseOnExit", "PingInterval", "PingIntervalSecs",
        "BugIgnore1", "BugHMAC2", "BuggyMAC", "ProxyHost", "ProxyExcludeList", "LineCodePage", "FontVTMode",
        "BellWaveFile", "Answerback", "ProxyTelnetCommand",
    };
    return names;
}

// One stored value of a kSettings input: the index of its name, its type,
// its length (255 stands for 4000 bytes) and its bytes.
inline std::string stored_value(const std::string& name, uint32_t type, const std::string& bytes)
{
    size_t i = 0;
    while (i < value_names().size() && value_names()[i] != name)
        i++;
    require(i < value_names().size() && bytes.size() < 255);
    return std::string(1, (char)i) + (char)type + (char)bytes.size() + bytes;
}

#if !defined(_WIN32)
// The stored values go into the in-memory hive of builds without the
// Windows registry; under Windows these are the user's real keys, which a
// fuzz run leaves alone.
const char kSettingsRoot[] = "Software\\Brisca";

inline void put_values(RegistryKey* k, const uint8_t* data, size_t size)
{
    size_t i = 0;
    while (i + 3 <= size) {
        const char* name = value_names()[data[i] % value_names().size()].c_str();
        uint32_t type = data[i + 1] % 5;
        size_t len = data[i + 2];
        if (len == 255)
            len = 4000;  // longer than the readers' fields
        i += 3;
        std::string bytes((const char*)data + i, len < size - i ? len : size - i);
        if (len == 4000)
            bytes.append(4000, 'x');
        i += bytes.size() < size - i ? bytes.size() : size - i;
        registry_set_value(k, name, type, bytes.data(), (uint32_t)bytes.size());
    }
}

inline void run_host_key(const uint8_t* data, size_t size, uint8_t choice)
{
    // host, offered key text, stored value: split at the first two zero bytes.
    std::string all((const char*)data, size);
    size_t a = all.find('\0');
    size_t b = a == std::string::npos ? std::string::npos : all.find('\0', a + 1);
    std::string host = all.substr(0, a);
    std::string offered = a == std::string::npos ? "0x23,0xc0ffee" : all.substr(a + 1, b == std::string::npos ? b : b - a - 1);
    std::string stored = b == std::string::npos ? "0023/eeff0fc0" : all.substr(b + 1);
    const char* type = choice & 1 ? "rsa" : "rsa2";
    RegistryKey* k = registry_create_key(nullptr, "Software\\Brisca\\Brisca\\SshHostKeys");
    require(k != nullptr);
    char* name = host_key_value_name(host.c_str(), 22, type);
    std::string host_escaped(3 * host.size() + 1, '\0');
    escape_session_name(host.c_str(), &host_escaped[0], (int)host_escaped.size());
    // Stored under the current name, or as the older host-only value.
    const char* stored_as = choice & 2 ? host_escaped.c_str() : name;
    registry_set_value(k, stored_as, choice & 4 ? REGISTRY_BINARY : REGISTRY_STRING, stored.data(),
                       (uint32_t)stored.size());
    registry_close_key(k);
    int r = host_key_cache_check(host.c_str(), 22, type, offered.c_str());
    require(r >= 0 && r <= 2);
    safe_free(name);
    registry_delete_tree(kSettingsRoot);
}

inline void run_settings(const uint8_t* data, size_t size, uint8_t choice)
{
    const char* session = choice & 1 ? "fuzz session" : nullptr;
    std::string path = std::string("Software\\Brisca\\Brisca\\Sessions\\") + (session ? "fuzz%20session" : "Default%20Settings");
    RegistryKey* k = registry_create_key(nullptr, path.c_str());
    require(k != nullptr);
    put_values(k, data, size);
    registry_close_key(k);
    std::unique_ptr<SessionConfig> cfg(new SessionConfig{});
    load_default_settings(session, cfg.get());
    require(std::memchr(cfg->HostName, 0, sizeof cfg->HostName) != nullptr);
    require(std::memchr(cfg->TerminalType, 0, sizeof cfg->TerminalType) != nullptr);
    registry_delete_tree(kSettingsRoot);
}
#endif

inline void fuzz_keys_one(const uint8_t* data, size_t size)
{
    if (size < 2)
        return;
    const int mode = data[0] % kModes;
    const uint8_t choice = data[1];
    data += 2;
    size -= 2;
    switch (mode) {
    case kSsh2File: run_ssh2_file(data, size, choice); break;
    case kSsh2Blobs: run_ssh2_blobs(data, size, choice); break;
    case kSsh1File: run_ssh1_file(data, size, choice); break;
    case kPublicBlob: run_public_blob(data, size, choice); break;
    case kAgentServer: run_agent_server(data, size); break;
    case kAgentReply: run_agent_reply(data, size); break;
#if !defined(_WIN32)
    case kHostKey: run_host_key(data, size, choice); break;
    case kSettings: run_settings(data, size, choice); break;
#endif
    default: break;
    }
}

inline std::string seed(Mode mode, uint8_t choice, const std::string& body)
{
    return std::string(1, (char)mode) + std::string(1, (char)choice) + body;
}

// Blob forms of the seed keys, read back from their files.
inline std::string public_blob_of(const char* hex, std::string* private_blob)
{
    std::string file = bytes_of_hex(hex);
    const char* error = nullptr;
    UserKey* key = load_ssh2_key_file(nullptr, write_file((const uint8_t*)file.data(), file.size()), nullptr, &error);
    require(key && key != KEY_WRONG_PASSPHRASE);
    int len = 0;
    unsigned char* b = key->algorithm->make_public_blob(key->key, &len);
    std::string pub((const char*)b, (size_t)len);
    safe_free(b);
    b = key->algorithm->make_private_blob(key->key, &len);
    *private_blob = std::string((const char*)b, (size_t)len);
    safe_free(b);
    user_key_free(key);
    return pub;
}

inline std::vector<std::string> fuzz_seeds()
{
    std::vector<std::string> seeds;
    const char* ssh2[] = {key_files::rsa_plain,    key_files::rsa_enc,        key_files::dsa_plain,
                          key_files::dsa_enc,      key_files::rsa_old_hash,   key_files::dsa_old_hash,
                          key_files::dsa_old_mac};
    for (const char* hex : ssh2)
        for (uint8_t pass = 0; pass < 3; pass++)
            seeds.push_back(seed(kSsh2File, pass, bytes_of_hex(hex)));
    for (const char* hex : {key_files::ssh1_plain, key_files::ssh1_enc})
        for (uint8_t pass = 0; pass < 3; pass++)
            seeds.push_back(seed(kSsh1File, pass, bytes_of_hex(hex)));

    std::string rsa_priv, dsa_priv;
    std::string rsa_pub = public_blob_of(key_files::rsa_plain, &rsa_priv);
    std::string dsa_pub = public_blob_of(key_files::dsa_plain, &dsa_priv);
    auto blobs = [](const std::string& pub, const std::string& priv) {
        return zor_fuzz::fuzz_be32((uint32_t)pub.size()).substr(2) + pub + priv;
    };
    seeds.push_back(seed(kSsh2Blobs, 0, blobs(rsa_pub, rsa_priv)));
    seeds.push_back(seed(kSsh2Blobs, 1, blobs(dsa_pub, dsa_priv)));
    seeds.push_back(seed(kPublicBlob, 0, rsa_pub));
    seeds.push_back(seed(kPublicBlob, 1, dsa_pub));

    // Agent requests: both lists, a signature by each SSH-2 key, an RSA
    // challenge for the SSH-1 key (exponent and modulus from its file).
    using varudiz::message;
    using varudiz::put_str;
    seeds.push_back(seed(kAgentServer, 0, message(std::string(1, (char)varudiz::REQUEST_IDENTITIES))));
    seeds.push_back(seed(kAgentServer, 0, message(std::string(1, (char)varudiz::SSH1_REQUEST_RSA_IDENTITIES))));
    for (const std::string* pub : {&rsa_pub, &dsa_pub}) {
        std::string req(1, (char)varudiz::SIGN_REQUEST);
        put_str(req, *pub);
        put_str(req, "data to sign");
        put_u32(req, 0);
        seeds.push_back(seed(kAgentServer, 0, message(req)));
    }
    {
        std::string ssh1 = bytes_of_hex(key_files::ssh1_plain);
        const char* path = write_file((const uint8_t*)ssh1.data(), ssh1.size());
        unsigned char* blob = nullptr;
        int len = 0;
        const char* error = nullptr;
        require(ssh1_key_file_public(path, &blob, &len, &error) == 1);
        std::string req(1, (char)varudiz::SSH1_RSA_CHALLENGE);
        req.append((const char*)blob, (size_t)len);  // bits, exponent, modulus
        safe_free(blob);
        req += std::string("\x00\x40", 2) + std::string(8, '\x5a');  // a 64-bit challenge
        req += std::string(16, 's');                                  // session id
        put_u32(req, 1);
        seeds.push_back(seed(kAgentServer, 0, message(req)));
        seeds.push_back(seed(kAgentReply, 0, message(req)));
    }
    seeds.push_back(seed(kHostKey, 0, std::string("example.org\0", 12) + std::string("0x23,0xc0ffee\0", 14) + "0x23,0xc0ffee"));
    seeds.push_back(seed(kHostKey, 3, std::string("old host\0", 9) + std::string("0x23,0xc0ffee\0", 14) + "0023/eeff0fc0"));
    {
        std::string values = stored_value("HostName", REGISTRY_STRING, std::string("host.example\0", 13)) +
                             stored_value("Protocol", REGISTRY_STRING, std::string("ssh\0", 4)) +
                             stored_value("PortNumber", REGISTRY_DWORD, std::string("\x16\0\0\0", 4)) +
                             stored_value("PingInterval", REGISTRY_DWORD, std::string("\x05\0\0\0", 4)) +
                             stored_value("BugHMAC2", REGISTRY_DWORD, std::string("\x01\0\0\0", 4)) +
                             stored_value("Environment", REGISTRY_STRING, std::string("A=1,B\\,=2\0", 10)) +
                             stored_value("PortForwardings", REGISTRY_STRING,
                                          std::string("L8080=localhost:80,R22=h:22\0", 28)) +
                             stored_value("Cipher", REGISTRY_STRING, std::string("blowfish,aes,WARN\0", 18)) +
                             stored_value("Colour0", REGISTRY_STRING, std::string("1,2,3\0", 6)) +
                             stored_value("Wordness0", REGISTRY_STRING,
                                          "0,1,1,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2" + std::string(1, '\0'));
        seeds.push_back(seed(kSettings, 1, values));
        seeds.push_back(seed(kSettings, 0, values));
    }
    return seeds;
}

}  // namespace keys_fuzz
