// The tabbed bar's mechanics: adding, detaching and removing tabs, the
// caption that follows the active tab, double-clicking it back, auto-hide
// of its tabs, and its stored state.
#include "KivPBaseTabbedBar.h"

#include <vector>

#include "KivPAutoHideToolBar.h"
#include "KivPBarGlobals.h"
#include "KivPBaseTabWnd.h"
#include "KivPLibrary.h"
#include "KivPMiniFrameWnd.h"
#include "KivPMultiMiniFrameWnd.h"
#include "KivPSlider.h"
#include "KivPTabbedBarHook.h"
#include "KivPTabbedBarRecord.h"
#include "KivPWndContainerSite.h"

IMPLEMENT_DYNAMIC(CKivPBaseTabbedBar, CKivPDockingControlBar)

BEGIN_MESSAGE_MAP(CKivPBaseTabbedBar, CKivPDockingControlBar)
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_NCDESTROY()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_GETICON, OnGetIcon)
ON_MESSAGE(KIVP_WM_DESTROY_EMPTY_TABBED_BAR, OnDestroyWhenEmpty)
ON_REGISTERED_MESSAGE(KIVM_ONCHANGE_ACTIVE_TAB, OnChangeActiveTab)
END_MESSAGE_MAP()

CKivPBaseTabbedBar::CKivPBaseTabbedBar(BOOL bAutoDestroy) : m_bAutoDestroy(bAutoDestroy) {
    m_dwEnabledAlignment = CBRS_ALIGN_ANY;
    KivPInstallTabbedBarHook();
}

CKivPBaseTabbedBar::~CKivPBaseTabbedBar() { delete m_pTabWnd; }

CWnd* CKivPBaseTabbedBar::GetUnderlinedWindow() const { return m_pTabWnd; }

int CKivPBaseTabbedBar::GetTabsNum() const {
    return m_pTabWnd != nullptr && m_pTabWnd->GetSafeHwnd() != nullptr ? m_pTabWnd->GetTabsNum() : 0;
}

int CKivPBaseTabbedBar::GetVisibleTabsNum() const {
    return m_pTabWnd != nullptr && m_pTabWnd->GetSafeHwnd() != nullptr ? m_pTabWnd->GetVisibleTabsNum() : 0;
}

BOOL CKivPBaseTabbedBar::GetTabAreaOption() const {
    return m_pTabWnd != nullptr ? m_pTabWnd->GetTabAreaOption() : FALSE;
}

int CKivPBaseTabbedBar::FindTabOf(CWnd* pBar) const {
    if (m_pTabWnd == nullptr || m_pTabWnd->GetSafeHwnd() == nullptr || pBar == nullptr) return -1;
    return m_pTabWnd->GetTabFromHwnd(pBar->GetSafeHwnd());
}

// ---- Tabs

