// The flat look's status-bar panes, command lists and tasks pane: flat
// frames in the selection colour, the menu face with its image strip, and
// task areas in the menu face under bands of the bar face.
#include "KivPVisualManagerXP.h"

#include "KivPMenuImages.h"
#include "KivPSystemData.h"
#include "KivPToolBar.h"

#include <algorithm>

BOOL CKivPVisualManagerXP::flatStatusPaneBorders = TRUE;

void CKivPVisualManagerXP::OnDrawStatusBarPaneBorder(CDC* pDC, CWnd* pBar, CRect rectPane, UINT uiID, UINT nStyle) {
    if (!flatStatusPaneBorders) {
        CKivPVisualManager::OnDrawStatusBarPaneBorder(pDC, pBar, rectPane, uiID, nStyle);
        return;
    }
    if (nStyle & 0x100) return;  // SBPS_NOBORDERS
    pDC->Draw3dRect(&rectPane, highlightBorderColor, highlightBorderColor);
}

COLORREF CKivPVisualManagerXP::OnDrawCommandsListItem(CDC* pDC, CObject*, CRect rect, BOOL bSelected) {
    if (bSelected) {
        FillButtonArea(pDC, rect, &highlightBrush, nullptr);
        pDC->Draw3dRect(&rect, highlightBorderColor, highlightBorderColor);
        return KivPTextOnHighlight(highlightColor);
    }
    // The entry's image sits on a strip as in a menu.
    const int cxStrip = CKivPToolBar::GetMenuImageSize().cx + 6;
    CRect rectStrip = rect;
    rectStrip.right = std::min<LONG>(rect.right, rect.left + cxStrip);
    ::FillRect(pDC->GetSafeHdc(), &rect, menuFaceBrush);
    ::FillRect(pDC->GetSafeHdc(), &rectStrip, barFaceBrush);
    return KivGlobalData().barTextColor;
}

void CKivPVisualManagerXP::FillTasksCaption(CDC* pDC, CRect rect, BOOL bSpecial) {
    pDC->FillSolidRect(&rect, bSpecial ? highlightBorderColor : barFaceColor);
}

COLORREF CKivPVisualManagerXP::TasksCaptionText(BOOL bSpecial, BOOL bHot) {
    const CKivPSystemData& g = KivGlobalData();
    if (bSpecial) return KivPTextOnHighlight(highlightBorderColor);
    return bHot ? g.hotLinkColor : g.barTextColor;
}

void CKivPVisualManagerXP::OnFillTasksGroupInterior(CDC* pDC, CRect rect, BOOL) {
    if (pDC == nullptr || rect.IsRectEmpty()) return;
    ::FillRect(pDC->GetSafeHdc(), &rect, menuFaceBrush);
}

void CKivPVisualManagerXP::OnDrawTasksGroupAreaBorder(CDC* pDC, CRect rect, BOOL bSpecial, BOOL bNoTitle) {
    if (pDC == nullptr || rect.IsRectEmpty()) return;
    const COLORREF clr = bSpecial ? highlightBorderColor : colors.separator;
    // Below a caption the band closes the top already.
    if (bNoTitle) pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, clr);
    pDC->FillSolidRect(rect.left, rect.top, 1, rect.Height(), clr);
    pDC->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), clr);
    pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, clr);
}

void CKivPVisualManagerXP::OnDrawTasksScrollArea(CDC* pDC, CRect rect, int nGlyph, BOOL bIsPressed) {
    if (pDC == nullptr || rect.IsRectEmpty()) return;
    if (bIsPressed) {
        FillButtonArea(pDC, rect, &pressedHighlightBrush, nullptr);
        pDC->Draw3dRect(&rect, highlightBorderColor, highlightBorderColor);
    } else {
        ::FillRect(pDC->GetSafeHdc(), &rect, barFaceBrush);
    }
    DrawMenuGlyph(pDC, rect, nGlyph, FALSE, FALSE);
}
