/*
 * Keeps a text in the button and mirrors it in a child edit window that is built, replaced or
 * dropped whenever the button's parent window changes. Typing arrives as EN_CHANGE in
 * NotifyCommand, which reads the window and hands the text to the like buttons through
 * SetContents. Code that writes to the window raises m_bChangingText first, so that the resulting
 * notification is ignored. Measuring and OnShow decide whether the edit is on show, and its own
 * WS_VISIBLE bit then steers placing, clicks and drawing. Focus and mouse messages of the edit
 * come back to the button as its hot state.
 */
#include "KivPToolbarEditBoxButton.h"

#include "KivPHostedControl.h"
#include "KivPStateVersion.h"
#include "KivPSystemData.h"
#include "KivPToolBar.h"
#include "KivPVisualManager.h"

#include <algorithm>

IMPLEMENT_SERIAL(CKivPToolbarEditBoxButton, CKivPToolbarButton, VERSIONABLE_SCHEMA | 1)

namespace {

// Together these are 0x50000000, so the constructor's default ES_AUTOHSCROLL (0x80) gives
// 0x50000080, the same value m_dwStyle starts with. CopyFrom and Serialize take a style over
// without adding these bits.
const DWORD kEditForcedStyle = WS_CHILD | WS_VISIBLE;

CFont& EditLibraryFont() { return KivGlobalData().regularFont; }

// Measures the font on first need and falls back to 16 pixels if there is still no positive
// height, so callers can lay out with the result at any time.
int TextHeight() {
    CKivPSystemData& g = KivGlobalData();
    if (g.textHeight <= 0) g.UpdateTextMetrics();
    return g.textHeight > 0 ? g.textHeight : 16;
}

}  // namespace

// Serialize asks this when writing and when reading, so the answer must be the same for both or
// the fields after it shift. No workspace means no flag, an unknown version means the flag is
// there. For known versions 6.80 passes, while 5.90 fails on the major part.
BOOL KivPArchiveHasCalculatorFlag() {
    if (!KivPStateVersion::HasWorkspace()) return FALSE;
    if (KivPStateVersion::IsUnknown()) return TRUE;
    return KivPStateVersion::Major() >= 6 && KivPStateVersion::Minor() >= 72;
}

// ---- The edit window -----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CKivPToolbarEditCtrl, CKivPCalcEdit)
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_MOUSEMOVE()
ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

void CKivPToolbarEditCtrl::OnSetFocus(CWnd* pOldWnd) {
    CKivPCalcEdit::OnSetFocus(pOldWnd);
    m_buttonEdit.SetHot(TRUE);
}

void CKivPToolbarEditCtrl::OnKillFocus(CWnd* pNewWnd) {
    CKivPCalcEdit::OnKillFocus(pNewWnd);
    // Hot goes off even if the pointer is still over the edit; the next mouse move turns it on
    // again.
    m_buttonEdit.SetHot(FALSE);
}

void CKivPToolbarEditCtrl::OnMouseMove(UINT nFlags, CPoint point) {
    CKivPCalcEdit::OnMouseMove(nFlags, point);
    m_buttonEdit.SetHot(TRUE);
    KivPRequestMouseLeave(m_hWnd, m_bTracked);
}

LRESULT CKivPToolbarEditCtrl::OnMouseLeave(WPARAM, LPARAM) {
    // A leave notice ends the tracking request, so the flag is cleared to let the next mouse move
    // ask again.
    m_bTracked = FALSE;
    // An edit with the focus stays hot when the pointer leaves; OnKillFocus ends that state later.
    if (CWnd::GetFocus() != this) m_buttonEdit.SetHot(FALSE);
    return 0;
}

void CKivPToolbarEditCtrl::OnContextMenu(CWnd*, CPoint point) {
    KivPShowHostedContextMenu(this, m_buttonEdit.GetContextMenuID(), point);
}

