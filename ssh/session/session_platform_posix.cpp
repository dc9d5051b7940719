// Elsewhere than on Windows the protocol core is driven through its socket
// seam directly; one process-wide mutex stands in for the named semaphore.
#include "session/session_platform.h"

#include <mutex>

namespace {
std::mutex process_lock;
}

void* session_lock_open() {
    return &process_lock;
}

void session_lock_close(void*) {}

void session_lock_acquire(void* lock) {
    static_cast<std::mutex*>(lock)->lock();
}

void session_lock_release(void* lock) {
    static_cast<std::mutex*>(lock)->unlock();
}

const char* session_network_load() {
    return nullptr;
}

void session_network_unload() {}

bool session_network_usable() {
    return true;
}

void* session_abort_event_create() {
    return nullptr;
}

void session_abort_event_set(void*) {}

void session_abort_event_reset(void*) {}

void session_abort_event_close(void*) {}
