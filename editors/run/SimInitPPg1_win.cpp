/*
 * Carries the connection settings from the run to the page's controls and back. The constructor
 * copies three combo indexes, OnInitDialog prepares the controls and FillFromRun shows the rest;
 * while the page is open, the click and selection handlers work out again which controls are
 * enabled and which versions are listed. The run is written only in OnKillActive, which gathers
 * the controls into a RunConnectionInput and leaves the decision to ZorStoreConnection.
 */
#include "SimInitPPg1.h"

#include "AppPrefs.h"
#include "EngineSystem.h"
#include "Prefs.h"
#include "RunSheetRules.h"
#include "SheetText.h"
#include "SimRun.h"
#include "afxdd_.h"
#include "runsheet_ids.h"

namespace {

const char kHistorySection[] = "Preferencias\\History";
const char kLogFilter[] = "Logs (*.log)|*.log|All Files (*.*)|*.*||";

constexpr int kProxyNone = 0;
constexpr int kProxyTelnet = 4;

// OnKillActive's missing-field message reads its field name back from these labels, so it appears
// in the same language as the page.
const SheetLabel kConnectionLabels[] = {
    {IDC_RUN_LOCAL, IDS_RUN_LOCAL},
    {IDC_RUN_SSH_GROUP, IDS_RUN_SSH_OPTIONS},
    {IDC_RUN_HOST_LABEL, IDS_RUN_HOST},
    {IDC_RUN_PORT_LABEL, IDS_RUN_PORT},
    {IDC_RUN_USER_LABEL, IDS_RUN_USER},
    {IDC_RUN_PASSWORD_LABEL, IDS_RUN_PASSWORD},
    {IDC_RUN_SHELL_LABEL, IDS_RUN_SHELL},
    {IDC_RUN_COMPRESSION, IDS_RUN_COMPRESSION},
    {IDC_RUN_SCRIPT_LABEL, IDS_RUN_SCRIPT},
    {IDC_RUN_VERSION_GROUP, IDS_RUN_VERSION},
    {IDC_RUN_PROXY_GROUP, IDS_RUN_PROXY_OPTIONS},
    {IDC_RUN_PROXY_TYPE_LABEL, IDS_RUN_PROXY_TYPE},
    {IDC_RUN_PROXY_HOST_LABEL, IDS_RUN_PROXY_HOST},
    {IDC_RUN_PROXY_USER_LABEL, IDS_RUN_PROXY_USER},
    {IDC_RUN_PROXY_PORT_LABEL, IDS_RUN_PROXY_PORT},
    {IDC_RUN_PROXY_PASSWORD_LABEL, IDS_RUN_PROXY_PASSWORD},
    {IDC_RUN_PROXY_DNS_LABEL, IDS_RUN_PROXY_DNS},
    {IDC_RUN_TELNET_LABEL, IDS_RUN_TELNET},
    {IDC_RUN_LOG_GROUP, IDS_RUN_LOG_OPTIONS},
    {IDC_RUN_LOG, IDS_RUN_LOG},
    {IDC_RUN_SSH_LOG_LABEL, IDS_RUN_SSH_LOG},
    {IDC_RUN_SFTP_LOG_LABEL, IDS_RUN_SFTP_LOG},
};

// What a history combo shows in its edit field.
void SetComboText(CHistoryCombo& combo, LPCTSTR lpszText) {
    if (CEdit* pEdit = combo.GetEditCtrl()) pEdit->SetWindowText(lpszText);
}

// The record's fields hold 49 characters: longer texts cannot be typed,
// so nothing is cut behind the user's back.
void LimitCombo(CHistoryCombo& combo) {
    // The limit binds typing only; text set by the program can be longer.
    if (CEdit* pEdit = combo.GetEditCtrl()) pEdit->LimitText(kRunFieldMaxChars);
}

}  // namespace

IMPLEMENT_DYNAMIC(CSimInitPPg1, CKivPPropertyPage)