// Returning TRUE keeps a key from being dispatched any further. Tab and Escape are swallowed even
// when there is nowhere to move the focus.
BOOL CKivPToolbarEditCtrl::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN) {
        switch (pMsg->wParam) {
            case VK_TAB:
                KivPFocusNextTabItem(this);
                return TRUE;
            case VK_ESCAPE:
                if (CFrameWnd* pFrame = GetParentFrame()) pFrame->SetFocus();
                return TRUE;
            default: break;
        }
        // The edit's own Ctrl keys win over the frame's accelerators.
        if (::GetFocus() == m_hWnd && ::GetKeyState(VK_CONTROL) < 0) {
            switch (pMsg->wParam) {
                case VK_DELETE: Clear(); return TRUE;
                case 'C': Copy(); return TRUE;
                case 'V': Paste(); return TRUE;
                case 'X': Cut(); return TRUE;
                case 'Z': Undo(); return TRUE;
                default: break;
            }
        }
    }
    return CKivPCalcEdit::PreTranslateMessage(pMsg);
}

// ---- The button -------------------------------------------------------------------------------

CKivPToolbarEditBoxButton::CKivPToolbarEditBoxButton() = default;

CKivPToolbarEditBoxButton::CKivPToolbarEditBoxButton(UINT uiID, int iImage, DWORD dwStyle, int iWidth)
    : CKivPToolbarButton(uiID, iImage) {
    m_dwStyle = dwStyle | kEditForcedStyle;
    // A width of 0 stands for the default of 150 pixels.
    m_iWidth = iWidth == 0 ? 150 : iWidth;
}

CKivPToolbarEditBoxButton::~CKivPToolbarEditBoxButton() { DestroyEdit(); }

void CKivPToolbarEditBoxButton::DestroyEdit() { KivPDestroyHosted(m_pWndEdit); }

// Returns null if the window cannot be created, with the object already deleted; otherwise the
// caller owns the result. The command ID doubles as the control ID, so the edit's notifications
// arrive under the button's command.
CKivPToolbarEditCtrl* CKivPToolbarEditBoxButton::CreateEdit(CWnd* pWndParent, const CRect& rect) {
    auto* pEdit = new CKivPToolbarEditCtrl(*this);
    if (!pEdit->Create(m_dwStyle, rect, pWndParent, m_nID)) {
        delete pEdit;
        return nullptr;
    }
    if (m_bCalculator) pEdit->EnableCalculatorButton();
    return pEdit;
}

void CKivPToolbarEditBoxButton::OnChangeParentWnd(CWnd* pWndParent) {
    CKivPToolbarButton::OnChangeParentWnd(pWndParent);
    if (HasEditWindow()) {
        // Under the same parent the window is kept, and with it the caret, selection and undo
        // state.
        if (pWndParent != nullptr && m_pWndEdit->GetParent() == pWndParent) return;
        // Must come before DestroyEdit, or text held only by the window would be lost. It is put
        // into the new window at the end.
        m_pWndEdit->GetWindowText(m_strContents);
    }
    DestroyEdit();
    if (pWndParent == nullptr || pWndParent->GetSafeHwnd() == nullptr) return;
    CRect rect = Rect();
    rect.DeflateRect(3, 1);
    // A provisional height without borders; OnMove can work out the final one only once the window
    // exists.
    rect.bottom = rect.top + TextHeight();
    m_pWndEdit = CreateEdit(pWndParent, rect);
    if (m_pWndEdit == nullptr) return;
    OnMove();
    m_pWndEdit->SetFont(&EditLibraryFont());
    m_bChangingText = TRUE;
    m_pWndEdit->SetWindowText(m_strContents);
    m_bChangingText = FALSE;
}

HWND CKivPToolbarEditBoxButton::GetHwnd() { return HasEditWindow() ? m_pWndEdit->GetSafeHwnd() : nullptr; }

