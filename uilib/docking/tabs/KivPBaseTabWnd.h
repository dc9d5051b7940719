// The base of every tab strip of the library: the list of tabs, each tied
// to a child window that is shown while its tab is active; activation,
// renaming and moving told to the parent through registered messages;
// in-place renaming, reordering by dragging, colours, icons and the stored
// tab state. Drawing and the geometry of the strip belong to CKivPTabWnd.
#pragma once

#include "afxwin.h"
#include "afxcmn.h"
#include "afxgdi.h"
#include "afxole.h"
#include "afxstdctrl.h"

#include "KivPTabState.h"

#include <vector>

class CKivPBaseTabWnd;

// One tab.
class CKivPTabInfo : public CObject {
public:
    CKivPTabInfo(const CString& strText, UINT uiIcon, CWnd* pWnd, int iTabID, BOOL bDetachable);
    ~CKivPTabInfo() override;

    CString m_strText;
    UINT m_uiIcon;            // image list index; (UINT)-1 when an icon handle is used
    HICON m_hIcon = nullptr;  // a copy, owned
    CRect m_rect;
    BOOL m_bVisible = TRUE;
    CWnd* m_pWnd;
    BOOL m_bIsListView = FALSE;  // the window is a "SysListView32"
    int m_nReserved = 0;
    int m_iTabID;
    COLORREF m_clrText = (COLORREF)-1;
    COLORREF m_clrBack = (COLORREF)-1;
    BOOL m_bIconOnly = FALSE;
    BOOL m_bAlwaysShowToolTip = FALSE;  // set with the icon-only flag: the tip tells what the tab is
    BOOL m_bIsDetachable;
};

// What the docking layer tells a tab window about its tabs' windows, so
// that the tab window itself works with any CWnd. Without a hook no window
// is a docking bar: nothing is wrapped, no tab can be torn off or restored
// from a stored layout, and no parent caption follows the active tab.
class CKivPTabDockHook {
public:
    virtual ~CKivPTabDockHook() = default;
    // A docking control bar (the only windows whose tabs may be torn off).
    virtual BOOL IsDockingBar(CWnd* pWnd) = 0;
    // The window to put in a tab for pWnd: pWnd, or a docking wrapper made
    // for a detachable plain window.
    virtual CWnd* CreateWrapper(CWnd* pWnd, LPCTSTR lpszLabel, BOOL bDetachable) = 0;
    // The window a docking wrapper holds; pWnd itself otherwise.
    virtual CWnd* Unwrap(CWnd* pWnd) = 0;
    // Floats the bar of tab iTab out of the tab window (dock method 1: by
    // the mouse, 2: double click); FALSE when it cannot float.
    virtual BOOL DetachTab(CKivPBaseTabWnd* pTabWnd, int iTab, int nDockMethod, BOOL bHide) = 0;
    // Makes the docking bar with this id a tab of pTabWnd (stored layouts);
    // FALSE when there is no such bar.
    virtual BOOL AttachRestoredBar(CKivPBaseTabWnd* pTabWnd, int nBarID) = 0;
    // The active tab or its label changed: a tabbed bar's caption and close
    // button follow it.
    virtual void OnActiveTabChanged(CKivPBaseTabWnd* pTabWnd) = 0;
};

class CKivPBaseTabWnd : public CWnd {
    DECLARE_DYNAMIC(CKivPBaseTabWnd)
public:
    enum Location { LOCATION_BOTTOM = 0, LOCATION_TOP = 1 };

    CKivPBaseTabWnd();
    ~CKivPBaseTabWnd() override;

    // ---- Operations without a body here: the tab window gives them.
    virtual BOOL IsPointInTabArea(CPoint point) const = 0;
    virtual void GetTabArea(CRect& rectTabAreaTop, CRect& rectTabAreaBottom) const = 0;
    virtual void RecalcLayout() = 0;
    virtual void EnableTabRename(BOOL bEnable) = 0;
    virtual void AdjustEditRect(CRect& rect) = 0;
    virtual BOOL SetActiveTab(int iTab) = 0;
    virtual CWnd* GetDblClickTarget(CPoint point) = 0;

    // ---- Images
    virtual BOOL SetImageList(HIMAGELIST hImageList);
    // A bitmap resource cut into images cx wide; clrTransp -1: no mask.
    virtual BOOL SetImageList(UINT uiID, int cx = 15, COLORREF clrTransp = RGB(255, 0, 255));
    virtual void SetTabsHeight();
    virtual int GetTabsHeight() const { return m_nTabsHeight; }
    virtual void GetTabAreaRect(CRect& rect) const { rect.SetRectEmpty(); }

