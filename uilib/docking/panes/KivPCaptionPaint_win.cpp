/*
 * Places, draws and tracks caption buttons for any window that keeps them in a vector. A window
 * arranges its buttons first, since the text area and hit testing both work from the buttons'
 * rectangles. Drawing fills the band through the theme, then writes the text, then draws the
 * buttons on top. The hot and pressed buttons are held by the caller as hit codes, not pointers,
 * and matching flags on the buttons control their look. Hidden buttons take no space, are not
 * drawn and cannot be hit.
 */
#include "KivPCaptionPaint.h"

#include <algorithm>

#include "KivPSystemData.h"
#include "KivPVisualManager.h"

void KivPArrangeCaptionButtons(const std::vector<CKivPCaptionButton*>& buttons, const CRect& rectCaption, int nGap,
                               int nYOffset) {
    const CSize size = CKivPCaptionButton::GetSize();
    int xLeft = rectCaption.left;
    int xRight = rectCaption.right;
    // Centres the button across the band: a band 20 high at top 0 with a button 14 high gives y =
    // 3, and an nYOffset of 1 lifts it to 2.
    const int y = rectCaption.top + (rectCaption.Height() - size.cy) / 2 - nYOffset;
    for (CKivPCaptionButton* pButton : buttons) {
        if (pButton->m_bHidden) continue;
        if (pButton->m_bLeftAlign) {
            pButton->m_ptOrg = CPoint(xLeft, y);
            xLeft += size.cx + nGap;
        } else {
            // List order runs inwards from the end of the band. With a right edge of 200, buttons
            // 16 wide and a gap of 2, the first right-aligned button starts at 184 and the next at
            // 166.
            pButton->m_ptOrg = CPoint(xRight - size.cx, y);
            xRight -= size.cx + nGap;
        }
    }
}

// In a band too narrow for its buttons the result can have a zero or negative width, so callers
// check Width() before using it.
CRect KivPCaptionTextRect(const CRect& rectCaption, const std::vector<CKivPCaptionButton*>& buttons) {
    CRect rect = rectCaption;
    for (CKivPCaptionButton* pButton : buttons) {
        if (pButton->m_bHidden) continue;
        const CRect rectButton = pButton->GetRect();
        if (pButton->m_bLeftAlign) rect.left = std::max(rect.left, rectButton.right);
        else rect.right = std::min(rect.right, rectButton.left);
    }
    return rect;
}

