// The dock manager's layout pass and the operations that show, hide or
// re-lay out everything at once.
#include "KivPDockManager.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "KivPAutoHideDockBar.h"
#include "KivPBarContainerManager.h"
#include "KivPBarGlobals.h"
#include "KivPBaseControlBar.h"
#include "KivPContainerParts.h"
#include "KivPDockBar.h"
#include "KivPDockingControlBar.h"
#include "KivPMiniFrameWnd.h"
#include "KivPSlider.h"
#include "KivPSystemData.h"

namespace {


BOOL IsDockBarEntry(const CObject* p) { return p != nullptr && p->IsKindOf(RUNTIME_CLASS(CKivPDockBar)); }

// A pane docked to a group: its default slider moves it.
BOOL IsInSlider(const CObject* p) {
    auto* pPane = DYNAMIC_DOWNCAST(CKivPDockingControlBar, const_cast<CObject*>(p));
    return pPane != nullptr && pPane->GetDefaultSlider() != nullptr;
}

// A bar that neither floats nor docks in a row and lies along the bottom
// (the status bar).
BOOL IsBottomEdgeBar(const CObject* p) {
    auto* pBar = DYNAMIC_DOWNCAST(CKivPBaseControlBar, const_cast<CObject*>(p));
    return pBar != nullptr && !IsDockBarEntry(p) && !IsInSlider(p) && !pBar->IsKindOf(RUNTIME_CLASS(CKivPSlider)) &&
           !pBar->CanFloat() && pBar->GetCurrentAlignment() == CBRS_ALIGN_BOTTOM;
}

// What one entry of the list takes along its edge, measured before any is
// placed.
struct Strip {
    CKivPBaseControlBar* pBar = nullptr;
    CKivPSlider* pGroup = nullptr;  // a shown group of panes: fitted to its share
    BOOL bLayOut = FALSE;
    BOOL bDockBar = FALSE;
    BOOL bHorz = FALSE;
    DWORD dwAlignment = 0;
    CSize size;
    int nWanted = 0;          // a group: the thickness it asks for
    int nShare = INT_MAX;     // a group: the most it may take
};

bool IsAcross(DWORD dwAlignment) { return dwAlignment == CBRS_ALIGN_TOP || dwAlignment == CBRS_ALIGN_BOTTOM; }
bool IsAlong(DWORD dwAlignment) { return dwAlignment == CBRS_ALIGN_LEFT || dwAlignment == CBRS_ALIGN_RIGHT; }

// Whether an entry takes a strip, and how thick: dock bars and bars as
// they lay themselves out, a group as thick as its panes plus the slider,
// or as thick as it was before a frame too small for it squeezed it.
Strip Measure(CObject* pEntry, BOOL bDockBarsHidden) {
    Strip s;
    auto* pBar = DYNAMIC_DOWNCAST(CKivPBaseControlBar, pEntry);
    if (pBar == nullptr || pBar->GetSafeHwnd() == nullptr) return s;
    s.pBar = pBar;
    s.bDockBar = IsDockBarEntry(pBar);
    auto* pSlider = DYNAMIC_DOWNCAST(CKivPSlider, pBar);
    s.bLayOut = KivPIsShownWnd(pBar);
    if (!s.bLayOut && s.bDockBar) s.bLayOut = !bDockBarsHidden;
    if (s.bLayOut && IsInSlider(pBar)) s.bLayOut = FALSE;
    // A group whose panes all left (or are hidden) takes no room.
    const BOOL bGroup = pSlider != nullptr && pSlider->GetContainerManager() != nullptr;
    if (s.bLayOut && bGroup && (pSlider->GetContainerManager()->IsEmpty() || !pSlider->HasVisibleContents()))
        s.bLayOut = FALSE;
    if (!s.bLayOut) return s;
    s.dwAlignment = pBar->GetCurrentAlignment();
    s.bHorz = pBar->IsHorizontal();
    s.size = pBar->CalcFixedLayout(FALSE, s.bHorz);
    if (bGroup) {
        KivPRc rcGroup;
        pSlider->GetContainerManager()->GetWindowRect(rcGroup);
        s.size = CSize(rcGroup.Width() + pSlider->GetSliderSize(), rcGroup.Height() + pSlider->GetSliderSize());
    }
    // A hidden group takes no room, whatever a small frame took from it.
    if (!s.bDockBar && !KivPIsShownWnd(pBar)) {
        s.size = CSize(0, 0);
    } else if (bGroup) {
        s.pGroup = pSlider;
        s.nWanted = std::max(static_cast<int>(IsAcross(s.dwAlignment) ? s.size.cy : s.size.cx),
                             pSlider->GetSqueezedFrom());
    }
    return s;
}

// The groups along the top and bottom edges share the frame's height that
// the other bars there leave, less what the documents keep; the groups at
// the left and right share its width the same way. When they want more
// than that, each gets a part in proportion to the thickness it wants.
// The documents keep 50 pixels, or as much as a group across the other way
// needs when it lies beside them (the trees at the left, laid out after the
// list along the bottom, are as high as the documents), and no more than
// half of that room in a frame too small for both. Returns what they keep
// (width, height).
CSize ShareRoom(std::vector<Strip>& strips, const CRect& rectFrame) {
    CSize sizeKept;
    for (bool bAcross : {true, false}) {
        auto onAxis = [bAcross](const Strip& s) {
            return s.bLayOut && (bAcross ? IsAcross(s.dwAlignment) : IsAlong(s.dwAlignment));
        };
        long long nWanted = 0;
        int nFixed = 0, nBeside = 0;
        bool bGroupBefore = false;
        for (const Strip& s : strips) {
            if (onAxis(s)) {
                if (s.pGroup != nullptr) nWanted += s.nWanted;
                else nFixed += std::max(0, static_cast<int>(bAcross ? s.size.cy : s.size.cx));
                bGroupBefore = bGroupBefore || s.pGroup != nullptr;
            } else if (bGroupBefore && s.bLayOut && s.pGroup != nullptr) {
                // Laid out after a group of this axis: as long as what the
                // groups of this axis leave.
                KivPSz sizeMin;
                s.pGroup->GetContainerManager()->GetMinSize(sizeMin);
                nBeside = std::max(nBeside, bAcross ? sizeMin.cy : sizeMin.cx);
            }
        }
        const int nRoom = std::max(0, static_cast<int>(bAcross ? rectFrame.Height() : rectFrame.Width()) - nFixed);
        const int nKept = std::min(std::max(KIVP_MIN_DOCUMENTS, nBeside), nRoom / 2);
        (bAcross ? sizeKept.cy : sizeKept.cx) = nKept;
        const int nGroups = nRoom - nKept;
        if (nWanted <= nGroups) continue;
        // Parts of the running sum, so that they add up to the room exactly
        // and the documents keep no pixel more than their least size.
        long long nSum = 0;
        for (Strip& s : strips) {
            if (!onAxis(s) || s.pGroup == nullptr) continue;
            const long long nBefore = nSum * nGroups / nWanted;
            nSum += s.nWanted;
            s.nShare = static_cast<int>(nSum * nGroups / nWanted - nBefore);
        }
    }
    return sizeKept;
}

// A group gets no more than its share of the room, but keeps the thickness
// it had before a frame too small for it squeezed it, and takes it back as
// the frame grows again: panes squeezed to a strip while the frame was
// tiny would otherwise stay a strip in the maximised frame.
void FitGroup(const Strip& s, const CRect& rectRemain, CSize& size, BOOL bQueryOnly) {
    const bool bAcross = IsAcross(s.dwAlignment);
    LONG& nThick = bAcross ? size.cy : size.cx;
    const int nRoom = std::min(std::max(0, static_cast<int>(bAcross ? rectRemain.Height() : rectRemain.Width())),
                               s.nShare);
    // Too short along its edge for its panes, the group is squeezed too:
    // what its panes keep of their thickness then is no size of its own.
    KivPSz sizeMin;
    s.pGroup->GetContainerManager()->GetMinSize(sizeMin);
    const bool bShort = (bAcross ? rectRemain.Width() : rectRemain.Height()) < (bAcross ? sizeMin.cx : sizeMin.cy);
    if (!bQueryOnly) s.pGroup->SetSqueezedFrom(s.nWanted > nRoom || bShort ? s.nWanted : 0);
    nThick = std::min(s.nWanted, nRoom);
}

}  // namespace

