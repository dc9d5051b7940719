// The workspace panes and their bookkeeping.
#include "WorkSpaceBarList.h"

#include <shlwapi.h>

#include <set>

#include "GUIOutlookBar.h"
#include "GuiApp.h"
#include "KivPAutoHideButton.h"
#include "KivPBaseTabbedBar.h"
#include "KivPDockingControlBar.h"
#include "KivPMDIFrameWnd.h"
#include "LangStrings.h"
#include "SimListBar.h"
#include "Simulation.h"
#include "TreeBarIds.h"
#include "WorkSpaceBarX.h"
#include "zorgui_ids.h"

namespace {

const DWORD kListBarStyle = 0x50008200;  // visible child, docked at the bottom
const DWORD kTreeBarStyle = 0x56001440;  // visible child clipping, docked at the left
const DWORD kLibraryStyle = 15;          // float, auto-hide, resize, close
const DWORD kOutlookTabs = 64, kRegularTabs = 32;

CPrefs& BarPrefs() { return GuiApp().m_Prefs; }

// Bars docked onto each other form tab groups of the outlook kind when the
// preference asks for it.
void SetTabGroupClass(CKivPDockingControlBar* pBar, DWORD dwTabStyle) {
    // To be called before another bar is attached, since the group is made from this class at that
    // moment. With regular tabs the library's own class stays in force.
    if (dwTabStyle == kOutlookTabs) pBar->SetTabbedControlBarRTC(RUNTIME_CLASS(CGUIOutlookBar));
}

}  // namespace

// Both fixed bars exist as objects from here on, but have no window until Create makes one. That
// is why the methods below test GetSafeHwnd before they use a bar.
CWorkSpaceBarList::CWorkSpaceBarList()
    : m_pFrame(nullptr),
      m_dwTabStyle(kRegularTabs),
      m_pListBar(std::make_unique<CSimListBar>()),
      m_pTreeBar(std::make_unique<CWorkSpaceBar2>()) {}

// Only frees the objects. The saved layout of the bars is left alone, unlike in DestroyTreeBar, so
// the next start can still use it.
CWorkSpaceBarList::~CWorkSpaceBarList() {
    while (!m_TreeBars.IsEmpty()) delete static_cast<CWorkSpaceBarX*>(m_TreeBars.RemoveHead());
}

// Falls back on the application's main window when Create has not supplied a frame yet, and may
// still answer null.
CKivPMDIFrameWnd* CWorkSpaceBarList::Frame() {
    if (m_pFrame == nullptr) m_pFrame = DYNAMIC_DOWNCAST(CKivPMDIFrameWnd, AfxGetMainWnd());
    return m_pFrame;
}

// Also called by Rebuild, with only the tree flag set, to make the shared tree anew. A bar whose
// window cannot be made ends the work at once, so the steps after it, loading the workspace
// included, do not run.
int CWorkSpaceBarList::Create(CKivPMDIFrameWnd* pFrame, bool bListBar, bool bTreeBar, bool bLoadWorkspace) {
    m_pFrame = pFrame;
    m_dwTabStyle = BarPrefs().OutlookTabs ? kOutlookTabs : kRegularTabs;
    if (bListBar) {
        if (!m_pListBar->Create(LoadStringLang(IDS_SIMLIST_CAPTION), pFrame, CRect(0, 0, 150, 150), TRUE,
                                ID_VIEW_SIMLIST, kListBarStyle, m_dwTabStyle, kLibraryStyle))
            return 0;
        m_pListBar->EnableDocking(CBRS_ALIGN_ANY);
        SetTabGroupClass(m_pListBar.get(), m_dwTabStyle);
        pFrame->DockControlBar(m_pListBar.get());
    }
    // With a tree per simulation nothing is made here: AddSimulation makes each bar when its
    // simulation arrives.
    if (bTreeBar && !BarPrefs().MultipleSimTree) {
        if (!m_pTreeBar->Create(LoadStringLang(IDS_SIMTREE_CAPTION), pFrame, CRect(0, 0, 200, 200), TRUE,
                                ID_VIEW_SIMTREE, kTreeBarStyle, m_dwTabStyle, kLibraryStyle))
            return 0;
        m_pTreeBar->EnableDocking(CBRS_ALIGN_ANY);
        SetTabGroupClass(m_pTreeBar.get(), m_dwTabStyle);
        pFrame->DockControlBar(m_pTreeBar.get());
    }
    if (bLoadWorkspace && BarPrefs().LoadWsp) {
        // Comes after the panes are made, because AddSimulation passes over a pane that has no
        // window.
        CSimulationList::LoadWorkspace(
            [pFrame](UINT message, WPARAM wParam, LPARAM lParam) { return pFrame->SendMessage(message, wParam, lParam); });
        // The shared tree takes over the sort order of the list. Without a sort function SortTree
        // leaves the tree as it is.
        if (!BarPrefs().MultipleSimTree) {
            PFNLVCOMPARE pfnCompare = nullptr;
            LPARAM lKey = 0;
            m_pListBar->GetList().GetSortKey(pfnCompare, lKey);
            SortTree(pfnCompare, lKey);
        }
    }
    return 0;
}

