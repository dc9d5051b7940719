// The SFTP client's commands over pipes to OpenSSH's sftp-server: the log
// lines, listings, chmod, rename, and transfers with restart and abort.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "session/sftp_client_core.h"
#include "session/tests/file_bytes.h"
#include "sftp/tests/sftp_server_pipe.h"
#include "util/misc.h"

namespace fs = std::filesystem;

namespace {

// Runs SftpClientCore's commands against a real sftp-server process over pipes, and checks the log
// text, the hook calls and the files on both sides. PipeClient turns the core's hooks into
// recorded lists; SftpCommands connects one such client per test between two fresh directories.
// Classes derived from PipeClient later add a read that throws, or a worker thread for transfers.
// A client must be started in a fixed order: Start launches the server, StartSftp does the
// handshake, and LocalChangeDir then sets where local names resolve. Log lines are compared whole,
// so changing the wording of a message breaks tests here.
class PipeClient : public SftpServerPipe<SftpClientCore> {
public:
    // Filled under linesLock, but Has and Last read it without the lock, so call them when no
    // transfer thread can still be logging.
    std::vector<std::string> lines;
    std::vector<std::string> listing;  // names given to the listing hook
    std::vector<std::string> entries;  // names given to the entry hook, in order
    int listings = 0;
    // One entry per OnTransferDone call: 1 for a completed transfer, 0 for a failed, aborted or
    // refused one.
    std::vector<int> done;
    // Pairs of total and position, in that order, so a complete transfer ends with two equal
    // numbers.
    std::vector<std::pair<uint64_t, uint64_t>> progress;
    // Called from inside the progress notification, on the thread that runs the transfer and while
    // the client is still busy.
    std::function<void()> onProgress;
    std::function<void(int)> onDone;  // after the transfer has left its busy state

    // Matches a whole line, with its "SFTP: " prefix and its newline. Use it where other lines may
    // follow the wanted one; Last is for a command's closing line.
    bool Has(const std::string& line) const
    {
        for (const std::string& l : lines)
            if (l == line)
                return true;
        return false;
    }
    // The empty case is handled because back() on an empty vector is undefined; a test then fails
    // on the comparison instead.
    std::string Last() const { return lines.empty() ? "" : lines.back(); }

protected:
    bool IsSftpConnected() override { return true; }
    void LogLine(const char* text) override
    {
        // With a transfer on its own thread, the caller can log a refused command at the same
        // moment as the transfer logs its progress.
        std::lock_guard<std::mutex> g(linesLock);
        lines.push_back(text);
    }
    std::mutex linesLock;
    void OnListing(SftpNames* names) override
    {
        listings++;
        // Holds just the latest listing, while entries keeps growing from one List to the next.
        // The counter shows whether the hook ran at all.
        listing.clear();
        for (int i = 0; i < names->count; i++)
            listing.push_back(names->names[i].filename);
    }
    void OnEntry(SftpName* entry) override
    {
        entries.push_back(entry->filename);
        // The entry's own line comes just before it.
        EXPECT_EQ(lines.back(), std::string("SFTP: ") + entry->longname + "\n");
    }
    void NotifyTransferProgress(Uint64 total, Uint64 position) override
    {
        progress.emplace_back(uint64_value(total), uint64_value(position));
        if (onProgress)
            onProgress();
    }
    void OnTransferDone(int result) override
    {
        // Recorded before the hook runs, so onDone already finds the result in done.
        done.push_back(result);
        if (onDone)
            onDone(result);
    }
};

class SftpCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip comes before anything is created. TearDown still runs after it and then finds
        // top empty.
        if (access(sftp_server_program(), X_OK) != 0)
            GTEST_SKIP() << "no " << sftp_server_program();
        // mkdtemp overwrites the six X characters in place, so this has to be a writable array and
        // not a pointer to a literal.
        char tmpl[] = "/tmp/brisca-sftpc-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        // The server reports resolved paths, and the tests compare them with these strings. Where
        // /tmp is a symbolic link, the uncanonical name would never match.
        top = fs::canonical(tmpl).string();
        remote = top + "/remote";
        local = top + "/local";
        fs::create_directories(remote);
        fs::create_directories(local);
        ASSERT_TRUE(c.Start(remote));
        ASSERT_TRUE(c.StartSftp()) << sftp_error(&c);
        ASSERT_TRUE(c.LocalChangeDir(local.c_str()));
        // StartSftp and LocalChangeDir each log a line. Dropping them lets a test look at the
        // first line of its own command.
        c.lines.clear();
    }
    void TearDown() override
    {
        if (!top.empty())
            fs::remove_all(top);
    }

    std::string top, remote, local;
    PipeClient c;
};

