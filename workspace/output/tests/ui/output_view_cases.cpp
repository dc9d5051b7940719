// The output views: a run's buffer shown read-only, following the end of
// the text when the preference is on and keeping the line being read when
// it is off.
#include "uiharness.h"

#include "OutputPlacement.h"
#include "PlainTextDoc.h"
#include "PlainTextView.h"
#include "SafeMemFile.h"
#include "windows_path.h"

#include <string>

namespace {

// A view owned by the test (views normally delete themselves).
class TestView : public CPlainTextView {
protected:
    void PostNcDestroy() override {}
};

struct ViewFixture {
    CWnd parent;
    CPlainTextDoc doc;
    TestView* view = new TestView;
    CSafeMemFile buffer;

    ViewFixture() {
        UiSetFixedSysColors();
        UI_CHECK(parent.CreateEx(0, "STATIC", "Simulaci\xf3n - StdOut", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 30, 520, 300,
                                 nullptr, nullptr),
                 "parent");
        doc.m_bAutoDelete = FALSE;
        doc.AddView(view);
        UI_CHECK(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 500, 260), &parent,
                              AFX_IDW_PANE_FIRST, nullptr),
                 "view");
        view->OnInitialUpdate();
    }
    ~ViewFixture() {
        view->DestroyWindow();
        doc.RemoveView(view);
        delete view;
        parent.DestroyWindow();
    }
    void Append(const std::string& s) { buffer.Append(s.data(), s.size()); }
    // A refresh, and the messages until the view has added all it found.
    bool Refresh(int ms = 10000) {
        doc.LoadBuffer(&buffer, nullptr);
        return UiPumpUntil([&] { return !view->IsCatchingUp(); }, ms);
    }
    void AppendLines(int from, int to) {
        for (int i = from; i < to; ++i) Append("Ion " + std::to_string(i) + ": alcance 12.5 nm, 3 desplazamientos\r\n");
    }
    std::string Text() const {
        const int n = ::GetWindowTextLengthA(view->m_hWnd);
        std::string s(static_cast<size_t>(n) + 1, '\0');
        ::GetWindowTextA(view->m_hWnd, s.data(), n + 1);
        s.resize(static_cast<size_t>(n < 0 ? 0 : n));
        return s;
    }
    int FirstLine() const { return static_cast<int>(::SendMessageA(view->m_hWnd, EM_GETFIRSTVISIBLELINE, 0, 0)); }
    // The text of a line of the control, without its end.
    std::string Line(int n) const {
        char text[512] = "";
        *reinterpret_cast<WORD*>(text) = sizeof text - 1;
        const LRESULT length = ::SendMessageA(view->m_hWnd, EM_GETLINE, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(text));
        std::string s(text, static_cast<size_t>(length < 0 ? 0 : length));
        while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
        return s;
    }
    int Lines() const { return static_cast<int>(::SendMessageA(view->m_hWnd, EM_GETLINECOUNT, 0, 0)); }
    int CaretLine() const {
        CHARRANGE cr = {};
        ::SendMessageA(view->m_hWnd, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr));
        return static_cast<int>(::SendMessageA(view->m_hWnd, EM_EXLINEFROMCHAR, 0, cr.cpMin));
    }
};

bool g_autoScroll = true;
bool AutoScroll() { return g_autoScroll; }

// Installs the preference for one case.
struct AutoScrollPref {
    explicit AutoScrollPref(bool b) {
        g_autoScroll = b;
        OutputViewPrefs::SetAutoScrollSource(&AutoScroll);
    }
    ~AutoScrollPref() { OutputViewPrefs::SetAutoScrollSource(nullptr); }
};

}  // namespace

