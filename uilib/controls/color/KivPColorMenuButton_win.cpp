/*
 * Keeps one colour per command in step across its buttons, draws it as a swatch and opens the
 * palette that changes it. SetColor is the hub: it stores the colour in the button and in
 * m_ColorsByID, repaints, and then passes the colour to twin buttons and colour bars found through
 * the tool-bar lists. Buttons made later pick the colour up from the map in their constructor, and
 * loaded ones take it from a twin. The parent window decides between menu and tool-bar layout,
 * which GetSwatchRect follows when OnDraw paints.
 */
#include "KivPColorMenuButton.h"

#include "KivPButtonImages.h"
#include "KivPColorBar.h"
#include "KivPMenuBar.h"
#include "KivPMenuImages.h"
#include "KivPPopupMenuBar.h"
#include "KivPSystemData.h"
#include "KivPToolBar.h"
#include "KivPVisualManager.h"

IMPLEMENT_SERIAL(CKivPColorMenuButton, CKivPToolbarMenuButton, VERSIONABLE_SCHEMA | 1)

CMap<UINT, UINT, COLORREF, COLORREF> CKivPColorMenuButton::m_ColorsByID(17);

namespace {

// Every colour menu button of a command on any tool bar.
template <typename F>
void ForEachTwin(UINT uiCmd, const CKivPColorMenuButton* pExcept, F f) {
    CObList lst;
    CKivPToolBar::GetCommandButtons(uiCmd, lst);
    for (POSITION pos = lst.GetHeadPosition(); pos != nullptr;) {
        // The cast gives null for a button of another class with the same command, which is
        // skipped.
        auto* p = DYNAMIC_DOWNCAST(CKivPColorMenuButton, lst.GetNext(pos));
        if (p != nullptr && p != pExcept) f(p);
    }
}

}  // namespace

CKivPColorMenuButton::CKivPColorMenuButton() = default;

CKivPColorMenuButton::CKivPColorMenuButton(UINT uiCmdID, LPCTSTR lpszText, CPalette* pPalette)
    : CKivPToolbarMenuButton(uiCmdID, nullptr, CKivPToolBar::GetDefaultImage(uiCmdID), lpszText) {
    CKivPColorBar::InitColorsFromPalette(m_Colors, pPalette);
    COLORREF c = (COLORREF)-1;
    // A command with no entry in the map leaves m_Color at its initial -1, the automatic colour.
    if (m_ColorsByID.Lookup(uiCmdID, c)) m_Color = c;
}

CKivPColorMenuButton::~CKivPColorMenuButton() {
    if (m_Palette.GetSafeHandle() != nullptr) m_Palette.DeleteObject();
}

UINT CKivPColorMenuButton::GetDocumentColorsMessage() {
    // Registered once, on the first call. Windows returns the same number to whoever registers the
    // same string, so changing the text would cut off applications that answer this message.
    static const UINT uiMsg = ::RegisterWindowMessageA("KIVTOOLBAR__GETDOCUMENTCOLORS");
    return uiMsg;
}

COLORREF CKivPColorMenuButton::GetColorByCmdID(UINT uiCmdID) {
    COLORREF c = (COLORREF)-1;
    // Lookup leaves c alone when the command has no entry, so the -1 set above is what comes back.
    m_ColorsByID.Lookup(uiCmdID, c);
    return c;
}

void CKivPColorMenuButton::EnableAutomaticButton(LPCTSTR lpszLabel, COLORREF colorAutomatic, BOOL bEnable) {
    m_bIsAutomaticButton = bEnable;
    // Switching the button off keeps the old label and colour. A null label becomes an empty
    // string, so an enabled button still hands CreatePopupMenu a non-null label.
    if (bEnable) {
        m_strAutomaticButtonLabel = lpszLabel != nullptr ? lpszLabel : "";
        m_colorAutomatic = colorAutomatic;
    }
}

void CKivPColorMenuButton::EnableOtherButton(LPCTSTR lpszLabel, BOOL bAltColorDlg, BOOL bEnable) {
    m_bIsOtherButton = bEnable;
    if (bEnable) {
        m_strOtherButtonLabel = lpszLabel != nullptr ? lpszLabel : "";
        // Stored the other way round: bAltColorDlg TRUE means m_bStdColorDlg FALSE, which
        // OpenColorDialog passes on.
        m_bStdColorDlg = !bAltColorDlg;
    }
}

