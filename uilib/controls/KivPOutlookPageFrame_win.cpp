#include "KivPOutlookPageFrame.h"

#include "KivPOutlookBar.h"
#include "KivPOutlookBarPane.h"

IMPLEMENT_SERIAL(CKivPOutlookPageFrame, CKivPMiniFrameWnd, VERSIONABLE_SCHEMA | 2)

CKivPOutlookPageFrame::CKivPOutlookPageFrame() = default;
CKivPOutlookPageFrame::~CKivPOutlookPageFrame() = default;

BOOL CKivPOutlookPageFrame::OnMoveEnd() {
    // Ctrl held keeps any bar floating, as over the frame's dock bars.
    if (::GetKeyState(VK_CONTROL) & 0x8000) return FALSE;
    auto* pPage = DYNAMIC_DOWNCAST(CKivPOutlookBarPane, GetControlBar());
    if (pPage == nullptr) return FALSE;
    CPoint pt;
    ::GetCursorPos(&pt);
    return pPage->DockToOutlookBar(pPage->OutlookBarFromPoint(pt));
}
