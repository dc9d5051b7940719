/*
 * Keeps a tree control in step with simulations held elsewhere and turns clicks and menu commands
 * into messages for the main frame. Each node's item data is either a SimTreeCode or a pointer:
 * top-level nodes hold their simulation, nodes directly under the files and graphs headings hold a
 * result or a graph. AddSimulation lays down the fixed headings, and UpdateSimulation later finds
 * them by code to fill or refresh what hangs below. Handlers start from the selected node, climb
 * to its top-level node for the simulation, and use the codes of its ancestors to tell what was
 * chosen. The tree owns none of the objects it points to.
 */
#include "SimTreeCtrl.h"

#include "Graph.h"
#include "GraphsList.h"
#include "KivPMDIFrameWnd.h"
#include "KivPPopupMenu.h"
#include "ModelServices.h"
#include "ResultsList.h"
#include "SimMessages.h"
#include "SimResult.h"
#include "SimRun.h"
#include "SimTreeContent.h"
#include "SimTreeMessages.h"
#include "Simulation.h"
#include "simtree_ids.h"

IMPLEMENT_DYNAMIC(CSimTreeCtrl, CTreeCtrl)

BEGIN_MESSAGE_MAP(CSimTreeCtrl, CTreeCtrl)
ON_NOTIFY_REFLECT(NM_RCLICK, OnRClick)
ON_WM_CONTEXTMENU()
ON_NOTIFY_REFLECT(NM_DBLCLK, OnDblClk)
ON_COMMAND(ID_SIM_NEW, OnNewSimulation)
ON_COMMAND(ID_SIM_PROPERTIES, OnProperties)
ON_COMMAND(ID_SIM_REMOVE, OnRemove)
ON_COMMAND(ID_SIM_DUPLICATE, OnDuplicate)
ON_COMMAND(ID_SIM_REPLICATE, OnReplicate)
ON_COMMAND(ID_SIM_START, OnStart)
ON_COMMAND(ID_SIM_STOP, OnStop)
ON_COMMAND(ID_SIM_SAVEAS, OnSaveAs)
ON_COMMAND(ID_SIM_DELETEGRAPH, OnDeleteGraph)
ON_COMMAND(ID_SIM_DELETERESULT, OnDeleteResult)
ON_UPDATE_COMMAND_UI(ID_SIM_PROPERTIES, OnUpdateSelection)
ON_UPDATE_COMMAND_UI(ID_SIM_REMOVE, OnUpdateSelection)
ON_UPDATE_COMMAND_UI(ID_SIM_DUPLICATE, OnUpdateSelection)
ON_UPDATE_COMMAND_UI(ID_SIM_REPLICATE, OnUpdateSelection)
ON_UPDATE_COMMAND_UI(ID_SIM_SAVEAS, OnUpdateSelection)
ON_UPDATE_COMMAND_UI(ID_SIM_START, OnUpdateStart)
ON_UPDATE_COMMAND_UI(ID_SIM_STOP, OnUpdateStop)
ON_UPDATE_COMMAND_UI(ID_SIM_DELETEGRAPH, OnUpdateDeleteGraph)
ON_UPDATE_COMMAND_UI(ID_SIM_DELETERESULT, OnUpdateDeleteResult)
END_MESSAGE_MAP()

namespace {

// Accepts null for both the simulation and its run, so callers can pass the selected simulation
// without testing it first.
bool IsRunning(const CSimulation* pSim) {
    return pSim != nullptr && pSim->m_pRun != nullptr && pSim->m_pRun->m_nState == CSimRun::stateRunning;
}

// Compares addresses only and never reads through p, so it can be asked about a pointer whose
// object may already be deleted.
bool Lists(const CObList& list, const void* p) {
    return list.Find(static_cast<CObject*>(const_cast<void*>(p))) != nullptr;
}

}  // namespace

CSimTreeCtrl::CSimTreeCtrl() = default;
CSimTreeCtrl::~CSimTreeCtrl() = default;

