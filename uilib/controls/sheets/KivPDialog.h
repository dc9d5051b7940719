// The library's dialog base: a popup menu opened from the dialog behaves as
// in a frame (keys go to the open menu, a click outside closes it) and the
// caption stays drawn active while the user works in one of the library's
// floating windows. The dialog companion does the work, as for the pages
// of the library's property sheets.
#pragma once

#include "afxdlgs.h"

#include "KivPDlgImpl.h"

class CKivPDialog : public CDialog {
    DECLARE_DYNAMIC(CKivPDialog)
public:
    CKivPDialog();
    explicit CKivPDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CKivPDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    ~CKivPDialog() override;

    // The popup menu now open over the dialog (NULL: none); the popup menu
    // tells it when it opens and closes.
    void SetActiveMenu(CWnd* pMenu) { m_Impl.SetActiveMenu(pMenu); }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CKivPDlgImpl m_Impl;
};
