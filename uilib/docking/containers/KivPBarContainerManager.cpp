/*
 * Manages one group of bars as a tree of nodes with a left side, a right side and a slider between
 * them, beside a flat ordered list of the bars and a list of the sliders. The tree holds the
 * geometry, while the bar list decides membership and order, so docking and undocking have to
 * update both. Docking finds the target's node, splits the target's rectangle with CalcRects,
 * obtains a slider, places the windows in one deferred batch and then changes the tree and the
 * list. Rectangles are worked out in screen coordinates and converted by the dock site when
 * windows are placed. Create has to run before bars are docked, because it supplies the site and
 * the root. Whole groups can also be merged into this one, and a group can be written to an
 * archive and rebuilt from it.
 */
#include "KivPBarContainerManager.h"

#include <algorithm>
#include <cstdlib>

#include "KivPDockGeometry.h"

// Shared by all managers, so automatic IDs keep rising across groups; CreateSlider also moves it
// past explicit IDs.
int CKivPBarContainerManager::s_nNextSliderID = 1;

namespace {

// True when the new part goes right of or below the target, which makes it the right side of its
// node and puts it behind the target in the bar list. Bits outside the mask are ignored, and a
// combination such as right plus bottom equals neither value and gives false.
bool IsAfter(DWORD dwAlignment) {
    DWORD a = dwAlignment & KIVP_ALIGN_ANY;
    return a == KIVP_ALIGN_RIGHT || a == KIVP_ALIGN_BOTTOM;
}

}  // namespace

CKivPBarContainerManager::CKivPBarContainerManager() = default;

// Deletes the tree only while this manager still owns it. AddContainerManager clears the flag when
// it hands the tree to another group, since both managers would delete the same nodes otherwise.
CKivPBarContainerManager::~CKivPBarContainerManager() {
    if (m_bDestroyRoot) {
        // Sliders are detached first, so that none of them still points at this manager while the
        // tree is being deleted.
        for (KivPContainerSlider* pSlider : m_lstSliders)
            pSlider->SetSliderManager(nullptr);
        // The member is cleared before the delete, so that a call coming back from a node's
        // destructor finds no root and the methods that test for one return early.
        CKivPBarContainer* pRoot = m_pRootContainer;
        m_pRootContainer = nullptr;
        delete pRoot;
    }
    // Both lists hold plain pointers; clearing them deletes neither bars nor sliders.
    m_lstControlBars.clear();
    m_lstSliders.clear();
}

BOOL CKivPBarContainerManager::Create(KivPContainerSite* pSite, KivPContainerSlider* pDefaultSlider,
                                      CRuntimeClass* pContainerRTC) {
    m_pDockSite = pSite;
    m_pDefaultSlider = pDefaultSlider;
    // The node class has to be stored before NewContainer runs below, which reads it to choose
    // what to create.
    m_pContainerRTC = pContainerRTC;
    CKivPBarContainer* pOld = m_pRootContainer;
    m_pRootContainer = nullptr;
    delete pOld;
    m_pRootContainer = NewContainer();
    return TRUE;
}

// Creates a node of the configured run-time class, or a plain CKivPBarContainer when no class is
// set or the class yields nothing usable. Callers can therefore use the result without a null
// test.
CKivPBarContainer* CKivPBarContainerManager::NewContainer() {
    CKivPBarContainer* pNode = nullptr;
    if (m_pContainerRTC != nullptr) {
        CObject* pObject = m_pContainerRTC->CreateObject();
        pNode = pObject && pObject->IsKindOf(RUNTIME_CLASS(CKivPBarContainer)) ? static_cast<CKivPBarContainer*>(pObject)
                                                                                : nullptr;
        // An object of an unrelated class is destroyed instead of being cast. When CreateObject
        // returned null, this delete does nothing.
        if (pNode == nullptr) delete pObject;
    }
    if (pNode == nullptr) pNode = new CKivPBarContainer;
    pNode->SetContainerManager(this);
    return pNode;
}

// Membership is decided by the flat list alone, not by the tree, which is why some callers test
// FindContainer as well. Null is not a member.
bool CKivPBarContainerManager::HasBar(const KivPContainerBar* pBar) const {
    return pBar && std::find(m_lstControlBars.begin(), m_lstControlBars.end(), pBar) != m_lstControlBars.end();
}

// Makes this manager the slider's owner for callbacks and lists it. Duplicates are not filtered,
// so a slider should be added once.
void CKivPBarContainerManager::AddSliderToList(KivPContainerSlider* pSlider) {
    if (pSlider == nullptr) return;
    pSlider->SetSliderManager(this);
    m_lstSliders.push_back(pSlider);
}

// ---- Sliders

KivPContainerSlider* CKivPBarContainerManager::CreateSlider(const KivPRc& rcClient, DWORD dwStyle, int nID) {
    // An ID of -1 asks for the next free number. An explicit ID pushes the counter past itself:
    // with the counter at 5, asking for 9 leaves it at 10, so a later automatic ID cannot repeat
    // 9.
    if (nID == -1)
        nID = s_nNextSliderID++;
    else if (nID >= s_nNextSliderID)
        s_nNextSliderID = nID + 1;
    // An explicit ID below the counter may already be in use in this group. If 3 is taken and the
    // counter stands at 10, the new slider gets 10 and the counter moves to 11.
    for (KivPContainerSlider* pSlider : m_lstSliders)
        if (pSlider->GetSliderID() == nID) {
            nID = s_nNextSliderID++;
            break;
        }
    // The site makes the window. If there is no site or it refuses, null is returned and the
    // slider list is unchanged; InsertControlBar and AddContainer rely on that to give up before
    // they move a window.
    KivPContainerSlider* pSlider = m_pDockSite ? m_pDockSite->CreateSlider(rcClient, dwStyle, nID) : nullptr;
    if (pSlider == nullptr) return nullptr;
    pSlider->ShowSlider(true);
    AddSliderToList(pSlider);
    return pSlider;
}

// Drops the slider from the list and from the node that refers to it, without deleting it or
// changing its manager pointer. A slider that is in neither place is simply ignored.
void CKivPBarContainerManager::ForgetSlider(KivPContainerSlider* pSlider) {
    m_lstSliders.erase(std::remove(m_lstSliders.begin(), m_lstSliders.end(), pSlider), m_lstSliders.end());
    if (m_pRootContainer)
        if (CKivPBarContainer* pNode = m_pRootContainer->FindSubContainer(pSlider, CKivPBarContainer::findSlider))
            pNode->SetSlider(nullptr);
}

// Goes one step further than ForgetSlider: the slider also loses its pointer to this manager, so
// it can no longer report drags here.
void CKivPBarContainerManager::RemoveSlider(KivPContainerSlider* pSlider) {
    if (pSlider == nullptr) return;
    ForgetSlider(pSlider);
    pSlider->SetSliderManager(nullptr);
}

