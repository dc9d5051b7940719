#include "KivPOutlookPageFrame.h"

#include "KivPDockLayoutArchive.h"
#include "KivPOutlookBar.h"
#include "KivPOutlookBarPane.h"

#include <memory>
#include <string>
#include <vector>

IMPLEMENT_SERIAL(CKivPOutlookPageFrame, CKivPMiniFrameWnd, VERSIONABLE_SCHEMA | 2)

namespace {

// A saved layout holds the frame of a page floating alone as a plain
// frame's record. It is read (so the rest of the layout loads) but makes
// nothing: at the next start the page is in the bar the program made it in,
// and a page floating without the bar it came from could not go back.
class PageFrameSaved : public KivPMiniFrameSaved {
public:
    KivPMiniFrameRecord rec;
    std::vector<int> GetBarIDs() const override { return {rec.nBarID}; }
    std::string Describe() const override { return "outlook page frame, page " + std::to_string(rec.nBarID); }
};

class PageFrameCodec : public KivPMiniFrameCodec {
public:
    std::unique_ptr<KivPMiniFrameSaved> Read(CArchive& ar, UINT) override {
        auto saved = std::make_unique<PageFrameSaved>();
        saved->rec = KivPMiniFrameRecord::Read(ar);
        return saved;
    }
};

struct PageFrameCodecInstaller {
    PageFrameCodec codec;
    PageFrameCodecInstaller() { KivPRegisterMiniFrameCodec("CKivPOutlookPageFrame", &codec); }
};
PageFrameCodecInstaller g_pageFrameCodec;

}  // namespace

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

CKivPBaseTabbedBar* CKivPOutlookPageFrame::GroupForDroppedPane(CKivPDockingControlBar* pPane, CPoint ptScreen) {
    if (DYNAMIC_DOWNCAST(CKivPOutlookBarPane, GetControlBar()) == nullptr)
        return CKivPMiniFrameWnd::GroupForDroppedPane(pPane, ptScreen);
    return MakeOutlookBarOfPage();
}

CKivPOutlookBar* CKivPOutlookPageFrame::MakeOutlookBarOfPage() {
    auto* pPage = DYNAMIC_DOWNCAST(CKivPOutlookBarPane, GetControlBar());
    auto* pDockSite = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(m_hDockSite));
    if (pPage == nullptr || pPage->GetSafeHwnd() == nullptr || pDockSite == nullptr) return nullptr;
    CString strLabel;
    pPage->GetWindowText(strLabel);
    CRect rectFrame;
    GetWindowRect(rectFrame);
    // As the bar the page came from: it floats, sizes and closes the same.
    DWORD dwLibraryStyle = KIVP_CBRS_FLOAT | KIVP_CBRS_RESIZE;
    if (CKivPOutlookBar* pOrigin = pPage->GetOriginOutlookBar())
        dwLibraryStyle = pOrigin->GetLibraryStyle() & (KIVP_CBRS_FLOAT | KIVP_CBRS_RESIZE | KIVP_CBRS_CLOSE);
    auto* pBar = new CKivPOutlookBar;
    pBar->m_bAutoDestroy = TRUE;  // made here: it deletes itself with its window
    const DWORD dwStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_ALIGN_LEFT;
    if (!pBar->CKivPBaseTabbedBar::Create(strLabel, pDockSite, CRect(CPoint(0, 0), rectFrame.Size()), TRUE,
                                          static_cast<UINT>(-1), dwStyle, 0x20, dwLibraryStyle)) {
        delete pBar;  // no window: nothing else deletes it
        return nullptr;
    }
    pBar->m_pDockSite = pDockSite;
    pBar->EnableDocking(CBRS_ALIGN_ANY);
    // It floats where the page did, in a frame that other panes may join.
    pBar->SetBarStyle(pBar->GetBarStyle() | CBRS_FLOAT_MULTI);
    auto* pFrame = DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, pBar->CreateDefaultMiniFrame(rectFrame));
    if (pFrame == nullptr) {
        pBar->DestroyWindow();  // deletes itself
        return nullptr;
    }
    pBar->ChangeParent(pFrame, KIVP_DM_RECT);
    pBar->PrepareFloating();
    pBar->SetBarStyle(pBar->GetBarStyle() | CBRS_FLOATING);
    CRect rectClient;
    pFrame->GetClientRect(rectClient);
    pBar->SetWindowPos(nullptr, 0, 0, rectClient.Width(), rectClient.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    // The page leaves this frame, which goes once it finds itself empty.
    pPage->ChangeParent(pBar, KIVP_DM_DBL_CLICK);
    pPage->SetBarStyle(pPage->GetBarStyle() & ~CBRS_FLOATING);
    pBar->AddTab(pPage, strLabel, (UINT)-1, TRUE);
    pFrame->OnBarFloated(KIVP_DM_RECT);
    pBar->ShowWindow(SW_SHOWNOACTIVATE);
    pPage->ShowWindow(SW_SHOWNOACTIVATE);
    pFrame->ShowWindow(SW_SHOWNA);
    pFrame->RecalcLayout();
    return pBar;
}
