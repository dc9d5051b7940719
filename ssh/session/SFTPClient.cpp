#include "session/SFTPClient.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "net/network.h"
#include "net/session_log.h"
#include "settings/settings.h"
#include "transport/ssh.h"
#include "util/frontend.h"
#include "util/misc.h"
#include "util/noise.h"

const char* const CSFTPClient::kFallbackCommand =
    "test -x /usr/lib/sftp-server && exec /usr/lib/sftp-server\n"
    "test -x /usr/local/lib/sftp-server && exec /usr/local/lib/sftp-server\n"
    "exec sftp-server";

CSFTPClient::CSFTPClient()
    : readTarget(nullptr),
      readWanted(0),
      inBuffer(nullptr),
      inCount(0),
      inCapacity(0),
      socket(kInvalidSocket),
      entryList(nullptr),
      listingList(nullptr),
      progressList(nullptr),
      doneList(nullptr),
      synchronous(true),
      replyTimeoutMs(60000),
      m_transferError(nullptr)
{
}

CSFTPClient::~CSFTPClient()
{
    if (connected || backend) {
        try {
            Disconnect();
        } catch (CSSHException* e) {
            e->Release();
        }
    }
    JoinTransferThread();
    if (CSSHException* e = m_transferError.exchange(nullptr))
        e->Release();
    safe_free(inBuffer);
    callback_list_clear(&entryList);
    callback_list_clear(&listingList);
    callback_list_clear(&progressList);
    callback_list_clear(&doneList);
}

void CSFTPClient::RemoveCallbacks(const void* owner)
{
    RemoveEntryCallbacks(owner);
    RemoveListingCallbacks(owner);
    RemoveProgressCallbacks(owner);
    RemoveDoneCallbacks(owner);
    RemovePromptCallbacks(owner);
    RemoveHostKeyCallbacks(owner);
    RemoveLogEventCallbacks(owner);
    RemoveCipherCallbacks(owner);
    RemoveLogFileCallbacks(owner);
    RemoveOldKeyFileCallbacks(owner);
}

bool CSFTPClient::Connect(ConnectionParams p)
{
    m_closing = false;
    if (!PrepareConnection(p))
        return false;

    // Always SSH-2, with the "sftp" subsystem and no terminal; a server
    // without the subsystem runs the first server program that exists.
    settings.Protocol = PROT_SSH;
    if (settings.PortNumber == 0)
        settings.PortNumber = 22;
    default_protocol = PROT_SSH;
    default_port = settings.PortNumber;
    process_flags = 4102;
    settings.SshProt = 2;
    settings.X11Forward = 0;
    settings.AgentFwd = 0;
    std::memset(settings.PortForwardings, 0, 2);
    std::snprintf(settings.RemoteCommand, sizeof settings.RemoteCommand, "%s", "sftp");
    settings.RemoteCommandPtr = settings.RemoteCommand;
    settings.SshSubsystem = 1;
    settings.NoPTY = 1;
    settings.FallbackCommandPtr = kFallbackCommand;
    settings.FallbackSshSubsystem = 0;

    LogContext* log = log_create(this, &settings);
    SetLogContext(log);

    streamBroken = false;
    socket = kInvalidSocket;
    backend = &ssh_backend;
    char* realhost = nullptr;
    // No-delay: a transfer keeps only a few small requests in flight, and
    // with Nagle's algorithm each of them would wait for the server's
    // delayed acknowledgement of the one before (tens of milliseconds per
    // round, a tenth of the throughput).
    const char* error = BackendInit(settings.HostName, settings.PortNumber, &realhost, 1);
    if (error) {
        LogEvent(error);
        safe_free(realhost);
        // The backend never took the log, so it is released here.
        log_release(static_cast<LogContext*>(logContext));
        SetLogContext(nullptr);
        session_fatal_printf(static_cast<CSSHSession*>(this), "SFTP: ssh_init: %s", error);
        return false;
    }
    safe_free(realhost);
    BackendProvideLog(logContext);

    while (!BackendReady()) {
        if (!PumpOnce()) {
            session_fatal_printf(static_cast<CSSHSession*>(this), "SFTP: ssh_init: error during SSH connection setup");
            return false;
        }
    }

    // A server that does not speak the file-transfer protocol leaves the
    // client unusable: the connection fails rather than pretending.
    if (!StartSftp()) {
        session_fatal_printf(static_cast<CSSHSession*>(this), "SFTP: Unable to initialise SFTP: %s", sftp_error(this));
        return false;
    }
    connected = true;
    return true;
}

