// The auto-hide button: its size from the pane's icon and text, its
// drawing (icon, then text, turned on the left and right strips), and
// sliding its pane in and out.
#include "KivPAutoHideButton.h"

#include <algorithm>

#include "KivPAutoHideToolBar.h"
#include "KivPDockUtils.h"
#include "KivPDockingControlBar.h"
#include "KivPSystemData.h"
#include "KivPVisualManager.h"

IMPLEMENT_DYNCREATE(CKivPAutoHideButton, CObject)

BOOL CKivPAutoHideButton::m_bOverlappingTabs = TRUE;
CRuntimeClass* CKivPAutoHideButton::m_pAutoHideButtonRTC = RUNTIME_CLASS(CKivPAutoHideButton);

CKivPAutoHideButton::CKivPAutoHideButton() { m_rect.SetRectEmpty(); }
CKivPAutoHideButton::~CKivPAutoHideButton() = default;

// The bar, pane and edge are stored before GetSize, which measures from them. The mask leaves just
// the edge bits, so that OnDraw's switch can match them. The rectangle starts at (0, 0) until
// MoveButton places it, and the pane learns of its button last, once that is ready for use.
BOOL CKivPAutoHideButton::Create(CKivPAutoHideToolBar* pParentBar, CKivPDockingControlBar* pAutoHideWnd,
                                 DWORD dwAlignment) {
    m_pParentBar = pParentBar;
    m_pAutoHideWindow = pAutoHideWnd;
    m_dwAlignment = dwAlignment & CBRS_ALIGN_ANY;
    const CSize size = GetSize();
    m_rect.SetRect(0, 0, size.cx, size.cy);
    m_bVisible = TRUE;
    if (pAutoHideWnd != nullptr) pAutoHideWnd->SetAutoHideParents(pParentBar, this);
    return TRUE;
}

// Without both windows there is nothing to measure, so the size is (0, 0), the same as for an
// empty caption.
CSize CKivPAutoHideButton::GetTextSize() const {
    if (m_pAutoHideWindow == nullptr || m_pParentBar == nullptr || m_pParentBar->GetSafeHwnd() == nullptr ||
        m_pAutoHideWindow->GetSafeHwnd() == nullptr)
        return CSize(0, 0);
    CString strText;
    m_pAutoHideWindow->GetWindowText(strText);
    if (strText.IsEmpty()) return CSize(0, 0);
    const BOOL bHorz = IsHorizontal();
    CClientDC dc(m_pParentBar);
    CFont* pOld = dc.SelectObject(bHorz ? &KivGlobalData().regularFont : &KivGlobalData().verticalFont);
    SIZE ext{0, 0};
    ::GetTextExtentPoint32A(dc.GetSafeHdc(), strText, strText.GetLength(), &ext);
    dc.SelectObject(pOld);
    CSize size(ext.cx + m_nBorderSize, ext.cy + m_nBorderSize);
    // The extent is measured along the line of writing even for the vertical font. Text of 60 by
    // 13 becomes 62 by 15 with the border, and 15 by 62 on a side strip.
    if (!bHorz) std::swap(size.cx, size.cy);
    return size;
}

CSize CKivPAutoHideButton::GetSize() const {
    const int nBase = m_nBorderSize + 2 * m_nMarginSize;
    CSize size(nBase, nBase);
    if (m_pAutoHideWindow == nullptr) return size;
    const BOOL bHorz = IsHorizontal();
    HICON hIcon = m_pAutoHideWindow->GetSafeHwnd() != nullptr ? m_pAutoHideWindow->GetBarIcon(FALSE) : nullptr;
    const CKivPSystemData& g = KivGlobalData();
    const CSize sizeIcon = hIcon != nullptr ? CSize(g.smallIconWidth, g.smallIconHeight) : CSize(0, 0);
    const CSize sizeText = GetTextSize();
    int nGap;
    if (hIcon != nullptr) {
        const int nTextAlong = bHorz ? sizeText.cx : sizeText.cy;
        // The gap includes the icon's length, which is then added again below. With a 16 by 16
        // icon and text 62 long, a horizontal button is 4 + 62 + 26 + 16 = 108 long; without text
        // the gap is 3 and the length 23.
        nGap = nTextAlong > 0 ? m_nTextMargin + (bHorz ? sizeIcon.cx : sizeIcon.cy) : m_nBorderSize + 1;
    } else {
        // Without an icon the gap is 2 + 20 = 22, so text 62 long gives a button of 4 + 62 + 22 =
        // 88.
        nGap = m_nBorderSize + m_nTextSizeNoIcon;
    }
    if (bHorz) {
        size.cx += sizeText.cx + nGap + sizeIcon.cx;
        size.cy += std::max(sizeIcon.cy, sizeText.cy);
    } else {
        size.cx += std::max(sizeIcon.cx, sizeText.cx);
        size.cy += sizeIcon.cy + sizeText.cy + nGap;
    }
    return size;
}

void CKivPAutoHideButton::OnFillBackground(CDC* pDC, CRect rect) {
    CKivPVisualManager::GetInstance()->OnFillAutoHideButtonBackground(pDC, rect, nullptr);
}

