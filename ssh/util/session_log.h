/*
 * log_create returns the opaque context that the other calls take as their first argument.
 */
#pragma once
struct SessionConfig;
void* log_create(void* session, const SessionConfig* cfg);
void log_release(void* ctx);
void log_text(void* ctx, const char* data, int len, int type);
void log_event_line(void* ctx, const char* text);
void log_write_packet(void* ctx, int direction, int type, const char* name, const void* data, int len);
