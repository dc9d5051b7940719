/*
 * Holds the docking helpers behind one shared object. The searches report no target, and the
 * rectangle helpers leave their input as it is.
 */
#include "KivPDockUtils.h"

CKivPDockUtils& CKivPDockUtils::Global() {
    // Built on the first call and shared by later ones, so any state put in it is seen by all
    // callers.
    static CKivPDockUtils utils;
    return utils;
}
CKivPDockManager* CKivPDockUtils::GetDockManager(CWnd*) { return nullptr; }
void CKivPDockUtils::RotateRect(RECT*, int) {}
BOOL CKivPDockUtils::GetBarOrSelf(CWnd*) { return FALSE; }
BOOL CKivPDockUtils::CanDockToMultiMiniFrame(CWnd*) { return FALSE; }
void CKivPDockUtils::AdjustRectToWorkArea(RECT*, const RECT*) {}
BOOL CKivPDockUtils::CheckAlignment(CPoint, CWnd*, int, BOOL, DWORD*, DWORD, LPCRECT) { return FALSE; }
void CKivPDockUtils::ReparentBars(CObList&, CWnd*, BOOL) {}
BOOL CKivPDockUtils::FindDockTarget(CKivPBarContainerManager*, CPoint, CKivPBaseControlBar** ppTarget, DWORD*,
                                    BOOL*, CKivPBaseControlBar**, CFrameWnd*) {
    *ppTarget = nullptr;
    // Only the target is cleared; the other outputs keep the caller's values. ppTarget must not be
    // null.
    return FALSE;
}
BOOL CKivPDockUtils::CalcDockTarget(CKivPBarContainerManager*, CWnd*, CPoint, RECT*, BOOL* pbDockable,
                                    CKivPBaseControlBar** ppTarget) {
    *pbDockable = FALSE;
    *ppTarget = nullptr;
    // Both outputs are required. The caller's rectangle is untouched.
    return FALSE;
}