BEGIN_MESSAGE_MAP(CSimInitPPg1, CKivPPropertyPage)
    ON_BN_CLICKED(IDC_RUN_LOCAL, OnLocalClicked)
    ON_BN_CLICKED(IDC_RUN_LOG, OnLogClicked)
    ON_CBN_SELCHANGE(IDC_RUN_PROXY_TYPE, OnProxyTypeChanged)
    ON_CBN_SELCHANGE(IDC_RUN_VERSION, OnVersionChanged)
    ON_CBN_SELCHANGE(IDC_RUN_SHELL, OnShellChanged)
END_MESSAGE_MAP()

CSimInitPPg1::CSimInitPPg1(CSimRun* pRun)
    : CKivPPropertyPage(IDD_SIMINIT_CONNECTION, IDS_SIMINIT_CONNECTION),
      m_pRun(pRun),
      m_nShellType(pRun->m_ConnParams.shellType),
      m_nProxyType(pRun->m_ConnParams.proxyType),
      m_nProxyDNS(pRun->m_ConnParams.proxyDNS) {}

CSimInitPPg1::~CSimInitPPg1() = default;

// The index members travel both ways: the first exchange selects the entries the constructor took
// from the run, and UpdateData(TRUE) reads the user's choice back. An index is -1 while nothing is
// selected.
void CSimInitPPg1::DoDataExchange(CDataExchange* pDX) {
    CKivPPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RUN_VERSION, m_cbVersion);
    DDX_CBIndex(pDX, IDC_RUN_SHELL, m_nShellType);
    DDX_CBIndex(pDX, IDC_RUN_PROXY_TYPE, m_nProxyType);
    DDX_CBIndex(pDX, IDC_RUN_PROXY_DNS, m_nProxyDNS);
    DDX_Control(pDX, IDC_RUN_SCRIPT, m_edScript);
    DDX_Control(pDX, IDC_RUN_SSH_LOG, m_edShellLog);
    DDX_Control(pDX, IDC_RUN_SFTP_LOG, m_edTransferLog);
    DDX_Control(pDX, IDC_RUN_HOST, m_cbHost);
    DDX_Control(pDX, IDC_RUN_USER, m_cbUser);
    DDX_Control(pDX, IDC_RUN_PROXY_HOST, m_cbProxyHost);
    DDX_Control(pDX, IDC_RUN_PROXY_USER, m_cbProxyUser);
}

BOOL CSimInitPPg1::OnInitDialog() {
    // The choice lists come with the template, before the indexes are set.
    ExecuteDlgInit(MAKEINTRESOURCE(IDD_SIMINIT_CONNECTION));
    CKivPPropertyPage::OnInitDialog();
    // The history, browse button and limit calls need the control members attached to their
    // windows, so they come after the base class's OnInitDialog.
    m_cbHost.LoadHistory(kHistorySection, "Hosts");
    m_cbUser.LoadHistory(kHistorySection, "Users");
    m_cbProxyHost.LoadHistory(kHistorySection, "ProxyHosts");
    m_cbProxyUser.LoadHistory(kHistorySection, "ProxyUsers");
    m_edScript.EnableFileBrowseButton(nullptr, nullptr);
    m_edShellLog.EnableFileBrowseButton(nullptr, kLogFilter);
    m_edTransferLog.EnableFileBrowseButton(nullptr, kLogFilter);
    LimitCombo(m_cbHost);
    LimitCombo(m_cbUser);
    LimitCombo(m_cbProxyHost);
    LimitCombo(m_cbProxyUser);
    const int kLimited[] = {IDC_RUN_PASSWORD, IDC_RUN_PROXY_PASSWORD, IDC_RUN_TELNET};
    for (int id : kLimited)
        if (CEdit* pEdit = static_cast<CEdit*>(GetDlgItem(id))) pEdit->LimitText(kRunFieldMaxChars);
    // Five characters are enough for 65535. A larger number such as 99999 can still be typed;
    // ZorParsePort turns it into 0.
    if (CEdit* pPort = static_cast<CEdit*>(GetDlgItem(IDC_RUN_PORT))) pPort->LimitText(5);
    SetTexts();
    FillFromRun();
    m_cbHost.SetFocus();
    // FALSE tells the dialog manager that the focus has already been placed.
    return FALSE;
}

