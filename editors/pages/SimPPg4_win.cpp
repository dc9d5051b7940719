/*
 * Edits the simulation's sub-implants as grid groups, each with lists of projectiles, dose
 * distributions and RS0 values. The add commands build a row and pass it to AddListRow, which
 * places and numbers it; the remove commands find the list first, delete the row and number the
 * rest. Changes to the dose or its distribution lead to UpdateResultingDose, which shows what is
 * left and reports a negative result at once. The grid reaches the simulation through
 * StoreProperties, after the edit is ended and the check passed, while OnElementRemoved also
 * adjusts the stored sub-implants directly.
 */
#include "SimPPg4.h"

#include "ElementChoiceRows.h"
#include "ImplantsPageRows.h"
#include "KivPLibrary.h"
#include "SimSheetRules.h"
#include "Simulation.h"
#include "SubImp.h"
#include "afxdd_.h"
#include "simsheet_ids.h"
#include "targetimplant_ids.h"

IMPLEMENT_DYNAMIC(CSimPPg4, CSimPPgX)

BEGIN_MESSAGE_MAP(CSimPPg4, CSimPPgX)
    ON_COMMAND(IDC_ADD_SUBIMPLANT, OnAddSubImplant)
    ON_COMMAND(IDC_REMOVE_SUBIMPLANT, OnRemoveSubImplant)
    ON_COMMAND(IDC_ADD_PROJECTILE, OnAddProjectile)
    ON_COMMAND(IDC_REMOVE_PROJECTILE, OnRemoveProjectile)
    ON_COMMAND(IDC_ADD_DISTRIBUTION, OnAddDistribution)
    ON_COMMAND(IDC_REMOVE_DISTRIBUTION, OnRemoveDistribution)
    ON_COMMAND(IDC_ADD_RS0, OnAddRS0)
    ON_COMMAND(IDC_REMOVE_RS0, OnRemoveRS0)
    ON_MESSAGE(WM_PROP_MENU, OnGridMenu)
    ON_REGISTERED_MESSAGE(KIVM_PROPERTYCHANGED, OnPropertyChanged)
END_MESSAGE_MAP()

namespace {

// Everything one button shows: string id and Spanish text for its caption, the same pair for its
// tooltip, and the text colour under the mouse.
struct ButtonText {
    UINT nText;
    const char* text;
    UINT nTip;
    const char* tip;
    COLORREF hover;
};

// The order is shared with the button array in FillProperties and with the indexes that
// BuildGridMenu passes to Text. Even positions add and odd ones remove: 2 adds a projectile and 3
// removes one. A new entry in the middle shifts them all.
const ButtonText kButtons[] = {
    {IDS_ADD_SUBIMPLANT, "Añadir Sub-Implante", IDS_ADD_SUBIMPLANT_TIP, "Añade un sub-implante", 0xC00000},
    {IDS_REMOVE_SUBIMPLANT, "Eliminar Sub-Implante", IDS_REMOVE_SUBIMPLANT_TIP, "Elimina un sub-implante", 0x0000C0},
    {IDS_ADD_PROJECTILE, "Añadir Proyectil", IDS_ADD_PROJECTILE_TIP, "Añade un proyectil", 0xC00000},
    {IDS_REMOVE_PROJECTILE, "Eliminar Proyectil", IDS_REMOVE_PROJECTILE_TIP, "Elimina un proyectil", 0x0000C0},
    {IDS_ADD_DISTRIBUTION, "Añadir Distribución", IDS_ADD_DISTRIBUTION_TIP, "Añade una distribución de dosis",
     0xC00000},
    {IDS_REMOVE_DISTRIBUTION, "Eliminar Distribución", IDS_REMOVE_DISTRIBUTION_TIP,
     "Elimina una distribución de dosis", 0x0000C0},
    {IDS_ADD_RS0, "Añadir RS0", IDS_ADD_RS0_TIP, "Añade un parámetro de frenado", 0xC00000},
    {IDS_REMOVE_RS0, "Eliminar RS0", IDS_REMOVE_RS0_TIP, "Elimina un parámetro de frenado", 0x0000C0},
};


// Menu texts are the buttons' texts.
CString Text(int i) { return SimLoadString(kButtons[i].nText, kButtons[i].text); }

}  // namespace