// Tries the sources in turn and stops at the first that yields text: ZorLoadString, then
// AfxLoadString, then a direct load from the resource module and finally from the executable. An
// ID found nowhere gives an empty string.
CString CSimTreeCtrl::LoadText(UINT nID) {
    CString text = ZorLoadString(nID);
    if (text.IsEmpty()) AfxLoadString(nID, text);
    if (text.IsEmpty()) {
        char buffer[512] = {};
        HINSTANCE hInst = AfxGetResourceHandle();
        // The executable is tried only when it differs from the resource module, as the same
        // lookup would fail again. The 512-byte buffer cuts longer texts to 511 bytes plus the
        // terminator.
        if (::LoadStringA(hInst, nID, buffer, sizeof buffer) <= 0 && hInst != ::GetModuleHandleA(nullptr))
            ::LoadStringA(::GetModuleHandleA(nullptr), nID, buffer, sizeof buffer);
        text = buffer;
    }
    return text;
}

// ---- Building and finding nodes

HTREEITEM CSimTreeCtrl::InsertNode(LPCTSTR lpszText, DWORD_PTR dwData, HTREEITEM hParent) {
    // The mask names only text and item data, so the zeros passed for images and state are
    // ignored. TVI_LAST keeps siblings in the order of the calls.
    return InsertItem(TVIF_TEXT | TVIF_PARAM, lpszText, 0, 0, 0, 0, static_cast<LPARAM>(dwData), hParent, TVI_LAST);
}

namespace {

// Inserts each line before its children, since they need its handle as parent. A line that could
// not be inserted is skipped together with its children.
void InsertLines(CSimTreeCtrl& tree, const std::vector<SimTreeLine>& lines, HTREEITEM hParent) {
    for (const SimTreeLine& line : lines) {
        HTREEITEM h = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, line.text, 0, 0, 0, 0, static_cast<LPARAM>(line.code),
                                      hParent, TVI_LAST);
        if (h != nullptr) InsertLines(tree, line.children, h);
    }
}

void DeleteChildren(CTreeCtrl& tree, HTREEITEM hParent) {
    for (HTREEITEM h = tree.GetChildItem(hParent); h != nullptr;) {
        // The next sibling is fetched before the deletion, because the handle is invalid
        // afterwards.
        HTREEITEM hNext = tree.GetNextSiblingItem(h);
        tree.DeleteItem(h);
        h = hNext;
    }
}

}  // namespace

// Looks at top-level nodes only and compares addresses, so pSim is not dereferenced here.
HTREEITEM CSimTreeCtrl::FindSimulation(const CSimulation* pSim) const {
    if (pSim == nullptr) return nullptr;
    for (HTREEITEM h = GetRootItem(); h != nullptr; h = GetNextSiblingItem(h))
        if (GetItemData(h) == reinterpret_cast<DWORD_PTR>(pSim)) return h;
    return nullptr;
}

// The walk stays inside the branch: a code missing from one simulation's
// branch is never taken from the next simulation's.
HTREEITEM CSimTreeCtrl::FindCode(HTREEITEM hTop, DWORD_PTR dwCode) const {
    if (hTop == nullptr) return nullptr;
    HTREEITEM h = GetChildItem(hTop);
    while (h != nullptr) {
        // hTop itself is not tested, only the nodes below it.
        if (GetItemData(h) == dwCode) return h;
        HTREEITEM hNext = GetChildItem(h);
        if (hNext == nullptr) {
            // A node without children passes the walk to the next sibling of its nearest ancestor
            // that has one, stopping at hTop. Looking for kNodeFiles, for instance, the walk
            // leaves kNodeStdErr, finds no sibling there, climbs to kNodeOutput and takes its next
            // sibling, the files heading.
            for (HTREEITEM hUp = h; hUp != nullptr && hUp != hTop; hUp = GetParentItem(hUp)) {
                hNext = GetNextSiblingItem(hUp);
                if (hNext != nullptr) break;
            }
        }
        h = hNext;
    }
    return nullptr;
}

