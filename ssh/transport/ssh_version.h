// Reading the server's identification line and telling its bugs.
#pragma once

#include <cstdint>

struct SshConnection;

// The reader of the server's identification line: bytes before "SSH-" are
// dropped, then the line is collected up to its line feed.
struct VersionLineReader {
    int32_t vslen;         // received-line length
    char version[10];      // the server's protocol version text
    char* vstring;         // received line (owned)
    int32_t vstrsize;      // its capacity
    int32_t i;             // "SSH-" search state, then index into version, -1 after it
    bool found;            // "SSH-" has been seen
    int proto1, proto2;    // the server offers SSH-1 / SSH-2
};

// Longest server line kept; the rest of a longer line is read and dropped.
constexpr int SSH_VERSION_LINE_MAX = 1024;

void version_reader_init(VersionLineReader* r);
void version_reader_free(VersionLineReader* r);
// Feeds one byte; true once the whole line is in (vstring is then the line,
// NUL-terminated and cut at its first CR or LF).
bool version_reader_feed(VersionLineReader* r, unsigned char c);

// Compares "major.minor" version texts: -1, 0 or 1.
int ssh_version_compare(const char* a, const char* b);

// Returns 1 while it wants more bytes, 0 once the exchange is over (also
// after a fatal error).
int ssh_exchange_versions(SshConnection* ssh, unsigned char c);
// Sets the remote bug flags from the server's identification line.
void detect_server_bugs(SshConnection* ssh, const char* vstring);

// Server bug flags.
enum {
    BUG_CHOKES_ON_SSH1_IGNORE = 1,
    BUG_SSH2_HMAC = 2,
    BUG_NEEDS_SSH1_PLAIN_PASSWORD = 4,
    BUG_CHOKES_ON_RSA = 8,
    BUG_SSH2_RSA_PADDING = 16,
    BUG_SSH2_DERIVEKEY = 32,
    BUG_SSH2_DH_GEX = 64,
    BUG_SSH2_PK_SESSIONID = 128,
};

// The client's software version text.
extern const char ssh_client_version[];
