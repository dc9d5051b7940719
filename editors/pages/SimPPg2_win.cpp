/*
 * Shows the simulation's elements as grid groups and keeps the grid, the simulation and the other
 * pages numbering them alike. An addition puts a group in the grid, stores the page and then
 * notifies the changed listeners with -1. A removal is checked first, then put to the remove
 * listeners, and only then taken from the grid, stored and announced under the element's old
 * number. Storing has to come before the announcement, because the pages that follow read their
 * element symbols from the simulation.
 */
#include "SimPPg2.h"

#include "AtomsPageRows.h"
#include "CatalogDialogIds.h"
#include "Elem.h"
#include "ModelServices.h"
#include "SimSheetRules.h"
#include "Simulation.h"
#include "afxdd_.h"
#include "simsheet_ids.h"

IMPLEMENT_DYNAMIC(CSimPPg2, CSimPPgX)

BEGIN_MESSAGE_MAP(CSimPPg2, CSimPPgX)
    ON_COMMAND(IDC_ADD_ELEMENT, OnAddElement)
    ON_COMMAND(IDC_REMOVE_ELEMENT, OnRemoveElement)
    ON_MESSAGE(WM_PROP_COMBOSEL, OnIsotopeChosen)
    ON_MESSAGE(WM_PROP_MENU, OnGridMenu)
END_MESSAGE_MAP()

CSimPPg2::CSimPPg2() : CSimPPgX(IDD_SIMPPG2, IDS_PAGE_ATOMS) {}

CSimPPg2::~CSimPPg2() = default;

void CSimPPg2::DoDataExchange(CDataExchange* pDX) {
    CSimPPgX::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ADD_ELEMENT, m_btnAdd);
    DDX_Control(pDX, IDC_REMOVE_ELEMENT, m_btnRemove);
}

void CSimPPg2::FillProperties() {
    m_btnAdd.SetWindowText(SimLoadString(IDS_ADD_ELEMENT, "Añadir Elemento"));
    m_btnAdd.SetTooltip(SimLoadString(IDS_ADD_ELEMENT_TIP, "Añade un elemento"));
    m_btnAdd.m_nAlignStyle = CKivPButton::ALIGN_CENTER;
    m_btnAdd.SetTextHotColor(RGB(0, 0, 0xC0));
    m_btnRemove.SetWindowText(SimLoadString(IDS_REMOVE_ELEMENT, "Eliminar Elemento"));
    m_btnRemove.SetTooltip(SimLoadString(IDS_REMOVE_ELEMENT_TIP, "Elimina un elemento"));
    m_btnRemove.m_nAlignStyle = CKivPButton::ALIGN_CENTER;
    m_btnRemove.SetTextHotColor(RGB(0xC0, 0, 0));
    // The buttons are set up before this test, so they have their texts even without a simulation.
    if (m_pSim == nullptr) return;
    for (POSITION pos = m_pSim->m_Elements.GetHeadPosition(); pos != nullptr;)
        AddElementGroup(*static_cast<const CElem*>(m_pSim->m_Elements.GetNext(pos)));
}

void CSimPPg2::AddElementGroup(const CElem& elem) {
    m_wndPropList.AddProperty(AtomsBuildElementGroup(elem, m_ElemTable), TRUE);
    m_wndPropList.NumberRows(ATOM_ROW_GROUP, "Elemento", 0, nullptr);
}

bool CSimPPg2::Validate() {
    SimFault fault = AtomsValidate(m_wndPropList, SimPrefCheckDupeAtoms());
    return fault.IsFault() ? ReportInvalid(fault) : true;
}

bool CSimPPg2::StoreProperties() {
    if (!EndEditing()) return false;
    if (!Validate()) return false;
    if (m_pSim != nullptr) AtomsStore(m_wndPropList, *m_pSim);
    return true;
}

bool CSimPPg2::StoreNow() { return OnKillActive() != FALSE; }

void CSimPPg2::AddElement(const CElem& elem) {
    AddElementGroup(elem);
    SetModified(TRUE);
    if (StoreNow()) m_ChangedListeners.Notify(-1);
}

