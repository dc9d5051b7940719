// The SFTP commands without a connection, and how local names of transfers
// are resolved (drive letters matter in the Windows build).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "session/sftp_client_core.h"
#include "session/sftp_local.h"
#include "sftp/tests/scripted_transport.h"
#include "util/misc.h"

namespace {

class Offline : public SftpClientCore {
public:
    bool SendData(const char*, int) override
    {
        sends++;
        return true;
    }
    bool ReceiveData(char*, int) override { return false; }
    int sends = 0;
    std::vector<std::string> lines;
    std::vector<int> done;

protected:
    bool IsSftpConnected() override { return false; }
    void LogLine(const char* text) override { lines.push_back(text); }
    void OnTransferDone(int result) override { done.push_back(result); }
};

TEST(SftpClientCore, EveryCommandRefusesWithoutAConnection)
{
    Offline c;
    char buf[16] = "unchanged";
    EXPECT_FALSE(c.List(nullptr));
    EXPECT_FALSE(c.ChangeDir("x"));
    EXPECT_EQ(c.PrintDir(buf, sizeof buf), 0);
    EXPECT_FALSE(c.MakeDir("x"));
    EXPECT_FALSE(c.RemoveDir("x"));
    EXPECT_FALSE(c.Remove("x"));
    EXPECT_FALSE(c.Rename("x", "y"));
    EXPECT_FALSE(c.ChangeMode("x", "u+x"));
    EXPECT_EQ(c.lines.size(), 8u);
    for (const std::string& l : c.lines)
        EXPECT_EQ(l, "SFTP: Not connected to a host\n");
    EXPECT_EQ(c.sends, 0);

    // Transfers also release a waiting caller through the done hook.
    c.lines.clear();
    EXPECT_FALSE(c.StartGet("a", "b", false));
    EXPECT_FALSE(c.StartPut("a", "b", true));
    EXPECT_FALSE(c.Get());
    EXPECT_FALSE(c.Put());
    EXPECT_EQ(c.done, std::vector<int>({0, 0, 0, 0}));
    EXPECT_FALSE(c.busy);
    EXPECT_EQ(c.lines.size(), 4u);
    EXPECT_EQ(c.sends, 0);
    EXPECT_EQ(c.CanonifyPath("x"), nullptr);
}

// A session that is up, whose server's bytes are given in advance.
class ScriptedServer : public Offline {
public:
    std::string reply;  // the server's bytes, whole packets
    size_t readPos = 0;
    bool ReceiveData(char* buffer, int length) override
    {
        if (reply.size() - readPos < size_t(length))
            return false;
        std::memcpy(buffer, reply.data() + readPos, size_t(length));
        readPos += size_t(length);
        return true;
    }

protected:
    bool IsSftpConnected() override { return true; }
};

// A server that answers INIT with something other than a version this
// client speaks: the client must not count as connected.
TEST(SftpClientCore, FailedInitLeavesNoUsableConnection)
{
    struct {
        std::string reply;
        const char* error;
    } cases[] = {
        {std::string("\0\0\0\5\2\0\0\0\4", 9), "remote protocol is more advanced than we support"},
        {std::string("\0\0\0\5\1\0\0\0\3", 9), "did not receive FXP_VERSION"},  // an echo
        {"", "could not connect"},
    };
    for (auto& cs : cases) {
        SCOPED_TRACE(cs.error);
        ScriptedServer c;
        c.reply = cs.reply;
        EXPECT_FALSE(c.StartSftp());
        EXPECT_STREQ(sftp_error(&c), cs.error);
        EXPECT_EQ(c.remoteDir, nullptr);
        int sends = c.sends;  // the INIT

        char buf[16] = "";
        EXPECT_EQ(c.PrintDir(buf, sizeof buf), 0);
        EXPECT_FALSE(c.List(nullptr));
        EXPECT_FALSE(c.MakeDir("x"));
        EXPECT_FALSE(c.ChangeMode("x", "u+x"));
        EXPECT_FALSE(c.StartGet("a", nullptr, false));
        EXPECT_FALSE(c.StartPut("a", nullptr, false));
        EXPECT_EQ(c.done, std::vector<int>({0, 0}));
        EXPECT_FALSE(c.busy);
        for (const std::string& l : c.lines)
            EXPECT_EQ(l, "SFTP: Not connected to a host\n");
        EXPECT_EQ(c.sends, sends);  // nothing more went to the server
    }
}

// chmod reads the mode and writes it back changed: a mode that the reply
// announces but lacks must not be taken for 0, which would clear every
// permission the command did not set.
TEST(SftpClientCore, ChmodChangesNothingWhenTheAttributesAreCutShort)
{
    ScriptedTransport server;  // builds the stream
    SftpPacket* p = sftp_packet_new(SSH_FXP_VERSION);
    sftp_put_uint32(p, 3);
    server.Reply(p);
    for (const char* path : {"/home/u", "/home/u/f"}) {
        p = sftp_packet_new(SSH_FXP_NAME);
        sftp_put_uint32(p, 256);
        sftp_put_uint32(p, 1);
        sftp_put_cstring(p, path);
        sftp_put_cstring(p, path);
        sftp_put_uint32(p, 0);
        server.Reply(p);
    }
    p = sftp_packet_new(SSH_FXP_ATTRS);
    sftp_put_uint32(p, 256);
    sftp_put_uint32(p, SSH_FILEXFER_ATTR_PERMISSIONS);
    server.Reply(p);

    ScriptedServer c;
    c.reply = server.incoming;
    ASSERT_TRUE(c.StartSftp());
    int sends = c.sends;
    EXPECT_FALSE(c.ChangeMode("f", "go-w"));
    EXPECT_EQ(c.lines.back(), "SFTP: get attrs for /home/u/f: STAT returned malformed FXP_ATTRS\n");
    EXPECT_EQ(c.sends, sends + 2);  // REALPATH and STAT, no SETSTAT
}

TEST(SftpClientCore, LocalDirectoryStartsAtTheCurrentOne)
{
    Offline c;
    std::string cwd = std::filesystem::current_path().string();
    std::string dir = c.localDir;
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), sftp_local_separator);
    EXPECT_EQ(dir.substr(0, dir.size() - 1), cwd);

    char buf[4];
    EXPECT_EQ(c.LocalPrintDir(buf, sizeof buf), 3);
    EXPECT_EQ(std::string(buf), dir.substr(0, 3));
    EXPECT_EQ(c.lines.back(), "SFTP: Current local directory is " + dir + "\n");
}

