// The auto-hide tool bar: its buttons, their painting, the hover timer that
// slides a pane out, and its place in its group on the strip.
#include "KivPAutoHideToolBar.h"

#include "KivPBarPaintLock.h"

#include "KivPAutoHideButton.h"
#include "KivPAutoHideDockBar.h"
#include "KivPDockBarRow.h"
#include "KivPDockingControlBar.h"
#include "KivPSystemData.h"

// Hosts the buttons of an auto-hidden pane and turns mouse input on them into showing or focusing
// that pane. A move over a button arms a one-shot timer, OnTimer looks again at what lies under
// the cursor, and the button found there shows its pane; m_bReadyToDisplay and m_nDisplayTimerID
// hold the state between the two. The bar owns its buttons, asks to be hidden when none of them is
// visible, and takes itself off the strip when its window is destroyed.
IMPLEMENT_DYNCREATE(CKivPAutoHideToolBar, CKivPControlBar)

BEGIN_MESSAGE_MAP(CKivPAutoHideToolBar, CKivPControlBar)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_NCDESTROY()
END_MESSAGE_MAP()

CKivPAutoHideToolBar::CKivPAutoHideToolBar() {
    m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
}

CKivPAutoHideToolBar::~CKivPAutoHideToolBar() { DeleteButtons(); }

void CKivPAutoHideToolBar::DeleteButtons() {
    for (POSITION pos = m_lstAutoHideButtons.GetHeadPosition(); pos != nullptr;)
        delete m_lstAutoHideButtons.GetNext(pos);
    m_lstAutoHideButtons.RemoveAll();
    m_pHighlightedButton = nullptr;
}

int CKivPAutoHideToolBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    return CKivPControlBar::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

// Cuts the links to this object before it is deleted: the timer, the panes' pointers to their
// buttons, and the strip's lists, which would otherwise keep a dangling pointer. A pane that has
// since been given another button keeps it.
void CKivPAutoHideToolBar::OnNcDestroy() {
    if (m_nDisplayTimerID != 0 && m_hWnd != nullptr) KillTimer(m_nDisplayTimerID);
    m_nDisplayTimerID = 0;
    // The panes the buttons stand for forget them.
    for (POSITION pos = m_lstAutoHideButtons.GetHeadPosition(); pos != nullptr;) {
        auto* pButton = static_cast<CKivPAutoHideButton*>(m_lstAutoHideButtons.GetNext(pos));
        CKivPDockingControlBar* pBar = pButton->GetAutoHideWindow();
        if (pBar != nullptr && pBar->GetAutoHideButton() == pButton) pBar->SetAutoHideParents(nullptr, nullptr);
    }
    if (m_pParentDockBar != nullptr && ::IsWindow(m_pParentDockBar->m_hWnd)) m_pParentDockBar->RemoveControlBar(this);
    m_pParentDockBar = nullptr;
    m_pDockBarRow = nullptr;
    // Detaches the window; PostNcDestroy then deletes the object.
    CWnd::OnNcDestroy();
}

void CKivPAutoHideToolBar::PostNcDestroy() { AfxDeleteWhenUnwound(this); }

