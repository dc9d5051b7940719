/*
 * Builds the two-page sheet around one run and shows it modally in EditRun, which returns true
 * only when the sheet ends with OK. Both pages are created by the constructor and deleted by the
 * destructor, and both hold the same run pointer, so the run must outlive the sheet.
 * InstallAsRunEditor registers EditRun as the hook of the run class.
 */
#include "SimInitPSht.h"

#include "SheetText.h"
#include "SimInitPPg1.h"
#include "SimInitPPg2.h"
#include "SimRun.h"
#include "runsheet_ids.h"

IMPLEMENT_DYNAMIC(CSimInitPSht, CKivPPropertySheet)

CSimInitPSht::CSimInitPSht(CSimRun* pRun, int nLook, UINT iSelectPage, UINT nIconsID, int nIconWidth,
                           CWnd* pParentWnd)
    : CKivPPropertySheet(IDS_SIMINIT_CONNECTION, pParentWnd, iSelectPage) {
    SetLook(static_cast<PropSheetLook>(nLook), 100);
    if (nLook == PropSheetLook_OneNoteTabs) m_wndTab.EnableAutoColor(TRUE);
    if (nIconsID != 0) SetIconsList(nIconsID, nIconWidth, RGB(255, 0, 255));
    m_pPage1 = new CSimInitPPg1(pRun);
    m_pPage2 = new CSimInitPPg2(pRun);
    // The flag is read when the window is created, so it has to be set before DoModal.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    AddPage(m_pPage1);
    AddPage(m_pPage2);
}

CSimInitPSht::~CSimInitPSht() {
    // The window goes before its pages do.
    if (m_hWnd != nullptr) DestroyWindow();
    delete m_pPage1;
    delete m_pPage2;
}

BOOL CSimInitPSht::OnInitDialog() {
    if (CWnd* pOK = GetDlgItem(IDOK)) pOK->SetWindowText(ZorSheetString(IDS_SIMINIT_RUN));
    return CKivPPropertySheet::OnInitDialog();
}

bool CSimInitPSht::EditRun(CSimRun* pRun) {
    CSimInitPSht sheet(pRun, 0, 0, 0, 0, nullptr);
    return sheet.DoModal() == IDOK;
}

void CSimInitPSht::InstallAsRunEditor() { CSimRun::SetEditRunSettingsHook(&CSimInitPSht::EditRun); }
