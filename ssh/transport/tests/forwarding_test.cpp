// The parts of forwarding that need no SSH channel: the SOCKS requests of
// dynamic forwarding, X11 displays and the check of an X client's set-up.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "transport/socks_request.h"
#include "transport/x11_forward.h"
#include "util/misc.h"

namespace {

// Builds a string from integer byte values. Going byte by byte keeps embedded zeros, where a
// string literal passed as a C string would end at the first one, and lets values such as 0xff be
// written without casts.
std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b)
        s += static_cast<char>(c);
    return s;
}

// Feeds the request in pieces of the given size (0: at once) and collects
// the replies until a verdict.
SocksResult feed(const std::string& request, size_t piece = 0) {
    // One parser serves all the pieces, since it has to remember where the previous piece stopped.
    // An empty request never reaches it and returns a default SocksResult.
    SocksParser p;
    SocksResult all;
    size_t at = 0;
    while (at < request.size()) {
        // The last piece may be shorter: 10 bytes in pieces of 3 are fed as 3, 3, 3 and 1.
        size_t n = piece ? std::min(piece, request.size() - at) : request.size() - at;
        SocksResult r = socks_feed(&p, reinterpret_cast<const unsigned char*>(request.data() + at), int(n));
        // Replies are joined because SOCKS 5 answers twice, once to the greeting and once to the
        // request. The other fields keep the latest call's values.
        all.reply += r.reply;
        all.verdict = r.verdict;
        all.host = r.host;
        all.port = r.port;
        // r.used counts from the start of this piece, so the offset is added: 2 bytes used of the
        // third piece of 3 make 6 + 2 = 8.
        all.used = int(at) + r.used;
        at += n;
        if (r.verdict != SOCKS_NEED_MORE)
            break;
    }
    return all;
}

// ------------------------------------------------------------------ SOCKS

