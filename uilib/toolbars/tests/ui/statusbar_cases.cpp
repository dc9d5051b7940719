// The status bar in a frame: the keyboard indicators through the idle
// update, pane texts and the message pane, the stretching pane and the
// size grip (gone while the frame is maximised), a progress pane, icon and
// animation panes, colours, double clicks, tool tips, and a screenshot.
#include "uiharness.h"
#include "uitestapp.h"

#include "KivPStatusBar.h"
#include "KivPSystemData.h"
#include "statusbar_ids.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Counts the panes it draws, so that a case can tell whether a change
// repainted anything.
class CUiStatusBar : public CKivPStatusBar {
public:
    void DrawPane(CDC* pDC, CKivPStatusBarPaneInfo* pPane) override {
        m_nDrawn++;
        CKivPStatusBar::DrawPane(pDC, pPane);
    }
    int m_nDrawn = 0;
};

// A frame that answers the position pane's update and records the
// commands it receives.
class CUiStatusFrame : public CFrameWnd {
public:
    CString m_strPosition = "Fila 12";
    int m_nModeCheck = 0;
    std::vector<UINT> m_commands;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND && lParam == 0) m_commands.push_back(LOWORD(wParam));
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    afx_msg void OnUpdatePosition(CCmdUI* pCmdUI) { pCmdUI->SetText(m_strPosition); }
    afx_msg void OnUpdateMode(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nModeCheck); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CUiStatusFrame, CFrameWnd)
ON_UPDATE_COMMAND_UI(ID_UISB_POSITION, OnUpdatePosition)
ON_UPDATE_COMMAND_UI(ID_UISB_MODE, OnUpdateMode)
END_MESSAGE_MAP()

const UINT kIndicators[] = {0, ID_UISB_POSITION, ID_UISB_MODE, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                            ID_INDICATOR_SCRL};
enum { kMessage, kPosition, kMode, kCaps, kNum, kScrl };

// A frame of the given style with a status bar of the indicators above.
// The frame is the application's main window while the fixture lives, so
// that idle time updates its bars.
class UiStatusFixture {
public:
    explicit UiStatusFixture(DWORD dwFrameStyle = WS_OVERLAPPEDWINDOW, int cx = 640, int cy = 300) {
        m_pMainBefore = UiApp()->m_pMainWnd;
        m_pFrame = new CUiStatusFrame;
        UI_CHECK(m_pFrame->Create(nullptr, "estado", dwFrameStyle, CRect(30, 30, 30 + cx, 30 + cy)), "frame");
        UI_CHECK(m_bar.Create(m_pFrame), "status bar");
        UI_CHECK(m_bar.SetIndicators(kIndicators, static_cast<int>(sizeof kIndicators / sizeof kIndicators[0])),
                 "indicators");
        m_pFrame->ShowWindow(SW_SHOWNORMAL);
        m_pFrame->RecalcLayout();
        UiApp()->m_pMainWnd = m_pFrame;
        UiPump();
    }
    ~UiStatusFixture() {
        UiApp()->m_pMainWnd = m_pMainBefore;
        if (::IsWindow(m_pFrame->m_hWnd)) m_pFrame->DestroyWindow();
        UiPump();
    }
    CRect Pane(int i) const {
        CRect rect;
        m_bar.GetItemRect(i, rect);
        return rect;
    }
    // The pane's parts as the bar draws them.
    KivPStatusPaneParts Parts(int i) const {
        const CKivPStatusBarPaneInfo* p = m_bar.GetPanePtr(i);
        return KivPStatusPaneLayout(KivPRc{p->rect.left, p->rect.top, p->rect.right, p->rect.bottom}, p->nStyle,
                                    p->hImage != nullptr && p->cxIcon > 0, p->cxIcon, p->cyIcon,
                                    static_cast<int>(p->nProgressTotal));
    }
    void Repaint() {
        m_bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        UiPump();
    }

    CUiStatusFrame* m_pFrame = nullptr;
    CUiStatusBar m_bar;

private:
    CWnd* m_pMainBefore = nullptr;
};