bool CSFTPClient::Disconnect()
{
    if (!backend) {
        LogPrintf("SFTP: Not connected to a host\n");
        connected = false;
        return false;
    }
    bool onTransferThread = transferThread.load() == std::this_thread::get_id();
    if (busy) {
        abort = true;
        // Let the transfer on the other thread stop at its next packet
        // before the connection goes away under it.
        if (!onTransferThread)
            while (busy)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!onTransferThread)
        JoinTransferThread();
    if (connected) {
        connected = false;
        if (BackendConnected()) {
            // End of input: the server program ends and the server closes
            // the channel, which ends this read.
            BackendSpecial(SPECIAL_EOF);
            char byte;
            m_closing = true;
            ReceiveData(&byte, 1);
            m_closing = false;
        }
    }
    ResetSftp();
    if (socket != kInvalidSocket)
        socket_hold_output(socket, false);
    BackendFree();
    socket = kInvalidSocket;
    safe_free(inBuffer);
    inBuffer = nullptr;
    inCount = inCapacity = 0;
    readTarget = nullptr;
    readWanted = 0;
    abort = false;
    pool_save_seed();
    SetLogContext(nullptr);
    return true;
}

bool CSFTPClient::IsSftpConnected()
{
    if (CSSHException* e = m_transferError.exchange(nullptr))
        throw e;
    return connected;
}

bool CSFTPClient::ConnectionUp()
{
    if (CSSHException* e = m_transferError.exchange(nullptr))
        throw e;
    return connected && backend && socket != kInvalidSocket && !AbortRequested();
}

void CSFTPClient::JoinTransferThread()
{
    if (!m_transferThread.joinable())
        return;
    if (m_transferThread.get_id() == std::this_thread::get_id())
        m_transferThread.detach();  // its last step is this very call
    else
        m_transferThread.join();
}

bool CSFTPClient::RunTransfer(bool upload)
{
    if (synchronous)
        return SftpClientCore::RunTransfer(upload);
    JoinTransferThread();  // the previous transfer has reported its end
    m_transferThread = std::thread([this, upload] {
        try {
            SftpClientCore::RunTransfer(upload);
        } catch (CSSHException* e) {
            // The transfer has reported its end; the caller meets the
            // connection's failure at its next command.
            if (CSSHException* old = m_transferError.exchange(e))
                old->Release();
        } catch (...) {
        }
    });
    return true;
}

void CSFTPClient::LogLine(const char* text)
{
    LogPrintf("%s", text);
}

void CSFTPClient::OnListing(SftpNames* listing)
{
    for (CSSHCallback* n = listingList; n; n = n->m_next)
        static_cast<SftpListingCallback*>(n)->Invoke(listing);
}

void CSFTPClient::OnEntry(SftpName* entry)
{
    for (CSSHCallback* n = entryList; n; n = n->m_next)
        static_cast<SftpEntryCallback*>(n)->Invoke(entry);
}

void CSFTPClient::OnTransferDone(int result)
{
    for (CSSHCallback* n = doneList; n; n = n->m_next)
        static_cast<SftpDoneCallback*>(n)->Invoke(result);
}

void CSFTPClient::NotifyTransferProgress(Uint64 total, Uint64 position)
{
    for (CSSHCallback* n = progressList; n; n = n->m_next)
        static_cast<SftpProgressCallback*>(n)->Invoke(total.high, total.low, position.high, position.low);
}

