// The protocol code against a scripted server: packet layout, request ids,
// reply checks, malformed and hostile replies, and the transfer queues.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sftp/sftp.h"
#include "sftp/tests/scripted_transport.h"
#include "util/misc.h"
#include "util/sorted_tree.h"

namespace {

// Runs the SFTP client functions against a ScriptedTransport and compares what they send, return
// and report with values written out by hand. A test usually makes a request, queues a reply
// carrying that request's id, receives the packet and passes it to the reply function that matches
// the request. Replies must be queued before the client reads, because the transport fails a read
// it has too few bytes for instead of waiting. The transfer tests use the same path through an
// SftpTransfer, which sends several requests at once and has to cope with replies in another
// order. be32 spells wire integers for expected packets and for replies that the packet writer
// could not produce.
std::string be32(uint32_t v)
{
    // The brace list makes a string of exactly four chars, so zero bytes are kept: be32(26) is 00
    // 00 00 1a. A string built from a char pointer would stop at the first zero.
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// Builds a handle as if a server had returned it. It lives on the heap because sftp_close_request
// or sftp_free_handle disposes of it, so a test uses one of the two and not both. The length comes
// from strlen, so the bytes cannot contain a zero.
SftpHandle* make_handle(const char* bytes)
{
    SftpHandle* h = static_cast<SftpHandle*>(safe_malloc(sizeof(SftpHandle)));
    h->bytes = dup_string(bytes);
    h->length = int(std::strlen(bytes));
    return h;
}

TEST(Uint64, DecimalCarryAndCompare)
{
    // The longest value, 18446744073709551615, takes 20 digits and a terminator.
    char text[32];
    // The cases sit around the border between the two 32-bit halves. For example {9, 0xffffffff}
    // is 9 * 4294967296 + 4294967295 = 42949672959, which comes out wrong if the halves are
    // printed separately or the remainder of the high half is lost.
    struct {
        uint32_t high, low;
        const char* decimal;
    } cases[] = {
        {0, 0, "0"},
        {0, 7, "7"},
        {1, 0, "4294967296"},
        {0, 0xffffffffu, "4294967295"},
        {9, 0xffffffffu, "42949672959"},
        {0x7fffffffu, 0xffffffffu, "9223372036854775807"},
        {0xffffffffu, 0xffffffffu, "18446744073709551615"},
        {0x12345678u, 0x9abcdef0u, "1311768467463790320"},
    };
    for (auto& c : cases) {
        uint64_decimal(uint64_make(c.high, c.low), text);
        EXPECT_STREQ(text, c.decimal);
    }
    // 0xfffffff0 + 0x20 is 0x100000010: the low half wraps to 0x10 and the carry makes the high
    // half 1.
    Uint64 v = uint64_add32(uint64_make(0, 0xfffffff0u), 0x20);
    EXPECT_EQ(v.high, 1u);
    EXPECT_EQ(v.low, 0x10u);
    // The high halves decide first, so 1:0 is greater although its low half is the smaller one.
    EXPECT_EQ(uint64_compare(uint64_make(1, 0), uint64_make(0, 0xffffffffu)), 1);
    // Fails if the halves are compared as signed numbers, where 0x80000000 would be negative.
    EXPECT_EQ(uint64_compare(uint64_make(0, 0x80000000u), uint64_make(0, 1)), 1);
    EXPECT_EQ(uint64_compare(uint64_make(3, 4), uint64_make(3, 4)), 0);
    EXPECT_EQ(uint64_compare(uint64_make(0, 5), uint64_make(2, 0)), -1);
}

TEST(SftpCodec, InitAcceptsVersionThreeOnly)
{
    {
        ScriptedTransport t;
        SftpPacket* v = sftp_packet_new(SSH_FXP_VERSION);
        sftp_put_uint32(v, 3);
        sftp_put_cstring(v, "ext@example");  // extension pairs are ignored
        sftp_put_cstring(v, "1");
        t.Reply(v);
        EXPECT_TRUE(sftp_init(&t));
        // INIT has no request id: length 5, type 1, version 3. The explicit size 9 is needed
        // because the literal starts with a zero byte.
        EXPECT_EQ(t.sent, std::string("\0\0\0\5\1\0\0\0\3", 9));
    }
    struct {
        std::string body;  // empty: no reply at all
        const char* error;
    } failures[] = {
        {std::string("\2") + be32(4), "remote protocol is more advanced than we support"},
        {std::string("\x65") + be32(0) + be32(0), "did not receive FXP_VERSION"},
        {"", "could not connect"},
    };
    for (auto& f : failures) {
        ScriptedTransport t;
        // ReplyBody with an empty string would still queue a length word of zero, which is a
        // different case from a server that sends nothing.
        if (!f.body.empty())
            t.ReplyBody(f.body);
        EXPECT_FALSE(sftp_init(&t));
        EXPECT_STREQ(sftp_error(&t), f.error);
        // Errors the client finds itself have code -1, while a STATUS reply leaves the server's
        // own code, as StatusCodesHaveTheirTexts checks.
        EXPECT_EQ(sftp_error_code(&t), -1);
    }
}

TEST(SftpCodec, RequestIdsTakeTheLowestFreeNumber)
{
    ScriptedTransport t;
    std::vector<SftpRequest*> reqs;
    for (int i = 0; i < 4; i++) {
        reqs.push_back(sftp_stat_request(&t, "/x"));
        // sftp_find_request accepts only requests marked pending, so without this the reply to 258
        // below would be refused.
        sftp_request_set_pending(reqs.back(), nullptr);
    }
    EXPECT_EQ(reqs[0]->id, 256u);
    EXPECT_EQ(reqs[3]->id, 259u);

    // Answer 258: then 256, 257 and 259 are outstanding and 258 is free again.
    t.ReplyStatus(258, SSH_FX_OK);
    SftpPacket* pkt = sftp_receive_packet(&t);
    SftpRequest* got = sftp_find_request(&t, pkt);
    ASSERT_EQ(got, reqs[2]);
    // Taking in the reply also retires the request, which is what frees id 258 for the next one.
    EXPECT_TRUE(sftp_simple_reply(&t, pkt, got));
    SftpRequest* next = sftp_stat_request(&t, "/y");
    EXPECT_EQ(next->id, 258u);
    // Three old requests and the new one: a request counts as outstanding from its creation,
    // before it is marked pending.
    EXPECT_EQ(sftp_outstanding_requests(&t), 4);
    sftp_free_requests(&t);

    // Ids belong to the transport, so another one starts at 256 again.
    ScriptedTransport fresh;
    SftpRequest* first = sftp_mkdir_request(&fresh, "/d");
    EXPECT_EQ(first->id, 256u);
}

TEST(SftpCodec, RequestsAreLaidOutAsTheProtocolSays)
{
    ScriptedTransport t;
    SftpHandle* h = make_handle("H1");
    sftp_read_request(&t, h, uint64_make(1, 2), 4096);
    sftp_open_request(&t, "/f", SSH_FXF_WRITE | SSH_FXF_CREAT | SSH_FXF_TRUNC);
    // The flags decide which fields go on the wire. Here only the permissions follow them, so the
    // zeroed fields are not sent.
    SftpAttrs a = {};
    a.flags = SSH_FILEXFER_ATTR_PERMISSIONS;
    a.permissions = 0755;
    sftp_setstat_request(&t, "/f", &a);
    sftp_close_request(&t, h);  // frees the handle

    ScriptedTransport::Sent s;
    ASSERT_TRUE(t.NextSent(&s));
    // The offset goes out as high half, then low half, and the count comes last. NextSent has
    // already removed the length word in front of the packet.
    EXPECT_EQ(s.body, std::string("\5") + be32(256) + be32(2) + "H1" + be32(1) + be32(2) + be32(4096));
    ASSERT_TRUE(t.NextSent(&s));
    // 26 is WRITE 2 + CREAT 8 + TRUNC 16. The final zero is an empty set of attribute flags, which
    // OPEN carries even when no attributes are given.
    EXPECT_EQ(s.body, std::string("\3") + be32(257) + be32(2) + "/f" + be32(26) + be32(0));
    ASSERT_TRUE(t.NextSent(&s));
    EXPECT_EQ(s.body, std::string("\x09") + be32(258) + be32(2) + "/f" + be32(4) + be32(0755));
    ASSERT_TRUE(t.NextSent(&s));
    EXPECT_EQ(s.body, std::string("\4") + be32(259) + be32(2) + "H1");
}

TEST(SftpCodec, StatusCodesHaveTheirTexts)
{
    // Indexed by status code. The last entry stands for code 9, one past the codes that have a
    // text of their own.
    const char* texts[] = {"unexpected OK response", "end of file", "no such file or directory",
                           "permission denied", "failure", "bad message", "no connection",
                           "connection lost", "operation unsupported", "unknown error code"};
    for (uint32_t code = 0; code < 10; code++) {
        ScriptedTransport t;
        SftpRequest* req = sftp_remove_request(&t, "/x");
        t.ReplyStatus(req->id, code);
        SftpPacket* pkt = sftp_await_reply(&t, req);
        ASSERT_NE(pkt, nullptr);
        // Code 0 is success for a simple request, yet its text is recorded as an error. The result
        // tells success from failure, not the error text.
        EXPECT_EQ(sftp_simple_reply(&t, pkt, req), code == 0);
        EXPECT_STREQ(sftp_error(&t), texts[code]);
        EXPECT_EQ(sftp_error_code(&t), int(code));
    }
}

TEST(SftpCodec, RepliesThatDoNotFitTheRequestFail)
{
    struct Case {
        const char* what;
        int request;  // 0 realpath, 1 open, 2 read of 8 bytes, 3 readdir, 4 stat, 5 remove
        // What follows the type byte and the request id in the reply body.
        std::string afterId;
        int type;
        const char* error;
    };
    // Most cases promise more than the packet holds. In "attributes cut short" the size takes both
    // words, 0 and 9, and nothing is left for the permissions the flags announce. In "extended
    // pairs cut short" the count says 2 but one pair follows. "a billion names" has a count that
    // four remaining bytes cannot back, so it must not be used to size anything before it is
    // checked.
    const Case cases[] = {
        {"realpath with two names", 0, be32(2), SSH_FXP_NAME, "REALPATH returned name count != 1\n"},
        {"realpath name past the end", 0, be32(1) + be32(100) + "abc", SSH_FXP_NAME,
         "REALPATH returned malformed FXP_NAME\n"},
        {"handle past the end", 1, be32(50) + "h", SSH_FXP_HANDLE, "OPEN returned malformed FXP_HANDLE\n"},
        {"more data than asked", 2, be32(9) + "123456789", SSH_FXP_DATA, "READ returned more bytes than requested"},
        {"data past the end", 2, be32(9) + "12", SSH_FXP_DATA, "READ returned malformed FXP_DATA"},
        {"a billion names", 3, be32(1000000000) + be32(0), SSH_FXP_NAME, "READDIR returned malformed FXP_NAME"},
        {"name without attributes", 3, be32(1) + be32(1) + "a" + be32(1) + "b" + be32(4), SSH_FXP_NAME,
         "READDIR returned malformed FXP_NAME"},
        {"wrong reply type", 4, be32(1) + "h", SSH_FXP_HANDLE, "expected FXP_STATUS packet"},
        {"OK where a handle is due", 1, be32(0), SSH_FXP_STATUS, "unexpected OK response"},
        {"attributes cut short", 4, be32(SSH_FILEXFER_ATTR_SIZE | SSH_FILEXFER_ATTR_PERMISSIONS) + be32(0) + be32(9),
         SSH_FXP_ATTRS, "STAT returned malformed FXP_ATTRS"},
        {"extended pairs cut short", 4, be32(SSH_FILEXFER_ATTR_EXTENDED) + be32(2) + be32(1) + "k" + be32(1) + "v",
         SSH_FXP_ATTRS, "STAT returned malformed FXP_ATTRS"},
        {"status without its code", 5, "", SSH_FXP_STATUS, "malformed FXP_STATUS packet"},
        {"status code cut short", 3, std::string(2, '\0'), SSH_FXP_STATUS, "malformed FXP_STATUS packet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedTransport t;
        SftpHandle* h = make_handle("h");
        SftpRequest* req = c.request == 0   ? sftp_realpath_request(&t, ".")
                           : c.request == 1 ? sftp_open_request(&t, "/f", 1)
                           : c.request == 2 ? sftp_read_request(&t, h, uint64_make(0, 0), 8)
                           : c.request == 3 ? sftp_readdir_request(&t, h)
                           : c.request == 4 ? sftp_stat_request(&t, "/f")
                                            : sftp_remove_request(&t, "/f");
        // The body is put together by hand so that inner lengths can disagree with the bytes
        // present. The request has to exist first, since the reply needs its id to get past
        // sftp_await_reply.
        t.ReplyBody(std::string(1, char(c.type)) + be32(req->id) + c.afterId);
        SftpPacket* pkt = sftp_await_reply(&t, req);
        ASSERT_NE(pkt, nullptr);
        // Exactly the size asked for in the read request; the nine bytes of "more data than asked"
        // would overrun it if they were copied before the check.
        char buf[8];
        SftpAttrs attrs;
        switch (c.request) {
        case 0:
            EXPECT_EQ(sftp_realpath_reply(&t, pkt, req), nullptr);
            break;
        case 1:
            EXPECT_EQ(sftp_open_reply(&t, pkt, req), nullptr);
            break;
        case 2:
            EXPECT_EQ(sftp_read_reply(&t, pkt, req, buf, 8), -1);
            break;
        case 3:
            EXPECT_EQ(sftp_readdir_reply(&t, pkt, req), nullptr);
            break;
        case 4:
            EXPECT_FALSE(sftp_stat_reply(&t, pkt, req, &attrs));
            break;
        default:
            EXPECT_FALSE(sftp_simple_reply(&t, pkt, req));
        }
        EXPECT_STREQ(sftp_error(&t), c.error);
        // Read and readdir requests only borrow the handle, so it is freed here whichever request
        // was made.
        sftp_free_handle(h);
    }
}

TEST(SftpCodec, UnknownAndUnsentIdsAreRefused)
{
    ScriptedTransport t;
    SftpRequest* req = sftp_stat_request(&t, "/a");
    // Not yet marked pending: a reply to it is not accepted.
    t.ReplyStatus(req->id, SSH_FX_OK);
    EXPECT_EQ(sftp_find_request(&t, sftp_receive_packet(&t)), nullptr);
    EXPECT_STREQ(sftp_error(&t), "request ID mismatch\n");
    sftp_request_set_pending(req, nullptr);
    t.ReplyStatus(999, SSH_FX_OK);
    EXPECT_EQ(sftp_find_request(&t, sftp_receive_packet(&t)), nullptr);
    EXPECT_STREQ(sftp_error(&t), "request ID mismatch\n");
    // A null packet is a valid argument, which is why the result of sftp_receive_packet can be
    // passed on without a check.
    EXPECT_EQ(sftp_find_request(&t, nullptr), nullptr);
    EXPECT_STREQ(sftp_error(&t), "did not receive a valid SFTP packet\n");
    // None of the refused packets used up the request: it still waits for its reply.
    EXPECT_EQ(sftp_outstanding_requests(&t), 1);
}

TEST(SftpCodec, OversizedPacketLengthBreaksTheStreamWithoutAllocating)
{
    ScriptedTransport t;
    SftpRequest* req = sftp_stat_request(&t, "/a");
    // Written to the stream directly, because ReplyBody would put the true length in front.
    t.incoming = be32(0xfffffff0u);  // would be a 4 GiB allocation
    t.ReplyStatus(req->id, SSH_FX_OK);
    EXPECT_EQ(sftp_await_reply(&t, req), nullptr);
    EXPECT_STREQ(sftp_error(&t), "did not receive a valid SFTP packet\n");
    EXPECT_TRUE(t.streamBroken);
    // The bytes after the bad length are not taken for a packet.
    EXPECT_EQ(sftp_receive_packet(&t), nullptr);
    // Only the length word was consumed. The second receive fails on the broken flag, although a
    // complete STATUS packet is waiting.
    EXPECT_EQ(t.readPos, 4u);

    ScriptedTransport edge;
    // The limit itself is still accepted, and it counts the type byte along with the rest of the
    // body.
    std::string body(SFTP_MAX_PACKET_LENGTH, 'x');
    body[0] = char(SSH_FXP_STATUS);
    edge.ReplyBody(body);
    SftpPacket* big = sftp_receive_packet(&edge);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->length, uint32_t(SFTP_MAX_PACKET_LENGTH));
    sftp_packet_free(big);
}

TEST(SftpCodec, TruncatedPacketBreaksTheStream)
{
    ScriptedTransport t;
    // Announces 20 bytes but supplies 4. The type stands in its own literal because a, b and c are
    // hex digits and would be read as part of the \x escape.
    t.incoming = be32(20) + "\x65" + "abc";
    EXPECT_EQ(sftp_receive_packet(&t), nullptr);
    EXPECT_TRUE(t.streamBroken);
}

TEST(SftpCodec, AttributesRoundTripAndExtendedPairsAreSkipped)
{
    SftpPacket* p = sftp_packet_new(SSH_FXP_ATTRS);
    sftp_put_uint32(p, 7);
    // Owner and group hold zeros and their flag is left out, so they do not travel.
    SftpAttrs a = {SSH_FILEXFER_ATTR_SIZE | SSH_FILEXFER_ATTR_PERMISSIONS | SSH_FILEXFER_ATTR_ACMODTIME |
                       SSH_FILEXFER_ATTR_EXTENDED,
                   1, 2, 0, 0, 0100644, 10, 20};
    // Writes the extended flag but not the pairs, so the caller must add the count and the strings
    // right after it.
    sftp_put_attrs(p, &a);
    sftp_put_uint32(p, 2);  // two extended pairs
    for (const char* s : {"a", "b", "cc", "dd"})
        sftp_put_cstring(p, s);
    // A marker behind the attributes: it is read back correctly only if skipping the pairs stops
    // at exactly the right byte.
    sftp_put_uint32(p, 0xabcdef01u);
    // The new packet has its own copy of the body, as p is freed before it is read. Reading starts
    // after the type byte, so the first integer is the id 7.
    SftpPacket* in = sftp_packet_from_body(p->data, p->length);
    sftp_packet_free(p);
    EXPECT_EQ(sftp_get_uint32(in), 7u);
    SftpAttrs b;
    EXPECT_TRUE(sftp_get_attrs(in, &b));
    EXPECT_EQ(b.flags, a.flags);
    EXPECT_EQ(b.sizeHigh, 1u);
    EXPECT_EQ(b.sizeLow, 2u);
    // b was not initialised, so this holds only because sftp_get_attrs clears the fields whose
    // flag is absent.
    EXPECT_EQ(b.uid, 0u);
    EXPECT_EQ(b.permissions, 0100644u);
    EXPECT_EQ(b.mtime, 20u);
    EXPECT_EQ(sftp_get_uint32(in), 0xabcdef01u);
    // Past the end: integers read as 0, strings are absent.
    EXPECT_EQ(sftp_get_uint32(in), 0u);
    uint32_t n;
    EXPECT_EQ(sftp_get_string(in, &n), nullptr);
    sftp_packet_free(in);

    // A count of pairs far beyond the packet stops at its end.
    SftpPacket* q = sftp_packet_new(SSH_FXP_ATTRS);
    sftp_put_uint32(q, SSH_FILEXFER_ATTR_EXTENDED);
    sftp_put_uint32(q, 0xffffffffu);
    sftp_put_cstring(q, "k");
    SftpPacket* in2 = sftp_packet_from_body(q->data, q->length);
    sftp_packet_free(q);
    EXPECT_FALSE(sftp_get_attrs(in2, &b));
    sftp_packet_free(in2);
}

// The id of each READ the client sent, in order.
std::vector<uint32_t> sent_reads(ScriptedTransport& t)
{
    std::vector<uint32_t> ids;
    ScriptedTransport::Sent s;
    // NextSent moves the transport's read mark, so a second call returns only the READs sent since
    // the first.
    while (t.NextSent(&s))
        if (s.type == SSH_FXP_READ)
            ids.push_back(s.id);
    return ids;
}

TEST(SftpTransfer, EmptyFileEndsOnceAllReadsAreAnswered)
{
    ScriptedTransport t;
    // Starting the download already sends the first READs, four of 4096 bytes, before
    // sftp_download_queue is called.
    SftpTransfer* x = sftp_download_init(&t, make_handle("h"), uint64_make(0, 0));
    std::vector<uint32_t> ids = sent_reads(t);
    ASSERT_EQ(ids.size(), 4u);  // 16384 bytes in flight
    for (uint32_t id : ids)
        t.ReplyStatus(id, SSH_FX_EOF);
    int replies = 0;
    while (!sftp_transfer_done(x)) {
        sftp_download_queue(x);
        // End of file is a normal reply, not a failure, so the result is 1. The transfer stays
        // unfinished until the other three READs are answered too.
        EXPECT_EQ(sftp_transfer_read_reply(x, sftp_receive_packet(&t)), 1);
        replies++;
        char* buf;
        int len;
        EXPECT_FALSE(sftp_download_data(x, &buf, &len));
    }
    EXPECT_EQ(replies, 4);
    EXPECT_TRUE(sent_reads(t).empty());  // nothing asked after end of file
    EXPECT_FALSE(x->error);
    // The transfer does not free its handle. Here the handle is reached through x, so it must go
    // before x does.
    sftp_free_handle(x->handle);
    sftp_transfer_cleanup(x);
}

TEST(SftpTransfer, DataLeavesInFileOrderWhateverOrderRepliesCome)
{
    ScriptedTransport t;
    SftpTransfer* x = sftp_download_init(&t, make_handle("h"), uint64_make(0, 0));
    std::vector<uint32_t> ids = sent_reads(t);
    ASSERT_EQ(ids.size(), 4u);
    // Answer the third, then the first, second and fourth (short: end of file).
    t.ReplyData(ids[2], std::string(4096, 'c'));
    t.ReplyData(ids[0], std::string(4096, 'a'));
    t.ReplyData(ids[1], std::string(4096, 'b'));
    t.ReplyData(ids[3], "dd");
    std::string out;
    for (int i = 0; i < 4; i++) {
        ASSERT_EQ(sftp_transfer_read_reply(x, sftp_receive_packet(&t)), 1);
        char* buf;
        int len;
        // A loop, because one reply can release several blocks: the reply for block 2 lets out 'b'
        // and the 'c' that was waiting behind it. The buffer then belongs to the caller.
        while (sftp_download_data(x, &buf, &len)) {
            out.append(buf, size_t(len));
            safe_free(buf);
        }
        if (i == 0) {
            EXPECT_TRUE(out.empty());  // block 3 waits for blocks 1 and 2
        }
    }
    EXPECT_EQ(out, std::string(4096, 'a') + std::string(4096, 'b') + std::string(4096, 'c') + "dd");
    // The short fourth block fixes the size: 12288 + 2 = 12290.
    EXPECT_EQ(uint64_value(x->fileSize), 3u * 4096 + 2);
    sftp_free_handle(x->handle);
    sftp_transfer_cleanup(x);
    sftp_free_requests(&t);
}

TEST(SftpTransfer, DataBeyondAnEarlierShortReadFails)
{
    ScriptedTransport t;
    SftpTransfer* x = sftp_download_init(&t, make_handle("h"), uint64_make(0, 0));
    std::vector<uint32_t> ids = sent_reads(t);
    t.ReplyData(ids[1], "short");                // the file ends at 4096 + 5
    t.ReplyData(ids[2], std::string(4096, 'x'));  // but here is data at 8192
    // A short block alone is accepted and puts the end of the file at 4101. Only the next reply,
    // with data at 8192, contradicts it.
    EXPECT_EQ(sftp_transfer_read_reply(x, sftp_receive_packet(&t)), 1);
    EXPECT_EQ(sftp_transfer_read_reply(x, sftp_receive_packet(&t)), -1);
    EXPECT_STREQ(sftp_error(&t), "received a short buffer from FXP_READ, but not at EOF");
    EXPECT_TRUE(x->error);
    // A failed download asks for no more data, and its data is not handed
    // out (it could not be written in its place).
    size_t before = t.sent.size();
    sftp_download_queue(x);
    EXPECT_EQ(t.sent.size(), before);
    t.ReplyData(ids[0], std::string(4096, 'a'));
    t.ReplyStatus(ids[3], SSH_FX_EOF);
    // The later replies are still taken in (the failure stays reported).
    EXPECT_EQ(sftp_transfer_read_reply(x, sftp_receive_packet(&t)), -1);
    EXPECT_EQ(sftp_transfer_read_reply(x, sftp_receive_packet(&t)), -1);
    char* buf;
    int len;
    EXPECT_FALSE(sftp_download_data(x, &buf, &len));
    // A failed download is done only when each READ has been answered, so that no late reply is
    // left for a later user of the transport.
    EXPECT_TRUE(sftp_transfer_done(x));
    EXPECT_EQ(sftp_outstanding_requests(&t), 0);
    sftp_free_handle(x->handle);
    sftp_transfer_cleanup(x);
}

TEST(SftpTransfer, ReadErrorFailsAndEndsWhenTheOtherRepliesAreIn)
{
    ScriptedTransport t;
    SftpTransfer* x = sftp_download_init(&t, make_handle("h"), uint64_make(0, 0));
    std::vector<uint32_t> ids = sent_reads(t);
    t.ReplyStatus(ids[0], SSH_FX_PERMISSION_DENIED);
    EXPECT_EQ(sftp_transfer_read_reply(x, sftp_receive_packet(&t)), -1);
    EXPECT_STREQ(sftp_error(&t), "permission denied");
    // Three READs are still unanswered, and their replies have to be drawn from the stream first.
    EXPECT_FALSE(sftp_transfer_done(x));
    for (int i = 1; i < 4; i++)
        t.ReplyData(ids[i], std::string(4096, 'z'));
    for (int i = 1; i < 4; i++) {
        // Called as a real download loop would. The transfer can be done after these three replies
        // only if this sends no new READ once it has failed.
        sftp_download_queue(x);
        sftp_transfer_read_reply(x, sftp_receive_packet(&t));
    }
    char* buf;
    int len;
    EXPECT_FALSE(sftp_download_data(x, &buf, &len));
    EXPECT_TRUE(sftp_transfer_done(x));
    sftp_free_handle(x->handle);
    sftp_transfer_cleanup(x);
}

TEST(SftpTransfer, LostTransportEndsTheTransfer)
{
    ScriptedTransport t;
    SftpTransfer* x = sftp_download_init(&t, make_handle("h"), uint64_make(0, 0));
    // Nothing is queued, so the packet is null. That ends the transfer at once, since the four
    // missing replies cannot come any more.
    EXPECT_EQ(sftp_transfer_read_reply(x, sftp_receive_packet(&t)), -1);
    EXPECT_TRUE(sftp_transfer_done(x));
    sftp_free_handle(x->handle);
    sftp_transfer_cleanup(x);
    // The requests of the freed blocks no longer point at them.
    ASSERT_EQ(sftp_outstanding_requests(&t), 4);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(static_cast<SftpRequest*>(sorted_tree_index(t.requests, i))->userdata, nullptr);
}

TEST(SftpTransfer, UploadKeepsSixteenKilobytesInFlight)
{
    ScriptedTransport t;
    SftpTransfer* x = sftp_upload_init(&t, make_handle("h"), uint64_make(0, 100));
    int queued = 0;
    std::string chunk(4096, 'u');
    // Stops by itself when 4 * 4096 = 16384 bytes are unanswered.
    while (sftp_upload_ready(x)) {
        sftp_upload_data(x, chunk.data(), int(chunk.size()));
        queued++;
    }
    EXPECT_EQ(queued, 4);
    std::vector<uint32_t> ids;
    ScriptedTransport::Sent s;
    std::vector<std::string> bodies;
    while (t.NextSent(&s)) {
        ids.push_back(s.id);
        bodies.push_back(s.body);
    }
    ASSERT_EQ(ids.size(), 4u);
    // WRITE: type, id, handle, offset, data; offsets advance from 100.
    EXPECT_EQ(bodies[1].substr(0, 22),
              std::string("\6") + be32(ids[1]) + be32(1) + "h" + be32(0) + be32(4196) + be32(4096));
    t.ReplyStatus(ids[2], SSH_FX_OK);
    t.ReplyStatus(ids[0], SSH_FX_OK);
    t.ReplyStatus(ids[3], SSH_FX_FAILURE);
    EXPECT_EQ(sftp_transfer_write_reply(x, sftp_receive_packet(&t)), 1);
    // One answered block leaves 12288 bytes in flight, which makes room for another.
    EXPECT_TRUE(sftp_upload_ready(x));
    EXPECT_EQ(sftp_transfer_write_reply(x, sftp_receive_packet(&t)), 1);
    EXPECT_EQ(sftp_transfer_write_reply(x, sftp_receive_packet(&t)), -1);
    EXPECT_STREQ(sftp_error(&t), "failure");
    EXPECT_FALSE(sftp_transfer_done(x));
    t.ReplyStatus(ids[1], SSH_FX_OK);
    // Unlike a download, the upload does not repeat its failure: a good reply after the failed one
    // gives 1 again. A caller has to remember the -1 itself, as run_upload does with its own flag.
    EXPECT_EQ(sftp_transfer_write_reply(x, sftp_receive_packet(&t)), 1);
    EXPECT_TRUE(sftp_transfer_done(x));
    EXPECT_EQ(x->outstandingBytes, 0);
    sftp_free_handle(x->handle);
    sftp_transfer_cleanup(x);
}

}  // namespace
