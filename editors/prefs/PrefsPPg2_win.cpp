/*
 * Edits the preferences' version list directly, so adding, replacing and removing take effect at
 * once without waiting for Apply. Each list box entry carries its CVersion pointer as item data,
 * which leads from a selection to the object without a search by name. The handlers pass the edit
 * fields to the list functions and then mirror the outcome in the list box. Box and list must
 * change together, or an entry could point to a version the list no longer holds.
 */
#include "PrefsPPg2.h"

#include "AppPrefs.h"
#include "Prefs.h"
#include "SheetText.h"
#include "Version.h"
#include "afxdd_.h"
#include "prefsheet_ids.h"

namespace {

const SheetLabel kVersionsLabels[] = {
    {IDC_PREFS_VERSIONS_GROUP, IDS_PREFS_VERSION_LIST},
    {IDC_PREFS_NAME_LABEL, IDS_PREFS_NAME},
    {IDC_PREFS_NUMBER_LABEL, IDS_PREFS_NUMBER},
    {IDC_PREFS_ARCH_LABEL, IDS_PREFS_ARCHITECTURE},
    {IDC_PREFS_EXE_LABEL, IDS_PREFS_EXECUTABLE},
    {IDC_PREFS_DESC_LABEL, IDS_PREFS_DESCRIPTION},
    {IDC_PREFS_VERSION_ADD, IDS_PREFS_ADD},
    {IDC_PREFS_VERSION_UPDATE, IDS_PREFS_UPDATE},
    {IDC_PREFS_VERSION_REMOVE, IDS_PREFS_REMOVE},
};

}  // namespace

IMPLEMENT_DYNAMIC(CPrefsPPg2, CKivPPropertyPage)

BEGIN_MESSAGE_MAP(CPrefsPPg2, CKivPPropertyPage)
    ON_LBN_SELCHANGE(IDC_PREFS_VERSIONS, OnSelChange)
    ON_BN_CLICKED(IDC_PREFS_VERSION_ADD, OnAdd)
    ON_BN_CLICKED(IDC_PREFS_VERSION_UPDATE, OnUpdate)
    ON_BN_CLICKED(IDC_PREFS_VERSION_REMOVE, OnRemove)
END_MESSAGE_MAP()

CPrefsPPg2::CPrefsPPg2() : m_pPrefs(ZorGetAppPrefs()) { Construct("Prefs2", IDS_PREFS_VERSIONS); }

void CPrefsPPg2::DoDataExchange(CDataExchange* pDX) {
    CKivPPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PREFS_VERSIONS, m_lbVersions);
    DDX_Control(pDX, IDC_PREFS_VERSION_EXE, m_edExecutable);
}

BOOL CPrefsPPg2::OnInitDialog() {
    // The base call comes first because its data exchange attaches m_lbVersions and m_edExecutable
    // to their windows, which the calls below need.
    CKivPPropertyPage::OnInitDialog();
    m_edExecutable.EnableFileBrowseButton(nullptr, nullptr);
    ZorSetSheetLabels(*this, kVersionsLabels, sizeof kVersionsLabels / sizeof kVersionsLabels[0]);
    if (m_pPrefs != nullptr) {
        CObList& versions = m_pPrefs->Versions.m_Versions;
        for (POSITION pos = versions.GetHeadPosition(); pos != nullptr;) {
            CVersion* pVersion = static_cast<CVersion*>(versions.GetNext(pos));
            const int n = m_lbVersions.AddString(pVersion->m_strName);
            // The pointer is stored at the index AddString returned, because a sorted box may not
            // append at the end. A negative index means the entry was not added.
            if (n >= 0) m_lbVersions.SetItemDataPtr(n, pVersion);
        }
    }
    return TRUE;
}

VersionEdits CPrefsPPg2::ReadEdits() {
    VersionEdits e;
    GetDlgItemText(IDC_PREFS_VERSION_NAME, e.strName);
    GetDlgItemText(IDC_PREFS_VERSION_NUMBER, e.strNumber);
    GetDlgItemText(IDC_PREFS_VERSION_ARCH, e.strArchitecture);
    GetDlgItemText(IDC_PREFS_VERSION_EXE, e.strExecutable);
    GetDlgItemText(IDC_PREFS_VERSION_DESC, e.strDescription);
    return e;
}