BOOL CKivPBaseTabbedBar::AddTab(CWnd* pNewBar, BOOL bVisible, BOOL bSetActive, BOOL bDetachable) {
    if (pNewBar == nullptr || pNewBar == this || m_pTabWnd == nullptr || m_pTabWnd->GetSafeHwnd() == nullptr)
        return FALSE;
    if (pNewBar->IsKindOf(RUNTIME_CLASS(CKivPBaseTabbedBar))) {
        // Another tabbed bar gives all its tabs, in order, and goes.
        auto* pOther = static_cast<CKivPBaseTabbedBar*>(pNewBar);
        CKivPBaseTabWnd* pOtherTabs = pOther->GetUnderlyingTabWnd();
        if (pOtherTabs == nullptr) return FALSE;
        const int nTabs = pOtherTabs->GetTabsNum();
        struct Moved {
            CWnd* pWnd;
            BOOL bVisible, bDetachable;
        };
        std::vector<Moved> moved;
        for (int i = 0; i < nTabs; i++)
            moved.push_back({pOtherTabs->GetTabWnd(i), pOtherTabs->IsTabVisible(i), pOtherTabs->IsTabDetachable(i)});
        pOtherTabs->RemoveAllTabs();
        for (const Moved& m : moved) {
            if (m.pWnd == nullptr) continue;
            if (m.pWnd->IsKindOf(RUNTIME_CLASS(CKivPDockingControlBar)))
                static_cast<CKivPDockingControlBar*>(m.pWnd)->EnableGripper(FALSE);
            AddTab(m.pWnd, m.bVisible, FALSE, m.bDetachable);
            if (m.pWnd->IsKindOf(RUNTIME_CLASS(CKivPDockingControlBar)))
                static_cast<CKivPDockingControlBar*>(m.pWnd)->TakeRecentPlacesOf(pOther, false);
            else if (m.pWnd->IsKindOf(RUNTIME_CLASS(CKivPControlBar)))
                static_cast<CKivPControlBar*>(m.pWnd)->GetRecentDockInfo() = pOther->GetRecentDockInfo();
        }
        pOther->UndockControlBar(TRUE);
        pOther->DestroyWindow();
        return FALSE;
    }
    if (pNewBar->IsKindOf(RUNTIME_CLASS(CKivPControlBar))) {
        auto* pBar = static_cast<CKivPControlBar*>(pNewBar);
        if (pBar->GetParent() != m_pTabWnd) pBar->ChangeParent(m_pTabWnd, KIVP_DM_RECT);
        if (pBar->IsKindOf(RUNTIME_CLASS(CKivPDockingControlBar))) pBar->EnableGripper(FALSE);
    } else if (pNewBar->GetParent() != m_pTabWnd) {
        pNewBar->SetParent(m_pTabWnd);
    }
    CString strLabel;
    pNewBar->GetWindowText(strLabel);
    m_pTabWnd->AddTab(pNewBar, strLabel, (UINT)-1, bDetachable);
    const int iTab = m_pTabWnd->GetTabsNum() - 1;
    if (HICON hIcon = reinterpret_cast<HICON>(pNewBar->SendMessage(WM_GETICON, FALSE, 0)))
        m_pTabWnd->SetTabHicon(iTab, hIcon);
    // A plain window is held by a docking wrapper that can float.
    CWnd* pHeld = m_pTabWnd->GetTabWnd(iTab);
    m_pTabWnd->SetTabDetachable(iTab, bDetachable && pHeld != nullptr &&
                                          pHeld->IsKindOf(RUNTIME_CLASS(CKivPDockingControlBar)));
    if (!bVisible) m_pTabWnd->ShowTab(iTab, FALSE, TRUE, FALSE);
    else if (bSetActive) m_pTabWnd->SetActiveTab(iTab);
    return TRUE;
}

