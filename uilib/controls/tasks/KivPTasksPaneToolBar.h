// The tasks pane's navigation tool bar (Back, Forward, Home, the pages
// menu and Close), shown above the groups where the pane is hosted by
// another bar. Its buttons' commands go to the pane.
#pragma once

#include "KivPToolBar.h"

class CKivPTasksPane;

class CTasksPaneToolBar : public CKivPToolBar {
    DECLARE_SERIAL(CTasksPaneToolBar)
public:
    CTasksPaneToolBar() { m_bNoCustomization = TRUE; }

    // The buttons in their order, images made or loaded on first use.
    void UpdateButtons(CKivPTasksPane* pPane, LPCTSTR lpszBack, LPCTSTR lpszForward, LPCTSTR lpszHome,
                       LPCTSTR lpszPage, LPCTSTR lpszClose);
    // The menu button's text: "Tasks Pane" until the pane names its page.
    void SetPageCaption(LPCTSTR lpszCaption);
    CKivPTasksPane* GetPane() const;

    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    BOOL OnSendCommand(const CKivPToolbarButton* pButton) override;
    BOOL OnUserToolTip(CKivPToolbarButton* pButton, CString& strTTText) const override;
    // Never floats or docks elsewhere: it is part of the pane.
    BOOL CanFloat() const override { return FALSE; }
    // Its buttons are the pane's own, made with it: no stored state
    // replaces them (the workspace saves and loads every tool bar of the
    // frame).
    BOOL SaveState(LPCTSTR = nullptr, int = -1, UINT = (UINT)-1) override { return TRUE; }
    BOOL LoadState(LPCTSTR = nullptr, int = -1, UINT = (UINT)-1) override { return FALSE; }

    CString m_strOtherPanes = "Other Task Panes";

protected:
    // The four 12 by 12 images: the library's bitmap 17019, else drawn here.
    void LoadNavigationImages();
};
