/*
 * Shows toolbar buttons as a scrollable grid of images in a child window, where one can be
 * selected by mouse, keyboard or focus and dragged out with OLE. RebuildLocations computes the
 * cells in unscrolled coordinates, and GetButtonRect shifts them by the scroll offset for
 * painting, hit testing and scrolling into view. Selections by the user go through the pointer
 * form of SelectButton, which repaints, scrolls and sends the parent a WM_COMMAND. SetImages has
 * to come before AddButton, as it sets the cell size and deletes the buttons held so far.
 */
#include "KivPButtonsList.h"

#include "afxole.h"

#include "KivPButtonImages.h"
#include "KivPToolbarButton.h"
#include "KivPToolbarClipboard.h"

BEGIN_MESSAGE_MAP(CKivPButtonsList, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_VSCROLL()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_KEYDOWN()
    ON_WM_GETDLGCODE()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_ENABLE()
END_MESSAGE_MAP()

CKivPButtonsList::CKivPButtonsList() = default;

CKivPButtonsList::~CKivPButtonsList() { RemoveButtons(); }

BOOL CKivPButtonsList::CreateOnPlaceHolder(CWnd* pParent, UINT nID) {
    CWnd* pHolder = pParent != nullptr ? pParent->GetDlgItem(nID) : nullptr;
    if (pHolder == nullptr) return FALSE;
    CRect rect;
    pHolder->GetWindowRect(rect);
    pParent->ScreenToClient(rect);
    // The previous sibling is read before the placeholder is destroyed, since the new window is
    // put right behind it to keep the dialog's tab order.
    HWND hAfter = ::GetWindow(pHolder->GetSafeHwnd(), GW_HWNDPREV);
    pHolder->DestroyWindow();
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr);
    if (!CWnd::CreateEx(0, lpszClass, "Images", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, pParent, nID)) return FALSE;
    ::SetWindowPos(m_hWnd, hAfter != nullptr ? hAfter : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return TRUE;
}

void CKivPButtonsList::SetImages(CKivPButtonImages* pImages) {
    m_pImages = pImages;
    // The selection frame is drawn on the edge of the cell, so the cell is larger than the image:
    // 16 by 16 gives 22 by 23. The size is set before RemoveButtons, whose rebuild uses it.
    m_sizeButton = pImages != nullptr ? CSize(pImages->GetImageSize().cx + 6, pImages->GetImageSize().cy + 7)
                                      : CSize(0, 0);
    RemoveButtons();
}

// Takes ownership: the button must be on the heap and is deleted by RemoveButtons. The whole grid
// is laid out again on each call.
void CKivPButtonsList::AddButton(CKivPToolbarButton* pButton) {
    m_Buttons.AddTail(pButton);
    RebuildLocations();
}

void CKivPButtonsList::RemoveButtons() {
    // Cleared before the buttons are deleted, so that no pointer to a deleted one stays selected.
    // The parent gets no WM_COMMAND for this.
    m_pSelButton = nullptr;
    while (!m_Buttons.IsEmpty()) delete static_cast<CKivPToolbarButton*>(m_Buttons.RemoveHead());
    m_iScrollOffset = 0;
    RebuildLocations();
}

CKivPToolbarButton* CKivPButtonsList::GetButton(int i) const {
    POSITION pos = i >= 0 ? m_Buttons.FindIndex(i) : nullptr;
    return pos != nullptr ? static_cast<CKivPToolbarButton*>(m_Buttons.GetAt(pos)) : nullptr;
}

// Returns the cell in client coordinates, so a cell at top 65 with an offset of 60 is reported at
// 5. An index outside the layout gives an empty rectangle, which contains no point and intersects
// nothing.
CRect CKivPButtonsList::GetButtonRect(int i) const {
    if (i < 0 || i >= static_cast<int>(m_layout.cells.size())) return CRect();
    const KivPRc& r = m_layout.cells[static_cast<size_t>(i)];
    return CRect(r.left, r.top - m_iScrollOffset, r.right, r.bottom - m_iScrollOffset);
}

void CKivPButtonsList::RebuildLocations() {
    // Buttons may be added before the window exists; they are laid out by a later OnSize.
    if (GetSafeHwnd() == nullptr) return;
    CRect rectClient;
    GetClientRect(rectClient);
    const int cxScroll = ::GetSystemMetrics(SM_CXVSCROLL);
    m_layout = KivPLayoutImageGrid({rectClient.left, rectClient.top, rectClient.right, rectClient.bottom}, cxScroll,
                                   GetCount(), {m_sizeButton.cx, m_sizeButton.cy});
    int i = 0;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr; i++)
        static_cast<CKivPToolbarButton*>(m_Buttons.GetNext(pos))->SetRect(GetButtonRect(i));
    if (m_layout.scrollRange > 0) {
        CRect rectBar(rectClient.right - cxScroll, rectClient.top, rectClient.right, rectClient.bottom);
        if (m_wndScrollBar.GetSafeHwnd() == nullptr)
            m_wndScrollBar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, rectBar, this, 1);
        else
            m_wndScrollBar.SetWindowPos(nullptr, rectBar.left, rectBar.top, rectBar.Width(), rectBar.Height(),
                                        SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        // With a page size of 0 the thumb can reach scrollRange itself, so the bar's positions are
        // the same numbers as m_iScrollOffset.
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_POS | SIF_PAGE, 0, m_layout.scrollRange, 0, m_iScrollOffset, 0};
        m_wndScrollBar.SetScrollInfo(&si, TRUE);
    } else {
        if (m_wndScrollBar.GetSafeHwnd() != nullptr) m_wndScrollBar.ShowWindow(SW_HIDE);
        m_iScrollOffset = 0;
    }
    m_bInited = TRUE;
    Invalidate();
}