// Sets the toggle bits of the lock keys in the thread's keyboard state
// while alive (the real keys are not touched).
class UiLockKeys {
public:
    UiLockKeys(bool bCaps, bool bNum, bool bScroll) {
        ::GetKeyboardState(m_saved);
        Set(bCaps, bNum, bScroll);
    }
    ~UiLockKeys() { ::SetKeyboardState(m_saved); }
    void Set(bool bCaps, bool bNum, bool bScroll) {
        BYTE state[256];
        std::memcpy(state, m_saved, sizeof state);
        state[VK_CAPITAL] = bCaps ? 1 : 0;
        state[VK_NUMLOCK] = bNum ? 1 : 0;
        state[VK_SCROLL] = bScroll ? 1 : 0;
        ::SetKeyboardState(state);
    }

private:
    BYTE m_saved[256];
};

bool IsDark(COLORREF c) { return GetRValue(c) < 80 && GetGValue(c) < 80 && GetBValue(c) < 80; }
bool IsGrey(COLORREF c) {
    return GetRValue(c) > 96 && GetRValue(c) < 170 && GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c);
}

// Counts the pixels of a rectangle (bar client coordinates) that pass.
int CountPixels(const UiCapture& cap, const KivPRc& r, bool (*pred)(COLORREF)) {
    int n = 0;
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++)
            if (pred(cap.Pixel(x, y))) n++;
    return n;
}

// A 16 x 16 icon of one colour.
HICON SolidIcon(COLORREF clr) {
    HDC hScreen = ::GetDC(nullptr);
    HBITMAP hColor = ::CreateCompatibleBitmap(hScreen, 16, 16);
    HDC hDC = ::CreateCompatibleDC(hScreen);
    HGDIOBJ hOld = ::SelectObject(hDC, hColor);
    RECT r{0, 0, 16, 16};
    HBRUSH hBrush = ::CreateSolidBrush(clr);
    ::FillRect(hDC, &r, hBrush);
    ::DeleteObject(hBrush);
    ::SelectObject(hDC, hOld);
    ::DeleteDC(hDC);
    ::ReleaseDC(nullptr, hScreen);
    HBITMAP hMask = ::CreateBitmap(16, 16, 1, 1, nullptr);  // all zero: every pixel opaque
    ICONINFO info{TRUE, 0, 0, hMask, hColor};
    HICON hIcon = ::CreateIconIndirect(&info);
    ::DeleteObject(hColor);
    ::DeleteObject(hMask);
    return hIcon;
}

}  // namespace

UI_TEST(StatusBarIndicatorsFollowTheLockKeysAtIdle) {
    UiStatusFixture fx;
    CUiStatusBar& bar = fx.m_bar;
    UI_CHECK(bar.GetCount() == 6, "%d panes", bar.GetCount());
    UI_CHECK_EQ_STR(std::string(bar.GetPaneText(kCaps)), "CAP");
    UI_CHECK_EQ_STR(std::string(bar.GetPaneText(kNum)), "NUM");
    UI_CHECK_EQ_STR(std::string(bar.GetPaneText(kScrl)), "SCRL");
    UI_CHECK_EQ_STR(std::string(bar.GetPaneText(kMode)), "INS");  // its string resource
    // The message pane stretches, has no borders and is at least a quarter
    // of the screen wide.
    UI_CHECK(bar.GetPaneStyle(kMessage) == (SBPS_STRETCH | SBPS_NOBORDERS), "style %x", bar.GetPaneStyle(kMessage));
    UI_CHECK(bar.GetPaneWidth(kMessage) == ::GetSystemMetrics(SM_CXSCREEN) / 4, "width %d", bar.GetPaneWidth(kMessage));

    // Each row: the toggles of CAPS, NUM and SCROLL LOCK.
    const bool rows[][3] = {{true, false, true}, {false, true, false}, {true, true, true}};
    UiLockKeys keys(false, false, false);
    for (const auto& row : rows) {
        keys.Set(row[0], row[1], row[2]);
        UiIdle();
        UiPump();
        UiCapture cap(bar.m_hWnd);
        for (int i = 0; i < 3; i++) {
            const int nPane = kCaps + i;
            const bool bDisabled = (bar.GetPaneStyle(nPane) & SBPS_DISABLED) != 0;
            UI_CHECK(bDisabled == !row[i], "pane %d disabled %d with the key %s", nPane, bDisabled,
                     row[i] ? "on" : "off");
            // A key that is on shows its text in the button-text colour;
            // off, the text is grey.
            const KivPRc text = fx.Parts(nPane).text;
            const int nDark = CountPixels(cap, text, IsDark), nGrey = CountPixels(cap, text, IsGrey);
            UI_CHECK(row[i] ? (nDark > 5) : (nDark == 0 && nGrey > 5), "pane %d: %d dark, %d grey pixels", nPane,
                     nDark, nGrey);
        }
    }
}

