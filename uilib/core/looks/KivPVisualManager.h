// The UI library's drawing theme. Every bar, button, menu, caption and
// glyph paints through the one current theme object; this class is the
// classic look (flat fills and 3-D frames in the cached system colours).
// A look is chosen by run-time class with SelectVisualTheme.
#pragma once

#include "afxwin.h"
#include "afxgdi.h"

class CKivPCaptionButton;
class CKivPBaseTabWnd;
class CKivPTask;
class CKivPTasksGroup;
class CKivPToolbarEditBoxButton;
class CKivPToolbarMenuButton;
class CImageList;

class CKivPVisualManager : public CObject {
    DECLARE_DYNCREATE(CKivPVisualManager)
public:
    explicit CKivPVisualManager(BOOL bTemporary = FALSE);
    ~CKivPVisualManager() override;

    // The current theme, created (of the selected class) on first use.
    static CKivPVisualManager* GetInstance();
    // Selects the look by class (NULL: classic); the current object is
    // deleted when the library owns it, and every window is redrawn.
    static void SelectVisualTheme(CRuntimeClass* pThemeClass);
    // The current theme without creating one (NULL when none).
    static CKivPVisualManager* GetCurrent() { return m_pCurrent; }
    // Deletes the current theme when the library created it (at exit).
    static void DestroyOwnedInstance();

    void SetLook2000(BOOL bLook2000 = TRUE);
    BOOL IsLook2000() const { return look2000; }
    // Whether the look offers the 2000 variant at all (the classic look
    // does; the XP and 2003 looks do not).
    virtual BOOL IsLook2000Allowed() const { return TRUE; }

    void Serialize(CArchive& ar) override {}
    virtual BOOL IsVisualStyleActive() { return FALSE; }
    virtual void OnUpdateSystemColors() {}