void CKivPDockManager::GetClientAreaBounds(CRect& rect) const {
    rect = m_rectClientAreaBounds;
    if (m_pParentWnd->GetSafeHwnd() != nullptr) m_pParentWnd->ClientToScreen(rect);
}

void CKivPDockManager::GetOuterEdgeBounds(CRect& rect) const {
    rect = m_rectOuterEdgeBounds;
    if (m_pParentWnd->GetSafeHwnd() != nullptr) m_pParentWnd->ClientToScreen(rect);
}

// Groups that were docked before the frame had a manager, or by code that
// does not register them, still take their side: every default slider of
// the frame that is in no list joins the tail, in the order it was made.
static void AdoptUnlistedGroups(CKivPDockManager& manager, CFrameWnd* pFrame) {
    std::vector<CKivPSlider*> found;
    for (CWnd* p = pFrame->GetWindow(GW_CHILD); p != nullptr; p = p->GetNextWindow()) {
        auto* pSlider = DYNAMIC_DOWNCAST(CKivPSlider, CWnd::FromHandlePermanent(p->m_hWnd));
        if (pSlider == nullptr || !pSlider->IsDefault() || pSlider->IsAutoHideMode()) continue;
        if (manager.GetBarList().Find(pSlider) != nullptr || manager.GetAutoHideBars().Find(pSlider) != nullptr)
            continue;
        found.push_back(pSlider);
    }
    // Z-order lists the last made first.
    for (auto it = found.rbegin(); it != found.rend(); ++it) manager.AddControlBar(*it);
}

