// The protocol code against OpenSSH's sftp-server over pipes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "sftp/sftp.h"
#include "session/tests/file_bytes.h"
#include "sftp/tests/sftp_server_pipe.h"
#include "util/misc.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a fresh temporary directory and its own server process, already past sftp_init.
// The helpers send one request and wait for its reply, so they suit steps that run one at a time;
// the transfer tests receive packets themselves.
class SftpServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (access(sftp_server_program(), X_OK) != 0)
            GTEST_SKIP() << "no " << sftp_server_program();
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/brisca-sftp-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        ASSERT_TRUE(t.Start(dir));
        ASSERT_TRUE(sftp_init(&t)) << sftp_error(&t);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp skipped or failed early; dir is then still empty and there
        // is nothing to remove. The server itself ends later, when t is destroyed with the
        // fixture.
        if (!dir.empty())
            fs::remove_all(dir);
    }

    // Sends the request and returns its reply packet.
    SftpPacket* Await(SftpRequest* req)
    {
        SftpPacket* pkt = sftp_await_reply(&t, req);
        EXPECT_NE(pkt, nullptr) << sftp_error(&t);
        return pkt;
    }
    bool Simple(SftpRequest* req)
    {
        // False covers both a lost reply and a refusal by the server; only the lost reply also
        // fails the test, through the check in Await. Tests can therefore expect false for a
        // refused request.
        SftpPacket* pkt = Await(req);
        return pkt && sftp_simple_reply(&t, pkt, req);
    }
    SftpHandle* Open(const std::string& path, int flags)
    {
        SftpRequest* req = sftp_open_request(&t, path.c_str(), flags);
        SftpPacket* pkt = Await(req);
        return pkt ? sftp_open_reply(&t, pkt, req) : nullptr;
    }

    std::string dir;
    SftpServerPipe<> t;
};

TEST_F(SftpServer, RealpathStatAndDirectories)
{
    SftpRequest* req = sftp_realpath_request(&t, ".");
    char* home = sftp_realpath_reply(&t, Await(req), req);
    ASSERT_NE(home, nullptr);
    // The server resolves symbolic links in its answer, so the expected path must be canonical
    // too, in case the temporary directory is reached through a link.
    EXPECT_EQ(fs::canonical(dir).string(), home);
    safe_free(home);

    std::string sub = dir + "/sub";
    EXPECT_TRUE(Simple(sftp_mkdir_request(&t, sub.c_str())));
    // Creating the same directory again must be refused; the server reports that only as a general
    // failure, hence the unspecific text.
    EXPECT_FALSE(Simple(sftp_mkdir_request(&t, sub.c_str())));
    EXPECT_STREQ(sftp_error(&t), "failure");

    SftpAttrs attrs;
    req = sftp_stat_request(&t, sub.c_str());
    ASSERT_TRUE(sftp_stat_reply(&t, Await(req), req, &attrs));
    EXPECT_TRUE(attrs.flags & SSH_FILEXFER_ATTR_PERMISSIONS);
    // Octal 040000 is the directory bit of the POSIX file mode, which the server sends along with
    // the access bits.
    EXPECT_TRUE(attrs.permissions & 040000);

    req = sftp_stat_request(&t, (dir + "/missing").c_str());
    EXPECT_FALSE(sftp_stat_reply(&t, Await(req), req, &attrs));
    EXPECT_STREQ(sftp_error(&t), "no such file or directory");
    EXPECT_EQ(sftp_error_code(&t), SSH_FX_NO_SUCH_FILE);

    // A directory of 300 names comes in several READDIR batches.
    for (int i = 0; i < 300; i++)
        std::ofstream(sub + "/f" + std::to_string(i)) << i;
    req = sftp_opendir_request(&t, sub.c_str());
    SftpHandle* h = sftp_opendir_reply(&t, Await(req), req);
    ASSERT_NE(h, nullptr);
    int seen = 0, batches = 0;
    for (;;) {
        req = sftp_readdir_request(&t, h);
        SftpNames* names = sftp_readdir_reply(&t, Await(req), req);
        // The listing ends with a status reply and not with an empty batch. Other errors give null
        // as well, so the code is checked to tell a complete listing from a broken one.
        if (!names) {
            EXPECT_EQ(sftp_error_code(&t), SSH_FX_EOF);
            break;
        }
        batches++;
        // The server also lists "." and "..", which the test on the first letter leaves out of the
        // count.
        for (int i = 0; i < names->count; i++)
            if (names->names[i].filename[0] == 'f') {
                seen++;
                EXPECT_TRUE(names->names[i].attrs.flags & SSH_FILEXFER_ATTR_SIZE);
                EXPECT_NE(std::string(names->names[i].longname).find(names->names[i].filename), std::string::npos);
            }
        sftp_free_names(names);
    }
    EXPECT_EQ(seen, 300);
    EXPECT_GT(batches, 1);
    EXPECT_TRUE(Simple(sftp_close_request(&t, h)));
    EXPECT_FALSE(Simple(sftp_rmdir_request(&t, sub.c_str())));  // not empty
    fs::remove_all(sub + "/");
    EXPECT_EQ(sftp_outstanding_requests(&t), 0);
}