TEST(Socks, Requests) {
    // Just the first two bytes of the grant: the reply goes on with the port and address of the
    // request, which each row appends.
    const std::string granted4 = bytes({0, 0x5a});
    const std::string rejected4 = bytes({0, 0x5b, 0, 0, 0, 0, 0, 0});
    const std::string ok5 = bytes({5, 0, 0, 1, 0, 0, 0, 0, 0, 0});
    // Rows that end in SOCKS_CLOSE have an empty host and port 0, which are not compared. Ports
    // are sent high byte first: 0x1f, 0x90 is 31 * 256 + 144 = 8080. In SOCKS 4A an address of
    // 0.0.0.x with x not zero means that a host name follows the user name. The SOCKS 5 replies
    // begin with the greeting's answer, so a refused request shows 5, 0 and then a ten-byte reply
    // with code 8 for an address type or 1 for the other refusals; a request of another version
    // gets no second reply.
    struct Case {
        const char* what;
        std::string request;
        SocksVerdict verdict;
        std::string reply;
        std::string host;
        int port;
    } cases[] = {
        {"SOCKS 4", bytes({4, 1, 0x1f, 0x90, 10, 1, 2, 3}) + "user" + bytes({0}), SOCKS_CONNECT,
         granted4 + bytes({0x1f, 0x90, 10, 1, 2, 3}), "10.1.2.3", 8080},
        {"SOCKS 4 without user", bytes({4, 1, 0, 80, 127, 0, 0, 1, 0}), SOCKS_CONNECT,
         granted4 + bytes({0, 80, 127, 0, 0, 1}), "127.0.0.1", 80},
        {"SOCKS 4A", bytes({4, 1, 0x12, 0x34, 0, 0, 0, 9}) + "someone" + bytes({0}) + "myhost" + bytes({0}),
         SOCKS_CONNECT, granted4 + bytes({0x12, 0x34, 0, 0, 0, 9}), "myhost", 0x1234},
        {"SOCKS 4 bind", bytes({4, 2, 0, 80, 1, 2, 3, 4, 0}), SOCKS_CLOSE, rejected4, "", 0},
        {"SOCKS 4 user name too long", bytes({4, 1, 0, 80, 1, 2, 3, 4}) + std::string(300, 'u'), SOCKS_CLOSE,
         rejected4, "", 0},
        {"SOCKS 4A host name too long", bytes({4, 1, 0, 80, 0, 0, 0, 1, 0}) + std::string(300, 'h'), SOCKS_CLOSE,
         rejected4, "", 0},
        {"SOCKS 5 IPv4", bytes({5, 1, 0, 5, 1, 0, 1, 192, 168, 7, 9, 0x01, 0xbb}), SOCKS_CONNECT,
         bytes({5, 0}) + ok5, "192.168.7.9", 443},
        {"SOCKS 5 name", bytes({5, 2, 2, 0, 5, 1, 0, 3, 6}) + "myhost" + bytes({0, 22}), SOCKS_CONNECT,
         bytes({5, 0}) + ok5, "myhost", 22},
        {"SOCKS 5 name of 255", bytes({5, 1, 0, 5, 1, 0, 3, 255}) + std::string(255, 'n') + bytes({0, 22}),
         SOCKS_CONNECT, bytes({5, 0}) + ok5, std::string(255, 'n'), 22},
        {"SOCKS 5 user/password only", bytes({5, 1, 2}), SOCKS_CLOSE, bytes({5, 0xff}), "", 0},
        {"SOCKS 5 no methods", bytes({5, 0}), SOCKS_CLOSE, bytes({5, 0xff}), "", 0},
        {"SOCKS 5 IPv6", bytes({5, 1, 0, 5, 1, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 80}),
         SOCKS_CLOSE, bytes({5, 0, 5, 8, 0, 1, 0, 0, 0, 0, 0, 0}), "", 0},
        {"SOCKS 5 unknown address type", bytes({5, 1, 0, 5, 1, 0, 9, 0, 80}), SOCKS_CLOSE,
         bytes({5, 0, 5, 8, 0, 1, 0, 0, 0, 0, 0, 0}), "", 0},
        {"SOCKS 5 bind", bytes({5, 1, 0, 5, 2, 0, 1, 1, 2, 3, 4, 0, 80}), SOCKS_CLOSE,
         bytes({5, 0, 5, 1, 0, 1, 0, 0, 0, 0, 0, 0}), "", 0},
        {"SOCKS 5 reserved byte set", bytes({5, 1, 0, 5, 1, 1, 1, 1, 2, 3, 4, 0, 80}), SOCKS_CLOSE,
         bytes({5, 0, 5, 1, 0, 1, 0, 0, 0, 0, 0, 0}), "", 0},
        {"SOCKS 5 request of another version", bytes({5, 1, 0, 4, 1, 0, 80, 1, 2, 3, 4, 0}), SOCKS_CLOSE,
         bytes({5, 0}), "", 0},
        {"not SOCKS", "GET / HTTP/1.0\r\n", SOCKS_CLOSE, "", "", 0},
    };
    for (const Case& k : cases) {
        // The result must not depend on how the bytes arrive: 0 sends all at once, 1 cuts between
        // every two bytes, and 3 makes cuts that fall inside fields.
        for (size_t piece : {size_t(0), size_t(1), size_t(3)}) {
            SCOPED_TRACE(std::string(k.what) + ", pieces of " + std::to_string(piece));
            SocksResult r = feed(k.request, piece);
            EXPECT_EQ(r.verdict, k.verdict);
            EXPECT_EQ(r.reply, k.reply);
            // A refused request can be given up before its last byte, so the count of bytes used
            // is compared for accepted ones alone.
            if (k.verdict == SOCKS_CONNECT) {
                EXPECT_EQ(r.host, k.host);
                EXPECT_EQ(r.port, k.port);
                EXPECT_EQ(r.used, int(k.request.size()));
            }
        }
    }
}

