// The 2003 look: gradient bars and captions in the colours of the active
// visual style (the blue, olive and silver schemes of "Luna") or, without
// it, tones of the face colour; push buttons and combo boxes drawn by the
// visual-styles library itself.
#pragma once

#include "KivPThemeLibrary.h"
#include "KivPThemeNameProvider.h"
#include "KivPVisualManager2003Scheme.h"
#include "KivPVisualManagerXP.h"

#include <string>

// Joins two bases: the XP look supplies the drawing interface that callers reach through the
// current theme object, and the theme library supplies the open handles in themes, by which this
// look tells whether a visual style is active. The tones, pens and brushes of the scheme are
// members, so they belong to one theme object, while the two settings at the end of the public
// part are static and outlast it. The bases are built in the order written, so the themes are
// opened after the XP part is built and before this class's own constructor body runs.
class CKivPVisualManager2003 : public CKivPVisualManagerXP, public CKivPThemeLibrary {
    DECLARE_DYNCREATE(CKivPVisualManager2003)
public:
    // Takes no arguments because the look is chosen by run-time class, and DECLARE_DYNCREATE
    // creates objects through the default constructor.
    CKivPVisualManager2003();
    // Its body runs while the themes are still open; the library base then closes them and unloads
    // the DLL, and the XP part goes last.
    ~CKivPVisualManager2003() override;

    // 1 (the default): status bars take the plain face colour; 0: the 2003
    // bar background. Makes sure a theme exists and redraws every window.
    static void EnableStatusBarThemeFill(BOOL bEnable);
    static BOOL IsStatusBarThemeFill() { return statusBarFaceFill; }
    // Chooses where the style's names come from (empty: the system).
    static void SetThemeNameProvider(KivPThemeNameProvider provider);

    // The WINDOW theme stands for the whole style. It is null when the DLL or a needed entry point
    // is lacking, when the system has no theme data for the class, and after CloseThemes, so the
    // answer holds just as of the last OpenThemes.
    BOOL IsVisualStyleActive() override { return themes[Window] != nullptr; }
    void OnUpdateSystemColors() override;
    virtual void OnUpdateGlobalColors();
    // A two-colour gradient of scheme tones (below 9 bits per pixel a
    // solid fill of the first).
    virtual void OnDrawSchemeGradient(CDC* pDC, CRect rect, COLORREF clrStart, COLORREF clrFinish,
                                      BOOL bHorz = FALSE);

