// The tasks pane as the classic look paints it: captions as bands in the
// face colour (the special group's in the highlight colour) with the
// collapse mark at the right, task areas in the window colour framed by
// the face colour, tasks as links, and the scroll areas as flat buttons
// with an arrow.
#include "KivPVisualManager.h"

#include "KivPMenuImages.h"
#include "KivPSystemData.h"
#include "KivPTask.h"
#include "KivPTasksGroup.h"

#include <algorithm>

namespace {

// Caption text starts this far in; the mark keeps this much room at the right.
const int kCaptionTextIndent = 8;
// The mark's box is a square of this side. With the 4 pixel gap to the caption's edge it takes 19
// pixels from the text.
const int kMarkSize = 15;
// Task text comes this far after the task's image.
const int kIconTextGap = 5;

}  // namespace

// Paints from back to front: band, caption hook, icon, text, collapse mark. The layout is fixed
// here, while the band and text colours come from FillTasksCaption and TasksCaptionText, which the
// flat look overrides, so it keeps this method's geometry.
void CKivPVisualManager::OnDrawTasksGroupCaptionBar(CDC* pDC, CKivPTasksGroup* pGroup, BOOL bIsHighlighted,
                                                    BOOL bIsSelected, BOOL bCanCollapse) {
    if (pDC == nullptr || pGroup == nullptr || pGroup->m_rect.IsRectEmpty()) return;
    const CKivPSystemData& data = KivGlobalData();
    CRect rect = pGroup->m_rect;
    FillTasksCaption(pDC, rect, pGroup->m_bIsSpecial);
    // Runs after the fill, so that whatever it paints lies on the band and under the icon and
    // text. The flat look overrides it with an empty body.
    OnDrawTasksGroupCaption(pDC, rect.left, rect.top, rect.right, rect.bottom, bIsSelected, FALSE);

    CRect rectText = rect;
    rectText.left += kCaptionTextIndent;
    // The icon's width comes back, or 0 when the group has none. Text thus starts 8 pixels in
    // without an icon, and 8 + 16 + 5 = 29 pixels in with a full-size one.
    const int cxIcon = OnDrawTasksGroupIcon(pDC, pGroup, rectText, bIsHighlighted, bIsSelected);
    if (cxIcon > 0) rectText.left += cxIcon + kIconTextGap;
    // Matches the left edge of the mark's box below, so a long name ends in an ellipsis before it
    // reaches the mark.
    if (bCanCollapse) rectText.right -= kMarkSize + 4;
    const COLORREF clrText = TasksCaptionText(pGroup->m_bIsSpecial, bIsHighlighted);
    // Transparent mode lets the band show behind the letters. Mode and colour are put back
    // afterwards because the device context belongs to the caller.
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF clrOld = pDC->SetTextColor(clrText);
    pDC->DrawText(pGroup->m_strName, rectText, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    pDC->SetTextColor(clrOld);
    pDC->SetBkMode(nOldMode);

    // In a caption 21 pixels high the box starts (21 - 15) / 2 = 3 pixels below the top and ends 4
    // pixels short of the right edge.
    if (bCanCollapse) {
        // Up while the group is open (a click folds it), down while folded.
        CRect rectMark(rect.right - kMarkSize - 4, rect.top + (rect.Height() - kMarkSize) / 2, rect.right - 4,
                       rect.top + (rect.Height() - kMarkSize) / 2 + kMarkSize);
        pDC->FillSolidRect(&rectMark, pGroup->m_bIsSpecial ? data.highlightColor : data.windowColor);
        pDC->Draw3dRect(&rectMark, data.buttonShadowColor, data.buttonShadowColor);
        // The arrow has to contrast with the box just filled: white on the highlight colour, black
        // on the window colour.
        const int nState = pGroup->m_bIsSpecial ? CKivPMenuImages::ImageWhite : CKivPMenuImages::ImageBlack;
        CKivPMenuImages::DrawCentred(pDC, pGroup->m_bIsCollapsed ? CKivPMenuImages::IdArowDown
                                                                 : CKivPMenuImages::IdArowUp,
                                     rectMark, nState);
    }
}

void CKivPVisualManager::FillTasksCaption(CDC* pDC, CRect rect, BOOL bSpecial) {
    const CKivPSystemData& data = KivGlobalData();
    pDC->FillSolidRect(&rect, bSpecial ? data.highlightColor : data.buttonFaceColor);
}

// Goes with FillTasksCaption: each colour must stay readable on the band that method paints for
// the same bSpecial, so change the two together.
COLORREF CKivPVisualManager::TasksCaptionText(BOOL bSpecial, BOOL bHot) {
    const CKivPSystemData& data = KivGlobalData();
    if (bHot) return bSpecial ? data.buttonHighlightColor : data.hotLinkColor;
    return bSpecial ? data.highlightTextColor : data.buttonTextColor;
}

// Returns the width used, so that the caller can move its text along; 0 means nothing was drawn.
int CKivPVisualManager::OnDrawTasksGroupIcon(CDC* pDC, CKivPTasksGroup* pGroup, CRect rectIcon, BOOL, BOOL) {
    if (pDC == nullptr || pGroup == nullptr || pGroup->m_hIcon == nullptr) return 0;
    // A band lower than 16 pixels shrinks the icon in both directions, so it stays square and
    // inside the band.
    const int cy = std::min<int>(16, rectIcon.Height());
    ::DrawIconEx(pDC->GetSafeHdc(), rectIcon.left, rectIcon.top + (rectIcon.Height() - cy) / 2, pGroup->m_hIcon, cy,
                 cy, 0, nullptr, DI_NORMAL);
    return cy;
}

void CKivPVisualManager::OnFillTasksGroupInterior(CDC* pDC, CRect rect, BOOL) {
    if (pDC == nullptr || rect.IsRectEmpty()) return;
    pDC->FillSolidRect(&rect, KivGlobalData().windowColor);
}

// Draws the frame as separate one-pixel strips, so that the top one can be left out.
void CKivPVisualManager::OnDrawTasksGroupAreaBorder(CDC* pDC, CRect rect, BOOL bSpecial, BOOL bNoTitle) {
    if (pDC == nullptr || rect.IsRectEmpty()) return;
    const CKivPSystemData& data = KivGlobalData();
    const COLORREF clr = bSpecial ? data.highlightColor : data.buttonFaceColor;
    // Below a caption the band closes the top already.
    if (bNoTitle) pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, clr);
    pDC->FillSolidRect(rect.left, rect.top, 1, rect.Height(), clr);
    // The right and bottom edges of a rectangle lie just outside it, hence the - 1 here and for
    // the bottom strip.
    pDC->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), clr);
    pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, clr);
}