// Makes the button from the replaceable runtime class, falling back to CKivPAutoHideButton, and
// appends it to the owned list. An object of another class is deleted and NULL returned, so the
// static_casts over the list stay valid. Only the first button sizes the window.
CKivPAutoHideButton* CKivPAutoHideToolBar::AddAutoHideWindow(CKivPDockingControlBar* pBar, DWORD dwAlignment) {
    if (pBar == nullptr || !pBar->IsKindOf(RUNTIME_CLASS(CKivPDockingControlBar))) return nullptr;
    CRuntimeClass* pRTC = CKivPAutoHideButton::m_pAutoHideButtonRTC != nullptr
                              ? CKivPAutoHideButton::m_pAutoHideButtonRTC
                              : RUNTIME_CLASS(CKivPAutoHideButton);
    CObject* pObject = pRTC->CreateObject();
    if (pObject == nullptr) return nullptr;
    if (!pObject->IsKindOf(RUNTIME_CLASS(CKivPAutoHideButton))) {
        delete pObject;
        return nullptr;
    }
    auto* pButton = static_cast<CKivPAutoHideButton*>(pObject);
    pButton->Create(this, pBar, dwAlignment);
    const BOOL bFirst = m_lstAutoHideButtons.IsEmpty();
    m_lstAutoHideButtons.AddTail(pButton);
    if (GetSafeHwnd() != nullptr) {
        CRect rectWindow;
        GetWindowRect(rectWindow);
        CSize size = rectWindow.Size();
        if (bFirst) size = pButton->GetSize();
        SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return pButton;
}

// Takes the button out of the highlight, the list and the pane before handing it over for
// deletion, so that none of them keeps a dangling pointer. When the last button goes, the bar
// leaves the strip, and the rest of the row is laid out again. A pending hover is cancelled even
// if pBar has no button here.
void CKivPAutoHideToolBar::RemoveAutoHideWindow(CKivPDockingControlBar* pBar) {
    if (m_nDisplayTimerID != 0 && GetSafeHwnd() != nullptr) KillTimer(m_nDisplayTimerID);
    m_nDisplayTimerID = 0;
    // Reset together with the timer: left TRUE with no timer running, it would keep OnMouseMove
    // from arming another.
    m_bReadyToDisplay = FALSE;
    POSITION posFound = nullptr;
    for (POSITION pos = m_lstAutoHideButtons.GetHeadPosition(); pos != nullptr;) {
        POSITION posThis = pos;
        auto* pButton = static_cast<CKivPAutoHideButton*>(m_lstAutoHideButtons.GetNext(pos));
        if (pButton->GetAutoHideWindow() == pBar) {
            posFound = posThis;
            break;
        }
    }
    if (posFound == nullptr) return;
    auto* pButton = static_cast<CKivPAutoHideButton*>(m_lstAutoHideButtons.GetAt(posFound));
    if (m_pHighlightedButton == pButton) m_pHighlightedButton = nullptr;
    m_lstAutoHideButtons.RemoveAt(posFound);
    if (pBar != nullptr && pBar->GetAutoHideButton() == pButton) pBar->SetAutoHideParents(nullptr, nullptr);
    // The button may be the one whose click or hover timer is being handled.
    AfxDeleteWhenUnwound(pButton);
    if (!m_lstAutoHideButtons.IsEmpty()) UpdateVisibility();
    if (CKivPAutoHideDockBar* pDockBar = GetParentAutoHideDockBar()) {
        if (m_lstAutoHideButtons.IsEmpty()) pDockBar->RemoveControlBar(this);
        CRect rectClient;
        pDockBar->GetClientRect(rectClient);
        pDockBar->AdjustLayout(rectClient);
    }
    UpdateVisibility();
}

CKivPAutoHideDockBar* CKivPAutoHideToolBar::GetParentAutoHideDockBar() const {
    CKivPDockBar* pDockBar = GetParentDockBar();
    if (pDockBar != nullptr && pDockBar->IsKindOf(RUNTIME_CLASS(CKivPAutoHideDockBar)))
        return static_cast<CKivPAutoHideDockBar*>(pDockBar);
    CWnd* pParent = GetParent();
    if (pParent != nullptr && pParent->IsKindOf(RUNTIME_CLASS(CKivPAutoHideDockBar)))
        return static_cast<CKivPAutoHideDockBar*>(pParent);
    return nullptr;
}

// Activating a bar deactivates the others of its group. The group is found by walking back to its
// head; the others then get the same call with FALSE, and that branch returns early, so the
// recursion goes one level deep. The strip is laid out once, after the whole group's flags are
// set. A bar on no strip changes only its own flag and buttons.
void CKivPAutoHideToolBar::SetActiveInGroup(BOOL bActive) {
    m_bActiveInGroup = bActive;
    for (POSITION pos = m_lstAutoHideButtons.GetHeadPosition(); pos != nullptr;)
        static_cast<CKivPAutoHideButton*>(m_lstAutoHideButtons.GetNext(pos))->SetActive(bActive);
    if (!bActive) {
        if (GetSafeHwnd() != nullptr) Invalidate();
        return;
    }
    CKivPAutoHideDockBar* pDockBar = GetParentAutoHideDockBar();
    if (pDockBar == nullptr) return;
    // The others of the group step back.
    CObList lstGroup;
    for (POSITION pos = pDockBar->GetRows().GetHeadPosition(); pos != nullptr;) {
        auto* pRow = static_cast<CKivPDockBarRow*>(pDockBar->GetRows().GetNext(pos));
        if (pRow->GetControlBarList().Find(this) == nullptr) continue;
        // The group's head: walk back to the bar that starts it.
        const CObList& lst = pRow->GetControlBarList();
        POSITION p = lst.Find(this);
        CKivPControlBar* pHead = this;
        while (p != nullptr && !pHead->m_bFirstInGroup) {
            lst.GetPrev(p);
            if (p == nullptr) break;
            pHead = static_cast<CKivPControlBar*>(lst.GetAt(p));
        }
        pRow->CollectGroup(pHead, lstGroup);
    }
    for (POSITION pos = lstGroup.GetHeadPosition(); pos != nullptr;) {
        CObject* p = lstGroup.GetNext(pos);
        if (p != this && p->IsKindOf(RUNTIME_CLASS(CKivPAutoHideToolBar)))
            static_cast<CKivPAutoHideToolBar*>(p)->SetActiveInGroup(FALSE);
    }
    pDockBar->AdjustLayout(nullptr);
    if (GetSafeHwnd() != nullptr) Invalidate();
}

// UnSetAutoHideGroup calls this before it asks the panes for their leader; NULL clears it.
void CKivPAutoHideToolBar::SetGroupLeader(CKivPDockingControlBar* pLeader) {
    for (POSITION pos = m_lstAutoHideButtons.GetHeadPosition(); pos != nullptr;)
        static_cast<CKivPAutoHideButton*>(m_lstAutoHideButtons.GetNext(pos))->SetGroupLeader(pLeader);
}

int CKivPAutoHideToolBar::GetVisibleButtonCount() const {
    int n = 0;
    for (POSITION pos = m_lstAutoHideButtons.GetHeadPosition(); pos != nullptr;)
        if (static_cast<CKivPAutoHideButton*>(m_lstAutoHideButtons.GetNext(pos))->IsVisible()) n++;
    return n;
}

// Searches in the reverse of DoPaint's order. Where an inactive first button and an active second
// one overlap, pass 0 skips the first and returns the second, which is the one seen on top. Hidden
// buttons are never hit.
CKivPAutoHideButton* CKivPAutoHideToolBar::ButtonFromPoint(CPoint ptClient) const {
    // The active button lies on top: it is tested first.
    for (int pass = 0; pass < 2; pass++) {
        for (POSITION pos = m_lstAutoHideButtons.GetHeadPosition(); pos != nullptr;) {
            auto* p = static_cast<CKivPAutoHideButton*>(m_lstAutoHideButtons.GetNext(pos));
            if (!p->IsVisible() || (pass == 0 && !p->IsActive())) continue;
            if (p->GetRect().PtInRect(ptClient)) return p;
        }
    }
    return nullptr;
}

CKivPAutoHideButton* CKivPAutoHideToolBar::FindButtonOf(const CKivPDockingControlBar* pBar) const {
    for (POSITION pos = m_lstAutoHideButtons.GetHeadPosition(); pos != nullptr;) {
        auto* p = static_cast<CKivPAutoHideButton*>(m_lstAutoHideButtons.GetNext(pos));
        if (p->GetAutoHideWindow() == pBar) return p;
    }
    return nullptr;
}

CKivPDockingControlBar* CKivPAutoHideToolBar::GetFirstAutoHideWindow() const {
    if (m_lstAutoHideButtons.IsEmpty()) return nullptr;
    return static_cast<CKivPAutoHideButton*>(m_lstAutoHideButtons.GetHead())->GetAutoHideWindow();
}

// Shows or hides the button, not the pane. With bDelay the bar's own window is left as it is, so
// the caller has to see to UpdateVisibility later. FALSE means that pBar has no button here.
BOOL CKivPAutoHideToolBar::ShowAutoHideWindow(CKivPDockingControlBar* pBar, BOOL bShow, BOOL bDelay) {
    CKivPAutoHideButton* pButton = FindButtonOf(pBar);
    if (pButton == nullptr) return FALSE;
    pButton->ShowButton(bShow);
    if (!bDelay) UpdateVisibility();
    return TRUE;
}

// Keeps the bar's window in step with its buttons: hidden at zero visible buttons, shown from one
// up. IsWindowVisible is also FALSE while a parent is hidden, so showing may be requested for a
// bar that already has the visible style.
void CKivPAutoHideToolBar::UpdateVisibility() {
    CKivPAutoHideDockBar* pDockBar = GetParentAutoHideDockBar();
    if (GetSafeHwnd() == nullptr) return;
    if (GetVisibleButtonCount() == 0) {
        if (pDockBar != nullptr) pDockBar->ShowControlBar(this, FALSE, FALSE, FALSE);
        else ShowWindow(SW_HIDE);
    } else if (!IsWindowVisible()) {
        if (pDockBar != nullptr) pDockBar->ShowControlBar(this, TRUE, FALSE, TRUE);
        else ShowWindow(SW_SHOWNOACTIVATE);
    }
}

// Both arguments are ignored. The window's current size comes first, then the first button's size,
// then (0, 0). DockControlBar sizes a new row from this, so a bar with neither would ask for a row
// of only 0 + 2 = 2 pixels.
CSize CKivPAutoHideToolBar::CalcFixedLayout(BOOL, BOOL) {
    if (GetSafeHwnd() != nullptr) {
        CRect rect;
        GetWindowRect(rect);
        if (!rect.IsRectEmpty()) return rect.Size();
    }
    if (!m_lstAutoHideButtons.IsEmpty())
        return static_cast<CKivPAutoHideButton*>(m_lstAutoHideButtons.GetHead())->GetSize();
    return CSize(0, 0);
}

void CKivPAutoHideToolBar::DoPaint(CDC* pDC) {
    CRect rect;
    GetClientRect(rect);
    pDC->FillRect(rect, &KivGlobalData().barFaceBrush);
    // The inactive buttons first, the active one over them.
    for (int pass = 0; pass < 2; pass++) {
        for (POSITION pos = m_lstAutoHideButtons.GetHeadPosition(); pos != nullptr;) {
            auto* p = static_cast<CKivPAutoHideButton*>(m_lstAutoHideButtons.GetNext(pos));
            if (p->IsVisible() && (p->IsActive() != FALSE) == (pass == 1)) p->OnDraw(pDC);
        }
    }
}

// Draws into a bitmap and copies it in one step to avoid flicker. With an empty client area, or
// when the memory DC or bitmap cannot be made, it draws straight to the window.
void CKivPAutoHideToolBar::OnPaint() {
    CKivPBarPaintLock paintLock;
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(rect);
    CDC dcMem;
    CBitmap bmp;
    if (rect.IsRectEmpty() || !dcMem.CreateCompatibleDC(&dc) ||
        !bmp.CreateCompatibleBitmap(&dc, rect.Width(), rect.Height())) {
        DoPaint(&dc);
        return;
    }
    CBitmap* pOld = dcMem.SelectObject(&bmp);
    DoPaint(&dcMem);
    dc.BitBlt(0, 0, rect.Width(), rect.Height(), &dcMem, 0, 0, SRCCOPY);
    // The bitmap must be out of the DC before it is destroyed, and bmp, declared after dcMem, is
    // destroyed first.
    dcMem.SelectObject(pOld);
}

// DoPaint fills the whole client area, so erasing first would only add flicker.
BOOL CKivPAutoHideToolBar::OnEraseBkgnd(CDC*) { return TRUE; }

// Arms the timer on the first move over a button whose pane is hidden. Further moves do not
// restart it: with the first at 0 ms and others at 150 and 300, it is still due at 400, and
// OnTimer takes whichever button is under the cursor by then.
void CKivPAutoHideToolBar::OnMouseMove(UINT nFlags, CPoint point) {
    CKivPAutoHideButton* pButton = ButtonFromPoint(point);
    if (pButton != nullptr && !m_bReadyToDisplay) {
        CKivPDockingControlBar* pBar = pButton->GetAutoHideWindow();
        if (pBar != nullptr && pBar->GetSafeHwnd() != nullptr && !pBar->IsWindowVisible()) {
            m_bReadyToDisplay = TRUE;
            if (m_nDisplayTimerID != 0) KillTimer(m_nDisplayTimerID);
            m_nDisplayTimerID = SetTimer(kDisplayTimer, m_nShowAHWndDelay, nullptr);
        }
    }
    m_pHighlightedButton = pButton;
    CKivPControlBar::OnMouseMove(nFlags, point);
}

// Windows timers repeat, so this one is killed on its first tick. The flag is copied and cleared
// before the early return, which lets the next move arm the timer again. If the cursor has left
// the buttons, nothing is shown.
void CKivPAutoHideToolBar::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kDisplayTimer) {
        CKivPControlBar::OnTimer(nIDEvent);
        return;
    }
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    CKivPAutoHideButton* pButton = ButtonFromPoint(pt);
    if (m_nDisplayTimerID != 0) KillTimer(m_nDisplayTimerID);
    m_nDisplayTimerID = 0;
    const BOOL bPending = m_bReadyToDisplay;
    m_bReadyToDisplay = FALSE;
    if (pButton == nullptr || !bPending) return;
    CKivPDockingControlBar* pBar = pButton->GetAutoHideWindow();
    // Tested again, because the pane may have been shown while the timer ran.
    if (pBar != nullptr && pBar->GetSafeHwnd() != nullptr && !pBar->IsWindowVisible()) pButton->ShowAttachedWindow(TRUE);
}

// The focus goes to the pane of the button that was hit; a pane without a window is passed over. A
// pending hover timer is left running.
void CKivPAutoHideToolBar::OnLButtonDown(UINT nFlags, CPoint point) {
    if (CKivPAutoHideButton* pButton = ButtonFromPoint(point)) {
        CKivPDockingControlBar* pBar = pButton->GetAutoHideWindow();
        if (pBar != nullptr && pBar->GetSafeHwnd() != nullptr) pBar->SetFocus();
    }
    CKivPControlBar::OnLButtonDown(nFlags, point);
}
