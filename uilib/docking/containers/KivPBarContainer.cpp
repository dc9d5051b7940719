/*
 * Keeps a group of docking panes as a binary tree: each side of a node holds a bar or a further
 * node, with a slider between the sides. ResizeContainer runs down the tree, works out each split
 * from the share the node remembers and places the sides through PlacePart. RemoveControlBar gives
 * a leaving bar's room to its neighbour and AddRecentControlBar fits a returning one in. Measured
 * rectangles are in screen coordinates and are mapped by ToSite before they are used for placing.
 * Serialize writes the tree and ApplyRecord rebuilds it; a node deletes its child nodes and its
 * own slider, but not its bars.
 */
#include "KivPBarContainer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "KivPBarContainerManager.h"

IMPLEMENT_DYNCREATE(CKivPBarContainer, CObject)

namespace {

// A horizontal slider has its sides one above the other, so the length that is split is the
// height; a vertical slider splits the width.
int Along(const KivPRc& rc, bool bHorzSlider) { return bHorzSlider ? rc.Height() : rc.Width(); }
int Along(const KivPSz& sz, bool bHorzSlider) { return bHorzSlider ? sz.cy : sz.cx; }

// Union of two rectangles where an empty one adds nothing.
void AddRect(KivPRc& acc, bool& bAny, const KivPRc& rc) {
    if (rc.IsEmpty()) return;
    // The first real rectangle replaces acc outright; joining it to the initial zeros would
    // stretch the union to the origin.
    if (!bAny) {
        acc = rc;
        bAny = true;
        return;
    }
    acc.left = std::min(acc.left, rc.left);
    acc.top = std::min(acc.top, rc.top);
    acc.right = std::max(acc.right, rc.right);
    acc.bottom = std::max(acc.bottom, rc.bottom);
}

KivPSz MaxSize(KivPSz a, KivPSz b) { return {std::max(a.cx, b.cx), std::max(a.cy, b.cy)}; }

// 0 and 100 are refused as well, since a split there would leave one part no room. The 100 that
// CalcRecentPercents stores for a lone part therefore reads back as 50.
int SanePercent(int n) { return n <= 0 || n >= 100 ? 50 : n; }

// Writes one side as a single number: 0 for an empty side, otherwise the bar's ID. An ID of -1
// marks a bar without a fixed one, and SaveTabbedBar then writes a longer record that begins with
// that -1.
void WriteSide(CArchive& ar, KivPContainerBar* pBar) {
    if (pBar == nullptr) {
        ar << 0;
        return;
    }
    int nID = pBar->GetContainerBarID();
    if (nID != -1) {
        ar << nID;
        return;
    }
    // A tabbed bar made at run time is known by its tabs; one without tabs
    // (or with nobody to write it) leaves its side empty in the record so
    // that the rest stays readable.
    if (!CKivPBarContainer::SaveTabbedBar(ar, *pBar)) ar << 0;
}

}  // namespace

CKivPBarContainer::CKivPBarContainer(CKivPBarContainerManager* pManager, KivPContainerBar* pLeftBar,
                                     KivPContainerBar* pRightBar, KivPContainerSlider* pSlider)
    : m_pBarLeft(pLeftBar), m_pBarRight(pRightBar), m_pSlider(pSlider), m_pContainerManager(pManager) {}

// Deletes the whole subtree. The bars are only pointed to and outlive the node.
CKivPBarContainer::~CKivPBarContainer() { RemoveAllChildren(); }

// ---- Members and queries

KivPContainerSite* CKivPBarContainer::Site() const {
    return m_pContainerManager ? m_pContainerManager->GetDockSite() : nullptr;
}

// Without a manager or a site the rectangle comes back unchanged, still in screen coordinates.
KivPRc CKivPBarContainer::ToSite(const KivPRc& rcScreen) const {
    KivPContainerSite* pSite = Site();
    return pSite ? pSite->ScreenToSite(rcScreen) : rcScreen;
}

// While the group's default slider shows all its bars, hidden bars count as present in measuring
// and layout, through IsPresent.
bool CKivPBarContainer::ShowAll() const {
    KivPContainerSlider* pDefault = m_pContainerManager ? m_pContainerManager->GetDefaultSlider() : nullptr;
    return pDefault != nullptr && pDefault->ShowsAllBars();
}

bool CKivPBarContainer::IsPresent(const KivPContainerBar* pBar) const {
    return pBar != nullptr && (ShowAll() || pBar->IsBarVisible());
}

bool CKivPBarContainer::IsPresent(const CKivPBarContainer* pNode) const {
    return pNode != nullptr && (ShowAll() || pNode->IsContainerVisible());
}

int CKivPBarContainer::SliderThickness() const { return m_pSlider ? m_pSlider->GetSliderSize() : 0; }

// A node without a slider answers with the saved direction, so it can still be measured and split
// the right way before a slider exists.
BOOL CKivPBarContainer::IsSliderHorz() const { return m_pSlider ? m_pSlider->IsSliderHorz() : m_bSavedSliderHorz; }

int CKivPBarContainer::MemberCount() const {
    return (m_pBarLeft != nullptr) + (m_pBarRight != nullptr) + (m_pLeftContainer != nullptr) +
           (m_pRightContainer != nullptr);
}

// Joins the rectangles of the bars and child nodes, in screen coordinates. Hidden ones are left
// out unless bIgnoreVisibility is set, and a node with nothing to count gives an empty rectangle.
void CKivPBarContainer::GetWindowRect(KivPRc& rect, BOOL bIgnoreVisibility) const {
    rect = {};
    bool bAny = false;
    for (KivPContainerBar* pBar : {m_pBarLeft, m_pBarRight}) {
        if (pBar == nullptr || (!bIgnoreVisibility && !IsPresent(pBar))) continue;
        KivPRc rc = pBar->GetBarWindowRect();
        // A bar whose window has no area still counts, with its minimum size from its top left
        // corner, so that it is not dropped from the union.
        if (rc.IsEmpty()) {
            KivPSz sz = pBar->GetBarMinSize();
            rc.right = rc.left + sz.cx;
            rc.bottom = rc.top + sz.cy;
        }
        AddRect(rect, bAny, rc);
    }
    for (CKivPBarContainer* pNode : {m_pLeftContainer, m_pRightContainer}) {
        if (pNode == nullptr || (!bIgnoreVisibility && !IsPresent(pNode))) continue;
        KivPRc rc;
        pNode->GetWindowRect(rc, bIgnoreVisibility);
        AddRect(rect, bAny, rc);
    }
}