    void OnFillBarBackground(CDC* pDC, CWnd* pBar, CRect rectClient, CRect rectClip, BOOL bNCArea = FALSE) override;
    void OnDrawBarGripper(CDC* pDC, CRect rectGripper, BOOL bHorz, CWnd* pBar) override;
    void OnDrawSeparator(CDC* pDC, CWnd* pBar, CRect rect, BOOL bIsHoriz) override;
    COLORREF OnFillBarCaption(CDC* pDC, CWnd* pBar, BOOL bActive, CRect rectCaption) override;
    // The look's interface carries a second bar colour, clrProgressBarDest, that the library's
    // DrawStatusBarProgress has no parameter for.
    void OnDrawStatusBarProgress(CDC* pDC, CWnd* pStatusBar, CRect rectProgress, int nProgressTotal,
                                 int nProgressCurr, COLORREF clrBar, COLORREF clrProgressBarDest,
                                 COLORREF clrProgressText, BOOL bProgressText) override;
    void OnDrawComboDropButton(CDC* pDC, CRect rect, BOOL bDisabled, BOOL bIsDropped, BOOL bIsHighlighted,
                               CWnd* pControl) override;
    void OnDrawComboBorder(CDC* pDC, CRect rect, BOOL bDisabled, BOOL bIsDropped, BOOL bIsHighlighted,
                           CWnd* pControl) override;
    void OnDrawMenuTearOffStrip(CDC* pDC, CRect rect, BOOL bActive) override;
    void OnFillCaptionBarButton(CDC* pDC, CRect rect, COLORREF clrFace, BOOL bFlat) override;
    void OnFillOutlookPageButton(CDC* pDC, const CRect& rect, BOOL bIsHighlighted, BOOL bIsPressed,
                                 COLORREF& clrText) override;
    void OnDrawOutlookPageButtonBorder(CDC* pDC, CRect& rectBtn, BOOL bIsHighlighted, BOOL bIsPressed) override;
    void OnFillPropListBackground(CDC* pDC, CRect rect) override;
    void OnFillTabsButton(CDC* pDC, CRect rect, COLORREF& clrText) override;
    void OnEraseTabsArea(CDC* pDC, CRect rect, const CKivPBaseTabWnd* pTabWnd) override;
    void OnFillTab(CDC* pDC, CRect rectFill, CBrush* pbrFill, int iTab, BOOL bIsActive,
                   const CKivPBaseTabWnd* pTabWnd) override;
    // Every result goes back through the references, the two brushes as pointers that the caller
    // did not create and should not delete.
    void GetTabFrameColors(const CKivPBaseTabWnd* pTabWnd, COLORREF& clrDark, COLORREF& clrBlack,
                           COLORREF& clrHighlight, COLORREF& clrFace, COLORREF& clrDarkShadow, COLORREF& clrLight,
                           CBrush*& pbrFace, CBrush*& pbrBlack) override;
    // Draws nothing and leaves rect as it was, but answers TRUE where the classic look answers
    // FALSE.
    BOOL OnDrawTabsButtonBorder(CDC*, CRect&, CWnd*, UINT, CWnd*) override { return TRUE; }
    void OnDrawTab(CDC* pDC, CRect rectTab, int iTab, BOOL bIsActive, const CKivPBaseTabWnd* pTabWnd) override;
    void OnEraseTabsFrame(CDC* pDC, CRect rect, const CKivPBaseTabWnd* pTabWnd) override;
    BOOL OnFillTabsBackground(CDC* pDC, CRect rect, const CKivPBaseTabWnd* pTabWnd) override;
    void OnFillButtonInterior(CDC* pDC, CObject* pButton, CRect rect, int nState) override;
    void OnDrawButtonBorder(CDC* pDC, CObject* pButton, CRect rect, int nState) override;
    void OnDrawMenuBorder(CDC* pDC, CWnd* pMenu, CRect rect) override;
    void OnDrawToolbarMenuCheck(CDC* pDC, CRect rect, int nOffset, BOOL bHighlighted) override;
    BOOL OnDrawBrowseButton(CDC* pDC, CRect rect, int nState) override;
    COLORREF OnDrawCommandsListItem(CDC* pDC, CObject* pButton, CRect rect, BOOL bSelected) override;
    void OnFillTasksGroupInterior(CDC* pDC, CRect rect, BOOL bSpecial = FALSE) override;
    // The group's icon with a separator line under it.
    int OnDrawTasksGroupIcon(CDC* pDC, CKivPTasksGroup* pGroup, CRect rectIcon, BOOL bIsHighlighted,
                             BOOL bIsSelected) override;
    void OnDrawTasksGroupAreaBorder(CDC* pDC, CRect rect, BOOL bSpecial = FALSE, BOOL bNoTitle = FALSE) override;
    void OnDrawTasksScrollArea(CDC* pDC, CRect rect, int nGlyph, BOOL bIsPressed) override;
    // The classic version is empty so that the caller's own drawing shows; a look that overrides
    // it takes the button over.
    void OnDrawScrollButtons(CDC* pDC, const CRect& rect, int nGlyph, BOOL bHilited) override;
    void OnFillTasksPaneBackground(CDC* pDC, CRect rectWorkArea) override;
    void OnDrawTasksGroupCaption(CDC* pDC, int left, int top, int right, int bottom, BOOL bSelected,
                                 BOOL bRounded) override;
    void OnFillAutoHideButtonBackground(CDC* pDC, CRect rect, CWnd* pButton) override;
    void OnDrawAutoHideButtonBorder(CDC* pDC, CRect rectBounds, CRect rectBorderSize) override;
    BOOL OnDrawCalculatorButton(CDC* pDC, CRect rect, int nState) override;
    BOOL OnDrawCalculatorDisplay(CDC* pDC, CRect rect) override;
    void OnFillHeaderCtrlBackground(CDC* pDC, CWnd* pHeader, CRect rect) override;
    // The classic look answers FALSE here. The library's DrawPushButton takes the same arguments
    // and is FALSE as long as the BUTTON theme is not open.
    BOOL OnDrawPushButton(CDC* pDC, CRect rect, CWnd* pButton, UINT uiState) override;
    // Kept apart from OnDrawComboDropButton because of its result: on FALSE the caller goes on to
    // draw the look's own button with that method. The border pair works the same way.
    BOOL OnDrawComboDropButtonThemed(CDC* pDC, CRect rect, BOOL bDisabled, BOOL bIsDropped, BOOL bIsHighlighted,
                                     CWnd* pControl) override;
    BOOL OnDrawComboBorderThemed(CDC* pDC, CRect rect, BOOL bDisabled, BOOL bIsDropped, BOOL bIsHighlighted,
                                 CWnd* pControl) override;
    // One pixel on each side, so a pop-up menu is 2 pixels wider than its items, against 4 with
    // the classic gap of 2. GetPopupMenuBorderSize calls this method and follows it.
    int GetPopupMenuGap() const override { return 1; }
    BOOL IsShadeMenuImage() const override { return FALSE; }
    // Goes with OnDrawShowAllMenuItems: this gives the height of the row which that method paints,
    // so change the two together.
    int GetShowAllMenuItemsHeight(CDC* pDC, const CSize& sizeDefault) override;
    void OnDrawShowAllMenuItems(CDC* pDC, CRect rect, int nState) override;
    void FillButtonArea(CDC* pDC, CRect rect, CBrush* pBrush, CObject* pButton) override;

