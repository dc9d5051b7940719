// Case registration, checks, pumping and message-box reading.
#include "uiharness.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

std::vector<UiCase>& Cases() {
    static std::vector<UiCase> cases;
    return cases;
}

struct UiFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace

int UiRegister(const char* name, void (*fn)()) {
    Cases().push_back({name, fn});
    return 0;
}

std::string UiFormat(const char* fmt, ...) {
    char buf[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    return buf;
}

void UiFail(const std::string& why) { throw UiFailure(why); }

int UiTimeScale() {
    static const int nScale = [] {
        const char* psz = std::getenv("ZOR_TIME_SCALE");
        const int n = psz != nullptr ? std::atoi(psz) : 1;
        return n > 1 ? n : 1;
    }();
    return nScale;
}

namespace {

// A case that never returns (a modal loop nobody answers, a wait that never
// ends) would hold the whole run until ctest kills it, naming nothing. The
// watchdog names the case and ends the run instead.
class CaseWatchdog {
public:
    CaseWatchdog() {
        // The bound follows the suite's time scale (ZOR_TIME_SCALE), as the
        // test's own time-out does: a busy machine runs a case slowly
        // without its being stuck.
        const char* psz = std::getenv("ZOR_UI_CASE_SECONDS");
        const int n = psz != nullptr ? std::atoi(psz) : 0;
        m_nSeconds = (n > 0 ? n : 300) * UiTimeScale();
        m_hStart = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
        m_hDone = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
        m_hThread = ::CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~CaseWatchdog() {
        m_pszCase = nullptr;
        m_bQuit = true;
        ::SetEvent(m_hStart);
        ::WaitForSingleObject(m_hThread, INFINITE);
        ::CloseHandle(m_hThread);
        ::CloseHandle(m_hStart);
        ::CloseHandle(m_hDone);
    }
    void Begin(const char* pszCase) {
        m_pszCase = pszCase;
        ::SetEvent(m_hStart);
    }
    void End() { ::SetEvent(m_hDone); }

private:
    static DWORD WINAPI Run(LPVOID pv) {
        auto* p = static_cast<CaseWatchdog*>(pv);
        for (;;) {
            ::WaitForSingleObject(p->m_hStart, INFINITE);
            if (p->m_bQuit) return 0;
            if (::WaitForSingleObject(p->m_hDone, static_cast<DWORD>(p->m_nSeconds) * 1000) == WAIT_TIMEOUT) {
                std::printf("FAIL %s: did not return within %d s (a dialog or loop left waiting)\n", p->m_pszCase,
                            p->m_nSeconds);
                std::fflush(stdout);
                ::TerminateProcess(::GetCurrentProcess(), 3);
            }
        }
    }
    int m_nSeconds;
    HANDLE m_hStart, m_hDone, m_hThread;
    const char* volatile m_pszCase = nullptr;
    volatile bool m_bQuit = false;
};

}  // namespace

// The chosen cases may be dealt round among several runs side by side, as
// GoogleTest's programs are: GTEST_TOTAL_SHARDS runs, this one taking every
// case whose place among the chosen ones leaves GTEST_SHARD_INDEX.
static void ShardOfThisRun(int& nShards, int& nIndex) {
    const char* total = std::getenv("GTEST_TOTAL_SHARDS");
    const char* index = std::getenv("GTEST_SHARD_INDEX");
    nShards = total != nullptr ? std::atoi(total) : 1;
    nIndex = index != nullptr ? std::atoi(index) : 0;
    if (nShards < 1 || nIndex < 0 || nIndex >= nShards) nShards = 1, nIndex = 0;
}

int UiRunAll(int argc, char** argv) {
    int nFailed = 0, nRun = 0, nChosen = 0, nShards = 1, nIndex = 0;
    ShardOfThisRun(nShards, nIndex);
    CaseWatchdog watchdog;
    for (const UiCase& c : Cases()) {
        // Arguments choose cases by a part of their names; "-part" leaves
        // those out (with no choosing argument, every other case runs).
        bool selected = true, chosen = false, excluded = false;
        for (int i = 1; i < argc; i++) {
            if (argv[i][0] == '-') {
                if (std::strstr(c.name, argv[i] + 1) != nullptr) excluded = true;
            } else {
                selected = false;
                if (std::strstr(c.name, argv[i]) != nullptr) chosen = true;
            }
        }
        if (excluded || !(selected || chosen)) continue;
        if (nChosen++ % nShards != nIndex) continue;
        nRun++;
        std::string why;
        watchdog.Begin(c.name);
        try {
            c.fn();
        } catch (const UiFailure& f) {
            why = f.what();
        } catch (CException* e) {
            why = "exception: " + std::string(static_cast<LPCTSTR>(e->GetErrorMessage()));
            e->Delete();
        } catch (const std::exception& e) {
            why = std::string("exception: ") + e.what();
        }
        // Whatever a case leaves behind must not disturb the next one.
        UiPump();
        watchdog.End();
        if (why.empty()) {
            std::printf("PASS %s\n", c.name);
        } else {
            std::printf("FAIL %s: %s\n", c.name, why.c_str());
            nFailed++;
        }
        std::fflush(stdout);
    }
    if (nChosen == 0) {
        std::printf("FAIL no case matched\n");
        return 1;
    }
    return nFailed;
}

bool UiClipboardOpensInAnotherProcess() {
    char szPath[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, szPath, MAX_PATH);
    std::string cmd = std::string("\"") + szPath + "\" --open-clipboard";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    // The other process may wait for this thread's clipboard owner to answer.
    DWORD dwExit = 1;
    const DWORD dwEnd = ::GetTickCount() + 30000;
    while (::WaitForSingleObject(pi.hProcess, 20) == WAIT_TIMEOUT && ::GetTickCount() < dwEnd) UiPump();
    ::GetExitCodeProcess(pi.hProcess, &dwExit);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return dwExit == 0;
}

// ---- Pumping

void UiIdle() {
    CWinThread* pThread = AfxGetThread();
    if (pThread == nullptr) return;
    for (LONG lCount = 0; pThread->OnIdle(lCount); lCount++) {
    }
}

void UiPump() {
    CWinThread* pThread = AfxGetThread();
    for (int round = 0; round < 50; round++) {
        MSG msg;
        bool any = false;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            any = true;
            if (msg.message == WM_QUIT) continue;  // a test's main window closing ends nothing here
            if (pThread == nullptr || !pThread->PreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
        }
        UiIdle();
        if (!any) break;
    }
}

void UiPumpFor(int ms) {
    DWORD end = ::GetTickCount() + static_cast<DWORD>(ms);
    do {
        UiPump();
        ::Sleep(10);
    } while (static_cast<LONG>(::GetTickCount() - end) < 0);
    UiPump();
}

bool UiPumpUntil(const std::function<bool()>& done, int ms) {
    const DWORD end = ::GetTickCount() + static_cast<DWORD>(ms) * static_cast<DWORD>(UiTimeScale());
    for (;;) {
        UiPump();
        if (done()) return true;
        if (static_cast<LONG>(::GetTickCount() - end) >= 0) return false;
        ::Sleep(10);
    }
}

void UiPostAndPump(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ::PostMessageA(hWnd, msg, wParam, lParam);
    UiPump();
}

void UiKey(HWND hWnd, UINT vk, bool bCtrl, bool bShift) {
    // Accelerator translation reads the modifier state from the keyboard
    // state table, which is set here for the duration of the key.
    BYTE state[256];
    ::GetKeyboardState(state);
    BYTE saved[256];
    std::memcpy(saved, state, sizeof saved);
    if (bCtrl) state[VK_CONTROL] = 0x80;
    if (bShift) state[VK_SHIFT] = 0x80;
    ::SetKeyboardState(state);
    UINT scan = ::MapVirtualKeyA(vk, 0);
    LPARAM lDown = 1 | (static_cast<LPARAM>(scan) << 16);
    LPARAM lUp = lDown | (1LL << 30) | (1LL << 31);
    ::PostMessageA(hWnd, WM_KEYDOWN, vk, lDown);
    UiPump();
    ::PostMessageA(hWnd, WM_KEYUP, vk, lUp);
    UiPump();
    ::SetKeyboardState(saved);
}

void UiClick(HWND hWnd, int x, int y, bool bRight) {
    LPARAM lp = MAKELPARAM(x, y);
    ::PostMessageA(hWnd, bRight ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, bRight ? MK_RBUTTON : MK_LBUTTON, lp);
    ::PostMessageA(hWnd, bRight ? WM_RBUTTONUP : WM_LBUTTONUP, 0, lp);
    UiPump();
}

std::string UiWindowText(HWND hWnd) {
    char buf[512] = {};
    ::GetWindowTextA(hWnd, buf, sizeof buf);
    return buf;
}

// The process's GDI objects. Wine answers 0 to GetGuiResources; there the
// objects are counted in the process's GDI handle table (named by the
// process environment block, 65536 entries of 24 bytes whose byte 14 is the
// object type, 0 for a free entry). An icon holds bitmaps of its own, so a
// lost icon shows here too.
unsigned long UiGdiObjectCount() {
    const DWORD nCount = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
    if (nCount != 0) return nCount;
#ifdef _WIN64
    using GetPebFn = const BYTE*(WINAPI*)();
    const auto pfnGetPeb = reinterpret_cast<GetPebFn>(
        reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "RtlGetCurrentPeb")));
    const BYTE* pPeb = pfnGetPeb != nullptr ? pfnGetPeb() : nullptr;
    if (pPeb == nullptr) return 0;
    const BYTE* pTable = *reinterpret_cast<const BYTE* const*>(pPeb + 0xF8);
    if (pTable == nullptr) return 0;
    unsigned long nUsed = 0;
    for (size_t i = 0; i < 0x10000; i++)
        if (pTable[i * 24 + 14] != 0) nUsed++;
    return nUsed;
#else
    return 0;
#endif
}