CRect CKivPDockManager::LayoutBars(CRect rectStart, HDWP& hdwp, BOOL bQueryOnly) {
    CRect rectRemain = rectStart;
    m_rectOuterEdgeBounds = rectStart;
    // The outer rectangle is what the last dock bar or auto-hide strip leaves.
    const CObject* pLastDockBar = nullptr;
    for (POSITION pos = m_lstControlBars.GetTailPosition(); pos != nullptr && pLastDockBar == nullptr;) {
        const CObject* p = m_lstControlBars.GetPrev(pos);
        if (IsDockBarEntry(p)) pLastDockBar = p;
    }
    // The status bar keeps the frame's bottom edge, as in any frame: the
    // dock bars, groups and auto-hide strips share what it leaves, whatever
    // order they joined the list in (a group docked at the bottom after the
    // status bar was added would otherwise push it up into the frame).
    std::vector<CObject*> order;
    order.reserve(static_cast<size_t>(m_lstControlBars.GetCount()));
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr;) {
        CObject* p = m_lstControlBars.GetNext(pos);
        if (IsBottomEdgeBar(p)) order.push_back(p);
    }
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr;) {
        CObject* p = m_lstControlBars.GetNext(pos);
        if (!IsBottomEdgeBar(p)) order.push_back(p);
    }
    std::vector<Strip> strips;
    strips.reserve(order.size());
    for (CObject* pEntry : order) strips.push_back(Measure(pEntry, m_bIsPrintPreviewMode || m_bHiddenForOLE));
    const CSize sizeKept = ShareRoom(strips, rectStart);
    if (!bQueryOnly) {
        m_sizeDocumentsLeast = sizeKept;
        m_bDocumentsLeastSize = TRUE;
    }
    for (const Strip& s : strips) {
        CKivPBaseControlBar* pBar = s.pBar;
        BOOL bLayOut = s.bLayOut;
        if (bLayOut) {
            const DWORD dwAlignment = s.dwAlignment;
            const BOOL bHorz = s.bHorz;
            const BOOL bDockBar = s.bDockBar;
            auto* pSlider = DYNAMIC_DOWNCAST(CKivPSlider, pBar);
            CSize size = s.size;
            if (s.pGroup != nullptr) FitGroup(s, rectRemain, size, bQueryOnly);
            // Never more than what is left (a group restored into a small frame).
            size.cx = std::max(0, std::min(static_cast<int>(size.cx), rectRemain.Width()));
            size.cy = std::max(0, std::min(static_cast<int>(size.cy), rectRemain.Height()));
            CRect rect;
            switch (dwAlignment) {
            case CBRS_ALIGN_TOP:
                rect = CRect(rectRemain.left, rectRemain.top, rectRemain.right, rectRemain.top + size.cy);
                break;
            case CBRS_ALIGN_BOTTOM:
                rect = CRect(rectRemain.left, rectRemain.bottom - size.cy, rectRemain.right, rectRemain.bottom);
                break;
            case CBRS_ALIGN_LEFT:
                rect = CRect(rectRemain.left, rectRemain.top, rectRemain.left + size.cx, rectRemain.bottom);
                break;
            case CBRS_ALIGN_RIGHT:
                rect = CRect(rectRemain.right - size.cx, rectRemain.top, rectRemain.right, rectRemain.bottom);
                break;
            default:
                bLayOut = FALSE;
                break;
            }
            if (bLayOut && !bQueryOnly) {
                if (bDockBar && (bHorz ? rect.Height() : rect.Width()) > 0) {
                    CRect rectClient(0, 0, rect.Width(), rect.Height());
                    static_cast<CKivPDockBar*>(pBar)->AdjustLayout(rectClient);
                }
                if (pSlider != nullptr) {
                    pSlider->RepositionSlider(rect, &hdwp);
                } else {
                    CRect rectMove = rect;
                    CWnd* pParent = pBar->GetParent();
                    if (pParent != nullptr && pParent != m_pParentWnd) {
                        m_pParentWnd->ClientToScreen(rectMove);
                        pParent->ScreenToClient(rectMove);
                    }
                    const UINT nFlags = SWP_NOZORDER | SWP_NOACTIVATE;
                    if (hdwp != nullptr)
                        hdwp = ::DeferWindowPos(hdwp, pBar->m_hWnd, nullptr, rectMove.left, rectMove.top,
                                                rectMove.Width(), rectMove.Height(), nFlags);
                    else
                        pBar->SetWindowPos(nullptr, rectMove.left, rectMove.top, rectMove.Width(), rectMove.Height(),
                                           nFlags);
                }
            }
            if (bLayOut) {
                switch (dwAlignment) {
                case CBRS_ALIGN_TOP: rectRemain.top += rect.Height(); break;
                case CBRS_ALIGN_BOTTOM: rectRemain.bottom -= rect.Height(); break;
                case CBRS_ALIGN_LEFT: rectRemain.left += rect.Width(); break;
                case CBRS_ALIGN_RIGHT: rectRemain.right -= rect.Width(); break;
                default: break;
                }
            }
        }
        if (s.pBar != nullptr && s.pBar == pLastDockBar) m_rectOuterEdgeBounds = rectRemain;
    }
    return rectRemain;
}

