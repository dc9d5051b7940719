// Fuzz inputs that play a hostile server after the key exchange: user
// authentication and the connection layer, reached through the real packet
// reader with no cipher in force, together with what the user and the local
// ends of forwarded connections do meanwhile.
//
// An input: one byte of settings, one of more settings, then events. An
// event byte below 0x80 is followed by 1 + that many bytes from the server;
// 0x80 to 0xBF by 1 + (byte - 0x80) typed bytes; from 0xC0 on it is one of
// the actions of fuzz_conn_action. Forwarded connections run over the
// scripted stand-in for WinSock, so nothing reaches a real network.
#pragma once

#include "conn_test_util.h"

#include "../../crypto/tests/key_files_fixed.h"
#include "net/network.h"
#include "net/tests/fake_winsock.h"
#include "session/SSHSession.h"
#include "transport/ssh_forward.h"
#include "transport/x11_forward.h"
#include "transport/ssh_zlib.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

namespace brisca_test {

// The first settings byte.
enum : uint8_t {
    CONN_FUZZ_TALKATIVE = 1,   // interactive and verbose: banners and prompts shown
    CONN_FUZZ_ASK_USER = 2,    // no user name in the settings
    CONN_FUZZ_IN_BAND = 4,     // prompts answered by typed input, not the prompt entry
    CONN_FUZZ_KBD_INTER = 8,   // keyboard-interactive allowed
    CONN_FUZZ_X11 = 16,        // X11 forwarding asked for
    CONN_FUZZ_AGENT = 32,      // agent forwarding taken as accepted
    CONN_FUZZ_FORWARDS = 64,   // local, dynamic and remote forwardings
    CONN_FUZZ_COMMAND = 128,   // no pty; a command with a fallback
};
// The second one.
enum : uint8_t {
    CONN_FUZZ_KEY_FILE = 1,     // a key file to offer
    CONN_FUZZ_NEW_USER = 2,     // the user name is asked again each round
    CONN_FUZZ_SUBSYSTEM = 4,    // the command is a subsystem
    CONN_FUZZ_REFUSE = 8,       // the prompt entry refuses after two answers
    CONN_FUZZ_COMPRESSED = 16,  // what we send is compressed
    CONN_FUZZ_XDM = 32,         // X11 cookies of XDM-AUTHORIZATION-1
};

// An RSA key file, written once for the process (removed at exit). Its
// passphrase is not the one the prompts give: signing would cost the fuzz
// run far more than all else, and it reads nothing the server sent.
inline const std::string& conn_fuzz_key_file() {
    struct File {
        std::string path;
        File() {
            std::random_device rd;
            path = (std::filesystem::temp_directory_path() / ("brisca_conn_fuzz_" + std::to_string(rd()) + ".zkey"))
                       .string();
            std::string bytes;
            const char* hex = key_files::rsa_enc;
            for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
                bytes += (char)std::stoi(std::string(hex + i, 2), nullptr, 16);
            std::ofstream(path, std::ios::binary) << bytes;
        }
        ~File() { std::remove(path.c_str()); }
    };
    static File file;
    return file.path;
}

// What one run's front end and socket answer.
struct ConnFuzzRun {
    int answers_left = 1 << 30;  // the prompt entry refuses once none are left
    int ssh_backlog = 0;         // what writes to the SSH socket report queued
    std::string sent;            // what went to the server (its first megabyte)
};

inline ConnFuzzRun*& conn_fuzz_run() {
    static ConnFuzzRun* run = nullptr;
    return run;
}

inline const FrontEndOps* conn_fuzz_front_end() {
    static FrontEndOps ops = [] {
        FrontEndOps o = *backlog_front_end();
        o.prompt = [](void*, const char*, char* buffer, int size, int) {
            ConnFuzzRun* r = conn_fuzz_run();
            if (!r || r->answers_left <= 0)
                return 0;
            r->answers_left--;
            std::snprintf(buffer, (size_t)size, "secret");
            return 1;
        };
        return o;
    }();
    return &ops;
}

// The SSH socket: keeps what is sent up to a bound, reports the backlog the
// input chose.
inline const SocketOps* conn_fuzz_socket_ops() {
    static const SocketOps ops = [] {
        SocketOps o = *capture_socket_ops();
        o.write = [](Socket*, const char* data, int len) {
            ConnFuzzRun* r = conn_fuzz_run();
            if (!r)
                return 0;
            if (r->sent.size() < (1u << 20))
                r->sent.append(data, (size_t)len);
            return r->ssh_backlog;
        };
        return o;
    }();
    return &ops;
}

inline std::string conn_fuzz_forwardings() {
    static const char list[] = "L8080\t127.0.0.1:80\0D1080\0R2222\t127.0.0.1:22\0R2223\t127.0.0.1:23\0";
    return std::string(list, sizeof list);
}

inline SessionConfig conn_fuzz_config(uint8_t a, uint8_t b) {
    SessionConfig cfg = default_config();
    std::snprintf(cfg.UserName, sizeof cfg.UserName, "%s", (a & CONN_FUZZ_ASK_USER) ? "" : "alice");
    cfg.AuthKI = (a & CONN_FUZZ_KBD_INTER) != 0;
    cfg.X11Forward = (a & CONN_FUZZ_X11) != 0;
    std::snprintf(cfg.X11Display, sizeof cfg.X11Display, "127.0.0.1:0");
    cfg.X11AuthType = (b & CONN_FUZZ_XDM) ? 2 : 1;
    std::memset(cfg.PortForwardings, 0, sizeof cfg.PortForwardings);
    if (a & CONN_FUZZ_FORWARDS) {
        std::string list = conn_fuzz_forwardings();
        std::memcpy(cfg.PortForwardings, list.data(), list.size());
    }
    if (a & CONN_FUZZ_COMMAND) {
        cfg.NoPTY = 1;
        std::snprintf(cfg.RemoteCommand, sizeof cfg.RemoteCommand, "%s", "ls");
        cfg.RemoteCommandPtr = cfg.RemoteCommand;
        cfg.FallbackCommandPtr = "sftp";
        cfg.SshSubsystem = (b & CONN_FUZZ_SUBSYSTEM) != 0;
        cfg.FallbackSshSubsystem = 1;
    }
    cfg.ChangeUsername = (b & CONN_FUZZ_NEW_USER) != 0;
    if (b & CONN_FUZZ_KEY_FILE)
        cfg.PublicKeyFile = filename_from_text(conn_fuzz_key_file().c_str());
    return cfg;
}

// The connection of one run, from the server's identification line to the
// service request that follows the key exchange.
struct ConnFuzzSession {
    FakeWinsock ws;
    FakeBinding binding{ws};
    ConnFuzzRun run;
    int previous_flags;
    SessionPromptEntry previous_entry;
    int previous_no_username_prompt;
    std::unique_ptr<Scripted> s;
    const FrontEndOps* previous_ops = nullptr;