    // sys(n): the style's system colour of the given theme, else the
    // system's.
    COLORREF GetSchemeSysColor(Theme theme, int nColor) const;

    // The scheme as last computed.
    KivP2003Tones tones;
    KivPThemeKind kind;
    BOOL isLuna = FALSE;
    std::string colorSchemeName;
    // The pens and brushes here own their GDI objects. Each must be deleted before it is created
    // again for a new scheme, and must not be selected in a device context at that moment.
    CPen separatorPen2003;
    CBrush schemeBrush1, schemeBrush2;
    CPen tasksPen;
    CBrush tasksBrush;
    // All zero, which is black as a COLORREF, until the scheme's tones are written.
    COLORREF tasksTones[8] = {};

    // Shared by all objects of the class, so the choice survives a change of look that deletes the
    // current theme object.
    static BOOL statusBarFaceFill;
    static BOOL useSystemThemeColors;

protected:
    // Gradients are drawn at more than 8 bits per pixel.
    BOOL Gradients() const;
    void FillTasksCaption(CDC* pDC, CRect rect, BOOL bSpecial) override;
    COLORREF TasksCaptionText(BOOL bSpecial, BOOL bHot) override;

private:
    // Both names come back through the references, in the same form as a KivPThemeNameProvider
    // fills them.
    BOOL ReadThemeName(std::string& fileName, std::string& colorName);
    // The part, state and property are those of GetThemeColor. That function is bound separately
    // from the ones OpenThemes insists on, so an open theme does not prove that pfnGetThemeColor
    // is set; clrDefault is there for a colour that cannot be had.
    COLORREF ThemeColor(Theme theme, int nPart, int nState, int nProp, COLORREF clrDefault) const;
    void ReleaseSchemeObjects();
};
