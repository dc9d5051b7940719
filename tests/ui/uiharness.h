// The harness of the in-process window tests (the uitest program): case
// registration, checks, message pumping with idle time, pixel read-back,
// message-box reading through a CBT hook, and PNG screenshots.
#pragma once

#include "afxwin.h"

#include <functional>
#include <string>
#include <vector>

// ---- Cases and checks
struct UiCase {
    const char* name;
    void (*fn)();
};
int UiRegister(const char* name, void (*fn)());
// Runs every case (or those whose name contains one of the filters),
// prints "PASS name" / "FAIL name: why" per case; the number of failures.
int UiRunAll(int argc, char** argv);

#define UI_TEST(name)                                          \
    static void ui_case_##name();                              \
    static int ui_reg_##name = UiRegister(#name, &ui_case_##name); \
    static void ui_case_##name()

// A failed check ends the case with its message.
[[noreturn]] void UiFail(const std::string& why);
std::string UiFormat(const char* fmt, ...);
#define UI_CHECK(cond, ...)                                                                    \
    do {                                                                                       \
        if (!(cond)) UiFail(std::string(#cond) + " (" + UiFormat(__VA_ARGS__) + ")" +          \
                            UiFormat(" at %s:%d", __FILE__, __LINE__));                        \
    } while (0)
#define UI_CHECK_EQ_STR(actual, expected)                                                      \
    do {                                                                                       \
        std::string ui_a_ = (actual), ui_e_ = (expected);                                      \
        if (ui_a_ != ui_e_) UiFail(UiFormat("%s is \"%s\", expected \"%s\" at %s:%d", #actual, \
                                            ui_a_.c_str(), ui_e_.c_str(), __FILE__, __LINE__)); \
    } while (0)

// ---- Messages and idle time
// Dispatches every pending message (through the thread's pre-translation,
// as the real pump does), then runs idle processing until it is done.
void UiPump();
// The suite's time scale (ZOR_TIME_SCALE, which it sets from the cores it
// has; at least 1): the bounds of waits grow by it, since a busy or small
// machine makes the programs slower, not wrong.
int UiTimeScale();
// UiPump repeatedly for about ms milliseconds (for what Wine does late:
// window activation, painting).
void UiPumpFor(int ms);
// UiPump until done() holds, or at most ms milliseconds times the time
// scale; returns done(). For waits on what Wine does late that a test can
// see (a pixel, a window's state): they end as soon as it is there.
bool UiPumpUntil(const std::function<bool()>& done, int ms);
// One idle pass as the application's message loop makes it.
void UiIdle();
// Posts a message and pumps, as if it came from the system queue.
void UiPostAndPump(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
// A key pressed and released over hWnd (through the pre-translation chain,
// so accelerators apply). vk: virtual key; bCtrl/bShift: with those down.
void UiKey(HWND hWnd, UINT vk, bool bCtrl = false, bool bShift = false);
// A click at client coordinates of hWnd (posted button down and up).
void UiClick(HWND hWnd, int x, int y, bool bRight = false);

// Real input through the X server, as a user's hand gives it: xdotool runs
// with these arguments on the program's display (e.g. "mousemove --sync 10
// 20 click --repeat 2 1"); returns once it has ended, whether it ended
// well. What the input causes still has to be waited for.
bool UiXdo(const std::string& args);
// The pointer to a point of the screen, then nClicks clicks of the left
// button (a double click for 2).
bool UiXdoClick(POINT ptScreen, int nClicks = 1);
// A drag with the left button as a hand makes it: the press at ptFrom, a
// pause, nSteps moves to ptTo, a pause, the release (screen points).
bool UiXdoDrag(POINT ptFrom, POINT ptTo, int nSteps = 12);

// TRUE when another process can open the clipboard now (nobody left it
// open): this program started again to try it.
bool UiClipboardOpensInAnotherProcess();

// ---- Message boxes
// While alive, every message box this thread shows is read (caption and
// text) and answered with the given button id (IDYES, IDNO, IDOK...).
class UiMessageBoxReader {
public:
    explicit UiMessageBoxReader(int nAnswer);
    ~UiMessageBoxReader();
    int Count() const { return static_cast<int>(m_texts.size()); }
    const std::string& Text(int i = 0) const { return m_texts.at(static_cast<size_t>(i)); }
    const std::string& Caption(int i = 0) const { return m_captions.at(static_cast<size_t>(i)); }

private:
    static LRESULT CALLBACK CbtHook(int code, WPARAM wParam, LPARAM lParam);
    HHOOK m_hHook;
    int m_nAnswer;
    std::vector<std::string> m_texts, m_captions;
};

// ---- Pixels and screenshots
bool UiWritePng(const std::string& path, int cx, int cy, const unsigned* pixels);
// Under Wine a window paints into memory that reaches the display when its
// thread next waits: a wait of no time hands what was painted over, so a read
// of the screen (the desktop window's DC) after it sees it.
void UiFlushToScreen();
// One pixel of the screen, read after UiFlushToScreen.
COLORREF UiScreenPixel(int x, int y);

// The client area of a window as 32-bit pixels (read back with BitBlt).
class UiCapture {
public:
    // A capture of the desktop window reads the screen (after UiFlushToScreen).
    explicit UiCapture(HWND hWnd);
    int Width() const { return m_cx; }
    int Height() const { return m_cy; }
    COLORREF Pixel(int x, int y) const;
    // Writes the capture as PNG under the artefact folder; the full path.
    std::string SavePng(const char* name) const;
    bool SavePngTo(const std::string& path) const { return UiWritePng(path, m_cx, m_cy, m_bits.data()); }

private:
    int m_cx = 0, m_cy = 0;
    std::vector<unsigned> m_bits;  // 0x00RRGGBB, top-down rows
};
// Writes 0x00RRGGBB pixels as an 8-bit RGB PNG; FALSE on an I/O error.
bool UiWritePng(const std::string& path, int cx, int cy, const unsigned* pixels);
// The pixels on the screen within hWnd's window rectangle (its frame
// included) that change when it paints again: what a drag's outline, drawn
// on the screen, left on it. 0 when the screen shows only the window's own
// drawing; the first such point (screen) goes to *pPt.
int UiPixelsLeftOver(HWND hWnd, POINT* pPt);
// Where screenshots go (the build tree's ui-artefacts folder).
std::string UiArtefactDir();
// Runs a command line (a system tool such as "reg query ...") without a
// window and returns what it printed on standard output and error; its exit
// code goes to *exitCode when given.
std::string UiRunCommand(const std::string& cmdLine, DWORD* exitCode = nullptr);

// The fixed colours set at start so that pixel checks do not depend on
// the system theme.
void UiSetFixedSysColors();
// The system's mouse hover time for as long as the object lives (the one
// before it back after). A leave or hover timed against a bound keeps far
// from a hover time set well above the bound, however busy the machine.
class UiHoverTimeScope {
public:
    explicit UiHoverTimeScope(UINT uiMs);
    ~UiHoverTimeScope();
    UiHoverTimeScope(const UiHoverTimeScope&) = delete;
    UiHoverTimeScope& operator=(const UiHoverTimeScope&) = delete;

private:
    UINT m_uiOld = 0;
};

// The text of a window.
std::string UiWindowText(HWND hWnd);

// The GDI objects the process holds now (0 where they cannot be counted).
unsigned long UiGdiObjectCount();