// An index past the end gives null.
CWorkSpaceBarX* CWorkSpaceBarList::GetTreeBar(int nIndex) const {
    POSITION pos = m_TreeBars.FindIndex(nIndex);
    return pos != nullptr ? static_cast<CWorkSpaceBarX*>(m_TreeBars.GetAt(pos)) : nullptr;
}

// A bar does not store its simulation: the link is the item data of the tree's first root item,
// compared by address only. A bar whose tree is empty, as after Clear, therefore matches no
// simulation.
CWorkSpaceBarX* CWorkSpaceBarList::FindTreeBar(const CSimulation* pSim) const {
    for (POSITION pos = m_TreeBars.GetHeadPosition(); pos != nullptr;) {
        auto* pBar = static_cast<CWorkSpaceBarX*>(m_TreeBars.GetNext(pos));
        CSimTreeCtrl& tree = pBar->GetTree();
        HTREEITEM hFirst = tree.GetSafeHwnd() != nullptr ? tree.GetRootItem() : nullptr;
        if (hFirst != nullptr && reinterpret_cast<const CSimulation*>(tree.GetItemData(hFirst)) == pSim) return pBar;
    }
    return nullptr;
}

// Makes an empty bar under a general caption and puts it in the list. The caller must then add the
// simulation to its tree, or FindTreeBar will not find the bar, and set its name. Null when there
// is no frame, no free identifier or no window.
CWorkSpaceBarX* CWorkSpaceBarList::CreateTreeBar() {
    CKivPMDIFrameWnd* pFrame = Frame();
    if (pFrame == nullptr) return nullptr;
    // Read again here, as the preference may have changed since Create ran.
    m_dwTabStyle = BarPrefs().OutlookTabs ? kOutlookTabs : kRegularTabs;
    std::set<unsigned> used;
    for (POSITION pos = m_TreeBars.GetHeadPosition(); pos != nullptr;)
        used.insert(static_cast<CWorkSpaceBarX*>(m_TreeBars.GetNext(pos))->GetDlgCtrlID());
    // With 0xA000 and 0xA002 in use the new bar gets 0xA001. The range holds 1024 identifiers, and
    // when all are taken no bar is made.
    const UINT nID = NextTreeBarId(used);
    if (nID == 0) return nullptr;
    auto* pBar = new CWorkSpaceBarX;
    if (!pBar->Create(LoadStringLang(IDS_SIMTREE_CAPTION), pFrame, CRect(0, 0, 200, 200), TRUE, nID, kTreeBarStyle,
                      m_dwTabStyle, kLibraryStyle)) {
        delete pBar;
        return nullptr;
    }
    SetTabGroupClass(pBar, m_dwTabStyle);
    pBar->EnableDocking(CBRS_ALIGN_ANY);
    // The new bar joins the tab group of a tree bar that is already docked, or else gets a place
    // of its own. It is not in m_TreeBars yet, so FindTabTarget cannot pick the bar itself as the
    // target.
    if (CWorkSpaceBarX* pTarget = FindTabTarget()) pBar->AttachToTabWnd(pTarget, 0, TRUE);
    else pFrame->DockControlBar(pBar);
    m_TreeBars.AddTail(pBar);
    return pBar;
}

// The first bar in list order that is shown and docked. Hidden, floating and auto-hidden bars are
// passed over, so that a new tree does not end up out of sight with them.
CWorkSpaceBarX* CWorkSpaceBarList::FindTabTarget() const {
    for (POSITION pos = m_TreeBars.GetHeadPosition(); pos != nullptr;) {
        auto* pBar = static_cast<CWorkSpaceBarX*>(m_TreeBars.GetNext(pos));
        if (IsBarShown(pBar) && !pBar->IsAutoHideMode() && pBar->IsDocked()) return pBar;
    }
    return nullptr;
}

