// A tree view whose entries are options: group headings, check boxes,
// radio buttons, and values edited in place by a small editor window shown
// over the value part of the entry ("caption: value"). Windows builds only.
#pragma once

#include "TreeOptionsItemData.h"

#ifdef _WIN32

#include "afxcmn.h"
#include "afxdd_.h"
#include "afxdlgs.h"
#include "afxstdctrl.h"
#include "afxwin.h"

#include <uxtheme.h>

#include <algorithm>

// Sent to the tree's parent when an entry of a CTreeOptionsCtrlEx changes
// (wParam the entry), and by a numeric editor on every change of its text
// (lParam EN_CHANGE).
#define WM_TOC_ITEMCHANGED (WM_USER + 0x102)

class CTreeOptionsCtrl;
class CTreeOptionsSpinCtrl;
class CTreeOptionsBrowseButton;

// ---- In-place editors -------------------------------------------------------------------

class CTreeOptionsEdit : public CEdit {
    DECLARE_DYNCREATE(CTreeOptionsEdit)
public:
    CTreeOptionsEdit();

    void SetTreeBuddy(CTreeOptionsCtrl* pTree, HTREEITEM hItem) { m_pTree = pTree; m_hItem = hItem; }
    void SetButtonBuddy(CTreeOptionsBrowseButton* pButton) { m_pButton = pButton; }
    HTREEITEM GetTreeItem() const { return m_hItem; }
    CTreeOptionsCtrl* GetTree() const { return m_pTree; }
    BOOL IsBrowsing() const { return m_bBrowsing; }

    virtual DWORD GetWindowStyle();
    virtual int GetWidth(int nAvailable);
    // Each asks the user and, on OK, puts the choice into the edit.
    virtual void BrowseForFolder(const CString& sInitial);
    virtual void BrowseForFile(const CString& sInitial);
    virtual CString GetBrowseForFolderCaption();
    virtual CString GetBrowseForFileCaption();
    virtual CString GetFileExtensionFilter();
    virtual CString FormatText(const CString& sText);

protected:
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    void PostNcDestroy() override;

    CTreeOptionsCtrl* m_pTree = nullptr;
    HTREEITEM m_hItem = nullptr;
    CTreeOptionsBrowseButton* m_pButton = nullptr;
    BOOL m_bBrowsing = FALSE;
    DECLARE_MESSAGE_MAP()
};

// Digits only; every change of its text is announced to the tree's parent.
class CNumTreeOptionsEdit : public CTreeOptionsEdit {
    DECLARE_DYNCREATE(CNumTreeOptionsEdit)
public:
    DWORD GetWindowStyle() override;
    // TRUE while the editor is being created and filled.
    BOOL m_bCreating = TRUE;

protected:
    afx_msg BOOL OnChange();
    DECLARE_MESSAGE_MAP()
};

class CTreeOptionsCombo : public CComboBox {
    DECLARE_DYNCREATE(CTreeOptionsCombo)
public:
    void SetTreeBuddy(CTreeOptionsCtrl* pTree, HTREEITEM hItem) { m_pTree = pTree; m_hItem = hItem; }
    HTREEITEM GetTreeItem() const { return m_hItem; }
    virtual DWORD GetWindowStyle();
    virtual int GetDropDownHeight();
    // Fills the list; a derived class adds its choices here.
    virtual void FillList() {}

protected:
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    void PostNcDestroy() override;

    CTreeOptionsCtrl* m_pTree = nullptr;
    HTREEITEM m_hItem = nullptr;
    DECLARE_MESSAGE_MAP()
};

class CTreeOptionsSpinCtrl : public CSpinButtonCtrl {
    DECLARE_DYNCREATE(CTreeOptionsSpinCtrl)
public:
    void SetTreeBuddy(CTreeOptionsCtrl* pTree) { m_pTree = pTree; }
    virtual DWORD GetWindowStyle();
    virtual void GetDefaultRange(int& nLower, int& nUpper);

protected:
    void PostNcDestroy() override;
    CTreeOptionsCtrl* m_pTree = nullptr;
};

class CTreeOptionsBrowseButton : public CButton {
    DECLARE_DYNCREATE(CTreeOptionsBrowseButton)
public:
    void SetTreeBuddy(CTreeOptionsCtrl* pTree, HTREEITEM hItem, CTreeOptionsEdit* pEdit) {
        m_pTree = pTree;
        m_hItem = hItem;
        m_pEdit = pEdit;
    }
    virtual DWORD GetWindowStyle();
    virtual CString GetCaption() { return "..."; }
    // The colour or font the user chose (colour and font entries).
    COLORREF m_Colour = RGB(255, 0, 0);
    LOGFONTA m_Font = {};
    BOOL m_bChosen = FALSE;

protected:
    afx_msg BOOL OnClicked();
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    void PostNcDestroy() override;