BOOL CKivPBaseTabbedBar::DetachControlBar(CWnd* pBar, int nTabNum, int nDockMethod, BOOL bHide) {
    if (pBar == nullptr || m_pTabWnd == nullptr) return FALSE;
    if (nTabNum < 0) nTabNum = FindTabOf(pBar);
    if (nTabNum < 0) return FALSE;
    CString strText;
    pBar->GetWindowText(strText);
    if (strText.IsEmpty()) {
        m_pTabWnd->GetTabLabel(nTabNum, strText);
        pBar->SetWindowText(strText);
    }
    // Where the page lies, for a page that never floated (it floats there).
    CRect rectPage;
    pBar->GetWindowRect(rectPage);
    m_pTabWnd->RemoveTab(nTabNum, TRUE);
    // The tab window's drag ends with the tab.
    if (nDockMethod == KIVP_DM_MOUSE) m_pTabWnd->SendMessage(WM_LBUTTONUP, 0, 0);
    if (pBar->IsKindOf(RUNTIME_CLASS(CKivPDockingControlBar))) {
        auto* pDockingBar = static_cast<CKivPDockingControlBar*>(pBar);
        pDockingBar->EnableGripper(TRUE);
        pDockingBar->ReplaceTabbedBar(this);
    }
    if (!pBar->IsKindOf(RUNTIME_CLASS(CKivPControlBar))) return FALSE;
    auto* pControlBar = static_cast<CKivPControlBar*>(pBar);
    // A page double-clicked after it left a floating frame of several
    // panes goes back into that frame, at its place there, while the frame
    // holds panes (a frame of its own would lie over that one).
    if (nDockMethod == KIVP_DM_DBL_CLICK && !bHide && pBar->IsKindOf(RUNTIME_CLASS(CKivPDockingControlBar))) {
        auto* pPane = static_cast<CKivPDockingControlBar*>(pBar);
        CKivPMultiMiniFrameWnd* pFrame = (pPane->GetBarStyle() & CBRS_FLOAT_MULTI) != 0 ? pPane->GetRecentMultiMiniFrame()
                                                                                        : nullptr;
        if (pFrame != nullptr && pFrame->GetControlBarCount() > 0 && pFrame->CanAcceptBar(pPane)) {
            pPane->OnBeforeDockRequest();
            pFrame->DockBarToRecentPlace(pPane);
            if (pPane->GetParentMiniFrame() == pFrame) {
                if (!pPane->IsWindowVisible()) pPane->ShowWindow(SW_SHOWNOACTIVATE);
                pPane->SetRecentTabbedBar(this, nTabNum);
                return TRUE;
            }
        }
    }
    CRect rectFloat = pControlBar->GetFloatRectToUse();
    if (rectFloat.IsRectEmpty()) rectFloat = CRect(rectPage.TopLeft(), rectPage.TopLeft());
    if (!pControlBar->FloatControlBar(rectFloat, nDockMethod, !bHide)) {
        // No mini frame: the pane stays with the frame, hidden.
        pControlBar->ShowWindow(SW_HIDE);
        return TRUE;
    }
    // It left the tab window hidden: in its own frame it shows, unless
    // asked to stay hidden.
    if (!bHide && !pControlBar->IsWindowVisible()) pControlBar->ShowWindow(SW_SHOWNOACTIVATE);
    // Its frame is told that it shows: a frame of several panes names its
    // pane only while it is the one shown, and the drag that goes on would
    // carry an empty caption until the drop.
    if (!bHide)
        if (auto* pFrame = DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, pControlBar->GetParentMiniFrame()))
            pFrame->OnShowControlBar(pControlBar, TRUE);
    if (pBar->IsKindOf(RUNTIME_CLASS(CKivPDockingControlBar))) {
        auto* pDockingBar = static_cast<CKivPDockingControlBar*>(pBar);
        pDockingBar->SetRecentTabbedBar(this, nTabNum);
        // Docked in a group, the node that holds this tabbed bar there.
        if (GetTabsNum() > 0) pDockingBar->StoreTabbedBarPlace(this);
    }
    return TRUE;
}

BOOL CKivPBaseTabbedBar::FloatTab(CWnd* pBar, BOOL bHide) {
    const int iTab = FindTabOf(pBar);
    if (iTab < 0 || m_pTabWnd == nullptr) return FALSE;
    return m_pTabWnd->DetachTab(0, iTab, bHide);
}

BOOL CKivPBaseTabbedBar::RemoveControlBar(CWnd* pBar) {
    const int iTab = FindTabOf(pBar);
    if (iTab < 0) return FALSE;
    m_pTabWnd->RemoveTab(iTab, TRUE);
    // A pane that stays alive leaves the tab window, which may go now.
    const BOOL bBarGoing = pBar->IsKindOf(RUNTIME_CLASS(CKivPDockingControlBar)) &&
                           static_cast<CKivPDockingControlBar*>(pBar)->IsBeingDestroyed();
    if (!bBarGoing && ::IsWindow(pBar->GetSafeHwnd()) && pBar->GetParent() == m_pTabWnd) {
        pBar->ShowWindow(SW_HIDE);
        CWnd* pSite = GetDockSiteFrame();
        if (pSite == nullptr) pSite = GetParent();
        pBar->SetParent(pSite);
    }
    if (GetTabsNum() > 0) return TRUE;
    if (!CanDestroyWhenEmpty()) {
        ShowWindow(SW_HIDE);
        return TRUE;
    }
    if (bBarGoing || IsBeingDestroyed()) {
        // Not while a window inside it is going: later.
        if (!IsBeingDestroyed()) PostMessage(KIVP_WM_DESTROY_EMPTY_TABBED_BAR);
        return TRUE;
    }
    DestroyWhenEmpty();
    return TRUE;
}

