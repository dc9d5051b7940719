// A tool-bar button that hosts a combo box in a horizontal bar. The items,
// their values, the selection and the text live in the button, so they
// survive the window (customisation, docking, archives) and every button
// with the same command shows the same text and selection. In a vertical
// bar the combo box is hidden and the button draws as an ordinary one.
#pragma once

#include "afxcoll.h"
#include "afxstdctrl.h"
#include "afxwin.h"

#include "KivPToolbarButton.h"

class CKivPToolbarComboBoxButton;

// The edit of a drop-down combo box: keys, the grey prompt and the owner's
// hot state.
class CKivPComboEdit : public CEdit {
public:
    CKivPComboEdit(CKivPToolbarComboBoxButton& combo) : m_combo(combo) {}
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    CKivPToolbarComboBoxButton& m_combo;
    BOOL m_bTracked = FALSE;

    afx_msg void OnChange();
    afx_msg void OnUpdate();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnMouseLeave(WPARAM, LPARAM);
    afx_msg void OnPaint();
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    DECLARE_MESSAGE_MAP()
};

class CKivPToolbarComboBoxButton : public CKivPToolbarButton {
    DECLARE_SERIAL(CKivPToolbarComboBoxButton)
public:
    CKivPToolbarComboBoxButton();
    CKivPToolbarComboBoxButton(UINT uiID, int iImage, DWORD dwStyle = CBS_DROPDOWNLIST, int iWidth = 0);
    ~CKivPToolbarComboBoxButton() override;

    // ---- Items (the lists and the window's contents stay in step)
    virtual INT_PTR AddItem(LPCTSTR lpszItem, DWORD_PTR dwData = 0);
    INT_PTR GetCount() const { return m_lstItems.GetCount(); }
    LPCTSTR GetItem(int iIndex = -1) const;
    DWORD_PTR GetItemData(int iIndex = -1) const;
    int FindItem(LPCTSTR lpszText) const;
    virtual BOOL DeleteItem(int iIndex);
    virtual void RemoveAllItems();
    int GetCurSel() const { return m_iSelIndex; }
    virtual BOOL SelectItem(int iIndex, BOOL bNotify = TRUE);
    BOOL SelectItem(LPCTSTR lpszText);
    LPCTSTR GetText() const { return m_strEdit; }
    // Sets the text of an editable combo box (and of its window).
    void SetText(LPCTSTR lpszText);

    CComboBox* GetComboBox() const { return m_pWndCombo; }
    virtual CEdit* GetEditCtrl() { return m_pWndEdit; }
    DWORD GetComboStyle() const { return m_dwStyle; }
    int GetWidth() const { return m_iWidth; }
    void SetDropDownHeight(int nHeight);
    void SetContextMenuID(UINT uiResID) { m_uiMenuResID = uiResID; }
    UINT GetContextMenuID() const { return m_uiMenuResID; }
    BOOL IsHot() const { return m_bIsHotEdit; }
    virtual void SetHot(BOOL bHot);
    BOOL HasFocus() const override;
    BOOL HostsControl() const { return TRUE; }
    virtual CString GetPrompt() const { return CString(); }

    // ---- Button overrides
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CKivPToolbarButton& src) override;
    void OnDraw(CDC* pDC, const CRect& rect, CKivPButtonImages* pImages, BOOL bHorz = TRUE,
                BOOL bCustomizeMode = FALSE, BOOL bHighlight = FALSE, BOOL bDrawBorder = TRUE,
                BOOL bGrayDisabledButtons = TRUE) override;
    CSize OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) override;
    int OnDrawOnCustomizeList(CDC* pDC, const CRect& rect, BOOL bSelected) override;
    BOOL OnClick(CWnd* pWnd, BOOL bDelay = TRUE) override;
    void OnChangeParentWnd(CWnd* pWndParent) override;
    void OnMove() override;
    void OnSize(int iSize) override;
    HWND GetHwnd() override;
    BOOL NotifyCommand(int iNotifyCode) override;
    void OnGlobalFontsChanged() override;
    void OnShow(BOOL bShow) override;
    void SetStyle(UINT nStyle) override;
    BOOL IsDroppedDown() const override;
    HBRUSH OnCtlColor(CDC* pDC, UINT nCtlColor) override;
    BOOL IsOwnerOf(HWND hWnd) override;
    BOOL OnUpdateToolTip(CWnd* pWndParent, int iButton, CToolTipCtrl& wndToolTip, CString& strText) override;
    // The part after the newline of the command's string (the menu text
    // when the button goes to a menu).
    CString GetMenuText() const { return CommandShortText(m_nID); }
    // In a menu the combo is named by its command, whatever its text.
    BOOL ExportToMenuButton(CKivPToolbarButton& menuButton) const override;
    void OnAddToCustomizePage();

    virtual CComboBox* CreateCombo(CWnd* pWndParent, const CRect& rect);
    virtual void OnAfterLoadItems() {}
    virtual void OnBeforeLoadItems() {}
    virtual int CompareItems(LPCTSTR lpszItem1, LPCTSTR lpszItem2) const;

    // The combo boxes draw their frame and drop button through the theme;
    // the system's combo windows then show nothing of themselves (set it
    // before the buttons get their windows).
    static BOOL FlatLook;
    // Width of the flat look's drop button at the box's right end.
    static int DropButtonWidth();

    // ---- Fields
    DWORD m_dwStyle = 0x50200403;
    CComboBox* m_pWndCombo = nullptr;
    CKivPComboEdit* m_pWndEdit = nullptr;
    CStringList m_lstItems;
    CList<DWORD_PTR, DWORD_PTR> m_lstItemData;
    int m_iWidth = 150;
    int m_iSelIndex = -1;
    CString m_strEdit;
    CRect m_rectCombo;
    CRect m_rectButton;
    int m_nDropDownHeight = 150;
    BOOL m_bIsHotEdit = FALSE;
    UINT m_uiMenuResID = 0;
    // Set while this button's windows take a text pushed to them, so the
    // change notifications they send do not echo back.
    BOOL m_bUpdating = FALSE;

protected:
    void DestroyWindows();
    void FillComboFromLists();
    void SetWindowsText(const CString& strText);
    // With the flat look: the box the button draws is painted again.
    void InvalidateBox();
    // Every other button with this command (in any live tool bar).
    void ForEachLikeButton(void (*fn)(CKivPToolbarComboBoxButton&, CKivPToolbarComboBoxButton&));
    BOOL HasComboWindow() const { return m_pWndCombo != nullptr && m_pWndCombo->GetSafeHwnd() != nullptr; }
};
