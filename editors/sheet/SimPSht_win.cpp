#include "SimPSht.h"

#include "SimRun.h"
#include "SimSheetRules.h"
#include "Simulation.h"
#include "simsheet_ids.h"

IMPLEMENT_DYNAMIC(CSimPSht, CKivPPropertySheet)

BEGIN_MESSAGE_MAP(CSimPSht, CKivPPropertySheet)
    ON_MESSAGE(WM_PAGE_ACTIVATE, OnPageActivate)
    ON_MESSAGE(WM_PAGE_ADDATOM, OnPageAddAtom)
END_MESSAGE_MAP()

namespace {
// The sheet's Apply button.
constexpr UINT kSimSheetApplyNow = 0x3021;
}  // namespace

CSimPSht::CSimPSht(CSimulation* pSim, int nLook, UINT iSelectPage, UINT nIDCaption, UINT nIconsBitmap,
                   int nIconWidth, CWnd* pParentWnd)
    : CKivPPropertySheet(SimLoadString(nIDCaption), pParentWnd, iSelectPage),
      m_bReadOnly(pSim != nullptr && pSim->m_pRun != nullptr && pSim->m_pRun->m_nState == CSimRun::stateRunning),
      m_pSim(pSim) {
    const PropSheetLook look = SimPrefOneNoteTabs() ? static_cast<PropSheetLook>(nLook) : PropSheetLook_Tabs;
    SetLook(look, 100);
    if (look == PropSheetLook_OneNoteTabs && SimPrefAutocolor()) GetTab().EnableAutoColor(TRUE);
    if (nIconsBitmap != 0) SetIconsList(nIconsBitmap, nIconWidth, RGB(255, 0, 255));

    m_Pages = {&m_Page1, &m_Page2, &m_Page3, &m_Page4, &m_Page5, &m_Page6, &m_Page7, &m_Page8, &m_Page9};
    m_ElementPages = {&m_Page3, &m_Page4, &m_Page6};
    m_pImplantsPage = &m_Page4;
    for (CSimPPgX* pPage : m_Pages) {
        pPage->m_pSim = pSim;
        pPage->m_pSheet = this;
        AddPage(pPage);
    }
    m_Page2.m_ChangedListeners.Add(new CSimElementCallback(this, &CSimPSht::OnElementRemoved));
    m_Page2.m_RemoveListeners.Add(new CSimElementCallback(this, &CSimPSht::CanRemoveElement));
}

CSimPSht::~CSimPSht() {
    m_Page2.m_ChangedListeners.Remove(this, &CSimPSht::OnElementRemoved);
    m_Page2.m_RemoveListeners.Remove(this, &CSimPSht::CanRemoveElement);
}

INT_PTR CSimPSht::DoModal() {
    // Pages store into the simulation as they are left; the snapshot takes
    // that back when the sheet is cancelled.
    if (!m_bReadOnly && m_pSim != nullptr) m_Snapshot.Take(*m_pSim);
    INT_PTR nResult = CKivPPropertySheet::DoModal();
    if (nResult != IDOK && !m_bReadOnly && m_pSim != nullptr) m_Snapshot.Restore(*m_pSim);
    if (nResult == IDOK && !m_bReadOnly && m_pSim != nullptr) {
        // Kept as the user left it, but the engine cannot use it: say so
        // rather than run without it unnoticed.
        if (const int nPotential = SimFirstOneElementPotential(*m_pSim)) {
            CString strText;
            strText.Format(SimLoadString(IDS_MSG_POTENTIAL_ONE_ELEMENT,
                                         "El potencial específico %i tiene un solo elemento definido: no se usará en "
                                         "la simulación"),
                           nPotential);
            AfxMessageBox(strText, MB_ICONINFORMATION);
        }
    }
    return nResult;
}

BOOL CSimPSht::OnInitDialog() {
    BOOL bResult = CKivPPropertySheet::OnInitDialog();
    if (m_bReadOnly) {
        CWnd* pCancel = GetDlgItem(IDCANCEL);
        CWnd* pOK = GetDlgItem(IDOK);
        if (pOK != nullptr) {
            pOK->ModifyStyle(BS_DEFPUSHBUTTON, BS_PUSHBUTTON);
            pOK->ShowWindow(SW_HIDE);
        }
        if (CWnd* pApply = GetDlgItem(kSimSheetApplyNow)) pApply->ShowWindow(SW_HIDE);
        if (pCancel != nullptr) {
            pCancel->ModifyStyle(BS_PUSHBUTTON, BS_DEFPUSHBUTTON);
            SendMessage(DM_SETDEFID, IDCANCEL);
            CString strText = SimLoadString(IDS_FILE_CLOSE_PROMPT, "Cierra el documento activo\nCerrar");
            int nBreak = strText.Find('\n');
            pCancel->SetWindowText(nBreak >= 0 ? strText.Mid(nBreak + 1) : strText);
        }
    }
    return bResult;
}

BOOL CSimPSht::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDOK && HIWORD(wParam) == 0 && lParam != 0 && !CanClose()) return TRUE;
    return CKivPPropertySheet::OnCommand(wParam, lParam);
}

bool CSimPSht::CanClose() {
    if (m_pSim == nullptr) return true;
    // A run that started meanwhile: OK closes as Cancel does.
    if (m_pSim->m_pRun != nullptr && m_pSim->m_pRun->m_nState == CSimRun::stateRunning) {
        PostMessage(WM_COMMAND, IDCANCEL, 0);
        return false;
    }
    // A shown implants page checks its sub-implants itself when it is left.
    if (m_pImplantsPage == nullptr || m_pImplantsPage->GetSafeHwnd() != nullptr) return true;
    if (SimFirstIncompleteSubImplant(*m_pSim) < 0) return true;
    // Show the implants page and let its own check name the fault. A page
    // that refuses to be left has named its own fault already: one message
    // at a time.
    if (!SetActivePage(m_pImplantsPage)) return false;
    PostMessage(WM_COMMAND, kSimSheetApplyNow, reinterpret_cast<LPARAM>(m_pImplantsPage->GetSafeHwnd()));
    return false;
}

int CSimPSht::OnElementRemoved(int nElement) {
    for (CSimPPgX* pPage : m_ElementPages) {
        // A page without a window renumbers the simulation itself, which a
        // read-only sheet must not touch.
        if (m_bReadOnly && pPage->GetSafeHwnd() == nullptr) continue;
        pPage->OnElementRemoved(nElement);
    }
    return 1;
}

int CSimPSht::CanRemoveElement(int nElement) {
    for (CSimPPgX* pPage : m_ElementPages) {
        if (pPage->IsElementFree(nElement)) continue;
        if (pPage->GetSafeHwnd() == nullptr) {
            // Show the page (its grid is filled then) so that it names the
            // row that refers to the element.
            SetActivePage(pPage);
            pPage->IsElementFree(nElement);
        }
        return 2;
    }
    return 1;
}

LRESULT CSimPSht::OnPageActivate(WPARAM wParam, LPARAM) {
    CPropertyPage* pPage = reinterpret_cast<CPropertyPage*>(wParam);
    // The page being left asks for itself while it refuses to go: it is
    // the active page still.
    if (pPage != nullptr && GetActivePage() != pPage) SetActivePage(pPage);
    return 1;
}

LRESULT CSimPSht::OnPageAddAtom(WPARAM wParam, LPARAM) {
    const char* pszSymbol = reinterpret_cast<const char*>(wParam);
    if (pszSymbol != nullptr) m_Page2.AddElementBySymbol(CString(pszSymbol));
    return 0;
}
