// The "Toolbars" page of the customisation sheet: a check list of the
// frame's tool bars (the check shows or hides a bar) and buttons that reset
// one or all bars, create, rename and delete user-defined bars and switch
// text labels; with its check list and the "Toolbar Name" dialog.
#pragma once

#include "afxchecklistbox.h"
#include "afxdlgs.h"
#include "afxstdctrl.h"

#include <vector>

class CKivPToolBar;

// A check list whose check boxes can each be locked: a click or the space
// bar on a locked one only beeps.
class CKivPToolbarsCheckList : public CCheckListBox {
public:
    void SetCheckEnabled(int iIndex, BOOL bEnabled);
    BOOL IsCheckEnabled(int iIndex) const;

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg LRESULT OnAddString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInsertString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDeleteString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnResetContent(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
    // One byte per item: its check box may be used.
    std::vector<unsigned char> m_checkEnabled;
};

// "Toolbar Name": OK only while the name is not empty.
class CKivPToolbarNameDlg : public CDialog {
public:
    explicit CKivPToolbarNameDlg(CWnd* pParent = nullptr);
    CString m_strToolbarName;
    BOOL OnInitDialog() override;

protected:
    void OnOK() override;
    afx_msg void OnChangeName();
    DECLARE_MESSAGE_MAP()
};

class CKivPToolbarsPage : public CPropertyPage {
    DECLARE_DYNAMIC(CKivPToolbarsPage)
public:
    explicit CKivPToolbarsPage(CFrameWnd* pParentFrame = nullptr);
    void ShowToolBar(CKivPToolBar* pToolBar, BOOL bShow);
    void EnableUserDefinedToolbars(BOOL bEnable) { m_bUserDefinedToolbars = bEnable; }
    // The sheet's flags decide whether text labels are offered.
    void SetSheetFlags(UINT uiFlags) { m_uiSheetFlags = uiFlags; }
    CKivPToolbarsCheckList& List() { return m_wndToolbarList; }
    CKivPToolBar* GetSelectedToolbar() const { return m_pSelectedToolbar; }
    // Selects the item and runs what a selection change runs.
    void SelectItem(int iIndex);

    BOOL OnInitDialog() override;

    afx_msg void OnSelchangeToolbarList();
    afx_msg void OnCheckChange();
    afx_msg void OnDblclkToolbarList();
    afx_msg void OnResetToolbar();
    afx_msg void OnResetAllToolbars();
    afx_msg void OnNewToolbar();
    afx_msg void OnRenameToolbar();
    afx_msg void OnDeleteToolbar();
    afx_msg void OnTextLabels();

protected:
    DECLARE_MESSAGE_MAP()
    // Runs the name dialog; FALSE when cancelled.
    BOOL AskName(CString& strName);
    void SetBarVisible(int iIndex, BOOL bShow);
    // A new bar floats at the screen's middle, where the sheet lies too:
    // its frame is moved beside the sheet, where the user can drop
    // commands on it.
    void ShowClearOfSheet(CKivPToolBar* pBar);

    CKivPToolbarsCheckList m_wndToolbarList;
    BOOL m_bTextLabels = FALSE;
    CKivPToolBar* m_pSelectedToolbar = nullptr;
    BOOL m_bUserDefinedToolbars = FALSE;
    CFrameWnd* m_pParentFrame;
    UINT m_uiSheetFlags = 0;
};
