/*
 * Copies the general preferences into the page's controls when it opens and writes them back when
 * the page is applied. The language travels through m_nLang by dialog data exchange, while the
 * check boxes are set and read directly. Applying compares the old values with the new ones before
 * overwriting them, which decides whether the main frame gets a message about its panes and
 * whether the restart notice appears.
 */
#include "PrefsPPg1.h"

#include "AppPrefs.h"
#include "ModelServices.h"
#include "Prefs.h"
#include "PrefsSheetRules.h"
#include "SheetText.h"
#include "SimMessages.h"
#include "afxdd_.h"
#include "prefsheet_ids.h"

namespace {

const SheetLabel kGeneralLabels[] = {
    {IDC_PREFS_GENERAL_GROUP, IDS_PREFS_GENERAL},
    {IDC_PREFS_LANG_LABEL, IDS_PREFS_LANGUAGE},
    {IDC_PREFS_LOAD_WSP, IDS_PREFS_LOAD_WSP},
    {IDC_PREFS_CONFIRM_EXIT, IDS_PREFS_CONFIRM_EXIT},
    {IDC_PREFS_MAXIMIZED, IDS_PREFS_MAXIMIZED},
    {IDC_PREFS_SHEET_GROUP, IDS_PREFS_SIM_SHEET},
    {IDC_PREFS_DUPE_ATOMS, IDS_PREFS_DUPE_ATOMS},
    {IDC_PREFS_BARS_GROUP, IDS_PREFS_BARS},
    {IDC_PREFS_MULTIPLE_TREES, IDS_PREFS_MULTIPLE_TREES},
    {IDC_PREFS_OUTLOOK_TABS, IDS_PREFS_OUTLOOK_TABS},
};

}  // namespace

IMPLEMENT_DYNAMIC(CPrefsPPg1, CKivPPropertyPage)

BEGIN_MESSAGE_MAP(CPrefsPPg1, CKivPPropertyPage)
    ON_BN_CLICKED(IDC_PREFS_LOAD_WSP, OnChanged)
    ON_BN_CLICKED(IDC_PREFS_CONFIRM_EXIT, OnChanged)
    ON_BN_CLICKED(IDC_PREFS_MAXIMIZED, OnChanged)
    ON_BN_CLICKED(IDC_PREFS_DUPE_ATOMS, OnChanged)
    ON_BN_CLICKED(IDC_PREFS_MULTIPLE_TREES, OnChanged)
    ON_BN_CLICKED(IDC_PREFS_OUTLOOK_TABS, OnChanged)
    ON_CBN_SELCHANGE(IDC_PREFS_LANG, OnChanged)
END_MESSAGE_MAP()

CPrefsPPg1::CPrefsPPg1() : m_pPrefs(ZorGetAppPrefs()) {
    Construct("Prefs1", IDS_PREFS_GENERAL);
    // With no preferences handed over, the page starts at index 1, Spanish.
    m_nLang = m_pPrefs != nullptr ? ZorLangIndex(m_pPrefs->Lang) : 1;
}

void CPrefsPPg1::DoDataExchange(CDataExchange* pDX) {
    CKivPPropertyPage::DoDataExchange(pDX);
    DDX_CBIndex(pDX, IDC_PREFS_LANG, m_nLang);
}

BOOL CPrefsPPg1::OnInitDialog() {
    // Runs before the base call because the data exchange there selects entry m_nLang, and a combo
    // box still without entries would have nothing to select.
    ExecuteDlgInit("Prefs1");
    CKivPPropertyPage::OnInitDialog();
    ZorSetSheetLabels(*this, kGeneralLabels, sizeof kGeneralLabels / sizeof kGeneralLabels[0]);
    if (m_pPrefs != nullptr) {
        const struct {
            int nID;
            bool bValue;
        } checks[] = {{IDC_PREFS_LOAD_WSP, m_pPrefs->LoadWsp},           {IDC_PREFS_CONFIRM_EXIT, m_pPrefs->ConfirmExit},
                      {IDC_PREFS_MAXIMIZED, m_pPrefs->InitMaximized},     {IDC_PREFS_DUPE_ATOMS, m_pPrefs->CheckDupeAtoms},
                      {IDC_PREFS_MULTIPLE_TREES, m_pPrefs->MultipleSimTree}, {IDC_PREFS_OUTLOOK_TABS, m_pPrefs->OutlookTabs}};
        // Setting a check this way sends no BN_CLICKED, so filling the page does not mark it
        // modified.
        for (const auto& c : checks) CheckDlgButton(c.nID, c.bValue ? BST_CHECKED : BST_UNCHECKED);
    }
    return TRUE;
}

void CPrefsPPg1::OnChanged() { SetModified(TRUE); }

BOOL CPrefsPPg1::OnApply() {
    if (!UpdateData(TRUE)) return FALSE;
    if (m_pPrefs == nullptr) return CKivPPropertyPage::OnApply();
    CPrefs& prefs = *m_pPrefs;
    // Must be computed before prefs.Lang is overwritten, since it weighs the new choice against
    // the stored one.
    const bool bRestart = ZorLanguageNeedsRestart(m_nLang, prefs.Lang, prefs.LangInForce);
    prefs.Lang = m_nLang;
    auto checked = [this](int nID) { return IsDlgButtonChecked(nID) == BST_CHECKED; };
    prefs.LoadWsp = checked(IDC_PREFS_LOAD_WSP);
    prefs.ConfirmExit = checked(IDC_PREFS_CONFIRM_EXIT);
    prefs.InitMaximized = checked(IDC_PREFS_MAXIMIZED);
    prefs.CheckDupeAtoms = checked(IDC_PREFS_DUPE_ATOMS);
    const bool bMultiple = checked(IDC_PREFS_MULTIPLE_TREES), bOutlook = checked(IDC_PREFS_OUTLOOK_TABS);
    // Takes old and new values of both pane settings, so it has to precede the two assignments
    // below. A negative result means there is nothing to post; 0 is a valid parameter.
    const int nBars = ZorBarsConfigParam(prefs.MultipleSimTree, bMultiple, prefs.OutlookTabs, bOutlook);
    prefs.MultipleSimTree = bMultiple;
    prefs.OutlookTabs = bOutlook;
    if (nBars >= 0) ZorSheetPostToMainFrame(WM_BARS_CONFIG, static_cast<WPARAM>(nBars), 0);
    if (bRestart) AfxMessageBox(ZorSheetString(IDS_PREFS_RESTART), MB_ICONASTERISK);
    return CKivPPropertyPage::OnApply();
}
