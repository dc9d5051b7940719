// The dock manager's saved layout (the registry value
// "DockingCBAndSliders") and auto-hide placement.
#include "KivPDockManager.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "KivPAutoHideButton.h"
#include "KivPAutoHideDockBar.h"
#include "KivPAutoHideToolBar.h"
#include "KivPBarContainerManager.h"
#include "KivPBaseTabWnd.h"
#include "KivPBaseTabbedBar.h"
#include "KivPMultiMiniFrameWnd.h"
#include "KivPBarGlobals.h"
#include "KivPDockBar.h"
#include "KivPDockLayoutArchive.h"
#include "KivPDockUtils.h"
#include "KivPDockingControlBar.h"
#include "KivPMiniFrameWnd.h"
#include "KivPRegistry.h"
#include "KivPSlider.h"

namespace {

const char kLayoutValue[] = "DockingCBAndSliders";

CString DockManagerKey(LPCTSTR lpszProfileName, UINT uiID) {
    return KivPBarStateKey("", lpszProfileName, "KivPDockManager", static_cast<int>(uiID), -1);
}


CKivPSlider* AsGroupSlider(CObject* p) {
    auto* pSlider = DYNAMIC_DOWNCAST(CKivPSlider, p);
    if (pSlider == nullptr || !pSlider->IsDefault() || pSlider->GetContainerManager() == nullptr) return nullptr;
    return pSlider->GetSafeHwnd() != nullptr ? pSlider : nullptr;
}

// The panes that keep a registry state of their own beside the layout:
// those of the frame's groups, the auto-hidden ones, and those the frame
// lays out directly.
std::vector<CKivPBaseControlBar*> BarsWithOwnState(const CKivPDockManager& manager) {
    std::vector<CKivPBaseControlBar*> bars;
    auto add = [&bars](CKivPBaseControlBar* pBar) {
        if (pBar != nullptr && pBar->GetSafeHwnd() != nullptr &&
            std::find(bars.begin(), bars.end(), pBar) == bars.end())
            bars.push_back(pBar);
    };
    auto addGroup = [&add](CObject* p) {
        auto* pSlider = DYNAMIC_DOWNCAST(CKivPSlider, p);
        if (pSlider == nullptr || pSlider->GetSafeHwnd() == nullptr || pSlider->GetContainerManager() == nullptr)
            return false;
        for (KivPContainerBar* pBar : pSlider->GetContainerManager()->GetBars())
            add(dynamic_cast<CKivPBaseControlBar*>(pBar));
        return true;
    };
    for (POSITION pos = manager.GetBarList().GetHeadPosition(); pos != nullptr;) {
        CObject* p = manager.GetBarList().GetNext(pos);
        if (AsGroupSlider(p) != nullptr) {
            addGroup(p);
            continue;
        }
        if (auto* pPane = DYNAMIC_DOWNCAST(CKivPDockingControlBar, p)) add(pPane);
    }
    for (POSITION pos = manager.GetAutoHideBars().GetHeadPosition(); pos != nullptr;)
        addGroup(manager.GetAutoHideBars().GetNext(pos));
    return bars;
}

// The id a pane is stored under: its own, or -1 and the first tab's id
// for a tabbed bar made at run time.
void WritePaneEntry(CArchive& ar, KivPContainerBar* pBar) {
    const int nID = pBar->GetContainerBarID();
    ar << 1 << nID;
    if (nID == -1) {
        const std::vector<int> tabs = pBar->GetTabBarIDs();
        ar << (tabs.empty() ? 0 : tabs.front());
    }
}

}  // namespace

// Every mini frame of this frame: those it was told of and those of the
// library-wide list whose dock site it is.
static std::vector<CKivPMiniFrameWnd*> FramesOf(const CKivPDockManager& manager) {
    std::vector<CKivPMiniFrameWnd*> frames;
    const CObList& told = manager.GetMiniFrames();
    for (POSITION pos = told.GetHeadPosition(); pos != nullptr;)
        if (auto* p = DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, told.GetNext(pos))) frames.push_back(p);
    for (HWND hWnd : CKivPMiniFrameWnd::GetFrames()) {
        auto* p = DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, CWnd::FromHandlePermanent(hWnd));
        if (p == nullptr || manager.GetDockSite() == nullptr || p->m_hDockSite != manager.GetDockSite()->m_hWnd)
            continue;
        if (std::find(frames.begin(), frames.end(), p) == frames.end()) frames.push_back(p);
    }
    return frames;
}