void CKivPColorMenuButton::EnableDocumentColors(LPCTSTR lpszLabel, BOOL bEnable) {
    m_bIsDocumentColors = bEnable;
    if (bEnable) m_strDocumentColorsLabel = lpszLabel != nullptr ? lpszLabel : "";
}

// The two branches must list the same values in the same order and types, the palette as a count
// followed by that many DWORDs. m_Color is not in the record; a loaded button gets it from a twin
// at the end.
void CKivPColorMenuButton::Serialize(CArchive& ar) {
    CKivPToolbarMenuButton::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<int>(m_Colors.GetSize());
        for (int i = 0; i < m_Colors.GetSize(); i++) ar << static_cast<DWORD>(m_Colors[i]);
        ar << m_nColumns << m_nVertDockColumns << m_nHorzDockRows << m_bIsAutomaticButton << m_bIsOtherButton
           << m_bIsDocumentColors << m_strAutomaticButtonLabel << m_strOtherButtonLabel << m_strDocumentColorsLabel
           << static_cast<DWORD>(m_colorAutomatic) << m_bStdColorDlg;
        return;
    }
    int nCount = 0;
    ar >> nCount;
    // A negative or absurd count is damaged data, not a palette.
    if (nCount < 0 || nCount > 0x10000) AfxThrowArchiveException(CArchiveException::badIndex);
    // Emptied only once the count has passed, so a refused count leaves the old palette in place.
    m_Colors.RemoveAll();
    for (int i = 0; i < nCount; i++) {
        DWORD dw = 0;
        ar >> dw;
        m_Colors.Add(dw);
    }
    DWORD dwAuto = 0;
    ar >> m_nColumns >> m_nVertDockColumns >> m_nHorzDockRows >> m_bIsAutomaticButton >> m_bIsOtherButton >>
        m_bIsDocumentColors >> m_strAutomaticButtonLabel >> m_strOtherButtonLabel >> m_strDocumentColorsLabel >>
        dwAuto >> m_bStdColorDlg;
    m_colorAutomatic = dwAuto;
    // A button loaded beside a twin takes the twin's colour.
    ForEachTwin(m_nID, this, [this](CKivPColorMenuButton* p) {
        // Twins still at -1 are passed over, and the last one with a colour wins. The member is
        // set directly, without SetColor, so nothing is repainted and no other button is told.
        if (p->m_Color != (COLORREF)-1) m_Color = p->m_Color;
    });
}

// A source of another class gives only its base part. A new setting must be added here as well as
// in both branches of Serialize. m_Palette is not copied; the copy makes its own when it draws.
void CKivPColorMenuButton::CopyFrom(const CKivPToolbarButton& s) {
    CKivPToolbarMenuButton::CopyFrom(s);
    const auto* pSrc = DYNAMIC_DOWNCAST(CKivPColorMenuButton, const_cast<CKivPToolbarButton*>(&s));
    if (pSrc == nullptr) return;
    m_Color = pSrc->m_Color;
    // Written under the id in force after the base copy, so copying a button also changes what
    // GetColorByCmdID returns for the command, even to -1.
    m_ColorsByID.SetAt(m_nID, m_Color);
    m_Colors.Copy(pSrc->m_Colors);
    m_bIsDocumentColors = pSrc->m_bIsDocumentColors;
    m_colorAutomatic = pSrc->m_colorAutomatic;
    m_bIsAutomaticButton = pSrc->m_bIsAutomaticButton;
    m_bIsOtherButton = pSrc->m_bIsOtherButton;
    m_strAutomaticButtonLabel = pSrc->m_strAutomaticButtonLabel;
    m_strOtherButtonLabel = pSrc->m_strOtherButtonLabel;
    m_strDocumentColorsLabel = pSrc->m_strDocumentColorsLabel;
    m_nColumns = pSrc->m_nColumns;
    m_nVertDockColumns = pSrc->m_nVertDockColumns;
    m_nHorzDockRows = pSrc->m_nHorzDockRows;
    m_bStdColorDlg = pSrc->m_bStdColorDlg;
}

