// SSH-1 login: the server's keys, the session key, encryption, the user
// name and the authentication methods in their fixed order (agent keys, the
// key file, TIS and CryptoCard challenges, the password). A resumable
// routine: every wait returns to the caller, which calls again with the
// next event.
#include "transport/ssh1.h"

#include "transport/ssh.h"
#include "transport/ssh_packet.h"
#include "transport/ssh_version.h"

#include "crypto/cipher.h"
#include "crypto/crcda.h"
#include "crypto/hash.h"
#include "crypto/keyfile.h"
#include "crypto/pubkey.h"
#include "crypto/random_pool.h"
#include "net/agent.h"
#include "util/frontend.h"
#include "util/misc.h"
#include "util/byte_order.h"

#include <cstdio>
#include <cstring>

namespace {

// Resume points of the login.
enum {
    // Each value names the event the routine waits for next and is kept in do_ssh1_login_crstate
    // between calls. All of them wait for a packet and ignore other events, except
    // L_USERNAME_INPUT, which waits for keyboard input and ignores packets.
    L_START = 0,
    L_ENCRYPTION_REPLY,
    L_USERNAME_INPUT,
    L_USER_REPLY,
    L_AGENT_CHALLENGE,
    L_AGENT_RESPONSE_REPLY,
    L_TIS_CHALLENGE,
    L_CCARD_CHALLENGE,
    L_KEY_OFFER_REPLY,
    L_KEY_RESPONSE_REPLY,
    L_PASSWORD_REPLY,
};

// Creates the state on the first call and hands back the same block afterwards. Zero filling
// matters: the pointers start out null and the counts and flags at zero, which the later
// reallocations, frees and tests rely on.
Ssh1LoginState* login_state(SshConnection* ssh) {
    if (!ssh->do_ssh1_login_state) {
        Ssh1State* st = (Ssh1State*)safe_malloc(sizeof(Ssh1State));
        std::memset(st, 0, sizeof *st);
        ssh->do_ssh1_login_state = st;
    }
    return &((Ssh1State*)ssh->do_ssh1_login_state)->login;
}

// A protocol failure: the routine starts over (no further event comes, the
// connection is closed) and the text goes to the log and the front end.
template <typename... Args>
int login_fail(SshConnection* ssh, const char* fmt, Args... args) {
    // The resume point is reset before the failure is reported. The result 1 means the routine has
    // finished, whether it failed or succeeded, while 0 means it waits for another event.
    ssh->do_ssh1_login_crstate = L_START;
    ssh_protocol_fatal(ssh, fmt, args...);
    return 1;
}

// A call with no arguments after the text picks this overload over the template, so the text goes
// through "%s" and a percent sign in it is never read as a format.
int login_fail(SshConnection* ssh, const char* text) {
    ssh->do_ssh1_login_crstate = L_START;
    ssh_protocol_fatal(ssh, "%s", text);
    return 1;
}

// Releases what one round of the agent walk holds: the key being offered and the challenge
// received for it. The challenge pointer is cleared because ssh1_free_state calls this again at
// the end and must not release it twice.
void free_agent_key(Ssh1LoginState* s) {
    rsa_free_key(&s->key);
    bignum_free(s->challenge);
    s->challenge = nullptr;
}

// The buffer serves for the password, a key file's passphrase and the answer to a challenge, so
// every path that has finished with an answer, or gives up on one, comes through here.
void wipe_answer(Ssh1LoginState* s) {
    secure_wipe(s->password, sizeof s->password);
}

// The challenge text of a TIS or CryptoCard challenge becomes the prompt.
void challenge_prompt(SshConnection* ssh, Ssh1LoginState* s) {
    const SshPacket& p = ssh->pktin;
    // The packet reader has checked that the string fills the packet.
    uint32_t n = p.length >= 4 ? get_be32(p.body) : 0;
    if (n > (uint32_t)(p.length >= 4 ? p.length - 4 : 0))
        n = (uint32_t)(p.length >= 4 ? p.length - 4 : 0);
    // Leaves one byte for the terminator, so a challenge longer than the prompt buffer is cut off,
    // not refused.
    if (n > sizeof s->prompt - 1)
        n = sizeof s->prompt - 1;
    std::memcpy(s->prompt, p.body + 4, n);
    s->prompt[n] = '\0';
    // A challenge without a line break is taken to be the bare challenge, so a line asking for the
    // response is added; one with a line break is shown as it came. The count given to strncat is
    // the space left without the terminator, because strncat writes that on top of the count.
    if (!std::memchr(s->prompt, '\n', n)) {
        std::strncat(s->prompt, "\r\nResponse: ", sizeof s->prompt - 1 - std::strlen(s->prompt));
    }
    s->prompt[sizeof s->prompt - 1] = '\0';
}

// Sends the answer in the form the server's bugs allow.
void send_password(SshConnection* ssh, Ssh1LoginState* s) {
    // Answers to TIS and CryptoCard challenges go out as a plain string at their true length. Only
    // a real password gets the length hiding below.
    if (s->pwpkt_type != SSH1_CMSG_AUTH_PASSWORD) {
        ssh1_send_packet(ssh, s->pwpkt_type, PKT_STR, s->password, PKT_END);
        return;
    }
    const int L = (int)std::strlen(s->password);
    if (!(ssh->remote_bugs & BUG_CHOKES_ON_SSH1_IGNORE)) {
        // Ignore messages of every length around the password's, so that
        // the packet lengths do not give its length away.
        int bottom = L < 16 ? 0 : L & ~7;
        // The range always contains L. A password of 10 characters gives lengths 0 to 15, so
        // sixteen packets; one of 19 gives 16 to 23, so eight packets. An observer learns only
        // which range the length falls in.
        int top = L < 16 ? 15 : bottom + 7;
        for (int i = bottom; i <= top; i++) {
            if (i == L) {
                ssh1_send_packet_deferred(ssh, s->pwpkt_type, PKT_STR, s->password, PKT_END);
            } else {
                // From 16 characters up, top is at most L + 7, and L is at most one less than the
                // password buffer, so the longest junk string and its terminator fit in the eight
                // extra bytes.
                char junk[sizeof s->password + 8];
                for (int j = 0; j < i; j++) {
                    // Zero bytes are drawn again because the packet builder gets junk as a
                    // terminated string: a zero in the middle would shorten the packet and spoil
                    // the series of lengths.
                    int c;
                    do
                        c = pool_next_byte();
                    while (c == 0);
                    junk[j] = (char)c;
                }
                junk[i] = '\0';
                ssh1_send_packet_deferred(ssh, SSH1_MSG_IGNORE, PKT_STR, junk, PKT_END);
            }
        }
        // The packets were only queued so far. Sending them in one go keeps the real one from
        // standing out by its timing.
        ssh_log_eventf(ssh, "Sending password with camouflage packets");
        ssh_send_deferred(ssh);
    } else if (!(ssh->remote_bugs & BUG_NEEDS_SSH1_PLAIN_PASSWORD)) {
        // For a server that cannot take ignore messages, the password is padded inside its own
        // packet. A password of 12 characters fills bytes 0 to 11, byte 12 is the terminator that
        // marks its end, and bytes 13 to 63 are random; the length sent is 64. With 63 characters
        // the terminator just fits. From 64 characters up the password goes out at its own length.
        unsigned char padded[64];
        int n = L;
        const unsigned char* data = (const unsigned char*)s->password;
        if (L < 64) {
            std::memcpy(padded, s->password, (size_t)L + 1);
            for (int j = L + 1; j < 64; j++)
                padded[j] = (unsigned char)pool_next_byte();
            data = padded;
            n = 64;
        }
        ssh_log_eventf(ssh, "Sending length-padded password");
        ssh1_send_packet(ssh, s->pwpkt_type, PKT_INT, (uint32_t)n, PKT_DATA, data, n, PKT_END);
        secure_wipe(padded, sizeof padded);
    } else {
        ssh_log_eventf(ssh, "Sending unpadded password");
        ssh1_send_packet(ssh, s->pwpkt_type, PKT_INT, (uint32_t)L, PKT_DATA, s->password, L, PKT_END);
    }
}

}  // namespace

