// One fuzz input for the SFTP client: the first byte picks what is attacked,
// the second the run's own choices (how the server's bytes are cut into
// arrivals, the first request, offsets, restart, abort), and the rest is the
// hostile server's byte stream (packet lengths, request ids and bodies all
// come from the input). Shared by the bounded fuzz loop of the test suite
// and the libFuzzer target.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "session/SFTPClient.h"
#include "sftp/sftp.h"
#include "sftp/tests/scripted_transport.h"
#include "fuzz/mutation_fuzz.h"
#include "util/misc.h"

namespace sftp_fuzz {

enum Mode {
    kInit,      // the VERSION reply of INIT
    kReplies,   // one request at a time, of every kind in turn
    kDownload,  // a download's READ queue, answered in any order
    kUpload,    // an upload's WRITE queue, answered in any order
    kClient,    // the client's commands over its receive buffer
    kModes
};

// The bugs these runs look for are the ones sanitizers see; what a run
// can check beyond that is that every reply the client accepted is sound.
inline void require(bool ok)
{
    if (!ok)
        std::abort();
}

inline SftpHandle* new_handle(const char* bytes)
{
    SftpHandle* h = static_cast<SftpHandle*>(safe_malloc(sizeof(SftpHandle)));
    h->bytes = dup_string(bytes);
    h->length = int(std::strlen(bytes));
    return h;
}

// What the client takes from a reply ends where it says and is terminated.
inline void check_handle(SftpHandle* h)
{
    if (!h)
        return;
    require(h->length >= 0 && h->bytes[h->length] == 0);
    sftp_free_handle(h);
}

inline void check_names(SftpNames* names)
{
    if (!names)
        return;
    require(names->count >= 0);
    for (int i = 0; i < names->count; i++)
        require(std::strlen(names->names[i].filename) + std::strlen(names->names[i].longname) < SFTP_MAX_PACKET_LENGTH);
    sftp_free_names(names);
}

inline void run_replies(ScriptedTransport& t, int first)
{
    SftpHandle* h = new_handle("h1");
    for (int i = 0; !t.streamBroken && t.readPos < t.incoming.size(); i++) {
        int kind = (first + i) % 8;
        SftpRequest* req = kind == 0   ? sftp_realpath_request(&t, ".")
                           : kind == 1 ? sftp_open_request(&t, "/f", SSH_FXF_READ)
                           : kind == 2 ? sftp_opendir_request(&t, "/d")
                           : kind == 3 ? sftp_stat_request(&t, "/f")
                           : kind == 4 ? sftp_fstat_request(&t, h)
                           : kind == 5 ? sftp_remove_request(&t, "/f")
                           : kind == 6 ? sftp_read_request(&t, h, uint64_make(0, 0), SFTP_BLOCK_SIZE)
                                       : sftp_readdir_request(&t, h);
        SftpPacket* pkt = sftp_await_reply(&t, req);
        if (!pkt)
            continue;  // unanswered: the request stays outstanding
        SftpAttrs attrs;
        char buffer[SFTP_BLOCK_SIZE];
        switch (kind) {
        case 0:
            if (char* path = sftp_realpath_reply(&t, pkt, req)) {
                require(std::strlen(path) < SFTP_MAX_PACKET_LENGTH);
                safe_free(path);
            }
            break;
        case 1:
            check_handle(sftp_open_reply(&t, pkt, req));
            break;
        case 2:
            check_handle(sftp_opendir_reply(&t, pkt, req));
            break;
        case 3:
            sftp_stat_reply(&t, pkt, req, &attrs);
            break;
        case 4:
            sftp_fstat_reply(&t, pkt, req, &attrs);
            break;
        case 5:
            sftp_simple_reply(&t, pkt, req);
            break;
        case 6:
            require(sftp_read_reply(&t, pkt, req, buffer, SFTP_BLOCK_SIZE) <= SFTP_BLOCK_SIZE);
            break;
        default:
            check_names(sftp_readdir_reply(&t, pkt, req));
        }
    }
    sftp_free_handle(h);
}

// The blocks of a transfer add up to what it counts as in flight.
inline void check_blocks(SftpTransfer* x)
{
    long sum = 0;
    for (SftpTransferBlock* b = x->head; b; b = b->next)
        sum += b->length;
    require(sum == x->outstandingBytes);
}

inline void run_download(ScriptedTransport& t, Uint64 offset)
{
    SftpHandle* h = new_handle("h1");
    SftpTransfer* x = sftp_download_init(&t, h, offset);
    while (!sftp_transfer_done(x)) {
        sftp_download_queue(x);
        if (sftp_transfer_read_reply(x, sftp_receive_packet(&t)) < 0)
            sftp_transfer_set_error(x);
        char* buf;
        int len;
        while (sftp_download_data(x, &buf, &len)) {
            require(len > 0 && len <= SFTP_BLOCK_SIZE);
            safe_free(buf);
        }
        check_blocks(x);
    }
    sftp_transfer_cleanup(x);
    sftp_free_handle(h);
}

inline void run_upload(ScriptedTransport& t, Uint64 offset)
{
    static const char data[SFTP_BLOCK_SIZE] = {'u'};
    const int lengths[] = {SFTP_BLOCK_SIZE, SFTP_BLOCK_SIZE, 100, SFTP_BLOCK_SIZE, SFTP_BLOCK_SIZE, 7};
    SftpHandle* h = new_handle("h1");
    SftpTransfer* x = sftp_upload_init(&t, h, offset);
    size_t sent = 0;
    bool failed = false;
    for (;;) {
        while (sftp_upload_ready(x) && !failed && sent < sizeof lengths / sizeof lengths[0])
            sftp_upload_data(x, data, lengths[sent++]);
        if (!x->head)
            break;
        if (sftp_transfer_write_reply(x, sftp_receive_packet(&t)) < 0) {
            sftp_transfer_set_error(x);
            failed = true;
        }
        check_blocks(x);
        if (t.streamBroken)
            break;
    }
    sftp_transfer_cleanup(x);
    sftp_free_handle(h);
}

// The client class with the network replaced: the server's bytes reach its
// receive buffer in arrivals of varying sizes, as the channel would hand
// them over, and what it sends goes nowhere. With bit 0x40 of the split
// byte the user aborts at some receive (the next transfer then drains the
// replies still due).
class FuzzClient : public CSFTPClient {
public:
    FuzzClient(const uint8_t* data, size_t size, uint32_t split)
        : m_data(data), m_size(size), m_split(split | 1), m_abortAt(split & 0x40 ? 2 * (split & 0x3f) : -1)
    {
    }
    bool SendData(const char*, int) override { return true; }
    bool ReceiveData(char* buffer, int length) override
    {
        if (m_abortAt-- == 0)
            abort = true;
        while (inCount < unsigned(length) && m_at < m_size) {
            uint32_t r = zor_fuzz::fuzz_next(m_split);
            size_t piece = 1 + r % ((r & 0x100) ? 5000 : 16);
            if (piece > m_size - m_at)
                piece = m_size - m_at;
            OnServerData(0, reinterpret_cast<const char*>(m_data + m_at), int(piece));
            m_at += piece;
        }
        return CSFTPClient::ReceiveData(buffer, length);
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
    uint32_t m_split;
    int m_abortAt;
};

#if defined(_WIN32)
const char kNullDevice[] = "NUL";
#else
const char kNullDevice[] = "/dev/null";
#endif
enum { kUploadSize = 10000 };

// The local file that uploads read: made once per process, and put in place
// by a rename so that runs in parallel never see it half written.
inline const std::string& upload_file()
{
    static const std::string path = [] {
        namespace fs = std::filesystem;
        fs::path p = fs::temp_directory_path() / "brisca_sftp_fuzz_upload.bin";
        std::error_code ec;
        if (fs::file_size(p, ec) != kUploadSize || ec) {
            fs::path tmp = p;
            tmp += "." + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
            if (FILE* f = std::fopen(tmp.string().c_str(), "wb")) {
                std::string bytes(kUploadSize, 'p');
                std::fwrite(bytes.data(), 1, bytes.size(), f);
                std::fclose(f);
            }
            fs::rename(tmp, p, ec);
            if (ec)
                fs::remove(tmp, ec);
        }
        return p.string();
    }();
    return path;
}

inline void run_client(const uint8_t* data, size_t size, uint32_t split)
{
    bool restart = split & 0x80;
    FuzzClient c(data, size, split);
    if (!c.StartSftp())
        return;
    c.connected = true;
    c.List(nullptr);
    c.ChangeDir("sub");
    c.ChangeMode("f", "go-w");
    c.Rename("a", "b");
    c.MakeDir("d");
    c.StartGet("f", kNullDevice, restart);
    c.StartPut(upload_file().c_str(), "up", restart);
    c.Remove("x");
    c.RemoveDir("d");
    char dir[64];
    c.PrintDir(dir, sizeof dir);
}

inline void fuzz_sftp_one(const uint8_t* data, size_t size)
{
    if (size < 2)
        return;
    const int mode = data[0] % kModes;
    const uint8_t split = data[1];
    data += 2;
    size -= 2;
    if (mode == kClient) {
        run_client(data, size, split);
        return;
    }
    ScriptedTransport t;
    t.incoming.assign(reinterpret_cast<const char*>(data), size);
    // Offsets near the top of the 64-bit range, where they wrap, as well.
    Uint64 offset = uint64_make(split & 1 ? 0xffffffffu : 0, split & 2 ? 0xffffe000u : 0);
    switch (mode) {
    case kInit:
        sftp_init(&t);
        break;
    case kReplies:
        run_replies(t, split % 8);
        break;
    case kDownload:
        run_download(t, offset);
        break;
    default:
        run_upload(t, offset);
    }
}

// ------------------------------------------------------------------ seeds

// Builds a server's byte stream with the project's own packet writer.
class Stream {
public:
    Stream& Version()
    {
        SftpPacket* p = sftp_packet_new(SSH_FXP_VERSION);
        sftp_put_uint32(p, 3);
        sftp_put_cstring(p, "posix-rename@openssh.com");
        sftp_put_cstring(p, "1");
        m_s.Reply(p);
        return *this;
    }
    Stream& Status(uint32_t id, uint32_t code)
    {
        m_s.ReplyStatus(id, code);
        return *this;
    }
    Stream& Data(uint32_t id, size_t n)
    {
        m_s.ReplyData(id, std::string(n, 'd'));
        return *this;
    }
    Stream& Handle(uint32_t id)
    {
        SftpPacket* p = sftp_packet_new(SSH_FXP_HANDLE);
        sftp_put_uint32(p, id);
        sftp_put_cstring(p, "handle-1");
        m_s.Reply(p);
        return *this;
    }
    Stream& Attrs(uint32_t id, uint32_t permissions)
    {
        SftpPacket* p = sftp_packet_new(SSH_FXP_ATTRS);
        sftp_put_uint32(p, id);
        PutAttrs(p, permissions);
        m_s.Reply(p);
        return *this;
    }
    // A NAME reply; a name's attributes carry every field, extended too.
    Stream& Names(uint32_t id, std::vector<const char*> names)
    {
        SftpPacket* p = sftp_packet_new(SSH_FXP_NAME);
        sftp_put_uint32(p, id);
        sftp_put_uint32(p, uint32_t(names.size()));
        for (const char* n : names) {
            sftp_put_cstring(p, n);
            sftp_put_cstring(p, (std::string("-rw-r--r-- 1 u u 5 Dec 13 ") + n).c_str());
            PutAttrs(p, 0100644);
        }
        m_s.Reply(p);
        return *this;
    }
    std::string Seed(int mode, uint8_t split = 0) const
    {
        return std::string{char(mode), char(split)} + m_s.incoming;
    }

private:
    static void PutAttrs(SftpPacket* p, uint32_t permissions)
    {
        SftpAttrs a = {SSH_FILEXFER_ATTR_SIZE | SSH_FILEXFER_ATTR_UIDGID | SSH_FILEXFER_ATTR_PERMISSIONS |
                           SSH_FILEXFER_ATTR_ACMODTIME | SSH_FILEXFER_ATTR_EXTENDED,
                       0, 5, 1000, 1000, permissions, 1700000000, 1700000001};
        sftp_put_attrs(p, &a);
        sftp_put_uint32(p, 1);
        sftp_put_cstring(p, "acl@example");
        sftp_put_cstring(p, "");
    }
    ScriptedTransport m_s;
};

// A download of 2 x 4096 + 3 bytes answered out of order: the ids of the
// READs answered early are taken again by the next READs.
inline Stream& download_replies(Stream& s)
{
    return s.Data(257, 4096).Data(256, 4096).Status(259, SSH_FX_EOF).Data(258, 3).Status(256, SSH_FX_EOF).Status(
        257, SSH_FX_EOF);
}

inline std::vector<std::string> fuzz_seeds()
{
    std::vector<std::string> v;
    v.push_back(Stream().Version().Seed(kInit));
    // Every reply kind once, from realpath on.
    v.push_back(Stream()
                    .Names(256, {"/home/u"})
                    .Handle(256)
                    .Handle(256)
                    .Attrs(256, 0100644)
                    .Attrs(256, 0100600)
                    .Status(256, SSH_FX_OK)
                    .Data(256, 12)
                    .Names(256, {".", "..", "file"})
                    .Status(256, SSH_FX_EOF)
                    .Seed(kReplies, 0));
    v.push_back(Stream().Status(256, SSH_FX_NO_SUCH_FILE).Status(256, SSH_FX_PERMISSION_DENIED).Seed(kReplies, 1));
    Stream down;
    v.push_back(download_replies(down).Seed(kDownload));
    v.push_back(Stream().Data(258, 4096).Status(256, SSH_FX_FAILURE).Data(257, 4096).Status(259, SSH_FX_EOF).Seed(
        kDownload, 3));
    // Six WRITEs with sixteen kilobytes in flight: the answered 256 is taken
    // again by the last WRITE.
    v.push_back(Stream()
                    .Status(258, SSH_FX_OK)
                    .Status(256, SSH_FX_OK)
                    .Status(257, SSH_FX_OK)
                    .Status(259, SSH_FX_OK)
                    .Status(260, SSH_FX_OK)
                    .Status(256, SSH_FX_OK)
                    .Seed(kUpload));
    v.push_back(Stream().Status(257, SSH_FX_OK).Status(256, SSH_FX_FAILURE).Status(258, SSH_FX_OK).Seed(kUpload, 2));
    // A whole session: the start, a listing, cd, chmod, mv into a directory,
    // mkdir, a download, an upload of three blocks, rm and rmdir.
    Stream c;
    c.Version().Names(256, {"/home/u"});
    c.Names(256, {"/home/u"}).Handle(256).Names(256, {"b", "a", "c"}).Status(256, SSH_FX_EOF).Status(256, SSH_FX_OK);
    c.Names(256, {"/home/u/sub"}).Handle(256).Status(256, SSH_FX_OK);
    c.Names(256, {"/home/u/sub/f"}).Attrs(256, 0100664).Status(256, SSH_FX_OK);
    c.Names(256, {"/home/u/sub/a"}).Names(256, {"/home/u/sub/b"}).Status(256, SSH_FX_FAILURE).Attrs(256, 040755);
    c.Names(256, {"/home/u/sub/b/a"}).Status(256, SSH_FX_OK);
    c.Names(256, {"/home/u/sub/d"}).Status(256, SSH_FX_OK);
    c.Names(256, {"/home/u/sub/f"}).Handle(256).Attrs(256, 0100644);
    download_replies(c).Status(256, SSH_FX_OK);
    c.Status(256, SSH_FX_NO_SUCH_FILE).Names(256, {"/home/u/sub"}).Handle(256);
    c.Status(257, SSH_FX_OK).Status(256, SSH_FX_OK).Status(258, SSH_FX_OK).Status(256, SSH_FX_OK);
    c.Names(256, {"/home/u/sub/x"}).Status(256, SSH_FX_OK);
    c.Names(256, {"/home/u/sub/d"}).Status(256, SSH_FX_OK);
    v.push_back(c.Seed(kClient, 0x11));
    v.push_back(c.Seed(kClient, 0x16));
    v.push_back(c.Seed(kClient, 0x40 | 26));  // aborted in the download
    return v;
}

}  // namespace sftp_fuzz