    ConnFuzzSession(uint8_t a, uint8_t b) {
        ws.hosts["localhost"] = FakeWinsock::quad("127.0.0.1");
        previous_flags = process_flags;
        previous_entry = session_prompt_entry.load();
        previous_no_username_prompt = no_username_prompt.load();
        process_flags = (a & CONN_FUZZ_TALKATIVE) ? FLAG_INTERACTIVE | FLAG_VERBOSE : 0;
        if (a & CONN_FUZZ_IN_BAND)
            session_prompt_entry = nullptr;
        else
            session_prompt_entry = [](void* f, const char* prompt, char* buffer, int size, int hidden) {
                return session_prompt(f, prompt, buffer, size, hidden);
            };
        no_username_prompt = 0;
        if (b & CONN_FUZZ_REFUSE)
            run.answers_left = 2;
        conn_fuzz_run() = &run;

        SessionConfig cfg = conn_fuzz_config(a, b);
        s = std::make_unique<Scripted>(cfg);
        previous_ops = frontend_install(conn_fuzz_front_end());
        consumer_backlog() = 0;
        delivered(0).clear();
        delivered(1).clear();
        s->sock.base.ops = conn_fuzz_socket_ops();
        SshConnection* ssh = s->ssh;
        // The server's KEXINIT starts the exchange (the group exchange:
        // nothing to compute yet), then the exchange is taken as finished
        // with no cipher, as after the server's NEWKEYS.
        s->feed("SSH-2.0-fuzz\r\n" + plain_packet(kexinit_payload("diffie-hellman-group-exchange-sha1", "ssh-rsa",
                                                                    "aes128-cbc", "hmac-sha1", "none,zlib")));
        ssh->do_ssh2_transport_crstate = KEX_ESTABLISHED;
        // Agent forwarding is asked for only when an agent runs (never
        // outside Windows): its channels need it taken as accepted.
        ssh->agentfwd_enabled = (a & CONN_FUZZ_AGENT) != 0;
        ssh->kex_in_progress = 0;
        if (b & CONN_FUZZ_COMPRESSED) {
            ssh->cscomp = &ssh_zlib;
            ssh->cs_comp_ctx = ssh_zlib.compress_init();
        }
        do_ssh2_authconn(ssh, nullptr, 0, 1);
    }
    ~ConnFuzzSession() {
        s.reset();
        frontend_install(previous_ops);
        conn_fuzz_run() = nullptr;
        process_flags = previous_flags;
        session_prompt_entry = previous_entry;
        no_username_prompt = previous_no_username_prompt;
        consumer_backlog() = 0;
    }
    ConnFuzzSession(const ConnFuzzSession&) = delete;
    ConnFuzzSession& operator=(const ConnFuzzSession&) = delete;

