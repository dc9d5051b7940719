// A bounded fuzz loop over the packet readers, the key exchange parsers and
// the decompressor, and over user authentication and the connection layer
// past the key exchange: valid inputs, mutated for a fixed time, must never
// crash or read outside their buffers (the native build runs this under
// AddressSanitizer). The same inputs drive the libFuzzer target.
#include "fuzz/mutation_fuzz.h"
#include "transport_fuzz.h"

using namespace brisca_test;
using namespace zor_fuzz;

namespace {

TEST(TransportFuzz, SeedsRunClean) {
    for (const std::string& s : fuzz_seeds())
        fuzz_transport_one((const uint8_t*)s.data(), s.size());
}

TEST(TransportFuzz, MutatedInputsForABoundedTime) {
    long runs = run_mutation_loop(fuzz_seeds(), 0x9e3779b9u, fuzz_transport_one);
    RecordProperty("runs", (int)runs);
    EXPECT_GT(runs, 10);
}

// ------------------------------------------------------------ connection

void run_conn_seed(const std::string& s, const std::function<void(ConnFuzzSession&)>& inspect) {
    ASSERT_GE(s.size(), 3u);
    fuzz_conn_one((const uint8_t*)s.data() + 1, s.size() - 1, s[0] == 7, inspect);
}

// The seeds are worth mutating only if they get where they were written to
// go: every one past authentication or to its deliberate end, without a
// protocol error on the way.
TEST(ConnFuzz, SeedsReachTheirEnd) {
    std::vector<std::string> seeds = conn_fuzz_seeds();
    ASSERT_EQ(7u, seeds.size());
    struct Expect {
        const char* event;  // logged on the way
        bool closed;        // the connection ended
        const char* fatal;  // the one fatal error, or null
    } expect[] = {
        {"All channels closed. Disconnecting", true, nullptr},
        {"All channels closed. Disconnecting", true, nullptr},
        {"All channels closed. Disconnecting", true, nullptr},
        {"Access granted", false, nullptr},
        {"Sent password", true, "Strange packet received during authentication: type 60"},
        {"All channels closed. Disconnecting", true, nullptr},
        {"All channels closed. Disconnecting", true, nullptr},
    };
    for (size_t i = 0; i < seeds.size(); i++) {
        run_conn_seed(seeds[i], [&](ConnFuzzSession& f) {
            Recorder& r = f.s->rec;
            EXPECT_TRUE(r.has_event(expect[i].event)) << i << "\n" << r.all_events();
            EXPECT_EQ(expect[i].closed, f.s->ssh->state == SSH_STATE_CLOSED) << i << "\n" << r.all_events();
            if (expect[i].fatal)
                EXPECT_EQ(std::vector<std::string>{expect[i].fatal}, r.fatals) << i;
            else
                EXPECT_TRUE(r.fatals.empty()) << i << ": " << (r.fatals.empty() ? "" : r.fatals[0]);
        });
    }
}

// The set-up seed reaches every kind of channel the server may open.
TEST(ConnFuzz, ForwardingSeedOpensEveryKindOfChannel) {
    run_conn_seed(conn_fuzz_seeds()[5], [](ConnFuzzSession& f) {
        Recorder& r = f.s->rec;
        for (const char* e : {"X11 forwarding enabled", "Remote port forwarding enabled",
                              "Received remote port open request for 127.0.0.1:22", "Forwarded port opened successfully",
                              "Forwarded X11 connection terminated", "Opening forwarded connection to 127.0.0.1:80",
                              "Opening forwarded connection to localhost:80",
                              "Forwarded connection refused by server"})
            EXPECT_TRUE(r.has_event(e)) << e << "\n" << r.all_events();
        // The X client showed the right cookie: its requests reached the
        // display, as did the bytes for the forwarded port.
        std::string sent;
        for (auto& e : f.ws.sockets)
            sent += e.second.sent;
        for (const char* e : {"x11 requests", "held while the display is slow", "to the port",
                              "held while the port is slow"})
            EXPECT_NE(std::string::npos, sent.find(e)) << e;
        // The X client with the wrong cookie was told why.
        EXPECT_NE(std::string::npos, f.run.sent.find("wrong authentication protocol attempted"));
    });
}

// Inputs the libFuzzer target found, as it found them.
TEST(ConnFuzz, FoundInputsRunClean) {
    struct Found {
        const char* what;
        std::string input;
        const char* fatal;  // the error the connection ends with, or null
    } found[] = {
        // Keyboard-interactive prompts counted in the billions: answered
        // one by one, without end, the answer growing.
        {"prompt count", std::string(
            "\x06\x89\x00\x1b\x00\x00\x00\x18\x06\x06\x00\x00\x00\x0c\x73\x73\x68\x2d\x75\x73\x65\x72\x61\x75"
            "\x74\x68\x00\x00\x00\x00\x00\x00\x2b\x00\x00\x00\x28\x04\x33\x00\x00\x00\x1d\x6b\x65\x79\x62\x6f"
            "\x61\x72\x64\x2d\x69\x6e\x74\x65\x72\x61\x63\x74\x69\x76\x65\x2c\x70\x61\x73\x73\x77\x6f\x72\x64"
            "\x00\x00\x00\x00\x00\x43\x00\x00\x00\x40\x05\x3c\x00\x00\x00\x04\x6e\x61\x6d\x65\x00\x00\x00\x10"
            "\x00\x00\x00\x00\x00\x00\x00\xd8\x23\x00\x00\x00\x20\x04\x50\x00\x00\x00\x15\x6b\x65\x65\x70\x61"
            "\x6c\x69\x76\x65\x40\x6f\x70\x65\x6e\x73\x73\x68\x2e\x63\x6f\x6d\x01\x00\x00\x00\x00\x32\x00\x00"
            "\x00\x30\x09\x62\x00\x00\x01\x00\x00\x00\x00\x0b\x65\x78\x69\x74\x2d\x73\x69\x67\x6e\x61\x6c\x00"
            "\x00\x00\x00\x04\x54\x45\x52\x4d\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
            "\x00\x00\x23\x00\x00\x00\x20\x06\x62\x00\x00\x01\x00\x00\x00\x00\x0b\x65\x78\x69\x74\x2d\x73\x74"
            "\x61\x74\x75\x73\x01\x00\x00\x00\x03\x00\x00\x00\x00\x00\x00\x13\x00\x00\x00\x10\x0a\x60\x00\x00"
            "\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x13\x00\x00\x00\x10\x0a\x61\x00\x00\x01\x00\x00"
            "\x00\x00\x00\x00\x00\x00\x00\x00\x00", 273),
         "Server sent a keyboard-interactive request of 1701146721 prompts in 21 bytes"},
        // A SOCKS client still reading its request when the connection is
        // freed: it leaked, and would have called back into the freed
        // connection.
        {"SOCKS client", std::string(
            "\x07\xc0\x00\x84\x65\x61\x72\x6c\x79\x1b\x00\x00\x00\x18\x06\x5b\x00\x00\x01\x00\x00\x00\x00\x09"
            "\x00\x00\x00\x04\x00\x00\x80\x00\x00\x00\x00\x00\x00\x00\x0b\x00\x00\x00\x08\x06\x52\x00\x00\x00"
            "\x00\x00\x00\x0b\x00\x00\x00\x08\x06\x51\x80\x00\x00\x00\x00\x88\xfd\x5f\x00\x60\x62\x00\x00\x00"
            "\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x13\x00\x00\x00\x10\x0a\x63\x00\x00\x01\x00"
            "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xfa\x7f\x00\x00\x23\x38\x06\x5e\x00\x00\x01\x00\x00\x00"
            "\x23\x28\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64"
            "\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64"
            "\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64"
            "\x64\x64\x64\x26\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x7f\x64\x64\x64\x64\x64\x64\x64\x64"
            "\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\xb5\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64"
            "\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64"
            "\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64\x64"
            "\x64\x64\x64\x64\x64\x64\x64", 295),
         nullptr},
    };
    for (const Found& f : found) {
        run_conn_seed(f.input, [&](ConnFuzzSession& s) {
            if (f.fatal) {
                EXPECT_EQ(std::vector<std::string>{f.fatal}, s.s->rec.fatals) << f.what;
            }
        });
    }
}

TEST(ConnFuzz, MutatedInputsForABoundedTime) {
    long runs = run_mutation_loop(conn_fuzz_seeds(), 0x85ebca6bu, fuzz_transport_one, nullptr, 3);
    RecordProperty("runs", (int)runs);
    EXPECT_GT(runs, 10);
}

}  // namespace
