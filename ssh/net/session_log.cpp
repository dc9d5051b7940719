/*
 * Writes one connection's log, choosing by mode which of three kinds of input (server data, event
 * lines, packet dumps) reach the file. Each writer first checks the mode and the file name, then
 * calls open_session_log, which does nothing if the file is already open, and then checks the file
 * again because opening can fail or be declined. All of them share the LogContext, whose private
 * copy of the settings also records a refusal by the user. Every write is flushed at once.
 */
#include "net/session_log.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "util/frontend.h"
#include "util/misc.h"

// A null file means that no log is open yet. The settings are a copy owned by the context, so
// open_session_log can change LogType in them without touching the caller's record.
struct LogContext {
    FILE* file;
    FileName current;
    void* session;
    SessionConfig cfg;
};

namespace {

const char* mode_text(int type)
{
    switch (type) {
    case LOG_ASCII: return "ASCII";
    case LOG_RAW: return "raw";
    case LOG_PACKETS: return "SSH packets";
    default: return "<ukwn>";
    }
}

bool has_file_name(const LogContext* ctx)
{
    return !filename_is_empty(&ctx->cfg.LogFileName);
}

void write_and_flush(LogContext* ctx, const void* data, size_t n)
{
    // Flushing each time hands the bytes to the system, so what was logged before a crash of the
    // program is still in the file.
    std::fwrite(data, 1, n, ctx->file);
    std::fflush(ctx->file);
}

}  // namespace

LogContext* log_create(void* session, const SessionConfig* cfg)
{
    LogContext* ctx = static_cast<LogContext*>(safe_malloc(sizeof(LogContext)));
    // Zeroing leaves the file pointer null, which the writers and log_release take as "not open".
    std::memset(ctx, 0, sizeof *ctx);
    ctx->session = session;
    std::memcpy(&ctx->cfg, cfg, sizeof ctx->cfg);
    return ctx;
}

void log_release(LogContext* ctx)
{
    if (!ctx)
        return;
    if (ctx->file)
        std::fclose(ctx->file);
    secure_wipe(&ctx->cfg, sizeof ctx->cfg);  // holds the proxy password
    safe_free(ctx);
}

bool log_file_is_open(const LogContext* ctx)
{
    return ctx->file != nullptr;
}

const char* log_current_file_name(const LogContext* ctx)
{
    return ctx->current.path;
}

int log_type(const LogContext* ctx)
{
    return ctx->cfg.LogType;
}

// Copies the template and replaces each & pair on the way. For host "box" on 5 March 2024,
// "&h-&y&m&d.log" becomes "box-20240305.log".
void expand_log_file_name(FileName* out, const FileName* name_template, const char* host,
                          const struct tm* when)
{
    std::string r;
    const char* s = name_template->path;
    while (*s) {
        if (*s != '&') {
            r += *s++;
            continue;
        }
        s++;
        // The longest piece is the time, six digits such as 143005, so it fits with its
        // terminator.
        char piece[11] = "";
        switch (*s) {
        case 'y': case 'Y': std::strftime(piece, sizeof piece, "%Y", when); r += piece; s++; break;
        case 'm': case 'M': std::strftime(piece, sizeof piece, "%m", when); r += piece; s++; break;
        case 'd': case 'D': std::strftime(piece, sizeof piece, "%d", when); r += piece; s++; break;
        case 't': case 'T': std::strftime(piece, sizeof piece, "%H%M%S", when); r += piece; s++; break;
        case 'h': case 'H': r += host ? host : ""; s++; break;
        case '&': r += '&'; s++; break;
        // The pointer stays on the terminator, so the outer loop ends here.
        case '\0': break;  // a final '&' disappears
        // An unknown letter keeps its ampersand: "a&x" stays "a&x".
        default: r += '&'; r += *s++; break;
        }
    }
    if (r.size() > 259)
        r.resize(259);
    *out = filename_from_text(r.c_str());
}

