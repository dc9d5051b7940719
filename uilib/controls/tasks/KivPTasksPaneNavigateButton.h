// A button of the tasks pane's navigation tool bar: its image tells its
// role (0 Back, 1 Forward, 2 Home, 3 Close) and its text is its tip.
#pragma once

#include "KivPToolbarButton.h"

class CTasksPaneNavigateButton : public CKivPToolbarButton {
    DECLARE_SERIAL(CTasksPaneNavigateButton)
public:
    enum { ImageBack = 0, ImageForward = 1, ImageHome = 2, ImageClose = 3 };

    CTasksPaneNavigateButton() {}
    CTasksPaneNavigateButton(UINT uiID, int iImage, LPCTSTR lpszText) : CKivPToolbarButton(uiID, iImage, lpszText) {
        m_bText = FALSE;
        m_bImage = TRUE;
        m_bLocked = TRUE;
    }
};
