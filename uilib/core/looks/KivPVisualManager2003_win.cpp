/*
 * Paints bars, buttons, tabs and the tasks pane from tones that are computed when the system
 * colours change and merely read while drawing. OnUpdateSystemColors does the computing: it names
 * the style, sets the shared bar colours, mixes the tones and rebuilds the pens and brushes, in
 * that order. Most painters then hand two tones to OnDrawSchemeGradient, and many first ask
 * Gradients() and pass the work to the XP look on displays of 8 bits per pixel or less. The shared
 * colours live in KivGlobalData(), so what is written there also reaches code outside this class.
 */
#include "KivPVisualManager2003.h"

#include "KivPCaptionBar.h"
#include "KivPDockBar.h"
#include "KivPDrawHelper.h"
#include "KivPMenuBar.h"
#include "KivPMenuImages.h"
#include "KivPPopupMenuBar.h"
#include "KivPStatusBar.h"
#include "KivPSystemData.h"
#include "KivPTabWnd.h"
#include "KivPToolBar.h"
#include "KivPToolbarMenuButton.h"

#include <vector>

// The macro lets the look be created from its runtime class, which needs the constructor without
// arguments.
IMPLEMENT_DYNCREATE(CKivPVisualManager2003, CKivPVisualManagerXP)

BOOL CKivPVisualManager2003::statusBarFaceFill = TRUE;
// When this is FALSE, ReadThemeName accepts the system's style only if the main window has a theme
// open.
BOOL CKivPVisualManager2003::useSystemThemeColors = TRUE;

// Kept inside a function so that it is constructed on first use, even if a static object elsewhere
// asks for it before this file's own statics exist.
KivPThemeNameProvider& KivPCurrentThemeNameProvider() {
    static KivPThemeNameProvider provider;
    return provider;
}

namespace {


COLORREF ScaledPercent(COLORREF c, int p) { return CKivPDrawHelper::ScaleColorPercent(c, p); }

void FrameIn(CDC* pDC, const CRect& rect, COLORREF clr) { pDC->Draw3dRect(&rect, clr, clr); }

std::string Narrow(const wchar_t* s) {
    // The zeroed buffer and the size one short keep the text terminated even if the conversion
    // fails. ReadThemeName passes at most 255 characters, which in a double-byte code page need
    // 510 bytes and a terminator, exactly the 511 offered.
    char buf[512] = {};
    ::WideCharToMultiByte(CP_ACP, 0, s, -1, buf, sizeof buf - 1, nullptr, nullptr);
    return buf;
}

// Visual-style property ids of the colours the scheme reads.
enum { PropBorderColor = 3801, PropFillColor = 3802, PropGradient1 = 3810, PropGradient2 = 3811,
       PropFillColorHint = 3821, PropBorderColorHint = 3822, PropAccentColorHint = 3823 };

}  // namespace

// The numbers are the spacing and margins of this look. The colours come last, through the same
// routine that serves later colour changes, so a new object is ready to paint.
CKivPVisualManager2003::CKivPVisualManager2003() : CKivPVisualManagerXP(FALSE) {
    shadowDepth = 3;
    tasksExtraSpacing = 3;
    tasksCaptionExtraHeight = 3;
    toolbarButtonFlag = 0;
    toolbarPaintFlag = 0;
    tasksMarginVert = tasksMarginHorz = tasksGroupSpacing = 8;
    tasksCaptionMinHeight = 18;
    tasksIndentHorz = 8;
    tasksIconTextGap = 5;
    tasksSpacingVert = 4;
    paintFlag = 1;
    // During construction a call reaches this class's version, even when the object being built is
    // of a derived class.
    OnUpdateSystemColors();
}

CKivPVisualManager2003::~CKivPVisualManager2003() { ReleaseSchemeObjects(); }

// Used both by the destructor and before each rebuild. DeleteObject on an object without a handle
// does no harm, so the first call, before anything was created, is fine.
void CKivPVisualManager2003::ReleaseSchemeObjects() {
    tasksBrush.DeleteObject();
    tasksPen.DeleteObject();
    schemeBrush2.DeleteObject();
    schemeBrush1.DeleteObject();
    separatorPen2003.DeleteObject();
}

void CKivPVisualManager2003::EnableStatusBarThemeFill(BOOL bEnable) {
    // The flag is static and is stored before the redraw, so the repaint already sees the new
    // value.
    statusBarFaceFill = bEnable;
    GetInstance();
    RedrawAll();
}

void CKivPVisualManager2003::SetThemeNameProvider(KivPThemeNameProvider provider) {
    // This replaces the provider without recomputing anything: the new names count from the next
    // OnUpdateSystemColors. An empty provider brings back the lookup through the visual-styles
    // library.
    KivPCurrentThemeNameProvider() = std::move(provider);
}

