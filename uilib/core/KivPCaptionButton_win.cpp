/*
 * Measures caption buttons and places them from m_ptOrg. With the 9 x 9 glyph, a margin of 3 and
 * no extra border, one is 15 x 15.
 */
#include "KivPCaptionButton.h"

#include "KivPMenuImages.h"
#include "KivPVisualManager.h"

int CKivPCaptionButton::m_nButtonMargin = 3;

CSize CKivPCaptionButton::GetSize() {
    CSize extra;
    CKivPVisualManager::GetInstance()->GetCaptionButtonExtraBorder(extra);
    const CSize glyph = CKivPMenuImages::Size();
    return CSize(glyph.cx + 2 * m_nButtonMargin + extra.cx, glyph.cy + 2 * m_nButtonMargin + extra.cy);
}

CRect CKivPCaptionButton::GetRect() const {
    const CSize size = m_bHidden ? CSize(0, 0) : GetSize();
    return CRect(m_ptOrg, size);
}
