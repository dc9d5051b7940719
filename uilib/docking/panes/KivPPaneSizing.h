// How big a docking pane is when it leaves its side to float and when it
// comes back to a side of the frame. A pane torn off a wide edge must not
// float as wide as the frame (its caption and close button off the
// screen), and a floating frame dropped at a side must not dock as wide as
// it floated (covering the documents).
#pragma once

#include "KivPGeometry.h"

// The smallest floating frame and the smallest docked extent a pane is
// given; a pane's own minimum may still be larger.
constexpr int KIVP_MIN_FLOAT_CX = 120;
constexpr int KIVP_MIN_FLOAT_CY = 80;
constexpr int KIVP_MIN_DOCKED_EXTENT = 24;

// The size a pane floats at when it never floated: its docked size, but no
// more than a third of the work area each way (a pane docked along a whole
// edge floats as a handy frame, not as wide as the screen).
KivPSz KivPDefaultFloatSize(KivPSz docked, const KivPRc& work);

// Shrinks the rectangle to the work area's size where it is larger, then
// moves it wholly onto the work area: every edge of a floating frame, its
// caption buttons among them, stays on the screen.
void KivPFitRectInWorkArea(KivPRc* pRect, const KivPRc& work);

// The extent (width at the left or right, height at the top or bottom) of
// a pane docked at a side of the frame: its last extent at that side, else
// a quarter of the frame; never so much that the documents' area would keep
// less than a third of the frame. nFrame is the room between the frame's
// edges, nFree what the documents have now.
int KivPDockedExtent(int nRecent, int nFrame, int nFree);