BOOL CKivPVisualManager2003::ReadThemeName(std::string& fileName, std::string& colorName) {
    // A provider has the last word. If it returns false, the style counts as unknown and the
    // system is not asked.
    if (const KivPThemeNameProvider& provider = KivPCurrentThemeNameProvider(); provider)
        return provider(fileName, colorName) ? TRUE : FALSE;
    // A null function pointer means the visual-styles call is not available; the caller then goes
    // on without a style name.
    if (pfnGetCurrentThemeName == nullptr) return FALSE;
    if (!useSystemThemeColors) {
        // Only a main window that has a theme of its own counts.
        CWnd* pMain = AfxGetMainWnd();
        if (pfnGetWindowTheme == nullptr || pMain == nullptr || pfnGetWindowTheme(pMain->GetSafeHwnd()) == nullptr)
            return FALSE;
    }
    // The 255 passed below is one less than each buffer holds, so the final zero survives. The
    // caller's strings are assigned only after the call has succeeded.
    wchar_t file[256] = {}, colour[256] = {};
    if (FAILED(pfnGetCurrentThemeName(file, 255, colour, 255, nullptr, 0))) return FALSE;
    fileName = Narrow(file);
    colorName = Narrow(colour);
    return TRUE;
}

// With no theme open for the class, or without the library function, the plain system colour with
// the same index is used, so callers need no test of their own.
COLORREF CKivPVisualManager2003::GetSchemeSysColor(Theme theme, int nColor) const {
    if (themes[theme] != nullptr && pfnGetThemeSysColor != nullptr) return pfnGetThemeSysColor(themes[theme], nColor);
    return ::GetSysColor(nColor);
}

COLORREF CKivPVisualManager2003::ThemeColor(Theme theme, int nPart, int nState, int nProp,
                                            COLORREF clrDefault) const {
    // The value read is used only when the call succeeds. A property the style doesn't define
    // therefore yields clrDefault, never this zero.
    COLORREF clr = 0;
    if (themes[theme] != nullptr && pfnGetThemeColor != nullptr &&
        SUCCEEDED(pfnGetThemeColor(themes[theme], nPart, nState, nProp, &clr)))
        return clr;
    return clrDefault;
}

// Read from the shared data at each call, so 8 bits per pixel gives flat fills and 16 gives
// gradients. KivPCompute2003Tones draws the same line with its test for less than 9.
BOOL CKivPVisualManager2003::Gradients() const { return KivGlobalData().bitsPerPixel > 8; }

// Reads isLuna, kind and the open themes, so OnUpdateSystemColors has to set these first.
void CKivPVisualManager2003::OnUpdateGlobalColors() {
    CKivPSystemData& g = KivGlobalData();
    if (g.bitsPerPixel < 9 || !isLuna) {
        g.barFaceColor = GetSchemeSysColor(Button, COLOR_BTNFACE);
        g.barShadowColor = GetSchemeSysColor(Button, COLOR_BTNSHADOW);
        g.barHighlightColor = GetSchemeSysColor(Button, COLOR_BTNHIGHLIGHT);
        g.barDarkShadowColor = GetSchemeSysColor(Button, COLOR_3DDKSHADOW);
        g.barLightColor = GetSchemeSysColor(Button, COLOR_3DLIGHT);
    } else {
        const COLORREF face =
            KivP2003SchemeFace(kind.scheme, GetSchemeSysColor(Window, COLOR_MENUHILIGHT),
                               GetSchemeSysColor(Window, COLOR_WINDOW), GetSchemeSysColor(Window, COLOR_BTNFACE));
        // The style's face is the single source here: the other four are percentages of it, from
        // 50 for the dark shadow to 130 for the highlight. The shadow and dark shadow set here
        // feed the inputs of the tones before OnUpdateSystemColors replaces them.
        g.barFaceColor = face;
        g.barShadowColor = ScaledPercent(face, 70);
        g.barHighlightColor = ScaledPercent(face, 130);
        g.barDarkShadowColor = ScaledPercent(face, 50);
        g.barLightColor = ScaledPercent(face, 110);
    }
    // The old brush has to go first, because a GDI object that still owns a handle can't take a
    // new one.
    g.barFaceBrush.DeleteObject();
    g.barFaceBrush.CreateSolidBrush(g.barFaceColor);
}

