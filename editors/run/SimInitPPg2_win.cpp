/*
 * Runs the page that edits a run's three file lists, its three folders and its download interval.
 * OnInitDialog fills the controls from the run, and one list box shows one of the three lists at a
 * time, picked by ShownList. Names added or removed stay in that box until StoreList copies them
 * back, which happens when another list is chosen or the page is left. Folder and interval edits
 * reach the run only in OnKillActive. While the lock box is checked, a change of the run folder
 * rewrites the other two folders.
 */
#include "SimInitPPg2.h"

#include <vector>

#include "RunFolders.h"
#include "RunSheetRules.h"
#include "SheetText.h"
#include "SimRun.h"
#include "afxdd_.h"
#include "runsheet_ids.h"

namespace {

const SheetLabel kFilesLabels[] = {
    {IDC_RUN_SHOW_UPLOAD, IDS_RUN_SHOW_UPLOAD},
    {IDC_RUN_SHOW_NOT_DOWN, IDS_RUN_SHOW_NOT_DOWN},
    {IDC_RUN_SHOW_DOWNLOAD, IDS_RUN_SHOW_DOWNLOAD},
    {IDC_RUN_ADD_FILE, IDS_ADD},
    {IDC_RUN_REMOVE_FILE, IDS_REMOVE},
    {IDC_RUN_PATHS_GROUP, IDS_RUN_PATHS},
    {IDC_RUN_DIR_LABEL, IDS_RUN_DIR},
    {IDC_RUN_TABLES_DIR_LABEL, IDS_RUN_TABLES_DIR},
    {IDC_RUN_RESULTS_DIR_LABEL, IDS_RUN_RESULTS_DIR},
    {IDC_RUN_LOCK, IDS_RUN_LOCK},
};

}  // namespace

IMPLEMENT_DYNAMIC(CSimInitPPg2, CKivPPropertyPage)

BEGIN_MESSAGE_MAP(CSimInitPPg2, CKivPPropertyPage)
    ON_BN_CLICKED(IDC_RUN_SHOW_UPLOAD, OnListChanged)
    ON_BN_CLICKED(IDC_RUN_SHOW_NOT_DOWN, OnListChanged)
    ON_BN_CLICKED(IDC_RUN_SHOW_DOWNLOAD, OnListChanged)
    ON_BN_CLICKED(IDC_RUN_ADD_FILE, OnAdd)
    ON_BN_CLICKED(IDC_RUN_REMOVE_FILE, OnRemove)
    ON_BN_CLICKED(IDC_RUN_LOCK, OnLock)
    ON_EN_CHANGE(IDC_RUN_DIR, OnRunDirChanged)
END_MESSAGE_MAP()

CSimInitPPg2::CSimInitPPg2(CSimRun* pRun)
    : CKivPPropertyPage(IDD_SIMINIT_FILES, IDS_SIMINIT_FILES), m_pRun(pRun), m_nShown(IDC_RUN_SHOW_UPLOAD) {}

CSimInitPPg2::~CSimInitPPg2() = default;

void CSimInitPPg2::DoDataExchange(CDataExchange* pDX) {
    CKivPPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RUN_FILES, m_lbFiles);
}

BOOL CSimInitPPg2::OnInitDialog() {
    CKivPPropertyPage::OnInitDialog();
    m_nShown = IDC_RUN_SHOW_UPLOAD;
    CheckRadioButton(IDC_RUN_SHOW_UPLOAD, IDC_RUN_SHOW_DOWNLOAD, IDC_RUN_SHOW_UPLOAD);
    // The remote folders start locked to the run folder (read-only edits).
    CheckDlgButton(IDC_RUN_LOCK, BST_CHECKED);
    SetTexts();
    // Comes after the lock box is checked, because filling the run folder fires OnRunDirChanged,
    // which reads that box.
    FillFromRun();
    return TRUE;
}

void CSimInitPPg2::SetTexts() {
    ZorSetSheetLabels(*this, kFilesLabels, sizeof kFilesLabels / sizeof kFilesLabels[0]);
    CString label;
    // The resource text is itself the format string, so it must take exactly two unsigned longs,
    // the lowest interval first.
    label.Format(ZorSheetString(IDS_RUN_INTERVAL), static_cast<unsigned long>(CSimRun::kMinDownloadInterval),
                 static_cast<unsigned long>(CSimRun::kMaxDownloadInterval));
    SetDlgItemText(IDC_RUN_INTERVAL_LABEL, label);
}

