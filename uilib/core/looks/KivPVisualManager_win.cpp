/*
 * Holds the one current theme object of the library and supplies its default look, with raised and
 * sunken edges drawn from the system colours in KivGlobalData. SelectVisualTheme only records a
 * class and drops the current object; GetInstance creates the new one when it is next asked for.
 * An autoDelete mark separates objects made by GetInstance, which are deleted here, from those the
 * application made. The drawing methods mostly build their edges ring by ring, framing a rectangle
 * and shrinking it, and several pass the reduced rectangle or a text colour back to the caller.
 */
#include "KivPVisualManager.h"

#include "KivPBarGlobals.h"
#include "KivPBarStyles.h"
#include "KivPCaptionButton.h"
#include "KivPDrawHelper.h"
#include "KivPMenuImages.h"
#include "KivPThemeParts.h"
#include "KivPSystemData.h"
#include "KivPToolBar.h"
#include "KivPToolbarButton.h"

#include <cstdio>
#include <cstring>

// Registers the runtime class that SelectVisualTheme checks candidates against. GetInstance
// depends on the same mechanism to create a theme from its class alone.
IMPLEMENT_DYNCREATE(CKivPVisualManager, CObject)

CKivPVisualManager* CKivPVisualManager::m_pCurrent = nullptr;
// The class the next GetInstance call will create; null stands for this base class. It outlives
// the object, so the choice holds after the current theme has been destroyed.
CRuntimeClass* CKivPVisualManager::m_pSelectedClass = nullptr;

namespace {


// frame(a, b): a 1-pixel 3-D frame inside rect, a on the top and left, b on
// the bottom and right.
void Frame(CDC* pDC, const CRect& rect, COLORREF clrTopLeft, COLORREF clrBottomRight) {
    pDC->Draw3dRect(&rect, clrTopLeft, clrBottomRight);
}

// Steps in to the next ring, so that a second Frame call lands just inside the first.
void Shrink(CRect& rect) { rect.DeflateRect(1, 1); }

void Fill(CDC* pDC, const CRect& rect, CBrush& brush) { ::FillRect(pDC->GetSafeHdc(), &rect, brush); }

// Bars of other parts of the library are known by class name.
BOOL IsKindOfClassName(const CObject* pObject, LPCSTR lpszClassName) {
    // Comparing names lets a bar be recognised without including its header.
    if (pObject == nullptr) return FALSE;
    // The walk starts at the object's own class and goes up through its bases, so classes derived
    // from the named one match as well.
    for (CRuntimeClass* pClass = pObject->GetRuntimeClass(); pClass != nullptr; pClass = pClass->m_pBaseClass)
        if (std::strcmp(pClass->m_lpszClassName, lpszClassName) == 0) return TRUE;
    return FALSE;
}

}  // namespace

// The first object that is not temporary becomes the current theme, and later ones do not push it
// out. autoDelete is not set here, which is how an object created by the application stays the
// application's. Temporary objects refresh the shared colours too.
CKivPVisualManager::CKivPVisualManager(BOOL bTemporary) : temporary(bTemporary) {
    if (!temporary && m_pCurrent == nullptr) m_pCurrent = this;
    KivGlobalData().RefreshSystemColours();
}

CKivPVisualManager::~CKivPVisualManager() {
    // Only the current object clears the pointer: destroying some other
    // (older or application-owned) theme must not orphan the current one.
    if (!temporary && m_pCurrent == this) m_pCurrent = nullptr;
}

// Creates the theme on first use. The pointer stays good until SelectVisualTheme or
// DestroyOwnedInstance runs, so callers should ask again and not store it.
CKivPVisualManager* CKivPVisualManager::GetInstance() {
    if (m_pCurrent == nullptr) {
        CKivPVisualManager* p = nullptr;
        if (m_pSelectedClass != nullptr) p = static_cast<CKivPVisualManager*>(m_pSelectedClass->CreateObject());
        // Covers both cases: no class was selected, or the selected one could not be created.
        if (p == nullptr) p = new CKivPVisualManager(FALSE);
        // The constructor may have set this already, but it does not do so for an object built as
        // temporary, so it is set here in any case.
        m_pCurrent = p;
        p->autoDelete = TRUE;
        // Called on the finished object, so that a derived theme's own version runs; from inside
        // the base constructor it would not.
        p->OnUpdateSystemColors();
    }
    return m_pCurrent;
}

// Null goes back to the default look. A class that does not derive from this one is ignored and
// the current theme stays. Otherwise the old object is let go, and painting creates the new one
// through GetInstance.
void CKivPVisualManager::SelectVisualTheme(CRuntimeClass* pThemeClass) {
    if (pThemeClass != nullptr && !pThemeClass->IsDerivedFrom(RUNTIME_CLASS(CKivPVisualManager))) return;
    m_pSelectedClass = pThemeClass;
    if (m_pCurrent != nullptr) {
        // The pointer is cleared before the delete, so code that runs during destruction does not
        // find a half-destroyed theme there.
        CKivPVisualManager* p = m_pCurrent;
        m_pCurrent = nullptr;
        // A theme the application made itself stays the application's.
        if (p->autoDelete) delete p;
    }
    // Must come before the redraw, which paints with these colours at once.
    KivGlobalData().RefreshSystemColours();
    RedrawAll();
}

// Deletes only an object that GetInstance made. The selected class is kept, so a later GetInstance
// call builds the same theme again.
void CKivPVisualManager::DestroyOwnedInstance() {
    if (m_pCurrent != nullptr && m_pCurrent->autoDelete) {
        CKivPVisualManager* p = m_pCurrent;
        m_pCurrent = nullptr;
        delete p;
    }
}