UI_TEST(StatusBarPaneTextsTheMessagePaneAndTheIdleUpdate) {
    UiStatusFixture fx;
    CUiStatusBar& bar = fx.m_bar;
    // The frame's handler sets the position text and checks the mode pane.
    fx.m_pFrame->m_nModeCheck = 1;
    UiIdle();
    UI_CHECK_EQ_STR(std::string(bar.GetPaneText(kPosition)), "Fila 12");
    UI_CHECK((bar.GetPaneStyle(kMode) & SBPS_POPOUT) != 0, "checked pane raised");
    fx.m_pFrame->m_nModeCheck = 0;
    UiIdle();
    UI_CHECK((bar.GetPaneStyle(kMode) & SBPS_POPOUT) == 0, "unchecked pane sunken");

    // Menu prompts and SetMessageText reach the message pane as window text.
    fx.m_pFrame->SetMessageText("Abriendo el archivo...");
    UI_CHECK_EQ_STR(std::string(bar.GetPaneText(kMessage)), "Abriendo el archivo...");
    UI_CHECK_EQ_STR(UiWindowText(bar.m_hWnd), "Abriendo el archivo...");
    UI_CHECK(bar.SendMessage(WM_GETTEXTLENGTH) == 22, "length %d", static_cast<int>(bar.SendMessage(WM_GETTEXTLENGTH)));
    // A short buffer gets the text cut, and the count copied comes back;
    // a buffer of no size is left alone.
    char buf[8];
    std::memset(buf, 'x', sizeof buf);
    UI_CHECK(bar.SendMessage(WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf)) == 7, "cut copy");
    UI_CHECK_EQ_STR(std::string(buf), "Abriend");
    std::memset(buf, 'x', sizeof buf);
    UI_CHECK(bar.SendMessage(WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buf)) == 0 && buf[0] == 'x', "zero buffer");
    fx.m_pFrame->SetMessageText(AFX_IDS_IDLEMESSAGE);
    UI_CHECK_EQ_STR(std::string(bar.GetPaneText(kMessage)), "Ready");
    UiPump();

    // The same text again draws nothing; a new one draws its pane.
    bar.m_nDrawn = 0;
    UI_CHECK(bar.SetPaneText(kPosition, "Fila 12"), "same text");
    UI_CHECK(bar.SetPaneText(kMessage, "Ready"), "same message");
    UiPump();
    UI_CHECK(bar.m_nDrawn == 0, "%d panes drawn for unchanged texts", bar.m_nDrawn);
    UI_CHECK(bar.SetPaneText(kPosition, "Fila 13"), "new text");
    UI_CHECK(bar.m_nDrawn >= 1, "new text not drawn");
    // An empty text and no text are the same.
    UI_CHECK(bar.SetPaneText(kMessage, nullptr), "clear");
    bar.m_nDrawn = 0;
    UI_CHECK(bar.SetPaneText(kMessage, ""), "empty");
    UI_CHECK(bar.m_nDrawn == 0 && bar.GetPaneText(kMessage).IsEmpty(), "empty after none drew");

    // Indexes out of range name nothing; 255 names the stretching pane.
    UI_CHECK(!bar.SetPaneText(6, "x") && !bar.SetPaneText(-1, "x"), "out of range");
    UI_CHECK(bar.GetPanePtr(255) == bar.GetPanePtr(kMessage), "255 is the stretching pane");

    // A bar without an id-0 pane answers the window text with an empty string.
    const UINT ids[] = {ID_INDICATOR_CAPS};
    UI_CHECK(bar.SetIndicators(ids, 1), "one pane");
    UI_CHECK(bar.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x")) == -1, "no message pane");
    UI_CHECK_EQ_STR(UiWindowText(bar.m_hWnd), "");
    // A missing string fails; the panes before it keep their texts.
    const UINT bad[] = {ID_INDICATOR_NUM, ID_UISB_NOSTRING, ID_INDICATOR_SCRL};
    UI_CHECK(!bar.SetIndicators(bad, 3), "missing string accepted");
    UI_CHECK(bar.GetCount() == 3, "%d panes", bar.GetCount());
    UI_CHECK_EQ_STR(std::string(bar.GetPaneText(0)), "NUM");
    UI_CHECK(bar.GetPaneText(2).IsEmpty() && bar.GetPanePtr(2)->nProgressTotal == -1 &&
                 bar.GetPanePtr(2)->clrBackground == (COLORREF)-1,
             "the panes after the failure are plain");
    fx.Repaint();
}

