#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "net/network.h"
#include "net/session_log.h"
#include "session/SSHShell.h"
#include "settings/settings.h"
#include "transport/ssh.h"
#include "util/frontend.h"
#include "util/misc.h"
#include "util/noise.h"

namespace {

// How long a receive thread that was asked to stop gets to end by itself
// before it is ended forcibly: it is normally waiting on the stop event and
// ends at once, but it may be in the middle of one network event.
const DWORD kStopGraceMs = 10000;

DWORD WINAPI receive_thread_entry(void* self)
{
    CSSHShell* shell = static_cast<CSSHShell*>(self);
    try {
        shell->ReceiveLoop();
    } catch (CSSHException* e) {
        // An error without a session (such as running out of memory): the
        // caller sees the thread end, and this is its reason.
        if (!shell->pendingError)
            shell->pendingError = e;
        else
            e->Release();
    } catch (...) {
    }
    return 0;
}

unsigned wait_result(DWORD w)
{
    switch (w) {
    case WAIT_OBJECT_0:
        return 0;
    case WAIT_OBJECT_0 + 1:
        return CSSHShell::kThreadEnded;
    case WAIT_OBJECT_0 + 2:
        return CSSHShell::kAborted;
    case WAIT_TIMEOUT:
        return CSSHShell::kWaitTimeout;
    default:
        return CSSHShell::kWaitFailed;
    }
}

}  // namespace