// Splits rcOriginal into the shrunken target, the slider and the inserted part. rcInserted comes
// in only as a wished size and goes out as the final place. For a target from 0 to 100 in height
// and a wished height of 30 at the bottom, the inserted part gets 70 to 100, the slider 70 - T to
// 70, and the target keeps 0 to 70 - T.
void CKivPBarContainerManager::CalcRects(KivPRc& rcOriginal, KivPRc& rcInserted, KivPRc& rcSlider,
                                         DWORD& dwSliderStyle, DWORD dwAlignment, KivPSz sizeMinInserted) {
    const int T = KIVP_SLIDER_THICKNESS;
    // The wished size is raised to the minimum first, but the cap at half of the target below
    // comes later and wins over it.
    int cx = std::max(rcInserted.Width(), sizeMinInserted.cx);
    int cy = std::max(rcInserted.Height(), sizeMinInserted.cy);
    KivPRc& o = rcOriginal;
    switch (dwAlignment & KIVP_ALIGN_ANY) {
    case KIVP_ALIGN_TOP:
    case KIVP_ALIGN_BOTTOM: {
        dwSliderStyle = KIVP_SLIDER_HORZ;
        // The new part takes at most half of the target: a wish of 80 in a height of 100 gives 50.
        // The slider's thickness then comes out of the half the target keeps.
        int h = std::min(cy, o.Height() / 2);
        if ((dwAlignment & KIVP_ALIGN_ANY) == KIVP_ALIGN_BOTTOM) {
            rcInserted = {o.left, o.bottom - h, o.right, o.bottom};
            rcSlider = {o.left, rcInserted.top - T, o.right, rcInserted.top};
            o.bottom = rcSlider.top;
        } else {
            rcInserted = {o.left, o.top, o.right, o.top + h};
            rcSlider = {o.left, rcInserted.bottom, o.right, rcInserted.bottom + T};
            o.top = rcSlider.bottom;
        }
        break;
    }
    case KIVP_ALIGN_LEFT:
    case KIVP_ALIGN_RIGHT: {
        dwSliderStyle = KIVP_SLIDER_VERT;
        int w = std::min(cx, o.Width() / 2);
        if ((dwAlignment & KIVP_ALIGN_ANY) == KIVP_ALIGN_RIGHT) {
            rcInserted = {o.right - w, o.top, o.right, o.bottom};
            rcSlider = {rcInserted.left - T, o.top, rcInserted.left, o.bottom};
            o.right = rcSlider.left;
        } else {
            rcInserted = {o.left, o.top, o.left + w, o.bottom};
            rcSlider = {rcInserted.right, o.top, rcInserted.right + T, o.bottom};
            o.left = rcSlider.right;
        }
        break;
    }
    // Without exactly one side nothing is split, and the slider rectangle and style stay as the
    // caller set them.
    default: break;
    }
}

// ---- Bars in and out

void CKivPBarContainerManager::AddControlBar(KivPContainerBar* pBar) {
    // Fills a free side of the root directly, the left one first, without a slider and without
    // placing the window. With both sides taken the bar is not added, and since nothing is
    // returned a caller has to ask HasBar for the outcome.
    if (pBar == nullptr || HasBar(pBar)) return;
    if (m_pRootContainer == nullptr) m_pRootContainer = NewContainer();
    BOOL bLeft = m_pRootContainer->GetLeftBar() == nullptr && m_pRootContainer->GetLeftContainer() == nullptr;
    if (!bLeft && (m_pRootContainer->GetRightBar() || m_pRootContainer->GetRightContainer())) return;
    m_pRootContainer->SetBar(pBar, bLeft);
    m_lstControlBars.push_back(pBar);
}

// Docks a new bar beside one that is already in the group. The target must be in the list and in
// the tree, and the new bar must not be listed yet, otherwise the same window would be laid out
// twice.
BOOL CKivPBarContainerManager::InsertControlBar(KivPContainerBar* pNewBar, KivPContainerBar* pTargetBar,
                                                DWORD dwAlignment) {
    if (pNewBar == nullptr || !HasBar(pTargetBar) || HasBar(pNewBar) || m_pRootContainer == nullptr) return FALSE;
    DWORD a = dwAlignment & KIVP_ALIGN_ANY;
    // Combined sides are refused here because CalcRects does nothing for them, which would leave
    // the slider without a rectangle.
    if (a != KIVP_ALIGN_LEFT && a != KIVP_ALIGN_TOP && a != KIVP_ALIGN_RIGHT && a != KIVP_ALIGN_BOTTOM) return FALSE;
    BOOL bLeft;
    CKivPBarContainer* pTargetNode = FindContainer(pTargetBar, bLeft);
    if (pTargetNode == nullptr) return FALSE;
    const bool bAfter = IsAfter(dwAlignment);

    KivPRc rcTarget = pTargetBar->GetBarWindowRect(), rcNew = pNewBar->GetBarWindowRect(), rcSlider;
    DWORD dwStyle = 0;
    CalcRects(rcTarget, rcNew, rcSlider, dwStyle, dwAlignment, pNewBar->GetBarMinSize());
    // Tried before CreateSlider, because a reused side brings its own slider and needs no new
    // window.
    if (ReuseEmptySide(pTargetNode, pNewBar, pTargetBar, rcTarget, rcNew, rcSlider, dwStyle, bAfter)) return TRUE;
    // The slider first: when it cannot be made, nothing has changed.
    KivPContainerSlider* pSlider = CreateSlider(m_pDockSite->ScreenToSite(rcSlider), dwStyle);
    if (pSlider == nullptr) return FALSE;
    // Both windows move in one batch. Each call returns the batch to go on with, so hdwp has to be
    // reassigned every time before EndDefer gets it.
    KivPDefer hdwp = m_pDockSite->BeginDefer(2);
    hdwp = pTargetBar->PlaceBar(m_pDockSite->ScreenToSite(rcTarget), TRUE, hdwp);
    hdwp = pNewBar->PlaceBar(m_pDockSite->ScreenToSite(rcNew), TRUE, hdwp);
    m_pDockSite->EndDefer(hdwp);

    // The search cannot fail, since HasBar was tested on entry. With the list A, B, C, a bar N
    // docked right of B gives A, B, N, C, and docked left of B gives A, N, B, C.
    auto it = std::find(m_lstControlBars.begin(), m_lstControlBars.end(), pTargetBar);
    m_lstControlBars.insert(bAfter ? it + 1 : it, pNewBar);
    // The node is filled with both bars and the slider before the root receives it, so the tree
    // does not get a half-built pair. The left side holds the bar that lies left or on top.
    CKivPBarContainer* pNode = NewContainer();
    pNode->SetBar(bAfter ? pTargetBar : pNewBar, TRUE);
    pNode->SetBar(bAfter ? pNewBar : pTargetBar, FALSE);
    pNode->SetSlider(pSlider);
    m_pRootContainer->AddSubContainer(pNode, bAfter);
    return TRUE;
}

