/*
 * Forwards session calls to the function table that the host installed. ops_for fetches the table,
 * and each entry is tested before the call, so a host may leave entries null. Fatal errors without
 * a session take a separate path through their own handler and never come back to the caller. Both
 * pointers are atomic and can be swapped while other threads call in, but the table itself is not
 * copied, so it must outlive its last use.
 */
#include "util/frontend.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {
std::atomic<const FrontEndOps*> installed_ops{nullptr};
std::atomic<FatalErrorHandler> fatal_handler{nullptr};

// Messages to the host are cut at 200 characters.
constexpr size_t kMessageSize = 201;

// Callers keep the result in a local, so the null test and the call use the same table even if
// another thread swaps it in between.
const FrontEndOps* ops_for(void* session)
{
    return session ? installed_ops.load() : nullptr;
}
}  // namespace

const FrontEndOps* frontend_install(const FrontEndOps* ops)
{
    return installed_ops.exchange(ops);
}

// This can return, either because there is no fatal entry or because the entry itself returns, so
// the caller needs its own way out afterwards.
void session_fatal_printf(void* session, const char* format, ...)
{
    const FrontEndOps* ops = ops_for(session);
    if (!ops || !ops->fatal)
        return;
    char text[kMessageSize];
    va_list ap;
    va_start(ap, format);
    // vsnprintf counts the terminator in the size, so long text is cut to 200 characters and still
    // terminated.
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    ops->fatal(session, text);
}

int session_deliver_data(void* session, int stream, const char* data, int length)
{
    const FrontEndOps* ops = ops_for(session);
    return ops && ops->deliver_data ? ops->deliver_data(session, stream, data, length) : 0;
}

void session_log_event(void* session, const char* text)
{
    const FrontEndOps* ops = ops_for(session);
    if (ops && ops->log_event)
        ops->log_event(session, text);
}

int session_prompt(void* session, const char* prompt, char* buffer, int size, int hidden)
{
    const FrontEndOps* ops = ops_for(session);
    return ops && ops->prompt ? ops->prompt(session, prompt, buffer, size, hidden) : 0;
}

const char* session_select_socket(void* session, NetSocket* socket, int start)
{
    const FrontEndOps* ops = ops_for(session);
    return ops && ops->select_socket ? ops->select_socket(session, socket, start) : nullptr;
}

void session_verify_host_key(void* session, const char* host, int port, const char* key_type,
                             const char* key_text, const char* fingerprint)
{
    const FrontEndOps* ops = ops_for(session);
    if (ops && ops->verify_host_key)
        ops->verify_host_key(session, host, port, key_type, key_text, fingerprint);
}

void session_confirm_cipher(void* session, const char* name, int direction)
{
    const FrontEndOps* ops = ops_for(session);
    if (ops && ops->confirm_cipher)
        ops->confirm_cipher(session, name, direction);
}

int session_ask_log_file_action(void* session, const char* file_name)
{
    const FrontEndOps* ops = ops_for(session);
    return ops && ops->ask_log_file_action ? ops->ask_log_file_action(session, file_name) : 0;
}

void session_warn_old_key_file(void* session)
{
    const FrontEndOps* ops = ops_for(session);
    if (ops && ops->warn_old_key_file)
        ops->warn_old_key_file(session);
}

FatalErrorHandler fatal_error_set_handler(FatalErrorHandler handler)
{
    // The old handler comes back in the same atomic step, so a caller can put it back later.
    return fatal_handler.exchange(handler);
}

void fatal_error_printf(const char* format, ...)
{
    // A fixed buffer: this path must work when the heap is exhausted.
    char text[kMessageSize];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    // A handler is expected to leave by an exception. If it returns, control falls through to the
    // message and abort, which keeps the noreturn promise that safe_malloc relies on.
    if (FatalErrorHandler h = fatal_handler.load())
        h(text);
    std::fputs(text, stderr);
    std::fputc('\n', stderr);
    std::abort();
}

bool session_aborted(void* session)
{
    // A table without this entry reads as not aborted.
    const FrontEndOps* ops = ops_for(session);
    return ops && ops->aborted && ops->aborted(session) != 0;
}