void CKivPDockManager::AdjustDockingLayout(HDWP hdwpGiven) {
    if (m_bSavingState || m_bAdjustingBarLayout || m_pParentWnd->GetSafeHwnd() == nullptr || !m_bEnableAdjustLayout)
        return;
    if (m_hLayoutAnchor != nullptr && hdwpGiven == nullptr) {
        // A plain frame lays its bars out in its own RecalcLayout, where the
        // anchor runs this pass with the room its other bars leave.
        m_pParentWnd->RecalcLayout(FALSE);
        return;
    }
    CRect rectClient;
    m_pParentWnd->GetClientRect(rectClient);
    RunLayout(rectClient, hdwpGiven, FALSE);
}

CRect CKivPDockManager::RunLayout(CRect rectStart, HDWP hdwpGiven, BOOL bQueryOnly) {
    if (m_bAdjustingBarLayout || m_pParentWnd->GetSafeHwnd() == nullptr) return m_rectClientAreaBounds;
    AdoptUnlistedGroups(*this, m_pParentWnd);
    if (m_lstControlBars.IsEmpty()) {
        m_rectClientAreaBounds = m_rectOuterEdgeBounds = rectStart;
        return rectStart;
    }
    m_bAdjustingBarLayout = TRUE;
    const CRect rectOuterOld = m_rectOuterEdgeBounds;
    HDWP hdwp = hdwpGiven;
    const BOOL bOwnBatch = hdwp == nullptr && !bQueryOnly && !m_bIsPrintPreviewMode;
    // A batch of the caller's moves the windows after this returns: its
    // caller's pass repaints them.
    const BOOL bRepaint = !bQueryOnly && hdwpGiven == nullptr;
    if (bRepaint) m_layoutRepaint.Begin(m_pParentWnd->GetSafeHwnd());
    if (bOwnBatch) hdwp = ::BeginDeferWindowPos(static_cast<int>(m_lstControlBars.GetCount()));
    const CRect rectRemain = LayoutBars(rectStart, hdwp, bQueryOnly);
    m_rectClientAreaBounds = rectRemain;
    if (m_rectOuterEdgeBounds.IsRectEmpty() || m_bHiddenForOLE) m_rectOuterEdgeBounds = rectRemain;
    if (!bQueryOnly) {
        if (m_rectOuterEdgeBounds != rectOuterOld) {
            // A slid-out pane follows the new outer rectangle.
            for (POSITION pos = m_lstAutoHideBars.GetHeadPosition(); pos != nullptr;) {
                auto* pSlider = DYNAMIC_DOWNCAST(CKivPSlider, m_lstAutoHideBars.GetNext(pos));
                if (pSlider != nullptr && KivPIsShownWnd(pSlider)) AlignAutoHideBar(pSlider);
            }
        }
        AdjustAutoHideCorners();
    }
    if (bOwnBatch && hdwp != nullptr) ::EndDeferWindowPos(hdwp);
    m_bAdjustingBarLayout = FALSE;
    if (bRepaint) m_layoutRepaint.End();
    return rectRemain;
}

