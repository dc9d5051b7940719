/*
 * Paints bars, menus, tool-bar buttons, tab areas and small controls in a flat style built on
 * CKivPVisualManager: solid fills with one-pixel frames in place of raised and sunken edges.
 * ComputeXPColors turns the system colours held in KivGlobalData into a palette and a matching set
 * of brushes and a pen, and the drawing methods read those shared members. It has to run before
 * any drawing, so the constructor calls it, and OnUpdateSystemColors runs it again when colours
 * change. A button and the menu dropped from it are drawn by separate methods that must agree on
 * geometry and colour, so that the two outlines join into one shape.
 */
#include "KivPVisualManagerXP.h"

#include "KivPCaptionButton.h"
#include "KivPDrawHelper.h"
#include "KivPMenuImages.h"
#include "KivPPopupMenu.h"
#include "KivPPopupMenuBar.h"
#include "KivPThemeParts.h"
#include "KivPSystemData.h"
#include "KivPTabWnd.h"
#include "KivPToolBar.h"
#include "KivPToolbarMenuButton.h"
#include "KivPMenuBar.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CKivPVisualManagerXP, CKivPVisualManager)

namespace {


// Giving Draw3dRect the same colour twice makes a plain one-pixel outline. It lies inside rect, so
// a fill of the same rect drawn afterwards would cover it: fill first, then frame.
void FrameXP(CDC* pDC, const CRect& rect, COLORREF clr) { pDC->Draw3dRect(&rect, clr, clr); }
void FillXP(CDC* pDC, const CRect& rect, CBrush& brush) { ::FillRect(pDC->GetSafeHdc(), &rect, brush); }

// A ring of the given widths painted through a brush.
void Ring(CDC* pDC, const CRect& rect, CSize size, CBrush& brush) {
    HDC hDC = pDC->GetSafeHdc();
    // PatBlt paints with whatever brush the DC holds, so the brush is selected for the four strips
    // and the old one put back after them. The strips overlap at the corners, which does not show
    // because PATCOPY lays the same pattern there twice.
    HGDIOBJ hOld = ::SelectObject(hDC, brush);
    ::PatBlt(hDC, rect.left, rect.top, rect.Width(), size.cy, PATCOPY);
    ::PatBlt(hDC, rect.left, rect.bottom - size.cy, rect.Width(), size.cy, PATCOPY);
    ::PatBlt(hDC, rect.left, rect.top, size.cx, rect.Height(), PATCOPY);
    ::PatBlt(hDC, rect.right - size.cx, rect.top, size.cx, rect.Height(), PATCOPY);
    ::SelectObject(hDC, hOld);
}

// Gives null for a null pointer as well as for a button that is not a menu button, so callers test
// the result once.
CKivPToolbarMenuButton* MenuButton(CObject* p) { return DYNAMIC_DOWNCAST(CKivPToolbarMenuButton, p); }

// TRUE for a menu button whose parent is a popup menu bar, that is, for a menu row. Any other kind
// of button gives FALSE even when it sits on a popup menu.
BOOL OnPopupMenuBar(CObject* pButton) {
    CKivPToolbarMenuButton* pMenuButton = MenuButton(pButton);
    return pMenuButton != nullptr && DYNAMIC_DOWNCAST(CKivPPopupMenuBar, pMenuButton->m_pWndParent) != nullptr;
}

// An object that is not a tool-bar button yields 0, so each later test of a style bit simply reads
// as not set.
UINT StyleOf(CObject* pButton) {
    auto* p = DYNAMIC_DOWNCAST(CKivPToolbarButton, pButton);
    return p != nullptr ? p->m_nStyle : 0;
}

}  // namespace

// The base constructor has already refreshed the system colours in KivGlobalData, which is what
// ComputeXPColors at the end of this body reads. When GetInstance creates the object, the palette
// is computed a second time through OnUpdateSystemColors; that is harmless because each run first
// releases what the last one made.
CKivPVisualManagerXP::CKivPVisualManagerXP(BOOL bTemporary) : CKivPVisualManager(bTemporary) {
    look2000 = 1;
    // Depth of the shadow that OnDrawButtonBorder puts under a button whose menu is open.
    shadowDepth = 4;
    // With this set, the inherited OnDrawButtonBorderFlat leaves out the border of a tool-bar
    // button that reports its border as not drawn.
    flatButtons = 1;
    toolbarButtonFlag = 1;
    buttonImageFlag = 0;
    toolbarPaintFlag = 1;
    menuSetting = 1;
    menuItemMargin = 1;
    tasksMarginVert = tasksMarginHorz = tasksGroupSpacing = 4;
    tasksCaptionMinHeight = tasksExtraSpacing = tasksCaptionExtraHeight = 0;
    tasksIndentHorz = 12;
    tasksIconTextGap = 5;
    tasksSpacingVert = 4;
    paintFlag = 0;
    ComputeXPColors();
}

// The gripper brushes are released here and not in ReleaseObjects because they hold a one-bit
// pattern without colours: they stay valid through a colour change. If no gripper was ever drawn
// they are empty, and DeleteObject does nothing.
CKivPVisualManagerXP::~CKivPVisualManagerXP() {
    ReleaseObjects();
    gripperBrushVert.DeleteObject();
    gripperBrushHorz.DeleteObject();
}

// DeleteObject leaves each wrapper empty and ready for a new Create call, and it accepts one that
// is already empty, as on the first run from the constructor. A brush or pen added to
// ComputeXPColors needs its line here too.
void CKivPVisualManagerXP::ReleaseObjects() {
    // In the reverse order of creation.
    captionBrush.DeleteObject();
    separatorPen.DeleteObject();
    lightFaceBrush.DeleteObject();
    checkedBrush.DeleteObject();
    pressedHighlightBrush.DeleteObject();
    highlightBrush.DeleteObject();
    menuFaceBrush.DeleteObject();
    barFaceBrush.DeleteObject();
}

