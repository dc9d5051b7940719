// The telnet backend: option negotiation with the server (active or passive),
// escaping of the data sent, interpretation of the data received, answers to
// the terminal-type, terminal-speed and environment subnegotiations, window
// size reports, and the session's special commands as telnet commands.
#include "net/backend_common.h"
#include "net/backends.h"

#include <cstring>
#include <string>

#include "util/frontend.h"
#include "util/misc.h"

namespace {

// REQUESTED means our request is out and its answer is awaited. INACTIVE is off but may still be
// accepted when the peer proposes it, while REFUSED turns down every later proposal.
enum OptionState { REQUESTED = 0, ACTIVE = 1, INACTIVE = 2, REFUSED = 3 };

// An entry describes one direction of an option. WILL entries are answered with DO or DONT, DO
// entries with WILL or WONT, so SGA and BINARY can each appear twice and still be told apart by
// the answer.
struct TelnetOption {
    unsigned char enable, disable;  // what the client sends
    unsigned char yes, no;          // the peer's answers
    unsigned char option;
    OptionState initial;            // in active mode
};

// Our side first where the client offers the option, then those it asks of
// the peer. The index of an entry is its slot in the backend's state array.
const TelnetOption kOptions[] = {
    {TELNET_WILL, TELNET_WONT, TELNET_DO, TELNET_DONT, TELOPT_NAWS, REQUESTED},
    {TELNET_WILL, TELNET_WONT, TELNET_DO, TELNET_DONT, TELOPT_TSPEED, REQUESTED},
    {TELNET_WILL, TELNET_WONT, TELNET_DO, TELNET_DONT, TELOPT_TTYPE, REQUESTED},
    {TELNET_WILL, TELNET_WONT, TELNET_DO, TELNET_DONT, TELOPT_OLD_ENVIRON, INACTIVE},
    {TELNET_WILL, TELNET_WONT, TELNET_DO, TELNET_DONT, TELOPT_NEW_ENVIRON, REQUESTED},
    {TELNET_DO, TELNET_DONT, TELNET_WILL, TELNET_WONT, TELOPT_ECHO, REQUESTED},
    {TELNET_WILL, TELNET_WONT, TELNET_DO, TELNET_DONT, TELOPT_SGA, REQUESTED},
    {TELNET_DO, TELNET_DONT, TELNET_WILL, TELNET_WONT, TELOPT_SGA, REQUESTED},
    {TELNET_WILL, TELNET_WONT, TELNET_DO, TELNET_DONT, TELOPT_BINARY, INACTIVE},
    {TELNET_DO, TELNET_DONT, TELNET_WILL, TELNET_WONT, TELOPT_BINARY, INACTIVE},
};
constexpr int kOptionCount = sizeof kOptions / sizeof kOptions[0];
// These are positions in kOptions and must follow its order; moving a row without changing the
// number here would attach the side effects to the wrong option.
enum {
    O_NAWS = 0,
    O_TSPEED = 1,
    O_TTYPE = 2,
    O_OENV = 3,
    O_NENV = 4,
    O_ECHO = 5,
    O_WE_SGA = 6,
    O_THEY_SGA = 7,
    O_WE_BIN = 8,
    O_THEY_BIN = 9,
};

// SEENWILL to SEENDONT must stay consecutive and in this order, because process_input subtracts
// SEENWILL to index its command table.
enum ReceiveState {
    TOP_LEVEL = 0,
    SEENIAC = 1,
    SEENWILL = 2,
    SEENWONT = 3,
    SEENDO = 4,
    SEENDONT = 5,
    SEENSB = 6,
    SUBNEGOT = 7,
    SUBNEG_IAC = 8,
    SEENCR = 9,
};

// The buffer grows by this many bytes at a time, so most appended bytes need no reallocation.
constexpr int kSubnegotiationStep = 1024;
// No answer this client gives needs more of a subnegotiation than this; the
// bytes of a longer one are dropped rather than held without bound.
constexpr int kSubnegotiationLimit = 64 * 1024;
// The environment answer is built in an area of this size; variables that
// would not fit are left out.
constexpr size_t kEnvironmentAnswerLimit = 2048;

// The connection must stay first, with its plug at the start, because telnet_receive casts the
// Plug pointer to this record.
struct TelnetBackend {
    PlainConnection c;
    void* ldisc;
    int term_width, term_height;
    OptionState opt_states[kOptionCount];
    // Nonzero while the client itself echoes or edits lines. Both start at 1 and are switched by
    // option_side_effects.
    int echoing, editing;
    // Set once the client's opening requests have gone out, so that they are not sent again.
    int activated;
    // Nonzero while ordinary data is being discarded, from an urgent notification until the Data
    // Mark.
    int in_synch;
    // The option byte is kept here and not in the buffer, so sb_buf[0] is already the code that
    // follows it, such as SEND.
    int sb_opt;
    unsigned char* sb_buf;
    // Bytes used and bytes allocated. Only the first is reset for a new subnegotiation, so the
    // buffer is reused until telnet_free.
    int sb_len, sb_size;
    ReceiveState state;
    SessionConfig cfg;
};

// The numbers are the codes telnet_special takes: it looks them up in its own table of command
// bytes, except for 2, which it handles apart. A null name ends the list.
const SpecialCommand kTelnetSpecials[] = {
    {"Are You There", 0},
    {"Break", 1},
    {"Synch", 2},
    {"Erase Character", 3},
    {"Erase Line", 4},
    {"Go Ahead", 5},
    {"No Operation", 6},
    {"", 0},
    {"Abort Process", 7},
    {"Abort Output", 8},
    {"Interrupt Process", 9},
    {"Suspend Process", 10},
    {"", 0},
    {"End Of Record", 11},
    {"End Of File", 12},
    {nullptr, 0},
};

const char* command_word(int cmd) {
    switch (cmd) {
    case TELNET_WILL:
        return "WILL";
    case TELNET_WONT:
        return "WONT";
    case TELNET_DO:
        return "DO";
    case TELNET_DONT:
        return "DONT";
    default:
        // The backslashes keep the two question marks and the bracket from being read as a
        // trigraph.
        return "<\?\?>";
    }
}

void log_option(TelnetBackend* t, const char* side, int cmd, int option) {
    plain_logf(&t->c, "%s:\t%s %s", side, command_word(cmd), telnet_option_name(option));
}

// Sends and logs only. The caller sets the option's state, without which the peer's reply would be
// misjudged.
void send_option(TelnetBackend* t, int cmd, int option) {
    unsigned char b[3] = {TELNET_IAC, static_cast<unsigned char>(cmd), static_cast<unsigned char>(option)};
    plain_write(&t->c, b, 3);
    log_option(t, "client", cmd, option);
}

// Declared early because activate_option reports the window size as soon as NAWS is agreed.
void telnet_size(void* handle, int width, int height);

// What follows from an option becoming enabled or disabled; in passive mode
// the server's first negotiation is also when the client's own requests go out.
void option_side_effects(TelnetBackend* t, int index, bool enabled) {
    // The flags are the reverse of the option: when the server echoes, the client must not, or
    // typed text would appear twice. A server that suppresses go-ahead likewise ends local line
    // editing.
    if (index == O_ECHO)
        t->echoing = !enabled;
    else if (index == O_THEY_SGA)
        t->editing = !enabled;
    // Reached only in passive mode, since telnet_init sets the flag itself in active mode. If the
    // server opens with WILL ECHO, that option is already ACTIVE, so only the two SGA requests go
    // out.
    if (!t->activated) {
        for (int i : {O_ECHO, O_WE_SGA, O_THEY_SGA}) {
            if (t->opt_states[i] == INACTIVE) {
                t->opt_states[i] = REQUESTED;
                send_option(t, kOptions[i].enable, kOptions[i].option);
            }
        }
        t->activated = 1;
    }
}

void activate_option(TelnetBackend* t, int index) {
    // The caller has already made the option ACTIVE; telnet_size would otherwise store the size
    // and send nothing.
    if (index == O_NAWS)
        telnet_size(t, t->term_width, t->term_height);
    if (index == O_NENV || index == O_OENV) {
        // The two environment options exclude each other.
        int other = index == O_NENV ? O_OENV : O_NENV;
        // A variant that was requested or active is withdrawn with a message. In any case it ends
        // up REFUSED, so a later DO for it is answered with WONT.
        if (t->opt_states[other] == REQUESTED || t->opt_states[other] == ACTIVE)
            send_option(t, kOptions[other].disable, kOptions[other].option);
        t->opt_states[other] = REFUSED;
    }
    option_side_effects(t, index, true);
}

// Finds the entry that matches both the option number and the direction of the command, then acts
// on its state: DO SGA concerns our side, WILL SGA the peer's. Each known command is handled by
// exactly one entry.
void process_option(TelnetBackend* t, int cmd, int option) {
    log_option(t, "server", cmd, option);
    for (int i = 0; i < kOptionCount; i++) {
        const TelnetOption& o = kOptions[i];
        if (o.option != option || (cmd != o.yes && cmd != o.no))
            continue;
        if (cmd == o.yes) {
            switch (t->opt_states[i]) {
            // This is the answer to our own request, so no reply is sent; confirming confirmations
            // could go on without end.
            case REQUESTED:
                t->opt_states[i] = ACTIVE;
                activate_option(t, i);
                break;
            // The peer made the proposal, so it needs our agreement before the option's effects
            // begin.
            case INACTIVE:
                t->opt_states[i] = ACTIVE;
                send_option(t, o.enable, o.option);
                activate_option(t, i);
                break;
            case REFUSED:
                send_option(t, o.disable, o.option);
                break;
            // Already agreed: silence here also keeps two peers from acknowledging each other
            // forever.
            case ACTIVE:
                break;
            }
        } else {
            switch (t->opt_states[i]) {
            case REQUESTED:
                t->opt_states[i] = INACTIVE;
                // A server that declines NEW_ENVIRON is offered the older option instead, which
                // starts INACTIVE for this purpose and is not among the opening requests.
                if (i == O_NENV && t->opt_states[O_OENV] == INACTIVE) {
                    send_option(t, TELNET_WILL, TELOPT_OLD_ENVIRON);
                    t->opt_states[O_OENV] = REQUESTED;
                }
                option_side_effects(t, i, false);
                break;
            // The peer switches off something that was in use, which has to be acknowledged,
            // unlike the refusal of a request above.
            case ACTIVE:
                t->opt_states[i] = INACTIVE;
                send_option(t, o.disable, o.option);
                option_side_effects(t, i, false);
                break;
            case INACTIVE:
            case REFUSED:
                break;
            }
        }
        return;
    }
    // Not an option this client knows: refuse it.
    send_option(t, cmd == TELNET_WILL ? TELNET_DONT : TELNET_WONT, option);
}

// Appends bytes to a subnegotiation answer, doubling IAC as the protocol
// requires inside subnegotiations.
void append_escaped(std::string& out, const char* data, size_t length) {
    // A data byte 255 is sent twice so that the peer does not take it for the start of a command:
    // 00 FF becomes 00 FF FF.
    for (size_t i = 0; i < length; i++) {
        out += data[i];
        if (static_cast<unsigned char>(data[i]) == TELNET_IAC)
            out += static_cast<char>(TELNET_IAC);
    }
}

// The settings' texts are fixed buffers, so the length is bounded by the buffer size even if no
// terminator is found.
std::string settings_text(const char* field, size_t size) {
    return std::string(field, strnlen(field, size));
}

// Answers a SEND request with the configured variables followed by the user name. Names listed in
// the request are not looked up: the same set goes out each time.
void send_environment(TelnetBackend* t) {
    const int option = t->sb_opt;
    const char* name = telnet_option_name(option);
    plain_logf(&t->c, "server:\tSB %s SEND", name);

    char var, value;
    // NEW_ENVIRON has fixed codes, 0 before a name and 1 before a value.
    if (option == TELOPT_NEW_ENVIRON) {
        var = 0;
        value = 1;
    } else {
        // Old-style servers disagree on the two codes; the request itself
        // may show which ones the server means.
        if (t->cfg.RFCEnviron) {
            var = 0;
            value = 1;
        } else {
            var = 1;
            value = 0;
        }
        // Starts at 1 to skip the SEND code. Each 0 or 1 found is taken as the server's code for a
        // name, and the last one wins: after 01 01 "USER" the answer uses 1 for names and 0 for
        // values.
        for (int i = 1; i < t->sb_len; i++) {
            if (t->sb_buf[i] == 0) {
                var = 0;
                value = 1;
            } else if (t->sb_buf[i] == 1) {
                var = 1;
                value = 0;
            }
        }
    }

    std::string out;
    out += static_cast<char>(TELNET_IAC);
    out += static_cast<char>(TELNET_SB);
    out += static_cast<char>(option);
    out += '\0';  // IS
    const size_t tail = 2;  // IAC SE
    bool any = false;
    // An entry is built separately and measured after escaping, so it goes in whole or not at all.
    // One that is too long is skipped, and a shorter one after it may still fit.
    auto add_variable = [&](const std::string& n, const std::string& v) {
        std::string entry;
        entry += var;
        append_escaped(entry, n.data(), n.size());
        entry += value;
        append_escaped(entry, v.data(), v.size());
        if (out.size() + entry.size() + tail > kEnvironmentAnswerLimit)
            return;
        out += entry;
        any = true;
    };

    // The field holds "name TAB value" entries, each ended by a NUL, up to an empty entry or the
    // end of the field. For "LANG", TAB, "C" the length is 6, and the step of 7 lands on the next
    // entry.
    const char* env = t->cfg.Environment;
    const char* end = env + sizeof t->cfg.Environment;
    while (env < end && *env) {
        size_t len = strnlen(env, static_cast<size_t>(end - env));
        std::string entry(env, len);
        size_t tab = entry.find('\t');
        if (tab == std::string::npos)
            add_variable(entry, "");
        else
            add_variable(entry.substr(0, tab), entry.substr(tab + 1));
        env += len + 1;
    }
    std::string user = settings_text(t->cfg.UserName, sizeof t->cfg.UserName);
    if (!user.empty())
        add_variable("USER", user);
    // The frame is closed and sent even when no variable was added, so the server is not left
    // waiting for its answer.
    out += static_cast<char>(TELNET_IAC);
    out += static_cast<char>(TELNET_SE);
    plain_write(&t->c, out.data(), static_cast<int>(out.size()));
    // The log says only whether anything was sent, not the names or values.
    plain_logf(&t->c, "client:\tSB %s IS %s", name, any ? "<stuff>" : "<nothing>");
}

void process_subnegotiation(TelnetBackend* t) {
    switch (t->sb_opt) {
    case TELOPT_TTYPE:
    case TELOPT_TSPEED: {
        const bool ttype = t->sb_opt == TELOPT_TTYPE;
        const char* name = ttype ? "TTYPE" : "TSPEED";
        // Only a request consisting of the single SEND code is answered; anything longer or
        // different is just logged.
        if (t->sb_len == 1 && t->sb_buf[0] == 1) {
            std::string value = ttype ? settings_text(t->cfg.TerminalType, sizeof t->cfg.TerminalType)
                                      : settings_text(t->cfg.TerminalSpeed, sizeof t->cfg.TerminalSpeed);
            // The terminal type goes out in capitals, "xterm" as "XTERM". The conversion touches
            // ASCII letters only and does not depend on the locale.
            if (ttype) {
                for (char& ch : value)
                    if (ch >= 'a' && ch <= 'z')
                        ch = static_cast<char>(ch - 'a' + 'A');
            }
            std::string out;
            out += static_cast<char>(TELNET_IAC);
            out += static_cast<char>(TELNET_SB);
            out += static_cast<char>(t->sb_opt);
            out += '\0';  // IS
            append_escaped(out, value.data(), value.size());
            out += static_cast<char>(TELNET_IAC);
            out += static_cast<char>(TELNET_SE);
            plain_write(&t->c, out.data(), static_cast<int>(out.size()));
            plain_logf(&t->c, "server:\tSB %s SEND", name);
            plain_logf(&t->c, "client:\tSB %s IS %s", name, value.c_str());
        } else if (ttype) {
            plain_logf(&t->c, "server:\tSB TTYPE <something weird>\r\n");
        } else {
            plain_logf(&t->c, "server:\tSB TSPEED <something weird>");
        }
        break;
    }
    case TELOPT_OLD_ENVIRON:
    case TELOPT_NEW_ENVIRON:
        // At least one byte, not exactly one, since an environment request may name variables
        // after the SEND code.
        if (t->sb_len >= 1 && t->sb_buf[0] == 1)
            send_environment(t);
        break;
    default:
        break;
    }
}

void sb_append(TelnetBackend* t, unsigned char ch) {
    // Beyond the limit bytes are dropped but the state machine keeps running, so the closing IAC
    // SE is still recognised.
    if (t->sb_len >= kSubnegotiationLimit)
        return;
    // Size and buffer start at zero and null, so the first byte ever stored allocates the first
    // 1024 bytes.
    if (t->sb_len >= t->sb_size) {
        t->sb_size += kSubnegotiationStep;
        t->sb_buf = static_cast<unsigned char*>(safe_realloc(t->sb_buf, static_cast<size_t>(t->sb_size)));
    }
    t->sb_buf[t->sb_len++] = ch;
}

// Runs received bytes through the state machine. Data bytes are handed to
// the session in runs; a run ends at every telnet command.
void process_input(TelnetBackend* t, const unsigned char* data, int length) {
    std::string run;
    // Hands over the data gathered so far. It is called before an option or subnegotiation is
    // processed, so the session gets the earlier bytes before the settings change.
    auto flush = [&] {
        if (!run.empty()) {
            plain_deliver(&t->c, run.data(), static_cast<int>(run.size()));
            run.clear();
        }
    };
    // The state is kept in the record and not in this function, so a command split between two
    // reads is picked up where it stopped.
    for (int i = 0; i < length; i++) {
        unsigned char ch = data[i];
        switch (t->state) {
        case TOP_LEVEL:
        case SEENCR:
            if (ch == TELNET_IAC) {
                t->state = SEENIAC;
            } else if (t->state == SEENCR && ch == 0) {
                // The carriage return itself is already in the run; the NUL that telnet puts after
                // a bare one is padding and is dropped.
                t->state = TOP_LEVEL;
            } else {
                // While synchronising, data bytes are thrown away, and a Data Mark arriving
                // without its IAC also ends that state.
                if (!t->in_synch)
                    run += static_cast<char>(ch);
                else if (ch == TELNET_DM)
                    t->in_synch = 0;
                // In binary mode a NUL after a carriage return is real data, so that state is not
                // entered. Otherwise CR LF still passes whole, because only a NUL is dropped
                // there.
                t->state = (ch == '\r' && t->opt_states[O_THEY_BIN] != ACTIVE) ? SEENCR : TOP_LEVEL;
            }
            break;
        case SEENIAC:
            if (ch == TELNET_DO)
                t->state = SEENDO;
            else if (ch == TELNET_DONT)
                t->state = SEENDONT;
            else if (ch == TELNET_WILL)
                t->state = SEENWILL;
            else if (ch == TELNET_WONT)
                t->state = SEENWONT;
            else if (ch == TELNET_SB)
                t->state = SEENSB;
            else if (ch == TELNET_DM) {
                // The Data Mark marks the point in the stream where normal delivery resumes.
                t->in_synch = 0;
                t->state = TOP_LEVEL;
            } else if (ch == TELNET_IAC) {
                // A doubled IAC stands for one data byte of value 255.
                run += static_cast<char>(ch);
                t->state = TOP_LEVEL;
            } else {
                // Other commands, such as a no-operation or go-ahead, need no action and leave no
                // trace in the data.
                t->state = TOP_LEVEL;
            }
            break;
        case SEENWILL:
        case SEENWONT:
        case SEENDO:
        case SEENDONT: {
            static const unsigned char cmds[] = {TELNET_WILL, TELNET_WONT, TELNET_DO, TELNET_DONT};
            // SEENDO is 4 and SEENWILL is 2, so index 2 gives TELNET_DO.
            int cmd = cmds[t->state - SEENWILL];
            t->state = TOP_LEVEL;
            flush();
            process_option(t, cmd, ch);
            break;
        }
        case SEENSB:
            // The option byte is stored apart and the length reset, which discards what the
            // previous subnegotiation left in the buffer.
            t->sb_opt = ch;
            t->sb_len = 0;
            t->state = SUBNEGOT;
            break;
        case SUBNEGOT:
            if (ch == TELNET_IAC)
                t->state = SUBNEG_IAC;
            else
                sb_append(t, ch);
            break;
        case SUBNEG_IAC:
            // Only IAC SE ends a subnegotiation. Any other byte after IAC is stored alone, so a
            // doubled IAC becomes a single 255.
            if (ch == TELNET_SE) {
                t->state = TOP_LEVEL;
                flush();
                process_subnegotiation(t);
            } else {
                sb_append(t, ch);
                t->state = SUBNEGOT;
            }
            break;
        }
    }
    // What is left is delivered at the end of each read and not held until the next command.
    flush();
}

int telnet_receive(Plug* plug, int urgent, const char* data, int length) {
    TelnetBackend* t = reinterpret_cast<TelnetBackend*>(plug);
    // Urgent data announces a synch, so the bytes that follow are discarded until the Data Mark is
    // met; commands among them are still obeyed.
    if (urgent)
        t->in_synch = 1;
    process_input(t, reinterpret_cast<const unsigned char*>(data), length);
    return 1;
}

const PlugOps telnet_plug_ops = {plain_closing, telnet_receive, plain_sent, nullptr};

void telnet_size(void* handle, int width, int height) {
    TelnetBackend* t = static_cast<TelnetBackend*>(handle);
    t->term_width = width;
    t->term_height = height;
    // The size has been stored above in any case. If NAWS is agreed later, activate_option calls
    // here again with the stored values.
    if (!t->c.s || t->opt_states[O_NAWS] != ACTIVE)
        return;
    std::string out;
    out += static_cast<char>(TELNET_IAC);
    out += static_cast<char>(TELNET_SB);
    out += static_cast<char>(TELOPT_NAWS);
    // Width before height, high byte first. A window of 80 by 24 is sent as FF FA 1F 00 50 00 18
    // FF F0.
    const char size[4] = {static_cast<char>((width >> 8) & 0xff), static_cast<char>(width & 0xff),
                          static_cast<char>((height >> 8) & 0xff), static_cast<char>(height & 0xff)};
    // A width of 255 contains an IAC byte, which has to be doubled like any other data.
    append_escaped(out, size, 4);
    out += static_cast<char>(TELNET_IAC);
    out += static_cast<char>(TELNET_SE);
    plain_write(&t->c, out.data(), static_cast<int>(out.size()));
    plain_logf(&t->c, "client:\tSB NAWS %d,%d", width, height);
}

const char* telnet_init(void* frontend, void** handle, const SessionConfig* cfg, const char* host, int port,
                        char** realhost, int nodelay) {
    TelnetBackend* t = static_cast<TelnetBackend*>(safe_malloc(sizeof(TelnetBackend)));
    // Zeroing gives the null socket, null subnegotiation buffer and cleared flags that the other
    // functions test for.
    std::memset(t, 0, sizeof *t);
    t->c.plug.ops = &telnet_plug_ops;
    t->c.plug.session = frontend;
    // A copy is needed because the server may ask for the terminal type, speed or environment long
    // after this call.
    t->cfg = *cfg;
    t->echoing = 1;
    t->editing = 1;
    t->state = TOP_LEVEL;
    t->term_width = cfg->TermWidth;
    t->term_height = cfg->TermHeight;
    for (int i = 0; i < kOptionCount; i++)
        t->opt_states[i] = INACTIVE;
    *handle = t;
    // 23 is the well-known telnet port. On an error the record has already been handed out and is
    // left for telnet_free.
    if (const char* err = plain_connect(&t->c, cfg, host, port, realhost, nodelay, false, true, 23))
        return err;
    // Active mode sends the seven options marked REQUESTED at once. In passive mode all stay
    // INACTIVE and the flag stays 0 until the server negotiates something.
    if (!cfg->PassiveTelnet) {
        for (int i = 0; i < kOptionCount; i++) {
            t->opt_states[i] = kOptions[i].initial;
            if (t->opt_states[i] == REQUESTED)
                send_option(t, kOptions[i].enable, kOptions[i].option);
        }
        t->activated = 1;
    }
    return nullptr;
}

void telnet_free(void* handle) {
    TelnetBackend* t = static_cast<TelnetBackend*>(handle);
    safe_free(t->sb_buf);
    if (t->c.s)
        sk_close(t->c.s);
    // The settings copy can hold a proxy password, so it is overwritten before the memory is
    // returned.
    secure_wipe(&t->cfg, sizeof t->cfg);
    safe_free(t);
}

// The new settings serve later answers to the server; the options already negotiated and the
// stored window size are not touched.
void telnet_reconfig(void* handle, const SessionConfig* cfg) {
    static_cast<TelnetBackend*>(handle)->cfg = *cfg;
}

int telnet_send(void* handle, const char* data, int length) {
    TelnetBackend* t = static_cast<TelnetBackend*>(handle);
    if (!t->c.s)
        return 0;
    static const char iac_iac[2] = {static_cast<char>(TELNET_IAC), static_cast<char>(TELNET_IAC)};
    static const char cr_nul[2] = {'\r', 0};
    // Once our side sends binary, a carriage return goes alone, since the NUL would reach the
    // server as data.
    const bool binary = t->opt_states[O_WE_BIN] == ACTIVE;
    int start = 0;
    // Only IAC and carriage return need treatment, so the stretches between them go out in single
    // writes. The text "a", CR, "b" is sent as "a", then CR NUL, then "b".
    for (int i = 0; i < length; i++) {
        unsigned char ch = static_cast<unsigned char>(data[i]);
        if (ch != TELNET_IAC && ch != '\r')
            continue;
        if (i > start)
            plain_write(&t->c, data + start, i - start);
        if (ch == TELNET_IAC)
            plain_write(&t->c, iac_iac, 2);
        else
            plain_write(&t->c, cr_nul, binary ? 1 : 2);
        // The special byte has been sent in its own form, so the next plain stretch begins after
        // it.
        start = i + 1;
    }
    if (length > start)
        plain_write(&t->c, data + start, length - start);
    return t->c.backlog;
}

int telnet_backlog(void* handle) {
    return static_cast<TelnetBackend*>(handle)->c.backlog;
}

void telnet_special(void* handle, int code) {
    TelnetBackend* t = static_cast<TelnetBackend*>(handle);
    if (!t->c.s)
        return;
    // Indexed by the special's code. Slot 2 is only a placeholder, because Synch has its own case
    // below.
    static const unsigned char simple[13] = {TELNET_AYT,  TELNET_BRK, 0,           TELNET_EC,   TELNET_EL,
                                             TELNET_GA,   TELNET_NOP, TELNET_ABORT, TELNET_AO,  TELNET_IP,
                                             TELNET_SUSP, TELNET_EOR, TELNET_EOF};
    unsigned char b[2] = {TELNET_IAC, 0};
    switch (code) {
    case 2:
        // Synch: the IAC goes in band, the Data Mark as urgent data.
        b[1] = TELNET_DM;
        plain_write(&t->c, b, 1);
        // The urgent byte goes to the socket directly and not through plain_write, so the socket
        // is tested again after the write before it.
        if (t->c.s)
            sk_write_urgent(t->c.s, reinterpret_cast<const char*>(b + 1), 1);
        break;
    case TELNET_SPECIAL_ECHO_OFF:
        // Going back to REQUESTED makes the server's WONT count as an answer: process_option then
        // sends no second DONT and turns local echo on.
        if (t->opt_states[O_ECHO] == ACTIVE) {
            t->opt_states[O_ECHO] = REQUESTED;
            send_option(t, TELNET_DONT, TELOPT_ECHO);
        }
        break;
    case TELNET_SPECIAL_ECHO_ON:
        // A request still awaiting its answer is not repeated. When the server agrees with WILL,
        // local echo is switched off.
        if (t->opt_states[O_ECHO] == INACTIVE || t->opt_states[O_ECHO] == REFUSED) {
            t->opt_states[O_ECHO] = REQUESTED;
            send_option(t, TELNET_DO, TELOPT_ECHO);
        }
        break;
    case TELNET_SPECIAL_KEEPALIVE:
        // The no-operation command is sent only once the server has agreed to suppress go-ahead;
        // before that nothing goes out.
        if (t->opt_states[O_THEY_SGA] == ACTIVE) {
            b[1] = TELNET_NOP;
            plain_write(&t->c, b, 2);
        }
        break;
    case TELNET_SPECIAL_NEWLINE:
        // The end of line is CR LF in the normal mode and a bare CR in binary mode.
        if (t->opt_states[O_WE_BIN] == ACTIVE)
            plain_write(&t->c, "\r", 1);
        else
            plain_write(&t->c, "\r\n", 2);
        break;
    default:
        // The range check keeps the index inside the 13 entries; unknown codes are ignored.
        if (code >= 0 && code <= 12) {
            b[1] = simple[code];
            plain_write(&t->c, b, 2);
        }
        break;
    }
}

const SpecialCommand* telnet_specials(void*) {
    return kTelnetSpecials;
}

Socket* telnet_connected(void* handle) {
    return static_cast<TelnetBackend*>(handle)->c.s;
}

// Telnet reports no exit status either: -1 while the socket exists, 0 after it is gone.
int telnet_exitcode(void* handle) {
    return static_cast<TelnetBackend*>(handle)->c.s ? -1 : 0;
}

int telnet_ready(void*) {
    return 1;
}

int telnet_line_mode(void* handle, int option) {
    TelnetBackend* t = static_cast<TelnetBackend*>(handle);
    // Option 1 asks about local echo and option 0 about local editing; both answers change as the
    // server negotiates.
    if (option == 1)
        return t->echoing;
    if (option == 0)
        return t->editing;
    return 0;
}

void telnet_set_ldisc(void* handle, void* ldisc) {
    static_cast<TelnetBackend*>(handle)->ldisc = ldisc;
}

void telnet_set_log(void*, void*) {}

void telnet_unthrottle(void* handle, int backlog) {
    plain_throttle(&static_cast<TelnetBackend*>(handle)->c, backlog);
}

}  // namespace