// ---- Auto-hide

CKivPAutoHideToolBar* CKivPDockManager::AutoHideBar(CKivPDockingControlBar* pBar,
                                                    CKivPAutoHideToolBar* pCurrAutoHideToolBar) {
    if (pBar == nullptr || m_pParentWnd == nullptr) return nullptr;
    const DWORD dwAlignment = pBar->GetCurrentAlignment() & CBRS_ALIGN_ANY;
    CKivPAutoHideDockBar* pStrip = KivPFindAutoHideDockBar(m_pParentWnd, dwAlignment);
    if (pStrip == nullptr) return nullptr;
    CKivPAutoHideToolBar* pToolBar = pCurrAutoHideToolBar;
    const BOOL bNewToolBar = pToolBar == nullptr;
    if (bNewToolBar) {
        pToolBar = new CKivPAutoHideToolBar;
        if (!pToolBar->Create(nullptr, WS_CHILD | WS_VISIBLE | dwAlignment, CRect(0, 0, 0, 0), m_pParentWnd,
                              static_cast<UINT>(-1), 0)) {
            // The window never existed: nothing else deletes the object.
            delete pToolBar;
            return nullptr;
        }
        pToolBar->SetBarAlignment(dwAlignment);
    }
    pToolBar->AddAutoHideWindow(pBar, dwAlignment);
    if (bNewToolBar) pStrip->DockControlBar(pToolBar, KIVP_DM_RECT);
    pToolBar->SetActiveInGroup(TRUE);
    pToolBar->UpdateVisibility();
    AdjustDockingLayout();
    CKivPSlider* pSlider = pBar->GetDefaultSlider();
    if (pSlider != nullptr) {
        if (!IsListed(m_lstAutoHideBars, pSlider) && !IsListed(m_lstControlBars, pSlider))
            AddControlBar(pSlider, TRUE, TRUE);
        // Slid out over the frame, in front of everything on it, until the
        // mouse leaves it.
        pBar->AlignAutoHideBar(TRUE);
        for (CWnd* pWnd : {static_cast<CWnd*>(pBar), static_cast<CWnd*>(pSlider)})
            ::SetWindowPos(pWnd->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    return pToolBar;
}

void CKivPDockManager::AlignAutoHideBar(CKivPSlider* pSlider, BOOL) {
    if (pSlider == nullptr || pSlider->GetSafeHwnd() == nullptr || pSlider->GetContainerManager() == nullptr) return;
    auto* pBar = dynamic_cast<CKivPBaseControlBar*>(pSlider->GetContainerManager()->GetFirstControlBar());
    if (pBar == nullptr || pBar->GetSafeHwnd() == nullptr) return;
    // The pane slides out from its side inside the outer rectangle, as
    // thick as it is, the slider on its inner edge.
    CRect rectBar;
    pBar->GetWindowRect(rectBar);
    const int nSlider = pSlider->GetSliderSize();
    const CRect rectOuter = m_rectOuterEdgeBounds;
    CRect rect = rectOuter;
    switch (pSlider->GetCurrentAlignment()) {
    case CBRS_ALIGN_LEFT: rect.right = rect.left + rectBar.Width() + nSlider; break;
    case CBRS_ALIGN_RIGHT: rect.left = rect.right - rectBar.Width() - nSlider; break;
    case CBRS_ALIGN_TOP: rect.bottom = rect.top + rectBar.Height() + nSlider; break;
    case CBRS_ALIGN_BOTTOM: rect.top = rect.bottom - rectBar.Height() - nSlider; break;
    default: return;
    }
    pSlider->RepositionSlider(rect, nullptr);
}

// ---- Saving

void CKivPDockManager::Serialize(CArchive& ar) {
    if (!ar.IsStoring()) {
        auto layout = std::make_unique<KivPDockLayout>();
        layout->Read(ar);
        m_pLoadedLayout = std::move(layout);
        return;
    }
    // Block 1: tabbed bars with an id of their own that cannot float keep
    // their tab state here; the others are saved inside their groups.
    std::vector<CKivPBaseTabbedBar*> fixedTabbed;
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr;) {
        CKivPSlider* pSlider = AsGroupSlider(m_lstControlBars.GetNext(pos));
        if (pSlider == nullptr) continue;
        for (KivPContainerBar* p : pSlider->GetContainerManager()->GetBars()) {
            auto* pTabbed = dynamic_cast<CKivPBaseTabbedBar*>(p);
            if (pTabbed != nullptr && pTabbed->GetSafeHwnd() != nullptr && pTabbed->GetDlgCtrlID() != -1 &&
                !pTabbed->CanFloat() && pTabbed->GetUnderlyingTabWnd() != nullptr)
                fixedTabbed.push_back(pTabbed);
        }
    }
    ar << static_cast<int>(fixedTabbed.size());
    for (CKivPBaseTabbedBar* pTabbed : fixedTabbed) {
        ar << pTabbed->GetDlgCtrlID();
        pTabbed->SerializeTabWindow(ar);
    }

    // Block 2: from the tail of the bar list, every pane before the group
    // that holds it.
    std::vector<std::pair<CKivPSlider*, std::vector<KivPContainerBar*>>> groups;
    int nDocked = 0;
    for (POSITION pos = m_lstControlBars.GetTailPosition(); pos != nullptr;) {
        CKivPSlider* pSlider = AsGroupSlider(m_lstControlBars.GetPrev(pos));
        if (pSlider == nullptr || pSlider->GetContainerManager()->IsEmpty()) continue;
        std::vector<KivPContainerBar*> panes;
        for (KivPContainerBar* pBar : pSlider->GetContainerManager()->GetBars())
            if (pBar->CanBarFloat()) panes.push_back(pBar);
        nDocked += static_cast<int>(panes.size()) + 1;
        groups.emplace_back(pSlider, std::move(panes));
    }
    ar << nDocked;
    for (auto& [pSlider, panes] : groups) {
        for (KivPContainerBar* pBar : panes) WritePaneEntry(ar, pBar);
        ar << 0;
        pSlider->Serialize(ar);
    }

    // Block 3: the mini frames that hold a bar.
    std::vector<CKivPMiniFrameWnd*> frames;
    for (CKivPMiniFrameWnd* p : FramesOf(*this))
        if (p->GetSafeHwnd() != nullptr && p->GetControlBarCount() > 0) frames.push_back(p);
    ar << static_cast<int>(frames.size());
    for (CKivPMiniFrameWnd* p : frames) ar.WriteObject(p);

    // Block 4: the auto-hidden panes.
    std::vector<KivPLayoutAutoHideEntry> hidden;
    for (POSITION pos = m_lstAutoHideBars.GetHeadPosition(); pos != nullptr;) {
        CKivPSlider* pSlider = AsGroupSlider(m_lstAutoHideBars.GetNext(pos));
        if (pSlider == nullptr) continue;
        auto* pBar = dynamic_cast<CKivPBaseControlBar*>(pSlider->GetContainerManager()->GetFirstControlBar());
        if (pBar == nullptr || pBar->GetSafeHwnd() == nullptr) continue;
        KivPLayoutAutoHideEntry e;
        e.nID = pBar->GetDlgCtrlID();
        e.dwAlignment = pSlider->GetCurrentAlignment();
        e.bVisible = TRUE;
        // A pane the user closed while it was auto-hidden keeps its place
        // on the strip with its button hidden.
        if (auto* pPane = DYNAMIC_DOWNCAST(CKivPDockingControlBar, pBar))
            if (CKivPAutoHideButton* pButton = pPane->GetAutoHideButton()) e.bVisible = pButton->IsVisible() ? TRUE : FALSE;
        // The group marks of its button's tool bar: panes pinned together
        // from one tabbed bar lie side by side on the strip.
        if (auto* pPane = DYNAMIC_DOWNCAST(CKivPDockingControlBar, pBar)) {
            if (CKivPAutoHideToolBar* pToolBar = pPane->GetAutoHideToolBar()) {
                e.bFirstInGroup = pToolBar->m_bFirstInGroup ? TRUE : FALSE;
                e.bLastInGroup = pToolBar->m_bLastInGroup ? TRUE : FALSE;
                // In a group, the tab that was in front when it went: it
                // comes back in front (the active button follows the pane
                // slid out last).
                const BOOL bGroup = !(pToolBar->m_bFirstInGroup && pToolBar->m_bLastInGroup);
                e.bActiveInGroup = (bGroup ? pToolBar->m_bGroupFront : pToolBar->m_bActiveInGroup) ? TRUE : FALSE;
            }
        }
        CRect rect;
        pBar->GetWindowRect(rect);
        e.rect = KivPRc{rect.left, rect.top, rect.right, rect.bottom};
        hidden.push_back(e);
    }
    ar << static_cast<int>(hidden.size());
    for (const auto& e : hidden) KivPWriteAutoHideEntry(ar, e);
}

BOOL CKivPDockManager::SaveState(LPCTSTR lpszProfileName, UINT uiID) {
    for (CKivPBaseControlBar* pBar : BarsWithOwnState(*this)) pBar->SaveState(lpszProfileName, -1, (UINT)-1);
    for (CKivPMiniFrameWnd* p : FramesOf(*this)) p->SaveState(lpszProfileName);

    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store);
        Serialize(ar);
        ar.Close();
    }
    const UINT nSize = static_cast<UINT>(file.GetLength());
    BYTE* pData = file.Detach();
    BOOL bOk = FALSE;
    {
        CKivPRegistryPtr holder;
        CKivPRegistry& reg = holder.Create(false, false);
        bOk = reg.CreateKey(DockManagerKey(lpszProfileName, uiID)) && reg.Write(kLayoutValue, pData, nSize);
    }
    free(pData);
    return bOk;
}