void CKivPToolbarEditBoxButton::OnMove() {
    // This tests the edit's own style bit, so an edit inside a hidden bar still counts as shown
    // and is placed.
    if (!HasEditWindow() || !(m_pWndEdit->GetStyle() & WS_VISIBLE)) return;
    const CRect rect = Rect();
    if (rect.IsRectEmpty()) return;
    CRect rectWindow, rectClient;
    m_pWndEdit->GetWindowRect(rectWindow);
    m_pWndEdit->GetClientRect(rectClient);
    const int nBorder = rectWindow.Height() - rectClient.Height();
    const int nHeight = TextHeight() + nBorder;
    // Centres the edit vertically but never above the parent's top edge. With text height 16 and
    // border 4 the edit is 20 high; in a button with top 2 and height 24 it lands at y = 4. In a
    // button with top 0 and height 12 the sum gives -4, which becomes 0.
    const int y = std::max<int>(0, rect.top + (rect.Height() - nHeight) / 2);
    m_pWndEdit->SetWindowPos(nullptr, rect.left + 3, y, rect.Width() - 6, nHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    // A start of -1 drops the selection, then the caret is scrolled into view for the new width.
    m_pWndEdit->SetSel(-1, 0);
    m_pWndEdit->SendMessage(EM_SCROLLCARET);
}

void CKivPToolbarEditBoxButton::OnSize(int iSize) {
    // OnCalculateSize reports m_iWidth, so the new width has to be stored here as well to outlast
    // the next layout.
    m_iWidth = iSize;
    CRect rect = Rect();
    rect.right = rect.left + iSize;
    SetRect(rect);
    OnMove();
}

void CKivPToolbarEditBoxButton::OnShow(BOOL bShow) {
    if (!HasEditWindow()) return;
    // m_bHorz comes from the last OnCalculateSize, so a request to show in a vertical bar still
    // hides the edit.
    if (!bShow || !m_bHorz) {
        m_pWndEdit->ShowWindow(SW_HIDE);
        return;
    }
    m_pWndEdit->ShowWindow(SW_SHOWNOACTIVATE);
    // Has to follow ShowWindow, since OnMove ignores a hidden edit.
    OnMove();
}

void CKivPToolbarEditBoxButton::SetContents(const CString& strContents) {
    if (m_strContents == strContents) return;
    m_strContents = strContents;
    if (!HasEditWindow()) return;
    m_bChangingText = TRUE;
    m_pWndEdit->SetWindowText(m_strContents);
    m_bChangingText = FALSE;
}

// Returns TRUE only for a change typed by the user. Each like button then stores the text and
// updates its window under its own m_bChangingText, so its notification stops here and the buttons
// don't call each other in a circle.
BOOL CKivPToolbarEditBoxButton::NotifyCommand(int iNotifyCode) {
    if (!HasEditWindow() || iNotifyCode != EN_CHANGE) return FALSE;
    // The change made by SetContents is no user's typing.
    if (m_bChangingText) return FALSE;
    m_pWndEdit->GetWindowText(m_strContents);
    CObList listButtons;
    if (CKivPToolBar::GetCommandButtons(m_nID, listButtons) > 0) {
        for (POSITION pos = listButtons.GetHeadPosition(); pos != nullptr;) {
            auto* pOther = DYNAMIC_DOWNCAST(CKivPToolbarEditBoxButton, listButtons.GetNext(pos));
            // The list is searched by command, so it may hold this button too, or buttons of
            // another class.
            if (pOther != nullptr && pOther != this) pOther->SetContents(m_strContents);
        }
    }
    return TRUE;
}

void CKivPToolbarEditBoxButton::SetHot(BOOL bHot) {
    if (m_bIsHotEdit == bHot) return;
    m_bIsHotEdit = bHot;
    if (HasEditWindow())
        if (CWnd* pBar = m_pWndEdit->GetParent()) {
            CRect rect;
            GetEditBorder(rect);
            // One pixel beyond the border, which is itself one outside the window: an edit from x
            // = 10 to 154 has its border at 9 to 155 and repaints 8 to 156.
            rect.InflateRect(1, 1);
            pBar->InvalidateRect(rect);
            pBar->UpdateWindow();
        }
}

// Gives the frame in the parent's client coordinates, or an empty rectangle when there is no
// window.
void CKivPToolbarEditBoxButton::GetEditBorder(CRect& rectBorder) {
    rectBorder.SetRectEmpty();
    if (!HasEditWindow()) return;
    m_pWndEdit->GetWindowRect(rectBorder);
    m_pWndEdit->GetParent()->ScreenToClient(rectBorder);
    rectBorder.InflateRect(1, 1);
}

BOOL CKivPToolbarEditBoxButton::IsBorderDrawn() const {
    return !HasEditWindow() || !(m_pWndEdit->GetStyle() & WS_VISIBLE);
}

void CKivPToolbarEditBoxButton::OnGlobalFontsChanged() {
    if (HasEditWindow()) m_pWndEdit->SetFont(&EditLibraryFont(), TRUE);
}

// A caption below can be wider than the button, as a single long word is not broken. For a button
// from 0 to 150 and a caption 180 wide, the area runs from -15 to 165.
CRect CKivPToolbarEditBoxButton::GetInvalidateRect() const {
    const CRect rect = Rect();
    if (!m_bTextBelow || !m_bHorz || m_strText.IsEmpty()) return rect;
    CRect rectText(rect.CenterPoint().x - m_sizeText.cx / 2, rect.top, rect.CenterPoint().x + m_sizeText.cx / 2,
                   rect.bottom);
    rectText.left = std::min<int>(rectText.left, rect.left);
    rectText.right = std::max<int>(rectText.right, rect.right);
    return rectText;
}

void CKivPToolbarEditBoxButton::SetStyle(UINT nStyle) {
    CKivPToolbarButton::SetStyle(nStyle);
    // While customizing, the command's permission decides instead of the disabled style bit;
    // OnDraw applies the same rule.
    const BOOL bDisabled = CKivPToolBar::IsCustomizeMode() ? !IsCommandPermitted() : (nStyle & TBBS_DISABLED_BIT) != 0;
    if (HasEditWindow()) m_pWndEdit->EnableWindow(!bDisabled);
}

BOOL CKivPToolbarEditBoxButton::OnClick(CWnd*, BOOL) {
    return HasEditWindow() && (m_pWndEdit->GetStyle() & WS_VISIBLE) != 0;
}

HBRUSH CKivPToolbarEditBoxButton::OnCtlColor(CDC* pDC, UINT) { return KivPHostedCtlColor(pDC); }

BOOL CKivPToolbarEditBoxButton::OnUpdateToolTip(CWnd* pWndParent, int, CToolTipCtrl& wndToolTip, CString& strText) {
    if (!HasEditWindow()) return FALSE;
    CString strTip;
    // A custom tip wins over the text passed in. The tip is tied to the edit's window, which
    // covers the button there.
    if (!OnGetCustomToolTipText(strTip)) strTip = strText;
    KivPAddHostedToolTip(wndToolTip, pWndParent, m_pWndEdit->GetSafeHwnd(), strTip);
    return TRUE;
}

// ---- Size and drawing

CSize CKivPToolbarEditBoxButton::OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) {
    if (!IsVisible()) {
        if (HasEditWindow()) m_pWndEdit->ShowWindow(SW_HIDE);
        return CSize(0, 0);
    }
    m_bHorz = bHorz;
    m_sizeText = {0, 0};
    if (!bHorz) {
        if (HasEditWindow()) m_pWndEdit->ShowWindow(SW_HIDE);
        return CKivPToolbarButton::OnCalculateSize(pDC, sizeDefault, bHorz);
    }
    // A bar measured for the other orientation keeps its window as it is.
    if (HasEditWindow() && !m_bIsHidden && KivPIsHostHorizontal(m_pWndEdit)) m_pWndEdit->ShowWindow(SW_SHOWNOACTIVATE);
    int cyText = 0;
    if (m_bTextBelow && !m_strText.IsEmpty()) {
        // The caption wraps at the button's width and adds to the height only: width 150, default
        // height 22 and a caption 13 high give 150 by 35.
        CRect rectText(0, 0, m_iWidth, sizeDefault.cy);
        pDC->DrawText(m_strText, rectText, DT_CALCRECT | DT_CENTER | DT_WORDBREAK);
        m_sizeText = {rectText.Width(), rectText.Height()};
        cyText = rectText.Height();
    }
    return CSize(m_iWidth, sizeDefault.cy + cyText);
}

