// The status bar of the library's frames: a control bar along the bottom
// with a row of panes. A pane has a command id, a style and a width, and
// shows a text, an icon or an animation (an image list cycled on a timer
// whose id is the pane id), a progress bar, its own colours and a tool
// tip. The first pane with id 0 is the message pane: it receives the
// window text and so the frame's menu prompts. A size grip sits in the
// bottom-right corner while the frame is resizable and not maximised.
// Borders, progress bars and the grip are drawn by the theme.
#pragma once

#include "KivPControlBar.h"
#include "KivPStatusBarLayout.h"

#ifndef SBPS_NORMAL
#define SBPS_NORMAL 0x0000
#define SBPS_NOBORDERS KIVP_SBPS_NOBORDERS
#define SBPS_POPOUT KIVP_SBPS_POPOUT
#define SBPS_OWNERDRAW 0x1000
#define SBPS_DISABLED KIVP_SBPS_DISABLED
#define SBPS_STRETCH KIVP_SBPS_STRETCH
#endif
#ifndef CBRS_TOOLTIPS
#define CBRS_TOOLTIPS 0x0010L
#endif

// One pane. Every field is plain data so that the control bar's element
// array holds the records; the texts and the image list belong to the pane.
struct CKivPStatusBarPaneInfo {
    RECT rect;             // placed by the layout (bar client coordinates)
    UINT nID;              // command id; 0 = the message pane or a separator
    UINT nStyle;           // SBPS_* bits
    int cxText;            // width kept for the text
    COLORREF clrText;      // (COLORREF)-1: the default
    COLORREF clrBackground;// (COLORREF)-1: none
    int cxIcon, cyIcon;    // size of the image
    LPSTR lpszText;        // heap copy, NULL = none
    LPSTR lpszToolTip;     // heap copy, NULL = none
    HIMAGELIST hImage;     // the icon or the animation frames
    int nFrameCount;       // animation frames (0: no animation)
    int nCurrFrame;
    long nProgressCurr;
    long nProgressTotal;   // 0 or less: no progress bar
    BOOL bProgressText;    // draw the percentage
    COLORREF clrProgressBar, clrProgressBarDest, clrProgressText;  // -1: defaults
};

class CKivPStatusBar : public CKivPControlBar {
    DECLARE_DYNAMIC(CKivPStatusBar)
public:
    CKivPStatusBar();
    ~CKivPStatusBar() override;

    // ---- Creation
    // The usual style is 0x50008200: a visible child at the bottom with a
    // top border (which the bar then drops: its panes have their own).
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP,
                        UINT nID = AFX_IDW_STATUS_BAR);
    virtual BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0,
                          DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP,
                          UINT nID = AFX_IDW_STATUS_BAR);
    using CKivPControlBar::Create;
    using CKivPControlBar::CreateEx;

    // One pane per id; a pane's text is the id's string resource (none for
    // id 0). FALSE when a string is missing or memory runs out; the panes
    // made so far stay. lpIDArray NULL only redoes the layout.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

    // ---- Panes (an index of 255 names the first stretching pane)
    int GetCount() const { return m_nCount; }
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    // The pane under the point (client coordinates), or -1.
    int HitTest(CPoint pt) const;
    CString GetPaneText(int nIndex) const;
    BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    UINT GetPaneStyle(int nIndex) const;
    void SetPaneStyle(int nIndex, UINT nStyle);
    int GetPaneWidth(int nIndex) const;
    void SetPaneWidth(int nIndex, int cx);
    // An icon (copied; NULL removes it).
    void SetPaneIcon(int nIndex, HICON hIcon, BOOL bUpdate = TRUE);
    // Animation frames (the list is copied; NULL stops and removes it),
    // one frame each nFrameRate milliseconds.
    void SetPaneAnimation(int nIndex, HIMAGELIST hImageList, UINT nFrameRate = 500, BOOL bUpdate = TRUE);
    // A progress bar in place of the text (nTotal <= 0 takes it away).
    void EnablePaneProgressBar(int nIndex, long nTotal = 100, BOOL bDisplayText = FALSE,
                               COLORREF clrBar = (COLORREF)-1, COLORREF clrBarDest = (COLORREF)-1,
                               COLORREF clrProgressText = (COLORREF)-1);
    void SetPaneProgress(int nIndex, long nCurr, BOOL bUpdate = TRUE);
    void SetPaneTextColor(int nIndex, COLORREF clrText = (COLORREF)-1, BOOL bUpdate = TRUE);
    void SetPaneBackgroundColor(int nIndex, COLORREF clrBackground = (COLORREF)-1, BOOL bUpdate = TRUE);
    void SetTipText(int nIndex, LPCTSTR pszTipText);
    CString GetTipText(int nIndex) const;
    // With the switch on, a double click on a pane posts WM_COMMAND with
    // the pane's id to the owner.
    void EnablePaneDoubleClick(BOOL bEnable = TRUE) { m_bPaneDoubleClick = bEnable; }

    // ---- Layout and drawing
    CRect GetGripRect() const { return m_rectSizeBox; }
    int GetGripWidth() const { return m_cxSizeBox; }
    virtual void RecalcLayout();
    virtual void DrawPane(CDC* pDC, CKivPStatusBarPaneInfo* pPane);
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void CalcInsideRect(CRect& rect, BOOL bHorz) const override;
    void DoPaint(CDC* pDC) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* pTI) const override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The pane record, or NULL (index out of range; 255: the first
    // stretching pane).
    CKivPStatusBarPaneInfo* GetPanePtr(int nIndex) const;
    // Repaints a pane's inside (its icon part only for an animation step).
    void InvalidatePaneContent(int nIndex, BOOL bIconOnly = FALSE);

protected:
    HFONT GetCurrentFont() const;
    void FreePanes();
    void FreePane(CKivPStatusBarPaneInfo* pPane);
    // Stops the pane's animation and drops its image.
    void ResetPaneImage(CKivPStatusBarPaneInfo* pPane);
    void OnPaneImageChanged(int nIndex, CSize sizeOld, BOOL bUpdate);
    int MessagePaneIndex() const;
    // A height change makes the frame lay its bars out again.
    void OnPaneSizeChanged();

    HFONT m_hFont = nullptr;
    int m_cxSizeBox = 0;
    CRect m_rectSizeBox;
    BOOL m_bPaneDoubleClick = FALSE;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    afx_msg void OnStyleChanged(int nStyleType, LPSTYLESTRUCT lpStyleStruct);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetTextLength(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    // The system status bar's queries (KivPStatusBarQuery_win.cpp), so that
    // tools reading a status bar from outside see the panes' texts.
    afx_msg LRESULT OnSbGetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSbGetTextLength(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSbGetParts(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSbGetRect(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

// The command-update object of the panes: Enable sets or clears
// SBPS_DISABLED, SetCheck shows a checked pane raised (SBPS_POPOUT), and
// SetText sets the pane's text.
class CKivPStatusCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int nCheck = 1) override;
    void SetText(LPCTSTR lpszText) override;
};