// ---- Loading

BOOL CKivPDockManager::LoadState(LPCTSTR lpszProfileName, UINT uiID) {
    for (CKivPBaseControlBar* pBar : BarsWithOwnState(*this)) pBar->LoadState(lpszProfileName, -1, (UINT)-1);
    for (CKivPMiniFrameWnd* p : FramesOf(*this)) p->LoadState(lpszProfileName);

    DiscardLoaded();
    BYTE* pData = nullptr;
    UINT nSize = 0;
    {
        CKivPRegistryPtr holder;
        CKivPRegistry& reg = holder.Create(false, true);
        if (!reg.Open(DockManagerKey(lpszProfileName, uiID)) || !reg.Read(kLayoutValue, &pData, &nSize))
            return FALSE;
    }
    // The whole value is read and checked before anything changes; any
    // failure leaves the frame as the program built it.
    BOOL bOk = TRUE;
    try {
        CMemFile file(pData, nSize);
        CArchive ar(&file, CArchive::load);
        try {
            Serialize(ar);
            ar.Close();
        } catch (...) {
            ar.Abort();
            throw;
        }
    } catch (CException* e) {
        e->Delete();
        bOk = FALSE;
    } catch (...) {
        bOk = FALSE;
    }
    free(pData);
    if (!bOk) DiscardLoaded();
    m_bDisableSetDockState = !bOk;
    return bOk;
}

