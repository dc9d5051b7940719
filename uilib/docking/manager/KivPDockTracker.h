// The drop source of a drag that moves or copies a bar's button: it shows
// its own cursors for a move, a copy and a place where nothing can be
// dropped. The cursors come from the program's resources, else from the
// system's drag and drop cursors.
#pragma once

#include "afxole.h"

class CKivPDockTracker : public COleDropSource {
public:
    CKivPDockTracker() = default;
    ~CKivPDockTracker() override;

    BOOL OnBeginDrag(CWnd* pWnd) override;
    // Sets the cursor of the effect (copy, move, else no-drop); S_OK once
    // it is shown, the default cursors when it has none.
    SCODE GiveFeedback(DROPEFFECT dropEffect) override;
    SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState) override;

    // Loads the three cursors unless they are loaded.
    void LoadCursors();

    // The program's cursor resources of the three states.
    static const UINT kNoDropCursorID = 16133;
    static const UINT kMoveCursorID = 16146;
    static const UINT kCopyCursorID = 16004;

    // Shared cursors (freed with their module, never destroyed here).
    HCURSOR m_hcurDelete = nullptr;  // no drop
    HCURSOR m_hcurMove = nullptr;
    HCURSOR m_hcurCopy = nullptr;
    BOOL m_bDragBegun = FALSE;
    BOOL m_bEscapePressed = FALSE;
};
