// A docking pane whose client area is one tab window, each tab holding
// another pane: dropping a pane on another's caption makes both tabs of
// such a bar; dragging a tab out, or double-clicking it, floats that pane
// again. The mechanics live here; CKivPTabbedControlBar is the class the
// library makes.
#pragma once

#include <vector>

#include "afxtempl.h"

#include "KivPDockingControlBar.h"

class CKivPBaseTabWnd;

// Posted to an empty tabbed bar whose last tab went while a window inside
// it was being destroyed: it destroys itself then.
#define KIVP_WM_DESTROY_EMPTY_TABBED_BAR (WM_USER + 0x3A1)

class CKivPBaseTabbedBar : public CKivPDockingControlBar {
    DECLARE_DYNAMIC(CKivPBaseTabbedBar)
public:
    // bAutoDestroy: the object deletes itself with its window.
    explicit CKivPBaseTabbedBar(BOOL bAutoDestroy = FALSE);
    ~CKivPBaseTabbedBar() override;

    virtual CWnd* GetUnderlinedWindow() const;
    CKivPBaseTabWnd* GetUnderlyingTabWnd() const { return m_pTabWnd; }
    virtual int GetTabsNum() const;
    virtual int GetVisibleTabsNum() const;
    virtual BOOL GetTabAreaOption() const;
    virtual BOOL CanDestroyWhenEmpty() const { return TRUE; }
    // Whether a docking pane dropped onto the bar's floating frame joins it
    // as a tab (GroupForDroppedPane of the frame).
    virtual BOOL TakesPanesWhileFloating() const { return FALSE; }
    // Makes pBar a tab (a tabbed bar gives all its tabs and goes: FALSE).
    virtual BOOL AddTab(CWnd* pBar, BOOL bVisible = TRUE, BOOL bSetActive = TRUE, BOOL bDetachable = TRUE);
    virtual BOOL DetachControlBar(CWnd* pBar, int nTabNum, int nDockMethod, BOOL bHide);
    virtual BOOL FloatTab(CWnd* pBar, BOOL bHide = FALSE);
    virtual BOOL RemoveControlBar(CWnd* pBar);
    virtual BOOL ShowTab(CWnd* pBar, BOOL bShow, BOOL bDelay, BOOL bActivate);
    virtual CWnd* FindBarByID(UINT uBarID) const;
    virtual CWnd* GetTabWnd(int nIndex, BOOL bWrapped = FALSE) const;
    virtual CWnd* GetFirstVisibleTab(int& iTabNum) const;
    virtual void ApplyRestoredTabInfo(BOOL bUseTabIndexes = FALSE);
    virtual void SerializeTabWindow(CArchive& ar);
    virtual void SaveTabIDs(CArchive& ar);
    virtual void SetCaptionFollowsActiveTab(BOOL bFollow) { m_bCaptionFollowsActiveTab = bFollow; }
    virtual BOOL IsCaptionFollowingActiveTab() const { return m_bCaptionFollowsActiveTab; }
    virtual void OnActiveTabChanged(int /*nNewTab*/) {}
    virtual BOOL AreTabsAtBottom() const { return TRUE; }
    // The tab that holds pBar (or the window wrapping it); -1 when none.
    int FindTabOf(CWnd* pBar) const;
    BOOL IsAutoDestroy() const { return m_bAutoDestroy; }
    const CArray<UINT, UINT>& GetTabIDsBeforeLoad() const { return m_arTabIDsBeforeLoad; }

    // ---- In a group: known by the ids of the panes in its tabs
    bool IsTabbedBar() const override { return true; }
    std::vector<int> GetTabBarIDs() const override;

    // ---- Overrides of the docking pane
    BOOL CanFloat() const override;
    BOOL Dock(CKivPDockBar* pDockBar, LPCRECT lpRect, int nDockMethod) override;
    BOOL LoadState(LPCTSTR lpszProfileName = nullptr, int nIndex = -1, UINT uiID = (UINT)-1) override;
    BOOL SaveState(LPCTSTR lpszProfileName = nullptr, int nIndex = -1, UINT uiID = (UINT)-1) override;
    void Serialize(CArchive& ar) override;
    void StoreRecentDockInfo() override;
    void UpdateStoredRect() override;
    BOOL FloatControlBar(CRect rectFloat, int nDockMethod, bool bShow = true) override;
    CKivPAutoHideToolBar* SetAutoHideMode(BOOL bMode, DWORD dwAlignment,
                                          CKivPAutoHideToolBar* pCurrAutoHideBar = nullptr,
                                          BOOL bUseTimer = TRUE) override;
    void GetTabArea(CRect& rectTabAreaTop, CRect& rectTabAreaBottom) const override = 0;

    // ---- Handlers
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnNcDestroy();
    void PostNcDestroy() override;
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnGetIcon(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnChangeActiveTab(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDestroyWhenEmpty(WPARAM wParam, LPARAM lParam);

    BOOL m_bAutoDestroy;
    CKivPBaseTabWnd* m_pTabWnd = nullptr;  // owned: deleted with the window
    BOOL m_bCaptionFollowsActiveTab = TRUE;
    CArray<UINT, UINT> m_arTabIDsBeforeLoad;

protected:
    // An empty bar leaves its place and destroys its window.
    void DestroyWhenEmpty();
    // A visible, detachable pane's tab taken out: the pane gets its caption
    // back and the bar's parent (NULL for any other tab, which stays).
    CKivPDockingControlBar* TakeOutTab(int iTab);

public:
    // The caption (and close button) follow the active tab.
    void FollowActiveTab();

protected:
    DECLARE_MESSAGE_MAP()
};
