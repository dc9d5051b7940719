// Version exchange: reads the server's identification line, chooses the
// protocol version, sends ours, seeds the exchange hash and installs the
// handlers of the chosen version.
#include "transport/ssh_version.h"

#include "transport/ssh.h"
#include "transport/ssh_kex.h"

#include "crypto/wildcard.h"
#include "util/misc.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

// Both protocol branches append this text to their version prefix, and the SSH-2 branch also
// hashes it, so a change here alters the exchange hash. With the longest prefix, the line feed and
// the terminator it must still fit the 80 bytes of verstring.
const char ssh_client_version[] = "ZeZAD-Local: Nov 12 2004 11:50:00";

namespace {

bool equals_any(const char* text, std::initializer_list<const char*> list) {
    for (const char* s : list)
        if (std::strcmp(text, s) == 0)
            return true;
    return false;
}

// Only a result of exactly 1 counts as a match; any other value from wildcard_match is taken as no
// match.
bool matches_any(const char* text, std::initializer_list<const char*> list) {
    for (const char* s : list)
        if (wildcard_match(s, text) == 1)
            return true;
    return false;
}

}  // namespace

// Rebuilds remote_bugs from zero on each call. For "SSH-2.0-OpenSSH_3.1p1" the part after the
// second dash is "OpenSSH_3.1p1", which matches "OpenSSH_3.[0-2]*" and so sets
// BUG_SSH2_RSA_PADDING when BugRSAPad2 is 2.
void detect_server_bugs(SshConnection* ssh, const char* vstring) {
    // The software part follows the second '-'.
    const char* imp = vstring;
    for (int dashes = 0; dashes < 2; dashes++) {
        const char* dash = std::strchr(imp, '-');
        if (!dash) {
            imp = "";
            break;
        }
        imp = dash + 1;
    }
    const SessionConfig& cfg = ssh->cfg;
    ssh->remote_bugs = 0;

    struct Rule {
        int setting;
        unsigned bit;
        bool automatic;
        const char* message;
    };
    const bool not_vshell = wildcard_match("* VShell", imp) != 1;
    const Rule rules[] = {
        {cfg.BugIgnore1, BUG_CHOKES_ON_SSH1_IGNORE,
         equals_any(imp, {"1.2.18", "1.2.19", "1.2.20", "1.2.21", "1.2.22", "Cisco-1.25", "OSU_1.4alpha3"}),
         "We believe remote version has SSH1 ignore bug"},
        {cfg.BugPlainPW1, BUG_NEEDS_SSH1_PLAIN_PASSWORD, equals_any(imp, {"Cisco-1.25", "OSU_1.4alpha3"}),
         "We believe remote version needs a plain SSH1 password"},
        {cfg.BugRSA1, BUG_CHOKES_ON_RSA, equals_any(imp, {"Cisco-1.25"}),
         "We believe remote version can't handle RSA authentication"},
        {cfg.BugHMAC2, BUG_SSH2_HMAC,
         not_vshell && matches_any(imp, {"2.1.0*", "2.0.*", "2.2.0*", "2.3.0*", "2.1 *"}),
         "We believe remote version has SSH2 HMAC bug"},
        {cfg.BugDeriveKey2, BUG_SSH2_DERIVEKEY, not_vshell && matches_any(imp, {"2.0.0*", "2.0.10*"}),
         "We believe remote version has SSH2 key-derivation bug"},
        {cfg.BugRSAPad2, BUG_SSH2_RSA_PADDING, matches_any(imp, {"OpenSSH_2.[5-9]*", "OpenSSH_3.[0-2]*"}),
         "We believe remote version has SSH2 RSA padding bug"},
        {cfg.BugPKSessID2, BUG_SSH2_PK_SESSIONID, matches_any(imp, {"OpenSSH_2.[0-2]*"}),
         "We believe remote version has SSH2 public-key-session-ID bug"},
        {cfg.BugDHGEx2, BUG_SSH2_DH_GEX, false, "We believe remote version has SSH2 DH group exchange bug"},
    };
    for (const Rule& r : rules) {
        // A setting of 0 forces the bit on, 2 follows the detection, and any other value leaves
        // the bit clear even when the text matches. BugDHGEx2 has no detection, so only 0 sets its
        // bit.
        if (r.setting == 0 || (r.setting == 2 && r.automatic)) {
            ssh->remote_bugs |= r.bit;
            ssh_log_eventf(ssh, "%s", r.message);
        }
    }
}

