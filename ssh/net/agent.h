// The client side of the key agent: a separate program on the same desktop
// that owns a window of class and title "Varudiz". One request and its reply
// travel through a named 8192-byte shared-memory block whose name is handed
// to that window in a WM_COPYDATA message. The messages themselves (a 32-bit
// big-endian body length, then the body) are built and read by the callers.
#pragma once

#include <cstddef>
#include <cstdint>

// Size of the shared block: no request or reply may be larger.
constexpr int AGENT_BLOCK_SIZE = 8192;
// The dwData of the WM_COPYDATA message that carries the block's name.
constexpr uint32_t AGENT_COPYDATA_ID = 0x804E50BAu;
// How long a request waits for the agent's window to answer. An agent that
// does not answer in time fails the request instead of stalling the caller.
constexpr unsigned AGENT_TIMEOUT_MS = 10000;

// Completion callback for an answer that arrives after agent_request has
// returned 0 (never, with this client: it always answers before returning).
typedef void (*AgentCallback)(void* context, unsigned char* reply, int reply_length);

// True when a top-level window of class "Varudiz" and title "Varudiz" exists.
bool agent_is_running();

// Sends one request and returns 1 with the reply complete: *reply is a new
// block (safe_malloc, the caller frees it) or null with *reply_length 0 when
// the agent gave no answer (no agent, no shared block, a request or reply
// that does not fit the block, a refusal or a time-out).
int agent_request(const void* request, int request_length, unsigned char** reply, int* reply_length,
                  AgentCallback callback, void* context);

// The block's name for a thread: "VarudizRequest" and the identifier as
// eight lower-case hexadecimal digits. `out` holds at least 24 bytes.
void agent_mapping_name(uint32_t thread_id, char* out, size_t out_size);

// The whole size of the reply at the start of a block of `block_size` bytes
// (its length field plus 4), or 0 when it would not fit in the block.
int agent_reply_size(const unsigned char* block, int block_size);
