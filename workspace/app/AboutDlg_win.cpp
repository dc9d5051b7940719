/*
 * Fills the about box during data exchange, attaching the link button and showing the application
 * object's version string.
 */
#include "AboutDlg.h"

#include "GuiApp.h"
#include "afxdd_.h"
#include "zorgui_ids.h"

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

void CAboutDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ABOUT_LINK, m_btnLink);
    CString version = "Tesmor GUI v" + GuiApp().m_strVersion;
    DDX_Text(pDX, IDC_ABOUT_VERSION, version);
}
