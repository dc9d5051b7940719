// One row of a dock bar: the bars docked in it in order along the row. It
// places a newly docked bar, keeps bars from overlapping, pushes neighbours
// aside when a bar is dragged along it, shrinks bars when the row is too
// short and lets them grow back when room returns, and reports its
// thickness to the dock bar. The arithmetic is the window-less row model
// (KivPDockRows.h); this class mirrors the bars' windows into it and moves
// the windows to the results.
#pragma once

#include "afxwin.h"
#include "KivPBarStyles.h"
#include "KivPDockRows.h"

class CKivPDockBar;
class CKivPControlBar;

class CKivPDockBarRow : public CObject {
    DECLARE_DYNAMIC(CKivPDockBarRow)
public:
    CKivPDockBarRow(CKivPDockBar* pParent, int nOffset, int nHeight);
    ~CKivPDockBarRow() override;

    virtual BOOL Create() { return TRUE; }
    virtual void GetAvailableRect(RECT* pRect) const;
    virtual int GetVisibleBarCount() const;
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    virtual void AddControlBar(CKivPControlBar* pBar, int nDockMethod, LPCRECT lpRect = nullptr,
                               BOOL bAppend = FALSE);
    virtual void AddControlBarAt(CKivPControlBar* pBar, BOOL bAtCursor);
    virtual void RemoveControlBar(CKivPControlBar* pBar);
    virtual int ArrangeAutoHideBars(int nStart, int nSpacing);
    virtual BOOL IsExclusiveRow() const { return FALSE; }
    virtual int Resize(int nDelta);
    virtual void Move(int nDelta);
    virtual void ArrangeBars(CKivPControlBar* pBar);
    // The dock bar's new rectangle (client coordinates); nSide WMSZ_LEFT 1,
    // WMSZ_RIGHT 2, WMSZ_TOP 3, WMSZ_BOTTOM 6, or -1 to re-fit.
    virtual void OnResizeEdge(LPCRECT lpRectNew, int nSide, BOOL bExpand, int nAmount);
    virtual BOOL IsEmpty() const { return m_lstControlBars.IsEmpty(); }
    virtual void UpdateVisibility(BOOL bDelay);
    virtual void ShowRow(BOOL bShow, BOOL bDelay);
    virtual BOOL ReplaceControlBar(CKivPControlBar* pOld, CKivPControlBar* pNew);
    virtual BOOL ShowControlBar(CKivPControlBar* pBar, BOOL bShow, BOOL bDelay);
    virtual void OnBarResized(CKivPControlBar*) {}
    virtual BOOL IsVisible() const { return m_bVisible; }
    virtual int GetAvailableLength(BOOL bVirtual) const;
    virtual BOOL HasBarThatCannotShare() const;
    virtual void InsertControlBarByPosition(CKivPControlBar* pBar);

    // A drag step of pBar along the row (only the component along it counts).
    void MoveControlBar(CKivPControlBar* pBar, int dx, int dy, BOOL bSwap, HDWP* pHdwp);
    // The small steps of the row's rules on the bars' windows (positions
    // along the row, in the dock bar's client coordinates from the row's
    // start); the rules themselves run on the row model.
    void SetBarPosition(CKivPControlBar* pBar, int nOffset);
    void SetBarLength(CKivPControlBar* pBar, int nLength);
    void MoveBarAlong(CKivPControlBar* pBar, int nLength, BOOL bForward, HDWP* pHdwp);
    void ResolveOverlaps(CKivPControlBar* pBar, BOOL bForward, HDWP* pHdwp);
    void ShiftBars(CKivPControlBar* pFrom, int nDelta, BOOL bForward);
    // How far of the signed distance the bar may move along the row.
    int CanMoveBar(CKivPControlBar* pBar, int nDistance) const;
    // lpBounds in screen coordinates.
    void ClampBarToRect(CKivPControlBar* pBar, const RECT* lpBounds);
    void StretchBars();
    // bFromVirtual: bars go back to their virtual rectangles; else each
    // bar's virtual rectangle is taken from its window.
    void RepositionBars(BOOL bFromVirtual, CKivPControlBar* pExclude);
    // Re-applies the bars' stored rectangles in one batch (the dock bar's
    // size did not change).
    void RearrangeStored();
    int GetMaxBarThickness(BOOL bCountHidden) const;
    int GetLastBarEnd() const;
    void CollectGroup(CKivPControlBar* pBar, CObList& lst) const;

    // Geometry: the row's band in screen coordinates, and in the dock
    // bar's client coordinates.
    void GetRowRect(RECT* pRect) const;
    void GetClientRect(RECT* pRect) const;
    BOOL IsHorizontal() const { return (m_dwRowAlignment & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0; }
    int GetRowHeight() const { return m_nRowHeight; }
    int GetRowOffset() const { return m_nRowOffset; }
    CKivPDockBar* GetDockBar() const { return m_pParentDockBar; }
    const CObList& GetControlBarList() const { return m_lstControlBars; }
    BOOL BarCounts(const CKivPControlBar* pBar) const;

    BOOL m_bIgnoreBarVisibility = FALSE;
    BOOL m_bVisible = TRUE;
    int m_nRowHeight;
    int m_nReserved1 = 0, m_nReserved2 = 0;
    int m_nRowOffset;
    CObList m_lstControlBars;   // CKivPControlBar*, not owned, in order along the row
    DWORD m_dwRowAlignment;
    CKivPDockBar* m_pParentDockBar;
    int m_nExtraThickness = 0;
    int m_nExtraAlignment = 0;  // 1: the extra thickness lies before the bars

private:
    // The row as plain numbers, and the results applied to the windows.
    KivPRowModel BuildModel(BOOL bFromStored) const;
    // bBatch: the windows move together, in one deferred batch.
    void ApplyModel(const KivPRowModel& model, CKivPControlBar* pExclude = nullptr, BOOL bBatch = FALSE);
    CKivPControlBar* BarAt(int i) const;
    int IndexOf(const CKivPControlBar* pBar) const;
    // The model's order back into the bar list (a drag may swap bars).
    void ApplyModelOrder(KivPRowModel model, BOOL bBatch = FALSE);
};