    CTreeOptionsCtrl* m_pTree = nullptr;
    HTREEITEM m_hItem = nullptr;
    CTreeOptionsEdit* m_pEdit = nullptr;
    DECLARE_MESSAGE_MAP()
};

class CTreeOptionsFileDialog : public CFileDialog {
    DECLARE_DYNAMIC(CTreeOptionsFileDialog)
public:
    CTreeOptionsFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                           DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                           CWnd* pParentWnd = nullptr);
};

// A date picker over a date entry; Enter stores, Escape leaves the entry.
class CTreeOptionsDateCtrl : public CWnd {
    DECLARE_DYNCREATE(CTreeOptionsDateCtrl)
public:
    void SetTreeBuddy(CTreeOptionsCtrl* pTree, HTREEITEM hItem) { m_pTree = pTree; m_hItem = hItem; }
    virtual DWORD GetWindowStyle() { return WS_CHILD | WS_VISIBLE | WS_TABSTOP | DTS_SHORTDATEFORMAT; }
    virtual int GetWidth(int nAvailable) { return OptionsTreeRules::EditorWidth(nAvailable); }
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID);
    // FALSE when the picker holds no valid date.
    BOOL GetDate(SYSTEMTIME& st) const;
    void SetDate(const SYSTEMTIME& st);

protected:
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    void PostNcDestroy() override;
    CTreeOptionsCtrl* m_pTree = nullptr;
    HTREEITEM m_hItem = nullptr;
    DECLARE_MESSAGE_MAP()
};

// An IP address field over an address entry; the tree stores it only when
// all four parts are filled.
class CTreeOptionsIPAddressCtrl : public CWnd {
    DECLARE_DYNCREATE(CTreeOptionsIPAddressCtrl)
public:
    void SetTreeBuddy(CTreeOptionsCtrl* pTree, HTREEITEM hItem) { m_pTree = pTree; m_hItem = hItem; }
    virtual DWORD GetWindowStyle() { return WS_CHILD | WS_VISIBLE | WS_TABSTOP; }
    virtual int GetWidth(int nAvailable) { return OptionsTreeRules::EditorWidth(std::min(nAvailable, 130)); }
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID);
    // The number of filled parts (4: dwAddress holds the whole address).
    int GetAddress(DWORD& dwAddress) const;
    void SetAddress(DWORD dwAddress);

protected:
    void PostNcDestroy() override;
    CTreeOptionsCtrl* m_pTree = nullptr;
    HTREEITEM m_hItem = nullptr;
};

// A bordered frame below a multi-line entry holding an edit for long texts:
// Enter starts a new line, Ctrl+Enter stores, Escape leaves the entry.
class CMultiLineEditFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CMultiLineEditFrameWnd)
public:
    void SetTreeBuddy(CTreeOptionsCtrl* pTree, HTREEITEM hItem) { m_pTree = pTree; m_hItem = hItem; }
    virtual DWORD GetWindowStyle() { return WS_CHILD | WS_VISIBLE | WS_BORDER | WS_CLIPCHILDREN; }
    // The frame's height for an entry of the given height (five lines).
    virtual int GetHeight(int nItemHeight) { return nItemHeight * 5; }
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID, HFONT hFont);
    CString GetText() const;
    void SetText(const CString& sText);
    CEdit& GetEdit() { return m_edit; }

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    void PostNcDestroy() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    CTreeOptionsCtrl* m_pTree = nullptr;
    HTREEITEM m_hItem = nullptr;
    CEdit m_edit;
    DECLARE_MESSAGE_MAP()
};

// ---- The tree ---------------------------------------------------------------------------

class CTreeOptionsCtrl : public CTreeCtrl {
    DECLARE_DYNAMIC(CTreeOptionsCtrl)
public:
    CTreeOptionsCtrl();
    ~CTreeOptionsCtrl() override;