void CKivPAutoHideButton::OnDrawBorder(CDC* pDC, CRect rectBounds, CRect rectBorderSize) {
    CKivPVisualManager::GetInstance()->OnDrawAutoHideButtonBorder(pDC, rectBounds, rectBorderSize);
}

void CKivPAutoHideButton::OnDraw(CDC* pDC) {
    if (m_pAutoHideWindow == nullptr || m_pAutoHideWindow->GetSafeHwnd() == nullptr) return;
    const CSize size = GetSize();
    // Takes the position from m_rect but measures the size afresh, so a pane whose caption or icon
    // changed is drawn at its present size even before MoveButton is called again.
    CRect rect(m_rect.TopLeft(), size);
    OnFillBackground(pDC, rect);
    // A border on three sides: none on the side that faces the frame's edge.
    CRect rectBorder(m_nMarginSize, 0, m_nMarginSize, m_nMarginSize);
    int nAngle = 0;
    // Top needs no turning, since the border above already leaves out the top side. A value that
    // is not a single edge falls into the same case.
    switch (m_dwAlignment) {
    case CBRS_ALIGN_LEFT: nAngle = -90; break;
    case CBRS_ALIGN_RIGHT: nAngle = 90; break;
    case CBRS_ALIGN_BOTTOM: nAngle = 180; break;
    default: break;
    }
    CKivPDockUtils::RotateRect(&rectBorder, nAngle);
    OnDrawBorder(pDC, rect, rectBorder);
    // Deflated after the background and border are drawn, so both cover the full button while the
    // icon and text stay inside.
    rect.DeflateRect(m_nBorderSize, m_nBorderSize);

    const BOOL bHorz = IsHorizontal();
    const CKivPSystemData& g = KivGlobalData();
    HICON hIcon = m_pAutoHideWindow->GetBarIcon(FALSE);
    CPoint ptText = rect.TopLeft();
    if (hIcon != nullptr) {
        ::DrawIconEx(pDC->GetSafeHdc(), rect.left, rect.top, hIcon, g.smallIconWidth, g.smallIconHeight, 0, nullptr,
                     DI_NORMAL);
        if (bHorz) ptText.x += g.smallIconWidth + m_nTextMargin;
        else ptText.y += g.smallIconHeight + m_nTextMargin;
    }
    const BOOL bActiveBar = m_pParentBar != nullptr && m_pParentBar->IsActiveInGroup();
    // Three cases show the text: the bar is active in its group, there is no icon to stand for the
    // pane, or overlapping is switched off. An inactive bar with overlapping on therefore shows an
    // icon alone.
    const BOOL bDrawText = bActiveBar || hIcon == nullptr || !m_bOverlappingTabs;
    if (!bDrawText) return;
    CString strText;
    m_pAutoHideWindow->GetWindowText(strText);
    if (strText.IsEmpty()) return;
    CFont* pOld = pDC->SelectObject(bHorz ? const_cast<CFont*>(&g.regularFont) : const_cast<CFont*>(&g.verticalFont));
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF clrOld = pDC->SetTextColor(g.barTextColor);
    if (bHorz) {
        CRect rectText(ptText.x, rect.top, rect.right, rect.bottom);
        pDC->DrawText(strText, rectText, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
    } else {
        // The vertical font writes downwards, the tops of its letters to the
        // right of its origin: centred across the strip.
        const int cxText = GetTextSize().cx - m_nBorderSize;
        pDC->TextOut(rect.right - std::max(0, (rect.Width() - cxText) / 2), ptText.y, strText);
    }
    // The DC belongs to the caller, so its colour, mode and font are put back before returning.
    pDC->SetTextColor(clrOld);
    pDC->SetBkMode(nOldMode);
    pDC->SelectObject(pOld);
}

// The leader is kept by the pane, not the button, so a button without a pane ignores the call.
void CKivPAutoHideButton::SetGroupLeader(CKivPDockingControlBar* pLeader) {
    if (m_pAutoHideWindow != nullptr) m_pAutoHideWindow->SetAutoHideGroupLeader(pLeader);
}

void CKivPAutoHideButton::ShowAttachedWindow(BOOL bShow) {
    if (m_pAutoHideWindow == nullptr || m_pAutoHideWindow->GetSafeHwnd() == nullptr) return;
    // Reads the window style because the pane's own IsVisible answers FALSE throughout auto-hide
    // mode, even when it is slid out.
    const BOOL bShown = (m_pAutoHideWindow->GetStyle() & WS_VISIBLE) != 0;
    // Slides just on a real change, so asking twice does not restart the animation. Comparing with
    // FALSE makes different non-zero BOOL values count as equal.
    if ((bShown != FALSE) != (bShow != FALSE)) m_pAutoHideWindow->Slide(bShow, TRUE);
    // Runs even when the pane was already out, so its bar becomes the active one again; sliding in
    // leaves the active state as it was.
    if (m_pParentBar != nullptr && bShow) m_pParentBar->SetActiveInGroup(TRUE);
}
