// The stand-in key agent for the tests: a hidden window of class and title
// "Varudiz" that takes the name of a shared block in WM_COPYDATA, reads the
// request from the block and writes its answer over it.
//
//   varudiz_agent [--hang | --overlong-reply | --refuse | --claim-more] KEYFILE...
//
// The key files are of the library's SSH-2 format, without passphrase.
// --hang never returns from the message (an agent that hangs);
// --overlong-reply answers with a length field that points past the block;
// --refuse returns 0 without answering; --claim-more states three keys more
// in its key list than the list holds. Ends on WM_CLOSE.
#include "varudiz_core.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

enum class Mode { Normal, Hang, OverlongReply, Refuse, ClaimMore };

varudiz::Core* g_core = nullptr;
Mode g_mode = Mode::Normal;

LRESULT answer(const COPYDATASTRUCT* cds) {
    if (!cds || cds->dwData != AGENT_COPYDATA_ID || !cds->lpData || cds->cbData < 2)
        return 0;
    const char* name = (const char*)cds->lpData;
    if (name[cds->cbData - 1] != '\0')
        return 0;
    if (g_mode == Mode::Refuse)
        return 0;
    if (g_mode == Mode::Hang) {
        for (;;)
            Sleep(1000);
    }
    HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name);
    if (!mapping)
        return 0;
    unsigned char* view = (unsigned char*)MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, AGENT_BLOCK_SIZE);
    if (!view) {
        CloseHandle(mapping);
        return 0;
    }
    std::string reply = g_core->handle(view, AGENT_BLOCK_SIZE);
    if (g_mode == Mode::OverlongReply) {
        reply = std::string("\x00\x00\x20\x00", 4) + reply.substr(4);
    } else if (g_mode == Mode::ClaimMore && reply.size() >= 9 && reply[4] == varudiz::IDENTITIES_ANSWER) {
        reply[8] = (char)(reply[8] + 3);
    }
    std::memcpy(view, reply.data(), reply.size());
    UnmapViewOfFile(view);
    CloseHandle(mapping);
    return 1;
}

LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COPYDATA:
        return answer((const COPYDATASTRUCT*)lp);
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

int main(int argc, char** argv) {
    varudiz::Core core;
    g_core = &core;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--hang") == 0) {
            g_mode = Mode::Hang;
        } else if (std::strcmp(argv[i], "--overlong-reply") == 0) {
            g_mode = Mode::OverlongReply;
        } else if (std::strcmp(argv[i], "--claim-more") == 0) {
            g_mode = Mode::ClaimMore;
        } else if (std::strcmp(argv[i], "--refuse") == 0) {
            g_mode = Mode::Refuse;
        } else {
            std::string error = core.add_key_file(argv[i]);
            if (!error.empty()) {
                std::fprintf(stderr, "varudiz_agent: %s: %s\n", argv[i], error.c_str());
                return 2;
            }
        }
    }

    WNDCLASSA wc = {};
    wc.lpfnWndProc = window_proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "Varudiz";
    if (!RegisterClassA(&wc))
        return 3;
    // Never shown: the agent is found by class and title alone.
    HWND hwnd = CreateWindowA("Varudiz", "Varudiz", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 100, 100,
                              nullptr, nullptr, wc.hInstance, nullptr);
    if (!hwnd)
        return 4;

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
