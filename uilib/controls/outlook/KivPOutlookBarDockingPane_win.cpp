#include "KivPOutlookBarDockingPane.h"

#include "KivPMiniFrameWnd.h"
#include "KivPOutlookBar.h"
#include "KivPOutlookBarPane.h"
#include "KivPOutlookWnd.h"

IMPLEMENT_SERIAL(CKivPOutlookBarDockingPane, CKivPDockingCBWrapper, VERSIONABLE_SCHEMA | 2)

CKivPOutlookBarDockingPane::CKivPOutlookBarDockingPane() {
    // A pane dropped onto the floating page makes an outlook bar of both.
    SetTabbedControlBarRTC(RUNTIME_CLASS(CKivPOutlookBar));
}

CKivPOutlookBarDockingPane::~CKivPOutlookBarDockingPane() = default;

CKivPOutlookBarDockingPane* CKivPOutlookBarDockingPane::WrapPage(CKivPOutlookWnd* pTabWnd, int iTab) {
    if (pTabWnd == nullptr) return nullptr;
    auto* pPage = DYNAMIC_DOWNCAST(CKivPOutlookBarPane, pTabWnd->GetTabWnd(iTab));
    auto* pBar = DYNAMIC_DOWNCAST(CKivPOutlookBar, pTabWnd->GetParent());
    if (pPage == nullptr || pBar == nullptr) return nullptr;
    CRuntimeClass* pClass = pTabWnd->GetTornOffPageWrapper();
    if (pClass == nullptr || !pClass->IsDerivedFrom(RUNTIME_CLASS(CKivPOutlookBarDockingPane))) return nullptr;
    auto* pPane = static_cast<CKivPOutlookBarDockingPane*>(pClass->CreateObject());
    if (pPane == nullptr) return nullptr;
    CString strLabel;
    pTabWnd->GetTabLabel(iTab, strLabel);
    CRect rect;
    pPage->GetWindowRect(rect);
    pTabWnd->ScreenToClient(rect);
    // The bar's own ways: whether the page floats, sizes and closes.
    const DWORD dwLibraryStyle = pBar->GetLibraryStyle() & (KIVP_CBRS_FLOAT | KIVP_CBRS_RESIZE | KIVP_CBRS_CLOSE);
    if (!pPane->Create(strLabel, pTabWnd, rect, TRUE, static_cast<UINT>(pPage->GetDlgCtrlID()),
                       WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_ALIGN_LEFT, 0x20, dwLibraryStyle)) {
        delete pPane;  // no window: nothing else deletes it
        return nullptr;
    }
    pPane->m_bAutoDelete = TRUE;
    pPane->m_pDockSite = pBar->GetDockSiteFrame();
    pPage->SetWindowText(strLabel);
    pPane->SetWrappedWnd(pPage);
    pPane->m_dwLibraryStyle = dwLibraryStyle;
    // Alone in its floating frame: the frame hands the end of its moves to
    // the pane (MoveByMouse), which a frame of several panes would not.
    pPane->SetBarStyle(pPane->GetBarStyle() & ~CBRS_FLOAT_MULTI);
    // Every side, so that a double click on its frame hands the page back
    // (no frame edge takes it: see MoveByMouse).
    pPane->EnableDocking(CBRS_ALIGN_ANY);
    pPage->SetBarStyle(pPage->GetBarStyle() & ~CBRS_FLOATING);
    pPage->ShowWindow(SW_SHOWNOACTIVATE);
    return pPane;
}

CKivPOutlookBarPane* CKivPOutlookBarDockingPane::GetPage() const {
    CWnd* pWnd = GetWrappedWnd();
    if (pWnd == nullptr || !::IsWindow(pWnd->GetSafeHwnd()) || pWnd->GetParent() != this) return nullptr;
    return DYNAMIC_DOWNCAST(CKivPOutlookBarPane, pWnd);
}