CSSHShell::CSSHShell()
    : socketCount(0),
      socketCapacity(0),
      sockets(nullptr),
      socketOpen(0),
      socketEvent(nullptr),
      promptEvent(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      connectedEvent(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      receiveThread(nullptr),
      stopEvent(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      receiveThreadId(0),
      markerState(0),
      skipEcho(true),
      promptSeen(false),
      commandDoneList(nullptr),
      outputList(nullptr),
      m_menuEvent(CreateEventA(nullptr, TRUE, FALSE, nullptr))
{
    shell_prompt_reset(&m_scanner);
}

CSSHShell::~CSSHShell()
{
    if (connected || backend) {
        try {
            Disconnect(50000, nullptr);
        } catch (CSSHException* e) {
            e->Release();
        }
    }
    if (receiveThread)
        CloseHandle(receiveThread);
    if (socketEvent)
        CloseHandle(socketEvent);
    CloseHandle(promptEvent);
    CloseHandle(connectedEvent);
    CloseHandle(stopEvent);
    CloseHandle(m_menuEvent);
    safe_free(sockets);
    callback_list_clear(&commandDoneList);
    callback_list_clear(&outputList);
}

bool CSSHShell::OnReceiveThread() const
{
    return receiveThread && GetCurrentThreadId() == receiveThreadId;
}

bool CSSHShell::Connect(ConnectionParams p, unsigned timeoutMs)
{
    if (!PrepareConnection(p))
        return false;

    int protocol = settings.Protocol;
    switch (protocol) {
    case PROT_RAW:
        break;
    case PROT_TELNET:
        if (settings.PortNumber == 0)
            settings.PortNumber = 23;
        break;
    case PROT_RLOGIN:
        if (settings.PortNumber == 0)
            settings.PortNumber = 513;
        break;
    default:
        protocol = settings.Protocol = PROT_SSH;
        if (settings.PortNumber == 0)
            settings.PortNumber = 22;
        break;
    }
    default_protocol = protocol;
    default_port = settings.PortNumber;
    process_flags = settings.RemoteCommand[0] ? 2 : 6;
    settings.SshSubsystem = 0;
    socketCount = 0;
    if (socketEvent)
        CloseHandle(socketEvent);
    socketEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);

    int nodelay = settings.TCPNoDelay && GetFileType(GetStdHandle(STD_INPUT_HANDLE)) == FILE_TYPE_CHAR;

    LogContext* log = log_create(static_cast<CSSHSession*>(this), &settings);
    SetLogContext(log);

    backend = shell_backend_for_protocol(protocol);
    if (!backend) {
        log_release(log);
        SetLogContext(nullptr);
        session_fatal_printf(this, "SSHELL: Unable to open connection: %s",
                             "this protocol is not available in this build");
        return false;
    }
    char* realhost = nullptr;
    const char* error = BackendInit(settings.HostName, settings.PortNumber, &realhost, nodelay);
    if (error) {
        LogEvent(error);
        safe_free(realhost);
        log_release(log);
        SetLogContext(nullptr);
        session_fatal_printf(this, "SSHELL: Unable to open connection: %s", error);
        return false;
    }
    BackendProvideLog(logContext);
    safe_free(realhost);
    socketOpen = 1;
    markerState = 0;
    skipEcho = true;
    shell_prompt_reset(&m_scanner);
    ResetEvent(m_menuEvent);
    m_lastHeard = GetTickCount();
    ResetEvent(stopEvent);
    // Before the thread starts, so that its signal cannot be lost.
    ResetEvent(connectedEvent);

    if (receiveThread)
        CloseHandle(receiveThread);
    DWORD tid = 0;
    receiveThread = CreateThread(nullptr, 0, receive_thread_entry, this, 0, &tid);
    receiveThreadId = tid;
    if (!receiveThread) {
        session_fatal_printf(this, "SSHELL: Unable to start thread");
        return false;
    }

    HANDLE waits[3] = {connectedEvent, receiveThread, AbortEvent()};
    unsigned w = wait_result(WaitForMultipleObjects(waits[2] ? 3 : 2, waits, FALSE, timeoutMs));
    const char* failure = nullptr;
    if (w == kAborted || AbortRequested())
        failure = "SSHELL: Connection aborted";
    else if (w == kThreadEnded)
        failure = "Receive thread is down";
    else if (w == kWaitTimeout)
        failure = "SSHELL: Connection timeout";
    else if (w == kWaitFailed)
        failure = "SSHELL: WaitForSingleObject failed!";
    else if (!connected)
        failure = "SSHELL: Unable to connect";
    else if (!SetPrompt()) {
        failure = AbortRequested() ? "SSHELL: Connection aborted" : "SSHELL: Unable to change prompt";
        // The connection went down before the marker came (a refused
        // connection is only reported once the receive thread has seen it):
        // the receive thread's own error, recorded by the time it ends, is
        // the one to report.
        if (!AbortRequested() && (!socketOpen || !BackendConnected())) {
            WaitForSingleObject(receiveThread, kStopGraceMs);
            failure = "Receive thread is down";
        }
    }
    if (failure) {
        session_fatal_printf(this, "%s", failure);
        return false;
    }
    return true;
}

bool CSSHShell::SetPrompt()
{
    if (!connected || !backend)
        return false;
    static const char* const orders[3][3] = {
        {shell_prompt_command_csh, shell_prompt_command_bourne, shell_prompt_command_cshell},
        {shell_prompt_command_bourne, shell_prompt_command_cshell, shell_prompt_command_csh},
        {shell_prompt_command_cshell, shell_prompt_command_bourne, shell_prompt_command_csh},
    };
    int type = params.shellType;
    if (type < 0 || type > 2) {
        Disconnect(50000, nullptr);
        ThrowError("Unknown shell type");
    }
    // A new zsh account shows a menu before its first prompt and takes one
    // key from what was typed ahead (the first character of the command);
    // the command's rest then runs as another command and sets no prompt.
    // Once the menu showed, "q" leaves it if it still waits and Ctrl-U
    // clears that key from the line if the menu had gone, and the commands
    // are given again.
    for (int round = 0; round < 3; round++) {
        bool menu = false;
        for (const char* command : orders[type]) {
            unsigned r = SendCommand(command, 0);
            if (r == kWaitTimeout)
                r = WaitForPrompt(20000, &menu);
            if (r == kAborted || r == kThreadEnded || r == kWaitFailed)
                return false;
            if (r == 0)
                // A result of 0 also means that nothing was sent because the
                // connection is down: only the marker seen sets the prompt event.
                return WaitForSingleObject(promptEvent, 0) == WAIT_OBJECT_0;
            if (menu)
                break;
        }
        if (!menu)
            return false;
        ResetEvent(m_menuEvent);
        LogPrintf("SSHELL: leaving the login shell's first-login menu\n");
        BackendSend("q\x15", 2);
    }
    return false;
}

unsigned CSSHShell::SendCommand(const char* command, unsigned timeoutMs)
{
    if (!connected || !backend)
        return 0;
    ResetEvent(promptEvent);
    bool isExit = std::strstr(command, "exit\r") != nullptr;
    size_t length = std::strlen(command);
    collect_event_noise(uint32_t(length));
    if (!socketOpen || !BackendConnected())
        return 0;
    if (!std::strchr(command, '\r')) {
        std::string line(command);
        line += '\r';
        BackendSend(line.data(), int(line.size()));
    } else {
        BackendSend(command, int(length));
    }
    if (isExit)
        return 0;
    return WaitForPrompt(timeoutMs, nullptr);
}

unsigned CSSHShell::WaitForPrompt(unsigned timeoutMs, bool* menu)
{
    HANDLE waits[4] = {promptEvent, receiveThread, AbortEvent(), m_menuEvent};
    DWORD count = 2;
    if (waits[2]) {
        count = 3;
        if (menu)
            count = 4;
    }
    DWORD raw = WaitForMultipleObjects(count, waits, FALSE, timeoutMs);
    if (raw == WAIT_OBJECT_0 + 3) {
        *menu = true;
        return kWaitTimeout;
    }
    unsigned w = wait_result(raw);
    if (w == kThreadEnded && !AbortRequested())
        session_fatal_printf(this, "Receive thread is down");
    return w;
}

bool CSSHShell::Interrupt(bool disconnect)
{
    if (!connected || !backend)
        return false;
    SendCommand("\x03\r", 10000);
    if (disconnect)
        return Disconnect(5000, nullptr);
    return true;
}

bool CSSHShell::Disconnect(unsigned timeoutMs, int* exitCode)
{
    if (!backend) {
        connected = false;
        return false;
    }
    if (OnReceiveThread()) {
        // The thread cannot wait for itself: it ends at its next turn.
        SetEvent(stopEvent);
        connected = false;
        return false;
    }
    if (BackendConnected() && connected)
        SendCommand("exit\r", 0);
    connected = false;
    if (receiveThread) {
        // An aborted session does not wait for the server to close: the
        // host may be one that answers nothing more.
        HANDLE waits[2] = {receiveThread, AbortEvent()};
        DWORD w = WaitForMultipleObjects(waits[1] ? 2 : 1, waits, FALSE, timeoutMs);
        if (w != WAIT_OBJECT_0) {
            SetEvent(stopEvent);
            w = WaitForSingleObject(receiveThread, kStopGraceMs);
            if (w != WAIT_OBJECT_0)
                TerminateThread(receiveThread, 1);
        }
        CloseHandle(receiveThread);
        receiveThread = nullptr;
        receiveThreadId = 0;
    }
    int code = BackendExitCode();
    if (code < 0)
        code = 1;
    BackendFree();
    socketCount = 0;
    socketCapacity = 0;
    safe_free(sockets);
    sockets = nullptr;
    if (socketEvent) {
        CloseHandle(socketEvent);
        socketEvent = nullptr;
    }
    pool_save_seed();
    SetLogContext(nullptr);
    if (exitCode)
        *exitCode = code;
    return true;
}

void CSSHShell::ReceiveLoop()
{
    promptSeen = false;
    bool first = true;
    HANDLE waits[2] = {socketEvent, stopEvent};
    for (;;) {
        if (first && BackendReady()) {
            first = false;
            connected = true;
            SetEvent(connectedEvent);
        }
        if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0)
            break;

        // The connection's sockets, gathered afresh: events may open or
        // close sockets.
        socketCount = 0;
        WinSocket cursor = kInvalidSocket;
        for (WinSocket s = first_socket(static_cast<CSSHSession*>(this), &cursor); s != kInvalidSocket;
             s = next_socket(static_cast<CSSHSession*>(this), &cursor)) {
            if (socketCount >= socketCapacity) {
                socketCapacity = socketCount + 16;
                sockets = static_cast<WinSocket*>(safe_realloc(sockets, size_t(socketCapacity) * sizeof(WinSocket)));
            }
            sockets[socketCount++] = s;
        }
        for (int i = 0; i < socketCount; i++) {
            uint32_t words[6];
            int mask = 0;
            // The wait has reset the shared event already; resetting it
            // here again would lose the wake-up of a socket handled earlier
            // in this round whose events came in meanwhile.
            int n = socket_take_events(sockets[i], nullptr, words, &mask);
            if (n < 0)
                continue;
            collect_event_noise(uint32_t(sockets[i]));
            collect_event_noise(uint32_t(mask));
            for (int k = 0; k < n; k++) {
                // The socket connects in the background: a refused or timed-out
                // attempt arrives here as the connect event's error.
                m_connectFailing = (words[k] & 0xffffu) == uint32_t(kFdConnect) && (words[k] >> 16) != 0;
                uint32_t code = words[k] & 0xffffu;
                if (code == uint32_t(kFdRead) || code == uint32_t(kFdClose) || code == uint32_t(kFdOob))
                    m_lastHeard = GetTickCount();
                int r = HandleSocketEvent(sockets[i], words[k]);
                m_connectFailing = false;
                socketOpen = socketOpen && r;
            }
        }
        if (promptSeen) {
            promptSeen = false;
            for (CSSHCallback* node = commandDoneList; node; node = node->m_next)
                static_cast<ShellCommandDoneCallback*>(node)->Invoke();
            SetEvent(promptEvent);
        }
        if (!socketOpen)
            break;
        if (!BackendConnected())
            break;
    }
}

bool CSSHShell::SendKeepAlive()
{
    if (!connected || backend != &ssh_backend)
        return false;
    ConnectionGuard g(this);
    return backendHandle && ssh_send_keepalive(backendHandle) != 0;
}

unsigned CSSHShell::MsSinceServerSpoke() const
{
    return GetTickCount() - m_lastHeard.load();
}

int CSSHShell::OnServerData(int stream, const char* data, int length)
{
    if (logContext && (settings.LogType == LOG_ASCII || settings.LogType == LOG_RAW))
        log_text(static_cast<LogContext*>(logContext), data, length, settings.LogType);
    for (CSSHCallback* node = outputList; node; node = node->m_next)
        static_cast<ShellOutputCallback*>(node)->Invoke(stream, data, length);
    if (skipEcho && shell_detect_first_login_menu(&m_scanner, data, length))
        SetEvent(m_menuEvent);
    if (DetectPrompt(data, length)) {
        skipEcho = false;
        promptSeen = true;
    }
    BackendUnthrottle(length);
    return 0;
}

bool CSSHShell::DetectPrompt(const char* data, int length)
{
    bool found = shell_detect_prompt(&m_scanner, skipEcho, data, length);
    markerState = m_scanner.markerState;
    return found;
}

const char* CSSHShell::SelectSocketEvents(WinSocket s, int startFlag)
{
    int error = socket_event_select(s, socketEvent, startFlag ? kFdAllEvents : 0);
    if (error == 0)
        return nullptr;
    return error == kWsaEnetdown ? "Network is down" : "WSAEventSelect(): unknown error";
}

bool CSSHShell::FatalError(const char* text)
{
    if (m_connectFailing) {
        char message[201];
        std::snprintf(message, sizeof message, "SSHELL: Unable to open connection: %s", text);
        return CSSHSession::FatalError(message);
    }
    return CSSHSession::FatalError(text);
}

bool CSSHShell::CloseAfterError()
{
    Disconnect(0, nullptr);
    return !OnReceiveThread();
}