void CKivPVisualManager2003::OnUpdateSystemColors() {
    // The themes are opened before anything else, because GetSchemeSysColor and ThemeColor read
    // their handles.
    OpenThemes();
    // These three are reset before the lookup. If ReadThemeName fails after a change away from
    // "Luna", nothing of the old style may remain.
    isLuna = FALSE;
    kind = KivPThemeKind();
    colorSchemeName.clear();
    std::string fileName, colorName;
    if (ReadThemeName(fileName, colorName)) {
        colorSchemeName = colorName;
        kind = KivPClassifyTheme(fileName, colorName);
        isLuna = kind.isLuna;
    }
    // Both calls must come before the inputs are filled: in.face and its neighbours are read from
    // the shared bar colours, and in.xpHighlight from the members of the XP look.
    OnUpdateGlobalColors();
    ComputeXPColors();

    CKivPSystemData& g = KivGlobalData();
    KivP2003Inputs in;
    in.kind = kind;
    in.bitsPerPixel = g.bitsPerPixel;
    in.sys5 = GetSchemeSysColor(Window, COLOR_WINDOW);
    in.sys15 = GetSchemeSysColor(Window, COLOR_BTNFACE);
    in.sys22 = GetSchemeSysColor(Window, COLOR_3DLIGHT);
    in.sys29 = GetSchemeSysColor(Window, COLOR_MENUHILIGHT);
    in.face = g.barFaceColor;
    in.shadow = g.barShadowColor;
    in.darkShadow = g.barDarkShadowColor;
    in.light = g.barLightColor;
    in.xpHighlight = highlightColor;
    in.xpPressedHighlight = pressedHighlightColor;
    // Without "Luna" these five inputs stay zero, and KivPCompute2003Tones doesn't read them on
    // that path.
    if (isLuna) {
        // Without the style's own colours (no theme open) the selection and
        // window colours stand in.
        in.accent1 = ThemeColor(Button, 1, 0, PropAccentColorHint, g.highlightColor);
        in.accent2 = ThemeColor(Button, 2, 0, PropAccentColorHint, g.windowColor);
        in.windowFill = ThemeColor(Window, 18, 0, PropFillColorHint, g.windowColor);
        in.buttonBorder = ThemeColor(Button, 2, 0, PropBorderColorHint, g.buttonShadowColor);
        in.accent5 = ThemeColor(Button, 1, 5, PropAccentColorHint, g.highlightColor);
    }
    tones = KivPCompute2003Tones(in);
    // This has to follow ComputeXPColors and the filling of the inputs, since it overwrites the
    // shadow colours those inputs were taken from. At the next update OnUpdateGlobalColors sets
    // the shadows anew, so the changes don't pile up.
    if (tones.lunaOverrides && Gradients()) {
        captionBrush.DeleteObject();
        captionBrush.CreateSolidBrush(tones.caption);
        g.barDarkShadowColor = tones.borderTone;
        g.barShadowColor = tones.barShadow;
        highlightBorderColor = tones.gripperTone;
        menuBorderColor = tones.menuBorder;
    }

    // The pens and brushes are released just before they are created again, and after the tones
    // are final.
    ReleaseSchemeObjects();
    separatorPen2003.CreatePen(PS_SOLID, 1, g.barHighlightColor);
    schemeBrush1.CreateSolidBrush(tones.darkTone);
    schemeBrush2.CreateSolidBrush(tones.lightTone);

    // The tasks pane: two background tones, two group tones, the group
    // border and the rest.
    const COLORREF mid = CKivPDrawHelper::MixColors(tones.borderTone, tones.borderToneLight, 1.0, 1, 1);
    // Entries 0 and 1 are the ends of the pane's background gradient, 2 fills the group areas, 4
    // is the border and 5 ends an ordinary caption. These mixed tones are the defaults, used when
    // the style has no ExplorerBar theme.
    COLORREF t[8] = {tones.faceTone, tones.faceTone, tones.lightTone, tones.lightTone,
                     mid,            tones.borderToneLight, tones.lightTone, tones.lightTone};
    if (isLuna && themes[ExplorerBar] != nullptr) {
        // Each call passes the current entry as its default, so a property the style lacks keeps
        // the mixed tone.
        t[0] = ThemeColor(ExplorerBar, 0, 0, PropGradient1, t[0]);
        t[1] = ThemeColor(ExplorerBar, 0, 0, PropGradient2, t[1]);
        t[2] = t[3] = ThemeColor(ExplorerBar, 5, 0, PropFillColor, t[2]);
        t[4] = ThemeColor(ExplorerBar, 5, 0, PropBorderColor, t[4]);
        t[5] = ThemeColor(ExplorerBar, 9, 0, PropFillColorHint, t[5]);
        t[6] = t[7] = ThemeColor(ExplorerBar, 12, 0, PropFillColor, t[6]);
    }
    // The pen and brush below are made from the final entries, so the copy comes after the theme
    // has had its say.
    std::copy(t, t + 8, tasksTones);
    tasksPen.CreatePen(PS_SOLID, 1, tasksTones[4]);
    tasksBrush.CreateSolidBrush(tasksTones[2]);
}

void CKivPVisualManager2003::OnDrawSchemeGradient(CDC* pDC, CRect rect, COLORREF clrStart, COLORREF clrFinish,
                                                  BOOL bHorz) {
    // bHorz TRUE runs the tones from left to right, FALSE along the height with clrStart at the
    // bottom. The helper's flag has the opposite sense, hence the negation below. On displays
    // without gradients clrStart alone fills the area, so callers should pass as first colour one
    // that can stand by itself.
    if (rect.IsRectEmpty()) return;
    if (!Gradients()) {
        pDC->FillSolidRect(&rect, clrStart);
        return;
    }
    CKivPDrawHelper dm(pDC);
    dm.FillGradient(rect, clrStart, clrFinish, !bHorz);
}

// ---- Bars