void CKivPVisualManager::SetLook2000(BOOL bLook2000) {
    // Set before the repaint, because RDW_UPDATENOW makes the windows paint before the call
    // returns.
    look2000 = bLook2000;
    // There may be no main window yet, or no longer. This extra pass has RDW_FRAME, which
    // RedrawAll leaves out, so that the non-client parts are repainted as well.
    if (CWnd* pMain = AfxGetMainWnd(); pMain != nullptr && ::IsWindow(pMain->GetSafeHwnd()))
        ::RedrawWindow(pMain->GetSafeHwnd(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASENOW | RDW_ALLCHILDREN | RDW_FRAME);
    RedrawAll();
}

// Repaints the main window with its children and then each registered tool bar, all before it
// returns. It must therefore not be called while the theme is in a half-changed state.
void CKivPVisualManager::RedrawAll() {
    const UINT flags = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN;
    if (CWnd* pMain = AfxGetMainWnd(); pMain != nullptr && ::IsWindow(pMain->GetSafeHwnd()))
        ::RedrawWindow(pMain->GetSafeHwnd(), nullptr, nullptr, flags);
    // Bars that are not children of the main window are out of reach of RDW_ALLCHILDREN, so they
    // are visited through the list.
    CObList& bars = CKivPToolBar::GetAllToolbars();
    for (POSITION pos = bars.GetHeadPosition(); pos != nullptr;) {
        // GetNext moves pos on before the bar is painted, so the loop does not go back to the
        // entry it has just handled.
        auto* pBar = static_cast<CKivPToolBar*>(bars.GetNext(pos));
        if (pBar != nullptr && ::IsWindow(pBar->GetSafeHwnd()))
            ::RedrawWindow(pBar->GetSafeHwnd(), nullptr, nullptr, flags);
    }
}

// Two rings make the raised edge, two pixels thick: light against dark shadow outside, highlight
// against shadow within.
void CKivPVisualManager::OnDrawMenuBorder(CDC* pDC, CWnd*, CRect rect) {
    Frame(pDC, rect, KivGlobalData().buttonLightColor, KivGlobalData().buttonDarkShadowColor);
    Shrink(rect);
    Frame(pDC, rect, KivGlobalData().buttonHighlightColor, KivGlobalData().buttonShadowColor);
}

// The excluded rectangle is ignored here, so the shadow also falls on the button the menu drops
// from.
void CKivPVisualManager::OnDrawMenuShadow(CDC* pDC, const CRect& rectClient, const CRect&, int nDepth,
                                          int nMinBrightness, int nMaxBrightness, CBitmap* pBmpSaveBottom,
                                          CBitmap* pBmpSaveRight) {
    CKivPDrawHelper dm(pDC);
    dm.DrawShadow(rectClient, nDepth, nMinBrightness, nMaxBrightness, pBmpSaveBottom, pBmpSaveRight);
}

void CKivPVisualManager::OnDrawBarGripper(CDC* pDC, CRect rectGripper, BOOL bHorz, CWnd*) {
    const COLORREF clrHighlight = KivGlobalData().barHighlightColor, clrShadow = KivGlobalData().barShadowColor;
    // The 2000 look has one ridge, the older look two, each three pixels thick.
    const int nLines = look2000 ? 1 : 2;
    const int nDeflate = look2000 ? 3 : 2;
    const int nFirst = look2000 ? 1 : 2;  // offset of the first line before the centre
    const int nLineWidth = 3, nStep = 4;
    if (bHorz) {
        // A horizontal bar's gripper: vertical lines, side by side.
        rectGripper.DeflateRect(0, nDeflate);
        // With the centre at 5, the older look starts at 3 and gives ridges over 3 to 5 and 7 to
        // 9, with a one-pixel gap. The 2000 look starts at 4 and covers 4 to 6.
        int x = rectGripper.CenterPoint().x - nFirst;
        for (int i = 0; i < nLines; i++, x += nStep) {
            CRect line(x, rectGripper.top, x + nLineWidth, rectGripper.bottom);
            Frame(pDC, line, clrHighlight, clrShadow);
            // The 3-D frame leaves this corner in the shadow colour. Recolouring it lets the light
            // edge run the full length of the ridge.
            pDC->SetPixelV(line.left, line.bottom - 1, clrHighlight);
        }
    } else {
        rectGripper.DeflateRect(nDeflate, 0);
        int y = rectGripper.CenterPoint().y - nFirst;
        for (int i = 0; i < nLines; i++, y += nStep) {
            CRect line(rectGripper.left, y, rectGripper.right, y + nLineWidth);
            Frame(pDC, line, clrHighlight, clrShadow);
            // The same correction for a level ridge, where the light edge ends at the top right.
            pDC->SetPixelV(line.right - 1, line.top, clrHighlight);
        }
    }
}

void CKivPVisualManager::OnFillBarBackground(CDC* pDC, CWnd* pBar, CRect rectClient, CRect rectClip, BOOL) {
    CRect rect = rectClient;
    // An empty clip rectangle stands for the whole bar.
    if (!rectClip.IsRectEmpty()) rect.IntersectRect(rectClient, rectClip);
    // The caption bar is a dark strip for its light text.
    if (IsKindOfClassName(pBar, "CKivPCaptionBar")) {
        pDC->FillSolidRect(rect, KivGlobalData().barShadowColor);
        return;
    }
    pDC->FillRect(rect, &KivGlobalData().barFaceBrush);
}

// As rect is a reference, each side drawn also takes its pixel off the caller's rectangle, which
// ends up as the area inside the border.
void CKivPVisualManager::OnDrawBarBorder(CDC* pDC, CWnd*, CRect& rect, DWORD dwBarStyle) {
    // One-pixel raised edge: light on the top and left, shadow on the
    // bottom and right, only where the style asks for a border.
    const COLORREF clrLight = KivGlobalData().barHighlightColor, clrShadow = KivGlobalData().barShadowColor;
    // Since rect shrinks as it goes, a corner belongs to the side drawn first. With top and bottom
    // set, (0, 0, 100, 30) comes back as (0, 1, 100, 29).
    if (dwBarStyle & 0x0200) {  // top
        pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, clrLight);
        rect.top++;
    }
    if (dwBarStyle & 0x0100) {  // left
        pDC->FillSolidRect(rect.left, rect.top, 1, rect.Height(), clrLight);
        rect.left++;
    }
    if (dwBarStyle & 0x0800) {  // bottom
        pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, clrShadow);
        rect.bottom--;
    }
    if (dwBarStyle & 0x0400) {  // right
        pDC->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), clrShadow);
        rect.right--;
    }
}

// Draws an etched line: a frame just two pixels thick has no inside, so only a shadow line and a
// highlight line remain, side by side.
void CKivPVisualManager::OnDrawSeparator(CDC* pDC, CWnd*, CRect rect, BOOL bIsHoriz) {
    CRect line = rect;
    if (bIsHoriz) {
        // bIsHoriz describes the bar, so the line is upright. A rectangle from 0 to 8 has its
        // centre at 4, which puts shadow in column 3 and highlight in column 4.
        line.left = rect.CenterPoint().x - 1;
        line.right = line.left + 2;
    } else {
        line.top = rect.CenterPoint().y - 1;
        line.bottom = line.top + 2;
    }
    Frame(pDC, line, KivGlobalData().barShadowColor, KivGlobalData().barHighlightColor);
}

