// Painting the property list: background, column divider and grid lines,
// each row's parts through the row's own drawing, and the description area.
// Everything is drawn off screen first, so nothing flickers.
#include "KivPPropList.h"

#include "KivPMemDC.h"
#include "KivPSystemData.h"

#include <algorithm>

// Draws the whole client area in one pass: background, then rows, then the description area.
// OnDrawList walks the top-level rows and OnDrawProperty recurses into expanded ones, and the
// first row found below the list ends the walk. Rows draw their own name, value, expand box and
// button, while the list sets the clip, font and text colour around those calls and puts them
// back. Row rectangles, the list rectangle and the divider position must already be laid out, as
// painting takes them as they are.
void CKivPPropList::OnPaint() {
    CPaintDC dcPaint(this);
    CKivPMemDC memDC(dcPaint, this);
    CDC* pDC = &memDC.GetDC();

    const COLORREF clrFace = GetFaceColor();
    // Above 8 bits per pixel the shade is the face colour at 94 percent per channel, so 240
    // becomes 225. With 256 colours or fewer such a near shade may not exist, so the shadow colour
    // is used.
    m_clrGray = KivGlobalData().bitsPerPixel > 8
                    ? RGB(GetRValue(clrFace) * 94 / 100, GetGValue(clrFace) * 94 / 100, GetBValue(clrFace) * 94 / 100)
                    : GetShadowColor();

    CRect rectClient;
    GetClientRect(rectClient);
    OnFillBackground(pDC, rectClient);

    HGDIOBJ hOldFont = ::SelectObject(pDC->GetSafeHdc(), GetListFont());
    pDC->SetTextColor(KivGlobalData().windowTextColor);
    pDC->SetBkMode(TRANSPARENT);
    OnDrawList(pDC);
    if (m_bDescriptionArea) {
        CRect rectDescr(rectClient.left, m_rectList.bottom, rectClient.right, rectClient.bottom);
        rectDescr.DeflateRect(1, 1);
        // With no room left below the list the inset turns the rectangle over: bottoms of 200 and
        // 200 give top 201 and bottom 199, and nothing is drawn.
        if (rectDescr.top < rectDescr.bottom) OnDrawDescription(pDC, rectDescr);
    }
    ::SelectObject(pDC->GetSafeHdc(), hOldFont);
}

// OnPaint covers the whole client area, so a separate erase would only flash before it.
BOOL CKivPPropList::OnEraseBkgnd(CDC*) { return TRUE; }

void CKivPPropList::OnFillBackground(CDC* pDC, CRect rectClient) {
    pDC->FillRect(rectClient, &KivGlobalData().windowBrush);
}

void CKivPPropList::OnDrawList(CDC* pDC) {
    // This pen stays selected for the whole walk, because OnDrawProperty draws its grid lines with
    // whatever pen is current. It must be deselected before it goes out of scope.
    CPen pen(PS_SOLID, 1, m_bAlternateLook ? m_clrGray : GetShadowColor());
    CPen* pOldPen = pDC->SelectObject(&pen);
    // Down to the list's last pixel row: a scroll moves the divider along,
    // and a fresh paint draws it where the scroll left it.
    int x = GetColumnDividerX();
    pDC->MoveTo(x, m_rectList.top);
    pDC->LineTo(x, m_rectList.bottom);
    for (POSITION pos = m_lstProps.GetHeadPosition(); pos != nullptr;)
        if (!OnDrawProperty(pDC, m_lstProps.GetNext(pos))) break;
    OnDrawHook();
    pDC->SelectObject(pOldPen);
}

