/*
 * Gives a session its Windows means: a lock shared by the sessions of one process, the loading of
 * Winsock, and an abort event; a lock or event opened here has to be closed through its matching
 * call.
 */
#include "session/session_platform.h"

#include "net/winsock.h"

#include <windows.h>

#include <cstdio>

void* session_lock_open() {
    char name[64];
    // The process id in the name makes each open within a process yield a handle to the same
    // semaphore.
    std::snprintf(name, sizeof name, "VOR-SSH-%lu", (unsigned long)GetCurrentProcessId());
    return CreateSemaphoreA(nullptr, 1, 1, name);
}

void session_lock_close(void* lock) {
    if (lock)
        CloseHandle((HANDLE)lock);
}

void session_lock_acquire(void* lock) {
    if (lock)
        WaitForSingleObject((HANDLE)lock, INFINITE);
}

void session_lock_release(void* lock) {
    if (lock)
        ReleaseSemaphore((HANDLE)lock, 1, nullptr);
}

const char* session_network_load() {
    return load_winsock();
}

void session_network_unload() {
    unload_winsock();
}

bool session_network_usable() {
    return winsock_has_event_select();
}

void* session_abort_event_create() {
    return CreateEventA(nullptr, TRUE, FALSE, nullptr);
}

void session_abort_event_set(void* event) {
    if (event)
        SetEvent((HANDLE)event);
}

void session_abort_event_reset(void* event) {
    if (event)
        ResetEvent((HANDLE)event);
}

void session_abort_event_close(void* event) {
    if (event)
        CloseHandle((HANDLE)event);
}
