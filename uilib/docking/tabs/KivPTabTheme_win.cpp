// The classic look of tab windows: members of the drawing theme kept next
// to the tab window, whose records they read. (The core library's theme
// and this library need each other; see uilib/CMakeLists.txt.)
#include "KivPMenuImages.h"
#include "KivPSystemData.h"
#include "KivPTabWnd.h"
#include "KivPVisualManager.h"
#include "KivPVisualManager2003.h"
#include "KivPVisualManagerXP.h"

#include <algorithm>
#include <vector>

namespace {

// The shape of the tab's frame per style, from the edge that faces away
// from the page round to the page side.
std::vector<POINT> TabOutline(const CRect& r, bool top, bool flat, bool oneNote) {
    // The points run from the page side on the left, round the far edge, to the page side on the
    // right, for tabs at the top and at the bottom alike. DrawShapedTab splits the outline by
    // index and relies on this order and on the six points of the two 3-D shapes. The page side is
    // left open, so no line is drawn between tab and page there.
    const int h = r.Height();
    std::vector<POINT> pts;
    if (flat) {
        // Both sides slope inward by half the height. A top tab from (0,0) to (100,20) has s = 10
        // and gives (0,20), (10,0), (90,0), (100,20).
        const int s = h / 2;
        if (top) pts = {{r.left, r.bottom}, {r.left + s, r.top}, {r.right - s, r.top}, {r.right, r.bottom}};
        else pts = {{r.left, r.top}, {r.left + s, r.bottom - 1}, {r.right - s, r.bottom - 1}, {r.right, r.top}};
    } else if (oneNote) {
        // The left side is one long slope, about as wide as the tab is high, and the right side is
        // upright with a cut corner. For a rectangle from (0,0) to (100,20) the points are (0,20),
        // (18,2), (22,0), (97,0), (99,2), (99,20).
        if (top) pts = {{r.left, r.bottom}, {r.left + h - 2, r.top + 2}, {r.left + h + 2, r.top}, {r.right - 3, r.top},
                        {r.right - 1, r.top + 2}, {r.right - 1, r.bottom}};
        else pts = {{r.left, r.top}, {r.left + h - 2, r.bottom - 3}, {r.left + h + 2, r.bottom - 1},
                    {r.right - 3, r.bottom - 1}, {r.right - 1, r.bottom - 3}, {r.right - 1, r.top}};
    } else {
        // Upright sides with both far corners cut by two pixels. The right side uses r.right - 1
        // because a CRect's right edge lies one pixel outside the tab.
        if (top) pts = {{r.left, r.bottom}, {r.left, r.top + 2}, {r.left + 2, r.top}, {r.right - 3, r.top},
                        {r.right - 1, r.top + 2}, {r.right - 1, r.bottom}};
        else pts = {{r.left, r.top}, {r.left, r.bottom - 3}, {r.left + 2, r.bottom - 1}, {r.right - 3, r.bottom - 1},
                    {r.right - 1, r.bottom - 3}, {r.right - 1, r.top}};
    }
    return pts;
}

// Draws the points from index from up to, but not including, to. An empty range or one past the
// end draws nothing.
void Polyline(HDC hDC, const std::vector<POINT>& pts, size_t from, size_t to, COLORREF clr) {
    if (to <= from || to > pts.size()) return;
    HPEN hPen = ::CreatePen(PS_SOLID, 1, clr);
    // The old pen has to go back into the DC before DeleteObject, since GDI does not delete a pen
    // that is still selected.
    HGDIOBJ hOld = ::SelectObject(hDC, hPen);
    ::Polyline(hDC, pts.data() + from, static_cast<int>(to - from));
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hPen);
}

