// The window-less half of the property list: its rows, the selection, the
// texts that rows show, and the geometry of the grid: where the header,
// the rows, the description area and the scroll bar go, which row and part
// lie under a point, how far the dividers may be dragged and where the rows
// scroll to. The list window (CKivPPropList) derives from it and adds the
// drawing, the editors and the messages.
#pragma once

#include "afx.h"

#include "KivPGeometry.h"
#include "KivPProp.h"

#include <vector>

class CKivPPropList;

// The parts of a row under a point.
enum KivPPropHit {
    KIVP_PROP_HIT_NONE = 0,
    KIVP_PROP_HIT_EXPAND = 1,  // the expand box of a group
    KIVP_PROP_HIT_NAME = 2,
    KIVP_PROP_HIT_VALUE = 3,
};

// What a layout gives the child windows.
struct KivPPropListLayout {
    KivPRc rectHeader;     // empty when the header is hidden
    KivPRc rectScrollBar;  // empty when there is nothing to scroll
};

class CKivPPropListCore {
public:
    CKivPPropListCore();
    virtual ~CKivPPropListCore();
    CKivPPropListCore(const CKivPPropListCore&) = delete;
    CKivPPropListCore& operator=(const CKivPPropListCore&) = delete;

    // ---- Rows
    // Appends a top-level row (the list owns it from then on); -1 when the
    // row already stands in the list anywhere.
    int AddRow(CKivPProp* pProp);
    int GetPropertyCount() const { return static_cast<int>(m_lstProps.GetCount()); }
    CKivPProp* GetProperty(int nIndex) const;
    // The first top-level row with the data word; with bSearchSubItems each
    // top-level row's sub-items are searched (depth first) before the next.
    CKivPProp* FindItemByData(DWORD_PTR dwData, BOOL bSearchSubItems = TRUE) const;
    // Whether the row stands in the list (at the top level or below).
    BOOL HasRow(const CKivPProp* pProp) const;
    // Takes the row (with the rows below it) out of the list, wherever it
    // stands, without deleting it: the caller owns it again. The selection is
    // cleared when it was the row or below it. FALSE when the row is not in
    // the list.
    BOOL RemoveRow(CKivPProp* pProp);
    // Deletes every row and clears the selection.
    void DeleteAllRows();
    CKivPProp* GetCurSel() const { return m_pSel; }
    const CKivPPropRows& GetRows() const { return m_lstProps; }

    // ---- Texts shown by the rows
    const CString& GetTrueText() const { return m_strTrue; }
    const CString& GetFalseText() const { return m_strFalse; }
    void SetBoolLabels(LPCTSTR lpszTrue, LPCTSTR lpszFalse);
    TCHAR GetListDelimiter() const { return m_cListDelimeter; }
    void SetListDelimiter(TCHAR c) { m_cListDelimeter = c; }

    // The list window this core belongs to (none without a window).
    virtual CKivPPropList* GetListWindow() { return nullptr; }

    // ---- What rows tell the list (the window acts on them)
    // A committed change of a row's value.
    virtual void OnPropertyChanged(CKivPProp* pProp) const {}
    // The row asks to be painted again.
    virtual void OnRedrawRow(CKivPProp* pProp) {}
    // The row was expanded or collapsed.
    virtual void OnRowExpanded(CKivPProp* pProp) {}
    // The row's value changed under an open editor (closed before, opened
    // again after; both do nothing without a window).
    virtual BOOL OnEndRowEdit(CKivPProp* pProp) { return TRUE; }
    virtual void OnReopenRowEdit(CKivPProp* pProp) {}

    // ---- Geometry
    // Lays the grid out in the client rectangle for a font of nTextHeight
    // pixels: row height, header strip, list rectangle, description area,
    // scroll range and page, then the rows' places.
    KivPPropListLayout CalcLayout(const KivPRc& rectClient, int nTextHeight, int nScrollBarWidth);
    // Gives every shown row its rectangle (hidden rows an empty one), from
    // the first visible row on.
    void PlaceRows();
    // Top-level rows plus every row below an expanded row, in order.
    void GetShownRows(std::vector<CKivPProp*>& rows) const;
    int GetShownRowCount() const;
    // The shown row whose band holds the point's y (x must be within the
    // list's width), and the part under it.
    CKivPProp* HitTest(KivPPt pt, KivPPropHit* pHit = nullptr) const;
    // The button place of a selected row that has one (empty otherwise):
    // a square at the row's right end.
    KivPRc CalcButtonRect(const CKivPProp* pProp) const;
    // Whether the point is within 2 pixels of the column divider (in the
    // list's height) or of the description divider (4 pixels below the list).
    BOOL IsOnColumnDivider(KivPPt pt) const;
    BOOL IsOnDescriptionDivider(KivPPt pt) const;
    int GetColumnDividerX() const { return m_rectList.left + m_nLeftColumnWidth; }
    int GetDescriptionDividerY() const { return m_rectList.bottom + 4; }
    // The name column width for a divider dragged to x: at least one row
    // height, at most the client width less the scroll bar and 5 pixels.
    int ClampNameWidth(int x, int nClientWidth, int nScrollBarWidth) const;
    // The y of the band drawn while the description divider is dragged, and
    // the description height when it is dropped there.
    int ClampDescriptionTrackY(int y, const KivPRc& rectClient) const;
    int CalcDescriptionHeight(int y, const KivPRc& rectClient) const;
    // The first visible row after a scroll-bar action (SB_LINEUP ...
    // SB_THUMBTRACK codes; nPos for the thumb), kept within the range.
    int CalcScrollTarget(UINT nSBCode, int nPos) const;
    int ClampFirstVisible(int nFirst) const;
    // The first visible row that brings the row into view (the current one
    // when it is in view already).
    int CalcEnsureVisible(const CKivPProp* pProp) const;
    // The last shown row: the last top-level row, then the last sub-item of
    // each expanded row below it.
    CKivPProp* GetLastShownRow() const;
    // The shown rows just above and below a row (null at the ends).
    CKivPProp* GetRowAbove(const CKivPProp* pProp) const;
    CKivPProp* GetRowBelow(const CKivPProp* pProp) const;

    // ---- Layout state
    BOOL m_bHeaderCtrl = TRUE;
    BOOL m_bDescriptionArea = FALSE;
    int m_nDescrHeight = -1;
    BOOL m_bAlternateLook = FALSE;
    int m_nHeaderHeight = 0;
    KivPRc m_rectList;
    int m_nRowHeight = 0;
    int m_nLeftColumnWidth = 0;
    int m_nVertScrollOffset = 0;  // the first visible row
    int m_nVertScrollTotal = 0;   // rows that scroll (0: nothing to scroll)
    int m_nVertScrollPage = 0;    // rows per page

protected:
    // Appends the row and, when it is expanded, the rows shown below it.
    static void AppendShownRows(CKivPProp* pProp, std::vector<CKivPProp*>& rows);
    // Places the row and the rows below it from y on; y advances by one row
    // per shown row.
    void PlaceRow(CKivPProp* pProp, int& y, BOOL bShown);

    CString m_strTrue = "True";
    CString m_strFalse = "False";
    TCHAR m_cListDelimeter = ',';
    CKivPPropRows m_lstProps;
    CKivPProp* m_pSel = nullptr;
};