void CKivPBaseTabbedBar::DestroyWhenEmpty() {
    if (GetTabsNum() > 0 || !::IsWindow(m_hWnd)) return;
    if (CWnd* pMiniFrame = GetParentMiniFrame()) {
        if (pMiniFrame->IsKindOf(RUNTIME_CLASS(CKivPMiniFrameWnd)))
            static_cast<CKivPMiniFrameWnd*>(pMiniFrame)->RemoveControlBar(this);
    } else {
        UndockControlBar(FALSE);
    }
    DestroyWindow();
}

LRESULT CKivPBaseTabbedBar::OnDestroyWhenEmpty(WPARAM, LPARAM) {
    if (CanDestroyWhenEmpty()) DestroyWhenEmpty();
    return 0;
}

BOOL CKivPBaseTabbedBar::ShowTab(CWnd* pBar, BOOL bShow, BOOL bDelay, BOOL bActivate) {
    const int iTab = FindTabOf(pBar);
    if (iTab < 0) return FALSE;
    m_pTabWnd->ShowTab(iTab, bShow, !bDelay, bActivate);
    // Showing a tab shows its group; hiding the last one hides it. A group
    // closed as a whole (its floating frame's close button) stays closed
    // while tabs are hidden in it, whatever the others show.
    const BOOL bAny = GetVisibleTabsNum() > 0;
    const BOOL bShown = (GetStyle() & WS_VISIBLE) != 0;
    if (bShow ? (bAny && !bShown) : (!bAny && bShown)) CKivPDockingControlBar::ShowControlBar(bAny, bDelay, FALSE);
    return TRUE;
}

CWnd* CKivPBaseTabbedBar::FindBarByID(UINT uBarID) const {
    for (int i = 0; i < GetTabsNum(); i++) {
        CWnd* pWnd = m_pTabWnd->GetTabWnd(i);
        if (pWnd != nullptr && static_cast<UINT>(pWnd->GetDlgCtrlID()) == uBarID) return pWnd;
    }
    return nullptr;
}

CWnd* CKivPBaseTabbedBar::GetTabWnd(int nIndex, BOOL bWrapped) const {
    if (m_pTabWnd == nullptr) return nullptr;
    return bWrapped ? m_pTabWnd->GetTabWndNoWrapper(nIndex) : m_pTabWnd->GetTabWnd(nIndex);
}

CWnd* CKivPBaseTabbedBar::GetFirstVisibleTab(int& iTabNum) const {
    iTabNum = -1;
    return m_pTabWnd != nullptr ? m_pTabWnd->GetFirstVisibleTab(iTabNum) : nullptr;
}

void CKivPBaseTabbedBar::ApplyRestoredTabInfo(BOOL bUseTabIndexes) {
    if (m_pTabWnd != nullptr) m_pTabWnd->ApplyRestoredTabInfo(bUseTabIndexes);
}

void CKivPBaseTabbedBar::SerializeTabWindow(CArchive& ar) {
    if (m_pTabWnd != nullptr) m_pTabWnd->Serialize(ar);
}

void CKivPBaseTabbedBar::SaveTabIDs(CArchive& ar) {
    if (!ar.IsStoring()) return;
    const int nTabs = GetTabsNum();
    if (nTabs <= 0) return;
    ar << nTabs;
    for (int i = 0; i < nTabs; i++) {
        CWnd* pWnd = m_pTabWnd->GetTabWnd(i);
        ar << static_cast<int>(pWnd != nullptr ? pWnd->GetDlgCtrlID() : 0);
    }
}

CKivPDockingControlBar* CKivPBaseTabbedBar::TakeOutTab(int iTab) {
    CWnd* pWnd = m_pTabWnd->GetTabWnd(iTab);
    if (pWnd == nullptr || !m_pTabWnd->IsTabVisible(iTab) || !m_pTabWnd->IsTabDetachable(iTab) ||
        !pWnd->IsKindOf(RUNTIME_CLASS(CKivPDockingControlBar)))
        return nullptr;
    auto* pBar = static_cast<CKivPDockingControlBar*>(pWnd);
    m_pTabWnd->RemoveTab(iTab, FALSE);
    pBar->EnableGripper(TRUE);
    pBar->ReplaceTabbedBar(this);
    return pBar;
}

// ---- The caption follows the active tab