TEST(Socks, BytesAfterTheRequestAreLeftForTheChannel) {
    std::string request = bytes({4, 1, 0, 80, 1, 2, 3, 4, 0});
    // 14 bytes go in and 9 must be reported as used. The other 5 are the client's first data,
    // which would be lost if the parser claimed them.
    SocksResult r = feed(request + "GET /");
    EXPECT_EQ(r.verdict, SOCKS_CONNECT);
    EXPECT_EQ(r.used, int(request.size()));

    // A 3-byte greeting and a 10-byte request in one go, so 13 of the 18 bytes fed are used.
    std::string five = bytes({5, 1, 0, 5, 1, 0, 1, 1, 2, 3, 4, 0, 80});
    r = feed(five + "hello");
    EXPECT_EQ(r.verdict, SOCKS_CONNECT);
    EXPECT_EQ(r.used, int(five.size()));

    // A finished parser takes nothing more.
    SocksParser p;
    socks_feed(&p, reinterpret_cast<const unsigned char*>(request.data()), int(request.size()));
    // After its verdict the parser reports SOCKS_CLOSE even though the request was granted, so a
    // caller must stop feeding at the first verdict, as feed does.
    SocksResult again = socks_feed(&p, reinterpret_cast<const unsigned char*>("x"), 1);
    EXPECT_EQ(again.used, 0);
    EXPECT_EQ(again.verdict, SOCKS_CLOSE);
}

// Random requests, mutated from valid ones and cut anywhere: the parser
// never reads or writes out of bounds (the native build runs under
// AddressSanitizer), always ends in a verdict within its buffer's size, and
// only ever answers with the protocol's replies.
TEST(Socks, MutatedRequestsStayBounded) {
    const std::vector<std::string> seeds = {
        bytes({4, 1, 0, 80, 1, 2, 3, 4}) + "u" + bytes({0}),
        bytes({4, 1, 0, 80, 0, 0, 0, 1, 0}) + "host" + bytes({0}),
        bytes({5, 1, 0, 5, 1, 0, 3, 4}) + "host" + bytes({0, 80}),
        bytes({5, 2, 0, 2, 5, 1, 0, 1, 1, 2, 3, 4, 0, 80}),
    };
    // A xorshift generator with a fixed start, so that runs repeat the same sequence. The state
    // must not be zero, because the shifts and XORs would then give zero for ever.
    uint32_t x = 0x9e3779b9u;
    auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    };
    // The loop is bounded by time and not by a count, so a slow build makes fewer runs; the check
    // after the loop demands more than 1000.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int runs = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        std::string s = seeds[next() % seeds.size()];
        int edits = 1 + int(next() % 6);
        for (int e = 0; e < edits; e++) {
            // The position may equal the size. insert then appends, but writing a character there
            // would be out of range, hence the checks in the overwrite and erase cases.
            size_t at = next() % (s.size() + 1);
            switch (next() % 4) {
            case 0:
                if (at < s.size())
                    s[at] = char(next());
                break;
            case 1:
                // Inserts 0 to 299 equal bytes, enough to pass the 255-byte limit on names. C++
                // leaves the order of the two next() calls open, so compilers may produce
                // different requests.
                s.insert(at, std::string(next() % 300, char(next())));
                break;
            case 2:
                if (at < s.size())
                    s.erase(at, 1 + next() % 4);
                break;
            default:
                // The new size is between 0 and the present one, so this cuts and never grows; the
                // string may become empty.
                s.resize(next() % (s.size() + 1));
                break;
            }
        }
        // Pieces of 1 to 17 bytes; the 1 + keeps out 0, which feed takes as "all at once".
        SocksResult r = feed(s, 1 + next() % 17);
        ASSERT_LE(r.used, int(s.size()));
        // At most a SOCKS 5 greeting of 255 methods and a request for a
        // name of 255 bytes.
        ASSERT_LE(r.used, (2 + 255) + (7 + 255));
        if (r.verdict == SOCKS_CONNECT) {
            ASSERT_LE(r.host.size(), 255u);
        }
        // A reply starting with 0 is SOCKS 4 and has 8 bytes. One starting with 5 is the 2-byte
        // greeting answer, alone or joined by feed to the 10-byte request reply, which makes 12.
        // An empty reply is fine, as a request may be cut short or not be SOCKS.
        const std::string& rep = r.reply;
        if (!rep.empty() && rep[0] == 0) {
            ASSERT_EQ(rep.size(), 8u);
        }
        if (!rep.empty() && rep[0] == 5) {
            ASSERT_TRUE(rep.size() == 2 || rep.size() == 12) << rep.size();
        }
        runs++;
    }
    EXPECT_GT(runs, 1000);
}

// ------------------------------------------------------------------ X11