// One tab in its style's shape: filled through the theme's OnFillTab
// inside the outline, the outline lit on the left and far edge and dark
// on the right (flat tabs: one line), then its icon and label.
void DrawShapedTab(CKivPVisualManager* pTheme, CDC* pDC, CRect rectTab, int iTab, BOOL bIsActive,
                   const CKivPBaseTabWnd* pTabWnd, COLORREF clrFace, COLORREF clrLit, COLORREF clrDark,
                   COLORREF clrFlatLine) {
    // A tab window that is not a CKivPTabWnd leaves pTab null and gets the plain 3-D shape.
    const auto* pTab = dynamic_cast<const CKivPTabWnd*>(pTabWnd);
    const bool flat = pTab != nullptr && pTab->IsFlatTab();
    const bool oneNote = pTab != nullptr && pTab->IsOneNoteStyle();
    const bool top = pTabWnd->GetLocation() == CKivPBaseTabWnd::LOCATION_TOP;

    // Inactive 3-D tabs stand back from the page by two pixels; the active
    // one reaches over the page's frame, so that tab and page are one.
    CRect rect = rectTab;
    if (!flat && !bIsActive) {
        if (top) rect.top += 2;
        else rect.bottom -= 2;
    }
    // OnPaint draws the page's frame border + 1 pixels outside the page area, so the active tab
    // has to grow by the same amount to cover it. Change one and the other must follow.
    const int nJoin = pTabWnd->GetTabBorderSize() + 1;
    if (!flat && bIsActive) {
        if (top) rect.bottom += nJoin;
        else rect.top -= nJoin;
    }
    // The tab's own colour wins, and (COLORREF)-1 means it has none. An active flat tab then takes
    // the tabs' background, so that it blends with the line OnPaint draws along its page side;
    // other tabs take the face colour passed in.
    COLORREF clrFill = pTabWnd->GetTabColor(iTab);
    if (clrFill == (COLORREF)-1) clrFill = (flat && bIsActive) ? pTabWnd->GetTabAreaColor() : clrFace;

    const std::vector<POINT> pts = TabOutline(rect, top, flat, oneNote);
    HDC hDC = pDC->GetSafeHdc();
    // The region gives the fill its shape: OnFillTab just paints the bounding box and the clip
    // cuts it to the outline, so an override need not know the tab's style.
    HRGN hRgn = ::CreatePolygonRgn(pts.data(), static_cast<int>(pts.size()), WINDING);
    if (hRgn != nullptr) {
        // RGN_AND narrows the clip OnPaint has set for the strip instead of replacing it, so a tab
        // scrolled partly out still ends at the strip's edge. RestoreDC brings that clip back
        // before the outline is drawn. If the region could not be made, the tab has no fill but
        // still gets its outline and label.
        const int nSaved = ::SaveDC(hDC);
        ::ExtSelectClipRgn(hDC, hRgn, RGN_AND);
        CBrush brush;
        brush.CreateSolidBrush(clrFill);
        CRect rectFill;
        ::GetRgnBox(hRgn, &rectFill);
        pTheme->OnFillTab(pDC, rectFill, &brush, iTab, bIsActive, pTabWnd);
        ::RestoreDC(hDC, nSaved);
        ::DeleteObject(hRgn);
    }
    if (flat) {
        Polyline(hDC, pts, 0, pts.size(), clrFlatLine);
    } else {
        // Light on the left and the far edge, dark on the right.
        const size_t n = pts.size();
        // With six points this takes indexes 0 to 3: the left side, its corner and the far edge.
        // The next call takes 3 to 5, the right corner and side, and shares point 3 so that the
        // two lines meet.
        Polyline(hDC, pts, 0, n - 2, clrLit);
        Polyline(hDC, pts, n - 3, n, clrDark);
        // On tabs at the bottom the far edge faces down and belongs in shadow, so indexes 2 to 4
        // are drawn again in the dark colour over the lit line. This call has to come after the
        // lit one.
        if (!top) Polyline(hDC, pts, 2, n - 1, clrDark);
    }
    COLORREF clrText = pTabWnd->GetTabTextColor(iTab);
    if (clrText == (COLORREF)-1)
        clrText = (flat && bIsActive) ? pTabWnd->GetActiveTabTextColor() : KivGlobalData().buttonTextColor;
    // The label is placed without the part that reaches over the page's frame, or it would sit too
    // near the page. The two-pixel setback of inactive tabs stays: in a top tab 20 pixels high the
    // active label centres on row 10, an inactive one on row 11.
    CRect rectContent = rect;
    if (!flat && bIsActive) {
        if (top) rectContent.bottom -= nJoin;
        else rectContent.top += nJoin;
    }
    pTheme->OnDrawTabContent(pDC, rectContent, iTab, bIsActive, pTabWnd, clrText);
}

}  // namespace