    // ---- Tabs
    virtual void AddTab(CWnd* pTabWnd, UINT uiResTabLabel, UINT uiImageId = (UINT)-1, BOOL bDetachable = TRUE);
    virtual void AddTab(CWnd* pTabWnd, LPCTSTR lpszTabLabel, UINT uiImageId = (UINT)-1, BOOL bDetachable = TRUE);
    virtual void InsertTab(CWnd* pNewWnd, UINT uiResTabLabel, int nInsertAt, UINT uiImageId = (UINT)-1,
                           BOOL bDetachable = TRUE);
    virtual void InsertTab(CWnd* pNewWnd, LPCTSTR lpszTabLabel, int nInsertAt, UINT uiImageId = (UINT)-1,
                           BOOL bDetachable = TRUE);
    virtual BOOL RemoveTab(int iTab, BOOL bRecalcLayout = TRUE);
    virtual void RemoveAllTabs();
    virtual BOOL DetachTab(int nDockMethod, int nTabNum = -1, BOOL bHide = FALSE);
    virtual int GetVisibleTabsNum() const;
    virtual BOOL ShowTab(int iTab, BOOL bShow = TRUE, BOOL bRecalcLayout = TRUE, BOOL bActivate = FALSE);
    virtual int GetTabsNum() const { return m_iTabsNum; }
    virtual CWnd* GetTabWnd(int iTab) const;
    virtual CWnd* GetTabWndNoWrapper(int iTab) const;
    virtual BOOL GetTabRect(int iTab, CRect& rect) const;
    virtual BOOL GetTabLabel(int iTab, CString& strLabel) const;
    virtual BOOL SetTabLabel(int iTab, const CString& strLabel);
    virtual UINT GetTabIcon(int iTab) const;
    virtual BOOL SetTabIcon(int iTab, UINT uiIcon);
    virtual BOOL IsTabIconOnly(int iTab) const;
    virtual BOOL SetTabIconOnly(int iTab, BOOL bIconOnly = TRUE, BOOL bAlwaysShowToolTip = FALSE);
    virtual BOOL SetTabHicon(int iTab, HICON hIcon);
    virtual HICON GetTabHicon(int iTab) const;
    virtual COLORREF GetTabBkColor(int iTab) const;
    virtual BOOL SetTabBkColor(int iTab, COLORREF color = (COLORREF)-1);
    virtual COLORREF GetTabTextColor(int iTab) const;
    virtual BOOL SetTabTextColor(int iTab, COLORREF color = (COLORREF)-1);
    virtual BOOL IsTabDetachable(int iTab) const;
    virtual BOOL SetTabDetachable(int iTab, BOOL bDetachable = TRUE);
    virtual BOOL StartRenameTab(int iTab);
    virtual BOOL RenameTab();
    virtual BOOL OnRenameTab(int iTab, CString& strName) { return TRUE; }
    virtual int GetActiveTab() const { return m_iActiveTab; }
    virtual CWnd* GetActiveWnd() const;
    virtual int GetTabFromPoint(CPoint& pt) const;
    virtual int GetTabFromHwnd(HWND hwnd) const;
    virtual int GetTabByID(int id) const;
    virtual void SetTabAreaColor(COLORREF clr);
    virtual void SetActiveTabTextColor(COLORREF clr) { m_clrActiveTabFg = clr; }
    virtual COLORREF GetTabAreaColor() const;
    virtual COLORREF GetActiveTabTextColor() const;
    virtual CSize GetImageSize() const { return m_sizeImage; }
    virtual CImageList* GetImageList() const;
    virtual void SetTabBorderSize(int nTabBorderSize, BOOL bRepaint = TRUE);
    virtual int GetTabBorderSize() const { return m_nTabsHeight > 0 ? m_nTabBorderSize : 0; }
    virtual void ApplyRestoredTabInfo(BOOL bUseTabIndexes = FALSE);
    virtual CWnd* GetVisibleTabFrom(int iStart, int& iTab) const;
    virtual CWnd* GetFirstVisibleTab(int& iTab) const { return GetVisibleTabFrom(0, iTab); }
    virtual CWnd* GetLastVisibleTab(int& iTab) const;
    virtual void SwapTabs(int nFisrtTabID, int nSecondTabID);
    virtual void MoveTab(int nSource, int nDest);
    virtual LRESULT FireChangeActiveTab(int nNewTab);
    virtual void SetLocation(Location location);
    virtual Location GetLocation() const { return m_location; }
    virtual BOOL IsTabVisible(int iTab) const;
    virtual BOOL GetTabAreaOption() const { return m_bTabAreaOption; }
    virtual void SetTabAreaOption(BOOL bSet);
    virtual BOOL HasImages() const;
    virtual BOOL OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) { return FALSE; }
    virtual DROPEFFECT OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
        return DROPEFFECT_NONE;
    }
    virtual void OnDragLeave() {}
    virtual DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
        return DROPEFFECT_NONE;
    }
    virtual COLORREF GetTabColor(int iTab) const;
    virtual CWnd* CreateWrapper(CWnd* pTabWnd, LPCTSTR lpszTabLabel, BOOL bDetachable);
    virtual void InitAutoColors();
    virtual BOOL IsHighlightKept() const { return FALSE; }

    void Serialize(CArchive& ar) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // ---- Other operations
    void EnableAutoColor(BOOL bEnable = TRUE);
    BOOL IsAutoColor() const { return m_bIsAutoColor; }
    void SetAutoColors(const std::vector<COLORREF>& colors);
    const std::vector<COLORREF>& GetAutoColors() const { return m_arAutoColors; }
    void SetDrawNoPrefix(BOOL bNoPrefix, BOOL bRedraw = TRUE);
    BOOL IsDrawNoPrefix() const { return m_bLabelNoPrefix; }
    // FALSE unless the array has one entry per tab (a permutation of them).
    BOOL SetTabsOrder(const CArray<int, int>& arOrder);
    void EnableTabSwap(BOOL bEnable) { m_bEnableTabSwap = bEnable; }
    void EnableHotTracking(BOOL bEnable) { m_bHighLightTabs = bEnable; }
    void EnableActivateLastVisible(BOOL bLastVisible = TRUE) { m_bActivateLastVisibleTab = bLastVisible; }
    void SetAutoDestroyWindows(BOOL bAutoDestroy) { m_bAutoDestroyWindow = bAutoDestroy; }
    void HideInactiveWindows(BOOL bHide = TRUE) { m_bHideInactiveWnd = bHide; }
    BOOL IsHideSingleTab() const { return m_bHideSingleTab; }
    // A tabbed bar that owns the window marks it: its frame also hears of
    // moved tabs.
    void SetOwnedByTabbedBar(BOOL bOwned) { m_bOwnedByTabbedBar = bOwned; }
    BOOL IsOwnedByTabbedBar() const { return m_bOwnedByTabbedBar; }
    int GetHighlightedTab() const { return m_iHighlighted; }
    int GetPressedTab() const { return m_iPressed; }
    CToolTipCtrl& GetToolTipCtrl() { return m_ToolTip; }
    // The edit control while a tab is being renamed (NULL otherwise).
    CEdit* GetRenameEdit() const { return m_pInPlaceEdit; }
    const KivPTabState& GetRestoredState() const { return m_restored; }
    // The state a saved layout holds for this window, applied later by
    // ApplyRestoredTabInfo.
    void SetRestoredState(const KivPTabState& state) { m_restored = state; }
    CKivPTabInfo* GetTabInfo(int iTab) const;

    // The docking layer's hook (library-wide; NULL: plain windows only).
    static void SetDockHook(CKivPTabDockHook* pHook) { m_pDockHook = pHook; }
    static CKivPTabDockHook* GetDockHook() { return m_pDockHook; }
    // A window that receives KIVM_ONCHANGE_ACTIVE_TAB besides the parent
    // (NULL: the top-level frame).
    static void SetNotifyTarget(CWnd* pWnd) { m_pNotifyTarget = pWnd; }

    static int TAB_TEXT_MARGIN;
    static int TAB_IMAGE_MARGIN;

