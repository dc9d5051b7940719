/*
 * Joins the protocol core to a session object in both directions. The core calls in through a
 * table of plain functions that cast an opaque pointer back to the session; the session calls out
 * through the Backend wrappers, each under a ConnectionGuard. Prompts, host keys and events are
 * passed to linked lists of listeners. A fatal error is kept as one pending exception while the
 * connection closes, then thrown. PrepareConnection has to run before BackendInit, because it
 * fills the settings and loads the network library, which all sessions share through a count of
 * live sessions.
 */
#include "session/SSHSession.h"

#include "session/session_platform.h"
#include "transport/ssh.h"

#include "util/frontend.h"
#include "util/noise.h"
#include "net/session_log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>

std::atomic<SessionPromptEntry> session_prompt_entry{nullptr};
std::atomic<int> no_username_prompt{0};

namespace {

// Raised by the constructor and lowered by StopNetwork, so StopNetwork must run exactly once for a
// session.
std::atomic<int> live_sessions{0};
// Counts successful loads and is never lowered: load, unload and load again gives 2.
std::atomic<int> network_loads{0};
std::atomic<bool> network_loaded{false};  // changed under the process-wide session lock

// Exceptions not yet released: Release() of an object no longer here does
// nothing, so a second release is harmless.
std::mutex live_exceptions_lock;
// A function-local static is built on first use, so an exception created during static
// initialisation still finds the set. Callers hold live_exceptions_lock.
std::set<const CSSHException*>& live_exceptions() {
    static std::set<const CSSHException*> s;
    return s;
}

// The cast adjusts nothing, so the pointer handed to the core must be the address of the
// CSSHSession part of the object.
CSSHSession* as_session(void* s) {
    return static_cast<CSSHSession*>(s);
}

void fe_fatal(void* s, const char* text) {
    as_session(s)->FatalError(text);
}

int fe_deliver_data(void* s, int stream, const char* data, int length) {
    return as_session(s)->OnServerData(stream, data, length);
}

// The 36 characters compared are the whole phrase, so text after it does not matter.
// SetPendingError keeps the first error, so this reason wins over the text a later FatalError
// brings.
void fe_log_event(void* s, const char* text) {
    // The login gave up for want of a method (the server refused every
    // answer it had): the connection's end that follows is reported as
    // what it is, not as a connection that went down.
    if (std::strncmp(text, "No supported authentications offered", 36) == 0)
        as_session(s)->SetPendingError("Unable to authenticate: no authentication method left to try");
    as_session(s)->LogEvent(text);
}

int fe_prompt(void* s, const char* prompt, char* buffer, int size, int hidden) {
    return as_session(s)->AnswerPrompt(prompt, buffer, size, hidden);
}

const char* fe_select_socket(void* s, NetSocket* socket, int start) {
    return as_session(s)->SelectSocketEvents(net_socket_handle(socket), start);
}

void fe_verify_host_key(void* s, const char* host, int port, const char* key_type, const char* key_text,
                        const char* fingerprint) {
    as_session(s)->CheckHostKey(host, port, key_type, key_text, fingerprint);
}

void fe_confirm_cipher(void* s, const char* name, int direction) {
    as_session(s)->ConfirmCipher(name, direction);
}

int fe_ask_log_file_action(void* s, const char* file_name) {
    return as_session(s)->AskLogFileAction(file_name);
}

void fe_warn_old_key_file(void* s) {
    as_session(s)->WarnOldKeyFile();
}

int fe_aborted(void* s) { return as_session(s)->AbortRequested() ? 1 : 0; }

// Entries are matched to FrontEndOps by position, so their order must follow the struct's.
const FrontEndOps session_frontend = {
    fe_fatal,      fe_deliver_data,        fe_log_event,          fe_prompt,           fe_select_socket,
    fe_verify_host_key, fe_confirm_cipher, fe_ask_log_file_action, fe_warn_old_key_file, fe_aborted,
};

// Nothing is closed here, and the exception carries a null session. The seed is saved first
// because no statement after the throw runs.
void fatal_without_session(const char* text) {
    pool_save_seed();
    throw new CSSHException(text, 0, nullptr);
}

int prompt_entry(void* session, const char* prompt, char* buffer, int size, int hidden) {
    return session_prompt(session, prompt, buffer, size, hidden);
}

// Runs in every session constructor; repeating it stores the same values again.
void install_front_end() {
    frontend_install(&session_frontend);
    fatal_error_set_handler(fatal_without_session);
    net_set_event_noise_hook(collect_event_noise);
    session_prompt_entry = prompt_entry;
}

// Copies as much of the text as the field holds, always terminated (the
// settings' proxy user and password fields are shorter than the record's).
void copy_text(char* dst, size_t size, const char* src) {
    // One byte stays reserved for the terminator: with size 4 and "abcdef", n stops at 3 and the
    // field holds "abc". The size must be at least 1.
    size_t n = 0;
    while (n + 1 < size && src[n])
        n++;
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

// Copies a list of NUL-ended entries (ended by an empty one) as far as the
// field holds whole entries; the copy always ends with the empty entry.
void copy_list(char* dst, size_t size, const char* src, size_t src_size) {
    size_t n = 0;
    while (n < src_size && src[n]) {
        size_t len = strnlen(src + n, src_size - n);
        // The 2 covers the entry's own NUL and the closing empty entry. With size 6 and the
        // entries "ab" and "cd", the first needs 4 bytes and fits, the second would need 3 + 2 + 2
        // = 7 and is dropped whole. The other test drops an entry whose NUL is missing from the
        // source.
        if (n + len + 2 > size || n + len >= src_size)
            break;
        n += len + 1;
    }
    std::memcpy(dst, src, n);
    std::memset(dst + n, 0, size - n);
}

}  // namespace

// ------------------------------------------------------------------ exception

CSSHException::CSSHException(const char* message, int code, CSSHSession* session)
    : m_code(code), m_deleted(false), m_session(session) {
    // A null message becomes an empty one, and a text longer than the field is cut.
    std::snprintf(m_message, sizeof m_message, "%s", message ? message : "");
    std::lock_guard<std::mutex> g(live_exceptions_lock);
    live_exceptions().insert(this);
}

// The erase decides who deletes: of two callers, one removes the pointer and goes on, the other
// finds nothing and returns without touching the object's members. The lock is dropped before the
// delete.
void CSSHException::Release() {
    {
        std::lock_guard<std::mutex> g(live_exceptions_lock);
        if (!live_exceptions().erase(this))
            return;
    }
    m_deleted = true;
    delete this;
}

// ------------------------------------------------------------------ lists

void callback_list_push(CSSHCallback** head, CSSHCallback* node) {
    // New nodes go to the front, so the latest listener is asked first, which matters where the
    // first non-zero answer ends the walk. The list owns the node and deletes it later, so it must
    // come from new.
    node->m_next = *head;
    *head = node;
}

void callback_list_remove(CSSHCallback** head, const void* owner) {
    // The link points at whichever pointer leads to the current node, so the head needs no special
    // case. After a removal it stays put, so adjacent matches go too. A listener must not remove
    // its own node while being invoked: the walking loops read m_next after Invoke returns.
    CSSHCallback** link = head;
    while (*link) {
        CSSHCallback* node = *link;
        if (node->IsTarget(owner)) {
            *link = node->m_next;
            delete node;
        } else {
            link = &node->m_next;
        }
    }
}

void callback_list_clear(CSSHCallback** head) {
    while (CSSHCallback* node = *head) {
        *head = node->m_next;
        delete node;
    }
}

// ------------------------------------------------------------------ session

CSSHSession::CSSHSession()
    : connected(false),
      backend(nullptr),
      backendHandle(nullptr),
      promptCount(0),
      passwordGiven(false),
      passphraseGiven(false),
      logContext(nullptr),
      semaphore(nullptr),
      pendingError(nullptr),
      promptList(nullptr),
      hostKeyList(nullptr),
      eventLogList(nullptr),
      cipherList(nullptr),
      logFileList(nullptr),
      oldKeyFileList(nullptr) {
    std::memset(&settings, 0, sizeof settings);
    m_abortEvent = session_abort_event_create();
    // Counted from construction, not from connecting, so an idle session also keeps the library
    // loaded.
    live_sessions++;
    install_front_end();
}

void CSSHSession::Abort() {
    // The flag is set before the event, so a thread woken by the event already finds the request.
    m_abortRequested = true;
    session_abort_event_set(m_abortEvent);
}

// PrepareConnection does not clear an abort request; that is left to the caller.
void CSSHSession::ResetAbort() {
    m_abortRequested = false;
    session_abort_event_reset(m_abortEvent);
}

CSSHSession::~CSSHSession() {
    // Comes first because it needs the lock closed below. The derived part is already gone here,
    // so a derived class has to close its connection in its own destructor, as CSFTPClient does.
    StopNetwork();
    session_abort_event_close(m_abortEvent);
    m_abortEvent = nullptr;
    session_lock_close(semaphore);
    semaphore = nullptr;
    if (pendingError) {
        pendingError->Release();
        pendingError = nullptr;
    }
    callback_list_clear(&promptList);
    callback_list_clear(&hostKeyList);
    callback_list_clear(&eventLogList);
    callback_list_clear(&cipherList);
    callback_list_clear(&logFileList);
    callback_list_clear(&oldKeyFileList);
}

int CSSHSession::LiveSessions() {
    return live_sessions.load();
}

int CSSHSession::NetworkLoads() {
    return network_loads.load();
}

bool CSSHSession::NetworkLoaded() {
    return network_loaded;
}

void CSSHSession::StartNetwork() {
    if (!semaphore)
        semaphore = session_lock_open();
    session_lock_acquire(semaphore);
    const char* error = nullptr;
    // Only the first session to get here loads the library. After a failed load the flag stays
    // false, so the next call tries again.
    if (!network_loaded) {
        error = session_network_load();
        if (!error) {
            network_loaded = true;
            network_loads++;
        }
    }
    // Released before the error is reported, since the handler may throw and would leave the lock
    // held.
    session_lock_release(semaphore);
    if (error)
        fatal_error_printf("%s", error);
}

void CSSHSession::StopNetwork() {
    if (!semaphore)
        semaphore = session_lock_open();
    session_lock_acquire(semaphore);
    // The count drops whether or not the library is loaded. With two sessions, the first call
    // takes it from 2 to 1 and leaves the library; the second reaches 0 and unloads it.
    if (--live_sessions == 0 && network_loaded) {
        network_loaded = false;
        session_network_unload();
    }
    session_lock_release(semaphore);
}

void CSSHSession::SetPendingError(const char* text) {
    if (!pendingError)
        pendingError = new CSSHException(text, 0, this);
}

// A pending error takes precedence over the text given here. The pointer is cleared before the
// throw because the exception now belongs to the catcher, who must call Release.
void CSSHSession::ThrowError(const char* text) {
    CSSHException* e = pendingError;
    pendingError = nullptr;
    if (!e)
        e = new CSSHException(text, 0, this);
    throw e;
}

// Records the error, closes through CloseAfterError, then throws if that returned true. On false
// the error stays pending until a later throw, the next PrepareConnection or the destructor. When
// this method returns at all, it returns false.
bool CSSHSession::FatalError(const char* text) {
    SetPendingError(text);
    // A second error raised while closing after the first: the first one
    // is what gets reported, once.
    if (m_fatalDepth > 0)
        return false;
    bool doThrow;
    m_fatalDepth++;
    try {
        doThrow = CloseAfterError();
    } catch (...) {
        // Without this, later errors would look nested and return unreported.
        m_fatalDepth--;
        throw;
    }
    m_fatalDepth--;
    if (doThrow)
        ThrowError(text);
    return false;
}

void CSSHSession::LogPrintf(const char* format, ...) {
    // Holds 200 characters and the terminator; longer text is cut, which is why the length is
    // measured again from the buffer.
    char text[201];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    if (logContext && (params.logType == 1 || params.logType == 2))
        log_text((LogContext*)logContext, text, (int)std::strlen(text), params.logType);
}

// Listeners receive the event even when no log is open.
void CSSHSession::LogEvent(const char* text) {
    if (logContext)
        log_event_line((LogContext*)logContext, text);
    for (CSSHCallback* n = eventLogList; n; n = n->m_next)
        static_cast<EventLogCallback*>(n)->Invoke(text);
}

int CSSHSession::AnswerPrompt(const char* prompt, char* buffer, int size, int hidden) {
    // Five prompts are considered per connection and the sixth is refused; prompts answered from
    // the stored values count as well.
    if (++promptCount > 5)
        return 0;
    // The stored password and passphrase answer their prompt once: asked
    // again, the first answer was refused.
    if (hidden && size > 0) {
        if (!passwordGiven && std::strstr(prompt, "'s password:")) {
            passwordGiven = true;
            std::snprintf(buffer, (size_t)size, "%s", params.password);
            return 1;
        }
        if (!passphraseGiven && std::strstr(prompt, "Passphrase for key")) {
            passphraseGiven = true;
            std::snprintf(buffer, (size_t)size, "%s", params.passphrase);
            return 1;
        }
    }
    // Reached also when a stored answer was already used, so listeners get the repeated question.
    // The first non-zero result is returned to the core.
    for (CSSHCallback* n = promptList; n; n = n->m_next)
        if (int r = static_cast<PromptCallback*>(n)->Invoke(prompt, buffer, size))
            return r;
    // A server that asks through keyboard-interactive one hidden question
    // (PAM's "Password: ") asks the password, when nobody else answers.
    if (hidden == PROMPT_SOLE_HIDDEN && !passwordGiven && size > 0 && params.password[0]) {
        // Shares its flag with the branch above, so the stored password goes out at most once per
        // connection, whichever kind of prompt asks for it.
        passwordGiven = true;
        std::snprintf(buffer, (size_t)size, "%s", params.password);
        return 1;
    }
    return 0;
}

void CSSHSession::CheckHostKey(const char* host, int port, const char* keyType, const char* keyText,
                               const char* fingerprint) {
    // A result of 0 means nothing needs storing, and 2 that a different key is stored for this
    // host.
    int verify = host_key_cache_check(host, port, keyType, keyText);
    int answer = 0;
    for (CSSHCallback* n = hostKeyList; n && !answer; n = n->m_next)
        answer = static_cast<HostKeyCallback*>(n)->Invoke(verify, keyType, keyText, fingerprint);
    // Listeners answer 2 to abort, another non-zero value to accept without storing, or 0 to leave
    // the decision to the steps below.
    if (answer == 2) {
        session_fatal_printf(this, "Connection aborted by user");
        return;
    }
    if (answer != 0)
        return;  // accepted for this connection only
    if (verify == 2 && !hostKeyList) {
        // Nobody was asked: a changed key is never taken silently.
        session_fatal_printf(this,
                             "The host key of %.80s (port %d) differs from the one stored for it; "
                             "connection refused",
                             host, port);
        return;
    }
    // Also reached for a changed key when listeners exist and all of them answered 0; the new key
    // is then stored.
    if (verify != 0)
        host_key_cache_store(host, port, keyType, keyText);
}

void CSSHSession::ConfirmCipher(const char* name, int direction) {
    for (CSSHCallback* n = cipherList; n; n = n->m_next) {
        // Non-zero means refuse here, unlike the host key listeners, where 1 accepts. With no
        // listeners the cipher is accepted.
        if (static_cast<CipherCallback*>(n)->Invoke(name, direction)) {
            session_fatal_printf(this, "Connection aborted by user");
            return;
        }
    }
}

int CSSHSession::AskLogFileAction(const char* fileName) {
    // Listeners get this copy, so nothing they write reaches the caller's string. Names are cut at
    // 259 characters.
    char name[260];
    copy_text(name, sizeof name, fileName);
    for (CSSHCallback* n = logFileList; n; n = n->m_next)
        if (int r = static_cast<LogFileCallback*>(n)->Invoke(name))
            return r;
    return 0;
}

void CSSHSession::WarnOldKeyFile() {
    for (CSSHCallback* n = oldKeyFileList; n; n = n->m_next)
        static_cast<OldKeyFileCallback*>(n)->Invoke();
}

void CSSHSession::SetLogContext(void* context) {
    // The previous context is not released here; its owner must do that. Null turns off log
    // output.
    logContext = context;
}

// Refuses while a connection exists and leaves that one untouched.
bool CSSHSession::PrepareConnection(ConnectionParams p) {
    if (connected || backend)
        return false;
    // Kept for the connection's lifetime: AnswerPrompt and LogPrintf read the record, not the
    // settings.
    params = p;
    promptCount = 0;
    // An error of an earlier connection that was never raised is not this one's.
    if (pendingError) {
        pendingError->Release();
        pendingError = nullptr;
    }
    passwordGiven = false;
    passphraseGiven = false;
    default_protocol = PROT_SSH;
    default_port = 22;

    // Settings are loaded for the host name first; if they leave HostName empty, they are loaded
    // again with no name. The record's fields are written afterwards, so they override what was
    // loaded.
    load_default_settings(params.hostName, &settings);
    if (!settings.HostName[0])
        load_default_settings(nullptr, &settings);

    copy_text(settings.HostName, sizeof settings.HostName, params.hostName);
    copy_text(settings.UserName, sizeof settings.UserName, params.userName);
    settings.PortNumber = params.port;
    settings.Protocol = params.protocol;
    settings.PublicKeyFile = filename_from_text(params.keyFile);
    for (int i = 0; i < 5; i++)
        settings.Cipher[i] = params.cipherOrder[i];
    settings.Compression = params.compression;
    settings.ProxyMethod = params.proxyType;
    settings.ProxyPort = params.proxyPort;
    settings.ProxyDNS = params.proxyDNS;
    settings.ProxyLocalhost = 1;
    copy_text(settings.ProxyHost, sizeof settings.ProxyHost, params.proxyHost);
    copy_text(settings.ProxyUsername, sizeof settings.ProxyUsername, params.proxyUserName);
    copy_text(settings.ProxyPassword, sizeof settings.ProxyPassword, params.proxyPassword);
    copy_text(settings.ProxyTelnetCommand, sizeof settings.ProxyTelnetCommand, params.proxyTelnetCommand);
    settings.LocalPortAcceptAll = params.localPortsAcceptAll;
    settings.RemotePortAcceptAll = params.remotePortsAcceptAll;
    // The entries are separated by NULs, so copy_text would stop after the first one.
    copy_list(settings.PortForwardings, sizeof settings.PortForwardings, params.portForwardings,
              sizeof params.portForwardings);
    copy_text(settings.LocalUserName, sizeof settings.LocalUserName, params.localUserName);
    settings.RFCEnviron = params.telnetRFCEnviron;
    settings.PassiveTelnet = params.passiveTelnet;
    settings.LogFileName = filename_from_text(params.logFileName);
    settings.LogType = params.logType;
    settings.LogFileClash = params.logFileClash;
    no_username_prompt = 1;

    // Runs once the settings are complete; a load failure is reported through the fatal error
    // handler.
    StartNetwork();
    return session_network_usable();
}

// ------------------------------------------------------------------ backend

const char* CSSHSession::BackendInit(const char* host, int port, char** realhost, int nodelay) {
    // The guard lasts for the whole call, so callbacks the backend makes before returning run
    // inside it. The other wrappers do the same.
    ConnectionGuard g(this);
    // The caller must have set backend already. The session pointer passed here is what the
    // front-end functions get back.
    return backend->init(this, &backendHandle, &settings, host, port, realhost, nodelay);
}

int CSSHSession::BackendSend(const char* data, int length) {
    ConnectionGuard g(this);
    // Both pointers are tested because backend is set before init has produced a handle. Without a
    // connection nothing is sent and the result is 0.
    return backend && backendHandle ? backend->send(backendHandle, data, length) : 0;
}

int CSSHSession::BackendBacklog() {
    ConnectionGuard g(this);
    return backend && backendHandle ? backend->backlog(backendHandle) : 0;
}

void CSSHSession::BackendSize(int width, int height) {
    ConnectionGuard g(this);
    if (backend && backendHandle)
        backend->size(backendHandle, width, height);
}

void CSSHSession::BackendSpecial(int code) {
    ConnectionGuard g(this);
    if (backend && backendHandle)
        backend->special(backendHandle, code);
}

Socket* CSSHSession::BackendConnected() {
    ConnectionGuard g(this);
    // CSFTPClient::Disconnect uses a null result to skip sending end of input.
    return backend && backendHandle ? backend->connected(backendHandle) : nullptr;
}

int CSSHSession::BackendExitCode() {
    ConnectionGuard g(this);
    // Gives -1 when there is no backend to ask.
    return backend && backendHandle ? backend->exitcode(backendHandle) : -1;
}

int CSSHSession::BackendReady() {
    ConnectionGuard g(this);
    return backend && backendHandle ? backend->sendok(backendHandle) : 0;
}

void CSSHSession::BackendUnthrottle(int backlog) {
    ConnectionGuard g(this);
    if (backend && backendHandle)
        backend->unthrottle(backendHandle, backlog);
}

void CSSHSession::BackendProvideLog(void* context) {
    ConnectionGuard g(this);
    // Does nothing before BackendInit has succeeded, as there is no handle to receive the log.
    if (backend && backendHandle)
        backend->provide_logctx(backendHandle, context);
}

void CSSHSession::BackendFree() {
    ConnectionGuard g(this);
    if (backend && backendHandle)
        backend->free(backendHandle);
    // Clearing both pointers turns later wrapper calls into no-ops, makes a second free harmless
    // and lets PrepareConnection accept a new connection.
    backendHandle = nullptr;
    backend = nullptr;
}

int CSSHSession::HandleSocketEvent(WinSocket socket, uint32_t eventWord) {
    ConnectionGuard g(this);
    // Incoming data reaches OnServerData from inside this call, and a fatal error met on the way
    // can leave it as an exception.
    return handle_socket_event(socket, eventWord);
}