    // ---- Building
    HTREEITEM InsertGroup(LPCTSTR lpszItem, int nImage, HTREEITEM hParent = TVI_ROOT,
                          HTREEITEM hAfter = TVI_LAST, DWORD_PTR dwItemData = static_cast<DWORD_PTR>(-1));
    HTREEITEM InsertCheckBox(LPCTSTR lpszItem, HTREEITEM hParent, BOOL bCheck = TRUE, HTREEITEM hAfter = TVI_LAST,
                             DWORD_PTR dwItemData = static_cast<DWORD_PTR>(-1));
    HTREEITEM InsertRadioButton(LPCTSTR lpszItem, HTREEITEM hParent, BOOL bCheck = TRUE,
                                HTREEITEM hAfter = TVI_LAST, DWORD_PTR dwItemData = static_cast<DWORD_PTR>(-1));
    BOOL AddComboBox(HTREEITEM hItem, CRuntimeClass* pRuntimeClass, DWORD_PTR dwItemData = static_cast<DWORD_PTR>(-1));
    BOOL AddEditBox(HTREEITEM hItem, CRuntimeClass* pRuntimeClassEditCtrl,
                    DWORD_PTR dwItemData = static_cast<DWORD_PTR>(-1));
    BOOL AddEditBox(HTREEITEM hItem, CRuntimeClass* pRuntimeClassEditCtrl, CRuntimeClass* pRuntimeClassSpinCtrl,
                    DWORD_PTR dwItemData = static_cast<DWORD_PTR>(-1));
    BOOL AddFileEditBox(HTREEITEM hItem, CRuntimeClass* pRuntimeClassEditCtrl, CRuntimeClass* pRuntimeClassButton,
                        DWORD_PTR dwItemData = static_cast<DWORD_PTR>(-1));
    BOOL AddFolderEditBox(HTREEITEM hItem, CRuntimeClass* pRuntimeClassEditCtrl, CRuntimeClass* pRuntimeClassButton,
                          DWORD_PTR dwItemData = static_cast<DWORD_PTR>(-1));
    BOOL AddColorSelector(HTREEITEM hItem, CRuntimeClass* pRuntimeClassButton,
                          DWORD_PTR dwItemData = static_cast<DWORD_PTR>(-1));
    BOOL AddFontSelector(HTREEITEM hItem, CRuntimeClass* pRuntimeClassButton,
                         DWORD_PTR dwItemData = static_cast<DWORD_PTR>(-1));
    BOOL AddDateTime(HTREEITEM hItem, CRuntimeClass* pRuntimeClassDateTime,
                     DWORD_PTR dwItemData = static_cast<DWORD_PTR>(-1));
    BOOL AddIPAddress(HTREEITEM hItem, CRuntimeClass* pRuntimeClassIPAddress,
                      DWORD_PTR dwItemData = static_cast<DWORD_PTR>(-1));
    BOOL AddMultiLineEditBox(HTREEITEM hItem, CRuntimeClass* pRuntimeClassFrame,
                             DWORD_PTR dwItemData = static_cast<DWORD_PTR>(-1));

    // ---- States (virtual so that a derived tree can announce them)
    virtual BOOL DeleteAllItems();
    virtual BOOL SetCheckBox(HTREEITEM hItem, BOOL bCheck);
    virtual BOOL GetCheckBox(HTREEITEM hItem, BOOL& bCheck) const;
    virtual BOOL SetRadioButton(HTREEITEM hItem);
    virtual BOOL SetRadioButton(HTREEITEM hParent, int nIndex);
    virtual BOOL GetRadioButton(HTREEITEM hItem, BOOL& bCheck) const;
    virtual BOOL GetRadioButton(HTREEITEM hParent, int& nIndex, HTREEITEM& hCheckItem) const;
    virtual BOOL SetGroupEnable(HTREEITEM hItem, BOOL bEnable);
    virtual BOOL SetCheckBoxEnable(HTREEITEM hItem, BOOL bEnable);
    virtual BOOL SetRadioButtonEnable(HTREEITEM hItem, BOOL bEnable);
    virtual BOOL GetRadioButtonEnable(HTREEITEM hItem, BOOL& bEnable) const;
    virtual BOOL GetCheckBoxEnable(HTREEITEM hItem, BOOL& bEnable) const;
    virtual HTREEITEM CopyItem(HTREEITEM hItem, HTREEITEM htiNewParent, HTREEITEM htiAfter = TVI_LAST);
    virtual HTREEITEM CopyBranch(HTREEITEM htiBranch, HTREEITEM htiNewParent, HTREEITEM htiAfter = TVI_LAST);
    // Stores the open editor's value into its entry and closes the editors.
    virtual void HandleEndEdit();
    virtual void DestroyOldChildControl();
    virtual CString GetItemCaption(HTREEITEM hItem) const;
    virtual void CreateNewChildControl(HTREEITEM hItem);
    virtual void CreateSpinCtrl(CRuntimeClass* pRuntimeClassSpinCtrl, CRect rItem, CRect rText, CRect rPrimaryControl);
    virtual void CreateBrowseButton(CRuntimeClass* pRuntimeClassBrowseButton, CRect rItem, CRect rText);
    virtual void UpdateTreeControlValueFromChildControl(HTREEITEM hItem);
    virtual void HandleCheckBox(HTREEITEM hItem, BOOL bCheck);
    virtual BOOL SetCheckBoxSemiChecked(HTREEITEM hItem, BOOL bSemi);
    virtual BOOL GetCheckBoxSemiChecked(HTREEITEM hItem, BOOL& bSemi) const;
    virtual void DeleteItemsFrom(HTREEITEM hItem);
    virtual BOOL GetImageRect(HTREEITEM hItem, LPRECT lpRect) const;
    virtual CRect CenterRect(const CRect& rect) const;

