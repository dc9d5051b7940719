// The agent client on Windows: the request goes into a page-file-backed
// mapping named after the calling thread, the mapping's name goes to the
// agent window in WM_COPYDATA, and the agent writes its reply over the
// request before the message returns.
#include "net/agent.h"

#include "util/misc.h"

#include <windows.h>

#include <cstring>

namespace {

const char kAgentWindow[] = "Varudiz";

HWND find_agent() {
    return FindWindowA(kAgentWindow, kAgentWindow);
}

}  // namespace

bool agent_is_running() {
    return find_agent() != nullptr;
}

int agent_request(const void* request, int request_length, unsigned char** reply, int* reply_length,
                  AgentCallback, void*) {
    *reply = nullptr;
    *reply_length = 0;

    HWND hwnd = find_agent();
    if (!hwnd)
        return 1;
    if (request_length < 4 || request_length > AGENT_BLOCK_SIZE)
        return 1;

    char name[32];
    agent_mapping_name((uint32_t)GetCurrentThreadId(), name, sizeof name);
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, AGENT_BLOCK_SIZE, name);
    if (!mapping)
        return 1;
    // A block of that name that already exists is not ours to trust: an
    // agent that timed out on an earlier request of this thread may still
    // hold it and write into it later, or another program made it first.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mapping);
        return 1;
    }
    unsigned char* view = (unsigned char*)MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0);
    if (!view) {
        CloseHandle(mapping);
        return 1;
    }
    std::memcpy(view, request, (size_t)request_length);

    COPYDATASTRUCT cds;
    cds.dwData = AGENT_COPYDATA_ID;
    cds.cbData = (DWORD)(std::strlen(name) + 1);
    cds.lpData = name;
    DWORD_PTR result = 0;
    LRESULT sent = SendMessageTimeoutA(hwnd, WM_COPYDATA, 0, (LPARAM)&cds, SMTO_BLOCK | SMTO_ABORTIFHUNG,
                                       AGENT_TIMEOUT_MS, &result);
    if (sent != 0 && (LONG_PTR)result > 0) {
        int size = agent_reply_size(view, AGENT_BLOCK_SIZE);
        if (size > 0) {
            *reply = (unsigned char*)safe_malloc((size_t)size);
            std::memcpy(*reply, view, (size_t)size);
            *reply_length = size;
        }
    }
    // Signatures and key lists are not secret, but the request may be a
    // sign request over session data: leave nothing behind.
    secure_wipe(view, AGENT_BLOCK_SIZE);
    UnmapViewOfFile(view);
    CloseHandle(mapping);
    return 1;
}
