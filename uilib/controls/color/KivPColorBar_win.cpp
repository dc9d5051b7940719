/*
 * Builds a colour bar out of tool-bar buttons, draws them, and carries a choice to whoever opened
 * the bar. The bar's colours, texts and selection are the source: Rebuild turns them into buttons,
 * AdjustLocations places these through the layout functions, and a click or Return runs
 * OnSendCommand, which ends in DeliverColor. Buttons exist only while there is a window, so state
 * set earlier takes effect in OnCreate. The pop-up wraps one such bar, sizes itself around it and
 * can tear off a copy. Delivering a colour may destroy the bar, so callers must not touch it
 * afterwards.
 */
#include "KivPColorBar.h"

#include <commdlg.h>

#include <algorithm>

#include "KivPColorDialog.h"
#include "KivPColorMenuButton.h"
#include "KivPPopupPlacement.h"
#include "KivPPopupTearOff.h"
#include "KivPPropList.h"
#include "KivPSystemData.h"
#include "KivPToolBar.h"

// The button and the bar can be recreated from an archive by class, which is why both need a
// default constructor; the pop-up has run-time type information only.
IMPLEMENT_SERIAL(CColorButton, CKivPToolbarButton, 1)
IMPLEMENT_SERIAL(CKivPColorBar, CKivPPopupMenuBar, 1)
IMPLEMENT_DYNAMIC(CColorPopup, CKivPPopupMenu)

namespace {

// Child window id of the bar inside the pop-up. A torn-off copy gets the id handed to TearOff
// instead.
const UINT kColorBarId = 0xE802;

// Selects a palette into a DC for the life of the object (nothing without one).
class CPaletteScope {
public:
    // The DC is borrowed and must outlive this object. Without a palette handle nothing is
    // selected, and the destructor then has nothing to undo.
    CPaletteScope(CDC* pDC, CPalette* pPalette) : m_pDC(pDC) {
        if (pPalette != nullptr && pPalette->GetSafeHandle() != nullptr) {
            m_pOld = pDC->SelectPalette(pPalette, FALSE);
            pDC->RealizePalette();
            m_bSelected = TRUE;
        }
    }
    ~CPaletteScope() {
        // A palette still selected into a DC cannot be deleted properly, so the former one goes
        // back even when the drawing code returns early.
        if (m_bSelected) m_pDC->SelectPalette(m_pOld, FALSE);
    }

private:
    CDC* m_pDC;
    CPalette* m_pOld = nullptr;
    BOOL m_bSelected = FALSE;
};

// Records the state a command handler gives the bar.
class CColorBarCmdUI : public CCmdUI {
public:
    BOOL m_bEnabled = TRUE;
    // The base version would enable or disable the whole bar window through m_pOther. Here the
    // answer is only recorded, and OnUpdateCmdUI applies it to the colour cells.
    void Enable(BOOL bOn) override {
        m_bEnabled = bOn;
        // Tells DoUpdate that a handler has decided. Otherwise, with bDisableIfNoHndler set, it
        // would call Enable again according to whether a command handler exists.
        m_bEnableChanged = TRUE;
    }
    // These do nothing, since the base versions act on m_pOther: SetText, for one, would change
    // the bar's window title.
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCTSTR) override {}
};

}  // namespace

// ---- Owner control -------------------------------------------------------------------------------

void CKivPColorOwnerButton::SetColor(COLORREF color) {
    // Stored before the window check, so a colour can be set before the control is created.
    m_Color = color;
    if (GetSafeHwnd() == nullptr) return;
    Invalidate();
    // Paints at once, so the new colour is on screen before the parent's handler runs.
    UpdateWindow();
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0), reinterpret_cast<LPARAM>(m_hWnd));
}

// ---- One button ----------------------------------------------------------------------------------

CColorButton::CColorButton(COLORREF color, BOOL bHighlighted) : m_Color(color), m_bHighlight(bHighlighted) {}

// Stores the colour and the role flags. The pointer to the parent bar is not archived; Rebuild
// sets it on the buttons it makes.
void CColorButton::Serialize(CArchive& ar) {
    CKivPToolbarButton::Serialize(ar);
    if (ar.IsStoring()) {
        // The order here is the archive format and must stay the same as in the reading branch.
        ar << static_cast<DWORD>(m_Color) << m_bHighlight << m_bIsAutomatic << m_bIsOther << m_bIsLabel
           << m_bIsDocument << m_bIsCurrentBox;
    } else {
        DWORD dw = 0;
        ar >> dw >> m_bHighlight >> m_bIsAutomatic >> m_bIsOther >> m_bIsLabel >> m_bIsDocument >> m_bIsCurrentBox;
        m_Color = dw;
    }
}