CSimPPg4::CSimPPg4() : CSimPPgX(IDD_SIMPPG4, IDS_PAGE_IMPLANTS) {}

CSimPPg4::~CSimPPg4() = default;

void CSimPPg4::DoDataExchange(CDataExchange* pDX) {
    CSimPPgX::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ADD_SUBIMPLANT, m_btnAddSubImplant);
    DDX_Control(pDX, IDC_REMOVE_SUBIMPLANT, m_btnRemoveSubImplant);
    DDX_Control(pDX, IDC_ADD_PROJECTILE, m_btnAddProjectile);
    DDX_Control(pDX, IDC_REMOVE_PROJECTILE, m_btnRemoveProjectile);
    DDX_Control(pDX, IDC_ADD_DISTRIBUTION, m_btnAddDistribution);
    DDX_Control(pDX, IDC_REMOVE_DISTRIBUTION, m_btnRemoveDistribution);
    DDX_Control(pDX, IDC_ADD_RS0, m_btnAddRS0);
    DDX_Control(pDX, IDC_REMOVE_RS0, m_btnRemoveRS0);
}

void CSimPPg4::FillProperties() {
    // In the order of kButtons, because the loop below pairs button and texts by index; its limit
    // of 8 must match both arrays.
    CKivPButton* buttons[] = {&m_btnAddSubImplant,   &m_btnRemoveSubImplant,   &m_btnAddProjectile,
                              &m_btnRemoveProjectile, &m_btnAddDistribution,   &m_btnRemoveDistribution,
                              &m_btnAddRS0,           &m_btnRemoveRS0};
    for (int i = 0; i < 8; ++i) {
        buttons[i]->SetWindowText(Text(i));
        buttons[i]->SetTooltip(SimLoadString(kButtons[i].nTip, kButtons[i].tip));
        buttons[i]->m_nAlignStyle = CKivPButton::ALIGN_CENTER;
        buttons[i]->SetTextHotColor(kButtons[i].hover);
    }
    if (m_pSim == nullptr) return;
    for (POSITION pos = m_pSim->m_SubImps.GetHeadPosition(); pos != nullptr;)
        AddSubImplantGroup(*static_cast<const CSubImp*>(m_pSim->m_SubImps.GetNext(pos)));
}

void CSimPPg4::AddSubImplantGroup(const CSubImp& sub) {
    // The symbols are read afresh for each group, so its projectile rows offer the elements the
    // simulation has now.
    const std::vector<CString> symbols = m_pSim != nullptr ? SimElementSymbols(*m_pSim) : std::vector<CString>();
    m_wndPropList.AddProperty(ImplantsBuildGroup(sub, symbols), TRUE);
    m_wndPropList.NumberRows(IMPLANT_ROW_GROUP, "Sub-Implante", 0, nullptr);
}

CKivPProp* CSimPPg4::SelectedRow() const {
    return m_wndPropList.GetSafeHwnd() != nullptr ? m_wndPropList.GetCurSel() : nullptr;
}

CKivPProp* CSimPPg4::SelectedList(DWORD_PTR dwListGroup) const { return ImplantsListOf(SelectedRow(), dwListGroup); }

// Takes over the row: it ends up in the list or, without a list, is deleted here. Callers can
// therefore build the row before they know whether the selection has a list for it.
void CSimPPg4::AddListRow(CSimProp* pRow, CKivPProp* pList) {
    if (pList == nullptr) {
        delete pRow;
        return;
    }
    AsSimProp(pList)->AddSubItemAndShow(pRow);
    ImplantsNumberList(pList);
}