UI_TEST(StatusBarStretchPaneAndTheSizeGrip) {
    UiStatusFixture fx;
    CUiStatusBar& bar = fx.m_bar;
    UI_CHECK((bar.GetStyle() & SBARS_SIZEGRIP) != 0, "a resizable frame's bar has the grip style");
    // Made with the usual bottom-and-top-border style, the bar keeps its
    // alignment and drops the border bits.
    UI_CHECK((bar.GetBarStyle() & 0xFF80) == CBRS_ALIGN_BOTTOM, "bar style %lx", bar.GetBarStyle());
    UI_CHECK(bar.GetDlgCtrlID() == AFX_IDW_STATUS_BAR, "id %d", bar.GetDlgCtrlID());
    CRect rectClient, rectBar;
    fx.m_pFrame->GetClientRect(rectClient);
    bar.GetWindowRect(rectBar);
    fx.m_pFrame->ScreenToClient(rectBar);
    UI_CHECK(rectBar.bottom == rectClient.bottom && rectBar.left == 0 && rectBar.right == rectClient.right,
             "bar at (%ld,%ld,%ld,%ld)", rectBar.left, rectBar.top, rectBar.right, rectBar.bottom);
    UI_CHECK(rectBar.Height() == bar.CalcFixedLayout(TRUE, TRUE).cy, "height %ld", rectBar.Height());

    auto checkRow = [&](bool bGrip) {
        CRect rectInside;
        bar.GetClientRect(rectInside);
        bar.CalcInsideRect(rectInside, TRUE);
        const int nGrip = bGrip ? std::min(::GetSystemMetrics(SM_CXVSCROLL) + 1, rectInside.Height()) : 0;
        UI_CHECK(bar.GetGripWidth() == nGrip, "grip %d, expected %d", bar.GetGripWidth(), nGrip);
        UI_CHECK(bar.GetGripRect().IsRectEmpty() == !bGrip, "grip rectangle");
        // The panes follow each other 2 apart from the left inset; the
        // stretching pane takes what the others leave, so the last one
        // ends at the grip (or at the right edge).
        UI_CHECK(fx.Pane(0).left == rectInside.left, "first pane at %ld", fx.Pane(0).left);
        for (int i = 1; i < bar.GetCount(); i++)
            UI_CHECK(fx.Pane(i).left == fx.Pane(i - 1).right + 2, "pane %d at %ld", i, fx.Pane(i).left);
        const int nLast = bar.GetCount() - 1;
        UI_CHECK(fx.Pane(nLast).right == rectInside.right - nGrip, "last pane ends at %ld (inside %ld, grip %d)",
                 fx.Pane(nLast).right, rectInside.right, nGrip);
        UI_CHECK(fx.Pane(kPosition).Width() == bar.GetPaneWidth(kPosition) + 4, "fixed pane width");
        // The last pane is whole, beside the grip rather than under it.
        UI_CHECK(fx.Pane(nLast).Width() == bar.GetPaneWidth(nLast) + 4, "last pane %ld wide", fx.Pane(nLast).Width());
        if (bGrip) UI_CHECK(bar.GetGripRect().left == fx.Pane(nLast).right, "grip after the last pane");
        // The grip area sizes the frame.
        CPoint pt(rectInside.right - 3, rectInside.bottom - 3);
        bar.ClientToScreen(&pt);
        const LRESULT nHit = bar.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
        UI_CHECK((nHit == HTBOTTOMRIGHT) == bGrip, "hit test %d", static_cast<int>(nHit));
    };
    checkRow(true);
    const int nStretchNormal = fx.Pane(kMessage).Width();

    fx.m_pFrame->ShowWindow(SW_MAXIMIZE);
    UiPumpUntil([&] { return fx.m_pFrame->IsZoomed() && fx.Pane(kMessage).Width() > nStretchNormal; }, 2000);
    UI_CHECK(fx.m_pFrame->IsZoomed(), "maximised");
    checkRow(false);
    UI_CHECK(fx.Pane(kMessage).Width() > nStretchNormal, "the stretching pane grew");
    fx.Repaint();
    UiCapture(fx.m_pFrame->m_hWnd).SavePng("statusbar_maximised");

    fx.m_pFrame->ShowWindow(SW_RESTORE);
    UiPumpUntil([&] { return !fx.m_pFrame->IsZoomed() && fx.Pane(kMessage).Width() == nStretchNormal; }, 2000);
    checkRow(true);
    UI_CHECK(fx.Pane(kMessage).Width() == nStretchNormal, "the stretching pane is back");

    // A narrow frame hides the panes that do not fit instead of squeezing them.
    fx.m_pFrame->SetWindowPos(nullptr, 0, 0, 200, 200, SWP_NOMOVE | SWP_NOZORDER);
    UiPump();
    // The message pane alone is wider than the bar: it is cut at the grip
    // and every pane after it is hidden.
    UI_CHECK(fx.Pane(kMessage).right == bar.GetGripRect().left, "message pane ends at %ld", fx.Pane(kMessage).right);
    for (int i = kMessage + 1; i < bar.GetCount(); i++)
        UI_CHECK(fx.Pane(i).IsRectEmpty(), "pane %d shown in a narrow frame", i);
}

