// The commands of the SFTP client: remote and local directories, listings,
// transfers with restart and abort, and the other file operations. They run
// over any SftpTransport; the SFTP client class supplies the SSH channel,
// the session log and the listener lists through the hooks below, and tests
// run the same code over pipes to a server program.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <thread>

#include "sftp/sftp.h"

// Parses a mode text for chmod: octal digits, or comma-separated clauses of
// who (u, g, o, a), operator (+, -, =) and permissions (r, w, x, s, t). The
// new permissions are (old & ~clear) | set. On failure returns false and
// *error receives the message line (free with safe_free).
bool sftp_parse_mode(const char* mode, uint32_t* clear, uint32_t* set, char** error);

class SftpClientCore : public SftpTransport {
public:
    enum { NAME_SIZE = 260 };

    SftpClientCore();
    ~SftpClientCore() override;

    // INIT exchange, then the remote working directory. False (with the
    // protocol's error) when INIT fails.
    bool StartSftp();
    // Forgets the remote directories and every outstanding request.
    void ResetSftp();

    virtual bool List(const char* path);
    virtual bool LocalChangeDir(const char* path);
    virtual int LocalPrintDir(char* buffer, int size);
    virtual bool ChangeDir(const char* path);
    virtual int PrintDir(char* buffer, int size);
    virtual bool Get();
    virtual bool StartGet(const char* remote, const char* local, bool restart);
    virtual bool Put();
    virtual bool StartPut(const char* local, const char* remote, bool restart);
    virtual bool MakeDir(const char* path);
    virtual bool RemoveDir(const char* path);
    virtual bool Remove(const char* path);
    virtual bool Rename(const char* from, const char* to);
    virtual bool ChangeMode(const char* path, const char* mode);
    // Progress of a transfer: total size and position.
    virtual void NotifyTransferProgress(Uint64 total, Uint64 position) {}

    // The absolute remote name of a path (the caller frees it), or null when
    // not connected.
    char* CanonifyPath(const char* path);
    // The local file that a transfer name stands for (the caller frees it).
    char* LocalFileName(const char* name);

    char* remoteDir;
    char* homeDir;
    char* localDir;
    std::atomic<bool> abort;  // set by another thread to stop the transfer under way
    std::atomic<bool> busy;   // a transfer is running
    char sourceName[NAME_SIZE + 1];
    char destName[NAME_SIZE + 1];
    bool restart;
    // The thread of the transfer in progress (meaningful while busy).
    std::atomic<std::thread::id> transferThread;

protected:
    // Whether the connection is up (the session's flag).
    virtual bool IsSftpConnected() = 0;
    // One "SFTP: " line for the session log.
    virtual void LogLine(const char* text) = 0;
    virtual void OnListing(SftpNames* listing) {}
    virtual void OnEntry(SftpName* entry) {}
    virtual void OnTransferDone(int result) {}
    // Runs a transfer whose start (BeginTransfer) succeeded; the client class
    // may run it on a thread of its own. Ends with FinishTransfer.
    virtual bool RunTransfer(bool upload);
    // Takes the busy state, the names and the restart flag of a transfer;
    // false when it cannot start (a refusal for any reason but a running
    // transfer also reports its end).
    bool BeginTransfer(const char* first, const char* second, bool restart);

    void Logf(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

private:
    bool Connected();
    bool Refuse(const char* path);
    // Connected, and no transfer of another thread in progress.
    bool Ready();
    bool SimplePathCommand(const char* path, SftpRequest* (*request)(SftpTransport*, const char*),
                           const char* okFormat, const char* failFormat);
    char* RealPath(const char* path);
    bool CloseRemote(SftpHandle* handle);
    struct TransferState;
    bool TakeTransferNames(const char* first, const char* second, bool restart);
    bool FinishTransfer(bool result);
    bool EndTransfer(TransferState& st, bool result, bool connectionUp);
    // A transfer on the caller's thread, refused when not connected or busy.
    bool TransferHere(bool upload);
    bool DoTransfer(bool upload);
    // Whether another thread asked the transfer to stop: the replies still
    // due are taken and the stop is logged, and the request is cleared.
    bool TakeAbort();
    bool GetBody(TransferState& st);
    bool PutBody(TransferState& st);
    bool uploading = false;
};