// ---- Message boxes

namespace {
thread_local UiMessageBoxReader* t_reader = nullptr;
}

UiMessageBoxReader::UiMessageBoxReader(int nAnswer) : m_hHook(nullptr), m_nAnswer(nAnswer) {
    t_reader = this;
    m_hHook = ::SetWindowsHookExA(WH_CBT, &UiMessageBoxReader::CbtHook, nullptr, ::GetCurrentThreadId());
}

UiMessageBoxReader::~UiMessageBoxReader() {
    if (m_hHook != nullptr) ::UnhookWindowsHookEx(m_hHook);
    if (t_reader == this) t_reader = nullptr;
}

LRESULT CALLBACK UiMessageBoxReader::CbtHook(int code, WPARAM wParam, LPARAM lParam) {
    UiMessageBoxReader* self = t_reader;
    if (self != nullptr && code == HCBT_ACTIVATE) {
        HWND hWnd = reinterpret_cast<HWND>(wParam);
        char cls[16] = {};
        ::GetClassNameA(hWnd, cls, sizeof cls);
        // A message box is a dialog whose text is the static control 0xFFFF.
        HWND hText = ::GetDlgItem(hWnd, 0xFFFF);
        if (std::strcmp(cls, "#32770") == 0 && hText != nullptr) {
            self->m_texts.push_back(UiWindowText(hText));
            self->m_captions.push_back(UiWindowText(hWnd));
            HWND hButton = ::GetDlgItem(hWnd, self->m_nAnswer);
            ::PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(self->m_nAnswer, BN_CLICKED),
                           reinterpret_cast<LPARAM>(hButton));
        }
    }
    return ::CallNextHookEx(self != nullptr ? self->m_hHook : nullptr, code, wParam, lParam);
}

