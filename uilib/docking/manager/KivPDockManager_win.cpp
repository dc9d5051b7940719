/*
 * Keeps, for one frame window, ordered lists of its bars, its auto-hide sliders and its floating
 * mini frames, and uses them to place bars, hit-test points and look bars up by ID. A table of
 * frame and manager pairs ties the two together: Create enters the pair, the destructor takes it
 * out, and the link callbacks reach a manager through it. Create therefore has to come before
 * sides are enabled or bars added. The order of m_lstControlBars carries meaning: dock bars and
 * pane groups are placed by position, and searches return the first match. The lists hold plain
 * pointers, so a bar or mini frame must be taken out before its object goes.
 */
#include "KivPDockManager.h"

#include <algorithm>

#include "KivPBarContainerManager.h"
#include "KivPBarGlobals.h"
#include "KivPBaseControlBar.h"
#include "KivPControlBar.h"
#include "KivPDockBar.h"
#include "KivPDockLayoutArchive.h"
#include "KivPDockUtils.h"
#include "KivPDockingControlBar.h"
#include "KivPMiniFrameWnd.h"
#include "KivPSlider.h"
#include "KivPSystemData.h"
#include "KivPWndContainerSite.h"

IMPLEMENT_DYNCREATE(CKivPDockManager, CObject)

int CKivPDockManager::m_nDockSensitivity = 15;
UINT CKivPDockManager::m_nTimeOutBeforeDockingBarDock = 220;
UINT CKivPDockManager::m_nTimeOutBeforeToolBarDock = 200;
// These statics hold one value for the whole process, so a flag raised for one frame's manager is
// seen by the managers of other frames too.
BOOL CKivPDockManager::m_bRestoringDockState = FALSE;
BOOL CKivPDockManager::m_bSavingState = FALSE;

namespace {

// Frame to dock manager, for the bars that look their frame's manager up.
std::vector<std::pair<const CWnd*, CKivPDockManager*>>& Bindings() {
    // Built on the first call, so the table is ready however early in start-up it is asked for.
    // Both pointers in a pair are borrowed.
    static std::vector<std::pair<const CWnd*, CKivPDockManager*>> bindings;
    return bindings;
}

// Matches on the manager, not the frame, and does nothing when the manager has no entry. That lets
// Create call it blindly before binding.
void Unbind(CKivPDockManager* pManager) {
    auto& b = Bindings();
    b.erase(std::remove_if(b.begin(), b.end(), [pManager](const auto& e) { return e.second == pManager; }), b.end());
}

// EnableDocking appends dock bars in this order, so enabling all four sides at once lists top,
// bottom, left, right, whatever the order of the flags in the caller's expression.
const DWORD kSidesInOrder[] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};


// Goes by class name because that class is not included here. A cast to CKivPDockBar cannot tell
// the two kinds apart, since EnableAutoHideBars accepts its objects through that same cast.
BOOL IsAutoHideDockBar(const CObject* p) { return KivPIsKindOfName(p, "CKivPAutoHideDockBar"); }

// The bar of a slider's group with the id (tabs of its tabbed bars too).
CKivPBaseControlBar* FindInGroup(const CKivPSlider* pSlider, UINT nID) {
    // A null slider and a slider without a group both end in null, so callers may pass the result
    // of a failed cast straight in.
    CKivPBarContainerManager* pGroup = pSlider != nullptr ? pSlider->GetContainerManager() : nullptr;
    if (pGroup == nullptr) return nullptr;
    for (KivPContainerBar* p : pGroup->GetBars()) {
        auto* pBar = dynamic_cast<CKivPBaseControlBar*>(p);
        // GetDlgCtrlID needs a real window, so a bar whose window is not created yet is passed
        // over.
        if (pBar == nullptr || pBar->GetSafeHwnd() == nullptr) continue;
        if (static_cast<UINT>(pBar->GetDlgCtrlID()) == nID) return pBar;
        // TRUE limits the search to windows with a permanent C++ object; a temporary CWnd wrapper
        // could never pass the cast that follows.
        if (CWnd* pChild = pBar->GetDescendantWindow(static_cast<int>(nID), TRUE))
            if (auto* pTab = DYNAMIC_DOWNCAST(CKivPBaseControlBar, pChild)) return pTab;
    }
    return nullptr;
}

// The docking pane's own answer of where a dragged pane would dock on it.
int DockingStatusOf(CKivPBaseControlBar* pTarget, CPoint pt, int nSensitivity) {
    // A target that is no docking pane gives 0, the same value DetermineBarAndStatus uses for "no
    // docking here".
    auto* pDocking = DYNAMIC_DOWNCAST(CKivPDockingControlBar, pTarget);
    return pDocking != nullptr ? pDocking->GetDockingStatus(pt, nSensitivity) : 0;
}

