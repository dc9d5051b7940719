// An edit list: a caption strip with the window's text and small image
// buttons at its right end (New, Delete, Move Up, Move Down, or buttons of
// the owner's), above a one-column list whose labels are edited in place.
// The base keeps the caption, the buttons, their keys and the editing
// rules; the list itself is left to the virtual operations.
#pragma once

#include "afxwin.h"
#include "afxcoll.h"
#include "afxtempl.h"

#include <vector>

class CKivPButton;

// The standard buttons (SetStandardButtons).
enum : UINT {
    KIVP_EDITLIST_NEW = 0x01,
    KIVP_EDITLIST_DELETE = 0x02,
    KIVP_EDITLIST_UP = 0x04,
    KIVP_EDITLIST_DOWN = 0x08,
};

class CKivPEditListBase : public CWnd {
    DECLARE_DYNAMIC(CKivPEditListBase)
public:
    CKivPEditListBase();
    ~CKivPEditListBase() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Takes the place (rectangle, id, z-order) of a placeholder control of
    // a dialog, which is destroyed.
    BOOL CreateOnPlaceHolder(CWnd* pParentWnd, UINT nID);

    // uiKey: a virtual key (0 none); fModifiers: FCONTROL, FALT, FSHIFT.
    BOOL AddButton(UINT uiImageResId, LPCTSTR lpszTooltip = nullptr, WORD wKeyAccelerator = 0, BYTE fVirt = 0,
                   UINT uiButtonID = 0);
    BOOL SetStandardButtons(UINT uiBtns = KIVP_EDITLIST_NEW | KIVP_EDITLIST_DELETE | KIVP_EDITLIST_UP |
                                          KIVP_EDITLIST_DOWN);

    // ---- The list (implemented by the list class)
    virtual int AddItem(const CString& strIext, DWORD_PTR dwData = 0, int iIndex = -1) = 0;
    virtual BOOL RemoveItem(int iIndex) = 0;
    virtual int GetCount() const = 0;
    virtual int GetSelItem() const = 0;
    virtual BOOL SelectItem(int iItem) = 0;
    virtual CString GetItemText(int iIndex) const = 0;
    virtual BOOL SetItemText(int iIndex, const CString& strText) = 0;
    virtual DWORD_PTR GetItemData(int iIndex) const = 0;
    virtual void SetItemData(int iIndex, DWORD_PTR dwData) = 0;
    virtual BOOL EditItem(int iIndex) = 0;

    // ---- Events
    virtual void OnClickButton(int iButton);
    virtual void OnKey(WORD wKey, BYTE fFlags);
    virtual void OnEndEditLabel(LPCTSTR lpszLabel);
    virtual int GetItemImage(int /*iIndex*/) const { return -1; }
    virtual void OnSelectionChanged() {}
    virtual BOOL OnBeforeRemoveItem(int /*iItem*/) { return TRUE; }
    virtual void OnAfterAddItem(int /*iItem*/) {}
    virtual void OnAfterRenameItem(int /*iItem*/) {}
    virtual void OnAfterMoveItemUp(int /*iItem*/) {}
    virtual void OnAfterMoveItemDown(int /*iItem*/) {}
    virtual void CreateNewItem();

    virtual CWnd* GetListWnd() const = 0;

    // The command id (-11 New, -12 Delete, -13 Up, -14 Down for the
    // standard ones) and the window of a caption button.
    UINT GetButtonID(int iButton) const;
    CKivPButton* GetButton(int iButton) const;
    int GetButtonCount() const { return static_cast<int>(m_lstButtons.GetCount()); }
    UINT GetStandardButtons() const { return m_uiStandardBtns; }
    CRect GetCaptionRect() const { return m_rectCaption; }
    BOOL IsNewItem() const { return m_bNewItem; }
    // Buttons are drawn grey when disabled while this is set (default).
    void SetGrayed(BOOL bGrayed) { m_bGrayed = bGrayed; }
    void SetNotify(BOOL bNotify) { m_bNotify = bNotify; }

protected:
    virtual BOOL CreateList() = 0;
    virtual void OnSizeList() = 0;

    void Init();
    void AdjustLayout();
    int GetButtonNum(UINT uiID) const;
    // The buttons are off while a label is edited.
    void EnableButtons(BOOL bEnable);
    // The caption's font: the own one, else the parent's.
    HFONT GetCaptionFont() const;
    // A key pressed in the list: a caption button's key or OnKey (a system
    // key only when it is a button's). TRUE when a button took it.
    BOOL HandleListKey(WORD wVKey, BOOL bSysKey = FALSE);
    // The button-to-command map's id of a caption button's window.
    int ButtonIndexFromCtrlId(UINT nCtrlId) const;

    CObList m_lstButtons;
    std::vector<unsigned> m_lstKeyAccell;
    CMap<int, int, UINT, UINT> m_mapButtonIDs;
    CSize m_sizeButton;
    CRect m_rectCaption;
    UINT m_uiStandardBtns = 0;
    BOOL m_bNewItem = FALSE;
    CFont m_font;
    BOOL m_bNotify = TRUE;
    BOOL m_bGrayed = TRUE;

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