// Output windows opened and closed again and again give back every user
// and GDI object they took: their frames share the program's one icon.
UI_TEST(OutputViewsGiveBackTheirObjects) {
    // The program's own resources, where the text windows' icon is.
    // Mapped as a module (its code neither linked nor run): icons shared
    // from it are kept by the module's name, which a data file has none of.
    HMODULE hProgram =
        ::LoadLibraryExA(zor_windows_path(ZOR_ZORGUI_EXE).c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    UI_CHECK(hProgram != nullptr, "program resources %s", ZOR_ZORGUI_EXE);
    HINSTANCE hOld = AfxGetResourceHandle();
    AfxSetResourceHandle(hProgram);
    auto openAndClose = []() {
        auto* pFrame = new CFrameWnd;
        UI_CHECK(pFrame->Create(nullptr, "Simulaci\xf3n - StdOut", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(30, 30, 530, 330)),
                 "frame");
        CPlainTextDoc doc;
        doc.m_bAutoDelete = FALSE;
        auto* pView = new TestView;
        doc.AddView(pView);
        UI_CHECK(pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 260), pFrame,
                               AFX_IDW_PANE_FIRST, nullptr),
                 "view");
        pView->OnInitialUpdate();
        const HICON hIcon = reinterpret_cast<HICON>(::SendMessageA(pFrame->m_hWnd, WM_GETICON, ICON_SMALL, 0));
        pView->DestroyWindow();
        doc.RemoveView(pView);
        delete pView;
        pFrame->DestroyWindow();  // deletes itself
        return hIcon;
    };
    const HICON hFirst = openAndClose();  // the first loads classes, fonts and the icon
    UiPump();
    HANDLE hProcess = ::GetCurrentProcess();
    const unsigned long nGdi = UiGdiObjectCount();
    const DWORD nUser = ::GetGuiResources(hProcess, GR_USEROBJECTS);
    bool bSameIcon = true;
    for (int i = 0; i < 200; i++) bSameIcon = openAndClose() == hFirst && bSameIcon;
    UiPump();
    const unsigned long nGdiAfter = UiGdiObjectCount();
    const DWORD nUserAfter = ::GetGuiResources(hProcess, GR_USEROBJECTS);
    AfxSetResourceHandle(hOld);
    ::FreeLibrary(hProgram);
    UI_CHECK(hFirst != nullptr, "the frame has the text windows' icon");
    UI_CHECK(nGdiAfter == nGdi, "GDI objects %lu -> %lu", nGdi, nGdiAfter);
    UI_CHECK(nUserAfter == nUser, "USER objects %lu -> %lu", static_cast<unsigned long>(nUser),
             static_cast<unsigned long>(nUserAfter));
    UI_CHECK(bSameIcon, "every frame has the same icon");
}

// Typing, cutting, pasting and clearing change nothing; the text is in
// "Courier New"; an empty buffer leaves the view empty, also after a run
// that had output.
UI_TEST(OutputViewIsReadOnly) {
    ViewFixture f;
    f.doc.LoadBuffer(&f.buffer, nullptr);
    UI_CHECK_EQ_STR(f.Text(), "");
    const std::string banner = "zorsim 2.1 - simulaci\xf3n Monte Carlo\r\n\xc1tomos: 1000\r\n";
    f.Append(banner);
    UI_CHECK(f.doc.LoadBuffer(&f.buffer, nullptr), "load");
    const std::string shown = f.Text();
    UI_CHECK(shown.find("simulaci\xf3n Monte Carlo") != std::string::npos, "text: %s", shown.c_str());
    UI_CHECK((::GetWindowLongPtrA(f.view->m_hWnd, GWL_STYLE) & ES_READONLY) != 0, "read-only style");

    f.view->SetFocus();
    ::SendMessageA(f.view->m_hWnd, WM_CHAR, 'x', 0);
    UiKey(f.view->m_hWnd, 'Y');
    ::SendMessageA(f.view->m_hWnd, EM_SETSEL, 0, -1);
    ::SendMessageA(f.view->m_hWnd, WM_CUT, 0, 0);
    ::SendMessageA(f.view->m_hWnd, WM_CLEAR, 0, 0);
    if (::OpenClipboard(f.view->m_hWnd)) {
        ::EmptyClipboard();
        HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, 8);
        memcpy(::GlobalLock(h), "pegado", 7);
        ::GlobalUnlock(h);
        ::SetClipboardData(CF_TEXT, h);
        ::CloseClipboard();
    }
    ::SendMessageA(f.view->m_hWnd, WM_PASTE, 0, 0);
    UiPostAndPump(f.view->m_hWnd, WM_COMMAND, ID_EDIT_PASTE, 0);
    UiPostAndPump(f.view->m_hWnd, WM_COMMAND, ID_EDIT_CUT, 0);
    UI_CHECK_EQ_STR(f.Text(), shown);
    UI_CHECK(!f.doc.IsModified(), "not modified");

    CHARFORMATA cf = {};
    cf.cbSize = sizeof cf;
    ::SendMessageA(f.view->m_hWnd, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    UI_CHECK_EQ_STR(std::string(cf.szFaceName), "Courier New");
    UI_CHECK(cf.yHeight == 200, "height %ld", static_cast<long>(cf.yHeight));

    f.buffer.Clear();
    f.doc.LoadBuffer(&f.buffer, nullptr);
    UI_CHECK_EQ_STR(f.Text(), "");
}