// A node whose other bar left it keeps its (hidden) slider. A bar docked
// beside the one that stayed, across that slider, takes the free side and
// the slider back: a pane that floats and docks again beside its neighbour
// leaves the tree as it was, instead of one more level and one more slider
// window each time.
bool CKivPBarContainerManager::ReuseEmptySide(CKivPBarContainer* pNode, KivPContainerBar* pNewBar,
                                              KivPContainerBar* pTargetBar, const KivPRc& rcTarget,
                                              const KivPRc& rcNew, const KivPRc& rcSlider, DWORD dwStyle,
                                              bool bAfter) {
    KivPContainerSlider* pSlider = pNode->GetSlider();
    // The slider has to run across the docking direction: a bar docked below needs a horizontal
    // one. The default slider is excluded because it moves the edge of the whole group, not a
    // border between two bars.
    if (pSlider == nullptr || pSlider->IsDefaultSlider() || pSlider->IsSliderHorz() != (dwStyle == KIVP_SLIDER_HORZ))
        return false;
    // The side opposite the target must hold neither a bar nor a nested node, or setting the new
    // bar there would displace it.
    const bool bTargetLeft = pNode->GetLeftBar() == pTargetBar;
    if ((bTargetLeft ? pNode->GetRightBar() : pNode->GetLeftBar()) != nullptr ||
        (bTargetLeft ? pNode->GetRightContainer() : pNode->GetLeftContainer()) != nullptr)
        return false;
    // The rectangles were already split by the caller; the batch covers the two bars and the
    // slider, which may be far from its old position.
    KivPDefer hdwp = m_pDockSite->BeginDefer(3);
    hdwp = pTargetBar->PlaceBar(m_pDockSite->ScreenToSite(rcTarget), TRUE, hdwp);
    hdwp = pNewBar->PlaceBar(m_pDockSite->ScreenToSite(rcNew), TRUE, hdwp);
    hdwp = pSlider->MoveSlider(m_pDockSite->ScreenToSite(rcSlider), hdwp);
    m_pDockSite->EndDefer(hdwp);
    // Both sides are written again because the target may have to change over: a target on the
    // left side moves to the right side when the new bar docks to its left.
    pNode->SetBar(bAfter ? pTargetBar : pNewBar, TRUE);
    pNode->SetBar(bAfter ? pNewBar : pTargetBar, FALSE);
    // RemoveControlBar hid this slider when the other bar left.
    pSlider->ShowSlider(true);
    auto it = std::find(m_lstControlBars.begin(), m_lstControlBars.end(), pTargetBar);
    m_lstControlBars.insert(bAfter ? it + 1 : it, pNewBar);
    return true;
}

// Docks a whole subtree beside one bar, using the subtree's window rectangle and minimum size
// where InsertControlBar uses those of a bar. The bar list is not touched, so the caller has to
// add the subtree's bars. On FALSE the subtree still belongs to the caller.
BOOL CKivPBarContainerManager::AddContainer(KivPContainerBar* pTargetBar, CKivPBarContainer* pContainer,
                                            DWORD dwAlignment) {
    if (pTargetBar == nullptr || pContainer == nullptr || m_pRootContainer == nullptr) return FALSE;
    BOOL bLeft;
    if (FindContainer(pTargetBar, bLeft) == nullptr) return FALSE;
    KivPRc rcTarget = pTargetBar->GetBarWindowRect(), rcContainer, rcSlider;
    KivPSz minSize;
    pContainer->GetWindowRect(rcContainer, FALSE);
    pContainer->GetMinSize(minSize);
    DWORD dwStyle = 0;
    CalcRects(rcTarget, rcContainer, rcSlider, dwStyle, dwAlignment, minSize);
    KivPContainerSlider* pSlider = CreateSlider(m_pDockSite->ScreenToSite(rcSlider), dwStyle);
    if (pSlider == nullptr) return FALSE;
    KivPDefer hdwp = m_pDockSite->BeginDefer(10);
    hdwp = pTargetBar->PlaceBar(m_pDockSite->ScreenToSite(rcTarget), TRUE, hdwp);
    pContainer->ResizeContainer(m_pDockSite->ScreenToSite(rcContainer), hdwp, TRUE);
    m_pDockSite->EndDefer(hdwp);

    const bool bAfter = IsAfter(dwAlignment);
    CKivPBarContainer* pNode = NewContainer();
    // The flag means the left side. Docking after the target puts the target left and the subtree
    // right; docking before it swaps them.
    pNode->SetBar(pTargetBar, bAfter);
    pNode->SetContainer(pContainer, !bAfter);
    pNode->SetSlider(pSlider);
    m_pRootContainer->AddSubContainer(pNode, bAfter);
    return TRUE;
}

// Inserts the bars as one block in their given order. Docking X, Y after A in the list A, B gives
// A, X, Y, B; if the target is not listed the block goes to the end.
void CKivPBarContainerManager::SetAlignedList(KivPContainerBar* pTarget, const std::vector<KivPContainerBar*>& bars,
                                              DWORD dwAlignment) {
    auto it = std::find(m_lstControlBars.begin(), m_lstControlBars.end(), pTarget);
    if (it == m_lstControlBars.end()) {
        m_lstControlBars.insert(m_lstControlBars.end(), bars.begin(), bars.end());
        return;
    }
    m_lstControlBars.insert(IsAfter(dwAlignment) ? it + 1 : it, bars.begin(), bars.end());
}

// Merges the visible bars of another group beside a bar of this one. Without bCopy the other
// manager gives up its tree and its ownership; with bCopy it keeps them and a duplicate is used.
// The windows are adopted by this site before AddContainer places them, because that uses this
// site's coordinates.
BOOL CKivPBarContainerManager::AddContainerManager(CKivPBarContainerManager& other, KivPContainerBar* pTargetBar,
                                                   DWORD dwAlignment, BOOL bCopy) {
    if (&other == this || other.m_pRootContainer == nullptr || m_pRootContainer == nullptr) return FALSE;
    BOOL bLeft;
    if (FindContainer(pTargetBar, bLeft) == nullptr || !HasBar(pTargetBar)) return FALSE;
    std::vector<KivPContainerBar*> bars;
    std::vector<KivPContainerSlider*> sliders;
    // Has to come before RemoveVisibleBarsFromList, which strips the same entries from the other
    // group; afterwards there would be nothing left to adopt.
    other.AddVisibleBarsToList(bars, &sliders);

    CKivPBarContainer* pTree = nullptr;
    if (bCopy) {
        pTree = other.m_pRootContainer->Copy(nullptr);
    } else {
        // The other group's whole tree changes hands; it must not delete
        // it any more.
        pTree = other.m_pRootContainer;
        other.m_pRootContainer = nullptr;
        other.m_bDestroyRoot = FALSE;
    }
    other.RemoveVisibleBarsFromList();
    pTree->SetContainerManager(this, TRUE);
    for (KivPContainerBar* pBar : bars)
        m_pDockSite->AdoptBar(pBar);
    for (KivPContainerSlider* pSlider : sliders)
        m_pDockSite->AdoptSlider(pSlider);
    // The sliders are listed before AddContainer runs, so that CreateSlider compares the new
    // slider's ID with theirs.
    for (KivPContainerSlider* pSlider : sliders)
        AddSliderToList(pSlider);
    if (!AddContainer(pTargetBar, pTree, dwAlignment)) {
        // No slider could be made: the bars stay in this group's list
        // (they are this window's children now) laid out by the tree.
        m_pRootContainer->SetContainer(nullptr, TRUE);
        delete pTree;
        return FALSE;
    }
    SetAlignedList(pTargetBar, bars, dwAlignment);
    for (KivPContainerBar* pBar : bars)
        pBar->EnableBarGripper(true);
    CheckForVisibility();
    m_pRootContainer->CalcRecentPercents();
    return TRUE;
}

