// The SSH backend: the connection state record of one SSH connection, the
// generic backend operation table that the session drives, and the helpers
// that every protocol layer uses to report, log and close.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "net/network.h"
#include "settings/settings.h"
#include "crypto/hash.h"
#include "transport/ssh_packet.h"

struct CipherAlgorithm;
struct Ssh1Cipher;
struct MacAlgorithm;
struct SshCompressor;
struct KexAlgorithm;
struct PublicKeyAlgorithm;
struct DhContext;
struct SortedTree;
struct SshChannel;
struct VersionLineReader;
struct Ssh2KexState;
struct LogContext;

// ------------------------------------------------------------------ backend

struct SpecialCommand {
    const char* name;  // null ends a table
    int code;
};

enum {
    SPECIAL_BREAK = 1,
    SPECIAL_NOP = 6,
    SPECIAL_EOF = 12,
    SPECIAL_PING = 15,
};

// One constant table per backend kind (SSH here; raw, telnet and rlogin
// elsewhere). Every operation takes the backend handle first.
struct BackendOps {
    const char* (*init)(void* frontend, void** backend_handle, const SessionConfig* cfg, const char* host, int port,
                        char** realhost, int nodelay);
    void (*free)(void* handle);
    void (*reconfig)(void* handle, const SessionConfig* cfg);
    int (*send)(void* handle, const char* data, int len);
    int (*backlog)(void* handle);
    void (*size)(void* handle, int width, int height);
    void (*special)(void* handle, int code);
    const SpecialCommand* (*get_specials)(void* handle);
    Socket* (*connected)(void* handle);
    int (*exitcode)(void* handle);
    int (*sendok)(void* handle);
    int (*ldisc)(void* handle, int option);
    void (*provide_ldisc)(void* handle, void* ldisc);
    void (*provide_logctx)(void* handle, void* logctx);
    void (*unthrottle)(void* handle, int bufsize);
    int default_port;
};

extern const BackendOps ssh_backend;

// Sends a keep-alive request that a live SSH-2 server answers at once
// (a global request "keepalive@openssh.com" wanting a reply; a server that
// does not know it refuses it, which is an answer too). 1 when sent; 0 when
// the connection cannot carry one (SSH-1, or no session open yet).
int ssh_send_keepalive(void* handle);

// A connection record with no socket yet (ssh_init makes one and connects
// it). Tests attach a socket of their own and feed it through the plug.
SshConnection* ssh_new_connection(void* frontend, const SessionConfig* cfg);

// ------------------------------------------------------------------ state

enum ConnectionState : int32_t {
    SSH_STATE_OPENING = 0,         // version exchange not finished
    SSH_STATE_VERSION_AGREED = 1,
    SSH_STATE_SETTING_UP = 2,
    SSH_STATE_SESSION_OPEN = 3,
    SSH_STATE_CLOSED = 4,
};

// Packet-name context bits (used only to name SSH-2 packets in the log).
enum {
    SSH2_PKTCTX_DHGROUP1 = 1,
    SSH2_PKTCTX_DHGEX = 2,
    SSH2_PKTCTX_PUBLICKEY = 16,
    SSH2_PKTCTX_PASSWORD = 32,
    SSH2_PKTCTX_KBDINTER = 64,
};

// The SSH-2 layer above the transport (authentication and connection).
typedef void (*Ssh2UpperLayer)(SshConnection* ssh, const unsigned char* data, int len, int ispkt);
// Protocol handler and packet reader chosen by the version exchange.
typedef void (*SshProtocolHandler)(SshConnection* ssh, const unsigned char* data, int len, int ispkt);
typedef int (*SshPacketReader)(SshConnection* ssh, const unsigned char** data, int* datalen);

struct SshConnection {
    // The record is the plug that the network layer calls back: the plug
    // table and the front-end handle must stay its first two words.
    Plug plug;

    Sha1State exhash;      // exchange hash of the key exchange in progress
    Sha1State exhashbase;  // holds both version strings
    Socket* s;
    void* ldisc;
    LogContext* logctx;
    int v1_compressing;
    int agentfwd_enabled;
    unsigned remote_bugs;

    const Ssh1Cipher* cipher;
    void* v1_cipher_ctx;
    void* crcda_ctx;
    // The CRC compensation attack detector run on every encrypted SSH-1
    // packet (set up with the SSH-1 cipher): non-zero on an attack.
    int (*crcda_detect)(void* ctx, unsigned char* buf, uint32_t len);

    const CipherAlgorithm* cscipher;
    void* cs_cipher_ctx;
    const CipherAlgorithm* sccipher;
    void* sc_cipher_ctx;
    const MacAlgorithm* csmac;
    void* cs_mac_ctx;
    const MacAlgorithm* scmac;
    void* sc_mac_ctx;
    const SshCompressor* cscomp;
    void* cs_comp_ctx;
    const SshCompressor* sccomp;
    void* sc_comp_ctx;

    const KexAlgorithm* kex;
    const PublicKeyAlgorithm* hostkey;
    unsigned char v2_session_id[20];
    DhContext* kex_ctx;

    char* savedhost;
    int savedport;

    int send_ok;  // the session accepts user data
    int echoing;
    int editing;

    int term_width, term_height;

    SortedTree* channels;
    SshChannel* mainchan;
    int32_t exitcode;
    SortedTree* rportfwds;