COLORREF CKivPVisualManager::OnFillBarCaption(CDC* pDC, CWnd*, BOOL bActive, CRect rectCaption) {
    // Only the fill follows bActive; the text colour returned is the same for both states.
    pDC->FillSolidRect(&rectCaption, bActive ? KivGlobalData().activeCaptionColor : KivGlobalData().inactiveCaptionColor);
    return KivGlobalData().captionTextColor;
}

void CKivPVisualManager::OnDrawCaptionButton(CDC* pDC, CKivPCaptionButton* pButton, BOOL bActive, BOOL bHorz,
                                             BOOL bMaximized, BOOL bDisabled, int nImageID) {
    CRect rect = pButton->GetRect();
    const int id = KivPCaptionGlyph(pButton, nImageID, bHorz, bMaximized);
    // A button looks pressed only while it is both pushed and focused. That state moves the glyph
    // and sinks the frame.
    const BOOL bPushedHot = pButton->m_bPushed && pButton->m_bFocused;
    int nState;
    if (bDisabled) {
        nState = CKivPMenuImages::ImageGray;
    } else if (pButton->m_clrForeground != (COLORREF)-1) {
        // A light button colour takes a white glyph, a dark one black: any
        // channel at 128 or below counts as dark.
        COLORREF c = pButton->m_clrForeground;
        bool bLight = GetRValue(c) >= 129 && GetGValue(c) >= 129 && GetBValue(c) >= 129;
        nState = bLight ? CKivPMenuImages::ImageWhite : CKivPMenuImages::ImageBlack;
    } else {
        nState = bActive ? CKivPMenuImages::ImageWhite : CKivPMenuImages::ImageBlack;
    }
    CRect rectGlyph = rect;
    // The glyph goes one pixel right and down with the press, while the frame below stays on the
    // original rectangle.
    if (bPushedHot) rectGlyph.OffsetRect(1, 1);
    CKivPMenuImages::DrawCentred(pDC, id, rectGlyph, nState);
    // A disabled button is just its grey glyph, without a frame.
    if (bDisabled) return;
    if (bPushedHot) {
        Frame(pDC, rect, KivGlobalData().buttonDarkShadowColor, KivGlobalData().buttonLightColor);
        Shrink(rect);
        Frame(pDC, rect, KivGlobalData().buttonDarkShadowColor, KivGlobalData().buttonHighlightColor);
    } else if (!look2000) {
        Frame(pDC, rect, KivGlobalData().buttonLightColor, KivGlobalData().buttonDarkShadowColor);
        Shrink(rect);
        Frame(pDC, rect, KivGlobalData().buttonHighlightColor, KivGlobalData().buttonShadowColor);
    } else if (pButton->m_bPushed || pButton->m_bFocused) {
        Frame(pDC, rect, KivGlobalData().buttonHighlightColor, KivGlobalData().buttonShadowColor);
    }
}

// Leaves the drawing to the system's own caption buttons. Commands other than close, restore and
// minimise draw nothing, and the highlight flag has no effect.
void CKivPVisualManager::OnDrawMenuSystemButton(CDC* pDC, CRect rect, UINT uiSystemCommand, UINT nStyle, BOOL) {
    UINT uiState;
    switch (uiSystemCommand) {
    case SC_CLOSE: uiState = DFCS_CAPTIONCLOSE; break;
    case SC_RESTORE: uiState = DFCS_CAPTIONRESTORE; break;
    case SC_MINIMIZE: uiState = DFCS_CAPTIONMIN; break;
    default: return;
    }
    if (nStyle & TBBS_PRESSED) uiState |= DFCS_PUSHED;
    if (nStyle & TBBS_DISABLED) uiState |= DFCS_INACTIVE;
    ::DrawFrameControl(pDC->GetSafeHdc(), &rect, DFC_CAPTION, uiState);
}

void CKivPVisualManager::OnDrawButtonBorder3D(CDC* pDC, CRect rect, UINT nStyle) {
    // The 3-D border's own style word: 0x100 a separator, 0x200 pressed.
    if (nStyle & 0x100) return;
    if (nStyle & 0x200) Frame(pDC, rect, KivGlobalData().barHighlightColor, KivGlobalData().barShadowColor);
    else Frame(pDC, rect, KivGlobalData().barShadowColor, KivGlobalData().barHighlightColor);
}

void CKivPVisualManager::OnDrawStatusBarProgress(CDC* pDC, CWnd*, CRect rectProgress, int nProgressTotal,
                                                 int nProgressCurr, COLORREF clrBar, COLORREF clrProgressBarDest,
                                                 COLORREF clrProgressText, BOOL bProgressText) {
    // An empty or negative range shows no progress, and the position is held
    // inside the range, so the bar never divides by zero or overflows.
    int nPos = 0, nPercent = 0;
    if (nProgressTotal > 0) {
        // Keeps the position between 0 and the total: with a total of 50, a position of -5 becomes
        // 0 and one of 80 becomes 50.
        nPos = nProgressCurr < 0 ? 0 : (nProgressCurr > nProgressTotal ? nProgressTotal : nProgressCurr);
        // The product is formed in 64 bits, as a position above about 21 million times 100 no
        // longer fits an int. A position of 30 out of 120 gives 25 percent.
        nPercent = static_cast<int>(static_cast<long long>(nPos) * 100 / nProgressTotal);
    }
    CRect rectDone = rectProgress;
    // The same share applied to the width: 30 out of 120 on a bar 200 wide fills 50 pixels.
    // Without a valid total the width is 0 and nothing is filled.
    rectDone.right = rectProgress.left +
                     (nProgressTotal > 0 ? static_cast<int>(static_cast<long long>(rectProgress.Width()) * nPos /
                                                            nProgressTotal)
                                         : 0);
    if (!rectDone.IsRectEmpty()) {
        // An end colour of -1 means that no gradient is wanted and the bar gets a single colour.
        if (clrProgressBarDest != (COLORREF)-1) {
            CKivPDrawHelper dm(pDC);
            dm.FillGradient(rectDone, clrBar, clrProgressBarDest, FALSE);
        } else {
            pDC->FillSolidRect(&rectDone, clrBar);
        }
    }
    if (!bProgressText) return;
    char text[16];
    // The percentage lies between 0 and 100, so the text has at most four characters and fits the
    // buffer.
    std::snprintf(text, sizeof text, "%d%%", nPercent);
    const UINT fmt = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    HDC hDC = pDC->GetSafeHdc();
    int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    // The text is drawn twice in the same place: first whole in the normal colour, then once more
    // clipped to the filled part in the contrasting colour. A digit crossed by the bar's edge thus
    // changes colour at that edge.
    COLORREF clrOld = ::SetTextColor(hDC, KivGlobalData().buttonTextColor);
    ::DrawTextA(hDC, text, -1, &rectProgress, fmt);
    // Saving the DC is what allows the clip region to be undone afterwards. RestoreDC also brings
    // back the first text colour, and the caller's own colour and mode are then restored
    // separately.
    int nSaved = ::SaveDC(hDC);
    ::IntersectClipRect(hDC, rectDone.left, rectDone.top, rectDone.right, rectDone.bottom);
    ::SetTextColor(hDC, clrProgressText == (COLORREF)-1 ? KivGlobalData().highlightTextColor : clrProgressText);
    ::DrawTextA(hDC, text, -1, &rectProgress, fmt);
    ::RestoreDC(hDC, nSaved);
    ::SetTextColor(hDC, clrOld);
    ::SetBkMode(hDC, nOldMode);
}

