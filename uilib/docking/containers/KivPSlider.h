// The strip between docked panes, and between a group of docked panes and
// the frame's client area. The user drags it (an outline follows the mouse
// within limits that the group's manager gives) and the panes on both
// sides are resized when it is released. A default slider owns the
// manager of its group; other sliders live inside a group's tree and only
// move their neighbours.
#pragma once

#include <memory>

#include "KivPBaseControlBar.h"
#include "KivPContainerParts.h"
#include "KivPContainerRecord.h"

class CKivPBarContainerManager;
class CKivPWndContainerSite;

class CKivPSlider : public CKivPBaseControlBar, public KivPContainerSlider {
    DECLARE_DYNCREATE(CKivPSlider)
public:
    CKivPSlider();  // for dynamic creation: not a default slider, no dock site
    CKivPSlider(BOOL bDefaultSlider, CWnd* pDockSite);
    ~CKivPSlider() override;

    // ---- Overrides of the base bar
    void Serialize(CArchive& ar) override;
    BOOL IsHorizontal() const override { return (m_dwSliderStyle & KIVP_SLIDER_HORZ) != 0; }
    // Whether the slider's group shows something (TRUE without a group).
    virtual BOOL HasVisibleContents() const;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

    // ---- The slider's own operations
    virtual void Move(CPoint ptOffset, BOOL bAdjustLayout = TRUE);
    // Group operations: forwarded to the manager, then CheckVisibility.
    virtual void AddControlBar(KivPContainerBar* pBar);
    virtual void AddRecentControlBar(KivPContainerBar* pBar, CKivPBarContainer* pRecentContainer);
    virtual BOOL InsertControlBar(KivPContainerBar* pBar, KivPContainerBar* pTarget, DWORD dwAlignment,
                                  BOOL bAfter = TRUE);
    // Back into the group by the bar's remembered place when its node is
    // gone (the manager's rule); FALSE when it did not go in.
    virtual BOOL AddControlBarByRecentInfo(KivPContainerBar* pBar, const RecentDockPosition& recent);
    virtual void RemoveControlBar(KivPContainerBar* pBar);
    virtual void RepositionSlider(CRect& rect, HDWP* phdwp);
    virtual BOOL ReplaceControlBar(KivPContainerBar* pBarOld, KivPContainerBar* pBarNew);
    virtual void StretchSlider(int nEdge, BOOL bExpand, int nOffset);
    virtual void CheckVisibility();
    virtual void ShowControlBar(KivPContainerBar* pBar, BOOL bShow, BOOL bDelay);
    virtual int GetVisibleBarCount() const;
    virtual BOOL CalcDockTarget(CWnd* pDragged, CPoint pt, RECT* pRectResult, BOOL* pbDockable,
                                CKivPBaseControlBar** ppTarget);
    virtual void DestroyIfEmpty();
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                        CCreateContext* pContext = nullptr);
    virtual BOOL CreateEx(DWORD dwStyleEx, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                          CCreateContext* pContext = nullptr);
    using CKivPBaseControlBar::CreateEx;
    virtual void StopTracking(BOOL bMoveSlider);

    CKivPBarContainerManager* GetContainerManager() const { return m_pContainerManager; }
    BOOL IsDefault() const { return m_bDefaultSlider; }
    BOOL IsCaptured() const { return m_bCaptured; }
    void SetAutoHideMode(BOOL b) { m_bAutoHideMode = b; }
    BOOL IsAutoHideMode() const { return m_bAutoHideMode; }
    // Every bar of the group counts as present, shown or not.
    void SetShowAllBars(BOOL b) { m_bShowAllBars = b; }
    CRect GetDragBounds() const { return m_rectDragBounds; }
    // The thickness a docked group had before a frame too small for it
    // squeezed it (0 when it has its own size): the group takes it back
    // once the frame has room again.
    int GetSqueezedFrom() const { return m_nSqueezedFrom; }
    void SetSqueezedFrom(int n) { m_nSqueezedFrom = n; }
    CRect GetTrackLimits() const { return m_rectTrackLimits; }
    void GetOffsets(int& nMin, int& nMax, int& nStep) const {
        nMin = m_nMinOffset;
        nMax = m_nMaxOffset;
        nStep = m_nStep;
    }
    // Re-creates the window from a checked saved record (a slider of a
    // group's tree); FALSE when the window cannot be made.
    BOOL CreateFromRecord(const KivPSliderRecord& rec, CWnd* pParent);

    // ---- What the group's tree needs of a slider
    int GetSliderID() const override { return static_cast<int>(m_nID); }
    unsigned GetSliderStyle() const override { return m_dwSliderStyle & (KIVP_SLIDER_HORZ | KIVP_SLIDER_VERT); }
    int GetSliderSize() const override { return m_nSize; }
    bool IsSliderVisible() const override;
    void ShowSlider(bool bShow) override;
    bool IsDefaultSlider() const override { return m_bDefaultSlider != FALSE; }
    bool ShowsAllBars() const override { return m_bShowAllBars != FALSE; }
    unsigned GetSliderAlignment() const override { return GetCurrentAlignment(); }
    KivPRc GetSliderWindowRect() const override;
    KivPDefer MoveSlider(const KivPRc& rcClient, KivPDefer hdwp) override;
    void MoveSliderBy(int nOffset) override;
    void SetSliderManager(CKivPBarContainerManager* pManager) override;
    void DestroySlider() override;
    KivPSliderRecord GetSliderRecord() const override;

    // ---- Handlers
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDestroy();
    afx_msg void OnNcDestroy();
    void PostNcDestroy() override;

    // ---- Fields
    UINT m_nID = static_cast<UINT>(-1);
    DWORD m_dwSliderStyle = 0;
    int m_nSize = 0;
    bool m_bCaptured = false;
    BOOL m_bDefaultSlider = FALSE;
    BOOL m_bAutoHideMode = FALSE;
    int m_nMinOffset = 0;
    int m_nMaxOffset = 0;
    int m_nStep = -1;
    int m_nSqueezedFrom = 0;
    CRect m_rectDragBounds;
    CRect m_rectTrackLimits;
    CKivPBarContainerManager* m_pContainerManager = nullptr;
    // The window given at construction: the parent when the slider is
    // re-created from a saved layout (the base keeps the dock-site frame).
    CWnd* m_pDockSiteWnd = nullptr;

protected:
    void ApplyRecord(const KivPSliderRecord& rec);
    void DrawOutline(const CRect* pRect, const CRect* pLast);
    void RemoveSelf();

    BOOL m_bShowAllBars = FALSE;
    // The group's window as the default slider's manager sees it.
    std::unique_ptr<CKivPWndContainerSite> m_pSite;
    DECLARE_MESSAGE_MAP()
};
