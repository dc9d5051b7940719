// The resizable pane with a caption: it docks at a side of its frame on a
// default slider (a group of panes split by sliders), beside another pane,
// or floats in a mini frame. Its caption shows its text, drawn active while
// the focus is inside it, and its caption buttons (close; the pin where the
// frame offers auto-hide). The frame's panes are laid out by the dock
// manager once frames hold one; until then KivPLayoutDockingGroups does it.
#pragma once

#include <vector>

#include "KivPCaptionButton.h"
#include "KivPContainerParts.h"
#include "KivPControlBar.h"

class CKivPSlider;

class CKivPDockingControlBar : public CKivPControlBar, public KivPContainerBar {
    DECLARE_SERIAL(CKivPDockingControlBar)
public:
    CKivPDockingControlBar();
    ~CKivPDockingControlBar() override;

    // ---- Creation
    // A WS_CAPTION bit in dwStyle, or bHasGripper, gives the pane a caption.
    virtual BOOL Create(LPCTSTR lpszCaption, CWnd* pParentWnd, const RECT& rect, BOOL bHasGripper, UINT nID,
                        DWORD dwStyle, DWORD dwTabbedStyle = 0x20,
                        DWORD dwLibraryStyle = KIVP_CBRS_FLOAT | KIVP_CBRS_RESIZE | KIVP_CBRS_CLOSE);
    virtual BOOL CreateEx(DWORD dwStyleEx, LPCTSTR lpszCaption, CWnd* pParentWnd, const RECT& rect,
                          BOOL bHasGripper, UINT nID, DWORD dwStyle, DWORD dwTabbedStyle = 0x20,
                          DWORD dwLibraryStyle = KIVP_CBRS_FLOAT | KIVP_CBRS_RESIZE | KIVP_CBRS_CLOSE,
                          CCreateContext* pContext = nullptr);
    using CKivPControlBar::Create;
    using CKivPControlBar::CreateEx;

    // ---- Caption
    int GetCaptionHeight() const override;
    void EnableGripper(BOOL bEnable) override;
    // 0 outside, a caption button's hit code, 1 client, 2 caption (with
    // bDetectCaption, else 1); -2: the default answer.
    virtual int HitTest(CPoint ptScreen, BOOL bDetectCaption = FALSE) const;
    // The caption band in window coordinates (empty without a caption).
    CRect GetCaptionRect() const;
    virtual void SetCaptionButtons();
    CKivPCaptionButton* FindCaptionButton(UINT nHit) const;
    void EnableCaptionButton(UINT nHit, BOOL bEnable);
    const std::vector<CKivPCaptionButton*>& GetCaptionButtonList() const { return m_lstCaptionButtons; }
    virtual void OnTrackCaptionButtons(CPoint ptScreen);
    virtual void StopCaptionButtonsTracking();
    virtual void OnPressCloseButton();
    virtual void OnPressButtons(UINT /*nHit*/) {}
    virtual void DrawCaption(CDC* pDC, CRect rectCaption);
    BOOL IsActive() const { return m_bActive; }

    // ---- Docking
    virtual BOOL DockToFrameEdge(DWORD dwAlignment);
    // Docks beside pTarget on the dwAlignment side of it (in its group).
    virtual BOOL DockToBarSide(CKivPDockingControlBar* pTarget, DWORD dwAlignment);
    CKivPSlider* GetDefaultSlider() const;
    void SetDefaultSlider(CKivPSlider* pSlider);
    BOOL DockToRecentPos() override;
    void UndockControlBar(BOOL bDelay = FALSE) override;
    void OnBeforeChangeParent(CWnd* pWndNewParent, BOOL bDelay = FALSE) override;
    BOOL CanAcceptBar(const CKivPBaseControlBar* pBar) const override;
    BOOL CanBeAttached() const override { return TRUE; }
    BOOL ShowControlBar(BOOL bShow, BOOL bDelay, BOOL bActivate) override;
    void AdjustDockingLayout() override;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void StoreRecentDockInfo() override;
    BOOL IsResizable() const { return TRUE; }
    void Serialize(CArchive& ar) override;

    // ---- What the group's tree needs of a pane
    int GetContainerBarID() const override { return GetDlgCtrlID(); }
    bool IsBarVisible() const override { return (GetStyle() & WS_VISIBLE) != 0; }
    KivPRc GetBarWindowRect() const override;
    KivPSz GetBarMinSize() const override;
    KivPDefer PlaceBar(const KivPRc& rcClient, bool bRepaint, KivPDefer hdwp) override;
    void ShowBar(bool bShow) override;
    int GetRecentPercent() const override { return m_nRecentPercent; }
    void SetRecentPercent(int nPercent) override { m_nRecentPercent = nPercent; }
    bool HitTestCaption(KivPPt ptScreen) const override;
    int GetBarCaptionHeight() const override { return GetCaptionHeight(); }
    void EnableBarGripper(bool bEnable) override { EnableGripper(bEnable); }
    void SetGroupAlignment(unsigned dwAlignment) override { SetBarAlignment(dwAlignment); }
    bool CanBarFloat() const override { return CanFloat() != FALSE; }

    // ---- Handlers
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnClose();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);

    // ---- Fields
    BOOL m_bCaptionDrag = FALSE;
    int m_nCaptionHeight = 0;
    BOOL m_bHasGripper = FALSE;
    int m_nCaptionButtonOffset = 0;
    BOOL m_bActive = FALSE;
    CRect m_rectRedraw;  // window coordinates; empty: the whole frame
    int m_nShowCount = 100;
    BOOL m_bAutoHideAllAllowed = TRUE;
    BOOL m_bAutoHideMode = FALSE;
    CRect m_rectFull;
    std::vector<CKivPCaptionButton*> m_lstCaptionButtons;  // owned
    HWND m_hDefaultSlider = nullptr;
    UINT m_nHotButton = 0, m_nPressedButton = 0;
    int m_nRecentPercent = 50;
    // Where the pane sat in its group when it left it: the slider, the
    // side of its neighbour it was docked on, and that neighbour.
    HWND m_hRecentSlider = nullptr;
    HWND m_hRecentNeighbour = nullptr;
    DWORD m_dwRecentSide = 0;

    // Hides buttons that do not apply (the pin without auto-hide).
    static BOOL m_bHideInapplicableButtons;

protected:
    void RedrawCaptionButton(CKivPCaptionButton* pButton);
    static void RedrawButtonOf(CWnd* pOwner, CKivPCaptionButton* pButton);
    void ArrangeCaptionButtons();
    DECLARE_MESSAGE_MAP()
};

// Lays out the frame's groups of docking panes inside its client area less
// its dock bars, one side after the other in the order the groups were
// made. The dock manager does this once frames hold one.
void KivPLayoutDockingGroups(CWnd* pDockSite);