// With a slider in use the minimums add up along the split and the larger one counts across it.
// For a horizontal slider 4 thick between minimums of 50x30 and 80x20 the node needs 80x54.
void CKivPBarContainer::GetMinSize(KivPSz& size) const {
    KivPSz sz[4];
    if (IsPresent(m_pBarLeft)) sz[0] = m_pBarLeft->GetBarMinSize();
    if (IsPresent(m_pBarRight)) sz[1] = m_pBarRight->GetBarMinSize();
    if (IsPresent(m_pLeftContainer)) m_pLeftContainer->GetMinSize(sz[2]);
    if (IsPresent(m_pRightContainer)) m_pRightContainer->GetMinSize(sz[3]);
    size = {};
    // A hidden slider means the sides do not share the node, so no sum and no slider thickness are
    // added.
    if (m_pSlider != nullptr && (m_pSlider->IsSliderVisible() || ShowAll())) {
        bool bHorz = m_pSlider->IsSliderHorz();
        int nAcross = 0, nAlong = m_pSlider->GetSliderSize();
        for (const KivPSz& s : sz) {
            nAcross = std::max(nAcross, bHorz ? s.cx : s.cy);
            nAlong += bHorz ? s.cy : s.cx;
        }
        size = bHorz ? KivPSz{nAcross, nAlong} : KivPSz{nAlong, nAcross};
        return;
    }
    size = MaxSize(sz[0], sz[1]);
    if (IsPresent(m_pLeftContainer)) size = sz[2];
    if (IsPresent(m_pRightContainer)) size = sz[3];
}

void CKivPBarContainer::GetMinSizeOfSide(BOOL bLeft, KivPSz& size) const {
    KivPContainerBar* pBar = bLeft ? m_pBarLeft : m_pBarRight;
    CKivPBarContainer* pNode = bLeft ? m_pLeftContainer : m_pRightContainer;
    size = {};
    if (IsPresent(pBar)) size = pBar->GetBarMinSize();
    if (IsPresent(pNode)) {
        KivPSz sub;
        pNode->GetMinSize(sub);
        size = MaxSize(size, sub);
    }
}

void CKivPBarContainer::GetMinSizeLeft(KivPSz& size) const { GetMinSizeOfSide(TRUE, size); }
void CKivPBarContainer::GetMinSizeRight(KivPSz& size) const { GetMinSizeOfSide(FALSE, size); }

// The largest step asked for anywhere in the subtree, hidden bars included; -1 means that nobody
// asks for one.
int CKivPBarContainer::GetResizeStep() const {
    int nStep = -1;
    for (KivPContainerBar* pBar : {m_pBarLeft, m_pBarRight})
        if (pBar) nStep = std::max(nStep, pBar->GetBarResizeStep());
    for (CKivPBarContainer* pNode : {m_pLeftContainer, m_pRightContainer})
        if (pNode) nStep = std::max(nStep, pNode->GetResizeStep());
    return nStep;
}

// Searches this node first, then the left and the right subtree, for the node holding pObject in
// the role nKind names. Only raw addresses are compared, so pass the pointer type the node stores:
// a pointer to another base of the same object can differ and would not be found.
CKivPBarContainer* CKivPBarContainer::FindSubContainer(const void* pObject, int nKind) {
    if (pObject == nullptr) return nullptr;
    const void* pMine = nullptr;
    switch (nKind) {
    case findLeftBar: pMine = m_pBarLeft; break;
    case findRightBar: pMine = m_pBarRight; break;
    case findSlider: pMine = m_pSlider; break;
    case findContainer: pMine = this; break;
    default: return nullptr;
    }
    if (pMine == pObject) return this;
    if (m_pLeftContainer)
        if (CKivPBarContainer* p = m_pLeftContainer->FindSubContainer(pObject, nKind)) return p;
    if (m_pRightContainer) return m_pRightContainer->FindSubContainer(pObject, nKind);
    return nullptr;
}

// Looks at what the node holds, not at what is shown: a single hidden bar makes it non-empty. A
// slider alone does not count.
BOOL CKivPBarContainer::IsContainerEmpty() const {
    if (m_pBarLeft || m_pBarRight) return FALSE;
    return (m_pLeftContainer == nullptr || m_pLeftContainer->IsContainerEmpty()) &&
           (m_pRightContainer == nullptr || m_pRightContainer->IsContainerEmpty());
}

BOOL CKivPBarContainer::IsContainerVisible() const {
    if ((m_pBarLeft && m_pBarLeft->IsBarVisible()) || (m_pBarRight && m_pBarRight->IsBarVisible())) return TRUE;
    return (m_pLeftContainer && m_pLeftContainer->IsContainerVisible()) ||
           (m_pRightContainer && m_pRightContainer->IsContainerVisible());
}

// With bCheckVisibility a side that holds only hidden bars also counts as empty; without it only a
// side that holds no bar at all does.
BOOL CKivPBarContainer::IsPartEmpty(BOOL bLeft, BOOL bCheckVisibility) const {
    KivPContainerBar* pBar = bLeft ? m_pBarLeft : m_pBarRight;
    CKivPBarContainer* pNode = bLeft ? m_pLeftContainer : m_pRightContainer;
    if (pBar && (!bCheckVisibility || pBar->IsBarVisible())) return FALSE;
    if (pNode == nullptr || pNode->IsContainerEmpty()) return TRUE;
    return bCheckVisibility ? !pNode->IsContainerVisible() : FALSE;
}

BOOL CKivPBarContainer::IsLeftPartEmpty(BOOL bCheckVisibility) const { return IsPartEmpty(TRUE, bCheckVisibility); }
BOOL CKivPBarContainer::IsRightPartEmpty(BOOL bCheckVisibility) const { return IsPartEmpty(FALSE, bCheckVisibility); }

int CKivPBarContainer::GetNodeCount() const {
    return 1 + (m_pLeftContainer ? m_pLeftContainer->GetNodeCount() : 0) +
           (m_pRightContainer ? m_pRightContainer->GetNodeCount() : 0);
}

// Sums the references of the whole subtree, so a count held on a deep node shows at the top as
// well.
int CKivPBarContainer::GetTotalRefCount() const {
    return m_nRefCount + (m_pLeftContainer ? m_pLeftContainer->GetTotalRefCount() : 0) +
           (m_pRightContainer ? m_pRightContainer->GetTotalRefCount() : 0);
}

void CKivPBarContainer::SetContainerManager(CKivPBarContainerManager* pManager, BOOL bDeep) {
    m_pContainerManager = pManager;
    if (!bDeep) return;
    if (m_pLeftContainer) m_pLeftContainer->SetContainerManager(pManager, TRUE);
    if (m_pRightContainer) m_pRightContainer->SetContainerManager(pManager, TRUE);
}

// Only the pointer changes; the bar that was there is neither hidden nor destroyed.
void CKivPBarContainer::SetBar(KivPContainerBar* pBar, BOOL bLeft) { (bLeft ? m_pBarLeft : m_pBarRight) = pBar; }

void CKivPBarContainer::SetContainer(CKivPBarContainer* pContainer, BOOL bLeft) {
    (bLeft ? m_pLeftContainer : m_pRightContainer) = pContainer;
    // The back pointer must follow, since the walks toward the root rely on it. The node that was
    // on this side before is neither deleted nor unlinked, so whoever replaces it has to deal with
    // it.
    if (pContainer) pContainer->m_pParentContainer = this;
}

