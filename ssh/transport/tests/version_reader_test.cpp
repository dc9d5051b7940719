// The server identification line reader and the version comparison.
#include "transport/ssh_version.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Outcome of one stream. If no line was completed, consumed stays 0 and both strings stay empty.
struct ReadResult {
    bool complete;
    size_t consumed;  // bytes fed until the line was complete
    std::string line;
    std::string version;
};

// Feeds single bytes, as the reader may get them from the network in any division, and stops at
// the first byte that completes the line.
ReadResult read_line(const std::string& stream) {
    VersionLineReader r;
    version_reader_init(&r);
    ReadResult res{false, 0, "", ""};
    for (size_t i = 0; i < stream.size(); i++) {
        if (version_reader_feed(&r, (unsigned char)stream[i])) {
            res.complete = true;
            res.consumed = i + 1;
            // Both texts are copied before version_reader_free, since they are held by the reader.
            res.line = r.vstring;
            res.version = r.version;
            break;
        }
    }
    version_reader_free(&r);
    return res;
}

TEST(VersionReader, FindsTheIdentificationLine) {
    // The prefix "SSH-" may start anywhere in a line, and a failed match must be able to start
    // again inside itself, as in "SSSH-" and "SSHSSH-". Text before the prefix is dropped, and the
    // first match wins. The version is cut to nine characters, while the line keeps all of them.
    struct Case {
        const char* stream;
        const char* line;
        const char* version;
    } cases[] = {
        {"SSH-2.0-OpenSSH_9.2\r\n", "SSH-2.0-OpenSSH_9.2", "2.0"},
        {"Welcome to the host\r\nNo SSH here\r\nSSH-2.0-x\n", "SSH-2.0-x", "2.0"},
        {"SSH without dash\r\nSSH-1.99-Cisco-1.25\n", "SSH-1.99-Cisco-1.25", "1.99"},
        {"SSSH-2.0-srv\n", "SSH-2.0-srv", "2.0"},
        {"SSHSSH-1.5-old\r\n", "SSH-1.5-old", "1.5"},
        {"xxSSH-2.0-a b c\r\nSSH-1.5-ignored\r\n", "SSH-2.0-a b c", "2.0"},
        {"SSH-12345678901-long\n", "SSH-12345678901-long", "123456789"},
        {"SSH-2.0-\n", "SSH-2.0-", "2.0"},
        {"SSH-2.0-with-more-dashes\r\n", "SSH-2.0-with-more-dashes", "2.0"},
    };
    for (const Case& c : cases) {
        ReadResult r = read_line(c.stream);
        ASSERT_TRUE(r.complete) << c.stream;
        EXPECT_EQ(c.line, r.line) << c.stream;
        EXPECT_EQ(c.version, r.version) << c.stream;
    }
}

TEST(VersionReader, StopsAtTheEndOfTheLine) {
    // What follows the line feed belongs to the packet layer.
    std::string s = "SSH-2.0-srv\r\n\x00\x00\x01\x0c";
    // The text has 11 characters, and the carriage return and line feed make 13.
    EXPECT_EQ(13u, read_line(std::string(s.data(), s.size())).consumed);
}

TEST(VersionReader, WaitsForTheLine) {
    EXPECT_FALSE(read_line("no identification\r\n").complete);
    EXPECT_FALSE(read_line("SSH-2.0").complete);   // no second dash yet
    EXPECT_FALSE(read_line("SSH-2.0-abc").complete);  // no line feed yet
}

TEST(VersionReader, LongLinesAreBounded) {
    std::string s = "SSH-2.0-" + std::string(100000, 'x') + "\r\n";
    ReadResult r = read_line(s);
    ASSERT_TRUE(r.complete);
    // The stored line stops growing at the limit, but reading goes on to the line feed; otherwise
    // the remaining x's would be taken for packet data.
    EXPECT_EQ((size_t)SSH_VERSION_LINE_MAX, r.line.size());
    EXPECT_EQ(s.size(), r.consumed);
}

TEST(VersionCompare, MajorThenMinor) {
    // The parts compare as numbers and not as text, so 1.10 is above 1.9 and 10.1 above 9.9. A
    // part that is missing counts as zero, which makes "1" equal to "1.0" and an empty version
    // equal to "0.0".
    struct Case {
        const char* a;
        const char* b;
        int result;
    } cases[] = {
        {"2.0", "2.0", 0},   {"1.99", "2.0", -1}, {"1.99", "1.99", 0}, {"1.5", "1.99", -1},
        {"2.0", "1.99", 1},  {"1.3", "1.5", -1},  {"1", "1.0", 0},     {"", "0.0", 0},
        {"10.1", "9.9", 1},  {"1.10", "1.9", 1},  {"123456789", "2.0", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, ssh_version_compare(c.a, c.b)) << c.a << " vs " << c.b;
}

}  // namespace