void CKivPBaseTabbedBar::FollowActiveTab() {
    if (m_pTabWnd == nullptr || m_pTabWnd->GetSafeHwnd() == nullptr) return;
    const int iActive = m_pTabWnd->GetActiveTab();
    if (m_bCaptionFollowsActiveTab && iActive >= 0) {
        CString strLabel, strOld;
        m_pTabWnd->GetTabLabel(iActive, strLabel);
        GetWindowText(strOld);
        if (strLabel != strOld) SetWindowText(strLabel);
    }
    if (CWnd* pMiniFrame = GetParentMiniFrame()) pMiniFrame->SendMessage(WM_NCPAINT);
    else SendMessage(WM_NCPAINT);
}

LRESULT CKivPBaseTabbedBar::OnChangeActiveTab(WPARAM wParam, LPARAM) {
    FollowActiveTab();
    OnActiveTabChanged(static_cast<int>(wParam));
    return 0;
}

// ---- Overrides of the docking pane

BOOL CKivPBaseTabbedBar::CanFloat() const { return CKivPDockingControlBar::CanFloat(); }

BOOL CKivPBaseTabbedBar::Dock(CKivPDockBar* pDockBar, LPCRECT lpRect, int nDockMethod) {
    if (nDockMethod != KIVP_DM_DBL_CLICK || m_pTabWnd == nullptr)
        return CKivPDockingControlBar::Dock(pDockBar, lpRect, nDockMethod);
    // The tabbed bar itself has a place of the other state: it goes there.
    const BOOL bFloating = GetParentMiniFrame() != nullptr;
    const BOOL bOwnPlace = bFloating ? GetRecentSlider() != nullptr : TRUE;
    if (bOwnPlace) return CKivPDockingControlBar::Dock(pDockBar, lpRect, nDockMethod);
    // Else each pane goes back to its own place.
    ShowWindow(SW_HIDE);
    for (int i = GetTabsNum() - 1; i >= 0; i--) {
        if (CKivPDockingControlBar* pBar = TakeOutTab(i)) pBar->DockToRecentPos();
    }
    if (GetTabsNum() == 0) {
        DestroyWhenEmpty();
        return FALSE;
    }
    if (GetVisibleTabsNum() == 0) return TRUE;
    if (m_pTabWnd->GetActiveTab() < 0) {
        int iFirst = -1;
        m_pTabWnd->GetFirstVisibleTab(iFirst);
        if (iFirst >= 0) m_pTabWnd->SetActiveTab(iFirst);
    }
    m_pTabWnd->RecalcLayout();
    ShowWindow(SW_SHOWNOACTIVATE);
    return CKivPDockingControlBar::Dock(pDockBar, lpRect, nDockMethod);
}

std::vector<int> CKivPBaseTabbedBar::GetTabBarIDs() const {
    std::vector<int> ids;
    if (m_pTabWnd == nullptr) return ids;
    for (int i = 0; i < GetTabsNum(); i++) {
        CWnd* pWnd = m_pTabWnd->GetTabWnd(i);
        if (pWnd != nullptr && pWnd->GetSafeHwnd() != nullptr) ids.push_back(pWnd->GetDlgCtrlID());
    }
    return ids;
}

// ---- The tabbed bar's record in a saved layout

