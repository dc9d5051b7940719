// The tool bar: a dockable control bar that owns a list of buttons, lays
// them out in rows (or a column), paints them through the theme, tracks
// the hot and the pressed button, turns clicks into WM_COMMAND for the
// frame and keeps every button's state current through command updates.
// Its state (resource defaults, registry, global options and the shared
// image collections) is in KivPToolBarState_win.cpp.
#pragma once

#include "afxcmn.h"
#include "afxcoll.h"
#include "afxtempl.h"
#include "afxwin.h"

#include <map>
#include <vector>

#include "KivPButtonImages.h"
#include "KivPCommandUsageCount.h"
#include "KivPBarNcHelper.h"
#include "KivPButtonList.h"
#include "KivPToolbarLayout.h"
#include "KivPControlBar.h"
#include "KivPToolbarButton.h"
#include "KivPToolbarMenuButton.h"
#include "KivPToolbarDropTarget.h"

class CKivPRegistry;
class CCustomizeButton;

// The tool-bar messages the frames answer (registered at start-up).
extern UINT KIVTOOLBAR_POPUPMENU;
extern UINT KIVTOOLBAR_CUSTOMIZE;
extern UINT KIVTOOLBAR_CREATE;
extern UINT KIVTOOLBAR_DELETE;
extern UINT KIVTOOLBAR_CUSTOMIZEHELP;
extern UINT KIVTOOLBAR_RESETTOOLBAR;
extern UINT KIVTOOLBAR_RESETMENU;
extern UINT KIVTOOLBAR_SHOWREGULARMENU;
extern UINT KIVTOOLBAR_RESETCONTEXTMENU;
extern UINT KIVTOOLBAR_RESETKEYBAORD;
extern UINT KIVTOOLBAR_RESETRPROMPT;

// Control-bar style bits and layout modes the tool bars use.
#ifndef CBRS_TOP
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)
#define CBRS_LEFT (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_RIGHT (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)
#endif
#ifndef CBRS_ALL
#define CBRS_ALL 0x0040FFFFL
#endif
#ifndef CBRS_HIDE_INPLACE
#define CBRS_HIDE_INPLACE 0x0008L
#endif
#ifndef CBRS_TOOLTIPS
#define CBRS_TOOLTIPS 0x0010L
#define CBRS_SIZE_DYNAMIC 0x0020L
#define CBRS_FLYBY 0x0080L
#endif
#ifndef LM_STRETCH
#define LM_STRETCH 0x01
#define LM_HORZ 0x02
#define LM_MRUWIDTH 0x04
#define LM_HORZDOCK 0x08
#define LM_VERTDOCK 0x10
#define LM_LENGTHY 0x20
#define LM_COMMIT 0x40
#endif

#ifndef RT_TOOLBAR
#define RT_TOOLBAR MAKEINTRESOURCE(241)
#endif

class CKivPBaseToolBar : public CKivPControlBar {
    DECLARE_DYNCREATE(CKivPBaseToolBar)
public:
    afx_msg void OnSize(UINT nType, int cx, int cy);

protected:
    DECLARE_MESSAGE_MAP()
};

class CKivPToolBar : public CKivPBaseToolBar {
    DECLARE_SERIAL(CKivPToolBar)
public:
    CKivPToolBar();
    ~CKivPToolBar() override;