// Starting at the parent means that a heading is not counted as lying under itself: the graphs
// heading gives false for kNodeGraphs, and a graph below it gives true.
bool CSimTreeCtrl::HasAncestorCode(HTREEITEM hItem, DWORD_PTR dwCode) const {
    if (hItem == nullptr) return false;
    for (HTREEITEM h = GetParentItem(hItem); h != nullptr; h = GetParentItem(h))
        if (GetItemData(h) == dwCode) return true;
    return false;
}

CSimulation* CSimTreeCtrl::GetSimulationOf(HTREEITEM hItem) const {
    if (hItem == nullptr) return nullptr;
    // Climbs until hItem has no parent. Only a top-level node's item data may be cast to a
    // simulation; lower down it can be a code, a result or a graph.
    for (HTREEITEM hParent = GetParentItem(hItem); hParent != nullptr; hParent = GetParentItem(hItem)) hItem = hParent;
    return reinterpret_cast<CSimulation*>(GetItemData(hItem));
}

CSimulation* CSimTreeCtrl::GetSelectedSimulation() const { return GetSimulationOf(GetSelectedItem()); }

// ---- The bar manager's operations

void CSimTreeCtrl::AddSimulation(CSimulation* pSim) {
    if (pSim == nullptr || GetSafeHwnd() == nullptr) return;
    // TVIS_BOLD is passed twice, as the state and as the mask that says which state bits to apply.
    HTREEITEM hTop = InsertItem(TVIF_TEXT | TVIF_PARAM | TVIF_STATE, pSim->m_strName, 0, 0, TVIS_BOLD, TVIS_BOLD,
                                reinterpret_cast<LPARAM>(pSim), TVI_ROOT, TVI_LAST);
    if (hTop == nullptr) return;
    // These headings are made once and stay as long as the branch does. Updates replace only what
    // hangs below them, and the order of insertion here is the order shown.
    HTREEITEM hProperties = InsertNode(LoadText(SimTreeTitleID(kNodeProperties)), kNodeProperties, hTop);
    for (const SimTreeSection& section : SimTreeSections())
        InsertNode(LoadText(section.nTitleID), static_cast<DWORD_PTR>(section.code), hProperties);
    HTREEITEM hOutput = InsertNode(LoadText(SimTreeTitleID(kNodeOutput)), kNodeOutput, hTop);
    InsertNode(LoadText(SimTreeTitleID(kNodeStdOut)), kNodeStdOut, hOutput);
    InsertNode(LoadText(SimTreeTitleID(kNodeStdErr)), kNodeStdErr, hOutput);
    InsertNode(LoadText(SimTreeTitleID(kNodeFiles)), kNodeFiles, hTop);
    InsertNode(LoadText(SimTreeTitleID(kNodeGraphs)), kNodeGraphs, hTop);
    // Has to come last: the update finds the headings by code and skips any that are not there
    // yet.
    UpdateSimulation(pSim, 1);
}

// A simulation without a branch is ignored before anything is read from it, because the lookup
// compares only its address.
void CSimTreeCtrl::UpdateSimulation(CSimulation* pSim, int nUpdate) {
    HTREEITEM hTop = FindSimulation(pSim);
    if (hTop == nullptr) return;
    switch (nUpdate) {
        case 1:
            SetItemText(hTop, pSim->m_strName);
            // Section lines are thrown away and built anew from the current values, whereas result
            // and graph nodes are matched with their lists, so those still valid stay in place.
            for (const SimTreeSection& section : SimTreeSections()) {
                HTREEITEM hSection = FindCode(hTop, static_cast<DWORD_PTR>(section.code));
                if (hSection == nullptr) continue;
                DeleteChildren(*this, hSection);
                InsertLines(*this, BuildSimTreeSection(*pSim, section.code, &CSimTreeCtrl::LoadText), hSection);
            }
            UpdateResults(pSim, hTop);
            UpdateGraphs(pSim, hTop);
            break;
        case 2:
            if (HTREEITEM hState = FindCode(hTop, kNodeRunState))
                SetItemText(hState, LoadText(IDS_TREE_LAYER_STATE) + ": " + pSim->m_pRun->GetStateText());
            break;
        case 3: UpdateResults(pSim, hTop); break;
        case 4: UpdateGraphs(pSim, hTop); break;
        default: break;
    }
    Invalidate(FALSE);
}