void CKivPVisualManager2003::OnFillBarBackground(CDC* pDC, CWnd* pBar, CRect rectClient, CRect rectClip,
                                                 BOOL bNCArea) {
    // An empty clip rectangle means the whole client area. Flat fills use the clipped rectangle,
    // but the gradients below use rectClient: squeezed into a clip 10 pixels high, the full run of
    // tones would no longer match the pixels around it.
    CRect rect = rectClient;
    if (!rectClip.IsRectEmpty()) rect.IntersectRect(rectClient, rectClip);
    // Status bars come before the general test for gradients because they have a flat fill of
    // their own.
    if (DYNAMIC_DOWNCAST(CKivPStatusBar, pBar) != nullptr) {
        if (statusBarFaceFill || !Gradients()) {
            ::FillRect(pDC->GetSafeHdc(), &rect, KivGlobalData().buttonFaceBrush);
            return;
        }
        // Light at the top, the darker tone at the bottom.
        OnDrawSchemeGradient(pDC, rectClient, tones.darkTone, tones.lightTone);
        return;
    }
    if (!Gradients()) {
        CKivPVisualManagerXP::OnFillBarBackground(pDC, pBar, rectClient, rectClip, bNCArea);
        return;
    }
    // pBar may be null, so IsKindOf needs the test before it; DYNAMIC_DOWNCAST copes with null by
    // itself.
    if (pBar != nullptr && pBar->IsKindOf(RUNTIME_CLASS(CKivPCaptionBar))) {
        OnDrawSchemeGradient(pDC, rectClient, tones.edgeDark, tones.edgeLight);
        return;
    }
    // DYNAMIC_DOWNCAST also accepts derived classes, so popup menu bars and menu bars are tested
    // before the plain toolbar. The other way round, one derived from CKivPToolBar would be
    // painted as a toolbar.
    if (DYNAMIC_DOWNCAST(CKivPPopupMenuBar, pBar) != nullptr) {
        ::FillRect(pDC->GetSafeHdc(), &rect, menuFaceBrush);
        CRect strip = rectClient;
        // The strip behind the images is painted over the menu face and keeps the bar's full
        // height, whatever the clip.
        strip.right = strip.left + ImageStripWidth(pBar);
        OnDrawSchemeGradient(pDC, strip, tones.lightTone, tones.darkTone, TRUE);
        return;
    }
    if (DYNAMIC_DOWNCAST(CKivPMenuBar, pBar) != nullptr || DYNAMIC_DOWNCAST(CKivPDockBar, pBar) != nullptr) {
        // The frame's bar area: light at the left running to the face.
        OnDrawSchemeGradient(pDC, rectClient, tones.windowTone, tones.faceTone, TRUE);
        return;
    }
    if (auto* pToolBar = DYNAMIC_DOWNCAST(CKivPToolBar, pBar)) {
        // Across the bar: light on the outer edge, dark on the inner one,
        // with a darker line where the bar ends.
        const BOOL bHorz = pToolBar->IsHorizontal();
        // On a horizontal bar the dark tone is at the bottom, on a vertical one at the right. The
        // line that follows covers the last row or column on that same side.
        OnDrawSchemeGradient(pDC, rectClient, bHorz ? tones.darkTone2 : tones.lightTone2,
                             bHorz ? tones.lightTone2 : tones.darkTone2, !bHorz);
        if (bHorz) pDC->FillSolidRect(rectClient.left, rectClient.bottom - 1, rectClient.Width(), 1, tones.barTone1);
        else pDC->FillSolidRect(rectClient.right - 1, rectClient.top, 1, rectClient.Height(), tones.barTone1);
        return;
    }
    CKivPVisualManagerXP::OnFillBarBackground(pDC, pBar, rectClient, rectClip, bNCArea);
}

void CKivPVisualManager2003::OnDrawBarGripper(CDC* pDC, CRect rectGripper, BOOL bHorz, CWnd* pBar) {
    if (!Gradients()) {
        CKivPVisualManagerXP::OnDrawBarGripper(pDC, rectGripper, bHorz, pBar);
        return;
    }
    // A line of 2 x 2 dots every 4 pixels along the gripper, each with a
    // light dot one pixel down and right of it.
    const COLORREF clrDark = tones.gripperTone, clrLight = KivGlobalData().barHighlightColor;
    if (bHorz) {
        const int x = rectGripper.CenterPoint().x - 1;
        // A dot and its light shadow take 3 pixels, and the loop keeps 3 free at the top and 2 at
        // the bottom. A gripper from 0 to 20 gets dots at 3, 7, 11 and 15; the last one ends at
        // 18.
        for (int y = rectGripper.top + 3; y + 3 <= rectGripper.bottom - 2; y += 4) {
            // The light dot goes first because the two share a pixel, which the dark one must win.
            pDC->FillSolidRect(x + 1, y + 1, 2, 2, clrLight);
            pDC->FillSolidRect(x, y, 2, 2, clrDark);
        }
    } else {
        const int y = rectGripper.CenterPoint().y - 1;
        for (int x = rectGripper.left + 3; x + 3 <= rectGripper.right - 2; x += 4) {
            pDC->FillSolidRect(x + 1, y + 1, 2, 2, clrLight);
            pDC->FillSolidRect(x, y, 2, 2, clrDark);
        }
    }
}