// Draws in layers: first the selection or hot frame in system colours, then, with the bar's
// palette selected, either a colour cell or a text. The unnamed parameters have no influence on
// the result.
void CColorButton::OnDraw(CDC* pDC, const CRect& rect, CKivPButtonImages*, BOOL, BOOL, BOOL bHighlight, BOOL,
                          BOOL) {
    const CKivPSystemData& g = KivGlobalData();
    const BOOL bDisabled = (m_nStyle & TBBS_DISABLED_BIT) != 0;
    // The bar draws its separators itself, in DrawSeparator.
    if (IsSeparator()) return;
    // The current colour is drawn checked, the hot one raised.
    if (!m_bIsLabel) {
        // The selected button keeps its sunken frame when hot and changes only its fill; other
        // buttons get a raised frame when hot, unless they are disabled.
        if (m_bHighlight) {
            CRect r = rect;
            pDC->FillSolidRect(&r, bHighlight ? g.buttonLightColor : g.buttonHighlightColor);
            pDC->Draw3dRect(&r, g.buttonShadowColor, g.buttonHighlightColor);
        } else if (bHighlight && !bDisabled) {
            pDC->Draw3dRect(&rect, g.buttonHighlightColor, g.buttonShadowColor);
        }
    }
    CPalette* pPalette = m_pParentBar != nullptr ? &m_pParentBar->m_Palette : nullptr;
    CPaletteScope scope(pDC, pPalette);
    if (!IsText()) {
        CRect r = rect;
        // Two border widths stay free around the colour, so the frame drawn above remains visible.
        r.DeflateRect(::GetSystemMetrics(SM_CXBORDER) * 2, ::GetSystemMetrics(SM_CYBORDER) * 2);
        // A disabled cell shows two nested outlines and no colour.
        if (bDisabled) {
            pDC->Draw3dRect(&r, g.buttonHighlightColor, g.buttonShadowColor);
            r.DeflateRect(1, 1);
            pDC->Draw3dRect(&r, g.buttonShadowColor, g.buttonHighlightColor);
            return;
        }
        // -1 stands for no colour of its own, so only the frame is left to see.
        if (m_Color == (COLORREF)-1) return;
        // PALETTERGB makes GDI match the colour against the selected palette instead of dithering
        // it; on a true-colour screen it works like a plain RGB value.
        CBrush br(PALETTERGB(GetRValue(m_Color), GetGValue(m_Color), GetBValue(m_Color)));
        pDC->FillRect(&r, &br);
        pDC->Draw3dRect(&r, g.buttonShadowColor, g.buttonShadowColor);
        return;
    }
    CRect rectText = rect;
    rectText.DeflateRect(4, 0);
    // The automatic colour's box is the button's height less 8: in a button 22 high it is 14 wide,
    // and the text area begins 4 pixels after it. TextButtonsWidth reserves the same space, so the
    // two must change together.
    if (m_bIsAutomatic && m_Color != (COLORREF)-1) {
        const int nBox = rect.Height() - 8;
        CRect rectBox(rectText.left, rect.top + 4, rectText.left + nBox, rect.top + 4 + nBox);
        CBrush br(PALETTERGB(GetRValue(m_Color), GetGValue(m_Color), GetBValue(m_Color)));
        pDC->FillRect(&rectBox, &br);
        pDC->Draw3dRect(&rectBox, g.buttonShadowColor, g.buttonShadowColor);
        rectText.left = rectBox.right + 4;
    }
    CFont* pOld = pDC->SelectObject(const_cast<CFont*>(&g.regularFont));
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(bDisabled ? g.grayTextColor : g.buttonTextColor);
    const UINT uiAlign = m_bIsLabel ? DT_LEFT : DT_CENTER;
    // DT_NOPREFIX shows an ampersand in a caption as it is, and text that does not fit ends in an
    // ellipsis.
    pDC->DrawText(m_strText, &rectText, uiAlign | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    pDC->SelectObject(pOld);
}

// ---- The bar -------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CKivPColorBar, CKivPPopupMenuBar)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CKivPColorBar::CKivPColorBar() { m_bIsTearOff = TRUE; }

// The form used inside a pop-up: not a tear-off, with document colours shown whatever the docking
// state. Colours and texts are copied, while pParentBtn is only kept as a pointer and must outlive
// the bar.
CKivPColorBar::CKivPColorBar(const CArray<COLORREF, COLORREF>& colors, COLORREF color, LPCTSTR lpszAutoColor,
                             LPCTSTR lpszOtherColor, LPCTSTR lpszDocColors, CList<COLORREF, COLORREF>& lstDocColors,
                             int nColumns, int nRowsDockHorz, int nColDockVert, COLORREF colorAutomatic,
                             UINT nCommandID, CKivPColorOwnerButton* pParentBtn)
    : m_nNumColumns(nColumns), m_nNumRowsHorz(nRowsDockHorz), m_nNumColumnsVert(nColDockVert),
      m_ColorSelected(color), m_ColorAutomatic(colorAutomatic),
      m_strAutoColor(lpszAutoColor != nullptr ? lpszAutoColor : ""),
      m_strOtherColor(lpszOtherColor != nullptr ? lpszOtherColor : ""),
      m_strDocColors(lpszDocColors != nullptr ? lpszDocColors : ""), m_nCommandID(nCommandID),
      m_bIsTearOff(FALSE), m_bShowDocColorsWhenDocked(TRUE), m_pParentBtn(pParentBtn) {
    m_colors.Copy(colors);
    for (POSITION pos = lstDocColors.GetHeadPosition(); pos != nullptr;) m_lstDocColors.AddTail(lstDocColors.GetNext(pos));
    // The owner control decides between the system's dialog and the library's own.
    if (pParentBtn != nullptr) m_bStdColorDlg = pParentBtn->m_bStdColorDlg;
}

// Makes the data of a torn-off bar under a new command id. The links to an owner control and a
// property list are not taken over, so choices leave as commands. The palette and the cell
// measures are not copied either; OnCreate sets them up for the new window.
CKivPColorBar::CKivPColorBar(CKivPColorBar& src, UINT uiCommandID)
    : m_nNumColumns(src.m_nNumColumns), m_nNumRowsHorz(src.m_nNumRowsHorz),
      m_nNumColumnsVert(src.m_nNumColumnsVert), m_ColorSelected(src.m_ColorSelected),
      m_ColorAutomatic(src.m_ColorAutomatic), m_strAutoColor(src.m_strAutoColor),
      m_strOtherColor(src.m_strOtherColor), m_strDocColors(src.m_strDocColors), m_nCommandID(uiCommandID),
      m_bStdColorDlg(src.m_bStdColorDlg), m_bIsTearOff(TRUE), m_bShowDocColorsWhenDocked(FALSE) {
    m_colors.Copy(src.m_colors);
    for (POSITION pos = src.m_lstDocColors.GetHeadPosition(); pos != nullptr;)
        m_lstDocColors.AddTail(src.m_lstDocColors.GetNext(pos));
}

CKivPColorBar::~CKivPColorBar() = default;

int CKivPColorBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CKivPPopupMenuBar::OnCreate(lpCreateStruct) == -1) return -1;
    const CSize sizeImage = CKivPToolBar::GetMenuImageSize();
    // One pixel more than a menu image: images of 16 by 15 give cells of 17 by 16 and text rows of
    // 24.
    m_metrics.cellWidth = sizeImage.cx + 1;
    m_metrics.cellHeight = sizeImage.cy + 1;
    m_metrics.textHeight = m_metrics.cellHeight * 3 / 2;
    // Only a 256-colour screen needs a palette. Elsewhere the handle stays null and the palette
    // code does nothing.
    if (KivGlobalData().bitsPerPixel == 8 && m_Palette.GetSafeHandle() == nullptr) CreatePalette(m_colors, m_Palette);
    // Earlier calls of Rebuild had no effect for want of a window, so the first set of buttons is
    // made here.
    Rebuild();
    // With the capture, a click outside the pop-up also arrives in WindowProc, which then closes
    // it.
    if (IsOwnerControlPopup()) SetCapture();
    return 0;
}

void CKivPColorBar::OnTearOffRemade() {
    // The window was made before the saved colours were read: the grid is
    // built from them now. The frame that made the bar owns it.
    m_bIsTearOff = TRUE;
    // Were this left on, PostNcDestroy would delete the bar as well as the frame.
    m_bDeleteWithWindow = FALSE;
    if (KivGlobalData().bitsPerPixel == 8 && m_Palette.GetSafeHandle() == nullptr) CreatePalette(m_colors, m_Palette);
    Rebuild();
    AdjustLayout();
}

void CKivPColorBar::RealizeOwnPalette() {
    if (m_Palette.GetSafeHandle() == nullptr) return;
    CClientDC dc(this);
    CPalette* pOld = dc.SelectPalette(&m_Palette, FALSE);
    dc.RealizePalette();
    // Realising has already mapped the colours into the system palette; the bar's palette must not
    // stay selected when the DC is released.
    if (pOld != nullptr) dc.SelectPalette(pOld, FALSE);
}

void CKivPColorBar::OnPaint() {
    // Has to come before the base class paints, because its drawing relies on the colours already
    // being in the system palette.
    RealizeOwnPalette();
    CKivPPopupMenuBar::OnPaint();
}