// A node is kept for every result still listed and made for every result
// that has none. A kept node's text is set again: a node whose result was
// deleted and whose address a new result took must not keep the old name.
void CSimTreeCtrl::UpdateResults(CSimulation* pSim, HTREEITEM hTop) {
    HTREEITEM hFiles = FindCode(hTop, kNodeFiles);
    if (hFiles == nullptr || pSim->m_pResults == nullptr) return;
    const CObList& results = pSim->m_pResults->m_Results;
    // First pass: drop nodes whose result has left the list and correct the names of the rest.
    for (HTREEITEM h = GetChildItem(hFiles); h != nullptr;) {
        HTREEITEM hNext = GetNextSiblingItem(h);
        const auto* pResult = reinterpret_cast<const CSimResult*>(GetItemData(h));
        // Membership must be tested before the name is read, since the item data of an unlisted
        // node may point to a deleted result.
        if (!Lists(results, pResult))
            DeleteItem(h);
        else if (GetItemText(h) != pResult->m_strFileName)
            SetItemText(h, pResult->m_strFileName);
        h = hNext;
    }
    // Second pass: every node left now stands for a listed result, so comparing addresses is
    // enough to find the results that still need one.
    for (POSITION pos = results.GetHeadPosition(); pos != nullptr;) {
        auto* pResult = static_cast<CSimResult*>(results.GetNext(pos));
        bool bShown = false;
        for (HTREEITEM h = GetChildItem(hFiles); h != nullptr && !bShown; h = GetNextSiblingItem(h))
            bShown = GetItemData(h) == reinterpret_cast<DWORD_PTR>(pResult);
        if (bShown) continue;
        HTREEITEM hResult = InsertNode(pResult->m_strFileName, reinterpret_cast<DWORD_PTR>(pResult), hFiles);
        if (hResult == nullptr) continue;
        InsertNode(LoadText(SimTreeTitleID(kNodeViewResult)), kNodeViewResult, hResult);
        InsertNode(LoadText(SimTreeTitleID(kNodeGraphResult)), kNodeGraphResult, hResult);
    }
    // New nodes were appended and kept ones may have been renamed, so the names are put in order
    // again. Only this level is sorted; the two children of each result keep their places.
    SortChildren(hFiles);
}

// Works in the same two passes as UpdateResults, with the list test again ahead of any read
// through the pointer. Graph nodes get no children, so the item data of anything below the heading
// is a graph.
void CSimTreeCtrl::UpdateGraphs(CSimulation* pSim, HTREEITEM hTop) {
    HTREEITEM hGraphs = FindCode(hTop, kNodeGraphs);
    if (hGraphs == nullptr || pSim->m_pGraphs == nullptr) return;
    const CObList& graphs = pSim->m_pGraphs->m_Graphs;
    for (HTREEITEM h = GetChildItem(hGraphs); h != nullptr;) {
        HTREEITEM hNext = GetNextSiblingItem(h);
        const auto* pGraph = reinterpret_cast<const CGraph*>(GetItemData(h));
        if (!Lists(graphs, pGraph))
            DeleteItem(h);
        else if (GetItemText(h) != pGraph->m_strName)
            SetItemText(h, pGraph->m_strName);
        h = hNext;
    }
    for (POSITION pos = graphs.GetHeadPosition(); pos != nullptr;) {
        auto* pGraph = static_cast<CGraph*>(graphs.GetNext(pos));
        bool bShown = false;
        for (HTREEITEM h = GetChildItem(hGraphs); h != nullptr && !bShown; h = GetNextSiblingItem(h))
            bShown = GetItemData(h) == reinterpret_cast<DWORD_PTR>(pGraph);
        if (!bShown) InsertNode(pGraph->m_strName, reinterpret_cast<DWORD_PTR>(pGraph), hGraphs);
    }
    SortChildren(hGraphs);
}