// Text starts at the pane's top left corner and is cut at its edges. lpszText must not be null,
// because its length is taken at once, and it is passed on as plain char text, so this compiles
// only where TCHAR is char.
void CKivPVisualManager::OnDrawStatusBarPaneText(CDC* pDC, CWnd*, CRect rectPane, LPCTSTR lpszText) {
    ::ExtTextOutA(pDC->GetSafeHdc(), rectPane.left, rectPane.top, ETO_CLIPPED, &rectPane, lpszText,
                  static_cast<UINT>(strlen(lpszText)), nullptr);
}

void CKivPVisualManager::OnDrawComboDropButton(CDC* pDC, CRect rect, BOOL bDisabled, BOOL bIsDropped,
                                               BOOL bIsHighlighted, CWnd*) {
    Fill(pDC, rect, KivGlobalData().buttonFaceBrush);
    Frame(pDC, rect, KivGlobalData().buttonHighlightColor, KivGlobalData().buttonHighlightColor);
    if (bIsDropped) {
        // While the list is open, rect itself moves by one pixel, so the arrow drawn at the end
        // moves with the frame.
        rect.OffsetRect(1, 1);
        Frame(pDC, rect, KivGlobalData().buttonShadowColor, KivGlobalData().buttonHighlightColor);
        Frame(pDC, rect, KivGlobalData().buttonHighlightColor, KivGlobalData().buttonShadowColor);
    }
    CKivPMenuImages::DrawCentred(pDC, CKivPMenuImages::IdArowDown, rect,
                                 bDisabled ? CKivPMenuImages::ImageGray : CKivPMenuImages::ImageBlack);
}

void CKivPVisualManager::OnDrawComboBorder(CDC* pDC, CRect rect, BOOL, BOOL bIsDropped, BOOL bIsHighlighted,
                                           CWnd*) {
    // The border is a sign of activity: an idle combo box is left without one.
    if (!bIsDropped && !bIsHighlighted) return;
    // Flat buttons get one dark line a pixel inside the edge; otherwise a sunken frame lies on the
    // edge itself.
    if (flatButtons) {
        Shrink(rect);
        Frame(pDC, rect, KivGlobalData().buttonDarkShadowColor, KivGlobalData().buttonDarkShadowColor);
    } else {
        Frame(pDC, rect, KivGlobalData().buttonShadowColor, KivGlobalData().buttonHighlightColor);
    }
}

// An edit box has no list to drop, so it passes FALSE for that and shows its border only while
// highlighted.
void CKivPVisualManager::OnDrawEditBorder(CDC* pDC, CRect rect, BOOL bDisabled, BOOL bIsHighlighted,
                                          CKivPToolbarEditBoxButton*) {
    OnDrawComboBorder(pDC, rect, bDisabled, FALSE, bIsHighlighted, nullptr);
}

void CKivPVisualManager::OnDrawStatusBarPaneBorder(CDC* pDC, CWnd*, CRect rectPane, UINT, UINT nStyle) {
    if (nStyle & 0x100) return;  // SBPS_NOBORDERS
    // Popped-out panes look raised. The default in the other branch is the same frame with its
    // colours swapped, which looks sunken.
    if (nStyle & 0x200) Frame(pDC, rectPane, KivGlobalData().buttonHighlightColor, KivGlobalData().buttonShadowColor);  // SBPS_POPOUT
    else Frame(pDC, rectPane, KivGlobalData().buttonShadowColor, KivGlobalData().buttonHighlightColor);
}

