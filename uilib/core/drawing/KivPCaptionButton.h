// A caption button of docking bars, mini frames and the tasks pane (close,
// pin, roll-up, back, forward, menu). Not a window: its owner keeps it in a
// list, lays it out (m_ptOrg), hit-tests it by its hit code, tracks its hot
// and pressed states and asks it to draw itself through the theme.
#pragma once

#include "afxwin.h"

class CKivPCaptionButton : public CObject {
public:
    CKivPCaptionButton() : m_nHit(0), m_bLeftAlign(FALSE) {}
    explicit CKivPCaptionButton(UINT nHit, BOOL bLeftAlign = FALSE) : m_nHit(nHit), m_bLeftAlign(bLeftAlign) {}
    ~CKivPCaptionButton() override {}

    UINT GetHit() const { return m_nHit; }
    // The size of every caption button: the menu glyph size plus twice the
    // margin, plus the current theme's extra border.
    static CSize GetSize();
    // In window coordinates of its owner; a hidden button has no size.
    CRect GetRect() const;
    // Draws through the theme (nothing when hidden). bMaximized is FALSE
    // for a pinned pin button. A disabled button draws disabled whatever
    // the owner passes.
    virtual void OnDraw(CDC* pDC, BOOL bActive, BOOL bHorz = TRUE, BOOL bMaximized = TRUE, BOOL bDisabled = FALSE);

    BOOL m_bPushed = FALSE;
    BOOL m_bFocused = FALSE;  // hot
    BOOL m_bHidden = FALSE;   // not drawn, not hit, no room in the layout
    BOOL m_bEnabled = TRUE;
    COLORREF m_clrForeground = (COLORREF)-1;  // -1: the theme's
    UINT m_nHit;
    BOOL m_bLeftAlign;  // laid out from the caption's left end
    CPoint m_ptOrg;     // top-left, relative to the owner's window origin

    static int m_nButtonMargin;

    // Hit codes of the buttons (the Win32 hit-test codes where one fits).
    static const UINT HitMinimize = 8;          // the second pin ("Auto Hide")
    static const UINT HitPin = 9;               // pin of docking bars, roll-up of mini frames
    static const UINT HitCloseDocking = 19;     // close of a docking bar's caption
    static const UINT HitCloseMiniFrame = 20;   // close of a mini frame (HTCLOSE)
    static const UINT HitBack = 23;
    static const UINT HitForward = 24;
    static const UINT HitMenu = 25;
};