// Works from the values already in KivGlobalData and does not refresh them, so whoever calls this
// must have brought those up to date.
void CKivPVisualManagerXP::OnUpdateSystemColors() { ComputeXPColors(); }

// Reads the system colours, derives the palette and rebuilds the GDI objects in one go. Colour
// members and brushes must change together, since some methods fill with a brush and then use the
// matching colour member as the text background of a pattern.
void CKivPVisualManagerXP::ComputeXPColors() {
    // Has to come before the Create calls below: a CBrush or CPen that still holds a handle must
    // not be given another, or the old handle would leak.
    ReleaseObjects();
    CKivPSystemData& g = KivGlobalData();
    KivPXPColorInputs in;
    in.window = g.windowColor;
    in.face = g.barFaceColor;
    in.shadow = g.barShadowColor;
    in.darkShadow = g.buttonDarkShadowColor;
    in.selection = g.highlightColor;
    in.bitsPerPixel = g.bitsPerPixel;
    colors = KivPComputeXPColors(in);
    // This is the computed face colour, which can differ from KivGlobalData().barFaceColor. Both
    // are used in this class, so check which of the two a method means before changing it.
    barFaceColor = colors.barFace;
    menuFaceColor = colors.menuFace;
    darkFaceColor = colors.darkFace;
    highlightColor = colors.highlight;
    pressedHighlightColor = colors.pressedHighlight;
    checkedColor = colors.checked;
    lightShadowColor = colors.lightShadow;
    shadowColor = colors.shadow;
    menuBorderColor = colors.menuBorder;
    highlightBorderColor = colors.highlightBorder;
    // Not a real RGB value. It is handed to DrawShadow as the shadow colour argument, which the
    // base class leaves out.
    menuShadowColor = (COLORREF)-1;

    barFaceBrush.CreateSolidBrush(barFaceColor);
    menuFaceBrush.CreateSolidBrush(menuFaceColor);
    highlightBrush.CreateSolidBrush(highlightColor);
    pressedHighlightBrush.CreateSolidBrush(pressedHighlightColor);
    checkedBrush.CreateSolidBrush(checkedColor);
    // The light face, separator and caption tones have no colour member of their own, so they are
    // taken straight from the palette.
    lightFaceBrush.CreateSolidBrush(colors.lightFace);
    separatorPen.CreatePen(PS_SOLID, 1, colors.separator);
    captionBrush.CreateSolidBrush(colors.caption);
}

// The column's width is worked out here for both the background fill and the separators, so that
// the line starts just past the edge of the strip. A null bar or one that is not a popup menu gets
// the general menu picture size.
int CKivPVisualManagerXP::ImageStripWidth(const CWnd* pBar) const {
    // A menu listing a locked bar's buttons draws their pictures at that
    // bar's own size: the column follows the menu, not the menus' default.
    const CSize sizeImage = pBar != nullptr && pBar->IsKindOf(RUNTIME_CLASS(CKivPPopupMenuBar))
                                ? static_cast<const CKivPPopupMenuBar*>(pBar)->GetMenuImageSize()
                                : CKivPToolBar::GetMenuImageSize();
    // Picture width, a margin on both sides and two pixels more: a 16-pixel picture with a margin
    // of 1 gives 16 + 2 + 2 = 20.
    return sizeImage.cx + 2 * GetMenuImageMargin() + 2;
}

// Builds both pattern brushes the first time one is needed. They are made together, so testing the
// horizontal one answers for both.
void CKivPVisualManagerXP::CreateGripperBrushes() {
    if (gripperBrushHorz.GetSafeHandle() != nullptr) return;
    // Rows alternately set and clear: horizontal dots; every other column
    // set: vertical ones.
    WORD horz[8], vert[8];
    // CreateBitmap expects each row of a one-bit bitmap to fill a whole number of 16-bit words,
    // hence a WORD for just eight pixels.
    for (int i = 0; i < 8; i++) {
        horz[i] = (i % 2 == 0) ? 0xFF : 0x00;
        vert[i] = 0xAA;
    }
    HBITMAP hHorz = ::CreateBitmap(8, 8, 1, 1, horz);
    HBITMAP hVert = ::CreateBitmap(8, 8, 1, 1, vert);
    // Attach makes the CBrush members owners of the new brushes. The bitmaps can go straight away,
    // because a pattern brush does not depend on its source bitmap once it has been created.
    gripperBrushHorz.Attach(::CreatePatternBrush(hHorz));
    gripperBrushVert.Attach(::CreatePatternBrush(hVert));
    ::DeleteObject(hHorz);
    ::DeleteObject(hVert);
}

// The shared fill for hot, pressed and checked surfaces. The button argument is not used here, and
// several callers pass null for it.
void CKivPVisualManagerXP::FillButtonArea(CDC* pDC, CRect rect, CBrush* pBrush, CObject*) {
    ::FillRect(pDC->GetSafeHdc(), &rect, static_cast<HBRUSH>(pBrush->GetSafeHandle()));
}

void CKivPVisualManagerXP::DrawMenuGlyph(CDC* pDC, CRect rect, int nImage, BOOL bDisabled, BOOL bHighlight,
                                         COLORREF clrButton) {
    // The first rule that applies wins: disabled gives grey, then an explicit button colour
    // decides, and the highlight flag counts only when there is no such colour.
    int nState;
    if (bDisabled) nState = CKivPMenuImages::ImageGray;
    else if (clrButton != (COLORREF)-1)
        nState = GetRValue(clrButton) > 192 && GetGValue(clrButton) > 192 && GetBValue(clrButton) > 192
                     ? CKivPMenuImages::ImageWhite
                     : CKivPMenuImages::ImageBlack;
    else nState = bHighlight ? CKivPMenuImages::ImageWhite : CKivPMenuImages::ImageBlack;
    CKivPMenuImages::DrawCentred(pDC, nImage, rect, nState);
}