// Where two auto-hide strips meet in a corner, one of them leaves the
// corner to the other, so that their buttons do not overlap.
void CKivPDockManager::AdjustAutoHideCorners() {
    std::vector<CKivPAutoHideDockBar*> strips;
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr;)
        if (auto* p = DYNAMIC_DOWNCAST(CKivPAutoHideDockBar, m_lstControlBars.GetNext(pos)))
            if (p->GetSafeHwnd() != nullptr) strips.push_back(p);
    for (CKivPAutoHideDockBar* p : strips) {
        p->SetOffsetStart(0);
        p->SetOffsetEnd(0);
    }
    for (CKivPAutoHideDockBar* pA : strips) {
        CRect a;
        pA->GetWindowRect(a);
        for (CKivPAutoHideDockBar* pB : strips) {
            if (pB == pA || pB->IsHorizontal() == pA->IsHorizontal()) continue;
            CRect b;
            pB->GetWindowRect(b);
            if (b.IsRectEmpty()) continue;
            const DWORD dwA = pA->GetCurrentAlignment(), dwB = pB->GetCurrentAlignment();
            if (dwA == CBRS_ALIGN_LEFT && dwB == CBRS_ALIGN_TOP) {
                if (a.top == b.bottom) pB->SetOffsetStart(a.Width());
                if (a.right == b.left) pA->SetOffsetStart(b.Height());
            } else if (dwA == CBRS_ALIGN_TOP && dwB == CBRS_ALIGN_RIGHT) {
                if (a.right == b.left) pB->SetOffsetStart(a.Height());
                if (a.bottom == b.top) pA->SetOffsetEnd(b.Width());
            } else if (dwA == CBRS_ALIGN_RIGHT && dwB == CBRS_ALIGN_BOTTOM) {
                if (a.bottom == b.top) pB->SetOffsetEnd(a.Width());
                // The right strip ends where the bottom one begins.
                if (a.left == b.right) pA->SetOffsetEnd(b.Height());
            } else if (dwA == CBRS_ALIGN_LEFT && dwB == CBRS_ALIGN_BOTTOM) {
                if (a.bottom == b.top) pB->SetOffsetStart(a.Width());
                if (a.right == b.left) pA->SetOffsetEnd(b.Height());
            }
        }
    }
}

