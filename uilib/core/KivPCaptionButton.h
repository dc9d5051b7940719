// A caption button of docking bars and mini frames (close, pin, roll-up,
// menu): what the drawing theme reads of it and its size.
#pragma once

#include "afxwin.h"

class CKivPCaptionButton {
public:
    explicit CKivPCaptionButton(UINT nHit = 0) : m_nHit(nHit) {}
    virtual ~CKivPCaptionButton() {}

    UINT GetHit() const { return m_nHit; }
    // The size of every caption button: the menu glyph size plus twice the
    // margin, plus the current theme's extra border.
    static CSize GetSize();
    // In window coordinates of its bar; a hidden button has no size.
    CRect GetRect() const;

    UINT m_nHit;
    BOOL m_bPushed = FALSE;
    BOOL m_bFocused = FALSE;  // hot
    BOOL m_bHidden = FALSE;
    BOOL m_bEnabled = TRUE;
    COLORREF m_clrForeground = (COLORREF)-1;
    BOOL m_bLeftAlign = FALSE;
    CPoint m_ptOrg;

    static int m_nButtonMargin;

    // Hit codes of the buttons.
    static const UINT HitCloseDocking = 19;
    static const UINT HitCloseMiniFrame = 20;
    static const UINT HitPin = 9;
};
