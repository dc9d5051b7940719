// Docking for a plain frame (one that does not hold a dock manager of its
// own, as the library's frames do): KivPEnableFrameDocking gives the frame
// a dock manager, kept by a hidden layout anchor child that runs the dock
// manager's layout pass from the frame's RecalcLayout (it answers
// WM_SIZEPARENT after the frame's other bars) and deletes the manager with
// the frame. The other functions forward to the frame's dock manager.
#pragma once

#include "afxwin.h"

class CKivPDockBar;
class CKivPControlBar;
class CKivPDockManager;

// Creates the dock bars of the edges in dwDockStyle (CBRS_ALIGN_* bits)
// that the frame does not have yet. FALSE when one could not be created.
BOOL KivPEnableFrameDocking(CFrameWnd* pFrame, DWORD dwDockStyle);
// The frame's dock manager, made for it when it has none (NULL without a
// frame window).
CKivPDockManager* KivPAttachDockManager(CFrameWnd* pFrame);
// The frame's dock bar of one edge (CBRS_ALIGN_TOP, ...), or NULL.
CKivPDockBar* KivPGetDockBar(CWnd* pFrame, DWORD dwAlignment);
// The dock bar (of those enabled for the bar) whose edge strip holds the
// screen point, within the sensitivity; NULL when none.
CKivPDockBar* KivPDockBarFromPoint(CWnd* pFrame, CPoint ptScreen, int nSensitivity, DWORD dwEnabled);
// Docks the bar at the frame's edge: at lpRect (screen coordinates) when
// given, else in a new row. FALSE when the frame has no dock bar there or
// the bar may not dock to that edge.
BOOL KivPDockControlBar(CFrameWnd* pFrame, CKivPControlBar* pBar, DWORD dwAlignment, LPCRECT lpRect = nullptr);
