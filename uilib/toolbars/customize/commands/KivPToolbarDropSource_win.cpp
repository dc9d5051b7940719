#include "KivPToolbarDropSource.h"

void CKivPToolbarDropSource::Reset(CKivPToolBar* pSource) {
    m_pSourceBar = pSource;
    m_bDragBegan = m_bCancelled = m_bLeftBar = m_bDroppedOnSource = FALSE;
}

SCODE CKivPToolbarDropSource::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState) {
    const SCODE sc = COleDropSource::QueryContinueDrag(bEscapePressed, dwKeyState);
    if (sc == DRAGDROP_S_CANCEL) m_bCancelled = TRUE;
    return sc;
}

BOOL CKivPToolbarDropSource::OnBeginDrag(CWnd* pWnd) {
    m_bDragBegan = COleDropSource::OnBeginDrag(pWnd);
    return m_bDragBegan;
}

CKivPToolbarDropSource& KivPToolbarDropSource() {
    static CKivPToolbarDropSource source;
    return source;
}