// Deleting the top-level node takes the whole branch with it. The simulation is untouched, and one
// without a branch, or null, does nothing.
void CSimTreeCtrl::RemoveSimulation(CSimulation* pSim) {
    if (HTREEITEM hTop = FindSimulation(pSim)) DeleteItem(hTop);
}

// Only the top level is sorted, and each branch moves whole with its simulation. The comparison
// function receives item data, which at this level is the simulation pointers.
void CSimTreeCtrl::SortSimulations(PFNTVCOMPARE pfnCompare, LPARAM lSortKey) {
    if (pfnCompare == nullptr || GetSafeHwnd() == nullptr) return;
    TVSORTCB sort = {};
    sort.hParent = TVI_ROOT;
    sort.lpfnCompare = pfnCompare;
    sort.lParam = lSortKey;
    SortChildrenCB(&sort);
}

// ---- Messages to the main frame

void CSimTreeCtrl::SendToMainFrame(UINT message, WPARAM wParam, LPARAM lParam) {
    // SendMessage returns only after the main frame has handled the message, so a menu command is
    // finished when this returns.
    CWnd* pMain = AfxGetMainWnd();
    if (pMain != nullptr && pMain->GetSafeHwnd() != nullptr) pMain->SendMessage(message, wParam, lParam);
}

void CSimTreeCtrl::PostToMainFrame(UINT message, WPARAM wParam, LPARAM lParam) {
    // PostMessage queues the message and returns at once, so the main frame acts after the current
    // tree notification or command handler has ended.
    CWnd* pMain = AfxGetMainWnd();
    if (pMain != nullptr && pMain->GetSafeHwnd() != nullptr) ::PostMessageA(pMain->m_hWnd, message, wParam, lParam);
}

// ---- Mouse

void CSimTreeCtrl::OnRClick(NMHDR*, LRESULT* pResult) {
    const DWORD pos = ::GetMessagePos();
    // The packed screen position from GetMessagePos has the form WM_CONTEXTMENU expects in lParam,
    // so the mouse and the keyboard share OnContextMenu. The nonzero result then keeps the control
    // from handling the click itself.
    SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), static_cast<LPARAM>(pos));
    *pResult = 1;
}

void CSimTreeCtrl::OnContextMenu(CWnd*, CPoint point) {
    // WM_CONTEXTMENU reports (-1, -1) when it comes from the keyboard.
    if (point.x == -1 && point.y == -1) {
        // From the keyboard: the menu acts on the selected node and opens
        // beside it.
        CRect rect;
        HTREEITEM hSel = GetSelectedItem();
        if (hSel != nullptr && GetItemRect(hSel, rect, TRUE))
            point = CPoint(rect.left, rect.bottom);
        else
            point = CPoint(0, 0);
        ClientToScreen(&point);
    } else {
        // Hit testing needs client coordinates, while point stays in screen coordinates for
        // opening the menu.
        CPoint ptClient = point;
        ScreenToClient(&ptClient);
        UINT flags = 0;
        HTREEITEM hHit = HitTest(ptClient, &flags);
        // HitTest can also return a node for a click on its indent, its button or the space to its
        // right; only the icon, the label and the state icon count here.
        if (hHit != nullptr && (flags & TVHT_ONITEM) == 0) hHit = nullptr;
        // The commands and their enabling work from the selection, so it has to follow the click
        // before the menu opens. A click beside every node clears it, which disables the commands
        // that need a simulation.
        SelectItem(hHit);
    }

    HINSTANCE hInst = AfxGetResourceHandle();
    HMENU hMenu = ::LoadMenuA(hInst, MAKEINTRESOURCEA(IDR_SIMULATION_MENU));
    if (hMenu == nullptr) hMenu = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_SIMULATION_MENU));
    if (hMenu == nullptr) return;
    // The pop-up leaves its bar and belongs to the library's menu, which
    // destroys it when it closes.
    HMENU hPopup = ::GetSubMenu(hMenu, 0);
    // RemoveMenu detaches the pop-up without destroying it; otherwise the DestroyMenu that follows
    // would take it along with the bar.
    if (hPopup != nullptr) ::RemoveMenu(hMenu, 0, MF_BYPOSITION);
    ::DestroyMenu(hMenu);
    if (hPopup == nullptr) return;

    auto* pFrame = DYNAMIC_DOWNCAST(CKivPMDIFrameWnd, AfxGetMainWnd());
    // The pop-up has not been handed to a library menu yet, so it must be destroyed here.
    if (pFrame == nullptr) {
        ::DestroyMenu(hPopup);
        return;
    }
    auto* pPopup = new CKivPPopupMenu;
    if (!pPopup->Create(this, point.x, point.y, hPopup, FALSE, TRUE)) {
        // A pop-up that has no window yet does not delete itself.
        delete pPopup;
        return;
    }
    pFrame->OnShowPopupMenu(pPopup);
    pPopup->GetMenuBar()->OnUpdateCmdUI(pPopup, TRUE);
}

