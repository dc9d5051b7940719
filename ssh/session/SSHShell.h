// The remote shell: runs commands in an interactive shell on a Unix host and
// tells the caller when each has finished. The connection runs on a receive
// thread of its own; the shell's prompt is replaced by a fixed marker, and
// the marker appearing again means the last command is done. Windows only
// (events, threads and event selection of sockets).
#pragma once

#include <atomic>
#include <cstdint>

#include "session/SSHSession.h"
#include "session/shell_prompt.h"

// Output of the remote shell: stream (0 output, 1 error), data, length. The
// data is valid only during the call.
using ShellOutputCallback = CSSHCallbackOf<void(int stream, const char* data, int length)>;
using ShellCommandDoneCallback = CSSHCallbackOf<void()>;

struct BackendOps;

// The backend for a protocol (0 raw, 1 telnet, 2 rlogin, 3 SSH), or null
// when none is installed for it.
const BackendOps* shell_backend_for_protocol(int protocol);
// Installs the backend of a protocol other than SSH (null removes it);
// returns the previous one.
const BackendOps* shell_install_backend(int protocol, const BackendOps* ops);

class CSSHShell : public CSSHSession {
public:
    // Results of SendCommand besides 0 (the prompt came back).
    enum : unsigned {
        kWaitTimeout = 258,
        kThreadEnded = 1,
        kWaitFailed = 0xFFFFFFFFu,
        // The session was aborted (CSSHSession::Abort) while it waited.
        kAborted = 2,
    };
    static const unsigned kInfinite = 0xFFFFFFFFu;

    CSSHShell();
    ~CSSHShell() override;

    // Connects, starts the receive thread and sets the prompt marker. Raises
    // a CSSHException on failure. Every wait of the shell (the connection,
    // each prompt, the close) also ends on an abort of the session, so a
    // thread that stops a run can end them from outside.
    bool Connect(ConnectionParams params, unsigned timeoutMs);
    virtual unsigned SendCommand(const char* command, unsigned timeoutMs);
    virtual bool Interrupt(bool disconnect);
    // Ends the shell ("exit"), the receive thread and the connection. The
    // exit code out-argument (may be null) receives the remote exit status,
    // 1 when there was none.
    bool Disconnect(unsigned timeoutMs, int* exitCode = nullptr);

    // Asks a live server for an answer (SSH-2 only): true when the request
    // went out. With MsSinceServerSpoke a caller tells a long silent command
    // from a connection that stalled while keeping TCP open.
    bool SendKeepAlive();
    // Milliseconds since the server last sent anything on this connection.
    unsigned MsSinceServerSpoke() const;

    int OnServerData(int stream, const char* data, int length) override;
    const char* SelectSocketEvents(WinSocket socket, int startFlag) override;
    bool CloseAfterError() override;
    // A connection attempt refused or timed out is reported like a failure
    // to open the connection.
    bool FatalError(const char* text) override;

    void AddOutputCallback(ShellOutputCallback* node) { callback_list_push(&outputList, node); }
    void AddCommandDoneCallback(ShellCommandDoneCallback* node) { callback_list_push(&commandDoneList, node); }
    void RemoveOutputCallbacks(const void* owner) { callback_list_remove(&outputList, owner); }
    void RemoveCommandDoneCallbacks(const void* owner) { callback_list_remove(&commandDoneList, owner); }

    int socketCount;
    int socketCapacity;
    WinSocket* sockets;
    int socketOpen;
    void* socketEvent;     // auto-reset: network events of the connection's sockets
    void* promptEvent;     // manual-reset: the marker came back after the last command
    void* connectedEvent;  // manual-reset: the backend accepts user data
    void* receiveThread;
    void* stopEvent;  // manual-reset: asks the receive thread to end
    uint32_t receiveThreadId;
    int markerState;
    bool skipEcho;
    bool promptSeen;
    CSSHCallback* commandDoneList;
    CSSHCallback* outputList;

private:
    bool SetPrompt();
    // Waits for the prompt after a command: the result of SendCommand;
    // with menu given, the first-login menu appearing also ends the wait
    // (*menu set, result kWaitTimeout).
    unsigned WaitForPrompt(unsigned timeoutMs, bool* menu);
    bool DetectPrompt(const char* data, int length);
    bool OnReceiveThread() const;

public:
    // The receive thread's body (its entry calls it).
    void ReceiveLoop();

private:

    ShellPromptScanner m_scanner;
    // Manual-reset: the first-login menu showed before the first prompt.
    void* m_menuEvent;
    // Tick count of the last bytes read from the server.
    std::atomic<uint32_t> m_lastHeard{0};
    // Set while the receive thread dispatches a failed connection attempt.
    bool m_connectFailing = false;
};