void CKivPButtonsList::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    RebuildLocations();
}

// OnPaint fills the whole client area, so a separate erase would only add flicker.
BOOL CKivPButtonsList::OnEraseBkgnd(CDC*) { return TRUE; }

void CKivPButtonsList::OnPaint() {
    CPaintDC dc(this);
    CRect rectClient;
    GetClientRect(rectClient);
    dc.FillSolidRect(rectClient, ::GetSysColor(COLOR_BTNFACE));
    if (m_pImages != nullptr && GetCount() > 0) {
        CRect rectArea = rectClient;
        if (m_layout.scrollRange > 0) rectArea.right -= ::GetSystemMetrics(SM_CXVSCROLL);
        CKivPButtonImagesDrawState ds;
        // EndDraw is called only when PrepareDraw succeeded; otherwise the images are left out but
        // the frames are still drawn.
        if (m_pImages->PrepareDraw(ds)) {
            const CSize sizeImage = m_pImages->GetImageSize();
            int i = 0;
            for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr; i++) {
                auto* pButton = static_cast<CKivPToolbarButton*>(m_Buttons.GetNext(pos));
                const CRect rect = GetButtonRect(i);
                CRect rectVisible;
                // Cells scrolled out of view or under the scroll bar are skipped; the index still
                // advances in the loop header and stays in step with the list.
                if (!rectVisible.IntersectRect(rect, rectArea)) continue;
                m_pImages->Draw(&dc, rect.left + (rect.Width() - sizeImage.cx) / 2,
                                rect.top + (rect.Height() - sizeImage.cy) / 2, pButton->GetImage(), FALSE,
                                !IsWindowEnabled());
            }
            m_pImages->EndDraw(ds);
        }
        // The selected button's position in the list gives its cell. With focus it gets a sunken
        // 3D frame, without focus two nested dotted rectangles.
        if (m_pSelButton != nullptr) {
            int iSel = 0;
            for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr; iSel++)
                if (m_Buttons.GetNext(pos) == m_pSelButton) break;
            CRect rect = GetButtonRect(iSel);
            if (m_bHasFocus) {
                dc.Draw3dRect(rect, ::GetSysColor(COLOR_3DDKSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
            } else {
                dc.DrawFocusRect(rect);
                rect.DeflateRect(1, 1);
                dc.DrawFocusRect(rect);
            }
        }
    }
    dc.Draw3dRect(rectClient, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
}

int CKivPButtonsList::HitTest(CPoint point) const {
    for (int i = 0; i < GetCount(); i++)
        if (GetButtonRect(i).PtInRect(point)) return i;
    return -1;
}

// Selects a button of this list, or clears the selection when given null or a button that isn't in
// the list. Choosing the current selection again returns at once, so the parent hears only of
// changes.
void CKivPButtonsList::SelectButton(CKivPToolbarButton* pButton) {
    if (pButton == m_pSelButton) return;
    int i = 0, iNew = -1;
    CRect rectOld, rectNew;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr; i++) {
        CObject* p = m_Buttons.GetNext(pos);
        if (p == m_pSelButton) rectOld = GetButtonRect(i);
        if (p == pButton) iNew = i;
    }
    m_pSelButton = iNew >= 0 ? pButton : nullptr;
    if (GetSafeHwnd() == nullptr) return;
    rectOld.InflateRect(2, 2);
    InvalidateRect(rectOld);
    if (iNew >= 0) {
        // Scrolling moves the cells, so the new rectangle is read afterwards. The old one may be
        // out of date by then, but ScrollTo has invalidated the whole grid in that case.
        EnsureVisible(iNew);
        rectNew = GetButtonRect(iNew);
        rectNew.InflateRect(2, 2);
        InvalidateRect(rectNew);
    }
    // Sent after m_pSelButton is set, so the parent can read the new selection while handling the
    // command. The notification code is 0.
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0), reinterpret_cast<LPARAM>(m_hWnd));
}