// With auto-scroll on, every reload puts the caret on the last line and
// brings it into view as the output grows.
UI_TEST(OutputViewFollowsTheEnd) {
    AutoScrollPref pref(true);
    ViewFixture f;
    f.AppendLines(0, 200);
    f.doc.LoadBuffer(&f.buffer, nullptr);
    UiPump();
    const int first = f.FirstLine();
    UI_CHECK(first > 150, "first visible line %d", first);
    UI_CHECK(f.CaretLine() == f.Lines() - 1, "caret on line %d of %d", f.CaretLine(), f.Lines());
    f.AppendLines(200, 260);
    f.doc.LoadBuffer(&f.buffer, nullptr);
    UiPump();
    UI_CHECK(f.FirstLine() >= first + 55, "first line %d after growing, was %d", f.FirstLine(), first);
    UI_CHECK(f.CaretLine() == f.Lines() - 1, "caret on the last line");
    UiCapture(f.parent.m_hWnd).SavePng("output_view_follows");
}

// With auto-scroll off, the line the user was reading stays on top.
UI_TEST(OutputViewKeepsTheLineWhenNotFollowing) {
    AutoScrollPref pref(false);
    ViewFixture f;
    f.AppendLines(0, 200);
    f.doc.LoadBuffer(&f.buffer, nullptr);
    ::SendMessageA(f.view->m_hWnd, EM_LINESCROLL, 0, 50 - f.FirstLine());
    UI_CHECK(f.FirstLine() == 50, "scrolled to %d", f.FirstLine());
    f.AppendLines(200, 300);
    f.doc.LoadBuffer(&f.buffer, nullptr);
    UiPump();
    UI_CHECK(f.FirstLine() == 50, "first line %d after the reload", f.FirstLine());
    UI_CHECK(f.Lines() >= 300, "lines %d", f.Lines());
    UiCapture(f.parent.m_hWnd).SavePng("output_view_kept");
}

// A result or standard-error file is read while the run's download still
// holds it open for writing (as the C library opens it): the view shows what
// is there, with no message, and the next change reads the rest.
UI_TEST(OutputViewReadsAFileBeingWritten) {
    AutoScrollPref pref(true);
    ViewFixture f;
    char dir[MAX_PATH];
    ::GetTempPathA(MAX_PATH, dir);
    const std::string path = std::string(dir) + "zor-output-written-" + std::to_string(::GetCurrentProcessId()) + ".txt";
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    UI_CHECK(h != INVALID_HANDLE_VALUE, "writer");
    DWORD n = 0;
    ::WriteFile(h, "primera\r\n", 9, &n, nullptr);
    UI_CHECK(f.doc.OpenFile(path.c_str(), nullptr), "opened while written");
    UiPump();
    UI_CHECK(f.Text().find("primera") != std::string::npos, "text [%s]", f.Text().c_str());
    ::WriteFile(h, "segunda\r\n", 9, &n, nullptr);
    UI_CHECK(f.doc.FileChanged(path.c_str()), "reloaded");
    UiPump();
    UI_CHECK(f.Text().find("segunda") != std::string::npos, "text after the change [%s]", f.Text().c_str());
    ::CloseHandle(h);
    ::DeleteFileA(path.c_str());
}