// For an owner control's pop-up this gives back the mouse, tells the owner that the pop-up is gone
// and returns the focus to it. The base class comes last, so the bar's own window handle can still
// be compared.
void CKivPColorBar::OnDestroy() {
    if (IsOwnerControlPopup()) {
        // Another window may hold the capture by now, since OnSendCommand lets go of it before it
        // opens a dialog; only the bar's own is released.
        if (::GetCapture() == m_hWnd) ::ReleaseCapture();
        CWnd* pOwner = nullptr;
        if (m_pParentBtn != nullptr) {
            // The owner clears its m_pPopup here, so it keeps no pointer to a bar that is going
            // away.
            m_pParentBtn->OnPopupGone();
            pOwner = m_pParentBtn;
        } else if (m_pWndPropList != nullptr) {
            m_pWndPropList->CloseColorPopup();
            pOwner = m_pWndPropList;
        }
        // The owner's window may already be gone when both are destroyed together.
        if (pOwner != nullptr && pOwner->GetSafeHwnd() != nullptr) pOwner->SetFocus();
    }
    CKivPPopupMenuBar::OnDestroy();
}

// Gives null for a button that is not a colour button, which callers have to check.
CColorButton* CKivPColorBar::GetColorButton(int i) const {
    return DYNAMIC_DOWNCAST(CColorButton, static_cast<CObject*>(GetButton(i)));
}

// Replaces the buttons from the bar's data, in the order automatic, palette cells, document part,
// other button, current-colour box. The layout and the keyboard steps both follow this order.
// Without a window it does nothing.
void CKivPColorBar::Rebuild() {
    if (GetSafeHwnd() == nullptr) return;
    RemoveAllButtons();
    BOOL bFound = FALSE;
    auto add = [this](CColorButton* p) {
        p->m_pParentBar = this;
        // A torn-off bar that its command has disabled stays so through a rebuild; the text
        // buttons are left usable.
        if (m_bIsTearOff && !m_bIsEnabled && !p->IsText()) p->m_nStyle |= TBBS_DISABLED_BIT;
        // A negative index means the button was not taken in and still belongs to this code.
        if (InsertButtonPtr(p) < 0) delete p;
    };
    if (!m_strAutoColor.IsEmpty()) {
        // -1 as the selected colour means automatic, so this button is then the highlighted one.
        auto* p = new CColorButton(m_ColorAutomatic, m_ColorSelected == (COLORREF)-1);
        p->m_bIsAutomatic = TRUE;
        p->m_strText = m_strAutoColor;
        add(p);
        bFound = m_ColorSelected == (COLORREF)-1;
    }
    for (int i = 0; i < m_colors.GetSize(); i++) {
        // If the palette holds the selected colour twice, both cells are highlighted.
        const BOOL bCurrent = m_colors[i] == m_ColorSelected;
        add(new CColorButton(m_colors[i], bCurrent));
        bFound = bFound || bCurrent;
    }
    // The document part is made even while it is not to be seen. AdjustLocations hides or shows it
    // by the docking state, with no need to rebuild.
    if (!m_strDocColors.IsEmpty() && !m_lstDocColors.IsEmpty()) {
        InsertSeparator();
        auto* pLabel = new CColorButton;
        pLabel->m_bIsLabel = TRUE;
        pLabel->m_strText = m_strDocColors;
        add(pLabel);
        for (POSITION pos = m_lstDocColors.GetHeadPosition(); pos != nullptr;) {
            const COLORREF c = m_lstDocColors.GetNext(pos);
            // A document cell is highlighted only if neither the automatic button nor a palette
            // cell already shows the selection.
            auto* p = new CColorButton(c, !bFound && c == m_ColorSelected);
            p->m_bIsDocument = TRUE;
            add(p);
        }
    }
    if (!m_strOtherColor.IsEmpty()) {
        InsertSeparator();
        auto* pOther = new CColorButton;
        pOther->m_bIsOther = TRUE;
        pOther->m_strText = m_strOtherColor;
        add(pOther);
        // The highlight flag of the box does double duty: AdjustLocations gives the box a place
        // only when it is set and the colour is not -1.
        auto* pBox = new CColorButton(m_ColorSelected, !bFound);
        pBox->m_bIsCurrentBox = TRUE;
        add(pBox);
    }
    AdjustLocations();
    Invalidate();
}

// Choosing the present colour again costs no rebuild. Before the window exists the colour is just
// stored, and OnCreate uses it.
void CKivPColorBar::SetColor(COLORREF color) {
    if (m_ColorSelected == color) return;
    m_ColorSelected = color;
    Rebuild();
}

// Pop-ups, bars in a dialog and bars without a window count as floating, so their grid comes from
// the requested columns and not from the docking rows.
KivPColorDock CKivPColorBar::DockState() const {
    if (!m_bIsTearOff || GetSafeHwnd() == nullptr || IsFloating()) return KivPColorFloating;
    return IsHorizontal() ? KivPColorDockedHorz : KivPColorDockedVert;
}

// Pop-ups and dialog controls set the flag and show the row wherever they stand; a torn-off bar
// shows it only while floating, to stay small when docked.
BOOL CKivPColorBar::ShowsDocumentColors() const {
    if (m_strDocColors.IsEmpty() || m_lstDocColors.IsEmpty()) return FALSE;
    return m_bShowDocColorsWhenDocked || (GetSafeHwnd() != nullptr && IsFloating());
}

KivPColorGrid CKivPColorBar::Grid() const {
    return KivPColorGridSize(static_cast<int>(m_colors.GetSize()), m_nNumColumns, DockState(), m_nNumRowsHorz,
                             m_nNumColumnsVert);
}

// Depends on the texts, colours, metrics and docking state but not on the window's present size,
// so it can be asked before the window is resized, as FitCellsToRect and the pop-up's RecalcLayout
// do.
CSize CKivPColorBar::CalcSize() {
    KivPColorBarParts parts;
    parts.automatic = !m_strAutoColor.IsEmpty();
    parts.other = !m_strOtherColor.IsEmpty();
    parts.documentShown = ShowsDocumentColors() != FALSE;
    parts.documentColors = static_cast<int>(m_lstDocColors.GetCount());
    parts.textWidth = TextButtonsWidth();
    int cx = 0, cy = 0;
    KivPColorBarSize(Grid(), m_metrics, parts, cx, cy);
    return CSize(cx, cy);
}

// The requested length is ignored: the grid alone sets the size.
CSize CKivPColorBar::CalcLayout(DWORD, int) { return CalcSize(); }

