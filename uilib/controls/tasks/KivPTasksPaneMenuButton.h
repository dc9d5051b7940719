// The navigation tool bar's button that drops the tasks pane's pages menu.
// Its text is the current page's caption; the chosen entry goes to the pane.
#pragma once

#include "KivPToolbarMenuButton.h"

class CKivPTasksPane;

class CTasksPaneMenuButton : public CKivPToolbarMenuButton {
    DECLARE_SERIAL(CTasksPaneMenuButton)
public:
    CTasksPaneMenuButton() {}
    explicit CTasksPaneMenuButton(CKivPTasksPane* pPane, LPCTSTR lpszText);

    // A copy of the pane's pages menu (the caller owns it).
    HMENU CreateMenu() const override;
    // A pop-up whose chosen entry is sent to the pane.
    CKivPPopupMenu* CreatePopupMenu() override;
    BOOL IsEmptyMenuAllowed() const override { return FALSE; }

    CKivPTasksPane* m_pPane = nullptr;
};