void CKivPVisualManager::OnDrawTask(CDC* pDC, CKivPTask* pTask, CImageList* pIcons, BOOL bIsHighlighted, BOOL) {
    if (pDC == nullptr || pTask == nullptr || pTask->m_rect.IsRectEmpty()) return;
    const CKivPSystemData& data = KivGlobalData();
    CRect rectText = pTask->m_rect;
    if (pIcons != nullptr && pIcons->GetSafeHandle() != nullptr) {
        int cx = 0, cy = 0;
        ::ImageList_GetIconSize(pIcons->GetSafeHandle(), &cx, &cy);
        // A negative index means the task has no image. The text is still moved in by the image
        // width, so it lines up with tasks that have one.
        if (pTask->m_nIcon >= 0)
            ::ImageList_Draw(pIcons->GetSafeHandle(), pTask->m_nIcon, pDC->GetSafeHdc(), rectText.left,
                             rectText.top + (rectText.Height() - cy) / 2, ILD_TRANSPARENT);
        rectText.left += cx + kIconTextGap;
    }
    COLORREF clrText = data.windowTextColor;
    // Disabled wins over everything else. An enabled task without a command ID is plain text,
    // keeps the window text colour and does not react to highlighting.
    if (!pTask->m_bEnabled) clrText = data.grayTextColor;
    else if (pTask->m_uiCommandID != 0) clrText = bIsHighlighted ? data.hotLinkColor : data.highlightColor;
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF clrOld = pDC->SetTextColor(clrText);
    pDC->DrawText(pTask->m_strName, rectText, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    pDC->SetTextColor(clrOld);
    pDC->SetBkMode(nOldMode);
}

void CKivPVisualManager::OnDrawTasksScrollArea(CDC* pDC, CRect rect, int nGlyph, BOOL bIsPressed) {
    if (pDC == nullptr || rect.IsRectEmpty()) return;
    const CKivPSystemData& data = KivGlobalData();
    pDC->FillSolidRect(&rect, data.buttonFaceColor);
    // The first colour goes to the top and left edges, the second to the bottom and right.
    // Swapping them makes the button look sunken.
    if (bIsPressed) pDC->Draw3dRect(&rect, data.buttonShadowColor, data.buttonHighlightColor);
    else pDC->Draw3dRect(&rect, data.buttonHighlightColor, data.buttonShadowColor);
    CRect rectGlyph = rect;
    // The arrow moves one pixel down and right with the pressed button; the frame is already drawn
    // from the unshifted rectangle.
    if (bIsPressed) rectGlyph.OffsetRect(1, 1);
    CKivPMenuImages::DrawCentred(pDC, nGlyph, rectGlyph, CKivPMenuImages::ImageBlack);
}