void CKivPVisualManager2003::OnDrawSeparator(CDC* pDC, CWnd* pBar, CRect rect, BOOL bIsHoriz) {
    // Popup menus are excluded by name, so one that is also a toolbar still gets the XP separator.
    if (!Gradients() || DYNAMIC_DOWNCAST(CKivPPopupMenuBar, pBar) != nullptr ||
        DYNAMIC_DOWNCAST(CKivPToolBar, pBar) == nullptr) {
        CKivPVisualManagerXP::OnDrawSeparator(pDC, pBar, rect, bIsHoriz);
        return;
    }
    // An etched pair: the dark line and a light one beside it.
    HDC hDC = pDC->GetSafeHdc();
    // LineTo leaves out its end point. In a rectangle from 0 to 20 the dark line covers rows 4 to
    // 15 and the light one, a pixel to the right, rows 5 to 16. The old pen is selected again at
    // the end, since a pen still selected into a device context can't be deleted properly.
    HGDIOBJ hOld = ::SelectObject(hDC, separatorPen);
    if (bIsHoriz) {
        const int x = rect.CenterPoint().x;
        ::MoveToEx(hDC, x, rect.top + 4, nullptr);
        ::LineTo(hDC, x, rect.bottom - 4);
        ::SelectObject(hDC, separatorPen2003);
        ::MoveToEx(hDC, x + 1, rect.top + 5, nullptr);
        ::LineTo(hDC, x + 1, rect.bottom - 3);
    } else {
        const int y = rect.CenterPoint().y;
        ::MoveToEx(hDC, rect.left + 4, y, nullptr);
        ::LineTo(hDC, rect.right - 4, y);
        ::SelectObject(hDC, separatorPen2003);
        ::MoveToEx(hDC, rect.left + 5, y + 1, nullptr);
        ::LineTo(hDC, rect.right - 3, y + 1);
    }
    ::SelectObject(hDC, hOld);
}

COLORREF CKivPVisualManager2003::OnFillBarCaption(CDC* pDC, CWnd*, BOOL bActive, CRect rectCaption) {
    // The caption's text has the same colour in both states; the return value tells the caller
    // which.
    if (bActive) OnDrawSchemeGradient(pDC, rectCaption, tones.accentTone3, tones.accentTone2);
    else OnDrawSchemeGradient(pDC, rectCaption, tones.darkTone, tones.lightTone);
    return KivGlobalData().barTextColor;
}

void CKivPVisualManager2003::OnDrawStatusBarProgress(CDC* pDC, CWnd* pStatusBar, CRect rectProgress,
                                                     int nProgressTotal, int nProgressCurr, COLORREF clrBar,
                                                     COLORREF clrProgressBarDest, COLORREF clrProgressText,
                                                     BOOL bProgressText) {
    // A text colour of -1 stands for the button text colour here. If the helper reports that it
    // drew nothing, the root manager gets the original arguments, with -1 passed on unchanged.
    if (DrawStatusBarProgress(pDC, pStatusBar, rectProgress, nProgressTotal, nProgressCurr, clrBar,
                              clrProgressText == (COLORREF)-1 ? KivGlobalData().buttonTextColor : clrProgressText,
                              bProgressText))
        return;
    CKivPVisualManager::OnDrawStatusBarProgress(pDC, pStatusBar, rectProgress, nProgressTotal, nProgressCurr,
                                                clrBar, clrProgressBarDest, clrProgressText, bProgressText);
}

void CKivPVisualManager2003::OnDrawComboDropButton(CDC* pDC, CRect rect, BOOL bDisabled, BOOL bIsDropped,
                                                   BOOL bIsHighlighted, CWnd* pControl) {
    // The scheme paints just the resting button; dropped and highlighted ones have the XP look.
    if (!Gradients() || bIsDropped || bIsHighlighted) {
        CKivPVisualManagerXP::OnDrawComboDropButton(pDC, rect, bDisabled, bIsDropped, bIsHighlighted, pControl);
        return;
    }
    OnDrawSchemeGradient(pDC, rect, tones.darkTone, tones.lightTone);
    // One column in the border colour separates the button from the field on its left.
    pDC->FillSolidRect(rect.left, rect.top, 1, rect.Height(), highlightBorderColor);
    CKivPMenuImages::DrawCentred(pDC, CKivPMenuImages::IdArowDown, rect,
                                 bDisabled ? CKivPMenuImages::ImageGray : CKivPMenuImages::ImageBlack);
}

void CKivPVisualManager2003::OnDrawComboBorder(CDC* pDC, CRect rect, BOOL bDisabled, BOOL bIsDropped,
                                               BOOL bIsHighlighted, CWnd*) {
    // A combo at rest gets no border. For a disabled one the shadow colour wins, even if it is
    // also marked dropped or highlighted.
    if (!bIsDropped && !bIsHighlighted && !bDisabled) return;
    rect.DeflateRect(1, 1);
    FrameIn(pDC, rect, bDisabled ? KivGlobalData().buttonShadowColor : highlightBorderColor);
}