// Stretches a button's rectangle towards its open menu. OnFillButtonInterior and
// OnDrawButtonBorder both call it, so fill and frame grow alike. Without a menu, or with a menu
// whose window does not exist, rect stays as it is.
void CKivPVisualManagerXP::ExtendRectToMenu(CRect& rect, CObject* pButton) {
    CKivPToolbarMenuButton* pMenuButton = MenuButton(pButton);
    if (pMenuButton == nullptr || pMenuButton->GetPopupMenu() == nullptr) return;
    CKivPPopupMenu* pMenu = pMenuButton->GetPopupMenu();
    if (!::IsWindow(pMenu->GetSafeHwnd())) return;
    CRect rectMenu;
    // These are screen coordinates while rect belongs to the bar, but only widths and heights are
    // compared, so nothing has to be converted.
    pMenu->GetWindowRect(&rectMenu);
    // By the side the menu opened on (1 down, 2 up, 3 right, 4 left): four
    // pixels into the menu's border, one when the menu is the narrower.
    switch (pMenu->GetDropDirection()) {
    // A button 60 wide with its bottom at 22 reaches down to 26 over a menu 150 wide, but only to
    // 23 over a menu 40 wide.
    case 1: rect.bottom += rectMenu.Width() < rect.Width() ? 1 : 4; break;
    case 2: rect.top -= rectMenu.Width() < rect.Width() ? 1 : 4; break;
    case 3: rect.right += rectMenu.Height() < rect.Height() ? 1 : 4; break;
    case 4: rect.left -= rectMenu.Height() < rect.Height() ? 1 : 4; break;
    default: break;
    }
}

// ---- Bars

void CKivPVisualManagerXP::OnFillBarBackground(CDC* pDC, CWnd* pBar, CRect rectClient, CRect rectClip,
                                               BOOL bNCArea) {
    CRect rect = rectClient;
    // An empty clip rectangle means the whole client area is to be painted.
    if (!rectClip.IsRectEmpty()) rect.IntersectRect(rectClient, rectClip);
    if (DYNAMIC_DOWNCAST(CKivPPopupMenuBar, pBar) != nullptr) {
        FillXP(pDC, rect, menuFaceBrush);
        CRect strip = rectClient;
        // Measured from the client edge and not from the clipped part, so a repaint of a single
        // row keeps the column in place. With a strip of 20 and a clip starting at x = 100, the
        // intersection below is empty and no strip is painted.
        strip.right = strip.left + ImageStripWidth(pBar);
        if (CRect clipped; clipped.IntersectRect(strip, rect)) FillXP(pDC, clipped, barFaceBrush);
        return;
    }
    // A CKivPMenuBar is let through to the base class together with all the bars not handled here,
    // and so gets the system bar face and not the computed one.
    if (DYNAMIC_DOWNCAST(CKivPToolBar, pBar) != nullptr && !pBar->IsKindOf(RUNTIME_CLASS(CKivPMenuBar))) {
        FillXP(pDC, rect, barFaceBrush);
        return;
    }
    CKivPVisualManager::OnFillBarBackground(pDC, pBar, rectClient, rectClip, bNCArea);
}

// The rectangle is the caller's: it loses one pixel on each side that is drawn, so that what comes
// back is the area inside the border.
void CKivPVisualManagerXP::OnDrawBarBorder(CDC* pDC, CWnd*, CRect& rect, DWORD dwBarStyle) {
    // Flat: the border lines vanish into the bar face.
    const COLORREF c = KivGlobalData().barFaceColor;
    // The bits are 0x0200 top, 0x0100 left, 0x0800 bottom and 0x0400 right. With all four set, a
    // rectangle (0, 0, 100, 20) comes back as (1, 1, 99, 19).
    if (dwBarStyle & 0x0200) {
        pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, c);
        rect.top++;
    }
    if (dwBarStyle & 0x0100) {
        pDC->FillSolidRect(rect.left, rect.top, 1, rect.Height(), c);
        rect.left++;
    }
    if (dwBarStyle & 0x0800) {
        pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, c);
        rect.bottom--;
    }
    if (dwBarStyle & 0x0400) {
        pDC->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), c);
        rect.right--;
    }
}

void CKivPVisualManagerXP::OnDrawBarGripper(CDC* pDC, CRect rectGripper, BOOL bHorz, CWnd*) {
    CreateGripperBrushes();
    // A strip of dots, 3 pixels wide, down the middle of the gripper.
    CRect rect = rectGripper;
    // A horizontal bar has an upright strip, kept three pixels clear of the gripper's top and
    // bottom. The brush striped by rows cuts it into separate marks.
    if (bHorz) {
        rect.DeflateRect(0, 3);
        // For a gripper from 0 to 7 the centre is 3, so the strip covers columns 2 to 4 and leaves
        // two free on either side.
        rect.left = rectGripper.CenterPoint().x - 1;
        rect.right = rect.left + 3;
    } else {
        rect.DeflateRect(3, 0);
        rect.top = rectGripper.CenterPoint().y - 1;
        rect.bottom = rect.top + 3;
    }
    HDC hDC = pDC->GetSafeHdc();
    // A monochrome pattern brush has no colours of its own: clear bits take the DC's text colour
    // and set bits its background colour. The marks therefore come out in shadow on bar face. Both
    // colours are put back because the DC is the caller's.
    const COLORREF clrOldText = ::SetTextColor(hDC, KivGlobalData().barShadowColor);
    const COLORREF clrOldBk = ::SetBkColor(hDC, barFaceColor);
    ::FillRect(hDC, &rect, bHorz ? gripperBrushHorz : gripperBrushVert);
    ::SetTextColor(hDC, clrOldText);
    ::SetBkColor(hDC, clrOldBk);
}