// Gives the detector the untyped signature that the connection's crcda_detect hook has. The
// context is the one that do_ssh1_login stores in crcda_ctx once the cipher is set up.
int ssh1_crcda_detect(void* ctx, unsigned char* buf, uint32_t len) {
    return crc_attack_detect((CrcAttackDetector*)ctx, buf, len, nullptr);
}

// Can be called at whichever resume point the login stopped, so it releases everything that may be
// held across a wait. The block is wiped before it is freed, as it holds the answer buffer and the
// session id. Both pointers are cleared, so a second call finds nothing to do and a later login
// gets a fresh block.
void ssh1_free_state(SshConnection* ssh) {
    if (Ssh1State* st = (Ssh1State*)ssh->do_ssh1_login_state) {
        Ssh1LoginState* s = &st->login;
        safe_free(s->rsabuf);
        safe_free(s->publickey_blob);
        safe_free(s->response);
        safe_free(s->agent_modulus_blob);
        free_agent_key(s);
        secure_wipe(st, sizeof *st);
        safe_free(st);
        ssh->do_ssh1_login_state = nullptr;
    }
    if (ssh->crcda_ctx) {
        crc_attack_context_free((CrcAttackDetector*)ssh->crcda_ctx);
        ssh->crcda_ctx = nullptr;
    }
}