int CKivPColorBar::TextButtonsWidth() const {
    // Measured as the buttons draw: the regular font, 4 pixels of padding
    // each side, the automatic colour's box before its text and the
    // current-colour box after the other button.
    if (m_strAutoColor.IsEmpty() && m_strOtherColor.IsEmpty() && m_strDocColors.IsEmpty()) return 0;
    // A screen DC, so the texts can be measured before the bar has a window.
    HDC hDC = ::GetDC(nullptr);
    if (hDC == nullptr) return 0;
    HGDIOBJ hOld = ::SelectObject(hDC, KivGlobalData().regularFont.GetSafeHandle());
    auto measure = [hDC](const CString& str) {
        SIZE size = {0, 0};
        if (!str.IsEmpty()) ::GetTextExtentPoint32A(hDC, str, str.GetLength(), &size);
        return static_cast<int>(size.cx);
    };
    const int nPadding = 8;
    // The same height the layout gives a text button: 24 less half the margin of 4 makes 22.
    const int nText = m_metrics.textHeight - m_metrics.marginY / 2;
    int cx = 0;
    if (!m_strAutoColor.IsEmpty()) {
        int n = measure(m_strAutoColor) + nPadding;
        // The room for the colour box and its gap, as OnDraw uses it: 22 - 8 + 4 = 18 pixels.
        if (m_ColorAutomatic != (COLORREF)-1) n += nText - 8 + 4;
        cx = std::max(cx, n);
    }
    if (!m_strOtherColor.IsEmpty()) {
        // The box stands beside it only for a colour that no cell shows.
        BOOL bBox = m_ColorSelected != (COLORREF)-1;
        // Stops at the first palette cell that shows the selected colour.
        for (INT_PTR i = 0; bBox && i < m_colors.GetSize(); i++) bBox = m_colors[i] != m_ColorSelected;
        if (bBox && ShowsDocumentColors())
            for (POSITION pos = m_lstDocColors.GetHeadPosition(); bBox && pos != nullptr;)
                bBox = m_lstDocColors.GetNext(pos) != m_ColorSelected;
        cx = std::max(cx, measure(m_strOtherColor) + nPadding + (bBox ? m_metrics.cellWidth : 0));
    }
    // The label counts only while its row is shown, so a docked bar is not widened by a hidden
    // text.
    if (ShowsDocumentColors()) cx = std::max(cx, measure(m_strDocColors) + nPadding);
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(nullptr, hDC);
    return cx;
}

// Turns the buttons into item kinds, has the layout function compute rectangles for them and
// writes these back. Both lists run by button index, so a button must give exactly one item, even
// a hidden one.
void CKivPColorBar::AdjustLocations() {
    if (GetSafeHwnd() == nullptr) return;
    std::vector<KivPColorItemKind> items;
    BOOL bBoxWanted = FALSE;
    for (int i = 0; i < GetCount(); i++) {
        CKivPToolbarButton* pButton = GetButton(i);
        CColorButton* p = GetColorButton(i);
        // An unknown button counts as a separator, which keeps the two lists in step.
        if (pButton->IsSeparator() || p == nullptr) items.push_back(KivPColorItemSeparator);
        else if (p->m_bIsAutomatic) items.push_back(KivPColorItemAutomatic);
        else if (p->m_bIsOther) items.push_back(KivPColorItemOther);
        else if (p->m_bIsLabel) items.push_back(KivPColorItemLabel);
        else if (p->m_bIsCurrentBox) {
            items.push_back(KivPColorItemCurrentBox);
            bBoxWanted = p->m_bHighlight && p->m_Color != (COLORREF)-1;
        } else if (p->m_bIsDocument) items.push_back(KivPColorItemDocumentCell);
        else items.push_back(KivPColorItemCell);
    }
    CRect rectClient;
    GetClientRect(&rectClient);
    // The grid's width decides where cells wrap.
    const KivPColorGrid grid = Grid();
    KivPColorRect client{rectClient.left, rectClient.top, rectClient.right, rectClient.bottom};
    // A bar made wider by its texts keeps its grid's columns, centred; a bar
    // fitted to a rectangle centres itself through its offsets.
    const int cxBar = CalcSize().cx;
    // Cuts the layout back to the bar's own width. A fitted bar is left alone, because its offset
    // already narrows both sides.
    if (client.Width() > cxBar && m_xCenterOffset == 0) client.right = client.left + cxBar;
    // Without an offset the cells wrap after the grid's columns. With one, 0 is passed and they
    // wrap at the right edge that the offset has moved in.
    const std::vector<KivPColorRect> rects =
        KivPColorBarLayout(items, client, m_metrics, ShowsDocumentColors() != FALSE, bBoxWanted, m_xCenterOffset,
                           m_yCenterOffset, m_xCenterOffset == 0 ? grid.columns : 0);
    for (int i = 0; i < GetCount(); i++) {
        CKivPToolbarButton* pButton = GetButton(i);
        const KivPColorRect& r = rects[static_cast<size_t>(i)];
        const CRect rectNew(r.left, r.top, r.right, r.bottom);
        // An empty rectangle is the layout's sign for a hidden item. DrawButton and OnKey go by
        // m_bIsHidden.
        pButton->SetVisible(!r.IsEmpty());
        pButton->m_bIsHidden = r.IsEmpty();
        // Only buttons that moved are repainted, at the old place as well as the new one, so no
        // trace is left behind.
        if (pButton->Rect() != rectNew) {
            const CRect rectOld = pButton->Rect();
            pButton->SetRect(rectNew);
            InvalidateRect(&rectOld);
            InvalidateRect(&rectNew);
        }
    }
}

// Returns TRUE in all cases, also for a hidden button that draws nothing. No images are passed on,
// as a colour button paints itself from its colour or text.
BOOL CKivPColorBar::DrawButton(CDC* pDC, CKivPToolbarButton* pButton, CKivPButtonImages*, BOOL bHighlighted,
                               BOOL) {
    if (pButton->m_bIsHidden) return TRUE;
    if (pButton->IsSeparator()) {
        DrawSeparator(pDC, pButton->Rect(), TRUE);
        return TRUE;
    }
    pButton->OnDraw(pDC, pButton->Rect(), nullptr, TRUE, FALSE, bHighlighted);
    return TRUE;
}

// Two lines of one pixel, dark over light, fill the two-pixel height that the layout gives a
// separator. They run across the bar in any docking state.
void CKivPColorBar::DrawSeparator(CDC* pDC, const CRect& rect, BOOL) {
    if (rect.IsRectEmpty()) return;
    const CKivPSystemData& g = KivGlobalData();
    pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, g.buttonShadowColor);
    pDC->FillSolidRect(rect.left, rect.top + 1, rect.Width(), 1, g.buttonHighlightColor);
}

BOOL CKivPColorBar::OnUserToolTip(CKivPToolbarButton* pButton, CString& strTTText) const {
    auto* p = DYNAMIC_DOWNCAST(CColorButton, static_cast<CObject*>(pButton));
    if (p == nullptr || !m_bShowTooltips) return FALSE;
    if (p->IsText()) {
        // The full text, which helps where the button itself shows it cut off.
        strTTText = p->m_strText;
        return TRUE;
    }
    if (p->m_nStyle & TBBS_DISABLED_BIT) return FALSE;
    if (p->m_Color == (COLORREF)-1) return FALSE;
    // An orange of 255, 128, 0 reads Hex={FF,80,00}.
    strTTText.Format("Hex={%02X,%02X,%02X}", GetRValue(p->m_Color), GetGValue(p->m_Color), GetBValue(p->m_Color));
    return TRUE;
}

void CKivPColorBar::ShowCommandMessageString(UINT) {
    // The cells carry no command of their own: the bar's command speaks for them.
    if (m_nCommandID != 0 && m_nCommandID != (UINT)-1) CKivPPopupMenuBar::ShowCommandMessageString(m_nCommandID);
}