// Null empties all five fields.
void CPrefsPPg2::ShowVersion(const CVersion* p) {
    SetDlgItemText(IDC_PREFS_VERSION_NAME, p != nullptr ? p->m_strName : CString());
    SetDlgItemText(IDC_PREFS_VERSION_NUMBER, p != nullptr ? p->m_strNumber : CString());
    SetDlgItemText(IDC_PREFS_VERSION_ARCH, p != nullptr ? p->m_strArchitecture : CString());
    SetDlgItemText(IDC_PREFS_VERSION_EXE, p != nullptr ? p->m_strExecutable : CString());
    SetDlgItemText(IDC_PREFS_VERSION_DESC, p != nullptr ? p->m_strDescription : CString());
}

int CPrefsPPg2::ListVersion(CVersion* pVersion) {
    const int n = m_lbVersions.AddString(pVersion->m_strName);
    if (n >= 0) {
        m_lbVersions.SetItemDataPtr(n, pVersion);
        // Selecting from code sends no LBN_SELCHANGE, so OnSelChange does not run and the fields
        // keep the text just entered.
        m_lbVersions.SetCurSel(n);
    }
    return n;
}

void CPrefsPPg2::OnSelChange() {
    const int n = m_lbVersions.GetCurSel();
    // GetCurSel gives -1 when nothing is selected, and the fields then stay as they are.
    if (n >= 0) ShowVersion(static_cast<const CVersion*>(m_lbVersions.GetItemDataPtr(n)));
}

void CPrefsPPg2::OnAdd() {
    if (m_pPrefs == nullptr) return;
    CVersion* pAdded = nullptr;
    // pAdded is used only on Added; the other results leave the list box and the typed text alone,
    // so the entry can be corrected.
    switch (ZorAddVersion(m_pPrefs->Versions, ReadEdits(), &pAdded)) {
        case VersionChange::Added:
            ListVersion(pAdded);
            break;
        case VersionChange::Incomplete:
            AfxMessageBox(ZorSheetString(IDS_PREFS_FILL_ALL), MB_ICONASTERISK);
            break;
        default:  // the list has said why
            break;
    }
}

void CPrefsPPg2::OnRemove() {
    const int n = m_lbVersions.GetCurSel();
    if (n < 0 || m_pPrefs == nullptr) return;
    // The pointer is fetched before DeleteString, which discards the item data along with the
    // entry.
    CVersion* pVersion = static_cast<CVersion*>(m_lbVersions.GetItemDataPtr(n));
    m_lbVersions.DeleteString(static_cast<UINT>(n));
    m_pPrefs->Versions.Remove(pVersion);
    // Deleting the selected entry leaves no selection, so the fields are cleared to match.
    ShowVersion(nullptr);
}

// The selected version is replaced only by an acceptable one: an incomplete
// or duplicate entry leaves it in the list, as it was.
void CPrefsPPg2::OnUpdate() {
    const int n = m_lbVersions.GetCurSel();
    if (n < 0 || m_pPrefs == nullptr) return;
    CVersion* pOld = static_cast<CVersion*>(m_lbVersions.GetItemDataPtr(n));
    CVersion* pNew = nullptr;
    switch (ZorReplaceVersion(m_pPrefs->Versions, pOld, ReadEdits(), &pNew)) {
        case VersionChange::Added:
        case VersionChange::Unchanged:
            // The old entry is deleted before the new one is listed, while n still names it. With
            // n = 2, a new name sorted to index 0 would push the old entry to 3, and deleting 2
            // would then drop a different version. Unchanged takes the same path, ending with pNew
            // listed and selected.
            m_lbVersions.DeleteString(static_cast<UINT>(n));
            ListVersion(pNew);
            break;
        case VersionChange::Incomplete:
            AfxMessageBox(ZorSheetString(IDS_PREFS_FILL_ALL), MB_ICONASTERISK);
            break;
        default:
            break;
    }
}
