// The page base of the library's property sheets: it tells its sheet when
// it becomes active (so that the navigation follows), carries its icons and
// tree item, and routes keys and clicks through a dialog companion so that
// the library's popup menus opened from a page behave as in a frame.
#pragma once

#include "afxdlgs.h"
#include "afxcmn.h"

#include "KivPDlgImpl.h"

class CKivPPropSheetCategory;

class CKivPPropertyPage : public CPropertyPage {
    DECLARE_DYNAMIC(CKivPPropertyPage)
public:
    CKivPPropertyPage();
    explicit CKivPPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    ~CKivPPropertyPage() override;

    void SetActiveMenu(CWnd* pMenu) { m_Impl.SetActiveMenu(pMenu); }

    BOOL OnSetActive() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CKivPPropSheetCategory* m_pCategory = nullptr;
    int m_nIcon = -1;
    int m_nSelIconNum = -1;
    HTREEITEM m_hTreeNode = nullptr;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CKivPDlgImpl m_Impl;
};