// The manager of a group's window: the frame's own, or for a floating
// frame the manager of the frame that owns it.
CKivPDockManager* ManagerOfSite(CWnd* pSite) {
    // The table is tried first, so a site bound directly never needs the mini frame step.
    // FromHandlePermanent yields the existing frame object, which is needed because the table
    // compares CWnd pointers, not handles.
    if (CKivPDockManager* pManager = CKivPDockManager::FromFrame(pSite)) return pManager;
    auto* pMiniFrame = DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, pSite);
    if (pMiniFrame == nullptr || pMiniFrame->m_hDockSite == nullptr) return nullptr;
    return CKivPDockManager::FromFrame(CWnd::FromHandlePermanent(pMiniFrame->m_hDockSite));
}

// The groups' link to the manager (the container code cannot link to it).
struct LinkInstaller {
    // The constructor fills the link's function pointers. The lambdas capture nothing, which is
    // what lets them convert to plain function pointers, so each one finds its manager anew from
    // the site on every call.
    LinkInstaller() {
        KivPDockManagerLink::pfnHasDockManager = [](CWnd* pSite) { return ManagerOfSite(pSite) != nullptr; };
        // Resolves the site through ManagerOfSite, so panes can also be found from a floating
        // group. The callbacks below use FromFrame and answer only for a window that is itself
        // bound to a manager.
        KivPDockManagerLink::pfnFindDockingBar = [](CWnd* pSite, int nID) -> KivPContainerBar* {
            CKivPDockManager* pManager = ManagerOfSite(pSite);
            if (pManager == nullptr) return nullptr;
            return dynamic_cast<KivPContainerBar*>(pManager->FindBarByID(static_cast<UINT>(nID), TRUE));
        };
        KivPDockManagerLink::pfnGetOuterEdges = [](CWnd* pSite, RECT* pRect) {
            CKivPDockManager* pManager = CKivPDockManager::FromFrame(pSite);
            if (pManager == nullptr) return false;
            CRect rect;
            pManager->GetOuterEdgeBounds(rect);
            *pRect = rect;
            return true;
        };
        KivPDockManagerLink::pfnGetDocumentsArea = [](CWnd* pSite, RECT* pRect) {
            CKivPDockManager* pManager = CKivPDockManager::FromFrame(pSite);
            if (pManager == nullptr) return false;
            CRect rect;
            pManager->GetClientAreaBounds(rect);
            *pRect = rect;
            // An empty area is reported as failure, though the rectangle has been written by then;
            // the caller must go by the result.
            return !rect.IsRectEmpty();
        };
        // When no least size is set, the result is false and the caller's SIZE is left untouched.
        KivPDockManagerLink::pfnGetDocumentsLeastSize = [](CWnd* pSite, SIZE* pSize) {
            CKivPDockManager* pManager = CKivPDockManager::FromFrame(pSite);
            if (pManager == nullptr || !pManager->HasDocumentsLeastSize()) return false;
            *pSize = pManager->GetDocumentsLeastSize();
            return true;
        };
        KivPDockManagerLink::pfnRegisterBar = [](CWnd* pSite, KivPContainerBar* pBar, bool bAtTail) {
            CKivPDockManager* pManager = CKivPDockManager::FromFrame(pSite);
            auto* pWnd = dynamic_cast<CKivPBaseControlBar*>(pBar);
            if (pManager != nullptr && pWnd != nullptr) pManager->AddControlBar(pWnd, bAtTail);
        };
        KivPDockManagerLink::pfnRemoveBar = [](CWnd* pSite, CWnd* pBar, bool bDestroy) {
            CKivPDockManager* pManager = CKivPDockManager::FromFrame(pSite);
            auto* pWnd = DYNAMIC_DOWNCAST(CKivPBaseControlBar, pBar);
            if (pManager != nullptr && pWnd != nullptr) {
                // An auto-hide slider is listed among the auto-hidden bars
                // alone: it goes from whichever list holds it.
                pManager->RemoveControlBarFromDockManager(pWnd, FALSE, FALSE);
                // The two calls differ only in the list they search, and a miss does nothing.
                // Neither destroys nor lays out; the window is destroyed afterwards, when no list
                // points at the bar any more.
                pManager->RemoveControlBarFromDockManager(pWnd, FALSE, FALSE, TRUE);
                if (bDestroy && pWnd->GetSafeHwnd() != nullptr) pWnd->DestroyWindow();
            } else if (bDestroy && pBar != nullptr) {
                // Reached when the site has no manager or the window is not a control bar: no list
                // needs cleaning, but the request to destroy still holds.
                pBar->DestroyWindow();
            }
        };
    }
};
// Constructing this object during static initialisation is what installs the callbacks, so they
// are in place before the program's main code runs.
LinkInstaller g_linkInstaller;

}  // namespace

// Compares the exact pointer and does not climb to parent windows, so a child of the frame gives
// null.
CKivPDockManager* CKivPDockManager::FromFrame(const CWnd* pFrame) {
    if (pFrame == nullptr) return nullptr;
    for (const auto& e : Bindings())
        if (e.first == pFrame) return e.second;
    return nullptr;
}

