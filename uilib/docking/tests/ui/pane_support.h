// A frame with dock bars (and, when asked, auto-hide strips on every edge)
// for the docking-pane cases, and panes that paint one colour.
#pragma once

#include "uiharness.h"

#include "KivPAutoHideDockBar.h"
#include "KivPBaseTabbedBar.h"
#include "KivPDockingControlBar.h"

#include <vector>

// A frame that records the tab moves its tabbed bars tell it of.
class CPaneTestFrame : public CFrameWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    std::vector<std::pair<WPARAM, LPARAM>> m_moves;  // KIVM_ON_MOVE_TAB
};

class CColourPane : public CKivPDockingControlBar {
public:
    explicit CColourPane(COLORREF clr) : m_clr(clr) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void SetLeastSize(CSize size) { m_sizeMin = size; }
    COLORREF m_clr;
};

struct PaneFixture {
    explicit PaneFixture(bool bAutoHideStrips, int cx = 720, int cy = 520);
    ~PaneFixture();
    // A pane of the library's usual styles (float, resize, close, auto-hide)
    // that may dock anywhere; docked at dwAlignment's edge when given.
    CColourPane* AddPane(const char* caption, UINT nID, COLORREF clr, DWORD dwDockAt = 0, int cx = 200,
                         int cy = 160);
    // Two new panes named Uno and Dos (ids nFirstID, +1) as the tabs of one
    // tabbed bar docked at dwAlignment, Dos active.
    CKivPBaseTabbedBar* TabbedPair(UINT nFirstID, DWORD dwAlignment);
    CRect InFrame(CWnd* pWnd) const;
    CKivPAutoHideDockBar* Strip(DWORD dwAlignment) const;

    CPaneTestFrame* m_pFrame = nullptr;
    std::vector<CColourPane*> m_panes;
};

// Sets or clears the thread's Ctrl key state (what GetKeyState reads).
void UiSetCtrlState(bool bDown);
// The screen point of a caption button's centre.
CPoint CaptionButtonCentre(CKivPDockingControlBar* pPane, UINT nHit);

class CKivPMiniFrameWnd;
// A window's rectangle on the screen.
CRect ScreenRectOf(CWnd* pWnd);
// A point of a docked pane's caption, or of a floating frame's, left of
// its buttons (screen), where a user grabs it.
CPoint CaptionPointOf(CKivPDockingControlBar* pPane);
CPoint CaptionPointOf(CKivPMiniFrameWnd* pFrame);
// The centre of a pane's tab in its tabbed bar (screen).
CPoint PaneTabCentre(CKivPBaseTabbedBar* pTabbed, CWnd* pPane);
