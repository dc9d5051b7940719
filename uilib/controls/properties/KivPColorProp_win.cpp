/*
 * Keeps a colour row's value, text, swatch and palette pop-up in step. m_Color and the VT_I4 value
 * hold the same number, and SetColor writes both before it repaints the row and refreshes an open
 * editor. A click on the button creates the pop-up and ties it to the list, and a second click
 * closes it. m_pPopup is the row's link to an open pop-up, which the destructor closes through
 * ClosePopup.
 */
#include "KivPColorProp.h"

#include "KivPColorBar.h"
#include "KivPPropList.h"
#include "KivPSystemData.h"
#include "KivPVisualManager.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CKivPColorProp, CKivPProp)

CKivPColorProp::CKivPColorProp(const CString& strName, COLORREF color, LPCTSTR lpszDescr, DWORD_PTR dwData)
    : CKivPProp(strName, KivPLongValue(static_cast<LONG>(color)), lpszDescr, dwData), m_Color(color) {
    m_dwFlags = KIVP_PROP_HAS_BUTTON;
    // Set with the button flag: the colour is picked from the palette, not typed.
    m_bAllowEdit = FALSE;
    CKivPColorBar::InitColorsFromPalette(m_Colors, nullptr);
}

CKivPColorProp::~CKivPColorProp() { ClosePopup(); }

void CKivPColorProp::ClosePopup() {
    CColorPopup* pPopup = m_pPopup;
    // Cleared before the close message is sent, so code running during the close finds no pop-up.
    m_pPopup = nullptr;
    if (pPopup == nullptr || !::IsWindow(pPopup->GetSafeHwnd())) return;
    // The pop-up goes without calling back into a row or list that may be
    // on its way out.
    pPopup->GetColorBar().SetPropList(nullptr);
    pPopup->SendMessage(WM_CLOSE);
}

void CKivPColorProp::EnableAutomaticButton(LPCTSTR lpszLabel, COLORREF colorAutomatic, BOOL bEnable) {
    // An empty label means the button is off; OnClickButton then passes null in its place.
    m_strAutoColor = bEnable && lpszLabel != nullptr ? lpszLabel : "";
    m_ColorAutomatic = colorAutomatic;
}

void CKivPColorProp::EnableOtherButton(LPCTSTR lpszLabel, BOOL bEnable) {
    m_strOtherColor = bEnable && lpszLabel != nullptr ? lpszLabel : "";
}

void CKivPColorProp::SetColor(COLORREF color) {
    m_Color = color;
    m_varValue.vt = VT_I4;
    m_varValue.lVal = static_cast<LONG>(color);
    CKivPPropList* pList = GetListWnd();
    // The row is repainted only when its list has a window and the row has a rectangle.
    if (pList != nullptr && pList->GetSafeHwnd() != nullptr && !m_Rect.IsEmpty()) {
        CRect rect(m_Rect.left, m_Rect.top + 1, m_Rect.right, m_Rect.bottom - 1);
        pList->InvalidateRect(rect);
        pList->UpdateWindow();
    }
    SetEditorText(FormatProperty());
}

CString CKivPColorProp::FormatProperty() {
    // White is 0x00FFFFFF, so the all-ones automatic value never collides with an RGB colour.
    if (m_Color == (COLORREF)-1) return m_strAutoColor;
    CString str;
    str.Format("%d, %d, %d", GetRValue(m_Color), GetGValue(m_Color), GetBValue(m_Color));
    return str;
}

BOOL CKivPColorProp::TextToValue(const CString& strText) { return strText == FormatProperty(); }

CRect CKivPColorProp::SwatchRect(const CRect& rectValue) const {
    // A value rectangle 20 high gives a 14-pixel square, 4 pixels from the left and 3 from the
    // top.
    const int nSize = rectValue.Height() - 6;
    const int x = rectValue.left + 4, y = rectValue.top + (rectValue.Height() - nSize) / 2;
    return CRect(x, y, x + nSize, y + nSize);
}

void CKivPColorProp::OnDrawValue(CDC* pDC, CRect rect) {
    const CRect rectSwatch = SwatchRect(rect);
    const COLORREF color = m_Color == (COLORREF)-1 ? m_ColorAutomatic : m_Color;
    // A disabled row, or an automatic colour that is itself -1, shows just the frame.
    if (color != (COLORREF)-1 && m_bEnabled) pDC->FillSolidRect(rectSwatch, color);
    const COLORREF clrFrame = m_bEnabled ? KivGlobalData().windowTextColor : KivGlobalData().grayTextColor;
    pDC->Draw3dRect(rectSwatch, clrFrame, clrFrame);
    CRect rectText = rect;
    rectText.left = rectSwatch.right;  // the base leaves 4 pixels more
    CKivPProp::OnDrawValue(pDC, rectText);
}

void CKivPColorProp::OnDrawButton(CDC* pDC, CRect rectButton) {
    // A palette drops down from it, as a list drops from a combo box.
    DrawButtonThroughLook(pDC, rectButton, TRUE);
}

CWnd* CKivPColorProp::CreateInPlaceEdit(CRect rectEdit, BOOL& bDefaultFormat) {
    // The swatch stays in sight beside the open editor.
    CKivPPropList* pList = GetListWnd();
    if (pList != nullptr) {
        CRect rectValue(pList->GetColumnDividerX() + 1, m_Rect.top, m_Rect.right, m_Rect.bottom);
        // The editor starts 4 pixels right of the swatch, or further right if the caller asked for
        // that.
        rectEdit.left = std::max(rectEdit.left, SwatchRect(rectValue).right + 4);
    }
    return CKivPProp::CreateInPlaceEdit(rectEdit, bDefaultFormat);
}

void CKivPColorProp::OnClickButton(CPoint) {
    CKivPPropList* pList = GetListWnd();
    if (pList == nullptr || !m_bEnabled) return;
    if (m_pPopup != nullptr) {
        ClosePopup();
        // ClosePopup has cut the pop-up's tie to the list, so the list is told separately.
        pList->CloseColorPopup();
        return;
    }
    // The button stays down while the pop-up is open; here it is released only if Create fails.
    m_bButtonIsDown = TRUE;
    Redraw();
    CList<COLORREF, COLORREF> lstNoDocColors;
    auto* pPopup = new CColorPopup(m_Colors, m_Color, m_strAutoColor.IsEmpty() ? nullptr : (LPCTSTR)m_strAutoColor,
                                   m_strOtherColor.IsEmpty() ? nullptr : (LPCTSTR)m_strOtherColor, nullptr,
                                   lstNoDocColors, m_nColumns, 0, 0, m_ColorAutomatic, 0);
    pPopup->GetColorBar().SetPropList(pList);
    // Under the value part, at the divider.
    CPoint pt(pList->GetColumnDividerX(), m_Rect.bottom);
    // The pop-up is placed in screen coordinates, while the row's rectangle is in the list's.
    pList->ClientToScreen(&pt);
    m_pPopup = pPopup;
    if (!pPopup->Create(pList, pt.x, pt.y, nullptr, FALSE, TRUE)) {
        // A pop-up without its window is ours to delete; with one, the
        // window goes by the message it posted and takes the object along.
        if (pPopup->GetSafeHwnd() == nullptr) delete pPopup;
        m_pPopup = nullptr;
        m_bButtonIsDown = FALSE;
        Redraw();
    }
}