namespace {

bool DescribeTabbedBar(KivPContainerBar& bar, KivPTabbedBarLayoutSaved& saved) {
    auto* pBar = dynamic_cast<CKivPBaseTabbedBar*>(&bar);
    if (pBar == nullptr || pBar->GetSafeHwnd() == nullptr || pBar->m_pTabWnd == nullptr) return false;
    saved.className = pBar->GetRuntimeClass()->m_lpszClassName;
    saved.dwAlignment = pBar->GetCurrentAlignment() & CBRS_ALIGN_ANY;
    if (saved.dwAlignment != CBRS_ALIGN_LEFT && saved.dwAlignment != CBRS_ALIGN_TOP &&
        saved.dwAlignment != CBRS_ALIGN_RIGHT && saved.dwAlignment != CBRS_ALIGN_BOTTOM)
        saved.dwAlignment = CBRS_ALIGN_LEFT;
    saved.dwEnabledAlignment = pBar->GetEnabledAlignment() & CBRS_ALIGN_ANY;
    saved.dwLibraryStyle = pBar->GetLibraryStyle();
    pBar->GetWindowText(saved.caption);
    CRect rect;
    pBar->GetWindowRect(rect);
    if (CWnd* pParent = pBar->GetParent()) pParent->ScreenToClient(rect);
    saved.rect = KivPRc{rect.left, rect.top, rect.right, rect.bottom};
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        pBar->m_pTabWnd->Serialize(ar);
        ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    KivPLoadTabState(ar, saved.tabs);
    ar.Close();
    return true;
}

KivPContainerBar* CreateTabbedBar(const KivPTabbedBarLayoutSaved& saved, KivPContainerSite* pSite) {
    auto* pWndSite = dynamic_cast<CKivPWndContainerSite*>(pSite);
    CWnd* pParent = pWndSite != nullptr ? pWndSite->GetWnd() : nullptr;
    CRuntimeClass* pClass = CRuntimeClass::FromName(saved.className.c_str());
    if (pParent == nullptr || pParent->GetSafeHwnd() == nullptr || pClass == nullptr ||
        !pClass->IsDerivedFrom(RUNTIME_CLASS(CKivPBaseTabbedBar)))
        return nullptr;
    CObject* pObject = pClass->CreateObject();
    if (pObject == nullptr) return nullptr;
    auto* pBar = static_cast<CKivPBaseTabbedBar*>(pObject);
    pBar->m_bAutoDestroy = TRUE;
    const DWORD dwStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | saved.dwAlignment;
    const CRect rect = saved.rect.IsEmpty() ? CRect(0, 0, 180, 140)
                                            : CRect(saved.rect.left, saved.rect.top, saved.rect.right, saved.rect.bottom);
    if (!pBar->Create(saved.caption, pParent, rect, TRUE, static_cast<UINT>(-1), dwStyle, 0x20,
                      saved.dwLibraryStyle & (KIVP_CBRS_FLOAT | KIVP_CBRS_RESIZE | KIVP_CBRS_CLOSE |
                                              KIVP_CBRS_AUTOHIDE))) {
        delete pBar;
        return nullptr;
    }
    // In a floating frame the frame that owns it is the dock site.
    CWnd* pDockSite = pParent;
    if (auto* pMiniFrame = DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, pParent))
        if (pMiniFrame->m_hDockSite != nullptr) pDockSite = CWnd::FromHandle(pMiniFrame->m_hDockSite);
    pBar->m_pDockSite = DYNAMIC_DOWNCAST(CFrameWnd, pDockSite);
    pBar->EnableDocking(saved.dwEnabledAlignment != 0 ? saved.dwEnabledAlignment : CBRS_ALIGN_ANY);
    pBar->SetBarAlignment(saved.dwAlignment);
    if (pBar->m_pTabWnd != nullptr) pBar->m_pTabWnd->SetRestoredState(saved.tabs);
    return pBar;
}

struct TabbedBarLayoutInstaller {
    TabbedBarLayoutInstaller() {
        KivPGetTabbedBarLayoutMaker().pfnDescribe = DescribeTabbedBar;
        KivPGetTabbedBarLayoutMaker().pfnCreate = CreateTabbedBar;
        KivPUseTabbedBarLayoutCodec();
    }
};
TabbedBarLayoutInstaller g_tabbedBarLayoutInstaller;

}  // namespace

// A tabbed bar made at run time has no id of its own (-1): it keeps no
// registry key (its place is in the layout's groups); its panes keep theirs.
BOOL CKivPBaseTabbedBar::LoadState(LPCTSTR lpszProfileName, int nIndex, UINT uiID) {
    m_arTabIDsBeforeLoad.RemoveAll();
    for (int i = 0; i < GetTabsNum(); i++) {
        CWnd* pWnd = m_pTabWnd->GetTabWnd(i);
        m_arTabIDsBeforeLoad.Add(pWnd != nullptr ? static_cast<UINT>(pWnd->GetDlgCtrlID()) : 0);
    }
    if (uiID != (UINT)-1 || GetDlgCtrlID() != -1) CKivPDockingControlBar::LoadState(lpszProfileName, nIndex, uiID);
    for (int i = 0; i < GetTabsNum(); i++) {
        CWnd* pWnd = m_pTabWnd->GetTabWnd(i);
        if (pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CKivPBaseControlBar)))
            static_cast<CKivPBaseControlBar*>(pWnd)->LoadState(lpszProfileName, nIndex, uiID);
    }
    return TRUE;
}