namespace {

// The view's scroll bar reaches over the whole text: its range is the
// text's height and the view shows its last page when it follows the end.
void CheckScrollBar(const ViewFixture& f, bool bAtEnd) {
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    UI_CHECK(::GetScrollInfo(f.view->m_hWnd, SB_VERT, &si), "scroll info");
    UI_CHECK(si.nMax > static_cast<int>(si.nPage), "range %d, page %u", si.nMax, si.nPage);
    if (bAtEnd)
        UI_CHECK(si.nPos + static_cast<int>(si.nPage) >= si.nMax - 20, "at %d of %d, page %u", si.nPos, si.nMax,
                 si.nPage);
    SCROLLBARINFO sbi = {};
    sbi.cbSize = sizeof sbi;
    UI_CHECK(::GetScrollBarInfo(f.view->m_hWnd, OBJID_VSCROLL, &sbi), "scroll bar info");
    UI_CHECK((sbi.rgstate[0] & STATE_SYSTEM_INVISIBLE) == 0, "the scroll bar is shown");
    // And drawn: the arrow of its top button (a square at its top) is on
    // the screen.
    UiPump();
    POINT topLeft = {sbi.rcScrollBar.left, sbi.rcScrollBar.top};
    ::ScreenToClient(f.parent.m_hWnd, &topLeft);
    const int side = sbi.rcScrollBar.right - sbi.rcScrollBar.left;
    const UiCapture shot(f.parent.m_hWnd);
    int dark = 0;
    for (int y = topLeft.y; y < topLeft.y + side; ++y)
        for (int x = topLeft.x; x < topLeft.x + side; ++x) {
            const COLORREF c = shot.Pixel(x, y);
            if (GetRValue(c) < 0x80 && GetGValue(c) < 0x80 && GetBValue(c) < 0x80) ++dark;
        }
    UI_CHECK(dark > 0, "no arrow drawn in the scroll bar's top button at (%ld, %ld)", topLeft.x, topLeft.y);
}

}  // namespace

// A refresh adds only what came since the last one: a long text is added a
// slice at a time (the user's input is answered between slices), a line
// that is still being written is rewritten in place, and a new run's
// emptied buffer empties the view.
UI_TEST(OutputViewAddsWhatIsNew) {
    AutoScrollPref pref(true);
    ViewFixture f;
    // A window that holds the whole of this text.
    f.view->SetWindowLines(4000, 4000, 500);
    f.Append(" ");
    f.doc.LoadBuffer(&f.buffer, nullptr);
    f.AppendLines(0, 3000);
    f.Append("Ion 3000: alc");
    f.doc.LoadBuffer(&f.buffer, nullptr);
    // The slices run on the view's timer, each a bounded piece of work.
    DWORD longest = 0;
    const DWORD start = ::GetTickCount();
    while (f.view->IsCatchingUp() && ::GetTickCount() - start < 60000u * UiTimeScale()) {
        const DWORD before = ::GetTickCount();
        MSG msg;
        if (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        } else {
            ::Sleep(1);
        }
        const DWORD took = ::GetTickCount() - before;
        if (took > longest) longest = took;
    }
    UI_CHECK(!f.view->IsCatchingUp(), "caught up");
    UI_CHECK(longest < 250u * UiTimeScale(), "the longest message took %lu ms", static_cast<unsigned long>(longest));
    std::string expected = " ";
    for (int i = 0; i < 3000; ++i) expected += "Ion " + std::to_string(i) + ": alcance 12.5 nm, 3 desplazamientos\r\n";
    UI_CHECK(f.Text() == expected + "Ion 3000: alc", "text of %zu characters, ends [%s]", f.Text().size(),
             f.Text().substr(f.Text().size() > 60 ? f.Text().size() - 60 : 0).c_str());
    UI_CHECK(f.CaretLine() == f.Lines() - 1, "caret on the last line");
    UiPump();
    CheckScrollBar(f, true);
    UiCapture(f.parent.m_hWnd).SavePng("output_view_added");

    // The open line goes on, and more lines come.
    f.Append("ance 9.1 nm\r\n");
    f.AppendLines(3001, 3003);
    UI_CHECK(f.Refresh(), "caught up again");
    expected += "Ion 3000: alcance 9.1 nm\r\n";
    for (int i = 3001; i < 3003; ++i) expected += "Ion " + std::to_string(i) + ": alcance 12.5 nm, 3 desplazamientos\r\n";
    UI_CHECK(f.Text() == expected, "text ends [%s]", f.Text().substr(f.Text().size() - 120).c_str());

    // A new run.
    f.buffer.Clear();
    f.Append(" ");
    UI_CHECK(f.Refresh(), "caught up with the new run");
    UI_CHECK_EQ_STR(f.Text(), " ");
}

