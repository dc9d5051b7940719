// What the session base needs of the platform: a process-wide lock around
// starting and stopping the socket library, and the library itself.
#pragma once

// The lock is opened per session (a named semaphore on Windows).
void* session_lock_open();
void session_lock_close(void* lock);
void session_lock_acquire(void* lock);
void session_lock_release(void* lock);

// Loads the socket library: null on success, else the error text.
const char* session_network_load();
void session_network_unload();
// The library offers event selection, which the receive loops need.
bool session_network_usable();

// A manual-reset event that an abort of the session signals, so that a wait
// of the session's own thread can include it (null where the waits are not
// on events).
void* session_abort_event_create();
void session_abort_event_set(void* event);
void session_abort_event_reset(void* event);
void session_abort_event_close(void* event);