// bIsHoriz speaks of the bar, not of the line: a horizontal bar is divided by an upright line. For
// a popup menu it is ignored, as the rows are always divided by a level line.
void CKivPVisualManagerXP::OnDrawSeparator(CDC* pDC, CWnd* pBar, CRect rect, BOOL bIsHoriz) {
    HDC hDC = pDC->GetSafeHdc();
    HGDIOBJ hOld = ::SelectObject(hDC, separatorPen);
    if (DYNAMIC_DOWNCAST(CKivPPopupMenuBar, pBar) != nullptr) {
        // In menus the line starts after the image strip.
        const int y = rect.CenterPoint().y;
        ::MoveToEx(hDC, rect.left + ImageStripWidth(pBar) + 2, y, nullptr);
        ::LineTo(hDC, rect.right, y);
    } else if (bIsHoriz) {
        const int x = rect.CenterPoint().x;
        ::MoveToEx(hDC, x, rect.top + 2, nullptr);
        ::LineTo(hDC, x, rect.bottom - 2);
    } else {
        const int y = rect.CenterPoint().y;
        ::MoveToEx(hDC, rect.left + 2, y, nullptr);
        ::LineTo(hDC, rect.right - 2, y);
    }
    ::SelectObject(hDC, hOld);
}

// The returned colour is the one the caption text needs on this fill, so the two choices by
// bActive belong together.
COLORREF CKivPVisualManagerXP::OnFillBarCaption(CDC* pDC, CWnd*, BOOL bActive, CRect rectCaption) {
    HDC hDC = pDC->GetSafeHdc();
    HPEN hPen = ::CreatePen(PS_SOLID, 1, bActive ? KivGlobalData().barLightColor : KivGlobalData().barShadowColor);
    HGDIOBJ hOldPen = ::SelectObject(hDC, hPen);
    // Both brushes belong to others, KivGlobalData and this object, and are only selected here.
    // The pen is made for this call and is deleted after it has been taken out of the DC.
    HGDIOBJ hOldBrush = ::SelectObject(hDC, bActive ? KivGlobalData().activeCaptionBrush.m_hObject : barFaceBrush.m_hObject);
    // An active caption is drawn one pixel larger on each side. The rectangle is a copy, so the
    // caller's stays unchanged.
    if (bActive) rectCaption.InflateRect(1, 1);
    ::RoundRect(hDC, rectCaption.left, rectCaption.top, rectCaption.right, rectCaption.bottom, 2, 2);
    ::SelectObject(hDC, hOldBrush);
    ::SelectObject(hDC, hOldPen);
    ::DeleteObject(hPen);
    return bActive ? KivGlobalData().captionTextColor : KivGlobalData().barTextColor;
}

void CKivPVisualManagerXP::OnDrawCaptionButton(CDC* pDC, CKivPCaptionButton* pButton, BOOL bActive, BOOL bHorz,
                                               BOOL bMaximized, BOOL bDisabled, int nImageID) {
    CRect rect = pButton->GetRect();
    const BOOL bHot = pButton->m_bFocused, bPushed = pButton->m_bPushed;
    if (!bDisabled && (bHot || bPushed)) {
        // The pressed tone needs both flags. A button that is pushed but no longer hot goes back
        // to the ordinary highlight.
        FillButtonArea(pDC, rect, bHot && bPushed ? &pressedHighlightBrush : &highlightBrush, nullptr);
        FrameXP(pDC, rect, highlightBorderColor);
    }
    const int id = KivPCaptionGlyph(pButton, nImageID, bHorz, bMaximized);
    // On an active caption the glyph is white unless the button is lit.
    const BOOL bWhite = bActive && !(bHot || bPushed);
    // A foreground colour set on the button itself overrides bWhite inside DrawMenuGlyph, and the
    // disabled state overrides both.
    DrawMenuGlyph(pDC, rect, id, bDisabled, bWhite, pButton->m_clrForeground);
}

void CKivPVisualManagerXP::OnDrawMenuSystemButton(CDC* pDC, CRect rect, UINT uiSystemCommand, UINT nStyle,
                                                  BOOL bHighlight) {
    int id;
    switch (uiSystemCommand) {
    case SC_MINIMIZE: id = CKivPMenuImages::IdMinimize; break;
    case SC_RESTORE: id = CKivPMenuImages::IdRestore; break;
    case SC_CLOSE: id = CKivPMenuImages::IdClose; break;
    // Commands without a glyph of their own draw nothing at all, not even the highlight.
    default: return;
    }
    const BOOL bDisabled = (nStyle & TBBS_DISABLED_BIT) != 0;
    const BOOL bPressed = (nStyle & TBBS_PRESSED_BIT) != 0;
    if (bHighlight && !bDisabled) {
        // The pressed state shows only together with bHighlight; a pressed button without it gets
        // just its glyph.
        FillButtonArea(pDC, rect, bPressed ? &pressedHighlightBrush : &highlightBrush, nullptr);
        FrameXP(pDC, rect, highlightBorderColor);
    }
    DrawMenuGlyph(pDC, rect, id, bDisabled, bHighlight && !bDisabled);
}

void CKivPVisualManagerXP::OnDrawButtonBorder3D(CDC* pDC, CRect rect, UINT nStyle) {
    // The bit 0x100 marks a separator, which has no border.
    if (nStyle & 0x100) return;
    // The bit 0x200 marks a pressed button. Its area is tinted before the frame goes on, so the
    // frame keeps its true colour.
    if (nStyle & 0x200) {
        CKivPDrawHelper dm(pDC);
        dm.HighlightRect(rect);
    }
    FrameXP(pDC, rect, shadowColor);
}

