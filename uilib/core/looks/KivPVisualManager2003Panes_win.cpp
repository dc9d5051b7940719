// The 2003 look's chevron, menu checks, browse buttons, command lists and
// tasks pane: gradients of the scheme tones framed in its border tone.
// Below 9 bits per pixel each falls back to the flat look.
#include "KivPVisualManager2003.h"

#include "KivPMenuImages.h"
#include "KivPPopupMenu.h"
#include "KivPSystemData.h"
#include "KivPToolBar.h"
#include "KivPToolbarMenuButton.h"

#include <algorithm>

namespace {

// A null pointer gives FALSE here, since DYNAMIC_DOWNCAST accepts null. OnDrawMenuBorder relies on
// that when it passes a popup's parent button untested.
BOOL IsChevron(CObject* pButton) { return DYNAMIC_DOWNCAST(CCustomizeButton, pButton) != nullptr; }

}  // namespace

// ---- The chevron keeps an area of its own at the end of the bar: dark
// at rest, the hot and pressed accents otherwise, never framed.

void CKivPVisualManager2003::OnFillButtonInterior(CDC* pDC, CObject* pButton, CRect rect, int nState) {
    // OnDrawButtonBorder repeats this test. Keep the two in step, or the chevron gets this fill
    // inside an XP frame, or the XP fill with no frame.
    if (!IsChevron(pButton) || !Gradients() || CKivPToolBar::IsCustomizeMode()) {
        CKivPVisualManagerXP::OnFillButtonInterior(pDC, pButton, rect, nState);
        return;
    }
    auto* pChevron = static_cast<CCustomizeButton*>(pButton);
    // The gradient runs across the bar: a horizontal bar passes FALSE and gets it from top to
    // bottom, a vertical bar gets it from left to right.
    const BOOL bHorzBar = pChevron->m_bHorz;
    // An open menu outranks nState, so the accent fill stays while the menu is up. States other
    // than 2 get the resting tones. Without "Luna" barTone1 equals darkTone, so there the resting
    // chevron is a single colour.
    if (pChevron->IsDroppedDown())
        OnDrawSchemeGradient(pDC, rect, tones.accentTone3, tones.accentTone4, !bHorzBar);
    else if (nState == 2)
        OnDrawSchemeGradient(pDC, rect, tones.accentTone3, tones.accentTone2, !bHorzBar);
    else
        OnDrawSchemeGradient(pDC, rect, tones.barTone1, tones.darkTone, !bHorzBar);
}

void CKivPVisualManager2003::OnDrawButtonBorder(CDC* pDC, CObject* pButton, CRect rect, int nState) {
    if (IsChevron(pButton) && Gradients() && !CKivPToolBar::IsCustomizeMode()) return;
    CKivPVisualManagerXP::OnDrawButtonBorder(pDC, pButton, rect, nState);
}

void CKivPVisualManager2003::OnDrawMenuBorder(CDC* pDC, CWnd* pMenu, CRect rect) {
    // The chevron's menu does not open into its button: the button keeps
    // its own colour.
    auto* pPopup = DYNAMIC_DOWNCAST(CKivPPopupMenu, pMenu);
    const BOOL bChevron = pPopup != nullptr && IsChevron(pPopup->GetParentButton());
    const BOOL bJoin = joinMenuToButton;
    // The base call takes no argument for this, so the member itself is cleared for one call and
    // put back afterwards. Left cleared, it would carry over to menus drawn later.
    if (bChevron) joinMenuToButton = FALSE;
    CKivPVisualManagerXP::OnDrawMenuBorder(pDC, pMenu, rect);
    joinMenuToButton = bJoin;
}

void CKivPVisualManager2003::OnDrawToolbarMenuCheck(CDC* pDC, CRect rect, int nOffset, BOOL bHighlighted) {
    if (!isLuna || !Gradients()) {
        CKivPVisualManagerXP::OnDrawToolbarMenuCheck(pDC, rect, nOffset, bHighlighted);
        return;
    }
    // highlightBorderColor, used for the frame below, holds the scheme's gripperTone here:
    // OnUpdateSystemColors replaces it for "Luna" above 8 bits per pixel.
    pDC->FillSolidRect(&rect, bHighlighted ? tones.accentTone4 : tones.accentTone3);
    pDC->Draw3dRect(&rect, highlightBorderColor, highlightBorderColor);
    DrawMenuGlyph(pDC, rect, CKivPMenuImages::IdCheck, FALSE, FALSE);
}

BOOL CKivPVisualManager2003::OnDrawBrowseButton(CDC* pDC, CRect rect, int nState) {
    if (!Gradients()) return CKivPVisualManagerXP::OnDrawBrowseButton(pDC, rect, nState);
    // 1 pressed, 2 hot.
    if (nState == 1) OnDrawSchemeGradient(pDC, rect, tones.accentTone3, tones.accentTone4);
    else if (nState == 2) OnDrawSchemeGradient(pDC, rect, tones.accentTone3, tones.accentTone2);
    else OnDrawSchemeGradient(pDC, rect, tones.darkTone, tones.lightTone);
    pDC->Draw3dRect(&rect, nState == 1 || nState == 2 ? highlightBorderColor : tones.borderTone,
                    nState == 1 || nState == 2 ? highlightBorderColor : tones.borderTone);
    return TRUE;
}

