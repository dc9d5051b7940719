// The tasks pane: a docking pane that shows pages of task groups. Each
// group has a caption that folds or unfolds it and a column of tasks (links
// that post their command to the pane's owner, or child windows). The pane
// keeps the pages it showed in a history of ten for Back, Forward and Home,
// lists every page in a menu, scrolls while the pointer rests on its scroll
// areas, and keeps its metrics, page and captions in the registry under
// "KivPTasksPanes". Navigation sits in its caption (or in the caption of
// its own floating frame); where the pane is hosted by another bar (a tab,
// a shared floating frame) a navigation tool bar shows it instead.
#pragma once

#include <vector>

#include "afxcmn.h"

#include "KivPDockingControlBar.h"
#include "KivPTask.h"
#include "KivPTasksGroup.h"
#include "KivPTasksHistory.h"
#include "KivPTasksPaneToolBar.h"

class CKivPFrameCaptionButton;

// The pane's commands: its tool bar's buttons and the pages menu's entries
// (the chosen entry's position is the page).
enum : UINT {
    KIVP_ID_TASKS_BACK = 17020,
    KIVP_ID_TASKS_FORWARD = 17021,
    KIVP_ID_TASKS_HOME = 17022,
    KIVP_ID_TASKS_CLOSE = 17023,
    KIVP_ID_TASKS_OTHER = 17024,
};

class CKivPTasksPane : public CKivPDockingControlBar {
    DECLARE_SERIAL(CKivPTasksPane)
public:
    CKivPTasksPane();
    ~CKivPTasksPane() override;

    // A docking bar as CKivPDockingControlBar makes it; its window text
    // then follows the pane's caption rule.
    BOOL CreateEx(DWORD dwStyleEx, LPCTSTR lpszCaption, CWnd* pParentWnd, const RECT& rect, BOOL bHasGripper,
                  UINT nID, DWORD dwStyle, DWORD dwTabbedStyle = 0x20,
                  DWORD dwLibraryStyle = KIVP_CBRS_FLOAT | KIVP_CBRS_RESIZE | KIVP_CBRS_CLOSE,
                  CCreateContext* pContext = nullptr) override;
    using CKivPDockingControlBar::Create;

    // ---- Pages (page 0 is made with the window and carries the pane's caption)
    int AddPage(LPCTSTR lpszPageLabel);
    int GetPagesCount() const { return static_cast<int>(m_lstPages.size()); }
    CString GetPageCaption(int nPage) const;
    // Shows the page, pushing it on the history.
    void SetActivePage(int nPageIdx);
    int GetActivePage() const { return m_history.Current(); }
    // The pane's caption ("Tasks Pane" until set).
    void SetCaption(LPCTSTR lpszName);
    CString GetCaption() const { return m_strCaption; }

    // ---- Groups and tasks, as the owner fills them. Indexes run over the
    // groups of every page, in the order they were added.
    int AddGroup(int nPageIdx, LPCTSTR lpszGroupName, BOOL bBottomLocation = FALSE, BOOL bSpecial = FALSE,
                 HICON hIcon = nullptr);
    int AddTask(int nGroup, LPCTSTR lpszTaskName, int nTaskIcon = -1, UINT uiCommandID = 0, DWORD_PTR dwUserData = 0);
    // A child window of the pane shown in a task's place, nWindowHeight high.
    int AddWindow(int nGroup, HWND hwndTask, int nWindowHeight, BOOL bAutoDestroyWindow = FALSE,
                  DWORD_PTR dwUserData = 0);
    int GetGroupCount() const { return static_cast<int>(m_lstTaskGroups.size()); }
    CKivPTasksGroup* GetTaskGroup(int nGroup) const;
    CKivPTask* GetTask(int nGroup, int nTask) const;
    // Folds or unfolds a group at once (no animation).
    BOOL CollapseTaskGroup(int nGroup, BOOL bCollapse = TRUE);
    // The tasks' images: a bitmap resource cut into cx-wide images.
    BOOL SetIconsList(UINT uiImageListResID, int cx, COLORREF clrTransparent = RGB(255, 0, 255));
    void SetIconsList(HIMAGELIST hIcons);
    CImageList* GetIconsList() { return &m_lstIcons; }
    void EnableGroupCollapse(BOOL bEnable = TRUE);
    BOOL IsGroupCollapseEnabled() const { return m_bCanCollapse; }