// Fills an empty group with a copy of another group's tree, hung in as the left side of this root.
// The other manager keeps its own nodes but loses its visible bars and sliders from its lists. A
// dock manager is required because the bars are registered through the site below.
BOOL CKivPBarContainerManager::AddContainerManager(CKivPBarContainerManager& other, BOOL bOuterEdge) {
    if (&other == this || other.m_pRootContainer == nullptr || m_pRootContainer == nullptr) return FALSE;
    if (!m_pRootContainer->IsContainerEmpty() || m_pDockSite == nullptr || !m_pDockSite->HasDockManager())
        return FALSE;
    // Entries left over from earlier would count as members in HasBar and stand ahead of the
    // incoming bars.
    m_lstControlBars.clear();
    m_lstSliders.clear();
    std::vector<KivPContainerBar*> bars;
    std::vector<KivPContainerSlider*> sliders;
    other.AddVisibleBarsToList(bars, &sliders);
    other.RemoveVisibleBarsFromList();
    CKivPBarContainer* pCopy = other.m_pRootContainer->Copy(m_pRootContainer);
    // A former left node is deleted before the copy takes its place; when there is none the delete
    // does nothing.
    delete m_pRootContainer->GetLeftContainer();
    m_pRootContainer->SetContainer(pCopy, TRUE);
    pCopy->SetContainerManager(this, TRUE);
    // Zero means there is no default slider to take a side from; the bars then keep the group
    // alignment they came with.
    const DWORD dwAlignment = m_pDefaultSlider ? m_pDefaultSlider->GetSliderAlignment() : 0;
    for (KivPContainerBar* pBar : bars) {
        m_pDockSite->AdoptBar(pBar);
        m_lstControlBars.push_back(pBar);
    }
    for (KivPContainerSlider* pSlider : sliders) {
        m_pDockSite->AdoptSlider(pSlider);
        AddSliderToList(pSlider);
    }
    // Registration waits for a second loop, so that all bars and sliders already belong to this
    // site and are listed here when the first bar is registered.
    for (KivPContainerBar* pBar : bars) {
        if (dwAlignment) pBar->SetGroupAlignment(dwAlignment);
        m_pDockSite->RegisterBar(pBar, bOuterEdge);
        pBar->EnableBarGripper(true);
    }
    CheckForVisibility();
    m_pRootContainer->CalcRecentPercents();
    return TRUE;
}

// Turns the visible bars of another group into tabs of one bar here. A bar that refuses to attach
// stays in its old group, and the result is still TRUE, which only says that the target was found.
BOOL CKivPBarContainerManager::AddContainerManagerToTabWnd(KivPContainerBar* pTargetBar,
                                                           CKivPBarContainerManager& other) {
    BOOL bLeft;
    if (FindContainer(pTargetBar, bLeft) == nullptr || !HasBar(pTargetBar)) return FALSE;
    // A separate list is walked, because RemoveControlBar erases entries from the other group's
    // own list during the loop.
    std::vector<KivPContainerBar*> bars;
    other.AddVisibleBarsToList(bars, nullptr);
    // Each bar that became a tab leaves the other group: it must not be
    // laid out, saved or docked back from there any more.
    for (KivPContainerBar* pBar : bars)
        if (pBar->AttachAsTabTo(pTargetBar)) other.RemoveControlBar(pBar);
    return TRUE;
}

// Puts a bar back into the node it once left and returns the node that took it, which need not be
// pContainer, or null if none did.
CKivPBarContainer* CKivPBarContainerManager::AddControlBarToRecentContainer(KivPContainerBar* pBar,
                                                                            CKivPBarContainer* pContainer) {
    if (pBar == nullptr || pContainer == nullptr || m_pRootContainer == nullptr) return nullptr;
    // The tree must confirm that it holds the node before the node is used, so a remembered node
    // that is no longer part of this group gives null.
    if (m_pRootContainer->FindSubContainer(pContainer, CKivPBarContainer::findContainer) == nullptr) return nullptr;
    // An empty node that has lost its slider gets one again from the rectangle and style it saved.
    // A saved style of 0 means there is nothing to restore.
    if (pContainer->IsContainerEmpty() && pContainer->GetSlider() == nullptr && pContainer->GetSavedSliderStyle()) {
        pContainer->SetSlider(CreateSlider(pContainer->GetSavedSliderRect(), pContainer->GetSavedSliderStyle()));
    }
    // The levels above may have lost their sliders too, so the walk goes up to the root, this time
    // without asking whether a node is empty.
    for (CKivPBarContainer* p = pContainer->GetParentContainer(); p; p = p->GetParentContainer())
        if (p->GetSlider() == nullptr && p->GetSavedSliderStyle())
            p->SetSlider(CreateSlider(p->GetSavedSliderRect(), p->GetSavedSliderStyle()));

    std::vector<KivPContainerBar*> siblings = pBar->GetRecentSiblings(IsDockedGroup());
    CKivPBarContainer* pTaken = pContainer->AddRecentControlBar(pBar);
    // The tree part is done at this point; a bar that is already listed must not be entered a
    // second time.
    if (pTaken == nullptr || HasBar(pBar)) return pTaken;
    if (pTaken == pContainer) CheckForVisibility();
    // The bar goes right behind the first former sibling still present. With siblings C, A and the
    // list A, B, C is not found and the bar lands between A and B. With no sibling left it goes to
    // the end.
    for (KivPContainerBar* pSibling : siblings) {
        auto it = std::find(m_lstControlBars.begin(), m_lstControlBars.end(), pSibling);
        if (it != m_lstControlBars.end()) {
            m_lstControlBars.insert(it + 1, pBar);
            return pTaken;
        }
    }
    m_lstControlBars.push_back(pBar);
    return pTaken;
}

