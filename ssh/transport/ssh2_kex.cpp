/*
 * Runs the client side of the SSH-2 key exchange as a state machine that is resumed once per call
 * of ssh2_key_exchange, with its progress in do_ssh2_transport_crstate and its working values in
 * Ssh2KexState. An exchange goes from KEXINIT through an optional group request, the
 * Diffie-Hellman values and the signed reply to NEWKEYS, where the new ciphers, MACs and
 * compressors replace the old ones. The running hash ssh->exhash is fed along the way, so the
 * order of those calls is part of the protocol. User data that arrives before the first exchange
 * has ended, or during a later one, is queued.
 */
#include "transport/ssh_kex.h"

#include "transport/ssh.h"
#include "transport/ssh_packet.h"
#include "transport/ssh_version.h"
#include "transport/ssh_zlib.h"

#include "crypto/cipher.h"
#include "crypto/mac.h"
#include "crypto/pubkey.h"
#include "crypto/random_pool.h"
#include "util/frontend.h"
#include "util/misc.h"

#include <cstring>

// Lives from the first call of ssh2_key_exchange until ssh2_kex_free_state and is reused by every
// re-exchange. The *_tobe fields hold what was negotiated, and handle_newkeys copies them to the
// connection. The numbers p, g, f and K belong to this record and must be null when an exchange
// starts, because later checks read null as "not received".
struct Ssh2KexState {
    int nbits;
    // Set only for a group exchange. It is kept after the request because handle_reply must hash
    // the same number that was sent.
    int pbits;  // group size requested
    int warn;
    Bignum p, g, f, K;
    const BignumWord* e;  // owned by the Diffie-Hellman context
    int kex_init_value, kex_reply_value;
    const MacAlgorithm* const* maclist;
    int nmacs;
    const CipherAlgorithm* cscipher_tobe;
    const CipherAlgorithm* sccipher_tobe;
    const MacAlgorithm* csmac_tobe;
    const MacAlgorithm* scmac_tobe;
    const SshCompressor* cscomp_tobe;
    const SshCompressor* sccomp_tobe;
    char* keystr;
    char* fingerprint;
    void* hkey;
    const PublicKeyAlgorithm* hkey_alg;  // made hkey
    unsigned char exchange_hash[20];
    int n_preferred_ciphers;
    const CipherList* preferred_ciphers[5];  // null: the warning marker
    const SshCompressor* preferred_comp;     // null: "none"
    int first_kex;
    bool gex;
};