// Uses the selection, which the first click of the pair has already set. The zero result leaves
// the control its default handling, such as expanding or collapsing the node.
void CSimTreeCtrl::OnDblClk(NMHDR*, LRESULT* pResult) {
    OnDoubleClick(GetSelectedItem());
    *pResult = 0;
}

void CSimTreeCtrl::OnDoubleClick(HTREEITEM hItem) {
    // Also null when hItem is null, so the item data below is read from a real node.
    CSimulation* pSim = GetSimulationOf(hItem);
    if (pSim == nullptr) return;
    const WPARAM wSim = reinterpret_cast<WPARAM>(pSim);
    const SimTreeAction action = SimTreeActionFor(GetItemData(hItem), HasAncestorCode(hItem, kNodeGraphs));
    switch (action.kind) {
        case SimTreeAction::Edit:
            // Here the simulation travels in lParam and the sheet page in wParam; the other
            // messages of this method carry the simulation in wParam.
            PostToMainFrame(WM_SIM_EDIT, static_cast<WPARAM>(action.param), reinterpret_cast<LPARAM>(pSim));
            break;
        case SimTreeAction::ShowOutput: PostToMainFrame(WM_SIM_SHOWOUTPUT, wSim, action.param); break;
        case SimTreeAction::OpenGraph:
            PostToMainFrame(WM_SIM_OPENGRAPH, wSim, static_cast<LPARAM>(GetItemData(hItem)));
            break;
        case SimTreeAction::OpenResult:
        case SimTreeAction::NewGraph: {
            // The double-clicked node is one of the two children of a result node, so the result
            // is its parent's item data.
            const auto* pResult = reinterpret_cast<const CSimResult*>(GetItemData(GetParentItem(hItem)));
            // The node may outlive its result until the next update.
            if (pSim->m_pResults == nullptr || !Lists(pSim->m_pResults->m_Results, pResult)) break;
            if (action.kind == SimTreeAction::OpenResult) {
                PostToMainFrame(WM_SIM_OPENRESULT, wSim, reinterpret_cast<LPARAM>(pResult));
                break;
            }
            // Folder and file name are joined as they stand, with no separator added.
            CGraph* pGraph = pSim->m_pGraphs->NewGraph(pSim->m_pResults->m_strFolder + pResult->m_strFileName);
            if (pGraph == nullptr) break;
            // Listed among the graphs and kept with the simulation, then shown.
            PostToMainFrame(WM_SIM_GRAPHS, wSim, 0);
            // Posted messages arrive in the order they were posted, so the graph list is handled
            // before the window is asked for.
            PostToMainFrame(WM_SIM_OPENGRAPH, wSim, reinterpret_cast<LPARAM>(pGraph));
            break;
        }
        case SimTreeAction::None: break;
    }
}

// ---- Commands of the context menu

void CSimTreeCtrl::OnNewSimulation() { SendToMainFrame(WM_COMMAND, ID_SIM_NEW, 0); }

// Opens the sheet at page 0, whichever node of the branch is selected.
void CSimTreeCtrl::OnProperties() {
    if (CSimulation* pSim = GetSelectedSimulation()) SendToMainFrame(WM_SIM_EDIT, 0, reinterpret_cast<LPARAM>(pSim));
}