void CKivPVisualManagerXP::OnDrawComboDropButton(CDC* pDC, CRect rect, BOOL bDisabled, BOOL bIsDropped,
                                                 BOOL bIsHighlighted, CWnd*) {
    if (!bIsDropped && !bIsHighlighted) {
        FillXP(pDC, rect, KivGlobalData().buttonFaceBrush);
        FrameXP(pDC, rect, KivGlobalData().windowColor);
    } else {
        FillButtonArea(pDC, rect, bIsDropped ? &pressedHighlightBrush : &highlightBrush, nullptr);
        // A single line on the left edge, not a frame, sets the lit button apart from what lies
        // beside it.
        pDC->FillSolidRect(rect.left, rect.top, 1, rect.Height(), highlightBorderColor);
    }
    CRect rectGlyph = rect;
    // The arrow sits one pixel right and down in every state, so it does not jump when the button
    // opens.
    rectGlyph.OffsetRect(1, 1);
    // White needs both dropped and highlighted. A button that is only dropped has the pressed fill
    // with a black arrow.
    CKivPMenuImages::DrawCentred(pDC, CKivPMenuImages::IdArowDown, rectGlyph,
                                 bDisabled                          ? CKivPMenuImages::ImageGray
                                 : (bIsDropped && bIsHighlighted) ? CKivPMenuImages::ImageWhite
                                                                    : CKivPMenuImages::ImageBlack);
}

void CKivPVisualManagerXP::OnDrawComboBorder(CDC* pDC, CRect rect, BOOL, BOOL bIsDropped, BOOL bIsHighlighted,
                                             CWnd*) {
    // An idle combo box gets no border, and the disabled flag is not looked at.
    if (!bIsDropped && !bIsHighlighted) return;
    rect.DeflateRect(1, 1);
    FrameXP(pDC, rect, highlightBorderColor);
}

// ---- Menus

void CKivPVisualManagerXP::OnDrawMenuBorder(CDC* pDC, CWnd* pMenu, CRect rect) {
    FrameXP(pDC, rect, menuBorderColor);
    CRect inner = rect;
    inner.DeflateRect(1, 1);
    FrameXP(pDC, inner, menuFaceColor);
    // Carries the image strip's colour through the inner ring on the left. It stops one pixel
    // short at top and bottom so that the ring's corners stay in the menu face colour.
    pDC->FillSolidRect(inner.left, inner.top + 1, 1, inner.Height() - 2, barFaceColor);

    auto* pPopup = DYNAMIC_DOWNCAST(CKivPPopupMenu, pMenu);
    // From here on the border is only opened towards the parent button. While tool bars are being
    // customised it stays closed.
    if (!joinMenuToButton || pPopup == nullptr || CKivPToolBar::IsCustomizeMode()) return;
    CKivPToolbarMenuButton* pButton = pPopup->GetParentButton();
    // A submenu, whose parent button is itself on a popup menu, keeps its full border. The null
    // test on the parent must stay ahead of the IsWindow test, which reads through that pointer.
    if (pButton == nullptr || DYNAMIC_DOWNCAST(CKivPPopupMenuBar, pButton->m_pWndParent) != nullptr ||
        pButton->m_pWndParent == nullptr || !::IsWindow(pButton->m_pWndParent->GetSafeHwnd()))
        return;
    // The edge where the menu meets its tool-bar button is opened up, one
    // pixel in from each end, so that button and menu read as one.
    CRect rectButton = pButton->Rect();
    // The button is known in its bar's coordinates and rect in the menu's, so it is taken through
    // screen coordinates from one window to the other.
    pButton->m_pWndParent->ClientToScreen(&rectButton);
    pMenu->ScreenToClient(&rectButton);
    switch (pPopup->GetDropDirection()) {
    // A button that maps to left 10 and width 60 clears pixels 11 to 68. Columns 10 and 69 stay in
    // the border colour and meet the button's own sides.
    case 1: pDC->FillSolidRect(rectButton.left + 1, rect.top, rectButton.Width() - 2, 1, barFaceColor); break;
    case 2: pDC->FillSolidRect(rectButton.left + 1, rect.bottom - 1, rectButton.Width() - 2, 1, barFaceColor); break;
    case 3: pDC->FillSolidRect(rect.left, rectButton.top + 1, 1, rectButton.Height() - 2, barFaceColor); break;
    case 4: pDC->FillSolidRect(rect.right - 1, rectButton.top + 1, 1, rectButton.Height() - 2, barFaceColor); break;
    default: break;
    }
}

void CKivPVisualManagerXP::OnDrawMenuShadow(CDC* pDC, const CRect& rectClient, const CRect& rectExclude,
                                            int nDepth, int nMinBrightness, int nMaxBrightness,
                                            CBitmap* pBmpSaveBottom, CBitmap* pBmpSaveRight) {
    CKivPDrawHelper dm(pDC);
    // With nothing to spare, the shadow can go straight onto the screen.
    if (rectExclude.IsRectEmpty()) {
        dm.DrawShadow(rectClient, nDepth, nMinBrightness, nMaxBrightness, pBmpSaveBottom, pBmpSaveRight,
                      menuShadowColor);
        return;
    }
    // The excluded part (the button the menu drops from) keeps its pixels:
    // saved before the shadow and put back after it.
    HDC hDC = pDC->GetSafeHdc();
    HDC hMem = ::CreateCompatibleDC(hDC);
    // Made to match hDC and not hMem: a new memory DC holds a one-bit bitmap, and one compatible
    // with it would lose the colours of the saved pixels.
    HBITMAP hBmp = ::CreateCompatibleBitmap(hDC, rectExclude.Width(), rectExclude.Height());
    HGDIOBJ hOld = ::SelectObject(hMem, hBmp);
    ::BitBlt(hMem, 0, 0, rectExclude.Width(), rectExclude.Height(), hDC, rectExclude.left, rectExclude.top, SRCCOPY);
    dm.DrawShadow(rectClient, nDepth, nMinBrightness, nMaxBrightness, pBmpSaveBottom, pBmpSaveRight, menuShadowColor);
    ::BitBlt(hDC, rectExclude.left, rectExclude.top, rectExclude.Width(), rectExclude.Height(), hMem, 0, 0, SRCCOPY);
    ::SelectObject(hMem, hOld);
    ::DeleteObject(hBmp);
    ::DeleteDC(hMem);
}