// Puts a bar into the first side that was saved under its ID and is still free, looking here and
// then down the left and right subtrees. 0 and -1 are refused because in a record they mean an
// empty side and a tabbed bar. FALSE means no free side matched.
BOOL CKivPBarContainer::BindSavedBar(int nID, KivPContainerBar* pBar) {
    if (nID == 0 || nID == -1 || pBar == nullptr) return FALSE;
    if (m_nSavedLeftBarID == nID && m_pBarLeft == nullptr && m_pLeftContainer == nullptr) {
        m_pBarLeft = pBar;
        return TRUE;
    }
    if (m_nSavedRightBarID == nID && m_pBarRight == nullptr && m_pRightContainer == nullptr) {
        m_pBarRight = pBar;
        return TRUE;
    }
    return (m_pLeftContainer && m_pLeftContainer->BindSavedBar(nID, pBar)) ||
           (m_pRightContainer && m_pRightContainer->BindSavedBar(nID, pBar));
}

// Looks at this node only, not below it. The result points into the node, so it must not be kept
// beyond the node's life.
const std::vector<int>* CKivPBarContainer::GetSavedTabIDs(const KivPContainerBar* pBar) const {
    if (pBar == nullptr) return nullptr;
    if (pBar == m_pBarLeft) return &m_lstSavedLeftTabIDs;
    if (pBar == m_pBarRight) return &m_lstSavedRightTabIDs;
    return nullptr;
}

// Finds the bar whose saved tab list contains nTabID. A list counts only while its side still
// holds a bar.
KivPContainerBar* CKivPBarContainer::FindTabbedBar(int nTabID) const {
    auto has = [nTabID](const std::vector<int>& v) { return std::find(v.begin(), v.end(), nTabID) != v.end(); };
    if (m_pBarLeft && has(m_lstSavedLeftTabIDs)) return m_pBarLeft;
    if (m_pBarRight && has(m_lstSavedRightTabIDs)) return m_pBarRight;
    if (m_pLeftContainer)
        if (KivPContainerBar* p = m_pLeftContainer->FindTabbedBar(nTabID)) return p;
    return m_pRightContainer ? m_pRightContainer->FindTabbedBar(nTabID) : nullptr;
}

// Drops the pointers to bars the manager no longer accepts, without calling into those bars. A
// node without a manager cannot check and keeps what it has.
void CKivPBarContainer::RemoveNonValidBars() {
    if (m_pContainerManager) {
        if (m_pBarLeft && !m_pContainerManager->CheckControlBar(m_pBarLeft)) m_pBarLeft = nullptr;
        if (m_pBarRight && !m_pContainerManager->CheckControlBar(m_pBarRight)) m_pBarRight = nullptr;
    }
    if (m_pLeftContainer) m_pLeftContainer->RemoveNonValidBars();
    if (m_pRightContainer) m_pRightContainer->RemoveNonValidBars();
}

BOOL CKivPBarContainer::CheckRecentDockState(KivPContainerBar* pBar) const {
    return pBar != nullptr && pBar->CheckRecentDockState(this);
}

// ---- Lifetime of nodes and sliders

void CKivPBarContainer::Release() {
    // Giving up the last reference may delete this node, so it must not be touched after the call
    // unless something else is known to keep it.
    if (--m_nRefCount <= 0) ReleaseEmptyContainer();
}

void CKivPBarContainer::DestroyOwnSlider() {
    KivPContainerSlider* pSlider = m_pSlider;
    // The default slider belongs to the group rather than to a node, so it is left alone and stays
    // in m_pSlider.
    if (pSlider == nullptr || pSlider->IsDefaultSlider()) return;
    // The node and the manager both let go of the slider before it is destroyed, so neither still
    // points to it while its window goes away.
    m_pSlider = nullptr;
    // The group must not keep a slider whose window is gone.
    if (m_pContainerManager) m_pContainerManager->ForgetSlider(pSlider);
    pSlider->DestroySlider();
}

// Folds a node with at most one member into its parent, which takes that member on the same side.
// A node that is still referenced stays, as do one with the default slider, the root and the
// root's direct children. Otherwise it ends in delete this, so callers must not use the node
// afterwards.
void CKivPBarContainer::ReleaseEmptyContainer() {
    if (MemberCount() >= 2 || m_nRefCount > 0) return;
    if (m_pSlider && m_pSlider->IsDefaultSlider()) {
        if (m_pContainerManager) m_pContainerManager->CheckDefaultSliderEmpty();
        return;
    }
    CKivPBarContainer* pParent = m_pParentContainer;
    if (pParent == nullptr || pParent->m_pParentContainer == nullptr) return;

    BOOL bOnLeft = pParent->m_pLeftContainer == this;
    KivPContainerBar* pBar = m_pBarLeft ? m_pBarLeft : m_pBarRight;
    CKivPBarContainer* pNode = m_pLeftContainer ? m_pLeftContainer : m_pRightContainer;
    (bOnLeft ? pParent->m_pLeftContainer : pParent->m_pRightContainer) = pNode;
    // The bar slot is written only when there is a bar to hand up; the node slot above was
    // overwritten in any case, which removes this node from the tree.
    if (pBar) (bOnLeft ? pParent->m_pBarLeft : pParent->m_pBarRight) = pBar;
    if (pNode) pNode->m_pParentContainer = pParent;
    // The destructor deletes the children it still finds, so the one just handed to the parent has
    // to be unhooked first.
    m_pBarLeft = m_pBarRight = nullptr;
    m_pLeftContainer = m_pRightContainer = nullptr;
    DestroyOwnSlider();
    delete this;
}

void CKivPBarContainer::ReleaseEmptyContainers() {
    // Children go first. A child that folds puts its only sub-node in its place here, and that
    // sub-node has already been handled.
    if (m_pLeftContainer) m_pLeftContainer->ReleaseEmptyContainers();
    if (m_pRightContainer) m_pRightContainer->ReleaseEmptyContainers();
    if (m_pParentContainer) ReleaseEmptyContainer();  // may delete this
}

// Child nodes are deleted whatever their reference counts say; the bars of this node stay in their
// slots.
void CKivPBarContainer::RemoveAllChildren() {
    delete m_pLeftContainer;
    delete m_pRightContainer;
    m_pLeftContainer = m_pRightContainer = nullptr;
    DestroyOwnSlider();
}

// Splits the tree in two: the copy has the same shape and takes the shown bars and visible
// sliders, while this tree keeps its nodes with the hidden bars. Child nodes are copied even when
// nothing in them is visible. The caller owns the returned tree.
CKivPBarContainer* CKivPBarContainer::Copy(CKivPBarContainer* pParent) {
    CKivPBarContainer* pCopy =
        m_pContainerManager ? m_pContainerManager->NewContainer() : new CKivPBarContainer(nullptr);
    pCopy->m_pContainerManager = m_pContainerManager;
    pCopy->m_pParentContainer = pParent;
    pCopy->m_nRecentPercent = m_nRecentPercent;
    // The copy may end up without a slider, and IsSliderHorz then answers from this field.
    pCopy->m_bSavedSliderHorz = IsSliderHorz();
    // Shown bars go with the copy; hidden ones stay where they will be
    // looked for when they are shown again.
    for (BOOL bLeft : {TRUE, FALSE}) {
        KivPContainerBar*& pBar = bLeft ? m_pBarLeft : m_pBarRight;
        if (pBar && pBar->IsBarVisible()) {
            pCopy->SetBar(pBar, bLeft);
            pBar = nullptr;
        }
    }
    if (m_pLeftContainer) pCopy->m_pLeftContainer = m_pLeftContainer->Copy(pCopy);
    if (m_pRightContainer) pCopy->m_pRightContainer = m_pRightContainer->Copy(pCopy);
    if (m_pSlider && m_pSlider->IsSliderVisible()) {
        // The slider is about to move to the copy, so its style, place and direction are noted
        // here first.
        m_dwSavedSliderStyle = m_pSlider->GetSliderStyle();
        m_rectSavedSlider = ToSite(m_pSlider->GetSliderWindowRect());
        m_bSavedSliderHorz = m_pSlider->IsSliderHorz();
        pCopy->m_pSlider = m_pSlider;
        m_pSlider = nullptr;
    }
    return pCopy;
}