COLORREF CKivPVisualManager2003::OnDrawCommandsListItem(CDC* pDC, CObject* pButton, CRect rect, BOOL bSelected) {
    if (!Gradients()) return CKivPVisualManagerXP::OnDrawCommandsListItem(pDC, pButton, rect, bSelected);
    if (bSelected) {
        // accentTone1 is -1 when the tones were not mixed from "Luna". That marks the absence of a
        // colour, so the XP highlight fills the row instead.
        const COLORREF clrFill = tones.accentTone1 != (COLORREF)-1 ? tones.accentTone1 : highlightColor;
        pDC->FillSolidRect(&rect, clrFill);
        pDC->Draw3dRect(&rect, highlightBorderColor, highlightBorderColor);
        // The result is the colour for the item's text. Black needs all three channels at 129 or
        // more: a fill of (255, 238, 194) gets black text, while (255, 200, 128) gets white
        // because its blue is one short.
        return GetRValue(clrFill) >= 129 && GetGValue(clrFill) >= 129 && GetBValue(clrFill) >= 129 ? RGB(0, 0, 0)
                                                                                                    : RGB(255, 255, 255);
    }
    ::FillRect(pDC->GetSafeHdc(), &rect, menuFaceBrush);
    CRect rectStrip = rect;
    // The strip is the image width plus 6, cut off at the item's right edge: 16-pixel images give
    // a strip of 22 pixels.
    rectStrip.right = std::min<LONG>(rect.right, rect.left + CKivPToolBar::GetMenuImageSize().cx + 6);
    OnDrawSchemeGradient(pDC, rectStrip, tones.lightTone, tones.darkTone, TRUE);
    return KivGlobalData().barTextColor;
}

// ---- Tasks pane: group captions in a light gradient (the special group's
// in the accent tones), task areas in the pane's fill, framed in its
// border colour.

void CKivPVisualManager2003::FillTasksCaption(CDC* pDC, CRect rect, BOOL bSpecial) {
    if (!Gradients()) {
        CKivPVisualManagerXP::FillTasksCaption(pDC, rect, bSpecial);
        return;
    }
    if (bSpecial) OnDrawSchemeGradient(pDC, rect, tones.accentTone3, tones.accentTone2, TRUE);
    else OnDrawSchemeGradient(pDC, rect, tones.windowTone, tasksTones[5], TRUE);
}

COLORREF CKivPVisualManager2003::TasksCaptionText(BOOL bSpecial, BOOL bHot) {
    if (!Gradients()) return CKivPVisualManagerXP::TasksCaptionText(bSpecial, bHot);
    const CKivPSystemData& g = KivGlobalData();
    // The text is chosen against accentTone3, the colour FillTasksCaption starts a special caption
    // with. bHot makes no difference to special captions.
    if (bSpecial) return KivPTextOnHighlight(tones.accentTone3);
    return bHot ? g.highlightColor : g.barTextColor;
}

void CKivPVisualManager2003::OnFillTasksGroupInterior(CDC* pDC, CRect rect, BOOL bSpecial) {
    if (!Gradients()) {
        CKivPVisualManagerXP::OnFillTasksGroupInterior(pDC, rect, bSpecial);
        return;
    }
    // Special and ordinary groups get the same fill here. OnUpdateSystemColors builds tasksBrush
    // from tasksTones[2].
    if (pDC == nullptr || rect.IsRectEmpty()) return;
    ::FillRect(pDC->GetSafeHdc(), &rect, tasksBrush);
}

void CKivPVisualManager2003::OnDrawTasksGroupAreaBorder(CDC* pDC, CRect rect, BOOL bSpecial, BOOL bNoTitle) {
    if (!Gradients()) {
        CKivPVisualManagerXP::OnDrawTasksGroupAreaBorder(pDC, rect, bSpecial, bNoTitle);
        return;
    }
    if (pDC == nullptr || rect.IsRectEmpty()) return;
    const COLORREF clr = tasksTones[4];
    // With a title no line is drawn between caption and area, and OnDrawTasksGroupCaption leaves
    // its frame open at the bottom to match. Right and bottom are exclusive, so a right edge of
    // 100 puts its line at x 99.
    if (bNoTitle) pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, clr);
    pDC->FillSolidRect(rect.left, rect.top, 1, rect.Height(), clr);
    pDC->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), clr);
    pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, clr);
}

void CKivPVisualManager2003::OnDrawTasksScrollArea(CDC* pDC, CRect rect, int nGlyph, BOOL bIsPressed) {
    if (!Gradients()) {
        CKivPVisualManagerXP::OnDrawTasksScrollArea(pDC, rect, nGlyph, bIsPressed);
        return;
    }
    OnDrawScrollButtons(pDC, rect, nGlyph, bIsPressed);
}

void CKivPVisualManager2003::OnDrawScrollButtons(CDC* pDC, const CRect& rect, int nGlyph, BOOL bHilited) {
    if (pDC == nullptr || rect.IsRectEmpty()) return;
    // Highlighting swaps the pane's two background tones. Both are faceTone unless the ExplorerBar
    // theme supplies them, and while they are equal the swap shows no difference.
    if (bHilited) OnDrawSchemeGradient(pDC, rect, tasksTones[1], tasksTones[0]);
    else OnDrawSchemeGradient(pDC, rect, tasksTones[0], tasksTones[1]);
    pDC->Draw3dRect(&rect, tasksTones[4], tasksTones[4]);
    DrawMenuGlyph(pDC, rect, nGlyph, FALSE, FALSE);
}
