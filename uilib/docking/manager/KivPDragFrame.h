// The outline drawn on the desktop while a bar is dragged in outline mode:
// it follows the mouse, shows where the bar would dock, and is erased when
// the drag ends. Also the tabbed outline shown over a bar that would take
// the dragged bar as a tab.
#pragma once

#include "afxwin.h"

class CKivPBaseControlBar;
class CKivPBaseTabbedBar;
class CKivPDockingControlBar;

class CKivPDragFrame {
public:
    CKivPDragFrame();
    virtual ~CKivPDragFrame();

    // Binds the outline to the window being dragged (a bar or a mini frame).
    void Init(CWnd* pDraggedWnd);
    // Follows the mouse: the outline moves by the cursor's offset since the
    // last call (bFirst: the drag starts, nothing to erase yet).
    void MoveDragFrame(BOOL bFirst = FALSE);
    // Draws the outline rectangle on the desktop (XOR, so drawing it twice
    // erases it); lpRect NULL erases the last one.
    static void DrawDragRect(LPCRECT lpRect, BOOL bFirst, int nWidth, int nWidthLast);
    // The outline of the dragged window, drawn by it when it is a docking
    // pane (its DrawDragOutline).
    void DrawOutline(LPCRECT lpRect, BOOL bFirst);
    void DrawTabbedOutline(CKivPBaseControlBar* pTarget, BOOL bErase);
    void EndDrawDragFrame(BOOL bClearTarget = TRUE);
    // Where a dragged docking pane would go from pt (screen): rectShow
    // becomes the docked place, or pTabTarget the pane that would take it
    // as a tab; both stay as they are where it would float.
    static void PreviewDocking(CKivPDockingControlBar* pPane, CPoint pt, CRect& rectShow,
                               CKivPBaseControlBar*& pTabTarget);
    // The outline rectangle at the end of the drag (screen).
    CRect GetDragRect() const { return m_rectDrag; }
    BOOL IsDrawn() const { return !m_rectDrag.IsRectEmpty() || !m_rectExpectedDocked.IsRectEmpty(); }

    int m_nDragState = 0, m_nReserved = 0;
    CRect m_rectDrag;             // screen
    CRect m_rectExpectedDocked;   // screen
    CRect m_rectLastDrawn;        // what is on screen now (screen; empty: nothing)
    CRect m_rectFirstDrawn;       // the first outline of this drag: the dragged window's place (screen)
    CRect m_rectAllDrawn;         // every outline of this drag together (screen)
    CPoint m_ptHot;               // the cursor at the last step (screen)
    CKivPBaseControlBar* m_pPrevTargetBar = nullptr;
    BOOL m_bTabPending = FALSE;
    BOOL m_bDockPending = FALSE;  // cleared at the end of each drag
    int m_nInsertedTabID = -1;
    int m_nFrameSize;
    CWnd* m_pDraggedWnd = nullptr;
    CKivPBaseControlBar* m_pTargetBar = nullptr;
    BOOL m_bDragFrameDrawn = FALSE;

private:
    // The tabbed bar a tab drop on pTarget joins (itself, or the one it
    // is a tab of); NULL for a lone pane.
    static CKivPBaseTabbedBar* TabbedBarOf(CKivPBaseControlBar* pTarget);
    // The stand-in pane's tab put into pTarget (m_bTabPending), and taken
    // out again.
    void InsertPendingTab(CKivPBaseTabbedBar* pTarget);
    void RemovePendingTab();
    // Once the drag's outlines are erased: the window under the first one
    // paints again over what is left there.
    void RepaintUnderFirstOutline();
    // Once the drag's outlines are erased: the program's windows under
    // any of them paint again there.
    void RepaintUnderOutlines();
};