CKivPDockManager::CKivPDockManager() = default;

// Takes the pair out of the table so that no callback can reach a dead manager. Bars still listed
// are not deleted, as the lists do not own them.
CKivPDockManager::~CKivPDockManager() { Unbind(this); }

// Dropping the old entry first means a second call moves the manager to another frame instead of
// binding it twice. A null frame leaves it unbound and still returns TRUE; EnableDocking then
// returns FALSE.
BOOL CKivPDockManager::Create(CFrameWnd* pFrame) {
    Unbind(this);
    m_pParentWnd = pFrame;
    if (pFrame != nullptr) Bindings().emplace_back(pFrame, this);
    return TRUE;
}

// ---- Sides

BOOL CKivPDockManager::EnableDocking(DWORD dwDockStyle) {
    if (m_pParentWnd == nullptr) return FALSE;
    for (DWORD dwSide : kSidesInOrder) {
        // Sides already enabled are skipped, so calls add up: after a call for top and left, a
        // call for all sides creates only the bottom and right bars.
        if (!(dwDockStyle & dwSide) || (m_dwEnabledDockBars & dwSide)) continue;
        auto* pDockBar = static_cast<CKivPDockBar*>(RUNTIME_CLASS(CKivPDockBar)->CreateObject());
        if (pDockBar == nullptr || !pDockBar->Create(dwSide, CRect(0, 0, 0, 0), m_pParentWnd)) {
            delete pDockBar;
            // Sides created earlier in the loop stay listed and flagged, so a later call with the
            // same flags goes on with those still lacking.
            return FALSE;
        }
        m_lstControlBars.AddTail(pDockBar);
        m_dwEnabledDockBars |= dwSide;
    }
    // One layout pass after the loop serves all the new bars.
    AdjustDockingLayout();
    return TRUE;
}

BOOL CKivPDockManager::EnableAutoHideBars(DWORD dwDockStyle) {
    if (m_pParentWnd == nullptr) return FALSE;
    // Looked up by name at run time. A null result makes the call fail at the first side that
    // still needs a bar, while a call whose sides are all enabled already succeeds.
    CRuntimeClass* pClass = CRuntimeClass::FromName("CKivPAutoHideDockBar");
    for (DWORD dwSide : kSidesInOrder) {
        if (!(dwDockStyle & dwSide) || (m_dwEnabledSlideBars & dwSide)) continue;
        // An auto-hide bar needs the ordinary dock bar of its side. Creating that one first also
        // puts it earlier in the list, on the outer side of the auto-hide bar.
        if (!(m_dwEnabledDockBars & dwSide) && !EnableDocking(dwSide)) return FALSE;
        CObject* pObject = pClass != nullptr ? pClass->CreateObject() : nullptr;
        auto* pBar = DYNAMIC_DOWNCAST(CKivPDockBar, pObject);
        if (pBar == nullptr || !pBar->Create(dwSide, CRect(0, 0, 0, 0), m_pParentWnd)) {
            // Deletes through pObject, not pBar: if the object exists but is no dock bar, pBar is
            // null and only pObject still points at it.
            delete pObject;
            return FALSE;
        }
        m_lstControlBars.AddTail(pBar);
        m_dwEnabledSlideBars |= dwSide;
    }
    AdjustDockingLayout();
    return TRUE;
}

// ---- The bar list

BOOL CKivPDockManager::AddControlBar(CKivPBaseControlBar* pWnd, BOOL bTail, BOOL bAutoHide, BOOL bInsertForOuterEdge) {
    if (pWnd == nullptr) return FALSE;
    CObList& lst = bAutoHide ? m_lstAutoHideBars : m_lstControlBars;
    // Only the chosen list is checked, so a bar held in the other list is not refused here. FALSE
    // means null or already listed.
    if (IsListed(lst, pWnd)) return FALSE;
    if (bTail) {
        lst.AddTail(pWnd);
    } else if (!bInsertForOuterEdge) {
        // Plain head insertion makes the bar the outermost of all, ahead even of the dock bars.
        // bTail overrules bInsertForOuterEdge.
        lst.AddHead(pWnd);
    } else {
        // The outermost bar that may float: dock bars keep the outer strips.
        POSITION posInsert = nullptr;
        for (POSITION pos = lst.GetHeadPosition(); pos != nullptr && posInsert == nullptr;) {
            // GetNext moves pos on, so the current position has to be kept for the insertion. With
            // two bars that cannot float followed by one that can, the new bar becomes third.
            POSITION posCur = pos;
            auto* pBar = DYNAMIC_DOWNCAST(CKivPBaseControlBar, lst.GetNext(pos));
            if (pBar != nullptr && pBar->CanFloat()) posInsert = posCur;
        }
        if (posInsert != nullptr) lst.InsertBefore(posInsert, pWnd);
        else lst.AddTail(pWnd);
    }
    pWnd->m_pDockSite = m_pParentWnd;
    return TRUE;
}