namespace {

// Group sizes of the group exchange request.
constexpr uint32_t GEX_MIN_BITS = 1024;
// The bounds go into the request and again into the exchange hash in handle_reply. The server
// hashes what it received, so both places must use the same values or the signature check fails.
constexpr uint32_t GEX_MAX_BITS = 8192;

// In order of preference, and the same order in which send_kexinit names them. SSH takes the first
// name on the client's list that the server also has, so a different order here could make the two
// sides pick different methods.
const KexAlgorithm* const kex_algorithms[] = {&kex_dh_group_exchange_sha1, &kex_dh_group1_sha1};
// The same rule holds here: the order must match the names written by send_kexinit.
const PublicKeyAlgorithm* const hostkey_algorithms[] = {&rsa_algorithm, &dsa_algorithm};

// A null compressor stands for "none" throughout the negotiation, so the null has to be turned
// into a name both when offering and when matching.
const char* comp_name(const SshCompressor* c) {
    return c ? c->name : "none";
}

// Clears the caller's pointer as well, so a second call does nothing and the field reads as "not
// received" in the next exchange.
void free_bignum(Bignum* b) {
    if (*b)
        bignum_free(*b);
    *b = nullptr;
}

// May be called at any stage, since each pointer is nulled once released. The key goes back
// through hkey_alg, the algorithm that made it, because a re-exchange may have set ssh->hostkey to
// another one.
void free_host_key_texts(Ssh2KexState* s) {
    safe_free(s->keystr);
    s->keystr = nullptr;
    safe_free(s->fingerprint);
    s->fingerprint = nullptr;
    if (s->hkey)
        s->hkey_alg->release_key(s->hkey);
    s->hkey = nullptr;
}

// Writes one name list. The comma depends on whether a name was already written and not on the
// loop index, since warning markers are skipped and one entry can hold several ciphers.
void add_cipher_names(SshConnection* ssh, Ssh2KexState* s) {
    ssh2_packet_string_start(ssh);
    bool comma = false;
    for (int i = 0; i < s->n_preferred_ciphers; i++) {
        const CipherList* l = s->preferred_ciphers[i];
        if (!l)
            continue;
        for (uint32_t j = 0; j < l->count; j++) {
            if (comma)
                ssh2_packet_add_string_text(ssh, ",");
            ssh2_packet_add_string_text(ssh, l->ciphers[j]->name);
            comma = true;
        }
    }
}

// Builds and sends our offer, and restarts the exchange hash with it. The lists must follow the
// protocol's order: key exchange, host key, then ciphers, MACs and compression, each first for
// client to server and then for server to client.
void send_kexinit(SshConnection* ssh, Ssh2KexState* s) {
    ssh2_packet_init(ssh, SSH2_MSG_KEXINIT);
    unsigned char cookie[16];
    for (int i = 0; i < 16; i++)
        cookie[i] = (unsigned char)pool_next_byte();
    ssh2_packet_add_bytes(ssh, cookie, 16);
    ssh2_packet_string_start(ssh);
    // A server marked with this bug is not offered the group exchange. handle_server_kexinit skips
    // the method under the same flag, so the two tests must stay alike.
    if (!(ssh->remote_bugs & BUG_SSH2_DH_GEX)) {
        ssh2_packet_add_string_text(ssh, kex_dh_group_exchange_sha1.name);
        ssh2_packet_add_string_text(ssh, ",");
    }
    ssh2_packet_add_string_text(ssh, kex_dh_group1_sha1.name);
    ssh2_packet_string_start(ssh);
    ssh2_packet_add_string_text(ssh, rsa_algorithm.name);
    ssh2_packet_add_string_text(ssh, ",");
    ssh2_packet_add_string_text(ssh, dsa_algorithm.name);
    add_cipher_names(ssh, s);
    add_cipher_names(ssh, s);
    for (int dir = 0; dir < 2; dir++) {
        ssh2_packet_string_start(ssh);
        for (int i = 0; i < s->nmacs; i++) {
            if (i)
                ssh2_packet_add_string_text(ssh, ",");
            ssh2_packet_add_string_text(ssh, s->maclist[i]->name);
        }
    }
    for (int dir = 0; dir < 2; dir++) {
        ssh2_packet_string_start(ssh);
        ssh2_packet_add_string_text(ssh, comp_name(s->preferred_comp));
        // With zlib preferred the list reads "zlib,zlib,none", otherwise "none,zlib,none". The
        // repeated name changes nothing, as the first match decides.
        ssh2_packet_add_string_text(ssh, ",zlib,none");
    }
    // The two empty strings are the language lists. The false flag says that no guessed key
    // exchange packet follows, and the last number is reserved.
    ssh2_packet_add_string(ssh, "");
    ssh2_packet_add_string(ssh, "");
    ssh2_packet_add_bool(ssh, 0);
    ssh2_packet_add_uint32(ssh, 0);

    // Each exchange starts from a copy of exhashbase, which stays unchanged for the next one. The
    // hash covers the payload from the type byte on, so the first 5 bytes (packet length and
    // padding length) are left out. It must be taken before ssh2_send_now, while the packet is
    // still the bare payload.
    ssh->exhash = ssh->exhashbase;
    hash_add_string(&ssh->exhash, ssh->pktout.data + 5, ssh->pktout.length - 5);
    ssh->kex_in_progress = 1;
    ssh2_send_now(ssh);
}

// Reads one name list of the server's KEXINIT (null when missing).
const char* get_list(SshConnection* ssh, int* len) {
    const char* str;
    ssh2_packet_get_string(ssh, &str, len);
    if (!str)
        *len = 0;
    return str;
}

// Takes the first cipher in the user's order that the server's list contains. Direction 1 is
// client to server and 2 is server to client. Returns false when none fits or when the connection
// was closed during the user's confirmation, and the caller must then stop at once.
bool choose_cipher(SshConnection* ssh, Ssh2KexState* s, const char* list, int listlen, int direction,
                   const CipherAlgorithm** out) {
    s->warn = 0;
    *out = nullptr;
    for (int i = 0; i < s->n_preferred_ciphers && !*out; i++) {
        const CipherList* l = s->preferred_ciphers[i];
        if (!l) {
            // Stays set for every entry after the marker. With the order AES, marker, Blowfish, a
            // server that offers only Blowfish yields warn = 1, while one that offers AES ends the
            // search before the marker is reached.
            s->warn = 1;
            continue;
        }
        for (uint32_t j = 0; j < l->count; j++) {
            if (in_comma_list(l->ciphers[j]->name, list, listlen)) {
                *out = l->ciphers[j];
                // Leaves only the inner loop; the outer one ends through its !*out condition.
                break;
            }
        }
    }
    if (!*out) {
        const char* what = direction == 1 ? "client-to-server" : "server-to-client";
        if (list)
            ssh_protocol_fatal(ssh, "Couldn't agree a %s cipher (available: %.*s)", what, listlen, list);
        else
            ssh_protocol_fatal(ssh, "Couldn't agree a %s cipher (available: (null))", what);
        return false;
    }
    if (s->warn)
        session_confirm_cipher(ssh->plug.session, (*out)->name, direction);
    // The confirmation can end with the connection closed, so the state is read again before the
    // negotiation goes on.
    return ssh->state != SSH_STATE_CLOSED;
}

void no_agreement(SshConnection* ssh, const char* what, const char* list, int listlen) {
    if (list)
        ssh_protocol_fatal(ssh, "Couldn't agree a %s (available: %.*s)", what, listlen, list);
    else
        ssh_protocol_fatal(ssh, "Couldn't agree a %s (available: (null))", what);
}

// Shared by both methods. Needs ssh->kex_ctx and the two message numbers kex_init_value and
// kex_reply_value set beforehand, since the fixed group and the group exchange use different ones.
// The size passed is twice nbits, so 128 gives 256.
void send_dh_init(SshConnection* ssh, Ssh2KexState* s) {
    ssh_log_eventf(ssh, "Doing Diffie-Hellman key exchange");
    s->e = dh_make_public(ssh->kex_ctx, s->nbits * 2);
    ssh2_packet_init(ssh, s->kex_init_value);
    ssh2_packet_add_mpint(ssh, s->e);
    ssh2_send_now(ssh);
    ssh->do_ssh2_transport_crstate = KEX_WAIT_REPLY;
}

// The packet in pktin is the server's KEXINIT: negotiate and start the
// Diffie-Hellman exchange.
void handle_server_kexinit(SshConnection* ssh, Ssh2KexState* s) {
    SshPacket& in = ssh->pktin;
    // Our own KEXINIT is already in the hash at this point. The server's must come second, as both
    // sides hash the client's first.
    hash_add_string(&ssh->exhash, in.data + 5, in.length - 5);
    if (in.type != SSH2_MSG_KEXINIT) {
        ssh_protocol_fatal(ssh, "expected key exchange packet from server");
        return;
    }
    // Skips the header and type byte (6 bytes) and the 16-byte cookie, so reading starts at 22. A
    // packet too short for the cookie has its position set to the end, which leaves nothing to
    // read. From here each get_list call takes the next list, so the calls must stay in the
    // packet's order.
    in.position = in.length - 6 >= 16 ? 6 + 16 : in.length;

    int len;
    const char* str = get_list(ssh, &len);
    ssh->kex = nullptr;
    for (const KexAlgorithm* k : kex_algorithms) {
        if (k == &kex_dh_group_exchange_sha1 && (ssh->remote_bugs & BUG_SSH2_DH_GEX))
            continue;
        if (in_comma_list(k->name, str, len)) {
            ssh->kex = k;
            break;
        }
    }
    if (!ssh->kex)
        ssh->kex = &kex_dh_group1_sha1;

    str = get_list(ssh, &len);
    ssh->hostkey = nullptr;
    for (const PublicKeyAlgorithm* h : hostkey_algorithms) {
        if (in_comma_list(h->name, str, len)) {
            ssh->hostkey = h;
            break;
        }
    }
    if (!ssh->hostkey) {
        no_agreement(ssh, "host key algorithm", str, len);
        return;
    }

    str = get_list(ssh, &len);
    if (!choose_cipher(ssh, s, str, len, 1, &s->cscipher_tobe))
        return;
    str = get_list(ssh, &len);
    if (!choose_cipher(ssh, s, str, len, 2, &s->sccipher_tobe))
        return;

    // The arrays let one loop serve both directions; index 0 is client to server, as in the
    // packet.
    const MacAlgorithm** macs[2] = {&s->csmac_tobe, &s->scmac_tobe};
    const char* macwhat[2] = {"client-to-server MAC", "server-to-client MAC"};
    for (int dir = 0; dir < 2; dir++) {
        str = get_list(ssh, &len);
        *macs[dir] = nullptr;
        for (int i = 0; i < s->nmacs; i++) {
            if (in_comma_list(s->maclist[i]->name, str, len)) {
                *macs[dir] = s->maclist[i];
                break;
            }
        }
        if (!*macs[dir]) {
            no_agreement(ssh, macwhat[dir], str, len);
            return;
        }
    }

    const SshCompressor** comps[2] = {&s->cscomp_tobe, &s->sccomp_tobe};
    const char* compwhat[2] = {"client-to-server compression method", "server-to-client compression method"};
    for (int dir = 0; dir < 2; dir++) {
        str = get_list(ssh, &len);
        // Mirrors the offer in send_kexinit: the preferred method, then zlib, then none. The
        // separate found flag is needed because null is a valid result here, meaning no
        // compression.
        const SshCompressor* candidates[3] = {s->preferred_comp, &ssh_zlib, nullptr};
        bool found = false;
        for (const SshCompressor* c : candidates) {
            if (in_comma_list(comp_name(c), str, len)) {
                *comps[dir] = c;
                found = true;
                break;
            }
        }
        if (!found) {
            no_agreement(ssh, compwhat[dir], str, len);
            return;
        }
    }

    // The exchange should be as strong as the stronger of the two ciphers, up to the 160 bits that
    // SHA-1 delivers. Ciphers of 128 and 256 bits give 256, which is cut to 160.
    s->nbits = (int)s->cscipher_tobe->key_bits;
    if ((int)s->sccipher_tobe->key_bits > s->nbits)
        s->nbits = (int)s->sccipher_tobe->key_bits;
    if (s->nbits > 160)
        s->nbits = 160;

    // Drops a context left from an earlier exchange. The null also matters to handle_group, which
    // takes a null context as the sign of an unusable group.
    if (ssh->kex_ctx) {
        dh_end(ssh->kex_ctx);
        ssh->kex_ctx = nullptr;
    }
    if (ssh->kex == &kex_dh_group_exchange_sha1) {
        s->gex = true;
        ssh_log_eventf(ssh, "Doing Diffie-Hellman group exchange");
        // Message numbers from 30 on mean different things in different key exchange methods, so
        // the context flags record which one is running. The old flag is cleared first because a
        // re-exchange may choose the other method.
        ssh->pkt_ctx = (ssh->pkt_ctx & ~(SSH2_PKTCTX_DHGROUP1 | SSH2_PKTCTX_DHGEX)) | SSH2_PKTCTX_DHGEX;
        // The size doubles for every further 64 bits of strength: 56 bits give 512 << 0 = 512,
        // which is raised to 1024 below; 128 give 512 << 1 = 1024; 160 give 512 << 2 = 2048.
        s->pbits = 512 << ((s->nbits - 1) / 64);
        // The preferred size lies within the bounds sent beside it: a
        // server may refuse a request whose n is below its min.
        if (s->pbits < (int)GEX_MIN_BITS)
            s->pbits = (int)GEX_MIN_BITS;
        if (s->pbits > (int)GEX_MAX_BITS)
            s->pbits = (int)GEX_MAX_BITS;
        // The form with minimum, preferred and maximum sizes: servers of
        // today refuse the old one.
        ssh2_packet_init(ssh, SSH2_MSG_KEX_DH_GEX_REQUEST);
        ssh2_packet_add_uint32(ssh, GEX_MIN_BITS);
        ssh2_packet_add_uint32(ssh, (uint32_t)s->pbits);
        ssh2_packet_add_uint32(ssh, GEX_MAX_BITS);
        ssh2_send_now(ssh);
        ssh->do_ssh2_transport_crstate = KEX_WAIT_GROUP;
    } else {
        s->gex = false;
        ssh->pkt_ctx = (ssh->pkt_ctx & ~(SSH2_PKTCTX_DHGROUP1 | SSH2_PKTCTX_DHGEX)) | SSH2_PKTCTX_DHGROUP1;
        ssh->kex_ctx = dh_begin_fixed_group();
        s->kex_init_value = SSH2_MSG_KEXDH_INIT;
        s->kex_reply_value = SSH2_MSG_KEXDH_REPLY;
        send_dh_init(ssh, s);
    }
}

// Only the group exchange passes through here. p and g stay in the record after the context is
// made, because handle_reply has to hash them.
void handle_group(SshConnection* ssh, Ssh2KexState* s) {
    if (ssh->pktin.type != SSH2_MSG_KEX_DH_GEX_GROUP) {
        ssh_protocol_fatal(ssh, "expected key exchange group packet from server");
        return;
    }
    s->p = ssh2_packet_get_mpint(ssh);
    if (ssh->state == SSH_STATE_CLOSED)
        return;
    s->g = ssh2_packet_get_mpint(ssh);
    if (ssh->state == SSH_STATE_CLOSED)
        return;
    // The group must have a useful size and a generator inside it.
    if (s->p && s->g)
        ssh->kex_ctx = dh_begin_server_group(s->p, s->g);
    // Catches a missing p or g as well as a refused group, since the context was null before the
    // test above.
    if (!ssh->kex_ctx) {
        ssh_protocol_fatal(ssh, "Server sent an unusable Diffie-Hellman group");
        return;
    }
    s->kex_init_value = SSH2_MSG_KEX_DH_GEX_INIT;
    s->kex_reply_value = SSH2_MSG_KEX_DH_GEX_REPLY;
    send_dh_init(ssh, s);
}

// Checks the server's reply in a fixed order: compute the shared secret, finish the exchange hash,
// verify the signature over it, then have the session verify the host key. NEWKEYS goes out only
// when all of these have passed.
void handle_reply(SshConnection* ssh, Ssh2KexState* s) {
    if (ssh->pktin.type != s->kex_reply_value) {
        ssh_protocol_fatal(ssh, "expected key exchange reply packet from server");
        return;
    }
    const char* hostkeydata;
    int hostkeylen;
    ssh2_packet_get_string(ssh, &hostkeydata, &hostkeylen);
    s->f = ssh2_packet_get_mpint(ssh);
    if (ssh->state == SSH_STATE_CLOSED)
        return;
    const char* sigdata;
    int siglen;
    ssh2_packet_get_string(ssh, &sigdata, &siglen);
    // f must lie in 2..p-2: anything else hands an attacker a known secret.
    if (s->f)
        s->K = dh_shared_secret(ssh->kex_ctx, s->f);
    // K is null on entry, zeroed at creation or freed by the previous handle_newkeys, so this also
    // covers a reply without f.
    if (!s->K) {
        ssh_protocol_fatal(ssh, "Server sent an invalid Diffie-Hellman value");
        return;
    }

    if (hostkeydata)
        hash_add_string(&ssh->exhash, hostkeydata, hostkeylen);
    else
        hash_add_string(&ssh->exhash, "", 0);
    // The group exchange adds the three sizes and the group between the host key and e; the fixed
    // group leaves them out. The order must be the server's, or the two hashes differ.
    if (s->gex) {
        hash_add_uint32(&ssh->exhash, GEX_MIN_BITS);
        hash_add_uint32(&ssh->exhash, (uint32_t)s->pbits);
        hash_add_uint32(&ssh->exhash, GEX_MAX_BITS);
        hash_add_mpint(&ssh->exhash, s->p);
        hash_add_mpint(&ssh->exhash, s->g);
    }
    hash_add_mpint(&ssh->exhash, s->e);
    hash_add_mpint(&ssh->exhash, s->f);
    hash_add_mpint(&ssh->exhash, s->K);
    sha1_final(&ssh->exhash, s->exchange_hash);
    // e belongs to the context and goes with it, so it must be hashed before this and its pointer
    // cleared after.
    dh_end(ssh->kex_ctx);
    ssh->kex_ctx = nullptr;
    s->e = nullptr;

    s->hkey_alg = ssh->hostkey;
    s->hkey = hostkeydata ? ssh->hostkey->key_from_public_blob((const unsigned char*)hostkeydata, hostkeylen)
                          : nullptr;
    // The signature covers the 20-byte exchange hash, which ties the host key to this very
    // exchange and its secret.
    if (!s->hkey || !sigdata ||
        !ssh->hostkey->check_signature(s->hkey, (const unsigned char*)sigdata, siglen, s->exchange_hash, 20)) {
        free_host_key_texts(s);
        ssh_protocol_fatal(ssh, "Server's host key did not match the signature supplied");
        return;
    }

    s->keystr = ssh->hostkey->cache_text(s->hkey);
    s->fingerprint = ssh->hostkey->fingerprint_text(s->hkey);
    // The key is no longer needed once both texts are made. The null keeps free_host_key_texts
    // from releasing it a second time.
    ssh->hostkey->release_key(s->hkey);
    s->hkey = nullptr;
    session_verify_host_key(ssh->plug.session, ssh->savedhost, ssh->savedport, ssh->hostkey->cache_type, s->keystr,
                            s->fingerprint);
    // Verification can close the connection. The texts then stay in the record until
    // ssh2_kex_free_state releases them.
    if (ssh->state == SSH_STATE_CLOSED)
        return;
    if (s->first_kex) {
        ssh_log_eventf(ssh, "Host key fingerprint is:");
        ssh_log_eventf(ssh, "%s", s->fingerprint);
    }
    free_host_key_texts(s);

    ssh2_packet_init(ssh, SSH2_MSG_NEWKEYS);
    ssh2_send_now(ssh);
    // The new keys are not in use yet; handle_newkeys switches both directions once the server's
    // own NEWKEYS has arrived. kex_in_progress stays set until then.
    ssh->do_ssh2_transport_crstate = KEX_WAIT_NEWKEYS;
}

// Returns the value the exchange itself returns (1 on the first one).
int handle_newkeys(SshConnection* ssh, Ssh2KexState* s) {
    if (ssh->pktin.type != SSH2_MSG_NEWKEYS) {
        ssh_protocol_fatal(ssh, "expected new-keys packet from server");
        return 0;
    }
    // Each old context must be released by the algorithm that made it, so the release comes before
    // the algorithm pointer is replaced. On the first exchange there is no context to release.
    if (ssh->cs_cipher_ctx)
        ssh->cscipher->release_context(ssh->cs_cipher_ctx);
    ssh->cscipher = s->cscipher_tobe;
    ssh->cs_cipher_ctx = ssh->cscipher->new_context();
    if (ssh->sc_cipher_ctx)
        ssh->sccipher->release_context(ssh->sc_cipher_ctx);
    ssh->sccipher = s->sccipher_tobe;
    ssh->sc_cipher_ctx = ssh->sccipher->new_context();
    if (ssh->cs_mac_ctx)
        ssh->csmac->release_context(ssh->cs_mac_ctx);
    ssh->csmac = s->csmac_tobe;
    ssh->cs_mac_ctx = ssh->csmac->new_context();
    if (ssh->sc_mac_ctx)
        ssh->scmac->release_context(ssh->sc_mac_ctx);
    ssh->scmac = s->scmac_tobe;
    ssh->sc_mac_ctx = ssh->scmac->new_context();
    // Compression also needs the algorithm tested, because a null one means "none" and has no
    // context. Both directions start with a fresh compressor after every exchange.
    if (ssh->cs_comp_ctx && ssh->cscomp)
        ssh->cscomp->compress_cleanup(ssh->cs_comp_ctx);
    ssh->cs_comp_ctx = nullptr;
    ssh->cscomp = s->cscomp_tobe;
    if (ssh->cscomp)
        ssh->cs_comp_ctx = ssh->cscomp->compress_init();
    if (ssh->sc_comp_ctx && ssh->sccomp)
        ssh->sccomp->decompress_cleanup(ssh->sc_comp_ctx);
    ssh->sc_comp_ctx = nullptr;
    ssh->sccomp = s->sccomp_tobe;
    if (ssh->sccomp)
        ssh->sc_comp_ctx = ssh->sccomp->decompress_init();

    // The first exchange hash becomes the session identifier and is kept through later exchanges.
    // It must be stored before the keys are derived, as ssh2_derive_key mixes it in.
    if (s->first_kex)
        std::memcpy(ssh->v2_session_id, s->exchange_hash, sizeof ssh->v2_session_id);

    // Room for two SHA-1 results. The letters are those of the SSH-2 standard: A and B for the
    // initial vectors, C and D for the cipher keys, E and F for the MAC keys, with the
    // client-to-server one first in each pair.
    unsigned char keyspace[40];
    ssh2_derive_key(ssh, s->K, s->exchange_hash, 'C', keyspace);
    ssh->cscipher->load_key(ssh->cs_cipher_ctx, keyspace);
    ssh2_derive_key(ssh, s->K, s->exchange_hash, 'D', keyspace);
    ssh->sccipher->load_key(ssh->sc_cipher_ctx, keyspace);
    ssh2_derive_key(ssh, s->K, s->exchange_hash, 'A', keyspace);
    ssh->cscipher->load_iv(ssh->cs_cipher_ctx, keyspace);
    ssh2_derive_key(ssh, s->K, s->exchange_hash, 'B', keyspace);
    ssh->sccipher->load_iv(ssh->sc_cipher_ctx, keyspace);
    ssh2_derive_key(ssh, s->K, s->exchange_hash, 'E', keyspace);
    ssh->csmac->load_key(ssh->cs_mac_ctx, keyspace);
    ssh2_derive_key(ssh, s->K, s->exchange_hash, 'F', keyspace);
    ssh->scmac->load_key(ssh->sc_mac_ctx, keyspace);
    secure_wipe(keyspace, sizeof keyspace);

    ssh_log_eventf(ssh, "Initialised %.200s client->server encryption", ssh->cscipher->display_name);
    ssh_log_eventf(ssh, "Initialised %.200s server->client encryption", ssh->sccipher->display_name);
    if (ssh->cscomp && ssh->cscomp->text_name)
        ssh_log_eventf(ssh, "Initialised %s compression", ssh->cscomp->text_name);
    if (ssh->sccomp && ssh->sccomp->text_name)
        ssh_log_eventf(ssh, "Initialised %s decompression", ssh->sccomp->text_name);

    // Leaves the four numbers null for the next exchange, and gives up the secret K as soon as the
    // keys are made.
    free_bignum(&s->f);
    free_bignum(&s->K);
    free_bignum(&s->g);
    free_bignum(&s->p);
    s->e = nullptr;

    ssh->do_ssh2_transport_crstate = KEX_ESTABLISHED;
    ssh->kex_in_progress = 0;
    // Held packets must go out under the new keys, so this comes after every context is loaded and
    // after the in-progress flag is cleared.
    ssh2_release_held_packets(ssh);
    if (s->first_kex) {
        s->first_kex = 0;
        // Returned once per connection, when the first exchange ends. A re-exchange returns 0, so
        // the caller does not take its NEWKEYS for a packet of its own.
        return 1;
    }
    return 0;
}

// Appends to ssh->kex_queued in the order of arrival. The buffer grows to the needed length plus
// 256 bytes, so that short inputs such as single keystrokes don't each cause a reallocation: 10
// bytes into an empty queue allocate 266.
void queue_user_data(SshConnection* ssh, const unsigned char* data, int len) {
    if (!data || len <= 0)
        return;
    if (ssh->kex_queued_len + len > ssh->kex_queued_size) {
        ssh->kex_queued_size = ssh->kex_queued_len + len + 256;
        ssh->kex_queued = (unsigned char*)safe_realloc(ssh->kex_queued, (size_t)ssh->kex_queued_size);
    }
    std::memcpy(ssh->kex_queued + ssh->kex_queued_len, data, (size_t)len);
    ssh->kex_queued_len += len;
}

}  // namespace