    // ---- Creation
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                        UINT nID = AFX_IDW_TOOLBAR);
    virtual BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                          DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect rcBorders = CRect(1, 1, 1, 1),
                          UINT nID = AFX_IDW_TOOLBAR);
    using CKivPControlBar::Create;
    using CKivPControlBar::CreateEx;

    // ---- Resources and images (state file)
    virtual BOOL LoadBitmap(UINT uiResID, UINT uiColdResID = 0, UINT uiMenuResID = 0, BOOL bLocked = FALSE,
                            UINT uiDisabledResID = 0, UINT uiMenuDisabledResID = 0);
    virtual BOOL LoadToolBar(UINT uiResID, UINT uiColdResID = 0, UINT uiMenuResID = 0, BOOL bLocked = FALSE,
                             UINT uiDisabledResID = 0, UINT uiMenuDisabledResID = 0, UINT uiHotResID = 0);
    // ids: cold, hot (normal), disabled, large, large cold, large disabled,
    // menu, disabled menu.
    virtual BOOL LoadBitmapEx(const UINT ids[8], BOOL bLocked);
    virtual BOOL LoadToolBarEx(UINT uiResID, const UINT ids[8], BOOL bLocked);
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount, BOOL bRemapImages = TRUE);
    virtual void ResetAllImages();

    // ---- Buttons
    virtual int InsertButton(const CKivPToolbarButton& button, int iInsertAt = -1);
    virtual int InsertButtonCopy(const CKivPToolbarButton& button, int iInsertAt = -1);
    // Takes ownership of pButton when it answers an index.
    int InsertButtonPtr(CKivPToolbarButton* pButton, int iInsertAt = -1);
    int InsertSeparator(int iInsertAt = -1);
    virtual BOOL RemoveButton(int iIndex);
    virtual void RemoveAllButtons();
    int GetCount() const { return static_cast<int>(m_Buttons.GetCount()); }
    CKivPToolbarButton* GetButton(int iIndex) const;
    int CommandToIndex(UINT nIDFind, int iIndexFirst = 0) const;
    int ButtonToIndex(const CKivPToolbarButton* pButton) const;
    const CObList& GetAllButtons() const { return m_Buttons; }
    const CObList& GetOrigButtons() const { return m_OrigButtons; }
    UINT GetButtonStyle(int nIndex) const;
    virtual void SetButtonStyle(int nIndex, UINT nStyle);
    CString GetButtonText(int iIndex) const;
    void SetButtonText(int iIndex, LPCTSTR lpszText);
    // The text when given, else the command's default text when the text is
    // to be shown; then whether the text and the image show.
    void SetButtonTextAt(int iIndex, LPCTSTR lpszText, BOOL bShowText, BOOL bShowImage);
    // The first menu button whose pop-up is open (its index in *pIndex), or NULL.
    CKivPToolbarMenuButton* GetDroppedDownMenu(int* pIndex = nullptr) const;
    virtual BOOL SetDefaultText(CKivPToolbarButton* pButton);
    virtual void GetItemRect(int nIndex, LPRECT lpRect) const;
    virtual void GetInvalidateItemRect(int nIndex, LPRECT lpRect) const;
    CKivPToolbarButton* GetHotButton() const { return GetButton(m_iHighlighted); }
    // One of the bars the user made (the main frame's range of their ids).
    BOOL IsUserDefinedToolbar() const;
    int GetHotIndex() const { return m_iHighlighted; }
    int GetPressedIndex() const { return m_iButtonCapture; }
    void EnableTextLabels(BOOL bEnable = TRUE);
    BOOL AreTextLabels() const { return m_bTextLabels; }

    // ---- The chevron (its pop-up comes with the menus): buttons that do
    // not fit are listed here, in bar order.
    void EnableCustomizeButton(BOOL bEnable, UINT uiCustomizeCmd, const CString& strCustomizeText,
                               BOOL bQuickCustomize = TRUE);
    CKivPToolbarButton* GetChevron() const { return m_pCustomizeBtn; }
    BOOL HasChevronButton() const override { return m_pCustomizeBtn != nullptr; }
    BOOL IsChevronCustomizable() const override;
    HMENU CreateQuickCustomizeMenu() override;
    const CList<int, int>& GetHiddenIndexes() const { return m_lstHidden; }

    // ---- A linked bar: another bar kept beside this one, which the
    // chevron's row toggle puts into one row with it or into a row of its
    // own. With bLinkedFirst the linked bar is the one that moves.
    void SetLinkedBar(CKivPToolBar* pBar, BOOL bLinkedFirst = FALSE);
    CKivPToolBar* GetLinkedBar() const { return m_bLinked ? m_pLinkedBar : nullptr; }
    BOOL IsSameRow() const;
    BOOL IsSameDockBar() const;
    void JoinLinkedBar();
    void SeparateLinkedBar();

    // ---- Sizes and layout
    virtual int GetRowHeight() const;
    virtual int GetColumnWidth() const;
    virtual BOOL IsButtonExtraSizeAvailable() const { return TRUE; }
    CSize GetImageSize() const;
    CSize GetButtonSize() const;
    void SetLockedSizes(SIZE sizeButton, SIZE sizeImage);
    BOOL IsLocked() const { return m_bLocked; }
    // Whether the bar follows the large-icons option (a locked bar that
    // holds no large images does not).
    void SetMenuSizeMode(BOOL bLargeIconsAware) { m_bLargeIconsAreEnbaled = bLargeIconsAware; }
    virtual void AdjustLayout();
    virtual void AdjustLocations();
    virtual int CalcMaxButtonHeight();
    virtual CSize CalcLayout(DWORD dwMode, int nLength = -1);
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize GetMinSize() const override { return IsHorizontal() ? CSize(40, 16) : CSize(16, 40); }
    BOOL CanBeClosed() const override { return !m_bPermament; }
    // An outline dropped off every dock bar floats the bar there; dropped
    // on another frame edge it docks there; on its own it stays.
    CKivPBaseControlBar* MoveByMouse(BOOL& bDocked) override;
    // The edges the bar may dock to; the bar then knows its program chose
    // them (EnableDocking comes here too).
    virtual void SetEnabledAlignment(DWORD dwAlignment) {
        CKivPControlBar::EnableDocking(dwAlignment);
        m_bEnabledAlignmentSet = TRUE;
    }
    void EnableDocking(DWORD dwAlignment) override { SetEnabledAlignment(dwAlignment); }
    BOOL IsEnabledAlignmentSet() const { return m_bEnabledAlignmentSet; }
    void SetPermament(BOOL b = TRUE) { m_bPermament = b; }
    void SetMaxLength(int n) { m_nMaxLen = n; }

    // ---- Hit testing, hot and pressed
    virtual int HitTest(CPoint point);
    virtual void SetHot(int iHot);
    // Context-help mode (KivPToolBarHelpHook_win.cpp): while the thread's
    // mouse hook is installed, the button under the pointer is lit, though
    // the frame holds the capture.
    static BOOL SetHelpModeHook(BOOL bInstall);
    static BOOL IsHelpModeHookInstalled();
    // TRUE while the pop-up of one of the buttons is open.
    BOOL AnyButtonDroppedDown() const;
    BOOL IsButtonHighlighted(int iButton) const;
    void InvalidateButton(int nIndex);
    virtual void Deactivate();
    virtual CWnd* RestoreFocus();
    virtual BOOL OnSendCommand(const CKivPToolbarButton*) { return FALSE; }
    virtual BOOL IsDisabledButtonHot() const { return FALSE; }
    virtual BOOL IsMenuMode() const { return m_bMenuMode; }
    virtual void ShowCommandMessageString(UINT uiCmdId);
    // Puts the command's prompt (the idle prompt for -1) in the frame's
    // status bar, also in context-help mode.
    void SendCommandPrompt(UINT uiCmdId);
    virtual BOOL TranslateChar(UINT nChar);
    // With a pop-up of this bar open: the previous / next enabled menu
    // button opens in its place, its first item selected.
    virtual BOOL PrevMenu();
    virtual BOOL NextMenu();
    // The upper-cased character a key stands for in the Alt+letter map
    // (the keyboard layout's, else the letter or digit itself), 0 none.
    static UINT KeyToAccelChar(UINT nChar);
    virtual CWnd* GetParentFrameWnd() const;
    virtual BOOL OnUserToolTip(CKivPToolbarButton*, CString&) const { return FALSE; }
    void RebuildAccelerators();

    // ---- Drawing
    virtual BOOL DrawButton(CDC* pDC, CKivPToolbarButton* pButton, CKivPButtonImages* pImages, BOOL bHighlighted,
                            BOOL bDrawDisabledImages);
    virtual void DrawSeparator(CDC* pDC, const CRect& rect, BOOL bHorz);
    // Paints over the bar's background, under the buttons.
    virtual void OnFillBackground(CDC* pDC) {}
    virtual CRect* GetSeparatorRect(CKivPToolbarButton* pButton, CRect* rectSeparator, BOOL bHorz) const;
    void DoPaint(CDC* pDC) override;

    // ---- Command update
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void UpdateButton(int nIndex);

    // ---- Customise mode (KivPToolBarCustomize_win.cpp): buttons are
    // selected, dragged between bars (the drop target forwards to these),
    // copied with Ctrl, stretched and edited through a context menu.
    virtual DROPEFFECT OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual DROPEFFECT OnDragOverButtons(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual void OnDragLeave();
    virtual BOOL OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
    // The index before which a dropped button goes (-1: nowhere) and the
    // insertion marker's rectangle.
    virtual int FindDropIndex(CPoint point, CRect& rectDrag) const;
    virtual void DrawDragMarker(CDC* pDC);
    // The button the data carries, made ready for this bar (NULL: none).
    virtual CKivPToolbarButton* CreateDroppedButton(COleDataObject* pDataObject);
    // Greys and checks the customise context menu's items for the button.
    virtual BOOL ApplyButtonStateToMenu(CKivPToolbarButton* pButton, CMenu* pPopup);
    // FALSE keeps a button that was dragged away from the bar.
    virtual BOOL OnBeforeRemoveButton(CKivPToolbarButton* /*pButton*/, DROPEFFECT /*dropEffect*/) { return TRUE; }
    // Whether Alt+drag moves this bar's buttons outside customise mode.
    virtual BOOL AllowAltCustomization() const { return TRUE; }
    virtual void OnCustomizeMode(BOOL bSet);
    static BOOL IsCustomizeMode();
    static BOOL IsAltCustomizeMode();
    static BOOL SetCustomizeMode(BOOL bSet);
    BOOL IsCustomizable() const { return !m_bLocked && !m_bNoCustomization; }
    int GetSelectedIndex() const { return m_iSelected; }
    int GetDragIndex() const { return m_iDragIndex; }
    BOOL IsStretching() const { return m_bStretchButton; }
    // The bar that took the last click while customising (NULL: none).
    static CKivPToolBar* GetCurrentCustomizeBar();
    // Alt+drag customisation allowed at all.
    static BOOL m_bAltCustomization;
    // The button appearance dialog (the image, text and user image of a
    // button) a program puts in instead of the library's own: IDOK when the
    // button was changed. Null: the library's dialog runs.
    static INT_PTR (*m_pfnEditButtonAppearance)(CKivPToolbarButton* pButton, CKivPToolBar* pBar, BOOL bMenuMode);

    // ---- State (KivPToolBarState_win.cpp)
    void Serialize(CArchive& ar) override;
    BOOL SaveState(LPCTSTR lpszProfileName = nullptr, int nIndex = -1, UINT uiID = (UINT)-1) override;
    BOOL LoadState(LPCTSTR lpszProfileName = nullptr, int nIndex = -1, UINT uiID = (UINT)-1) override;
    virtual BOOL RemoveStateFromRegistry(LPCTSTR lpszProfileName = nullptr, int nIndex = -1, UINT uiID = (UINT)-1);
    virtual BOOL CanBeRestored() const { return m_uiOriginalResID != 0; }
    // A bar torn off a pop-up and made again at the next start: its window
    // exists and its saved object is read. A bar whose buttons come from its
    // own settings (a colour grid, a calendar) builds them here.
    virtual void OnTearOffRemade() {}
    virtual BOOL RestoreOriginalState();
    virtual BOOL IsDefaultSetChanged() const { return m_bDefaultSetChanged; }
    virtual BOOL SetOriginalButtons(const CObList& lstOrigButtons);
    // The default buttons as they are now ("OriginalItems"): a later start
    // whose defaults changed merges the difference in (LoadOriginalItems).
    virtual BOOL SaveOriginalItems(CKivPRegistry& reg) const;
    virtual BOOL LoadOriginalItems(CKivPRegistry& reg);
    virtual BOOL AllowChangeTextLabels() const { return TRUE; }
    UINT GetResourceID() const { return m_uiOriginalResID; }
    // The key of this bar's state: "<profile>KivToolBar-<id>[<extra>]".
    CString GetRegistryKey(LPCTSTR lpszProfileName, int nIndex, UINT uiID) const;
    // The text of the reset prompt (the bar's name, or "<Untitled>").
    CString GetResetPromptText() const;
    // Asks the user and restores the defaults on IDOK.
    void OnPromptReset();

    // ---- Class-wide options and tables
    static BOOL m_bShowTooltips;
    static BOOL m_bShowShortcutKeys;
    static BOOL m_bLargeIcons;
    static BOOL m_bDisableLabelsEdit;
    static BOOL m_bRecentlyUsedMenus;
    static BOOL m_bShowAllMenusDelay;
    static BOOL m_bMenuShadows;
    static int m_nMenuAnimation;
    static CSize m_sizeButton, m_sizeImage, m_sizeCurButton, m_sizeCurImage;
    static CSize m_sizeMenuImage, m_sizeMenuButton;
    static COLORREF m_clrTextColor;

    static CObList& GetAllToolbars();
    static void SetSizes(SIZE sizeButton, SIZE sizeImage);
    static void SetLargeIcons(BOOL bLargeIcons = TRUE);
    static BOOL IsLargeIcons() { return m_bLargeIcons; }
    static CSize GetMenuImageSize();
    static CSize GetMenuButtonSize();
    static COLORREF GetTextColor();
    static BOOL SaveParameters(LPCTSTR lpszProfileName = nullptr);
    static BOOL LoadParameters(LPCTSTR lpszProfileName = nullptr);
    static BOOL LoadLargeIconsOption(LPCTSTR lpszProfileName = nullptr);
    static void SetNonPermittedCommands(const CList<UINT, UINT>& lstCommands);
    static BOOL IsCommandPermitted(UINT uiCmd);
    static CList<UINT, UINT>& NonPermittedCommands();
    static void SetAlwaysShownCommands(const CList<UINT, UINT>& lstCommands);
    static void AddAlwaysShownCommand(UINT uiCmd);
    static BOOL IsAlwaysShownCommand(UINT uiCmd);
    // Personalised menus are on while some commands are always shown.
    static BOOL IsMenuPersonalizationOn();
    static void AddCommandUsage(UINT uiCommand);
    static BOOL IsCommandRarelyUsed(UINT uiCmd);
    static CKivPCommandUsageCount& UsageCount();
    static int GetCommandButtons(UINT uiCmd, CObList& listButtons);
    // The default image of a command in the shared normal collection, -1.
    static int GetDefaultImage(UINT uiID);
    static CMap<UINT, UINT, int, int>& DefaultImages();
    static void CleanUpImages();
    // The shared collections: normal, cold, menu, disabled, disabled menu,
    // large, large cold, large disabled; and the user images.
    static CKivPButtonImages& SharedImages(int i);
    static CKivPButtonImages*& UserImages();
    // The pictures a menu item copied from this bar's buttons draws with:
    // a locked bar's own menu collection, else its own normal one; a menu
    // bar's shared menu collection, else the shared normal one. NULL when
    // the chosen collection is empty, and for any other bar (its items take
    // the shared pictures their menu passes).
    CKivPButtonImages* GetImagesForMenuButton();
    enum { ImgNormal, ImgCold, ImgMenu, ImgDisabled, ImgDisabledMenu, ImgLarge, ImgLargeCold, ImgLargeDisabled };
    // Every bar gets the font and system-colour news.
    static void OnGlobalFontsChangedAll();
    virtual void OnGlobalFontsChanged();

    // ---- Fields (per bar)
    CKivPButtonImages m_ImagesLocked, m_ColdImagesLocked, m_DisabledImagesLocked, m_LargeImagesLocked,
        m_LargeColdImagesLocked, m_LargeDisabledImagesLocked, m_MenuImagesLocked, m_DisabledMenuImagesLocked;
    BOOL m_bLocked = FALSE;
    BOOL m_bLargeIconsAreEnbaled = TRUE;
    BOOL m_bPermament = FALSE;
    BOOL m_bEnabledAlignmentSet = FALSE;
    BOOL m_bTextLabels = FALSE;
    BOOL m_bFixedRowHeight = FALSE;
    int m_nFixedRowHeight = 0;
    CSize m_sizeButtonLocked{23, 22}, m_sizeImageLocked{16, 15};
    CSize m_sizeCurButtonLocked{23, 22}, m_sizeCurImageLocked{16, 15};
    int m_iButtonCapture = -1;
    int m_iHighlighted = -1;
    int m_iSelected = -1;
    int m_iHot = -1;
    CObList m_Buttons;
    CObList m_OrigButtons;
    CObList m_OrigResetButtons;
    BOOL m_bDefaultSetChanged = FALSE;
    BOOL m_bSaveFocus = TRUE;
    CKivPToolbarDropTarget m_DropTarget;
    CToolTipCtrl m_wndToolTip;
    int m_iDragIndex = -1;
    CRect m_rectDrag;
    CPen m_penDrag;
    int m_iImagesOffset = 0;
    UINT m_uiOriginalResID = 0;
    // The module the bar's resource came from: a reset reads it there again,
    // whatever module the program takes its texts from by then (a language
    // library holds no tool bars).
    HINSTANCE m_hOriginalResInstance = nullptr;
    BOOL m_bTracked = FALSE;
    CPoint m_ptLastMouse{-1, -1};
    BOOL m_bMenuMode = FALSE;
    CWnd* m_pWndLastCapture = nullptr;
    HWND m_hwndLastFocus = nullptr;
    BOOL m_bDisableControlsIfNoHandler = TRUE;
    BOOL m_bRouteCommandsViaFrame = TRUE;
    BOOL m_bNoCustomization = FALSE;
    CSize m_sizeLast;
    std::map<UINT, CKivPToolbarButton*> m_AcellKeys;  // Alt+letter keys of the buttons
    BOOL m_bDrawTextLabels = TRUE;
    BOOL m_bGrayDisabledButtons = TRUE;
    int m_nMaxLen = 0;
    CKivPToolbarButton* m_pCustomizeBtn = nullptr;  // the chevron, always the last button
    BOOL m_bQuickCustomize = FALSE;
    BOOL m_bLinked = FALSE, m_bLinkedFirst = FALSE;
    CKivPToolBar* m_pLinkedBar = nullptr;
    BOOL m_bHasChevronCommand = FALSE;
    BOOL m_bLockTextUpdate = FALSE;
    CList<int, int> m_lstHidden;
    CKivPBarNcHelper m_ncHelper{this};
    // Customise mode: the button being dragged from this bar, where the
    // drag started, Ctrl held, and the button being widened.
    CKivPToolbarButton* m_pDragButton = nullptr;
    CPoint m_ptStartDrag{-1, -1};
    BOOL m_bIsDragCopy = FALSE;
    BOOL m_bStretchButton = FALSE;
    CRect m_rectTrack;

    // ---- Handlers
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnSysColorChange();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnMouseLeave();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    afx_msg LRESULT OnResetPrompt(WPARAM, LPARAM);
    afx_msg LRESULT OnButtonCount(WPARAM, LPARAM);
    afx_msg LRESULT OnGetItemRectMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetButtonMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetButtonTextMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnHelpHitTestMsg(WPARAM wParam, LPARAM lParam);
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // A command from the window a button hosts (bFromKeyboard: Enter or
    // Escape, no notification): the button accepts it, then the owner gets
    // WM_COMMAND with the button's command. TRUE: handled.
    virtual BOOL OnControlCommand(CKivPToolbarButton* pButton, BOOL bFromKeyboard, int iNotifyCode, WPARAM wParam,
                                  LPARAM lParam);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* pTI) const override;
    // The tool tip's text for a button (empty: no tool).
    CString GetToolTipText(int iButton) const;
    // Customise mode's share of the bar's messages: TRUE when handled.
    BOOL OnCustomizeMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult);
    // A press while customising (or with Alt): TRUE when it selected,
    // dragged or started stretching a button. bOpenMenu: a menu button was
    // clicked without being dragged, and its own press handling opens it.
    BOOL OnCustomizePress(UINT nFlags, CPoint point, BOOL& bOpenMenu);
    void OnCustomizeCommand(UINT nID);
    void OnCustomizeContextMenu(CPoint point);