// The engine's countdown on its standard error: the view shows what a
// console shows, the last number written over the others, with no
// control characters.
UI_TEST(OutputViewShowsTheCountdownAsAConsoleDoes) {
    AutoScrollPref pref(true);
    ViewFixture f;
    f.Append("Creando tabla de densidad EDT_Si\n");
    for (int n = 61; n >= 1; --n) {
        char step[32];
        std::snprintf(step, sizeof step, "%8d\b\b\b\b\b\b\b\b\b", n);
        f.Append(step);
        if (n % 20 == 0) {
            f.Refresh();
            UI_CHECK(f.Text().find('\b') == std::string::npos, "no backspace in [%s]", f.Text().c_str());
        }
    }
    f.Append("# 2 seconds\n");
    UI_CHECK(f.Refresh(), "caught up");
    UI_CHECK_EQ_STR(f.Text(), "Creando tabla de densidad EDT_Si\r\n# 2 seconds\r\n");
    UiCapture(f.parent.m_hWnd).SavePng("output_view_countdown");
}

// A view that does not follow the end keeps the user's selection and the
// line being read while the text grows under it.
UI_TEST(OutputViewKeepsTheSelectionWhileAdding) {
    AutoScrollPref pref(false);
    ViewFixture f;
    f.AppendLines(0, 400);
    UI_CHECK(f.Refresh(), "caught up");
    ::SendMessageA(f.view->m_hWnd, EM_LINESCROLL, 0, 120 - f.FirstLine());
    const LONG at = static_cast<LONG>(::SendMessageA(f.view->m_hWnd, EM_LINEINDEX, 125, 0));
    CHARRANGE chosen = {at, at + 9};
    ::SendMessageA(f.view->m_hWnd, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&chosen));
    const int first = f.FirstLine();
    f.AppendLines(400, 2400);
    UI_CHECK(f.Refresh(30000), "caught up");
    CHARRANGE now = {};
    ::SendMessageA(f.view->m_hWnd, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&now));
    UI_CHECK(now.cpMin == chosen.cpMin && now.cpMax == chosen.cpMax, "selection %ld-%ld, was %ld-%ld", now.cpMin,
             now.cpMax, chosen.cpMin, chosen.cpMax);
    UI_CHECK(f.FirstLine() == first, "first line %d, was %d", f.FirstLine(), first);
    // Grown up to the window's size.
    UI_CHECK(f.Lines() >= static_cast<int>(f.view->Window().MaxLines()), "lines %d", f.Lines());
    UiPump();
    CheckScrollBar(f, false);
}

namespace {

std::string IonLine(int i) { return "Ion " + std::to_string(i) + ": alcance 12.5 nm, 3 desplazamientos"; }

}  // namespace