// The SSH string form: a 4-byte length, then the bytes. The length keeps neighbouring fields apart
// in the hash.
void hash_add_string(Sha1State* h, const void* data, int len) {
    hash_add_uint32(h, (uint32_t)len);
    sha1_update(h, data, (size_t)len);
}

// Most significant byte first whatever the machine's own order, so 1024 is hashed as 00 00 04 00.
void hash_add_uint32(Sha1State* h, uint32_t value) {
    unsigned char b[4] = {(unsigned char)(value >> 24), (unsigned char)(value >> 16), (unsigned char)(value >> 8),
                          (unsigned char)value};
    sha1_update(h, b, 4);
}

// Hashes the number in its SSH wire form. The temporary bytes are wiped before they are freed
// because the shared secret K passes through here too.
void hash_add_mpint(Sha1State* h, const BignumWord* b) {
    int len;
    unsigned char* p = ssh2_mpint_bytes(b, &len);
    hash_add_string(h, p, len);
    secure_wipe(p, (size_t)len);
    safe_free(p);
}

// Compares whole names, so "hmac-sha1" does not match an entry "hmac-sha1-96". The list needs no
// terminator, as listlen bounds every read. In "zlib,none" (length 9) the first name spans 0 to 4,
// and the search goes on at 5 and finds "none" ending at 9. A null name or list counts as no
// match.
int in_comma_list(const char* name, const char* list, int listlen) {
    if (!name || !list)
        return 0;
    int namelen = (int)std::strlen(name);
    int i = 0;
    while (i <= listlen) {
        int j = i;
        while (j < listlen && list[j] != ',')
            j++;
        if (j - i == namelen && std::memcmp(list + i, name, (size_t)namelen) == 0)
            return 1;
        i = j + 1;
    }
    return 0;
}

