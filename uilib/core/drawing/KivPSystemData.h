// The one library-wide cache of what the UI library's windows draw with:
// system colours (a button set and a bar set, so a theme can recolour bars
// alone), brushes and pens made from them, fonts, metrics and cursors.
#pragma once

#include "afxwin.h"
#include "afxgdi.h"

class CKivPSystemData {
public:
    CKivPSystemData();
    ~CKivPSystemData();
    CKivPSystemData(const CKivPSystemData&) = delete;
    CKivPSystemData& operator=(const CKivPSystemData&) = delete;

    // A cached colour for the indices kept here, the live system colour for
    // the others (0, 1, 4, 12, 23 and above).
    COLORREF GetColor(int nColor) const;
    void RefreshSystemColours();
    void RefreshFonts();
    void UpdateTextMetrics();
    static CFont* GetBarFont(bool bHorizontal);
    // Paints the parent's background behind a transparent child (through
    // the theme library when there is one, else by the parent's
    // WM_ERASEBKGND); nonzero when painted.
    BOOL DrawParentBackground(CWnd* pWnd, CDC* pDC, LPRECT lpRectClip = nullptr);
    static CFrameWnd* FindOwningFrame(CWnd* pWnd);
    void CleanUp();

    HBRUSH highlightBrushHandle = nullptr;
    HBRUSH shadowBrushHandle = nullptr;
    HBRUSH windowBrushHandle = nullptr;

    COLORREF buttonFaceColor = 0, buttonShadowColor = 0, buttonHighlightColor = 0, buttonTextColor = 0;
    COLORREF windowFrameColor = 0, buttonDarkShadowColor = 0, buttonLightColor = 0, grayTextColor = 0;
    COLORREF highlightColor = 0, highlightTextColor = 0, hotLinkColor = 0;
    COLORREF barWindowColor = 0, barFaceColor = 0, barShadowColor = 0, barHighlightColor = 0;
    COLORREF barDarkShadowColor = 0, barLightColor = 0, barTextColor = 0;
    COLORREF windowColor = 0, windowTextColor = 0, captionTextColor = 0, menuTextColor = 0;
    COLORREF activeCaptionColor = 0, inactiveCaptionColor = 0, inactiveCaptionTextColor = 0;
    COLORREF activeBorderColor = 0, inactiveBorderColor = 0;

    CBrush buttonFaceBrush, highlightBrush, lightBrush, darkShadowBrush, activeCaptionBrush, inactiveCaptionBrush,
        windowBrush, barFaceBrush;
    CPen highlightPen, barFacePen, barShadowPen;

    HCURSOR splitHorzCursor = nullptr, splitVertCursor = nullptr, handCursor = nullptr, sizeAllCursor = nullptr;
    HICON toolIconHandle = nullptr;

    int smallIconWidth = 16, smallIconHeight = 16;

    CFont regularFont, tooltipFont, boldFont, guiBoldFont, underlineFont, guiUnderlineFont, verticalFont,
        verticalCaptionFont, symbolFont;

    bool isWindowsNt4 = false;
    bool isWindows9x = false;
    int bitsPerPixel = 32;
    bool isRemoteSession = false;
    int dragFrameThicknessFloat = 4;
    int dragFrameThicknessDock = 3;
    int autoHideToolBarSpacing = 14;
    int autoHideToolBarMargin = 4;
    int coveredMainWindowClientAreaPercent = 50;
    int maxToolTipWidth = -1;
    int textHeight = 0, verticalTextHeight = 0;
    // The height of a tab strip's tabs in the regular font (its text and
    // the tab text margin above and below): the drag outline's tab.
    int tabHeight = 20;
    HMODULE themeLibrary = nullptr;

private:
    void ReadSmallIconSize();
};

// The library's global data, built on first use (so no window, GDI object
// or font is needed before the program's own start-up).
CKivPSystemData& KivGlobalData();

// Releases the library's global resources; the application's exit routine
// calls it once.
void CleanUpUiLibrary();
