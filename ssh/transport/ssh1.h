// The SSH-1 protocol handler: login (ssh1_login.cpp) and connection
// (ssh1_connection.cpp) and their shared state record. Both reach the key
// agent through the agent client (net/agent.h) and the local ends of
// forwarded connections through ssh_forward.h.
#pragma once

#include <cstdint>

#include "crypto/bignum.h"
#include "crypto/pubkey.h"

struct SshConnection;
struct SshChannel;
struct CrcAttackDetector;

// SSH-1 message numbers of login and connection.
enum {
    SSH1_SMSG_PUBLIC_KEY = 2,
    SSH1_CMSG_SESSION_KEY = 3,
    SSH1_CMSG_USER = 4,
    SSH1_CMSG_AUTH_RSA = 6,
    SSH1_SMSG_AUTH_RSA_CHALLENGE = 7,
    SSH1_CMSG_AUTH_RSA_RESPONSE = 8,
    SSH1_CMSG_AUTH_PASSWORD = 9,
    SSH1_CMSG_REQUEST_PTY = 10,
    SSH1_CMSG_EXEC_SHELL = 12,
    SSH1_CMSG_EXEC_CMD = 13,
    SSH1_SMSG_SUCCESS = 14,
    SSH1_SMSG_FAILURE = 15,
    SSH1_CMSG_STDIN_DATA = 16,
    SSH1_SMSG_EXIT_STATUS = 20,
    SSH1_MSG_CHANNEL_OPEN_CONFIRMATION = 21,
    SSH1_MSG_CHANNEL_OPEN_FAILURE = 22,
    SSH1_MSG_CHANNEL_DATA = 23,
    SSH1_MSG_CHANNEL_CLOSE = 24,
    SSH1_MSG_CHANNEL_CLOSE_CONFIRMATION = 25,
    SSH1_SMSG_X11_OPEN = 27,
    SSH1_CMSG_PORT_FORWARD_REQUEST = 28,
    SSH1_MSG_PORT_OPEN = 29,
    SSH1_CMSG_AGENT_REQUEST_FORWARDING = 30,
    SSH1_SMSG_AGENT_OPEN = 31,
    SSH1_CMSG_EXIT_CONFIRMATION = 33,
    SSH1_CMSG_X11_REQUEST_FORWARDING = 34,
    SSH1_CMSG_REQUEST_COMPRESSION = 37,
    SSH1_CMSG_AUTH_TIS = 39,
    SSH1_CMSG_AUTH_TIS_RESPONSE = 41,
    SSH1_CMSG_AUTH_CCARD = 70,
    SSH1_CMSG_AUTH_CCARD_RESPONSE = 72,
};

enum {
    SSH1_CIPHER_DES = 2,
    SSH1_CIPHER_3DES = 3,
    SSH1_CIPHER_BLOWFISH = 6,
    SSH1_AUTH_TIS = 5,
    SSH1_AUTH_CCARD = 16,
    SSH1_PROTOFLAG_SCREEN_NUMBER = 1,
};

// Largest backlog before reading from the server is frozen.
constexpr int SSH1_BUFFER_LIMIT = 32768;

// Everything the login keeps across its waits.
struct Ssh1LoginState {
    int len;               // encrypted key length
    unsigned char* rsabuf;  // encrypted session key
    uint32_t supported_ciphers_mask;
    uint32_t supported_auths_mask;
    bool tried_publickey, tried_agent;
    bool tis_refused, ccard_refused;
    unsigned char session_id[16];
    int cipher_type;
    char username[100];
    unsigned char* publickey_blob;
    int publickey_bloblen;
    char password[100];
    char prompt[200];
    int pwpkt_type;
    unsigned char request[5];
    unsigned char* response;
    int responselen;
    const unsigned char* p;  // cursor into response
    int keyi, nkeys;
    bool authed;
    RsaKey key;
    Bignum challenge;
    const char* commentp;
    int commentlen;
    unsigned char* agent_modulus_blob;  // the agent key under test (bits, e, n)
    int agent_modulus_bloblen;
};

// The connection's own state beside the login's.
struct Ssh1ConnState {
    const char* fwd_cursor;  // next entry of the forwarding list
    char fwd_sport[256], fwd_dport[256];
    char fwd_host[256];
    int fwd_sportnum, fwd_dportnum;
    bool x11_enabled;
};

struct Ssh1State {
    Ssh1LoginState login;
    Ssh1ConnState conn;
};

// Resume points of the connection that others may look at: not started,
// the session loop, finished.
enum { SSH1_CONN_START = 0, SSH1_CONN_SESSION = 7, SSH1_CONN_DONE = 8 };

// Puts a connection whose login and set-up happened elsewhere (tests, fuzz
// targets) into the session loop.
void ssh1_enter_session_loop(SshConnection* ssh);

// The login: 1 once finished (authenticated, or the connection is closed),
// else 0.
int do_ssh1_login(SshConnection* ssh, const unsigned char* data, int len, int ispkt);
// Frees what the SSH-1 layers own in the connection record (the backend
// calls it when the record goes).
void ssh1_free_state(SshConnection* ssh);
// The detector behind SshConnection::crcda_detect.
int ssh1_crcda_detect(void* ctx, unsigned char* buf, uint32_t len);