// ---- System colours

void UiSetFixedSysColors() {
    static const int elements[] = {COLOR_WINDOW,        COLOR_WINDOWTEXT,  COLOR_BTNFACE,     COLOR_BTNSHADOW,
                                   COLOR_BTNHIGHLIGHT,  COLOR_BTNTEXT,     COLOR_3DDKSHADOW,  COLOR_3DLIGHT,
                                   COLOR_HIGHLIGHT,     COLOR_HIGHLIGHTTEXT, COLOR_GRAYTEXT,  COLOR_APPWORKSPACE,
                                   COLOR_ACTIVECAPTION, COLOR_INACTIVECAPTION, COLOR_CAPTIONTEXT, COLOR_MENU,
                                   COLOR_MENUTEXT,      COLOR_WINDOWFRAME, COLOR_INFOBK,      COLOR_INFOTEXT};
    static const COLORREF colours[] = {RGB(255, 255, 255), RGB(0, 0, 0),       RGB(212, 208, 200), RGB(128, 128, 128),
                                       RGB(255, 255, 255), RGB(0, 0, 0),       RGB(64, 64, 64),    RGB(212, 208, 200),
                                       RGB(10, 36, 106),   RGB(255, 255, 255), RGB(128, 128, 128), RGB(128, 128, 128),
                                       RGB(10, 36, 106),   RGB(128, 128, 128), RGB(255, 255, 255), RGB(212, 208, 200),
                                       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 225), RGB(0, 0, 0)};
    // Setting them repaints every window of the desktop, which the next case
    // would compete with: only when one differs.
    const int count = static_cast<int>(sizeof elements / sizeof elements[0]);
    for (int i = 0; i < count; i++) {
        if (::GetSysColor(elements[i]) != colours[i]) {
            ::SetSysColors(count, elements, colours);
            return;
        }
    }
}