// Sets the layout by the kind of parent: a menu bar shows text, a popup menu shows text in menu
// mode, and other bars leave menu mode. m_bMenuMode then selects the branch taken in
// GetSwatchRect.
void CKivPColorMenuButton::OnChangeParentWnd(CWnd* pWndParent) {
    CKivPToolbarMenuButton::OnChangeParentWnd(pWndParent);
    if (pWndParent == nullptr) {
        m_pWndParent = nullptr;
        return;
    }
    m_bDrawDownArrow = TRUE;
    if (pWndParent->IsKindOf(RUNTIME_CLASS(CKivPMenuBar))) {
        m_bText = TRUE;
    } else if (pWndParent->IsKindOf(RUNTIME_CLASS(CKivPPopupMenuBar))) {
        m_bMenuMode = TRUE;
        m_bText = TRUE;
    } else {
        m_bMenuMode = FALSE;
    }
}

CKivPPopupMenu* CKivPColorMenuButton::CreatePopupMenu() {
    CList<COLORREF, COLORREF> lstDocColors;
    if (m_bIsDocumentColors && m_pWndParent != nullptr) {
        CWnd* pTarget = m_pWndParent->GetTopLevelFrame();
        if (pTarget == nullptr) pTarget = AfxGetMainWnd();
        // SendMessage returns only after the handler has run, so the list on this stack frame is
        // filled before the popup gets it. A posted message would arrive after the list was gone.
        if (pTarget != nullptr)
            pTarget->SendMessage(GetDocumentColorsMessage(), static_cast<WPARAM>(m_nID),
                                 reinterpret_cast<LPARAM>(&lstDocColors));
    }
    // A null label tells the popup that the feature is off; the flags decide this, not whether the
    // text is empty.
    return new CColorPopup(m_Colors, m_Color, m_bIsAutomaticButton ? (LPCTSTR)m_strAutomaticButtonLabel : nullptr,
                           m_bIsOtherButton ? (LPCTSTR)m_strOtherButtonLabel : nullptr,
                           m_bIsDocumentColors ? (LPCTSTR)m_strDocumentColorsLabel : nullptr, lstDocColors, m_nColumns,
                           m_nHorzDockRows, m_nVertDockColumns, m_colorAutomatic, m_nID, nullptr);
}

void CKivPColorMenuButton::SetColor(COLORREF clr, BOOL bNotify) {
    m_Color = clr;
    m_ColorsByID.SetAt(m_nID, clr);
    // A button may have no parent, or a parent without a window; the colour is stored all the same
    // and shows at the next draw.
    if (m_pWndParent != nullptr && m_pWndParent->GetSafeHwnd() != nullptr) {
        const CRect rect = Rect();
        m_pWndParent->InvalidateRect(&rect);
        m_pWndParent->UpdateWindow();
    }
    if (!bNotify) return;
    // FALSE keeps the twins from notifying in turn; otherwise two buttons would call each other
    // without end. Each twin still stores the colour and repaints itself.
    ForEachTwin(m_nID, this, [clr](CKivPColorMenuButton* p) { p->SetColor(clr, FALSE); });
    // pos belongs to the list it was taken from, so GetAllToolbars must return the same list
    // object on each call.
    for (POSITION pos = CKivPToolBar::GetAllToolbars().GetHeadPosition(); pos != nullptr;) {
        auto* pBar = DYNAMIC_DOWNCAST(CKivPColorBar, CKivPToolBar::GetAllToolbars().GetNext(pos));
        if (pBar != nullptr && pBar->GetCommandID() == m_nID) pBar->SetColor(clr);
    }
}

BOOL CKivPColorMenuButton::OpenColorDialog(COLORREF colorDefault, COLORREF& colorRes) {
    CWnd* pOwner = m_pWndParent != nullptr ? m_pWndParent->GetTopLevelParent() : nullptr;
    return KivPRunColorDialog(pOwner, m_bStdColorDlg, colorDefault, nullptr, colorRes);
}

COLORREF CKivPColorMenuButton::GetSwatchColor() const {
    // Tested first, so a disabled button looks grey whatever colour it holds.
    if (m_nStyle & TBBS_DISABLED_BIT) return ::GetSysColor(COLOR_BTNSHADOW);
    return m_Color == (COLORREF)-1 ? m_colorAutomatic : m_Color;
}