// Asks the command target about the bar's one command and passes the answer to the colour cells.
// Pop-ups and dialog controls are left out, because only a torn-off bar stands for a command by
// itself.
void CKivPColorBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    if (!m_bIsTearOff || m_nCommandID == 0 || m_nCommandID == (UINT)-1 || pTarget == nullptr) return;
    CColorBarCmdUI state;
    state.m_pOther = this;
    state.m_nID = m_nCommandID;
    state.DoUpdate(pTarget, bDisableIfNoHndler);
    const BOOL bEnabled = state.m_bEnabled;
    // This is called over and over for command updates; leaving when nothing changed avoids a
    // repaint each time.
    if (bEnabled == m_bIsEnabled) return;
    // Kept in the bar as well as in the buttons, since Rebuild makes new buttons and needs it
    // again.
    m_bIsEnabled = bEnabled;
    for (int i = 0; i < GetCount(); i++) {
        CColorButton* p = GetColorButton(i);
        if (p == nullptr || p->IsText()) continue;
        if (bEnabled) p->m_nStyle &= ~TBBS_DISABLED_BIT;
        else p->m_nStyle |= TBBS_DISABLED_BIT;
    }
    Invalidate();
}

// Null if the bar is not in a pop-up menu, or if a different kind of button opened that menu.
// OpenColorDialog and DeliverColor choose their route by this answer.
CKivPColorMenuButton* CKivPColorBar::GetParentMenuButton() const {
    CKivPPopupMenu* pPopup = DYNAMIC_DOWNCAST(CKivPPopupMenu, GetParent());
    if (pPopup == nullptr) return nullptr;
    return DYNAMIC_DOWNCAST(CKivPColorMenuButton, static_cast<CObject*>(pPopup->GetParentButton()));
}

// Writes colorRes only after OK, so a caller's value survives a cancel. The palette is used by the
// library's dialog alone.
BOOL KivPRunColorDialog(CWnd* pOwner, BOOL bSystemDialog, COLORREF colorDefault, HPALETTE hPalette,
                        COLORREF& colorRes) {
    if (bSystemDialog) {
        // Static, so the user's custom colours last from one opening to the next while the program
        // runs; they are shared by all callers.
        static COLORREF custom[16] = {};
        CHOOSECOLORA cc = {};
        cc.lStructSize = sizeof(cc);
        cc.hwndOwner = pOwner != nullptr ? pOwner->GetSafeHwnd() : nullptr;
        cc.rgbResult = colorDefault;
        cc.lpCustColors = custom;
        // CC_RGBINIT is what makes the dialog start on the colour in rgbResult.
        cc.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
        // A failure to open the dialog is reported like a cancel.
        if (!::ChooseColorA(&cc)) return FALSE;
        colorRes = cc.rgbResult;
        return TRUE;
    }
    CKivPColorDialog dlg(colorDefault, 0, pOwner, hPalette);
    if (dlg.DoModal() != IDOK) return FALSE;
    colorRes = dlg.GetColor();
    return TRUE;
}

// The menu button that opened the bar goes first with its own dialog; only without one does the
// bar run a dialog over its top-level window.
BOOL CKivPColorBar::OpenColorDialog(COLORREF colorDefault, COLORREF& colorRes) {
    if (CKivPColorMenuButton* pMenuBtn = GetParentMenuButton()) return pMenuBtn->OpenColorDialog(colorDefault, colorRes);
    return KivPRunColorDialog(GetTopLevelParent(), m_bStdColorDlg, colorDefault,
                              static_cast<HPALETTE>(m_Palette.GetSafeHandle()), colorRes);
}

// Works out the colour a button stands for and delivers it. The result is TRUE even where nothing
// is done, as for a label or a disabled cell, so the click counts as handled.
BOOL CKivPColorBar::OnSendCommand(const CKivPToolbarButton* pButtonConst) {
    auto* p = DYNAMIC_DOWNCAST(CColorButton, static_cast<CObject*>(const_cast<CKivPToolbarButton*>(pButtonConst)));
    if (p == nullptr || p->m_bIsLabel || (p->m_nStyle & TBBS_DISABLED_BIT)) return TRUE;
    COLORREF color = p->m_Color;
    if (p->m_bIsOther) {
        // The dialog needs the mouse, which a capturing pop-up would keep from it.
        if (::GetCapture() == m_hWnd) ::ReleaseCapture();
        CWnd* pFrame = GetParent();
        const BOOL bInPopup = !m_bIsTearOff || DYNAMIC_DOWNCAST(CKivPPopupMenu, pFrame) != nullptr;
        CWnd* pHide = bInPopup && pFrame != nullptr ? pFrame : this;
        // Hidden and not closed, because the dialog's result still has to go through this bar.
        pHide->ShowWindow(SW_HIDE);
        COLORREF colorChosen = 0;
        // With automatic selected, the dialog starts on the colour that automatic stands for.
        const COLORREF colorStart = m_ColorSelected == (COLORREF)-1 ? m_ColorAutomatic : m_ColorSelected;
        if (!OpenColorDialog(colorStart, colorChosen)) {
            // A cancel closes the pop-up without delivering anything, while a torn-off bar comes
            // back as it was.
            if (bInPopup && pFrame != nullptr) pFrame->SendMessage(WM_CLOSE);
            else pHide->ShowWindow(SW_SHOWNOACTIVATE);
            return TRUE;
        }
        // A pop-up stays hidden, as DeliverColor is about to close it.
        if (!bInPopup) pHide->ShowWindow(SW_SHOWNOACTIVATE);
        color = colorChosen;
    } else if (p->m_bIsAutomatic) {
        // Listeners get -1 and not the colour painted on the button, so they can tell automatic
        // from the same colour picked in a cell.
        color = (COLORREF)-1;
    }
    DeliverColor(color);  // may destroy this bar: nothing after it
    return TRUE;
}

// Tries the receivers in a fixed order: the colour menu button, the owner control, the property
// list and last the command's owner. The first that applies takes the colour and ends the search.
void CKivPColorBar::DeliverColor(COLORREF color) {
    if (CKivPColorMenuButton* pMenuBtn = GetParentMenuButton()) {
        // The button must have the colour before its command runs, so that the handler finds the
        // new value there.
        pMenuBtn->SetColor(color, TRUE);
        // The pop-up chain closes and the button's command runs.
        ExecuteItem(pMenuBtn->m_nID, nullptr);
        return;
    }
    if (m_pParentBtn != nullptr && !m_bIsTearOff) {
        m_pParentBtn->SetColor(color);
        // The close message is sent, not posted, so the bar may be gone when it returns; only the
        // return may follow.
        if (CWnd* pParent = GetParent()) pParent->SendMessage(WM_CLOSE);
        return;
    }
    if (m_pWndPropList != nullptr && !m_bIsTearOff) {
        m_pWndPropList->UpdateColor(color);
        if (CWnd* pParent = GetParent()) pParent->SendMessage(WM_CLOSE);
        return;
    }
    // A tool bar (or a control in a dialog): the command's buttons take the colour.
    CObList lst;
    // The same command may sit on several tool bars; their colour buttons are all brought to the
    // new colour.
    CKivPToolBar::GetCommandButtons(m_nCommandID, lst);
    for (POSITION pos = lst.GetHeadPosition(); pos != nullptr;)
        if (auto* pBtn = DYNAMIC_DOWNCAST(CKivPColorMenuButton, lst.GetNext(pos))) pBtn->SetColor(color, FALSE);
    CKivPColorMenuButton::m_ColorsByID.SetAt(m_nCommandID, color);
    // Set before the command goes out, so a handler that calls GetColor reads the new colour. This
    // rebuilds the buttons, so the one that was clicked must not be used any more.
    SetColor(color);
    // Has the form of a menu command, with code 0 and no control handle. A bar without an owner
    // tells nobody.
    if (CWnd* pOwner = GetOwner()) pOwner->SendMessage(WM_COMMAND, m_nCommandID);
}