TEST_F(SftpCommands, StartsInTheServersDirectory)
{
    // A second client is needed because SetUp has already cleared the greeting from the fixture's
    // one.
    PipeClient d;
    ASSERT_TRUE(d.Start(remote));
    ASSERT_TRUE(d.StartSftp());
    EXPECT_EQ(d.lines, std::vector<std::string>{"SFTP: Remote working directory is " + remote + "\n"});
    char buf[8];
    // The path is cut to fit the buffer and its terminator: 8 bytes hold 7 characters, such as
    // "/tmp/br", and the return value counts those 7.
    EXPECT_EQ(d.PrintDir(buf, sizeof buf), 7);
    EXPECT_EQ(std::string(buf), remote.substr(0, 7));
    EXPECT_STREQ(d.homeDir, remote.c_str());
}

TEST_F(SftpCommands, DirectoriesWithTheirLogLines)
{
    EXPECT_TRUE(c.MakeDir("run"));
    EXPECT_EQ(c.Last(), "SFTP: mkdir " + remote + "/run: directory created\n");
    // Version 3 of the protocol has no status for a name that already exists, so the log can say
    // no more than "failure".
    EXPECT_FALSE(c.MakeDir("run"));
    EXPECT_EQ(c.Last(), "SFTP: mkdir " + remote + "/run: failure\n");
    EXPECT_TRUE(c.ChangeDir("run"));
    EXPECT_EQ(c.Last(), "SFTP: Remote directory is now " + remote + "/run\n");
    EXPECT_FALSE(c.ChangeDir("nope"));
    EXPECT_EQ(c.Last(), "SFTP: Directory " + remote + "/run/nope: no such file or directory\n");
    spit(remote + "/run/file", "x");
    EXPECT_FALSE(c.ChangeDir("file"));  // not a directory
    // Both refused changes, the missing name and the plain file, must leave remoteDir alone;
    // otherwise the ".." below would start from the wrong place.
    EXPECT_STREQ(c.remoteDir, (remote + "/run").c_str());
    // The stored directory is the resolved path, so ".." shortens it instead of piling up as
    // "/run/..".
    EXPECT_TRUE(c.ChangeDir(".."));
    EXPECT_STREQ(c.remoteDir, remote.c_str());
    EXPECT_TRUE(c.Remove("run/file"));
    EXPECT_EQ(c.Last(), "SFTP: rm " + remote + "/run/file: file removed\n");
    EXPECT_FALSE(c.Remove("run/file"));
    EXPECT_EQ(c.Last(), "SFTP: rm " + remote + "/run/file: no such file or directory\n");
    EXPECT_TRUE(c.RemoveDir("run"));
    EXPECT_EQ(c.Last(), "SFTP: rmdir " + remote + "/run: directory removed\n");
    EXPECT_FALSE(c.RemoveDir("run"));
    EXPECT_EQ(c.Last(), "SFTP: rmdir " + remote + "/run: no such file or directory\n");

    // Missing names are empty ones, never a crash.
    EXPECT_TRUE(c.ChangeDir(nullptr));
    EXPECT_STREQ(c.remoteDir, remote.c_str());
    EXPECT_FALSE(c.MakeDir(nullptr));
    EXPECT_FALSE(c.ChangeMode(nullptr, nullptr));
    // With both arguments null, the complaint is about the mode: it is parsed before the file name
    // matters.
    EXPECT_EQ(c.Last(), "SFTP: chmod: file mode '' is incomplete\n");

    char buf[300];
    EXPECT_EQ(c.PrintDir(buf, sizeof buf), int(remote.size()));
    EXPECT_EQ(c.Last(), "SFTP: Remote directory is " + remote + "\n");
    // One more than the bare path, because localDir keeps a separator at its end so that a name
    // can be appended directly. remoteDir has none.
    EXPECT_EQ(c.LocalPrintDir(buf, sizeof buf), int(local.size() + 1));
    EXPECT_EQ(std::string(buf), local + "/");
    EXPECT_FALSE(c.LocalChangeDir("missing"));
    EXPECT_EQ(c.Last(), "SFTP: lcd: unable to change directory: No such file or directory\n");
    EXPECT_STREQ(c.localDir, (local + "/").c_str());
}

TEST_F(SftpCommands, ListSortsBytewiseAndReportsFailure)
{
    for (const char* name : {"b", "a", "B", "ab", "\xc3\xa9", "a0"})
        spit(remote + "/" + name, name);
    EXPECT_TRUE(c.List(nullptr));
    EXPECT_EQ(c.lines.front(), "SFTP: Listing directory " + remote + "\n");
    // Order is by unsigned byte value: 'B' (0x42) comes before 'a' (0x61), and "a0" before "ab"
    // since '0' is 0x30. The last name starts with 0xc3; compared as signed char it would be
    // negative and move to the front.
    std::vector<std::string> sorted = {".", "..", "B", "a", "a0", "ab", "b", "\xc3\xa9"};
    // OnListing delivers the directory in one call and OnEntry name by name. Both must see the
    // same sorted order, including the "." and ".." entries.
    EXPECT_EQ(c.listings, 1);
    EXPECT_EQ(c.listing, sorted);
    EXPECT_EQ(c.entries, sorted);

    // A directory that cannot be opened is a failure, and no listing is given.
    c.lines.clear();
    EXPECT_FALSE(c.List("missing"));
    EXPECT_EQ(c.lines, std::vector<std::string>({"SFTP: Listing directory " + remote + "/missing\n",
                                                 "SFTP: Unable to open " + remote +
                                                     "/missing: no such file or directory\n"}));
    EXPECT_EQ(c.listings, 1);
}

