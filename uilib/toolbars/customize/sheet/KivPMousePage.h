// The "Mouse" page of the customisation sheet: the views the application
// registered with the mouse manager, and for the chosen one either no
// double-click action or the command a double click in it runs.
#pragma once

#include "afxcmn.h"
#include "afxdlgs.h"
#include "afxgdi.h"
#include "afxstdctrl.h"

class CKivPToolbarCustomize;

class CKivPMousePage : public CPropertyPage {
    DECLARE_DYNAMIC(CKivPMousePage)
public:
    CKivPMousePage();
    void SetOwnerSheet(CKivPToolbarCustomize* pSheet) { m_pOwnerSheet = pSheet; }

    CListCtrl& Views() { return m_wndListOfViews; }
    CListBox& Commands() { return m_wndListOfCommands; }
    int GetCurrentView() const { return m_iCurrViewId; }
    const CString& GetDescription() const { return m_strCommandDescription; }
    // Makes a view the current one (what a selection in the list does).
    void SelectView(int iItem);

    BOOL OnInitDialog() override;

    afx_msg void OnNoDblClick();
    afx_msg void OnUseDblClick();
    afx_msg void OnSelchangeListOfCommands();

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    CKivPToolbarCustomize* Sheet() const;
    // The list and description usable or not; disabling clears them.
    void EnableCommands(BOOL bEnable);
    void UpdateDescription(UINT uiCmd);
    DECLARE_MESSAGE_MAP()

    int m_iCurrViewId = -1;
    CImageList m_ViewsImages;
    CListCtrl m_wndListOfViews;
    CListBox m_wndListOfCommands;
    CStatic m_wndCommandDescription;
    CString m_strCommandDescription;
    CKivPToolbarCustomize* m_pOwnerSheet = nullptr;
};