// Looser than IsBarOn: a page of a tab group counts as shown when the group is, even if another
// tab is in front or its own tab is hidden.
bool CWorkSpaceBarList::IsBarShown(CKivPBaseControlBar* pBar) {
    if (pBar == nullptr || pBar->GetSafeHwnd() == nullptr) return false;
    auto* pDocking = DYNAMIC_DOWNCAST(CKivPDockingControlBar, pBar);
    // The style bit is the window's own and does not depend on whether its parents are visible.
    if (pDocking != nullptr && pDocking->IsAutoHideMode()) return (pBar->GetStyle() & WS_VISIBLE) != 0;
    if (pDocking != nullptr) {
        if (CKivPBaseTabbedBar* pGroup = pDocking->GetParentTabbedBar())
            return (pGroup->GetStyle() & WS_VISIBLE) != 0;
    }
    return pBar->IsVisible() != FALSE;
}

// Identifiers are used again, so state left behind would be applied to the next bar that gets the
// same one. For the first identifier the keys end in "KivPBaseControlBar-40960" and
// "KivPControlBar-40960". A key that does not exist does no harm, as the result is not looked at.
void CWorkSpaceBarList::DeleteBarState(UINT nBarId) {
    CKivPWorkspace* pWorkspace = CKivPWorkspace::WorkspaceInstance();
    if (pWorkspace == nullptr) return;
    const CString section = pWorkspace->GetRegSectionPath();
    for (LPCTSTR format : {"%sKivPBaseControlBar-%d", "%sKivPControlBar-%d"}) {
        CString key;
        key.Format(format, static_cast<LPCTSTR>(section), static_cast<int>(nBarId));
        ::SHDeleteKeyA(HKEY_CURRENT_USER, key);
    }
}

// Takes the bar out of its tab group, floating frame or dock, then destroys the window and the
// object. The caller must have taken the bar out of m_TreeBars first, because the pointer is dead
// afterwards.
void CWorkSpaceBarList::DestroyTreeBar(CWorkSpaceBarX* pBar) {
    // First, while the window still exists to give its identifier.
    DeleteBarState(static_cast<UINT>(pBar->GetDlgCtrlID()));
    if (pBar->GetTree().GetSafeHwnd() != nullptr) pBar->GetTree().DeleteAllItems();
    if (CKivPBaseTabbedBar* pGroup = pBar->GetParentTabbedBar()) {
        if (!pGroup->RemoveControlBar(pBar)) {
            delete pBar;
            return;
        }
    } else if (CWnd* pMini = pBar->GetParentMiniFrame(TRUE)) {
        pMini->SendMessage(WM_CLOSE);
    } else if (pBar->IsDocked()) {
        // Auto-hide is ended before undocking, so that the bar leaves the frame as an ordinary
        // docked one.
        if (pBar->IsAutoHideMode()) pBar->SetAutoHideMode(FALSE, pBar->GetCurrentAlignment());
        pBar->UndockControlBar();
    }
    // Closing the floating frame may have destroyed the bar's window already, and this message may
    // do so too, hence the test here and again before DestroyWindow.
    if (pBar->GetSafeHwnd() != nullptr) pBar->SendMessage(WM_CLOSE);
    if (CKivPMDIFrameWnd* pFrame = Frame()) pFrame->RecalcLayout();
    if (pBar->GetSafeHwnd() != nullptr) pBar->DestroyWindow();
    delete pBar;
}

// Puts the simulation into the list and into the shared tree or a bar of its own. FillPanes sets
// bSkipList, because the list bar keeps its rows through a rebuild.
void CWorkSpaceBarList::AddSimulation(CSimulation* pSim, bool bSkipList) {
    if (!bSkipList && m_pListBar->GetSafeHwnd() != nullptr) m_pListBar->AddSimulation(pSim);
    if (!BarPrefs().MultipleSimTree) {
        if (m_pTreeBar->GetSafeHwnd() != nullptr) m_pTreeBar->GetTree().AddSimulation(pSim);
        return;
    }
    // A second call for the same simulation must not make a second bar.
    if (FindTreeBar(pSim) != nullptr) return;
    if (CWorkSpaceBarX* pBar = CreateTreeBar()) {
        pBar->GetTree().AddSimulation(pSim);
        pBar->SetWindowText(pSim->m_strName);
    }
}

void CWorkSpaceBarList::NameTreeTabs() {
    for (POSITION pos = m_TreeBars.GetHeadPosition(); pos != nullptr;) {
        auto* pBar = static_cast<CWorkSpaceBarX*>(m_TreeBars.GetNext(pos));
        CSimTreeCtrl& tree = pBar->GetTree();
        HTREEITEM hFirst = tree.GetSafeHwnd() != nullptr ? tree.GetRootItem() : nullptr;
        if (hFirst == nullptr) continue;
        // Sent even when the bar's own text is the name already: the bar
        // passes its text on to its tab.
        const auto* pSim = reinterpret_cast<const CSimulation*>(tree.GetItemData(hFirst));
        ::SetWindowTextA(pBar->GetSafeHwnd(), pSim->m_strName);
    }
}