TEST_F(SftpCommands, RenameMovesIntoAnExistingDirectory)
{
    spit(remote + "/a", "A");
    EXPECT_TRUE(c.Rename("a", "b"));
    EXPECT_EQ(c.Last(), "SFTP: " + remote + "/a -> " + remote + "/b\n");
    fs::create_directories(remote + "/dir");
    // The target is an existing directory, so the source's last component is added to it and b
    // becomes dir/b. The notice about this is logged before the final line, hence Has and then
    // Last.
    EXPECT_TRUE(c.Rename("b", "dir"));
    EXPECT_TRUE(c.Has("SFTP: (destination " + remote + "/dir is a directory)\n"));
    EXPECT_EQ(c.Last(), "SFTP: " + remote + "/b -> " + remote + "/dir/b\n");
    EXPECT_EQ(slurp(remote + "/dir/b"), "A");
    EXPECT_FALSE(c.Rename("gone", "x"));
    EXPECT_EQ(c.Last(), "SFTP: mv " + remote + "/gone " + remote + "/x: no such file or directory\n");
}

TEST_F(SftpCommands, CanonifyResolvesWhatExists)
{
    fs::create_directories(remote + "/real");
    fs::create_directory_symlink(remote + "/real", remote + "/link");
    // A path that exists comes back with its links followed. If just the last part is missing, the
    // parent is resolved and the part put back: link/new becomes real/new. If the parent is
    // missing too, the path is joined to the remote directory as text, less a closing slash, and
    // "nodir/.." is not folded away.
    struct {
        const char* path;
        std::string expected;
    } cases[] = {
        {"link", remote + "/real"},
        {"link/new", remote + "/real/new"},            // parent resolved, last part kept
        {"nodir/sub/file", remote + "/nodir/sub/file"},  // parent missing: the joined path
        {"nodir/", remote + "/nodir"},
        {"nodir/..", remote + "/nodir/.."},
        {"/", "/"},
        {".", remote},
    };
    for (auto& cs : cases) {
        // The caller owns the returned string and frees it. Without a connection the result would
        // be null, which std::string cannot take, so this loop relies on the live server.
        char* p = c.CanonifyPath(cs.path);
        EXPECT_EQ(std::string(p), cs.expected) << cs.path;
        safe_free(p);
    }
}

TEST(SftpModes, ParseClausesAndRefusals)
{
    // The two masks are applied as (old & ~clear) | set. For "u+s,g-w" on 0664: removing 04020
    // leaves 0644, and adding 04000 gives 4644, whatever the other bits were.
    struct {
        const char* mode;
        // Bits being set also appear in clear, which does no harm since set is applied afterwards.
        // "go=rx" clears 02077, so it drops the setgid bit as well, and a numeric mode clears all
        // of 07777. Digits above that range are masked off: 17777 sets 07777.
        uint32_t clear, set;
        const char* error;  // null: accepted
    } cases[] = {
        {"u+x", 0100, 0100, nullptr},
        {"u+s,g-w", 04020, 04000, nullptr},
        {"+t", 01000, 01000, nullptr},
        {"go=rx", 02077, 055, nullptr},
        {"a-w,u+w", 0222, 0200, nullptr},
        {"0755", 07777, 0755, nullptr},
        {"17777", 07777, 07777, nullptr},
        {"g+s", 02000, 02000, nullptr},
        {"755x", 0, 0, "SFTP: chmod: numeric file modes should contain digits 0-7 only\n"},
        {"a+s", 0, 0, "SFTP: chmod: file mode 'a+s': set[ug]id bit should be used with exactly one of u or g only\n"},
        {"ug+s", 0, 0, "SFTP: chmod: file mode 'ug+s': set[ug]id bit should be used with exactly one of u or g only\n"},
        {"u+x,q+r", 0, 0, "SFTP: chmod: file mode 'q+r' contains unrecognised user/group/other specifier 'q'\n"},
        {"u+", 0, 0, "SFTP: chmod: file mode 'u+' is incomplete\n"},
        {"u", 0, 0, "SFTP: chmod: file mode 'u' is incomplete\n"},
        {"u+x,", 0, 0, "SFTP: chmod: file mode '' is incomplete\n"},
        {"u+rz,g+x", 0, 0, "SFTP: chmod: file mode 'u+rz' contains unrecognised permission specifier 'z'\n"},
        {"+x", 0, 0,
         "SFTP: chmod: file mode '+x' contains no user/group/other specifier and permissions other than 't' \n"},
    };
    for (auto& cs : cases) {
        // Left unset on purpose: the masks are read just after a success and the error text just
        // after a refusal.
        uint32_t clear, set;
        char* error;
        bool ok = sftp_parse_mode(cs.mode, &clear, &set, &error);
        EXPECT_EQ(ok, cs.error == nullptr) << cs.mode;
        if (ok) {
            EXPECT_EQ(clear, cs.clear) << cs.mode;
            EXPECT_EQ(set, cs.set) << cs.mode;
        } else {
            // For a symbolic mode the message quotes the refused clause and not the whole
            // argument: "u+x,q+r" reports 'q+r'. A comma at the end, as in "u+x,", opens an empty
            // clause, which counts as incomplete.
            EXPECT_STREQ(error, cs.error);
            safe_free(error);
        }
    }
}