// Makes 40 bytes in two steps: the first 20 are SHA-1 of K, H, the letter and the session
// identifier, the next 20 are SHA-1 of K, H and the first 20. The letter alone makes the six
// results differ.
void ssh2_derive_key(SshConnection* ssh, const BignumWord* K, const unsigned char* H, char letter,
                     unsigned char out[40]) {
    // Servers marked with this bug leave K out of the derivation, and the client has to do the
    // same in both steps to reach equal keys.
    const bool with_k = !(ssh->remote_bugs & BUG_SSH2_DERIVEKEY);
    Sha1State s;
    sha1_init(&s);
    if (with_k)
        hash_add_mpint(&s, K);
    sha1_update(&s, H, 20);
    sha1_update(&s, &letter, 1);
    sha1_update(&s, ssh->v2_session_id, 20);
    sha1_final(&s, out);
    sha1_init(&s);
    if (with_k)
        hash_add_mpint(&s, K);
    sha1_update(&s, H, 20);
    sha1_update(&s, out, 20);
    sha1_final(&s, out + 20);
    // The hash state has taken in K and the key bytes, so it is wiped before the stack space is
    // reused.
    secure_wipe(&s, sizeof s);
}

// Reports what the latest negotiation chose, which may not be in force until NEWKEYS. False before
// the first call of ssh2_key_exchange.
bool ssh2_kex_choice(const SshConnection* ssh, Ssh2KexChoice* out) {
    const Ssh2KexState* s = ssh->do_ssh2_transport_state;
    if (!s)
        return false;
    *out = Ssh2KexChoice{s->cscipher_tobe, s->sccipher_tobe, s->csmac_tobe, s->scmac_tobe,
                         s->cscomp_tobe,   s->sccomp_tobe,   s->nbits};
    return true;
}