void CKivPVisualManager2003::OnDrawMenuTearOffStrip(CDC* pDC, CRect rect, BOOL bActive) {
    ::FillRect(pDC->GetSafeHdc(), &rect, menuFaceBrush);
    rect.DeflateRect(1, 1);
    // An active strip keeps the menu face and gets a frame; an inactive one is filled with
    // darkTone, one pixel inside its rectangle.
    if (bActive) FrameIn(pDC, rect, menuBorderColor);
    else ::FillRect(pDC->GetSafeHdc(), &rect, schemeBrush1);
}

// ---- Hot, pressed and checked areas

void CKivPVisualManager2003::FillButtonArea(CDC* pDC, CRect rect, CBrush* pBrush, CObject* pButton) {
    // The state to paint arrives as a brush: below, pBrush is compared by address with the look's
    // own brushes, not by colour. A caller's own brush of the same colour matches none of them and
    // goes to the XP version, unless the button's menu is open.
    if (!isLuna || !Gradients()) {
        CKivPVisualManagerXP::FillButtonArea(pDC, rect, pBrush, pButton);
        return;
    }
    auto* pToolButton = DYNAMIC_DOWNCAST(CKivPToolbarButton, pButton);
    auto* pMenuButton = DYNAMIC_DOWNCAST(CKivPToolbarMenuButton, pButton);
    // The test for null comes first because m_pWndParent is read through pMenuButton. Buttons on a
    // popup menu get solid fills, those on a bar get gradients.
    const BOOL bOnPopup = pMenuButton != nullptr && DYNAMIC_DOWNCAST(CKivPPopupMenuBar, pMenuButton->m_pWndParent);
    // Across the button: a button on a vertical bar runs its gradient from
    // left to right.
    const BOOL bHorzGradient = pToolButton != nullptr && !pToolButton->m_bHorz;
    if (bOnPopup && pBrush == &highlightBrush && tones.accentTone1 != (COLORREF)-1) {
        pDC->FillSolidRect(&rect, tones.accentTone1);
        return;
    }
    // While its menu is open, a button on a bar shows the resting tones whichever brush was
    // passed.
    if (pMenuButton != nullptr && !bOnPopup && pMenuButton->IsDroppedDown()) {
        OnDrawSchemeGradient(pDC, rect, tones.darkTone, tones.lightTone, bHorzGradient);
        return;
    }
    if (pBrush == &highlightBrush) {
        if (bOnPopup) pDC->FillSolidRect(&rect, tones.accentTone3);
        else OnDrawSchemeGradient(pDC, rect, tones.accentTone3, tones.accentTone2, bHorzGradient);
    } else if (pBrush == &pressedHighlightBrush) {
        if (bOnPopup) pDC->FillSolidRect(&rect, tones.accentTone4);
        else OnDrawSchemeGradient(pDC, rect, tones.accentTone3, tones.accentTone4, bHorzGradient);
    } else if (pBrush == &checkedBrush) {
        if (bOnPopup) pDC->FillSolidRect(&rect, tones.accentTone3);
        else OnDrawSchemeGradient(pDC, rect, tones.accentTone5, tones.accentTone3, bHorzGradient);
    } else {
        CKivPVisualManagerXP::FillButtonArea(pDC, rect, pBrush, pButton);
    }
}

// ---- Captions, outlook, property list, tabs

void CKivPVisualManager2003::OnFillCaptionBarButton(CDC* pDC, CRect rect, COLORREF clrFace, BOOL bFlat) {
    // A face colour of -1 asks for the shared bar face. Buttons that aren't flat get a raised
    // edge, windowTone at the top and left and barTone1 at the bottom and right.
    pDC->FillSolidRect(&rect, clrFace == (COLORREF)-1 ? KivGlobalData().barFaceColor : clrFace);
    if (!bFlat) pDC->Draw3dRect(&rect, tones.windowTone, tones.barTone1);
}

void CKivPVisualManager2003::OnFillOutlookPageButton(CDC* pDC, const CRect& rect, BOOL bIsHighlighted,
                                                     BOOL bIsPressed, COLORREF& clrText) {
    // Pressed is tested first, so a button that is both pressed and highlighted looks pressed.
    // There is no branch for low colour depths, as OnDrawSchemeGradient falls back to the first
    // tone.
    if (bIsPressed) OnDrawSchemeGradient(pDC, rect, tones.accentTone3, tones.accentTone2);
    else if (bIsHighlighted) OnDrawSchemeGradient(pDC, rect, tones.accentTone3, tones.accentTone4);
    else OnDrawSchemeGradient(pDC, rect, tones.faceTone, tones.windowTone);
    clrText = KivGlobalData().buttonTextColor;
}