// The two brushes handed out belong to the global system data, so a caller must not delete them.
// clrBlack and clrDarkShadow get the same colour here.
void CKivPVisualManager::GetTabFrameColors(const CKivPBaseTabWnd*, COLORREF& clrDark, COLORREF& clrBlack,
                                           COLORREF& clrHighlight, COLORREF& clrFace, COLORREF& clrDarkShadow,
                                           COLORREF& clrLight, CBrush*& pbrFace, CBrush*& pbrBlack) {
    CKivPSystemData& g = KivGlobalData();
    clrDark = g.buttonShadowColor;
    clrBlack = g.buttonDarkShadowColor;
    clrHighlight = g.buttonHighlightColor;
    clrFace = g.barFaceColor;
    clrDarkShadow = g.buttonDarkShadowColor;
    clrLight = g.buttonLightColor;
    pbrFace = &g.barFaceBrush;
    pbrBlack = &g.darkShadowBrush;
}

// FALSE tells the tab window's OnPaint that nothing was painted, and it then calls
// OnEraseTabsFrame for the whole client area.
BOOL CKivPVisualManager::OnFillTabsBackground(CDC*, CRect, const CKivPBaseTabWnd*) {
    // The classic look keeps the bar face under every tab window.
    return FALSE;
}

void CKivPVisualManager::OnEraseTabsFrame(CDC* pDC, CRect rect, const CKivPBaseTabWnd*) {
    ::FillRect(pDC->GetSafeHdc(), &rect, KivGlobalData().barFaceBrush);
}

void CKivPVisualManager::OnEraseTabsArea(CDC* pDC, CRect rect, const CKivPBaseTabWnd* pTabWnd) {
    ::FillRect(pDC->GetSafeHdc(), &rect, KivGlobalData().barFaceBrush);
    // Coloured tabs: the strip takes the active tab's colour.
    if (pTabWnd != nullptr && pTabWnd->IsAutoColor()) {
        // An active tab without a colour of its own leaves the bar face just painted.
        const COLORREF clr = pTabWnd->GetTabColor(pTabWnd->GetActiveTab());
        if (clr != (COLORREF)-1) pDC->FillSolidRect(&rect, clr);
    }
}

void CKivPVisualManager::OnDrawTabsFrame(CDC* pDC, CRect rect, const CKivPBaseTabWnd* pTabWnd) {
    const CKivPSystemData& g = KivGlobalData();
    const auto* pTab = dynamic_cast<const CKivPTabWnd*>(pTabWnd);
    // Draw3dRect takes the top-left colour first. Flat windows get dark over light, a sunken
    // single line; the others get light over dark in two nested lines, which looks raised.
    if (pTab != nullptr && pTab->IsFlatTab()) {
        pDC->Draw3dRect(&rect, g.buttonDarkShadowColor, g.buttonHighlightColor);
    } else {
        pDC->Draw3dRect(&rect, g.buttonHighlightColor, g.buttonDarkShadowColor);
        rect.DeflateRect(1, 1);
        pDC->Draw3dRect(&rect, g.buttonLightColor, g.buttonShadowColor);
    }
}

// The shape comes from the clip region DrawShapedTab has set. A null brush paints nothing here,
// whereas the XP override falls back to the tab's colour.
void CKivPVisualManager::OnFillTab(CDC* pDC, CRect rectFill, CBrush* pbrFill, int, BOOL, const CKivPBaseTabWnd*) {
    if (pbrFill != nullptr) ::FillRect(pDC->GetSafeHdc(), &rectFill, static_cast<HBRUSH>(pbrFill->GetSafeHandle()));
}