BOOL CKivPBaseTabbedBar::SaveState(LPCTSTR lpszProfileName, int nIndex, UINT uiID) {
    if ((uiID != (UINT)-1 || GetDlgCtrlID() != -1) && !CKivPDockingControlBar::SaveState(lpszProfileName, nIndex, uiID))
        return FALSE;
    for (int i = 0; i < GetTabsNum(); i++) {
        CWnd* pWnd = m_pTabWnd->GetTabWnd(i);
        if (pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CKivPBaseControlBar)) &&
            !static_cast<CKivPBaseControlBar*>(pWnd)->SaveState(lpszProfileName, nIndex, uiID))
            return FALSE;
    }
    return TRUE;
}

void CKivPBaseTabbedBar::Serialize(CArchive& ar) {
    CKivPDockingControlBar::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<int>(m_bAutoDestroy ? 1 : 0);
    } else {
        int nAutoDestroy = 0;
        ar >> nAutoDestroy;
        m_bAutoDestroy = nAutoDestroy != 0;
    }
}

void CKivPBaseTabbedBar::StoreRecentDockInfo() {
    CKivPDockingControlBar::StoreRecentDockInfo();
    // Each pane remembers the tabbed bar's place as its own docked place.
    for (int i = 0; i < GetTabsNum(); i++) {
        CWnd* pWnd = m_pTabWnd->GetTabWnd(i);
        if (pWnd == nullptr || !pWnd->IsKindOf(RUNTIME_CLASS(CKivPDockingControlBar))) continue;
        auto* pBar = static_cast<CKivPDockingControlBar*>(pWnd);
        pBar->TakeRecentPlaceOf(this, true, false);
        pBar->GetRecentDockInfo().m_dwRecentAlignmentToFrame = GetRecentDockInfo().m_dwRecentAlignmentToFrame;
    }
}

void CKivPBaseTabbedBar::UpdateStoredRect() {
    CKivPDockingControlBar::UpdateStoredRect();
    if (m_pTabWnd != nullptr && m_pTabWnd->GetSafeHwnd() != nullptr) m_pTabWnd->RecalcLayout();
}

BOOL CKivPBaseTabbedBar::FloatControlBar(CRect rectFloat, int nDockMethod, bool bShow) {
    if (!CKivPDockingControlBar::FloatControlBar(rectFloat, nDockMethod, bShow)) return FALSE;
    // The mini frame shows the active pane's icon.
    if (CWnd* pMiniFrame = GetParentMiniFrame()) {
        if (CWnd* pActive = m_pTabWnd != nullptr ? m_pTabWnd->GetActiveWnd() : nullptr) {
            if (HICON hIcon = reinterpret_cast<HICON>(pActive->SendMessage(WM_GETICON, FALSE, 0)))
                pMiniFrame->SendMessage(WM_SETICON, FALSE, reinterpret_cast<LPARAM>(hIcon));
        }
    }
    return TRUE;
}