BOOL CKivPDockManager::AdjustRectToClientArea(CRect& rectResult, DWORD dwAlignment) {
    const int nPercent = KivGlobalData().coveredMainWindowClientAreaPercent;
    const int nMaxHeight = m_rectClientAreaBounds.Height() * nPercent / 100;
    const int nMaxWidth = m_rectClientAreaBounds.Width() * nPercent / 100;
    if (dwAlignment & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) {
        if (rectResult.Height() >= nMaxHeight) {
            if (dwAlignment & CBRS_ALIGN_TOP) rectResult.bottom = rectResult.top + nMaxHeight;
            else rectResult.top = rectResult.bottom - nMaxHeight;
            return TRUE;
        }
    } else if (dwAlignment & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) {
        if (rectResult.Width() >= nMaxWidth) {
            if (dwAlignment & CBRS_ALIGN_LEFT) rectResult.right = rectResult.left + nMaxWidth;
            else rectResult.left = rectResult.right - nMaxWidth;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CKivPDockManager::RecalcLayout(BOOL) {
    if (m_bSavingState || m_bRecalcLayout || m_bDisableRecalcLayout || !m_bEnableAdjustLayout) return FALSE;
    m_bRecalcLayout = TRUE;
    auto recalc = [this](CObject* p) {
        auto* pBar = DYNAMIC_DOWNCAST(CKivPBaseControlBar, p);
        if (pBar == nullptr || pBar->GetSafeHwnd() == nullptr) return;
        if (m_bHiddenForOLE && !KivPIsShownWnd(pBar)) return;
        if (auto* pDockBar = DYNAMIC_DOWNCAST(CKivPDockBar, pBar)) pDockBar->RepositionBars();
    };
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr;) recalc(m_lstControlBars.GetNext(pos));
    for (POSITION pos = m_lstMiniFrames.GetHeadPosition(); pos != nullptr;) {
        auto* pMiniFrame = DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, m_lstMiniFrames.GetNext(pos));
        if (pMiniFrame != nullptr && pMiniFrame->GetSafeHwnd() != nullptr &&
            (!m_bHiddenForOLE || KivPIsShownWnd(pMiniFrame)))
            pMiniFrame->RecalcLayout();
    }
    AdjustDockingLayout();
    m_bRecalcLayout = FALSE;
    return TRUE;
}

void CKivPDockManager::ResizeDockBars() {
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr;)
        if (auto* pDockBar = DYNAMIC_DOWNCAST(CKivPDockBar, m_lstControlBars.GetNext(pos)))
            if (pDockBar->GetSafeHwnd() != nullptr) pDockBar->RepositionBars();
    AdjustDockingLayout();
}

// ---- Showing and hiding everything

void CKivPDockManager::HideForPreview(CObList& lstHidden) {
    lstHidden.RemoveAll();
    auto hide = [&lstHidden](CObject* p) {
        auto* pBar = DYNAMIC_DOWNCAST(CKivPBaseControlBar, p);
        if (pBar == nullptr || !KivPIsShownWnd(pBar) || KivPIsKindOfName(pBar, "CKivPStatusBar")) return;
        pBar->ShowControlBar(FALSE, TRUE, FALSE);
        if (KivPIsShownWnd(pBar)) pBar->ShowWindow(SW_HIDE);
        lstHidden.AddTail(pBar);
    };
    for (POSITION pos = m_lstAutoHideBars.GetHeadPosition(); pos != nullptr;) hide(m_lstAutoHideBars.GetNext(pos));
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr;) hide(m_lstControlBars.GetNext(pos));
    for (POSITION pos = m_lstMiniFrames.GetHeadPosition(); pos != nullptr;) {
        auto* pWnd = static_cast<CWnd*>(m_lstMiniFrames.GetNext(pos));
        if (!KivPIsShownWnd(pWnd)) continue;
        pWnd->ShowWindow(SW_HIDE);
        lstHidden.AddTail(pWnd);
    }
}

static void ShowRemembered(CObList& lstHidden, BOOL bActivate) {
    for (POSITION pos = lstHidden.GetHeadPosition(); pos != nullptr;) {
        auto* pWnd = static_cast<CWnd*>(lstHidden.GetNext(pos));
        if (pWnd->GetSafeHwnd() == nullptr) continue;
        if (auto* pBar = DYNAMIC_DOWNCAST(CKivPBaseControlBar, pWnd)) {
            pBar->ShowControlBar(TRUE, TRUE, FALSE);
            if (!KivPIsShownWnd(pBar)) pBar->ShowWindow(SW_SHOWNOACTIVATE);
        } else {
            pWnd->ShowWindow(bActivate ? SW_SHOW : SW_SHOWNOACTIVATE);
        }
    }
    lstHidden.RemoveAll();
}

void CKivPDockManager::SetPrintPreviewMode(BOOL bPreview, void*) {
    if (bPreview) {
        if (m_bIsPrintPreviewMode || m_bHiddenForOLE) {
            m_bIsPrintPreviewMode = TRUE;
            return;
        }
        HideForPreview(m_lstBarsHiddenInPreview);
        m_bIsPrintPreviewMode = TRUE;
        return;
    }
    if (!m_bHiddenForOLE) ShowRemembered(m_lstBarsHiddenInPreview, FALSE);
    m_bIsPrintPreviewMode = FALSE;
}

