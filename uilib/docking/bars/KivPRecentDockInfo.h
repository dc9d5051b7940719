// Where a control bar was last docked and floated: kept while the bar
// moves, saved in the registry with the bar, and used to put it back (a
// double click, or a restored layout).
#pragma once

#include <vector>

#include "afxwin.h"
#include "KivPBarStyles.h"
#include "KivPContainerParts.h"

class CKivPDockBar;
class CKivPDockBarRow;

// A docking pane's place in a group of panes: the group docked at a side of
// the frame (its slider) or the group floating in a frame of several panes.
// The two places are kept apart: a pane that goes from one to the other and
// back finds each where it left it.
struct KivPRecentGroupPlace {
    // The group's window: its slider (docked) or its floating frame.
    HWND hGroup = nullptr;
    // The node of the group's tree that held the pane, its side, share and
    // rectangle there. The pane holds a reference on the node (so that the
    // node stays for it) while the group's tree still holds the node.
    RecentDockPosition pos;
    // The other panes of the group when the pane left it, in the group's
    // order (handles: a pane destroyed meanwhile is not touched).
    std::vector<HWND> siblings;
    // A pane it lay beside, and on which side of that pane it lay.
    HWND hNeighbour = nullptr;
    DWORD dwSide = 0;
};

class CKivPRecentDockInfo {
public:
    CRect m_rectRecentFloatingRect;   // screen coordinates
    CRect m_rectRecentDocked;         // the dock bar's client coordinates
    CRect m_rectRecentInMiniFrame;    // where the bar sat inside its mini frame
    CPoint m_ptRecentCursorOffset;    // the mini frame's grab point, written by the mini frame
    DWORD m_dwRecentAlignmentToFrame = CBRS_ALIGN_TOP;
    int m_nRecentRowIndex = 0;
    CKivPDockBar* m_pRecentDockBar = nullptr;
    CKivPDockBarRow* m_pRecentDockBarRow = nullptr;

    // A docking pane's places in its groups (the pane keeps the node
    // references of both).
    KivPRecentGroupPlace m_docked;
    KivPRecentGroupPlace m_floating;
    KivPRecentGroupPlace& Half(bool bDocked) { return bDocked ? m_docked : m_floating; }
    const KivPRecentGroupPlace& Half(bool bDocked) const { return bDocked ? m_docked : m_floating; }
};