// Selects the first button that uses the given image. A negative index or one without a button
// clears the selection and returns FALSE.
BOOL CKivPButtonsList::SelectButton(int iImage) {
    if (iImage >= 0) {
        for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr;) {
            auto* pButton = static_cast<CKivPToolbarButton*>(m_Buttons.GetNext(pos));
            if (pButton->GetImage() == iImage) {
                SelectButton(pButton);
                return TRUE;
            }
        }
    }
    SelectButton(static_cast<CKivPToolbarButton*>(nullptr));
    return FALSE;
}

// Keeps a distance of 5 pixels from the edges. With an offset of 60 and a cell top at -25 in a
// client area starting at 0, it asks for 60 - (5 + 25) = 30.
void CKivPButtonsList::EnsureVisible(int i) {
    if (m_layout.scrollRange <= 0) return;
    CRect rectClient;
    GetClientRect(rectClient);
    const CRect rect = GetButtonRect(i);
    if (rect.top < rectClient.top + 5)
        ScrollTo(m_iScrollOffset - (rectClient.top + 5 - rect.top));
    else if (rect.bottom > rectClient.bottom - 5)
        ScrollTo(m_iScrollOffset + (rect.bottom - (rectClient.bottom - 5)));
}

void CKivPButtonsList::ScrollTo(int iPos) {
    const int step = std::max(m_layout.step, 1);
    // Whole rows only, within the range.
    iPos = std::clamp((iPos + step - 1) / step * step, 0, std::max(m_layout.scrollRange, 0));
    if (iPos == m_iScrollOffset) return;
    m_iScrollOffset = iPos;
    if (m_wndScrollBar.GetSafeHwnd() != nullptr) m_wndScrollBar.SetScrollPos(m_iScrollOffset);
    int i = 0;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr; i++)
        static_cast<CKivPToolbarButton*>(m_Buttons.GetNext(pos))->SetRect(GetButtonRect(i));
    CRect rectClient;
    GetClientRect(rectClient);
    // The scroll bar is a child window that draws itself, so its strip is left out.
    rectClient.right -= ::GetSystemMetrics(SM_CXVSCROLL);
    InvalidateRect(rectClient);
}

