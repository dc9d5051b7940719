/*
 * Sizes, places and paints one caption button, with every measure and pixel taken from the shared
 * visual manager, so a theme change alters layout and hit area together.
 */
#include "KivPCaptionButton.h"

#include "KivPMenuImages.h"
#include "KivPVisualManager.h"

int CKivPCaptionButton::m_nButtonMargin = 2;

// With the default margin of 2, each dimension is the glyph's plus 4, plus the theme's extra.
CSize CKivPCaptionButton::GetSize() {
    CSize extra;
    CKivPVisualManager::GetInstance()->GetCaptionButtonExtraBorder(extra);
    const CSize glyph = CKivPMenuImages::Size();
    return CSize(glyph.cx + 2 * m_nButtonMargin + extra.cx, glyph.cy + 2 * m_nButtonMargin + extra.cy);
}

CRect CKivPCaptionButton::GetRect() const {
    // Calls GetSize afresh, so nothing cached can go stale.
    const CSize size = m_bHidden ? CSize(0, 0) : GetSize();
    return CRect(m_ptOrg, size);
}

void CKivPCaptionButton::OnDraw(CDC* pDC, BOOL bActive, BOOL bHorz, BOOL bMaximized, BOOL bDisabled) {
    if (m_bHidden) return;
    CKivPVisualManager::GetInstance()->OnDrawCaptionButton(pDC, this, bActive, bHorz, bMaximized,
                                                           bDisabled || !m_bEnabled);
}
