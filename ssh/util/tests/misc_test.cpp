/*
 * Checks the small helpers: Base64 encoding, string building, allocation failure and the calls
 * forwarded to a front end. Several tests plug in callbacks of their own to observe behaviour from
 * outside: formatters that record the buffer sizes they are offered, a fatal handler that throws,
 * and a host that stores the texts it receives. The record of sizes is shared, so it is cleared
 * before each formatting call. The fatal handler and the host outlive a test, so the tests that
 * replace them put the previous ones back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "util/frontend.h"
#include "util/misc.h"

namespace {

// Passes three bytes at a time and the true length, 1 or 2, for a shorter last group. "foob" goes
// in as "foo" and "b" and comes out as "Zm9v" and "Yg==".
std::string b64(const std::string& in)
{
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        char q[4];
        int n = static_cast<int>(in.size() - i < 3 ? in.size() - i : 3);
        base64_encode_triplet(reinterpret_cast<const unsigned char*>(in.data() + i), n, q);
        out.append(q, 4);
    }
    return out;
}

TEST(Base64, Rfc4648Vectors)
{
    const char* cases[][2] = {
        {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},  {"foobar", "Zm9vYmFy"},
        {"M", "TQ=="},         {"Ma", "TWE="},         {"user:pass", "dXNlcjpwYXNz"},
    };
    for (auto& c : cases)
        EXPECT_EQ(b64(c[0]), c[1]) << c[0];
}

TEST(Base64, AllByteValuesUseTheStandardAlphabet)
{
    // These 24 bits split into the six-bit values 62, 63, 62, 63, the last two places of the
    // alphabet.
    unsigned char d[3] = {0xfb, 0xff, 0xbf};
    char q[5] = {0};
    base64_encode_triplet(d, 3, q);
    EXPECT_STREQ(q, "+/+/");
    // The output is exactly four characters: the byte after stays untouched.
    char guard[6] = "#####";
    base64_encode_triplet(d, 1, guard);
    EXPECT_STREQ(guard, "+w==#");
}

TEST(Strings, DupHelpers)
{
    EXPECT_EQ(dup_string(nullptr), nullptr);
    char* s = dup_string("abc");
    EXPECT_STREQ(s, "abc");
    safe_free(s);

    // The list ends at a null pointer. The cast matters because a variadic call does not convert a
    // plain null constant to a pointer.
    char* c = dup_concat("only", (const char*)nullptr);
    EXPECT_STREQ(c, "only");
    safe_free(c);
    c = dup_concat("a", "", "bc", "d", (const char*)nullptr);
    EXPECT_STREQ(c, "abcd");
    safe_free(c);

    char* p = dup_printf("%s-%d-%05.1f", "x", -42, 3.5);
    EXPECT_STREQ(p, "x--42-003.5");
    safe_free(p);
}

// A formatter that, like old C runtimes, only reports overflow (-1) and
// records the buffer sizes it was offered.
std::vector<size_t> offered;
int overflow_only_formatter(char* buf, size_t size, const char* fmt, va_list ap)
{
    offered.push_back(size);
    int n = std::vsnprintf(buf, size, fmt, ap);
    // A length equal to size is an overflow too, since the terminating zero needs a byte.
    return n >= 0 && static_cast<size_t>(n) < size ? n : -1;
}
// Returns the full length needed even when the text was cut, so the caller can size its next
// buffer exactly.
int counting_formatter(char* buf, size_t size, const char* fmt, va_list ap)
{
    offered.push_back(size);
    return std::vsnprintf(buf, size, fmt, ap);
}

char* call_using(BoundedFormatter f, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    char* r = dup_vprintf_using(f, fmt, ap);
    va_end(ap);
    return r;
}

TEST(Strings, VprintfGrowthAtTheBufferBoundary)
{
    std::string s511(511, 'a'), s512(512, 'b'), s2000(2000, 'c');

    offered.clear();
    // 511 characters and the terminating zero just fill the first buffer of 512.
    char* r = call_using(counting_formatter, "%s", s511.c_str());
    EXPECT_EQ(r, s511);
    EXPECT_EQ(offered, (std::vector<size_t>{512}));
    safe_free(r);

    offered.clear();
    r = call_using(counting_formatter, "%s", s512.c_str());
    EXPECT_EQ(r, s512);
    EXPECT_EQ(offered, (std::vector<size_t>{512, 513}));
    safe_free(r);

    // The argument list is consumed again on every attempt: without a fresh
    // copy per attempt the later attempts read garbage.
    offered.clear();
    // The text has 2002 characters and needs 2003 bytes, so 512, 1024 and 1536 are refused and
    // 2048 is enough.
    r = call_using(overflow_only_formatter, "%s|%d", s2000.c_str(), 7);
    EXPECT_EQ(r, s2000 + "|7");
    EXPECT_EQ(offered, (std::vector<size_t>{512, 1024, 1536, 2048}));
    safe_free(r);

    offered.clear();
    r = call_using(overflow_only_formatter, "%s", s512.c_str());
    EXPECT_EQ(r, s512);
    EXPECT_EQ(offered, (std::vector<size_t>{512, 1024}));
    safe_free(r);
}

struct Fatal : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Throwing leaves the failed allocation without returning to it, and the test can catch the text.
void throwing_handler(const char* text)
{
    throw Fatal(text);
}

TEST(Memory, ExhaustionEndsInTheFatalHandler)
{
    FatalErrorHandler old = fatal_error_set_handler(throwing_handler);
    try {
        // The product of count and size does not fit in size_t.
        safe_malloc_array(SIZE_MAX / 2, 4);
        ADD_FAILURE() << "no fatal error";
    } catch (const Fatal& f) {
        EXPECT_STREQ(f.what(), "Out of memory!");
    }
    fatal_error_set_handler(old);

    void* p = safe_realloc(nullptr, 10);  // null block: fresh allocation
    std::memset(p, 1, 10);
    // Growing must keep the old contents; byte 9 is the last one written before.
    p = safe_realloc(p, 100000);
    EXPECT_EQ(static_cast<unsigned char*>(p)[9], 1);
    safe_free(p);
    safe_free(nullptr);
}

TEST(FrontEnd, EntriesForwardOnlyWithASessionAndAHost)
{
    // Static, because a lambda that becomes a plain function pointer cannot capture locals.
    static std::string logged;
    static std::string fatal_text;
    FrontEndOps ops{};
    ops.log_event = [](void*, const char* t) { logged += t; };
    ops.fatal = [](void*, const char* t) { fatal_text = t; };
    ops.ask_log_file_action = [](void*, const char*) { return 2; };

    int session = 0;
    session_log_event(&session, "lost");  // no host installed
    const FrontEndOps* prev = frontend_install(&ops);
    session_log_event(nullptr, "lost");
    session_log_event(&session, "kept");
    EXPECT_EQ(logged, "kept");
    EXPECT_EQ(session_ask_log_file_action(&session, "f"), 2);
    EXPECT_EQ(session_prompt(&session, "p", nullptr, 0, 0), 0);  // slot not given

    std::string longtext(300, 'x');
    // The formatted message is expected to be cut to 200 characters.
    session_fatal_printf(&session, "%s", longtext.c_str());
    EXPECT_EQ(fatal_text, std::string(200, 'x'));
    frontend_install(prev);
}

}  // namespace