void CKivPVisualManager::OnDrawStatusBarSizeBox(CDC* pDC, CWnd*, CRect rectSizeBox) {
    ::DrawFrameControl(pDC->GetSafeHdc(), &rectSizeBox, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}

void CKivPVisualManager::OnDrawMenuTearOffStrip(CDC* pDC, CRect rect, BOOL bActive) {
    Fill(pDC, rect, KivGlobalData().barFaceBrush);
    // Leaves a margin of bar face, two pixels at the sides and one above and below, around the
    // coloured strip.
    rect.DeflateRect(2, 1);
    pDC->FillSolidRect(&rect, bActive ? KivGlobalData().activeCaptionColor : KivGlobalData().inactiveCaptionColor);
}

void CKivPVisualManager::OnHighlightMenuItem(CDC* pDC, CObject* pButton, CRect rect, COLORREF& clrText) {
    Fill(pDC, rect, KivGlobalData().highlightBrush);
    // The cast gives null for a null pointer or another kind of object, and such an item is then
    // treated as enabled.
    auto* pItem = dynamic_cast<CKivPToolbarButton*>(pButton);
    clrText = pItem != nullptr && (pItem->m_nStyle & TBBS_DISABLED_BIT) ? KivGlobalData().buttonFaceColor
                                                                        : KivGlobalData().highlightTextColor;
}

void CKivPVisualManager::OnHighlightRarelyUsedMenuItems(CDC* pDC, CRect rectRarelyUsed) {
    CKivPDrawHelper dm(pDC);
    // The tint goes on before the frame, which would otherwise be tinted along with the rows.
    dm.HighlightRect(rectRarelyUsed);
    Frame(pDC, rectRarelyUsed, KivGlobalData().buttonShadowColor, KivGlobalData().buttonHighlightColor);
}

// Belongs with the shadow-coloured strip that OnFillBarBackground paints for the caption bar; the
// two should be changed together to keep the text readable.
COLORREF CKivPVisualManager::GetCaptionBarTextColor(CWnd*) { return KivGlobalData().windowColor; }

void CKivPVisualManager::OnFillCaptionBarButton(CDC* pDC, CRect rect, COLORREF clrFace, BOOL bFlat) {
    // A face colour of -1 means that the button has none of its own and takes the bar face.
    if (clrFace == (COLORREF)-1) Fill(pDC, rect, KivGlobalData().barFaceBrush);
    else pDC->FillSolidRect(&rect, clrFace);
    if (!bFlat) Frame(pDC, rect, KivGlobalData().buttonHighlightColor, KivGlobalData().buttonShadowColor);
}

// Neither flag changes the fill. The hot and pressed states show only in the frame that
// OnDrawOutlookPageButtonBorder draws.
void CKivPVisualManager::OnFillOutlookPageButton(CDC* pDC, const CRect& rect, BOOL, BOOL, COLORREF& clrText) {
    Fill(pDC, rect, KivGlobalData().barFaceBrush);
    clrText = KivGlobalData().buttonTextColor;
}

// Each ring drawn also shrinks the caller's rectangle, leaving the area for the label. It loses
// three pixels per side when highlighted and pressed, two for just one of these and one for
// neither: (0, 0, 80, 24) becomes (3, 3, 77, 21) in the first case.
void CKivPVisualManager::OnDrawOutlookPageButtonBorder(CDC* pDC, CRect& rectBtn, BOOL bIsHighlighted,
                                                       BOOL bIsPressed) {
    if (bIsHighlighted && bIsPressed) {
        Frame(pDC, rectBtn, KivGlobalData().buttonDarkShadowColor, KivGlobalData().buttonFaceColor);
        Shrink(rectBtn);
        Frame(pDC, rectBtn, KivGlobalData().buttonShadowColor, KivGlobalData().buttonHighlightColor);
        Shrink(rectBtn);
    } else if (bIsHighlighted || bIsPressed) {
        Frame(pDC, rectBtn, KivGlobalData().buttonFaceColor, KivGlobalData().buttonDarkShadowColor);
        Shrink(rectBtn);
    }
    Frame(pDC, rectBtn, KivGlobalData().buttonHighlightColor, KivGlobalData().buttonShadowColor);
    Shrink(rectBtn);
}

void CKivPVisualManager::OnFillPropListBackground(CDC* pDC, CRect rect) {
    Fill(pDC, rect, KivGlobalData().barFaceBrush);
    Frame(pDC, rect, KivGlobalData().buttonHighlightColor, KivGlobalData().buttonShadowColor);
}

void CKivPVisualManager::OnFillTabsButton(CDC* pDC, CRect rect, COLORREF& clrText) {
    pDC->FillSolidRect(&rect, KivGlobalData().buttonShadowColor);
    clrText = KivGlobalData().buttonHighlightColor;
}

// The check mark turns white on a highlighted row, to stand out from the row's fill. The frame is
// a narrow one along the left edge, three pixels wide, and does not go round the mark.
void CKivPVisualManager::OnDrawMenuImageFrame(CDC* pDC, CRect rect, BOOL bHighlighted) {
    CKivPMenuImages::DrawCentred(pDC, CKivPMenuImages::IdCheck, rect,
                                 bHighlighted ? CKivPMenuImages::ImageWhite : CKivPMenuImages::ImageBlack);
    CRect strip(rect.left, rect.top, rect.left + 3, rect.bottom);
    Frame(pDC, strip, KivGlobalData().buttonShadowColor, KivGlobalData().buttonHighlightColor);
}

// The border is three pixels thick, one for each ring, whatever size the caller passes.
void CKivPVisualManager::OnDrawFloatingToolbarBorder(CDC* pDC, CWnd*, CRect rect, CSize) {
    Frame(pDC, rect, KivGlobalData().buttonFaceColor, KivGlobalData().buttonDarkShadowColor);
    Shrink(rect);
    Frame(pDC, rect, KivGlobalData().buttonHighlightColor, KivGlobalData().buttonShadowColor);
    Shrink(rect);
    Frame(pDC, rect, KivGlobalData().buttonFaceColor, KivGlobalData().buttonFaceColor);
}

// While pressed, rect is moved one pixel right and down for the caller, so that text drawn into it
// afterwards follows the press. The flat flag only chooses between the button and the bar colours.
void CKivPVisualManager::OnDrawHeaderCtrlBorder(CDC* pDC, CRect& rect, BOOL bIsPressed, BOOL bFlat) {
    const COLORREF clrShadow = bFlat ? KivGlobalData().buttonShadowColor : KivGlobalData().barShadowColor;
    if (bIsPressed) {
        Frame(pDC, rect, clrShadow, clrShadow);
        rect.OffsetRect(1, 1);
    } else {
        Frame(pDC, rect, bFlat ? KivGlobalData().buttonHighlightColor : KivGlobalData().barHighlightColor, clrShadow);
    }
}

void CKivPVisualManager::OnFillTasksPaneBackground(CDC* pDC, CRect rectWorkArea) {
    Fill(pDC, rectWorkArea, KivGlobalData().windowBrush);
}

// Draws three sides in one stroke, up the left, along the top and down the right, and leaves the
// bottom open. The pens belong to KivGlobalData, so they are deselected but not deleted.
void CKivPVisualManager::OnDrawTasksGroupCaption(CDC* pDC, int left, int top, int right, int bottom,
                                                 BOOL bSelected, BOOL) {
    HDC hDC = pDC->GetSafeHdc();
    HGDIOBJ hOld = ::SelectObject(hDC, bSelected ? KivGlobalData().highlightPen.m_hObject : KivGlobalData().barFacePen.m_hObject);
    ::MoveToEx(hDC, left, bottom, nullptr);
    ::LineTo(hDC, left, top);
    ::LineTo(hDC, right - 1, top);
    ::LineTo(hDC, right - 1, bottom);
    ::SelectObject(hDC, hOld);
}

void CKivPVisualManager::OnDrawToolbarMenuCheck(CDC* pDC, CRect rect, int, BOOL bHighlighted) {
    Fill(pDC, rect, KivGlobalData().barFaceBrush);
    // The highlight tint has to follow the fill, as it works on the pixels that are already there.
    if (bHighlighted) {
        CKivPDrawHelper dm(pDC);
        dm.HighlightRect(rect);
        Frame(pDC, rect, KivGlobalData().buttonHighlightColor, KivGlobalData().buttonDarkShadowColor);
    }
    CKivPMenuImages::DrawCentred(pDC, CKivPMenuImages::IdCheck, rect);
}

void CKivPVisualManager::OnDrawSlider(CDC* pDC, CRect rect, DWORD dwAlignment, BOOL bAutoHideMode) {
    Fill(pDC, rect, KivGlobalData().barFaceBrush);
    // The edge line is for auto-hide mode; otherwise the slider is plain bar face.
    if (!bAutoHideMode) return;
    // The mask strips the other style bits, without which none of the cases would match. Left and
    // top get a dark line, right and bottom a light one.
    switch (dwAlignment & CBRS_ALIGN_ANY) {
    case CBRS_ALIGN_LEFT: pDC->FillSolidRect(rect.left, rect.top, 1, rect.Height(), KivGlobalData().buttonDarkShadowColor); break;
    case CBRS_ALIGN_TOP: pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, KivGlobalData().buttonDarkShadowColor); break;
    case CBRS_ALIGN_RIGHT: pDC->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), KivGlobalData().buttonHighlightColor); break;
    case CBRS_ALIGN_BOTTOM: pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, KivGlobalData().buttonHighlightColor); break;
    default: break;
    }
}