TEST_F(SftpCommands, ChangeModeAppliesToTheRemoteFile)
{
    std::string f = remote + "/f";
    spit(f, "x");
    // g-w clears group write where it is set and leaves 0644 alone.
    chmod(f.c_str(), 0644);
    EXPECT_TRUE(c.ChangeMode("f", "u+s,g-w"));
    EXPECT_EQ(c.Last(), "SFTP: " + f + ": 0644 -> 4644\n");
    chmod(f.c_str(), 0664);
    EXPECT_TRUE(c.ChangeMode("f", "u+s,g-w"));
    EXPECT_EQ(c.Last(), "SFTP: " + f + ": 0664 -> 4644\n");
    struct stat st;
    // The log tells what the client asked for. Since the server works on this machine's files,
    // stat can confirm that the mode really changed; 07777 masks out the file type bits.
    ASSERT_EQ(stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 04644u);
    EXPECT_TRUE(c.ChangeMode("f", "u+x"));
    EXPECT_EQ(c.Last(), "SFTP: " + f + ": 4644 -> 4744\n");
    EXPECT_TRUE(c.ChangeMode("f", "755"));
    stat(f.c_str(), &st);
    // A numeric mode replaces all twelve bits, so the setuid bit from the earlier steps (4744)
    // must be gone.
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    // 't' is the one permission accepted without a user, group or other letter; it turns 0755 into
    // 1755.
    EXPECT_TRUE(c.ChangeMode("f", "+t"));
    stat(f.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 01755u);

    size_t before = c.lines.size();
    EXPECT_FALSE(c.ChangeMode("f", "a+s"));
    EXPECT_EQ(c.lines.size(), before + 1);  // refused before asking the server
    EXPECT_FALSE(c.ChangeMode("missing", "u+x"));
    EXPECT_EQ(c.Last(), "SFTP: get attrs for " + remote + "/missing: no such file or directory\n");
}

TEST_F(SftpCommands, RoundTripsCompareEqual)
{
    // An empty file, a single byte, sizes at and beside 4 KiB, one byte over 16 KiB, and 1 MiB.
    // Short last blocks and files that need many requests are both covered.
    for (size_t size : {size_t(0), size_t(1), size_t(4095), size_t(4096), size_t(16385), size_t(1) << 20}) {
        SCOPED_TRACE(size);
        // The seed depends on the size, so each round has its own content and a file left from the
        // round before cannot match.
        std::string data = random_bytes(size, unsigned(size + 7));
        spit(local + "/up.bin", data);
        c.done.clear();
        c.progress.clear();
        ASSERT_TRUE(c.StartPut("up.bin", nullptr, false));
        EXPECT_TRUE(c.Has("SFTP: local:" + local + "/up.bin => remote:" + remote + "/up.bin\n"));
        EXPECT_EQ(slurp(remote + "/up.bin"), data);
        EXPECT_EQ(c.done, std::vector<int>{1});
        // An empty file is not required to report progress. For others the last report must reach
        // the full size.
        if (size) {
            ASSERT_FALSE(c.progress.empty());
            EXPECT_EQ(c.progress.back(), std::make_pair(uint64_t(size), uint64_t(size)));
        }

        c.done.clear();
        c.progress.clear();
        ASSERT_TRUE(c.StartGet("up.bin", "down.bin", false));
        EXPECT_TRUE(c.Has("SFTP: remote:" + remote + "/up.bin => local:" + local + "/down.bin\n"));
        EXPECT_EQ(slurp(local + "/down.bin"), data);
        EXPECT_EQ(c.done, std::vector<int>{1});
        if (size) {
            ASSERT_FALSE(c.progress.empty());
            EXPECT_EQ(c.progress.back(), std::make_pair(uint64_t(size), uint64_t(size)));
        }
        EXPECT_FALSE(c.busy);
        // Each reply has been read. One left in the pipe would be taken as the answer to the next
        // command.
        EXPECT_EQ(sftp_outstanding_requests(&c), 0);
    }
    // Names with a directory part: the destination takes the last component.
    fs::create_directories(remote + "/sub");
    spit(remote + "/sub/r.txt", "remote text");
    ASSERT_TRUE(c.StartGet("sub/r.txt", nullptr, false));
    EXPECT_EQ(slurp(local + "/r.txt"), "remote text");
    ASSERT_TRUE(c.StartPut((local + "/r.txt").c_str(), "sub/copy.txt", false));
    EXPECT_EQ(slurp(remote + "/sub/copy.txt"), "remote text");
}