void CKivPToolbarEditBoxButton::OnDraw(CDC* pDC, const CRect& rect, CKivPButtonImages* pImages, BOOL bHorz,
                                       BOOL bCustomizeMode, BOOL bHighlight, BOOL bDrawBorder,
                                       BOOL bGrayDisabledButtons) {
    // Without a visible edit, as in a vertical bar, the base class draws the whole button.
    if (!HasEditWindow() || !(m_pWndEdit->GetStyle() & WS_VISIBLE)) {
        CKivPToolbarButton::OnDraw(pDC, rect, pImages, bHorz, bCustomizeMode, bHighlight, bDrawBorder,
                                   bGrayDisabledButtons);
        return;
    }
    const BOOL bDisabled = bCustomizeMode ? !IsCommandPermitted() : (m_nStyle & TBBS_DISABLED_BIT) != 0;
    CRect rectBorder;
    GetEditBorder(rectBorder);
    CKivPVisualManager::GetInstance()->OnDrawEditBorder(pDC, rectBorder, bDisabled, TRUE, this);
    if (m_bTextBelow && !m_strText.IsEmpty()) {
        CKivPSystemData& g = KivGlobalData();
        pDC->SetTextColor(bDisabled ? g.grayTextColor : bHighlight ? g.highlightTextColor : g.buttonTextColor);
        CRect rectText = rect;
        rectText.top = rectBorder.bottom + 2;
        pDC->DrawText(m_strText, rectText, DT_CENTER | DT_WORDBREAK);
    }
}

