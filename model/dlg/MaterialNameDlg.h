// Asks for the name of a material being added (ask mode), or only lists the
// materials (list mode); in both the user may delete his own materials.
#pragma once

#include "afxdlgs.h"
#include "afxstdctrl.h"

#include "HScrollListBox.h"

class CMaterialsCatalog;

class CMaterialNameDlg : public CDialog {
    DECLARE_DYNAMIC(CMaterialNameDlg)
public:
    // Ask mode: pszName holds at least 51 characters and is edited in place.
    CMaterialNameDlg(LPTSTR pszName, CMaterialsCatalog* pCatalog, CWnd* pParent = nullptr);
    // List mode.
    explicit CMaterialNameDlg(CMaterialsCatalog* pCatalog, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

    LPTSTR m_pszName = nullptr;
    CEdit m_Edit;
    CHScrollListBox m_List;
    CMaterialsCatalog* m_pCatalog;
    bool m_bAskName;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void SetupControls();
    void FillList();
    afx_msg void OnDeleteMaterial();
    DECLARE_MESSAGE_MAP()
};

// Lets the catalogue ask for names and show its list through the dialog.
void ZorInstallMaterialDialogs();