CRect CKivPColorMenuButton::GetSwatchRect(const CRect& rect, CKivPButtonImages* pImages) const {
    if (pImages == nullptr || GetImage() < 0) return CRect();
    const CSize sizeImage = pImages->GetImageSize();
    const int nHeight = CKivPToolBar::IsLargeIcons() ? 10 : 5;
    CRect r = rect;
    // In a menu the swatch covers the lowest rows of the image: in a row 22 high at top 0, a 16 by
    // 16 image starts at 3 and a small swatch spans 14 to 19.
    if (m_bMenuMode) {
        r.left = rect.left + 1 + CKivPVisualManager::GetInstance()->GetMenuImageMargin();
        r.right = r.left + sizeImage.cx;
        const int yImage = rect.top + (rect.Height() - sizeImage.cy) / 2;
        r.top = yImage + sizeImage.cy - nHeight;
        r.bottom = r.top + nHeight;
        return r;
    }
    const BOOL bHorz = m_bHorz;
    // Keeps the swatch clear of the drop-down arrow on the right of a horizontal button.
    if (bHorz && m_bDrawDownArrow) {
        const CSize g = CKivPMenuImages::Size();
        r.right -= (CKivPToolBar::IsLargeIcons() ? g.cx * 2 : g.cx) + 4;
    }
    const int yImage = r.top + (r.Height() - sizeImage.cy) / 2;
    // On a tool bar the swatch starts on the image's last row and hangs below it: in a button 30
    // high at top 0, a 16-pixel image starts at 7 and a small swatch spans 22 to 27.
    r.top = yImage + sizeImage.cy - 1;
    r.bottom = r.top + nHeight;
    r.DeflateRect(4, 0);
    if (!bHorz) r.OffsetRect(-1, 3);
    // Moves with the image when the visual manager shifts pressed buttons; an open popup counts as
    // pressed.
    if (((m_nStyle & (TBBS_CHECKED_BIT | TBBS_PRESSED_BIT)) || m_pPopupMenu != nullptr) &&
        CKivPVisualManager::GetInstance()->IsOffsetPressedButton())
        r.OffsetRect(1, 1);
    return r;
}

void CKivPColorMenuButton::OnDraw(CDC* pDC, const CRect& rect, CKivPButtonImages* pImages, BOOL bHorz,
                                  BOOL bCustomizeMode, BOOL bHighlight, BOOL bDrawBorder, BOOL bGrayDisabledButtons) {
    // Set before GetSwatchRect, which reads it. The base class draws first, so the swatch lies
    // over the image.
    m_bHorz = bHorz;
    CKivPToolbarMenuButton::OnDraw(pDC, rect, pImages, bHorz, bCustomizeMode, bHighlight, bDrawBorder,
                                   bGrayDisabledButtons);
    const CRect rectSwatch = GetSwatchRect(rect, pImages);
    // Covers a button without an image and also one too narrow for the margins, where right ends
    // up at or left of left.
    if (rectSwatch.IsRectEmpty()) return;
    CPalette* pOld = nullptr;
    // Only a 256-colour display needs a palette of its own; it is made at the first such draw and
    // freed by the destructor.
    if (KivGlobalData().bitsPerPixel == 8) {
        if (m_Palette.GetSafeHandle() == nullptr) CKivPColorBar::CreatePalette(m_Colors, m_Palette);
    }
    if (m_Palette.GetSafeHandle() != nullptr) {
        pOld = pDC->SelectPalette(&m_Palette, FALSE);
        pDC->RealizePalette();
    }
    const COLORREF color = GetSwatchColor();
    CBrush br(PALETTERGB(GetRValue(color), GetGValue(color), GetBValue(color)));
    pDC->FillRect(&rectSwatch, &br);
    const CKivPSystemData& g = KivGlobalData();
    if (!CKivPVisualManager::GetInstance()->IsLook2000())
        pDC->Draw3dRect(&rectSwatch, g.buttonShadowColor, g.buttonLightColor);
    else if (color == g.buttonFaceColor)
        pDC->Draw3dRect(&rectSwatch, g.buttonDarkShadowColor, g.buttonDarkShadowColor);
    // m_Palette must not stay selected in the caller's DC, since the button deletes it later.
    if (pOld != nullptr) pDC->SelectPalette(pOld, FALSE);
}
