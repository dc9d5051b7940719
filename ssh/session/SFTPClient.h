// The file-transfer client: one SSH connection running the remote "sftp"
// subsystem, with the commands of an interactive SFTP client as member
// operations. Commands log a line beginning "SFTP: " and return their
// outcome; failures of the connection itself raise a CSSHException.
// Transfers run on the calling thread, or, with `synchronous` cleared, on a
// thread of their own: StartGet and StartPut then return at once and the
// done list reports the end. Another thread may only set `abort`.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "session/SSHSession.h"
#include "session/sftp_client_core.h"

// Listener signatures of the SFTP client.
using SftpListingCallback = CSSHCallbackOf<void(SftpNames* listing)>;
using SftpEntryCallback = CSSHCallbackOf<void(SftpName* entry)>;
// Total size and position, each as high then low 32-bit half.
using SftpProgressCallback =
    CSSHCallbackOf<void(uint32_t totalHigh, uint32_t totalLow, uint32_t positionHigh, uint32_t positionLow)>;
// 1 success, 0 failure.
using SftpDoneCallback = CSSHCallbackOf<void(int result)>;

class CSFTPClient : public CSSHSession, public SftpClientCore {
public:
    CSFTPClient();
    ~CSFTPClient() override;

    // Connects, starts the "sftp" subsystem (or a server program when the
    // server has no such subsystem) and reads the remote working directory.
    // Raises a CSSHException on failure.
    bool Connect(ConnectionParams params);
    bool Disconnect();
    // Whether the connection still carries commands: raises the failure a
    // transfer on its own thread met (once), and is false once the
    // connection has closed, lost its socket or been aborted. A command
    // that failed on a live connection failed for its file alone.
    bool ConnectionUp();

    // Front end of the protocol core.
    int OnServerData(int stream, const char* data, int length) override;
    const char* SelectSocketEvents(WinSocket socket, int startFlag) override;
    bool CloseAfterError() override;

    // Byte transport of the file-transfer protocol.
    bool SendData(const char* data, int length) override;
    bool ReceiveData(char* buffer, int length) override;

    void NotifyTransferProgress(Uint64 total, Uint64 position) override;

    void AddEntryCallback(SftpEntryCallback* node) { callback_list_push(&entryList, node); }
    void AddListingCallback(SftpListingCallback* node) { callback_list_push(&listingList, node); }
    void AddProgressCallback(SftpProgressCallback* node) { callback_list_push(&progressList, node); }
    void AddDoneCallback(SftpDoneCallback* node) { callback_list_push(&doneList, node); }
    void RemoveEntryCallbacks(const void* owner) { callback_list_remove(&entryList, owner); }
    void RemoveListingCallbacks(const void* owner) { callback_list_remove(&listingList, owner); }
    void RemoveProgressCallbacks(const void* owner) { callback_list_remove(&progressList, owner); }
    void RemoveDoneCallbacks(const void* owner) { callback_list_remove(&doneList, owner); }
    // Removes the owner's nodes from all ten lists.
    void RemoveCallbacks(const void* owner);

    // The fallback started by a shell command when the server has no "sftp"
    // subsystem.
    static const char* const kFallbackCommand;

    char* readTarget;
    unsigned readWanted;
    char* inBuffer;
    unsigned inCount;
    unsigned inCapacity;
    WinSocket socket;
    CSSHCallback* entryList;
    CSSHCallback* listingList;
    CSSHCallback* progressList;
    CSSHCallback* doneList;
    // Cleared: transfers run on a thread of their own (the run manager's
    // supervisor waits for the done report and may abort meanwhile).
    bool synchronous;
    // How long a read waits for the server to send anything before the
    // connection counts as lost ("SFTP: The server stopped answering"):
    // every request of the protocol is answered at once by a live server.
    unsigned replyTimeoutMs;

protected:
    bool IsSftpConnected() override;
    bool RunTransfer(bool upload) override;
    void LogLine(const char* text) override;
    void OnListing(SftpNames* listing) override;
    void OnEntry(SftpName* entry) override;
    void OnTransferDone(int result) override;

private:
    // Ends the transfer thread once it is done (not from itself).
    void JoinTransferThread();

    std::thread m_transferThread;
    // The connection's failure met by a transfer on its own thread; raised
    // by the next command.
    std::atomic<CSSHException*> m_transferError;

    // Waits until the socket is readable and hands a read event to the
    // network layer; false when there is no socket or the wait fails. The
    // wait ends on an abort of the session and after replyTimeoutMs of
    // silence: both close the connection with their reason.
    bool PumpOnce();
    // Set while Disconnect closes the connection: a failed wait then only
    // ends the close's last read.
    bool m_closing = false;
    // The socket whose receives are bounded to a slice (or could not be).
    WinSocket m_boundSocket = kInvalidSocket;
    bool m_receiveBounded = false;
};
