/*
 * Logging that records nothing: log_create returns null and the other calls ignore their
 * arguments.
 */
#include "util/session_log.h"
void* log_create(void*, const SessionConfig*) { return nullptr; }
void log_release(void*) {}
void log_text(void*, const char*, int, int) {}
void log_event_line(void*, const char*) {}
void log_write_packet(void*, int, int, const char*, const void*, int) {}