// Moves the highlight or chooses. FALSE means the key is not the bar's and the caller should
// handle it.
BOOL CKivPColorBar::OnKey(UINT nChar) {
    const int nCount = GetCount();
    // Return is used up even when nothing is highlighted.
    if (nChar == VK_RETURN) {
        if (CKivPToolbarButton* p = GetButton(m_iHighlighted)) OnSendCommand(p);
        return TRUE;
    }
    int iStep = 0;
    switch (nChar) {
    case VK_LEFT: iStep = -1; break;
    case VK_RIGHT: case VK_TAB: iStep = 1; break;
    // One row is as many indexes as the grid has columns: with 5 columns, Up goes from button 8 to
    // button 3.
    case VK_UP: iStep = -Grid().columns; break;
    case VK_DOWN: iStep = Grid().columns; break;
    default: return FALSE;
    }
    // Without a highlight the first movement key goes to button 0, whatever its direction.
    int i = m_iHighlighted < 0 ? 0 : m_iHighlighted + iStep;
    if (i < 0) i = 0;
    if (i >= nCount) i = nCount - 1;
    // Skip what cannot be chosen in the walking direction.
    const int iDir = iStep < 0 ? -1 : 1;
    while (i >= 0 && i < nCount && (GetButton(i)->IsSeparator() || GetButton(i)->m_bIsHidden ||
                                    (GetColorButton(i) != nullptr && GetColorButton(i)->m_bIsLabel)))
        i += iDir;
    // If the walk ran past an end without finding a button, the highlight stays where it was.
    if (i >= 0 && i < nCount) SetHighlighted(i);
    return TRUE;
}

// For an owner control's pop-up this takes over closing and keys, as that bar holds the mouse
// capture. Elsewhere only the customize mode changes the normal handling.
LRESULT CKivPColorBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsOwnerControlPopup()) {
        switch (message) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: {
            CRect rect;
            GetClientRect(&rect);
            // With the capture the coordinates may lie outside the window and be negative, so they
            // are read as signed: 0xFFFB is -5, a point left of or above the bar.
            const CPoint pt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            if (!rect.PtInRect(pt)) {
                if (CWnd* pParent = GetParent()) pParent->SendMessage(WM_CLOSE);
                // The pop-up may be destroyed by now, so the message must not go on to the base
                // class.
                return 0;
            }
            break;
        }
        case WM_CONTEXTMENU:
        case WM_SYSKEYDOWN:
            if (CWnd* pParent = GetParent()) pParent->SendMessage(WM_CLOSE);
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE) {
                if (CWnd* pParent = GetParent()) pParent->SendMessage(WM_CLOSE);
                return 0;
            }
            // Keys that OnKey does not use go on to the base class.
            if (OnKey(static_cast<UINT>(wParam))) return 0;
            break;
        default: break;
        }
    }
    // While tool bars are being customized, mouse messages skip the tool-bar code, so a click
    // neither presses nor drags a colour cell.
    if (m_bIsTearOff && CKivPToolBar::IsCustomizeMode() &&
        (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP))
        return CWnd::DefWindowProc(message, wParam, lParam);
    return CKivPPopupMenuBar::WindowProc(message, wParam, lParam);
}

// The grid numbers and colours must be in place before CreateEx, because OnCreate runs inside it
// and builds the buttons from them.
BOOL CKivPColorBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID, CPalette* pPalette, int nColumns,
                           int nRowsDockHorz, int nColDockVert) {
    m_nNumColumns = nColumns;
    m_nNumRowsHorz = nRowsDockHorz;
    m_nNumColumnsVert = nColDockVert;
    // Colours that were set beforehand win over the palette.
    if (m_colors.GetSize() == 0) InitColorsFromPalette(m_colors, pPalette);
    // The one-pixel rectangle is only a start; the size comes later from the layout or from the
    // caller.
    return CKivPToolBar::CreateEx(pParentWnd, TBSTYLE_FLAT, dwStyle, CRect(1, 1, 1, 1), nID);
}

BOOL CKivPColorBar::CreateControl(CWnd* pParentWnd, const CRect& rect, UINT nID, int nColumns, CPalette* pPalette) {
    if (nColumns <= 0) {
        // Without a palette the colours come from the stock default palette, which has 20 entries.
        const int n = pPalette != nullptr ? pPalette->GetEntryCount() : 20;
        // May return -1, and the grid then takes its square-root choice.
        nColumns = KivPColorColumnsForRect(n, rect.Width(), rect.Height(), m_metrics.marginX, m_metrics.marginY);
    }
    // Set before Create, because the docking state and the document row depend on these flags as
    // soon as OnCreate runs.
    m_bIsTearOff = FALSE;
    m_bShowDocColorsWhenDocked = TRUE;
    if (!Create(pParentWnd, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, nID, pPalette, nColumns)) return FALSE;
    // Border and gripper go, so the cells can use the whole rectangle.
    SetBarStyle(GetBarStyle() & ~(CBRS_BORDER_ANY | CBRS_GRIPPER));
    MoveWindow(&rect);
    // Reads the client rectangle, so the window must have its final size first.
    FitCellsToRect(TRUE, TRUE);
    SetOwner(pParentWnd);
    return TRUE;
}

// Finds the cell size by trial: it changes a measure one pixel at a time and asks CalcSize until
// the bar meets the client size. For 25 colours in 5 columns without texts, in 108 by 128 and with
// margins of 4, height gives 24 and width 20. One pixel less makes 23 and 19, and square cells
// take the smaller, 19. The bar is then 103 by 103, with offsets of 2 and 12.
void CKivPColorBar::FitCellsToRect(BOOL bSquare, BOOL bCenter) {
    if (GetSafeHwnd() == nullptr) return;
    CRect rectClient;
    GetClientRect(&rectClient);
    auto fit = [this](int& nCell, int nClient, bool bHeight) {
        auto dim = [this, bHeight]() {
            const CSize s = CalcSize();
            return bHeight ? s.cy : s.cx;
        };
        // Changes the measure through the reference. The text height follows the cell height here,
        // or the next CalcSize would use a stale one.
        auto set = [this, &nCell, bHeight](int v) {
            nCell = v < 1 ? 1 : v;
            if (bHeight) m_metrics.textHeight = m_metrics.cellHeight * 3 / 2;
        };
        if (dim() < nClient) {
            while (dim() < nClient) set(nCell + 1);
            // The last growth step may have gone too far, so it is taken back.
            if (dim() > nClient) set(nCell - 1);
        } else {
            while (dim() > nClient && nCell > 1) set(nCell - 1);
        }
    };
    // Height and width are fitted separately; equal sides are restored below if bSquare asks for
    // them.
    fit(m_metrics.cellHeight, rectClient.Height(), true);
    fit(m_metrics.cellWidth, rectClient.Width(), false);
    m_metrics.cellHeight = m_metrics.cellHeight > 1 ? m_metrics.cellHeight - 1 : 1;
    m_metrics.cellWidth = m_metrics.cellWidth > 1 ? m_metrics.cellWidth - 1 : 1;
    m_metrics.textHeight = m_metrics.cellHeight * 3 / 2;
    if (bSquare) {
        const int n = m_metrics.cellWidth < m_metrics.cellHeight ? m_metrics.cellWidth : m_metrics.cellHeight;
        m_metrics.cellWidth = m_metrics.cellHeight = n;
        // The text height has to be worked out again, since the square step may have lowered the
        // cell height.
        m_metrics.textHeight = n * 3 / 2;
    }
    // Cleared first, so offsets from an earlier fit do not survive a call without centring.
    m_xCenterOffset = m_yCenterOffset = 0;
    if (bCenter) {
        const CSize s = CalcSize();
        m_xCenterOffset = (rectClient.Width() - s.cx) / 2;
        m_yCenterOffset = (rectClient.Height() - s.cy) / 2;
        // A bar larger than its rectangle begins at the margin and is not pushed out to the left
        // or top.
        if (m_xCenterOffset < 0) m_xCenterOffset = 0;
        if (m_yCenterOffset < 0) m_yCenterOffset = 0;
    }
    AdjustLocations();
    Invalidate();
}