// FALSE means that a row below the list was reached and the walk should stop. A row with an empty
// rectangle draws nothing itself, but its expanded sub-items are still visited.
BOOL CKivPPropList::OnDrawProperty(CDC* pDC, CKivPProp* pProp) const {
    const KivPRc& rc = pProp->m_Rect;
    if (!rc.IsEmpty()) {
        if (rc.top >= m_rectList.bottom) return FALSE;
        // A row that ends exactly at the list's top still counts, since its grid line is drawn at
        // y = bottom, which is the list's first pixel row.
        if (rc.bottom >= m_rectList.top) {
            CRect rectRow = ToRect(rc);
            CRect rectList = ToRect(m_rectList);
            const BOOL bPlainGroup = pProp->IsPlainGroup();
            // Nothing of a row that the list's edges cut (its margin and
            // group fills included) reaches beyond the list: a scroll moves
            // only what lies inside it, and what leaked outside would stay.
            const int nSavedRow = pDC->SaveDC();
            pDC->IntersectClipRect(rectList);

            if (m_bAlternateLook) {
                // The grey margin covers the indent left of the row. It spans the full row for a
                // plain group and takes in the expand box for a value list: left 10 and row height
                // 18 give a margin up to 28.
                CRect rectMargin(rectList.left, rectRow.top, rectRow.left, rectRow.bottom);
                if (bPlainGroup)
                    rectMargin.right = rectRow.right;
                else if (pProp->IsValueList())
                    rectMargin.right = rectRow.left + m_nRowHeight;
                if (rectMargin.right > rectMargin.left) pDC->FillSolidRect(rectMargin, m_clrGray);
            }

            COLORREF clrOldText = pDC->GetTextColor();
            if (!pProp->IsEnabled()) pDC->SetTextColor(KivGlobalData().grayTextColor);

            CRect rectName = rectRow;
            if (pProp->HasValueColumn()) rectName.right = GetColumnDividerX();

            if (pProp->IsGroup()) {
                if (!m_bAlternateLook && bPlainGroup) {
                    CRect rectFill = rectName;
                    // Where rows adjoin, the top pixel row holds the grid line of the row above,
                    // so the fill starts one pixel lower.
                    rectFill.top++;
                    pDC->FillRect(rectFill, &KivGlobalData().windowBrush);
                }
                CRect rectExpand(rectRow.left, rectRow.top, rectRow.left + m_nRowHeight, rectRow.bottom);
                // Only the clip is cut to the list. The row still gets the uncut square, so a
                // half-hidden box keeps its position.
                rectExpand.IntersectRect(rectExpand, rectList);
                if (!rectExpand.IsRectEmpty()) {
                    int nSaved = pDC->SaveDC();
                    pDC->IntersectClipRect(rectExpand);
                    pProp->OnDrawExpandBox(pDC, CRect(rectRow.left, rectRow.top, rectRow.left + m_nRowHeight,
                                                      rectRow.bottom));
                    pDC->RestoreDC(nSaved);
                }
                rectName.left += m_nRowHeight;
            } else if (!pProp->HasValueColumn()) {
                CRect rectFill = rectName;
                rectFill.top++;
                pDC->FillRect(rectFill, &KivGlobalData().windowBrush);
            }

            CRect rectNameClip;
            if (rectNameClip.IntersectRect(rectName, rectList)) {
                int nSaved = pDC->SaveDC();
                pDC->IntersectClipRect(rectNameClip);
                HGDIOBJ hOldFont = nullptr;
                // The old font is put back only if the bold one was really selected; without a
                // bold font the name uses the list font.
                if (bPlainGroup && m_fontBold.GetSafeHandle() != nullptr)
                    hOldFont = ::SelectObject(pDC->GetSafeHdc(), m_fontBold.GetSafeHandle());
                pProp->OnDrawName(pDC, rectName);
                if (hOldFont != nullptr) ::SelectObject(pDC->GetSafeHdc(), hOldFont);
                pDC->RestoreDC(nSaved);
            }

            if (pProp->HasValueColumn()) {
                // A row that the list's bottom cuts is clipped there, not
                // squeezed: its value stays where the whole row puts it (the
                // name does too), so that what a scroll moves into view
                // joins what was drawn of it before.
                const CRect rectValue(GetColumnDividerX() + 1, rectRow.top, rectRow.right, rectRow.bottom);
                CRect rectValueClip = rectValue;
                rectValueClip.bottom = std::min(rectValueClip.bottom, rectList.bottom);
                if (rectValueClip.top < rectValueClip.bottom) {
                    int nSaved = pDC->SaveDC();
                    pDC->IntersectClipRect(rectValueClip);
                    pProp->OnDrawValue(pDC, rectValue);
                    // SetCurSel empties the button rectangle of the row it leaves. The button
                    // comes after the value so that it lies on top of it.
                    if (!pProp->m_rectButton.IsEmpty()) pProp->OnDrawButton(pDC, ToRect(pProp->m_rectButton));
                    pDC->RestoreDC(nSaved);
                }
            }
            if (rectRow.bottom < rectList.bottom) {
                pDC->MoveTo(rectList.left, rectRow.bottom);
                pDC->LineTo(rectList.right, rectRow.bottom);
            }
            pDC->SetTextColor(clrOldText);
            pDC->RestoreDC(nSavedRow);
        }
    }
    // Sub-items are walked even when their parent lies above the list, because they may reach into
    // view. A FALSE from any depth is passed straight up.
    if (pProp->IsExpanded())
        for (POSITION pos = pProp->m_lstSubItems.GetHeadPosition(); pos != nullptr;)
            if (!OnDrawProperty(pDC, pProp->m_lstSubItems.GetNext(pos))) return FALSE;
    return TRUE;
}

void CKivPPropList::OnDrawDescription(CDC* pDC, CRect rect) {
    pDC->FillRect(rect, &GetFaceBrush());
    CRect rectFrame = rect;
    rectFrame.top += 4;
    pDC->Draw3dRect(rectFrame, GetShadowColor(), GetShadowColor());
    // Leaving here is fine for the DC, since neither font nor text colour has been changed yet.
    if (m_pSel == nullptr) return;

    CRect rectText = rectFrame;
    rectText.DeflateRect(4, 4);
    COLORREF clrOld = pDC->SetTextColor(GetTextColor());
    HGDIOBJ hOldFont = ::SelectObject(pDC->GetSafeHdc(), m_fontBold.GetSafeHandle() != nullptr
                                                             ? m_fontBold.GetSafeHandle()
                                                             : static_cast<HGDIOBJ>(GetListFont()));
    int cyName = pDC->DrawText(m_pSel->GetName(), rectText, DT_SINGLELINE | DT_NOPREFIX);
    ::SelectObject(pDC->GetSafeHdc(), GetListFont());
    // DrawText returns the height of the name, so a 14 pixel name puts the description 16 pixels
    // below the name's top.
    rectText.top += cyName + 2;
    pDC->DrawText(m_pSel->GetDescription(), rectText, DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS);
    ::SelectObject(pDC->GetSafeHdc(), hOldFont);
    pDC->SetTextColor(clrOld);
}