    virtual void OnDrawMenuBorder(CDC* pDC, CWnd* pMenu, CRect rect);
    virtual void OnDrawMenuShadow(CDC* pDC, const CRect& rectClient, const CRect& rectExclude, int nDepth,
                                  int nMinBrightness, int nMaxBrightness, CBitmap* pBmpSaveBottom,
                                  CBitmap* pBmpSaveRight);
    virtual void OnDrawBarGripper(CDC* pDC, CRect rectGripper, BOOL bHorz, CWnd* pBar);
    // A bar's background (the clip rectangle limits the work; bNCArea: the
    // non-client area is painted).
    virtual void OnFillBarBackground(CDC* pDC, CWnd* pBar, CRect rectClient, CRect rectClip, BOOL bNCArea = FALSE);
    // A bar's border: the sides named by the CBRS_BORDER_* bits of the bar
    // style, a raised 3-D edge; the rectangle comes back less the border.
    virtual void OnDrawBarBorder(CDC* pDC, CWnd* pBar, CRect& rect, DWORD dwBarStyle = 0x0F00);
    virtual void OnDrawSeparator(CDC* pDC, CWnd* pBar, CRect rect, BOOL bIsHoriz);
    virtual COLORREF OnFillBarCaption(CDC* pDC, CWnd* pBar, BOOL bActive, CRect rectCaption);
    virtual void OnDrawCaptionButton(CDC* pDC, CKivPCaptionButton* pButton, BOOL bActive, BOOL bHorz,
                                     BOOL bMaximized, BOOL bDisabled, int nImageID = -1);
    virtual void OnDrawMenuSystemButton(CDC* pDC, CRect rect, UINT uiSystemCommand, UINT nStyle, BOOL bHighlight);
    virtual void OnDrawButtonBorder3D(CDC* pDC, CRect rect, UINT nStyle);
    virtual void OnDrawStatusBarProgress(CDC* pDC, CWnd* pStatusBar, CRect rectProgress, int nProgressTotal,
                                         int nProgressCurr, COLORREF clrBar, COLORREF clrProgressBarDest,
                                         COLORREF clrProgressText, BOOL bProgressText);
    virtual void OnDrawStatusBarPaneText(CDC* pDC, CWnd* pStatusBar, CRect rectPane, LPCTSTR lpszText);
    virtual void OnDrawComboDropButton(CDC* pDC, CRect rect, BOOL bDisabled, BOOL bIsDropped, BOOL bIsHighlighted,
                                       CWnd* pControl);
    virtual void OnDrawComboBorder(CDC* pDC, CRect rect, BOOL bDisabled, BOOL bIsDropped, BOOL bIsHighlighted,
                                   CWnd* pControl);
    // The frame of a tool-bar edit box: the combo frame of the look by
    // default.
    virtual void OnDrawEditBorder(CDC* pDC, CRect rect, BOOL bDisabled, BOOL bIsHighlighted,
                                  CKivPToolbarEditBoxButton* pButton);
    // A status-bar pane's frame by its style: none with SBPS_NOBORDERS
    // (0x100), raised with SBPS_POPOUT (0x200), else sunken.
    virtual void OnDrawStatusBarPaneBorder(CDC* pDC, CWnd* pBar, CRect rectPane, UINT uiID, UINT nStyle);
    // The size grip in a status bar's bottom-right corner.
    virtual void OnDrawStatusBarSizeBox(CDC* pDC, CWnd* pStatusBar, CRect rectSizeBox);
    virtual void OnDrawMenuTearOffStrip(CDC* pDC, CRect rect, BOOL bActive);
    // A hot pop-up menu item's row (pButton: the item); sets the colour
    // of its text.
    virtual void OnHighlightMenuItem(CDC* pDC, CObject* pButton, CRect rect, COLORREF& clrText);
    virtual void OnHighlightRarelyUsedMenuItems(CDC* pDC, CRect rectRarelyUsed);
    virtual COLORREF GetCaptionBarTextColor(CWnd* pBar);
    virtual void OnFillCaptionBarButton(CDC* pDC, CRect rect, COLORREF clrFace, BOOL bFlat);
    virtual void OnFillOutlookPageButton(CDC* pDC, const CRect& rect, BOOL bIsHighlighted, BOOL bIsPressed,
                                         COLORREF& clrText);
    virtual void OnDrawOutlookPageButtonBorder(CDC* pDC, CRect& rectBtn, BOOL bIsHighlighted, BOOL bIsPressed);
    virtual void OnFillPropListBackground(CDC* pDC, CRect rect);
    virtual void OnFillTabsButton(CDC* pDC, CRect rect, COLORREF& clrText);
    virtual BOOL OnDrawTabsButtonBorder(CDC* pDC, CRect& rect, CWnd* pButton, UINT uiState, CWnd* pWndTab) {
        return FALSE;
    }
    // The box of a checked menu item that shows no picture (bHighlighted:
    // its row is hot).
    virtual void OnDrawMenuImageFrame(CDC* pDC, CRect rect, BOOL bHighlighted);
    // Tab windows. Drawn next to the tab window in the docking library
    // (KivPTabTheme_win.cpp), whose tab records they read.
    virtual void OnEraseTabsArea(CDC* pDC, CRect rect, const CKivPBaseTabWnd* pTabWnd);
    virtual void OnDrawTab(CDC* pDC, CRect rectTab, int iTab, BOOL bIsActive, const CKivPBaseTabWnd* pTabWnd);
    virtual void OnFillTab(CDC* pDC, CRect rectFill, CBrush* pbrFill, int iTab, BOOL bIsActive,
                           const CKivPBaseTabWnd* pTabWnd);
    virtual void OnDrawTabContent(CDC* pDC, CRect rectTab, int iTab, BOOL bIsActive, const CKivPBaseTabWnd* pTabWnd,
                                  COLORREF clrText);
    virtual void OnEraseTabsFrame(CDC* pDC, CRect rect, const CKivPBaseTabWnd* pTabWnd);
    virtual void OnDrawTabsFrame(CDC* pDC, CRect rect, const CKivPBaseTabWnd* pTabWnd);
    virtual void GetTabFrameColors(const CKivPBaseTabWnd* pTabWnd, COLORREF& clrDark, COLORREF& clrBlack,
                                   COLORREF& clrHighlight, COLORREF& clrFace, COLORREF& clrDarkShadow,
                                   COLORREF& clrLight, CBrush*& pbrFace, CBrush*& pbrBlack);
    // TRUE when the window's own background colour filled the rectangle.
    virtual BOOL OnFillTabsBackground(CDC* pDC, CRect rect, const CKivPBaseTabWnd* pTabWnd);
    virtual void OnEraseTabsButton(CDC* pDC, CRect rect, CWnd* pButton, CKivPBaseTabWnd* pTabWnd);
    virtual void GetButtonExtraBorder(CSize& size) { size = CSize(0, 0); }
    virtual void GetCaptionButtonExtraBorder(CSize& size) { size = CSize(0, 0); }
    virtual void OnDrawFloatingToolbarBorder(CDC* pDC, CWnd* pFrame, CRect rect, CSize size);
    // A floating frame's caption band (returns its text colour) and its
    // border ring of the given widths (KivPMiniFrameTheme_win.cpp, beside
    // the frames whose kinds they read).
    virtual COLORREF OnFillMiniFrameCaption(CDC* pDC, CRect rectCaption, CWnd* pFrame, BOOL bActive);
    virtual void OnDrawMiniFrameBorder(CDC* pDC, CWnd* pFrame, CRect rectBorder, CSize sizeBorder);
    virtual void OnDrawHeaderCtrlBorder(CDC* pDC, CRect& rect, BOOL bIsPressed, BOOL bFlat);
    // A header column's border and background (rect shrinks to the content).
    virtual void OnDrawHeaderCtrlItem(CDC* pDC, CWnd* pHeader, CRect& rect, BOOL bIsPressed, BOOL bIsHighlighted);
    virtual void OnFillHeaderCtrlBackground(CDC* pDC, CWnd* pHeader, CRect rect);
    virtual void OnDrawHeaderCtrlSortArrow(CDC* pDC, CWnd* pHeader, CRect rect, BOOL bIsUp);
    // The width of a header's sort arrow.
    virtual int GetHeaderSortArrowWidth() const { return 8; }
    virtual void OnFillTasksPaneBackground(CDC* pDC, CRect rectWorkArea);
    // A scroll button with its arrow glyph, lit while hot: nothing here, so
    // that the caller's own drawing shows.
    virtual void OnDrawScrollButtons(CDC* pDC, const CRect& rect, int nGlyph, BOOL bHilited) {}
    virtual void OnDrawTasksGroupCaption(CDC* pDC, int left, int top, int right, int bottom, BOOL bSelected,
                                         BOOL bRounded);
    // The tasks pane's parts (KivPVisualManagerTasks_win.cpp): a group's
    // caption in the bold font the pane selected (hot: the pointer is on it;
    // bCanCollapse: with the collapse mark), the fill and border of its task
    // area (bNoTitle: a group without caption), one task in the font the
    // pane selected, and a scroll area with its arrow glyph.
    virtual void OnDrawTasksGroupCaptionBar(CDC* pDC, CKivPTasksGroup* pGroup, BOOL bIsHighlighted = FALSE,
                                            BOOL bIsSelected = FALSE, BOOL bCanCollapse = FALSE);
    virtual void OnFillTasksGroupInterior(CDC* pDC, CRect rect, BOOL bSpecial = FALSE);
    virtual void OnDrawTasksGroupAreaBorder(CDC* pDC, CRect rect, BOOL bSpecial = FALSE, BOOL bNoTitle = FALSE);
    virtual void OnDrawTask(CDC* pDC, CKivPTask* pTask, CImageList* pIcons, BOOL bIsHighlighted = FALSE,
                            BOOL bIsSelected = FALSE);
    virtual void OnDrawTasksScrollArea(CDC* pDC, CRect rect, int nGlyph, BOOL bIsPressed);
    // A group caption's icon at the left of rectIcon; returns the width it
    // took (0 without an icon).
    virtual int OnDrawTasksGroupIcon(CDC* pDC, CKivPTasksGroup* pGroup, CRect rectIcon, BOOL bIsHighlighted,
                                     BOOL bIsSelected);
    virtual void OnDrawToolbarMenuCheck(CDC* pDC, CRect rect, int nOffset, BOOL bHighlighted);
    // Alignment: CBRS_ALIGN_LEFT, _TOP, _RIGHT or _BOTTOM of the slider.
    virtual void OnDrawSlider(CDC* pDC, CRect rect, DWORD dwAlignment, BOOL bAutoHideMode);
    virtual void OnDrawExpandingBox(CDC* pDC, CRect rect, BOOL bIsOpened, COLORREF colorBox);
    virtual void OnDrawSunkenFrame(CDC* pDC, CRect rect);
    virtual void OnDrawFlatFrame(CDC* pDC, CRect rect);
    virtual void OnFillFaceArea(CDC* pDC, CRect rect);
    virtual void GetPropListGroupColors(CDC* pDC, CRect rect, COLORREF& clrGroup, COLORREF& clrGroupText);
    virtual COLORREF OnFillInactiveCaption(CDC* pDC, CRect rect);
    virtual void OnDrawCheckBox(CDC* pDC, CRect rect, BOOL bFocused, BOOL bGlyph, BOOL bFillWindow);
    virtual void OnDrawControlBorder(CWnd* pWnd);
    virtual void OnFillAutoHideButtonBackground(CDC* pDC, CRect rect, CWnd* pButton);
    virtual void OnDrawAutoHideButtonBorder(CDC* pDC, CRect rectBounds, CRect rectBorderSize);
    virtual BOOL OnDrawCalculatorButton(CDC* pDC, CRect rect, int nState);
    virtual BOOL OnDrawCalculatorDisplay(CDC* pDC, CRect rect);
    virtual BOOL OnDrawBrowseButton(CDC* pDC, CRect rect, int nState);
    // nState bits: 1 upper pressed, 2 lower pressed, 4 upper hot, 8 lower
    // hot, 16 disabled.
    virtual void OnDrawSpinButtons(CDC* pDC, CRect rectSpin, int nState, BOOL bOrientation, CWnd* pSpin);
    virtual BOOL OnDrawPushButton(CDC* pDC, CRect rect, CWnd* pButton, UINT uiState) { return FALSE; }
    // A combo box's drop button and frame in the visual style: FALSE when
    // the look draws none (the caller then draws the look's own,
    // OnDrawComboDropButton and OnDrawComboBorder).
    virtual BOOL OnDrawComboDropButtonThemed(CDC*, CRect, BOOL, BOOL, BOOL, CWnd*) { return FALSE; }
    virtual BOOL OnDrawComboBorderThemed(CDC*, CRect, BOOL, BOOL, BOOL, CWnd*) { return FALSE; }
    virtual int GetMenuImageMargin() const { return 2; }
    // Room around a tool bar chevron's glyphs.
    virtual int GetToolBarCustomizeButtonMargin() const { return 2; }
    virtual BOOL IsEmbossDisabledImage() const { return TRUE; }
    // The frame of a pop-up menu: pixels on each side between the window's
    // edge and its items.
    virtual int GetPopupMenuGap() const { return 2; }
    int GetPopupMenuBorderSize() const { return GetPopupMenuGap(); }
    // Whether a submenu is laid a few pixels over its parent menu.
    virtual BOOL IsMenuOverlap() const { return GetMenuSetting() != 0; }
    virtual BOOL IsShadeMenuImage() const { return TRUE; }
    virtual int GetMenuSetting() const { return menuSetting; }
    virtual int GetMenuItemMargin() const { return menuItemMargin; }
    virtual int GetShowAllMenuItemsHeight(CDC* pDC, const CSize& sizeDefault);
    virtual void OnDrawShowAllMenuItems(CDC* pDC, CRect rect, int nState);
    // Tool-bar buttons: the face (state 0 normal or customising, 1 checked
    // or pressed, 2 highlighted), the border (1 pressed, 2 highlighted) and
    // the text colour (pButton is a CKivPToolbarButton). An item of a
    // pop-up menu fills its row here too, before its picture and text: it
    // lies on its menu's background, or on the run of rarely used items the
    // menu laid under it, and the look draws what the row adds to that.
    virtual void OnFillButtonInterior(CDC* pDC, CObject* pButton, CRect rect, int nState);
    virtual void OnDrawButtonBorder(CDC* pDC, CObject* pButton, CRect rect, int nState);
    // The border of a button in a look with flat buttons: one that leaves
    // its border out (IsBorderDrawn FALSE) gets none, the rest the plain
    // border.
    virtual void OnDrawButtonBorderFlat(CDC* pDC, CObject* pButton, CRect rect, int nState);
    // One entry of the customisation sheet's command lists: its background
    // (pButton is the entry's CKivPToolbarButton); returns the text colour.
    virtual COLORREF OnDrawCommandsListItem(CDC* pDC, CObject* pButton, CRect rect, BOOL bSelected);
    virtual COLORREF GetToolbarButtonTextColor(CObject* pButton, int nState);
    // Whether pressed images move one pixel down and right.
    virtual BOOL IsOffsetPressedButton() const { return TRUE; }
    BOOL shadowHighlightedImage = FALSE;
    BOOL fadeInactiveImage = FALSE;
    // Tool bars turn it off while they paint (their own disabled images
    // are then drawn as they are).
    BOOL drawDisabledImages = TRUE;

