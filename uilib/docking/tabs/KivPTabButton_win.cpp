/*
 * Turns mouse input on an owner-drawn button into click commands for its parent window and paints
 * the button's state. The mouse handlers keep two flags, pressed and under the mouse; only while
 * both hold does the button look pushed or send a command, on release or at a tick of the repeat
 * timer. A press holds the mouse capture, and release, cancellation and disabling all end it
 * through EndPress, which undoes capture and timer together. Painting asks the theme first and
 * draws a default frame where the theme draws none.
 */
#include "KivPTabButton.h"

#include "KivPMenuImages.h"
#include "KivPSystemData.h"
#include "KivPTabWnd.h"
#include "KivPVisualManager.h"

IMPLEMENT_DYNAMIC(CKivPTabButton, CButton)

namespace {

const UINT_PTR kRepeatTimer = 1;

// Draws a standard image centred in rect: the menu glyphs, with a bar
// beside the arrow for the go-to-first and go-to-last buttons.
void DrawStdImage(CDC* pDC, int nImage, const CRect& rect, int nState) {
    int glyph = -1, bar = -1;
    switch (nImage) {
    case CKivPTabButton::StdClose: glyph = CKivPMenuImages::IdClose; break;
    case CKivPTabButton::StdRight:
    case CKivPTabButton::StdRight3D:
    case CKivPTabButton::StdRight3DDisabled: glyph = CKivPMenuImages::IdArowRight; break;
    case CKivPTabButton::StdLeft:
    case CKivPTabButton::StdLeft3D:
    case CKivPTabButton::StdLeft3DDisabled: glyph = CKivPMenuImages::IdArowLeft; break;
    case CKivPTabButton::StdFirst: glyph = CKivPMenuImages::IdArowLeft, bar = 1; break;
    case CKivPTabButton::StdLast: glyph = CKivPMenuImages::IdArowRight, bar = 7; break;
    // Any other id, the initial -1 included, draws nothing, so such a button shows just its
    // background and frame.
    default: return;
    }
    const CSize size = CKivPMenuImages::Size();
    const CPoint pt(rect.left + (rect.Width() - size.cx) / 2, rect.top + (rect.Height() - size.cy) / 2);
    CKivPMenuImages::Draw(pDC, glyph, pt, nState);
    if (bar >= 0) pDC->FillSolidRect(pt.x + bar, pt.y + 1, 1, 7, CKivPMenuImages::VariantColor(nState));
}

}  // namespace

BEGIN_MESSAGE_MAP(CKivPTabButton, CButton)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_TIMER()
    ON_WM_CANCELMODE()
    ON_WM_ENABLE()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CKivPTabButton::PreSubclassWindow() {
    CButton::PreSubclassWindow();
    // The button type is a number in the low bits, so the old one is cleared first; DrawItem
    // depends on owner-draw.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW, 0);
}

void CKivPTabButton::SetTooltip(LPCTSTR lpszText) {
    m_strTooltip = lpszText != nullptr ? lpszText : "";
    if (GetSafeHwnd() == nullptr) return;
    if (m_ToolTip.GetSafeHwnd() == nullptr) {
        if (!m_ToolTip.Create(this)) return;
        const int nMax = KivGlobalData().maxToolTipWidth;
        if (nMax != -1) m_ToolTip.SetMaxTipWidth(nMax);
    }
    // Removed first so that a new text replaces the old one. The tool's rectangle is the client
    // area at this moment and does not follow a later resize.
    if (m_ToolTip.GetToolCount() > 0) m_ToolTip.DelTool(this, 1);
    if (!m_strTooltip.IsEmpty()) {
        CRect rect;
        GetClientRect(&rect);
        m_ToolTip.AddTool(this, m_strTooltip, &rect, 1);
    }
    m_ToolTip.Activate(!m_strTooltip.IsEmpty());
}

BOOL CKivPTabButton::PreTranslateMessage(MSG* pMsg) {
    if (m_ToolTip.GetSafeHwnd() != nullptr &&
        (pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_LBUTTONUP || pMsg->message == WM_MOUSEMOVE))
        m_ToolTip.RelayEvent(pMsg);
    return CButton::PreTranslateMessage(pMsg);
}

void CKivPTabButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    CRect rect = lpDIS->rcItem;
    const BOOL bDisabled = (lpDIS->itemState & ODS_DISABLED) != 0 || !IsWindowEnabled();
    // Dragging off a held button shows it released, as letting go there sends no command.
    const BOOL bPushed = m_bPushed && m_bHighlighted;
    CKivPVisualManager* pTheme = CKivPVisualManager::GetInstance();
    pTheme->OnEraseTabsButton(pDC, rect, this, m_pTabWnd);

    // The theme may frame the button itself; else flat windows show a frame
    // only under the mouse, 3-D ones always.
    const UINT uiState = (bPushed ? 1u : 0u) | (m_bHighlighted ? 2u : 0u) | (bDisabled ? 4u : 0u);
    if (!pTheme->OnDrawTabsButtonBorder(pDC, rect, this, uiState, m_pTabWnd)) {
        const CKivPSystemData& g = KivGlobalData();
        auto* pTab = dynamic_cast<CKivPTabWnd*>(m_pTabWnd);
        const BOOL bFlat = pTab != nullptr && pTab->IsFlatTab();
        CRect frame = rect;
        if (bPushed) {
            pDC->Draw3dRect(&frame, g.buttonDarkShadowColor, g.buttonHighlightColor);
            if (!bFlat) {
                frame.DeflateRect(1, 1);
                pDC->Draw3dRect(&frame, g.buttonShadowColor, g.buttonLightColor);
            }
        } else if (!bFlat || (m_bHighlighted && !bDisabled)) {
            pDC->Draw3dRect(&frame, g.buttonHighlightColor, g.buttonDarkShadowColor);
            if (!bFlat) {
                frame.DeflateRect(1, 1);
                pDC->Draw3dRect(&frame, g.buttonLightColor, g.buttonShadowColor);
            }
        }
    }
    CRect rectImage = rect;
    if (bPushed) rectImage.OffsetRect(1, 1);
    int nImage = m_nStdImage;
    if (bDisabled && m_nStdImageDisabled >= 0) nImage = m_nStdImageDisabled;
    DrawStdImage(pDC, nImage, rectImage, bDisabled ? CKivPMenuImages::ImageGray : CKivPMenuImages::ImageBlack);
}

// CButton is not called: its default handling would take the focus and send a BN_CLICKED beside
// the one from OnLButtonUp.
void CKivPTabButton::OnLButtonDown(UINT nFlags, CPoint point) {
    m_bPushed = TRUE;
    m_bHighlighted = TRUE;
    if (!m_bCaptured) {
        SetCapture();
        m_bCaptured = TRUE;
    }
    Invalidate();
    if (m_nAutoRepeat > 0) SetTimer(kRepeatTimer, static_cast<UINT>(m_nAutoRepeat), nullptr);
}

// The second press of a quick pair arrives as a double click; treated as a press, it still counts
// when the user clicks fast.
void CKivPTabButton::OnLButtonDblClk(UINT nFlags, CPoint point) { OnLButtonDown(nFlags, point); }

void CKivPTabButton::EndPress() {
    m_bPushed = FALSE;
    KillTimer(kRepeatTimer);
    if (m_bCaptured) {
        m_bCaptured = FALSE;
        // CButton's cancel handling may already have given the capture up, and another window that
        // holds it by now must not lose it.
        if (GetCapture() == this) ReleaseCapture();
    }
    Invalidate();
}

void CKivPTabButton::OnLButtonUp(UINT nFlags, CPoint point) {
    // Has to be read before EndPress clears m_bPushed.
    const BOOL bClick = m_bPushed && m_bHighlighted;
    EndPress();
    CRect rect;
    GetClientRect(&rect);
    m_bHighlighted = rect.PtInRect(point);
    // Sent last, since the parent may do anything in its handler; no member is used afterwards.
    if (bClick && IsWindowEnabled()) {
        CWnd* pParent = GetParent();
        if (pParent != nullptr)
            pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED),
                                 reinterpret_cast<LPARAM>(GetSafeHwnd()));
    }
}

void CKivPTabButton::OnMouseMove(UINT nFlags, CPoint point) {
    CRect rect;
    GetClientRect(&rect);
    const BOOL bInside = rect.PtInRect(point);
    if (bInside != m_bHighlighted) {
        m_bHighlighted = bInside;
        Invalidate();
    }
    // One request yields a single WM_MOUSELEAVE, so OnMouseLeave clears the flag and the next move
    // inside asks again; a failed request is retried likewise.
    if (bInside && !m_bTracking) {
        TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, GetSafeHwnd(), 0};
        m_bTracking = ::TrackMouseEvent(&tme);
    }
    CButton::OnMouseMove(nFlags, point);
}

void CKivPTabButton::OnMouseLeave() {
    m_bTracking = FALSE;
    if (m_bHighlighted && !m_bCaptured) {
        m_bHighlighted = FALSE;
        Invalidate();
    }
}

void CKivPTabButton::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kRepeatTimer) {
        CButton::OnTimer(nIDEvent);
        return;
    }
    // The timer runs on when the held mouse slides off, so the command pauses there and resumes on
    // return. With a period of 100, a press held for 350 ms gives three commands here and one more
    // on release.
    if (m_bPushed && m_bHighlighted && IsWindowEnabled()) {
        if (CWnd* pParent = GetParent(); pParent != nullptr)
            pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED),
                                 reinterpret_cast<LPARAM>(GetSafeHwnd()));
    }
}

void CKivPTabButton::OnCancelMode() {
    CButton::OnCancelMode();
    m_bHighlighted = FALSE;
    EndPress();
}

void CKivPTabButton::OnEnable(BOOL bEnable) {
    CButton::OnEnable(bEnable);
    // If the parent disables the button while handling a repeated command, this stops the timer
    // and drops the press, so the release sends nothing.
    if (!bEnable) {
        m_bHighlighted = FALSE;
        EndPress();
    }
    Invalidate();
}