    // ---- Navigation
    virtual void GoBack();
    virtual void GoForward();
    virtual void GoHome();
    // Drops the pages menu from a caption button (of the pane's caption or
    // of its floating frame); the chosen entry's page is shown.
    virtual void ShowPagesMenu(CKivPFrameCaptionButton* pButton, CWnd* pCaptionOwner);
    int GetHistoryPos() const { return m_history.GetPos(); }
    int GetHistoryLength() const { return m_history.GetLength(); }
    const KivPTasksHistory& GetHistory() const { return m_history; }
    BOOL IsBackButtonEnabled() const { return m_history.CanGoBack(); }
    BOOL IsForwardButtonEnabled() const { return m_history.CanGoForward(); }
    // Whether navigation shows in the navigation tool bar instead of a
    // caption: the pane is hosted by another bar and has several pages.
    BOOL IsNavigationToolbarShown() const { return m_bNavigationToolbar; }
    // The pane sits as a tab, or floats in a frame that is not its own kind.
    BOOL IsHostedElsewhere() const;
    HMENU GetPagesMenu() const { return m_menuOther.GetSafeHmenu(); }
    CTasksPaneToolBar* GetNavigationToolBar() { return &m_wndToolBar; }

    // ---- Hooks
    // A task was clicked: its command, when not 0, is posted to the owner.
    virtual void OnClickTask(int nGroupNumber, int nTaskNumber, UINT uiCommandID, DWORD_PTR dwUserData);
    // The status-bar prompt of a hot task's command.
    virtual void SetStatusMessage(UINT uiCommandID);
    virtual void UpdateCaption();
    virtual void OnDrawTasks(CDC* pDC, CRect rectWorkArea);
    virtual void OnActivateTasksPanePage() {}
    // The text of a task that stands for a recent file: the file's title;
    // FALSE for an empty path.
    virtual BOOL GetRecentFileTaskText(LPCTSTR lpszPath, CString& strText) const;
    virtual void RepositionTasks();

    // ---- Layout metrics: -1 takes the drawing theme's value.
    int m_nVertMargin = -1;
    int m_nHorzMargin = -1;
    int m_nGroupVertOffset = -1;
    int m_nGroupCaptionHeight = -1;
    int m_nGroupCaptionHorzOffset = -1;
    int m_nGroupCaptionVertOffset = -1;
    int m_nTasksHorzOffset = -1;
    int m_nTasksIconHorzOffset = -1;
    int m_nTasksIconVertOffset = -1;
    int GetVertMargin() const;
    int GetHorzMargin() const;
    int GetGroupVertOffset() const;
    int GetGroupCaptionHeight() const;
    int GetGroupCaptionHorzOffset() const;
    int GetGroupCaptionVertOffset() const;
    int GetTasksHorzOffset() const;
    int GetTasksIconHorzOffset() const;
    int GetTasksIconVertOffset() const;

    // ---- What is on screen (client coordinates)
    CRect GetTaskArea() const { return m_rectTasks; }
    CRect GetScrollUpRect() const { return m_rectScrollUp; }
    CRect GetScrollDownRect() const { return m_rectScrollDn; }
    int GetScrollPos() const { return m_nScrollPos; }
    int GetMaxScrollPos() const { return m_nMaxScrollPos; }
    int GetScrollPageSize() const { return m_nScrollPageSize; }
    void SetScrollPos(int nPos);
    CKivPTask* GetHotTask() const { return m_pHotTask; }
    CKivPTasksGroup* GetHotGroup() const { return m_pHotGroupCaption; }
    int GetAnimatedGroup() const;

    // ---- State
    void Serialize(CArchive& ar) override;
    BOOL SaveState(LPCTSTR lpszProfileName = nullptr, int nIndex = -1, UINT uiID = (UINT)-1) override;
    // FALSE, with nothing changed, when no record is stored or it is not
    // one the pane can read.
    BOOL LoadState(LPCTSTR lpszProfileName = nullptr, int nIndex = -1, UINT uiID = (UINT)-1) override;
    // "<section>KivPTasksPane-<index>", with an id "<section>KivPTasksPane-<index><id in hex>".
    CString GetRegistryKey(LPCTSTR lpszProfileName, int nIndex, UINT uiID) const;
    static const char* const kRecordValue;  // "Settings"

