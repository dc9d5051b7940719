/*
 * Passes the drag callbacks to the dock tracker and returns its answers unchanged, keeping note of
 * them; Reset has to run before each drag, since the one static object carries the last drag's
 * flags over.
 */
#include "KivPToolbarDropSource.h"

void CKivPToolbarDropSource::Reset(CKivPToolBar* pSource) {
    m_pSourceBar = pSource;
    m_bDragBegan = m_bCancelled = m_bLeftBar = m_bDroppedOnSource = FALSE;
}

SCODE CKivPToolbarDropSource::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState) {
    const SCODE sc = CKivPDockTracker::QueryContinueDrag(bEscapePressed, dwKeyState);
    if (sc == DRAGDROP_S_CANCEL) m_bCancelled = TRUE;
    return sc;
}

BOOL CKivPToolbarDropSource::OnBeginDrag(CWnd* pWnd) {
    m_bDragBegan = CKivPDockTracker::OnBeginDrag(pWnd);
    return m_bDragBegan;
}

CKivPToolbarDropSource& KivPToolbarDropSource() {
    static CKivPToolbarDropSource source;
    return source;
}
