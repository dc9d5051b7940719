// The about box: the program's name and version and a link to its site.
#pragma once

#include "KivPURLLinkButton.h"
#include "afxdlgs.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg();

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    CKivPURLLinkButton m_btnLink;
};
