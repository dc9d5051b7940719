// The flat look: bars and menus in tints of the system face and window
// colours, hot and pressed items filled with a blend of the selection
// colour and framed by it, dotted grippers, soft menu shadows.
#pragma once

#include "KivPVisualManager.h"
#include "KivPVisualManagerXPColors.h"

class CKivPVisualManagerXP : public CKivPVisualManager {
    DECLARE_DYNCREATE(CKivPVisualManagerXP)
public:
    explicit CKivPVisualManagerXP(BOOL bTemporary = FALSE);
    ~CKivPVisualManagerXP() override;

    void OnUpdateSystemColors() override;
    BOOL IsLook2000Allowed() const override { return FALSE; }

    void OnFillBarBackground(CDC* pDC, CWnd* pBar, CRect rectClient, CRect rectClip, BOOL bNCArea = FALSE) override;
    void OnDrawBarBorder(CDC* pDC, CWnd* pBar, CRect& rect, DWORD dwBarStyle = 0x0F00) override;
    void OnDrawMenuBorder(CDC* pDC, CWnd* pMenu, CRect rect) override;
    void OnDrawMenuShadow(CDC* pDC, const CRect& rectClient, const CRect& rectExclude, int nDepth,
                          int nMinBrightness, int nMaxBrightness, CBitmap* pBmpSaveBottom,
                          CBitmap* pBmpSaveRight) override;
    void OnDrawBarGripper(CDC* pDC, CRect rectGripper, BOOL bHorz, CWnd* pBar) override;
    void OnDrawSeparator(CDC* pDC, CWnd* pBar, CRect rect, BOOL bIsHoriz) override;
    COLORREF OnFillBarCaption(CDC* pDC, CWnd* pBar, BOOL bActive, CRect rectCaption) override;
    void OnDrawCaptionButton(CDC* pDC, CKivPCaptionButton* pButton, BOOL bActive, BOOL bHorz, BOOL bMaximized,
                             BOOL bDisabled, int nImageID = -1) override;
    void OnDrawMenuSystemButton(CDC* pDC, CRect rect, UINT uiSystemCommand, UINT nStyle, BOOL bHighlight) override;
    void OnDrawButtonBorder3D(CDC* pDC, CRect rect, UINT nStyle) override;
    void OnDrawComboDropButton(CDC* pDC, CRect rect, BOOL bDisabled, BOOL bIsDropped, BOOL bIsHighlighted,
                               CWnd* pControl) override;
    void OnDrawComboBorder(CDC* pDC, CRect rect, BOOL bDisabled, BOOL bIsDropped, BOOL bIsHighlighted,
                           CWnd* pControl) override;
    void OnDrawMenuTearOffStrip(CDC* pDC, CRect rect, BOOL bActive) override;
    void OnHighlightMenuItem(CDC* pDC, CObject* pButton, CRect rect, COLORREF& clrText) override;
    void OnHighlightRarelyUsedMenuItems(CDC* pDC, CRect rectRarelyUsed) override;
    void OnDrawMenuImageFrame(CDC* pDC, CRect rect, BOOL bHighlighted) override;
    BOOL OnFillMenuItem(CDC* pDC, CObject* pButton, CRect rect, BOOL bHighlight, COLORREF& clrText) override;
    void OnEraseTabsArea(CDC* pDC, CRect rect, const CKivPBaseTabWnd* pTabWnd) override;
    void OnEraseTabsFrame(CDC* pDC, CRect rect, const CKivPBaseTabWnd* pTabWnd) override;
    void GetTabFrameColors(const CKivPBaseTabWnd* pTabWnd, COLORREF& clrDark, COLORREF& clrBlack,
                           COLORREF& clrHighlight, COLORREF& clrFace, COLORREF& clrDarkShadow, COLORREF& clrLight,
                           CBrush*& pbrFace, CBrush*& pbrBlack) override;
    void OnDrawFloatingToolbarBorder(CDC* pDC, CWnd* pFrame, CRect rect, CSize size) override;
    // Tabs, floating frames (KivPTabTheme_win.cpp, KivPMiniFrameTheme_win.cpp).
    void OnDrawTab(CDC* pDC, CRect rectTab, int iTab, BOOL bIsActive, const CKivPBaseTabWnd* pTabWnd) override;
    void OnFillTab(CDC* pDC, CRect rectFill, CBrush* pbrFill, int iTab, BOOL bIsActive,
                   const CKivPBaseTabWnd* pTabWnd) override;
    void OnDrawTabsFrame(CDC* pDC, CRect rect, const CKivPBaseTabWnd* pTabWnd) override;
    COLORREF OnFillMiniFrameCaption(CDC* pDC, CRect rectCaption, CWnd* pFrame, BOOL bActive) override;
    void OnDrawMiniFrameBorder(CDC* pDC, CWnd* pFrame, CRect rectBorder, CSize sizeBorder) override;
    // While flatStatusPaneBorders is set, a pane with a border gets a flat
    // frame in the selection colour; else the classic edge.
    void OnDrawStatusBarPaneBorder(CDC* pDC, CWnd* pBar, CRect rectPane, UINT uiID, UINT nStyle) override;
    COLORREF OnDrawCommandsListItem(CDC* pDC, CObject* pButton, CRect rect, BOOL bSelected) override;
    // The tasks pane: flat bands and areas in the look's tints.
    void OnDrawTasksGroupCaption(CDC*, int, int, int, int, BOOL, BOOL) override {}
    void OnFillTasksGroupInterior(CDC* pDC, CRect rect, BOOL bSpecial = FALSE) override;
    void OnDrawTasksGroupAreaBorder(CDC* pDC, CRect rect, BOOL bSpecial = FALSE, BOOL bNoTitle = FALSE) override;
    void OnDrawTasksScrollArea(CDC* pDC, CRect rect, int nGlyph, BOOL bIsPressed) override;
    void OnDrawToolbarMenuCheck(CDC* pDC, CRect rect, int nOffset, BOOL bHighlighted) override;
    void OnDrawSunkenFrame(CDC* pDC, CRect rect) override;
    void OnDrawFlatFrame(CDC* pDC, CRect rect) override;
    void GetPropListGroupColors(CDC* pDC, CRect rect, COLORREF& clrGroup, COLORREF& clrGroupText) override;
    COLORREF OnFillInactiveCaption(CDC* pDC, CRect rect) override;
    BOOL OnDrawCalculatorButton(CDC* pDC, CRect rect, int nState) override;
    BOOL OnDrawCalculatorDisplay(CDC* pDC, CRect rect) override;
    BOOL OnDrawBrowseButton(CDC* pDC, CRect rect, int nState) override;
    void OnDrawSpinButtons(CDC* pDC, CRect rectSpin, int nState, BOOL bOrientation, CWnd* pSpin) override;
    int GetMenuImageMargin() const override { return 3; }
    BOOL IsEmbossDisabledImage() const override { return FALSE; }
    BOOL IsOffsetPressedButton() const override { return !flatButtons; }
    void OnFillButtonInterior(CDC* pDC, CObject* pButton, CRect rect, int nState) override;
    void OnDrawButtonBorder(CDC* pDC, CObject* pButton, CRect rect, int nState) override;
    COLORREF GetToolbarButtonTextColor(CObject* pButton, int nState) override;