void CKivPVisualManagerXP::OnDrawMenuTearOffStrip(CDC* pDC, CRect rect, BOOL bActive) {
    FillXP(pDC, rect, menuFaceBrush);
    rect.DeflateRect(1, 1);
    if (bActive) FillButtonArea(pDC, rect, &highlightBrush, nullptr);
    else FillXP(pDC, rect, barFaceBrush);
    CreateGripperBrushes();
    // Twice the glyph width, but at least 20: glyphs 9 wide give 20, glyphs 16 wide give 32.
    const int cx = std::max(20, static_cast<int>(2 * CKivPMenuImages::Size().cx));
    CRect strip(rect.CenterPoint().x - cx / 2, rect.top + 1, rect.CenterPoint().x - cx / 2 + cx, rect.bottom - 1);
    if (bActive) strip.bottom--;
    HDC hDC = pDC->GetSafeHdc();
    const COLORREF clrOldText = ::SetTextColor(hDC, bActive ? KivGlobalData().buttonDarkShadowColor : KivGlobalData().buttonShadowColor);
    // The background colour has to equal the fill just painted, so that only the pattern's clear
    // bits show as marks.
    const COLORREF clrOldBk = ::SetBkColor(hDC, bActive ? highlightColor : barFaceColor);
    ::FillRect(hDC, &strip, gripperBrushHorz);
    ::SetTextColor(hDC, clrOldText);
    ::SetBkColor(hDC, clrOldBk);
    if (bActive) {
        // Undoes the deflation above, which puts the frame on the strip's outer edge.
        rect.InflateRect(1, 1);
        FrameXP(pDC, rect, KivGlobalData().buttonDarkShadowColor);
    }
}

// A disabled row is still framed, so keyboard selection remains visible, but its inside keeps the
// menu face and its text stays grey. The text colour goes back through clrText.
void CKivPVisualManagerXP::OnHighlightMenuItem(CDC* pDC, CObject* pButton, CRect rect, COLORREF& clrText) {
    const BOOL bDisabled = (StyleOf(pButton) & TBBS_DISABLED_BIT) != 0;
    FillButtonArea(pDC, rect, bDisabled ? &menuFaceBrush : &highlightBrush, pButton);
    FrameXP(pDC, rect, highlightBorderColor);
    clrText = bDisabled ? KivGlobalData().grayTextColor : KivPTextOnHighlight(highlightColor);
}

void CKivPVisualManagerXP::OnHighlightRarelyUsedMenuItems(CDC* pDC, CRect rectRarelyUsed) {
    // Only the image column is tinted; the rest of the rows is left alone.
    rectRarelyUsed.right = rectRarelyUsed.left + ImageStripWidth();
    CKivPDrawHelper dm(pDC);
    dm.HighlightRect(rectRarelyUsed, 94);
}

void CKivPVisualManagerXP::OnDrawMenuImageFrame(CDC* pDC, CRect rect, BOOL bHighlighted) {
    // A checked item's box: the pressed tone while the row is hot, as
    // checked tool-bar buttons show it.
    FillButtonArea(pDC, rect, bHighlighted ? &pressedHighlightBrush : &checkedBrush, nullptr);
    FrameXP(pDC, rect, highlightBorderColor);
    DrawMenuGlyph(pDC, rect, CKivPMenuImages::IdCheck, FALSE, FALSE);
}

// Paints a row in layers: menu background, highlight, then the box behind a checked picture. It
// returns FALSE without touching clrText when the item has no live parent window, and TRUE once
// clrText holds the colour for the label.
BOOL CKivPVisualManagerXP::OnFillMenuItem(CDC* pDC, CObject* pButton, CRect rect, BOOL bHighlight,
                                          COLORREF& clrText) {
    CKivPToolbarMenuButton* pItem = MenuButton(pButton);
    if (pItem == nullptr || pItem->m_pWndParent == nullptr || !::IsWindow(pItem->m_pWndParent->GetSafeHwnd()))
        return FALSE;
    // The row shows the menu's own background (face and image strip).
    CRect rectBar;
    // The whole client area goes in as the bar and the row as the clip, so the image strip lines
    // up with that of the other rows. Rows counted as rarely used are not repainted and keep what
    // is already there.
    pItem->m_pWndParent->GetClientRect(&rectBar);
    auto* pMenuBar = DYNAMIC_DOWNCAST(CKivPPopupMenuBar, pItem->m_pWndParent);
    if (pMenuBar == nullptr || !pMenuBar->IsRarelyUsedItem(pItem))
        OnFillBarBackground(pDC, pItem->m_pWndParent, rectBar, rect);
    const UINT nStyle = pItem->m_nStyle;
    const BOOL bDisabled = (nStyle & TBBS_DISABLED_BIT) != 0;
    COLORREF clrHot = 0;
    if (bHighlight) {
        // The whole row, image strip included, one pixel in from the ends.
        CRect rectHot = rect;
        rectHot.DeflateRect(1, 0);
        OnHighlightMenuItem(pDC, pButton, rectHot, clrHot);
    }
    if (nStyle & TBBS_CHECKED_BIT) {
        CRect rectImage;
        pItem->GetImageRect(rectImage);
        // One pixel wider on each side and one shorter at top and bottom: (2, 0, 22, 22) becomes
        // (1, 1, 23, 21).
        rectImage.InflateRect(1, -1);
        FillButtonArea(pDC, rectImage, bHighlight ? &pressedHighlightBrush : &checkedBrush, pButton);
        FrameXP(pDC, rectImage, highlightBorderColor);
    }
    // The highlight comes first, and it already covers disabled rows, because OnHighlightMenuItem
    // returns grey for them.
    clrText = bHighlight ? clrHot : bDisabled ? KivGlobalData().grayTextColor : KivGlobalData().barTextColor;
    return TRUE;
}

