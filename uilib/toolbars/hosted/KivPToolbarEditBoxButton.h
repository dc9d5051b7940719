// A tool-bar button that hosts a single-line edit in a horizontal bar. The
// text lives in the button, so it survives the window and is shared by every
// edit button with the same command; the edit can show the calculator
// button. In a vertical bar the edit is hidden and the button draws as an
// ordinary one.
#pragma once

#include "afxwin.h"

#include "KivPCalcEdit.h"
#include "KivPToolbarButton.h"

class CKivPToolbarEditBoxButton;

// The edit window: hot tracking for its button, the keys a tool-bar edit
// keeps for itself, and the context menu.
class CKivPToolbarEditCtrl : public CKivPCalcEdit {
public:
    explicit CKivPToolbarEditCtrl(CKivPToolbarEditBoxButton& edit) : m_buttonEdit(edit) {}
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    CKivPToolbarEditBoxButton& m_buttonEdit;
    BOOL m_bTracked = FALSE;

    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnMouseLeave(WPARAM, LPARAM);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    DECLARE_MESSAGE_MAP()
};

class CKivPToolbarEditBoxButton : public CKivPToolbarButton {
    DECLARE_SERIAL(CKivPToolbarEditBoxButton)
public:
    CKivPToolbarEditBoxButton();
    CKivPToolbarEditBoxButton(UINT uiID, int iImage, DWORD dwStyle = ES_AUTOHSCROLL, int iWidth = 0);
    ~CKivPToolbarEditBoxButton() override;

    virtual CKivPToolbarEditCtrl* CreateEdit(CWnd* pWndParent, const CRect& rect);
    // Takes the text (and shows it) when it differs; the change this makes
    // in the window is not passed on to the like buttons.
    virtual void SetContents(const CString& strContents);
    const CString& GetContents() const { return m_strContents; }
    virtual void GetEditBorder(CRect& rectBorder);
    CKivPToolbarEditCtrl* GetEditBox() const { return m_pWndEdit; }
    void EnableCalculator(BOOL bEnable = TRUE) { m_bCalculator = bEnable; }
    BOOL IsCalculatorEnabled() const { return m_bCalculator; }
    void SetContextMenuID(UINT uiResID) { m_uiMenuResID = uiResID; }
    UINT GetContextMenuID() const { return m_uiMenuResID; }
    int GetWidth() const { return m_iWidth; }
    BOOL IsHot() const { return m_bIsHotEdit; }
    void SetHot(BOOL bHot);
    BOOL HostsControl() const { return TRUE; }
    void OnAddToCustomizePage();
    HBRUSH OnCtlColor(CDC* pDC, UINT nCtlColor) override;
    BOOL OnUpdateToolTip(CWnd* pWndParent, int iButton, CToolTipCtrl& wndToolTip, CString& strText) override;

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
    BOOL IsBorderDrawn() const override;
    void OnGlobalFontsChanged() override;
    void OnShow(BOOL bShow) override;
    CRect GetInvalidateRect() const override;
    void SetStyle(UINT nStyle) override;

    // ---- Fields
    DWORD m_dwStyle = 0x50000080;
    CKivPToolbarEditCtrl* m_pWndEdit = nullptr;
    CString m_strContents;
    BOOL m_bChangingText = FALSE;
    int m_iWidth = 150;
    BOOL m_bIsHotEdit = FALSE;
    UINT m_uiMenuResID = 0;
    BOOL m_bCalculator = FALSE;

protected:
    BOOL HasEditWindow() const { return m_pWndEdit != nullptr && m_pWndEdit->GetSafeHwnd() != nullptr; }
    void DestroyEdit();
};

// The calculator flag of the edit box button's archive: written from 6.72
// on. The stored format tests the two parts separately, so later versions
// with a smaller minor part (7.10) do not carry it.
BOOL KivPArchiveHasCalculatorFlag();
