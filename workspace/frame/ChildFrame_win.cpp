/*
 * Lets the library's frame fill in the size limits first, then passes the same structure to the
 * active view, whose changes therefore win.
 */
#include "ChildFrame.h"

IMPLEMENT_DYNCREATE(CChildFrame, CKivPMDIChildWnd)

BEGIN_MESSAGE_MAP(CChildFrame, CKivPMDIChildWnd)
ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

CChildFrame::CChildFrame() = default;

void CChildFrame::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
    CKivPMDIChildWnd::OnGetMinMaxInfo(lpMMI);
    if (CView* pView = GetActiveView(); pView != nullptr && ::IsWindow(pView->m_hWnd))
        pView->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(lpMMI));
}
