// The "Windows" dialog an MDI frame offers for its Window menu: every MDI
// child with its icon in a multiple-selection list, and buttons to
// activate, save, close, minimise, cascade and tile the selected ones.
#pragma once

#include "afxwin.h"
#include "afxdlgs.h"
#include "afxframe.h"
#include "afxstdctrl.h"

#include <vector>

// The dialog's list: each row a child's small icon and title (owner-drawn;
// the dialog's WM_DRAWITEM comes back to the list itself).
class CKivPWindowsList : public CListBox {
public:
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
};

class CKivPWindowsDialog : public CDialog {
public:
    enum {
        IDD = 16927,
        IdList = 16923,
        IdActivate = 16920,
        IdSave = 16921,
        IdClose = 16922,
        IdTileHorz = 16924,
        IdMinimize = 16925,
        IdCascade = 16926,
        IdTileVert = 16928,
    };
    // The longest window text listed, in characters (the terminator comes
    // on top).
    static const int nMaxTextLength = 256;

    // The dialog for the frame's MDI children; bHelpButton shows "&Help".
    CKivPWindowsDialog(CMDIFrameWnd* pMDIFrame, BOOL bHelpButton = FALSE);

    // The dialog's template (id 16927), built once in memory.
    static LPCDLGTEMPLATE GetTemplate();

    BOOL OnInitDialog() override;

    void FillWindowList();
    void SelectActiveWindow();
    void UpdateButtons();

    // The list's windows in list order, and those selected.
    std::vector<HWND> GetListedWindows() const;
    std::vector<HWND> GetSelectedWindows() const;

    CKivPWindowsList m_wndList;
    CMDIFrameWnd* m_pMDIFrame;
    BOOL m_bShowHelp;
    // FALSE once a child without a system menu was listed: the dialog then
    // cannot arrange the children.
    BOOL m_bMDIActions = TRUE;
    // Children whose system menu has no usable Close command.
    CPtrList m_lstCloseDisabled{10};

protected:
    afx_msg void OnActivate();
    afx_msg void OnSave();
    afx_msg void OnCloseWindows();
    afx_msg void OnCascade();
    afx_msg void OnTileHorz();
    afx_msg void OnTileVert();
    afx_msg void OnMinimize();
    afx_msg void OnHelp();
    afx_msg void OnSelChange();
    DECLARE_MESSAGE_MAP()

private:
    HWND MDIClient() const;
    void Arrange(UINT uiMessage, WPARAM wParam);
    void RefreshAfterChange();
};

// Runs the "Windows" dialog for an MDI frame (its Window menu's dialog
// item); returns the modal result.
INT_PTR KivPShowWindowsDialog(CMDIFrameWnd* pMDIFrame, BOOL bShowHelp);