// The list row is refreshed for any code, while the tree uses nCode to choose what to refresh.
void CWorkSpaceBarList::Update(CSimulation* pSim, int nCode) {
    if (m_pListBar->GetSafeHwnd() != nullptr) m_pListBar->UpdateSimulation(pSim);
    if (!BarPrefs().MultipleSimTree) {
        if (m_pTreeBar->GetSafeHwnd() != nullptr) m_pTreeBar->GetTree().UpdateSimulation(pSim, nCode);
        return;
    }
    CWorkSpaceBarX* pBar = FindTreeBar(pSim);
    if (pBar == nullptr) return;
    pBar->GetTree().UpdateSimulation(pSim, nCode);
    pBar->SetWindowText(pSim->m_strName);
    // An update also brings back a tree bar that was hidden.
    pBar->ShowControlBar(TRUE, FALSE, TRUE);
}

bool CWorkSpaceBarList::ShowSimulationTree(CSimulation* pSim) {
    if (!BarPrefs().MultipleSimTree) return false;
    if (CWorkSpaceBarX* pBar = FindTreeBar(pSim)) {
        // Taken before the bar is shown, since afterwards the answer would be lost.
        const bool bWasHidden = !IsBarShown(pBar);
        pBar->ShowControlBar(TRUE, FALSE, TRUE);
        return bWasHidden;
    }
    if (CWorkSpaceBarX* pBar = CreateTreeBar()) {
        pBar->GetTree().AddSimulation(pSim);
        pBar->SetWindowText(pSim->m_strName);
    }
    return true;
}

void CWorkSpaceBarList::RemoveSimulation(CSimulation* pSim) {
    if (m_pListBar->GetSafeHwnd() != nullptr) m_pListBar->RemoveSimulation(pSim);
    if (!BarPrefs().MultipleSimTree) {
        if (m_pTreeBar->GetSafeHwnd() != nullptr) m_pTreeBar->GetTree().RemoveSimulation(pSim);
        return;
    }
    if (CWorkSpaceBarX* pBar = FindTreeBar(pSim)) {
        // Unlinked before it is destroyed, so that nothing that runs during the teardown can find
        // a half-destroyed bar in the list.
        m_TreeBars.RemoveAt(m_TreeBars.Find(pBar));
        DestroyTreeBar(pBar);
    }
}

void CWorkSpaceBarList::OnBarClose(CWnd* pBar) {
    // The message was posted, so the bar may be gone by now, for instance through
    // RemoveSimulation. The pointer is only compared with the list and is not used unless found
    // there.
    POSITION pos = pBar != nullptr ? m_TreeBars.Find(pBar) : nullptr;
    if (pos == nullptr) return;
    m_TreeBars.RemoveAt(pos);
    DestroyTreeBar(static_cast<CWorkSpaceBarX*>(pBar));
}

void CWorkSpaceBarList::FillPanes() {
    CSimulationList& list = GuiApp().m_Simulations;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        auto* pSim = static_cast<CSimulation*>(list.GetNext(pos));
        AddSimulation(pSim, true);
    }
}