void CSimTreeCtrl::OnRemove() {
    if (CSimulation* pSim = GetSelectedSimulation()) SendToMainFrame(WM_SIM_CLOSE, 0, reinterpret_cast<LPARAM>(pSim));
}

void CSimTreeCtrl::OnDuplicate() {
    if (CSimulation* pSim = GetSelectedSimulation()) SendToMainFrame(WM_SIM_COPY, reinterpret_cast<WPARAM>(pSim), 0);
}

void CSimTreeCtrl::OnReplicate() {
    if (CSimulation* pSim = GetSelectedSimulation())
        SendToMainFrame(WM_SIM_REPLICATE, reinterpret_cast<WPARAM>(pSim), 0);
}

void CSimTreeCtrl::OnStart() {
    CSimulation* pSim = GetSelectedSimulation();
    // The run state is tested again here, so the command does nothing on a running simulation even
    // if it arrives without passing through OnUpdateStart.
    if (pSim != nullptr && !IsRunning(pSim)) SendToMainFrame(WM_SIM_RUN, reinterpret_cast<WPARAM>(pSim), 0);
}

void CSimTreeCtrl::OnStop() {
    CSimulation* pSim = GetSelectedSimulation();
    if (IsRunning(pSim)) SendToMainFrame(WM_SIM_STOP, reinterpret_cast<WPARAM>(pSim), 0);
}

void CSimTreeCtrl::OnSaveAs() {
    // Calls the simulation directly, unlike the other commands of the menu, which go through the
    // main frame.
    if (CSimulation* pSim = GetSelectedSimulation()) pSim->Save(CString(), true, false);
}

void CSimTreeCtrl::OnDeleteGraph() {
    HTREEITEM hSel = GetSelectedItem();
    // The graphs heading itself fails this test, so the item data posted below is a graph and not
    // a code.
    if (hSel == nullptr || !HasAncestorCode(hSel, kNodeGraphs)) return;
    PostToMainFrame(WM_SIM_DELETEGRAPH, reinterpret_cast<WPARAM>(GetSimulationOf(hSel)),
                    static_cast<LPARAM>(GetItemData(hSel)));
}

void CSimTreeCtrl::OnDeleteResult() {
    HTREEITEM hSel = GetSelectedItem();
    if (hSel == nullptr || !HasAncestorCode(hSel, kNodeFiles)) return;
    const DWORD_PTR dwData = GetItemData(hSel);
    // The command may be given on a result or on either of its two children. With kNodeViewResult
    // (37) selected, the step up to the parent turns the selection into the result node whose
    // pointer is posted.
    if (dwData == kNodeViewResult || dwData == kNodeGraphResult) hSel = GetParentItem(hSel);
    PostToMainFrame(WM_SIM_DELETERESULT, reinterpret_cast<WPARAM>(GetSimulationOf(hSel)),
                    static_cast<LPARAM>(GetItemData(hSel)));
}

// Every node belongs to some simulation's branch, so having a selection is the same as having a
// simulation to act on.
void CSimTreeCtrl::OnUpdateSelection(CCmdUI* pCmdUI) { pCmdUI->Enable(GetSelectedItem() != nullptr); }

void CSimTreeCtrl::OnUpdateStart(CCmdUI* pCmdUI) {
    CSimulation* pSim = GetSelectedSimulation();
    pCmdUI->Enable(pSim != nullptr && !IsRunning(pSim));
}

void CSimTreeCtrl::OnUpdateStop(CCmdUI* pCmdUI) { pCmdUI->Enable(IsRunning(GetSelectedSimulation())); }

void CSimTreeCtrl::OnUpdateDeleteGraph(CCmdUI* pCmdUI) {
    // False without a selection and on the heading itself, matching the test in OnDeleteGraph.
    pCmdUI->Enable(HasAncestorCode(GetSelectedItem(), kNodeGraphs));
}

void CSimTreeCtrl::OnUpdateDeleteResult(CCmdUI* pCmdUI) {
    // Enabled on a result and on its two children, the same nodes OnDeleteResult accepts.
    pCmdUI->Enable(HasAncestorCode(GetSelectedItem(), kNodeFiles));
}