int ssh_exchange_versions(SshConnection* ssh, unsigned char c) {
    // State 0 marks the start of an exchange. The reader is allocated on first use and stays with
    // the connection; later exchanges only drop its old line and reset it.
    if (ssh->do_ssh_init_crstate == 0) {
        if (!ssh->do_ssh_init_state) {
            ssh->do_ssh_init_state = (VersionLineReader*)safe_malloc(sizeof(VersionLineReader));
            version_reader_init(ssh->do_ssh_init_state);
        }
        version_reader_free(ssh->do_ssh_init_state);
        version_reader_init(ssh->do_ssh_init_state);
        ssh->do_ssh_init_crstate = 1;
    }
    VersionLineReader* s = ssh->do_ssh_init_state;
    if (!version_reader_feed(s, c))
        return 1;
    // Set back before any of the returns below, so that a later call starts a new line instead of
    // feeding a finished reader.
    ssh->do_ssh_init_crstate = 0;

    ssh->agentfwd_enabled = 0;
    ssh->ssh2_rdpkt.incoming_sequence = 0;
    ssh_log_eventf(ssh, "Server version: %s", s->vstring);
    detect_server_bugs(ssh, s->vstring);

    // A server at 1.99 offers both protocols, being below 2.0 but not below 1.99. A server at 1.5
    // gives SSH-1 only, one at 2.0 SSH-2 only.
    s->proto1 = ssh_version_compare(s->version, "2.0") < 0;
    s->proto2 = ssh_version_compare(s->version, "1.99") >= 0;
    const int sshprot = ssh->cfg.SshProt;
    if (sshprot == 0 && !s->proto1) {
        version_reader_free(s);
        ssh_protocol_fatal(ssh, "SSH protocol version 1 required by user but not provided by server");
        return 0;
    }
    if (sshprot == 3 && !s->proto2) {
        version_reader_free(s);
        ssh_protocol_fatal(ssh, "SSH protocol version 2 required by user but not provided by server");
        return 0;
    }

    char verstring[80];
    // Settings 0 and 3 were enforced above; 1 and 2 merely express a preference. A 1.99 server
    // gets SSH-1 under 1 and SSH-2 under 2, while a 2.0 server gets SSH-2 under either.
    if (s->proto2 && (sshprot >= 2 || !s->proto1)) {
        std::snprintf(verstring, sizeof verstring, "SSH-2.0-%s", ssh_client_version);
        // SSH-2 hashes the client's line first and the server's second, both without line ending.
        // The hashing therefore has to come before the strcat below.
        sha1_init(&ssh->exhashbase);
        hash_add_string(&ssh->exhashbase, verstring, (int)std::strlen(verstring));
        hash_add_string(&ssh->exhashbase, s->vstring, (int)std::strlen(s->vstring));
        ssh_log_eventf(ssh, "We claim version: %s", verstring);
        std::strcat(verstring, "\n");
        ssh_log_eventf(ssh, "Using SSH protocol version 2");
        ssh_socket_write(ssh, verstring, (int)std::strlen(verstring));
        ssh->protocol = ssh2_handle_input;
        ssh->version = 2;
        ssh->s_rdpkt = ssh2_read_packet;
    } else {
        // The claim never exceeds what the server offers: 1.3 is answered with 1.3, while 1.99 is
        // answered with 1.5.
        const char* claimed = ssh_version_compare(s->version, "1.5") <= 0 ? s->version : "1.5";
        std::snprintf(verstring, sizeof verstring, "SSH-%s-%s", claimed, ssh_client_version);
        ssh_log_eventf(ssh, "We claim version: %s", verstring);
        std::strcat(verstring, "\n");
        ssh_log_eventf(ssh, "Using SSH protocol version 1");
        ssh_socket_write(ssh, verstring, (int)std::strlen(verstring));
        ssh->protocol = ssh1_handle_input;
        ssh->version = 1;
        ssh->s_rdpkt = ssh1_read_packet;
    }
    ssh->state = SSH_STATE_VERSION_AGREED;
    version_reader_free(s);
    return 0;
}