TEST_F(SftpCommands, RestartsContinueWhereTheCopyEnds)
{
    std::string data = random_bytes(300000, 3);
    spit(remote + "/r.bin", data);
    spit(local + "/r.bin", data.substr(0, 10000));
    // The restart position is the size of the local copy. Fetching goes on at byte 10000, and
    // comparing the whole file shows that the two pieces join without a gap or overlap.
    ASSERT_TRUE(c.StartGet("r.bin", nullptr, true));
    EXPECT_TRUE(c.Has("SFTP: reget: restarting at file position 10000\n"));
    EXPECT_EQ(slurp(local + "/r.bin"), data);

    // A complete local copy: nothing to fetch, and success.
    c.progress.clear();
    ASSERT_TRUE(c.StartGet("r.bin", nullptr, true));
    EXPECT_TRUE(c.Has("SFTP: reget: restarting at file position 300000\n"));
    EXPECT_TRUE(c.progress.empty());
    EXPECT_EQ(slurp(local + "/r.bin"), data);

    spit(local + "/p.bin", data);
    // For an upload the remote file's size decides. 123457 is an odd number, so the restart cannot
    // depend on block boundaries.
    spit(remote + "/p.bin", data.substr(0, 123457));
    ASSERT_TRUE(c.StartPut("p.bin", nullptr, true));
    EXPECT_TRUE(c.Has("SFTP: reput: restarting at file position 123457\n"));
    EXPECT_EQ(slurp(remote + "/p.bin"), data);

    // An upload restart against a remote file of 2 GiB or more is refused.
    fs::resize_file(remote + "/p.bin", uint64_t(1) << 31);
    c.done.clear();
    EXPECT_FALSE(c.StartPut("p.bin", nullptr, true));
    EXPECT_TRUE(c.Has("SFTP: reput: restarting at file position 2147483648\n"));
    EXPECT_EQ(c.Last(), "SFTP: reput: remote file is larger than we can deal with\n");
    EXPECT_EQ(c.done, std::vector<int>{0});
    // The refusal must come before the remote file is opened for writing in a way that changes it;
    // its size is still the full 2 GiB.
    EXPECT_EQ(fs::file_size(remote + "/p.bin"), uint64_t(1) << 31);
    EXPECT_FALSE(c.busy);
}

// Sets the abort flag from another thread once `path` has grown past `bytes`.
std::thread abort_when_larger(PipeClient& client, const std::string& path, uintmax_t bytes)
{
    // The client is captured by reference and must outlive this thread, so callers join it before
    // their test ends. The path and limit are copied.
    return std::thread([&client, path, bytes] {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < until) {
            std::error_code ec;
            // file_size reports an error, such as a file not created yet, by returning the largest
            // uintmax_t. That value passes the size test, so the error code has to be checked as
            // well.
            if (fs::file_size(path, ec) > bytes && !ec)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Also reached when the 60 seconds run out, so that a stuck transfer is told to stop.
        client.abort = true;
    });
}

TEST_F(SftpCommands, AbortFromAnotherThreadThenRestart)
{
    // 20 MiB against a trigger of 1 MiB leaves the abort plenty of time to land while data is
    // still moving.
    std::string data = random_bytes(20u << 20, 11);
    spit(remote + "/big.bin", data);
    std::thread watcher = abort_when_larger(c, local + "/big.bin", 1u << 20);
    EXPECT_FALSE(c.StartGet("big.bin", nullptr, false));
    watcher.join();
    EXPECT_TRUE(c.Has("\nSFTP: Transfer aborted:big.bin\n"));
    EXPECT_EQ(c.done, std::vector<int>{0});
    // The transfer takes the request down when it stops, and the replies still on their way have
    // been collected, so the connection is ready for List.
    EXPECT_FALSE(c.abort);
    EXPECT_FALSE(c.busy);
    EXPECT_EQ(sftp_outstanding_requests(&c), 0);
    uintmax_t partial = fs::file_size(local + "/big.bin");
    EXPECT_LT(partial, data.size());
    // What was written must be an unbroken prefix of the data. The restart trusts the file size
    // alone, so a hole before the end would never be filled.
    EXPECT_EQ(slurp(local + "/big.bin"), data.substr(0, partial));

    // The next command works, and the download restarts where it stopped.
    EXPECT_TRUE(c.List(nullptr));
    ASSERT_TRUE(c.StartGet("big.bin", nullptr, true));
    EXPECT_EQ(slurp(local + "/big.bin"), data);

    // Likewise for an upload.
    spit(local + "/up.bin", data);
    // Assigning to a std::thread that is still joinable ends the program, so the join after the
    // download has to come first.
    watcher = abort_when_larger(c, remote + "/up.bin", 1u << 20);
    EXPECT_FALSE(c.StartPut("up.bin", nullptr, false));
    watcher.join();
    EXPECT_TRUE(c.Has("\nSFTP: Transfer aborted:up.bin\n"));
    uintmax_t sent = fs::file_size(remote + "/up.bin");
    EXPECT_LT(sent, data.size());
    ASSERT_TRUE(c.StartPut("up.bin", nullptr, true));
    EXPECT_EQ(slurp(remote + "/up.bin"), data);
}