void open_session_log(LogContext* ctx)
{
    if (ctx->file || ctx->cfg.LogType == LOG_NONE)
        return;
    const char* mode = "wb";
    std::time_t now = std::time(nullptr);
    struct tm tm_now;
#ifdef _WIN32
    localtime_s(&tm_now, &now);
#else
    localtime_r(&now, &tm_now);
#endif
    // The name is expanded at every attempt, so a retry after a failed open carries the time of
    // the retry.
    expand_log_file_name(&ctx->current, &ctx->cfg.LogFileName, ctx->cfg.HostName, &tm_now);

    // Opening for reading merely tests whether the file exists; nothing is changed before the
    // clash is settled.
    if (FILE* existing = std::fopen(ctx->current.path, "r")) {
        std::fclose(existing);
        int action;
        // Action 0 means no log, 1 append and 2 overwrite. A clash setting of -1 asks the user, 0
        // gives append, and any other value gives overwrite.
        if (ctx->cfg.LogFileClash == -1)
            action = session_ask_log_file_action(ctx->session, ctx->current.path);
        else
            action = ctx->cfg.LogFileClash == 0 ? 1 : 2;
        if (action == 0) {
            ctx->cfg.LogType = LOG_NONE;  // the user declined: no log for good
            return;
        }
        if (action == 1)
            mode = "ab";
    }
    ctx->file = std::fopen(ctx->current.path, mode);
    if (!ctx->file)
        return;  // tried again at the next write

    char when[32];
    std::strftime(when, sizeof when, "%Y.%m.%d %H:%M:%S", &tm_now);
    std::string banner = std::string("=~=~=~=~=~=~=~=~=~=~=~= Brisca log ") + when +
                         " =~=~=~=~=~=~=~=~=~=~=~=\r\n";
    write_and_flush(ctx, banner.data(), banner.size());

    char* line = dup_printf("%s session log (%s mode) to file: %.128s",
                            mode[0] == 'a' ? "Appending" : "Writing new",
                            mode_text(ctx->cfg.LogType), ctx->current.path);
    // The file is already open here, so if the front end passes this line to log_event_line it is
    // written without a second attempt to open.
    session_log_event(ctx->session, line);
    safe_free(line);
}

void log_text(LogContext* ctx, const char* data, int length, int type)
{
    // Server data belong to the two data modes only, whatever a caller asks.
    if (!ctx || (ctx->cfg.LogType != LOG_ASCII && ctx->cfg.LogType != LOG_RAW) ||
        ctx->cfg.LogType != type || !has_file_name(ctx))
        return;
    open_session_log(ctx);
    // Checked after the open call, which may have failed or been declined.
    if (ctx->file && length > 0)
        write_and_flush(ctx, data, (size_t)length);
}

void log_event_line(LogContext* ctx, const char* text)
{
    if (!ctx || (ctx->cfg.LogType != LOG_RAW && ctx->cfg.LogType != LOG_PACKETS) ||
        !has_file_name(ctx))
        return;
    open_session_log(ctx);
    if (!ctx->file)
        return;
    char* line = dup_printf("Event Log: %s\r\n", text);
    write_and_flush(ctx, line, std::strlen(line));
    safe_free(line);
}

// Blank offsets count from the start of data, not from the header line. The whole dump is
// collected in one string and written in one go.
void log_write_packet(LogContext* ctx, int direction, int type, const char* type_name,
                      const void* data, int length, const LogBlank* blanks, int blank_count)
{
    if (!ctx || ctx->cfg.LogType != LOG_PACKETS || !has_file_name(ctx))
        return;
    open_session_log(ctx);
    if (!ctx->file)
        return;
    char* head = dup_printf("%s packet type %d / 0x%02x (%s)\r\n",
                            direction == LOG_INCOMING ? "Incoming" : "Outgoing", type,
                            (unsigned)type & 0xff, type_name ? type_name : "");
    std::string out = head;
    safe_free(head);

    auto blanked = [&](int pos) {
        // Subtracting after the first test avoids adding offset and length, a sum that could
        // overflow. Offset 5 with length 3 covers positions 5, 6 and 7.
        for (int b = 0; b < blank_count; b++)
            if (pos >= blanks[b].offset && pos - blanks[b].offset < blanks[b].length)
                return true;
        return false;
    };
    static const char hex[] = "0123456789abcdef";
    const unsigned char* p = static_cast<const unsigned char*>(data);
    // Each line has the offset in columns 2 to 9, the hex pairs from column 12 in steps of three,
    // and the characters from column 61. The sixteenth pair ends at column 58 and the sixteenth
    // character at 76, inside the 80 bytes.
    for (int i = 0; i < length; i += 16) {
        char line[80];
        std::memset(line, ' ', sizeof line);
        char off[9];
        std::snprintf(off, sizeof off, "%08x", (unsigned)i);
        // Copies eight digits without the terminator, which would otherwise end up in the middle
        // of the line.
        std::memcpy(line + 2, off, 8);
        int n = length - i < 16 ? length - i : 16;
        for (int j = 0; j < n; j++) {
            unsigned char c = p[i + j];
            if (blanked(i + j)) {
                line[12 + 3 * j] = line[13 + 3 * j] = 'X';
                line[61 + j] = 'X';
            } else {
                line[12 + 3 * j] = hex[c >> 4];
                line[13 + 3 * j] = hex[c & 15];
                line[61 + j] = c >= 0x20 && c < 0x7f ? (char)c : '.';
            }
        }
        // Cut after the last character: a final line of 5 bytes is 66 long, its missing hex pairs
        // left as spaces so that the character column still lines up.
        out.append(line, (size_t)(61 + n));
        out += "\r\n";
    }
    write_and_flush(ctx, out.data(), out.size());
}