TEST(X11Display, HostAndScreen) {
    // A display with nothing before the colon gets "localhost" in front; the other names come back
    // unchanged, including the screen suffix and a name without a colon.
    struct Case {
        const char* display;
        const char* host;
        int screen;
    } cases[] = {
        {":0", "localhost:0", 0},
        {"myhost:3.1", "myhost:3.1", 1},
        {"10.1.2.3:0.2", "10.1.2.3:0.2", 2},
        {":10", "localhost:10", 0},
        {"unix:1", "unix:1", 0},
        {"host.with.dots", "host.with.dots", 0},
    };
    for (const Case& k : cases) {
        // The returned string belongs to the caller, who releases it with safe_free.
        char* h = x11_display_host(k.display);
        EXPECT_STREQ(h, k.host) << k.display;
        safe_free(h);
    }
    // The value is copied at once, because changing the environment may invalidate the pointer
    // from getenv. Later the pointer just tells whether the variable was set.
    const char* saved = std::getenv("DISPLAY");
    std::string keep = saved ? saved : "";
#if defined(_WIN32)
    _putenv_s("DISPLAY", ":7");
#else
    setenv("DISPLAY", ":7", 1);
#endif
    // Empty and null arguments both fall back to DISPLAY. Number 7 differs from the default of 0,
    // so the result shows that the variable was read.
    char* h = x11_display_host("");
    EXPECT_STREQ(h, "localhost:7");
    safe_free(h);
    h = x11_display_host(nullptr);
    EXPECT_STREQ(h, "localhost:7");
    safe_free(h);
#if defined(_WIN32)
    // On Windows an empty value removes the variable, which matches unsetenv below.
    _putenv_s("DISPLAY", "");
#else
    unsetenv("DISPLAY");
#endif
    h = x11_display_host("");
    EXPECT_STREQ(h, "localhost:0");
    safe_free(h);
#if defined(_WIN32)
    // An empty keep removes the variable again, so no test of saved is needed on Windows.
    // Elsewhere it is already unset and is put back if it existed.
    _putenv_s("DISPLAY", keep.c_str());
#else
    if (saved)
        setenv("DISPLAY", keep.c_str(), 1);
#endif
}

// A cookie made here (the random ones come with the connection's code).
struct Cookie {
    // Owned by this object and freed in the destructor, so a Cookie must not be copied; the tests
    // pass the raw pointer on.
    X11Cookie* c;
    // Type 1 makes a MIT cookie and any other value an XDM one. The data is a fixed pattern
    // reduced to a byte, so that results repeat: byte 0 is 5, byte 1 is 42, and byte 7 is 264 -
    // 256 = 8.
    explicit Cookie(int type) {
        c = static_cast<X11Cookie*>(safe_malloc(sizeof(X11Cookie)));
        std::memset(c, 0, sizeof *c);
        c->fakeproto = type == 1 ? X11_MIT : X11_XDM;
        c->fakelen = 16;
        for (int i = 0; i < 16; i++)
            c->fakedata[i] = static_cast<unsigned char>(i * 37 + 5);
        // The second half of XDM-AUTHORIZATION-1 data is a 56-bit DES key held in eight bytes, the
        // first of them zero.
        if (c->fakeproto == X11_XDM)
            c->fakedata[8] = 0;
        // With no real authorisation, the set-up passed on to the X server has an empty name and
        // empty data, as SetupCheckedInAnyCuts expects.
        c->realproto = X11_NO_AUTH;
        c->reallen = 64;
    }
    ~Cookie() { safe_free(c); }
};

