// Where a control bar was last docked and floated: kept while the bar
// moves, saved in the registry with the bar, and used to put it back (a
// double click, or a restored layout).
#pragma once

#include "afxwin.h"
#include "KivPBarStyles.h"

class CKivPDockBar;
class CKivPDockBarRow;

class CKivPRecentDockInfo {
public:
    void Init() { *this = CKivPRecentDockInfo(); }

    CRect m_rectRecentFloatingRect;   // screen coordinates
    CRect m_rectRecentDocked;         // the dock bar's client coordinates
    CRect m_rectRecentInMiniFrame;    // where the bar sat inside its mini frame
    CPoint m_ptRecentCursorOffset;    // the mini frame's grab point, written by the mini frame
    DWORD m_dwRecentAlignmentToFrame = CBRS_ALIGN_TOP;
    int m_nRecentRowIndex = 0;
    CKivPDockBar* m_pRecentDockBar = nullptr;
    CKivPDockBarRow* m_pRecentDockBarRow = nullptr;
};