void CSimPPg4::AddProjectileRow(int nElement, CKivPProp* pGroup) {
    if (pGroup == nullptr) pGroup = SelectedList(IMPLANT_ROW_PROJECTILES);
    const std::vector<CString> symbols = m_pSim != nullptr ? SimElementSymbols(*m_pSim) : std::vector<CString>();
    AddListRow(ImplantsProjectileRow(nElement, symbols), pGroup);
}

void CSimPPg4::AddDistributionRow(double dDose, CKivPProp* pGroup) {
    if (pGroup == nullptr) pGroup = SelectedList(IMPLANT_ROW_DISTRIBUTION);
    AddListRow(ImplantsDistributionRow(dDose), pGroup);
}

void CSimPPg4::AddRS0Row(double dValue, CKivPProp* pGroup) {
    if (pGroup == nullptr) pGroup = SelectedList(IMPLANT_ROW_RS0_GROUP);
    AddListRow(ImplantsRS0Row(dValue), pGroup);
}

void CSimPPg4::SetProjectileOptions(CSimProp* pRow, int nRemoved) {
    if (m_pSim != nullptr) SimSetElementOptions(pRow, SimElementSymbols(*m_pSim), nRemoved);
}

double CSimPPg4::UpdateResultingDose(CKivPProp* pRowInGroup) {
    const double d = ImplantsUpdateResultingDose(pRowInGroup);
    CSimProp* pGroup = pRowInGroup != nullptr ? AsSimProp(pRowInGroup)->FindParentGroup(IMPLANT_ROW_GROUP) : nullptr;
    // A row outside the sub-implants has no result row to refresh, so the value is returned
    // without any message.
    if (pGroup == nullptr) return d;
    CKivPProp* pResult = pGroup->FindSubItemByData(IMPLANT_ROW_DIST_RESULT);
    if (pResult != nullptr) pResult->Redraw();
    // A dose of 10 with distributions of 6 and 5 leaves -1, which is reported here, at the moment
    // of the change, without waiting for the page's check.
    if (d < 0.0) {
        AfxMessageBox(SimPositiveFault(pResult).strText, MB_ICONINFORMATION);
        // The row at fault is the resulting dose, not the one just typed.
        SelectRowLater(pResult);
    }
    return d;
}

bool CSimPPg4::Validate() {
    SimFault fault = ImplantsValidate(m_wndPropList);
    return fault.IsFault() ? ReportInvalid(fault) : true;
}

bool CSimPPg4::StoreProperties() {
    if (!EndEditing()) return false;
    if (!Validate()) return false;
    if (m_pSim != nullptr) ImplantsStore(m_wndPropList, *m_pSim);
    return true;
}

bool CSimPPg4::IsElementFree(int nElement) {
    // As long as the page has no window, the stored sub-implants answer. Afterwards the grid does,
    // because projectiles may have been changed there since the last store.
    if (GetSafeHwnd() == nullptr) return m_pSim == nullptr || !ImplantsSimUsesElement(*m_pSim, nElement);
    CKivPProp* pRow = ImplantsFindElementRow(m_wndPropList, nElement);
    if (pRow == nullptr) return true;
    return ReportInvalid(
        SimLoadString(IDS_MSG_PROJECTILE_REFERENCE, "Imposible borrar: elemento referenciado en este sub-implante"),
        pRow);
}

void CSimPPg4::OnElementRemoved(int nElement) {
    if (m_pSim == nullptr) return;
    if (GetSafeHwnd() != nullptr) {
        // The grid is updated after additions too, when the number is negative, so that its rows
        // offer the new elements; the stored numbers change only on a removal.
        ImplantsGridElementsChanged(m_wndPropList, SimElementSymbols(*m_pSim), nElement);
        m_wndPropList.Invalidate();
    }
    // As on the target page: the stored sub-implants follow the grid's.
    if (nElement >= 0 && !IsReadOnly()) ImplantsSimElementRemoved(*m_pSim, nElement);
}

void CSimPPg4::OnAddSubImplant() { AddSubImplant(); }