    ConnectionState state;
    int size_needed;  // a window size change waits for the session to open
    int eof_needed;   // likewise an EOF
    int keepalives_pending;  // keep-alive requests sent and not yet answered

    SshPacket pktin;
    SshPacket pktout;
    unsigned char* deferred_send_data;
    int32_t deferred_len, deferred_size;

    // Typed-answer line of the login layers.
    char* userpass_input_buffer;
    int userpass_input_bufsize;
    int userpass_input_bufpos;
    int userpass_input_echo;

    int pkt_ctx;
    void* x11auth;

    int version;  // 1 or 2; 0 until the version exchange ends

    int v1_throttle_count;
    int overall_bufsize;
    int throttled_all;
    int v1_stdout_throttling;

    uint32_t v2_outgoing_sequence;

    // Resumption points of the resumable procedures (0: from the start) and
    // the blocks that keep their locals across returns.
    int ssh1_rdpkt_crstate;
    int ssh2_rdpkt_crstate;
    int do_ssh_init_crstate;
    int ssh_gotdata_crstate;
    int do_ssh1_login_crstate;
    int do_ssh1_connection_crstate;
    int do_ssh2_transport_crstate;
    int do_ssh2_authconn_crstate;
    VersionLineReader* do_ssh_init_state;
    void* do_ssh1_login_state;
    Ssh2KexState* do_ssh2_transport_state;
    void* do_ssh2_authconn_state;
    // User authentication's and the connection layer's resumption points and
    // state blocks, each owned and freed by its own layer.
    int do_ssh2_userauth_crstate;
    void* do_ssh2_userauth_state;
    int do_ssh2_connection_crstate;
    void* do_ssh2_connection_state;

    Ssh1ReaderState ssh1_rdpkt;
    Ssh2ReaderState ssh2_rdpkt;

    SshProtocolHandler protocol;
    SshPacketReader s_rdpkt;

    SessionConfig cfg;

    unsigned char* agent_response;
    int agent_response_len;

    // What follows has no counterpart on the wire.

    // The SSH-2 layer above the key exchange (installed by ssh_init;
    // replaceable by tests that stop after the transport).
    Ssh2UpperLayer ssh2_upper;
    // User data offered while a key re-exchange runs, delivered to the layer
    // above once the new keys are in force.
    unsigned char* kex_queued;
    int kex_queued_len, kex_queued_size;
    // From our KEXINIT to the server's NEWKEYS: packets of the layers above
    // wait here (payloads with a 4-byte length each) and go out under the
    // new keys, since the peer may not take them in the middle of the
    // exchange.
    int kex_in_progress;
    unsigned char* held_packets;
    int held_len, held_size;
};

// ------------------------------------------------------------------ helpers

// Sets the state to closed, closes the socket and every channel.
void ssh_close_connection(SshConnection* ssh);
// Every fatal protocol condition: closes, logs and reports the message. The
// front end may raise its exception from inside.
void ssh_protocol_fatal(SshConnection* ssh, const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
void ssh_log_eventf(SshConnection* ssh, const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// Bytes received from the network (the plug's receive operation).
void ssh_receive_data(SshConnection* ssh, const unsigned char* data, int datalen);
// Writes to the socket and applies the backlog rule.
void ssh_socket_write(SshConnection* ssh, const void* data, int len);
// Forwarded channels' throttling when the socket backlog crosses 32768.
void ssh_throttle_forwardings(SshConnection* ssh, int enable, int bufsize);
void ssh1_adjust_throttle(SshConnection* ssh, int adjust);

// The session is open: a window size and an EOF asked for during set-up go
// out now, and user data is accepted from here on.
void ssh_session_opened(SshConnection* ssh);

// Session text for the user (banners, prompts, messages of the login layers).
void ssh_write_to_user(SshConnection* ssh, const char* buf, int len);
void ssh_write_string_to_user(SshConnection* ssh, const char* text);
void ssh_write_to_user_filtered(SshConnection* ssh, const char* buf, int len);
// Edits the typed-answer line: 1 line complete, 0 input ran out, -1 cancelled.
int ssh_line_input(SshConnection* ssh, const unsigned char* in, int inlen);

// Process-wide mode flags read by the SSH layers (bit value 2: session text
// goes to standard error; 4: interactive).
extern int process_flags;
enum { FLAG_VERBOSE = 1, FLAG_STDERR = 2, FLAG_INTERACTIVE = 4 };

// The SSH-2 protocol handler: key exchange first, then the layer above.
void ssh2_handle_input(SshConnection* ssh, const unsigned char* data, int len, int ispkt);
// The layers above the transport, owned by the login and connection code.
void do_ssh2_authconn(SshConnection* ssh, const unsigned char* data, int len, int ispkt);
// User authentication, resumed on every input from the service accept on
// (the first call has no packet): 1 once the server accepted us, 0 while it
// goes on. Failures end the connection from inside.
int do_ssh2_userauth(SshConnection* ssh, const unsigned char* data, int len, int ispkt);
// The connection protocol after authentication (the first call has no
// packet): the session channel's set-up, then the session's main loop.
void do_ssh2_connection(SshConnection* ssh, const unsigned char* data, int len, int ispkt);
void ssh1_handle_input(SshConnection* ssh, const unsigned char* data, int len, int ispkt);