void CKivPVisualManager2003::OnDrawOutlookPageButtonBorder(CDC* pDC, CRect& rectBtn, BOOL, BOOL) {
    pDC->Draw3dRect(&rectBtn, KivGlobalData().buttonHighlightColor, tones.gripperTone);
}

void CKivPVisualManager2003::OnFillPropListBackground(CDC* pDC, CRect rect) {
    OnDrawSchemeGradient(pDC, rect, tones.edgeDark, tones.edgeLight);
}

void CKivPVisualManager2003::OnFillTabsButton(CDC* pDC, CRect rect, COLORREF& clrText) {
    // The text takes the light highlight colour to stand out from edgeDark, which is also the
    // solid fill when there are no gradients.
    OnDrawSchemeGradient(pDC, rect, tones.edgeDark, tones.edgeLight);
    clrText = KivGlobalData().buttonHighlightColor;
}

void CKivPVisualManager2003::OnEraseTabsArea(CDC* pDC, CRect rect, const CKivPBaseTabWnd* pTabWnd) {
    if (!Gradients() || pTabWnd == nullptr) {
        CKivPVisualManagerXP::OnEraseTabsArea(pDC, rect, pTabWnd);
        return;
    }
    // Dark away from the pages, light next to them.
    if (pTabWnd->GetLocation() == CKivPBaseTabWnd::LOCATION_TOP)
        OnDrawSchemeGradient(pDC, rect, tones.lightTone, tones.darkTone);
    else
        OnDrawSchemeGradient(pDC, rect, tones.darkTone, tones.lightTone);
    // With automatic colours the active tab's own colour covers the gradient entirely; -1 means
    // the tab has none and the gradient stays.
    if (pTabWnd->IsAutoColor()) {
        const COLORREF clr = pTabWnd->GetTabColor(pTabWnd->GetActiveTab());
        if (clr != (COLORREF)-1) pDC->FillSolidRect(&rect, clr);
    }
}

void CKivPVisualManager2003::OnFillTab(CDC* pDC, CRect rectFill, CBrush* pbrFill, int iTab, BOOL bIsActive,
                                       const CKivPBaseTabWnd* pTabWnd) {
    if (!Gradients() || pTabWnd == nullptr) {
        CKivPVisualManagerXP::OnFillTab(pDC, rectFill, pbrFill, iTab, bIsActive, pTabWnd);
        return;
    }
    COLORREF c = pTabWnd->GetTabColor(iTab);
    // A tab without a colour of its own takes windowTone when active and faceTone otherwise.
    if (c == (COLORREF)-1) c = bIsActive ? tones.windowTone : tones.faceTone;
    const COLORREF light = ScaledPercent(c, 150);
    // The first colour lies at the bottom, so in both cases the tab's own colour is on the side of
    // the pages and the lighter one on the far side.
    if (pTabWnd->GetLocation() == CKivPBaseTabWnd::LOCATION_BOTTOM) OnDrawSchemeGradient(pDC, rectFill, light, c);
    else OnDrawSchemeGradient(pDC, rectFill, c, light);
}

void CKivPVisualManager2003::GetTabFrameColors(const CKivPBaseTabWnd* pTabWnd, COLORREF& clrDark,
                                               COLORREF& clrBlack, COLORREF& clrHighlight, COLORREF& clrFace,
                                               COLORREF& clrDarkShadow, COLORREF& clrLight, CBrush*& pbrFace,
                                               CBrush*& pbrBlack) {
    // The root manager, not the XP look, fills the eight outputs first. The three replaced below
    // are colours; the face and black brushes stay as it set them.
    CKivPVisualManager::GetTabFrameColors(pTabWnd, clrDark, clrBlack, clrHighlight, clrFace, clrDarkShadow,
                                          clrLight, pbrFace, pbrBlack);
    if (Gradients()) {
        clrDark = KivGlobalData().buttonShadowColor;
        clrBlack = KivGlobalData().buttonDarkShadowColor;
        clrHighlight = KivGlobalData().buttonLightColor;
    }
}

// ---- Tasks pane, auto-hide buttons, calculator, header

void CKivPVisualManager2003::OnFillTasksPaneBackground(CDC* pDC, CRect rectWorkArea) {
    OnDrawSchemeGradient(pDC, rectWorkArea, tasksTones[0], tasksTones[1]);
}

void CKivPVisualManager2003::OnDrawTasksGroupCaption(CDC* pDC, int left, int top, int right, int bottom, BOOL,
                                                     BOOL) {
    HDC hDC = pDC->GetSafeHdc();
    // The frame runs up the left side, across the top and down the right, leaving the bottom open
    // towards the group's area. tasksPen has the border colour that OnDrawTasksGroupAreaBorder
    // uses, so the two join without a visible change.
    HGDIOBJ hOld = ::SelectObject(hDC, tasksPen);
    ::MoveToEx(hDC, left, bottom, nullptr);
    ::LineTo(hDC, left, top);
    ::LineTo(hDC, right - 1, top);
    ::LineTo(hDC, right - 1, bottom);
    ::SelectObject(hDC, hOld);
}