TEST_F(SftpServer, PipelinedUploadAndDownloadRoundTrip)
{
    // The sizes take in an empty file, a single byte, both sides of 4096, one byte over 16 KiB,
    // and a file long enough to need many blocks.
    for (size_t size : {size_t(0), size_t(1), size_t(4095), size_t(4096), size_t(16385), size_t(300000)}) {
        SCOPED_TRACE(size);
        std::string data = random_bytes(size, unsigned(size));
        std::string path = dir + "/data.bin";
        SftpHandle* h = Open(path, SSH_FXF_WRITE | SSH_FXF_CREAT | SSH_FXF_TRUNC);
        ASSERT_NE(h, nullptr);
        SftpTransfer* up = sftp_upload_init(&t, h, uint64_make(0, 0));
        size_t sent = 0;
        // Both conditions are needed: the transfer can have no write outstanding while data is
        // still unsent, and all data can be sent while replies are still due.
        while (!(sent == data.size() && sftp_transfer_done(up))) {
            while (sent < data.size() && sftp_upload_ready(up)) {
                int n = int(std::min<size_t>(SFTP_BLOCK_SIZE, data.size() - sent));
                sftp_upload_data(up, data.data() + sent, n);
                sent += size_t(n);
            }
            // A packet is awaited only while a write is outstanding; otherwise the server has
            // nothing to send and the receive would block.
            if (up->head) {
                ASSERT_EQ(sftp_transfer_write_reply(up, sftp_receive_packet(&t)), 1);
            }
        }
        sftp_transfer_cleanup(up);
        ASSERT_TRUE(Simple(sftp_close_request(&t, h)));
        ASSERT_EQ(slurp(path), data);

        h = Open(path, SSH_FXF_READ);
        ASSERT_NE(h, nullptr);
        std::string back;
        SftpTransfer* down = sftp_download_init(&t, h, uint64_make(0, 0));
        while (!sftp_transfer_done(down)) {
            // Each round tops up the read requests before taking one reply, so there is a request
            // for the server to answer when the receive waits.
            sftp_download_queue(down);
            ASSERT_EQ(sftp_transfer_read_reply(down, sftp_receive_packet(&t)), 1);
            char* buf;
            int len;
            // One reply may make no block available or several, so the loop drains whatever is
            // ready. Each buffer handed out belongs to the caller, who frees it.
            while (sftp_download_data(down, &buf, &len)) {
                back.append(buf, size_t(len));
                safe_free(buf);
            }
        }
        EXPECT_FALSE(down->error);
        sftp_transfer_cleanup(down);
        ASSERT_TRUE(Simple(sftp_close_request(&t, h)));
        EXPECT_EQ(back, data);
        EXPECT_EQ(sftp_outstanding_requests(&t), 0);
    }
}

TEST_F(SftpServer, SetstatRenameRemove)
{
    std::string a = dir + "/a", b = dir + "/b";
    std::ofstream(a) << "x";
    SftpAttrs attrs = {};
    attrs.flags = SSH_FILEXFER_ATTR_PERMISSIONS;
    attrs.permissions = 0751;
    EXPECT_TRUE(Simple(sftp_setstat_request(&t, a.c_str(), &attrs)));
    struct stat st;
    ASSERT_EQ(stat(a.c_str(), &st), 0);
    // The mask drops the file type bits. A newly created file has no execute bits, so 0751 can
    // only come from the setstat request.
    EXPECT_EQ(st.st_mode & 07777, 0751u);
    EXPECT_TRUE(Simple(sftp_rename_request(&t, a.c_str(), b.c_str())));
    EXPECT_TRUE(fs::exists(b));
    EXPECT_FALSE(Simple(sftp_remove_request(&t, a.c_str())));
    EXPECT_STREQ(sftp_error(&t), "no such file or directory");
    EXPECT_TRUE(Simple(sftp_remove_request(&t, b.c_str())));
    EXPECT_FALSE(fs::exists(b));
}

TEST_F(SftpServer, LostServerFailsEveryLaterRequestAtOnce)
{
    std::string path = dir + "/big";
    std::ofstream(path) << random_bytes(200000, 1);
    SftpHandle* h = Open(path, SSH_FXF_READ);
    ASSERT_NE(h, nullptr);
    SftpTransfer* down = sftp_download_init(&t, h, uint64_make(0, 0));
    // The server dies after the open but before any read is queued, so the loop below has to
    // finish on failures alone.
    t.Kill();
    int rounds = 0;
    // The limit of 100 rounds turns a transfer that never finishes into a failed check below
    // instead of a hanging test.
    while (!sftp_transfer_done(down) && rounds < 100) {
        sftp_download_queue(down);
        sftp_transfer_read_reply(down, sftp_receive_packet(&t));
        rounds++;
    }
    EXPECT_TRUE(sftp_transfer_done(down));
    EXPECT_TRUE(t.streamBroken);
    sftp_transfer_cleanup(down);
    // No server is left to answer a close request, so the handle is freed directly.
    sftp_free_handle(h);
    SftpRequest* req = sftp_stat_request(&t, path.c_str());
    // Calls the library directly because Await would report the null reply expected here as a
    // failure.
    EXPECT_EQ(sftp_await_reply(&t, req), nullptr);
    EXPECT_STREQ(sftp_error(&t), "did not receive a valid SFTP packet\n");
}

}  // namespace
