// uitest: the in-process window tests. Every case file linked in registers
// its cases with UI_TEST; this runs them (all, or those whose names contain
// an argument) and exits non-zero when one fails.
#include "uiharness.h"
#include "uitestapp.h"

#include "afxole.h"

#include <cstdio>
#include <cstring>

CUiTestApp theApp;

int main(int argc, char** argv) {
    // A second process that only tries the clipboard (UiClipboardOpensInAnotherProcess).
    if (argc == 2 && std::strcmp(argv[1], "--open-clipboard") == 0) {
        if (!::OpenClipboard(nullptr)) return 1;
        ::CloseClipboard();
        return 0;
    }
    // Output goes through a pipe: lines must not wait for the end.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (!AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPTSTR>(""), SW_SHOWNORMAL)) {
        std::printf("FAIL start-up: AfxWinInit\n");
        return 2;
    }
    // OLE as the program starts it: without it the system's drag and drop
    // cannot run, and a button dragged with the mouse in customise mode
    // would go nowhere.
    if (!AfxOleInit()) {
        std::printf("FAIL start-up: AfxOleInit\n");
        return 2;
    }
    UiSetFixedSysColors();
    int nFailed = UiRunAll(argc, argv);
    AfxOleTerm();
    AfxWinTerm();
    return nFailed == 0 ? 0 : 1;
}