// Docks a bar by its remembered rectangle instead of its remembered node: it picks a neighbour,
// derives the side from the two rectangles and leaves the rest to InsertControlBar.
BOOL CKivPBarContainerManager::AddControlBarByRecentInfo(KivPContainerBar* pBar, const RecentDockPosition& recent) {
    if (pBar == nullptr || HasBar(pBar) || m_pRootContainer == nullptr) return FALSE;
    // An empty group offers no neighbour, so the bar goes straight into the root. AddControlBar
    // returns nothing, hence the question to HasBar.
    if (m_lstControlBars.empty()) {
        AddControlBar(pBar);
        return HasBar(pBar);
    }
    // The neighbour: a bar it left here, else the one the group shows first.
    KivPContainerBar* pTarget = nullptr;
    for (KivPContainerBar* pSibling : pBar->GetRecentSiblings(IsDockedGroup()))
        if (HasBar(pSibling) && pSibling->IsBarVisible()) {
            pTarget = pSibling;
            break;
        }
    if (pTarget == nullptr) pTarget = GetFirstVisibleBar();
    // The list is not empty here, so this last choice finds a bar and pTarget is set from now on,
    // even if the whole group is hidden.
    if (pTarget == nullptr) pTarget = GetFirstControlBar();
    // The neighbour grew into the room it left, so the rectangles overlap:
    // the side is the one its centre lies on, along the axis it lies
    // further off. Without a rectangle it comes after the neighbour along
    // the group's side (below in a group at the left or right edge).
    const unsigned dwGroup = m_pDefaultSlider != nullptr ? m_pDefaultSlider->GetSliderAlignment() : 0;
    DWORD dwSide = (dwGroup & (KIVP_ALIGN_TOP | KIVP_ALIGN_BOTTOM)) != 0 ? KIVP_ALIGN_RIGHT : KIVP_ALIGN_BOTTOM;
    if (!recent.rect.IsEmpty()) {
        const KivPRc rcTarget = pTarget->GetBarWindowRect();
        // Sums of edges are twice the centres, which avoids rounding from a division. A remembered
        // span of 0 to 100 against a neighbour of 0 to 300 gives dx = 100 - 300 = -200; with dy =
        // 0 the bar goes to the left.
        const int dx = (recent.rect.left + recent.rect.right) - (rcTarget.left + rcTarget.right);
        const int dy = (recent.rect.top + recent.rect.bottom) - (rcTarget.top + rcTarget.bottom);
        // With equal centres there is no direction to read, so the default side stays. When dx and
        // dy are equally large the vertical axis wins, since only a strictly larger dx selects
        // left or right.
        if (dx != 0 || dy != 0) {
            if (std::abs(dx) > std::abs(dy)) dwSide = dx > 0 ? KIVP_ALIGN_RIGHT : KIVP_ALIGN_LEFT;
            else dwSide = dy > 0 ? KIVP_ALIGN_BOTTOM : KIVP_ALIGN_TOP;
        }
    }
    return InsertControlBar(pBar, pTarget, dwSide);
}

// Takes the bar out of the tree and the list, in that order. The node's slider is hidden, not
// destroyed, so that ReuseEmptySide can use it when a bar docks there again.
BOOL CKivPBarContainerManager::RemoveControlBar(KivPContainerBar* pBar) {
    if (m_pRootContainer == nullptr) return FALSE;
    BOOL bLeft;
    CKivPBarContainer* pNode = FindContainer(pBar, bLeft);
    if (pNode == nullptr) return FALSE;
    pNode->DeleteControlBar(pBar, bLeft);
    m_pRootContainer->CheckSliderVisibility();
    // Comes after CheckSliderVisibility so that hiding has the last word for this node, which has
    // just lost one of its sides.
    if (pNode->GetSlider()) pNode->GetSlider()->ShowSlider(false);
    auto it = std::find(m_lstControlBars.begin(), m_lstControlBars.end(), pBar);
    if (it != m_lstControlBars.end()) {
        m_lstControlBars.erase(it);
        // Stored after the erase, so the bar is not recorded as its own sibling. These are the
        // neighbours that both ways of docking back look for.
        pBar->SetRecentSiblings(m_lstControlBars, IsDockedGroup());
    }
    return TRUE;
}

// The new bar takes over the old one's side in the tree and its position in the list. If the old
// bar is null or not listed, the new one is only appended to the list and the tree is left alone.
BOOL CKivPBarContainerManager::ReplaceControlBar(KivPContainerBar* pBarOld, KivPContainerBar* pBarNew) {
    auto it = std::find(m_lstControlBars.begin(), m_lstControlBars.end(), pBarOld);
    if (pBarOld == nullptr || it == m_lstControlBars.end()) {
        m_lstControlBars.push_back(pBarNew);
        return TRUE;
    }
    BOOL bLeft;
    if (CKivPBarContainer* pNode = FindContainer(pBarOld, bLeft)) pNode->SetBar(pBarNew, bLeft);
    *it = pBarNew;
    return TRUE;
}

// ---- Layout and slider drags

int CKivPBarContainerManager::OnMoveSlider(KivPContainerSlider* pSlider, int nOffset, KivPDefer& hdwp) {
    // An inner slider only shifts the border inside its own node, while the default slider resizes
    // the whole group. The result is 0 on every path and carries no information.
    if (m_pRootContainer == nullptr || pSlider == nullptr) return 0;
    if (pSlider != m_pDefaultSlider) {
        if (CKivPBarContainer* pNode = m_pRootContainer->FindSubContainer(pSlider, CKivPBarContainer::findSlider))
            pNode->OnMoveInternalSlider(nOffset, hdwp);
        return 0;
    }
    // The group's own slider moves the group's edge that faces it.
    KivPRc rc;
    KivPSz minSize;
    m_pRootContainer->GetWindowRect(rc, FALSE);
    m_pRootContainer->GetMinSize(minSize);
    switch (pSlider->GetSliderAlignment() & KIVP_ALIGN_ANY) {
    // The edge stops where the group reaches its minimum size. A group from 0 to 200 with a
    // minimum width of 80 and an offset of -150 would end at 50, so its right edge is held at 80.
    case KIVP_ALIGN_LEFT: rc.right = std::max(rc.right + nOffset, rc.left + minSize.cx); break;
    case KIVP_ALIGN_RIGHT: rc.left = std::min(rc.left + nOffset, rc.right - minSize.cx); break;
    case KIVP_ALIGN_TOP: rc.bottom = std::max(rc.bottom + nOffset, rc.top + minSize.cy); break;
    case KIVP_ALIGN_BOTTOM: rc.top = std::min(rc.top + nOffset, rc.bottom - minSize.cy); break;
    default: break;
    }
    // The rectangle was built in screen coordinates, but the layout works in the site's; with no
    // site it is passed on unchanged.
    ResizeBarContainers(m_pDockSite ? m_pDockSite->ScreenToSite(rc) : rc, hdwp);
    return 0;
}

