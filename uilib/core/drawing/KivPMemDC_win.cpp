/*
 * Sizes an off-screen bitmap to the window's client area plus its scroll offset, lets callers
 * paint there, and copies the result to the target in the destructor.
 */
#include "KivPMemDC.h"

BOOL CKivPMemDC::m_bUseMemoryDC = TRUE;

CKivPMemDC::CKivPMemDC(CDC& dc, CWnd* pWnd) : m_dc(dc) {
    pWnd->GetClientRect(m_rect);
    // A scrolled window paints at its scroll offset too.
    m_rect.right += pWnd->GetScrollPos(SB_HORZ);
    m_rect.bottom += pWnd->GetScrollPos(SB_VERT);
    if (m_bUseMemoryDC && m_dcMem.CreateCompatibleDC(&m_dc) &&
        m_bmp.CreateCompatibleBitmap(&m_dc, m_rect.Width(), m_rect.Height())) {
        m_pOldBmp = m_dcMem.SelectObject(&m_bmp);
        m_bMemDC = TRUE;
    }
}

CKivPMemDC::~CKivPMemDC() {
    if (!m_bMemDC) return;
    CRect rectClip;
    int nType = m_dc.GetClipBox(rectClip);
    if (nType == SIMPLEREGION) {
        m_dc.BitBlt(rectClip.left, rectClip.top, rectClip.Width(), rectClip.Height(), &m_dcMem, rectClip.left,
                    rectClip.top, SRCCOPY);
    } else if (nType != NULLREGION) {
        m_dc.BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), &m_dcMem, m_rect.left, m_rect.top,
                    SRCCOPY);
    }
    // The old bitmap goes back first because m_bmp is destroyed before m_dcMem, and GDI does not
    // delete a bitmap that is still selected.
    m_dcMem.SelectObject(m_pOldBmp);
}
