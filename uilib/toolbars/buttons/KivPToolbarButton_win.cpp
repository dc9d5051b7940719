// The button's window side: measuring with the bar's DC and font, drawing
// through the theme and the image strip.
#include "KivPToolbarButton.h"

#include "KivPButtonImages.h"
#include "KivPButtonMetrics.h"
#include "KivPButtonText.h"
#include "KivPCommandManager.h"
#include "KivPFrameCore.h"
#include "KivPSystemData.h"
#include "KivPToolBar.h"
#include "KivPUserTool.h"
#include "KivPUserToolsManager.h"
#include "KivPVisualManager.h"

namespace {

// Text extents measured with the DC's current font.
struct DCMeasure : KivPTextMeasure {
    explicit DCMeasure(CDC* pDC) : m_pDC(pDC) {}
    KivPSz Extent(const CString& strText) override {
        SIZE size{};
        ::GetTextExtentPoint32A(m_pDC->GetSafeHdc(), strText, strText.GetLength(), &size);
        return {size.cx, size.cy};
    }
    // DT_CALCRECT draws nothing and writes the needed size back into rc. With word breaking the
    // lines wrap at nWidth and the height grows; without it only line breaks in the text start a
    // new line.
    KivPSz CalcRect(const CString& strText, int nWidth, int nHeight, bool bWordBreak) override {
        RECT rc = {0, 0, nWidth, nHeight};
        ::DrawTextA(m_pDC->GetSafeHdc(), strText, strText.GetLength(), &rc,
                    DT_CALCRECT | DT_CENTER | (bWordBreak ? DT_WORDBREAK : 0));
        return {rc.right - rc.left, rc.bottom - rc.top};
    }
    CDC* m_pDC;
};

// Starts from zero, so a theme that leaves the size alone adds no border.
CSize ThemeExtraBorder() {
    CSize size(0, 0);
    CKivPVisualManager::GetInstance()->GetButtonExtraBorder(size);
    return size;
}

}  // namespace

// Only adapts the DC and the theme to KivPCalcButtonSize, which holds the rules. The bar's font
// must already be selected into pDC, because DCMeasure measures with whatever font is current.
CSize CKivPToolbarButton::OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) {
    DCMeasure measure(pDC);
    const CSize extra = ThemeExtraBorder();
    const KivPSz size = KivPCalcButtonSize(*this, measure, {sizeDefault.cx, sizeDefault.cy}, bHorz,
                                           {extra.cx, extra.cy}, WrapText());
    return CSize(size.cx, size.cy);
}

// The downcast gives NULL for no parent or a window of another class, so a button that leaves a
// tool bar loses its extra size. OnDraw insets the contents by this flag.
void CKivPToolbarButton::OnChangeParentWnd(CWnd* pWndParent) {
    CKivPToolBar* pBar = DYNAMIC_DOWNCAST(CKivPToolBar, pWndParent);
    m_bExtraSize = pBar != nullptr && pBar->IsButtonExtraSizeAvailable();
}

void CKivPToolbarButton::EnableWindow(BOOL bEnable) {
    if (HWND hWnd = GetHwnd()) ::EnableWindow(hWnd, bEnable);
}

BOOL CKivPToolbarButton::IsOwnerOf(HWND hWnd) {
    HWND hHosted = GetHwnd();
    // IsChild covers descendants at any depth, such as the edit field inside a hosted combo box.
    return hHosted != nullptr && hWnd != nullptr && (hWnd == hHosted || ::IsChild(hHosted, hWnd));
}