TEST(X11Auth, Verification) {
    Cookie mit(1);
    const unsigned char* good = mit.c->fakedata;
    unsigned char wrong[16];
    std::memcpy(wrong, good, 16);
    // One bit of the last byte differs, so a comparison that stopped early would accept it.
    wrong[15] ^= 1;
    // A null result means accepted; otherwise it is the text of the reason. The 0 and -1 give no
    // peer address and port, which a MIT cookie doesn't need.
    EXPECT_EQ(x11_verify_auth(0, -1, mit.c, "MIT-MAGIC-COOKIE-1", good, 16), nullptr);
    EXPECT_STREQ(x11_verify_auth(0, -1, mit.c, "MIT-MAGIC-COOKIE-1", wrong, 16),
                 "MIT-MAGIC-COOKIE-1 data did not match");
    EXPECT_STREQ(x11_verify_auth(0, -1, mit.c, "MIT-MAGIC-COOKIE-1", good, 15),
                 "MIT-MAGIC-COOKIE-1 data was wrong length");
    EXPECT_STREQ(x11_verify_auth(0, -1, mit.c, "", good, 0), "wrong authentication protocol attempted");
    EXPECT_STREQ(x11_verify_auth(0, -1, mit.c, "XDM-AUTHORIZATION-1", good, 16),
                 "wrong authentication protocol attempted");

    Cookie xdm(2);
    unsigned char token[24] = {};
    EXPECT_STREQ(x11_verify_auth(0x0a000001, 4000, xdm.c, "XDM-AUTHORIZATION-1", token, 16),
                 "XDM-AUTHORIZATION-1 data was wrong length");
    EXPECT_STREQ(x11_verify_auth(0, -1, xdm.c, "XDM-AUTHORIZATION-1", token, 24),
                 "cannot do XDM-AUTHORIZATION-1 without remote address data");
    EXPECT_STREQ(x11_verify_auth(0x0a000001, 4000, xdm.c, "XDM-AUTHORIZATION-1", token, 24),
                 "XDM-AUTHORIZATION-1 data failed check");
}

// Builds the fixed 12 bytes that open an X client's set-up: the byte order mark, the version, and
// the lengths of the authorisation name and data without their padding. Bytes 1, 10 and 11 are
// unused and stay zero.
std::string x_header(char order, int namelen, int datalen) {
    std::string h(12, '\0');
    h[0] = order;
    auto put = [&](int at, int v) {
        // 'B' puts the high byte first, so a length of 18 is 0x00, 0x12; with 'l' it is 0x12,
        // 0x00.
        if (order == 'B') {
            h[at] = char(v >> 8);
            h[at + 1] = char(v & 0xff);
        } else {
            h[at] = char(v & 0xff);
            h[at + 1] = char(v >> 8);
        }
    };
    put(2, 11);  // protocol 11.0
    put(4, 0);
    put(6, namelen);
    put(8, datalen);
    return h;
}

std::string padded(const std::string& s) {
    // Pads to a multiple of four: 18 characters get 2 zeros. The outer % 4 turns 4 into 0, so that
    // 16 characters get none.
    return s + std::string((4 - s.size() % 4) % 4, '\0');
}

// The reader's buffers are not freed with this struct: each test calls x11_setup_free when it has
// finished with the name and data.
struct SetupResult {
    bool complete = false;
    int used = 0;
    X11SetupReader r;
};

// Runs the stream through a fresh reader until the set-up is complete or the bytes run out. The
// piece must not be 0, or the loop would make no progress.
void feed_setup(SetupResult& out, const std::string& stream, size_t piece) {
    x11_setup_init(&out.r);
    size_t at = 0;
    while (at < stream.size() && !out.complete) {
        size_t n = std::min(piece, stream.size() - at);
        int used = x11_setup_feed(&out.r, reinterpret_cast<const unsigned char*>(stream.data() + at), int(n),
                                  &out.complete);
        out.used += used;
        // Moves on by the whole piece, not by the bytes used; the reader may leave bytes over in
        // the piece that completes the set-up, and the loop ends there.
        at += n;
    }
}

TEST(X11Auth, SetupCheckedInAnyCuts) {
    Cookie mit(1);
    const std::string cookie(reinterpret_cast<const char*>(mit.c->fakedata), 16);
    for (char order : {'l', 'B'}) {
        // 12 bytes of header, 20 of padded name and 16 of cookie make 48. Pieces of 4 end on field
        // boundaries, pieces of 5 straddle them, and 1000 delivers "rest" in the same call, which
        // must not be counted as used.
        std::string setup = x_header(order, 18, 16) + padded("MIT-MAGIC-COOKIE-1") + cookie;
        for (size_t piece : {size_t(1), size_t(4), size_t(5), size_t(1000)}) {
            SCOPED_TRACE(std::string("order ") + order + ", pieces of " + std::to_string(piece));
            SetupResult s;
            feed_setup(s, setup + "rest", piece);
            ASSERT_TRUE(s.complete);
            EXPECT_EQ(s.used, int(setup.size()));
            EXPECT_STREQ(s.r.name, "MIT-MAGIC-COOKIE-1");
            EXPECT_EQ(x11_verify_auth(0, -1, mit.c, s.r.name, s.r.data, s.r.datalen), nullptr);

            // Accepted: the X server sees the client's header with no
            // authorisation.
            int n = 0;
            unsigned char* to_server = x11_rewritten_setup(&s.r, mit.c, &n);
            std::string expected = x_header(order, 0, 0);
            // The length is given explicitly because the header contains zero bytes. The client's
            // byte order has to be kept, since the rest of its stream uses it.
            EXPECT_EQ(std::string(reinterpret_cast<char*>(to_server), size_t(n)), expected);
            safe_free(to_server);
            x11_setup_free(&s.r);
        }
    }
}

