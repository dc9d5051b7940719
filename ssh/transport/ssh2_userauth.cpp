// SSH-2 user authentication: the user name, then the methods in a fixed
// order (keys of a running agent, the configured key file,
// keyboard-interactive, password) until the server lets us in.
//
// The routine is resumable: every call brings one event (a packet, bytes
// typed by the user, or an agent reply) and it goes on from the step where it
// last waited. Everything that must outlive a wait lives in Ssh2AuthConnState
// or in the connection record.
#include "transport/ssh2_userauth.h"

#include "transport/ssh.h"
#include "transport/ssh_packet.h"
#include "transport/ssh_version.h"

#include "crypto/cipher.h"
#include "crypto/keyfile.h"
#include "crypto/random_pool.h"
#include "net/agent.h"
#include "session/SSHSession.h"
#include "transport/ssh_zlib.h"
#include "util/frontend.h"
#include "util/misc.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace {

enum { SSH2_MSG_USERAUTH_REQUEST = 50,
       SSH2_MSG_USERAUTH_FAILURE = 51,
       SSH2_MSG_USERAUTH_SUCCESS = 52,
       SSH2_MSG_USERAUTH_BANNER = 53,
       SSH2_MSG_USERAUTH_PK_OK = 60,
       // Shares the number 60 with PK_OK. The step that is waiting and the bits in pkt_ctx tell
       // which of the two is meant.
       SSH2_MSG_USERAUTH_INFO_REQUEST = 60,
       SSH2_MSG_USERAUTH_INFO_RESPONSE = 61 };

enum { SSH2_DISCONNECT_BY_APPLICATION = 11 };

// In an agent message the type is the byte at offset 4, behind a four-byte length.
enum { SSH2_AGENTC_REQUEST_IDENTITIES = 11,
       SSH2_AGENT_IDENTITIES_ANSWER = 12,
       SSH2_AGENTC_SIGN_REQUEST = 13,
       SSH2_AGENT_SIGN_RESPONSE = 14 };

// The method chosen for the current attempt.
enum { AUTH_NONE, AUTH_PUBLICKEY_FILE, AUTH_PASSWORD, AUTH_KEYBOARD_INTERACTIVE };

// What the last request was; decides the words printed for a refusal.
enum { AUTH_TYPE_NONE,
       AUTH_TYPE_PUBLICKEY,
       // The server turned down the unsigned offer of the key file, so no signature was made. The
       // user reads that the key was refused rather than "Access denied".
       AUTH_TYPE_PUBLICKEY_OFFER_REFUSED,
       AUTH_TYPE_PASSWORD,
       AUTH_TYPE_KEYBOARD_INTERACTIVE,
       // STEP_RESULT_PACKET prints nothing for this one, as the user had not been asked anything
       // yet.
       AUTH_TYPE_KEYBOARD_INTERACTIVE_REFUSED };

// Resume points. The *_WAIT and *_INPUT steps wait for an event; the others
// run straight on.
enum {
    // The current step is kept in ssh->do_ssh2_userauth_crstate. It has to be set before run()
    // returns, because the next event resumes there.
    STEP_START = 0,
    STEP_ROUND,
    STEP_USERNAME_INPUT,
    STEP_NONE_REQUEST,
    STEP_RESULT,
    STEP_RESULT_WAIT,
    STEP_RESULT_PACKET,
    STEP_CHOOSE,
    STEP_AGENT_LIST_WAIT,
    STEP_AGENT_LIST,
    STEP_AGENT_NEXT_KEY,
    STEP_AGENT_OFFER_WAIT,
    STEP_AGENT_SIGN_WAIT,
    STEP_AGENT_SIGNED,
    STEP_AGENT_DONE,
    STEP_KEY_FILE,
    STEP_KEY_OFFER_WAIT,
    STEP_KI_START,
    STEP_KI_START_WAIT,
    STEP_KI_PROMPT,
    STEP_PASSWORD,
    STEP_ANSWER,
    STEP_ANSWER_INPUT,
    STEP_SEND,
    STEP_ACCEPTED,  // the server let us in
    STEP_ENDED,     // the connection was closed from here
};

// Plain memory, zeroed by do_ssh2_userauth and released by ssh2_userauth_free_state. The line
// editor may hold a pointer to username or password, so the record must not move while input is
// pending.
struct Ssh2AuthConnState {
    int method;
    int type;  // attempt kind
    // The packet in ssh->pktin still has to be handled, so STEP_RESULT goes on without waiting. It
    // also marks a return to the same keyboard-interactive request for its next prompt.
    bool gotpkt;
    // Tells STEP_ANSWER to obtain a password, passphrase or prompt answer before STEP_SEND.
    bool need_pw;
    // Taken from the method list of the latest failure that reached the choice of a method; they
    // hold until another list replaces them.
    bool can_pubkey, can_passwd, can_keyb_inter;
    // Cleared at the start of each round, so that a method is not repeated within it. A wrong
    // passphrase clears tried_pubkey_config early to allow another attempt.
    bool tried_pubkey_config, tried_agent, tried_keyb_inter;
    // While this is set, STEP_RESULT_PACKET accepts an INFO_REQUEST; at other times that message
    // is fatal there.
    bool kbd_inter_running;
    bool we_are_in;
    int num_prompts, curr_prompt;
    bool echo;
    char username[100];
    bool got_username;
    char pwprompt[200];
    char password[100];
    // The public half of the configured key file. Agent keys are compared with it so that the same
    // key is not offered twice.
    unsigned char* publickey_blob;
    int publickey_bloblen;
    unsigned char request[5];
    // The agent's key list and the walk through it.
    unsigned char* agent_response;
    // Points into agent_response, as do pkblob, alg and commentp. None of them may be used once
    // that buffer is freed.
    const unsigned char* agentp;
    int agent_response_len;
    int keyi, nkeys;
    // A signature from an agent key has been sent. Whether the server accepted it is not known
    // yet.
    bool authed;
    const unsigned char* pkblob;
    const char* alg;
    const char* commentp;
    int pklen, alglen, commentlen;
    int siglen;
    int retlen;
    int len;
    unsigned char* q;
    unsigned char* agentreq;
    unsigned char* ret;
    // The keyboard-interactive response collected over the prompts of one
    // request; it goes out whole once the last prompt is answered.
    unsigned char* ki_response;
    int ki_response_len, ki_response_size;
};

Ssh2AuthConnState* state_of(SshConnection* ssh) {
    return static_cast<Ssh2AuthConnState*>(ssh->do_ssh2_userauth_state);
}

// Big-endian, as both SSH and the agent protocol require: 20 becomes 00 00 00 14.
void put_uint32(unsigned char* p, uint32_t v) {
    p[0] = (unsigned char)(v >> 24);
    p[1] = (unsigned char)(v >> 16);
    p[2] = (unsigned char)(v >> 8);
    p[3] = (unsigned char)v;
}