// A view that follows the end of a long backlog shows its last lines after
// one refresh, holding no more than its window; scrolling to the window's
// top (the scroll bar's top, the wheel, Ctrl+Home) brings the lines before,
// with the line on top kept in place, and the window keeps its size.
UI_TEST(OutputViewShowsTheLastLinesOfALongBacklog) {
    AutoScrollPref pref(true);
    ViewFixture f;
    f.view->SetWindowLines(300, 100, 50);
    f.Append(" ");
    UI_CHECK(f.Refresh(), "caught up");
    f.AppendLines(0, 20000);
    UI_CHECK(f.Refresh(), "caught up with the backlog");
    std::string expected;
    for (int i = 19900; i < 20000; ++i) expected += IonLine(i) + "\r\n";
    UI_CHECK(f.Text() == expected, "text of %zu characters starts [%s]", f.Text().size(), f.Text().substr(0, 60).c_str());
    UI_CHECK(f.CaretLine() == f.Lines() - 1, "caret on the last line");
    UI_CHECK_EQ_STR(f.Line(f.Lines() - 2), IonLine(19999));
    // The last line is in sight.
    const int last = f.Lines() - 2;
    const LONG lastChar = static_cast<LONG>(::SendMessageA(f.view->m_hWnd, EM_LINEINDEX, last, 0));
    POINTL pt = {};
    ::SendMessageA(f.view->m_hWnd, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&pt), lastChar);
    CRect client;
    f.view->GetClientRect(&client);
    UI_CHECK(pt.y >= 0 && pt.y < client.bottom, "the last line at y %ld of %ld", pt.y, static_cast<long>(client.bottom));
    UiPump();
    UiCapture(f.parent.m_hWnd).SavePng("output_view_backlog_end");

    // The scroll bar's top: fifty lines come above, the line on top stays.
    ::SendMessageA(f.view->m_hWnd, WM_VSCROLL, SB_TOP, 0);
    UiPump();
    UI_CHECK(f.Line(0) == IonLine(19850), "first line [%s]", f.Line(0).c_str());
    UI_CHECK(f.Line(f.FirstLine()) == IonLine(19900), "line on top [%s]", f.Line(f.FirstLine()).c_str());
    // The wheel to the top again, and Ctrl+Home: fifty more each time.
    ::SendMessageA(f.view->m_hWnd, EM_LINESCROLL, 0, -f.FirstLine());
    const CPoint mid = client.CenterPoint();
    CPoint screen = mid;
    f.view->ClientToScreen(&screen);
    ::SendMessageA(f.view->m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(screen.x, screen.y));
    UiPump();
    UI_CHECK(f.Line(0) == IonLine(19800), "first line after the wheel [%s]", f.Line(0).c_str());
    UI_CHECK(f.Line(f.FirstLine()) == IonLine(19850), "line on top after the wheel [%s]", f.Line(f.FirstLine()).c_str());
    f.view->SetFocus();
    UiKey(f.view->m_hWnd, VK_HOME, true);
    UI_CHECK(f.Line(0) == IonLine(19750), "first line after Ctrl+Home [%s]", f.Line(0).c_str());
    UI_CHECK(f.Line(f.FirstLine()) == IonLine(19800), "line on top after Ctrl+Home [%s]", f.Line(f.FirstLine()).c_str());
    // Further up, the window keeps its size: its last lines go.
    for (int i = 0; i < 6; ++i) UiKey(f.view->m_hWnd, VK_HOME, true);
    UI_CHECK(f.Line(0) == IonLine(19450), "first line [%s]", f.Line(0).c_str());
    UI_CHECK(f.Lines() <= 300, "lines %d", f.Lines());
    UI_CHECK(f.Line(f.Lines() - 2) == IonLine(19748), "last line [%s]", f.Line(f.Lines() - 2).c_str());
    UI_CHECK(f.Text().find("\r\n\r\n") == std::string::npos, "no empty line in the text");
    UiCapture(f.parent.m_hWnd).SavePng("output_view_backlog_earlier");

    // The next refresh shows the end again.
    f.AppendLines(20000, 20010);
    UI_CHECK(f.Refresh(), "caught up again");
    UI_CHECK(f.Line(f.Lines() - 2) == IonLine(20009), "last line [%s]", f.Line(f.Lines() - 2).c_str());
    UI_CHECK(f.CaretLine() == f.Lines() - 1, "caret on the last line");
    UI_CHECK(f.Lines() <= 300, "lines %d", f.Lines());
}

// With auto-scroll off the window fills up to its size and then holds
// still; the line being read stays on top when the window moves on at its
// end (the lines before go).
UI_TEST(OutputViewKeepsTheLineWhenItsWindowMoves) {
    AutoScrollPref pref(false);
    ViewFixture f;
    f.view->SetWindowLines(60, 20, 10);
    f.AppendLines(0, 40);
    UI_CHECK(f.Refresh(), "caught up");
    ::SendMessageA(f.view->m_hWnd, EM_LINESCROLL, 0, 20 - f.FirstLine());
    const std::string read = f.Line(f.FirstLine());
    UI_CHECK(read == IonLine(20), "line on top [%s]", read.c_str());
    f.AppendLines(40, 1000);
    UI_CHECK(f.Refresh(), "caught up");
    UI_CHECK(f.Line(f.FirstLine()) == read, "line on top after the refresh [%s]", f.Line(f.FirstLine()).c_str());
    UI_CHECK(f.Line(f.Lines() - 2) == IonLine(58), "last line [%s]", f.Line(f.Lines() - 2).c_str());
    UI_CHECK(f.Lines() == 60, "lines %d", f.Lines());
    // At the end of the window, a line further down: the next lines come,
    // the first go, and the line on top stays.
    ::SendMessageA(f.view->m_hWnd, EM_LINESCROLL, 0, 1000);
    const std::string onTop = f.Line(f.FirstLine());
    ::SendMessageA(f.view->m_hWnd, WM_VSCROLL, SB_LINEDOWN, 0);
    UiPump();
    UI_CHECK(f.Line(0) == IonLine(10), "first line [%s]", f.Line(0).c_str());
    UI_CHECK(f.Line(f.Lines() - 2) == IonLine(68), "last line [%s]", f.Line(f.Lines() - 2).c_str());
    UI_CHECK(f.Lines() == 60, "lines %d", f.Lines());
    UI_CHECK(f.Line(f.FirstLine()) == onTop, "line on top [%s], was [%s]", f.Line(f.FirstLine()).c_str(),
             onTop.c_str());
}
