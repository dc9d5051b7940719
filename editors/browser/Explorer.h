// The window that hosts the system's web-browser control, for pages that
// show a generated HTML page (the target page's crystal view). The control
// is driven through its dispatch interface: its size and navigation.
#pragma once

#include "afxwin.h"

class CExplorer : public CWnd {
    DECLARE_DYNCREATE(CExplorer)
public:
    // {8856F961-340A-11D0-A96B-00C04FD705A2}
    static const CLSID& GetClsid();
    // Creates the browser control as a child control (the class name is
    // ignored).
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, CCreateContext* pContext = nullptr) override;

    long GetWidth();   // 208
    long GetHeight();  // 209
    // Opens the address; the four optional arguments (flags, target frame,
    // post data, headers) are passed empty.
    void Navigate(LPCTSTR lpszURL);  // 104
};
