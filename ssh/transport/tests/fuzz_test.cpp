// A bounded fuzz loop over the packet readers, the key exchange parsers and
// the decompressor, and over user authentication and the connection layer
// past the key exchange: valid inputs, mutated for a fixed time, must never
// crash or read outside their buffers (the native build runs this under
// AddressSanitizer). The same inputs drive the libFuzzer target.
#include "mutation_fuzz.h"
#include "transport_fuzz.h"

using namespace brisca_test;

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
                              "Forwarded connection refused by server"})
            EXPECT_TRUE(r.has_event(e)) << e << "\n" << r.all_events();
        // The X client showed the right cookie: its requests reached the
        // display, as did the bytes for the forwarded port.
        std::string sent;
        for (auto& e : f.ws.sockets)
            sent += e.second.sent;
        EXPECT_NE(std::string::npos, sent.find("x11 requests"));
        EXPECT_NE(std::string::npos, sent.find("to the port"));
    });
}

TEST(ConnFuzz, MutatedInputsForABoundedTime) {
    long runs = run_mutation_loop(conn_fuzz_seeds(), 0x85ebca6bu, fuzz_transport_one, 3);
    RecordProperty("runs", (int)runs);
    EXPECT_GT(runs, 10);
}

}  // namespace