void CKivPVisualManager::OnDrawExpandingBox(CDC* pDC, CRect rect, BOOL bIsOpened, COLORREF colorBox) {
    Frame(pDC, rect, colorBox, colorBox);
    // Leaves one free pixel between the frame and the sign. A box of 9 by 9 becomes 2 to 7 with
    // its centre at 4, so the level stroke covers pixels 2 to 6. Odd sizes put the sign exactly in
    // the middle.
    rect.DeflateRect(2, 2);
    HDC hDC = pDC->GetSafeHdc();
    HPEN hPen = ::CreatePen(PS_SOLID, 1, KivGlobalData().buttonTextColor);
    HGDIOBJ hOld = ::SelectObject(hDC, hPen);
    CPoint c = rect.CenterPoint();
    ::MoveToEx(hDC, rect.left, c.y, nullptr);
    ::LineTo(hDC, rect.right, c.y);
    // A closed group gets the upright stroke as well, which turns the minus into a plus.
    if (!bIsOpened) {
        ::MoveToEx(hDC, c.x, rect.top, nullptr);
        ::LineTo(hDC, c.x, rect.bottom);
    }
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hPen);
}

// The outer ring gives the sunken edge; the inner one, in bar face, clears a pixel between it and
// the content.
void CKivPVisualManager::OnDrawSunkenFrame(CDC* pDC, CRect rect) {
    Frame(pDC, rect, KivGlobalData().buttonShadowColor, KivGlobalData().buttonHighlightColor);
    Shrink(rect);
    Frame(pDC, rect, KivGlobalData().barFaceColor, KivGlobalData().barFaceColor);
}

// The top and left sides are in the bar face colour, so on a bar only the shadow at the bottom and
// right stands out.
void CKivPVisualManager::OnDrawFlatFrame(CDC* pDC, CRect rect) { Frame(pDC, rect, KivGlobalData().barFaceColor, KivGlobalData().buttonShadowColor); }

void CKivPVisualManager::OnFillFaceArea(CDC* pDC, CRect rect) { pDC->FillSolidRect(&rect, KivGlobalData().barFaceColor); }

// Also fills the rectangle, so it must run before the text is drawn in the colours it returns.
void CKivPVisualManager::GetPropListGroupColors(CDC* pDC, CRect rect, COLORREF& clrGroup, COLORREF& clrGroupText) {
    pDC->FillSolidRect(&rect, KivGlobalData().buttonShadowColor);
    clrGroup = KivGlobalData().buttonHighlightColor;
    clrGroupText = KivGlobalData().buttonLightColor;
}

COLORREF CKivPVisualManager::OnFillInactiveCaption(CDC* pDC, CRect rect) {
    pDC->FillSolidRect(&rect, KivGlobalData().inactiveCaptionColor);
    Frame(pDC, rect, KivGlobalData().inactiveBorderColor, KivGlobalData().inactiveBorderColor);
    return KivGlobalData().inactiveCaptionTextColor;
}

void CKivPVisualManager::OnDrawCheckBox(CDC* pDC, CRect rect, BOOL bFocused, BOOL bGlyph, BOOL bFillWindow) {
    // The focus rectangle takes the outermost pixel and the box starts one further in, so neither
    // covers the other. DrawFocusRect inverts pixels, so a second call on the same place would
    // remove it again.
    if (bFocused) ::DrawFocusRect(pDC->GetSafeHdc(), &rect);
    Shrink(rect);
    pDC->FillSolidRect(&rect, bFillWindow ? KivGlobalData().windowColor : KivGlobalData().barFaceColor);
    Frame(pDC, rect, KivGlobalData().buttonDarkShadowColor, KivGlobalData().buttonHighlightColor);
    Shrink(rect);
    Frame(pDC, rect, KivGlobalData().buttonShadowColor, KivGlobalData().buttonLightColor);
    // The rectangle has been shrunk twice by now, which centres the mark within the box and not
    // within the focus rectangle.
    if (bGlyph) CKivPMenuImages::DrawCentred(pDC, CKivPMenuImages::IdCheck, rect);
}

void CKivPVisualManager::OnDrawControlBorder(CWnd* pWnd) {
    HWND hWnd = pWnd->GetSafeHwnd();
    // A window DC is needed because the border lies in the non-client area, which an ordinary
    // client DC cannot reach.
    HDC hDC = ::GetWindowDC(hWnd);
    CRect rect;
    ::GetWindowRect(hWnd, &rect);
    // A window DC counts from the window's top left corner, while GetWindowRect gives screen
    // positions. The shift keeps the size and moves the origin to 0, 0.
    rect.OffsetRect(-rect.left, -rect.top);
    // FromHandle returns a temporary wrapper that does not own the handle, so the DC still has to
    // be released explicitly below.
    CDC* pDC = CDC::FromHandle(hDC);
    Frame(pDC, rect, KivGlobalData().buttonDarkShadowColor, KivGlobalData().buttonHighlightColor);
    ::ReleaseDC(hWnd, hDC);
}

void CKivPVisualManager::OnFillAutoHideButtonBackground(CDC* pDC, CRect rect, CWnd*) { Fill(pDC, rect, KivGlobalData().barFaceBrush); }

