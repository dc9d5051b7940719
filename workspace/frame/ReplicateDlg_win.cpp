/*
 * Shows the stored count and, on OK, replaces it only after the whole entry has parsed and lies in
 * range; otherwise the dialog stays open.
 */
#include "ReplicateDlg.h"

#include <cstdlib>

#include "LangStrings.h"
#include "zorgui_ids.h"

CReplicateDlg::CReplicateDlg(CWnd* pParent) : CDialog(IDD_REPLICATE, pParent) {}

BOOL CReplicateDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemInt(IDC_REPLICAS, static_cast<UINT>(m_nCount), FALSE);
    return TRUE;
}

void CReplicateDlg::OnOK() {
    char text[32] = "";
    GetDlgItemText(IDC_REPLICAS, text, sizeof text);
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    // An empty box gives end == text, and "5x" stops at the x, so both are refused like 0 or 101.
    if (end == text || *end != '\0' || n < 1 || n > kMaxReplicas) {
        CString message;
        message.Format(LoadStringLang(IDS_REPLICAS_RANGE), kMaxReplicas);
        AfxMessageBox(message, MB_ICONEXCLAMATION);
        if (CWnd* pEdit = GetDlgItem(IDC_REPLICAS)) pEdit->SetFocus();
        return;
    }
    m_nCount = static_cast<int>(n);
    CDialog::OnOK();
}