void CSimInitPPg2::FillFromRun() {
    // Both endings are taken before any edit is filled. Setting the run folder below sends a
    // change notice, and OnRunDirChanged then builds the two locked folders from these endings.
    // The tables and results folders are set after it, so the run's own texts are what finally
    // stands, even where they do not lie under the run folder.
    m_strTablesEnding = ZorRemoteDirEnding(m_pRun->m_strTablesDir);
    m_strResultsEnding = ZorRemoteDirEnding(m_pRun->m_strResultsDir);
    FillList();
    SetDlgItemText(IDC_RUN_DIR, m_pRun->m_strRunDir);
    SetDlgItemText(IDC_RUN_TABLES_DIR, m_pRun->m_strTablesDir);
    SetDlgItemText(IDC_RUN_RESULTS_DIR, m_pRun->m_strResultsDir);
    CString interval;
    interval.Format("%lu", static_cast<unsigned long>(m_pRun->m_dwDownloadInterval));
    SetDlgItemText(IDC_RUN_INTERVAL, interval);
}

BOOL CSimInitPPg2::OnSetActive() {
    const BOOL bActive = CKivPPropertyPage::OnSetActive();
    // Repeated at each activation, since the shell type held by the run may have changed after
    // this page was last shown. Local runs and shell type 0 keep their separators as typed.
    if (!m_pRun->m_bLocal && m_pRun->m_ConnParams.shellType != 0) {
        const int kDirs[] = {IDC_RUN_DIR, IDC_RUN_TABLES_DIR, IDC_RUN_RESULTS_DIR};
        CString texts[3];
        bool changed = false;
        // All three texts are read before any is written back. Setting the run folder can
        // overwrite the other two edits, and their text would be lost if it were read after that.
        for (int i = 0; i < 3; ++i) {
            GetDlgItemText(kDirs[i], texts[i]);
            const CString unixForm = ZorWithSeparator(texts[i], '/');
            changed = changed || unixForm != texts[i];
            texts[i] = unixForm;
        }
        // All three in order: the run folder's change moves locked folders,
        // which then get their own text back.
        if (changed)
            for (int i = 0; i < 3; ++i) SetDlgItemText(kDirs[i], texts[i]);
    }
    return bActive;
}

// Returns the run's own list and not a copy, so StoreList changes the run directly. m_nShown holds
// the ID of a radio button, and any value other than the two cases means the upload list.
CFileNameList& CSimInitPPg2::ShownList() {
    switch (m_nShown) {
        case IDC_RUN_SHOW_NOT_DOWN:
            return m_pRun->m_ResultsNotDown;
        case IDC_RUN_SHOW_DOWNLOAD:
            return m_pRun->m_TablesDown;
        default:
            return m_pRun->m_TablesUp;
    }
}

// "Bloquear" is left as the user set it: it tells whether the folders
// follow the run folder, whichever list is shown.
void CSimInitPPg2::FillList() {
    m_lbFiles.ResetContent();
    CFileNameList& list = ShownList();
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) m_lbFiles.AddString(list.GetNext(pos));
}

// Replaces the whole list with the box's entries, in the box's order. The box must still show the
// list that m_nShown names, or one list's names would end up in another.
void CSimInitPPg2::StoreList() {
    CFileNameList& list = ShownList();
    list.RemoveAll();
    const int n = m_lbFiles.GetCount();
    for (int i = 0; i < n; ++i) {
        CString name;
        m_lbFiles.GetText(i, name);
        list.AddTail(name);
    }
}

void CSimInitPPg2::OnListChanged() {
    // Stored before m_nShown moves: the box still holds the previous list. With the steps swapped,
    // the upload names would overwrite the list just chosen.
    StoreList();
    const int nChecked = GetCheckedRadioButton(IDC_RUN_SHOW_UPLOAD, IDC_RUN_SHOW_DOWNLOAD);
    if (nChecked != 0) m_nShown = nChecked;
    FillList();
}