// rectBorderSize is not an area: its four members are the thickness of each side, and a side of
// zero or less is left out.
void CKivPVisualManager::OnDrawAutoHideButtonBorder(CDC* pDC, CRect rectBounds, CRect rectBorderSize) {
    // FillSolidRect works through the DC's background colour and can leave it changed, so the
    // caller's value is kept and put back at the end.
    COLORREF clrOld = pDC->GetBkColor();
    const COLORREF c = KivGlobalData().buttonShadowColor;
    if (rectBorderSize.left > 0) pDC->FillSolidRect(rectBounds.left, rectBounds.top, rectBorderSize.left, rectBounds.Height(), c);
    if (rectBorderSize.top > 0) pDC->FillSolidRect(rectBounds.left, rectBounds.top, rectBounds.Width(), rectBorderSize.top, c);
    if (rectBorderSize.right > 0)
        pDC->FillSolidRect(rectBounds.right - rectBorderSize.right, rectBounds.top, rectBorderSize.right, rectBounds.Height(), c);
    if (rectBorderSize.bottom > 0)
        pDC->FillSolidRect(rectBounds.left, rectBounds.bottom - rectBorderSize.bottom, rectBounds.Width(), rectBorderSize.bottom, c);
    pDC->SetBkColor(clrOld);
}

BOOL CKivPVisualManager::OnDrawCalculatorButton(CDC* pDC, CRect rect, int nState) {
    // Other states get no fill, so whatever lies behind the button shows inside its frame.
    if (nState == 1 || nState == 2) Fill(pDC, rect, KivGlobalData().lightBrush);
    if (nState == 1) Frame(pDC, rect, KivGlobalData().buttonHighlightColor, KivGlobalData().buttonShadowColor);
    else Frame(pDC, rect, KivGlobalData().buttonShadowColor, KivGlobalData().buttonHighlightColor);
    return TRUE;
}

BOOL CKivPVisualManager::OnDrawCalculatorDisplay(CDC* pDC, CRect rect) {
    Fill(pDC, rect, KivGlobalData().windowBrush);
    Frame(pDC, rect, KivGlobalData().buttonShadowColor, KivGlobalData().buttonHighlightColor);
    return TRUE;
}

BOOL CKivPVisualManager::OnDrawBrowseButton(CDC* pDC, CRect rect, int nState) {
    Fill(pDC, rect, KivGlobalData().buttonFaceBrush);
    // One pixel larger at the right and bottom, so the dark line on those sides falls just outside
    // rect: for (0, 0, 20, 18) it runs along x = 20 and y = 18. The top and left lines lie on
    // rect's own edge, and the shrink below steps inside them.
    CRect outer(rect.left, rect.top, rect.right + 1, rect.bottom + 1);
    Frame(pDC, outer, KivGlobalData().buttonDarkShadowColor, KivGlobalData().buttonDarkShadowColor);
    Shrink(rect);
    ::DrawEdge(pDC->GetSafeHdc(), &rect, nState == 1 ? BDR_SUNKENINNER : BDR_RAISEDINNER, BF_RECT);
    return TRUE;
}

void CKivPVisualManager::OnDrawSpinButtons(CDC* pDC, CRect rectSpin, int nState, BOOL bOrientation, CWnd*) {
    // The classic look: two raised halves, sunken while pressed, each with
    // its arrow glyph (grey when disabled). Hot halves look the same here.
    const KivPSpinParts parts = KivPSplitSpin(rectSpin, bOrientation);
    const BOOL bDisabled = (nState & 16) != 0;
    for (int i = 0; i < 2; i++) {
        CRect r = parts.halves[i];
        Fill(pDC, r, KivGlobalData().buttonFaceBrush);
        // Bit 1 belongs to the first half and bit 2 to the second, so a state of 3 shows both
        // pressed.
        const BOOL bPressed = (nState & (i == 0 ? 1 : 2)) != 0;
        if (bPressed) {
            Frame(pDC, r, KivGlobalData().buttonShadowColor, KivGlobalData().buttonHighlightColor);
            // Only the glyph drawn below is affected by this shift; the half's fill and frame are
            // already in place.
            r.OffsetRect(1, 1);
        } else {
            Frame(pDC, r, KivGlobalData().buttonHighlightColor, KivGlobalData().buttonDarkShadowColor);
            // The inner ring works on a copy, because r is still needed at full size to centre the
            // glyph.
            CRect inner = r;
            Shrink(inner);
            Frame(pDC, inner, KivGlobalData().buttonLightColor, KivGlobalData().buttonShadowColor);
        }
        CKivPMenuImages::DrawCentred(pDC, parts.glyphs[i], r,
                                     bDisabled ? CKivPMenuImages::ImageGray : CKivPMenuImages::ImageBlack);
    }
}

// The border call may move rect for a pressed item, and as it is a reference here too, the
// caller's text moves along.
void CKivPVisualManager::OnDrawHeaderCtrlItem(CDC* pDC, CWnd*, CRect& rect, BOOL bIsPressed, BOOL) {
    Fill(pDC, rect, KivGlobalData().buttonFaceBrush);
    OnDrawHeaderCtrlBorder(pDC, rect, bIsPressed, FALSE);
}

void CKivPVisualManager::OnFillHeaderCtrlBackground(CDC* pDC, CWnd*, CRect rect) {
    Fill(pDC, rect, KivGlobalData().buttonFaceBrush);
}

void CKivPVisualManager::OnDrawHeaderCtrlSortArrow(CDC* pDC, CWnd*, CRect rect, BOOL bIsUp) {
    // A solid triangle in the shadow colour, point up for ascending order,
    // as wide as the arrow rectangle and half as high, centred in it.
    const int cx = rect.Width() & ~1;
    // Half the width plus one gives sides that rise one row per column. A rectangle of 9 by 9 has
    // cx = 8, cy = 5, x0 = 0 and y0 = 2, so the arrow pointing up has its tip at (4, 2) and its
    // base from (0, 6) to (8, 6). Rounding cx down to an even number puts the tip on a whole
    // pixel.
    const int cy = cx / 2 + 1;
    const int x0 = rect.left + (rect.Width() - cx) / 2;
    const int y0 = rect.top + (rect.Height() - cy) / 2;
    POINT pts[3];
    if (bIsUp) {
        pts[0] = {x0 + cx / 2, y0};
        pts[1] = {x0, y0 + cy - 1};
        pts[2] = {x0 + cx, y0 + cy - 1};
    } else {
        pts[0] = {x0, y0};
        pts[1] = {x0 + cx, y0};
        pts[2] = {x0 + cx / 2, y0 + cy - 1};
    }
    HDC hDC = pDC->GetSafeHdc();
    // Polygon fills with the brush and outlines with the pen, so both are made in the same colour
    // to give one solid shape.
    HBRUSH hBrush = ::CreateSolidBrush(KivGlobalData().buttonShadowColor);
    HPEN hPen = ::CreatePen(PS_SOLID, 1, KivGlobalData().buttonShadowColor);
    HGDIOBJ hOldBrush = ::SelectObject(hDC, hBrush);
    HGDIOBJ hOldPen = ::SelectObject(hDC, hPen);
    ::Polygon(hDC, pts, 3);
    ::SelectObject(hDC, hOldBrush);
    ::SelectObject(hDC, hOldPen);
    ::DeleteObject(hBrush);
    ::DeleteObject(hPen);
}