// The panes of a floating group back at the places its saved sliders mark
// out (a floating frame keeps no size per pane): the node's area is split
// at its slider, each part going to its bar or sub-node. rectNode and the
// sliders' rectangles are in the client coordinates of the frame pWnd.
static void PlaceGroupPanes(CKivPDockManager& manager, const KivPContainerRecord& node, CRect rectNode, CWnd* pWnd) {
    CRect rectLeft = rectNode, rectRight = rectNode;
    const bool bBoth = (node.nLeftBarID != 0 || node.left) && (node.nRightBarID != 0 || node.right);
    if (bBoth && node.nSliderID != 0) {
        const CRect rectSlider(node.slider.rect.left, node.slider.rect.top, node.slider.rect.right,
                               node.slider.rect.bottom);
        if ((node.slider.dwSliderStyle & KIVP_SLIDER_HORZ) != 0) {
            rectLeft.bottom = std::clamp(rectSlider.top, rectNode.top, rectNode.bottom);
            rectRight.top = std::clamp(rectSlider.bottom, rectNode.top, rectNode.bottom);
        } else {
            rectLeft.right = std::clamp(rectSlider.left, rectNode.left, rectNode.right);
            rectRight.left = std::clamp(rectSlider.right, rectNode.left, rectNode.right);
        }
    }
    for (int side = 0; side < 2; side++) {
        const int nID = side == 0 ? node.nLeftBarID : node.nRightBarID;
        const KivPContainerRecord* pSub = side == 0 ? node.left.get() : node.right.get();
        const CRect rect = side == 0 ? rectLeft : rectRight;
        if (pSub != nullptr) {
            PlaceGroupPanes(manager, *pSub, rect, pWnd);
            continue;
        }
        // A tabbed bar made at run time has no id of its own: its first tab
        // finds it.
        const KivPTabbedBarRecord* pTabbedRec = side == 0 ? node.leftTabbed.get() : node.rightTabbed.get();
        const int nFindID = nID == -1 && pTabbedRec != nullptr && !pTabbedRec->tabIDs.empty() ? pTabbedRec->tabIDs.front()
                                                                                              : nID;
        auto* pPane = nFindID > 0 ? DYNAMIC_DOWNCAST(CKivPDockingControlBar,
                                                     manager.FindBarByID(static_cast<UINT>(nFindID), TRUE))
                                  : nullptr;
        if (pPane != nullptr && nID == -1) pPane = pPane->GetParentTabbedBar();
        if (pPane == nullptr || pPane->GetParent() == nullptr || rect.IsRectEmpty()) continue;
        // In the frame's client coordinates: a pane still docked elsewhere
        // keeps them as it moves into the frame (its parent changes, not
        // its place in its parent).
        pPane->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

static BOOL CALLBACK CollectPaneProc(HWND hWnd, LPARAM lParam) {
    auto* pPane = DYNAMIC_DOWNCAST(CKivPDockingControlBar, CWnd::FromHandlePermanent(hWnd));
    if (pPane != nullptr && !pPane->IsKindOf(RUNTIME_CLASS(CKivPBaseTabbedBar)))
        reinterpret_cast<std::vector<CKivPDockingControlBar*>*>(lParam)->push_back(pPane);
    return TRUE;
}

// A floating frame's tabbed bar made at run time comes back with the group
// its first tab is in at the start. Its other tabs, saved floating with
// this frame's rectangle and placed nowhere else by the layout, join it
// again in the order the frame's panes are found.
static void GatherFloatingTabs(CWnd* pSite, CKivPMiniFrameWnd* pFrame, const CRect& rectSaved,
                               const std::vector<CKivPDockingControlBar*>& placed) {
    if (pSite == nullptr) return;
    auto* pTabbed = DYNAMIC_DOWNCAST(CKivPBaseTabbedBar, pFrame->GetControlBar());
    // Without a group the program made again, the frame holds its first
    // tab alone: the group is made anew from it and the panes saved in the
    // frame, or they would go back to where they were docked before.
    auto* pFirst = pTabbed == nullptr ? DYNAMIC_DOWNCAST(CKivPDockingControlBar, pFrame->GetControlBar()) : nullptr;
    if (pTabbed == nullptr && (pFirst == nullptr || !pFirst->CanBeAttached())) return;
    std::vector<CKivPDockingControlBar*> found;
    ::EnumChildWindows(pSite->m_hWnd, CollectPaneProc, reinterpret_cast<LPARAM>(&found));
    for (CKivPDockingControlBar* pPane : found) {
        if (std::find(placed.begin(), placed.end(), pPane) != placed.end() || !pPane->WasFloatingWhenSaved() ||
            pPane->GetRecentDockInfo().m_rectRecentFloatingRect != rectSaved || pPane == pFirst ||
            (pTabbed != nullptr && pTabbed->FindTabOf(pPane) >= 0) || pPane->IsAutoHideMode() ||
            !pPane->CanBeAttached())
            continue;
        if (CKivPBaseTabbedBar* pHolder = pPane->GetParentTabbedBar()) {
            pHolder->RemoveControlBar(pPane);
            if (pPane->GetParent() != pSite) pPane->SetParent(pSite);
        } else if (pPane->GetDefaultSlider() != nullptr) {
            pPane->UndockControlBar(TRUE);
        }
        if (pTabbed == nullptr) {
            // The first pane joins the frame's pane as a tab, which makes
            // the group in the frame; the others are its tabs after it.
            pPane->AttachToTabWnd(pFirst, KIVP_DM_RECT);
            pTabbed = pFirst->GetParentTabbedBar();
            if (pTabbed == nullptr) return;
            continue;
        }
        pTabbed->AddTab(pPane, pPane->IsVisible(), FALSE, TRUE);
    }
}

// A checked group record rebuilt in a group: the tree is made whole or not
// at all (a bar the record names that this build lacks is left out).
BOOL CKivPDockManager::LoadGroup(CKivPBarContainerManager& group, KivPManagerRecord& rec) {
    try {
        group.LoadRecord(rec);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

// The tabbed bars a group record made take their panes back as tabs, with
// their stored order, labels and active tab; one left without a pane goes.
void CKivPDockManager::RestoreTabs(CKivPBarContainerManager& group) {
    for (KivPContainerBar* p : std::vector<KivPContainerBar*>(group.GetBars())) {
        auto* pTabbed = dynamic_cast<CKivPBaseTabbedBar*>(p);
        if (pTabbed == nullptr || pTabbed->GetSafeHwnd() == nullptr) continue;
        pTabbed->ApplyRestoredTabInfo();
        if (pTabbed->GetTabsNum() > 0) {
            pTabbed->EnableGripper(TRUE);
            // Made by the load, it has no stored visibility of its own: it
            // shows while a tab does (a floating frame asks it so).
            pTabbed->m_bRecentVisibleState = pTabbed->GetVisibleTabsNum() > 0;
            pTabbed->ShowWindow(pTabbed->GetVisibleTabsNum() > 0 ? SW_SHOWNOACTIVATE : SW_HIDE);
            continue;
        }
        group.RemoveControlBar(p);
        pTabbed->DestroyWindow();
    }
}

void CKivPDockManager::DiscardLoaded() {
    m_pLoadedLayout.reset();
    m_lstLoadedBars.RemoveAll();
    m_lstLoadedTabbedBars.RemoveAll();
    m_lstLoadedMiniFrames.RemoveAll();
    m_lstLoadedAutoHideBarIDs.clear();
}

void CKivPDockManager::SetDockState() {
    if (m_bDisableSetDockState || !m_pLoadedLayout || m_pParentWnd->GetSafeHwnd() == nullptr) return;
    std::unique_ptr<KivPDockLayout> layout = std::move(m_pLoadedLayout);
    m_bRestoringDockState = TRUE;
    KivPBarGlobals::bRestoringDockState = TRUE;
    ApplyLoadedLayout(*layout);
    KivPBarGlobals::bRestoringDockState = FALSE;
    m_bRestoringDockState = FALSE;
    DiscardLoaded();
    RecalcLayout();
}

// The checked layout meets the panes this build has: a pane that is
// missing is skipped, the others leave their built places for the saved
// ones.
void CKivPDockManager::ApplyLoadedLayout(KivPDockLayout& layout) {
    // Tool bars whose saved state was read go back to the edge and row they
    // were saved at (the program builds them at its own); the panes are
    // placed in the room they leave.
    std::vector<CKivPControlBar*> toolBars;
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr;) {
        CObject* pObject = m_lstControlBars.GetNext(pos);
        auto* pDockBar = DYNAMIC_DOWNCAST(CKivPDockBar, pObject);
        if (pDockBar == nullptr || KivPIsKindOfName(pDockBar, "CKivPAutoHideDockBar")) continue;
        const CObList& bars = pDockBar->GetControlBarList();
        for (POSITION posBar = bars.GetHeadPosition(); posBar != nullptr;) {
            auto* pBar = DYNAMIC_DOWNCAST(CKivPControlBar, bars.GetNext(posBar));
            if (pBar != nullptr && pBar->GetSafeHwnd() != nullptr && !pBar->IsDockingBar() &&
                pBar->IsVisibilityLoaded() && std::find(toolBars.begin(), toolBars.end(), pBar) == toolBars.end())
                toolBars.push_back(pBar);
        }
    }
    for (CKivPControlBar* pBar : toolBars) pBar->DockToRestoredPlace();

    // The panes the layout places, found once (a missing one is skipped).
    std::vector<CKivPDockingControlBar*> panes;
    auto collect = [&](int nID) {
        auto* pPane = DYNAMIC_DOWNCAST(CKivPDockingControlBar, FindBarByID(static_cast<UINT>(nID), TRUE));
        if (pPane != nullptr && std::find(panes.begin(), panes.end(), pPane) == panes.end()) panes.push_back(pPane);
    };
    for (int nID : layout.DockedPaneIDs()) collect(nID);
    for (const auto& e : layout.miniFrames)
        for (int nID : e.saved->GetBarIDs()) collect(nID);
    for (const auto& e : layout.autoHide) collect(e.nID);

    // Every such pane leaves its group or floating frame first, so that no
    // pane is in two places.
    for (CKivPDockingControlBar* pPane : panes) {
        // A tab of a group the program built at its start (its panes tabbed
        // as they were made) leaves it: the group goes once empty, rather
        // than staying docked with tabs whose panes went elsewhere.
        if (CKivPBaseTabbedBar* pTabbed = pPane->GetParentTabbedBar()) {
            pTabbed->RemoveControlBar(pPane);
            if (pPane->GetParent() != m_pParentWnd) pPane->SetParent(m_pParentWnd);
            pPane->EnableGripper(TRUE);
        }
        if (CWnd* pOldFrame = pPane->GetParentMiniFrame()) {
            if (auto* pMiniFrame = DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, pOldFrame))
                pMiniFrame->RemoveControlBar(pPane, FALSE, FALSE);
            pPane->SetParent(m_pParentWnd);
        } else if (pPane->IsAutoHideMode()) {
            pPane->SetAutoHideMode(FALSE, pPane->GetCurrentAlignment(), nullptr, FALSE);
            if (pPane->GetDefaultSlider() != nullptr) pPane->UndockControlBar(TRUE);
        } else if (pPane->GetDefaultSlider() != nullptr) {
            pPane->UndockControlBar(TRUE);
        }
        pPane->ShowWindow(SW_HIDE);
    }

    // The groups, in the order of the bar list (the value lists them from
    // its tail): each new slider goes after the outer dock bars.
    POSITION posAfter = nullptr;
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr;) {
        POSITION posCur = pos;
        if (m_lstControlBars.GetNext(pos)->IsKindOf(RUNTIME_CLASS(CKivPDockBar))) posAfter = posCur;
    }
    for (const auto& e : layout.docked) {
        if (!e.bSlider || !e.group) continue;
        auto* pSlider = new CKivPSlider(TRUE, m_pParentWnd);
        if (!pSlider->CreateFromRecord(e.slider, m_pParentWnd)) {
            delete pSlider;
            continue;
        }
        pSlider->SetBarAlignment(e.slider.dwAlignment);
        // Each pane at the size it had: the group shares its side by them.
        for (int nID : KivPGroupPaneIDs(*e.group)) {
            auto* pPane = DYNAMIC_DOWNCAST(CKivPDockingControlBar, FindBarByID(static_cast<UINT>(nID), TRUE));
            if (pPane == nullptr || pPane->GetParent() != m_pParentWnd) continue;
            CRect rect = pPane->GetRestoredRect();
            if (rect.IsRectEmpty()) continue;
            pPane->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                                SWP_NOZORDER | SWP_NOACTIVATE);
        }
        if (!LoadGroup(*pSlider->GetContainerManager(), *e.group) || pSlider->GetContainerManager()->IsEmpty()) {
            pSlider->DestroyWindow();
            continue;
        }
        if (posAfter != nullptr) m_lstControlBars.InsertAfter(posAfter, pSlider);
        else m_lstControlBars.AddHead(pSlider);
        pSlider->m_pDockSite = m_pParentWnd;
        for (KivPContainerBar* p : pSlider->GetContainerManager()->GetBars()) {
            auto* pPane = dynamic_cast<CKivPDockingControlBar*>(p);
            if (pPane == nullptr) continue;
            pPane->m_dwBarStyle &= ~CBRS_FLOATING;
            pPane->SetDefaultSlider(pSlider);
            pPane->SetBarAlignment(pSlider->GetCurrentAlignment());
            pPane->EnableGripper(TRUE);
            pPane->ShowWindow(pPane->IsVisible() ? SW_SHOWNOACTIVATE : SW_HIDE);
        }
        // A tabbed bar left without tabs (its panes are not made yet) goes,
        // and when it was the group's last bar the slider goes with it,
        // object and all: only its window handle may be asked about then.
        const HWND hSlider = pSlider->GetSafeHwnd();
        RestoreTabs(*pSlider->GetContainerManager());
        if (CWnd::FromHandlePermanent(hSlider) != pSlider) continue;
        if (pSlider->GetContainerManager() == nullptr || pSlider->GetContainerManager()->IsEmpty()) {
            RemoveControlBarFromDockManager(pSlider, TRUE, FALSE);
            continue;
        }
        pSlider->CheckVisibility();
    }

    // The floating frames, each fitted to the work area.
    for (const auto& e : layout.miniFrames) {
        auto* pSingle = dynamic_cast<const KivPSingleMiniFrameSaved*>(e.saved.get());
        auto* pMulti = dynamic_cast<KivPMultiMiniFrameSaved*>(e.saved.get());
        if (pSingle == nullptr && pMulti == nullptr) continue;
        KivPMiniFrameRecord rec = pSingle != nullptr ? pSingle->rec : pMulti->rec;
        const CRect rectSaved(rec.left, rec.top, rec.right, rec.bottom);
        CRect rect = rectSaved;
        CKivPDockUtils::Global().AdjustRectToWorkArea(rect);
        rec.left = rect.left, rec.top = rect.top, rec.right = rect.right, rec.bottom = rect.bottom;
        if (pSingle != nullptr) {
            auto* pMiniFrame = new CKivPMiniFrameWnd;
            if (!pMiniFrame->CreateFromRecord(rec, m_pParentWnd)) {
                delete pMiniFrame;
                continue;
            }
            if (pMiniFrame->RestoreBarFromState(this) && rec.nBarID == -1)
                GatherFloatingTabs(m_pParentWnd, pMiniFrame, rectSaved, panes);
            continue;
        }
        // A frame of several panes: its group is rebuilt inside it first.
        auto* pMiniFrame = new CKivPMultiMiniFrameWnd;
        if (!pMiniFrame->CreateFromRecord(rec, m_pParentWnd)) {
            delete pMiniFrame;
            continue;
        }
        if (!LoadGroup(pMiniFrame->GetContainerManager(), pMulti->group)) {
            pMiniFrame->DestroyWindow();
            continue;
        }
        RestoreTabs(pMiniFrame->GetContainerManager());
        CRect rectClient;
        pMiniFrame->GetClientRect(rectClient);
        PlaceGroupPanes(*this, pMulti->group.root, rectClient, pMiniFrame);
        pMiniFrame->RestoreBarFromState(this);
    }

    // The auto-hidden panes: docked at their side, then pinned there.
    std::vector<CKivPAutoHideToolBar*> restoredToolBars;
    std::vector<CKivPDockingControlBar*> closedPanes;
    for (const auto& e : layout.autoHide) {
        auto* pPane = DYNAMIC_DOWNCAST(CKivPDockingControlBar, FindBarByID(static_cast<UINT>(e.nID), TRUE));
        if (pPane == nullptr || pPane->IsAutoHideMode() || pPane->GetDefaultSlider() != nullptr) continue;
        if (!pPane->DockToFrameEdge(e.dwAlignment)) continue;
        // The size it had when it was saved (it slides out that thick).
        CRect rect(e.rect.left, e.rect.top, e.rect.right, e.rect.bottom);
        if (!rect.IsRectEmpty())
            pPane->SetWindowPos(nullptr, 0, 0, rect.Width(), rect.Height(),
                                SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        pPane->ShowWindow(SW_SHOWNOACTIVATE);
        CKivPAutoHideToolBar* pToolBar = pPane->SetAutoHideMode(TRUE, e.dwAlignment, nullptr, FALSE);
        if (pToolBar != nullptr) {
            pToolBar->m_bFirstInGroup = e.bFirstInGroup;
            pToolBar->m_bLastInGroup = e.bLastInGroup;
            pToolBar->m_bActiveInGroup = e.bActiveInGroup;
            pToolBar->m_bGroupFront = e.bActiveInGroup;
            restoredToolBars.push_back(pToolBar);
        }
        if (!e.bVisible) closedPanes.push_back(pPane);
    }
    // A group some of whose panes this build lacks stays a group of its own.
    for (CKivPAutoHideToolBar* pToolBar : restoredToolBars)
        if (CKivPAutoHideDockBar* pStrip = pToolBar->GetParentAutoHideDockBar()) pStrip->NormaliseGroupMarks();
    // The active bar of each group shows its text; the strips re-arrange.
    for (CKivPAutoHideToolBar* pToolBar : restoredToolBars)
        if (pToolBar->m_bActiveInGroup && !(pToolBar->m_bFirstInGroup && pToolBar->m_bLastInGroup))
            pToolBar->SetActiveInGroup(TRUE);
    // Closed panes hide their buttons once the strips lie as their groups
    // say: a hidden button keeps the place it was given, and one hidden
    // while it still stood alone kept a place apart from its group.
    for (CKivPDockingControlBar* pPane : closedPanes) pPane->ShowControlBar(FALSE, FALSE, FALSE);

    // Tabbed bars of this build that keep their own id take their stored
    // tabs back (an id this build lacks is skipped).
    for (const auto& e : layout.tabbed) {
        auto* pTabbed = DYNAMIC_DOWNCAST(CKivPBaseTabbedBar, FindBarByID(static_cast<UINT>(e.nID), TRUE));
        if (pTabbed == nullptr || pTabbed->GetUnderlyingTabWnd() == nullptr) continue;
        pTabbed->GetUnderlyingTabWnd()->SetRestoredState(e.tabs);
        pTabbed->ApplyRestoredTabInfo();
    }

    // Groups the panes left behind empty go.
    CObList lstCopy;
    lstCopy.AddTail(&m_lstControlBars);
    for (POSITION pos = lstCopy.GetHeadPosition(); pos != nullptr;) {
        CKivPSlider* pSlider = AsGroupSlider(lstCopy.GetNext(pos));
        if (pSlider != nullptr && pSlider->GetContainerManager()->IsEmpty())
            RemoveControlBarFromDockManager(pSlider, TRUE, FALSE);
    }
}