// Does nothing unless the screen has 256 colours. An existing palette is replaced, so it must not
// be selected into a DC at that time.
void CKivPColorBar::CreatePalette(const CArray<COLORREF, COLORREF>& arColors, CPalette& palette) {
    if (KivGlobalData().bitsPerPixel != 8) return;
    if (palette.GetSafeHandle() != nullptr) palette.DeleteObject();
    // At most 100 entries are used; the remaining colours are drawn with the nearest match.
    const int n = arColors.GetSize() < 100 ? static_cast<int>(arColors.GetSize()) : 100;
    // LOGPALETTE has a variable length with one entry built in, so the buffer is sized in bytes,
    // for at least one entry even if there are no colours.
    std::vector<BYTE> buffer(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * static_cast<size_t>(n > 0 ? n : 1));
    auto* pLog = reinterpret_cast<LOGPALETTE*>(buffer.data());
    pLog->palVersion = 0x300;
    pLog->palNumEntries = static_cast<WORD>(n);
    for (int i = 0; i < n; i++) {
        pLog->palPalEntry[i].peRed = GetRValue(arColors[i]);
        pLog->palPalEntry[i].peGreen = GetGValue(arColors[i]);
        pLog->palPalEntry[i].peBlue = GetBValue(arColors[i]);
        pLog->palPalEntry[i].peFlags = 0;
    }
    palette.CreatePalette(pLog);
}

// Replaces the list by the palette's entries and returns their number. The list is emptied first,
// so after a failure it is empty and the result is 0.
int CKivPColorBar::InitColorsFromPalette(CArray<COLORREF, COLORREF>& colors, CPalette* pPalette) {
    colors.RemoveAll();
    HPALETTE hPal = pPalette != nullptr ? static_cast<HPALETTE>(pPalette->GetSafeHandle())
                                        : static_cast<HPALETTE>(::GetStockObject(DEFAULT_PALETTE));
    if (hPal == nullptr) return 0;
    // For a palette, GetObject returns just the number of entries, as a WORD.
    WORD nEntries = 0;
    ::GetObjectA(hPal, sizeof(nEntries), &nEntries);
    if (nEntries == 0) return 0;
    std::vector<PALETTEENTRY> entries(nEntries);
    ::GetPaletteEntries(hPal, 0, nEntries, entries.data());
    for (const PALETTEENTRY& e : entries) colors.Add(RGB(e.peRed, e.peGreen, e.peBlue));
    return static_cast<int>(colors.GetSize());
}

// Saves the grid, texts, command and colours, in the same order for writing and reading. The
// selected colour and the document colours are not saved. Reading makes no buttons; for a bar
// whose window already exists, OnTearOffRemade does that afterwards.
void CKivPColorBar::Serialize(CArchive& ar) {
    CKivPToolBar::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_nNumColumns << m_nNumRowsHorz << m_nNumColumnsVert << static_cast<DWORD>(m_ColorAutomatic)
           << m_strAutoColor << m_strOtherColor << m_strDocColors << m_bIsTearOff
           << static_cast<DWORD>(m_nCommandID) << m_bStdColorDlg << static_cast<int>(m_colors.GetSize());
        for (int i = 0; i < m_colors.GetSize(); i++) ar << static_cast<DWORD>(m_colors[i]);
        return;
    }
    DWORD dwAuto = 0, dwCmd = 0;
    int nCount = 0;
    ar >> m_nNumColumns >> m_nNumRowsHorz >> m_nNumColumnsVert >> dwAuto >> m_strAutoColor >> m_strOtherColor >>
        m_strDocColors >> m_bIsTearOff >> dwCmd >> m_bStdColorDlg >> nCount;
    m_ColorAutomatic = dwAuto;
    m_nCommandID = dwCmd;
    // A negative or absurd count is damaged data.
    if (nCount < 0 || nCount > 0x10000) AfxThrowArchiveException(CArchiveException::badIndex);
    // The old colours go only after the count has passed its check.
    m_colors.RemoveAll();
    for (int i = 0; i < nCount; i++) {
        DWORD dw = 0;
        ar >> dw;
        m_colors.Add(dw);
    }
}

// ---- The pop-up ----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CColorPopup, CKivPPopupMenu)
ON_WM_KEYDOWN()
ON_WM_TIMER()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CColorPopup::CColorPopup(const CArray<COLORREF, COLORREF>& colors, COLORREF color, LPCTSTR lpszAutoColor,
                         LPCTSTR lpszOtherColor, LPCTSTR lpszDocColors, CList<COLORREF, COLORREF>& lstDocColors,
                         int nColumns, int nHorzDockRows, int nVertDockColumns, COLORREF colorAutomatic,
                         UINT uiCommandID, CKivPColorOwnerButton* pParentBtn)
    : m_wndColorBar(colors, color, lpszAutoColor, lpszOtherColor, lpszDocColors, lstDocColors, nColumns,
                    nHorzDockRows, nVertDockColumns, colorAutomatic, uiCommandID, pParentBtn) {
    m_bAutoDestroyMenu = FALSE;
}

CColorPopup::~CColorPopup() = default;