// Splits the place of a bar already in this tree: the node that holds pContainer's bar on the
// bLeft side gives it up and takes pContainer there instead. So pContainer must already hold that
// bar, and FALSE means the bar was missing or was not found here.
BOOL CKivPBarContainer::AddSubContainer(CKivPBarContainer* pContainer, BOOL bLeft) {
    if (pContainer == nullptr) return FALSE;
    KivPContainerBar* pTarget = bLeft ? pContainer->m_pBarLeft : pContainer->m_pBarRight;
    if (pTarget == nullptr) return FALSE;
    for (BOOL bSideLeft : {TRUE, FALSE}) {
        CKivPBarContainer* pHolder = FindSubContainer(pTarget, bSideLeft ? findLeftBar : findRightBar);
        if (pHolder == nullptr || pHolder == pContainer) continue;
        // The slot is cleared before the node goes in, so that the bar is held once, by
        // pContainer, and not by both.
        pHolder->SetBar(nullptr, bSideLeft);
        pHolder->SetContainer(pContainer, bSideLeft);
        return TRUE;
    }
    return FALSE;
}

// ---- Layout

bool CKivPBarContainer::GetPart(BOOL bLeft, bool bPresentOnly, KivPRc& rc, KivPSz& minSize) const {
    KivPContainerBar* pBar = bLeft ? m_pBarLeft : m_pBarRight;
    CKivPBarContainer* pNode = bLeft ? m_pLeftContainer : m_pRightContainer;
    // An absent side leaves an empty rectangle and a zero minimum, which ResizeContainer reads as
    // a part that has to come back. With bPresentOnly off, hidden members are measured too.
    rc = {};
    minSize = {};
    if (pBar && (!bPresentOnly || IsPresent(pBar))) {
        rc = pBar->GetBarWindowRect();
        minSize = pBar->GetBarMinSize();
        return true;
    }
    if (pNode && (!bPresentOnly || IsPresent(pNode))) {
        pNode->GetWindowRect(rc, !bPresentOnly);
        pNode->GetMinSize(minSize);
        return true;
    }
    return false;
}

// Expects site client coordinates. The handle is passed by reference and replaced after each move,
// so a whole subtree goes into one deferred batch.
void CKivPBarContainer::PlacePart(BOOL bLeft, const KivPRc& rcClient, KivPDefer& hdwp, BOOL bRedraw) {
    if (KivPContainerBar* pBar = bLeft ? m_pBarLeft : m_pBarRight) hdwp = pBar->PlaceBar(rcClient, bRedraw, hdwp);
    if (CKivPBarContainer* pNode = bLeft ? m_pLeftContainer : m_pRightContainer)
        pNode->ResizeContainer(rcClient, hdwp, bRedraw);
}

// Hundredths of a percent keep the fraction in a whole number: 33.33 is stored as 3333. A node
// that is not squeezed gives -1.
int CKivPBarContainer::GetSqueezedShare() const {
    return m_bSqueezed && m_dShare > 0.0 ? static_cast<int>(std::lround(m_dShare * 100.0)) : -1;
}

// The reverse of GetSqueezedShare: 3333 gives 33.33, and a value outside 1 to 9999 clears the
// share, the -1 included.
void CKivPBarContainer::SetSqueezedShare(int nHundredths) {
    m_bSqueezed = nHundredths > 0 && nHundredths < 10000;
    m_dShare = m_bSqueezed ? nHundredths / 100.0 : -1.0;
}

void CKivPBarContainer::ForgetShare() {
    m_bSqueezed = false;
    m_dShare = -1.0;
}

// The share a side had when it was last noted, always from 1 to 99; a side with nothing in it
// counts as 50.
int CKivPBarContainer::PartPercent(BOOL bLeft) const {
    if (KivPContainerBar* pBar = bLeft ? m_pBarLeft : m_pBarRight) return SanePercent(pBar->GetRecentPercent());
    if (CKivPBarContainer* pNode = bLeft ? m_pLeftContainer : m_pRightContainer)
        return SanePercent(pNode->m_nRecentPercent);
    return 50;
}

// The figure is kept in the bar or child node itself, so it goes along when that member is moved
// to another node.
void CKivPBarContainer::SetPartPercent(BOOL bLeft, int nPercent) {
    if (KivPContainerBar* pBar = bLeft ? m_pBarLeft : m_pBarRight) pBar->SetRecentPercent(nPercent);
    if (CKivPBarContainer* pNode = bLeft ? m_pLeftContainer : m_pRightContainer) pNode->m_nRecentPercent = nPercent;
}

