// Text below a button's image: broken into lines while the class-wide wrap
// switch is on, kept on one line while it is off.
#include "uiharness.h"

#include "KivPSystemData.h"
#include "KivPToolbarButton.h"

UI_TEST(ButtonTextBelowWrapsOnlyWhileTheSwitchIsOn) {
    CKivPToolbarButton button(28751, 0, "Abrir el archivo de la simulacion grande");
    button.m_bText = TRUE;
    button.m_bImage = TRUE;
    button.m_bTextBelow = TRUE;
    CClientDC dc(nullptr);
    CFont* pOldFont = dc.SelectObject(&KivGlobalData().regularFont);
    const CSize sizeDefault(23, 22);
    const BOOL bWas = CKivPToolbarButton::WrapText();
    UI_CHECK(bWas, "the switch starts on");
    const CSize sizeWrapped = button.OnCalculateSize(&dc, sizeDefault, TRUE);
    CKivPToolbarButton::WrapText() = FALSE;
    const CSize sizeOneLine = button.OnCalculateSize(&dc, sizeDefault, TRUE);
    CKivPToolbarButton::WrapText() = bWas;
    dc.SelectObject(pOldFont);
    // Three default widths hold some words per line: wrapped, the text is
    // taller and no wider than the line it would make.
    UI_CHECK(sizeWrapped.cy > sizeOneLine.cy && sizeWrapped.cx < sizeOneLine.cx,
             "wrapped %ldx%ld, one line %ldx%ld", sizeWrapped.cx, sizeWrapped.cy, sizeOneLine.cx, sizeOneLine.cy);
}