    // As if the server had accepted the user: the connection layer opens
    // the session channel.
    void skip_authentication() {
        s->feed(plain_packet(msg(6) + sshstr("ssh-userauth")));
        s->ssh->do_ssh2_authconn_crstate = 3;
        do_ssh2_authconn(s->ssh, nullptr, 0, 0);
    }

    // The n-th fake socket still open that is (or is not) listening.
    WinSocket fake_socket(unsigned n, bool listening) {
        std::vector<WinSocket> v;
        for (auto& e : ws.sockets)
            if (!e.second.closed && e.second.listening == listening && (listening || e.second.connected))
                v.push_back(e.first);
        return v.empty() ? kInvalidSocket : v[n % v.size()];
    }

    // The X client of the server presents the cookie we gave it on the n-th
    // X11 channel, in one data packet.
    void x11_client_with_cookie(unsigned n) {
        SshConnection* ssh = s->ssh;
        X11Cookie* cookie = static_cast<X11Cookie*>(ssh->x11auth);
        if (!cookie || !ssh->channels)
            return;
        std::vector<SshChannel*> x11;
        for (int i = 0; SshChannel* c = static_cast<SshChannel*>(sorted_tree_index(ssh->channels, i)); i++)
            if (c->type == CHAN_X11)
                x11.push_back(c);
        if (x11.empty())
            return;
        SshChannel* c = x11[n % x11.size()];
        std::string name = x11_auth_names[cookie->fakeproto];
        std::string data((const char*)cookie->fakedata, (size_t)cookie->fakelen);
        auto pad = [](std::string t) { return t + std::string((4 - t.size() % 4) % 4, '\0'); };
        std::string setup = std::string("B\0\0\x0b\0\0", 6);
        setup += (char)(name.size() >> 8);
        setup += (char)name.size();
        setup += (char)(data.size() >> 8);
        setup += (char)data.size();
        setup += std::string(2, '\0');
        setup += pad(name) + pad(data) + "x11 requests";
        s->feed(plain_packet(msg(94) + be32(c->localid) + sshstr(setup)));
    }
};

// One action of the user or of a forwarded connection's local end:
// op = a % 8, with the argument a / 8 (0 to 7). Bytes from a local end take
// the socket's number from the byte that follows (`next`).
inline void fuzz_conn_action(ConnFuzzSession& f, unsigned a, unsigned next) {
    SshConnection* ssh = f.s->ssh;
    unsigned arg = a / 8;
    switch (a % 8) {
    case 0:
        ssh_backend.size(ssh, 80 + (int)arg, 24);
        break;
    case 1: {
        static const int codes[4] = {SPECIAL_EOF, SPECIAL_BREAK, SPECIAL_NOP, SPECIAL_PING};
        ssh_backend.special(ssh, codes[arg % 4]);
        break;
    }
    case 2:  // the session's consumer backlog and the SSH socket's
        consumer_backlog() = (int)(arg % 4) * 8192;
        f.run.ssh_backlog = arg >= 4 ? 40000 : 0;
        ssh_backend.unthrottle(ssh, consumer_backlog());
        break;
    case 3: {  // bytes from a local end: plain, or a SOCKS request of some kind
        WinSocket h = f.fake_socket(next, false);
        if (h == kInvalidSocket)
            break;
        static const std::string kinds[4] = {
            "local bytes\n",
            std::string("\x04\x01\x00\x50\x7f\x00\x00\x01u\0", 10),
            std::string("\x05\x01\x00\x05\x01\x00\x03\x09localhost\x00\x50", 19),
            std::string("\x04\x01\x00\x50\x00\x00\x00\x01u\0localhost\0", 20),
        };
        f.ws.sock(h).incoming.push_back(kinds[arg % 4]);
        handle_socket_event(h, kFdRead);
        break;
    }
    case 4: {  // a local end closes
        WinSocket h = f.fake_socket(arg, false);
        if (h != kInvalidSocket)
            handle_socket_event(h, kFdClose);
        break;
    }
    case 5: {  // a local client connects to a listener
        WinSocket h = f.fake_socket(arg, true);
        if (h == kInvalidSocket)
            break;
        f.ws.sock(h).pending_accepts.push_back(FakeWinsock::quad("127.0.0.1"));
        handle_socket_event(h, kFdAccept);
        break;
    }
    case 6:
        f.x11_client_with_cookie(arg);
        break;
    default: {  // a local end's sending stalls or drains
        WinSocket h = f.fake_socket(arg / 2, false);
        if (h == kInvalidSocket)
            break;
        f.ws.sock(h).send_room = arg % 2 ? INT_MAX : 0;
        handle_socket_event(h, kFdWrite);
        break;
    }
    }
}

// Mode `skip_auth` false starts at the service request; true at the
// session channel's open. `inspect` sees the session once the input is used
// up (or the connection closed).
inline void fuzz_conn_one(const uint8_t* data, size_t size, bool skip_auth,
                          const std::function<void(ConnFuzzSession&)>& inspect = nullptr) {
    if (size < 2)
        return;
    ConnFuzzSession f(data[0], data[1]);
    if (skip_auth)
        f.skip_authentication();
    size_t i = 2;
    while (i < size && f.s->ssh->state != SSH_STATE_CLOSED) {
        uint8_t c = data[i++];
        if (c >= 0xC0) {
            unsigned next = i < size ? data[i] : 0;
            if ((c - 0xC0u) % 8 == 3 && i < size)
                i++;
            fuzz_conn_action(f, c - 0xC0u, next);
        } else {
            size_t n = c < 0x80 ? 1u + c : 1u + (c - 0x80u);
            if (n > size - i)
                n = size - i;
            if (c < 0x80)
                ssh_receive_data(f.s->ssh, data + i, (int)n);
            else
                ssh_backend.send(f.s->ssh, (const char*)data + i, (int)n);
            i += n;
        }
    }
    if (inspect)
        inspect(f);
}

// ------------------------------------------------------------ seeds

// Builds one input: settings, then events.
struct ConnScript {
    std::string bytes;
    ConnScript(int mode, uint8_t a, uint8_t b = 0) {
        bytes += (char)mode;
        bytes += (char)a;
        bytes += (char)b;
    }
    ConnScript& server(const std::string& stream) {
        for (size_t i = 0; i < stream.size(); i += 128) {
            size_t n = std::min<size_t>(128, stream.size() - i);
            bytes += (char)(n - 1);
            bytes += stream.substr(i, n);
        }
        return *this;
    }
    ConnScript& packet(const std::string& payload) { return server(plain_packet(payload)); }
    ConnScript& typed(const std::string& text) {
        for (size_t i = 0; i < text.size(); i += 64) {
            size_t n = std::min<size_t>(64, text.size() - i);
            bytes += (char)(0x80 + n - 1);
            bytes += text.substr(i, n);
        }
        return *this;
    }
    ConnScript& action(int op, int arg = 0) {
        bytes += (char)(0xC0 + op + 8 * arg);
        return *this;
    }
    // Bytes from the local end of the n-th open connection.
    ConnScript& local(int n, int kind = 0) {
        action(3, kind);
        bytes += (char)n;
        return *this;
    }
};

inline std::string conn_failure(const std::string& methods, bool partial = false) {
    return msg(51) + sshstr(methods) + boolean(partial);
}

inline std::string conn_info_request(const std::vector<std::pair<std::string, bool>>& prompts) {
    std::string p = msg(60) + sshstr("name") + sshstr("instruction") + sshstr("") + be32((uint32_t)prompts.size());
    for (auto& q : prompts)
        p += sshstr(q.first) + boolean(q.second);
    return p;
}

inline std::string conn_confirmation(uint32_t ours, uint32_t theirs, uint32_t window = 0x200000) {
    return msg(91) + be32(ours) + be32(theirs) + be32(window) + be32(32768);
}

inline std::string conn_request(uint32_t id, const std::string& name, bool want_reply, const std::string& rest = "") {
    return msg(98) + be32(id) + sshstr(name) + boolean(want_reply) + rest;
}

inline std::string conn_open(const std::string& type, uint32_t theirs, const std::string& rest = "") {
    return msg(90) + sshstr(type) + be32(theirs) + be32(0x10000) + be32(16384) + rest;
}

// The session's traffic once it is open: output, a window adjust, requests,
// EOF and close.
inline void conn_session_traffic(ConnScript& s) {
    s.packet(msg(94) + be32(256) + sshstr("output\r\n"))
        .packet(msg(95) + be32(256) + be32(1) + sshstr("errors\r\n"))
        .typed("typed line\r")
        .packet(msg(93) + be32(256) + be32(4096))
        .action(0, 3)
        .packet(msg(80) + sshstr("keepalive@openssh.com") + boolean(true))
        .packet(conn_request(256, "exit-signal", false, sshstr("TERM") + boolean(false) + sshstr("") + sshstr("")))
        .packet(conn_request(256, "exit-status", true, be32(3)))
        .packet(msg(96) + be32(256))
        .packet(msg(97) + be32(256));
}

// The session channel's open and the replies to its two requests (pty or
// command, then shell or fallback), then the session's traffic.
inline void conn_session(ConnScript& s, int first_reply = 99, int second_reply = 99) {
    s.packet(conn_confirmation(256, 7)).packet(msg(first_reply) + be32(256)).packet(msg(second_reply) + be32(256));
    conn_session_traffic(s);
}

inline std::vector<std::string> conn_fuzz_seeds() {
    std::vector<std::string> v;
    const std::string accept = msg(6) + sshstr("ssh-userauth");
    const std::string success = msg(52);
    // Password, after a banner, then a pty and a shell.
    {
        ConnScript s(6, CONN_FUZZ_TALKATIVE);
        s.packet(accept)
            .packet(msg(53) + sshstr("Welcome\r\n\x1b[31mred\r\n") + sshstr("en"))
            .packet(conn_failure("publickey,password"))
            .packet(conn_failure("password"))
            .packet(conn_failure("password"))
            .packet(success);
        conn_session(s);
        v.push_back(s.bytes);
    }
    // Keyboard-interactive with two prompts, then partial success.
    {
        ConnScript s(6, CONN_FUZZ_TALKATIVE | CONN_FUZZ_KBD_INTER | CONN_FUZZ_COMMAND);
        s.packet(accept)
            .packet(conn_failure("keyboard-interactive,password"))
            .packet(conn_info_request({{"Password: ", false}, {"Code: ", true}}))
            .packet(conn_info_request({}))
            .packet(conn_failure("password", true))
            .packet(success);
        conn_session(s, 100, 99);
        v.push_back(s.bytes);
    }
    // Everything typed: the user name and the answers.
    {
        ConnScript s(6, CONN_FUZZ_TALKATIVE | CONN_FUZZ_ASK_USER | CONN_FUZZ_IN_BAND | CONN_FUZZ_KBD_INTER,
                     CONN_FUZZ_NEW_USER);
        s.packet(accept)
            .typed("bob\x7f" "b\r")
            .packet(conn_failure("keyboard-interactive"))
            .packet(conn_info_request({{"One: ", true}, {"Two: ", false}}))
            .typed("first\r")
            .typed("second\r")
            .packet(conn_failure("password"))
            .typed("pw\r")
            .packet(conn_failure("password"))
            .typed("carol\r")
            .packet(conn_failure("password"))
            .typed("pw2\r")
            .packet(success);
        conn_session(s);
        v.push_back(s.bytes);
    }
    // The key file: the offer accepted, the passphrase wrong (twice), then
    // a password.
    v.push_back(ConnScript(6, CONN_FUZZ_TALKATIVE, CONN_FUZZ_KEY_FILE | CONN_FUZZ_COMPRESSED)
                    .packet(accept)
                    .packet(conn_failure("publickey,password"))
                    .packet(msg(60) + sshstr("ssh-rsa") + sshstr("blob"))
                    .packet(conn_failure("publickey,password"))
                    .packet(msg(60) + sshstr("ssh-rsa") + sshstr("blob"))
                    .packet(conn_failure("password"))
                    .packet(success)
                    .bytes);
    // A password change request, and the prompt entry giving up.
    v.push_back(ConnScript(6, CONN_FUZZ_TALKATIVE, CONN_FUZZ_REFUSE)
                    .packet(accept)
                    .packet(conn_failure("password"))
                    .packet(msg(60) + sshstr("Password expired") + sshstr(""))
                    .bytes);
    // The set-up with X11, forwardings and agent, and the server opening
    // channels of every kind.
    {
        ConnScript s(7, CONN_FUZZ_X11 | CONN_FUZZ_AGENT | CONN_FUZZ_FORWARDS);
        s.packet(msg(80) + sshstr("hostkeys-00@openssh.com") + boolean(false) + sshstr("key"))
            .packet(conn_confirmation(256, 5))
            .packet(msg(99) + be32(256))  // x11
            .packet(msg(81))              // port 2222
            .packet(msg(82))              // port 2223
            .packet(msg(99) + be32(256))  // pty
            .packet(msg(99) + be32(256))  // shell
            // Open local connections, in order: the X display of 257, the
            // forwarded port of 258, then the two accepted by the listeners.
            .packet(conn_open("x11", 20, sshstr("127.0.0.1") + be32(5000)))
            .action(6)
            .packet(msg(94) + be32(257) + sshstr("more x11"))
            .local(0)
            .action(7, 0)
            .packet(msg(94) + be32(257) + sshstr("held while the display is slow"))
            .action(7, 1)
            // An X client with a cookie of the wrong kind is turned away.
            .packet(conn_open("x11", 24, sshstr("127.0.0.1") + be32(5001)))
            .packet(msg(94) + be32(258) +
                    sshstr(std::string("l\0\x0b\0\0\0\x04\0\x04\0\0\0", 12) + "BAD!" + "cook"))
            .packet(msg(97) + be32(258))
            .packet(conn_open("forwarded-tcpip", 21, sshstr("0.0.0.0") + be32(2222) + sshstr("10.0.0.9") + be32(4000)))
            .packet(msg(94) + be32(258) + sshstr("to the port"))
            .local(1)
            .action(7, 2)
            .packet(msg(94) + be32(258) + sshstr("held while the port is slow"))
            .packet(msg(93) + be32(258) + be32(100))
            .action(7, 3)
            .packet(conn_open("auth-agent@openssh.com", 22))
            // A whole request and the start of the next one's length, then
            // the rest of that one over two packets.
            .packet(msg(94) + be32(259) + sshstr(be32(1) + "\x0b" + std::string(2, '\0')))
            .packet(msg(94) + be32(259) + sshstr(std::string("\0\x05\x0d", 3) + "ab"))
            .packet(msg(94) + be32(259) + sshstr("cd"))
            .packet(conn_open("session", 23))
            .action(5, 0)
            .local(2)
            .action(5, 1)
            .packet(conn_confirmation(260, 30))
            .local(3, 2)
            .packet(msg(92) + be32(261) + be32(2) + sshstr("no") + sshstr(""))
            .action(4, 2)
            .packet(msg(97) + be32(260))
            .packet(msg(96) + be32(258))
            .packet(msg(97) + be32(258))
            .packet(msg(97) + be32(257))
            .packet(msg(97) + be32(259));
        conn_session_traffic(s);
        v.push_back(s.bytes);
    }
    // Window and throttling: a small window, a full consumer, a congested
    // SSH socket, data typed before the shell starts.
    {
        ConnScript s(7, CONN_FUZZ_COMMAND | CONN_FUZZ_FORWARDS);
        s.typed("early")
            .packet(conn_confirmation(256, 9, 4))
            .packet(msg(82))
            .packet(msg(81))
            .packet(msg(100) + be32(256))
            .packet(msg(99) + be32(256))
            .action(2, 7)
            .packet(msg(94) + be32(256) + sshstr(std::string(9000, 'd')))
            .action(2, 0)
            .packet(msg(93) + be32(256) + be32(0xfffffff0u))
            .packet(msg(93) + be32(256) + be32(0xfffffff0u))
            .action(1, 0)
            .packet(conn_open("forwarded-tcpip", 40, sshstr("") + be32(2223) + sshstr("") + be32(1)))
            .action(2, 4)
            .local(0)
            .action(2, 0)
            .packet(msg(97) + be32(257));
        conn_session_traffic(s);
        v.push_back(s.bytes);
    }
    return v;
}

}  // namespace brisca_test
