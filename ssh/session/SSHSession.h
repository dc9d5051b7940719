// The common base of the remote shell and the SFTP client: settings and
// parameters of the connection, the protocol backend, the session log, the
// listener lists, and the exception raised when a connection fails. It is
// also the front end through which the protocol core reports to its host.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>

#include "net/network.h"
#include "session/ConnectionParams.h"
#include "settings/settings.h"

struct BackendOps;
class CSSHSession;

// ------------------------------------------------------------------ errors

// Thrown by pointer; the catcher deletes it with Release().
class CSSHException {
public:
    CSSHException(const char* message, int code, CSSHSession* session);
    // Deletes the object; a second release of the same object does nothing.
    void Release();
    // windows.h turns GetMessage into GetMessageA or GetMessageW where it is
    // included; the text answers to every spelling, whichever header came
    // first in the caller's file.
#pragma push_macro("GetMessage")
#undef GetMessage
    const char* GetMessage() const { return m_message; }
#pragma pop_macro("GetMessage")
#if defined(_WIN32)
    const char* GetMessageA() const { return m_message; }
    const char* GetMessageW() const { return m_message; }
#endif
    int GetCode() const { return m_code; }
    CSSHSession* GetSession() const { return m_session; }

    char m_message[201];
    int m_code;
    bool m_deleted;
    CSSHSession* m_session;

private:
    ~CSSHException() = default;
};

// ------------------------------------------------------------------ listeners

// One node of a listener list. The node remembers its target object so that
// an owner can remove all of its listeners at once.
class CSSHCallback {
public:
    virtual ~CSSHCallback() = default;
    bool IsTarget(const void* object) const { return object == m_target; }
    CSSHCallback* m_next = nullptr;

protected:
    explicit CSSHCallback(const void* target) : m_target(target) {}
    const void* m_target;
};

template <typename Sig>
class CSSHCallbackOf;

template <typename R, typename... A>
class CSSHCallbackOf<R(A...)> : public CSSHCallback {
public:
    template <class T>
    CSSHCallbackOf(T* object, R (T::*method)(A...))
        : CSSHCallback(object), m_fn([object, method](A... a) { return (object->*method)(a...); }) {
        static_assert(sizeof method <= sizeof m_method, "member pointer too large");
        std::memcpy(m_method, &method, sizeof method);
        m_methodSize = sizeof method;
    }
    CSSHCallbackOf(const void* owner, std::function<R(A...)> fn) : CSSHCallback(owner), m_fn(std::move(fn)) {}

    R Invoke(A... a) { return m_fn(a...); }
    template <class T>
    bool Equals(const T* object, R (T::*method)(A...)) const {
        return object == m_target && m_methodSize == sizeof method &&
               std::memcmp(m_method, &method, sizeof method) == 0;
    }

private:
    std::function<R(A...)> m_fn;
    unsigned char m_method[4 * sizeof(void*)] = {};
    size_t m_methodSize = 0;
};

// Listener signatures of the base.
using PromptCallback = CSSHCallbackOf<int(const char* prompt, char* buffer, int size)>;
using HostKeyCallback = CSSHCallbackOf<int(int result, const char* keyType, const char* keyText,
                                           const char* fingerprint)>;
using EventLogCallback = CSSHCallbackOf<void(const char* text)>;
using CipherCallback = CSSHCallbackOf<int(const char* name, int direction)>;
using LogFileCallback = CSSHCallbackOf<int(const char* fileName)>;
using OldKeyFileCallback = CSSHCallbackOf<void()>;

// Pushes a node at the head of a list (the newest listener is asked first).
void callback_list_push(CSSHCallback** head, CSSHCallback* node);
// Unlinks and deletes every node of the owner; the rest keep their order.
void callback_list_remove(CSSHCallback** head, const void* owner);
void callback_list_clear(CSSHCallback** head);

// ------------------------------------------------------------------ session

class CSSHSession {
public:
    CSSHSession();
    virtual ~CSSHSession();
    CSSHSession(const CSSHSession&) = delete;
    CSSHSession& operator=(const CSSHSession&) = delete;

    // Slots of the front end.
    virtual int OnServerData(int stream, const char* data, int length) = 0;
    virtual const char* SelectSocketEvents(WinSocket socket, int startFlag) = 0;
    virtual void CheckHostKey(const char* host, int port, const char* keyType, const char* keyText,
                              const char* fingerprint);
    virtual void LogEvent(const char* text);
    virtual int AnswerPrompt(const char* prompt, char* buffer, int size, int hidden);
    virtual bool FatalError(const char* text);
    virtual void ConfirmCipher(const char* name, int direction);
    virtual int AskLogFileAction(const char* fileName);
    virtual void WarnOldKeyFile();
    virtual bool PrepareConnection(ConnectionParams params);
    virtual void SetLogContext(void* logContext);
    // The subclass closes the connection; true: the error is thrown.
    virtual bool CloseAfterError() = 0;

