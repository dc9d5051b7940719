/*
 * Runs one dialog template in two modes, asking for a material's name or just listing the
 * materials, and hooks both into the catalogue. The constructor chosen sets m_bAskName, which
 * decides the title, the focus and what OK does. The rows follow the order of the catalogue's
 * menu, so a row's index is also what the catalogue is given for a deletion. In ask mode the
 * caller's buffer is written only after the name has passed its checks.
 */
#include "MaterialNameDlg.h"

#include "CatalogDialogIds.h"
#include "MaterialsCatalog.h"
#include "ModelServices.h"
#include "afxdd_.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CMaterialNameDlg, CDialog)

BEGIN_MESSAGE_MAP(CMaterialNameDlg, CDialog)
    ON_BN_CLICKED(IDC_DELETE_MATERIAL, OnDeleteMaterial)
END_MESSAGE_MAP()

CMaterialNameDlg::CMaterialNameDlg(LPTSTR pszName, CMaterialsCatalog* pCatalog, CWnd* pParent)
    : CDialog(IDD_MATERIAL_NAME, pParent), m_pszName(pszName), m_pCatalog(pCatalog), m_bAskName(true) {}

CMaterialNameDlg::CMaterialNameDlg(CMaterialsCatalog* pCatalog, CWnd* pParent)
    : CDialog(IDD_MATERIAL_NAME, pParent), m_pCatalog(pCatalog), m_bAskName(false) {}

void CMaterialNameDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MATERIAL_NAME, m_Edit);
    DDX_Control(pDX, IDC_MATERIAL_LIST, m_List);
}

BOOL CMaterialNameDlg::OnInitDialog() {
    // The base call runs DoDataExchange, which attaches m_Edit and m_List; before it they have no
    // window to work on.
    CDialog::OnInitDialog();
    SetupControls();
    FillList();
    // FALSE tells the dialog manager that the focus is already set, here to the edit box; TRUE
    // lets it choose the default control.
    return m_bAskName ? FALSE : TRUE;
}

void CMaterialNameDlg::SetupControls() {
    if (m_bAskName) {
        SetWindowText(ZorLoadString(IDS_ENTER_NAME));
        m_Edit.SetWindowText(m_pszName);
        m_Edit.LimitText(CMaterialsCatalog::kNameMax);
        m_Edit.SetFocus();
    } else {
        SetWindowText(ZorLoadString(IDS_MATERIALS_LIST));
        m_Edit.ShowWindow(SW_HIDE);
    }
    SetDlgItemText(IDC_DELETE_MATERIAL, ZorLoadString(IDS_DELETE));
}

void CMaterialNameDlg::FillList() {
    // List position = menu position = catalogue position.
    const CMaterialsMenu& menu = m_pCatalog->GetMenu();
    // AddString appends only in a list box without LBS_SORT; sorting would break the match of
    // positions that deletion relies on.
    for (int i = 0; i < menu.GetItemCount(); ++i) m_List.AddString(menu.GetItemText(i));
}

void CMaterialNameDlg::OnDeleteMaterial() {
    int nSel = m_List.GetCurSel();
    if (nSel == LB_ERR) return;
    // A result other than zero is the string id of the message to show, and the row then stays.
    if (UINT nText = m_pCatalog->DeleteUserMaterial(nSel)) {
        AfxMessageBox(ZorLoadString(nText), MB_ICONINFORMATION);
        return;
    }
    m_List.DeleteString(static_cast<UINT>(nSel));
}

void CMaterialNameDlg::OnOK() {
    if (!m_bAskName) {
        // m_pszName is null in list mode, so this must return before the code that writes through
        // it.
        CDialog::OnOK();
        return;
    }
    CString edited;
    m_Edit.GetWindowText(edited);
    CString name(edited);
    // Trimmed before the cut, so that leading spaces do not push letters out of the part kept.
    name.Trim(' ');
    name = name.Left(CMaterialsCatalog::kNameMax);
    UINT nText = 0;
    if (name.IsEmpty())
        nText = IDS_NAME_MISSING;
    else if (m_List.FindStringExact(-1, name) != LB_ERR)  // letter case ignored
        nText = IDS_NAME_TAKEN;
    if (nText) {
        AfxMessageBox(ZorLoadString(nText), MB_ICONINFORMATION);
        m_Edit.SetFocus();
        return;
    }
    std::strncpy(m_pszName, name, CMaterialsCatalog::kNameMax);
    // strncpy writes no terminator when the name fills all kNameMax characters; the buffer
    // therefore needs room for one more.
    m_pszName[CMaterialsCatalog::kNameMax] = '\0';
    CDialog::OnOK();
}

namespace {

bool AskMaterialName(CString& name, CMaterialsCatalog& catalog) {
    // The initialiser zeroes the whole array, so the text stays terminated even when strncpy fills
    // the first kNameMax characters.
    char buffer[CMaterialsCatalog::kNameMax + 1] = "";
    std::strncpy(buffer, name, CMaterialsCatalog::kNameMax);
    CMaterialNameDlg dlg(buffer, &catalog);
    INT_PTR nResult = dlg.DoModal();
    // DoModal gives -1 when the dialog could not be created; this is reported and then counts as
    // no answer.
    if (nResult == -1) ZorReportDialogFailure(IDD_MATERIAL_NAME);
    if (nResult != IDOK && nResult != 0) return false;
    name = buffer;
    return true;
}

void ShowMaterialList(CMaterialsCatalog& catalog) {
    CMaterialNameDlg dlg(&catalog);
    if (dlg.DoModal() == -1) ZorReportDialogFailure(IDD_MATERIAL_NAME);
}

}  // namespace

void ZorInstallMaterialDialogs() {
    CMaterialsCatalog::SetNameDialogHook(&AskMaterialName);
    CMaterialsCatalog::SetListDialogHook(&ShowMaterialList);
}
