// The docking pane in which a page torn off an outlook bar floats. It holds
// the page as its wrapped window and behaves as the page would:
// - dropped over an outlook bar (Ctrl not held), it hands the page to that
//   bar, which shows it as its last, active page, and goes;
// - a double click on its floating frame hands the page back to the bar it
//   came from;
// - a docking pane dropped onto its floating frame forms a new outlook bar
//   there (the tabbed-bar class it records), this pane the first page, the
//   dropped one the next; further panes dropped there join that bar.
#pragma once

#include "KivPDockingCBWrapper.h"

class CKivPOutlookBar;
class CKivPOutlookBarPane;
class CKivPOutlookWnd;

class CKivPOutlookBarDockingPane : public CKivPDockingCBWrapper {
    DECLARE_SERIAL(CKivPOutlookBarDockingPane)
public:
    CKivPOutlookBarDockingPane();
    ~CKivPOutlookBarDockingPane() override;

    // Made around the page of tab iTab of an outlook window, in that tab's
    // place (so that it floats as a tab torn off): the pane takes the tab's
    // label as caption, the page's control id, and the floating and sizing
    // styles of the outlook bar. The tab itself stays; the caller removes
    // it. Answers nullptr when the tab holds no page or the window fails.
    static CKivPOutlookBarDockingPane* WrapPage(CKivPOutlookWnd* pTabWnd, int iTab);

    CKivPOutlookBarPane* GetPage() const;

    // Hands the page to pBar (its last, active page) and goes; FALSE (and
    // nothing changes) without a bar or a page.
    BOOL HandPageTo(CKivPOutlookBar* pBar);

    // ---- The docking pane's operations
    // A docking bar, or a bar inside one, may be dropped onto the page.
    BOOL CanAcceptBar(const CKivPBaseControlBar* pBar) const override;
    BOOL GathersDroppedPanes() const override;
    CKivPBaseTabbedBar* FormFloatingGroup() override;
    // The end of a move of its floating frame: over an outlook bar the page
    // goes there; anywhere else the pane floats on (no frame edge takes a
    // page).
    CKivPBaseControlBar* MoveByMouse(BOOL& bDocked) override;
    // Back where the page came from: its outlook bar.
    BOOL DockToRecentPos() override;
    BOOL Dock(CKivPDockBar* pDockBar, LPCRECT lpRect, int nDockMethod) override;
};