    // ---- Values
    BOOL SetEditText(HTREEITEM hItem, const CString& sEditText);
    CString GetEditText(HTREEITEM hItem) const;
    BOOL SetComboText(HTREEITEM hItem, const CString& sComboText) { return SetEditText(hItem, sComboText); }
    CString GetComboText(HTREEITEM hItem) const { return GetEditText(hItem); }
    BOOL SetColor(HTREEITEM hItem, COLORREF color);
    COLORREF GetColor(HTREEITEM hItem) const;
    BOOL SetFont(HTREEITEM hItem, const LOGFONTA& lf);
    BOOL GetFont(HTREEITEM hItem, LOGFONTA& lf) const;
    BOOL SetIPAddress(HTREEITEM hItem, DWORD dwAddress);
    DWORD GetIPAddress(HTREEITEM hItem) const;
    // A date entry's date, shown in the user's short date format.
    BOOL SetDateTime(HTREEITEM hItem, const SYSTEMTIME& st);
    BOOL GetDateTime(HTREEITEM hItem, SYSTEMTIME& st) const;
    DWORD_PTR GetUserItemData(HTREEITEM hItem) const;
    // The entry's record (null for an entry the control did not make).
    CTreeOptionsItemData* GetOptionData(HTREEITEM hItem) const;

    // ---- Behaviour
    void SetToggleOverIconOnly(BOOL bToggle) { m_bToggleOverIconOnly = bToggle; }
    BOOL GetToggleOverIconOnly() const { return m_bToggleOverIconOnly; }
    void SetAutoSelect(BOOL bAutoSelect) { m_bAutoSelect = bAutoSelect; }
    BOOL GetAutoSelect() const { return m_bAutoSelect; }
    void SetTextSeparator(const CString& sSeparator) { m_sSeparator = sSeparator; }
    const CString& GetTextSeparator() const { return m_sSeparator; }
    void SetEditorFont(HFONT hFont) { m_hEditorFont = hFont; }
    void SetUseThemes(BOOL bTheme) { m_bThemed = bTheme; }
    BOOL GetUseThemes() const { return m_bThemed && m_hUxTheme != nullptr; }
    // Drops the theme library, as on a system without it (classic drawing).
    void UnloadThemeLibrary();

    // The entry whose editor is open, and the editors (null when absent).
    HTREEITEM GetEditedItem() const { return m_hControlItem; }
    CTreeOptionsEdit* GetEditEditor() const { return m_pEdit; }
    CTreeOptionsCombo* GetComboEditor() const { return m_pCombo; }
    CTreeOptionsSpinCtrl* GetSpinHelper() const { return m_pSpin; }
    CTreeOptionsBrowseButton* GetBrowseHelper() const { return m_pButton; }
    CTreeOptionsDateCtrl* GetDateEditor() const { return static_cast<CTreeOptionsDateCtrl*>(m_pDate); }
    CTreeOptionsIPAddressCtrl* GetIPAddressEditor() const {
        return static_cast<CTreeOptionsIPAddressCtrl*>(m_pIPAddress);
    }
    CMultiLineEditFrameWnd* GetMultiLineEditor() const {
        return static_cast<CMultiLineEditFrameWnd*>(m_pMultiLineFrame);
    }
    // TRUE when hWnd is one of the open editors (focus moving there keeps
    // the edit going).
    BOOL IsEditorWindow(HWND hWnd) const;
    // Closes the editors without storing (the entry keeps its value).
    void CancelEdit();
    // Moves the focus back to the tree after an editor's Tab or Enter.
    void EndEditFromEditor(BOOL bStore);