TEST(SftpClientCore, LocalNamesOfTransfers)
{
    Offline c;
    safe_free(c.localDir);
    c.localDir = dup_string("C:\\work\\runs\\");
    const bool win = sftp_local_separator == '\\';
    struct {
        const char* name;
        const char* windows;  // every '/' turned into '\\'
        const char* other;
    } cases[] = {
        {"out.txt", "C:\\work\\runs\\out.txt", "C:\\work\\runs\\out.txt"},
        {"sub/out.txt", "C:\\work\\runs\\sub\\out.txt", "C:\\work\\runs\\sub/out.txt"},
        {"/tables/a.dat", "C:\\tables\\a.dat", "C:/tables/a.dat"},
        {"\\tables\\a.dat", "C:\\tables\\a.dat", "C:\\tables\\a.dat"},
        {"C:b.txt", "C:\\work\\runs\\b.txt", "C:\\work\\runs\\b.txt"},
        {"C:\\other\\b.txt", "C:\\other\\b.txt", "C:\\other\\b.txt"},
        {"c:b.txt", "c:b.txt", "c:b.txt"},  // the drive letter is compared exactly
        {"D:x/y", "D:x\\y", "D:x/y"},
    };
    for (auto& cs : cases) {
        char* name = c.LocalFileName(cs.name);
        EXPECT_STREQ(name, win ? cs.windows : cs.other) << cs.name;
        safe_free(name);
    }

    // Without a drive in the local directory, rooted names stay as they are.
    safe_free(c.localDir);
    c.localDir = dup_string("/home/u/");
    char* name = c.LocalFileName("/tmp/f");
    EXPECT_STREQ(name, win ? "\\tmp\\f" : "/tmp/f");
    safe_free(name);
}

TEST(SftpClientCore, LocalChangeDirFollowsTheFileSystem)
{
    namespace fs = std::filesystem;
    fs::path base = fs::temp_directory_path() / "brisca-lcd-test";
    fs::remove_all(base);
    fs::create_directories(base / "inner");
    {
        std::ofstream(base / "file.txt") << "x";
    }
    Offline c;
    std::string absolute = fs::canonical(base).string();
    ASSERT_TRUE(c.LocalChangeDir(absolute.c_str()));
    EXPECT_EQ(std::string(c.localDir), absolute + sftp_local_separator);
    EXPECT_EQ(c.lines.back(), "SFTP: New local directory is " + absolute + sftp_local_separator + "\n");
    ASSERT_TRUE(c.LocalChangeDir("inner"));  // relative to the local directory
    EXPECT_EQ(std::string(c.localDir), (fs::path(absolute) / "inner").string() + sftp_local_separator);

    std::string before = c.localDir;
    EXPECT_FALSE(c.LocalChangeDir((absolute + sftp_local_separator + "file.txt").c_str()));
    EXPECT_FALSE(c.LocalChangeDir("no-such-dir"));
    EXPECT_EQ(c.lines.back().rfind("SFTP: lcd: unable to change directory: ", 0), 0u);
    EXPECT_EQ(c.lines.back().back(), '\n');
    EXPECT_EQ(c.lines.back().find('\r'), std::string::npos);  // the first line only
    EXPECT_EQ(std::string(c.localDir), before);
    fs::remove_all(base);
}

}  // namespace