void CKivPVisualManager2003::OnFillAutoHideButtonBackground(CDC* pDC, CRect rect, CWnd*) {
    OnDrawSchemeGradient(pDC, rect, tones.windowTone, tones.faceTone);
}

void CKivPVisualManager2003::OnDrawAutoHideButtonBorder(CDC* pDC, CRect rectBounds, CRect rectBorderSize) {
    // This goes straight to the root manager, past the XP look, as OnFillHeaderCtrlBackground does
    // below.
    CKivPVisualManager::OnDrawAutoHideButtonBorder(pDC, rectBounds, rectBorderSize);
}

BOOL CKivPVisualManager2003::OnDrawCalculatorButton(CDC* pDC, CRect rect, int nState) {
    // States 1 and 2 are left to the XP look, so the gradient below serves the remaining states.
    if (nState == 1 || nState == 2 || !Gradients())
        return CKivPVisualManagerXP::OnDrawCalculatorButton(pDC, rect, nState);
    OnDrawSchemeGradient(pDC, rect, tones.darkTone, tones.lightTone);
    FrameIn(pDC, rect, tones.borderTone);
    return TRUE;
}

BOOL CKivPVisualManager2003::OnDrawCalculatorDisplay(CDC* pDC, CRect rect) {
    ::FillRect(pDC->GetSafeHdc(), &rect, KivGlobalData().windowBrush);
    // No test for the colour depth is needed, since a solid fill and a frame work at any depth.
    FrameIn(pDC, rect, tones.darkTone);
    return TRUE;
}

void CKivPVisualManager2003::OnFillHeaderCtrlBackground(CDC* pDC, CWnd* pHeader, CRect rect) {
    CKivPVisualManager::OnFillHeaderCtrlBackground(pDC, pHeader, rect);
}

// ---- Drawn by the visual-styles library, classic without it

BOOL CKivPVisualManager2003::OnDrawPushButton(CDC* pDC, CRect rect, CWnd* pButton, UINT uiState) {
    // The result is passed on as it comes, so the caller learns whether the button was drawn.
    return DrawPushButton(pDC, rect, pButton, uiState);
}

BOOL CKivPVisualManager2003::OnDrawComboDropButtonThemed(CDC* pDC, CRect rect, BOOL bDisabled, BOOL bIsDropped,
                                                         BOOL bIsHighlighted, CWnd*) {
    // Unlike OnDrawComboDropButton, this path uses none of the scheme's tones.
    return DrawComboDropButton(pDC, rect, bDisabled, bIsDropped, bIsHighlighted);
}

BOOL CKivPVisualManager2003::OnDrawComboBorderThemed(CDC* pDC, CRect rect, BOOL bDisabled, BOOL bIsDropped,
                                                     BOOL bIsHighlighted, CWnd*) {
    return DrawComboBorder(pDC, rect, bDisabled, bIsDropped, bIsHighlighted);
}

// ---- Menus

int CKivPVisualManager2003::GetShowAllMenuItemsHeight(CDC* pDC, const CSize& sizeDefault) {
    // The extra 4 pixels are added at any colour depth: a height of 12 from the root manager
    // becomes 16, the height of the square OnDrawShowAllMenuItems paints.
    return CKivPVisualManager::GetShowAllMenuItemsHeight(pDC, sizeDefault) + 4;
}

void CKivPVisualManager2003::OnDrawShowAllMenuItems(CDC* pDC, CRect rect, int nState) {
    if (Gradients()) {
        const CPoint c = rect.CenterPoint();
        CRect area(c.x - 8, c.y - 8, c.x + 8, c.y + 8);
        CKivPDrawHelper dm(pDC);
        // The 16-pixel square around the centre is painted first so that the root manager's
        // drawing lies on top of it.
        dm.HighlightRect(area, nState != 0 ? 80 : 105);
    }
    CKivPVisualManager::OnDrawShowAllMenuItems(pDC, rect, nState);
}

int CKivPVisualManager2003::OnDrawTasksGroupIcon(CDC* pDC, CKivPTasksGroup* pGroup, CRect rectIcon,
                                                 BOOL bIsHighlighted, BOOL bIsSelected) {
    const int cx = CKivPVisualManagerXP::OnDrawTasksGroupIcon(pDC, pGroup, rectIcon, bIsHighlighted, bIsSelected);
    // A width of zero or less means there is no icon to underline, and it is returned as it is.
    if (cx <= 0) return cx;
    // The icon is taken to be square and centred in height, so cx also serves as its height. With
    // a top of 0, a height of 32 and cx 16, the line lies at 8 + 16 = 24, just under the icon.
    const int yBelow = rectIcon.top + (rectIcon.Height() - cx) / 2 + cx;
    HDC hDC = pDC->GetSafeHdc();
    HGDIOBJ hOld = ::SelectObject(hDC, separatorPen2003);
    ::MoveToEx(hDC, rectIcon.left, yBelow, nullptr);
    ::LineTo(hDC, rectIcon.left + cx, yBelow);
    ::SelectObject(hDC, hOld);
    return cx;
}