uint32_t get_uint32(const unsigned char* p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

// Truncates to fit and always terminates; size must be at least 1. With a size of 100 and 150
// bytes of source, 99 are copied.
void copy_text(char* dst, size_t size, const char* src, size_t len) {
    if (len > size - 1)
        len = size - 1;
    std::memcpy(dst, src, len);
    dst[len] = '\0';
}

// Without a line end strcspn gives the full length, and the terminator is simply written over
// itself.
void cut_at_line_end(char* text) {
    text[std::strcspn(text, "\r\n")] = '\0';
}

// Whether `name` is one whole element of a comma-separated list.
bool in_method_list(const char* list, int list_len, const char* name) {
    if (!list)
        return false;
    size_t n = std::strlen(name);
    int i = 0;
    // Looking for "password" in "publickey,password" (18 bytes), the first element spans 0 to 9
    // and has the wrong length; i becomes 10, the next element ends at 18, and its 8 bytes match.
    // Whole elements are compared, so a prefix does not count.
    while (i <= list_len) {
        int j = i;
        while (j < list_len && list[j] != ',')
            j++;
        if ((size_t)(j - i) == n && std::memcmp(list + i, name, n) == 0)
            return true;
        i = j + 1;
    }
    return false;
}

// Clears the pointers into the list together with the list, so that none is left dangling. The
// counters stay and are set again for the next list.
void free_agent_list(Ssh2AuthConnState* s) {
    safe_free(s->agent_response);
    s->agent_response = nullptr;
    s->agent_response_len = 0;
    s->agentp = nullptr;
    s->pkblob = nullptr;
    s->alg = nullptr;
    s->commentp = nullptr;
}

// Wipes the whole buffer, not just up to the terminator, since an earlier and longer answer could
// leave its tail behind.
void wipe_answer(Ssh2AuthConnState* s) {
    secure_wipe(s->password, sizeof s->password);
}

// Grows by allocating, copying and wiping the old block by hand; a realloc could leave typed
// answers behind in freed memory. The first 4 bytes allocate 0 + 4 + 256 = 260, which spares most
// short answers another growth.
void ki_response_add(Ssh2AuthConnState* s, const void* data, int len) {
    if (s->ki_response_len + len > s->ki_response_size) {
        int size = s->ki_response_len + len + 256;
        unsigned char* grown = (unsigned char*)safe_malloc((size_t)size);
        if (s->ki_response) {
            std::memcpy(grown, s->ki_response, (size_t)s->ki_response_len);
            secure_wipe(s->ki_response, (size_t)s->ki_response_size);
            safe_free(s->ki_response);
        }
        s->ki_response = grown;
        s->ki_response_size = size;
    }
    std::memcpy(s->ki_response + s->ki_response_len, data, (size_t)len);
    s->ki_response_len += len;
}

// Keeps the allocation for the next request. Just the contents and the length go.
void ki_response_clear(Ssh2AuthConnState* s) {
    if (s->ki_response)
        secure_wipe(s->ki_response, (size_t)s->ki_response_size);
    s->ki_response_len = 0;
}

// Writes the fields that every method shares: user, service and method name. The caller appends
// the method's own fields and sends the packet.
void start_request(SshConnection* ssh, Ssh2AuthConnState* s, const char* method) {
    ssh2_packet_init(ssh, SSH2_MSG_USERAUTH_REQUEST);
    ssh2_packet_add_string(ssh, s->username);
    ssh2_packet_add_string(ssh, "ssh-connection");
    ssh2_packet_add_string(ssh, method);
}

// Servers normally answer this with a failure that lists the usable methods, which is how a round
// learns what to try.
void send_none_request(SshConnection* ssh, Ssh2AuthConnState* s) {
    start_request(ssh, s, "none");
    ssh2_send_now(ssh);
}

// For counted data such as key blobs, which may contain zero bytes and so cannot go through the
// C-string call.
void add_string_bytes(SshConnection* ssh, const void* data, int len) {
    ssh2_packet_string_start(ssh);
    ssh2_packet_add_string_data(ssh, data, len);
}

// Just tells the server; callers follow it with abandon() to close our side.
void send_disconnect(SshConnection* ssh, const char* text) {
    ssh2_packet_init(ssh, SSH2_MSG_DISCONNECT);
    ssh2_packet_add_uint32(ssh, SSH2_DISCONNECT_BY_APPLICATION);
    ssh2_packet_add_string(ssh, text);
    ssh2_packet_add_string(ssh, "en");
    ssh2_send_now(ssh);
}

// The request of the agent key under test: "publickey" with the given
// signature flag, its algorithm name and blob.
void build_agent_key_request(SshConnection* ssh, Ssh2AuthConnState* s, bool signed_request) {
    // Used for the offer, for the text to be signed and for the final request. The last two must
    // match byte for byte, or the signature will not verify.
    start_request(ssh, s, "publickey");
    ssh2_packet_add_bool(ssh, signed_request);
    add_string_bytes(ssh, s->alg, s->alglen);
    add_string_bytes(ssh, s->pkblob, s->pklen);
}

// What a signature covers: the session identifier as a string (bare, for
// servers with that bug), then the payload of the request built so far.
unsigned char* signed_data(SshConnection* ssh, int* length) {
    // The first 5 bytes in the builder are the packet length (4) and the padding length (1), which
    // a signature does not cover. Call this after the key blob is added and before the signature
    // is, while the packet is unsent.
    int payload = ssh->pktout.length - 5;
    bool bare = (ssh->remote_bugs & BUG_SSH2_PK_SESSIONID) != 0;
    // The identifier is 20 bytes, plus 4 for its length word unless bare. A payload of 300 thus
    // gives 324 bytes, or 320 for a server with the bug.
    int total = payload + (bare ? 20 : 24);
    unsigned char* data = (unsigned char*)safe_malloc((size_t)total);
    unsigned char* p = data;
    if (!bare) {
        put_uint32(p, 20);
        p += 4;
    }
    std::memcpy(p, ssh->v2_session_id, 20);
    p += 20;
    std::memcpy(p, ssh->pktout.data + 5, (size_t)payload);
    *length = total;
    return data;
}

// The event a call brought, consumed by the first step that takes it.
struct Event {
    // data and len matter for INPUT alone. A PACKET is found in ssh->pktin and an AGENT reply in
    // ssh->agent_response.
    enum Kind { NOTHING, PACKET, INPUT, AGENT } kind;
    const unsigned char* data;
    int len;
};

// Marks the event as used, so that one event cannot satisfy two waits in the same run of the loop.
bool take(Event& ev, Event::Kind kind) {
    if (ev.kind != kind)
        return false;
    ev.kind = Event::NOTHING;
    return true;
}

// Waiting for the agent: a packet from the server is out of order, typed
// input is ignored. Returns 1 with the reply taken over, 0 to keep waiting,
// -1 when the connection ended.
int take_agent_reply(SshConnection* ssh, Ssh2AuthConnState* s, Event& ev, unsigned char** reply, int* len) {
    if (ev.kind == Event::PACKET) {
        // Set before the fatal call, so the routine counts as ended even if that call does not
        // return here.
        ssh->do_ssh2_userauth_crstate = STEP_ENDED;
        ssh_protocol_fatal(ssh, "Unexpected data from server while waiting for agent response");
        return -1;
    }
    if (!take(ev, Event::AGENT))
        return 0;
    (void)s;
    *reply = ssh->agent_response;
    *len = ssh->agent_response_len;
    // Ownership passes to the caller. A pointer left here would be freed a second time by
    // ssh_resume_authentication when the next reply comes.
    ssh->agent_response = nullptr;
    ssh->agent_response_len = 0;
    return 1;
}

// Detaches the line editor before closing, so that no later keystroke is written into the answer
// buffer.
void abandon(SshConnection* ssh) {
    ssh->do_ssh2_userauth_crstate = STEP_ENDED;
    ssh->userpass_input_buffer = nullptr;
    ssh_close_connection(ssh);
}

// The in-band line editor writes the typed answer straight into `buffer`.
void start_line_input(SshConnection* ssh, char* buffer, int size, bool echo) {
    // Held at 1 while an answer is being typed; line_input puts it back to 0 when the line ends.
    ssh->send_ok = 1;
    ssh->userpass_input_buffer = buffer;
    ssh->userpass_input_bufsize = size;
    ssh->userpass_input_bufpos = 0;
    ssh->userpass_input_echo = echo ? 1 : 0;
}

// Returns 1 when the line is complete, 0 to wait for more, -1 when the
// connection ended.
int line_input(SshConnection* ssh, Event& ev) {
    if (!take(ev, Event::INPUT))
        return 0;
    int r = ssh_line_input(ssh, ev.data, ev.len);
    if (r == 0)
        return 0;
    // Detached as soon as the line ends, so that further typing cannot alter the finished answer.
    ssh->userpass_input_buffer = nullptr;
    ssh->send_ok = 0;
    if (r < 0) {
        ssh->do_ssh2_userauth_crstate = STEP_ENDED;
        ssh_protocol_fatal(ssh, "do_ssh2_authconn@SSH This shouldn't happen: critical!");
        return -1;
    }
    ssh_write_string_to_user(ssh, "\r\n");
    return 1;
}

// The password packet and a padding packet are both deferred and then leave together through
// ssh_send_deferred. Sent one by one, the first would show its length.
void send_password(SshConnection* ssh, Ssh2AuthConnState* s) {
    start_request(ssh, s, "password");
    // False marks this as a login and not a password change.
    ssh2_packet_add_bool(ssh, 0);
    ssh2_packet_add_string(ssh, s->password);
    // The answer now sits in the packet, so the typed copy is wiped at once.
    wipe_answer(s);
    ssh2_defer_packet(ssh);
    // Without a cipher the finished packet still holds the password in
    // clear in the builder's buffer.
    secure_wipe(ssh->pktout.data, (size_t)ssh->pktout.capacity);
    if (ssh->cscipher) {
        // Pad what goes out to a size that does not tell the password's
        // length to an observer.
        int block = (int)ssh->cscipher->block_size;
        // With 100 bytes deferred and a block of 16, this gives 256 - 100 + 15 = 171, which is
        // rounded down to 160 below. From 272 deferred bytes on it is negative and becomes 0.
        int pad = 256 - ssh->deferred_len + block - 1;
        if (pad < 0)
            pad = 0;
        pad -= pad % block;
        // Compression would let the packet's size depend on its contents. What the call returns is
        // taken off the padding, which can push it below zero, hence the second clamp.
        if (ssh->cscomp)
            pad -= ssh->cscomp->disable_compression(ssh->cs_comp_ctx);
        if (pad < 0)
            pad = 0;
        ssh2_packet_init(ssh, SSH2_MSG_IGNORE);
        ssh2_packet_string_start(ssh);
        for (int i = 0; i < pad; i++) {
            unsigned char b = (unsigned char)pool_next_byte();
            ssh2_packet_add_string_data(ssh, &b, 1);
        }
        ssh2_defer_packet(ssh);
    }
    ssh_send_deferred(ssh);
    ssh_log_eventf(ssh, "Sent password");
    // A refusal of this type sends STEP_RESULT_PACKET back to STEP_ROUND.
    s->type = AUTH_TYPE_PASSWORD;
}

// Signs with the configured key file; false when the key could not be
// used (the file is then offered again or not, as the failure says).
void send_key_file_attempt(SshConnection* ssh, Ssh2AuthConnState* s) {
    const char* error = nullptr;
    // Three outcomes: a key, null with an error text, or the marker KEY_WRONG_PASSPHRASE, which is
    // not a real key and must not be used or freed.
    UserKey* key = load_ssh2_key_file(ssh->plug.session, filename_text(&ssh->cfg.PublicKeyFile), s->password, &error);
    wipe_answer(s);
    if (key == KEY_WRONG_PASSPHRASE || !key) {
        if (key == KEY_WRONG_PASSPHRASE) {
            ssh_write_string_to_user(ssh, "Wrong passphrase\r\n");
            // Lets STEP_KEY_FILE offer the key again, so the user gets another try at the
            // passphrase.
            s->tried_pubkey_config = false;
        } else {
            ssh_write_string_to_user(ssh, "Unable to load private key (");
            ssh_write_string_to_user(ssh, error ? error : "");
            ssh_write_string_to_user(ssh, ")\r\n");
            s->tried_pubkey_config = true;
        }
        // A fresh method list comes back with the answer to this.
        send_none_request(ssh, s);
        return;
    }

    start_request(ssh, s, "publickey");
    ssh2_packet_add_bool(ssh, 1);
    ssh2_packet_add_string(ssh, key->algorithm->name);
    int bloblen = 0;
    unsigned char* blob = key->algorithm->make_public_blob(key->key, &bloblen);
    add_string_bytes(ssh, blob, bloblen);
    int datalen = 0;
    // Taken at this exact point: the signature covers the request up to and including the key
    // blob, and is itself appended afterwards.
    unsigned char* data = signed_data(ssh, &datalen);
    int siglen = 0;
    unsigned char* sig = key->algorithm->make_signature(key->key, data, datalen, &siglen);
    safe_free(data);
    if (sig) {
        ssh2_add_signature_blob(ssh, blob, bloblen, sig, siglen);
        ssh2_send_now(ssh);
        s->type = AUTH_TYPE_PUBLICKEY;
    } else {
        // A key that the reader accepted always signs; should one not, the
        // server still gets a request to answer with its method list.
        ssh_log_eventf(ssh, "Unable to sign with the key file");
        s->tried_pubkey_config = true;
        send_none_request(ssh, s);
    }
    safe_free(sig);
    safe_free(blob);
    user_key_free(key);
}

// How a prompt is shown: a keyboard-interactive request whose only
// prompt is hidden is the server's way of asking the password (PAM's
// "Password: ").
int prompt_kind(const Ssh2AuthConnState* s) {
    // Passwords and passphrases stay hidden; the echo flag is the server's and counts for its own
    // prompts alone.
    if (s->method != AUTH_KEYBOARD_INTERACTIVE)
        return PROMPT_HIDDEN;
    if (s->echo)
        return PROMPT_SHOWN;
    return s->num_prompts == 1 ? PROMPT_SOLE_HIDDEN : PROMPT_HIDDEN;
}

// Adds one answer per call and sends once all are in. The layout is a count, then a length and the
// bytes for each answer: a single "secret" makes 4 + 4 + 6 = 14 bytes.
void send_keyboard_interactive_answer(SshConnection* ssh, Ssh2AuthConnState* s) {
    // First prompt of a request: start over with the count. A request without prompts also comes
    // here, skips the answer and sends a count of 0 at once.
    if (s->curr_prompt == 0) {
        ki_response_clear(s);
        unsigned char count[4];
        put_uint32(count, (uint32_t)s->num_prompts);
        ki_response_add(s, count, 4);
    }
    if (s->need_pw) {
        int n = (int)std::strlen(s->password);
        unsigned char len[4];
        put_uint32(len, (uint32_t)n);
        ki_response_add(s, len, 4);
        ki_response_add(s, s->password, n);
        wipe_answer(s);
        s->curr_prompt++;
    }
    // With two prompts, the first call leaves curr_prompt at 1 and loops back through STEP_RESULT;
    // the second makes it 2 and sends.
    if (s->curr_prompt >= s->num_prompts) {
        ssh2_packet_init(ssh, SSH2_MSG_USERAUTH_INFO_RESPONSE);
        ssh2_packet_add_bytes(ssh, s->ki_response, s->ki_response_len);
        ki_response_clear(s);
        ssh2_send_now(ssh);
        // The builder's buffer may still hold the answers in clear.
        secure_wipe(ssh->pktout.data, (size_t)ssh->pktout.capacity);
    } else {
        // The same request is handled again for its next prompt.
        s->gotpkt = true;
    }
    s->type = AUTH_TYPE_KEYBOARD_INTERACTIVE;
}

// Runs from step to step until one needs an event that has not come. Returns 1 once the server has
// accepted us and 0 otherwise, which covers both waiting and a closed connection.
int run(SshConnection* ssh, Ssh2AuthConnState* s, Event ev) {
    const int auth_ctx = SSH2_PKTCTX_PUBLICKEY | SSH2_PKTCTX_PASSWORD | SSH2_PKTCTX_KBDINTER;
    const char* key_file = filename_text(&ssh->cfg.PublicKeyFile);
    // A reference into the connection record, so the step survives between calls and a helper's
    // STEP_ENDED takes effect here.
    int& step = ssh->do_ssh2_userauth_crstate;
    for (;;) {
        switch (step) {
        case STEP_START:
            s->username[0] = '\0';
            s->got_username = false;
            step = STEP_ROUND;
            continue;

        case STEP_ROUND:
            if (s->got_username && !ssh->cfg.ChangeUsername) {
                // The name of the earlier round stays.
            } else if ((process_flags & FLAG_INTERACTIVE) && !ssh->cfg.UserName[0]) {
                // If a prompt entry is installed and allowed to ask for names, the answer is there
                // when it returns. Otherwise the name is typed in the terminal, which takes
                // further calls.
                SessionPromptEntry entry = session_prompt_entry.load();
                if (entry && !no_username_prompt.load()) {
                    if (!entry(ssh->plug.session, "login as: ", s->username, (int)sizeof s->username, 0)) {
                        ssh_log_eventf(ssh, "No username provided. Abandoning session.");
                        abandon(ssh);
                        return 0;
                    }
                    // Terminated here regardless of how the entry filled the buffer.
                    s->username[sizeof s->username - 1] = '\0';
                    cut_at_line_end(s->username);
                } else {
                    ssh_write_string_to_user(ssh, "login as: ");
                    start_line_input(ssh, s->username, (int)sizeof s->username, true);
                    step = STEP_USERNAME_INPUT;
                    return 0;
                }
            } else {
                // Cut to 99 characters. Without an interactive user an empty configured name is
                // used as it is.
                copy_text(s->username, sizeof s->username, ssh->cfg.UserName, std::strlen(ssh->cfg.UserName));
                if (process_flags & (FLAG_VERBOSE | FLAG_INTERACTIVE)) {
                    char* line = dup_printf("Using username \"%s\".\r\n", s->username);
                    ssh_write_string_to_user(ssh, line);
                    safe_free(line);
                }
            }
            s->got_username = true;
            step = STEP_NONE_REQUEST;
            continue;

        case STEP_USERNAME_INPUT: {
            int r = line_input(ssh, ev);
            if (r <= 0)
                return 0;
            cut_at_line_end(s->username);
            s->got_username = true;
            step = STEP_NONE_REQUEST;
            continue;
        }

        case STEP_NONE_REQUEST:
            // The bits tell how the shared message numbers are to be read. None applies until a
            // method is chosen.
            ssh->pkt_ctx &= ~auth_ctx;
            send_none_request(ssh, s);
            s->type = AUTH_TYPE_NONE;
            // A new round forgets what was tried before, so every method is open again.
            s->gotpkt = false;
            s->we_are_in = false;
            s->tried_pubkey_config = false;
            s->tried_agent = false;
            s->tried_keyb_inter = false;
            s->kbd_inter_running = false;

            // A second round reads the key file afresh, so the blob of the earlier one is released
            // first.
            safe_free(s->publickey_blob);
            s->publickey_blob = nullptr;
            s->publickey_bloblen = 0;
            // Reads the public half alone, which needs no passphrase. If this fails the blob stays
            // null, STEP_KEY_FILE makes no offer, and the other methods go on.
            if (key_file[0]) {
                ssh_log_eventf(ssh, "Reading private key file \"%.150s\"", key_file);
                int kind = key_file_type(key_file);
                if (kind == KEY_FILE_SSH2) {
                    const char* error = nullptr;
                    s->publickey_blob = read_ssh2_public_key(key_file, nullptr, &s->publickey_bloblen, &error);
                    if (!s->publickey_blob)
                        s->publickey_bloblen = 0;
                } else {
                    ssh_log_eventf(ssh, "Unable to use this key file (%s)", key_file_type_text(kind));
                    char* line = dup_printf("Unable to use key file \"%.150s\" (%s)\r\n", key_file,
                                            key_file_type_text(kind));
                    ssh_write_string_to_user(ssh, line);
                    safe_free(line);
                }
            }
            step = STEP_RESULT;
            continue;

        case STEP_RESULT:
            step = s->gotpkt ? STEP_RESULT_PACKET : STEP_RESULT_WAIT;
            continue;

        case STEP_RESULT_WAIT:
            if (!take(ev, Event::PACKET))
                return 0;
            step = STEP_RESULT_PACKET;
            continue;

        case STEP_RESULT_PACKET: {
            // A banner may come at any time before the verdict. It leaves the current attempt
            // untouched, and the wait goes on.
            if (ssh->pktin.type == SSH2_MSG_USERAUTH_BANNER) {
                if (process_flags & (FLAG_VERBOSE | FLAG_INTERACTIVE)) {
                    const char* banner;
                    int banner_len;
                    ssh2_packet_get_string(ssh, &banner, &banner_len);
                    if (banner)
                        ssh_write_to_user_filtered(ssh, banner, banner_len);
                }
                s->gotpkt = false;
                step = STEP_RESULT_WAIT;
                continue;
            }
            if (ssh->pktin.type == SSH2_MSG_USERAUTH_SUCCESS) {
                ssh_log_eventf(ssh, "Access granted");
                s->we_are_in = true;
                // Stays in this step, so later calls return 1 as well.
                step = STEP_ACCEPTED;
                return 1;
            }
            if (s->kbd_inter_running && ssh->pktin.type == SSH2_MSG_USERAUTH_INFO_REQUEST) {
                // With gotpkt set this is the earlier request, back for its next prompt; resetting
                // the index would ask the first one again.
                if (!s->gotpkt)
                    s->curr_prompt = 0;  // a new request
            } else if (ssh->pktin.type != SSH2_MSG_USERAUTH_FAILURE) {
                step = STEP_ENDED;
                ssh_protocol_fatal(ssh, "Strange packet received during authentication: type %d", ssh->pktin.type);
                return 0;
            }
            s->gotpkt = false;

            if (ssh->pktin.type == SSH2_MSG_USERAUTH_FAILURE) {
                const char* methods;
                int methods_len;
                ssh2_packet_get_string(ssh, &methods, &methods_len);
                if (!methods)
                    methods_len = 0;
                // Must be read after the method list, which precedes it in the packet. True means
                // that the last method succeeded but another is needed too.
                bool partial = ssh2_packet_get_bool(ssh) != 0;
                // A failure ends the exchange, so an INFO_REQUEST is no longer expected.
                s->kbd_inter_running = false;
                if (!partial) {
                    switch (s->type) {
                    case AUTH_TYPE_PUBLICKEY_OFFER_REFUSED:
                        ssh_write_string_to_user(ssh, "Server refused our key\r\n");
                        ssh_log_eventf(ssh, "Server refused public key");
                        break;
                    case AUTH_TYPE_PUBLICKEY:
                    case AUTH_TYPE_PASSWORD:
                    case AUTH_TYPE_KEYBOARD_INTERACTIVE:
                        ssh_write_string_to_user(ssh, "Access denied\r\n");
                        ssh_log_eventf(ssh, "Access denied");
                        // A refused password starts a new round, with a new name if ChangeUsername
                        // is set. The method list of this packet goes unused, because the next
                        // "none" request brings another.
                        if (s->type == AUTH_TYPE_PASSWORD) {
                            s->we_are_in = false;
                            step = STEP_ROUND;
                            continue;
                        }
                        break;
                    default:
                        break;
                    }
                } else {
                    ssh_write_string_to_user(ssh, "Further authentication required\r\n");
                    ssh_log_eventf(ssh, "Further authentication required");
                }
                s->can_pubkey = in_method_list(methods, methods_len, "publickey");
                s->can_passwd = in_method_list(methods, methods_len, "password");
                // Keyboard-interactive has to be enabled in the configuration as well as offered
                // by the server.
                s->can_keyb_inter = ssh->cfg.AuthKI && in_method_list(methods, methods_len, "keyboard-interactive");
            }
            step = STEP_CHOOSE;
            continue;
        }

        case STEP_CHOOSE:
            // The steps from here run in order of preference: agent, key file,
            // keyboard-interactive, password. Each one passes on if it does not apply or if a
            // method is already set.
            s->method = AUTH_NONE;
            ssh->pkt_ctx &= ~auth_ctx;
            s->need_pw = false;
            s->echo = false;
            if (s->can_pubkey && !s->tried_agent && agent_is_running()) {
                s->authed = false;
                ssh->pkt_ctx |= SSH2_PKTCTX_PUBLICKEY;
                s->tried_agent = true;
                ssh_log_eventf(ssh, "Varudiz is running. Requesting keys.");
                // A length word of 1 followed by the type byte, which is the whole request.
                static const unsigned char list_request[5] = {0, 0, 0, 1, SSH2_AGENTC_REQUEST_IDENTITIES};
                std::memcpy(s->request, list_request, sizeof s->request);
                free_agent_list(s);
                unsigned char* reply = nullptr;
                int reply_len = 0;
                // Nonzero means the reply is already here. Zero means it will arrive through
                // ssh_resume_authentication, which runs this routine again with an AGENT event.
                if (!agent_request(s->request, 5, &reply, &reply_len, ssh_resume_authentication, ssh)) {
                    step = STEP_AGENT_LIST_WAIT;
                    return 0;
                }
                s->agent_response = reply;
                s->agent_response_len = reply_len;
                step = STEP_AGENT_LIST;
                continue;
            }
            step = STEP_KEY_FILE;
            continue;

        case STEP_AGENT_LIST_WAIT: {
            unsigned char* reply = nullptr;
            int reply_len = 0;
            int r = take_agent_reply(ssh, s, ev, &reply, &reply_len);
            if (r <= 0)
                return 0;
            s->agent_response = reply;
            s->agent_response_len = reply_len;
            step = STEP_AGENT_LIST;
            continue;
        }

        case STEP_AGENT_LIST: {
            unsigned char* r = s->agent_response;
            // Five bytes are the length word and the type. Without a usable reply the agent is
            // passed over and the key file comes next.
            if (!r || s->agent_response_len < 5 || r[4] != SSH2_AGENT_IDENTITIES_ANSWER) {
                free_agent_list(s);
                step = STEP_KEY_FILE;
                continue;
            }
            // The count is at offset 5, so 9 bytes are needed; a shorter reply counts as no keys.
            // The cap keeps a huge count from turning negative as an int.
            uint32_t count = s->agent_response_len >= 9 ? get_uint32(r + 5) : 0;
            s->nkeys = count > (uint32_t)INT_MAX ? INT_MAX : (int)count;
            ssh_log_eventf(ssh, "Varudiz has %d SSH2 keys", s->nkeys);
            s->agentp = s->agent_response_len >= 9 ? r + 9 : r + s->agent_response_len;
            s->keyi = 0;
            step = STEP_AGENT_NEXT_KEY;
            continue;
        }

        case STEP_AGENT_NEXT_KEY: {
            if (s->keyi >= s->nkeys) {
                step = STEP_AGENT_DONE;
                continue;
            }
            ssh_log_eventf(ssh, "Trying Varudiz key #%d", s->keyi);
            // The list comes from another program: every length is checked
            // against what is left, and a list that ends early ends the walk.
            const unsigned char* end = s->agent_response + s->agent_response_len;
            const unsigned char* p = s->agentp;
            // The test for 4 bytes comes first so that the subtraction cannot go negative. With 10
            // bytes left, a length of 6 fits and 7 ends the walk.
            if (end - p < 4 || get_uint32(p) > (uint32_t)(end - p - 4)) {
                step = STEP_AGENT_DONE;
                continue;
            }
            s->pklen = (int)get_uint32(p);
            s->pkblob = p + 4;
            p += 4 + s->pklen;
            if (end - p < 4 || get_uint32(p) > (uint32_t)(end - p - 4)) {
                step = STEP_AGENT_DONE;
                continue;
            }
            s->commentlen = (int)get_uint32(p);
            s->commentp = (const char*)p + 4;
            p += 4 + s->commentlen;
            // Moved on before the key is judged, so skipping a key still leads to the next entry.
            s->agentp = p;

            // The agent is about to offer this same key, so a separate offer of the file would be
            // wasted.
            if (s->publickey_blob && s->publickey_bloblen == s->pklen &&
                std::memcmp(s->publickey_blob, s->pkblob, (size_t)s->pklen) == 0) {
                ssh_log_eventf(ssh, "This key matches configured key file");
                s->tried_pubkey_config = true;
            }
            // A key blob starts with its algorithm name as a counted string, and that string must
            // lie within the blob.
            if (s->pklen < 4 || get_uint32(s->pkblob) > (uint32_t)(s->pklen - 4)) {
                // No algorithm name: not a key the server could take.
                s->keyi++;
                continue;
            }
            s->alglen = (int)get_uint32(s->pkblob);
            s->alg = (const char*)s->pkblob + 4;

            // An offer without a signature. The agent is asked to sign only if the server would
            // take the key.
            build_agent_key_request(ssh, s, false);
            ssh2_send_now(ssh);
            step = STEP_AGENT_OFFER_WAIT;
            return 0;
        }

        case STEP_AGENT_OFFER_WAIT: {
            if (!take(ev, Event::PACKET))
                return 0;
            // Anything but PK_OK counts as a refusal of this key, and the walk goes on to the next
            // one.
            if (ssh->pktin.type != SSH2_MSG_USERAUTH_PK_OK) {
                ssh_log_eventf(ssh, "Key refused");
                s->keyi++;
                step = STEP_AGENT_NEXT_KEY;
                continue;
            }
            if (process_flags & FLAG_VERBOSE) {
                ssh_write_string_to_user(ssh, "Authenticating with public key \"");
                // The comment lies unterminated within the agent's list, so it is written by
                // length.
                ssh_write_to_user(ssh, s->commentp, s->commentlen);
                ssh_write_string_to_user(ssh, "\" from agent\r\n");
            }
            // Built to obtain the bytes to be signed; this copy is not sent.
            build_agent_key_request(ssh, s, true);
            int datalen = 0;
            unsigned char* data = signed_data(ssh, &datalen);
            s->siglen = datalen;
            // Type byte, counted key, counted data and a flags word. A 279-byte key and 400 bytes
            // of data give 1 + 4 + 279 + 4 + 400 + 4 = 692. The length word is not included, hence
            // the extra 4 in the allocation.
            s->len = 1 + 4 + s->pklen + 4 + datalen + 4;
            s->agentreq = (unsigned char*)safe_malloc((size_t)s->len + 4);
            s->q = s->agentreq;
            put_uint32(s->q, (uint32_t)s->len);
            s->q += 4;
            *s->q++ = SSH2_AGENTC_SIGN_REQUEST;
            put_uint32(s->q, (uint32_t)s->pklen);
            s->q += 4;
            std::memcpy(s->q, s->pkblob, (size_t)s->pklen);
            s->q += s->pklen;
            put_uint32(s->q, (uint32_t)datalen);
            s->q += 4;
            std::memcpy(s->q, data, (size_t)datalen);
            s->q += datalen;
            put_uint32(s->q, 0);
            safe_free(data);

            unsigned char* reply = nullptr;
            int reply_len = 0;
            int done = agent_request(s->agentreq, s->len + 4, &reply, &reply_len, ssh_resume_authentication, ssh);
            // Freed even when the reply is still to come, so agent_request must be done with the
            // buffer by the time it returns.
            safe_free(s->agentreq);
            s->agentreq = nullptr;
            s->q = nullptr;
            if (!done) {
                step = STEP_AGENT_SIGN_WAIT;
                return 0;
            }
            s->ret = reply;
            s->retlen = reply_len;
            step = STEP_AGENT_SIGNED;
            continue;
        }

        case STEP_AGENT_SIGN_WAIT: {
            unsigned char* reply = nullptr;
            int reply_len = 0;
            int r = take_agent_reply(ssh, s, ev, &reply, &reply_len);
            if (r <= 0)
                return 0;
            s->ret = reply;
            s->retlen = reply_len;
            step = STEP_AGENT_SIGNED;
            continue;
        }

        case STEP_AGENT_SIGNED:
            if (s->ret) {
                const unsigned char* r = s->ret;
                // Length word, type, signature length, then the signature at offset 9. In a reply
                // of 100 bytes the signature can be at most 91 long.
                bool good = s->retlen >= 9 && r[4] == SSH2_AGENT_SIGN_RESPONSE &&
                            get_uint32(r + 5) <= (uint32_t)(s->retlen - 9);
                if (good) {
                    ssh_log_eventf(ssh, "Sending Varudiz's response");
                    // The request is built anew: a wait for the agent may
                    // have let other packets through the builder.
                    build_agent_key_request(ssh, s, true);
                    ssh2_add_signature_blob(ssh, s->pkblob, s->pklen, r + 9, (int)get_uint32(r + 5));
                    ssh2_send_now(ssh);
                    s->authed = true;
                } else {
                    ssh_log_eventf(ssh, "Varudiz failed to answer challenge");
                }
                safe_free(s->ret);
                s->ret = nullptr;
                s->retlen = 0;
                if (good) {
                    step = STEP_AGENT_DONE;
                    continue;
                }
            }
            // No reply, or a bad one, costs just this key; the next is tried.
            s->keyi++;
            step = STEP_AGENT_NEXT_KEY;
            continue;

        case STEP_AGENT_DONE:
            // The list has to last until here, because the signed request was built from pkblob
            // and alg, which point into it.
            free_agent_list(s);
            // After a signature the server's verdict is awaited. Otherwise no agent key served,
            // and the key file is next.
            step = s->authed ? STEP_RESULT : STEP_KEY_FILE;
            continue;

        case STEP_KEY_FILE:
            // Offers the public key first, so the user is not asked for the passphrase of a key
            // the server would refuse.
            if (s->method == AUTH_NONE && s->can_pubkey && s->publickey_blob && !s->tried_pubkey_config) {
                s->tried_pubkey_config = true;
                ssh->pkt_ctx |= SSH2_PKTCTX_PUBLICKEY;
                const char* algorithm = nullptr;
                int bloblen = 0;
                const char* error = nullptr;
                // Read again because this call also yields the algorithm name that the offer
                // needs. If the file cannot be read now, the next method gets its turn.
                unsigned char* blob = read_ssh2_public_key(key_file, &algorithm, &bloblen, &error);
                if (blob) {
                    start_request(ssh, s, "publickey");
                    ssh2_packet_add_bool(ssh, 0);
                    ssh2_packet_add_string(ssh, algorithm);
                    add_string_bytes(ssh, blob, bloblen);
                    ssh2_send_now(ssh);
                    safe_free(blob);
                    ssh_log_eventf(ssh, "Offered public key");
                    step = STEP_KEY_OFFER_WAIT;
                    return 0;
                }
            }
            step = STEP_KI_START;
            continue;

        case STEP_KEY_OFFER_WAIT: {
            if (!take(ev, Event::PACKET))
                return 0;
            if (ssh->pktin.type != SSH2_MSG_USERAUTH_PK_OK) {
                // The refusal also carries the method list, so it is handed to STEP_RESULT instead
                // of being dropped.
                s->gotpkt = true;
                s->type = AUTH_TYPE_PUBLICKEY_OFFER_REFUSED;
                step = STEP_RESULT;
                continue;
            }
            ssh_log_eventf(ssh, "Offer of public key accepted");
            char* comment = nullptr;
            // True means that the private half is encrypted and a passphrase is needed. The file's
            // comment comes back either way it can and is freed below.
            if (ssh2_key_file_header(key_file, &comment)) {
                std::snprintf(s->pwprompt, sizeof s->pwprompt, "Passphrase for key \"%.100s\": ",
                              comment ? comment : "");
                s->need_pw = true;
            } else {
                s->need_pw = false;
            }
            ssh_write_string_to_user(ssh, "Authenticating with public key \"");
            ssh_write_string_to_user(ssh, comment ? comment : "");
            ssh_write_string_to_user(ssh, "\"\r\n");
            safe_free(comment);
            // With a method set, the keyboard-interactive start and the password step both pass
            // on, and STEP_ANSWER asks for the passphrase if one is needed.
            s->method = AUTH_PUBLICKEY_FILE;
            step = STEP_KI_START;
            continue;
        }

        case STEP_KI_START:
            if (s->method == AUTH_NONE && s->can_keyb_inter && !s->tried_keyb_inter) {
                s->method = AUTH_KEYBOARD_INTERACTIVE;
                s->type = AUTH_TYPE_KEYBOARD_INTERACTIVE;
                s->tried_keyb_inter = true;
                ssh->pkt_ctx |= SSH2_PKTCTX_KBDINTER;
                start_request(ssh, s, "keyboard-interactive");
                ssh2_packet_add_string(ssh, "");  // language
                ssh2_packet_add_string(ssh, "");  // submethods
                ssh2_send_now(ssh);
                step = STEP_KI_START_WAIT;
                return 0;
            }
            step = STEP_KI_PROMPT;
            continue;

        case STEP_KI_START_WAIT:
            if (!take(ev, Event::PACKET))
                return 0;
            if (ssh->pktin.type != SSH2_MSG_USERAUTH_INFO_REQUEST) {
                // Whatever came is the answer to the request and is
                // handled as such (a failure lists the methods left).
                s->gotpkt = true;
                ssh_log_eventf(ssh, "Keyboard-interactive authentication refused");
                s->type = AUTH_TYPE_KEYBOARD_INTERACTIVE_REFUSED;
                step = STEP_RESULT;
                continue;
            }
            s->kbd_inter_running = true;
            s->curr_prompt = 0;
            step = STEP_KI_PROMPT;
            continue;

        case STEP_KI_PROMPT:
            if (s->kbd_inter_running) {
                // Needed on each pass, since STEP_CHOOSE has just reset the method and the context
                // bits for a request already in progress.
                s->method = AUTH_KEYBOARD_INTERACTIVE;
                s->type = AUTH_TYPE_KEYBOARD_INTERACTIVE;
                s->tried_keyb_inter = true;
                ssh->pkt_ctx |= SSH2_PKTCTX_KBDINTER;
                // The heading and the count are read once. For later prompts the packet position
                // already stands behind the previous one.
                if (s->curr_prompt == 0) {
                    const char *name, *inst, *lang;
                    int name_len, inst_len, lang_len;
                    ssh2_packet_get_string(ssh, &name, &name_len);
                    ssh2_packet_get_string(ssh, &inst, &inst_len);
                    ssh2_packet_get_string(ssh, &lang, &lang_len);
                    if (name && name_len > 0) {
                        ssh_write_to_user_filtered(ssh, name, name_len);
                        ssh_write_string_to_user(ssh, "\r\n");
                    }
                    if (inst && inst_len > 0) {
                        ssh_write_to_user_filtered(ssh, inst, inst_len);
                        ssh_write_string_to_user(ssh, "\r\n");
                    }
                    uint32_t count = ssh2_packet_get_uint32(ssh);
                    // Every prompt takes at least its length word and echo
                    // flag: a count the packet cannot hold would have the
                    // user answer prompts, and the answer grow, without end.
                    int left = ssh->pktin.length - ssh->pktin.position;
                    // With 12 bytes left the limit is 12 / 5 = 2, so a count of 3 ends the
                    // connection.
                    if (count > (uint32_t)(left > 0 ? left : 0) / 5) {
                        step = STEP_ENDED;
                        ssh_protocol_fatal(ssh,
                                           "Server sent a keyboard-interactive request of %u prompts in %d bytes",
                                           (unsigned)count, left > 0 ? left : 0);
                        return 0;
                    }
                    s->num_prompts = (int)count;
                }
                if (s->curr_prompt < s->num_prompts) {
                    const char* prompt;
                    int prompt_len;
                    ssh2_packet_get_string(ssh, &prompt, &prompt_len);
                    if (prompt && prompt_len > 0)
                        copy_text(s->pwprompt, sizeof s->pwprompt, prompt, (size_t)prompt_len);
                    else
                        std::snprintf(s->pwprompt, sizeof s->pwprompt, "<server failed to send prompt>: ");
                    s->echo = ssh2_packet_get_bool(ssh) != 0;
                    s->need_pw = true;
                } else {
                    // No prompts, but the server still expects a response: STEP_SEND then sends an
                    // empty one.
                    s->need_pw = false;
                }
            }
            step = STEP_PASSWORD;
            continue;

        case STEP_PASSWORD:
            // The last resort. There is no tried flag because a refused password starts a whole
            // new round.
            if (s->method == AUTH_NONE && s->can_passwd) {
                s->method = AUTH_PASSWORD;
                ssh->pkt_ctx |= SSH2_PKTCTX_PASSWORD;
                // At most 90 + 1 + 90 + 13 characters, which with the terminator fits the 200
                // bytes of the buffer.
                std::snprintf(s->pwprompt, sizeof s->pwprompt, "%.90s@%.90s's password: ", s->username,
                              ssh->savedhost ? ssh->savedhost : "");
                s->need_pw = true;
            }
            step = STEP_ANSWER;
            continue;

        case STEP_ANSWER:
            if (s->need_pw) {
                SessionPromptEntry entry = session_prompt_entry.load();
                if (entry) {
                    if (!entry(ssh->plug.session, s->pwprompt, s->password, (int)sizeof s->password,
                               prompt_kind(s))) {
                        wipe_answer(s);
                        if (s->method == AUTH_KEYBOARD_INTERACTIVE) {
                            // Nobody answers the server's questions: a new
                            // request of another method ends this exchange,
                            // and the server may well offer passwords too.
                            ssh_log_eventf(ssh, "Keyboard-interactive prompt not answered; trying the next method");
                            s->kbd_inter_running = false;
                            // With no method set, STEP_PASSWORD picks the password if the server
                            // listed it. If not, STEP_SEND finds nothing left and disconnects.
                            s->method = AUTH_NONE;
                            s->need_pw = false;
                            ssh->pkt_ctx &= ~auth_ctx;
                            step = STEP_PASSWORD;
                            continue;
                        }
                        send_disconnect(ssh, "No more passwords available to try");
                        ssh_log_eventf(ssh, "Unable to authenticate");
                        // Closed before the report below, which may not return.
                        abandon(ssh);
                        session_fatal_printf(ssh->plug.session, "Unable to authenticate");
                        return 0;
                    }
                    s->password[sizeof s->password - 1] = '\0';
                } else {
                    // Filtered because the prompt may be text from the server.
                    ssh_write_to_user_filtered(ssh, s->pwprompt, (int)std::strlen(s->pwprompt));
                    start_line_input(ssh, s->password, (int)sizeof s->password, s->echo);
                    step = STEP_ANSWER_INPUT;
                    return 0;
                }
            }
            step = STEP_SEND;
            continue;

        case STEP_ANSWER_INPUT:
            // Covers both waiting and failure; in the latter case line_input has already set
            // STEP_ENDED.
            if (line_input(ssh, ev) <= 0)
                return 0;
            step = STEP_SEND;
            continue;

        case STEP_SEND:
            switch (s->method) {
            case AUTH_PUBLICKEY_FILE:
                send_key_file_attempt(ssh, s);
                break;
            case AUTH_PASSWORD:
                send_password(ssh, s);
                break;
            case AUTH_KEYBOARD_INTERACTIVE:
                send_keyboard_interactive_answer(ssh, s);
                break;
            // No method was left to choose, so the server is told and the connection closes.
            default:
                ssh_write_string_to_user(ssh, "No supported authentication methods left to try!\r\n");
                ssh_log_eventf(ssh, "No supported authentications offered. Disconnecting");
                send_disconnect(ssh, "No supported authentication methods available");
                abandon(ssh);
                return 0;
            }
            step = STEP_RESULT;
            continue;

        case STEP_ACCEPTED:
            return 1;

        default:  // STEP_ENDED
            return 0;
        }
    }
}

}  // namespace