// Puts a group slider after the last dock bar or default slider. A slider already in the list is
// moved, one in no list is added, and an auto-hidden one is left alone.
void CKivPDockManager::PlaceNewGroup(CKivPBaseControlBar* pSlider) {
    if (pSlider == nullptr || m_lstAutoHideBars.Find(pSlider) != nullptr) return;
    // Taken out before the scan, because otherwise the slider's own position could be picked as
    // posAfter and then no longer exist.
    if (POSITION posOwn = m_lstControlBars.Find(pSlider)) m_lstControlBars.RemoveAt(posOwn);
    POSITION posAfter = nullptr;
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr;) {
        POSITION posCur = pos;
        CObject* p = m_lstControlBars.GetNext(pos);
        auto* pGroup = DYNAMIC_DOWNCAST(CKivPSlider, p);
        // The last match wins. From top, bottom, group, tool bar, the new slider lands between the
        // group and the tool bar; with no match it goes to the head.
        if (p->IsKindOf(RUNTIME_CLASS(CKivPDockBar)) || (pGroup != nullptr && pGroup->IsDefault())) posAfter = posCur;
    }
    if (posAfter != nullptr) m_lstControlBars.InsertAfter(posAfter, pSlider);
    else m_lstControlBars.AddHead(pSlider);
    pSlider->m_pDockSite = m_pParentWnd;
}

// A group slider that holds panes (what a saved layout keeps of the groups).
static BOOL IsPaneGroup(const CObject* p, const CObject* pExcept) {
    auto* pGroup = DYNAMIC_DOWNCAST(CKivPSlider, const_cast<CObject*>(p));
    // pExcept keeps a slider from counting itself while its own place is worked out. Empty groups
    // do not count either, so a place number does not shift when one comes or goes.
    return p != pExcept && pGroup != nullptr && pGroup->IsDefault() && pGroup->GetContainerManager() != nullptr &&
           !pGroup->GetContainerManager()->IsEmpty();
}

// Gives the number of pane groups ahead of the slider, or -1 if it is not listed. In dock bar, G1,
// S, G2 the place of S is 1, the number PlaceGroupAt takes to restore it.
int CKivPDockManager::GroupPlaceOf(const CKivPBaseControlBar* pSlider) const {
    int n = 0;
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr;) {
        const CObject* p = m_lstControlBars.GetNext(pos);
        if (p == pSlider) return n;
        if (IsPaneGroup(p, pSlider)) n++;
    }
    return -1;
}

void CKivPDockManager::PlaceGroupAt(CKivPBaseControlBar* pSlider, int nGroupsBefore) {
    POSITION posOwn = m_lstControlBars.Find(pSlider);
    if (posOwn == nullptr) return;
    int n = 0;
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr;) {
        POSITION posCur = pos;
        if (!IsPaneGroup(m_lstControlBars.GetNext(pos), pSlider)) continue;
        // Passes over the wanted number of groups and stops at the next one. With G1, G2, S and a
        // count of 1, G1 is passed and S goes before G2. If no further group follows, the loop
        // runs out and the slider stays where it is.
        if (n++ < nGroupsBefore) continue;
        if (posCur == posOwn) return;
        m_lstControlBars.RemoveAt(posOwn);
        // posCur belongs to another list node, so it stays valid after the slider's own node is
        // removed.
        m_lstControlBars.InsertBefore(posCur, pSlider);
        return;
    }
}

BOOL CKivPDockManager::InsertControlBar(CKivPBaseControlBar* pControlBar, CKivPBaseControlBar* pTarget, BOOL bAfter) {
    if (pControlBar == nullptr || IsListed(m_lstControlBars, pControlBar)) return FALSE;
    // The target must stand in the main list itself; a bar held inside a dock bar is not found
    // here and the call returns FALSE.
    POSITION pos = m_lstControlBars.Find(pTarget);
    if (pos == nullptr) return FALSE;
    if (bAfter) m_lstControlBars.InsertAfter(pos, pControlBar);
    else m_lstControlBars.InsertBefore(pos, pControlBar);
    pControlBar->m_pDockSite = m_pParentWnd;
    return TRUE;
}

void CKivPDockManager::RemoveControlBarFromDockManager(CKivPBaseControlBar* pWnd, BOOL bDestroy, BOOL bAdjustLayout,
                                                       BOOL bAutoHide) {
    CObList& lst = bAutoHide ? m_lstAutoHideBars : m_lstControlBars;
    POSITION pos = lst.Find(pWnd);
    // A bar that is not in the chosen list ends the call, so bDestroy and bAdjustLayout have no
    // effect for it.
    if (pos == nullptr) return;
    lst.RemoveAt(pos);
    // The bar leaves the list before its window is destroyed, so code that runs during destruction
    // no longer finds it through this list. Layout comes last, without the bar.
    if (bDestroy && pWnd->GetSafeHwnd() != nullptr) pWnd->DestroyWindow();
    if (bAdjustLayout) AdjustDockingLayout();
}