BOOL CKivPDockManager::ShowControlBars(BOOL bShow) {
    if (!bShow) {
        if (m_bHiddenForOLE) return FALSE;
        HideForPreview(m_lstBarsHiddenInPreview);
        m_bHiddenForOLE = TRUE;
    } else {
        if (!m_bHiddenForOLE) return FALSE;
        m_bHiddenForOLE = FALSE;
        ShowRemembered(m_lstBarsHiddenInPreview, TRUE);
    }
    AdjustDockingLayout();
    return TRUE;
}

void CKivPDockManager::ShowMiniFrames(BOOL bShow) {
    if (!bShow) {
        const BOOL bAll = m_pParentWnd != nullptr && m_pParentWnd->IsKindOf(RUNTIME_CLASS(CMDIChildWnd));
        for (POSITION pos = m_lstMiniFrames.GetHeadPosition(); pos != nullptr;) {
            auto* pMiniFrame = DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, m_lstMiniFrames.GetNext(pos));
            if (pMiniFrame == nullptr || !KivPIsShownWnd(pMiniFrame)) continue;
            if (!bAll && !KivPIsKindOfName(pMiniFrame->GetControlBar(), "CKivPToolBar")) continue;
            pMiniFrame->ShowWindow(SW_HIDE);
            if (std::find(m_lstHiddenMiniFrames.begin(), m_lstHiddenMiniFrames.end(), pMiniFrame->m_hWnd) ==
                m_lstHiddenMiniFrames.end())
                m_lstHiddenMiniFrames.push_back(pMiniFrame->m_hWnd);
        }
        return;
    }
    for (HWND hWnd : m_lstHiddenMiniFrames) {
        auto* pMiniFrame = DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, CWnd::FromHandlePermanent(hWnd));
        if (pMiniFrame != nullptr && ::IsWindow(hWnd) && pMiniFrame->GetControlBar() != nullptr)
            pMiniFrame->ShowWindow(SW_SHOWNOACTIVATE);
    }
    m_lstHiddenMiniFrames.clear();
}

void CKivPDockManager::OnActivateFrame(BOOL bActivate) {
    if (m_pParentWnd != nullptr && m_pParentWnd->IsKindOf(RUNTIME_CLASS(CMDIChildWnd))) ShowMiniFrames(bActivate);
}

void CKivPDockManager::OnActivateApp(BOOL bActivate) {
    // Floating panes follow the application: shown while it is active.
    ShowMiniFrames(bActivate);
}

void CKivPDockManager::LockUpdate(BOOL bLock) {
    m_bLockUpdate = bLock;
    if (m_pParentWnd->GetSafeHwnd() == nullptr) return;
    ::LockWindowUpdate(bLock ? m_pParentWnd->m_hWnd : nullptr);
    auto lockOne = [bLock](CWnd* pWnd) {
        if (pWnd->GetSafeHwnd() == nullptr) return;
        pWnd->ValidateRect(nullptr);
        pWnd->UpdateWindow();
        ::LockWindowUpdate(bLock ? pWnd->m_hWnd : nullptr);
    };
    for (POSITION pos = m_lstMiniFrames.GetHeadPosition(); pos != nullptr;)
        lockOne(static_cast<CWnd*>(m_lstMiniFrames.GetNext(pos)));
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr;)
        lockOne(static_cast<CWnd*>(m_lstControlBars.GetNext(pos)));
}

void CKivPDockManager::BringBarsToTop(DWORD dwAlignment, BOOL bExcludeDockedBars) {
    const DWORD dwSide = dwAlignment & CBRS_ALIGN_ANY;
    BOOL bSkipping = bExcludeDockedBars;
    for (POSITION pos = m_lstControlBars.GetTailPosition(); pos != nullptr;) {
        auto* pBar = DYNAMIC_DOWNCAST(CKivPBaseControlBar, m_lstControlBars.GetPrev(pos));
        if (pBar == nullptr || pBar->GetSafeHwnd() == nullptr) continue;
        if (bSkipping) {
            if (pBar->IsKindOf(RUNTIME_CLASS(CKivPSlider)) || pBar->IsKindOf(RUNTIME_CLASS(CKivPDockingControlBar)) ||
                !pBar->IsKindOf(RUNTIME_CLASS(CKivPDockBar)))
                continue;
            bSkipping = FALSE;
        }
        if (dwSide == 0 || pBar->GetCurrentAlignment() == dwSide) pBar->BringWindowToTop();
    }
}