// Gives the same box and check mark as OnDrawMenuImageFrame; the integer argument is not used.
void CKivPVisualManagerXP::OnDrawToolbarMenuCheck(CDC* pDC, CRect rect, int, BOOL bHighlighted) {
    FillButtonArea(pDC, rect, bHighlighted ? &pressedHighlightBrush : &checkedBrush, nullptr);
    FrameXP(pDC, rect, highlightBorderColor);
    DrawMenuGlyph(pDC, rect, CKivPMenuImages::IdCheck, FALSE, FALSE);
}

// ---- Tool-bar buttons. Callers pass 1 for a pressed or checked button, 2
// for a hot one (pressed and hot while the mouse is held down).

void CKivPVisualManagerXP::OnFillButtonInterior(CDC* pDC, CObject* pButton, CRect rect, int nState) {
    if ((nState != 1 && nState != 2) || CKivPToolBar::IsCustomizeMode()) return;
    CKivPToolbarMenuButton* pMenuButton = MenuButton(pButton);
    const BOOL bOnPopup = OnPopupMenuBar(pButton);
    // Unless menuButtonFill is set, only menu rows get a fill, and buttons on ordinary bars keep
    // the bar's background.
    if (!menuButtonFill && !(pMenuButton != nullptr && bOnPopup)) return;
    // The right and bottom edges come in by one except on a hot menu row. OnDrawButtonBorder makes
    // the same correction, and the two must stay alike for the frame to enclose the fill.
    if (!(bOnPopup && nState == 2)) {
        rect.right--;
        rect.bottom--;
    }
    const UINT nStyle = StyleOf(pButton);
    const BOOL bChecked = (nStyle & TBBS_CHECKED_BIT) != 0;
    CBrush* pBrush = ((nStyle & TBBS_PRESSED_BIT) && !bOnPopup) ? &pressedHighlightBrush : &highlightBrush;
    // An open menu outranks the checked state: the button takes the bar face and reaches into the
    // menu, so both look like one surface.
    if (pMenuButton != nullptr && !bOnPopup && pMenuButton->IsDroppedDown()) {
        ExtendRectToMenu(rect, pButton);
        pBrush = &barFaceBrush;
    } else if (bChecked) {
        pBrush = nState == 2 ? &pressedHighlightBrush : &checkedBrush;
    }
    // Placed last so that a disabled menu button loses any lit colour chosen above.
    if (pMenuButton != nullptr && (nStyle & TBBS_DISABLED_BIT)) pBrush = &menuFaceBrush;
    // An unchecked fill stays inside the frame, a checked one runs out to it. A bar button of (0,
    // 0, 23, 22) is first cut to (0, 0, 22, 21) and then, if unchecked, filled over (1, 1, 21,
    // 20).
    if (!bChecked) rect.DeflateRect(1, 1);
    FillButtonArea(pDC, rect, pBrush, pButton);
}

void CKivPVisualManagerXP::OnDrawButtonBorder(CDC* pDC, CObject* pButton, CRect rect, int nState) {
    if ((nState != 1 && nState != 2) || CKivPToolBar::IsCustomizeMode()) return;
    CKivPToolbarMenuButton* pMenuButton = MenuButton(pButton);
    const BOOL bOnPopup = OnPopupMenuBar(pButton);
    if (!(bOnPopup && nState == 2)) {
        rect.right--;
        rect.bottom--;
    }
    // With its menu open the button is outlined in the menu's border colour, the same that
    // OnDrawMenuBorder uses, so the outlines run on into each other.
    if (pMenuButton != nullptr && !bOnPopup && pMenuButton->IsDroppedDown()) {
        ExtendRectToMenu(rect, pButton);
        FrameXP(pDC, rect, menuBorderColor);
        // No shadow is drawn on displays of 256 colours or fewer.
        if (CKivPToolBar::m_bMenuShadows && KivGlobalData().bitsPerPixel > 8) {
            CKivPDrawHelper dm(pDC);
            dm.DrawShadow(rect, shadowDepth, 100, 75, nullptr, nullptr, menuShadowColor);
        }
        return;
    }
    // For state 1 this gives back the bottom pixel taken off above. For state 2 nothing was taken
    // off, so the frame ends one pixel below rect.
    if (bOnPopup && (StyleOf(pButton) & TBBS_CHECKED_BIT)) rect.bottom++;
    FrameXP(pDC, rect, highlightBorderColor);
}

// Grey is chosen before the base class is asked, since the base returns the bar face colour for a
// disabled outlook button.
COLORREF CKivPVisualManagerXP::GetToolbarButtonTextColor(CObject* pButton, int nState) {
    if (StyleOf(pButton) & TBBS_DISABLED_BIT) return KivGlobalData().grayTextColor;
    return CKivPVisualManager::GetToolbarButtonTextColor(pButton, nState);
}

// ---- Tab windows

void CKivPVisualManagerXP::OnEraseTabsArea(CDC* pDC, CRect rect, const CKivPBaseTabWnd* pTabWnd) {
    // Tab windows that colour themselves keep the base class's background. A null window counts as
    // an ordinary one and gets the light face.
    if (pTabWnd != nullptr && pTabWnd->IsAutoColor()) {
        CKivPVisualManager::OnEraseTabsArea(pDC, rect, pTabWnd);
        return;
    }
    FillXP(pDC, rect, lightFaceBrush);
}

