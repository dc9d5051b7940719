// The frame side of docking until frames hold a dock manager: creates a
// frame's dock bars, finds the dock bar of an edge, and docks a control bar
// into one. A frame lays its dock bars out like any control bar (they
// answer WM_SIZEPARENT), so a plain CFrameWnd can host them.
#pragma once

#include "afxwin.h"

class CKivPDockBar;
class CKivPControlBar;

// Creates the dock bars of the edges in dwDockStyle (CBRS_ALIGN_* bits)
// that the frame does not have yet. FALSE when one could not be created.
BOOL KivPEnableFrameDocking(CFrameWnd* pFrame, DWORD dwDockStyle);
// The frame's dock bar of one edge (CBRS_ALIGN_TOP, ...), or NULL.
CKivPDockBar* KivPGetDockBar(CWnd* pFrame, DWORD dwAlignment);
// The dock bar (of those enabled for the bar) whose edge strip holds the
// screen point, within the sensitivity; NULL when none.
CKivPDockBar* KivPDockBarFromPoint(CWnd* pFrame, CPoint ptScreen, int nSensitivity, DWORD dwEnabled);
// Docks the bar at the frame's edge: at lpRect (screen coordinates) when
// given, else in a new row. FALSE when the frame has no dock bar there or
// the bar may not dock to that edge.
BOOL KivPDockControlBar(CFrameWnd* pFrame, CKivPControlBar* pBar, DWORD dwAlignment, LPCRECT lpRect = nullptr);