// Removes the trees of the old kind or tab style, makes the shared tree again if it is wanted, and
// fills the result from the open simulations. The list bar is not touched.
void CWorkSpaceBarList::Rebuild(bool bOutlookTabsOnly) {
    CKivPMDIFrameWnd* pFrame = Frame();
    if (pFrame == nullptr) return;
    auto closeSharedTree = [this, pFrame]() {
        if (m_pTreeBar->GetSafeHwnd() == nullptr) return;
        if (m_pTreeBar->GetTree().GetSafeHwnd() != nullptr) m_pTreeBar->GetTree().DeleteAllItems();
        // As in DestroyTreeBar, auto-hide ends before the bar is closed.
        if (m_pTreeBar->IsAutoHideMode()) m_pTreeBar->SetAutoHideMode(FALSE, m_pTreeBar->GetCurrentAlignment());
        m_pTreeBar->SendMessage(WM_CLOSE);
        // The window has to be gone, not just hidden, because Create is later called on this same
        // object.
        if (m_pTreeBar->GetSafeHwnd() != nullptr) m_pTreeBar->DestroyWindow();
        pFrame->RecalcLayout();
    };
    auto destroyTreeBars = [this]() {
        while (!m_TreeBars.IsEmpty()) DestroyTreeBar(static_cast<CWorkSpaceBarX*>(m_TreeBars.RemoveHead()));
    };
    if (!bOutlookTabsOnly) {
        if (BarPrefs().MultipleSimTree) {
            closeSharedTree();
        } else {
            destroyTreeBars();
            Create(pFrame, false, true, false);
        }
    } else if (BarPrefs().MultipleSimTree) {
        // No bar is made here: FillPanes gets new ones through AddSimulation, and CreateTreeBar
        // reads the new tab style.
        destroyTreeBars();
    } else {
        closeSharedTree();
        Create(pFrame, false, true, false);
    }
    FillPanes();
    // The new panes take their places in the frame's layout now, not at
    // its next resize.
    pFrame->RecalcLayout();
    pFrame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

void CWorkSpaceBarList::SortTree(PFNLVCOMPARE pfnCompare, LPARAM lSortKey) {
    if (BarPrefs().MultipleSimTree || pfnCompare == nullptr || m_pTreeBar->GetSafeHwnd() == nullptr) return;
    m_pTreeBar->GetTree().SortSimulations(pfnCompare, lSortKey);
}

// Empties the panes but keeps their windows and the bars in m_TreeBars; the destructor deletes
// those. Afterwards no tree item points to a simulation.
void CWorkSpaceBarList::Clear() {
    // The list's column layout goes into the preferences, which are saved
    // next.
    if (m_pListBar->GetSafeHwnd() != nullptr) {
        m_pListBar->GetList().SaveColumnState(BarPrefs());
        m_pListBar->RemoveAll();
    }
    if (m_pTreeBar->GetSafeHwnd() != nullptr && m_pTreeBar->GetTree().GetSafeHwnd() != nullptr)
        m_pTreeBar->GetTree().DeleteAllItems();
    for (POSITION pos = m_TreeBars.GetHeadPosition(); pos != nullptr;) {
        auto* pBar = static_cast<CWorkSpaceBarX*>(m_TreeBars.GetNext(pos));
        if (pBar->GetTree().GetSafeHwnd() != nullptr) pBar->GetTree().DeleteAllItems();
    }
}

CSimulation* CWorkSpaceBarList::GetSelectedSimulation() const {
    // The selection is that of the list bar; without its window there is none, even if a tree has
    // an item selected.
    return m_pListBar->GetSafeHwnd() != nullptr ? m_pListBar->GetList().GetSelectedSimulation() : nullptr;
}

void CWorkSpaceBarList::ToggleBar(int nKind) {
    CKivPDockingControlBar* pBar = nKind == 1 ? static_cast<CKivPDockingControlBar*>(m_pListBar.get())
                                   : nKind == 2 ? static_cast<CKivPDockingControlBar*>(m_pTreeBar.get())
                                                : nullptr;
    // Uses the same test as the menu's check mark, so the command turns off what the menu shows as
    // on.
    if (pBar != nullptr && pBar->GetSafeHwnd() != nullptr) pBar->ShowControlBar(!IsBarOn(pBar), FALSE, TRUE);
    if (CKivPMDIFrameWnd* pFrame = Frame()) pFrame->RecalcLayout();
}

bool CWorkSpaceBarList::IsBarOn(CKivPDockingControlBar* pBar) {
    if (pBar == nullptr || pBar->GetSafeHwnd() == nullptr) return false;
    // An auto-hidden bar (or group) is on while its button shows.
    auto onItsEdge = [](CKivPDockingControlBar* p) {
        // Without a button the window's own style bit decides.
        if (CKivPAutoHideButton* pButton = p->GetAutoHideButton()) return pButton->IsVisible() != FALSE;
        return (p->GetStyle() & WS_VISIBLE) != 0;
    };
    if (pBar->IsAutoHideMode()) return onItsEdge(pBar);
    if (CKivPBaseTabbedBar* pGroup = pBar->GetParentTabbedBar()) {
        // The group comes first: a page can still count as visible by itself while its closed
        // group hides it, and the answer is then false.
        const bool bGroupOn = pGroup->IsAutoHideMode() ? onItsEdge(pGroup) : (pGroup->GetStyle() & WS_VISIBLE) != 0;
        if (!bGroupOn) return false;
    }
    return pBar->IsVisible() != FALSE;
}

int CWorkSpaceBarList::IsBarVisible(int nKind) const {
    if (nKind == 1) return IsBarOn(m_pListBar.get()) ? 1 : 0;
    if (nKind == 2) {
        if (BarPrefs().MultipleSimTree) return -1;
        return IsBarOn(m_pTreeBar.get()) ? 1 : 0;
    }
    return -1;
}