void CKivPDockManager::DockControlBar(CKivPBaseControlBar* pBar, UINT nDockBarID, LPCRECT lpRect) {
    if (pBar == nullptr || m_lstControlBars.IsEmpty()) return;
    pBar->UndockControlBar(TRUE);
    // Splits bars into three kinds: those that neither float nor resize are just listed, docking
    // panes go to a frame edge, and the rest go into a dock bar.
    if (!(pBar->GetLibraryStyle() & (KIVP_CBRS_FLOAT | KIVP_CBRS_RESIZE))) {
        // A fixed bar: laid out as it is.
        AddControlBar(pBar);
        return;
    }
    if (auto* pDocking = DYNAMIC_DOWNCAST(CKivPDockingControlBar, pBar)) {
        // With a dock bar ID of 0 the pane keeps its present side; any other ID replaces it
        // through the table below.
        DWORD dwAlignment = pDocking->GetCurrentAlignment();
        if (nDockBarID != 0) {
            static const struct { UINT nID; DWORD dwAlignment; } kMap[] = {
                {AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM},
                {AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP},
                {AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT},
                {AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT},
            };
            dwAlignment = 0;
            for (const auto& m : kMap)
                if (m.nID == nDockBarID && (pDocking->GetEnabledAlignment() & m.dwAlignment & CBRS_ALIGN_ANY)) {
                    dwAlignment = m.dwAlignment;
                    break;
                }
            // Still 0 when the ID is not in the table or the pane is not enabled for that side;
            // nothing is docked then.
            if (dwAlignment == 0) return;
        }
        // The table's border bits are masked off: the top entry holds CBRS_ALIGN_TOP with
        // CBRS_BORDER_BOTTOM, and only CBRS_ALIGN_TOP is passed on.
        pDocking->DockToFrameEdge(dwAlignment & CBRS_ALIGN_ANY, lpRect);
        return;
    }
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr;) {
        auto* pDockBar = DYNAMIC_DOWNCAST(CKivPDockBar, m_lstControlBars.GetNext(pos));
        // Auto-hide dock bars pass the cast as well, so they must be ruled out by name.
        if (pDockBar == nullptr || IsAutoHideDockBar(pDockBar)) continue;
        if (nDockBarID != 0 && pDockBar->GetDockBarID() != nDockBarID) continue;
        if (!(pBar->GetEnabledAlignment() & pDockBar->GetCurrentAlignment())) continue;
        if (!pDockBar->CanAcceptBar(pBar)) continue;
        CRect rect(0, 0, 0, 0);
        if (lpRect != nullptr) {
            rect = *lpRect;
            // The caller's rectangle is in screen coordinates, while the dock bar works in its own
            // client coordinates. The conversion is done on a copy, afresh for each dock bar
            // tried.
            pDockBar->ScreenToClient(rect);
            if (auto* pControlBar = DYNAMIC_DOWNCAST(CKivPControlBar, pBar))
                pControlBar->GetRecentDockInfo().m_rectRecentDocked = rect;
        }
        // A dock bar that refuses does not end the search; the next suitable one is tried. The
        // method returns nothing, so a caller learns of failure only from the bar's own state.
        if (pBar->DockToBar(pDockBar, lpRect != nullptr ? &rect : nullptr, KIVP_DM_RECT)) {
            pBar->InvalidateRect(nullptr);
            return;
        }
    }
}

BOOL CKivPDockManager::IsPointNearDockBar(CPoint point, DWORD& dwBarAlignment, BOOL& bOuterEdge) const {
    dwBarAlignment = 0;
    bOuterEdge = FALSE;
    if (m_pParentWnd == nullptr) return FALSE;
    CRect rectOuter, rectClient;
    GetOuterEdgeBounds(rectOuter);
    GetClientAreaBounds(rectClient);
    // The outer edge is asked first, so a point that passes both tests counts as outer. Only
    // enabled sides are offered to either test.
    if (CKivPDockUtils::CheckAlignment(point, nullptr, m_nDockSensitivity, TRUE, &dwBarAlignment,
                                       m_dwEnabledDockBars, rectOuter)) {
        bOuterEdge = TRUE;
        return TRUE;
    }
    return CKivPDockUtils::CheckAlignment(point, nullptr, m_nDockSensitivity, TRUE, &dwBarAlignment,
                                          m_dwEnabledDockBars, rectClient);
}