// Opens the normal pop-up first, then puts the colour bar in the place of its item bar. Bar,
// layout and animation follow in this order, as each needs the one before it.
BOOL CColorPopup::Create(CWnd* pWndParent, int x, int y, HMENU hMenu, BOOL bLocked, BOOL bOwnMessage) {
    if (CKivPToolBar::IsCustomizeMode() && !m_bEnabledInCustomizeMode) return FALSE;
    if (!CKivPPopupMenu::Create(pWndParent, x, y, hMenu, bLocked, bOwnMessage)) return FALSE;
    // The base class has made its own item bar, which stays in the window but out of sight.
    m_wndMenuBar.ShowWindow(SW_HIDE);
    // The pop-up's opening animation was started for the empty item bar;
    // while one runs the colour bar waits hidden and the animation is begun
    // again for the bar's own size, in steps of its cells.
    const BOOL bAnimating = !m_animation.done;
    DWORD dwStyle = WS_CHILD | CBRS_GRIPPER | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_HIDE_INPLACE;
    // With menu animation off the bar is visible from the start; otherwise it is shown at the end
    // of this method or by the timer.
    if (CKivPToolBar::m_nMenuAnimation == 0) dwStyle |= WS_VISIBLE;
    // Creating the window also runs the bar's OnCreate, so its buttons and cell size are ready for
    // RecalcLayout.
    if (!m_wndColorBar.CKivPToolBar::CreateEx(this, TBSTYLE_FLAT, dwStyle, CRect(1, 1, 1, 1), kColorBarId)) {
        // The caller still holds this object: the window goes by message.
        PostMessage(WM_CLOSE);
        return FALSE;
    }
    m_wndColorBar.SetBarStyle(m_wndColorBar.GetBarStyle() | CBRS_TOOLTIPS);
    m_wndColorBar.SetOwner(pWndParent != nullptr ? pWndParent->GetTopLevelFrame() : nullptr);
    // Must precede the animation setup, which copies the final size and the shadow that this call
    // sets.
    RecalcLayout();
    if (bAnimating) {
        m_animation.finalSize = {m_FinalSize.cx, m_FinalSize.cy};
        m_animation.shadow = m_iShadowSize;
        // At least one pixel a step, so the animation always moves forward.
        m_animation.columnStep = std::max<int>(1, m_wndColorBar.GetCellSize().cx);
        m_animation.rowStep = std::max<int>(1, m_wndColorBar.GetCellSize().cy);
        KivPAnimationStart(m_animation);
    }
    // Asked again, because the restarted animation can be finished at once; then the bar is simply
    // shown.
    if (bAnimating && !m_animation.done) {
        ApplyAnimationFrame();
        m_dwLastAnimTick = ::GetTickCount();
        SetTimer(kAnimationTimer, static_cast<UINT>(m_nAnimationSpeed), nullptr);
    } else {
        m_wndColorBar.ShowWindow(SW_SHOWNOACTIVATE);
    }
    return TRUE;
}

void CColorPopup::OnTimer(UINT_PTR nIDEvent) {
    // The base class goes first, as it moves the animation on and the test below looks at its new
    // state.
    CKivPPopupMenu::OnTimer(nIDEvent);
    // The last step of the animation shows the bar.
    if (nIDEvent == kAnimationTimer && m_animation.done && m_wndColorBar.GetSafeHwnd() != nullptr &&
        !m_wndColorBar.IsWindowVisible())
        m_wndColorBar.ShowWindow(SW_SHOWNOACTIVATE);
}

void CColorPopup::RecalcLayout(BOOL bNotify) {
    // The base class may ask for a layout while its window is being made, before there is a colour
    // bar.
    if (m_wndColorBar.GetSafeHwnd() == nullptr) {
        CKivPPopupMenu::RecalcLayout(bNotify);
        return;
    }
    const int nBorder = 2;
    // The window is exactly the bar and its border: no room for a shadow.
    m_iShadowSize = 0;
    const CSize size = m_wndColorBar.CalcSize();
    CRect rectWindow, rectClient;
    GetWindowRect(&rectWindow);
    GetClientRect(&rectClient);
    const int cxFrame = rectWindow.Width() - rectClient.Width(), cyFrame = rectWindow.Height() - rectClient.Height();
    const int nStrip = HasTearOffStrip() ? kKivPTearOffStripHeight : 0;
    // A bar of 88 by 120 with no window frame and no strip gives a pop-up of 92 by 124.
    const int cx = size.cx + 2 * nBorder + cxFrame, cy = size.cy + 2 * nBorder + cyFrame + nStrip;
    const CPoint pt = KivPKeepOnWorkArea(m_ptLocation, cx, cy);
    m_FinalSize = CSize(cx, cy);
    // This has to happen before the strip's rectangle is read below, since the resize is what sets
    // it.
    SetWindowPos(nullptr, pt.x, pt.y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    // The pop-up menu lays its tear-off strip out at the top on resizing.
    const int yBar = nStrip > 0 && !m_rectTearOff.IsRectEmpty() ? m_rectTearOff.bottom : nBorder;
    m_wndColorBar.SetWindowPos(nullptr, nBorder, yBar, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    // The bar places its cells by its client rectangle, which is right only after the line above.
    m_wndColorBar.AdjustLocations();
    m_wndColorBar.Invalidate();
}

void CColorPopup::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar == VK_ESCAPE) {
        // Escape is taken here, before the bar or the base class can see it.
        CloseMenu(TRUE);
        return;
    }
    // The bar has the first say on a key. Return may choose a colour and close this pop-up, so
    // nothing follows a key it has used.
    if (m_wndColorBar.GetSafeHwnd() != nullptr && m_wndColorBar.OnKey(nChar)) return;
    CKivPPopupMenu::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CColorPopup::OnMouseMove(UINT nFlags, CPoint point) {
    // A press on the strip turns into a tear-off once the pointer leaves the strip.
    if (m_bTearOffTracking && !m_rectTearOff.PtInRect(point)) {
        // Cleared before the drag begins, so a further mouse move cannot start a second one.
        m_bTearOffPressed = m_bTearOffTracking = FALSE;
        if (GetCapture() == this) ::ReleaseCapture();
        // Converted while the pop-up still has its window.
        ClientToScreen(&point);
        TearOffAt(point);  // closes the chain: nothing after it
        return;
    }
    CKivPPopupMenu::OnMouseMove(nFlags, point);
}

BOOL CColorPopup::TearOffAt(CPoint ptScreen) {
    return TearOffWith(ptScreen, [this](CFrameWnd* pFrame, UINT uiID, LPCTSTR lpszName) -> CKivPToolBar* {
        CKivPColorBar* pNew = TearOff(pFrame, uiID, lpszName);
        // Set only after the window was made. If creation fails, TearOff deletes the bar itself,
        // and with this flag on it could be deleted twice.
        if (pNew != nullptr) pNew->m_bDeleteWithWindow = TRUE;
        return pNew;
    });
}

// The caller owns the bar it gets: it either deletes it or, like TearOffAt, sets
// m_bDeleteWithWindow. Null comes back without a colour menu button or when the window cannot be
// made.
CKivPColorBar* CColorPopup::TearOff(CWnd* pWndParent, UINT uiID, LPCTSTR lpszTitle) {
    auto* pMenuBtn = DYNAMIC_DOWNCAST(CKivPColorMenuButton, static_cast<CObject*>(GetParentButton()));
    if (pMenuBtn == nullptr) return nullptr;
    // The copy takes the menu button's command id, so a choice in it sends the same command as the
    // button.
    auto* pBar = new CKivPColorBar(m_wndColorBar, pMenuBtn->m_nID);
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_GRIPPER | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_HIDE_INPLACE;
    if (!pBar->CKivPToolBar::CreateEx(pWndParent, TBSTYLE_FLAT, dwStyle, CRect(1, 1, 1, 1), uiID)) {
        delete pBar;
        return nullptr;
    }
    pBar->SetWindowText(lpszTitle != nullptr ? lpszTitle : "");
    pBar->SetBarStyle(pBar->GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    pBar->EnableDocking(CBRS_ALIGN_ANY);
    return pBar;
}