UI_TEST(StatusBarWithoutAResizableFrameHasNoGrip) {
    UiStatusFixture fx(WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU);
    UI_CHECK((fx.m_bar.GetStyle() & SBARS_SIZEGRIP) == 0, "grip style on a fixed frame");
    UI_CHECK(fx.m_bar.GetGripWidth() == 0 && fx.m_bar.GetGripRect().IsRectEmpty(), "grip");
    // Adding the style lays the bar out with a grip.
    fx.m_bar.ModifyStyle(0, SBARS_SIZEGRIP);
    UI_CHECK(fx.m_bar.GetGripWidth() > 0, "grip after the style was added");
}

UI_TEST(StatusBarProgressPaneFillsToItsPosition) {
    UiStatusFixture fx;
    CUiStatusBar& bar = fx.m_bar;
    bar.SetPaneWidth(kPosition, 120);
    bar.EnablePaneProgressBar(kPosition, 200);
    bar.SetPaneProgress(kPosition, 100);
    fx.Repaint();
    const KivPRc r = fx.Parts(kPosition).progress;
    UI_CHECK(r.Width() == 120 - 2, "progress %d wide", r.Width());
    const COLORREF clrBar = KivGlobalData().highlightColor;
    UiCapture cap(bar.m_hWnd);
    const int y = (r.top + r.bottom) / 2;
    // Half full: the left half is the bar colour, the right half is not.
    UI_CHECK(cap.Pixel(r.left + 1, y) == clrBar, "left end %06lx", cap.Pixel(r.left + 1, y));
    UI_CHECK(cap.Pixel(r.left + r.Width() / 2 - 2, y) == clrBar, "just before half");
    UI_CHECK(cap.Pixel(r.left + r.Width() / 2 + 2, y) != clrBar, "just after half");
    UI_CHECK(cap.Pixel(r.right - 2, y) != clrBar, "right end");
    // The pane shows no text while it shows progress.
    UI_CHECK(CountPixels(cap, KivPRc{r.left + r.Width() / 2 + 1, r.top, r.right, r.bottom}, IsDark) == 0,
             "text drawn over the progress");

    // Full, and in a colour of its own.
    bar.EnablePaneProgressBar(kPosition, 10, FALSE, RGB(0, 160, 0));
    bar.SetPaneProgress(kPosition, 10);
    UiPump();
    UiCapture full(bar.m_hWnd);
    UI_CHECK(full.Pixel(r.right - 2, y) == RGB(0, 160, 0), "full bar %06lx", full.Pixel(r.right - 2, y));
    // No total: the text is back.
    bar.EnablePaneProgressBar(kPosition, 0);
    fx.Repaint();
    UiCapture text(bar.m_hWnd);
    UI_CHECK(CountPixels(text, fx.Parts(kPosition).text, IsDark) > 5, "text after the progress");
}

