// The SSH-2 connection protocol after authentication: the session channel
// and the requests that set the session up (X11, port and agent
// forwarding, pseudo-terminal, shell or command), each awaited before the
// next; then the session's main loop (ssh2_session_loop.cpp).
//
// While a request waits for its reply, messages that cannot be that reply
// (global requests such as OpenSSH's host-key announcement, window
// adjusts, traffic of forwarded channels) are handled as the main loop
// handles them and the wait goes on.
#include "transport/ssh2_connection_internal.h"

#include "transport/ssh.h"
#include "transport/ssh_channel.h"
#include "transport/ssh_forward.h"
#include "util/misc.h"
#include "util/sorted_tree.h"

#include <cstdio>
#include <cstring>

namespace {

// Resume points of do_ssh2_connection.
enum {
    // The current value is kept in do_ssh2_connection_crstate between calls. Each WAIT value
    // stands for the one request whose reply is outstanding, and setup_reply picks its branch by
    // it. CONN_SESSION sends events to session_event, and in CONN_ENDED every event is ignored.
    CONN_START = 0,
    CONN_WAIT_OPEN,
    CONN_WAIT_X11,
    CONN_WAIT_RFWD,
    CONN_WAIT_AGENT,
    CONN_WAIT_PTY,
    CONN_WAIT_SHELL,
    CONN_SESSION,
    CONN_ENDED,
};

// Set-up steps after the session channel is open, in order.
enum Step { STEP_X11, STEP_FORWARDINGS, STEP_AGENT, STEP_PTY, STEP_SHELL, STEP_OPEN };

// Leaves the packet open: the caller appends the fields specific to the request, then calls
// ssh2_send_now. The final flag asks the server for a reply, which the set-up then waits for. The
// packet is addressed by the server's channel number, so this may run only after
// session_channel_opened has stored it.
void start_channel_request(SshConnection* ssh, const char* name) {
    ssh2_packet_init(ssh, SSH2_MSG_CHANNEL_REQUEST);
    ssh2_packet_add_uint32(ssh, ssh->mainchan->remoteid);
    ssh2_packet_add_string(ssh, name);
    ssh2_packet_add_bool(ssh, 1);
}

// The resume point is moved to CONN_ENDED before the error is raised, so a call to
// do_ssh2_connection from then on returns at once. The text goes through "%s" so that a percent
// sign in it is not taken as a format.
void ssh2_fail(SshConnection* ssh, const char* text) {
    ssh->do_ssh2_connection_crstate = CONN_ENDED;
    ssh_protocol_fatal(ssh, "%s", text);
}

void fail_type(SshConnection* ssh, const char* what, int type) {
    char text[120];
    std::snprintf(text, sizeof text, "Unexpected response to %s: packet type %d", what, type);
    ssh2_fail(ssh, text);
}

void open_session_channel(SshConnection* ssh) {
    SshChannel* c = static_cast<SshChannel*>(safe_malloc(sizeof(SshChannel)));
    std::memset(c, 0, sizeof *c);
    c->ssh = ssh;
    // A placeholder: the server's number for this channel arrives with its confirmation.
    c->remoteid = 0xFFFFFFFFu;
    c->localid = ssh_alloc_channel_id(ssh);
    c->type = CHAN_MAINSESSION;
    // Must match the window announced in the open request below, since the server counts its data
    // against that figure.
    c->v2.locwindow = SSH2_OUR_WINDOW;
    buffer_chain_init(&c->v2.outbuffer);
    // In the tree from the start, so that it is freed with the connection
    // whatever happens before the server answers.
    sorted_tree_add(ssh_channel_tree(ssh), c);
    ssh->mainchan = c;

    ssh2_packet_init(ssh, SSH2_MSG_CHANNEL_OPEN);
    ssh2_packet_add_string(ssh, "session");
    ssh2_packet_add_uint32(ssh, c->localid);
    ssh2_packet_add_uint32(ssh, SSH2_OUR_WINDOW);
    ssh2_packet_add_uint32(ssh, SSH2_OUR_MAX_PACKET);
    ssh2_send_now(ssh);
    ssh->do_ssh2_connection_crstate = CONN_WAIT_OPEN;
}

void session_channel_opened(SshConnection* ssh) {
    SshChannel* c = ssh->mainchan;
    if (ssh->pktin.type != SSH2_MSG_CHANNEL_OPEN_CONFIRMATION)
        return ssh2_fail(ssh, "Server refused to open a session");
    // The confirmation's fields are read in wire order, each read moving past one: our channel
    // number, the server's number, its window, its maximum packet size. The first must be the
    // number sent in the open request.
    if (ssh2_packet_get_uint32(ssh) != c->localid)
        return ssh2_fail(ssh, "Server's channel confirmation cited wrong channel");
    c->remoteid = ssh2_packet_get_uint32(ssh);
    c->v2.remwindow = ssh2_packet_get_uint32(ssh);
    c->v2.remmaxpkt = ssh2_packet_get_uint32(ssh);
    // With a limit of 0 no data packet could carry even one byte, so the session could never send
    // input.
    if (c->v2.remmaxpkt == 0)
        return ssh2_fail(ssh, "Server gave the session channel a maximum packet size of 0");
    c->type = CHAN_MAINSESSION;
    c->closes = 0;
    ssh_log_eventf(ssh, "Opened channel for session");
}

// Local and dynamic entries start listening at once; a remote entry sends
// its request and returns true to wait for the answer.
bool next_forwarding_waits(SshConnection* ssh, Ssh2ConnState* st) {
    // Made once and kept, because this function is entered again after each remote reply and later
    // entries must be compared with earlier ones.
    if (!ssh->rportfwds)
        ssh->rportfwds = sorted_tree_new(ssh2_remote_forward_compare);
    ForwardingEntry e;
    // The offset lives in the connection state, so the loop resumes after the entry that made it
    // wait. With entries L, R, R the first call starts the listener and sends the first R, the
    // second call sends the second R, and the third finds nothing left and returns false.
    while (ssh2_next_forwarding(ssh->cfg.PortForwardings, (int)sizeof ssh->cfg.PortForwardings, &st->fwd_offset,
                                &e)) {
        if (!ssh2_resolve_forwarding(ssh, &e))
            continue;
        char src[600], dst[300];
        ssh2_forwarding_source_text(&e, src, sizeof src);
        const char* saddr = e.saddr[0] ? e.saddr : nullptr;
        if (e.type == 'L' || e.type == 'D') {
            // A dynamic entry has no fixed destination, hence the null host and port -1. A
            // listener that fails is only logged, and the remaining entries are still tried.
            const char* err = e.type == 'L'
                                  ? port_forward_add_listener(e.host, e.dport, saddr, e.sport, ssh, &ssh->cfg)
                                  : port_forward_add_listener(nullptr, -1, saddr, e.sport, ssh, &ssh->cfg);
            if (err) {
                ssh_log_eventf(ssh, "Local port %s forwarding failed: %s", src, err);
            } else if (e.type == 'L') {
                ssh2_forwarding_dest_text(&e, dst, sizeof dst);
                ssh_log_eventf(ssh, "Local port %s forwarding to %s:%s", src, e.host, dst);
            } else {
                ssh_log_eventf(ssh, "Local port %s doing SOCKS dynamic forwarding", src);
            }
            // Here true means only that the set-up must stop: no request was sent and no reply is
            // due.
            if (ssh->state == SSH_STATE_CLOSED)
                return true;
            continue;
        }
        RemoteForwarding* pf = static_cast<RemoteForwarding*>(safe_malloc(sizeof(RemoteForwarding)));
        std::memset(pf, 0, sizeof *pf);
        pf->sport = e.sport;
        pf->dport = e.dport;
        std::snprintf(pf->dhost, sizeof pf->dhost, "%s", e.host);
        // The tree hands back the element already there when an equal one exists, so any pointer
        // other than pf means a duplicate. The rejected record still belongs to this function and
        // is freed; an accepted one stays in the tree.
        if (sorted_tree_add(ssh->rportfwds, pf) != pf) {
            ssh_log_eventf(ssh, "Duplicate remote port forwarding to %s:%d", pf->dhost, pf->dport);
            safe_free(pf);
            continue;
        }
        ssh2_forwarding_dest_text(&e, dst, sizeof dst);
        ssh_log_eventf(ssh, "Requesting remote port %s forward to %s:%s", src, e.host, dst);
        ssh2_packet_init(ssh, SSH2_MSG_GLOBAL_REQUEST);
        ssh2_packet_add_string(ssh, "tcpip-forward");
        ssh2_packet_add_bool(ssh, 1);
        // An address given in the entry wins. Without one, RemotePortAcceptAll chooses between all
        // of the server's IPv4 interfaces and its loopback only.
        ssh2_packet_add_string(ssh, saddr ? saddr : ssh->cfg.RemotePortAcceptAll ? "0.0.0.0" : "127.0.0.1");
        ssh2_packet_add_uint32(ssh, (uint32_t)e.sport);
        ssh2_send_now(ssh);
        ssh->do_ssh2_connection_crstate = CONN_WAIT_RFWD;
        return true;
    }
    return false;
}

void session_started(SshConnection* ssh) {
    ssh_log_eventf(ssh, "Started a shell/command");
    ssh->state = SSH_STATE_SESSION_OPEN;
    // Set before any pending input is sent, so that events from here on take the session path
    // instead of being read as set-up replies.
    ssh->do_ssh2_connection_crstate = CONN_SESSION;
    // Bytes typed while the session was being set up go first.
    ssh2_session_send_pending(ssh, true);
    // Sending may have closed the connection, in which case the session must not be reported as
    // opened.
    if (ssh->state == SSH_STATE_CLOSED)
        return;
    ssh_session_opened(ssh);
}

// Runs the set-up from `step` until a request waits for its reply or the
// session is open.
void run_setup(SshConnection* ssh, Step step) {
    Ssh2ConnState* st = ssh2_conn_state(ssh);
    const SessionConfig& cfg = ssh->cfg;
    // A step either sends its request, records the wait and returns, or falls through to the next.
    // With X11, forwardings and agent all off and a pty wanted, STEP_X11 runs down to STEP_PTY and
    // sends "pty-req"; its reply then re-enters at STEP_SHELL.
    switch (step) {
    case STEP_X11:
        if (cfg.X11Forward) {
            ssh_log_eventf(ssh, "Requesting X11 forwarding");
            safe_free(ssh->x11auth);
            // Fills the two strings that go to the server below. What x11_fetch_real_auth obtains
            // afterwards is not part of the request.
            X11Cookie* cookie = x11_make_fake_auth(st->x11_proto, (int)sizeof st->x11_proto, st->x11_data,
                                                   (int)sizeof st->x11_data, cfg.X11AuthType);
            ssh->x11auth = cookie;
            x11_fetch_real_auth(cookie, cfg.X11Display);
            start_channel_request(ssh, "x11-req");
            // False for single connection: the server may forward more than one X11 connection.
            ssh2_packet_add_bool(ssh, 0);
            ssh2_packet_add_string(ssh, st->x11_proto);
            ssh2_packet_add_string(ssh, st->x11_data);
            ssh2_packet_add_uint32(ssh, (uint32_t)x11_screen_number(cfg.X11Display));
            ssh2_send_now(ssh);
            ssh->do_ssh2_connection_crstate = CONN_WAIT_X11;
            return;
        }
        // The list is read from its start when X11 is skipped; the X11 reply branch does the same.
        // The port forwarding reply must not reset it, or the same entries would be requested
        // again.
        st->fwd_offset = 0;
        [[fallthrough]];
    case STEP_FORWARDINGS:
        if (next_forwarding_waits(ssh, st))
            return;
        [[fallthrough]];
    case STEP_AGENT:
        if (cfg.AgentFwd && agent_is_running()) {
            ssh_log_eventf(ssh, "Requesting OpenSSH-style agent forwarding");
            start_channel_request(ssh, SSH2_AGENT_REQUEST_NAME);
            ssh2_send_now(ssh);
            ssh->do_ssh2_connection_crstate = CONN_WAIT_AGENT;
            return;
        }
        [[fallthrough]];
    case STEP_PTY:
        if (!cfg.NoPTY) {
            start_channel_request(ssh, "pty-req");
            ssh2_packet_add_string(ssh, cfg.TerminalType);
            ssh2_packet_add_uint32(ssh, (uint32_t)ssh->term_width);
            ssh2_packet_add_uint32(ssh, (uint32_t)ssh->term_height);
            // Width and height in pixels; zero leaves the character dimensions above in force.
            ssh2_packet_add_uint32(ssh, 0);
            ssh2_packet_add_uint32(ssh, 0);
            // The terminal modes: a string holding only the end-of-modes byte. Its length is
            // passed explicitly because a zero byte would end a C string.
            ssh2_packet_string_start(ssh);
            ssh2_packet_add_string_data(ssh, "\0", 1);
            ssh2_send_now(ssh);
            ssh->state = SSH_STATE_SETTING_UP;
            ssh->do_ssh2_connection_crstate = CONN_WAIT_PTY;
            return;
        }
        // Without a pty no remote terminal echoes or edits lines, so both are done locally. A
        // refused pty leads to the same setting.
        ssh->echoing = ssh->editing = 1;
        [[fallthrough]];
    case STEP_SHELL: {
        // Command and subsystem flag switch to the fallback together. A null command counts as
        // empty: with no subsystem flag it gives "shell", while "ls" gives "exec". With the flag
        // set, the command is sent as the subsystem's name.
        const char* cmd = st->use_fallback ? cfg.FallbackCommandPtr : cfg.RemoteCommandPtr;
        int subsys = st->use_fallback ? cfg.FallbackSshSubsystem : cfg.SshSubsystem;
        if (!cmd)
            cmd = "";
        if (subsys) {
            start_channel_request(ssh, "subsystem");
            ssh2_packet_add_string(ssh, cmd);
        } else if (*cmd) {
            start_channel_request(ssh, "exec");
            ssh2_packet_add_string(ssh, cmd);
        } else {
            start_channel_request(ssh, "shell");
        }
        ssh2_send_now(ssh);
        ssh->do_ssh2_connection_crstate = CONN_WAIT_SHELL;
        return;
    }
    case STEP_OPEN:
        session_started(ssh);
        return;
    }
}

// The answer to the request the set-up waits for.
void setup_reply(SshConnection* ssh) {
    Ssh2ConnState* st = ssh2_conn_state(ssh);
    int type = ssh->pktin.type;
    switch (ssh->do_ssh2_connection_crstate) {
    case CONN_WAIT_OPEN:
        session_channel_opened(ssh);
        // This call returns no result, so the connection state tells whether the set-up may go on.
        if (ssh->state != SSH_STATE_CLOSED)
            run_setup(ssh, STEP_X11);
        return;
    case CONN_WAIT_X11:
        if (type == SSH2_MSG_CHANNEL_SUCCESS) {
            ssh_log_eventf(ssh, "X11 forwarding enabled");
            st->x11_enabled = 1;
        } else if (type == SSH2_MSG_CHANNEL_FAILURE) {
            ssh_log_eventf(ssh, "X11 forwarding refused");
        } else {
            return fail_type(ssh, "X11 forwarding request", type);
        }
        st->fwd_offset = 0;
        return run_setup(ssh, STEP_FORWARDINGS);
    case CONN_WAIT_RFWD:
        if (type == SSH2_MSG_REQUEST_SUCCESS)
            ssh_log_eventf(ssh, "Remote port forwarding enabled");
        else if (type == SSH2_MSG_REQUEST_FAILURE)
            ssh_log_eventf(ssh, "Server refused this port forwarding");
        else
            return fail_type(ssh, "port forwarding request", type);
        // Success and refusal both continue with the same step, which takes the next entry from
        // the saved offset.
        return run_setup(ssh, STEP_FORWARDINGS);
    case CONN_WAIT_AGENT:
        if (type == SSH2_MSG_CHANNEL_SUCCESS) {
            ssh_log_eventf(ssh, "Agent forwarding enabled");
            ssh->agentfwd_enabled = 1;
        } else if (type == SSH2_MSG_CHANNEL_FAILURE) {
            ssh_log_eventf(ssh, "Agent forwarding refused");
        } else {
            return fail_type(ssh, "agent forwarding request", type);
        }
        return run_setup(ssh, STEP_PTY);
    case CONN_WAIT_PTY:
        if (type == SSH2_MSG_CHANNEL_SUCCESS) {
            ssh_log_eventf(ssh, "Allocated pty");
        } else if (type == SSH2_MSG_CHANNEL_FAILURE) {
            ssh_write_string_to_user(ssh, "Server refused to allocate pty\r\n");
            ssh->echoing = ssh->editing = 1;
        } else {
            return fail_type(ssh, "pty request", type);
        }
        return run_setup(ssh, STEP_SHELL);
    case CONN_WAIT_SHELL:
        if (type == SSH2_MSG_CHANNEL_SUCCESS)
            return run_setup(ssh, STEP_OPEN);
        if (type != SSH2_MSG_CHANNEL_FAILURE)
            return fail_type(ssh, "shell/command request", type);
        // The fallback is tried at most once: use_fallback is then set, so a second refusal
        // reaches the fatal error below. The request is repeated on the same channel, without
        // redoing the earlier steps.
        if (!st->use_fallback && ssh->cfg.FallbackCommandPtr) {
            ssh_log_eventf(ssh, "Primary command failed; attempting fallback");
            st->use_fallback = 1;
            return run_setup(ssh, STEP_SHELL);
        }
        return ssh2_fail(ssh, "Server refused to start a shell/command");
    }
}

// Messages that are never the answer to the request being awaited.
bool side_message(int crstate, int type) {
    // Success and failure replies fall to the default and go to setup_reply, where a type that
    // does not fit the wait ends the connection. A CHANNEL_SUCCESS during CONN_WAIT_RFWD, for
    // example, is reported as an unexpected response.
    switch (type) {
    case SSH2_MSG_GLOBAL_REQUEST:
    case SSH2_MSG_CHANNEL_OPEN:
    case SSH2_MSG_CHANNEL_WINDOW_ADJUST:
    case SSH2_MSG_CHANNEL_DATA:
    case SSH2_MSG_CHANNEL_EXTENDED_DATA:
    case SSH2_MSG_CHANNEL_EOF:
    case SSH2_MSG_CHANNEL_CLOSE:
    case SSH2_MSG_CHANNEL_REQUEST:
        return true;
    case SSH2_MSG_CHANNEL_OPEN_CONFIRMATION:
    case SSH2_MSG_CHANNEL_OPEN_FAILURE:
        return crstate != CONN_WAIT_OPEN;  // then forwarded channels' answers
    default:
        return false;
    }
}

void session_event(SshConnection* ssh, const unsigned char* data, int len, int ispkt) {
    bool data_to_send = false;
    if (!ispkt) {
        if (!data || len <= 0)
            return;
        ssh2_session_user_input(ssh, data, len);
        data_to_send = true;
    } else if (!ssh2_session_dispatch(ssh, &data_to_send)) {
        // If dispatch has already closed the connection, no second error is raised.
        if (ssh->state != SSH_STATE_CLOSED) {
            char text[60];
            std::snprintf(text, sizeof text, "Strange packet received: type %d", (int)ssh->pktin.type);
            ssh2_fail(ssh, text);
        }
    }
    if (ssh->state == SSH_STATE_CLOSED) {
        ssh->do_ssh2_connection_crstate = CONN_ENDED;
        return;
    }
    if (data_to_send)
        ssh2_session_send_pending(ssh, true);
}

}  // namespace