    // The editors tell the tree that the focus went elsewhere.
    void OnEditorKillFocus(HWND hNewFocus);
    // Restarts editing on the selected entry (after a chooser returned).
    void RestartEdit();

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnKillFocus(CWnd* pNewWnd);

    void EnsureImageList();
    HTREEITEM InsertOption(LPCTSTR lpszItem, int nKind, HTREEITEM hParent, HTREEITEM hAfter, DWORD_PTR dwItemData);
    BOOL SetEditorClasses(HTREEITEM hItem, int nKind, CRuntimeClass* pEditor, CRuntimeClass* pHelper,
                          DWORD_PTR dwItemData);
    void RedrawEntry(HTREEITEM hItem);
    void DrawOptionBox(HDC hDC, HTREEITEM hItem);
    // The click or space bar on an entry: toggles a check box, selects a radio.
    void ActivateEntry(HTREEITEM hItem);
    CRect ValueRect(HTREEITEM hItem, CRect& rItem);
    void FreeItemData(HTREEITEM hItem);
    void FreeAllItemData();
    BOOL SetStateFlag(HTREEITEM hItem, bool (*isKind)(const CTreeOptionsItemData*), bool CTreeOptionsItemData::*flag,
                      BOOL bValue);
    BOOL GetStateFlag(HTREEITEM hItem, bool (*isKind)(const CTreeOptionsItemData*), bool CTreeOptionsItemData::*flag,
                      BOOL& bValue) const;

    CTreeOptionsCombo* m_pCombo = nullptr;
    CTreeOptionsEdit* m_pEdit = nullptr;
    CWnd* m_pMultiLineFrame = nullptr;
    CTreeOptionsSpinCtrl* m_pSpin = nullptr;
    CTreeOptionsBrowseButton* m_pButton = nullptr;
    CWnd* m_pDate = nullptr;
    CWnd* m_pIPAddress = nullptr;
    HTREEITEM m_hControlItem = nullptr;
    BOOL m_bToggleOverIconOnly = FALSE;
    BOOL m_bAutoSelect = FALSE;
    HFONT m_hEditorFont = nullptr;
    CString m_sSeparator = ": ";
    BOOL m_bResetting = FALSE;
    BOOL m_bThemed = TRUE;
    BOOL m_bInSpinScroll = FALSE;
    HIMAGELIST m_hOwnImages = nullptr;

    // The theme library, bound at run time (classic drawing without it).
    HMODULE m_hUxTheme = nullptr;
    HTHEME(WINAPI* m_pfnOpenThemeData)(HWND, LPCWSTR) = nullptr;
    HRESULT(WINAPI* m_pfnDrawThemeBackground)(HTHEME, HDC, int, int, const RECT*, const RECT*) = nullptr;
    HRESULT(WINAPI* m_pfnDrawThemeEdge)(HTHEME, HDC, int, int, const RECT*, UINT, UINT, RECT*) = nullptr;
    HRESULT(WINAPI* m_pfnCloseThemeData)(HTHEME) = nullptr;

    friend class CTreeOptionsEdit;
    friend class CTreeOptionsCombo;
    friend class CTreeOptionsBrowseButton;
    DECLARE_MESSAGE_MAP()
};

// Announces radio selections (before) and check-box toggles (after) to the
// tree's parent with WM_TOC_ITEMCHANGED.
class CTreeOptionsCtrlEx : public CTreeOptionsCtrl {
    DECLARE_DYNAMIC(CTreeOptionsCtrlEx)
public:
    BOOL SetRadioButton(HTREEITEM hItem) override;
    using CTreeOptionsCtrl::SetRadioButton;
    void HandleCheckBox(HTREEITEM hItem, BOOL bCheck) override;
};

// ---- Data exchange with a dialog that holds the tree
void AFXAPI ExchangeTreeCheck(CDataExchange* pDX, int nIDC, HTREEITEM hItem, BOOL& bCheck);
void AFXAPI ExchangeTreeRadio(CDataExchange* pDX, int nIDC, HTREEITEM hParent, int& nIndex);
void AFXAPI ExchangeTreeEditText(CDataExchange* pDX, int nIDC, HTREEITEM hItem, CString& sText);

#endif  // _WIN32
