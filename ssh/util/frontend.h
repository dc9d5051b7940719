// Entry points through which the protocol core reaches its host (the session
// object) without knowing its type. The session is an opaque handle; a null
// handle, or no installed host, makes every entry do nothing and return 0.
//
// The session layer installs its implementation once with frontend_install();
// lower layers and their tests may install their own.
#pragma once

#include <cstddef>

struct NetSocket;

// The "hidden" argument of a prompt: the answer is shown as typed, hidden,
// or hidden and the only question of a keyboard-interactive request (the
// way a server that authenticates through PAM asks the password).
enum { PROMPT_SHOWN = 0, PROMPT_HIDDEN = 1, PROMPT_SOLE_HIDDEN = 2 };

struct FrontEndOps {
    // Must not return when the session decides to raise its exception;
    // returns when the caller is expected to carry on.
    void (*fatal)(void* session, const char* text);
    int (*deliver_data)(void* session, int stream, const char* data, int length);
    void (*log_event)(void* session, const char* text);
    int (*prompt)(void* session, const char* prompt, char* buffer, int size, int hidden);
    const char* (*select_socket)(void* session, NetSocket* socket, int start);
    void (*verify_host_key)(void* session, const char* host, int port, const char* key_type,
                            const char* key_text, const char* fingerprint);
    void (*confirm_cipher)(void* session, const char* name, int direction);
    // fileName is a 260-character buffer, passed as a copy.
    int (*ask_log_file_action)(void* session, const char* file_name);
    void (*warn_old_key_file)(void* session);
    // Nonzero once the session was asked to give up every wait (from any
    // thread); null: never.
    int (*aborted)(void* session);
};

// Installs the host's table (null removes it). Returns the previous one.
const FrontEndOps* frontend_install(const FrontEndOps* ops);

// Formats at most 200 characters.
void session_fatal_printf(void* session, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
int session_deliver_data(void* session, int stream, const char* data, int length);
void session_log_event(void* session, const char* text);
int session_prompt(void* session, const char* prompt, char* buffer, int size, int hidden);
const char* session_select_socket(void* session, NetSocket* socket, int start);
void session_verify_host_key(void* session, const char* host, int port, const char* key_type,
                             const char* key_text, const char* fingerprint);
void session_confirm_cipher(void* session, const char* name, int direction);
int session_ask_log_file_action(void* session, const char* file_name);
void session_warn_old_key_file(void* session);
bool session_aborted(void* session);

// Errors without a session (such as "Out of memory!"). The installed handler
// (by the session layer: save the random seed and raise the library's
// exception) receives the formatted text, at most 200 characters; it must not
// return. Without a handler the text goes to standard error and the process
// aborts.
typedef void (*FatalErrorHandler)(const char* text);
FatalErrorHandler fatal_error_set_handler(FatalErrorHandler handler);
[[noreturn]] void fatal_error_printf(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