// Allocated on first use and zeroed, so the forwarding offset starts at 0 and the primary command
// is chosen first. Later calls return the same block until ssh2_conn_free_state releases it.
Ssh2ConnState* ssh2_conn_state(SshConnection* ssh) {
    if (!ssh->do_ssh2_connection_state) {
        Ssh2ConnState* st = static_cast<Ssh2ConnState*>(safe_malloc(sizeof(Ssh2ConnState)));
        std::memset(st, 0, sizeof *st);
        ssh->do_ssh2_connection_state = st;
    }
    return static_cast<Ssh2ConnState*>(ssh->do_ssh2_connection_state);
}

void ssh2_conn_free_state(SshConnection* ssh) {
    if (ssh->do_ssh2_connection_state) {
        // Wiped before release because the block holds the X11 authentication data sent to the
        // server. Clearing the pointer afterwards makes a repeated call harmless.
        secure_wipe(ssh->do_ssh2_connection_state, sizeof(Ssh2ConnState));
        safe_free(ssh->do_ssh2_connection_state);
        ssh->do_ssh2_connection_state = nullptr;
    }
}

void do_ssh2_connection(SshConnection* ssh, const unsigned char* data, int len, int ispkt) {
    // A reference, so changes that the helpers make to the resume point are seen here too.
    int& cr = ssh->do_ssh2_connection_crstate;
    if (cr == CONN_ENDED || ssh->state == SSH_STATE_CLOSED)
        return;
    if (cr == CONN_SESSION)
        return session_event(ssh, data, len, ispkt);
    // The first call only opens the channel; its data and packet arguments are not looked at.
    if (cr == CONN_START) {
        ssh2_conn_state(ssh);
        open_session_channel(ssh);
        return;
    }
    // Set-up waits for a reply; typed bytes wait in the main channel.
    if (!ispkt) {
        if (data && len > 0)
            ssh2_session_user_input(ssh, data, len);
        return;
    }
    if (side_message(cr, ssh->pktin.type)) {
        bool data_to_send = false;
        ssh2_session_dispatch(ssh, &data_to_send);
        if (ssh->state == SSH_STATE_CLOSED) {
            cr = CONN_ENDED;
            return;
        }
        // The set-up steps still to come address their requests through mainchan, so it cannot
        // continue once that is gone.
        if (!ssh->mainchan)
            return ssh2_fail(ssh, "Server closed the session channel before the session started");
        if (data_to_send)
            ssh2_session_send_pending(ssh, false);
        return;
    }
    setup_reply(ssh);
    if (ssh->state == SSH_STATE_CLOSED)
        cr = CONN_ENDED;
}