void CSimPPg4::AddSubImplant() {
    // The new sub-implant exists only as rows of the grid until the page is stored.
    CSubImp sub(1, 1, 0);
    AddSubImplantGroup(sub);
    SetModified(TRUE);
}

void CSimPPg4::OnRemoveSubImplant() { RemoveSubImplant(); }

void CSimPPg4::RemoveSubImplant() {
    CSimProp* pSel = AsSimProp(SelectedRow());
    if (pSel == nullptr) return;
    CSimProp* pGroup = pSel->FindParentGroup(IMPLANT_ROW_GROUP);
    if (pGroup == nullptr) return;
    // Without a name, NumberRows is used just to count the groups; the only one left is kept.
    if (m_wndPropList.NumberRows(IMPLANT_ROW_GROUP, nullptr, 0, nullptr) == 1) {
        AfxMessageBox(SimLoadString(IDS_MSG_ONE_SUBIMPLANT, "Al menos debe existir un sub-implante"),
                      MB_ICONINFORMATION);
        return;
    }
    pGroup->Delete();
    m_wndPropList.NumberRows(IMPLANT_ROW_GROUP, "Sub-Implante", 0, nullptr);
    SetModified(TRUE);
}

void CSimPPg4::OnAddProjectile() {
    // The list is looked up here, not left to AddProjectileRow, so that the page is not marked as
    // modified when the selection has none.
    CKivPProp* pList = SelectedList(IMPLANT_ROW_PROJECTILES);
    if (pList == nullptr) return;
    // The row starts with number 0, which names no element of the simulation.
    AddProjectileRow(0, pList);
    SetModified(TRUE);
}

void CSimPPg4::OnRemoveProjectile() { RemoveProjectile(); }

void CSimPPg4::RemoveProjectile() {
    CSimProp* pSel = AsSimProp(SelectedRow());
    if (pSel == nullptr || pSel->GetData() != IMPLANT_ROW_PROJECTILE) return;
    // The group and the list are both found before the row is deleted, since they are reached
    // through it.
    CSimProp* pGroup = pSel->FindParentGroup(IMPLANT_ROW_GROUP);
    CKivPProp* pList = pSel->FindParentGroup(IMPLANT_ROW_PROJECTILES);
    // The count is taken within this sub-implant's group: a projectile in another one does not
    // make up for the last one here.
    if (m_wndPropList.NumberRows(IMPLANT_ROW_PROJECTILE, nullptr, 2, pGroup) == 1) {
        AfxMessageBox(SimLoadString(IDS_MSG_ONE_PROJECTILE, "Al menos debe haber un proyectil definido"),
                      MB_ICONINFORMATION);
        return;
    }
    pSel->Delete();
    ImplantsNumberList(pList);
    SetModified(TRUE);
}

void CSimPPg4::OnAddDistribution() {
    CKivPProp* pList = SelectedList(IMPLANT_ROW_DISTRIBUTION);
    if (pList == nullptr) return;
    AddDistributionRow(0.0, pList);
    // A distribution of 0 does not change the remainder, but the call brings the result row up to
    // date and repeats the report if it is already negative.
    UpdateResultingDose(pList);
    SetModified(TRUE);
}

void CSimPPg4::OnRemoveDistribution() { RemoveDistribution(); }

void CSimPPg4::RemoveDistribution() {
    CSimProp* pSel = AsSimProp(SelectedRow());
    // Only a distribution's own row will do; with the list's heading or the resulting dose
    // selected, nothing is removed.
    if (pSel == nullptr || pSel->GetData() != IMPLANT_ROW_DIST_DOSE) return;
    CKivPProp* pList = pSel->FindParentGroup(IMPLANT_ROW_DISTRIBUTION);
    pSel->Delete();
    ImplantsNumberList(pList);
    // The list stands in for the deleted row, as it lies in the same sub-implant. With a dose of
    // 10 and distributions of 6 and 5, removing the 5 takes the result from -1 to 4.
    UpdateResultingDose(pList);
    SetModified(TRUE);
}