void CKivPButtonsList::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
    const int iPos = KivPImageGridScroll(m_iScrollOffset, static_cast<int>(nSBCode), static_cast<int>(nPos), m_layout);
    if (iPos == m_iScrollOffset) return;
    m_iScrollOffset = iPos;
    if (m_wndScrollBar.GetSafeHwnd() != nullptr) m_wndScrollBar.SetScrollPos(m_iScrollOffset);
    CRect rectClient;
    GetClientRect(rectClient);
    rectClient.right -= ::GetSystemMetrics(SM_CXVSCROLL);
    InvalidateRect(rectClient);
}

void CKivPButtonsList::OnLButtonDown(UINT nFlags, CPoint point) {
    CWnd::OnLButtonDown(nFlags, point);
    // Taking the focus may select the first button and scroll to it, so the hit test comes after
    // it and uses the resulting positions.
    SetFocus();
    const int i = HitTest(point);
    if (i < 0) return;
    CKivPToolbarButton* pButton = GetButton(i);
    SelectButton(pButton);
    if (m_bEnableDragFromList && pButton != nullptr) {
        pButton->m_dwdItemData = 1;
        COleDataSource source;
        // DoDragDrop runs its own loop and returns when the drag has ended.
        if (KivPPrepareButtonDrag(*pButton, source))
            source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
    }
}

void CKivPButtonsList::OnSetFocus(CWnd* pOldWnd) {
    CWnd::OnSetFocus(pOldWnd);
    m_bHasFocus = TRUE;
    // A list that gets the focus with nothing selected selects its first button, which also
    // notifies the parent. Otherwise a repaint is needed because the selection frame depends on
    // the focus.
    if (m_pSelButton == nullptr && GetCount() > 0)
        SelectButton(GetButton(0));
    else
        Invalidate();
}

void CKivPButtonsList::OnKillFocus(CWnd* pNewWnd) {
    CWnd::OnKillFocus(pNewWnd);
    m_bHasFocus = FALSE;
    Invalidate();
}

// Without this a dialog would use the arrow keys to move between controls and OnKeyDown would not
// see them.
UINT CKivPButtonsList::OnGetDlgCode() { return DLGC_WANTARROWS; }

void CKivPButtonsList::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    const int nCount = GetCount();
    int iSel = -1;
    int i = 0;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr; i++)
        if (m_Buttons.GetNext(pos) == m_pSelButton) iSel = i;
    // A negative result means no move: End in an empty list gives -1, as does Left without a
    // selection. Right at index 4 of 5 gives min(5, 4) = 4, which SelectButton ignores as
    // unchanged.
    int iNew = -2;
    switch (nChar) {
    case VK_HOME: iNew = 0; break;
    case VK_END: iNew = nCount - 1; break;
    case VK_LEFT:
    case VK_UP: iNew = iSel > 0 ? iSel - 1 : iSel; break;
    case VK_RIGHT:
    case VK_DOWN: iNew = iSel < 0 ? 0 : std::min(iSel + 1, nCount - 1); break;
    default: CWnd::OnKeyDown(nChar, nRepCnt, nFlags); return;
    }
    if (nCount > 0 && iNew >= 0) SelectButton(GetButton(iNew));
}

void CKivPButtonsList::OnSysColorChange() {
    CWnd::OnSysColorChange();
    if (m_pImages != nullptr) m_pImages->OnSysColorChange();
    Invalidate();
}

void CKivPButtonsList::OnEnable(BOOL bEnable) {
    CWnd::OnEnable(bEnable);
    // OnPaint draws the images according to the enabled state, so they have to be painted again.
    Invalidate();
}