// Turns the arguments into one event: a packet if ispkt is set, typed input if there are bytes, an
// agent reply if len is negative, and otherwise nothing. The first call creates the state and runs
// up to the first wait. Returns 1 once the server has let us in.
int do_ssh2_userauth(SshConnection* ssh, const unsigned char* data, int len, int ispkt) {
    Ssh2AuthConnState* s = state_of(ssh);
    if (!s) {
        s = (Ssh2AuthConnState*)safe_malloc(sizeof *s);
        std::memset(s, 0, sizeof *s);
        ssh->do_ssh2_userauth_state = s;
        ssh->do_ssh2_userauth_crstate = STEP_START;
    }
    Event ev{Event::NOTHING, data, len};
    if (ispkt)
        ev.kind = Event::PACKET;
    else if (len > 0 && data)
        ev.kind = Event::INPUT;
    else if (len < 0)
        ev.kind = Event::AGENT;
    return run(ssh, s, ev);
}

// The callback given to agent_request; it takes ownership of the reply. An earlier reply that
// nobody collected is freed first. A null reply is stored with length 0, and the length of -1
// passed on marks the call as an agent event.
void ssh_resume_authentication(void* context, unsigned char* reply, int reply_length) {
    SshConnection* ssh = static_cast<SshConnection*>(context);
    safe_free(ssh->agent_response);
    ssh->agent_response = reply;
    ssh->agent_response_len = reply ? reply_length : 0;
    if (ssh->version == 1)
        ssh->protocol(ssh, nullptr, -1, 0);
    else
        do_ssh2_authconn(ssh, nullptr, -1, 0);
}

// Does nothing if there is no state, so a repeated call has no effect.
void ssh2_userauth_free_state(SshConnection* ssh) {
    Ssh2AuthConnState* s = state_of(ssh);
    if (!s)
        return;
    // The line editor may still point into the record, and a later keystroke would write to freed
    // memory.
    if (ssh->userpass_input_buffer == s->username || ssh->userpass_input_buffer == s->password)
        ssh->userpass_input_buffer = nullptr;
    safe_free(s->publickey_blob);
    safe_free(s->agent_response);
    safe_free(s->agentreq);
    safe_free(s->ret);
    if (s->ki_response)
        secure_wipe(s->ki_response, (size_t)s->ki_response_size);
    safe_free(s->ki_response);
    // The record may hold a typed password, so all of it is wiped before it is freed.
    secure_wipe(s, sizeof *s);
    safe_free(s);
    ssh->do_ssh2_userauth_state = nullptr;
}
