// The base tab window's mouse and keyboard: pressing activates, dragging
// reorders (or tears a tab off), a double click renames or detaches, and
// data dragged over an inactive tab brings it forward.
#include "KivPBaseTabWnd.h"

#include "KivPLibrary.h"
#include "KivPSystemData.h"

#include <cstdio>

namespace {

// The tool-bar buttons' clipboard format: such data goes to the drag hooks
// of the tab window, anything else just shows the tab it is over.
CLIPFORMAT ButtonClipboardFormat() {
    // The lambda runs on the first call only; its result is kept, so the format is registered once
    // and later calls return the same id.
    static CLIPFORMAT cf = [] {
        char name[64];
        // The module handle becomes part of the name in hex, so a handle of 0x400000 gives
        // "KivToolbarButton400000". A program with another handle registers another format, and
        // its buttons count here as foreign data.
        std::snprintf(name, sizeof name, "KivToolbarButton%lx",
                      static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(AfxGetInstanceHandle())));
        return static_cast<CLIPFORMAT>(::RegisterClipboardFormatA(name));
    }();
    return cf;
}

// Splits incoming drags by clipboard format. The tab window creates this object in OnCreate and
// deletes it in OnDestroy, so the back pointer stays valid for as long as the target is
// registered.
class CKivPTabDropTarget : public COleDropTarget {
public:
    explicit CKivPTabDropTarget(CKivPBaseTabWnd* pOwner) : m_pOwner(pOwner) {}

    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* pData, DWORD dwKeyState, CPoint point) override {
        if (pData->IsDataAvailable(ButtonClipboardFormat())) return m_pOwner->OnDragEnter(pData, dwKeyState, point);
        return ShowTabUnder(point);
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject* pData, DWORD dwKeyState, CPoint point) override {
        // The format is tested again on each call, as no result is kept from OnDragEnter.
        if (pData->IsDataAvailable(ButtonClipboardFormat())) return m_pOwner->OnDragOver(pData, dwKeyState, point);
        return ShowTabUnder(point);
    }
    void OnDragLeave(CWnd*) override { m_pOwner->OnDragLeave(); }
    BOOL OnDrop(CWnd*, COleDataObject* pData, DROPEFFECT dropEffect, CPoint point) override {
        if (!pData->IsDataAvailable(ButtonClipboardFormat())) return FALSE;
        return m_pOwner->OnDrop(pData, dropEffect, point);
    }

private:
    // Switches tabs purely as a side effect and still returns DROPEFFECT_NONE: a tab takes no
    // foreign data itself, but the page it brings forward can become the next target. A point
    // between tabs gives -1 and leaves the active tab alone.
    DROPEFFECT ShowTabUnder(CPoint point) {
        const int iTab = m_pOwner->GetTabFromPoint(point);
        if (iTab >= 0 && iTab != m_pOwner->GetActiveTab()) m_pOwner->SetActiveTab(iTab);
        return DROPEFFECT_NONE;
    }
    CKivPBaseTabWnd* m_pOwner;
};

}  // namespace

BEGIN_MESSAGE_MAP(CKivPBaseTabWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_CANCELMODE()
    ON_WM_SETTINGCHANGE()
END_MESSAGE_MAP()

int CKivPBaseTabWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // Registering fails when the program has not initialised OLE: then the
    // tabs simply take no drops.
    auto* pTarget = new CKivPTabDropTarget(this);
    // The member is set only after a successful registration, so a non-null m_pDropTarget means
    // there is something for OnDestroy to revoke.
    if (pTarget->Register(this)) m_pDropTarget = pTarget;
    else delete pTarget;
    return 0;
}

void CKivPBaseTabWnd::OnDestroy() {
    EndRename(FALSE);
    RemoveAllTabs();
    if (m_pDropTarget != nullptr) {
        // OLE refers to the target until it is revoked, so this has to come before the delete.
        m_pDropTarget->Revoke();
        delete m_pDropTarget;
        m_pDropTarget = nullptr;
    }
    CWnd::OnDestroy();
}