TEST(X11Auth, FailureReply) {
    Cookie mit(1);
    for (char order : {'l', 'B'}) {
        SCOPED_TRACE(order);
        // The header states 15 bytes of data but 16 are sent, so the reader must skip the padding
        // and still report 15, which is the wrong length for the cookie.
        std::string setup = x_header(order, 18, 15) + padded("MIT-MAGIC-COOKIE-1") + padded(std::string(15, 'x'));
        SetupResult s;
        feed_setup(s, setup, 7);
        ASSERT_TRUE(s.complete);
        const char* reason = x11_verify_auth(0, -1, mit.c, s.r.name, s.r.data, s.r.datalen);
        ASSERT_STREQ(reason, "MIT-MAGIC-COOKIE-1 data was wrong length");
        int n = 0;
        unsigned char* reply = x11_failure_reply(&s.r, reason, &n);
        const std::string text = "ZeZAD X11 proxy: MIT-MAGIC-COOKIE-1 data was wrong length";
        // The text has 57 characters, so pad is 60 / 4 * 4 = 60, the reply 68 bytes long and its
        // length field 15.
        const int pad = int((text.size() + 3) / 4 * 4);
        ASSERT_EQ(n, 8 + pad);
        EXPECT_EQ(reply[0], 0);
        // The reason's length has a single byte; the padded length at 6 counts units of four bytes
        // after the 8-byte header, in the client's byte order.
        EXPECT_EQ(reply[1], text.size());
        // The reply repeats the protocol version from bytes 2 to 5 of the client's header.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(reply + 2), 4), setup.substr(2, 4));
        int words = order == 'B' ? (reply[6] << 8) | reply[7] : (reply[7] << 8) | reply[6];
        EXPECT_EQ(words, pad / 4);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(reply + 8), text.size()), text);
        for (int i = 8 + int(text.size()); i < n; i++)
            EXPECT_EQ(reply[i], 0);
        safe_free(reply);
        x11_setup_free(&s.r);
    }
    // The wrong cookie's text, as the client reads it.
    std::string setup = x_header('l', 18, 16) + padded("MIT-MAGIC-COOKIE-1") + std::string(16, 'y');
    SetupResult s;
    feed_setup(s, setup, 100);
    const char* reason = x11_verify_auth(0, -1, mit.c, s.r.name, s.r.data, s.r.datalen);
    int n = 0;
    unsigned char* reply = x11_failure_reply(&s.r, reason, &n);
    // reply[1] limits the text to the reason itself, leaving out the padding.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply + 8), reply[1]),
              "ZeZAD X11 proxy: MIT-MAGIC-COOKIE-1 data did not match");
    safe_free(reply);
    x11_setup_free(&s.r);
}

TEST(X11Auth, LongestSetupIsBounded) {
    // Names and data of the largest sizes the 16-bit fields allow.
    std::string setup = x_header('B', 65535, 65535) + std::string(65536, 'n') + std::string(65536, 'd');
    SetupResult s;
    // The stream has 12 + 2 * 65536 = 131084 bytes and arrives as 60000, 60000 and 11084, so both
    // name and data are spread over several calls.
    feed_setup(s, setup, 60000);
    ASSERT_TRUE(s.complete);
    EXPECT_EQ(s.used, int(setup.size()));
    // The padding byte here is also an 'n', so this length shows that the name is ended at its
    // stated size and not after the padding.
    EXPECT_EQ(std::strlen(s.r.name), 65535u);
    x11_setup_free(&s.r);
}

}  // namespace