    void LogPrintf(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    [[noreturn]] void ThrowError(const char* text);
    void SetPendingError(const char* text);
    void StartNetwork();
    void StopNetwork();

    // Listener registration and removal.
    void AddPromptCallback(PromptCallback* node) { callback_list_push(&promptList, node); }
    void AddHostKeyCallback(HostKeyCallback* node) { callback_list_push(&hostKeyList, node); }
    void AddLogEventCallback(EventLogCallback* node) { callback_list_push(&eventLogList, node); }
    void AddCipherCallback(CipherCallback* node) { callback_list_push(&cipherList, node); }
    void AddLogFileCallback(LogFileCallback* node) { callback_list_push(&logFileList, node); }
    void AddOldKeyFileCallback(OldKeyFileCallback* node) { callback_list_push(&oldKeyFileList, node); }
    void RemovePromptCallbacks(const void* owner) { callback_list_remove(&promptList, owner); }
    void RemoveHostKeyCallbacks(const void* owner) { callback_list_remove(&hostKeyList, owner); }
    void RemoveLogEventCallbacks(const void* owner) { callback_list_remove(&eventLogList, owner); }
    void RemoveCipherCallbacks(const void* owner) { callback_list_remove(&cipherList, owner); }
    void RemoveLogFileCallbacks(const void* owner) { callback_list_remove(&logFileList, owner); }
    void RemoveOldKeyFileCallbacks(const void* owner) { callback_list_remove(&oldKeyFileList, owner); }

    // One connection is driven by one thread at a time: every operation on
    // the backend and every socket event of the connection runs under this
    // lock (the caller's thread sends while the receive thread reads).
    class ConnectionGuard {
    public:
        explicit ConnectionGuard(CSSHSession* s) : m_lock(s->m_connectionLock) {}

    private:
        std::lock_guard<std::recursive_mutex> m_lock;
    };
    const char* BackendInit(const char* host, int port, char** realhost, int nodelay);
    int BackendSend(const char* data, int length);
    int BackendBacklog();
    void BackendSize(int width, int height);
    void BackendSpecial(int code);
    Socket* BackendConnected();
    int BackendExitCode();
    int BackendReady();
    void BackendUnthrottle(int backlog);
    void BackendProvideLog(void* logContext);
    void BackendFree();
    // Dispatches one network event of this connection's sockets.
    int HandleSocketEvent(WinSocket socket, uint32_t eventWord);

    // Ends every wait of the session at once, from any thread: the waits
    // for the connection, the login, a prompt, a reply or a transfer, and
    // the close's wait for the server. The operation that waited fails
    // with the library's "aborted" reason; the session stays aborted (every
    // later wait ends at once) until ResetAbort. Takes no lock, so it also
    // reaches a thread that holds the connection while it waits.
    void Abort();
    void ResetAbort();
    bool AbortRequested() const { return m_abortRequested.load(); }
    // The event an abort signals (Windows; null elsewhere), for waits of
    // the session's thread.
    void* AbortEvent() const { return m_abortEvent; }

    // Live sessions and loads of the socket library, for tests.
    static int LiveSessions();
    static int NetworkLoads();
    static bool NetworkLoaded();

    SessionConfig settings;
    ConnectionParams params;
    bool connected;
    const BackendOps* backend;
    void* backendHandle;
    int promptCount;
    // The stored password and passphrase are each given once per connect:
    // asked again, the first answer was refused.
    bool passwordGiven;
    bool passphraseGiven;
    void* logContext;
    void* semaphore;
    CSSHException* pendingError;
    CSSHCallback* promptList;
    CSSHCallback* hostKeyList;
    CSSHCallback* eventLogList;
    CSSHCallback* cipherList;
    CSSHCallback* logFileList;
    CSSHCallback* oldKeyFileList;

private:
    std::recursive_mutex m_connectionLock;
    std::atomic<bool> m_abortRequested{false};
    void* m_abortEvent = nullptr;
    int m_fatalDepth = 0;
};

// Process-wide values that the login layers read: the prompt entry (null
// when prompts cannot be answered) and whether the user name is never asked
// through it.
typedef int (*SessionPromptEntry)(void* session, const char* prompt, char* buffer, int size, int hidden);
extern std::atomic<SessionPromptEntry> session_prompt_entry;
extern std::atomic<int> no_username_prompt;
