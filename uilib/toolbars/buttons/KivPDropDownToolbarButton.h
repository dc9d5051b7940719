// A tool-bar button that stands for a whole bar of alternative commands. It
// shows the image of its current default command; a short click runs that
// command; holding the mouse button for half a second drops a locked copy
// of the source bar in a small pop-up frame, and the command chosen there
// becomes the new default and runs.
#pragma once

#include "afxframe.h"
#include "afxwin.h"

#include "KivPToolBar.h"
#include "KivPToolbarButton.h"

class CKivPDropDownFrame;
class CKivPDropDownToolbarButton;

// The source bar of a drop-down button, and the bar shown in its frame.
class CKivPDropDownToolBar : public CKivPToolBar {
    DECLARE_SERIAL(CKivPDropDownToolBar)
public:
    CKivPDropDownToolBar() { m_bLocked = TRUE; }

    BOOL LoadBitmap(UINT uiResID, UINT uiColdResID = 0, UINT uiMenuResID = 0, BOOL bLocked = FALSE,
                    UINT uiDisabledResID = 0, UINT uiMenuDisabledResID = 0) override;
    BOOL LoadToolBar(UINT uiResID, UINT uiColdResID = 0, UINT uiMenuResID = 0, BOOL bLocked = FALSE,
                     UINT uiDisabledResID = 0, UINT uiMenuDisabledResID = 0, UINT uiHotResID = 0) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    // A choice in the frame: the new default, its command, the frame closed.
    BOOL OnSendCommand(const CKivPToolbarButton* pButton) override;

    // The drop-down button whose frame holds this bar (NULL for a source bar).
    CKivPDropDownToolbarButton* GetDropDownButton() const;

    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

// The pop-up frame: a raised double frame around the embedded bar.
class CKivPDropDownFrame : public CMiniFrameWnd {
    DECLARE_DYNCREATE(CKivPDropDownFrame)
public:
    CKivPDropDownFrame();
    ~CKivPDropDownFrame() override;

    // Opens at (x, y) in screen coordinates (both -1: near the parent's
    // client corner) as a copy of the source bar.
    virtual BOOL Create(CWnd* pWndParent, int x, int y, CKivPDropDownToolBar* pWndOriginToolbar);
    CKivPDropDownToolBar& GetToolBar() { return m_wndToolBar; }
    // Re-computes the frame's size and place from the bar's layout.
    void RecalcLayout(BOOL bNotify = TRUE) override;

    BOOL m_bCloseParentOnDestroy = TRUE;
    CKivPDropDownToolbarButton* m_pParentBtn = nullptr;
    CKivPDropDownToolBar m_wndToolBar;
    CKivPDropDownToolBar* m_pWndOriginToolbar = nullptr;
    int m_x = 0, m_y = 0;
    BOOL m_bAutoDestroyParent = TRUE;
    CString m_strCaption;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnDestroy();
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()
};

class CKivPDropDownToolbarButton : public CKivPToolbarButton {
    DECLARE_SERIAL(CKivPDropDownToolbarButton)
public:
    CKivPDropDownToolbarButton();
    CKivPDropDownToolbarButton(LPCTSTR lpszName, CKivPDropDownToolBar* pToolBar);
    ~CKivPDropDownToolbarButton() override;

    void SetDefaultCommand(UINT uiCmd);
    CKivPDropDownToolBar* GetSourceBar() const { return m_pToolBar; }
    CKivPDropDownFrame* GetDropDownFrame() const { return m_pPopupMenu; }
    int GetDefaultImage() const { return m_iSelectedImage; }
    const CString& GetName() const { return m_strName; }
    // Into a menu as a submenu named after the button, holding the source
    // bar's commands; FALSE without a source bar.
    BOOL ExportToMenuButton(CKivPToolbarButton& menuButton) const override;
    BOOL IsDropDownExtraSize() const { return IsExtraSize() && !m_bInternalDraw; }

    // The press-and-hold timer: the button whose timer runs (NULL none),
    // and what the timer does when it fires (tests and scripts call it
    // instead of waiting).
    static CKivPDropDownToolbarButton* GetRunningTimerButton();
    static void OnTimerElapsed();
    static const UINT nTimerId = 1;
    static const UINT nHoldDelay = 500;

    // ---- Button overrides
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CKivPToolbarButton& src) override;
    void OnDraw(CDC* pDC, const CRect& rect, CKivPButtonImages* pImages, BOOL bHorz = TRUE,
                BOOL bCustomizeMode = FALSE, BOOL bHighlight = FALSE, BOOL bDrawBorder = TRUE,
                BOOL bGrayDisabledButtons = TRUE) override;
    CSize OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) override;
    BOOL OnClick(CWnd* pWnd, BOOL bDelay = TRUE) override;
    BOOL OnClickUp() override;
    void OnChangeParentWnd(CWnd* pWndParent) override;
    void OnCancelMode() override;
    BOOL IsDroppedDown() const override { return m_pPopupMenu != nullptr; }
    // Context help: the frame opens at once.
    BOOL OnContextHelp(CWnd* pWnd) override { return OnClick(pWnd, FALSE); }
    // Greys the customise menu's image and appearance items.
    BOOL OnCustomizeMenu(CMenu* pPopup);
    // Destroys the open frame now.
    void CloseFrame();
    // Hides the open frame and destroys it once the current message is done
    // (from inside the frame's own bar).
    void CloseFrameLater();

    // ---- Fields
    CKivPDropDownToolBar* m_pToolBar = nullptr;
    CString m_strName;
    CKivPDropDownFrame* m_pPopupMenu = nullptr;
    CWnd* m_pWndParent = nullptr;
    UINT_PTR m_uiTimer = 0;
    int m_iSelectedImage = 0;
    BOOL m_bInternalDraw = FALSE;
    BOOL m_bLocalUserButton = FALSE;

protected:
    void DropDown(CWnd* pWnd);
    void StopTimer();
    friend class CKivPDropDownFrame;
};