TEST_F(SftpCommands, FailedOpensReleaseTheClient)
{
    // Each direction fails once at its source and once at its destination. The two files created
    // below make sure that the destination is the one thing wrong in the nodir cases.
    struct {
        bool get;
        const char* first;
        const char* second;
        std::string line;
    } cases[] = {
        {true, "missing.bin", nullptr, "SFTP: " + remote + "/missing.bin: no such file or directory\n"},
        {true, "exists.bin", "nodir/x.bin", "SFTP: local: unable to open " + local + "/nodir/x.bin\n"},
        {false, "missing.bin", nullptr, "SFTP: local: unable to open " + local + "/missing.bin\n"},
        {false, "exists.bin", "nodir/x.bin", "SFTP: " + remote + "/nodir/x.bin: no such file or directory\n"},
    };
    spit(remote + "/exists.bin", "r");
    spit(local + "/exists.bin", "l");
    for (auto& cs : cases) {
        SCOPED_TRACE(cs.line);
        c.done.clear();
        bool ok = cs.get ? c.StartGet(cs.first, cs.second, false) : c.StartPut(cs.first, cs.second, false);
        EXPECT_FALSE(ok);
        EXPECT_EQ(c.Last(), cs.line);
        EXPECT_EQ(c.done, std::vector<int>{0});
        EXPECT_FALSE(c.busy);
    }
    EXPECT_EQ(sftp_outstanding_requests(&c), 0);
    ASSERT_TRUE(c.StartGet("exists.bin", "ok.bin", false));
    // The two exists.bin files differ, "r" on the remote side and "l" on the local one, so this
    // shows which was copied.
    EXPECT_EQ(slurp(local + "/ok.bin"), "r");

    // A name longer than the client keeps is refused, not cut.
    std::string longName(300, 'n');
    c.done.clear();
    EXPECT_FALSE(c.StartGet(longName.c_str(), nullptr, false));
    EXPECT_EQ(c.Last(), "SFTP: " + longName + ": file name too long\n");
    EXPECT_EQ(c.done, std::vector<int>{0});
    EXPECT_FALSE(c.busy);
}

TEST_F(SftpCommands, SecondTransferWhileOneRunsIsRefusedAtOnce)
{
    spit(remote + "/a.bin", random_bytes(50000, 5));
    int refusedInside = 0;
    // The nested call comes from the running transfer's own thread. If it waited for the transfer
    // to end instead of returning false, it would wait forever.
    c.onProgress = [&] {
        if (!c.StartGet("a.bin", "other.bin", false))
            refusedInside++;
    };
    ASSERT_TRUE(c.StartGet("a.bin", nullptr, false));
    EXPECT_GE(refusedInside, 1);
    EXPECT_EQ(c.done, std::vector<int>{1});  // only the running transfer reports
    EXPECT_FALSE(fs::exists(local + "/other.bin"));
    // The hook refers to a local variable of this test, while the client lives on in the fixture.
    c.onProgress = nullptr;
    c.done.clear();
    // Stands in for a running transfer. Get uses the names kept from the earlier StartGet, which
    // is why the message speaks of a.bin.
    c.busy = true;
    EXPECT_FALSE(c.Get());  // the slot operation reports its refusal
    EXPECT_EQ(c.Last(), "SFTP: Can't transfer file:a.bin (busy)\n");
    EXPECT_EQ(c.done, std::vector<int>{0});
    c.busy = false;
}

TEST_F(SftpCommands, LostServerEndsATransferWithFailure)
{
    std::string data = random_bytes(8u << 20, 9);
    spit(remote + "/big.bin", data);
    std::thread killer([&] {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < until) {
            std::error_code ec;
            if (fs::file_size(local + "/big.bin", ec) > (1u << 20) && !ec)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Runs after a timeout too, so the transfer is cut off in either case and the join below
        // returns.
        c.Kill();
    });
    EXPECT_FALSE(c.StartGet("big.bin", nullptr, false));
    killer.join();
    EXPECT_EQ(c.done, std::vector<int>{0});
    EXPECT_FALSE(c.busy);
    EXPECT_FALSE(c.MakeDir("after"));  // every later command fails at once
}

}  // namespace