void CSimInitPPg1::SetTexts() { ZorSetSheetLabels(*this, kConnectionLabels, sizeof kConnectionLabels / sizeof kConnectionLabels[0]); }

// The shell, proxy type and proxy DNS choices are not set here: they reach their combos through
// the index members.
void CSimInitPPg1::FillFromRun() {
    const ConnectionParams& p = m_pRun->m_ConnParams;
    CheckDlgButton(IDC_RUN_LOCAL, m_pRun->m_bLocal ? BST_CHECKED : BST_UNCHECKED);
    // CheckDlgButton sends no click notification, so the handler is called by hand to bring the
    // dependent controls into line.
    OnLocalClicked();
    SetComboText(m_cbHost, p.hostName);
    SetDlgItemInt(IDC_RUN_PORT, static_cast<UINT>(p.port), FALSE);
    SetComboText(m_cbUser, p.userName);
    SetDlgItemText(IDC_RUN_PASSWORD, p.password);
    CheckDlgButton(IDC_RUN_COMPRESSION, p.compression ? BST_CHECKED : BST_UNCHECKED);
    m_edScript.SetWindowText(m_pRun->m_strEnvScript);

    // OnLocalClicked has already filled this list and may have selected an entry. Emptying it
    // makes FillVersions start from the run's own version name instead of that selection.
    m_cbVersion.ResetContent();
    FillVersions();

    OnProxyTypeChanged();
    SetComboText(m_cbProxyHost, p.proxyHost);
    SetDlgItemInt(IDC_RUN_PROXY_PORT, static_cast<UINT>(p.proxyPort), TRUE);
    SetComboText(m_cbProxyUser, p.proxyUserName);
    SetDlgItemText(IDC_RUN_PROXY_PASSWORD, p.proxyPassword);
    SetDlgItemText(IDC_RUN_TELNET, p.proxyTelnetCommand);
    CheckDlgButton(IDC_RUN_LOG, m_pRun->m_bSSHLog ? BST_CHECKED : BST_UNCHECKED);
    // The log box was ticked only after OnLocalClicked had run, so the state of the log paths has
    // to be worked out again.
    OnLogClicked();
    m_edShellLog.SetWindowText(m_pRun->m_strShellLog);
    m_edTransferLog.SetWindowText(m_pRun->m_strTransferLog);
}

void CSimInitPPg1::Enable(int nID, BOOL bEnable) {
    if (CWnd* pWnd = GetDlgItem(nID)) pWnd->EnableWindow(bEnable);
}

void CSimInitPPg1::OnLocalClicked() {
    const BOOL bRemote = IsDlgButtonChecked(IDC_RUN_LOCAL) != BST_CHECKED;
    const int kRemote[] = {IDC_RUN_HOST,  IDC_RUN_USER,        IDC_RUN_PASSWORD, IDC_RUN_PORT,
                           IDC_RUN_SHELL, IDC_RUN_COMPRESSION, IDC_RUN_LOG,      IDC_RUN_PROXY_TYPE};
    // These go first because the two handlers below test whether the log box and the proxy type
    // combo are enabled. With the local box ticked, both are disabled here, and the log paths and
    // proxy fields follow them.
    for (int id : kRemote) Enable(id, bRemote);
    OnLogClicked();
    OnProxyTypeChanged();
    FillVersions();
}

void CSimInitPPg1::OnLogClicked() {
    CWnd* pLog = GetDlgItem(IDC_RUN_LOG);
    // A disabled box keeps its tick, so the tick alone does not switch the paths on; it counts
    // again once the run is remote.
    const BOOL bOn = pLog != nullptr && pLog->IsWindowEnabled() && IsDlgButtonChecked(IDC_RUN_LOG) == BST_CHECKED;
    Enable(IDC_RUN_SSH_LOG, bOn);
    Enable(IDC_RUN_SFTP_LOG, bOn);
}