void CSimPPg4::OnAddRS0() {
    CKivPProp* pList = SelectedList(IMPLANT_ROW_RS0_GROUP);
    if (pList == nullptr) return;
    AddRS0Row(1.85, pList);
    SetModified(TRUE);
}

void CSimPPg4::OnRemoveRS0() { RemoveRS0(); }

void CSimPPg4::RemoveRS0() {
    CSimProp* pSel = AsSimProp(SelectedRow());
    // Unlike projectiles, RS0 values have no minimum count here, so the last one can be removed as
    // well.
    if (pSel == nullptr || pSel->GetData() != IMPLANT_ROW_RS0) return;
    CKivPProp* pList = pSel->FindParentGroup(IMPLANT_ROW_RS0_GROUP);
    pSel->Delete();
    ImplantsNumberList(pList);
    UpdateResultingDose(pList);
    SetModified(TRUE);
}

bool CSimPPg4::BuildGridMenu(CSimProp* pRow, CMenu& menu) {
    // The row is looked for in the grid before anything is read from it, since the pointer may
    // belong to a deleted row.
    if (pRow != nullptr && !m_wndPropList.HasRow(pRow)) pRow = nullptr;
    if (!menu.CreatePopupMenu()) return false;
    if (pRow != nullptr && pRow->FindParentGroup(IMPLANT_ROW_GROUP) != nullptr) {
        const DWORD_PTR id = pRow->GetData();
        // Each of the list removal items appears for the same kind of row that its command tests
        // for; on other rows of the sub-implant only the matching additions are offered.
        if (id == IMPLANT_ROW_PROJECTILE) menu.AppendMenu(MF_STRING, IDC_REMOVE_PROJECTILE, Text(3));
        menu.AppendMenu(MF_STRING, IDC_ADD_PROJECTILE, Text(2));
        menu.AppendMenu(MF_SEPARATOR);
        if (id == IMPLANT_ROW_DIST_DOSE) menu.AppendMenu(MF_STRING, IDC_REMOVE_DISTRIBUTION, Text(5));
        menu.AppendMenu(MF_STRING, IDC_ADD_DISTRIBUTION, Text(4));
        menu.AppendMenu(MF_SEPARATOR);
        if (id == IMPLANT_ROW_RS0) menu.AppendMenu(MF_STRING, IDC_REMOVE_RS0, Text(7));
        menu.AppendMenu(MF_STRING, IDC_ADD_RS0, Text(6));
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING, IDC_REMOVE_SUBIMPLANT, Text(1));
    }
    menu.AppendMenu(MF_STRING, IDC_ADD_SUBIMPLANT, Text(0));
    return true;
}

LRESULT CSimPPg4::OnGridMenu(WPARAM wParam, LPARAM) {
    // Posted: the row may be gone by now (BuildGridMenu checks).
    CMenu menu;
    if (!BuildGridMenu(reinterpret_cast<CSimProp*>(wParam), menu)) return 0;
    CPoint pt;
    ::GetCursorPos(&pt);
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, pt.x, pt.y, this);
    // This menu has no submenu that belongs to the page, so it can be destroyed whole, unlike the
    // one on the target page.
    menu.DestroyMenu();
    return 0;
}

LRESULT CSimPPg4::OnPropertyChanged(WPARAM, LPARAM lParam) {
    // Marked before the row is checked: the change counts even when its row has since been
    // deleted.
    SetModified(TRUE);
    CKivPProp* pRow = reinterpret_cast<CKivPProp*>(lParam);
    if (pRow == nullptr || !m_wndPropList.HasRow(pRow)) return 0;
    // These two kinds of row are the ones the resulting dose is worked out from; other changes
    // leave it as it is.
    if (pRow->GetData() == IMPLANT_ROW_DOSE || pRow->GetData() == IMPLANT_ROW_DIST_DOSE) UpdateResultingDose(pRow);
    return 0;
}
