// The one docking pane that stands in for a dragged pane while an outline
// drag shows where it would join a tabbed bar: the drag frame inserts it
// as the tabbed bar's last tab (labelled as the dragged pane), hidden, and
// takes it out again when the drag leaves the target or ends.
#pragma once

#include "KivPDockingControlBar.h"

class CKivPBaseTabbedBar;

class CKivPStaticDockingBar : public CKivPDockingControlBar {
    DECLARE_DYNAMIC(CKivPStaticDockingBar)
public:
    CKivPStaticDockingBar();
    ~CKivPStaticDockingBar() override;

    // The program's one instance.
    static CKivPStaticDockingBar& Instance();

    // Inserts the stand-in as the last tab of pTarget's tab window with
    // the label given; the index of that tab, -1 when it could not be made.
    int InsertInto(CKivPBaseTabbedBar* pTarget, LPCTSTR lpszLabel);
    // Takes the tab at iTab (the stand-in's) out of pTarget's tab window,
    // with the dock manager's layout switched off meanwhile.
    void RemoveFrom(CKivPBaseTabbedBar* pTarget, int iTab);
};
