// The drop source of button drags (with the move, copy and no-drop cursors of
// the dock tracker): it records whether the drag really began
// (the mouse left the drag threshold), whether it ended cancelled, whether
// it left a bar, and whether the bar it came from took the drop itself, so
// that this bar does not remove the button a second time.
#pragma once

#include "KivPDockTracker.h"

class CKivPToolBar;

class CKivPToolbarDropSource : public CKivPDockTracker {
public:
    // Before each drag from pSource (NULL: from the customisation sheet).
    void Reset(CKivPToolBar* pSource);

    SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState) override;
    BOOL OnBeginDrag(CWnd* pWnd) override;

    CKivPToolBar* m_pSourceBar = nullptr;
    BOOL m_bDragBegan = FALSE;
    BOOL m_bCancelled = FALSE;
    BOOL m_bLeftBar = FALSE;
    BOOL m_bDroppedOnSource = FALSE;
};

// The library's one drop source.
CKivPToolbarDropSource& KivPToolbarDropSource();
