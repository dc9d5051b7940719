/*
 * Wraps the container's windows for an object edited in place and keeps the rectangles its caller
 * hands over. BeginInPlace attaches a COleCntrFrameWnd to each container window it is given, then
 * returns the answer of OnCreateControlBars. Each wrapper points back to the in-place frame, so a
 * layout request made on it is passed there. The in-place frame owns the wrappers and deletes them
 * in its destructor.
 */
#include "afxwin.h"
#include "afxoleip.h"

IMPLEMENT_DYNAMIC(COleCntrFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(COleIPFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(COleDocIPFrameWnd, COleIPFrameWnd)

COleCntrFrameWnd::COleCntrFrameWnd(COleIPFrameWnd* pInPlaceFrame) : m_pInPlaceFrame(pInPlaceFrame) {}

COleCntrFrameWnd::~COleCntrFrameWnd() {
    // The container's window is the container's: it is only let go.
    if (m_hWnd != nullptr) Detach();
}

void COleCntrFrameWnd::RecalcLayout(BOOL bNotify) {
    if (m_pInPlaceFrame != nullptr && ::IsWindow(m_pInPlaceFrame->GetSafeHwnd())) m_pInPlaceFrame->RecalcLayout(bNotify);
}

COleIPFrameWnd::COleIPFrameWnd() {
    m_rectPos.SetRectEmpty();
    m_rectClip.SetRectEmpty();
    m_rectBorders.SetRectEmpty();
}

COleIPFrameWnd::~COleIPFrameWnd() {
    delete m_pMainFrame;
    // One wrapper serving as both frames is deleted once.
    if (m_pDocFrame != m_pMainFrame) delete m_pDocFrame;
}

BOOL COleIPFrameWnd::OnCreateControlBars(CFrameWnd*, CFrameWnd*) { return TRUE; }

BOOL COleIPFrameWnd::BeginInPlace(HWND hWndContainer, HWND hWndContainerDoc) {
    if (m_pMainFrame == nullptr && hWndContainer != nullptr) {
        auto* pFrame = new COleCntrFrameWnd(this);
        // A wrapper that fails to attach is never stored, so a later call tries again.
        if (!pFrame->Attach(hWndContainer)) {
            delete pFrame;
            return FALSE;
        }
        m_pMainFrame = pFrame;
    }
    if (m_pDocFrame == nullptr && hWndContainerDoc != nullptr) {
        auto* pFrame = new COleCntrFrameWnd(this);
        if (!pFrame->Attach(hWndContainerDoc)) {
            delete pFrame;
            return FALSE;
        }
        m_pDocFrame = pFrame;
    }
    return OnCreateControlBars(m_pMainFrame, m_pDocFrame);
}

void COleIPFrameWnd::RepositionFrame(LPCRECT lpPosRect, LPCRECT lpClipRect) {
    if (lpPosRect != nullptr) m_rectPos = *lpPosRect;
    if (lpClipRect != nullptr) m_rectClip = *lpClipRect;
    // Without a window the rectangles are only stored.
    if (m_hWnd != nullptr)
        SetWindowPos(nullptr, m_rectPos.left, m_rectPos.top, m_rectPos.Width(), m_rectPos.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

void COleIPFrameWnd::RenegotiateBorders(LPCRECT lpRectFrame) {
    if (lpRectFrame != nullptr) m_rectBorders = *lpRectFrame;
}
