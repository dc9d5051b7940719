/*
 * Computes a button's size by starting from the bar's default and adjusting it step by step.
 * Hidden buttons and separators return early and leave m_sizeText untouched. For the rest, the
 * image step may collapse the length along the bar before the text step adds to it, so their order
 * matters.
 */
#include "KivPButtonMetrics.h"

#include <algorithm>

#include "KivPButtonText.h"

KivPSz KivPCalcButtonSize(CKivPToolbarButton& b, KivPTextMeasure& measure, KivPSz sizeDefault, BOOL bHorz,
                          KivPSz sizeExtraBorder, BOOL bWrapText) {
    if (!b.m_bVisible)
        return {};
    KivPSz size = sizeDefault;
    if (b.IsSeparator()) {
        const int nWidth = b.m_iImage > 0 ? b.m_iImage : KIVP_SEPARATOR_WIDTH;
        if (bHorz)
            size.cx = nWidth;
        else
            size.cy = KIVP_SEPARATOR_WIDTH;
        return size;
    }
    if (!b.m_bImage || b.GetImage() < 0) {
        if (bHorz)
            size.cx = b.m_bExtraSize ? sizeExtraBorder.cx : 0;
        else
            size.cy = b.m_bExtraSize ? sizeExtraBorder.cy : 0;
    }
    b.m_sizeText = {};
    if (b.m_strText.IsEmpty())
        return size;
    if (b.m_bTextBelow && bHorz) {
        // With a default of 23 x 22 and text measuring 40 x 13, m_sizeText becomes 46 x 13 and the
        // button 58 x 36.
        KivPSz rc = measure.CalcRect(b.m_strText, sizeDefault.cx * 3, sizeDefault.cy, bWrapText != FALSE);
        b.m_sizeText = {rc.cx + 6, rc.cy};
        size.cx = std::max(size.cx, b.m_sizeText.cx) + 12;
        size.cy = size.cy + b.m_sizeText.cy + 1;
    } else if (b.m_bText) {
        const int nLength = measure.Extent(KivPDisplayText(b.m_strText)).cx + 9;
        if (bHorz)
            size.cx += nLength;
        else
            size.cy += nLength;
    }
    return size;
}