UI_TEST(StatusBarIconAnimationAndColours) {
    UiStatusFixture fx;
    CUiStatusBar& bar = fx.m_bar;
    const int nWidthBefore = fx.Pane(kMode).Width();
    HICON hIcon = SolidIcon(RGB(200, 0, 0));
    bar.SetPaneIcon(kMode, hIcon);
    ::DestroyIcon(hIcon);  // the pane keeps its own copy
    fx.Repaint();
    UI_CHECK(bar.GetPanePtr(kMode)->cxIcon == 16 && bar.GetPanePtr(kMode)->cyIcon == 16, "icon size");
    UI_CHECK(fx.Pane(kMode).Width() == nWidthBefore + 16 + 4, "pane %ld wide, was %d", fx.Pane(kMode).Width(),
             nWidthBefore);
    KivPStatusPaneParts parts = fx.Parts(kMode);
    UiCapture cap(bar.m_hWnd);
    const int cx = (parts.icon.left + parts.icon.right) / 2, cy = (parts.icon.top + parts.icon.bottom) / 2;
    UI_CHECK(cap.Pixel(cx, cy) == RGB(200, 0, 0), "icon pixel %06lx", cap.Pixel(cx, cy));
    UI_CHECK(CountPixels(cap, parts.text, IsDark) > 5, "text beside the icon");

    // Three frames; each timer tick shows the next and the last wraps.
    HIMAGELIST hList = ::ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 3, 0);
    const COLORREF frames[] = {RGB(0, 0, 200), RGB(0, 200, 0), RGB(200, 200, 0)};
    for (COLORREF clr : frames) {
        HICON h = SolidIcon(clr);
        ::ImageList_AddIcon(hList, h);
        ::DestroyIcon(h);
    }
    bar.SetPaneAnimation(kMode, hList, 10000);
    ::ImageList_Destroy(hList);
    UI_CHECK(bar.GetPanePtr(kMode)->nFrameCount == 3, "frames");
    for (int step = 0; step < 4; step++) {
        fx.Repaint();
        UiCapture frame(bar.m_hWnd);
        UI_CHECK(frame.Pixel(cx, cy) == frames[step % 3], "step %d shows %06lx", step, frame.Pixel(cx, cy));
        bar.SendMessage(WM_TIMER, ID_UISB_MODE);
    }
    // The real timer (its id is the pane's) steps the animation; one
    // generous wait, since timers are late under Xvfb.
    HIMAGELIST hCopy = ::ImageList_Duplicate(bar.GetPanePtr(kMode)->hImage);
    bar.SetPaneAnimation(kMode, hCopy, 20);
    ::ImageList_Destroy(hCopy);
    UiPump();
    bar.m_nDrawn = 0;
    UI_CHECK(UiPumpUntil([&] { return bar.m_nDrawn > 0; }, 2000), "no animation step");
    bar.SetPaneAnimation(kMode, nullptr);
    UI_CHECK(bar.GetPanePtr(kMode)->nFrameCount == 0 && bar.GetPanePtr(kMode)->hImage == nullptr, "stopped");
    UiPump();
    bar.m_nDrawn = 0;
    // Ten periods of the stopped timer: a step would draw in them.
    UiPumpFor(200);
    UI_CHECK(bar.m_nDrawn == 0, "a stopped animation still draws");
    UI_CHECK(fx.Pane(kMode).Width() == nWidthBefore, "width back");

    // A tall icon makes the bar taller.
    const int nHeight = bar.CalcFixedLayout(TRUE, TRUE).cy;
    HIMAGELIST hTall = ::ImageList_Create(16, 40, ILC_COLOR32, 1, 0);
    HBITMAP hBmp = ::CreateBitmap(16, 40, 1, 32, nullptr);
    ::ImageList_Add(hTall, hBmp, nullptr);
    ::DeleteObject(hBmp);
    bar.SetPaneAnimation(kMode, hTall);
    ::ImageList_Destroy(hTall);
    UiPump();
    CRect rectBar;
    bar.GetWindowRect(rectBar);
    UI_CHECK(rectBar.Height() == std::max(nHeight, 40 + 2 + 4), "bar %ld high (was %d)", rectBar.Height(), nHeight);
    bar.SetPaneAnimation(kMode, nullptr);

    // Background and text colours of a pane.
    bar.SetPaneBackgroundColor(kPosition, RGB(255, 255, 160));
    bar.SetPaneTextColor(kPosition, RGB(0, 0, 255));
    fx.Repaint();
    UiCapture colours(bar.m_hWnd);
    const KivPRc text = fx.Parts(kPosition).text;
    UI_CHECK(colours.Pixel(text.right - 2, text.top + 1) == RGB(255, 255, 160), "background %06lx",
             colours.Pixel(text.right - 2, text.top + 1));
    UI_CHECK(CountPixels(colours, text, [](COLORREF c) { return GetBValue(c) > 200 && GetRValue(c) < 80; }) > 5,
             "blue text");
}