// Lays the node out in rect, which is in site client coordinates. It finds the left part's share,
// places the split by it, holds the split to the minimum sizes and then places the left part, the
// right part and the slider. Child nodes do the same in their own rectangles through PlacePart.
void CKivPBarContainer::ResizeContainer(KivPRc rect, KivPDefer& hdwp, BOOL bRedraw) {
    const bool bShowAll = ShowAll();
    BOOL bLeftEmpty = IsLeftPartEmpty(!bShowAll), bRightEmpty = IsRightPartEmpty(!bShowAll);
    if (bLeftEmpty && bRightEmpty) return;
    if (bLeftEmpty || bRightEmpty) {
        // One side alone fills the node; the slider stays where it is.
        PlacePart(bRightEmpty, rect, hdwp, bRedraw);
        return;
    }

    const bool bHorz = IsSliderHorz();
    KivPRc rcNode, rcLeft, rcRight;
    KivPSz minLeft, minRight;
    // These are screen rectangles while rect is in site coordinates. Only their lengths are used
    // below, so they need no mapping.
    GetWindowRect(rcNode, FALSE);
    GetPart(TRUE, true, rcLeft, minLeft);
    GetPart(FALSE, true, rcRight, minRight);
    const int nStart = bHorz ? rect.top : rect.left;
    const int nLength = Along(rect, bHorz);
    const int nThick = SliderThickness();

    // The left part's share of the node, and where the split goes.
    double p = 50.0;
    int nSplit = nStart;
    if (m_bSqueezed && m_dShare > 0.0) {
        // Parts squeezed below their minimum sizes lie anywhere; the node
        // shares by what it had before, whatever they show.
        p = m_dShare;
        nSplit = nStart + static_cast<int>(std::lround(p * nLength / 100.0));
    } else {
        const int nWhole = Along(rcNode, bHorz);
        int nLeft = Along(rcLeft, bHorz);
        const int nRight = Along(rcRight, bHorz);

        // A part that comes back (empty rectangle, or one that overlaps the
        // other's) gets the share it had when it left.
        int nRemembered = -1;
        if (nLeft + nRight > nWhole || rcLeft.IsEmpty() || rcRight.IsEmpty()) {
            // The left part covers the whole node, so the right one is coming back. With a length
            // of 200 and a remembered 30 percent on the right, nLeft becomes 140 and the left
            // part's share 70.
            if (nLeft == nWhole) {
                int nPart = PartPercent(FALSE);
                nLeft = nWhole - nWhole * nPart / 100;
                nRemembered = 100 - nPart;
            } else if (nRight == nWhole) {
                int nPart = PartPercent(TRUE);
                nLeft = nWhole * nPart / 100;
                nRemembered = nPart;
            }
        }

        // The left part's current share; a node without length shares evenly.
        p = nWhole > 0 ? static_cast<double>(nLeft) / nWhole * 100.0 : 50.0;
        // A share at either end would leave one part without room, so the node is split evenly
        // instead.
        if (p <= 0.0 || p >= 100.0) p = 50.0;
        // While the parts lie where the last layout put them, its exact share
        // stands: the parts' whole pixels would round it a little at each
        // resize, and a frame resized to and fro would wear the split down.
        if (nRemembered < 0 && m_dShare > 0.0 && nWhole > 0 && std::abs(nLeft - m_dShare * nWhole / 100.0) <= 1.0)
            p = m_dShare;

        // Growth and shrinkage are shared by the proportions, so that a split
        // keeps them while the frame is resized to and fro.
        nSplit = nStart + nLeft;
        // With an unchanged length the split stays at the measured pixel. Otherwise the share
        // decides: a left part of 100 in a node of 400 is 25 percent and becomes 150 when the node
        // grows to 600.
        if (nLength != nWhole)
            nSplit = nStart + static_cast<int>(std::lround(p * nLength / 100.0));
        else if (nRemembered >= 0)
            p = nRemembered;
    }

    // Neither part below its minimum while both fit; never outside the node.
    const int nWanted = nSplit;
    // The range the split may lie in. Length 300, a slider of 4 and minimums of 100 and 80 allow
    // 100 to 216. At length 150 the upper end is 66, below the lower, so the minimums cannot both
    // be met and only the node's own edges limit the split.
    const int nLow = nStart + Along(minLeft, bHorz);
    const int nHigh = nStart + nLength - nThick - Along(minRight, bHorz);
    if (nLow <= nHigh)
        nSplit = std::clamp(nSplit, nLow, nHigh);
    else
        nSplit = std::clamp(nSplit, nStart, std::max(nStart, nStart + nLength - nThick));
    // A split the minimum sizes moved is no share of the node's own: the
    // node keeps the one it had (a frame made tiny for a moment and large
    // again gives its panes back their sizes, not what the squeeze left).
    if (nLow <= nHigh && nSplit == nWanted) {
        // The split is where the share wanted it, so the share is current and the next layout may
        // measure the parts again.
        m_bSqueezed = false;
        m_dShare = p;
    } else if (!m_bSqueezed) {
        // Only the first squeezed layout stores the share; later ones find the flag set and leave
        // m_dShare as it is.
        m_bSqueezed = true;
        m_dShare = p;
    }

    // The three rectangles share their edges, so left part, slider and right part cover the node
    // without gap or overlap.
    KivPRc rcL = rect, rcS = rect, rcR = rect;
    if (bHorz) {
        rcL.bottom = rcS.top = nSplit;
        rcS.bottom = rcR.top = nSplit + nThick;
    } else {
        rcL.right = rcS.left = nSplit;
        rcS.right = rcR.left = nSplit + nThick;
    }
    // Cut to whole percents so that both sides add up to 100: a share of 66.7 is kept as 66 and
    // 34. The exact value stays in m_dShare.
    const int nShare = static_cast<int>(p);
    SetPartPercent(TRUE, nShare);
    PlacePart(TRUE, rcL, hdwp, bRedraw);
    SetPartPercent(FALSE, 100 - nShare);
    PlacePart(FALSE, rcR, hdwp, bRedraw);
    // A hidden slider is not moved, though its thickness was still left free between the parts.
    if (m_pSlider && m_pSlider->IsSliderVisible()) hdwp = m_pSlider->MoveSlider(rcS, hdwp);
}

// Notes in every member of the subtree what share it has now, so that a later layout can restore
// it. A side alone in its node gets 100.
void CKivPBarContainer::CalcRecentPercents() {
    const bool bShowAll = ShowAll();
    BOOL bLeftEmpty = IsLeftPartEmpty(!bShowAll), bRightEmpty = IsRightPartEmpty(!bShowAll);
    if (!bLeftEmpty && bRightEmpty) {
        SetPartPercent(TRUE, 100);
    } else if (bLeftEmpty && !bRightEmpty) {
        SetPartPercent(FALSE, 100);
    } else if (!bLeftEmpty && !bRightEmpty) {
        const bool bHorz = IsSliderHorz();
        KivPRc rcNode, rcLeft, rcRight;
        KivPSz minLeft, minRight;
        GetWindowRect(rcNode, bShowAll);
        GetPart(TRUE, !bShowAll, rcLeft, minLeft);
        GetPart(FALSE, !bShowAll, rcRight, minRight);
        const int nWhole = Along(rcNode, bHorz), nLeft = Along(rcLeft, bHorz), nRight = Along(rcRight, bHorz);
        // The slider is left out of the sum here: parts of 100 and 296 give 25.25, stored as 25
        // and 75.
        double share = nLeft + nRight > 0 ? static_cast<double>(nLeft) / (nLeft + nRight) * 100.0 : 50.0;
        // A part that spans the whole node says nothing about the split, so the share comes from
        // what the other part remembered.
        if (nLeft == nWhole)
            share = 100 - PartPercent(FALSE);
        else if (nRight == nWhole)
            share = PartPercent(TRUE);
        const int nShare = static_cast<int>(share);
        SetPartPercent(TRUE, nShare);
        SetPartPercent(FALSE, 100 - nShare);
    }
    if (m_pLeftContainer) m_pLeftContainer->CalcRecentPercents();
    if (m_pRightContainer) m_pRightContainer->CalcRecentPercents();
}

// Moves the two inner edges by nOffset, positive to the right or down, while the outer edges stay.
// Each part is held to its own minimum size. Hidden members are moved as well, so they fit when
// they are shown again.
int CKivPBarContainer::OnMoveInternalSlider(int nOffset, KivPDefer& hdwp) {
    // A split set by hand is the node's new share, squeezed or not.
    ForgetShare();
    KivPRc rcLeft, rcRight;
    KivPSz minLeft, minRight;
    bool bLeft = GetPart(TRUE, false, rcLeft, minLeft);
    bool bRight = GetPart(FALSE, false, rcRight, minRight);
    if (IsSliderHorz()) {
        rcLeft.bottom = std::max(rcLeft.bottom + nOffset, rcLeft.top + minLeft.cy);
        rcRight.top = std::min(rcRight.top + nOffset, rcRight.bottom - minRight.cy);
    } else {
        rcLeft.right = std::max(rcLeft.right + nOffset, rcLeft.left + minLeft.cx);
        rcRight.left = std::min(rcRight.left + nOffset, rcRight.right - minRight.cx);
    }
    // A side that does not exist must not be placed; its rectangle holds only the zeros from
    // GetPart and the offset.
    if (bLeft) PlacePart(TRUE, ToSite(rcLeft), hdwp, TRUE);
    if (bRight) PlacePart(FALSE, ToSite(rcRight), hdwp, TRUE);
    return nOffset;
}

