// Full screen for a library main frame: the frame grows so that its active
// view (or, with MDI tabs, its whole client area) covers the monitor, every
// bar is hidden, and a small floating bar offers "Close Full Screen". The
// normal layout is saved to the registry before the switch and loaded back
// after it; meanwhile the workspace writes into a throw-away section.
#pragma once

#include "afxwin.h"

#include <vector>

class CKivPFrameCore;
class CKivPToolBar;
class CKivPBaseControlBar;
class CKivPDockBar;

// The section the workspace writes to while the frame is in full screen.
extern const char kKivFullScreenSection[];  // "FullScreeenState"

class CKivPFullScreenMode {
public:
    explicit CKivPFullScreenMode(CKivPFrameCore* pFrameCore);
    virtual ~CKivPFullScreenMode();
    CKivPFullScreenMode(const CKivPFullScreenMode&) = delete;
    CKivPFullScreenMode& operator=(const CKivPFullScreenMode&) = delete;

    void ToggleFullScreen(CFrameWnd* pFrame);
    void ShowFullScreen(CFrameWnd* pFrame);
    void RestoreState(CFrameWnd* pFrame);
    void OnGetMinMaxInfo(MINMAXINFO* pMMI) const;

    BOOL IsFullScreen() const { return m_bFullScreen; }
    void EnableFullScreen(UINT uiCommand) { m_uiFullScreenID = uiCommand; }
    UINT GetCommandId() const { return m_uiFullScreenID; }
    void EnableMenuBar(BOOL bShow = TRUE) { m_bShowMenu = bShow; }
    void SetDockMenuBar(BOOL bDock) { m_bMenuBarDocked = bDock; }
    const CRect& GetFullScreenRect() const { return m_rectFullScreenWindow; }
    const CRect& GetSavedRect() const { return m_rectFramePrev; }
    CKivPToolBar* GetFullScreenBar() const { return m_pwndFullScreenBar; }

    CRect m_rectFullScreenWindow;
    CKivPToolBar* m_pwndFullScreenBar = nullptr;
    BOOL m_bFullScreen = FALSE;
    BOOL m_bShowMenu = TRUE;
    CRect m_rectFramePrev;
    CKivPFrameCore* m_pFrameCore;
    UINT m_uiFullScreenID = (UINT)-1;
    BOOL m_bMenuBarDocked = TRUE;
    CString m_strRegSection;

protected:
    // A bar full screen hid, and whether it was docked then.
    struct HiddenBar {
        HWND hWnd;
        CKivPBaseControlBar* pBar;
        BOOL bDocked;
        // A bar in a dock bar's rows: which dock bar, which row, and where
        // in it (the dock bar's client coordinates).
        CKivPDockBar* pDockBar;
        int nRow;
        CRect rectDocked;
    };
    std::vector<HiddenBar> m_hiddenBars;
    void HideBar(CKivPBaseControlBar* pBar, BOOL bFloat, const CRect& rectFloat);
    // What the reloaded layout did not bring back: bars still hidden are
    // docked back where they were and shown.
    void ShowHiddenBars();
    // The bars that sat in dock bars' rows go back to the same rows, in the
    // same order (the menu bar, kept in full screen, included).
    void RedockRowBars();

    void HideAllBars(CFrameWnd* pFrame);
    // Makes the floating "Full Screen" bar; FALSE when it cannot be made.
    BOOL CreateFullScreenBar(CFrameWnd* pFrame);
    // The target that must cover the screen (screen coordinates); FALSE when
    // the frame has nothing to show in full screen.
    BOOL GetTargetRect(CFrameWnd* pFrame, CRect& rectTarget);
    void LoadNormalLayout(CFrameWnd* pFrame);
};

// The rectangle grows by the four amounts.
void InflateRectBy(CRect& rect, int nLeft, int nTop, int nRight, int nBottom);
