// The outlook-style tab group of the workspace panes. Closing the group's
// active tab removes a simulation's own tree for good (the main frame is
// told, and its bar manager destroys the bar); any other pane is only
// taken out of the group and hidden.
#pragma once

#include "KivPOutlookBar.h"

class CGUIOutlookBar : public CKivPOutlookBar {
    DECLARE_DYNCREATE(CGUIOutlookBar)
public:
    CGUIOutlookBar();

    void OnPressCloseButton() override;

protected:
    DECLARE_MESSAGE_MAP()
};