protected:
    BOOL StepMenu(int nStep);
    // Measures and wraps for a width; answers the rows.
    int WrapButtons(int nWidth, int nHeightLimit = 32767);
    CSize CalcSize(BOOL bVertDock);
    CFont* SelectBarFont(CDC* pDC) const;
    // Replaces the buttons, text labels and name by those read.
    void ApplyLoadedState(KivPToolbarArchive& state);
    // The layout items of the buttons (the chevron left out).
    void CollectLayoutItems(CDC* pDC, BOOL bHorz, std::vector<KivPLayoutButton>& items,
                            std::vector<CKivPToolbarButton*>& buttons);
    void MoveHot(CPoint point);
    // This bar and its linked bar drawn anew after a move between rows.
    void RedrawBoth();
    void SendCommandOf(int iButton);
    CSize ButtonLayoutSize(CDC* pDC, CKivPToolbarButton* pButton, BOOL bHorz);

    DECLARE_MESSAGE_MAP()
};

// The chevron: the last button of a bar; the buttons that do not fit are
// listed in the bar (GetHiddenIndexes). Its pop-up comes with the menus.
class CKivPPopupMenu;

class CCustomizeButton : public CKivPToolbarMenuButton {
    DECLARE_SERIAL(CCustomizeButton)
public:
    CCustomizeButton() = default;
    CCustomizeButton(UINT uiCmd, const CString& strText);
    BOOL CanBeStored() const override { return FALSE; }
    CSize OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) override;
    void OnDraw(CDC* pDC, const CRect& rect, CKivPButtonImages* pImages, BOOL bHorz = TRUE,
                BOOL bCustomizeMode = FALSE, BOOL bHighlight = FALSE, BOOL bDrawBorder = TRUE,
                BOOL bGrayDisabledButtons = TRUE) override;
    // Its pop-up (KivPChevronMenu_win.cpp): the hidden buttons, then the
    // quick-customisation entries.
    void OnChangeParentWnd(CWnd* pWndParent) override;
    HMENU CreateMenu() const override;
    CKivPPopupMenu* CreatePopupMenu() override;
    BOOL IsEmptyMenuAllowed() const override { return TRUE; }
    BOOL IsCommandPermitted() const override { return FALSE; }
    void CopyFrom(const CKivPToolbarButton& src) override;
    // Fills the submenu of one bar under "&Add or Remove Buttons" (its one
    // placeholder item names the bar's id) with that bar's entries; FALSE
    // when pPopup is no such submenu.
    static BOOL FillBarSubmenu(CKivPPopupMenu* pPopup);
    // In a chevron's own pop-up, makes the row toggle's item the entry that
    // moves the bar into its linked bar's row or out of it.
    static void SetUpRowToggle(CKivPPopupMenu* pPopup);
    // In a chevron's own pop-up, puts a copy of each hidden menu button (a
    // colour or calendar button among them) in place of its item, with its
    // own pop-up.
    static void InsertHiddenMenuButtons(CKivPPopupMenu* pPopup);
    // The hidden buttons as the pop-up lists them (NULL: a separator).
    std::vector<CKivPToolbarButton*> ListedHiddenButtons() const;
    // An item of the chevron's pop-up was chosen: the hidden button it
    // stands for is run as a click on the bar would run it (the bar's own
    // handling, the button's, a user tool, else the command to the bar's
    // owner). FALSE when the item stands for no hidden button.
    virtual BOOL InvokeHiddenButton(CKivPToolBar* pMenuBar, CKivPToolbarButton* pItem);
    // How far the look lets the chevron reach beyond its rectangle.
    CSize GetExtraSize() const { return m_bUseExtraSize ? m_sizeExtra : CSize(0, 0); }
    void OnCancelMode() override;
    // The breadth of a glyph's strip: the glyph and the theme's margins.
    static int GlyphStrip();
    UINT m_uiCustomizeCmd = 0;
    BOOL m_bOnRebar = FALSE;
    BOOL m_bPopupRightAligned = TRUE;
    CKivPToolBar* m_pParentBar = nullptr;
    // Measured 0 x 0: the bar's layout found nothing for it to show.
    BOOL m_bCollapsed = FALSE;
    CSize m_sizeExtra{0, 0};
    BOOL m_bUseExtraSize = TRUE;
};