COLORREF KivPDrawCaptionBand(CDC* pDC, CWnd* pOwner, const CRect& rectCaption, BOOL bActive, const CString& strText,
                             const std::vector<CKivPCaptionButton*>& buttons, BOOL bPinned, BOOL bMiniFrame,
                             BOOL bDrawButtons) {
    CKivPVisualManager* pTheme = CKivPVisualManager::GetInstance();
    const COLORREF clrText = bMiniFrame ? pTheme->OnFillMiniFrameCaption(pDC, rectCaption, pOwner, bActive)
                                        : pTheme->OnFillBarCaption(pDC, pOwner, bActive, rectCaption);
    CRect rectText = KivPCaptionTextRect(rectCaption, buttons);
    // Keeps the text 2 pixels clear of the buttons or the band's ends on both sides; the width
    // test below then drops text that has no room left.
    rectText.DeflateRect(2, 0);
    if (!strText.IsEmpty() && rectText.Width() > 0) {
        CFont* pOldFont = pDC->SelectObject(&KivGlobalData().regularFont);
        const int nOldMode = pDC->SetBkMode(TRANSPARENT);
        const COLORREF clrOld = pDC->SetTextColor(clrText);
        pDC->DrawText(strText, rectText, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        // The device context belongs to the caller, so its colour, background mode and font go
        // back to what they were.
        pDC->SetTextColor(clrOld);
        pDC->SetBkMode(nOldMode);
        pDC->SelectObject(pOldFont);
    }
    // The text colour is still returned, so that an owner drawing its own buttons can match them
    // to the text.
    if (!bDrawButtons) return clrText;
    for (CKivPCaptionButton* pButton : buttons) {
        if (pButton->m_bHidden) continue;
        pButton->m_clrForeground = clrText;
        pButton->OnDraw(pDC, bActive, TRUE, !bPinned);
        pButton->m_clrForeground = static_cast<COLORREF>(-1);
    }
    return clrText;
}

CKivPCaptionButton* KivPCaptionButtonAt(const std::vector<CKivPCaptionButton*>& buttons, CPoint ptWindow) {
    for (CKivPCaptionButton* pButton : buttons)
        if (!pButton->m_bHidden && pButton->GetRect().PtInRect(ptWindow)) return pButton;
    return nullptr;
}

// Unlike KivPCaptionButtonAt this also finds hidden buttons, which lets a caller change the state
// of a button that is not shown.
CKivPCaptionButton* KivPFindCaptionButton(const std::vector<CKivPCaptionButton*>& buttons, UINT nHit) {
    for (CKivPCaptionButton* pButton : buttons)
        if (pButton->GetHit() == nHit) return pButton;
    return nullptr;
}

// The list is emptied at once while the objects are handed over for later deletion, so lookups no
// longer find them but a handler still running in one can finish.
void KivPDeleteCaptionButtons(std::vector<CKivPCaptionButton*>& buttons) {
    // A button's own press or release may be what changes the set.
    for (CKivPCaptionButton* pButton : buttons)
        AfxDeleteWhenUnwound(pButton);
    buttons.clear();
}

BOOL KivPTrackCaptionButtons(const std::vector<CKivPCaptionButton*>& buttons, CPoint ptWindow, UINT& nHot,
                             CWnd* pOwner, KivPRedrawCaptionButton pfnRedraw) {
    CKivPCaptionButton* pHot = KivPCaptionButtonAt(buttons, ptWindow);
    // A disabled button counts as no button, so moving onto it also cools the previous hot one.
    if (pHot != nullptr && !pHot->m_bEnabled) pHot = nullptr;
    const UINT nOld = nHot;
    nHot = pHot != nullptr ? pHot->GetHit() : 0;
    // Comparing codes keeps mouse moves within one button from redrawing it each time.
    if (nHot == nOld) return FALSE;
    // The old button may have been removed since it became hot; the lookup then finds nothing and
    // only the new one is redrawn.
    if (CKivPCaptionButton* pOld = KivPFindCaptionButton(buttons, nOld)) {
        pOld->m_bFocused = FALSE;
        pfnRedraw(pOwner, pOld);
    }
    if (pHot != nullptr) {
        pHot->m_bFocused = TRUE;
        pfnRedraw(pOwner, pHot);
    }
    return TRUE;
}

// The button must not be NULL and its enabled state is not checked here, so the caller decides
// whether it may be pressed.
void KivPPressCaptionButton(CKivPCaptionButton* pButton, UINT& nPressed, CWnd* pOwner,
                            KivPRedrawCaptionButton pfnRedraw) {
    nPressed = pButton->GetHit();
    pButton->m_bPushed = TRUE;
    pfnRedraw(pOwner, pButton);
}

BOOL KivPStopCaptionButtons(const std::vector<CKivPCaptionButton*>& buttons, UINT& nHot, UINT& nPressed,
                            CWnd* pOwner, KivPRedrawCaptionButton pfnRedraw) {
    for (CKivPCaptionButton* pButton : buttons) {
        // Goes by the buttons' flags rather than the stored codes, so a button left lit or pushed
        // is released even if neither code names it.
        if (!pButton->m_bPushed && !pButton->m_bFocused) continue;
        pButton->m_bPushed = pButton->m_bFocused = FALSE;
        pfnRedraw(pOwner, pButton);
    }
    // Read before the codes are cleared, as the answer tells whether the caller was tracking
    // anything.
    const BOOL bHadButton = nHot != 0 || nPressed != 0;
    nHot = nPressed = 0;
    return bHadButton;
}