    // A menu glyph in the colour the look gives it: grey when disabled; on
    // a button with its own colour white when every channel is above 192,
    // else black; otherwise white when highlighted.
    virtual void DrawMenuGlyph(CDC* pDC, CRect rect, int nImage, BOOL bDisabled, BOOL bHighlight,
                               COLORREF clrButton = (COLORREF)-1);
    virtual void CreateGripperBrushes();
    // Grows a dropped menu button's rectangle towards its open menu.
    virtual void ExtendRectToMenu(CRect& rect, CObject* pButton);
    // Fills a hot, pressed or checked area with one of the look's brushes.
    virtual void FillButtonArea(CDC* pDC, CRect rect, CBrush* pBrush, CObject* pButton);

    // The colours as last computed, for the looks built on this one.
    KivPXPColors colors;

    CBrush gripperBrushHorz, gripperBrushVert;
    COLORREF barFaceColor = 0;
    CBrush barFaceBrush;
    COLORREF menuFaceColor = 0;
    CBrush menuFaceBrush;
    COLORREF darkFaceColor = 0;
    CBrush lightFaceBrush;
    COLORREF highlightColor = 0;
    CBrush highlightBrush;
    COLORREF pressedHighlightColor = 0;
    CBrush pressedHighlightBrush;
    COLORREF checkedColor = 0;
    CBrush checkedBrush;
    COLORREF lightShadowColor = 0;
    CPen separatorPen;
    COLORREF shadowColor = 0;
    COLORREF menuBorderColor = 0;
    COLORREF highlightBorderColor = 0;
    CBrush captionBrush;
    BOOL joinMenuToButton = TRUE;
    static BOOL flatStatusPaneBorders;
    COLORREF menuShadowColor = (COLORREF)-1;

protected:
    void FillTasksCaption(CDC* pDC, CRect rect, BOOL bSpecial) override;
    COLORREF TasksCaptionText(BOOL bSpecial, BOOL bHot) override;
    // Recomputes the colours from the library's current ones and re-creates
    // the brushes and the pen.
    void ComputeXPColors();
    void ReleaseObjects();
    // The width of a pop-up menu's picture column; pBar: the menu's bar.
    int ImageStripWidth(const CWnd* pBar = nullptr) const;
};
