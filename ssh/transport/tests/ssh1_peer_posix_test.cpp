// SSH-1 sessions against the scripted SSH-1 server ssh1_peer.py, which is
// written from the protocol description alone: every cipher, the password
// forms, RSA key files, TIS challenges, input, compression, exit status and
// the CRC compensation attack detector, plus the refusals of bad server keys
// and cipher offers.
#include "ssh1_peer_support.h"
#include "ssh_test_harness.h"

#include "transport/ssh1.h"

#include "crypto/hash.h"
#include "crypto/keyfile.h"
#include "crypto/pubkey.h"
#include "util/tests/source_tree.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace brisca_test;

namespace {

// The child process builds this path after the fork; the source tree holds the script, so no
// installed copy is needed.
std::string peer_script() {
    return source_tree_path("ssh/transport/tests/ssh1_peer.py");
}

// One run of the peer: started on a config, its port read back, its
// result collected when it ends.
class Peer {
public:
    // Writes the config, forks the script and then polls for the port file. A port still 0 on
    // return means the script ended early, the fork failed or a minute passed, so tests check the
    // port before they connect.
    explicit Peer(const std::string& config_json) {
        // mkdtemp writes the chosen name over the X's in place, so the template has to be a
        // writable array and not a pointer to a literal.
        char tmpl[] = "/tmp/brisca-ssh1-XXXXXX";
        const char* d = mkdtemp(tmpl);
        dir = d ? d : "";
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file, so the child finds the whole config.
        std::ofstream(dir + "/config.json") << config_json;
        pid = fork();
        // The child does nothing but exec. If that fails it leaves through _exit, which skips the
        // exit handlers and the stdio buffers copied from the test program; the parent then sees
        // the early end in its polling loop.
        if (pid == 0) {
            std::string script = peer_script();
            execl("/usr/bin/python3", "python3", script.c_str(), dir.c_str(), (char*)nullptr);
            _exit(127);
        }
        // The steady clock keeps the limit right even if the system time is changed during the
        // wait.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            // An empty string is taken as no port yet, and the loop tries again after 20 ms.
            std::string p = read_file(dir + "/port");
            if (!p.empty()) {
                port = std::atoi(p.c_str());
                break;
            }
            int status;
            // The script has ended without giving a port. waitpid has already reaped it here, so
            // the pid is forgotten: the system may hand the same number to another process, which
            // the destructor would then kill.
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~Peer() {
        // The test for a positive pid matters: kill with -1 would signal every process the user
        // may signal. The waitpid after the kill blocks until the child is gone, which leaves no
        // zombie and nobody writing into the directory while it is removed.
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        // This takes away the config, the port and result files and any key the peer made, so a
        // test has to read what it needs while the Peer lives.
        std::string cmd = "rm -rf '" + dir + "'";
        if (std::system(cmd.c_str()) != 0)
            std::fprintf(stderr, "could not remove %s\n", dir.c_str());
    }
    // Waits (bounded) for the peer to end and returns its result record.
    std::string result() {
        // Waiting for the process to end first means the record is read after the peer has
        // finished writing. On a timeout pid stays positive: whatever the file holds is returned,
        // and the destructor kills the peer. A second call skips the loop and reads the file
        // again.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (pid > 0 && std::chrono::steady_clock::now() < deadline) {
            int status;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return read_file(dir + "/result.json");
    }
    // Names a file in the peer's own directory, such as the user.key it makes or its config.json.
    // The file is gone once the Peer is destroyed.
    std::string path(const std::string& name) const { return dir + "/" + name; }

    std::string dir;
    // Positive while there is a child to wait for; -1 if the fork failed or the child has been
    // reaped.
    pid_t pid = -1;
    // Stays 0 until the peer has published its port.
    int port = 0;
};

// A front end that answers prompts from a list and keeps what it was asked.
using Front = AnsweringRecorder;

// The table is a copy of the recording front end with just the prompt entry replaced, so all other
// calls are still recorded. It is static because its address stays installed after this function
// returns; the lambda fills it once.
const FrontEndOps* answering_front_end() {
    static FrontEndOps ops = [] {
        FrontEndOps o = *recording_front_end();
        o.prompt = answer_prompt_from_list;
        return o;
    }();
    return &ops;
}

// Installs the answering front end for the life of the object. frontend_install hands back the
// table that was in force, and the destructor puts it back, also when a failed ASSERT leaves the
// test early.
struct FrontScope {
    const FrontEndOps* previous;
    FrontScope() : previous(frontend_install(answering_front_end())) {}
    ~FrontScope() { frontend_install(previous); }
};

// The command is fixed here because the tests look for it again, as the exec entry in the peer's
// record and as "ran: echo hi" in the output.
SessionConfig ssh1_config() {
    return ssh1_peer_config("echo hi");
}

// One client session against a running peer, to its end.
struct Session {
    // The order of the members matters. The front end is installed before the connection is made,
    // and since members are destroyed in reverse, the connection goes first, while the recorder it
    // points to and the installed table are still there.
    FrontScope scope;
    Front front;
    std::unique_ptr<Connection> conn;
    // The answers are in place before the connection exists, so no prompt can come too early for
    // them. The recorder learns its ssh pointer last, because the connection creates it.
    Session(const SessionConfig& cfg, const Peer& peer, std::vector<std::string> answers = {}) {
        front.answers = std::move(answers);
        conn = std::make_unique<Connection>(cfg, peer.port, "127.0.0.1", &front);
        front.ssh = conn->ssh;
    }
    // Gives false if the session has not closed within the timeout, so a hanging session becomes a
    // failed assertion with diagnostics.
    bool run(int timeout_ms = 30000) {
        return conn->pump_until([&] { return conn->ssh->state == SSH_STATE_CLOSED; }, timeout_ms);
    }
    const Recorder& rec() const { return front; }
    std::string diagnostics() const { return front_end_report(front); }
};

// One cipher under its four names: the setting in the config, the number the peer reports, the
// name in the "Using" log line and the one in the "Initialised" line. For 3DES the two log names
// differ, "3DES" and "triple-DES".
struct CipherCase {
    int cipher_setting;
    int wire_number;
    const char* name;
    const char* display;
};

TEST(Ssh1Peer, EachCipherRunsACommandToItsExitStatus) {
    const CipherCase cases[] = {
        {CIPHER_3DES, 3, "3DES", "triple-DES"},
        {CIPHER_BLOWFISH, 6, "Blowfish", "Blowfish"},
        {CIPHER_DES, 2, "single-DES", "single-DES"},
    };
    for (const CipherCase& c : cases) {
        SCOPED_TRACE(c.name);
        Peer peer(R"({"password": "secret-pw", "exit_status": 3, "camouflage_packets": 16})");
        ASSERT_NE(0, peer.port);
        SessionConfig cfg = ssh1_config();
        // The cipher under test comes first, so it wins if the server offers it. CIPHER_WARN is
        // last, so no choice falls below the warning line and no confirmation is asked. For 3DES
        // and Blowfish the list names the same cipher twice, which must do no harm.
        const int order[5] = {c.cipher_setting, CIPHER_AES, CIPHER_3DES, CIPHER_BLOWFISH, CIPHER_WARN};
        std::memcpy(cfg.Cipher, order, sizeof order);
        Session s(cfg, peer, {"secret-pw"});
        ASSERT_TRUE(s.run()) << s.diagnostics();
        const Recorder& r = s.rec();
        // Each line has to be in the log, but their order is not checked. The cipher's two names
        // tie the choice made to the cipher really set up.
        for (const std::string& e : {
                 std::string("Using SSH protocol version 1"), std::string("Received public keys"),
                 std::string("Host key fingerprint is:"), std::string("Encrypted session key"),
                 std::string("Using ") + c.name + " encryption", std::string("Trying to enable encryption..."),
                 std::string("Initialised ") + c.display + " encryption",
                 std::string("Installing CRC compensation attack detector"),
                 std::string("Successfully started encryption"), std::string("Sent username \"tester\""),
                 std::string("Sending password with camouflage packets"), std::string("Sent password"),
                 std::string("Authentication successful"), std::string("Allocated pty"),
                 std::string("Started session"), std::string("Server sent command exit status 3")})
            EXPECT_TRUE(r.has_event(e)) << e << "\n" << s.diagnostics();
        // The fingerprint line: six blanks, the bit count and MD5 in hex.
        EXPECT_TRUE(r.has_event_prefix("      1024 ")) << s.diagnostics();
        // Exactly one host key check is expected. The ASSERT also guards the indexing in the next
        // lines.
        ASSERT_EQ(1u, r.hostkeys.size());
        EXPECT_EQ("rsa", r.hostkeys[0].type);
        EXPECT_EQ("127.0.0.1", r.hostkeys[0].host);
        EXPECT_TRUE(r.fatals.empty()) << s.diagnostics();
        // Output and error output of the remote command both end up in user_text, so one string
        // serves for both checks.
        EXPECT_TRUE(has(r.user_text, "ran: echo hi\n"));
        EXPECT_TRUE(has(r.user_text, "warning on stderr\n"));
        EXPECT_EQ(3, ssh_backend.exitcode(s.conn->ssh));
        std::string res = peer.result();
        // The record is searched as plain text, not parsed, so the strings here must match its
        // spacing exactly: a space after each colon and comma.
        EXPECT_FALSE(has(res, "\"error\"")) << res;
        EXPECT_TRUE(has(res, "\"cipher\": " + std::to_string(c.wire_number))) << res;
        EXPECT_TRUE(has(res, "\"exit_confirmed\": true")) << res;
        EXPECT_TRUE(has(res, "\"user\": \"tester\"")) << res;
        EXPECT_TRUE(has(res, "\"client_flags\": 1")) << res;
        EXPECT_TRUE(has(res, "{\"exec\": \"echo hi\"}")) << res;
        EXPECT_TRUE(has(res, "\"client_version\": \"SSH-1.5-")) << res;
    }
}

// The three forms of the password packet: camouflaged among ignore messages
// of every nearby length, padded to 64 bytes for servers that choke on
// ignore messages, or plain for those that also need that.
TEST(Ssh1Peer, PasswordForms) {
    struct Case {
        const char* name;
        std::string password;
        // The pair selects the form: 1 and 1 gives the camouflaged burst, 0 and 1 the padded
        // packet, 0 and 0 the plain one.
        int bug_ignore, bug_plain;
        const char* log;
        std::string expect;  // in the peer's result
    };
    // Lengths 15 and 16 lie on either side of the border between two bursts, 0 to 15 and 16 to 23.
    // Length 70 is beyond the padding size of 64, so that password goes out at its own length.
    std::string pw15(15, 'a'), pw16(16, 'b'), pw70(70, 'c');
    // Builds the packet list the peer should record, as pairs of message type and password length.
    // Type 9 marks the real password and 32 an ignore message. So burst(16, 23, 16) gives [9, 16],
    // [32, 17] and so on up to [32, 23]: eight packets, the real one first.
    auto burst = [](int from, int to, int real) {
        std::string s = "\"camouflage\": [";
        for (int i = from; i <= to; i++) {
            if (i > from)
                s += ", ";
            s += "[" + std::to_string(i == real ? 9 : 32) + ", " + std::to_string(i) + "]";
        }
        return s + "]";
    };
    const Case cases[] = {
        {"camouflage 15", pw15, 1, 1, "Sending password with camouflage packets", burst(0, 15, 15)},
        {"camouflage 16", pw16, 1, 1, "Sending password with camouflage packets", burst(16, 23, 16)},
        {"padded", "short", 0, 1, "Sending length-padded password", "\"wire_length\": 64"},
        {"padded long", pw70, 0, 1, "Sending length-padded password", "\"wire_length\": 70"},
        {"plain", "short", 0, 0, "Sending unpadded password", "\"wire_length\": 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The peer has to be told how many packets make up the burst: 16 for the lengths 0 to 15,
        // 8 for 16 to 23. Without camouflage a single packet is announced, whatever the password's
        // length.
        int packets = c.password.size() < 16 ? 16 : 8;
        Peer peer("{\"password\": \"" + c.password + "\", \"camouflage_packets\": " +
                  std::to_string(c.bug_ignore ? packets : 1) + "}");
        ASSERT_NE(0, peer.port);
        SessionConfig cfg = ssh1_config();
        cfg.BugIgnore1 = c.bug_ignore;
        cfg.BugPlainPW1 = c.bug_plain;
        Session s(cfg, peer, {c.password});
        ASSERT_TRUE(s.run()) << s.diagnostics();
        EXPECT_TRUE(s.rec().has_event(c.log)) << s.diagnostics();
        EXPECT_TRUE(s.rec().has_event("Authentication successful")) << s.diagnostics();
        ASSERT_EQ(1u, s.front.prompts.size());
        EXPECT_EQ("tester@127.0.0.1's password: ", s.front.prompts[0]);
        std::string res = peer.result();
        EXPECT_FALSE(has(res, "\"error\"")) << res;
        EXPECT_TRUE(has(res, c.expect)) << res;
        // The password is compared without its padding: in the "padded" case 64 bytes travel, yet
        // the peer must still recover "short".
        EXPECT_TRUE(has(res, "\"password\": \"" + c.password + "\"")) << res;
    }
}

TEST(Ssh1Peer, UserNameTypedInBand) {
    Peer peer(R"({"password": "pw", "camouflage_packets": 16})");
    ASSERT_NE(0, peer.port);
    SessionConfig cfg = ssh1_config();
    cfg.UserName[0] = '\0';
    // process_flags is shared by the whole program. It is put back right after the run and before
    // the ASSERTs, because a failed ASSERT returns at once and would leave later tests
    // interactive. For the same reason the outcomes are kept in asked and done.
    const int saved = process_flags;
    process_flags = FLAG_INTERACTIVE;
    Session s(cfg, peer, {"pw"});
    bool asked = s.conn->pump_until([&] { return has(s.rec().user_text, "login as: "); });
    // Typing with a correction; input before the question was dropped.
    s.conn->send("tesx\bter\r");
    bool done = s.run();
    process_flags = saved;
    ASSERT_TRUE(asked) << s.diagnostics();
    ASSERT_TRUE(done) << s.diagnostics();
    // The correction is echoed as backspace, blank, backspace, which wipes the x from the screen.
    // What remains is "tes" and "ter", and the name sent is "tester".
    EXPECT_TRUE(has(s.rec().user_text, "login as: tesx\b \bter\r\nSent username \"tester\"\r\n")) << s.diagnostics();
    EXPECT_TRUE(s.rec().has_event("Sent username \"tester\""));
    ASSERT_EQ(1u, s.front.prompts.size());
    EXPECT_EQ("tester@127.0.0.1's password: ", s.front.prompts[0]);
    EXPECT_TRUE(has(peer.result(), "\"user\": \"tester\""));
}

TEST(Ssh1Peer, RefusedPasswordsEndInUnableToAuthenticate) {
    Peer peer(R"({"password": "right", "camouflage_packets": 16})");
    ASSERT_NE(0, peer.port);
    // Two answers meet three prompts: both wrong passwords are refused, and the third prompt finds
    // the list empty, which ends the login.
    Session s(ssh1_config(), peer, {"wrong", "also wrong"});
    ASSERT_TRUE(s.run()) << s.diagnostics();
    EXPECT_EQ(3u, s.front.prompts.size());
    EXPECT_TRUE(s.rec().has_event("Authentication refused"));
    EXPECT_TRUE(s.rec().has_event("Unable to authenticate"));
    ASSERT_EQ(1u, s.rec().fatals.size());
    EXPECT_EQ("Unable to authenticate", s.rec().fatals[0]);
    std::string res = peer.result();
    EXPECT_FALSE(has(res, "\"error\"")) << res;
    // The peer must see the connection close while it is still in the login, not later and not
    // through an error of its own.
    EXPECT_TRUE(has(res, "\"closed_in\": \"authentication\"")) << res;
}

TEST(Ssh1Peer, RsaKeyFileLogin) {
    struct Case {
        const char* name;
        const char* key_json;
        std::vector<std::string> answers;
        int prompts;
        bool wrong_passphrase;
    };
    // The encrypted key is first given a wrong passphrase and then the right one, hence two
    // prompts and one "Wrong passphrase." message. The plain key must cause no prompt at all.
    const Case cases[] = {
        {"plain key", R"({"comment": "plain key"})", {}, 0, false},
        {"encrypted key", R"({"comment": "my key", "passphrase": "open sesame"})", {"nope", "open sesame"}, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Peer peer(std::string("{\"write_user_key\": ") + c.key_json + ", \"exit_status\": 0}");
        ASSERT_NE(0, peer.port);
        SessionConfig cfg = ssh1_config();
        // The peer makes this key file itself, and the path is taken after the port check, when
        // the script is known to be running.
        std::snprintf(cfg.PublicKeyFile.path, sizeof cfg.PublicKeyFile.path, "%s", peer.path("user.key").c_str());
        Session s(cfg, peer, c.answers);
        ASSERT_TRUE(s.run()) << s.diagnostics();
        EXPECT_TRUE(s.rec().has_event("Trying public key \"" + peer.path("user.key") + "\"")) << s.diagnostics();
        EXPECT_TRUE(s.rec().has_event("Authentication successful")) << s.diagnostics();
        EXPECT_EQ((size_t)c.prompts, s.front.prompts.size());
        for (auto& p : s.front.prompts)
            EXPECT_EQ("Passphrase for key \"my key\": ", p);
        EXPECT_EQ(c.wrong_passphrase, has(s.rec().user_text, "Wrong passphrase.\r\n"));
        std::string res = peer.result();
        EXPECT_FALSE(has(res, "\"error\"")) << res;
        // The peer knew the offered key and found the client's answer to its RSA challenge
        // correct.
        EXPECT_TRUE(has(res, "\"method\": \"rsa\", \"known\": true, \"response_ok\": true")) << res;
        EXPECT_TRUE(has(res, "\"exit_confirmed\": true")) << res;
    }
}

TEST(Ssh1Peer, UnknownKeyFallsBackToThePassword) {
    // The peer knows no key: the offer is refused and the password follows.
    Peer peer(R"({"password": "pw", "camouflage_packets": 16})");
    ASSERT_NE(0, peer.port);
    // A key file of the peer's making, of a key the peer does not accept.
    Peer keymaker(R"({"write_user_key": {"comment": "other"}})");
    SessionConfig cfg = ssh1_config();
    // keymaker is there for its key file and no session connects to it. It must outlive the
    // session, as its destructor removes the file; being declared before the session, it is
    // destroyed after it.
    std::snprintf(cfg.PublicKeyFile.path, sizeof cfg.PublicKeyFile.path, "%s", keymaker.path("user.key").c_str());
    Session s(cfg, peer, {"pw"});
    ASSERT_TRUE(s.run()) << s.diagnostics();
    EXPECT_TRUE(has(s.rec().user_text, "Server refused our public key.\r\n")) << s.diagnostics();
    EXPECT_TRUE(s.rec().has_event("Authentication successful"));
    std::string res = peer.result();
    EXPECT_TRUE(has(res, "\"method\": \"rsa\", \"known\": false")) << res;
}

TEST(Ssh1Peer, KeyFileOfTheWrongKindFallsBackToThePassword) {
    Peer peer(R"({"password": "pw", "camouflage_packets": 16})");
    ASSERT_NE(0, peer.port);
    SessionConfig cfg = ssh1_config();
    // The peer's own config serves as a file that exists and can be read but holds JSON and no
    // key.
    std::snprintf(cfg.PublicKeyFile.path, sizeof cfg.PublicKeyFile.path, "%s", peer.path("config.json").c_str());
    Session s(cfg, peer, {"pw"});
    ASSERT_TRUE(s.run()) << s.diagnostics();
    EXPECT_TRUE(s.rec().has_event("Key is of wrong type (not a private key)")) << s.diagnostics();
    EXPECT_TRUE(has(s.rec().user_text, "Key is of wrong type (not a private key)\r\n"));
    EXPECT_TRUE(s.rec().has_event("Authentication successful"));
    // One prompt, the password's: the bad file must not lead to a passphrase question, and the
    // peer must see no RSA attempt.
    ASSERT_EQ(1u, s.front.prompts.size());
    EXPECT_FALSE(has(peer.result(), "\"method\": \"rsa\""));
}

TEST(Ssh1Peer, TisChallengePrompt) {
    struct Case {
        const char* name;
        std::string challenge;
        std::string prompt;
    };
    std::string long_challenge(250, 'x');
    // A challenge of 250 characters is cut to 199, with no response line added. A short one
    // without a line feed gets "Response: " on a new line, while one that contains a line feed is
    // shown unchanged.
    const Case cases[] = {
        {"long challenge is cut", long_challenge, std::string(199, 'x')},
        {"short challenge gets the response line", "Enter code 42", "Enter code 42\r\nResponse: "},
        {"challenge with a line feed is kept as it is", "Line one\nCode: ", "Line one\nCode: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string challenge_json;
        // A raw line feed is not allowed inside a JSON string, so it is written as an escape.
        // Nothing else is escaped, so a challenge added here must not contain quotes or
        // backslashes.
        for (char ch : c.challenge)
            challenge_json += ch == '\n' ? std::string("\\n") : std::string(1, ch);
        Peer peer("{\"auths\": [3, 5], \"tis_challenge\": \"" + challenge_json + "\", \"tis_answer\": \"4711\"}");
        ASSERT_NE(0, peer.port);
        SessionConfig cfg = ssh1_config();
        cfg.AuthTIS = 1;
        Session s(cfg, peer, {"4711"});
        ASSERT_TRUE(s.run()) << s.diagnostics();
        EXPECT_TRUE(s.rec().has_event("Requested TIS authentication"));
        EXPECT_TRUE(s.rec().has_event("Received TIS challenge"));
        EXPECT_TRUE(s.rec().has_event("Authentication successful")) << s.diagnostics();
        // A single prompt shows that the challenge alone was enough and no password was asked for.
        ASSERT_EQ(1u, s.front.prompts.size());
        EXPECT_EQ(c.prompt, s.front.prompts[0]);
        std::string res = peer.result();
        EXPECT_TRUE(has(res, "\"method\": \"tis\", \"answer\": \"4711\"")) << res;
        EXPECT_FALSE(has(res, "\"error\"")) << res;
    }
}

TEST(Ssh1Peer, InputGoesOutIn512BytePackets) {
    Peer peer(R"({"password": "pw", "stdin_bytes": 1300, "camouflage_packets": 16, "exit_status": 7})");
    ASSERT_NE(0, peer.port);
    Session s(ssh1_config(), peer, {"pw"});
    // Input is held back until send_ok is set, so that all 1300 bytes go to the command; the peer
    // is configured to expect exactly that number.
    ASSERT_TRUE(s.conn->pump_until([&] { return s.conn->ssh->send_ok != 0; })) << s.diagnostics();
    std::string input;
    for (int i = 0; i < 1300; i++)
        input += (char)('a' + i % 26);
    s.conn->send(input);
    ASSERT_TRUE(s.run()) << s.diagnostics();
    std::string res = peer.result();
    // 1300 bytes make two full packets of 512 and a rest of 276. The digest below covers the
    // content: the input repeats every 26 bytes, which does not divide 512, so swapped packets
    // would change it.
    EXPECT_TRUE(has(res, "\"stdin_packets\": [512, 512, 276]")) << res;
    EXPECT_EQ(7, ssh_backend.exitcode(s.conn->ssh));
    // The peer echoes the MD5 of what it received.
    Md5State md5;
    unsigned char digest[16];
    md5_init(&md5);
    md5_update(&md5, input.data(), input.size());
    md5_final(digest, &md5);
    // Room for 32 hex digits and the closing null. Each snprintf writes two digits and a null,
    // which the next one overwrites.
    char hex[33];
    for (int i = 0; i < 16; i++)
        std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    EXPECT_TRUE(has(s.rec().user_text, std::string("got: ") + hex)) << s.diagnostics();
}

TEST(Ssh1Peer, Compression) {
    // The 3000 numbered lines come to 103,890 bytes, more than three times zlib's 32 KB window, so
    // the decompressor has to wrap around its history many lines before the end.
    std::string bulk;
    for (int i = 0; i < 3000; i++)
        bulk += "line " + std::to_string(i) + " of the simulation output\n";
    {
        // The raw string ends with the opening quote of the JSON value, the lambda supplies the
        // text with its line feeds escaped, and the last piece closes the quote and the object.
        Peer peer(R"({"password": "pw", "stdin_bytes": 2000, "camouflage_packets": 16, "extra_output": ")" + [&] {
            std::string j;
            for (char ch : bulk)
                j += ch == '\n' ? std::string("\\n") : std::string(1, ch);
            return j;
        }() + "\"}");
        ASSERT_NE(0, peer.port);
        SessionConfig cfg = ssh1_config();
        cfg.Compression = 1;
        Session s(cfg, peer, {"pw"});
        ASSERT_TRUE(s.conn->pump_until([&] { return s.conn->ssh->send_ok != 0; })) << s.diagnostics();
        // The bulk output tests decompression; these 2000 equal bytes send compressed data the
        // other way.
        s.conn->send(std::string(2000, 'z'));
        ASSERT_TRUE(s.run()) << s.diagnostics();
        EXPECT_TRUE(s.rec().has_event("Started compression"));
        EXPECT_TRUE(s.rec().has_event("Initialised zlib (RFC1950) compression"));
        EXPECT_TRUE(s.rec().has_event("Initialised zlib (RFC1950) decompression"));
        EXPECT_TRUE(has(s.rec().user_text, bulk)) << s.diagnostics();
        std::string res = peer.result();
        EXPECT_FALSE(has(res, "\"error\"")) << res;
        EXPECT_TRUE(has(res, "{\"compression\": 6}")) << res;
        EXPECT_TRUE(has(res, "\"exit_confirmed\": true")) << res;
    }
    {
        // A refusal must not end the session: it goes on uncompressed, and the command still runs
        // to its confirmed exit.
        Peer peer(R"({"password": "pw", "camouflage_packets": 16, "refuse_compression": true})");
        ASSERT_NE(0, peer.port);
        SessionConfig cfg = ssh1_config();
        cfg.Compression = 1;
        Session s(cfg, peer, {"pw"});
        ASSERT_TRUE(s.run()) << s.diagnostics();
        EXPECT_TRUE(has(s.rec().user_text, "Server refused to compress\r\n"));
        EXPECT_FALSE(s.rec().has_event("Started compression"));
        EXPECT_TRUE(has(s.rec().user_text, "ran: echo hi\n")) << s.diagnostics();
        EXPECT_TRUE(has(peer.result(), "\"exit_confirmed\": true"));
    }
}

TEST(Ssh1Peer, ShellOrFallbackCommand) {
    struct Case {
        const char* name;
        const char* command;
        bool subsystem;
        const char* expect;
    };
    const Case cases[] = {
        {"empty command starts the shell", "", false, "{\"exec\": \"\"}"},
        {"a subsystem runs its fallback command", "sftp", true, "{\"exec\": \"/usr/lib/sftp-server\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Peer peer(R"({"password": "pw", "camouflage_packets": 16})");
        ASSERT_NE(0, peer.port);
        SessionConfig cfg = ssh1_config();
        std::snprintf(cfg.RemoteCommand, sizeof cfg.RemoteCommand, "%s", c.command);
        cfg.SshSubsystem = c.subsystem;
        // SSH-1 has no request for subsystems, so the name "sftp" must not reach the peer as a
        // command; the fallback path is what it should be asked to run.
        cfg.FallbackCommandPtr = c.subsystem ? "/usr/lib/sftp-server" : nullptr;
        Session s(cfg, peer, {"pw"});
        ASSERT_TRUE(s.run()) << s.diagnostics();
        EXPECT_TRUE(s.rec().has_event("Started session"));
        std::string res = peer.result();
        EXPECT_TRUE(has(res, c.expect)) << res;
        EXPECT_TRUE(has(res, "\"exit_confirmed\": true")) << res;
    }
}

TEST(Ssh1Peer, RefusedPtyTurnsOnLocalEditing) {
    Peer peer(R"({"password": "pw", "camouflage_packets": 16, "refuse_pty": true})");
    ASSERT_NE(0, peer.port);
    SessionConfig cfg = ssh1_config();
    std::snprintf(cfg.TerminalType, sizeof cfg.TerminalType, "vt100");
    Session s(cfg, peer, {"pw"});
    ASSERT_TRUE(s.run()) << s.diagnostics();
    EXPECT_TRUE(has(s.rec().user_text, "Server refused to allocate pty\r\n"));
    // Without a remote terminal nothing at the far end echoes or edits a line, so the client must
    // have switched both on locally.
    EXPECT_EQ(1, s.conn->ssh->editing);
    EXPECT_EQ(1, s.conn->ssh->echoing);
    std::string res = peer.result();
    // The request holds the terminal type, then the height before the width, then two pixel sizes
    // of 0. The modes are the single byte 00, an empty list with just its end mark.
    EXPECT_TRUE(has(res, "\"pty\": [\"vt100\", " + std::to_string(cfg.TermHeight) + ", " +
                             std::to_string(cfg.TermWidth) + ", 0, 0], \"modes\": \"00\"")) << res;
}

TEST(Ssh1Peer, PortForwardingRequests) {
    for (bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "accepted" : "refused");
        Peer peer(std::string(R"({"password": "pw", "camouflage_packets": 16, "accept_forwarding": )") +
                  (accept ? "true" : "false") + "}");
        ASSERT_NE(0, peer.port);
        SessionConfig cfg = ssh1_config();
        // Each entry ends with a null and an empty entry ends the list, so it is copied by its
        // sizeof; a string function would stop after the first entry. A tab parts the source from
        // the destination, and the D entries have no destination.
        static const char list[] =
            "L127.0.0.1:2022\tmyhost:2222\0R2000\tlocalhost:80\0R2001\tlocalhost:80\0R1.2.3.4:2002\tother:81\0"
            "Dnosuchservice-xyz\0D8000\0\0";
        std::memcpy(cfg.PortForwardings, list, sizeof list);
        Session s(cfg, peer, {"pw"});
        ASSERT_TRUE(s.run()) << s.diagnostics();
        const Recorder& r = s.rec();
        // No socket library is loaded in this program: the listeners cannot
        // open, and the log says so rather than that they listen (the
        // Windows tests open them).
        for (const char* e : {"Local port 127.0.0.1:2022 forwarding failed: Network error: A successful WSAStartup "
                              "call must occur before using this function",
                              "Local port 8000 forwarding failed: Network error: A successful WSAStartup call must "
                              "occur before using this function",
                              "Requesting remote port 2000 forward to localhost:80",
                              "Duplicate remote port forwarding to localhost:80",
                              "SSH1 cannot handle source address \"1.2.3.4:2002\"; ignoring",
                              "Requesting remote port 2002 forward to other:81",
                              "Service lookup failed for source port \"nosuchservice-xyz\"", "Started session"})
            EXPECT_TRUE(r.has_event(e)) << e << "\n" << s.diagnostics();
        EXPECT_FALSE(r.has_event_prefix("Local port 127.0.0.1:2022 forwarding to"));
        EXPECT_FALSE(r.has_event_prefix("Local port 8000 doing"));
        // Ports 2000 and 2001 both lead to localhost:80. An SSH-1 server opening a forwarded
        // connection names just the destination, so the two could not be told apart and the second
        // is not requested.
        EXPECT_FALSE(r.has_event("Requesting remote port 2001 forward to localhost:80"));
        EXPECT_EQ(accept, r.has_event("Remote port forwarding enabled"));
        EXPECT_EQ(!accept, has(r.user_text, "Server refused port forwarding\r\n"));
        std::string res = peer.result();
        EXPECT_FALSE(has(res, "\"error\"")) << res;
        // source port, host, destination port
        EXPECT_TRUE(has(res, "{\"forwarding\": 28, \"body\": \"000007d0000000096c6f63616c686f737400000050\"}")) << res;
        // 7d2 is 2002, then come the length 5, the letters of "other" and 51, which is 81. The
        // source address does not appear: it is ignored, but the port is still forwarded.
        EXPECT_TRUE(has(res, "{\"forwarding\": 28, \"body\": \"000007d2000000056f7468657200000051\"}")) << res;
        EXPECT_TRUE(has(res, "\"exit_confirmed\": true")) << res;
    }
}

TEST(Ssh1Peer, RepeatedBlockAttackIsDetected) {
    Peer peer(R"({"password": "pw", "camouflage_packets": 16, "crc_attack": true})");
    ASSERT_NE(0, peer.port);
    Session s(ssh1_config(), peer, {"pw"});
    ASSERT_TRUE(s.run()) << s.diagnostics();
    // One fatal error and no follow-up errors; the peer must then find its connection dropped.
    ASSERT_EQ(1u, s.rec().fatals.size()) << s.diagnostics();
    EXPECT_EQ("Network attack (CRC compensation) detected!", s.rec().fatals[0]);
    EXPECT_TRUE(has(peer.result(), "\"dropped\": true"));
}

TEST(Ssh1Peer, ServerKeysTooCloseInSizeAreRefused) {
    // Two 1024-bit keys leave no room for the second layer's padding.
    Peer peer(R"({"server_bits": 1024, "host_bits": 1024})");
    ASSERT_NE(0, peer.port);
    Session s(ssh1_config(), peer);
    ASSERT_TRUE(s.run()) << s.diagnostics();
    ASSERT_EQ(1u, s.rec().fatals.size()) << s.diagnostics();
    EXPECT_EQ("Server's host key (128 bytes) and server key (128 bytes) leave no room to encrypt the session key",
              s.rec().fatals[0]);
    // The sizes have to be checked before anything is encrypted, so this log line must be absent
    // and the peer sees the close during the key exchange.
    EXPECT_FALSE(s.rec().has_event("Encrypted session key"));
    EXPECT_TRUE(has(peer.result(), "\"closed_in\": \"key exchange\""));
}

TEST(Ssh1Peer, CipherChoice) {
    struct Case {
        const char* name;
        std::vector<int> order;
        const char* offered;
        const char* fatal;  // or the chosen cipher's log line
        bool warned;
    };
    // The first server offers just 3DES, which the list omits. The second offers just Blowfish,
    // also omitted, and as 3DES is missing too the message blames the server. The third also lacks
    // 3DES, but Blowfish matches, so the session goes on, with a confirmation because Blowfish
    // stands after CIPHER_WARN.
    const Case cases[] = {
        {"no listed cipher, 3DES offered", {CIPHER_BLOWFISH, CIPHER_DES, CIPHER_AES, CIPHER_WARN, CIPHER_AES}, "[3]",
         "No supported ciphers found", false},
        {"no listed cipher, no 3DES", {CIPHER_3DES, CIPHER_DES, CIPHER_WARN, CIPHER_AES, CIPHER_AES}, "[6]",
         "Server violates SSH 1 protocol by not supporting 3DES encryption", false},
        {"below the warning line", {CIPHER_AES, CIPHER_WARN, CIPHER_BLOWFISH, CIPHER_3DES, CIPHER_DES}, "[2, 6]",
         "Using Blowfish encryption", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Peer peer(std::string("{\"password\": \"pw\", \"camouflage_packets\": 16, \"ciphers\": ") + c.offered + "}");
        ASSERT_NE(0, peer.port);
        SessionConfig cfg = ssh1_config();
        // Each order must hold five entries, as the loop reads that many. Where a cipher is left
        // out on purpose, a second AES fills its place.
        for (int i = 0; i < 5; i++)
            cfg.Cipher[i] = c.order[(size_t)i];
        Session s(cfg, peer, {"pw"});
        ASSERT_TRUE(s.run()) << s.diagnostics();
        // All three lists name AES, so the skip must be logged whether or not a usable cipher is
        // found.
        EXPECT_TRUE(s.rec().has_event("AES not supported in SSH1, skipping"));
        if (c.warned) {
            ASSERT_EQ(1u, s.rec().confirmations.size());
            EXPECT_EQ("Blowfish", s.rec().confirmations[0].first);
            EXPECT_EQ(0, s.rec().confirmations[0].second);
            EXPECT_TRUE(s.rec().has_event(c.fatal)) << s.diagnostics();
            EXPECT_TRUE(s.rec().fatals.empty()) << s.diagnostics();
        } else {
            EXPECT_TRUE(s.rec().confirmations.empty());
            ASSERT_EQ(1u, s.rec().fatals.size()) << s.diagnostics();
            EXPECT_EQ(c.fatal, s.rec().fatals[0]);
        }
    }
}

}  // namespace