// Gives the range a slider may be dragged, as offsets from where it is now, together with the
// resize step. If the slider or its node cannot be found, both offsets stay 0 and the step -1.
void CKivPBarContainerManager::GetMinMaxOffset(KivPContainerSlider* pSlider, int& nMinOffset, int& nMaxOffset,
                                               int& nStep) {
    nMinOffset = nMaxOffset = 0;
    nStep = -1;
    if (m_pRootContainer == nullptr || pSlider == nullptr) return;
    const KivPRc s = pSlider->GetSliderWindowRect();
    if (pSlider != m_pDefaultSlider) {
        CKivPBarContainer* pNode = m_pRootContainer->FindSubContainer(pSlider, CKivPBarContainer::findSlider);
        if (pNode == nullptr) return;
        KivPRc rc;
        KivPSz minLeft, minRight;
        pNode->GetWindowRect(rc, FALSE);
        pNode->GetMinSizeLeft(minLeft);
        pNode->GetMinSizeRight(minRight);
        if (pSlider->IsSliderHorz()) {
            nMinOffset = rc.top + minLeft.cy - s.top + 1;
            nMaxOffset = rc.bottom - minRight.cy - s.bottom - 1;
        } else {
            // With a node from 0 to 300, minimum widths of 50 and 60 and a slider from 120 to 126,
            // the range runs from 0 + 50 - 120 = -70 to 300 - 60 - 126 - 1 = 113.
            nMinOffset = rc.left + minLeft.cx - s.left;
            nMaxOffset = rc.right - minRight.cx - s.right - 1;
        }
        nStep = pNode->GetResizeStep();
    } else {
        KivPRc r;
        KivPSz minSize;
        m_pRootContainer->GetWindowRect(r, FALSE);
        m_pRootContainer->GetMinSize(minSize);
        // From here on r is four separate limits and not a rectangle: each edge is moved inwards
        // by the minimum size. Left may end up beyond right, which does no harm because each case
        // below reads just one of them.
        r = {r.left + minSize.cx, r.top + minSize.cy, r.right - minSize.cx, r.bottom - minSize.cy};
        KivPRc o = m_pDockSite ? m_pDockSite->GetOuterEdges() : KivPRc{};
        // The group has to stop four units short of the site's outer edges.
        o = {o.left + 4, o.top + 4, o.right - 4, o.bottom - 4};
        switch (pSlider->GetSliderAlignment() & KIVP_ALIGN_ANY) {
        // One limit comes from the group's minimum size and the other from the outer edges. For a
        // group on the right or at the bottom they change places, because it grows when its slider
        // moves in the negative direction.
        case KIVP_ALIGN_LEFT: nMinOffset = r.left - s.left + 1; nMaxOffset = o.right - s.right - 1; break;
        case KIVP_ALIGN_TOP: nMinOffset = r.top - s.top + 1; nMaxOffset = o.bottom - s.bottom - 1; break;
        case KIVP_ALIGN_RIGHT: nMinOffset = o.left - s.left + 1; nMaxOffset = r.right - s.right - 1; break;
        case KIVP_ALIGN_BOTTOM: nMinOffset = o.top - s.top + 1; nMaxOffset = r.bottom - s.bottom - 1; break;
        default: break;
        }
        // The documents keep a usable size: the group grows only into
        // what they have beyond it.
        const KivPRc d = m_pDockSite ? m_pDockSite->GetDocumentsArea() : KivPRc{};
        // An empty documents area, or no site, adds no further limit.
        if (!d.IsEmpty()) {
            const KivPSz least = m_pDockSite->GetDocumentsLeastSize();
            switch (pSlider->GetSliderAlignment() & KIVP_ALIGN_ANY) {
            // With the documents' right edge at 800, a least width of 200 and the slider's right
            // edge at 250, the group may grow by at most 800 - 200 - 250 = 350.
            case KIVP_ALIGN_LEFT: nMaxOffset = std::min(nMaxOffset, d.right - least.cx - s.right); break;
            case KIVP_ALIGN_TOP: nMaxOffset = std::min(nMaxOffset, d.bottom - least.cy - s.bottom); break;
            case KIVP_ALIGN_RIGHT: nMinOffset = std::max(nMinOffset, d.left + least.cx - s.left); break;
            case KIVP_ALIGN_BOTTOM: nMinOffset = std::max(nMinOffset, d.top + least.cy - s.top); break;
            default: break;
            }
        }
        nStep = m_pRootContainer->GetResizeStep();
    }
    // Parts already below their minimum must not push the slider away
    // from where the user took it.
    nMinOffset = std::min(nMinOffset, 0);
    // Zero is thereby kept inside the range: computed limits of 15 to 40 become 0 to 40, so a drag
    // may begin and end without movement.
    nMaxOffset = std::max(nMaxOffset, 0);
}

void CKivPBarContainerManager::GetWindowRect(KivPRc& rect) const {
    rect = {};
    if (m_pRootContainer) m_pRootContainer->GetWindowRect(rect, FALSE);
}

// Starts with the root's rectangle and cuts off the bounding box of the listed bars and sliders,
// as far as the remainder is still a rectangle.
void CKivPBarContainerManager::GetAvailableSpace(KivPRc& rect) const {
    GetWindowRect(rect);
    KivPRc used;
    bool bAny = false;
    // Empty rectangles are skipped, and the first real one is taken as it is, because joining it
    // with the starting value of used would stretch the box to include that too.
    auto add = [&](const KivPRc& rc) {
        if (rc.IsEmpty()) return;
        if (!bAny) {
            used = rc;
            bAny = true;
            return;
        }
        used = {std::min(used.left, rc.left), std::min(used.top, rc.top), std::max(used.right, rc.right),
                std::max(used.bottom, rc.bottom)};
    };
    for (KivPContainerBar* pBar : m_lstControlBars)
        add(pBar->GetBarWindowRect());
    for (KivPContainerSlider* pSlider : m_lstSliders)
        add(pSlider->GetSliderWindowRect());
    // With nothing placed, or everything outside the group's rectangle, the whole rectangle counts
    // as available.
    if (!bAny || !used.Intersects(rect)) return;
    // What is left is a rectangle only where the used part spans the whole
    // of one side.
    if (used.left <= rect.left && used.right >= rect.right) {
        // In a rectangle from 0 to 100 in height, parts that span its width and cover 0 to 30
        // leave 30 to 100. If they reached down to 120, the clamp would give 100 to 100, an empty
        // rectangle and not an inverted one.
        if (used.top <= rect.top)
            rect.top = std::min(rect.bottom, used.bottom);
        else if (used.bottom >= rect.bottom)
            rect.bottom = std::max(rect.top, used.top);
    } else if (used.top <= rect.top && used.bottom >= rect.bottom) {
        if (used.left <= rect.left)
            rect.left = std::min(rect.right, used.right);
        else if (used.right >= rect.right)
            rect.right = std::max(rect.left, used.left);
    }
}