void CKivPBaseTabWnd::OnLButtonDown(UINT nFlags, CPoint point) {
    // A press elsewhere in the window commits a rename in progress. It comes before the hit test
    // because a new label recalculates the layout and may shift the tabs.
    if (m_pInPlaceEdit != nullptr) RenameTab();
    const int iTab = GetTabFromPoint(point);
    if (iTab >= 0) {
        m_iPressed = iTab;
        if (iTab != m_iActiveTab) SetActiveTab(iTab);
        // A vetoed change leaves nothing to drag.
        if (iTab == m_iActiveTab) {
            // With the capture held, moves outside the window still arrive here, and tearing a tab
            // off depends on them.
            SetCapture();
            m_bTabDrag = TRUE;
            // DetachTab(1) measures the drag from this point.
            m_ptHot = point;
            m_iTabBeforeDrag = iTab;
            // For a tab whose left edge is at 100, a press at 130 stores 30. If a swap puts the
            // tab at 200, OnMouseMove sets the cursor to 230, still 30 pixels inside it.
            m_nOffsetInTab = point.x - GetTabInfo(iTab)->m_rect.left;
            InvalidateRect(&GetTabInfo(iTab)->m_rect);
        }
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void CKivPBaseTabWnd::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_bTabDrag) {
        if (!IsPointInTabArea(point)) {
            // The handle and the count are copied first, because after a successful detach this
            // object's members may no longer be readable.
            const HWND hWnd = m_hWnd;
            const int nTabs = m_iTabsNum;
            // FALSE, for instance while the cursor is still inside the drag rectangle, leaves the
            // drag running, and the next move outside the tab area tries again.
            if (DetachTab(1)) {
                // With fewer than three tabs the owner may have gone with
                // the detached tab's window.
                if (!::IsWindow(hWnd)) return;
                if (nTabs >= 3) {
                    m_bTabDrag = FALSE;
                    m_iTabBeforeDrag = -1;
                    if (GetCapture() == this) ReleaseCapture();
                }
            }
            return;
        }
        if (m_iTabsNum >= 2 && m_bEnableTabSwap && m_iActiveTab >= 0) {
            const int iTab = GetTabFromPoint(point);
            if (iTab >= 0 && iTab != m_iActiveTab) {
                // This exchanges two places and shifts nothing between them: with A B C D,
                // dragging A straight onto C gives C B A D. SwapTabs leaves the indexes alone, so
                // they are updated here, and the layout must be recalculated before the new m_rect
                // is read.
                SwapTabs(iTab, m_iActiveTab);
                m_iActiveTab = iTab;
                m_iPressed = iTab;
                RecalcLayout();
                // The cursor keeps its place within the dragged tab.
                CPoint pt(GetTabInfo(iTab)->m_rect.left + m_nOffsetInTab, point.y);
                ClientToScreen(&pt);
                ::SetCursorPos(pt.x, pt.y);
            }
        }
        return;
    }
    const int iTab = GetTabFromPoint(point);
    if (iTab != m_iHighlighted) {
        const int iOld = m_iHighlighted;
        // The hot tab is tracked even when highlighting is off; only the repainting and the
        // capture depend on m_bHighLightTabs.
        m_iHighlighted = iTab;
        if (m_bHighLightTabs) {
            if (CKivPTabInfo* p = GetTabInfo(iOld)) InvalidateRect(&p->m_rect);
            if (CKivPTabInfo* p = GetTabInfo(iTab)) InvalidateRect(&p->m_rect);
            // Captured while a tab is hot, to see the mouse leave it.
            if (iTab >= 0 && GetCapture() != this) SetCapture();
            else if (iTab < 0 && GetCapture() == this) ReleaseCapture();
            UpdateWindow();
        }
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CKivPBaseTabWnd::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_bTabDrag) {
        m_bTabDrag = FALSE;
        // The parent hears of a reorder once, at the release, with the first and last positions. A
        // tab dragged from 0 past 1 to 2 is reported as 0 to 2, and one that ends where it began
        // is not reported.
        if (m_iTabBeforeDrag >= 0 && m_iTabBeforeDrag != m_iActiveTab) {
            const WPARAM from = static_cast<WPARAM>(m_iTabBeforeDrag);
            const LPARAM to = static_cast<LPARAM>(m_iActiveTab);
            CWnd* pParent = GetParent();
            if (pParent != nullptr) pParent->SendMessage(KIVM_ON_MOVE_TAB, from, to);
            // A tabbed bar's frame hears of it too.
            const BOOL bTabbedBar = m_bOwnedByTabbedBar || (m_pDockHook != nullptr && pParent != nullptr &&
                                                            m_pDockHook->IsDockingBar(pParent));
            if (bTabbedBar && pParent != nullptr) {
                CFrameWnd* pFrame = pParent->GetParentFrame();
                if (pFrame != nullptr) pFrame->SendMessage(KIVM_ON_MOVE_TAB, from, to);
            }
        }
    }
    m_iTabBeforeDrag = -1;
    // Saved because the reset below may set m_iPressed to -1 before the final test needs it.
    const int iPressed = m_iPressed;
    if (GetCapture() == this) ReleaseCapture();
    if (!IsHighlightKept()) {
        if (CKivPTabInfo* p = GetTabInfo(m_iPressed)) InvalidateRect(&p->m_rect);
        if (CKivPTabInfo* p = GetTabInfo(m_iHighlighted)) InvalidateRect(&p->m_rect);
        m_iPressed = m_iHighlighted = -1;
    }
    // The press asked for its tab already; a refusal then stands.
    const int iTab = GetTabFromPoint(point);
    if (iTab >= 0 && iTab != m_iActiveTab && iTab != iPressed) SetActiveTab(iTab);
    CWnd::OnLButtonUp(nFlags, point);
}