void CKivPDockManager::GetControlBarList(CObList& lstBars, BOOL bIncludeAutohide, CRuntimeClass* pRTCFilter) {
    auto add = [&](CObject* p) {
        // The filter wants the exact class, so objects of derived classes are left out, unlike in
        // ControlBarFromPoint, which uses IsKindOf.
        if (p != nullptr && (pRTCFilter == nullptr || p->GetRuntimeClass() == pRTCFilter)) lstBars.AddTail(p);
    };
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr;) {
        CObject* p = m_lstControlBars.GetNext(pos);
        if (auto* pDockBar = DYNAMIC_DOWNCAST(CKivPDockBar, p)) {
            // Bars inside a dock bar are added ahead of the dock bar itself. The caller's list is
            // appended to, not emptied first.
            const CObList& held = pDockBar->GetControlBarList();
            for (POSITION posBar = held.GetHeadPosition(); posBar != nullptr;) add(held.GetNext(posBar));
        }
        add(p);
    }
    if (bIncludeAutohide) {
        for (POSITION pos = m_lstAutoHideBars.GetHeadPosition(); pos != nullptr;) {
            auto* pSlider = DYNAMIC_DOWNCAST(CKivPSlider, m_lstAutoHideBars.GetNext(pos));
            if (pSlider == nullptr || pSlider->GetContainerManager() == nullptr) continue;
            // For an auto-hidden slider the first bar of its group is added, not the slider.
            add(dynamic_cast<CKivPBaseControlBar*>(pSlider->GetContainerManager()->GetFirstControlBar()));
        }
    }
    CObList lstFloating;
    CKivPMiniFrameWnd::GetFloatingBars(lstFloating, pRTCFilter);
    for (POSITION pos = lstFloating.GetHeadPosition(); pos != nullptr;) add(lstFloating.GetNext(pos));
}

// ---- Hit tests

CKivPBaseControlBar* CKivPDockManager::ControlBarFromPointOfClass(CPoint point, int nSensitivity, DWORD& dwAlignment,
                                                                  CRuntimeClass* pRTCBarType,
                                                                  const CKivPBaseControlBar* pBarToIgnore) {
    dwAlignment = 0;
    // No class filter is passed on purpose of the result: if a bar of another class covers the
    // point, the answer is null, not some bar listed after it.
    CKivPBaseControlBar* pBar = ControlBarFromPoint(point, 0, TRUE, nullptr, FALSE, pBarToIgnore);
    if (pBar == nullptr || (pRTCBarType != nullptr && !pBar->IsKindOf(pRTCBarType))) return nullptr;
    if (!CKivPDockUtils::CheckAlignment(point, pBar, nSensitivity, TRUE, &dwAlignment)) return nullptr;
    return pBar;
}

CKivPBaseControlBar* CKivPDockManager::ControlBarFromPoint(CPoint point, int nSensitivity, BOOL bExactBar,
                                                           CRuntimeClass* pRTCBarType, BOOL bCheckVisibility,
                                                           const CKivPBaseControlBar* pBarToIgnore) const {
    // Floating frames lie above the docked bars, so they are asked first. If the bar found there
    // is ignored or of the wrong class, the search goes on among the docked ones.
    if (auto* pMiniFrame = DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, MiniFrameFromPoint(point))) {
        if (CKivPBaseControlBar* pBar = pMiniFrame->BarFromPoint(point))
            if (pBar != pBarToIgnore && (pRTCBarType == nullptr || pBar->IsKindOf(pRTCBarType))) return pBar;
    }
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr;) {
        auto* pBar = DYNAMIC_DOWNCAST(CKivPBaseControlBar, m_lstControlBars.GetNext(pos));
        if (pBar == nullptr || pBar == pBarToIgnore || pBar->GetSafeHwnd() == nullptr) continue;
        if (pRTCBarType != nullptr && !pBar->IsKindOf(pRTCBarType)) continue;
        if (bCheckVisibility && !KivPIsShownWnd(pBar)) continue;
        CRect rect;
        pBar->GetWindowRect(rect);
        // bExactBar makes nSensitivity irrelevant. Otherwise a bar from x = 100 to 200 with a
        // sensitivity of 15 takes points from 85 to 214, as PtInRect leaves out the right and
        // bottom edges.
        if (!bExactBar) rect.InflateRect(nSensitivity, nSensitivity);
        if (rect.PtInRect(point)) return pBar;
    }
    return nullptr;
}

CWnd* CKivPDockManager::MiniFrameFromPoint(CPoint point, CWnd* pFrameToIgnore, BOOL bMultiMiniFrameOnly) const {
    for (POSITION pos = m_lstMiniFrames.GetHeadPosition(); pos != nullptr;) {
        auto* pWnd = static_cast<CWnd*>(m_lstMiniFrames.GetNext(pos));
        // Hidden frames are skipped. Where shown frames overlap, the one listed first wins,
        // whatever their order on screen.
        if (pWnd == pFrameToIgnore || !KivPIsShownWnd(pWnd)) continue;
        if (bMultiMiniFrameOnly && !KivPIsKindOfName(pWnd, "CKivPMultiMiniFrameWnd")) continue;
        CRect rect;
        pWnd->GetWindowRect(rect);
        if (rect.PtInRect(point)) return pWnd;
    }
    return nullptr;
}