void CKivPBarContainerManager::ResizeBarContainers(KivPRc rect, KivPDefer& hdwp) {
    if (m_pRootContainer) m_pRootContainer->ResizeContainer(rect, hdwp, FALSE);
}

// The direction travels in the sign: an offset of 10 is passed on as 10 when expanding and as -10
// when shrinking.
void CKivPBarContainerManager::StretchBarContainers(int nEdge, BOOL bExpand, int nOffset, KivPDefer& hdwp) {
    if (m_pRootContainer)
        m_pRootContainer->StretchContainer(bExpand ? nOffset : -nOffset, nEdge == 1 || nEdge == 2, TRUE, TRUE, hdwp);
}

// Changes state as well as reporting it: the sliders' visibility is brought up to date first.
// IsRootContainerVisible answers the same question without that step.
BOOL CKivPBarContainerManager::CheckForVisibility() {
    if (m_pRootContainer == nullptr) return FALSE;
    m_pRootContainer->CheckSliderVisibility();
    return m_pRootContainer->IsContainerVisible();
}

BOOL CKivPBarContainerManager::IsRootContainerVisible() const {
    return m_pRootContainer && m_pRootContainer->IsContainerVisible();
}

void CKivPBarContainerManager::GetMinSize(KivPSz& size) const {
    size = {};
    if (m_pRootContainer) m_pRootContainer->GetMinSize(size);
}

// ---- The bar list

int CKivPBarContainerManager::GetVisibleBarCount() const {
    return static_cast<int>(std::count_if(m_lstControlBars.begin(), m_lstControlBars.end(),
                                          [](KivPContainerBar* p) { return p->IsBarVisible(); }));
}

void CKivPBarContainerManager::EnableGrippers(BOOL bEnable) {
    for (KivPContainerBar* pBar : m_lstControlBars)
        pBar->EnableBarGripper(bEnable);
}

void CKivPBarContainerManager::HideAll() {
    for (KivPContainerBar* pBar : m_lstControlBars)
        pBar->ShowBar(false);
    for (KivPContainerSlider* pSlider : m_lstSliders)
        pSlider->ShowSlider(false);
}

// One bar that can float is enough for the whole group; an empty group gives FALSE.
BOOL CKivPBarContainerManager::CanFloat() const {
    return std::any_of(m_lstControlBars.begin(), m_lstControlBars.end(), [](auto* p) { return p->CanBarFloat(); });
}

BOOL CKivPBarContainerManager::CanBeAttached() const {
    return std::any_of(m_lstControlBars.begin(), m_lstControlBars.end(),
                       [](auto* p) { return p->CanBarBeAttached(); });
}

// Finds the bar under a point, taking the first match in list order. The first pass looks inside
// each bar at its tabs, caption and body; the second, skipped for bExactBar, accepts points up to
// nSensitivity outside a bar. Both output flags stay FALSE when the hit is neither on tabs nor on
// a caption.
KivPContainerBar* CKivPBarContainerManager::ControlBarFromPoint(KivPPt pt, int nSensitivity, BOOL bExactBar,
                                                                BOOL& bIsTabArea, BOOL& bCaption) {
    bIsTabArea = bCaption = FALSE;
    for (KivPContainerBar* pBar : m_lstControlBars) {
        KivPRc rcTop, rcBottom;
        // Tabs are tested before the caption and the body, so a point on a tab strip is reported
        // as such even where the areas touch.
        if (pBar->GetTabAreas(&rcTop, &rcBottom) && (rcTop.Contains(pt) || rcBottom.Contains(pt))) {
            bIsTabArea = TRUE;
            return pBar;
        }
        if (pBar->HitTestCaption(pt)) {
            bCaption = TRUE;
            return pBar;
        }
        // What remains is the body: the caption is cut off at the top and a bottom tab strip, if
        // there is one, at the bottom.
        KivPRc rc = pBar->GetBarWindowRect();
        rc.top += pBar->GetBarCaptionHeight();
        if (!rcBottom.IsEmpty()) rc.bottom = std::min(rc.bottom, rcBottom.top);
        if (!rc.Contains(pt)) continue;
        // Only a band along the border counts. In a body from 0 to 200 across with a sensitivity
        // of 20, x = 19 and x = 180 are near, while x = 100 is not unless y lies near an edge. A
        // sensitivity of 0 accepts the whole body.
        const bool bNearBorder = pt.x < rc.left + nSensitivity || pt.x >= rc.right - nSensitivity ||
                                 pt.y < rc.top + nSensitivity || pt.y >= rc.bottom - nSensitivity;
        if (nSensitivity == 0 || bNearBorder) return pBar;
    }
    if (bExactBar) return nullptr;
    // This pass tests the full window enlarged on all sides, so it also returns a bar whose middle
    // was passed over in the first loop.
    for (KivPContainerBar* pBar : m_lstControlBars) {
        KivPRc rc = pBar->GetBarWindowRect();
        rc = {rc.left - nSensitivity, rc.top - nSensitivity, rc.right + nSensitivity, rc.bottom + nSensitivity};
        if (rc.Contains(pt)) return pBar;
    }
    return nullptr;
}

// Decides whether a bar dropped on the frame's caption can become a tab. With two or more visible
// bars the caption does not point to a single target, so this is refused; with none visible pBar
// stays null and the result is FALSE.
BOOL CKivPBarContainerManager::CanAcceptControlBarInTab(KivPPt pt, KivPContainerBar*& pBar) {
    pBar = nullptr;
    if (m_pDockSite == nullptr || !m_pDockSite->IsMultiMiniFrame() || GetVisibleBarCount() >= 2) return FALSE;
    if (!m_pDockSite->IsOnCaption(pt)) return FALSE;
    pBar = GetFirstVisibleBar();
    return pBar != nullptr;
}

KivPContainerBar* CKivPBarContainerManager::GetFirstControlBar() const {
    return m_lstControlBars.empty() ? nullptr : m_lstControlBars.front();
}

KivPContainerBar* CKivPBarContainerManager::GetFirstVisibleBar() const {
    for (KivPContainerBar* pBar : m_lstControlBars)
        if (pBar->IsBarVisible()) return pBar;
    return nullptr;
}

// Every bar has to pass, unlike in CanFloat and CanBeAttached, and an empty group therefore gives
// TRUE.
BOOL CKivPBarContainerManager::AllBarsPassDockingTest() const {
    return std::all_of(m_lstControlBars.begin(), m_lstControlBars.end(),
                       [](auto* p) { return p->PassesDockingTest(); });
}

void CKivPBarContainerManager::SetBarsState(int nState) {
    for (KivPContainerBar* pBar : m_lstControlBars)
        pBar->SetBarState(nState);
}

BOOL CKivPBarContainerManager::CheckRecentDockState(KivPContainerBar* pBar) {
    BOOL bLeft;
    CKivPBarContainer* pNode = FindContainer(pBar, bLeft);
    return pNode ? pNode->CheckRecentDockState(pBar) : FALSE;
}