void CSimInitPPg1::OnProxyTypeChanged() {
    // Brings the combo's new selection into m_nProxyType, which the tests below rely on.
    UpdateData(TRUE);
    CWnd* pType = GetDlgItem(IDC_RUN_PROXY_TYPE);
    const BOOL bProxy = m_nProxyType != kProxyNone && pType != nullptr && pType->IsWindowEnabled();
    const int kProxy[] = {IDC_RUN_PROXY_HOST, IDC_RUN_PROXY_PORT, IDC_RUN_PROXY_USER, IDC_RUN_PROXY_PASSWORD,
                          IDC_RUN_PROXY_DNS};
    for (int id : kProxy) Enable(id, bProxy);
    // With type 4 on a remote run the telnet command is enabled beside the five proxy fields; with
    // type 1 only those five are.
    Enable(IDC_RUN_TELNET, bProxy && m_nProxyType == kProxyTelnet);
}

// Three cases: a selected version shows its description, an empty list shows the notice that there
// is no version, and a list with nothing selected shows a blank text.
void CSimInitPPg1::ShowVersionText() {
    const int n = m_cbVersion.GetCurSel();
    const CVersion* pVersion = n >= 0 ? static_cast<const CVersion*>(m_cbVersion.GetItemDataPtr(n)) : nullptr;
    CString text;
    if (pVersion != nullptr)
        text = pVersion->m_strDescription;
    else if (m_cbVersion.GetCount() == 0)
        text = ZorSheetString(IDS_RUN_NO_VERSION);
    SetDlgItemText(IDC_RUN_VERSION_TEXT, text);
}

void CSimInitPPg1::FillVersions() {
    // Does nothing until the combo has a window.
    if (m_cbVersion.GetSafeHwnd() == nullptr) return;
    // The name chosen on the page, else the run's own version.
    CString chosen;
    // Read before the list is emptied, which would lose the selection. When the list has entries
    // but none is selected, the name stays empty and the run's version is not brought back.
    const int nSel = m_cbVersion.GetCurSel();
    if (nSel >= 0)
        m_cbVersion.GetLBText(nSel, chosen);
    else if (m_cbVersion.GetCount() == 0)
        chosen = m_pRun->m_Version.m_strName;
    const bool bLocal = IsDlgButtonChecked(IDC_RUN_LOCAL) == BST_CHECKED;
    const CComboBox* pShell = static_cast<CComboBox*>(GetDlgItem(IDC_RUN_SHELL));
    // The combo is asked directly because OnShellChanged does not refresh m_nShellType; the member
    // serves only while the combo has no selection.
    const int nShell = pShell != nullptr && pShell->GetCurSel() >= 0 ? pShell->GetCurSel() : m_nShellType;
    m_cbVersion.ResetContent();
    if (CPrefs* pPrefs = ZorGetAppPrefs()) {
        CObList& versions = pPrefs->Versions.m_Versions;
        for (POSITION pos = versions.GetHeadPosition(); pos != nullptr;) {
            CVersion* pVersion = static_cast<CVersion*>(versions.GetNext(pos));
            if (!ZorVersionFitsRun(*pVersion, bLocal, nShell)) continue;
            const int n = m_cbVersion.AddString(pVersion->m_strName);
            // The index comes from AddString, since a sorted combo may insert anywhere. The item
            // holds a pointer to the preferences' own object, not a copy; ShowVersionText and
            // OnKillActive read it back.
            if (n >= 0) m_cbVersion.SetItemDataPtr(n, pVersion);
        }
    }
    int n = chosen.IsEmpty() ? CB_ERR : m_cbVersion.FindStringExact(-1, chosen);
    // The chosen version cannot run here, or none is chosen yet (a version
    // is not stored with the simulation): the one version that can takes
    // its place.
    if (n == CB_ERR && m_cbVersion.GetCount() == 1) n = 0;
    // CB_ERR clears the selection. SetCurSel sends no CBN_SELCHANGE, so the description is
    // refreshed explicitly.
    m_cbVersion.SetCurSel(n);
    ShowVersionText();
}