// Runs until it needs another event, stores the resume point and returns 0. Locals do not survive
// that return, so whatever a later step needs lives in s. The switch handles the event just
// received and then jumps into the shared code below it, where the next method is chosen. The
// arguments in and inlen matter only while the user name is typed.
int do_ssh1_login(SshConnection* ssh, const unsigned char* in, int inlen, int ispkt) {
    Ssh1LoginState* s = login_state(ssh);
    SshPacket& pkt = ssh->pktin;

    switch (ssh->do_ssh1_login_crstate) {
    case L_START: {
        if (!ispkt)
            return 0;
        if (pkt.type != SSH1_SMSG_PUBLIC_KEY)
            return login_fail(ssh, "Public key packet not received");
        ssh_log_eventf(ssh, "Received public keys");

        // Cookie, server key, host key, three words.
        const unsigned char* p = pkt.body;
        int left = pkt.length;
        if (left < 8)
            return login_fail(ssh, "Public key packet is too short");
        unsigned char cookie[8];
        std::memcpy(cookie, p, 8);
        p += 8;
        left -= 8;
        RsaKey servkey{}, hostkey{};
        const unsigned char *servmod = nullptr, *hostmod = nullptr;
        // The return value is the number of bytes the key took up, which moves p on to the next
        // key; 0 means that no key could be read. From here on each early exit has to release the
        // keys already made, since they are locals and ssh1_free_state does not know them.
        int n = rsa_make_key(p, left, &servkey, &servmod, RSA_EXPONENT_FIRST);
        if (n == 0)
            return login_fail(ssh, "Server's public key packet holds no usable server key");
        p += n;
        left -= n;
        n = rsa_make_key(p, left, &hostkey, &hostmod, RSA_EXPONENT_FIRST);
        if (n == 0) {
            rsa_free_key(&servkey);
            return login_fail(ssh, "Server's public key packet holds no usable host key");
        }
        p += n;
        left -= n;
        if (left < 12) {
            rsa_free_key(&servkey);
            rsa_free_key(&hostkey);
            return login_fail(ssh, "Public key packet is too short");
        }
        // The server's protocol flags are not acted on.
        s->supported_ciphers_mask = get_be32(p + 4);
        s->supported_auths_mask = get_be32(p + 8);

        {
            char fingerprint[100];
            rsa_ssh1_fingerprint(fingerprint, sizeof fingerprint, &hostkey);
            char line[80];
            // The line is at most 79 characters.
            std::snprintf(line, sizeof line, "      %.73s", fingerprint);
            ssh_log_eventf(ssh, "Host key fingerprint is:");
            ssh_log_eventf(ssh, "%s", line);

            // The session id is the MD5 of the host modulus, the server modulus and the cookie, in
            // that order. The server computes the same value, so the order must not change. It is
            // used three times: mixed into the session key, in the request to the agent, and in
            // the answer to an RSA challenge.
            Md5State md5;
            md5_init(&md5);
            md5_update(&md5, hostmod, hostkey.modulus_bytes);
            md5_update(&md5, servmod, servkey.modulus_bytes);
            md5_update(&md5, cookie, 8);
            md5_final(s->session_id, &md5);

            unsigned char session_key[32];
            for (int i = 0; i < 32; i++)
                session_key[i] = (unsigned char)pool_next_byte();

            char* keystr = (char*)safe_malloc((size_t)rsa_string_length(&hostkey));
            rsa_format_string(keystr, &hostkey);
            // The host key is checked before anything secret is sent. A refusal shows up as a
            // closed connection, not as a return value, hence the test of the state right after
            // it.
            session_verify_host_key(ssh->plug.session, ssh->savedhost, ssh->savedport, "rsa", keystr, fingerprint);
            safe_free(keystr);
            if (ssh->state == SSH_STATE_CLOSED) {
                secure_wipe(session_key, sizeof session_key);
                rsa_free_key(&servkey);
                rsa_free_key(&hostkey);
                ssh->do_ssh1_login_crstate = L_START;
                return 1;
            }

            // The key goes out encrypted twice, by the shorter modulus
            // first; each layer needs room for its padding.
            RsaKey* first = hostkey.modulus_bytes <= servkey.modulus_bytes ? &hostkey : &servkey;
            RsaKey* second = first == &hostkey ? &servkey : &hostkey;
            const int shortlen = (int)first->modulus_bytes;
            const int longlen = (int)second->modulus_bytes;
            // The session key is 32 bytes and PKCS #1 padding takes at least 11, so the shorter
            // modulus needs 43 bytes and the longer one 11 more than the shorter. Moduli of 96 and
            // 128 bytes pass, as 128 is at least 107; two of 128 bytes fail. This also keeps the
            // 32 bytes copied below inside the buffer.
            if (shortlen < 32 + 11 || longlen < shortlen + 11) {
                secure_wipe(session_key, sizeof session_key);
                rsa_free_key(&servkey);
                rsa_free_key(&hostkey);
                return login_fail(ssh,
                            "Server's host key (%d bytes) and server key (%d bytes) leave no room to encrypt the "
                            "session key",
                            (int)hostkey.modulus_bytes, (int)servkey.modulus_bytes);
            }
            s->len = longlen;
            s->rsabuf = (unsigned char*)safe_realloc(s->rsabuf, (size_t)s->len);
            // Both encryptions work in place, so the buffer has the size of the longer modulus
            // from the start: 32 bytes become shortlen bytes, and those become longlen bytes.
            std::memcpy(s->rsabuf, session_key, 32);
            // Only the copy to be sent is mixed with the session id. The array session_key stays
            // as drawn, because that is what the cipher is loaded with further down.
            for (int i = 0; i < 16; i++)
                s->rsabuf[i] ^= s->session_id[i];
            bool ok = rsa_encrypt(s->rsabuf, 32, first) && rsa_encrypt(s->rsabuf, shortlen, second);
            rsa_free_key(&servkey);
            rsa_free_key(&hostkey);
            if (!ok) {
                secure_wipe(session_key, sizeof session_key);
                return login_fail(ssh, "Session key could not be encrypted");
            }
            ssh_log_eventf(ssh, "Encrypted session key");

            // The cipher: the first of the preference list the server has.
            bool warn = false, cipher_chosen = false;
            s->cipher_type = 0;
            // The warning entry is a divider in the list: ciphers after it need the user's
            // consent. With the list 3DES, warning, DES, a server that has both gets 3DES without
            // a question, while one with DES alone gets DES and a question. Entries that leave
            // next at 0 select nothing.
            for (int i = 0; i < 5 && !cipher_chosen; i++) {
                int next = 0;
                switch (ssh->cfg.Cipher[i]) {
                case CIPHER_ID_WARN: warn = true; break;
                case CIPHER_ID_3DES: next = SSH1_CIPHER_3DES; break;
                case CIPHER_ID_BLOWFISH: next = SSH1_CIPHER_BLOWFISH; break;
                case CIPHER_ID_DES: next = SSH1_CIPHER_DES; break;
                case CIPHER_ID_AES: ssh_log_eventf(ssh, "AES not supported in SSH1, skipping"); break;
                }
                if (next && (s->supported_ciphers_mask & (1u << next))) {
                    s->cipher_type = next;
                    cipher_chosen = true;
                }
            }
            if (!cipher_chosen) {
                secure_wipe(session_key, sizeof session_key);
                // 3DES is mandatory in SSH-1, so its absence is reported as the server's
                // violation. If the server does have it, the preference list simply shares no
                // cipher with the server.
                if (!(s->supported_ciphers_mask & (1u << SSH1_CIPHER_3DES)))
                    return login_fail(ssh, "Server violates SSH 1 protocol by not supporting 3DES encryption");
                return login_fail(ssh, "No supported ciphers found");
            }
            const char* name = s->cipher_type == SSH1_CIPHER_3DES       ? "3DES"
                               : s->cipher_type == SSH1_CIPHER_BLOWFISH ? "Blowfish"
                                                                        : "single-DES";
            if (warn) {
                session_confirm_cipher(ssh->plug.session, name, 0);
                // The user may turn the weak cipher down, which closes the connection. The
                // encrypted key has not been sent at this point, and rsabuf stays in the state for
                // ssh1_free_state to release.
                if (ssh->state == SSH_STATE_CLOSED) {
                    secure_wipe(session_key, sizeof session_key);
                    ssh->do_ssh1_login_crstate = L_START;
                    return 1;
                }
            }
            ssh_log_eventf(ssh, "Using %s encryption", name);

            // The encrypted key as an SSH-1 integer of the buffer's full
            // length.
            unsigned char* keyint = (unsigned char*)safe_malloc((size_t)s->len + 2);
            // The bit count comes first, high byte first: a buffer of 128 bytes gives 1024 bits,
            // so the bytes 4 and 0. Leading zero bits are counted too, so the count always matches
            // the bytes that follow.
            keyint[0] = (unsigned char)((s->len * 8) >> 8);
            keyint[1] = (unsigned char)(s->len * 8);
            std::memcpy(keyint + 2, s->rsabuf, (size_t)s->len);
            // This packet must leave before the cipher is installed below, because the server
            // needs it to learn the key. Everything after it, starting with the server's reply, is
            // encrypted.
            ssh1_send_packet(ssh, SSH1_CMSG_SESSION_KEY, PKT_CHAR, s->cipher_type, PKT_DATA, cookie, 8, PKT_DATA,
                             keyint, s->len + 2, PKT_INT, (uint32_t)SSH1_PROTOFLAG_SCREEN_NUMBER, PKT_END);
            safe_free(keyint);
            safe_free(s->rsabuf);
            s->rsabuf = nullptr;
            ssh_log_eventf(ssh, "Trying to enable encryption...");

            ssh->cipher = s->cipher_type == SSH1_CIPHER_BLOWFISH ? &ssh1_cipher_blowfish
                          : s->cipher_type == SSH1_CIPHER_DES    ? &ssh1_cipher_des
                                                                 : &ssh1_cipher_3des;
            ssh->v1_cipher_ctx = ssh->cipher->new_context();
            ssh->cipher->load_session_key(ssh->v1_cipher_ctx, session_key);
            // The cipher context has taken up the key by now, so the plain copy on the stack is no
            // longer needed.
            secure_wipe(session_key, sizeof session_key);
            ssh_log_eventf(ssh, "Initialised %s encryption", ssh->cipher->display_name);
            ssh->crcda_ctx = crc_attack_context_new();
            ssh->crcda_detect = ssh1_crcda_detect;
            ssh_log_eventf(ssh, "Installing CRC compensation attack detector");
        }
        ssh->do_ssh1_login_crstate = L_ENCRYPTION_REPLY;
        return 0;
    }

    case L_ENCRYPTION_REPLY:
        if (!ispkt)
            return 0;
        if (pkt.type != SSH1_SMSG_SUCCESS)
            return login_fail(ssh, "Encryption not successfully enabled");
        ssh_log_eventf(ssh, "Successfully started encryption");

        // Without an interactive session the configured name is used even if it is empty, as there
        // is nobody to ask.
        if (!(process_flags & FLAG_INTERACTIVE) || ssh->cfg.UserName[0]) {
            std::snprintf(s->username, sizeof s->username, "%s", ssh->cfg.UserName);
        } else {
            ssh_write_string_to_user(ssh, "login as: ");
            ssh->send_ok = 1;
            // The line reader fills s->username directly over several calls. The buffer is part of
            // the login state, so it is still there after this return; the pointer is cleared once
            // the line is complete.
            ssh->userpass_input_buffer = s->username;
            ssh->userpass_input_bufsize = (int)sizeof s->username;
            ssh->userpass_input_bufpos = 0;
            ssh->userpass_input_echo = 1;
            ssh->do_ssh1_login_crstate = L_USERNAME_INPUT;
            return 0;
        }
        goto send_user;

    case L_USERNAME_INPUT: {
        if (ispkt)
            return 0;
        // A result of 0 means the line is not finished and more input is needed, so the resume
        // point stays where it is.
        int r = ssh_line_input(ssh, in, inlen);
        if (r == 0)
            return 0;
        if (r < 0)
            return login_fail(ssh, "do_ssh1_login@SSH This shouldn't happen: critical!");
        ssh->userpass_input_buffer = nullptr;
        ssh_write_string_to_user(ssh, "\r\n");
    }
    send_user:
        ssh1_send_packet(ssh, SSH1_CMSG_USER, PKT_STR, s->username, PKT_END);
        ssh_log_eventf(ssh, "Sent username \"%s\"", s->username);
        if (process_flags & FLAG_INTERACTIVE) {
            char* text = dup_printf("Sent username \"%s\"\r\n", s->username);
            ssh_write_string_to_user(ssh, text);
            safe_free(text);
        }
        ssh->do_ssh1_login_crstate = L_USER_REPLY;
        return 0;

    case L_USER_REPLY:
        if (!ispkt)
            return 0;
        // For a server that cannot cope with RSA authentication, both key methods are marked as
        // already tried, which makes the code below pass over them.
        s->tried_publickey = s->tried_agent = (ssh->remote_bugs & BUG_CHOKES_ON_RSA) != 0;
        s->tis_refused = s->ccard_refused = false;
        safe_free(s->publickey_blob);
        s->publickey_blob = nullptr;
        s->publickey_bloblen = 0;
        if (ssh->cfg.PublicKeyFile.path[0]) {
            const char* error = nullptr;
            // Only the public half is read here, to recognise the same key in the agent's list
            // later. A failure is not reported: without the blob no agent key matches, and the key
            // file still gets its own turn.
            if (!ssh1_key_file_public(ssh->cfg.PublicKeyFile.path, &s->publickey_blob, &s->publickey_bloblen,
                                      &error)) {
                s->publickey_blob = nullptr;
                s->publickey_bloblen = 0;
            }
        }
        // A server that needs no authentication answers the user name with success, and the test
        // at the start of the loop then ends the login at once.
        goto attempt;

    case L_AGENT_CHALLENGE:
        if (!ispkt)
            return 0;
        // Any other reply means the server does not accept this key, so the walk goes on with the
        // next one in the list.
        if (pkt.type != SSH1_SMSG_AUTH_RSA_CHALLENGE) {
            ssh_log_eventf(ssh, "Key refused");
            free_agent_key(s);
            goto next_agent_key;
        }
        ssh_log_eventf(ssh, "Received RSA challenge");
        {
            Bignum challenge = nullptr;
            if (!ssh1_read_bignum(pkt.body, (size_t)pkt.length, &challenge)) {
                free_agent_key(s);
                return login_fail(ssh, "RSA challenge packet is too short");
            }
            s->challenge = challenge;
            // type, bits, e, n, challenge, session id, response type.
            size_t elen = ssh1_bignum_wire_length(s->key.public_exponent);
            size_t nlen = ssh1_bignum_wire_length(s->key.modulus);
            size_t clen = ssh1_bignum_wire_length(s->challenge);
            size_t total = 4 + 1 + 4 + elen + nlen + clen + 16 + 4;
            unsigned char* req = (unsigned char*)safe_malloc(total);
            unsigned char* q = req;
            // The length field does not count its own four bytes, hence total less 4. The sum in
            // total must match the fields written below one for one.
            put_be32(q, (uint32_t)(total - 4));
            q += 4;
            *q++ = 3;
            put_be32(q, bignum_bit_count(s->key.modulus));
            q += 4;
            q += ssh1_bignum_write(q, s->key.public_exponent);
            q += ssh1_bignum_write(q, s->key.modulus);
            q += ssh1_bignum_write(q, s->challenge);
            std::memcpy(q, s->session_id, 16);
            q += 16;
            put_be32(q, 1);
            unsigned char* reply = nullptr;
            int replylen = 0;
            agent_request(req, (int)total, &reply, &replylen, nullptr, nullptr);
            safe_free(req);
            // The request carried copies of the key and the challenge, so both can go now,
            // whatever the agent answered. This leaves s->key free for the next key.
            free_agent_key(s);
            if (!reply) {
                ssh_log_eventf(ssh, "No reply received from Varudiz");
                goto next_agent_key;
            }
            // A usable reply has 21 bytes: four of length, one of type and the 16 of the response,
            // which is passed to the server unchanged. The private key stays with the agent.
            if (replylen >= 5 + 16 && reply[4] == 4) {
                ssh_log_eventf(ssh, "Sending Varudiz's response");
                ssh1_send_packet(ssh, SSH1_CMSG_AUTH_RSA_RESPONSE, PKT_DATA, reply + 5, 16, PKT_END);
                safe_free(reply);
                ssh->do_ssh1_login_crstate = L_AGENT_RESPONSE_REPLY;
                return 0;
            }
            ssh_log_eventf(ssh, "Varudiz failed to answer challenge");
            safe_free(reply);
            goto next_agent_key;
        }

    case L_AGENT_RESPONSE_REPLY:
        if (!ispkt)
            return 0;
        if (pkt.type == SSH1_SMSG_SUCCESS) {
            ssh_log_eventf(ssh, "Varudiz's response accepted");
            // The flag, not a direct jump to success, carries the result, so that the key list is
            // released at agent_done on the way out.
            s->authed = true;
        } else {
            ssh_log_eventf(ssh, "Varudiz's response not accepted");
        }
        goto next_agent_key;

    case L_TIS_CHALLENGE:
        if (!ispkt)
            return 0;
        if (pkt.type != SSH1_SMSG_AUTH_TIS_CHALLENGE) {
            ssh_log_eventf(ssh, "TIS authentication declined");
            if (process_flags & FLAG_INTERACTIVE)
                ssh_write_string_to_user(ssh, "TIS authentication refused.\r\n");
            // Keeps later rounds from asking for TIS again, so that CryptoCard or the password
            // gets its turn. A wrong answer to a challenge does not set it, so the next round
            // requests a new challenge.
            s->tis_refused = true;
            goto attempt;
        }
        ssh_log_eventf(ssh, "Received TIS challenge");
        challenge_prompt(ssh, s);
        // The packet type is already that of a TIS response, so the CryptoCard block and the
        // default password prompt are both passed over and the user sees the challenge text.
        goto ccard;

    case L_CCARD_CHALLENGE:
        if (!ispkt)
            return 0;
        if (pkt.type != SSH1_SMSG_AUTH_CCARD_CHALLENGE) {
            ssh_log_eventf(ssh, "CryptoCard authentication declined");
            ssh_write_string_to_user(ssh, "CryptoCard authentication refused.\r\n");
            s->ccard_refused = true;
            goto attempt;
        }
        ssh_log_eventf(ssh, "Received CryptoCard challenge");
        challenge_prompt(ssh, s);
        goto password_prompt;

    case L_KEY_OFFER_REPLY:
        if (!ispkt)
            return 0;
        if (pkt.type == SSH1_SMSG_FAILURE) {
            rsa_free_key(&s->key);
            ssh_write_string_to_user(ssh, "Server refused our public key.\r\n");
            goto attempt;
        }
        if (pkt.type != SSH1_SMSG_AUTH_RSA_CHALLENGE) {
            rsa_free_key(&s->key);
            return login_fail(ssh, "Bizarre response to offer of public key");
        }
        {
            Bignum challenge = nullptr;
            if (!ssh1_read_bignum(pkt.body, (size_t)pkt.length, &challenge)) {
                rsa_free_key(&s->key);
                return login_fail(ssh, "RSA challenge packet is too short");
            }
            Bignum response = rsa_decrypt(challenge, &s->key);
            bignum_free(challenge);
            rsa_free_key(&s->key);
            if (!response)
                return login_fail(ssh, "RSA challenge could not be decrypted");
            unsigned char buffer[32];
            // Byte 31 of the decrypted number goes first and byte 0 last, the order in which the
            // server hashes it.
            for (int i = 0; i < 32; i++)
                buffer[i] = (unsigned char)bignum_get_byte(response, (size_t)(31 - i));
            bignum_free(response);
            unsigned char digest[16];
            Md5State md5;
            md5_init(&md5);
            // The server gets a digest of the decrypted challenge and the session id, never the
            // decrypted value itself. The session id ties the answer to this connection.
            md5_update(&md5, buffer, 32);
            md5_update(&md5, s->session_id, 16);
            md5_final(digest, &md5);
            secure_wipe(buffer, sizeof buffer);
            ssh1_send_packet(ssh, SSH1_CMSG_AUTH_RSA_RESPONSE, PKT_DATA, digest, 16, PKT_END);
        }
        ssh->do_ssh1_login_crstate = L_KEY_RESPONSE_REPLY;
        return 0;

    case L_KEY_RESPONSE_REPLY:
        if (!ispkt)
            return 0;
        // The key file was marked as tried before the key was offered, so the next round moves on
        // to the challenges or the password.
        if (pkt.type == SSH1_SMSG_FAILURE)
            goto attempt;
        if (pkt.type != SSH1_SMSG_SUCCESS)
            return login_fail(ssh, "Bizarre response to RSA authentication response");
        goto success;

    // Reached after a password and after the answer to a TIS or CryptoCard challenge, since all of
    // them are sent by the same code.
    case L_PASSWORD_REPLY:
        if (!ispkt)
            return 0;
        if (pkt.type == SSH1_SMSG_FAILURE) {
            ssh_log_eventf(ssh, "Authentication refused");
            goto attempt;
        }
        if (pkt.type != SSH1_SMSG_SUCCESS)
            return login_fail(ssh, "Strange packet received, type %d", pkt.type);
        goto success;

    default:
        return 1;
    }

    // ----------------------------------------------------------- the loop
attempt:
    // Runs while the last packet was a failure; anything else is success.
    if (pkt.type != SSH1_SMSG_FAILURE)
        goto success;
    // Each round starts from the password and lets an earlier method replace it. As the later
    // blocks test for this value, the first method that claims the round shuts out the others.
    s->pwpkt_type = SSH1_CMSG_AUTH_PASSWORD;

    if (!s->tried_agent && agent_is_running()) {
        s->authed = false;
        // Set before the agent is asked, so its keys are walked once per login even if the request
        // brings nothing.
        s->tried_agent = true;
        ssh_log_eventf(ssh, "Varudiz is running. Requesting keys.");
        static const unsigned char list_request[5] = {0, 0, 0, 1, 1};
        std::memcpy(s->request, list_request, 5);
        safe_free(s->response);
        s->response = nullptr;
        s->responselen = 0;
        agent_request(s->request, 5, &s->response, &s->responselen, nullptr, nullptr);
        if (s->response && s->responselen >= 9 && s->response[4] == 2) {
            // The key list: 4 length bytes, type, key count, keys.
            uint32_t stated = get_be32(s->response);
            if ((int64_t)stated + 4 < s->responselen)
                s->responselen = (int)stated + 4;
            // The top bit is dropped so that the count cannot turn negative as an int. A count
            // larger than the list is harmless to the walk, which also stops where an entry no
            // longer fits.
            s->nkeys = (int)(get_be32(s->response + 5) & 0x7fffffff);
            ssh_log_eventf(ssh, "Varudiz has %d SSH1 keys", s->nkeys);
            // The position and index live in the state because the walk is spread over several
            // calls, with a reply from the server between one key and the next.
            s->p = s->response + 9;
            s->keyi = 0;
            goto agent_key;
        }
        goto after_agent;
    }
    goto after_agent;

agent_key:
    if (s->keyi >= s->nkeys)
        goto agent_done;
    {
        ssh_log_eventf(ssh, "Trying Varudiz key #%d", s->keyi);
        const unsigned char* end = s->response + s->responselen;
        int left = (int)(end - s->p);
        // Compares the start of this entry with the public half of the configured key file. On a
        // match the key file is not tried on its own later, which spares the user its passphrase.
        if (s->publickey_blob && left >= s->publickey_bloblen &&
            std::memcmp(s->p, s->publickey_blob, (size_t)s->publickey_bloblen) == 0) {
            ssh_log_eventf(ssh, "This key matches configured key file");
            s->tried_publickey = true;
        }
        // bits, exponent, modulus, comment length, comment.
        int n = rsa_make_key(s->p, left, &s->key, nullptr, RSA_EXPONENT_FIRST);
        if (n == 0 || left - n < 4) {
            rsa_free_key(&s->key);
            goto agent_done;  // a malformed list ends the walk
        }
        s->p += n;
        // The test above has made sure that four bytes remain for this length. The comment itself
        // is then checked against the end of the list before the position moves past it.
        uint32_t clen = get_be32(s->p);
        s->p += 4;
        if (clen > (uint32_t)(end - s->p)) {
            rsa_free_key(&s->key);
            goto agent_done;
        }
        s->commentp = (const char*)s->p;
        s->commentlen = (int)clen;
        s->p += clen;
        ssh1_send_packet(ssh, SSH1_CMSG_AUTH_RSA, PKT_BIGNUM, s->key.modulus, PKT_END);
        ssh->do_ssh1_login_crstate = L_AGENT_CHALLENGE;
        return 0;
    }

next_agent_key:
    if (s->authed)
        goto agent_done;
    // Only the index moves here; s->p was already set to the next entry when the last key was
    // offered.
    s->keyi++;
    goto agent_key;

agent_done:
    safe_free(s->response);
    s->response = nullptr;
    s->responselen = 0;
    if (s->authed)
        goto success;

after_agent:
    safe_free(s->response);
    s->response = nullptr;
    s->responselen = 0;
    // The value 6 marks the key file for the rest of this round. It never reaches send_password,
    // because the key file branch below either returns or starts another round.
    if (ssh->cfg.PublicKeyFile.path[0] && !s->tried_publickey)
        s->pwpkt_type = 6;

    // Challenges come after the key file, before the password.
    if (s->pwpkt_type == SSH1_CMSG_AUTH_PASSWORD && ssh->cfg.AuthTIS &&
        (s->supported_auths_mask & (1u << SSH1_AUTH_TIS)) && !s->tis_refused) {
        s->pwpkt_type = SSH1_CMSG_AUTH_TIS_RESPONSE;
        ssh_log_eventf(ssh, "Requested TIS authentication");
        ssh1_send_packet(ssh, SSH1_CMSG_AUTH_TIS, PKT_END);
        ssh->do_ssh1_login_crstate = L_TIS_CHALLENGE;
        return 0;
    }

ccard:
    if (s->pwpkt_type == SSH1_CMSG_AUTH_PASSWORD && ssh->cfg.AuthTIS &&
        (s->supported_auths_mask & (1u << SSH1_AUTH_CCARD)) && !s->ccard_refused) {
        s->pwpkt_type = SSH1_CMSG_AUTH_CCARD_RESPONSE;
        ssh_log_eventf(ssh, "Requested CryptoCard authentication");
        ssh1_send_packet(ssh, SSH1_CMSG_AUTH_CCARD, PKT_END);
        ssh->do_ssh1_login_crstate = L_CCARD_CHALLENGE;
        return 0;
    }

password_prompt:
    if (s->pwpkt_type == SSH1_CMSG_AUTH_PASSWORD) {
        std::snprintf(s->prompt, sizeof s->prompt, "%.90s@%.90s's password: ", s->username,
                      ssh->savedhost ? ssh->savedhost : "");
    }
    if (s->pwpkt_type == 6) {
        const char* file = ssh->cfg.PublicKeyFile.path;
        ssh_log_eventf(ssh, "Trying public key \"%s\"", file);
        int type = key_file_type(file);
        if (type != KEY_FILE_SSH1) {
            char* text = dup_printf("Key is of wrong type (%s)", key_file_type_text(type));
            ssh_log_eventf(ssh, "%s", text);
            ssh_write_string_to_user(ssh, text);
            ssh_write_string_to_user(ssh, "\r\n");
            safe_free(text);
            // Without this the next round would pick the same unusable file again and never reach
            // another method.
            s->tried_publickey = true;
            goto attempt;
        }
        char* comment = nullptr;
        int encrypted = ssh1_key_file_header(file, &comment);
        if (!encrypted) {
            safe_free(comment);
            // A key file without encryption needs no question, so an empty passphrase is set and
            // the prompt is skipped by jumping straight to the loading step.
            s->password[0] = '\0';
            goto key_file;
        }
        std::snprintf(s->prompt, sizeof s->prompt, "Passphrase for key \"%.100s\": ", comment ? comment : "");
        safe_free(comment);
    }

    if (!session_prompt(ssh->plug.session, s->prompt, s->password, (int)sizeof s->password, 1)) {
        wipe_answer(s);
        // The disconnect message has to go out while the connection is still open, so it comes
        // before the close.
        ssh1_send_packet(ssh, SSH1_MSG_DISCONNECT, PKT_STR, "No more passwords available to try", PKT_END);
        ssh_log_eventf(ssh, "Unable to authenticate");
        ssh->do_ssh1_login_crstate = L_START;
        ssh_close_connection(ssh);
        session_fatal_printf(ssh->plug.session, "%s", "Unable to authenticate");
        return 1;
    }
    // The connection can close while the prompt is open. The answer is then of no use and is wiped
    // without being sent.
    if (ssh->state == SSH_STATE_CLOSED) {
        wipe_answer(s);
        ssh->do_ssh1_login_crstate = L_START;
        return 1;
    }
    s->password[sizeof s->password - 1] = '\0';

    if (s->pwpkt_type == 6) {
    key_file:
        // Set before loading, so a file that cannot be read is not tried again and the round after
        // it goes on to the next method.
        s->tried_publickey = true;
        {
            const char* file = ssh->cfg.PublicKeyFile.path;
            const char* error = nullptr;
            int r = read_ssh1_key_file(file, &s->key, s->password, &error);
            wipe_answer(s);
            if (r == 0) {
                rsa_free_key(&s->key);
                ssh_write_string_to_user(ssh, "Couldn't load private key from ");
                ssh_write_string_to_user(ssh, file);
                ssh_write_string_to_user(ssh, " (");
                ssh_write_string_to_user(ssh, error ? error : "");
                ssh_write_string_to_user(ssh, ").\r\n");
                goto attempt;
            }
            if (r < 0) {
                rsa_free_key(&s->key);
                ssh_write_string_to_user(ssh, "Wrong passphrase.\r\n");
                // A wrong passphrase puts the file back in play, so the next round asks again. No
                // packet has come in between, so the last one is still the failure that the loop
                // tests for.
                s->tried_publickey = false;
                goto attempt;
            }
        }
        // Only the modulus is offered. The private part stays in s->key across the wait, as the
        // challenge may follow in the next packet.
        ssh1_send_packet(ssh, SSH1_CMSG_AUTH_RSA, PKT_BIGNUM, s->key.modulus, PKT_END);
        ssh->do_ssh1_login_crstate = L_KEY_OFFER_REPLY;
        return 0;
    }

    send_password(ssh, s);
    ssh_log_eventf(ssh, "Sent password");
    // The wipe has to follow the sending, which reads the answer and its length from this buffer.
    wipe_answer(s);
    ssh->do_ssh1_login_crstate = L_PASSWORD_REPLY;
    return 0;

success:
    ssh_log_eventf(ssh, "Authentication successful");
    // Back to the start for a later login. The state block itself remains until ssh1_free_state
    // releases it.
    ssh->do_ssh1_login_crstate = L_START;
    return 1;
}