// Returns 0 for no docking, 2 for a frame edge with a null target, 3 for the caption of a floating
// frame with a single pane, or else the target pane's own status.
int CKivPDockManager::DetermineBarAndStatus(CPoint pt, int nSensitivity, DWORD dwEnabledAlignment,
                                            CKivPBaseControlBar** ppTargetBar,
                                            const CKivPBaseControlBar* pBarToIgnore,
                                            const CKivPBaseControlBar* pBarToDock) {
    *ppTargetBar = ControlBarFromPoint(pt, nSensitivity, TRUE, RUNTIME_CLASS(CKivPDockingControlBar), TRUE,
                                       pBarToIgnore);
    if (*ppTargetBar == nullptr) {
        // The frame that carries the dragged pane lies under the cursor during a drag, so it must
        // be ignored or the pane would find itself as the target.
        CWnd* pOwnFrame = pBarToDock != nullptr ? pBarToDock->GetParentMiniFrame() : nullptr;
        auto* pMulti = DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, MiniFrameFromPoint(pt, pOwnFrame, TRUE));
        if (pMulti != nullptr && pMulti->HitTest(pt, TRUE) == HTCAPTION && pMulti->GetControlBarCount() == 1) {
            *ppTargetBar = pMulti->GetControlBar();
            return 3;
        }
    }
    auto edgeStatus = [&]() {
        *ppTargetBar = nullptr;
        DWORD dwAlignment = 0;
        BOOL bOuter = FALSE;
        // The comparison with dwEnabledAlignment comes after the edge test, so being near an
        // enabled dock bar still gives 0 if the dragged pane may not dock on that side.
        return IsPointNearDockBar(pt, dwAlignment, bOuter) && (dwAlignment & dwEnabledAlignment) ? 2 : 0;
    };
    if (*ppTargetBar == nullptr) return edgeStatus();
    // Joining a pane in a floating frame needs CBRS_FLOAT_MULTI on both panes. If either lacks it,
    // or no dragged pane is given, the floating pane is disregarded and only the frame's edges
    // count.
    if ((*ppTargetBar)->GetParentMiniFrame() != nullptr &&
        !(pBarToDock != nullptr && (pBarToDock->GetBarStyle() & CBRS_FLOAT_MULTI) &&
          ((*ppTargetBar)->GetBarStyle() & CBRS_FLOAT_MULTI)))
        return edgeStatus();
    // A docked target lends its side to the newcomer: a target on the left with only top and
    // bottom enabled gives 0. The target pointer stays set, so callers must go by the returned
    // status.
    if (!(*ppTargetBar)->IsFloating() && !((*ppTargetBar)->GetCurrentAlignment() & dwEnabledAlignment)) return 0;
    return DockingStatusOf(*ppTargetBar, pt, nSensitivity);
}

// ---- Mini frames

BOOL CKivPDockManager::AddMiniFrame(CWnd* pWnd) {
    // The list keeps the bare pointer, which hit tests and messages use later, so RemoveMiniFrame
    // must be called before the frame object is deleted.
    if (pWnd == nullptr || IsListed(m_lstMiniFrames, pWnd)) return FALSE;
    m_lstMiniFrames.AddTail(pWnd);
    return TRUE;
}

BOOL CKivPDockManager::RemoveMiniFrame(CWnd* pWnd) {
    POSITION pos = m_lstMiniFrames.Find(pWnd);
    if (pos == nullptr) return FALSE;
    m_lstMiniFrames.RemoveAt(pos);
    return TRUE;
}

BOOL CKivPDockManager::SendMessageToMiniFrames(UINT uMessage, WPARAM wParam, LPARAM lParam) {
    // The frames it was told of, and every floating frame whose dock site
    // is this frame (a tool bar floating alone among them).
    std::vector<HWND> frames;
    for (POSITION pos = m_lstMiniFrames.GetHeadPosition(); pos != nullptr;) {
        auto* pWnd = static_cast<CWnd*>(m_lstMiniFrames.GetNext(pos));
        // Handles are gathered before anything is sent, since a handler may add or remove mini
        // frames and upset a walk over the live list.
        if (pWnd->GetSafeHwnd() != nullptr) frames.push_back(pWnd->m_hWnd);
    }
    if (m_pParentWnd != nullptr && m_pParentWnd->GetSafeHwnd() != nullptr)
        for (HWND hWnd : CKivPMiniFrameWnd::GetFrames()) {
            auto* p = DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, CWnd::FromHandlePermanent(hWnd));
            // The second source may name frames already gathered; the search in the vector keeps
            // them from getting the message twice.
            if (p != nullptr && p->m_hDockSite == m_pParentWnd->m_hWnd &&
                std::find(frames.begin(), frames.end(), hWnd) == frames.end())
                frames.push_back(hWnd);
        }
    // A frame may go while it handles the message: each is asked by handle.
    for (HWND hWnd : frames)
        if (::IsWindow(hWnd)) ::SendMessage(hWnd, uMessage, wParam, lParam);
    return TRUE;
}