void CKivPVisualManager::OnDrawTab(CDC* pDC, CRect rectTab, int iTab, BOOL bIsActive, const CKivPBaseTabWnd* pTabWnd) {
    if (pTabWnd == nullptr || rectTab.IsRectEmpty()) return;
    COLORREF clrDark, clrBlack, clrHighlight, clrFace, clrDarkShadow, clrLight;
    CBrush *pbrFace, *pbrBlack;
    GetTabFrameColors(pTabWnd, clrDark, clrBlack, clrHighlight, clrFace, clrDarkShadow, clrLight, pbrFace, pbrBlack);
    // Passing this lets a derived theme's OnFillTab and OnDrawTabContent take part in drawing the
    // shape.
    DrawShapedTab(this, pDC, rectTab, iTab, bIsActive, pTabWnd, clrFace, clrHighlight, clrDarkShadow, clrBlack);
}

// Lays out icon and label from left to right, moving rect.left past each part. The font is the one
// the caller has selected into the DC, so text is measured and drawn in whatever OnPaint chose for
// this tab.
void CKivPVisualManager::OnDrawTabContent(CDC* pDC, CRect rectTab, int iTab, BOOL bIsActive,
                                          const CKivPBaseTabWnd* pTabWnd, COLORREF clrText) {
    const CKivPTabInfo* pInfo = pTabWnd != nullptr ? pTabWnd->GetTabInfo(iTab) : nullptr;
    if (pInfo == nullptr) return;
    const auto* pTab = dynamic_cast<const CKivPTabWnd*>(pTabWnd);
    CRect rect = rectTab;
    // A flat tab's sides slope by half the height in all, so at mid-height, where the text sits,
    // they have come in by a quarter: 5 pixels each side for a tab 20 high. A OneNote tab slopes
    // on the left alone, over about its full height.
    if (pTab != nullptr && pTab->IsFlatTab()) rect.DeflateRect(rect.Height() / 4, 0);
    else if (pTab != nullptr && pTab->IsOneNoteStyle()) rect.left += rect.Height() + CKivPBaseTabWnd::TAB_TEXT_MARGIN / 2;
    rect.left += CKivPBaseTabWnd::TAB_TEXT_MARGIN;
    HDC hDC = pDC->GetSafeHdc();

    const CSize sizeImage = pTabWnd->GetImageSize();
    // An icon handle takes precedence over an index into the image list; (UINT)-1 means no index.
    if (pInfo->m_hIcon != nullptr || pInfo->m_uiIcon != (UINT)-1) {
        const int y = rect.top + (rect.Height() - sizeImage.cy) / 2;
        if (pInfo->m_hIcon != nullptr) {
            ::DrawIconEx(hDC, rect.left, y, pInfo->m_hIcon, sizeImage.cx, sizeImage.cy, 0, nullptr, DI_NORMAL);
        } else if (CImageList* pImages = pTabWnd->GetImageList(); pImages != nullptr) {
            ::ImageList_Draw(pImages->GetSafeHandle(), static_cast<int>(pInfo->m_uiIcon), hDC, rect.left, y,
                             ILD_TRANSPARENT);
        }
        // The room is taken even when there is no image list to draw from, so the label's position
        // depends on the tab and not on the list.
        rect.left += sizeImage.cx + CKivPBaseTabWnd::TAB_TEXT_MARGIN / 2;
    }
    CString label;
    pTabWnd->GetTabLabel(iTab, label);
    // In a narrow tab the margins and icon can push rect.left up to or past rect.right; the label
    // is then left out.
    if (label.IsEmpty() || rect.IsRectEmpty()) return;
    const UINT uiFormat =
        DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | (pTabWnd->IsDrawNoPrefix() ? DT_NOPREFIX : 0);
    ::SetBkMode(hDC, TRANSPARENT);
    // DrawState picks the disabled colours itself, so clrText is not used on this path. It has no
    // vertical centring either, hence the measured text height.
    if (pInfo->m_pWnd != nullptr && ::IsWindow(pInfo->m_pWnd->GetSafeHwnd()) && !pInfo->m_pWnd->IsWindowEnabled()) {
        // A page that is switched off shows an embossed label.
        const CSize size = pDC->GetTextExtent(label);
        ::DrawStateA(hDC, nullptr, nullptr, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(label)), 0, rect.left,
                     rect.top + (rect.Height() - size.cy) / 2, rect.Width(), size.cy, DST_TEXT | DSS_DISABLED);
        return;
    }
    const COLORREF clrOld = ::SetTextColor(hDC, clrText);
    ::DrawTextA(hDC, label, -1, &rect, uiFormat);
    ::SetTextColor(hDC, clrOld);
}