void CSimInitPPg2::OnAdd() {
    CString name;
    GetDlgItemText(IDC_RUN_FILE_NAME, name);
    if (!name.IsEmpty()) {
        std::vector<CString> names;
        const int n = m_lbFiles.GetCount();
        for (int i = 0; i < n; ++i) {
            CString item;
            m_lbFiles.GetText(i, item);
            names.push_back(item);
        }
        // A name that differs only in case counts as already listed. With "Tables.tbl" in the box,
        // adding "tables.TBL" selects the existing entry, and the typed text stays in the edit to
        // be corrected.
        const int nFound = ZorFindNameNoCase(names, name);
        if (nFound >= 0) {
            // Index -1 addresses every entry of a multiple-selection box, so only the match is
            // left selected.
            m_lbFiles.SetSel(-1, FALSE);
            m_lbFiles.SetSel(nFound, TRUE);
        } else {
            m_lbFiles.AddString(name);
            SetDlgItemText(IDC_RUN_FILE_NAME, "");
        }
    }
    if (CWnd* pEdit = GetDlgItem(IDC_RUN_FILE_NAME)) pEdit->SetFocus();
}

void CSimInitPPg2::OnRemove() {
    const int nCount = m_lbFiles.GetSelCount();
    if (nCount <= 0) return;
    std::vector<int> selected(static_cast<size_t>(nCount));
    const int nGot = m_lbFiles.GetSelItems(nCount, selected.data());
    // Deleted from the highest index down, since each deletion shifts the entries after it. With 1
    // and 3 selected, removing 1 first would turn 3 into 2, and the wrong name would go.
    for (int i = nGot - 1; i >= 0; --i) m_lbFiles.DeleteString(static_cast<UINT>(selected[static_cast<size_t>(i)]));
}

// Changes only whether the two edits accept typing. Their texts stay as they are until the run
// folder next changes.
void CSimInitPPg2::OnLock() {
    const BOOL bLocked = IsDlgButtonChecked(IDC_RUN_LOCK) == BST_CHECKED;
    const int kDirs[] = {IDC_RUN_TABLES_DIR, IDC_RUN_RESULTS_DIR};
    for (int id : kDirs)
        if (CWnd* pEdit = GetDlgItem(id)) pEdit->SendMessage(EM_SETREADONLY, bLocked, 0);
}

// Called for changes made by code as well as by typing. With the ending "Tables", the run folder
// "/data/run" gives "/data/run/Tables".
void CSimInitPPg2::OnRunDirChanged() {
    if (IsDlgButtonChecked(IDC_RUN_LOCK) != BST_CHECKED) return;
    CString runDir;
    GetDlgItemText(IDC_RUN_DIR, runDir);
    SetDlgItemText(IDC_RUN_TABLES_DIR, ZorLockedDir(runDir, m_strTablesEnding));
    SetDlgItemText(IDC_RUN_RESULTS_DIR, ZorLockedDir(runDir, m_strResultsEnding));
}

// Stores whatever is complete before deciding whether the page may be left. An empty folder keeps
// the run's previous value, while the lists, the other folders and the interval are already
// updated when FALSE holds the user here.
BOOL CSimInitPPg2::OnKillActive() {
    StoreList();
    const struct Dir {
        int nID, nLabel;
        CString CSimRun::*pValue;
    } kDirs[] = {{IDC_RUN_DIR, IDC_RUN_DIR_LABEL, &CSimRun::m_strRunDir},
                 {IDC_RUN_TABLES_DIR, IDC_RUN_TABLES_DIR_LABEL, &CSimRun::m_strTablesDir},
                 {IDC_RUN_RESULTS_DIR, IDC_RUN_RESULTS_DIR_LABEL, &CSimRun::m_strResultsDir}};
    const Dir* pMissing = nullptr;
    for (const Dir& d : kDirs) {
        CString text;
        GetDlgItemText(d.nID, text);
        if (text.IsEmpty()) {
            // Only the first empty folder is remembered, so the message names the topmost one in
            // the table's order.
            if (pMissing == nullptr) pMissing = &d;
        } else
            m_pRun->*d.pValue = text;
    }
    CString interval;
    GetDlgItemText(IDC_RUN_INTERVAL, interval);
    m_pRun->m_dwDownloadInterval = ZorParseDownloadInterval(interval);
    // Shows the value really stored: a typed "500" is raised to 1000 and appears as such.
    interval.Format("%lu", static_cast<unsigned long>(m_pRun->m_dwDownloadInterval));
    SetDlgItemText(IDC_RUN_INTERVAL, interval);
    if (pMissing != nullptr) {
        ZorReportMissingField(*this, pMissing->nID, pMissing->nLabel);
        return FALSE;
    }
    return CKivPPropertyPage::OnKillActive();
}