// Moves the inner edge of one side only, down to that side's minimum size, and leaves the other
// side and the slider where they are. Without a slider there is no inner edge and nothing happens.
void CKivPBarContainer::ResizePartOfContainer(int nOffset, BOOL bLeft, KivPDefer& hdwp) {
    if (m_pSlider == nullptr) return;
    KivPRc rc;
    KivPSz minSize;
    if (!GetPart(bLeft, false, rc, minSize)) return;
    if (m_pSlider->IsSliderHorz()) {
        if (bLeft)
            rc.bottom = std::max(rc.bottom + nOffset, rc.top + minSize.cy);
        else
            rc.top = std::min(rc.top + nOffset, rc.bottom - minSize.cy);
    } else {
        if (bLeft)
            rc.right = std::max(rc.right + nOffset, rc.left + minSize.cx);
        else
            rc.left = std::min(rc.left + nOffset, rc.right - minSize.cx);
    }
    PlacePart(bLeft, ToSite(rc), hdwp, FALSE);
}

// Moves one outer edge of the node and returns the shift really made, with its sign. bAlongX
// chooses the width or the height, and the same stretch is passed down to child nodes at that
// edge.
int CKivPBarContainer::StretchContainer(int nOffset, BOOL bAlongX, BOOL bLeft, BOOL bMoveSlider, KivPDefer& hdwp) {
    KivPRc rcNode;
    KivPSz minSize;
    GetWindowRect(rcNode, FALSE);
    GetMinSize(minSize);
    // bLeft moves the right (bottom) edge, else the left (top) edge; the
    // node never shrinks below its minimum.
    const int nLength = bAlongX ? rcNode.Width() : rcNode.Height();
    const int nMin = bAlongX ? minSize.cx : minSize.cy;
    // Moving the left edge by -20 makes the node larger, so the sign is turned for that edge to
    // get the growth, and turned back below for the shift.
    int nGrowth = bLeft ? nOffset : -nOffset;
    // A node of 120 with a minimum of 100 asked to lose 30 loses 20. A node already below its
    // minimum gets a limit of 0, so a shrink request never makes it grow.
    if (nGrowth < 0) nGrowth = std::max(nGrowth, std::min(0, nMin - nLength));
    const int nShift = bLeft ? nGrowth : -nGrowth;
    if (nShift == 0) return 0;

    auto stretchSide = [&](BOOL bSideLeft) {
        if (KivPContainerBar* pBar = bSideLeft ? m_pBarLeft : m_pBarRight) {
            KivPRc rc = pBar->GetBarWindowRect();
            if (bAlongX)
                (bLeft ? rc.right : rc.left) += nShift;
            else
                (bLeft ? rc.bottom : rc.top) += nShift;
            hdwp = pBar->PlaceBar(ToSite(rc), TRUE, hdwp);
        } else if (CKivPBarContainer* pNode = bSideLeft ? m_pLeftContainer : m_pRightContainer) {
            pNode->StretchContainer(nShift, bAlongX, bLeft, bMoveSlider, hdwp);
        }
    };

    // A horizontal slider's sides share the width and a vertical one's share the height. A stretch
    // in that shared direction has to reach both sides and the slider; one in the other direction
    // does not.
    if (m_pSlider && m_pSlider->IsSliderHorz() != static_cast<bool>(bAlongX)) {
        // The stretch runs across the split: only the side at the moving
        // edge changes (bLeft moves the right edge: the right side); the
        // slider between the sides stays.
        stretchSide(!bLeft);
        return nShift;
    }
    stretchSide(TRUE);
    stretchSide(FALSE);
    if (bMoveSlider && m_pSlider && m_pSlider->IsSliderVisible()) {
        KivPRc rc = m_pSlider->GetSliderWindowRect();
        if (bAlongX)
            (bLeft ? rc.right : rc.left) += nShift;
        else
            (bLeft ? rc.bottom : rc.top) += nShift;
        hdwp = m_pSlider->MoveSlider(ToSite(rc), hdwp);
    }
    return nShift;
}

// Puts the node's top left corner at pt and keeps all sizes: the left part first, then the slider
// after its length, then the right part. The moves take effect one by one, not as a deferred
// batch.
void CKivPBarContainer::Move(KivPPt pt) {
    const bool bHorz = IsSliderHorz();
    auto placeSide = [&](BOOL bLeft, KivPPt at) -> int {
        int nLen = 0;
        if (KivPContainerBar* pBar = bLeft ? m_pBarLeft : m_pBarRight) {
            KivPRc rc = pBar->GetBarWindowRect();
            pBar->PlaceBar({at.x, at.y, at.x + rc.Width(), at.y + rc.Height()}, TRUE, nullptr);
            nLen = Along(rc, bHorz);
        }
        if (CKivPBarContainer* pNode = bLeft ? m_pLeftContainer : m_pRightContainer) {
            KivPRc rc;
            // Measured before the child moves, and only the size is used. Hidden members count
            // too, so they keep their room.
            pNode->GetWindowRect(rc, TRUE);
            pNode->Move(at);
            nLen = std::max(nLen, Along(rc, bHorz));
        }
        return nLen;
    };
    const int nLeft = placeSide(TRUE, pt);
    KivPPt at = bHorz ? KivPPt{pt.x, pt.y + nLeft} : KivPPt{pt.x + nLeft, pt.y};
    if (m_pSlider) {
        KivPRc rc = m_pSlider->GetSliderWindowRect();
        m_pSlider->MoveSlider({at.x, at.y, at.x + rc.Width(), at.y + rc.Height()}, nullptr);
    }
    const int nThick = SliderThickness();
    placeSide(FALSE, bHorz ? KivPPt{at.x, at.y + nThick} : KivPPt{at.x + nThick, at.y});
}

// Shows each slider only while something is visible on both of its sides. The whole subtree is
// visited, even below a node that has no slider.
void CKivPBarContainer::CheckSliderVisibility() {
    if (m_pLeftContainer) m_pLeftContainer->CheckSliderVisibility();
    if (m_pRightContainer) m_pRightContainer->CheckSliderVisibility();
    if (m_pSlider == nullptr) return;
    bool bLeft = (m_pBarLeft && m_pBarLeft->IsBarVisible()) || (m_pLeftContainer && m_pLeftContainer->IsContainerVisible());
    bool bRight =
        (m_pBarRight && m_pBarRight->IsBarVisible()) || (m_pRightContainer && m_pRightContainer->IsContainerVisible());
    m_pSlider->ShowSlider(bLeft && bRight);
}

// ---- Bars leaving and coming back

