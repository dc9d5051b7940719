// The caption band shared by floating frames and docking panes: where the
// caption buttons go (right-aligned ones from the right end leftwards,
// left-aligned ones from the left end), the text area between them, and
// the band drawn through the theme with its text and buttons.
#pragma once

#include <vector>

#include "afxwin.h"

#include "KivPCaptionButton.h"

// Lays the visible buttons out in rectCaption (owner window coordinates),
// nGap pixels apart, centred across the band less nYOffset.
void KivPArrangeCaptionButtons(const std::vector<CKivPCaptionButton*>& buttons, const CRect& rectCaption, int nGap,
                               int nYOffset = 0);
// The part of the band between the last left-aligned and the first
// right-aligned visible button.
CRect KivPCaptionTextRect(const CRect& rectCaption, const std::vector<CKivPCaptionButton*>& buttons);
// Fills the band (active or not) through the theme, writes the text in the
// regular font (single line, centred across, ellipsis) and draws the
// buttons in the theme's caption text colour (unless bDrawButtons is
// FALSE: the owner draws them). A floating frame's band (bMiniFrame) is
// filled as the theme fills those. Answers the text colour.
COLORREF KivPDrawCaptionBand(CDC* pDC, CWnd* pOwner, const CRect& rectCaption, BOOL bActive, const CString& strText,
                             const std::vector<CKivPCaptionButton*>& buttons, BOOL bPinned = FALSE,
                             BOOL bMiniFrame = FALSE, BOOL bDrawButtons = TRUE);
// The button of a list under a point (owner window coordinates), visible
// ones only; NULL when none.
CKivPCaptionButton* KivPCaptionButtonAt(const std::vector<CKivPCaptionButton*>& buttons, CPoint ptWindow);

// ---- Tracking: a window keeps its hot and pressed buttons by hit code (0:
// none) and redraws a button through the callback.
using KivPRedrawCaptionButton = void (*)(CWnd* pOwner, CKivPCaptionButton* pButton);
CKivPCaptionButton* KivPFindCaptionButton(const std::vector<CKivPCaptionButton*>& buttons, UINT nHit);
void KivPDeleteCaptionButtons(std::vector<CKivPCaptionButton*>& buttons);
// Makes the enabled button under ptWindow the hot one, redrawing the old
// and the new one; FALSE when the hot button stays the same.
BOOL KivPTrackCaptionButtons(const std::vector<CKivPCaptionButton*>& buttons, CPoint ptWindow, UINT& nHot,
                             CWnd* pOwner, KivPRedrawCaptionButton pfnRedraw);
// Pushes a button and makes it the pressed one.
void KivPPressCaptionButton(CKivPCaptionButton* pButton, UINT& nPressed, CWnd* pOwner,
                            KivPRedrawCaptionButton pfnRedraw);
// Releases the pressed and the hot button, redrawing them; FALSE when
// neither was set.
BOOL KivPStopCaptionButtons(const std::vector<CKivPCaptionButton*>& buttons, UINT& nHot, UINT& nPressed,
                            CWnd* pOwner, KivPRedrawCaptionButton pfnRedraw);
