// SSH-2 key exchange: algorithm negotiation, Diffie-Hellman (fixed group 1
// or group exchange), host key check, key derivation and the switch to the
// new keys, and its repetition whenever the server starts a re-exchange.
#pragma once

#include <cstdint>

#include "crypto/bignum.h"
#include "crypto/hash.h"

struct SshConnection;

// Where the exchange stands (the connection's do_ssh2_transport_crstate).
enum Ssh2KexStep {
    KEX_START = 0,
    KEX_WAIT_GROUP,
    KEX_WAIT_REPLY,
    KEX_WAIT_NEWKEYS,
    KEX_ESTABLISHED,
};

// Returns 0 when it consumed the call (every call while an exchange runs)
// and 1 when the packet, or the user data of a call without a packet,
// belongs to the layer above. User data offered during an exchange is kept
// and handed to the layer above once the new keys are in force.
int ssh2_key_exchange(SshConnection* ssh, const unsigned char* data, int len, int ispkt);
void ssh2_kex_free_state(SshConnection* ssh);
// True once new keys are in force and no exchange runs.
bool ssh2_kex_established(const SshConnection* ssh);

// Exchange-hash helpers: a string is a 32-bit big-endian length and the
// bytes; an integer goes in its SSH-2 form as a string.
void hash_add_string(Sha1State* h, const void* data, int len);
void hash_add_uint32(Sha1State* h, uint32_t value);
void hash_add_mpint(Sha1State* h, const BignumWord* b);

// 1 when name equals one whole element of the comma-separated list.
int in_comma_list(const char* name, const char* list, int listlen);

// Derives 40 bytes of key material for the given letter ('A' to 'F').
void ssh2_derive_key(SshConnection* ssh, const BignumWord* K, const unsigned char* H, char letter,
                     unsigned char out[40]);

// The algorithms chosen by the exchange in progress (or the last one).
struct CipherAlgorithm;
struct MacAlgorithm;
struct SshCompressor;
struct Ssh2KexChoice {
    const CipherAlgorithm* cscipher;
    const CipherAlgorithm* sccipher;
    const MacAlgorithm* csmac;
    const MacAlgorithm* scmac;
    const SshCompressor* cscomp;  // null: "none"
    const SshCompressor* sccomp;
    int nbits;  // bits of key needed
};
bool ssh2_kex_choice(const SshConnection* ssh, Ssh2KexChoice* out);

// Sends the packets that the layers above offered during the exchange.
void ssh2_release_held_packets(SshConnection* ssh);