void CKivPBarContainer::OnShowControlBar(KivPContainerBar* pBar, BOOL bShow) {
    // Only hiding is handled here, and only for a bar held directly by this node; showing a bar
    // changes nothing.
    if (bShow || pBar == nullptr || (pBar != m_pBarLeft && pBar != m_pBarRight)) return;
    KivPRc rc;
    // Hidden members are counted, so the rectangle still includes the place of the bar that goes,
    // and the other side can take all of it.
    GetWindowRect(rc, TRUE);
    rc = ToSite(rc);
    KivPContainerBar* pOther = pBar == m_pBarLeft ? m_pBarRight : m_pBarLeft;
    KivPDefer hdwp = nullptr;
    if (pOther)
        pOther->PlaceBar(rc, TRUE, nullptr);
    else if (m_pLeftContainer)
        m_pLeftContainer->ResizeContainer(rc, hdwp);
    else if (m_pRightContainer)
        m_pRightContainer->ResizeContainer(rc, hdwp);
}

// Takes the bar out wherever it sits in the tree. The node that held it stays, even when empty,
// until it is released. FALSE means that the bar is not in this tree.
BOOL CKivPBarContainer::RemoveControlBar(KivPContainerBar* pBar) {
    if (CKivPBarContainer* p = FindSubContainer(pBar, findLeftBar)) {
        p->DeleteControlBar(pBar, TRUE);
        return TRUE;
    }
    if (CKivPBarContainer* p = FindSubContainer(pBar, findRightBar)) {
        p->DeleteControlBar(pBar, FALSE);
        return TRUE;
    }
    return FALSE;
}

// Gives the room freed on one side to whatever lies on the other: a bar gets the node's whole
// rectangle, a child node is stretched. FALSE means there was nothing there to take it, and the
// caller has to look further up.
bool CKivPBarContainer::FillFromOtherSide(BOOL bEmptiedLeft, int nFreed, KivPDefer& hdwp) {
    KivPContainerBar* pBar = bEmptiedLeft ? m_pBarRight : m_pBarLeft;
    CKivPBarContainer* pNode = bEmptiedLeft ? m_pRightContainer : m_pLeftContainer;
    if (pBar) {
        KivPRc rc;
        GetWindowRect(rc, TRUE);
        hdwp = pBar->PlaceBar(ToSite(rc), TRUE, hdwp);
        return true;
    }
    // If the left side frees 104 pixels, the right child's left edge moves by -104, so it grows
    // toward the gap and its far edge stays.
    if (pNode && !pNode->IsContainerEmpty()) {
        // Toward the emptied side: its near edge moves over the freed length.
        pNode->StretchContainer(bEmptiedLeft ? -nFreed : nFreed, !IsSliderHorz(), !bEmptiedLeft, TRUE, hdwp);
        return true;
    }
    return false;
}

// Gives the bar's room away first and clears its slot afterwards, because the measuring below has
// to count the bar's rectangle. A bar that is not on the named side is ignored.
void CKivPBarContainer::DeleteControlBar(KivPContainerBar* pBar, BOOL bLeft) {
    if (pBar == nullptr || (bLeft ? m_pBarLeft : m_pBarRight) != pBar) return;
    ForgetShare();
    KivPContainerSite* pSite = Site();
    KivPDefer hdwp = pSite ? pSite->BeginDefer(10) : nullptr;
    // A hidden bar frees nothing: its place was given away when it was hidden.
    if (pBar->IsBarVisible()) {
        // The slider goes out of use with the bar, so its thickness is freed as well.
        const int nFreed = Along(pBar->GetBarWindowRect(), IsSliderHorz()) + SliderThickness();
        if (!FillFromOtherSide(bLeft, nFreed, hdwp)) {
            // This node is left empty: the nearest ancestor with something
            // beside the emptied branch gives that something the room.
            CKivPBarContainer* pChild = this;
            // At each step pChild is the branch that has become empty and p the node above it. The
            // walk ends at the first ancestor whose other side could take the room, or at the root
            // with nothing moved.
            for (CKivPBarContainer* p = m_pParentContainer; p; pChild = p, p = p->m_pParentContainer) {
                BOOL bChildLeft = p->m_pLeftContainer == pChild;
                KivPRc rc;
                pChild->GetWindowRect(rc, TRUE);
                if (p->FillFromOtherSide(bChildLeft, Along(rc, p->IsSliderHorz()) + p->SliderThickness(), hdwp)) break;
            }
        }
    }
    SetBar(nullptr, bLeft);
    // A node without a slider held this bar alone.
    if (m_pSlider == nullptr) m_pBarLeft = m_pBarRight = nullptr;
    if (pSite) pSite->EndDefer(hdwp);
}

// Follows the bar's remembered side down through the child nodes and puts the bar into the node
// where that path ends. It returns that node, or null when the bar is null or both sides there are
// taken; nothing has been changed then.
CKivPBarContainer* CKivPBarContainer::AddRecentControlBar(KivPContainerBar* pBar) {
    if (pBar == nullptr) return nullptr;
    // A bar remembers a docked and a floating place separately; without a manager the docked one
    // is used.
    RecentDockPosition recent = pBar->GetRecentDock(m_pContainerManager == nullptr || m_pContainerManager->IsDockedGroup());
    BOOL bLeft = recent.bIsLeft;
    if (CKivPBarContainer* pSub = bLeft ? m_pLeftContainer : m_pRightContainer) return pSub->AddRecentControlBar(pBar);
    // The remembered side is taken by another bar: the free side, if any.
    if ((bLeft ? m_pBarLeft : m_pBarRight) != nullptr) {
        bLeft = !bLeft;
        if ((bLeft ? m_pBarLeft : m_pBarRight) != nullptr || (bLeft ? m_pLeftContainer : m_pRightContainer) != nullptr)
            return nullptr;
    }
    const int nPercent = SanePercent(recent.nPercent);
    // The returning bar sets the split.
    ForgetShare();

    KivPContainerSite* pSite = Site();
    KivPDefer hdwp = pSite ? pSite->BeginDefer(10) : nullptr;
    KivPRc rcNode;
    // Measured before the bar is put in, so that the returning bar's own old rectangle does not
    // enlarge the node.
    GetWindowRect(rcNode, TRUE);
    const bool bWasEmpty = IsContainerEmpty();
    SetBar(pBar, bLeft);
    // Nothing to share with: the bar takes the whole node, or its own remembered rectangle if the
    // node has no area. No slider is made.
    if (bWasEmpty || rcNode.IsEmpty()) {
        if (rcNode.IsEmpty()) rcNode = recent.rect;
        hdwp = pBar->PlaceBar(ToSite(rcNode), TRUE, hdwp);
        if (pSite) pSite->EndDefer(hdwp);
        return this;
    }
    rcNode = ToSite(rcNode);
    const bool bHorz = IsSliderHorz();
    const int nThick = m_pSlider ? m_pSlider->GetSliderSize() : KIVP_SLIDER_THICKNESS;
    const int nLength = Along(rcNode, bHorz);
    const int nMin = Along(pBar->GetBarMinSize(), bHorz);
    // nPercent is the bar's own share on either side. With length 404, slider 4 and 25 percent, a
    // left bar gets 101, and a right bar gets 404 - 303 - 4 = 97.
    int nBar = bLeft ? nLength * nPercent / 100 : nLength - nLength * (100 - nPercent) / 100 - nThick;
    // A node as long as it was when the bar left gives back the exact length, free of the rounding
    // in whole percents.
    if (recent.nNodeLength > 0 && recent.nNodeLength == nLength)
        nBar = Along(recent.rect, bHorz);
    nBar = std::max(nBar, nMin);
    // The limit comes after the minimum, so in a node that is too short the bar ends at the node's
    // edge rather than keep its minimum size.
    nBar = std::min(nBar, std::max(0, nLength - nThick));

    const int nStart = bHorz ? rcNode.top : rcNode.left, nEnd = nStart + nLength;
    KivPRc rcBar = rcNode, rcSlider = rcNode, rcRest = rcNode;
    auto setAlong = [bHorz](KivPRc& rc, int a, int b) {
        if (bHorz) {
            rc.top = a;
            rc.bottom = b;
        } else {
            rc.left = a;
            rc.right = b;
        }
    };
    if (bLeft) {
        setAlong(rcBar, nStart, nStart + nBar);
        setAlong(rcSlider, nStart + nBar, nStart + nBar + nThick);
        setAlong(rcRest, nStart + nBar + nThick, nEnd);
    } else {
        setAlong(rcBar, nEnd - nBar, nEnd);
        setAlong(rcSlider, nEnd - nBar - nThick, nEnd - nBar);
        setAlong(rcRest, nStart, nEnd - nBar - nThick);
    }
    hdwp = pBar->PlaceBar(rcBar, TRUE, hdwp);
    // A node that held one bar may have no slider yet; it gets one now, provided there is a
    // manager to make it. An existing slider is only moved.
    if (m_pSlider == nullptr && m_pContainerManager)
        m_pSlider = m_pContainerManager->CreateSlider(rcSlider, bHorz ? KIVP_SLIDER_HORZ : KIVP_SLIDER_VERT);
    else if (m_pSlider)
        hdwp = m_pSlider->MoveSlider(rcSlider, hdwp);
    // The side that was there before shrinks to what is left, as a bar or as a whole subtree.
    PlacePart(!bLeft, rcRest, hdwp, TRUE);
    if (pSite) pSite->EndDefer(hdwp);
    return this;
}