BOOL CKivPToolbarButton::IsWindowVisible() {
    HWND hWnd = GetHwnd();
    // Reads the window's own WS_VISIBLE style. The API's IsWindowVisible would also need every
    // parent to be visible, and so would answer FALSE while the bar itself is hidden.
    return hWnd != nullptr && (::GetWindowLongPtrA(hWnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

BOOL CKivPToolbarButton::HasFocus() const {
    // GetHwnd changes nothing; it is not const only because buttons that
    // host a window override it so.
    HWND hHosted = const_cast<CKivPToolbarButton*>(this)->GetHwnd();
    HWND hFocus = ::GetFocus();
    return hHosted != nullptr && hFocus != nullptr && (hFocus == hHosted || ::IsChild(hHosted, hFocus));
}

BOOL CKivPToolbarButton::IsCommandPermitted() const {
    // A submenu (-1) is no system command: it may be customised.
    if (m_nID != static_cast<UINT>(-1) && IsSystemCommand(m_nID)) return FALSE;
    // The tools' placeholder only marks where the tools go in a menu.
    CKivPUserToolsManager* pTools = CKivPUserToolsManager::Instance();
    // A placeholder of 0 means none is set; without that test every button with id 0 would be
    // refused here.
    if (pTools != nullptr && pTools->GetPlaceholderCmd() != 0 && m_nID == pTools->GetPlaceholderCmd()) return FALSE;
    return CKivPToolBar::IsCommandPermitted(m_nID);
}

void CKivPToolbarButton::ResetImageToDefault() {
    // The signed cast stops id 0 and everything from 0x80000000 up, which includes the -1 of a
    // submenu. User images and commands bound to a user tool are left alone as well.
    if (m_bUserButton || static_cast<int>(m_nID) <= 0) return;
    if (CKivPUserToolsManager* pTools = CKivPUserToolsManager::Instance())
        if (pTools->FindTool(m_nID) != nullptr) return;
    const int iImage = CKivPToolBar::GetDefaultImage(m_nID);
    if (iImage >= 0) {
        SetImage(iImage);
        return;
    }
    // With no default image the button turns into a text button. A text it already has is kept;
    // the command's short name only fills an empty one.
    if (m_bImage) {
        m_bImage = FALSE;
        m_bText = TRUE;
        if (m_strText.IsEmpty()) m_strText = CommandShortText(m_nID);
    }
}

CString CKivPToolbarButton::CommandShortText(UINT nID) {
    CString strMessage;
    if (nID == 0 || !strMessage.LoadString(nID)) return CString();
    const int iNewLine = strMessage.Find('\n');
    // "Open a file\nOpen" has its newline at 11, so Mid(12) gives "Open". A string without a
    // newline yields an empty text, not the whole prompt.
    return iNewLine >= 0 ? strMessage.Mid(iNewLine + 1) : CString();
}

BOOL CKivPToolbarButton::ExportToMenuButton(CKivPToolbarButton& menuButton) const {
    if (m_strText.IsEmpty() && m_nID != 0) {
        const CString strName = CommandShortText(m_nID);
        if (!strName.IsEmpty()) menuButton.m_strText = strName;
    }
    return TRUE;
}

void CKivPToolbarButton::DrawButtonInterior(CDC* pDC, const CRect& rect, BOOL bCustomizeMode, BOOL bHighlight) {
    if (m_bDisableFill) return;
    const BOOL bPressedOrChecked = (m_nStyle & (TBBS_PRESSED_BIT | TBBS_CHECKED_BIT)) != 0;
    // The order of the tests is the priority: customising hides every state, and a highlighted
    // button that is also checked gets 2, not 1.
    const int nState = bCustomizeMode ? 0 : bHighlight ? 2 : bPressedOrChecked ? 1 : 0;
    CKivPVisualManager::GetInstance()->OnFillButtonInterior(pDC, this, rect, nState);
}

void CKivPToolbarButton::OnDraw(CDC* pDC, const CRect& rect, CKivPButtonImages* pImages, BOOL bHorz,
                                BOOL bCustomizeMode, BOOL bHighlight, BOOL bDrawBorder,
                                BOOL bGrayDisabledButtons) {
    m_bHorz = bHorz;
    CKivPVisualManager* pTheme = CKivPVisualManager::GetInstance();
    const BOOL bPressedOrChecked = (m_nStyle & (TBBS_PRESSED_BIT | TBBS_CHECKED_BIT)) != 0;
    const BOOL bDisabled = (m_nStyle & TBBS_DISABLED_BIT) != 0;
    DrawButtonInterior(pDC, rect, bCustomizeMode, bHighlight);
    const CSize sizeImage = pImages != nullptr ? pImages->GetDrawImageSize() : CSize(0, 0);
    // Stays NULL for a button with a user image, so that image wins over the tool's own icon.
    CKivPUserTool* pUserTool = nullptr;
    if (!m_bUserButton)
        if (CKivPUserToolsManager* pTools = CKivPUserToolsManager::Instance()) pUserTool = pTools->FindTool(m_nID);

    // Only the contents move inwards; fill and border keep the full rect. The halves are whole
    // numbers, so an extra of 5 takes 2 from each side.
    CRect rectInternal = rect;
    if (m_bExtraSize) {
        const CSize extra = ThemeExtraBorder();
        rectInternal.DeflateRect(extra.cx / 2, extra.cy / 2);
    }
    const CString strDisplay = KivPDisplayText(m_strText);
    // Length of the text along the bar, including 3 pixels before and 3 after it. It stays 0 for
    // text below the image, which takes no room beside it.
    int nTextWidth = 0;
    if (m_bText && !m_strText.IsEmpty() && !(m_bTextBelow && bHorz)) {
        SIZE ext{};
        ::GetTextExtentPoint32A(pDC->GetSafeHdc(), strDisplay, strDisplay.GetLength(), &ext);
        nTextWidth = ext.cx + 6;
    }
    const int W = rectInternal.Width(), H = rectInternal.Height();
    const int cxImage = m_bImage && GetImage() >= 0 ? sizeImage.cx : 0;
    const int cyImage = m_bImage && GetImage() >= 0 ? sizeImage.cy : 0;
    // Image and text are centred as one block. With W 100, a 16 wide image and a 40 wide text,
    // nTextWidth is 46 and the image starts at (100 - 46 - 16) / 2 = 19; the text follows at 19 +
    // 16 + 3 = 38. A vertical bar does the same sum along H.
    CPoint ptImage;
    if (m_bTextBelow && bHorz)
        ptImage = CPoint((W - cxImage) / 2, 3);
    else if (bHorz)
        ptImage = CPoint((W - nTextWidth - cxImage) / 2, (H - cyImage) / 2);
    else
        ptImage = CPoint((W - cxImage) / 2, (H - nTextWidth - cyImage) / 2);
    CPoint ptText(3, 3);
    TEXTMETRICA tm{};
    ::GetTextMetricsA(pDC->GetSafeHdc(), &tm);
    if (nTextWidth > 0) {
        if (bHorz)
            ptText.y = (H - tm.tmHeight - 1) / 2;
        else
            ptText.x = (W - tm.tmHeight + 1) / 2;
    }
    // The raised look is for a plain highlighted button only; a checked, pressed, disabled or
    // dropped-down one stays flat.
    const BOOL bShadow = bHighlight && !bCustomizeMode && !IsDroppedDown() && pTheme->shadowHighlightedImage &&
                         (m_nStyle & (TBBS_CHECKED_BIT | TBBS_PRESSED_BIT | TBBS_DISABLED_BIT)) == 0;
    // Along the text the shift arrives through ptImage, from which the text's start is computed
    // below. ptText carries the shift across it: down in a horizontal bar, to the left in a
    // vertical one.
    if (bPressedOrChecked && !bCustomizeMode && !pTheme->shadowHighlightedImage && pTheme->IsOffsetPressedButton()) {
        ptImage.Offset(1, 1);
        ptText.y++;
        ptText.x += bHorz ? 1 : -1;
    }
    const BOOL bFaded = !bHighlight && pTheme->fadeInactiveImage;

    if (m_bImage && GetImage() >= 0 && pImages != nullptr) {
        const CPoint pt(rectInternal.left + ptImage.x, rectInternal.top + ptImage.y);
        if (pUserTool != nullptr) {
            pUserTool->DrawToolIcon(pDC, CRect(pt, sizeImage));
        } else {
            // While customising, the button's own disabled state is ignored and grey marks a
            // command that is not permitted. Otherwise a disabled button is greyed unless it is
            // pressed.
            BOOL bDrawDisabled = (bDisabled && !(m_nStyle & TBBS_PRESSED_BIT) && !bCustomizeMode) ||
                                 (bCustomizeMode && !IsCommandPermitted());
            bDrawDisabled = bDrawDisabled && bGrayDisabledButtons;
            // The shadow goes first at the normal place, then the image one pixel up and left over
            // it. bShadow excludes both cases that grey an image, so bDrawDisabled is FALSE here.
            if (bShadow) {
                pImages->Draw(pDC, pt.x, pt.y, GetImage(), FALSE, FALSE, FALSE, TRUE);
                pImages->Draw(pDC, pt.x - 1, pt.y - 1, GetImage(), FALSE, FALSE, FALSE, FALSE, bFaded);
            } else {
                pImages->Draw(pDC, pt.x, pt.y, GetImage(), FALSE, bDrawDisabled,
                              (m_nStyle & TBBS_INDETERMINATE_BIT) != 0, FALSE, bFaded);
            }
        }
    }

    // bDrawBorder governs the text too: a caller that passes FALSE gets only the fill and the
    // image.
    if (m_bText && !m_strText.IsEmpty() && bDrawBorder) {
        const int nState = bHighlight ? 2 : bPressedOrChecked ? 1 : 0;
        const COLORREF clrText = bDisabled && !bCustomizeMode ? KivGlobalData().grayTextColor
                                                              : pTheme->GetToolbarButtonTextColor(this, nState);
        const COLORREF clrOld = pDC->SetTextColor(clrText);
        const int nOldMode = pDC->SetBkMode(TRANSPARENT);
        CRect rectText = rectInternal;
        if (m_bTextBelow && bHorz) {
            // Skips the image's top margin of 3, its height and a gap of 1: below a 16 pixel image
            // the text starts 20 down.
            rectText.top += 3 + cyImage + 1;
            ::DrawTextA(pDC->GetSafeHdc(), m_strText, m_strText.GetLength(), &rectText,
                        DT_CENTER | (WrapText() ? DT_WORDBREAK : 0));
        } else if (bHorz) {
            rectText.left += ptImage.x + cxImage + 3;
            rectText.top += ptText.y;
            ::DrawTextA(pDC->GetSafeHdc(), m_strText, m_strText.GetLength(), &rectText, DT_SINGLELINE);
        } else {
            // The vertical font runs downwards: its cell's top lies to the
            // right, so the text starts at the right of its column.
            const int x = rectInternal.left + ptText.x + tm.tmHeight;
            // ExtTextOut prints an ampersand as it stands, so it gets strDisplay; the DrawText
            // calls above take m_strText and turn the marks into underlines themselves.
            const int y = rectInternal.top + ptImage.y + cyImage + 3;
            ::ExtTextOutA(pDC->GetSafeHdc(), x, y, ETO_CLIPPED, &rectInternal, strDisplay, strDisplay.GetLength(),
                          nullptr);
        }
        // The DC belongs to the caller and is used for further buttons, so its mode and colour go
        // back.
        pDC->SetBkMode(nOldMode);
        pDC->SetTextColor(clrOld);
    }

    // Pressed or checked comes before highlighted. A disabled button gets no highlight border, but
    // keeps the one for its checked state.
    if (!bCustomizeMode && bDrawBorder && IsBorderDrawn()) {
        if (bPressedOrChecked)
            pTheme->OnDrawButtonBorder(pDC, this, rect, 1);
        else if (bHighlight && !bDisabled)
            pTheme->OnDrawButtonBorder(pDC, this, rect, 2);
    }
}

int CKivPToolbarButton::NotifyFrame(CWnd* pWndBar, UINT_PTR nValue) {
    CWnd* pFrame = pWndBar != nullptr ? pWndBar->GetTopLevelFrame() : AfxGetMainWnd();
    return KivPFrameButtonHook(pFrame, this, nValue);
}