void CKivPBaseTabWnd::OnLButtonDblClk(UINT nFlags, CPoint point) {
    const int iTab = GetTabFromPoint(point);
    // Renaming is tried first, and only on the active tab. When the edit cannot be started, the
    // double click goes on to the detach below.
    if (iTab >= 0 && iTab == m_iActiveTab && m_bRenameAllowed && StartRenameTab(iTab)) return;
    // Method 2 skips the drag-rectangle test that DetachTab applies to method 1, as a double click
    // involves no movement.
    if (GetDblClickTarget(point) == nullptr) DetachTab(2);
    // The page that went back may have taken the owner, and this window,
    // with it (the object lives until this handler has returned).
    if (m_hWnd == nullptr) return;
    CWnd::OnLButtonDblClk(nFlags, point);
}

void CKivPBaseTabWnd::OnCancelMode() {
    CWnd::OnCancelMode();
    if (GetCapture() == this) ReleaseCapture();
    m_bTabDrag = FALSE;
    m_iTabBeforeDrag = -1;
    if (CKivPTabInfo* p = GetTabInfo(m_iPressed)) InvalidateRect(&p->m_rect);
    if (CKivPTabInfo* p = GetTabInfo(m_iHighlighted)) InvalidateRect(&p->m_rect);
    m_iPressed = m_iHighlighted = -1;
    EndRename(FALSE);
}

void CKivPBaseTabWnd::OnSettingChange(UINT uFlags, LPCTSTR lpszSection) {
    CWnd::OnSettingChange(uFlags, lpszSection);
    // The screen depth may have changed: the default colours follow it.
    InitAutoColors();
}

BOOL CKivPBaseTabWnd::PreTranslateMessage(MSG* pMsg) {
    // Enter and Escape are taken before they are dispatched, so the edit control does not see
    // them. Keys meant for other windows pass through.
    if (m_pInPlaceEdit != nullptr && pMsg->hwnd == m_pInPlaceEdit->GetSafeHwnd() && pMsg->message == WM_KEYDOWN) {
        if (pMsg->wParam == VK_RETURN) {
            RenameTab();
            return TRUE;
        }
        if (pMsg->wParam == VK_ESCAPE) {
            EndRename(FALSE);
            return TRUE;
        }
    }
    return CWnd::PreTranslateMessage(pMsg);
}

// ---- Renaming in place

BOOL CKivPBaseTabWnd::StartRenameTab(int iTab) {
    CKivPTabInfo* p = GetTabInfo(iTab);
    // An empty rectangle leaves no room to place the edit over the label.
    if (!m_bRenameAllowed || p == nullptr || p->m_rect.IsRectEmpty()) return FALSE;
    // There is one edit at a time; an earlier one is discarded without being committed.
    EndRename(FALSE);
    CRect rect = p->m_rect;
    AdjustEditRect(rect);
    auto* pEdit = new CEdit;
    if (!pEdit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rect, this, 1)) {
        delete pEdit;
        return FALSE;
    }
    // Stored only once the control exists, so a non-null m_pInPlaceEdit means that a rename is in
    // progress.
    m_pInPlaceEdit = pEdit;
    m_iEditedTab = iTab;
    pEdit->SetWindowText(p->m_strText);
    pEdit->SetFont(&KivGlobalData().regularFont);
    pEdit->SetSel(0, -1);
    pEdit->SetFocus();
    return TRUE;
}

void CKivPBaseTabWnd::EndRename(BOOL) {
    // The members are cleared before the window is destroyed. Destroying a focused edit sends
    // messages, and a nested call here then finds null and does nothing, so the edit is not
    // deleted twice.
    CEdit* pEdit = m_pInPlaceEdit;
    m_pInPlaceEdit = nullptr;
    m_iEditedTab = -1;
    if (pEdit != nullptr) {
        if (::IsWindow(pEdit->GetSafeHwnd())) pEdit->DestroyWindow();
        delete pEdit;
    }
}

BOOL CKivPBaseTabWnd::RenameTab() {
    if (m_pInPlaceEdit == nullptr) return FALSE;
    CString strName;
    // The text and the index are copied out first, because EndRename destroys the edit and resets
    // m_iEditedTab to -1.
    m_pInPlaceEdit->GetWindowText(strName);
    const int iTab = m_iEditedTab;
    EndRename(FALSE);
    // An empty name or a refusal from OnRenameTab leaves the old label, with the edit already
    // closed.
    if (strName.IsEmpty() || !OnRenameTab(iTab, strName)) return FALSE;
    CWnd* pParent = GetParent();
    // The message carries a pointer to a local string, valid only while SendMessage runs; a
    // receiver that needs the name later must copy it.
    if (pParent != nullptr &&
        pParent->SendMessage(KIVM_ON_RENAME_TAB, static_cast<WPARAM>(iTab),
                             reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(strName))) != 0)
        return FALSE;  // vetoed
    return SetTabLabel(iTab, strName);
}
