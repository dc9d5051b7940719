// The floating frame of a page torn off an outlook bar. A page docks into
// no dock bar of the frame: released over an outlook bar, the frame hands
// its page to that bar, which shows it as its last, active page. A docking
// pane dropped onto the floating page makes a new outlook bar of the page
// and the pane, floating in the page's place in a frame of several panes;
// further panes dropped there join it.
#pragma once

#include "KivPMiniFrameWnd.h"

class CKivPOutlookBar;

// Serialisable as every floating frame: a saved docking layout keeps the
// frames that float by their class.
class CKivPOutlookPageFrame : public CKivPMiniFrameWnd {
    DECLARE_SERIAL(CKivPOutlookPageFrame)
public:
    CKivPOutlookPageFrame();
    ~CKivPOutlookPageFrame() override;

    // The move ended: over an outlook bar (Ctrl not held) the page goes
    // there and the empty frame goes (TRUE); elsewhere the frame stays.
    BOOL OnMoveEnd() override;
    // The new outlook bar the page forms with a pane dropped onto it.
    CKivPBaseTabbedBar* GroupForDroppedPane(CKivPDockingControlBar* pPane, CPoint ptScreen) override;

protected:
    CKivPOutlookBar* MakeOutlookBarOfPage();
};