    // ---- Overrides
    void SetCaptionButtons() override;
    void OnPressButtons(UINT nHit) override;
    void OnTrackCaptionButtons(CPoint ptScreen) override;
    void StopCaptionButtonsTracking() override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    CWnd* CreateDefaultMiniFrame(CRect rectInitial) override;
    void OnAfterChangeParent(CWnd* pWndOldParent) override;
    // Lays out the navigation tool bar, the scroll areas and the tasks.
    void RecalcLayout(BOOL bRedraw = TRUE);
    // Hides the caption's navigation buttons where they do not apply and
    // enables Back and Forward from the history.
    void UpdateCaptionNavigation();
    // Gives the caption buttons' tips their rectangles.
    void UpdateTooltips();

    BOOL m_bMenuIsOpen = FALSE;  // the pages menu is shown: caption buttons are not tracked
    BOOL m_bAnimationEnabled = TRUE;

    static const UINT_PTR kAnimationTimer = 4;
    static const UINT_PTR kScrollTimer = 5;
    static const UINT kAnimationInterval = 30;
    static const UINT kScrollInterval = 80;

protected:
    struct Page {
        CString strCaption;
    };

    void ChangeActivePage(int nOldPage);
    void RebuildMenu();
    void CreateFonts();
    CFont* GetFont() const;
    int GetScrollAreaHeight() const;
    // The task or group caption under a client point (current page,
    // visible and enabled tasks only).
    CKivPTask* TaskFromPoint(CPoint pt) const;
    CKivPTasksGroup* GroupCaptionFromPoint(CPoint pt) const;
    void RedrawTask(CKivPTask* pTask);
    void InvalidateGroup(CKivPTasksGroup* pGroup);
    void StopScrolling();
    void ShowTaskWindows();
    void HidePageWindows(int nPage);
    int GroupIndex(const CKivPTasksGroup* pGroup) const;
    int TaskIndex(const CKivPTask* pTask) const;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnNcPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);
    afx_msg void OnBack();
    afx_msg void OnForward();
    afx_msg void OnHome();
    afx_msg void OnClose();
    afx_msg void OnOther();
    afx_msg BOOL OnNeedTipText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    std::vector<Page> m_lstPages;
    std::vector<CKivPTasksGroup*> m_lstTaskGroups;  // owned
    KivPTasksHistory m_history;
    CString m_strCaption;
    CString m_strOtherPanes, m_strForward, m_strBack;
    HFONT m_hFont = nullptr;  // set by WM_SETFONT; none: the GUI font
    CFont m_fontBold, m_fontBoldUnderline, m_fontUnderline;
    CImageList m_lstIcons;
    CSize m_sizeIcon{0, 0};
    CTasksPaneToolBar m_wndToolBar;
    CMenu m_menuOther;
    BOOL m_bNavigationToolbar = FALSE;

    CKivPTask* m_pHotTask = nullptr;
    CKivPTask* m_pClickedTask = nullptr;
    CKivPTasksGroup* m_pHotGroupCaption = nullptr;
    CKivPTasksGroup* m_pClickedGroupCaption = nullptr;
    BOOL m_bCanCollapse = TRUE;

    CRect m_rectTasks;  // the task area (client)
    CRect m_rectScrollUp, m_rectScrollDn;
    int m_iScrollMode = 0;  // -1 up, 1 down while the pointer rests on an area
    int m_nScrollPos = 0;
    int m_nLineHeight = 1;
    int m_nMaxScrollPos = 0;
    int m_nScrollPageSize = 0;
    UINT_PTR m_nScrollTimer = 0;

    CKivPTasksGroup* m_pAnimatedGroup = nullptr;
    int m_nAnimatedHeight = 0;
    int m_nAnimatedFullHeight = 0;
    BOOL m_bAnimatingCollapse = FALSE;
    DWORD m_dwAnimationTick = 0;
    UINT_PTR m_nAnimationTimer = 0;
};
