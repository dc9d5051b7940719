/*
 * Carries the grid from creation to the moment a page is left. Opening the dialog lays the grid
 * out and then fills it; leaving runs StoreProperties, whose false keeps the page active.
 * EndEditing turns text the grid refuses into a ReportInvalid call, and that false can be handed
 * straight back as the answer. Several methods test the grid's window handle first, because they
 * can be reached before the grid is created.
 */
#include "SimPPgX.h"

#include "KivPLibrary.h"
#include "SimPSht.h"
#include "SimSheetRules.h"
#include "afxdd_.h"
#include "simsheet_ids.h"

IMPLEMENT_DYNAMIC(CSimPPgX, CKivPPropertyPage)

BEGIN_MESSAGE_MAP(CSimPPgX, CKivPPropertyPage)
    ON_WM_SIZE()
    ON_REGISTERED_MESSAGE(KIVM_PROPERTYCHANGED, OnPropertyChanged)
    ON_MESSAGE(WM_PAGE_SELECTROW, OnSelectRow)
END_MESSAGE_MAP()

CSimPPgX::CSimPPgX(UINT nIDTemplate, UINT nIDCaption) : CKivPPropertyPage(nIDTemplate) {
    // The caption in the interface language, not the template's.
    m_strCaption = SimLoadString(nIDCaption);
}

CSimPPgX::~CSimPPgX() = default;

void CSimPPgX::DoDataExchange(CDataExchange* pDX) {
    CKivPPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SIMPPG_GRID, m_wndPlaceholder);
}

BOOL CSimPPgX::OnInitDialog() {
    // The base call runs the data exchange that attaches the placeholder, which LayoutGrid then
    // measures.
    CKivPPropertyPage::OnInitDialog();
    LayoutGrid();
    FillProperties();
    return TRUE;
}

void CSimPPgX::LayoutGrid() {
    CRect rect;
    m_wndPlaceholder.GetClientRect(rect);
    // The client rectangle starts at 0,0 of the placeholder, but the grid is a child of the page:
    // a 200 by 100 area placed at 7,7 becomes 7,7,207,107.
    m_wndPlaceholder.MapWindowPoints(this, rect);
    m_wndPropList.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, rect, this, static_cast<UINT>(-1));
    m_wndPropList.EnableHeaderCtrl(TRUE, SimLoadString(IDS_GRID_PROPERTIES, "Propiedades"),
                                   SimLoadString(IDS_GRID_VALUES, "Valores"));
    m_wndPropList.EnableDescriptionArea();
    m_wndPropList.SetAlternateLook();
    // Switch rows read in the interface's language too.
    m_wndPropList.SetBoolLabels(SimLoadString(IDS_GRID_TRUE, "S\xED"), SimLoadString(IDS_GRID_FALSE, "No"));
}

// A page with no sheet set counts as editable.
bool CSimPPgX::IsReadOnly() const { return m_pSheet != nullptr && m_pSheet->IsReadOnly(); }

BOOL CSimPPgX::OnKillActive() {
    // On a running simulation the sheet only shows: the run reads the
    // simulation while it lasts.
    if (!IsReadOnly() && !StoreProperties()) return FALSE;
    return CKivPPropertyPage::OnKillActive();
}

void CSimPPgX::OnSize(UINT nType, int cx, int cy) {
    CKivPPropertyPage::OnSize(nType, cx, cy);
    if (m_wndPropList.GetSafeHwnd() != nullptr) m_wndPropList.EndEditItem(TRUE);
}

LRESULT CSimPPgX::OnPropertyChanged(WPARAM, LPARAM) {
    SetModified(TRUE);
    return 0;
}

void CSimPPgX::SelectRowLater(CKivPProp* pRow) {
    if (pRow != nullptr && GetSafeHwnd() != nullptr) PostMessage(WM_PAGE_SELECTROW, reinterpret_cast<WPARAM>(pRow), 0);
}

LRESULT CSimPPgX::OnSelectRow(WPARAM wParam, LPARAM) {
    CKivPProp* pRow = reinterpret_cast<CKivPProp*>(wParam);
    // Posted: the row may be gone, or another edit open, by now.
    if (pRow == nullptr || m_wndPropList.GetSafeHwnd() == nullptr || !m_wndPropList.HasRow(pRow) ||
        (m_wndPropList.GetCurSel() != nullptr && m_wndPropList.GetCurSel()->IsInPlaceEditing()))
        return 0;
    m_wndPropList.SetCurSel(pRow, TRUE);
    m_wndPropList.EnsureVisible(pRow);
    return 0;
}

bool CSimPPgX::EndEditing() {
    if (m_wndPropList.GetSafeHwnd() == nullptr) return true;
    // Taken before the edit ends, so that a refusal can still name the row and quote its text.
    CSimProp* pRow = AsSimProp(m_wndPropList.GetCurSel());
    if (m_wndPropList.EndEditItem(TRUE)) return true;
    const CString strText = pRow != nullptr ? pRow->GetEditText() : CString();
    return ReportInvalid(SimBadValueFault(pRow, strText));
}

bool CSimPPgX::ReportInvalid(const CString& strText, CKivPProp* pRow, UINT nStyle) {
    CWnd* pSheet = GetParent();
    if (pSheet == nullptr && m_pSheet != nullptr) pSheet = m_pSheet;
    // Sent, not posted: the handler has returned before the row is selected. The grid's handle is
    // tested only afterwards, since activating a page can create its window.
    if (pSheet != nullptr && pSheet->GetSafeHwnd() != nullptr)
        pSheet->SendMessage(WM_PAGE_ACTIVATE, reinterpret_cast<WPARAM>(this), 0);
    if (pRow != nullptr && m_wndPropList.GetSafeHwnd() != nullptr) {
        m_wndPropList.SetCurSel(pRow, TRUE);
        m_wndPropList.EnsureVisible(pRow);
    }
    AfxMessageBox(strText, nStyle);
    return false;
}