void CKivPVisualManager::OnEraseTabsButton(CDC* pDC, CRect rect, CWnd*, CKivPBaseTabWnd*) {
    ::FillRect(pDC->GetSafeHdc(), &rect, KivGlobalData().buttonFaceBrush);
}

// ---- The flat look: the active tab stands out in the bar face with a lit
// left and far edge and a dark right one; the others lie flat on the
// strip, each closed by a short line at its right.

void CKivPVisualManagerXP::OnFillTab(CDC* pDC, CRect rectFill, CBrush* pbrFill, int iTab, BOOL,
                                     const CKivPBaseTabWnd* pTabWnd) {
    // A valid brush wins, as when DrawShapedTab calls. OnDrawTab below passes null for its plain
    // tabs, and these get the tab's own colour or the bar face.
    if (pbrFill != nullptr && pbrFill->GetSafeHandle() != nullptr) {
        ::FillRect(pDC->GetSafeHdc(), &rectFill, static_cast<HBRUSH>(pbrFill->GetSafeHandle()));
        return;
    }
    const COLORREF clr = pTabWnd != nullptr ? pTabWnd->GetTabColor(iTab) : (COLORREF)-1;
    pDC->FillSolidRect(&rectFill, clr != (COLORREF)-1 ? clr : barFaceColor);
}

void CKivPVisualManagerXP::OnDrawTab(CDC* pDC, CRect rectTab, int iTab, BOOL bIsActive,
                                     const CKivPBaseTabWnd* pTabWnd) {
    if (pTabWnd == nullptr || rectTab.IsRectEmpty()) return;
    const CKivPSystemData& g = KivGlobalData();
    const auto* pTab = dynamic_cast<const CKivPTabWnd*>(pTabWnd);
    // Flat, OneNote and unknown tab windows need a sloped or cut outline, so they go through the
    // shared shape code. The rest of the method draws rectangles.
    if (pTab == nullptr || pTab->IsFlatTab() || pTab->IsOneNoteStyle()) {
        DrawShapedTab(this, pDC, rectTab, iTab, bIsActive, pTabWnd, barFaceColor, g.buttonHighlightColor,
                      g.buttonDarkShadowColor, shadowColor);
        return;
    }
    const bool top = pTabWnd->GetLocation() == CKivPBaseTabWnd::LOCATION_TOP;
    CRect rect = rectTab;
    const COLORREF clrOwn = pTabWnd->GetTabColor(iTab);
    if (bIsActive) {
        // Over the page's frame, so that tab and page are one.
        const int nJoin = pTabWnd->GetTabBorderSize() + 1;
        if (top) rect.bottom += nJoin;
        else rect.top -= nJoin;
        OnFillTab(pDC, rect, nullptr, iTab, TRUE, pTabWnd);
        // The far edge is the row away from the page: the first row of a top tab, the last row of
        // a bottom tab, since rect.bottom lies one past it.
        const int yFar = top ? rect.top : rect.bottom - 1;
        pDC->FillSolidRect(rect.left, rect.top, 1, rect.Height(), g.buttonHighlightColor);
        // One pixel short, so that the corner belongs to the right line. At the bottom this edge
        // faces down and is drawn dark.
        pDC->FillSolidRect(rect.left, yFar, rect.Width() - 1, 1, top ? g.buttonHighlightColor : g.buttonDarkShadowColor);
        pDC->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), g.buttonDarkShadowColor);
        // Undone before the label is drawn, so that active and inactive labels share one height.
        if (top) rect.bottom -= nJoin;
        else rect.top += nJoin;
    } else {
        // Without a colour of its own an inactive tab is not filled, and the strip's background
        // shows through.
        if (clrOwn != (COLORREF)-1) OnFillTab(pDC, rect, nullptr, iTab, FALSE, pTabWnd);
        // The separator stops three pixels short at both ends: a tab 20 high gets a line of 14.
        // The max keeps the height from going negative in tabs lower than 6 pixels.
        pDC->FillSolidRect(rect.right - 1, rect.top + 3, 1, std::max(0, rect.Height() - 6), shadowColor);
    }
    COLORREF clrText = pTabWnd->GetTabTextColor(iTab);
    if (clrText == (COLORREF)-1) clrText = g.buttonTextColor;
    OnDrawTabContent(pDC, rect, iTab, bIsActive, pTabWnd, clrText);
}