protected:
    // Activation done by the derived window: the previous tab is remembered
    // and the change told (see FireChangeActiveTab).
    void ActivateTabIndex(int iTab) {
        m_iPrevActive = m_iActiveTab;
        m_iActiveTab = iTab;
    }
    std::vector<bool> VisibleFlags() const;
    void AddTool(CKivPTabInfo* pTab);
    void EndRename(BOOL bApply);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    DECLARE_MESSAGE_MAP()
protected:

    BOOL m_bOwnedByTabbedBar = FALSE;
    BOOL m_bActivateLastVisibleTab = FALSE;
    BOOL m_bHighLightTabs = FALSE;
    Location m_location = LOCATION_BOTTOM;
    CObArray m_arTabs;
    int m_iTabsNum = 0;
    int m_iActiveTab = -1;
    int m_iTabBeforeDrag = -1;
    CImageList m_Images;
    HIMAGELIST m_hImageList = nullptr;
    CSize m_sizeImage;
    CToolTipCtrl m_ToolTip;
    int m_nNextTabID = 1;
    int m_nTabsHeight = 0;
    BOOL m_bAutoDestroyWindow = FALSE;
    BOOL m_bHideInactiveWnd = TRUE;
    int m_iHighlighted = -1;
    int m_iPressed = -1;
    BOOL m_bEnableTabSwap = TRUE;
    COLORREF m_clrActiveTabBk = (COLORREF)-1;
    COLORREF m_clrActiveTabFg = (COLORREF)-1;
    CBrush m_brActiveTab;
    BOOL m_bLabelNoPrefix = FALSE;
    int m_iEditedTab = -1;
    CEdit* m_pInPlaceEdit = nullptr;
    BOOL m_bRenameAllowed = FALSE;
    BOOL m_bTabDrag = FALSE;
    CPoint m_ptHot;
    int m_nOffsetInTab = 0;
    KivPTabState m_restored;
    COleDropTarget* m_pDropTarget = nullptr;
    std::vector<COLORREF> m_arAutoColors;
    BOOL m_bIsAutoColor = FALSE;
    BOOL m_bIsDefaultAutoColor = TRUE;
    int m_iPrevActive = -1;

    // Options the tab window reads.
    BOOL m_bHideSingleTab = FALSE;
    BOOL m_bTabAreaOption = FALSE;
    BOOL m_bSecondLook = FALSE;   // the theme draws overlapping tabs
    BOOL m_bBaseOption = FALSE;
    int m_nTabBorderSize = 2;

    static CKivPTabDockHook* m_pDockHook;
    static CWnd* m_pNotifyTarget;
};