// ---- Look-ups

CKivPBaseControlBar* CKivPDockManager::FindBarByID(UINT uBarID, BOOL bSearchMiniFrames) {
    // Searches from the most specific place to the most general: auto-hidden groups, docked bars,
    // mini frames, floating bars, then the frame's own children. The first match wins, so IDs
    // should be unique within a frame.
    for (POSITION pos = m_lstAutoHideBars.GetHeadPosition(); pos != nullptr;) {
        auto* pSlider = DYNAMIC_DOWNCAST(CKivPSlider, m_lstAutoHideBars.GetNext(pos));
        if (CKivPBaseControlBar* pBar = FindInGroup(pSlider, uBarID)) return pBar;
    }
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr;) {
        auto* pBar = DYNAMIC_DOWNCAST(CKivPBaseControlBar, m_lstControlBars.GetNext(pos));
        if (pBar == nullptr || pBar->GetSafeHwnd() == nullptr) continue;
        // A slider is never the answer, even when its ID matches; it falls through to the search
        // of its group below.
        if (static_cast<UINT>(pBar->GetDlgCtrlID()) == uBarID && !pBar->IsKindOf(RUNTIME_CLASS(CKivPSlider)))
            return pBar;
        if (auto* pDockBar = DYNAMIC_DOWNCAST(CKivPDockBar, pBar)) {
            if (CKivPBaseControlBar* pHeld = pDockBar->FindBarByID(uBarID)) return pHeld;
        } else if (auto* pSlider = DYNAMIC_DOWNCAST(CKivPSlider, pBar)) {
            if (CKivPBaseControlBar* pHeld = FindInGroup(pSlider, uBarID)) return pHeld;
        }
    }
    if (bSearchMiniFrames) {
        for (POSITION pos = m_lstMiniFrames.GetHeadPosition(); pos != nullptr;) {
            auto* pMiniFrame = DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, m_lstMiniFrames.GetNext(pos));
            if (pMiniFrame == nullptr || pMiniFrame->GetSafeHwnd() == nullptr) continue;
            CWnd* pChild = pMiniFrame->GetDescendantWindow(static_cast<int>(uBarID), TRUE);
            if (auto* pBar = DYNAMIC_DOWNCAST(CKivPBaseControlBar, pChild)) return pBar;
        }
    }
    // Runs even when bSearchMiniFrames is FALSE: that flag governs only the walk over
    // m_lstMiniFrames.
    if (auto* pBar = DYNAMIC_DOWNCAST(CKivPBaseControlBar, CKivPMiniFrameWnd::FindFloatingBarByID(uBarID)))
        return pBar;
    // A pane of the frame that sits in no list just now (between leaving
    // one place and taking another).
    if (m_pParentWnd->GetSafeHwnd() == nullptr) return nullptr;
    // GetDlgItem looks at direct children only, and finds hidden ones too.
    HWND hChild = ::GetDlgItem(m_pParentWnd->m_hWnd, static_cast<int>(uBarID));
    auto* pChild = DYNAMIC_DOWNCAST(CKivPBaseControlBar, CWnd::FromHandlePermanent(hChild));
    return pChild != nullptr && !pChild->IsKindOf(RUNTIME_CLASS(CKivPSlider)) ? pChild : nullptr;
}

CKivPDockBar* CKivPDockManager::FindDockBar(DWORD dwAlignment, BOOL bOuter) {
    const DWORD dwSide = dwAlignment & CBRS_ALIGN_ANY;
    // The head is the outer end, so bOuter walks forward and its opposite walks back from the
    // tail. With several bars on one side, this picks the first or the last of them.
    POSITION pos = bOuter ? m_lstControlBars.GetHeadPosition() : m_lstControlBars.GetTailPosition();
    while (pos != nullptr) {
        CObject* p = bOuter ? m_lstControlBars.GetNext(pos) : m_lstControlBars.GetPrev(pos);
        auto* pDockBar = DYNAMIC_DOWNCAST(CKivPDockBar, p);
        if (pDockBar != nullptr && pDockBar->GetCurrentAlignment() == dwSide) return pDockBar;
    }
    return nullptr;
}

CKivPDockBar* CKivPDockManager::FindDockBarByControlBar(CKivPBaseControlBar* pBar) {
    if (pBar == nullptr || pBar->GetSafeHwnd() == nullptr) return nullptr;
    const UINT nID = static_cast<UINT>(pBar->GetDlgCtrlID());
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr;) {
        auto* pDockBar = DYNAMIC_DOWNCAST(CKivPDockBar, m_lstControlBars.GetNext(pos));
        // Compares IDs, not pointers, so the dock bar returned is the first that holds a bar with
        // that ID. Hence the check above that the bar has a window to read the ID from.
        if (pDockBar != nullptr && pDockBar->FindBarByID(nID) != nullptr) return pDockBar;
    }
    return nullptr;
}
