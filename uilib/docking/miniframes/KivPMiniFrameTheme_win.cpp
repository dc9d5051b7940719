// How the looks draw floating frames: the caption band and the border
// ring. Kept beside the frames, whose kinds they read. (The core library's
// theme and this library need each other; see uilib/CMakeLists.txt.)
#include "KivPMiniFrameWnd.h"
#include "KivPSystemData.h"
#include "KivPTaskPaneMiniFrameWnd.h"
#include "KivPVisualManagerXP.h"

namespace {

// A ring of the given widths painted through a brush.
void PaintFrameRing(CDC* pDC, const CRect& rect, CSize size, HBRUSH hBrush) {
    if (size.cx <= 0 || size.cy <= 0) return;
    HDC hDC = pDC->GetSafeHdc();
    HGDIOBJ hOld = ::SelectObject(hDC, hBrush);
    ::PatBlt(hDC, rect.left, rect.top, rect.Width(), size.cy, PATCOPY);
    ::PatBlt(hDC, rect.left, rect.bottom - size.cy, rect.Width(), size.cy, PATCOPY);
    ::PatBlt(hDC, rect.left, rect.top, size.cx, rect.Height(), PATCOPY);
    ::PatBlt(hDC, rect.right - size.cx, rect.top, size.cx, rect.Height(), PATCOPY);
    ::SelectObject(hDC, hOld);
}

BOOL FrameHoldsToolBar(CWnd* pFrame) {
    auto* p = DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, pFrame);
    return p != nullptr && p->IsToolBarFrame();
}

BOOL FrameIsTasksPane(CWnd* pFrame) { return DYNAMIC_DOWNCAST(CKivPTaskPaneMiniFrameWnd, pFrame) != nullptr; }

}  // namespace

COLORREF CKivPVisualManager::OnFillMiniFrameCaption(CDC* pDC, CRect rectCaption, CWnd* pFrame, BOOL bActive) {
    const CKivPSystemData& g = KivGlobalData();
    pDC->FillSolidRect(&rectCaption,
                       bActive || FrameHoldsToolBar(pFrame) ? g.activeCaptionColor : g.inactiveCaptionColor);
    return g.captionTextColor;
}

void CKivPVisualManager::OnDrawMiniFrameBorder(CDC* pDC, CWnd* pFrame, CRect rectBorder, CSize sizeBorder) {
    const CKivPSystemData& g = KivGlobalData();
    auto* pMiniFrame = DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, pFrame);
    const int nKind = pMiniFrame != nullptr ? pMiniFrame->GetBorderKind() : 0;
    // The outer line tells the kind: dark red, dark blue or the face.
    const COLORREF clrOuter = nKind == 1 ? RGB(0x7F, 0, 0) : nKind == 2 ? RGB(0, 0, 0x7F) : g.buttonFaceColor;
    CRect rect = rectBorder;
    pDC->Draw3dRect(&rect, clrOuter, g.buttonDarkShadowColor);
    rect.DeflateRect(1, 1);
    pDC->Draw3dRect(&rect, g.buttonHighlightColor, g.buttonShadowColor);
    rect.DeflateRect(1, 1);
    // The rest of the border in the face.
    PaintFrameRing(pDC, rect, CSize(sizeBorder.cx - 2, sizeBorder.cy - 2), g.buttonFaceBrush);
}

COLORREF CKivPVisualManagerXP::OnFillMiniFrameCaption(CDC* pDC, CRect rectCaption, CWnd* pFrame, BOOL bActive) {
    const CKivPSystemData& g = KivGlobalData();
    if (FrameHoldsToolBar(pFrame)) {
        ::FillRect(pDC->GetSafeHdc(), &rectCaption, captionBrush);
    } else if (FrameIsTasksPane(pFrame)) {
        ::FillRect(pDC->GetSafeHdc(), &rectCaption, barFaceBrush);
        return g.barTextColor;
    } else {
        ::FillRect(pDC->GetSafeHdc(), &rectCaption, bActive ? g.activeCaptionBrush : g.inactiveCaptionBrush);
    }
    return g.captionTextColor;
}

void CKivPVisualManagerXP::OnDrawMiniFrameBorder(CDC* pDC, CWnd* pFrame, CRect rectBorder, CSize sizeBorder) {
    if (!FrameIsTasksPane(pFrame)) {
        CKivPVisualManager::OnDrawMiniFrameBorder(pDC, pFrame, rectBorder, sizeBorder);
        return;
    }
    PaintFrameRing(pDC, rectBorder, sizeBorder, captionBrush);
    CRect rect = rectBorder;
    rect.DeflateRect(2, 2);
    PaintFrameRing(pDC, rect, CSize(sizeBorder.cx - 2, sizeBorder.cy - 2), KivGlobalData().lightBrush);
}