UiHoverTimeScope::UiHoverTimeScope(UINT uiMs) {
    ::SystemParametersInfoA(SPI_GETMOUSEHOVERTIME, 0, &m_uiOld, 0);
    ::SystemParametersInfoA(SPI_SETMOUSEHOVERTIME, uiMs, nullptr, 0);
}

UiHoverTimeScope::~UiHoverTimeScope() {
    ::SystemParametersInfoA(SPI_SETMOUSEHOVERTIME, m_uiOld, nullptr, 0);
}

std::string UiRunCommand(const std::string& cmdLine, DWORD* exitCode) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE hRead = nullptr, hWrite = nullptr;
    if (!::CreatePipe(&hRead, &hWrite, &sa, 0)) UiFail("CreatePipe failed");
    ::SetHandleInformation(hRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = hWrite;
    si.hStdError = hWrite;
    si.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi{};
    std::string line = cmdLine;
    if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi)) {
        ::CloseHandle(hRead);
        ::CloseHandle(hWrite);
        UiFail("cannot start: " + cmdLine);
    }
    ::CloseHandle(hWrite);
    std::string out;
    char buf[512];
    DWORD n;
    while (::ReadFile(hRead, buf, sizeof buf, &n, nullptr) && n > 0) out.append(buf, n);
    ::WaitForSingleObject(pi.hProcess, 30000);
    DWORD code = 1;
    ::GetExitCodeProcess(pi.hProcess, &code);
    if (exitCode != nullptr) *exitCode = code;
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(hRead);
    return out;
}

bool UiXdo(const std::string& args) {
    // Wine starts a Unix program but hands back no process to wait on (and
    // may leave stale values in the process information: nothing in it is
    // closed, or a handle of this program could go): the shell leaves
    // xdotool's exit code in a file of its own when it is done. Wine's
    // process ids are the same in every run and every prefix, so the name
    // also carries the moment this program first asked: with the id and a
    // count alone, the mark of an earlier run (or of a run beside this one)
    // was found at once, and the input went on while the next came.
    static const unsigned long long start = [] {
        LARGE_INTEGER now{};
        ::QueryPerformanceCounter(&now);
        return static_cast<unsigned long long>(now.QuadPart);
    }();
    static int n = 0;
    const std::string mark = UiFormat("/tmp/zor-uixdo-%lu-%llx-%d", ::GetCurrentProcessId(), start, ++n);
    std::string command = "Z:\\bin\\sh -c \"xdotool " + args + "; echo $? > " + mark + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    std::string path = "Z:" + mark;
    for (char& c : path)
        if (c == '/') c = '\\';
    std::string code;
    UiPumpUntil(
        [&] {
            HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, 0, nullptr);
            if (h == INVALID_HANDLE_VALUE) return false;
            char buf[16] = {};
            DWORD got = 0;
            ::ReadFile(h, buf, sizeof buf - 1, &got, nullptr);
            ::CloseHandle(h);
            code.assign(buf, got);
            return !code.empty() && code.back() == '\n';
        },
        20000);
    ::DeleteFileA(path.c_str());
    return !code.empty() && code[0] == '0';
}

bool UiXdoDrag(POINT ptFrom, POINT ptTo, int nSteps) {
    std::string cmd = UiFormat("mousemove --sync %ld %ld sleep 0.2 mousedown 1 sleep 0.3", static_cast<long>(ptFrom.x),
                               static_cast<long>(ptFrom.y));
    for (int i = 1; i <= nSteps; i++)
        cmd += UiFormat(" mousemove %ld %ld sleep 0.06", static_cast<long>(ptFrom.x + (ptTo.x - ptFrom.x) * i / nSteps),
                        static_cast<long>(ptFrom.y + (ptTo.y - ptFrom.y) * i / nSteps));
    return UiXdo(cmd + " sleep 0.3 mouseup 1");
}

bool UiXdoClick(POINT ptScreen, int nClicks) {
    // The wine server gives a click to the window the pointer last moved
    // over: a window made under a pointer at rest (the next case's frame
    // where the last case's lay) would not get it. A pointer already on the
    // point comes onto it again from beside it.
    POINT ptNow{};
    if (::GetCursorPos(&ptNow) && std::abs(ptNow.x - ptScreen.x) <= 2 && std::abs(ptNow.y - ptScreen.y) <= 2)
        UiXdo(UiFormat("mousemove --sync %ld %ld", static_cast<long>(ptScreen.x) + 6, static_cast<long>(ptScreen.y)));
    return UiXdo(UiFormat("mousemove --sync %ld %ld click --repeat %d --delay 60 1", static_cast<long>(ptScreen.x),
                          static_cast<long>(ptScreen.y), nClicks));
}