    int look2000 = 0;
    int shadowDepth = 6;
    int flatButtons = 0;
    int toolbarButtonFlag = 0;
    int buttonImageFlag = 1;
    int toolbarPaintFlag = 0;
    int menuButtonFill = 1;
    BOOL temporary;
    int tasksMarginVert = 12, tasksMarginHorz = 12, tasksGroupSpacing = 15, tasksCaptionMinHeight = 25,
        tasksExtraSpacing = 13, tasksCaptionExtraHeight = 7, tasksIndentHorz = 12, tasksIconTextGap = 5,
        tasksSpacingVert = 4;
    int paintFlag = 1;
    int menuSetting = 0;
    int menuItemMargin = 2;
    BOOL autoDelete = FALSE;

protected:
    static void RedrawAll();
    // The item when pButton is an item of a pop-up menu filling its whole
    // row (rect), else NULL (a part of an item, or another button).
    static CKivPToolbarMenuButton* MenuItemRow(CObject* pButton, const CRect& rect);
    // The picture's box of a pop-up menu item, in the classic way.
    void FillMenuItemBox(CDC* pDC, CKivPToolbarMenuButton* pItem, int nState);
    // A tasks-pane group caption's band (the special group's or another)
    // and its text colour (hot: the pointer is on it).
    virtual void FillTasksCaption(CDC* pDC, CRect rect, BOOL bSpecial);
    virtual COLORREF TasksCaptionText(BOOL bSpecial, BOOL bHot);

    static CKivPVisualManager* m_pCurrent;
    static CRuntimeClass* m_pSelectedClass;
};