bool CSFTPClient::SendData(const char* data, int length)
{
    BackendSend(data, length);
    return true;
}

bool CSFTPClient::PumpOnce()
{
    if (socket == kInvalidSocket)
        return false;
    // What was written since the last wait (requests, window adjusts) leaves
    // now in one send; from here on writes queue until the next wait.
    socket_hold_output(socket, false);
    socket_hold_output(socket, true);
    // The socket is blocking: the read event's receive call is the wait.
    // (A separate readiness wait first would double the calls per turn, and
    // under wine each call is several round trips to the wine server.) Each
    // receive is bounded to a short slice, so that an abort from another
    // thread and a server that keeps the connection open but sends nothing
    // more both end the wait; where the system takes no such bound, a
    // readiness wait of the same slice comes first. A lost connection shows
    // through the read: the session closes and the socket becomes invalid.
    const int kSliceMs = 250;
    if (socket != m_boundSocket) {
        m_boundSocket = socket;
        m_receiveBounded = socket_set_receive_timeout(socket, kSliceMs);
    }
    unsigned waited = 0;
    for (;;) {
        const char* failure = nullptr;
        if (AbortRequested())
            failure = "SFTP: Connection aborted";
        else if (waited >= replyTimeoutMs)
            failure = "SFTP: The server stopped answering";
        if (failure) {
            LogPrintf("%s\n", failure);
            if (!m_closing)
                session_fatal_printf(static_cast<CSSHSession*>(this), "%s", failure);
            return false;
        }
        if (!m_receiveBounded && socket_wait_readable(socket, kSliceMs) == 0) {
            waited += unsigned(kSliceMs);
            continue;
        }
        const WinSocket reading = socket;
        const uint64_t before = socket_received_bytes(reading);
        const auto start = std::chrono::steady_clock::now();
        HandleSocketEvent(reading, kFdRead);
        if (socket == kInvalidSocket || socket != reading || socket_received_bytes(reading) != before)
            return true;
        // Nothing came within the slice (or a read gave nothing).
        waited += unsigned(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count()) +
                  1;
    }
}

bool CSFTPClient::ReceiveData(char* buffer, int length)
{
    if (length <= 0)
        return true;
    readTarget = buffer;
    readWanted = unsigned(length);
    if (inCount) {
        unsigned n = inCount < readWanted ? inCount : readWanted;
        std::memcpy(readTarget, inBuffer, n);
        readTarget += n;
        readWanted -= n;
        inCount -= n;
        if (inCount) {
            std::memmove(inBuffer, inBuffer + n, inCount);
        } else {
            safe_free(inBuffer);
            inBuffer = nullptr;
            inCapacity = 0;
        }
    }
    while (readWanted > 0 && socket != kInvalidSocket) {
        if (!PumpOnce())
            break;
    }
    bool ok = readWanted == 0;
    readTarget = nullptr;
    readWanted = 0;
    return ok;
}

int CSFTPClient::OnServerData(int stream, const char* data, int length)
{
    if (length <= 0)
        return 0;
    if (stream != 0) {
        // The server program's error output.
        std::fwrite(data, 1, size_t(length), stderr);
        return 0;
    }
    unsigned n = unsigned(length);
    if (readWanted) {
        unsigned take = n < readWanted ? n : readWanted;
        std::memcpy(readTarget, data, take);
        readTarget += take;
        readWanted -= take;
        data += take;
        n -= take;
    }
    if (n) {
        if (inCount + n > inCapacity) {
            inCapacity = inCount + n + 4096;
            inBuffer = static_cast<char*>(safe_realloc(inBuffer, inCapacity));
        }
        std::memcpy(inBuffer + inCount, data, n);
        inCount += n;
    }
    return 0;
}

const char* CSFTPClient::SelectSocketEvents(WinSocket s, int startFlag)
{
    socket = startFlag ? s : kInvalidSocket;
    return nullptr;
}

bool CSFTPClient::CloseAfterError()
{
    Disconnect();
    return true;
}
