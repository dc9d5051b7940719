// The tabbed bar the library makes when two panes are combined (and that a
// saved layout re-creates by its run-time class): a CKivPTabWnd fills its
// client area; the tabs may take automatic colours, switched for every
// tabbed bar at once.
#pragma once

#include <vector>

#include "KivPBaseTabbedBar.h"
#include "KivPTabWnd.h"

class CKivPTabbedControlBar : public CKivPBaseTabbedBar {
    DECLARE_SERIAL(CKivPTabbedControlBar)
public:
    explicit CKivPTabbedControlBar(BOOL bAutoDestroy = FALSE);
    ~CKivPTabbedControlBar() override;

    CKivPTabWnd* GetTabWnd() const { return static_cast<CKivPTabWnd*>(m_pTabWnd); }
    using CKivPBaseTabbedBar::GetTabWnd;

    void GetTabArea(CRect& rectTabAreaTop, CRect& rectTabAreaBottom) const override;
    BOOL AreTabsAtBottom() const override;
    BOOL DetachControlBar(CWnd* pBar, int nTabNum, int nDockMethod, BOOL bHide) override;
    BOOL FloatTab(CWnd* pBar, BOOL bHide = FALSE) override;
    void OnPressCloseButton() override;

    static void EnableTabAutoColor(BOOL bEnable = TRUE);
    static void SetTabAutoColors(const std::vector<COLORREF>& colors);
    static void ResetTabs();
    // Every tabbed control bar's window that exists.
    static const std::vector<HWND>& GetTabbedControlBarList() { return m_lstTabbedControlBars; }

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();

    static CKivPTabWnd::Style m_StyleTabWnd;
    static BOOL m_bIsTabsAutoColor;
    static std::vector<COLORREF> m_arTabsAutoColors;
    static std::vector<HWND> m_lstTabbedControlBars;

protected:
    DECLARE_MESSAGE_MAP()
};