CKivPAutoHideToolBar* CKivPBaseTabbedBar::SetAutoHideMode(BOOL bMode, DWORD dwAlignment,
                                                          CKivPAutoHideToolBar* pCurrAutoHideBar, BOOL bUseTimer) {
    if (!bMode || m_pTabWnd == nullptr)
        return CKivPDockingControlBar::SetAutoHideMode(bMode, dwAlignment, pCurrAutoHideBar, bUseTimer);
    // Each pane of the tabs is pinned on its own, side by side on the
    // strip as one group; panes that cannot leave keep the tabbed bar.
    const int iActive = m_pTabWnd->GetActiveTab();
    CWnd* pActiveWnd = m_pTabWnd->GetTabWnd(iActive);
    CWnd* pSite = GetDockSiteFrame();
    if (pSite == nullptr) pSite = GetParent();
    ShowWindow(SW_HIDE);
    // Taken out from the last (the indices of those before stay), then
    // pinned from the first: the buttons lie on the strip in the tabs'
    // order, and the group comes back from there in that order.
    std::vector<CKivPDockingControlBar*> taken;
    for (int i = GetTabsNum() - 1; i >= 0; i--) {
        CKivPDockingControlBar* pBar = TakeOutTab(i);
        if (pBar == nullptr) continue;
        pBar->ShowWindow(SW_HIDE);
        pBar->SetParent(pSite);
        pBar->SetBarAlignment(dwAlignment);
        // Its way back: this tabbed bar's place.
        pBar->GetRecentDockInfo().m_dwRecentAlignmentToFrame = dwAlignment;
        taken.insert(taken.begin(), pBar);
    }
    std::vector<CKivPDockingControlBar*> pinned;
    std::vector<CKivPAutoHideToolBar*> toolBars;
    for (CKivPDockingControlBar* pBar : taken) {
        if (CKivPAutoHideToolBar* pToolBar = pBar->SetAutoHideMode(TRUE, dwAlignment, nullptr, bUseTimer)) {
            pinned.push_back(pBar);
            toolBars.push_back(pToolBar);
        }
    }
    // The group marks: first and last on the strip, the active pane's bar.
    for (size_t k = 0; k < toolBars.size(); k++) {
        toolBars[k]->m_bFirstInGroup = k == 0;
        toolBars[k]->m_bLastInGroup = k + 1 == toolBars.size();
        toolBars[k]->m_bActiveInGroup = pinned[k] == pActiveWnd || (pActiveWnd == nullptr && k == 0);
    }
    if (!toolBars.empty()) {
        CKivPAutoHideToolBar* pActiveBar = toolBars.front();
        for (size_t k = 0; k < toolBars.size(); k++)
            if (toolBars[k]->m_bActiveInGroup) pActiveBar = toolBars[k];
        pActiveBar->SetActiveInGroup(TRUE);
    }
    if (GetTabsNum() > 0) {
        if (GetVisibleTabsNum() > 0) ShowWindow(SW_SHOWNOACTIVATE);
        AdjustDockingLayout();
    } else {
        DestroyWhenEmpty();
    }
    return toolBars.empty() ? nullptr : toolBars.back();
}

// ---- Handlers

void CKivPBaseTabbedBar::OnSize(UINT nType, int cx, int cy) {
    CKivPDockingControlBar::OnSize(nType, cx, cy);
    if (m_pTabWnd != nullptr && m_pTabWnd->GetSafeHwnd() != nullptr) {
        CRect rect;
        GetClientRect(rect);
        m_pTabWnd->SetWindowPos(nullptr, 0, 0, rect.Width(), rect.Height(),
                                SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
}

void CKivPBaseTabbedBar::OnSetFocus(CWnd*) {
    if (m_pTabWnd != nullptr && m_pTabWnd->GetSafeHwnd() != nullptr) m_pTabWnd->SetFocus();
}

void CKivPBaseTabbedBar::OnNcDestroy() {
    // The tab window's own handler may be what emptied the bar (a tab
    // dragged off, a page's close): its object goes once that has returned.
    AfxDeleteWhenUnwound(m_pTabWnd);
    m_pTabWnd = nullptr;
    // Detaches the window; PostNcDestroy then deletes a library-made bar.
    CWnd::OnNcDestroy();
}

void CKivPBaseTabbedBar::PostNcDestroy() {
    if (m_bAutoDestroy) AfxDeleteWhenUnwound(this);
}

BOOL CKivPBaseTabbedBar::OnEraseBkgnd(CDC*) { return TRUE; }

LRESULT CKivPBaseTabbedBar::OnGetIcon(WPARAM wParam, LPARAM lParam) {
    if (LRESULT lOwn = Default()) return lOwn;
    CWnd* pActive = m_pTabWnd != nullptr && m_pTabWnd->GetSafeHwnd() != nullptr ? m_pTabWnd->GetActiveWnd() : nullptr;
    return pActive != nullptr ? pActive->SendMessage(WM_GETICON, wParam, lParam) : 0;
}