void CSimInitPPg1::OnShellChanged() { FillVersions(); }

void CSimInitPPg1::OnVersionChanged() { ShowVersionText(); }

BOOL CSimInitPPg1::OnKillActive() {
    // Also refreshes the three index members copied into the input below.
    if (!UpdateData(TRUE)) return FALSE;
    RunConnectionInput in;
    in.bLocal = IsDlgButtonChecked(IDC_RUN_LOCAL) == BST_CHECKED;
    in.strHost = m_cbHost.GetCurrentText();
    GetDlgItemText(IDC_RUN_PORT, in.strPort);
    in.strUser = m_cbUser.GetCurrentText();
    GetDlgItemText(IDC_RUN_PASSWORD, in.strPassword);
    in.nShellType = m_nShellType;
    in.bCompression = IsDlgButtonChecked(IDC_RUN_COMPRESSION) == BST_CHECKED;
    m_edScript.GetWindowText(in.strScript);
    const int nVersion = m_cbVersion.GetCurSel();
    // No selection gives null, which ZorStoreConnection counts as a missing version.
    in.pVersion = nVersion >= 0 ? static_cast<const CVersion*>(m_cbVersion.GetItemDataPtr(nVersion)) : nullptr;
    in.nProxyType = m_nProxyType;
    in.nProxyDNS = m_nProxyDNS;
    in.strProxyHost = m_cbProxyHost.GetCurrentText();
    GetDlgItemText(IDC_RUN_PROXY_PORT, in.strProxyPort);
    in.strProxyUser = m_cbProxyUser.GetCurrentText();
    GetDlgItemText(IDC_RUN_PROXY_PASSWORD, in.strProxyPassword);
    GetDlgItemText(IDC_RUN_TELNET, in.strTelnetCommand);
    in.bLog = IsDlgButtonChecked(IDC_RUN_LOG) == BST_CHECKED;
    m_edShellLog.GetWindowText(in.strShellLog);
    m_edTransferLog.GetWindowText(in.strTransferLog);

    RunField missing = RunField::None;
    // On failure the complete fields are already in the run; only the missing ones keep their
    // former values.
    if (!ZorStoreConnection(*m_pRun, in, &missing)) {
        // The message names the field and the focus goes to it.
        static const struct {
            RunField field;
            int nID, nLabel;
        } kControls[] = {{RunField::Host, IDC_RUN_HOST, IDC_RUN_HOST_LABEL},
                         {RunField::Port, IDC_RUN_PORT, IDC_RUN_PORT_LABEL},
                         {RunField::User, IDC_RUN_USER, IDC_RUN_USER_LABEL},
                         {RunField::Password, IDC_RUN_PASSWORD, IDC_RUN_PASSWORD_LABEL},
                         {RunField::Version, IDC_RUN_VERSION, IDC_RUN_VERSION_GROUP},
                         {RunField::ProxyHost, IDC_RUN_PROXY_HOST, IDC_RUN_PROXY_HOST_LABEL},
                         {RunField::ProxyPort, IDC_RUN_PROXY_PORT, IDC_RUN_PROXY_PORT_LABEL}};
        // Each field has one row, so a single message appears, for the first missing field.
        for (const auto& c : kControls)
            if (c.field == missing) ZorReportMissingField(*this, c.nID, c.nLabel);
        // FALSE keeps this page active.
        return FALSE;
    }
    // Reached only when nothing required is missing, so a refused attempt adds nothing to the
    // histories.
    m_cbHost.SaveHistory(TRUE);
    m_cbUser.SaveHistory(TRUE);
    m_cbProxyHost.SaveHistory(TRUE);
    m_cbProxyUser.SaveHistory(TRUE);
    return CKivPPropertyPage::OnKillActive();
}
