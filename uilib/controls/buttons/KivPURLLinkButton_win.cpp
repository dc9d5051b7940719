/*
 * Paints the button's text as a link and, on a click or the release of Enter, passes the target
 * built by GetTarget to m_pfnOpen. Mouse clicks reach OnClicked as reflected BN_CLICKED
 * notifications, while PreTranslateMessage calls it directly for Enter. SizeToContent and OnDraw
 * must select the same underlined font, or the measured size would not fit the text drawn.
 */
#include "KivPURLLinkButton.h"

#include "KivPSystemData.h"

#include <shellapi.h>

IMPLEMENT_DYNAMIC(CKivPURLLinkButton, CKivPButton)

BEGIN_MESSAGE_MAP(CKivPURLLinkButton, CKivPButton)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

namespace {
void ShellOpen(const CString& strTarget) { ::ShellExecuteA(nullptr, nullptr, strTarget, nullptr, nullptr, 0); }
}  // namespace

// Shared by all link buttons, so replacing it redirects every one of them. It must not be null:
// OnClicked calls it unchecked.
void (*CKivPURLLinkButton::m_pfnOpen)(const CString&) = &ShellOpen;

CKivPURLLinkButton::CKivPURLLinkButton() {
    m_nFlatStyle = BUTTONSTYLE_NOBORDERS;
    m_sizePushOffset = CSize(0, 0);
    m_bTransparent = TRUE;
    SetMouseCursorHand();
    m_clrRegular = KivGlobalData().highlightColor;
    m_clrHover = KivGlobalData().hotLinkColor;
}

CKivPURLLinkButton::~CKivPURLLinkButton() = default;

// With the prefix "mailto:", no address and the text "help", the result is "mailto:help". Before
// the window exists there is no text to read, and the prefix alone is returned.
CString CKivPURLLinkButton::GetTarget() const {
    CString strURL = m_strURL;
    if (strURL.IsEmpty() && ::IsWindow(m_hWnd)) GetWindowText(strURL);
    return m_strPrefix + strURL;
}

CSize CKivPURLLinkButton::SizeToContent(BOOL bCalcOnly) {
    CString strText;
    GetWindowText(strText);
    CClientDC dc(this);
    HGDIOBJ hOld = dc.SelectObject(static_cast<HGDIOBJ>(KivGlobalData().underlineFont.m_hObject));
    // An empty text is measured as "W", so the button keeps the height of a line and some width to
    // click on.
    CSize size = dc.GetTextExtent(strText.IsEmpty() ? CString("W") : strText);
    dc.SelectObject(hOld);
    size.cx += GetImageHorzMargin();
    size.cy += 2 * GetVertMargin();
    if (!bCalcOnly) SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return size;
}

void CKivPURLLinkButton::OnDraw(CDC* pDC, const CRect& rect, UINT) {
    CString strText;
    GetWindowText(strText);
    HGDIOBJ hOld = pDC->SelectObject(static_cast<HGDIOBJ>(KivGlobalData().underlineFont.m_hObject));
    pDC->SetTextColor(m_bHighlighted ? m_clrHover : m_clrRegular);
    pDC->SetBkMode(TRANSPARENT);
    UINT uFormat = DT_SINGLELINE | DT_VCENTER;
    // Other alignments add no flag, which leaves the text at the left, the default of DrawText.
    if (m_nAlignStyle == ALIGN_CENTER) uFormat |= DT_CENTER;
    else if (m_nAlignStyle == ALIGN_RIGHT) uFormat |= DT_RIGHT;
    CRect r = rect;
    pDC->DrawText(strText, r, uFormat);
    pDC->SelectObject(hOld);
}

void CKivPURLLinkButton::OnDrawFocusRect(CDC* pDC, const CRect& rectClient) {
    CRect rect = rectClient;
    rect.DeflateRect(1, 1);
    pDC->DrawFocusRect(rect);
}

BOOL CKivPURLLinkButton::OnClicked() {
    // TRUE ends the handling here, so the parent is not told of a click on a disabled link.
    if (!IsWindowEnabled()) return TRUE;
    HCURSOR hOld = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
    m_pfnOpen(GetTarget());
    ::SetCursor(hOld);
    m_bHighlighted = m_bHover = FALSE;
    Invalidate();
    UpdateWindow();
    return FALSE;  // the parent hears of the click too
}

BOOL CKivPURLLinkButton::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->hwnd == m_hWnd) {
        // Returning TRUE keeps the key from the button and the dialog, so Space does not click and
        // Enter does not press the default button. Acting on the release also means that a held
        // Enter, which repeats its key-down, opens the target once.
        if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_SPACE || pMsg->wParam == VK_RETURN)) return TRUE;
        if (pMsg->message == WM_KEYUP && pMsg->wParam == VK_SPACE) return TRUE;
        if (pMsg->message == WM_KEYUP && pMsg->wParam == VK_RETURN) {
            OnClicked();
            return TRUE;
        }
    }
    return CKivPButton::PreTranslateMessage(pMsg);
}