UI_TEST(StatusBarDoubleClicksAndToolTips) {
    UiStatusFixture fx;
    CUiStatusBar& bar = fx.m_bar;
    const CPoint pt = fx.Pane(kPosition).CenterPoint();
    // Off by default: nothing is sent.
    UiPostAndPump(bar.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    UI_CHECK(fx.m_pFrame->m_commands.empty(), "command without the switch");
    bar.EnablePaneDoubleClick();
    UiPostAndPump(bar.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    UI_CHECK(fx.m_pFrame->m_commands.size() == 1 && fx.m_pFrame->m_commands[0] == ID_UISB_POSITION,
             "%d commands", static_cast<int>(fx.m_pFrame->m_commands.size()));
    // Between panes (in the gap) nothing is hit.
    const CPoint gap(fx.Pane(kPosition).right, pt.y);
    UI_CHECK(bar.HitTest(gap) == -1, "gap hit");
    UiPostAndPump(bar.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(gap.x, gap.y));
    UI_CHECK(fx.m_pFrame->m_commands.size() == 1, "command from the gap");

    // Tool tips: a pane with a tip text answers with its id, rectangle and a copy.
    TOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    UI_CHECK(bar.OnToolHitTest(pt, &ti) == -1, "tip without a text");
    bar.SetTipText(kPosition, "Fila del cursor");
    ti = TOOLINFOA{};
    ti.cbSize = sizeof ti;
    UI_CHECK(bar.OnToolHitTest(pt, &ti) == ID_UISB_POSITION, "tip hit");
    UI_CHECK(ti.lpszText != nullptr && std::strcmp(ti.lpszText, "Fila del cursor") == 0, "tip text");
    UI_CHECK(CRect(ti.rect) == fx.Pane(kPosition) && ti.hwnd == bar.m_hWnd, "tip rectangle");
    ::free(ti.lpszText);
}

UI_TEST(StatusBarScreenshot) {
    UiStatusFixture fx(WS_OVERLAPPEDWINDOW, 780, 160);
    CUiStatusBar& bar = fx.m_bar;
    UiLockKeys keys(true, false, true);
    fx.m_pFrame->SetMessageText("Simulaci\xF3n en curso: 1200 de 2400 iones");
    bar.SetPaneWidth(kPosition, 100);
    bar.EnablePaneProgressBar(kPosition, 100, TRUE);
    bar.SetPaneProgress(kPosition, 50);
    HICON hIcon = SolidIcon(RGB(200, 0, 0));
    bar.SetPaneIcon(kMode, hIcon);
    ::DestroyIcon(hIcon);
    bar.SetPaneBackgroundColor(kScrl, RGB(255, 255, 160));
    UiIdle();
    fx.Repaint();
    const std::string path = UiCapture(fx.m_pFrame->m_hWnd).SavePng("statusbar_frame");
    UI_CHECK(!path.empty(), "screenshot");
}

// The system status bar's queries, as a screen reader or a test driver in
// another process asks them: each pane's text with its length and drawing
// kind, the panes' right edges and rectangles; an index past the panes
// answers nothing and writes nothing.
UI_TEST(StatusBarAnswersTheSystemStatusBarQueries) {
    UiStatusFixture fx;
    CUiStatusBar& bar = fx.m_bar;
    fx.m_pFrame->SetMessageText("Preparado");
    bar.SetPaneStyle(kMode, bar.GetPaneStyle(kMode) | SBPS_POPOUT);
    const LRESULT nCaps = bar.SendMessage(SB_GETTEXTLENGTHA, kCaps);
    UI_CHECK(LOWORD(nCaps) == 3 && HIWORD(nCaps) == 0, "CAP length %lx", static_cast<long>(nCaps));
    char text[64];
    std::memset(text, 'x', sizeof text);
    UI_CHECK(bar.SendMessage(SB_GETTEXTA, kCaps, reinterpret_cast<LPARAM>(text)) == nCaps, "CAP answer");
    UI_CHECK_EQ_STR(std::string(text), "CAP");
    bar.SendMessage(SB_GETTEXTA, kMessage, reinterpret_cast<LPARAM>(text));
    UI_CHECK_EQ_STR(std::string(text), "Preparado");
    UI_CHECK(HIWORD(bar.SendMessage(SB_GETTEXTLENGTHA, kMessage)) == SBT_NOBORDERS, "message pane kind");
    UI_CHECK(HIWORD(bar.SendMessage(SB_GETTEXTLENGTHA, kMode)) == SBT_POPOUT, "raised pane kind");

    std::memset(text, 'x', sizeof text);
    UI_CHECK(bar.SendMessage(SB_GETTEXTA, 6, reinterpret_cast<LPARAM>(text)) == 0 && text[0] == 'x', "past the panes");
    UI_CHECK(bar.SendMessage(SB_GETTEXTA, 255, reinterpret_cast<LPARAM>(text)) == 0 && text[0] == 'x', "index 255");
    UI_CHECK(bar.SendMessage(SB_GETTEXTLENGTHA, 6) == 0, "length past the panes");

    int edges[8] = {};
    UI_CHECK(bar.SendMessage(SB_GETPARTS, 0, 0) == 6, "part count");
    UI_CHECK(bar.SendMessage(SB_GETPARTS, 2, reinterpret_cast<LPARAM>(edges)) == 6 && edges[2] == 0,
             "only the edges asked for");
    UI_CHECK(bar.SendMessage(SB_GETPARTS, 8, reinterpret_cast<LPARAM>(edges)) == 6, "all edges");
    RECT rc{};
    for (int i = 0; i < 6; i++) {
        UI_CHECK(bar.SendMessage(SB_GETRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rc)), "rect %d", i);
        UI_CHECK(CRect(rc) == fx.Pane(i) && edges[i] == rc.right, "pane %d rectangle", i);
    }
    UI_CHECK(!bar.SendMessage(SB_GETRECT, 6, reinterpret_cast<LPARAM>(&rc)), "no rectangle past the panes");
}