void CSimPPg2::AddElementBySymbol(const CString& strSymbol) {
    if (m_pSim == nullptr || m_pSim->FindElement(strSymbol) != 0) return;
    const CElem* pTableElem = m_ElemTable.FindElement(strSymbol);
    if (pTableElem == nullptr) return;
    // A page without a window has no grid to add to, so a copy goes straight into the simulation's
    // list and the periodic table keeps its own element.
    if (GetSafeHwnd() == nullptr) {
        if (IsReadOnly()) return;
        m_pSim->m_Elements.AddTail(new CElem(*pTableElem));
    } else {
        AddElementGroup(*pTableElem);
        // When the page does not pass, the simulation still lacks the element, so the other pages
        // are not told of it.
        if (!StoreNow()) return;
    }
    m_ChangedListeners.Notify(-1);
}

void CSimPPg2::OnAddElement() {
    CElem* pPicked = nullptr;
    // The dialog is lent the address of a local variable; it is cleared below so that the table, a
    // member that outlives this call, does not keep it.
    m_ElemTable.m_ppResult = &pPicked;
    const INT_PTR nResult = m_ElemTable.DoModal();
    // DoModal gives -1 when the dialog could not be created, which is not the same as the user
    // cancelling.
    if (nResult == -1) ZorReportDialogFailure(IDD_ELEM_TABLE);
    if (nResult == IDOK && pPicked != nullptr) AddElement(*pPicked);
    m_ElemTable.m_ppResult = nullptr;
}

void CSimPPg2::OnRemoveElement() { RemoveSelectedElement(); }

void CSimPPg2::RemoveSelectedElement() {
    CSimProp* pSel = static_cast<CSimProp*>(m_wndPropList.GetCurSel());
    if (pSel == nullptr) return;
    // What is being typed counts, as when the page is left.
    m_wndPropList.EndEditItem(TRUE);
    // Taken while the group is still in the grid: its position is the number that both listener
    // calls need.
    const int nElement = AtomsElementNumber(m_wndPropList, pSel);
    CSimProp* pGroup = pSel->FindParentGroup(ATOM_ROW_GROUP);
    if (nElement == 0 || pGroup == nullptr) return;
    // The page must store once the group is gone: otherwise the grid and the
    // simulation would number the elements differently, and the other pages,
    // renumbered from the grid, would name the wrong elements.
    if (!IsReadOnly()) {
        SimFault fault = AtomsValidate(m_wndPropList, SimPrefCheckDupeAtoms(), pGroup);
        if (fault.IsFault()) {
            ReportInvalid(fault);
            return;
        }
    }
    // The listeners are asked before anything is deleted; any answer other than 1 leaves the grid
    // as it was.
    if (m_RemoveListeners.Notify(nElement) != 1) return;
    pGroup->Delete();
    m_wndPropList.NumberRows(ATOM_ROW_GROUP, "Elemento", 0, nullptr);
    SetModified(TRUE);
    // The number sent is the old one: after removing element 2 of three, the listeners get 2 while
    // the former third element is already second.
    if (StoreNow()) m_ChangedListeners.Notify(nElement);
}

LRESULT CSimPPg2::OnIsotopeChosen(WPARAM wParam, LPARAM lParam) {
    CKivPProp* pRow = reinterpret_cast<CKivPProp*>(wParam);
    // Posted: the row may be gone by now.
    if (pRow == nullptr || !m_wndPropList.HasRow(pRow) || pRow->GetData() != ATOM_ROW_ISOTOPE) return 0;
    AtomsApplyIsotope(pRow, static_cast<int>(lParam), m_ElemTable);
    return 0;
}

LRESULT CSimPPg2::OnGridMenu(WPARAM wParam, LPARAM) {
    CSimProp* pRow = reinterpret_cast<CSimProp*>(wParam);
    // A row that has left the grid counts as none, and the menu then offers only the addition.
    if (pRow != nullptr && !m_wndPropList.HasRow(pRow)) pRow = nullptr;
    CMenu menu;
    if (!menu.CreatePopupMenu()) return 0;
    if (pRow != nullptr && pRow->FindParentGroup(ATOM_ROW_GROUP) != nullptr)
        menu.AppendMenu(MF_STRING, IDC_REMOVE_ELEMENT, SimLoadString(IDS_REMOVE_ELEMENT, "Eliminar Elemento"));
    menu.AppendMenu(MF_STRING, IDC_ADD_ELEMENT, SimLoadString(IDS_ADD_ELEMENT, "Añadir Elemento"));
    CPoint pt;
    ::GetCursorPos(&pt);
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, pt.x, pt.y, this);
    menu.DestroyMenu();
    return 0;
}