// ---- Archive

void CKivPBarContainer::Serialize(CArchive& ar) {
    if (!ar.IsStoring()) {
        // Loading a lone node bypasses the group's checks; the manager
        // reads whole groups.
        AfxThrowNotSupportedException();
    }
    // The order is the format: left side, right side, slider ID with its record, then for each
    // child a 1 or 0 and the child's own record after a 1. The reader has to take the fields in
    // the same order.
    WriteSide(ar, m_pBarLeft);
    WriteSide(ar, m_pBarRight);
    if (m_pSlider) {
        ar << m_pSlider->GetSliderID();
        KivPSliderRecord rec = m_pSlider->GetSliderRecord();
        // A layout saved while the frame squeezed the node keeps the
        // share its parts take back once the frame is large again.
        if (!rec.bDefaultSlider) rec.nSqueezedShare = GetSqueezedShare();
        rec.Write(ar);
    } else {
        // ApplyRecord takes a slider ID of 0 as no slider, and no slider record follows it.
        ar << 0;
    }
    for (CKivPBarContainer* pNode : {m_pLeftContainer, m_pRightContainer}) {
        ar << (pNode ? 1 : 0);
        if (pNode) pNode->Serialize(ar);
    }
}

// Returns FALSE before anything is written, so WriteSide can still put a 0 in the bar's place.
// Otherwise it writes -1, the number of tabs, their IDs and then the codec's own data.
BOOL CKivPBarContainer::SaveTabbedBar(CArchive& ar, KivPContainerBar& bar) {
    const std::vector<int> tabs = bar.IsTabbedBar() ? bar.GetTabBarIDs() : std::vector<int>();
    KivPTabbedBarCodec* pCodec = KivPGetTabbedBarCodec();
    if (tabs.empty() || pCodec == nullptr) return FALSE;
    ar << -1 << static_cast<int>(tabs.size());
    for (int id : tabs)
        ar << id;
    pCodec->Write(ar, bar);
    return TRUE;
}

// Makes the tabbed bar anew from its record and keeps its tab IDs, so that FindTabbedBar can lead
// a tab back to it. Without a site or saved data no bar is made.
BOOL CKivPBarContainer::LoadTabbedBar(KivPTabbedBarRecord& rec, KivPContainerSite* pSite, BOOL bLeft) {
    std::vector<int>& tabIDs = bLeft ? m_lstSavedLeftTabIDs : m_lstSavedRightTabIDs;
    KivPContainerBar* pBar = pSite && rec.saved ? rec.saved->CreateBar(pSite) : nullptr;
    if (pBar == nullptr) {
        // The side stays empty; what was read goes with the record.
        tabIDs.clear();
        return FALSE;
    }
    SetBar(pBar, bLeft);
    tabIDs = rec.tabIDs;
    return TRUE;
}

// Rebuilds this node and its subtree from a record already read. Bars with an ID are not looked up
// here: their IDs are noted, and BindSavedBar puts the bars in later. Tabbed bars and sliders are
// made at once.
void CKivPBarContainer::ApplyRecord(KivPContainerRecord& rec, KivPContainerSite* pSite) {
    m_nSavedLeftBarID = rec.nLeftBarID;
    m_nSavedRightBarID = rec.nRightBarID;
    for (BOOL bLeft : {TRUE, FALSE}) {
        std::unique_ptr<KivPTabbedBarRecord>& tabbed = bLeft ? rec.leftTabbed : rec.rightTabbed;
        if (tabbed) LoadTabbedBar(*tabbed, pSite, bLeft);
    }
    if (rec.nSliderID != 0) {
        // The saved slider values are set even when no slider can be made, so the node still knows
        // its direction and the share it had while squeezed.
        m_nSavedSliderID = rec.nSliderID;
        m_dwSavedSliderStyle = rec.slider.dwSliderStyle;
        m_rectSavedSlider = rec.slider.rect;
        m_bSavedSliderHorz = (rec.slider.dwSliderStyle & KIVP_SLIDER_HORZ) != 0;
        SetSqueezedShare(rec.slider.nSqueezedShare);
        if (KivPContainerSlider* pSlider = pSite ? pSite->CreateSavedSlider(rec.slider) : nullptr) {
            m_pSlider = pSlider;
            // The manager's list has to know the slider, as DestroyOwnSlider later takes it out
            // there.
            if (m_pContainerManager) m_pContainerManager->AddSliderToList(pSlider);
        }
    }
    for (BOOL bLeft : {TRUE, FALSE}) {
        std::unique_ptr<KivPContainerRecord>& sub = bLeft ? rec.left : rec.right;
        if (!sub) continue;
        CKivPBarContainer* pNode =
            m_pContainerManager ? m_pContainerManager->NewContainer() : new CKivPBarContainer(nullptr);
        // The child is linked into the tree before its own record is applied, so its parent
        // pointer is already set while its subtree is built.
        SetContainer(pNode, bLeft);
        pNode->ApplyRecord(*sub, pSite);
    }
}
