// Parts the looks draw alike: the halves of a spin control and the glyph
// of a caption button.
#pragma once

#include "KivPCaptionButton.h"
#include "KivPMenuImages.h"
#include "afxgeom.h"

// The glyph a caption button shows: the one given, or (-1) the one its hit
// code implies (close, pin by state, back and forward, the menu arrow,
// expanding by orientation).
inline int KivPCaptionGlyph(const CKivPCaptionButton* pButton, int nImageID, BOOL bHorz, BOOL bMaximized) {
    if (nImageID != -1) return nImageID;
    switch (pButton->GetHit()) {
    case CKivPCaptionButton::HitCloseDocking:
    case CKivPCaptionButton::HitCloseMiniFrame: return CKivPMenuImages::IdClose;
    case CKivPCaptionButton::HitPin: return bMaximized ? CKivPMenuImages::IdPinVert : CKivPMenuImages::IdPinHorz;
    case CKivPCaptionButton::HitBack: return CKivPMenuImages::IdArowLeft;
    case CKivPCaptionButton::HitForward: return CKivPMenuImages::IdArowRight;
    case CKivPCaptionButton::HitMenu: return CKivPMenuImages::IdArowDown;
    default: return bHorz ? CKivPMenuImages::IdArowDown : CKivPMenuImages::IdArowRight;
    }
}

// The two halves of a spin control: left and right when it lies
// horizontally, else top and bottom, with their arrow glyphs.
struct KivPSpinParts {
    CRect halves[2];
    int glyphs[2];
};

inline KivPSpinParts KivPSplitSpin(const CRect& rectSpin, BOOL bHorz) {
    KivPSpinParts parts{{rectSpin, rectSpin}, {}};
    if (bHorz) {
        parts.halves[0].right = rectSpin.left + rectSpin.Width() / 2;
        parts.halves[1].left = parts.halves[0].right;
        parts.glyphs[0] = CKivPMenuImages::IdArowLeft;
        parts.glyphs[1] = CKivPMenuImages::IdArowRight;
    } else {
        parts.halves[0].bottom = rectSpin.top + rectSpin.Height() / 2;
        parts.halves[1].top = parts.halves[0].bottom;
        parts.glyphs[0] = CKivPMenuImages::IdArowUp;
        parts.glyphs[1] = CKivPMenuImages::IdArowDown;
    }
    return parts;
}
