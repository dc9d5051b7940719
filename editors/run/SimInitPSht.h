// The run sheet: where and how a simulation runs, on two pages (connection,
// files and paths) that edit its run. Its OK button reads "Ejecutar" and it
// has no Apply button; the run starts only when it ends with OK.
#pragma once

#include "KivPPropertySheet.h"

class CSimInitPPg1;
class CSimInitPPg2;
class CSimRun;

class CSimInitPSht : public CKivPPropertySheet {
    DECLARE_DYNAMIC(CSimInitPSht)
public:
    CSimInitPSht(CSimRun* pRun, int nLook = 0, UINT iSelectPage = 0, UINT nIconsID = 0, int nIconWidth = 16,
                 CWnd* pParentWnd = nullptr);
    ~CSimInitPSht() override;

    BOOL OnInitDialog() override;

    // Makes this sheet what a run shows before it starts (the model's
    // CSimRun::EditRunSettings): look 0, first page, no icons, no parent.
    static void InstallAsRunEditor();
    static bool EditRun(CSimRun* pRun);

    CSimInitPPg1* m_pPage1;
    CSimInitPPg2* m_pPage2;
};