// Names are used for the log only. The result is a constant text and never null, so it can go
// straight into a format; a number with no entry, such as 29, gives "<unknown>".
const char* telnet_option_name(int option) {
    switch (option) {
    case 0: return "BINARY";
    case 1: return "ECHO";
    case 2: return "RCP";
    case 3: return "SGA";
    case 4: return "NAMS";
    case 5: return "STATUS";
    case 6: return "TM";
    case 7: return "RCTE";
    case 8: return "NAOL";
    case 9: return "NAOP";
    case 10: return "NAOCRD";
    case 11: return "NAOHTS";
    case 12: return "NAOHTD";
    case 13: return "NAOFFD";
    case 14: return "NAOVTS";
    case 15: return "NAOVTD";
    case 16: return "NAOLFD";
    case 17: return "XASCII";
    case 18: return "LOGOUT";
    case 19: return "BM";
    case 20: return "DET";
    case 21: return "SUPDUP";
    case 22: return "SUPDUPOUTPUT";
    case 23: return "SNDLOC";
    case 24: return "TTYPE";
    case 25: return "EOR";
    case 26: return "TUID";
    case 27: return "OUTMRK";
    case 28: return "TTYLOC";
    case 30: return "X3PAD";
    case 31: return "NAWS";
    case 32: return "TSPEED";
    case 33: return "LFLOW";
    case 34: return "LINEMODE";
    case 35: return "XDISPLOC";
    case 36: return "OLD_ENVIRON";
    case 37: return "AUTHENTICATION";
    case 38: return "ENCRYPT";
    case 39: return "NEW_ENVIRON";
    case 40: return "TN3270E";
    case 41: return "XAUTH";
    case 42: return "CHARSET";
    case 43: return "RSP";
    case 44: return "COM_PORT_OPTION";
    case 45: return "SLE";
    case 46: return "STARTTLS";
    case 47: return "KERMIT";
    case 48: return "SEND_URL";
    case 49: return "FORWARD_X";
    case 138: return "PRAGMA_LOGON";
    case 139: return "SSPI_LOGON";
    case 140: return "PRAGMA_HEARTBEAT";
    case 255: return "EXOPL";
    default: return "<unknown>";
    }
}

// The entries are matched by position with the fields of BackendOps, so their order must follow
// that declaration.
const BackendOps telnet_backend = {
    telnet_init,     telnet_free,      telnet_reconfig,  telnet_send,      telnet_backlog,
    telnet_size,     telnet_special,   telnet_specials,  telnet_connected, telnet_exitcode,
    telnet_ready,    telnet_line_mode, telnet_set_ldisc, telnet_set_log,   telnet_unthrottle,
    23,
};