namespace {

// A connection whose failure surfaces as an exception from below, the way
// the session raises its error during a read.
class FailingClient : public PipeClient {
public:
    // Number of reads that still succeed before the throw; negative means that none will fail.
    int readsLeft = -1;
    bool ReceiveData(char* buffer, int length) override
    {
        // With 3, three reads pass and the fourth throws. The counter is then -1, so the failure
        // happens once and later reads go to the pipe again.
        if (readsLeft >= 0 && readsLeft-- == 0)
            throw std::runtime_error("connection lost");
        return PipeClient::ReceiveData(buffer, length);
    }
};

TEST_F(SftpCommands, ConnectionErrorDuringATransferStillReleasesTheCaller)
{
    std::string data = random_bytes(1u << 20, 21);
    spit(remote + "/f.bin", data);
    spit(local + "/f.bin", data);
    for (bool get : {true, false}) {
        // The failure hits the very first read, an early one and one well into the transfer, so
        // the cleanup is tried at different depths.
        for (int reads : {0, 3, 40}) {
            SCOPED_TRACE(std::string(get ? "get" : "put") + " after " + std::to_string(reads) + " reads");
            FailingClient f;
            ASSERT_TRUE(f.Start(remote));
            ASSERT_TRUE(f.StartSftp());
            ASSERT_TRUE(f.LocalChangeDir(local.c_str()));
            // Set after the handshake, so that the count covers the transfer alone.
            f.readsLeft = reads;
            if (get)
                EXPECT_THROW(f.StartGet("f.bin", "copy.bin", false), std::runtime_error);
            else
                EXPECT_THROW(f.StartPut("f.bin", "copy.bin", false), std::runtime_error);
            // The exception passes through to the caller, yet the done hook must run exactly once
            // on the way and busy must be cleared. A caller waiting on the hook would otherwise
            // hang.
            EXPECT_EQ(f.done, std::vector<int>{0});
            EXPECT_FALSE(f.busy);
        }
    }
}

}  // namespace

namespace {

TEST_F(SftpCommands, ConnectionErrorInACommandLeaksNothing)
{
    fs::create_directories(remote + "/d");
    spit(remote + "/f", "x");
    std::vector<std::function<bool(SftpClientCore&)>> commands = {
        [](SftpClientCore& c) { return c.List("d"); },
        [](SftpClientCore& c) { return c.ChangeDir("d"); },
        [](SftpClientCore& c) { return c.MakeDir("new/sub"); },
        [](SftpClientCore& c) { return c.Rename("f", "d"); },
        [](SftpClientCore& c) { return c.ChangeMode("f", "u+x"); },
    };
    for (size_t i = 0; i < commands.size(); i++) {
        // Moves the failure one read further each round, through the successive steps of a
        // command. A command that needs fewer reads finishes normally, so both outcomes are
        // accepted; the leak itself is for a memory checker to report.
        for (int reads = 0; reads < 8; reads++) {
            // A connection broken off in the middle of a reply is out of step, so each round gets
            // a new one.
            FailingClient f;
            ASSERT_TRUE(f.Start(remote));
            ASSERT_TRUE(f.StartSftp());
            f.readsLeft = reads;
            try {
                commands[i](f);
            } catch (const std::runtime_error&) {
            }
        }
        spit(remote + "/f", "x");  // Rename may have moved it
    }
}

}  // namespace