void CKivPVisualManagerXP::OnEraseTabsFrame(CDC* pDC, CRect rect, const CKivPBaseTabWnd* pTabWnd) {
    if (pTabWnd != nullptr && pTabWnd->IsAutoColor()) FillXP(pDC, rect, barFaceBrush);
    else FillXP(pDC, rect, lightFaceBrush);
}

// The base call must come first because three of its results are then replaced. pbrFace points at
// a member of this object: the receiver must not delete it or keep it beyond the theme's life, and
// it has to match clrFace.
void CKivPVisualManagerXP::GetTabFrameColors(const CKivPBaseTabWnd* pTabWnd, COLORREF& clrDark, COLORREF& clrBlack,
                                             COLORREF& clrHighlight, COLORREF& clrFace, COLORREF& clrDarkShadow,
                                             COLORREF& clrLight, CBrush*& pbrFace, CBrush*& pbrBlack) {
    CKivPVisualManager::GetTabFrameColors(pTabWnd, clrDark, clrBlack, clrHighlight, clrFace, clrDarkShadow,
                                          clrLight, pbrFace, pbrBlack);
    clrDark = lightShadowColor;
    clrFace = barFaceColor;
    pbrFace = &barFaceBrush;
}

// ---- Frames, captions and small controls

void CKivPVisualManagerXP::OnDrawFloatingToolbarBorder(CDC* pDC, CWnd*, CRect rect, CSize size) {
    // A missing width or height makes both sides three pixels.
    if (size.cx <= 0 || size.cy <= 0) size = CSize(3, 3);
    Ring(pDC, rect, size, captionBrush);
}

void CKivPVisualManagerXP::OnDrawSunkenFrame(CDC* pDC, CRect rect) {
    FrameXP(pDC, rect, shadowColor);
    rect.DeflateRect(1, 1);
    FrameXP(pDC, rect, KivGlobalData().barFaceColor);
}

void CKivPVisualManagerXP::OnDrawFlatFrame(CDC* pDC, CRect rect) { FrameXP(pDC, rect, KivGlobalData().barFaceColor); }

// Although it hands back two colours, it also paints the rectangle, so it has to be called before
// the group's text is drawn.
void CKivPVisualManagerXP::GetPropListGroupColors(CDC* pDC, CRect rect, COLORREF& clrGroup,
                                                  COLORREF& clrGroupText) {
    pDC->FillSolidRect(&rect, barFaceColor);
    clrGroup = KivGlobalData().barTextColor;
    clrGroupText = KivGlobalData().grayTextColor;
}

// Fills the caption, rules a line along its last pixel row and returns the text colour that goes
// with the fill.
COLORREF CKivPVisualManagerXP::OnFillInactiveCaption(CDC* pDC, CRect rect) {
    FillXP(pDC, rect, barFaceBrush);
    HDC hDC = pDC->GetSafeHdc();
    HGDIOBJ hOld = ::SelectObject(hDC, separatorPen);
    ::MoveToEx(hDC, rect.left, rect.bottom - 1, nullptr);
    ::LineTo(hDC, rect.right, rect.bottom - 1);
    ::SelectObject(hDC, hOld);
    return KivGlobalData().barTextColor;
}

BOOL CKivPVisualManagerXP::OnDrawCalculatorButton(CDC* pDC, CRect rect, int nState) {
    // 1 hot, 2 pressed.
    if (nState == 1 || nState == 2) {
        FillButtonArea(pDC, rect, nState == 2 ? &pressedHighlightBrush : &highlightBrush, nullptr);
        FrameXP(pDC, rect, highlightBorderColor);
    } else {
        FillXP(pDC, rect, barFaceBrush);
        FrameXP(pDC, rect, shadowColor);
    }
    return TRUE;
}

BOOL CKivPVisualManagerXP::OnDrawCalculatorDisplay(CDC* pDC, CRect rect) {
    FillXP(pDC, rect, KivGlobalData().windowBrush);
    FrameXP(pDC, rect, highlightBorderColor);
    return TRUE;
}

// Here state 1 is the pressed one, the reverse of OnDrawCalculatorButton, where 2 is pressed. The
// base class likewise sinks its edge for state 1.
BOOL CKivPVisualManagerXP::OnDrawBrowseButton(CDC* pDC, CRect rect, int nState) {
    if (nState == 1 || nState == 2) {
        FillButtonArea(pDC, rect, nState == 1 ? &pressedHighlightBrush : &highlightBrush, nullptr);
        FrameXP(pDC, rect, highlightBorderColor);
    } else {
        FillXP(pDC, rect, barFaceBrush);
        FrameXP(pDC, rect, KivGlobalData().windowColor);
    }
    return TRUE;
}

// The state is a set of bits: 1 and 2 mark the first and second half pressed, 4 and 8 mark them
// hot, and 16 disables both. A value of 6, which is 4 + 2, fills the first half with the highlight
// and the second with the pressed tone.
void CKivPVisualManagerXP::OnDrawSpinButtons(CDC* pDC, CRect rectSpin, int nState, BOOL bOrientation, CWnd*) {
    const KivPSpinParts parts = KivPSplitSpin(rectSpin, bOrientation);
    const BOOL bDisabled = (nState & 16) != 0;
    for (int i = 0; i < 2; i++) {
        CRect r = parts.halves[i];
        const BOOL bPressed = (nState & (i == 0 ? 1 : 2)) != 0;
        const BOOL bHot = (nState & (i == 0 ? 4 : 8)) != 0;
        if (!bDisabled && (bPressed || bHot)) {
            FillButtonArea(pDC, r, bPressed ? &pressedHighlightBrush : &highlightBrush, nullptr);
            FrameXP(pDC, r, highlightBorderColor);
        } else {
            FillXP(pDC, r, barFaceBrush);
            FrameXP(pDC, r, KivGlobalData().windowColor);
        }
        DrawMenuGlyph(pDC, r, parts.glyphs[i], bDisabled, FALSE);
    }
}