// Allows three pixels above and below the glyph that OnDrawShowAllMenuItems centres in the row: a
// glyph 9 high makes the row 15.
int CKivPVisualManager::GetShowAllMenuItemsHeight(CDC*, const CSize&) { return CKivPMenuImages::Size().cy + 6; }

void CKivPVisualManager::OnDrawShowAllMenuItems(CDC* pDC, CRect rect, int) {
    CKivPMenuImages::DrawCentred(pDC, CKivPMenuImages::IdMoreButtons, rect);
}

void CKivPVisualManager::OnFillButtonInterior(CDC* pDC, CObject* pObject, CRect rect, int nState) {
    // The classic buttons lie on the bar's own background: only the show-all
    // item while pressed and a checked button (the light dither) are filled.
    if (KivPIsKindOfName(pObject, "CKivPShowAllButton")) {
        // The helper is a temporary that lives for this one statement. In other states the item
        // keeps the menu's background.
        if (nState == 1) CKivPDrawHelper(pDC).HighlightRect(rect);
        return;
    }
    auto* pButton = DYNAMIC_DOWNCAST(CKivPToolbarButton, pObject);
    // Outlook buttons are passed over as well, whatever their state.
    if (pButton == nullptr || KivPIsKindOfName(pObject, "CKivPOutlookButton")) return;
    // A button that is checked and pressed at once gets no dither, and in customise mode none is
    // drawn at all.
    if (CKivPToolBar::IsCustomizeMode() || (pButton->m_nStyle & TBBS_PRESSED_BIT) ||
        !(pButton->m_nStyle & (TBBS_CHECKED_BIT | TBBS_INDETERMINATE_BIT)))
        return;
    // Inside the button's one-pixel frame.
    rect.DeflateRect(1, 1);
    ::FillRect(pDC->GetSafeHdc(), &rect, (HBRUSH)KivGlobalData().lightBrush.GetSafeHandle());
}

void CKivPVisualManager::OnDrawButtonBorder(CDC* pDC, CObject*, CRect rect, int nState) {
    // State 1 is drawn sunken and state 2 raised. Any other value leaves the button without a
    // border, which is how an idle one looks.
    if (nState == 1)
        Frame(pDC, rect, KivGlobalData().barShadowColor, KivGlobalData().barHighlightColor);
    else if (nState == 2)
        Frame(pDC, rect, KivGlobalData().barHighlightColor, KivGlobalData().barShadowColor);
}

// The disabled state is tested before the rest, so a hot disabled button keeps its dimmed text. An
// object that is not a tool-bar button passes that test and gets its colour from the later rules.
COLORREF CKivPVisualManager::GetToolbarButtonTextColor(CObject* pObject, int nState) {
    const CKivPSystemData& g = KivGlobalData();
    auto* pButton = DYNAMIC_DOWNCAST(CKivPToolbarButton, pObject);
    const BOOL bOutlook = KivPIsKindOfName(pObject, "CKivPOutlookButton");
    // The outlook pane is dark: its labels are light.
    if (pButton != nullptr && (pButton->m_nStyle & TBBS_DISABLED_BIT)) return bOutlook ? g.barFaceColor : g.grayTextColor;
    if (bOutlook) return g.windowColor;
    // A hot button's label takes the tool bars' own text colour when one
    // was chosen.
    if (nState == 2) return CKivPToolBar::GetTextColor();
    return g.barTextColor;
}

// With flat buttons on, the button itself says whether its border shows. Objects that are not
// tool-bar buttons cannot be asked and are handed on to OnDrawButtonBorder regardless.
void CKivPVisualManager::OnDrawButtonBorderFlat(CDC* pDC, CObject* pButton, CRect rect, int nState) {
    if (flatButtons) {
        auto* p = DYNAMIC_DOWNCAST(CKivPToolbarButton, pButton);
        if (p != nullptr && !p->IsBorderDrawn()) return;
    }
    OnDrawButtonBorder(pDC, pButton, rect, nState);
}

// Returns the text colour that suits the background it has just painted, so the caller draws the
// label after this call.
COLORREF CKivPVisualManager::OnDrawCommandsListItem(CDC* pDC, CObject*, CRect rect, BOOL bSelected) {
    const CKivPSystemData& g = KivGlobalData();
    if (!bSelected) {
        pDC->FillSolidRect(&rect, g.barFaceColor);
        return g.barTextColor;
    }
    pDC->FillSolidRect(&rect, g.highlightColor);
    Shrink(rect);
    // A dotted frame one pixel in, as a focused list entry has.
    static const WORD kDots[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    // The wrappers delete their GDI objects when the function ends. By then the old brush is back
    // in the DC, which matters because a brush that is still selected should not be deleted.
    CBitmap bmp;
    CBrush brush;
    // If the bitmap or the brush cannot be made, only the dotted frame is missing; the fill and
    // the returned colour still hold.
    if (bmp.CreateBitmap(8, 8, 1, 1, kDots) && brush.CreatePatternBrush(&bmp)) {
        HDC hDC = pDC->GetSafeHdc();
        const COLORREF clrOldText = ::SetTextColor(hDC, g.highlightTextColor);
        // The pattern's set bits take this colour and vanish into the fill, which leaves the clear
        // bits as dots in the text colour.
        const COLORREF clrOldBk = ::SetBkColor(hDC, g.highlightColor);
        HGDIOBJ hOld = ::SelectObject(hDC, brush);
        ::PatBlt(hDC, rect.left, rect.top, rect.Width(), 1, PATCOPY);
        ::PatBlt(hDC, rect.left, rect.bottom - 1, rect.Width(), 1, PATCOPY);
        ::PatBlt(hDC, rect.left, rect.top, 1, rect.Height(), PATCOPY);
        ::PatBlt(hDC, rect.right - 1, rect.top, 1, rect.Height(), PATCOPY);
        ::SelectObject(hDC, hOld);
        ::SetBkColor(hDC, clrOldBk);
        ::SetTextColor(hDC, clrOldText);
    }
    return g.highlightTextColor;
}
