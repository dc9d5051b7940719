// The "Keyboard" page of the customisation sheet: whose accelerator table
// to edit (the frame's "Default" one or a document type's), a category and
// a command with its current keys, and the edit in which a new key is
// pressed; every change rebuilds the real table at once.
#pragma once

#include "afxdlgs.h"
#include "afxstdctrl.h"

#include <vector>

#include "KivPKeyAssignEdit.h"

class CKivPToolbarButton;
class CKivPToolbarCustomize;
class CMultiDocTemplate;

class CKivPKeyboardPage : public CPropertyPage {
    DECLARE_DYNAMIC(CKivPKeyboardPage)
public:
    explicit CKivPKeyboardPage(CFrameWnd* pParentFrame = nullptr, BOOL bAutoSet = FALSE);
    ~CKivPKeyboardPage() override;
    void SetOwnerSheet(CKivPToolbarCustomize* pSheet) { m_pOwnerSheet = pSheet; }
    void SetAllCategory(LPCTSTR lpszCategory) { m_strAllCommands = lpszCategory; }

    CComboBox& Categories() { return m_wndCategoryList; }
    CListBox& Commands() { return m_wndCommandsList; }
    CComboBox& Targets() { return m_wndViewTypeList; }
    CListBox& CurrentKeys() { return m_wndCurrentKeysList; }
    CKivPKeyAssignEdit& NewKey() { return m_wndNewKey; }
    const CString& GetDescription() const { return m_strDescription; }
    const CString& GetAssignedTo() const { return m_strAssignedTo; }
    int GetAccelCount() const { return static_cast<int>(m_accel.size()); }
    const ACCEL* GetAccelTable() const { return m_accel.data(); }

    BOOL OnInitDialog() override;

    afx_msg void OnSelchangeCategory();
    afx_msg void OnSelchangeCommandsList();
    afx_msg void OnSelchangeCurrentKeysList();
    afx_msg void OnSelchangeViewType();
    afx_msg void OnUpdateNewShortcutKey();
    afx_msg void OnAssign();
    afx_msg void OnRemove();
    afx_msg void OnResetAll();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    CKivPToolbarCustomize* Sheet() const;
    // The frame's table or the selected template's.
    HACCEL TargetTable() const;
    // Rebuilds the target's real table from the working copy; FALSE (and
    // nothing changed) when the keyboard manager refuses.
    BOOL ApplyTable(std::vector<ACCEL>& table);
    // Lists the selected command's keys from the working copy.
    void ListKeys();
    DECLARE_MESSAGE_MAP()

    CComboBox m_wndCategoryList;
    CListBox m_wndCommandsList;
    CComboBox m_wndViewTypeList;
    CStatic m_wndViewIcon;
    CListBox m_wndCurrentKeysList;
    CKivPKeyAssignEdit m_wndNewKey;
    CString m_strDescription;
    CString m_strAssignedTo;
    HACCEL m_hAccelTable = nullptr;
    // The working copy of the target's table; the current-keys list holds
    // indexes into it.
    std::vector<ACCEL> m_accel;
    CMultiDocTemplate* m_pSelTemplate = nullptr;
    CKivPToolbarButton* m_pSelButton = nullptr;
    int m_iSelEntry = -1;
    CString m_strAllCommands;
    CFrameWnd* m_pParentFrame;
    BOOL m_bAutoSet;
    CKivPToolbarCustomize* m_pOwnerSheet = nullptr;
};