namespace {

// Transfers on a thread of their own, the way the client class runs them
// for the run manager's supervisor.
class ThreadedClient : public PipeClient {
public:
    // The thread calls this class's overrides and uses its lock and condition variable, so it must
    // be finished before they are destroyed. Destroying a joinable std::thread would also end the
    // program.
    ~ThreadedClient() override
    {
        if (worker.joinable())
            worker.join();
    }
    std::thread worker;
    std::mutex lock;
    std::condition_variable cv;
    int ended = 0;

protected:
    // Replaces the core's transfer step with a launch. The true returned here means that the
    // transfer has started; its result arrives later through OnTransferDone.
    bool RunTransfer(bool upload) override
    {
        // A thread that has finished still counts as joinable until it is joined, and must be
        // joined before worker is reused.
        if (worker.joinable())
            worker.join();
        // The qualified name runs the core's own transfer; a plain call would be virtual and come
        // back here.
        worker = std::thread([this, upload] { SftpClientCore::RunTransfer(upload); });
        return true;
    }
    void OnTransferDone(int result) override
    {
        // Recording comes before the count goes up under the lock, so a thread that has seen the
        // new count may read done.
        PipeClient::OnTransferDone(result);
        std::lock_guard<std::mutex> g(lock);
        ended++;
        cv.notify_all();
    }

public:
    // The count is the total since the client was made, not the number of further transfers: the
    // second wait asks for 2. If the total is already reached it returns at once, and after 60
    // seconds it gives up with false.
    bool WaitEnded(int count)
    {
        std::unique_lock<std::mutex> g(lock);
        return cv.wait_for(g, std::chrono::seconds(60), [&] { return ended >= count; });
    }
};

TEST_F(SftpCommands, TransferOnItsOwnThreadOwnsTheConnection)
{
    std::string data = random_bytes(20u << 20, 31);
    spit(remote + "/big.bin", data);
    ThreadedClient t;
    ASSERT_TRUE(t.Start(remote));
    ASSERT_TRUE(t.StartSftp());
    ASSERT_TRUE(t.LocalChangeDir(local.c_str()));

    ASSERT_TRUE(t.StartGet("big.bin", nullptr, false));  // returns at once
    // Meanwhile the caller's commands and a second transfer are refused.
    EXPECT_FALSE(t.StartPut("big.bin", nullptr, false));
    // A command sent now would share the connection with the transfer and could take its replies,
    // so it must be refused before anything is sent. The missing directory checked below confirms
    // that.
    EXPECT_FALSE(t.MakeDir("x"));
    ASSERT_TRUE(t.WaitEnded(1));
    EXPECT_TRUE(t.Has("SFTP: Can't run a command while a file is being transferred\n"));
    EXPECT_FALSE(fs::exists(remote + "/x"));
    EXPECT_EQ(t.done, std::vector<int>{1});
    t.worker.join();
    EXPECT_EQ(slurp(local + "/big.bin"), data);

    // The caller aborts the running transfer and waits for its end.
    ASSERT_TRUE(t.StartGet("big.bin", "again.bin", false));
    t.abort = true;
    ASSERT_TRUE(t.WaitEnded(2));
    t.worker.join();
    EXPECT_EQ(t.done, std::vector<int>({1, 0}));
    EXPECT_TRUE(t.Has("\nSFTP: Transfer aborted:big.bin\n"));
    EXPECT_TRUE(t.MakeDir("after"));
}

// The waiting thread asks for an abort when it finds the transfer busy, and
// the transfer may end by itself before the request lands: the request then
// belongs to a transfer that is over. The next transfer runs whole (a run
// stopped as a refresh of the engine's standard error ended lost the last
// fetch of that file, the engine's words).
TEST_F(SftpCommands, AnAbortAfterItsTransferEndedSparesTheNextOne)
{
    const std::string data = random_bytes(300000, 41);
    spit(remote + "/r.bin", data);
    spit(local + "/l.bin", data);
    struct {
        bool threaded;
        bool upload;
    } cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
    int n = 0;
    for (const auto& cs : cases) {
        SCOPED_TRACE(std::string(cs.upload ? "upload" : "download") +
                     (cs.threaded ? " on its own thread" : " on the caller's thread"));
        ThreadedClient threaded;
        PipeClient plain;
        PipeClient& client = cs.threaded ? static_cast<PipeClient&>(threaded) : plain;
        ASSERT_TRUE(client.Start(remote));
        ASSERT_TRUE(client.StartSftp());
        ASSERT_TRUE(client.LocalChangeDir(local.c_str()));
        // The cases share their directories, so each needs its own name; a copy from an earlier
        // case would otherwise pass for this one.
        const std::string name = "copy" + std::to_string(n++) + ".bin";
        auto transfer = [&](const std::string& dest) {
            const int ended = threaded.ended;  // no transfer runs meanwhile
            bool started = cs.upload ? client.StartPut("l.bin", dest.c_str(), false)
                                     : client.StartGet("r.bin", dest.c_str(), false);
            // On the threaded client, started means launched at first and then ended in time, not
            // succeeded. That is why done is checked after each call.
            if (started && cs.threaded)
                started = threaded.WaitEnded(ended + 1);
            // After the join nothing from the worker can run while the test changes onDone or
            // reads the results.
            if (cs.threaded && threaded.worker.joinable())
                threaded.worker.join();
            return started;
        };
        // Asked for once the first transfer has left its busy state.
        client.onDone = [&client](int) { client.abort = true; };
        ASSERT_TRUE(transfer("first-" + name));
        ASSERT_EQ(client.done, std::vector<int>{1});
        // Stops the second transfer from raising the flag at its own end. The request made by the
        // first is left standing, and the next start has to discard it.
        client.onDone = nullptr;
        EXPECT_TRUE(transfer(name));
        EXPECT_EQ(client.done, std::vector<int>({1, 1}));
        EXPECT_FALSE(client.Has("\nSFTP: Transfer aborted:" + std::string(cs.upload ? "l.bin" : "r.bin") + "\n"));
        const std::string copy = slurp((cs.upload ? remote : local) + "/" + name);
        // Compared inside EXPECT_TRUE so that a failure prints two sizes and not 300000 random
        // bytes.
        EXPECT_TRUE(copy == data) << copy.size() << " of " << data.size() << " bytes";
        EXPECT_FALSE(client.busy);
    }
}

}  // namespace