// ---- Copy and archive

void CKivPToolbarEditBoxButton::CopyFrom(const CKivPToolbarButton& s) {
    CKivPToolbarButton::CopyFrom(s);
    const auto* pSrc = DYNAMIC_DOWNCAST(CKivPToolbarEditBoxButton, const_cast<CKivPToolbarButton*>(&s));
    // A source of another class passes on only the base part.
    if (pSrc == nullptr) return;
    m_dwStyle = pSrc->m_dwStyle;
    m_iWidth = pSrc->m_iWidth;
    m_strContents = pSrc->m_strContents;
    m_uiMenuResID = pSrc->m_uiMenuResID;
    m_bCalculator = pSrc->m_bCalculator;
}

// Both branches must keep the same order: width, style, text, then the two fields that depend on
// the version. When reading, a field the version lacks keeps its present value.
void CKivPToolbarEditBoxButton::Serialize(CArchive& ar) {
    CKivPToolbarButton::Serialize(ar);
    if (ar.IsStoring()) {
        // Brings the stored text up to date with the window before it is written.
        if (HasEditWindow()) m_pWndEdit->GetWindowText(m_strContents);
        ar << m_iWidth << m_dwStyle << m_strContents;
        if (KivPArchiveHasMenuId()) ar << m_uiMenuResID;
        if (KivPArchiveHasCalculatorFlag()) ar << m_bCalculator;
        return;
    }
    DWORD dwStyle = 0;
    ar >> m_iWidth >> dwStyle >> m_strContents;
    m_dwStyle = dwStyle;
    if (KivPArchiveHasMenuId()) ar >> m_uiMenuResID;
    if (KivPArchiveHasCalculatorFlag()) ar >> m_bCalculator;
    if (HasEditWindow()) {
        m_bChangingText = TRUE;
        m_pWndEdit->SetWindowText(m_strContents);
        m_bChangingText = FALSE;
    }
}

void CKivPToolbarEditBoxButton::OnAddToCustomizePage() {
    if (CKivPToolbarButton* pLike = KivPFindLikeButton(*this)) CopyFrom(*pLike);
}

// In the sheet's command list the entry shows a small sunken edit field at
// the right end, as wide as the button less the text (at least 8 pixels).
int CKivPToolbarEditBoxButton::OnDrawOnCustomizeList(CDC* pDC, const CRect& rect, BOOL bSelected) {
    const int nNeeded = CKivPToolbarButton::OnDrawOnCustomizeList(pDC, rect, bSelected);
    // In a row 200 wide with m_iWidth 150, a text needing 100 leaves a field of 50; one needing
    // 145 would leave 5, so 8 is used.
    const int nWidth = std::max(8, std::min(m_iWidth, rect.Width()) - nNeeded);
    CRect rectEdit(rect.right - nWidth, rect.top, rect.right, rect.bottom);
    rectEdit.DeflateRect(2, 3);
    pDC->FillSolidRect(rectEdit, KivGlobalData().windowColor);
    pDC->DrawEdge(rectEdit, EDGE_SUNKEN, BF_RECT);
    return rect.Width();
}