void CKivPVisualManagerXP::OnDrawTabsFrame(CDC* pDC, CRect rect, const CKivPBaseTabWnd* pTabWnd) {
    const COLORREF clr = pTabWnd != nullptr && pTabWnd->IsAutoColor() ? KivGlobalData().buttonDarkShadowColor
                                                                      : shadowColor;
    // The same colour on all four sides makes a flat line. The second ring, in the bar face
    // colour, paints over whatever lay between that line and the page.
    pDC->Draw3dRect(&rect, clr, clr);
    rect.DeflateRect(1, 1);
    pDC->Draw3dRect(&rect, barFaceColor, barFaceColor);
}

// ---- The 2003 look: tabs in their shape, filled with a gradient of their
// colour and outlined in the scheme's border tone.

void CKivPVisualManager2003::OnDrawTab(CDC* pDC, CRect rectTab, int iTab, BOOL bIsActive,
                                       const CKivPBaseTabWnd* pTabWnd) {
    if (pTabWnd == nullptr || rectTab.IsRectEmpty()) return;
    // Without gradients the whole tab is left to the XP look, so shape and colours change
    // together.
    if (!Gradients()) {
        CKivPVisualManagerXP::OnDrawTab(pDC, rectTab, iTab, bIsActive, pTabWnd);
        return;
    }
    // Lit, dark and flat lines all get the border tone, so the outline is one even line with no
    // light or shadow side.
    DrawShapedTab(this, pDC, rectTab, iTab, bIsActive, pTabWnd, tones.faceTone, tones.borderTone, tones.borderTone,
                  tones.borderTone);
}

void CKivPVisualManager2003::OnEraseTabsFrame(CDC* pDC, CRect rect, const CKivPBaseTabWnd* pTabWnd) {
    // This test matches the drawing above for windows without gradients; coloured tabs also keep
    // the inherited background in place of the window tone.
    if (!Gradients() || (pTabWnd != nullptr && pTabWnd->IsAutoColor())) {
        CKivPVisualManagerXP::OnEraseTabsFrame(pDC, rect, pTabWnd);
        return;
    }
    pDC->FillSolidRect(&rect, tones.windowTone);
}

BOOL CKivPVisualManager2003::OnFillTabsBackground(CDC* pDC, CRect rect, const CKivPBaseTabWnd* pTabWnd) {
    // Calls the root theme directly, past the XP class. Its FALSE makes OnPaint go on to
    // OnEraseTabsFrame above, which picks the background.
    return CKivPVisualManager::OnFillTabsBackground(pDC, rect, pTabWnd);
}