BOOL CKivPOutlookBarDockingPane::HandPageTo(CKivPOutlookBar* pBar) {
    CKivPOutlookBarPane* pPage = GetPage();
    if (pBar == nullptr || pPage == nullptr || pBar->GetUnderlinedWindow() == nullptr) return FALSE;
    // The page keeps the caption it floated with as its label.
    CString strName;
    GetWindowText(strName);
    pPage->SetWindowText(strName);
    m_pWnd = nullptr;
    if (!pPage->DockToOutlookBar(pBar)) {
        m_pWnd = pPage;
        return FALSE;
    }
    // Empty now: the pane goes (it deletes itself), its frame once it
    // finds itself empty.
    DestroyWindow();
    return TRUE;
}

BOOL CKivPOutlookBarDockingPane::CanAcceptBar(const CKivPBaseControlBar* pBar) const {
    return pBar != nullptr && pBar != this && IsInDockingBar(pBar);
}

BOOL CKivPOutlookBarDockingPane::GathersDroppedPanes() const {
    CRuntimeClass* pClass = GetTabbedControlBarRTC();
    return GetParentMiniFrame() != nullptr && GetPage() != nullptr && GetDockSiteFrame() != nullptr &&
           pClass != nullptr && pClass->IsDerivedFrom(RUNTIME_CLASS(CKivPOutlookBar));
}

CKivPBaseTabbedBar* CKivPOutlookBarDockingPane::FormFloatingGroup() {
    if (!GathersDroppedPanes()) return nullptr;
    CFrameWnd* pDockSite = GetDockSiteFrame();
    CWnd* pOldFrame = GetParentMiniFrame();
    CString strLabel;
    GetWindowText(strLabel);
    CRect rectFrame;
    pOldFrame->GetWindowRect(rectFrame);
    auto* pBar = static_cast<CKivPOutlookBar*>(GetTabbedControlBarRTC()->CreateObject());
    if (pBar == nullptr) return nullptr;
    pBar->m_bAutoDestroy = TRUE;  // made here: it deletes itself with its window
    const DWORD dwStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_ALIGN_LEFT;
    if (!pBar->CKivPBaseTabbedBar::Create(strLabel, pDockSite, CRect(CPoint(0, 0), rectFrame.Size()), TRUE,
                                          static_cast<UINT>(-1), dwStyle, 0x20, m_dwLibraryStyle | KIVP_CBRS_FLOAT)) {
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
    // This pane is its first page; the frame it leaves goes once empty.
    if (AttachToTabWnd(pBar, KIVP_DM_RECT, TRUE) == nullptr) {
        pFrame->DestroyWindow();
        return nullptr;
    }
    pFrame->OnBarFloated(KIVP_DM_RECT);
    pBar->ShowWindow(SW_SHOWNOACTIVATE);
    pFrame->ShowWindow(SW_SHOWNA);
    pFrame->RecalcLayout();
    return pBar;
}

CKivPBaseControlBar* CKivPOutlookBarDockingPane::MoveByMouse(BOOL& bDocked) {
    bDocked = FALSE;
    // Ctrl held keeps any bar floating.
    if (::GetKeyState(VK_CONTROL) & 0x8000) return nullptr;
    CKivPOutlookBarPane* pPage = GetPage();
    if (pPage == nullptr) return CKivPDockingCBWrapper::MoveByMouse(bDocked);
    CPoint pt;
    ::GetCursorPos(&pt);
    bDocked = HandPageTo(pPage->OutlookBarFromPoint(pt));
    return nullptr;  // docked or not, nothing of this pane moves on
}

BOOL CKivPOutlookBarDockingPane::DockToRecentPos() {
    CKivPOutlookBarPane* pPage = GetPage();
    if (pPage == nullptr) return CKivPDockingCBWrapper::DockToRecentPos();
    return HandPageTo(pPage->GetOriginOutlookBar());
}

BOOL CKivPOutlookBarDockingPane::Dock(CKivPDockBar* pDockBar, LPCRECT lpRect, int nDockMethod) {
    if (GetPage() == nullptr) return CKivPDockingCBWrapper::Dock(pDockBar, lpRect, nDockMethod);
    // No dock bar of a frame takes a page: only its outlook bar, on a double
    // click.
    return nDockMethod == KIVP_DM_DBL_CLICK ? DockToRecentPos() : FALSE;
}
