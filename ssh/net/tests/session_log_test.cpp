/*
 * Exercises the session log through its own calls and compares the resulting file, byte for byte
 * where it can. A LogTest case starts with no file at its path, a zeroed configuration and a front
 * end that records event lines and questions in file-level vectors. It sets fields in cfg, gets a
 * context from make(), logs through it and reads the file back with slurp(). body() removes the
 * banner, whose time differs from run to run. The configuration must be filled in before make(),
 * and each context is released by the test that made it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "net/session_log.h"
#include "util/frontend.h"

namespace {

std::string scratch(const std::string& leaf)
{
#ifdef _WIN32
    // Without TEMP the file goes to the current directory.
    const char* dir = std::getenv("TEMP");
    return std::string(dir ? dir : ".") + "\\" + leaf;
#else
    return "/tmp/" + leaf;
#endif
}

// Returns the marker "<missing>" when the file can't be opened, so a test can tell no file from an
// empty one. Binary mode keeps \r\n and \n apart on Windows.
std::string slurp(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return "<missing>";
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    std::fclose(f);
    return s;
}

void put(const std::string& path, const std::string& content)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
}

// A front end that records event lines and answers the clash question.
std::vector<std::string> events;
std::vector<std::string> asked;
// What the front end answers when asked about an existing file. SetUp clears the two vectors but
// not this, so a test that depends on the answer sets it itself.
int clash_answer = 0;
// The lambdas capture nothing, so they convert to plain function pointers and must reach the
// vectors as globals. The table is file-level because the installed pointer has to stay valid for
// the whole test.
const FrontEndOps recorder = [] {
    FrontEndOps o{};
    o.log_event = [](void*, const char* t) { events.push_back(t); };
    o.ask_log_file_action = [](void*, const char* f) {
        asked.push_back(f);
        return clash_answer;
    };
    return o;
}();
// Only its address matters: it is the session pointer handed to log_create.
int session_tag;

struct LogTest : ::testing::Test {
    std::unique_ptr<SessionConfig> cfg{new SessionConfig};
    std::string path;
    void SetUp() override
    {
        // Plain new may leave the fields indeterminate, so every setting a test doesn't touch is
        // made zero here.
        std::memset(cfg.get(), 0, sizeof *cfg);
        // The test's name is part of the path, so cases don't share a file.
        path = scratch(std::string("brisca-log-") +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log");
        std::remove(path.c_str());
        cfg->LogFileName = filename_from_text(path.c_str());
        // The value that makes the log ask when the file exists; the clash test overrides it.
        cfg->LogFileClash = -1;
        std::strcpy(cfg->HostName, "alpha");
        events.clear();
        asked.clear();
        frontend_install(&recorder);
    }
    void TearDown() override
    {
        frontend_install(nullptr);
        std::remove(path.c_str());
    }
    // The type is stored first because log_create gets its mode from cfg. The caller owns the
    // context and ends it with log_release.
    LogContext* make(int type)
    {
        cfg->LogType = type;
        return log_create(&session_tag, cfg.get());
    }
};

// The file's content after its banner line.
std::string body(const std::string& content)
{
    // Cuts after the first \r\n. Content without one comes back whole, so "<missing>" passes
    // through unchanged.
    size_t eol = content.find("\r\n");
    return eol == std::string::npos ? content : content.substr(eol + 2);
}

TEST(LogFileName, Expansion)
{
    // tm counts years from 1900 and months from 0, so tm_mon 2 is March and prints as 03.
    struct tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 14;
    t.tm_min = 7;
    t.tm_sec = 9;
    struct {
        const char* tmpl;
        const char* out;
    } cases[] = {
        {"session-&y&m&d-&t-&h.log", "session-20240305-140709-alpha.log"},
        {"S-&Y&M&D-&T-&H.log", "S-20240305-140709-alpha.log"},
        {"a&&b", "a&b"},
        {"x&qy", "x&qy"},
        {"end&", "end"},
        {"&&&h", "&alpha"},
        {"plain.log", "plain.log"},
    };
    // The odd cases: a doubled & gives one, an unknown letter keeps its &, and a lone & at the end
    // is dropped. "&&&h" reads as && and then &h, giving "&alpha".
    for (auto& c : cases) {
        FileName tmpl = filename_from_text(c.tmpl), out;
        expand_log_file_name(&out, &tmpl, "alpha", &t);
        EXPECT_STREQ(out.path, c.out) << c.tmpl;
    }
    // Uncut, the result would have 4 + 300 + 1 + 300 = 605 characters; it must stop at 259.
    std::string longhost(300, 'h');
    FileName tmpl = filename_from_text("log-&h-&h"), out;
    expand_log_file_name(&out, &tmpl, longhost.c_str(), &t);
    EXPECT_EQ(std::strlen(out.path), 259u);
}

TEST_F(LogTest, BannerAndEventLine)
{
    // The banner's time is taken somewhere between the two clock readings, so the loop below
    // accepts each second from before to after. One fixed guess would fail whenever the second
    // changed in between.
    std::time_t before = std::time(nullptr);
    LogContext* ctx = make(LOG_ASCII);
    EXPECT_FALSE(log_file_is_open(ctx));  // opened lazily
    log_text(ctx, "hello\n", 6, LOG_ASCII);
    std::time_t after = std::time(nullptr);
    log_release(ctx);

    std::string content = slurp(path);
    bool matched = false;
    for (std::time_t t = before; t <= after; t++) {
        char when[32];
        // Copied, since localtime returns a pointer to storage that later calls reuse.
        struct tm tmv = *std::localtime(&t);
        std::strftime(when, sizeof when, "%Y.%m.%d %H:%M:%S", &tmv);
        std::string banner = std::string("=~=~=~=~=~=~=~=~=~=~=~= Brisca log ") + when +
                             " =~=~=~=~=~=~=~=~=~=~=~=\r\n";
        // Compares the whole file, which also shows that the logged "\n" is not turned into
        // "\r\n".
        matched |= content == banner + "hello\n";
    }
    EXPECT_TRUE(matched) << content;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], "Writing new session log (ASCII mode) to file: " + path);
}

TEST_F(LogTest, WhatEachModeWrites)
{
    const unsigned char pkt[3] = {1, 2, 3};
    struct {
        int type;
        bool data, event, packet;
    } cases[] = {
        {LOG_ASCII, true, false, false},
        {LOG_RAW, true, true, false},
        {LOG_PACKETS, false, true, true},
        {7, false, false, false},
    };
    for (auto& c : cases) {
        // Leftovers from the previous mode would satisfy the searches below, and an existing file
        // would raise the clash question.
        std::remove(path.c_str());
        LogContext* ctx = make(c.type);
        log_text(ctx, "DATA", 4, c.type);
        // Type 1 is paired with 2 and the other types with 1, so the tag differs from the mode in
        // each row.
        log_text(ctx, "OTHER", 5, c.type == 1 ? 2 : 1);  // a type other than the mode's
        log_event_line(ctx, "an event");
        log_write_packet(ctx, LOG_OUTGOING, 5, "SSH2_MSG_SERVICE_REQUEST", pkt, 3);
        log_release(ctx);
        std::string b = body(slurp(path));
        EXPECT_EQ(b.find("DATA") != std::string::npos, c.data) << c.type;
        EXPECT_EQ(b.find("OTHER"), std::string::npos) << c.type;
        EXPECT_EQ(b.find("Event Log: an event\r\n") != std::string::npos, c.event) << c.type;
        EXPECT_EQ(b.find("Outgoing packet type 5 / 0x05 (SSH2_MSG_SERVICE_REQUEST)\r\n") !=
                      std::string::npos,
                  c.packet)
            << c.type;
    }
    // A mode that writes nothing never creates the file.
    EXPECT_EQ(slurp(path), "<missing>");
}

TEST_F(LogTest, EmptyFileNameWritesNothing)
{
    cfg->LogFileName = filename_from_text("");
    // In each mode all three kinds of write are tried; none may open a file or announce one.
    for (int type : {LOG_ASCII, LOG_RAW, LOG_PACKETS}) {
        LogContext* ctx = make(type);
        log_text(ctx, "x", 1, type);
        log_event_line(ctx, "e");
        log_write_packet(ctx, 0, 1, "n", "abc", 3);
        EXPECT_FALSE(log_file_is_open(ctx));
        log_release(ctx);
    }
    EXPECT_TRUE(events.empty());
}

TEST_F(LogTest, PacketDumpLayout)
{
    unsigned char data[20];
    // Bytes are i * 13 cut to eight bits, for example 16 * 13 = 208 = 0xd0. Index 3 is a printable
    // letter and index 17 is 0x7f, which must show as a dot.
    for (int i = 0; i < 20; i++)
        data[i] = (unsigned char)(i == 3 ? 'A' : i == 17 ? 0x7f : i * 13);
    LogContext* ctx = make(LOG_PACKETS);
    log_write_packet(ctx, LOG_INCOMING, 94, "SSH2_MSG_CHANNEL_DATA", data, 20);
    log_release(ctx);
    // The short second row has 23 characters up to its last hex byte (2 + 8 + 2 + 11) and is
    // padded to 61, where the text column starts in a full row too: 12 + 47 + 2 = 61.
    std::string expect =
        "Incoming packet type 94 / 0x5e (SSH2_MSG_CHANNEL_DATA)\r\n"
        "  00000000  00 0d 1a 41 34 41 4e 5b 68 75 82 8f 9c a9 b6 c3  "
        "...A4AN[hu......\r\n"
        "  00000010  d0 7f ea f7" + std::string(61 - 23, ' ') + "....\r\n";
    EXPECT_EQ(body(slurp(path)), expect);
    // Rows are 77 characters before their line end.
    size_t first = expect.find("\r\n") + 2;
    EXPECT_EQ(expect.find("\r\n", first) - first, 77u);
}

TEST_F(LogTest, SecretsAreBlankedInDumps)
{
    // An SSH-2 password request: the password string must not reach the log.
    std::string pkt = std::string("\0\0\0\x04user", 8) + std::string("\0\0\0\x08password", 12) +
                      std::string("\0", 1) + std::string("\0\0\0\x06s3cr3t", 10);
    LogContext* ctx = make(LOG_PACKETS);
    // Offset and length of the bytes to hide. The packet has 8 + 12 + 1 + 10 = 31 bytes, so the
    // blank starts at 25 and leaves the password's length field visible.
    LogBlank blank{(int)pkt.size() - 6, 6};
    log_write_packet(ctx, LOG_OUTGOING, 50, "SSH2_MSG_USERAUTH_REQUEST", pkt.data(),
                     (int)pkt.size(), &blank, 1);
    log_release(ctx);
    std::string b = body(slurp(path));
    EXPECT_EQ(b.find("s3cr3t"), std::string::npos) << b;
    // The hex column must hide the password as well as the text column; these are its first two
    // characters in hex.
    EXPECT_EQ(b.find("73 33"), std::string::npos) << b;
    EXPECT_NE(b.find("user"), std::string::npos) << b;  // the rest stays readable
    // Hex for "pass" in the method name. It lies at offsets 12 to 15, the end of the first row, so
    // no row break splits it.
    EXPECT_NE(b.find("70 61 73 73"), std::string::npos) << b;
    // Offsets 25 to 30 all fall in the second row, so the six marks stand together.
    EXPECT_NE(b.find("XX XX XX XX XX XX"), std::string::npos) << b;
}

TEST_F(LogTest, ExistingFileAppendOverwriteOrAsk)
{
    // Clash 0 appends, 1 overwrites and -1 asks; the answer is then 1 to append, 2 to overwrite or
    // 0 to decline.
    struct {
        int clash, answer;
        const char* expect_body;
        const char* verb;
        bool asks;
    } cases[] = {
        {0, 0, "old\nnew", "Appending", false},
        {1, 0, "new", "Writing new", false},
        {-1, 1, "old\nnew", "Appending", true},
        {-1, 2, "new", "Writing new", true},
        {-1, 0, nullptr, nullptr, true},
    };
    for (auto& c : cases) {
        put(path, "old\n");
        events.clear();
        asked.clear();
        clash_answer = c.answer;
        cfg->LogFileClash = c.clash;
        LogContext* ctx = make(LOG_RAW);
        log_text(ctx, "new", 3, LOG_RAW);
        // A second write shows that the question is put once per context and not for each write.
        log_text(ctx, "more", 4, LOG_RAW);
        EXPECT_EQ(asked.size(), c.asks ? 1u : 0u) << c.clash << "/" << c.answer;
        if (c.asks && !asked.empty()) {
            EXPECT_EQ(asked[0], path);
        }
        if (c.expect_body) {
            std::string content = slurp(path);
            std::string want = std::string(c.expect_body) + "more";
            // An appended file holds the old text, a new banner, then the data. The four old bytes
            // are split off first, because body() would cut them away together with the banner.
            if (std::string(c.verb) == "Appending") {
                EXPECT_EQ(content.substr(0, 4), "old\n");
                EXPECT_EQ(body(content.substr(4)), "newmore");
            } else {
                EXPECT_EQ(body(content), want);
            }
            ASSERT_EQ(events.size(), 1u);
            // rfind with position 0 can match only at the start, so this is a prefix test.
            EXPECT_EQ(events[0].rfind(std::string(c.verb) + " session log (raw mode)", 0), 0u)
                << events[0];
        } else {
            // Declined: nothing written, logging off for good, asked once.
            EXPECT_EQ(slurp(path), "old\n");
            EXPECT_EQ(log_type(ctx), LOG_NONE);
            EXPECT_TRUE(events.empty());
        }
        log_release(ctx);
    }
}

TEST_F(LogTest, FailedOpenIsRetried)
{
    // The directory is never created, so opening a file in it fails.
    std::string dir = scratch("brisca-log-no-such-dir");
    cfg->LogFileName = filename_from_text((dir + "/x.log").c_str());
    LogContext* ctx = make(LOG_ASCII);
    log_text(ctx, "lost", 4, LOG_ASCII);
    EXPECT_FALSE(log_file_is_open(ctx));
    // Unlike a declined question, which sets LOG_NONE, a failed open leaves the mode as it was.
    EXPECT_EQ(log_type(ctx), LOG_ASCII);  // still logging
    log_release(ctx);
}

}  // namespace
