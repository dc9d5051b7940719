// The per-connection log file: server data ("ASCII" and "raw" modes), event
// log lines ("raw" and "SSH packets") and hex dumps of SSH packets. The file
// is opened at the first write its mode accepts, under a name that may carry
// the date, time and host; an existing file is appended to, overwritten or
// left alone as the settings (or the user) decide.
#pragma once

#include <ctime>

#include "settings/settings.h"

struct LogContext;

enum { LOG_NONE = 0, LOG_ASCII = 1, LOG_RAW = 2, LOG_PACKETS = 3 };
enum { LOG_INCOMING = 0, LOG_OUTGOING = 1 };

// The session handle is the front-end handle of util/frontend.h: it receives
// the "session log" event line and answers the question about an existing
// file. The settings are copied.
LogContext* log_create(void* session, const SessionConfig* cfg);
void log_release(LogContext* ctx);
void log_text(LogContext* ctx, const char* data, int length, int type);
void log_event_line(LogContext* ctx, const char* text);

// Bytes of a packet that must not reach the log (passwords and other
// secrets); they are dumped as "XX".
struct LogBlank {
    int offset;
    int length;
};
void log_write_packet(LogContext* ctx, int direction, int type, const char* type_name,
                      const void* data, int length, const LogBlank* blanks = nullptr,
                      int blank_count = 0);
void open_session_log(LogContext* ctx);
// Replaces &y &m &d &t &h (any case) and && in the template; the result is
// at most 259 characters.
void expand_log_file_name(FileName* out, const FileName* name_template, const char* host,
                          const struct tm* when);
// For tests: whether a file is open, and its expanded name.
bool log_file_is_open(const LogContext* ctx);
const char* log_current_file_name(const LogContext* ctx);
int log_type(const LogContext* ctx);