// Both tests are needed: when a re-exchange begins, send_kexinit sets kex_in_progress while the
// state still reads KEX_ESTABLISHED.
bool ssh2_kex_established(const SshConnection* ssh) {
    return ssh->do_ssh2_transport_crstate == KEX_ESTABLISHED && !ssh->kex_in_progress;
}

// Can be called in any state, even in the middle of an exchange or twice. The record is wiped
// before it is freed because it holds the exchange hash; e is left alone, as the Diffie-Hellman
// context owns it.
void ssh2_kex_free_state(SshConnection* ssh) {
    Ssh2KexState* s = ssh->do_ssh2_transport_state;
    if (!s)
        return;
    free_bignum(&s->p);
    free_bignum(&s->g);
    free_bignum(&s->f);
    free_bignum(&s->K);
    free_host_key_texts(s);
    secure_wipe(s, sizeof *s);
    safe_free(s);
    ssh->do_ssh2_transport_state = nullptr;
}

// Takes either a packet (ispkt set, contents in ssh->pktin) or user data. Returns 0 when the input
// was used up or queued here. Returns 1 when the first exchange has just ended, and afterwards for
// input that is not a KEXINIT and so is left to the caller.
int ssh2_key_exchange(SshConnection* ssh, const unsigned char* data, int len, int ispkt) {
    if (!ssh->do_ssh2_transport_state) {
        ssh->do_ssh2_transport_state = (Ssh2KexState*)safe_malloc(sizeof(Ssh2KexState));
        // The zeroes matter: the null pointers mean "not received" and "nothing to free" to the
        // handlers.
        std::memset(ssh->do_ssh2_transport_state, 0, sizeof(Ssh2KexState));
    }
    Ssh2KexState* s = ssh->do_ssh2_transport_state;

    switch (ssh->do_ssh2_transport_crstate) {
    case KEX_START: {
        // The first packet after the version exchange starts everything;
        // it is then taken as the server's KEXINIT.
        if (!ispkt) {
            queue_user_data(ssh, data, len);
            return 0;
        }
        s->cscipher_tobe = s->sccipher_tobe = nullptr;
        s->csmac_tobe = s->scmac_tobe = nullptr;
        s->cscomp_tobe = s->sccomp_tobe = nullptr;
        pool_start();
        s->first_kex = 1;

        s->n_preferred_ciphers = 0;
        // Each of the five settings adds at most one entry, so preferred_ciphers cannot overflow.
        // An unknown number adds none.
        for (int i = 0; i < 5; i++) {
            int id = ssh->cfg.Cipher[i];
            switch (id) {
            case CIPHER_ID_3DES: s->preferred_ciphers[s->n_preferred_ciphers++] = &cipher_list_3des; break;
            case CIPHER_ID_BLOWFISH: s->preferred_ciphers[s->n_preferred_ciphers++] = &cipher_list_blowfish; break;
            case CIPHER_ID_AES: s->preferred_ciphers[s->n_preferred_ciphers++] = &cipher_list_aes; break;
            case CIPHER_ID_DES:
                if (ssh->cfg.SSH2DES)
                    s->preferred_ciphers[s->n_preferred_ciphers++] = &cipher_list_des;
                break;
            case CIPHER_ID_WARN:
                // Below the marker every cipher needs the user's consent;
                // in the last place it stands above nothing.
                if (i < 4)
                    s->preferred_ciphers[s->n_preferred_ciphers++] = nullptr;
                break;
            }
        }
        s->preferred_comp = ssh->cfg.Compression ? &ssh_zlib : nullptr;
        s->maclist = (ssh->remote_bugs & BUG_SSH2_HMAC) ? mac_list_hmac_bug : mac_list_normal;
        // The loops over maclist trust this count, so both MAC lists must have at least three
        // entries.
        s->nmacs = 3;

        send_kexinit(ssh, s);
        if (ssh->state == SSH_STATE_CLOSED)
            return 0;
        handle_server_kexinit(ssh, s);
        return 0;
    }
    case KEX_WAIT_GROUP:
        if (!ispkt) {
            queue_user_data(ssh, data, len);
            return 0;
        }
        handle_group(ssh, s);
        return 0;
    case KEX_WAIT_REPLY:
        if (!ispkt) {
            queue_user_data(ssh, data, len);
            return 0;
        }
        handle_reply(ssh, s);
        return 0;
    case KEX_WAIT_NEWKEYS:
        if (!ispkt) {
            queue_user_data(ssh, data, len);
            return 0;
        }
        return handle_newkeys(ssh, s);
    case KEX_ESTABLISHED:
    default:
        // A KEXINIT from the server starts a new exchange with the preferences built in KEX_START,
        // and our own KEXINIT is sent before the server's is handled, to keep the hash order.
        if (ispkt && ssh->pktin.type == SSH2_MSG_KEXINIT) {
            ssh_log_eventf(ssh, "Server initiated key re-exchange");
            send_kexinit(ssh, s);
            if (ssh->state == SSH_STATE_CLOSED)
                return 0;
            handle_server_kexinit(ssh, s);
            return 0;
        }
        return 1;
    }
}