// Searches the whole tree for the bar as a left side first and then as a right side. bLeft is
// FALSE both for a right side and for a failed search, so the returned pointer has to be tested
// before it is used.
CKivPBarContainer* CKivPBarContainerManager::FindContainer(KivPContainerBar* pBar, BOOL& bLeft) {
    bLeft = FALSE;
    if (m_pRootContainer == nullptr || pBar == nullptr) return nullptr;
    if (CKivPBarContainer* p = m_pRootContainer->FindSubContainer(pBar, CKivPBarContainer::findLeftBar)) {
        bLeft = TRUE;
        return p;
    }
    return m_pRootContainer->FindSubContainer(pBar, CKivPBarContainer::findRightBar);
}

KivPContainerBar* CKivPBarContainerManager::FindTabbedBar(int nTabID) const {
    return m_pRootContainer ? m_pRootContainer->FindTabbedBar(nTabID) : nullptr;
}

int CKivPBarContainerManager::GetNodeCount() const {
    return m_pRootContainer ? m_pRootContainer->GetNodeCount() : 0;
}

int CKivPBarContainerManager::GetTotalRefCount() const {
    return m_pRootContainer ? m_pRootContainer->GetTotalRefCount() : 0;
}

void CKivPBarContainerManager::RemoveNonValidBars() {
    if (m_pRootContainer) m_pRootContainer->RemoveNonValidBars();
}

// Not a mere test: a bar that cannot be saved is also erased from the list, so callers must not be
// iterating over that list. A bar qualifies with a window and an ID other than -1, or as a tabbed
// bar with at least one tab ID.
BOOL CKivPBarContainerManager::CheckControlBar(KivPContainerBar* pBar) {
    if (pBar == nullptr) return FALSE;
    if (pBar->HasBarWindow() && pBar->GetContainerBarID() != -1) return TRUE;
    if (pBar->IsTabbedBar() && !pBar->GetTabBarIDs().empty()) return TRUE;
    m_lstControlBars.erase(std::remove(m_lstControlBars.begin(), m_lstControlBars.end(), pBar),
                           m_lstControlBars.end());
    return FALSE;
}

// Appends to what the vectors already contain, in list order. Pass null for pSliders when only the
// bars are wanted.
void CKivPBarContainerManager::AddVisibleBarsToList(std::vector<KivPContainerBar*>& bars,
                                                    std::vector<KivPContainerSlider*>* pSliders) {
    for (KivPContainerBar* pBar : m_lstControlBars)
        if (pBar->IsBarVisible()) bars.push_back(pBar);
    if (pSliders)
        for (KivPContainerSlider* pSlider : m_lstSliders)
            if (pSlider->IsSliderVisible()) pSliders->push_back(pSlider);
}

// Uses the same visibility tests as AddVisibleBarsToList. Visibility must not change between the
// two calls, or an entry could be lost from both groups or be listed in both. Sliders keep their
// old manager pointer until the new group adds them.
void CKivPBarContainerManager::RemoveVisibleBarsFromList() {
    m_lstControlBars.erase(std::remove_if(m_lstControlBars.begin(), m_lstControlBars.end(),
                                          [](KivPContainerBar* p) { return p->IsBarVisible(); }),
                           m_lstControlBars.end());
    m_lstSliders.erase(std::remove_if(m_lstSliders.begin(), m_lstSliders.end(),
                                      [](KivPContainerSlider* p) { return p->IsSliderVisible(); }),
                       m_lstSliders.end());
}

BOOL CKivPBarContainerManager::CheckDefaultSliderEmpty() {
    // The default slider destroys itself once its group is empty (the dock
    // manager asks it); the tree only reports the state.
    return IsEmpty();
}

// ---- Archive

void CKivPBarContainerManager::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Only bars that can be written are written, so that the count
        // matches the entries.
        std::vector<KivPContainerBar*> bars = m_lstControlBars;
        // Walks a copy, because CheckControlBar may erase from the member list.
        for (KivPContainerBar* pBar : bars)
            CheckControlBar(pBar);
        if (m_pRootContainer == nullptr) {
            // Without a tree, six zero integers are written in place of the whole record.
            ar << 0 << 0 << 0 << 0 << 0 << 0;
            return;
        }
        RemoveNonValidBars();
        // Invalid bars are removed first, so that nodes emptied by that step can be released
        // before the tree is written.
        m_pRootContainer->ReleaseEmptyContainers();
        m_pRootContainer->Serialize(ar);
        // The count is taken after the checks above, since they may have shortened the list.
        ar << static_cast<int>(m_lstControlBars.size());
        for (KivPContainerBar* pBar : m_lstControlBars) {
            int nID = pBar->GetContainerBarID();
            ar << nID;
            // A bar with ID 5 is stored as 5; a tabbed bar without an ID and with tabs 11 and 12
            // is stored as -1, 11. CheckControlBar kept bars with ID -1 only if they have a tab
            // ID, so front() has an element to return.
            if (nID == -1) ar << pBar->GetTabBarIDs().front();
        }
        return;
    }
    // The whole record is read before the group is touched, so an exception while reading leaves
    // the present layout in place.
    KivPManagerRecord rec;
    rec.Read(ar);
    LoadRecord(rec);
}

void CKivPBarContainerManager::LoadRecord(KivPManagerRecord& rec) {
    // Thrown before the old tree is deleted, so a group that cannot be rebuilt keeps what it has.
    if (m_pDockSite == nullptr || !m_pDockSite->HasDockManager())
        AfxThrowArchiveException(CArchiveException::genericException);
    // The record is whole and checked: the group is rebuilt from it.
    CKivPBarContainer* pOld = m_pRootContainer;
    m_pRootContainer = nullptr;
    delete pOld;
    m_lstControlBars.clear();
    m_pRootContainer = NewContainer();
    // The tree has to exist before the bar list is restored, because FindTabbedBar and
    // BindSavedBar below search it.
    m_pRootContainer->ApplyRecord(rec.root, m_pDockSite);
    for (const KivPBarListEntry& e : rec.bars) {
        KivPContainerBar* pBar = nullptr;
        if (e.nID == -1) {
            // The counterpart of writing the first tab ID: the tabbed bar is recognised by that
            // tab in the rebuilt tree.
            pBar = FindTabbedBar(e.nTabID);
        } else {
            pBar = m_pDockSite->FindDockingBar(e.nID);
            // A bar the tree has no place for stays out of the group.
            if (pBar && (HasBar(pBar) || !m_pRootContainer->BindSavedBar(e.nID, pBar))) pBar = nullptr;
        }
        // Null means the entry found no bar and is skipped. The second membership test is for
        // tabbed bars, which the branch above does not check: two entries that lead to the same
        // bar list it once.
        if (pBar && !HasBar(pBar)) m_lstControlBars.push_back(pBar);
    }
}
