// The rectangle and alignment tests used while a bar is dragged (which
// edge of a bar or frame the cursor is near, keeping a floating rectangle
// on the work area), re-parenting groups of bars, and where a dragged bar
// would dock.
#pragma once

#include "afxwin.h"
#include "KivPBarStyles.h"

class CKivPBaseControlBar;
class CKivPBarContainerManager;
class CKivPDockManager;

class CKivPDockUtils {
public:
    CKivPDockUtils() = default;
    virtual ~CKivPDockUtils() = default;

    // The one library-wide object; its m_bIsDialog tells that bars live in
    // a dialog.
    static CKivPDockUtils& Global();

    // The dock manager bound to a frame (NULL for other windows); for a
    // dialog or property sheet it also sets m_bIsDialog.
    CKivPDockManager* GetDockManager(CWnd* pFrame);
    static void RotateRect(RECT* pRect, int nAngle);
    // For a mini frame, its bar's answer; for a bar, its own: TRUE when it
    // is a docking pane (which docks through the dock manager).
    static BOOL GetBarOrSelf(CWnd* pWnd);
    static BOOL CanDockToMultiMiniFrame(CWnd* pWnd);
    // Fits a floating rectangle onto the work area of the monitor under it
    // (under the cursor with m_bUseCursorPos), less the margins.
    void AdjustRectToWorkArea(RECT* pRect, const RECT* pMargins = nullptr);
    // Which edge strip of the bar's window rectangle (or *lpRect without a
    // bar) holds the point: top, left, bottom, right in that order, the
    // first enabled one wins.
    static BOOL CheckAlignment(CPoint pt, CWnd* pBar, int nSensitivity, BOOL bOuterEdge, DWORD* pdwAlignment,
                               DWORD dwEnabledAlignment = CBRS_ALIGN_ANY, LPCRECT lpRect = nullptr);
    static void ReparentBars(CObList& lstBars, CWnd* pNewParent, BOOL bVisibleOnly = FALSE);
    // With a container manager: the bar under or near the point. Without
    // one (plain control bars): the frame's dock bar whose edge strip holds
    // the point.
    static BOOL FindDockTarget(CKivPBarContainerManager* pManager, CPoint pt, CKivPBaseControlBar** ppTarget,
                               DWORD* pdwAlignment, BOOL* pbOuter, CKivPBaseControlBar** ppBarNear,
                               CFrameWnd* pDockSite = nullptr);
    // Where the dragged window would dock at pt: the target, the outline
    // rectangle and whether it is dockable. Nothing docks while Ctrl is
    // held.
    BOOL CalcDockTarget(CKivPBarContainerManager* pManager, CWnd* pDragged, CPoint pt, RECT* pRectResult,
                        BOOL* pbDockable, CKivPBaseControlBar** ppTarget);

    BOOL m_bIsDialog = FALSE;
    BOOL m_bUseCursorPos = FALSE;
};
