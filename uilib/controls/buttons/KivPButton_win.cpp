/*
 * Runs and paints a push button whose checked, pushed and hot states live in the C++ object,
 * because the window itself is turned into an owner-drawn one. The mouse, key and button-message
 * handlers change these flags and invalidate the window; DrawItem then paints the background, the
 * content and the border from them. Images are copied into masked image lists, one list for each
 * look, unless a menu glyph is used instead. Clicks made with the mouse are reported by the
 * system's button procedure, while key presses and auto-repeat send WM_COMMAND to the parent
 * directly.
 */
#include "KivPButton.h"

#include "KivPDrawHelper.h"
#include "KivPMemDC.h"
#include "KivPMenuImages.h"
#include "KivPPopupMenu.h"
#include "KivPSystemData.h"
#include "KivPVisualManager.h"

IMPLEMENT_DYNCREATE(CKivPButton, CButton)

BOOL CKivPButton::m_bThemedLook = FALSE;

BEGIN_MESSAGE_MAP(CKivPButton, CButton)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_CANCELMODE()
    ON_WM_KILLFOCUS()
    ON_WM_ENABLE()
    ON_WM_SETCURSOR()
    ON_WM_TIMER()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_MESSAGE(BM_GETCHECK, OnGetCheck)
    ON_MESSAGE(BM_GETSTATE, OnGetState)
    ON_MESSAGE(BM_SETCHECK, OnSetCheck)
    ON_MESSAGE(BM_SETIMAGE, OnSetImage)
    ON_MESSAGE(BM_GETIMAGE, OnGetImage)
    ON_MESSAGE(WM_SETFONT, OnSetFont)
    ON_MESSAGE(WM_GETFONT, OnGetFont)
END_MESSAGE_MAP()

HCURSOR KivPHandCursor() {
    // The initialiser runs at the first call only, so the resource handle in force then decides
    // which cursor is used from there on.
    static HCURSOR hCursor = [] {
        HCURSOR h = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(16919));
        return h ? h : ::LoadCursorA(nullptr, IDC_HAND);
    }();
    return hCursor;
}

namespace {


// Depths that are not listed, 1 and 4 bits among them, get a 4-bit list.
UINT ColorFlag(int nBitsPerPixel) {
    switch (nBitsPerPixel) {
        case 8: return ILC_COLOR8;
        case 16: return ILC_COLOR16;
        case 24: return ILC_COLOR24;
        case 32: return ILC_COLOR32;
        default: return ILC_COLOR4;
    }
}

// A bitmap of the given size filled with clrBack, then drawn on by draw.
template <class Draw>
HBITMAP BitmapOnColour(CSize size, COLORREF clrBack, Draw draw) {
    HDC hScreen = ::GetDC(nullptr);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    // Made from the screen DC: a new memory DC holds a monochrome bitmap, and a bitmap compatible
    // with it would be monochrome too.
    HBITMAP hBmp = ::CreateCompatibleBitmap(hScreen, size.cx, size.cy);
    HGDIOBJ hOld = ::SelectObject(hMem, hBmp);
    RECT rc{0, 0, size.cx, size.cy};
    HBRUSH hBrush = ::CreateSolidBrush(clrBack);
    ::FillRect(hMem, &rc, hBrush);
    ::DeleteObject(hBrush);
    draw(hMem);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    ::ReleaseDC(nullptr, hScreen);
    // The bitmap was selected out of hMem before that DC went, so the caller can add it to a list;
    // the caller also has to delete it.
    return hBmp;
}

// A bitmap of the image's size with the icon drawn on clrBack.
HBITMAP IconOnColour(HICON hIcon, CSize size, COLORREF clrBack) {
    return BitmapOnColour(size, clrBack,
                          [&](HDC hDC) { ::DrawIconEx(hDC, 0, 0, hIcon, size.cx, size.cy, 0, nullptr, DI_NORMAL); });
}

// The size and colour depth of an icon or bitmap.
CSize ImageSize(HANDLE hImage, BOOL bIcon, int& nBits) {
    // This depth stays when the size cannot be read, so nBits is set on every path.
    nBits = 4;
    BITMAP bm{};
    if (bIcon) {
        ICONINFO ii{};
        if (!::GetIconInfo(static_cast<HICON>(hImage), &ii)) return CSize(0, 0);
        HBITMAP hColor = ii.hbmColor ? ii.hbmColor : ii.hbmMask;
        ::GetObjectA(hColor, sizeof bm, &bm);
        // A 32 x 32 monochrome icon has a 32 x 64 mask, and 64 / 2 gives the real height of 32.
        if (ii.hbmColor == nullptr) bm.bmHeight /= 2;  // a monochrome icon's mask holds both halves
        // GetIconInfo makes new bitmaps for its caller, so both have to be deleted here or each
        // call would leak them.
        if (ii.hbmColor) ::DeleteObject(ii.hbmColor);
        if (ii.hbmMask) ::DeleteObject(ii.hbmMask);
    } else if (!::GetObjectA(hImage, sizeof bm, &bm)) {
        return CSize(0, 0);
    }
    nBits = bm.bmBitsPixel;
    return CSize(bm.bmWidth, bm.bmHeight);
}

// Adds one image to a new masked list.
void FillList(CImageList& list, HANDLE hImage, BOOL bIcon, CSize size, UINT nFlags, COLORREF clrMask,
              COLORREF clrFace) {
    // Emptied before the null test, so passing no image removes the one set earlier.
    list.DeleteImageList();
    if (hImage == nullptr) return;
    list.Create(size.cx, size.cy, nFlags | ILC_MASK, 0, 1);
    // ImageList_AddMasked turns the pixels of the mask colour black in the bitmap it is given, so
    // a copy is handed over and the caller's bitmap keeps its colours. An icon is drawn on the
    // face colour, which then serves as its mask colour.
    HBITMAP hCopy = bIcon ? IconOnColour(static_cast<HICON>(hImage), size, clrFace)
                          : static_cast<HBITMAP>(::CopyImage(hImage, IMAGE_BITMAP, 0, 0, 0));
    if (hCopy == nullptr) return;
    ::ImageList_AddMasked(list.GetSafeHandle(), hCopy, bIcon ? clrFace : clrMask);
    ::DeleteObject(hCopy);
}

// The disabled look of the first image of a list: embossed grey on the
// face colour.
void DeriveDisabled(CImageList& dst, CImageList& src, CSize size, UINT nFlags, COLORREF clrFace) {
    dst.DeleteImageList();
    // Without a normal image there is nothing to derive from, and the disabled list stays empty.
    if (src.GetSafeHandle() == nullptr || ::ImageList_GetImageCount(src.GetSafeHandle()) == 0) return;
    // ImageList_GetIcon creates an icon, which is destroyed once it has been drawn.
    HICON hIcon = ::ImageList_GetIcon(src.GetSafeHandle(), 0, ILD_NORMAL);
    if (hIcon == nullptr) return;
    // The greyed icon is drawn on the face colour, and the same colour is then masked out, so only
    // the embossed shape remains.
    HBITMAP hBmp = BitmapOnColour(size, clrFace, [&](HDC hDC) {
        ::DrawStateA(hDC, nullptr, nullptr, reinterpret_cast<LPARAM>(hIcon), 0, 0, 0, size.cx, size.cy,
                     DST_ICON | DSS_DISABLED);
    });
    ::DestroyIcon(hIcon);
    dst.Create(size.cx, size.cy, nFlags | ILC_MASK, 0, 1);
    ::ImageList_AddMasked(dst.GetSafeHandle(), hBmp, clrFace);
    ::DeleteObject(hBmp);
}

// Both tests are needed: FillList creates the list before it has a bitmap to add, so a list can
// exist and hold no image.
BOOL HasImage(const CImageList& list) {
    return list.GetSafeHandle() != nullptr && ::ImageList_GetImageCount(list.GetSafeHandle()) > 0;
}

}  // namespace

CKivPButton::CKivPButton() = default;

CKivPButton::~CKivPButton() {
    CleanUp();
    // Destroying the window here lets its last messages reach this class while its members still
    // exist; in a base class destructor they would already be gone.
    DestroyWindow();
}

// One flag serves all buttons of the program. Those on screen are not invalidated here and change
// at their next paint.
void CKivPButton::EnableThemedLook(BOOL bEnable) { m_bThemedLook = bEnable; }

void CKivPButton::CleanUp() {
    m_sizeImage = CSize(0, 0);
    for (CImageList* p : {&m_Image, &m_ImageHot, &m_ImageDisabled, &m_ImageChecked, &m_ImageCheckedHot,
                          &m_ImageCheckedDisabled})
        p->DeleteImageList();
    // An id of -1 means no glyph: OnDrawImage looks at the image lists only when the id is below
    // 0.
    m_nStdImageId = m_nStdImageDisabledId = -1;
    m_nStdImageState = 0;
}

// Needs the style as it was before BS_OWNERDRAW replaced the type bits, since the kind of button
// cannot be read from it afterwards. The type is a number and not a set of flags, hence the mask
// and the comparisons with whole values.
void CKivPButton::InitStyle(DWORD dwStyle) {
    const DWORD dwType = dwStyle & BS_TYPEMASK;
    m_bCheckButton = dwType == BS_CHECKBOX || dwType == BS_AUTOCHECKBOX;
    m_bRadioButton = dwType == BS_RADIOBUTTON || dwType == BS_AUTORADIOBUTTON;
    m_bAutoCheck = dwType == BS_AUTOCHECKBOX || dwType == BS_AUTORADIOBUTTON;
    if (m_bCheckButton || m_bRadioButton) {
        // BS_CENTER is BS_LEFT and BS_RIGHT together, so it also works as the mask for both. A
        // style with neither bit keeps the present m_nAlignStyle, and a plain push button never
        // takes its alignment from the style.
        switch (dwStyle & BS_CENTER) {
            case BS_LEFT: m_nAlignStyle = ALIGN_LEFT; break;
            case BS_RIGHT: m_nAlignStyle = ALIGN_RIGHT; break;
            case BS_CENTER: m_nAlignStyle = ALIGN_CENTER; break;
            default: break;
        }
    }
}

BOOL CKivPButton::PreCreateWindow(CREATESTRUCT& cs) {
    // The modes are read first, because the next line overwrites the type bits they come from.
    InitStyle(cs.style);
    cs.style = (cs.style & ~BS_TYPEMASK) | BS_OWNERDRAW;
    return CButton::PreCreateWindow(cs);
}

void CKivPButton::PreSubclassWindow() {
    // A window created elsewhere (a dialog's) still has its own style; one
    // created through PreCreateWindow is owner-drawn already.
    if ((GetStyle() & BS_TYPEMASK) != BS_OWNERDRAW) {
        // As in PreCreateWindow, the modes have to be read before the type bits are replaced.
        InitStyle(GetStyle());
        ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW, SWP_FRAMECHANGED);
    }
    CButton::PreSubclassWindow();
}

void CKivPButton::SetImageInternal(HANDLE hImage, HANDLE hImageHot, HANDLE hImageDisabled, BOOL bIcon,
                                   BOOL bAutoDestroy, BOOL bMap3dColors, BOOL bChecked) {
    CImageList& normal = bChecked ? m_ImageChecked : m_Image;
    CImageList& hot = bChecked ? m_ImageCheckedHot : m_ImageHot;
    CImageList& disabled = bChecked ? m_ImageCheckedDisabled : m_ImageDisabled;
    int nBits = 4;
    // The normal image sets the size and depth for its whole set: hot and disabled icons are
    // scaled to that size when they are drawn for their lists.
    const CSize size = hImage ? ImageSize(hImage, bIcon, nBits) : CSize(0, 0);
    const UINT nFlags = ColorFlag(nBits);
    // (COLORREF)-1 means that no face colour was set, and the system's button face is used.
    const COLORREF clrFace = m_clrFace != (COLORREF)-1 ? m_clrFace : KivGlobalData().buttonFaceColor;
    // Only bitmaps use this mask colour; FillList masks icons with the face colour.
    const COLORREF clrMask = bMap3dColors ? RGB(192, 192, 192) : clrFace;
    FillList(normal, hImage, bIcon, size, nFlags, clrMask, clrFace);
    FillList(hot, hImageHot, bIcon, size, nFlags, clrMask, clrFace);
    // The normal list has to be filled before this step, as a missing disabled image is drawn from
    // it.
    if (hImageDisabled) FillList(disabled, hImageDisabled, bIcon, size, nFlags, clrMask, clrFace);
    else DeriveDisabled(disabled, normal, size, nFlags, clrFace);
    // Removing one set's image leaves the size alone, because the other set may still be using it.
    if (hImage) m_sizeImage = size;
    // The lists hold copies by now, so the caller's handles can go. Icons and bitmaps need
    // different calls to free them.
    if (bAutoDestroy) {
        for (HANDLE h : {hImage, hImageHot, hImageDisabled}) {
            if (h == nullptr) continue;
            if (bIcon) ::DestroyIcon(static_cast<HICON>(h));
            else ::DeleteObject(h);
        }
    }
    if (::IsWindow(m_hWnd)) Invalidate();
}

void CKivPButton::SetImage(HICON hIcon, BOOL bAutoDestroy, HICON hIconHot, HICON hIconDisabled, BOOL bChecked) {
    SetImageInternal(hIcon, hIconHot, hIconDisabled, TRUE, bAutoDestroy, FALSE, bChecked);
}

void CKivPButton::SetImage(HBITMAP hBitmap, BOOL bAutoDestroy, HBITMAP hBitmapHot, BOOL bMap3dColors,
                           HBITMAP hBitmapDisabled, BOOL bChecked) {
    SetImageInternal(hBitmap, hBitmapHot, hBitmapDisabled, FALSE, bAutoDestroy, bMap3dColors, bChecked);
}

void CKivPButton::SetImageFromResources(UINT uiBmpResId, UINT uiBmpHotResId, UINT uiBmpDsblResID, BOOL bChecked) {
    // LR_CREATEDIBSECTION keeps the resource's own colour depth, which ImageSize then reads to
    // choose the list format. An id of 0 gives a null handle: no hot image, or a disabled one
    // derived from the normal image. SetImage destroys the loaded bitmaps after copying them.
    const auto load = [](UINT id) -> HBITMAP {
        return id == 0 ? nullptr
                       : static_cast<HBITMAP>(::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id), IMAGE_BITMAP,
                                                           0, 0, LR_CREATEDIBSECTION));
    };
    SetImage(load(uiBmpResId), TRUE, load(uiBmpHotResId), TRUE, load(uiBmpDsblResID), bChecked);
}

void CKivPButton::SetStdImage(int nImageId, int nState, int nDisabledImageId) {
    // Has to come first, since it resets the glyph ids and the image size that are set below.
    CleanUp();
    m_nStdImageId = nImageId;
    m_nStdImageState = nState;
    m_nStdImageDisabledId = nDisabledImageId;
    m_sizeImage = CKivPMenuImages::Size();
    if (::IsWindow(m_hWnd)) Invalidate();
}

void CKivPButton::SetTooltip(LPCTSTR lpszToolTipText) {
    // The tooltip control is a child of this window, so a text given before the window exists is
    // dropped.
    if (!::IsWindow(m_hWnd)) return;
    if (lpszToolTipText == nullptr) {
        // The control is kept and only switched off; the next call with a text switches it on
        // again.
        if (m_wndToolTip.GetSafeHwnd() != nullptr) m_wndToolTip.Activate(FALSE);
        return;
    }
    if (m_wndToolTip.GetSafeHwnd() == nullptr) {
        if (!m_wndToolTip.Create(this, TTS_ALWAYSTIP)) return;
        if (KivGlobalData().maxToolTipWidth != -1) m_wndToolTip.SetMaxTipWidth(KivGlobalData().maxToolTipWidth);
    }
    // The button is registered once, as tool 1. Later calls only replace its text, so a second
    // tool never appears.
    if (m_wndToolTip.GetToolCount() == 0) {
        CRect rect;
        GetClientRect(rect);
        m_wndToolTip.AddTool(this, lpszToolTipText, rect, 1);
    } else {
        m_wndToolTip.UpdateTipText(lpszToolTipText, this, 1);
    }
    m_wndToolTip.Activate(TRUE);
}

void CKivPButton::SetMouseCursorHand() { SetMouseCursor(KivPHandCursor()); }

void CKivPButton::SetFaceColor(COLORREF crFace, BOOL bRedraw) {
    // Image lists are not rebuilt: icons and derived disabled images were made with the face
    // colour in force when they were set.
    m_clrFace = crFace;
    if (bRedraw && ::IsWindow(m_hWnd)) Invalidate();
}

// Tries the button's own font, then the parent's, then the stock GUI font. Returns the font that
// was selected before; the caller has to select it back before the DC goes.
HFONT CKivPButton::SelectFont(CDC* pDC) {
    HFONT hFont = m_hFont;
    if (hFont == nullptr && GetParent() != nullptr)
        hFont = reinterpret_cast<HFONT>(GetParent()->SendMessage(WM_GETFONT));
    if (hFont == nullptr) hFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    return static_cast<HFONT>(pDC->SelectObject(static_cast<HGDIOBJ>(hFont)));
}

CSize CKivPButton::SizeToContent(BOOL bCalcOnly) {
    CString strText;
    GetWindowText(strText);
    CClientDC dc(this);
    HFONT hOld = SelectFont(&dc);
    // An empty text still counts with the height of one letter, so a button without text or image
    // does not shrink to its margins.
    CSize sizeText = strText.IsEmpty() ? CSize(0, dc.GetTextExtent("W").cy) : dc.GetTextExtent(strText);
    dc.SelectObject(static_cast<HGDIOBJ>(hOld));
    const BOOL bImage = m_sizeImage.cx > 0;
    // One margin is always added, and a second one parts image and text. With a text of 60 x 15
    // and an image of 16 x 16 the width is 60 + 10 + 16 + 10 = 96 and the height is 16 + 2 * 5 =
    // 26; without the image it is 70 x 25.
    CSize size(sizeText.cx + GetImageHorzMargin() + m_sizeImage.cx, 0);
    if (bImage && !strText.IsEmpty()) size.cx += GetImageHorzMargin();
    size.cy = std::max(sizeText.cy, m_sizeImage.cy) + 2 * GetVertMargin();
    if (!bCalcOnly) SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return size;
}

// ---- Painting

void CKivPButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    CDC* pDCPaint = CDC::FromHandle(lpDIS->hDC);
    CKivPMemDC memDC(*pDCPaint, this);
    CDC* pDC = &memDC.GetDC();
    CRect rectClient = lpDIS->rcItem;

    // Cleared for each paint, as OnFillBackground only ever sets it. The background has to run
    // before the border and the focus rectangle, which both read the flag.
    m_bThemedFace = FALSE;
    OnFillBackground(pDC, rectClient);

    // A press shows only while the button is also hot; a checked button looks pressed all the
    // time.
    const BOOL bPushedLook = (m_bPushed && m_bHighlighted) || m_bChecked;
    CRect rectContent = rectClient;
    // On a 100 x 30 button the content gets (2, 2)-(98, 28), and (4, 4)-(100, 30) while it looks
    // pushed.
    rectContent.DeflateRect(2, 2);
    if (bPushedLook) rectContent.OffsetRect(m_sizePushOffset);
    OnDraw(pDC, rectContent, lpDIS->itemState);

    // OnDrawBorder shrinks the rectangle it is given, so it works on a copy and the focus
    // rectangle still starts from the full client area.
    CRect rectBorder = rectClient;
    OnDrawBorder(pDC, rectBorder, lpDIS->itemState);

    if ((lpDIS->itemState & ODS_FOCUS) && m_bDrawFocus) OnDrawFocusRect(pDC, rectClient);
}

void CKivPButton::OnFillBackground(CDC* pDC, const CRect& rectClient) {
    // A theme that draws push buttons paints the whole button, frame and
    // face: it has to come first, under the image and the text, which it
    // would otherwise cover. The frame step then has nothing left to do.
    if (m_bThemedLook && m_nFlatStyle != BUTTONSTYLE_NOBORDERS) {
        // The item state is not passed to this method, so the flags the theme needs are put
        // together again from the window and the members.
        UINT uiState = 0;
        if (!IsWindowEnabled()) uiState |= ODS_DISABLED;
        if ((m_bPushed && m_bHighlighted) || m_bChecked) uiState |= ODS_SELECTED;
        if (::GetFocus() == m_hWnd) uiState |= ODS_FOCUS;
        // FALSE means that the theme did not paint the button, and the classic fill below takes
        // over.
        if (CKivPVisualManager::GetInstance()->OnDrawPushButton(pDC, rectClient, this, uiState)) {
            m_bThemedFace = TRUE;
            return;
        }
    }
    // Transparency wins over a face colour that was set, and that colour wins over the system's.
    if (m_bTransparent) {
        KivGlobalData().DrawParentBackground(this, pDC, nullptr);
    } else if (m_clrFace != (COLORREF)-1) {
        pDC->FillSolidRect(rectClient, m_clrFace);
    } else {
        ::FillRect(pDC->GetSafeHdc(), &rectClient, static_cast<HBRUSH>(KivGlobalData().buttonFaceBrush.m_hObject));
    }
    // While a checked button is being pressed the highlight is left out, so that the press can be
    // seen.
    if (m_bChecked && m_bHighlightChecked && !(m_bPushed && m_bHighlighted)) {
        CKivPDrawHelper helper(pDC);
        helper.HighlightRect(rectClient);
    }
}

void CKivPButton::OnDrawBorder(CDC* pDC, CRect& rectClient, UINT) {
    if (m_nFlatStyle == BUTTONSTYLE_NOBORDERS) return;
    if (m_bThemedFace) return;
    const BOOL bPushedLook = (m_bPushed && m_bHighlighted) || m_bChecked;
    if (!bPushedLook) {
        // A flat button at rest draws no frame, but the rectangle still shrinks by the two pixels
        // a full frame would take.
        if (m_nFlatStyle == BUTTONSTYLE_FLAT && !m_bHighlighted) {
            rectClient.DeflateRect(2, 2);
            return;
        }
        // Light at the top left and dark at the bottom right look raised; the pushed branch swaps
        // the colours to look sunken.
        pDC->Draw3dRect(rectClient, KivGlobalData().buttonHighlightColor, KivGlobalData().buttonDarkShadowColor);
        rectClient.DeflateRect(1, 1);
        // The inner ring is drawn for 3-D buttons, and for semi-flat ones only while hot. A
        // hovered flat button keeps the single outer ring.
        if (m_nFlatStyle == BUTTONSTYLE_3D || (m_nFlatStyle == BUTTONSTYLE_SEMIFLAT && m_bHighlighted)) {
            pDC->Draw3dRect(rectClient, KivGlobalData().buttonLightColor, KivGlobalData().buttonShadowColor);
            rectClient.DeflateRect(1, 1);
        }
    } else {
        pDC->Draw3dRect(rectClient, KivGlobalData().buttonDarkShadowColor, KivGlobalData().buttonHighlightColor);
        rectClient.DeflateRect(1, 1);
        if (m_nFlatStyle != BUTTONSTYLE_FLAT) {
            pDC->Draw3dRect(rectClient, KivGlobalData().buttonShadowColor, KivGlobalData().buttonLightColor);
            rectClient.DeflateRect(1, 1);
        }
    }
}

void CKivPButton::OnDrawFocusRect(CDC* pDC, const CRect& rectClient) {
    CRect rect = rectClient;
    // Two pixels in lies just inside the widest border that OnDrawBorder draws.
    rect.DeflateRect(2, 2);
    // The dotted rectangle inverts what is under it: on a classic face it is
    // first framed in the face colour, so that it shows the same on any
    // button; a theme's face is left as the theme drew it.
    if (!m_bThemedFace) {
        const COLORREF clrFace = m_clrFace != (COLORREF)-1 ? m_clrFace : KivGlobalData().buttonFaceColor;
        pDC->Draw3dRect(rect, clrFace, clrFace);
    }
    pDC->DrawFocusRect(rect);
}

void CKivPButton::OnDrawImage(CDC* pDC, CRect rectImage, int nState) {
    // nState is 0 for normal, 1 for hot and 2 for disabled, as OnDraw passes it.
    const BOOL bDisabled = nState == 2;
    if (m_nStdImageId >= 0) {
        int nId = m_nStdImageId;
        int nColour = m_nStdImageState;
        if (bDisabled) {
            // A glyph without a disabled version of its own is shown in grey instead.
            if (m_nStdImageDisabledId >= 0) nId = m_nStdImageDisabledId;
            nColour = CKivPMenuImages::ImageGray;
        }
        CKivPMenuImages::Draw(pDC, nId, rectImage.TopLeft(), nColour);
        return;
    }
    // The checked set counts only when it has a normal image. Otherwise a checked button goes on
    // showing the unchecked set, so one set is enough for a check box.
    const BOOL bChecked = m_bChecked && HasImage(m_ImageChecked);
    CImageList& normal = bChecked ? m_ImageChecked : m_Image;
    CImageList& hot = bChecked ? m_ImageCheckedHot : m_ImageHot;
    CImageList& disabled = bChecked ? m_ImageCheckedDisabled : m_ImageDisabled;
    CImageList* pList = &normal;
    // A missing disabled or hot image falls back to the normal one of the same set.
    if (bDisabled && HasImage(disabled)) pList = &disabled;
    else if (nState == 1 && HasImage(hot)) pList = &hot;
    if (!HasImage(*pList)) return;
    ::ImageList_Draw(pList->GetSafeHandle(), 0, pDC->GetSafeHdc(), rectImage.left, rectImage.top, ILD_NORMAL);
}

void CKivPButton::OnDraw(CDC* pDC, const CRect& rect, UINT uiState) {
    CString strText;
    GetWindowText(strText);
    HFONT hOld = SelectFont(pDC);
    const CSize sizeText = strText.IsEmpty() ? CSize(0, 0) : pDC->GetTextExtent(strText);
    // The size alone is not enough, because it can outlast an image that was removed from its
    // list.
    const BOOL bImage = m_sizeImage.cx > 0 && (m_nStdImageId >= 0 || HasImage(m_Image) || HasImage(m_ImageChecked));
    const int nMargin = GetImageHorzMargin();
    const int cxImage = bImage ? m_sizeImage.cx : 0;
    // The content is laid out as one block. In a width of 96, an image of 16, a gap of 10 and a
    // text of 40 make 66, so centring starts at (96 - 66) / 2 = 15: the image covers 15 to 31 and
    // the text starts at 41. With m_bRightImage the image starts at 15 + 66 - 16 = 65 and the text
    // ends at 55.
    int cxTotal = cxImage + sizeText.cx + (bImage && sizeText.cx > 0 ? nMargin : 0);
    // Too long a text is cut to the width here, and DT_END_ELLIPSIS marks the cut when it is
    // drawn.
    cxTotal = std::min(cxTotal, rect.Width());
    int x = rect.left;
    if (m_nAlignStyle == ALIGN_CENTER) x = rect.left + (rect.Width() - cxTotal) / 2;
    else if (m_nAlignStyle == ALIGN_RIGHT) x = rect.right - cxTotal - 2;
    else x = rect.left + 2;
    // Right alignment of a block as wide as the rectangle gives rect.left - 2, which would put it
    // outside on the left.
    x = std::max(x, static_cast<int>(rect.left));

    CRect rectText = rect;
    rectText.left = x;
    if (bImage) {
        const int xImage = m_bRightImage ? x + cxTotal - cxImage : x;
        const int yImage = rect.top + (rect.Height() - m_sizeImage.cy) / 2;
        const BOOL bDisabled = !IsWindowEnabled();
        OnDrawImage(pDC, CRect(CPoint(xImage, yImage), m_sizeImage), bDisabled ? 2 : (m_bHighlighted ? 1 : 0));
        if (m_bRightImage) rectText.right = xImage - nMargin;
        else rectText.left = xImage + cxImage + nMargin;
    }
    if (!strText.IsEmpty()) {
        // DT_LEFT fits every alignment, because x already includes it.
        OnDrawText(pDC, rectText, strText, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_LEFT, uiState);
    }
    pDC->SelectObject(static_cast<HGDIOBJ>(hOld));
}

void CKivPButton::OnDrawText(CDC* pDC, const CRect& rect, const CString& strText, UINT uiDTFlags, UINT) {
    // A disabled button is grey whatever colours were set; the hot colour counts only when one was
    // given.
    COLORREF clrText = m_clrRegular != (COLORREF)-1 ? m_clrRegular : KivGlobalData().buttonTextColor;
    if (!IsWindowEnabled()) clrText = KivGlobalData().grayTextColor;
    else if (m_bHighlighted && m_clrHover != (COLORREF)-1) clrText = m_clrHover;
    pDC->SetTextColor(clrText);
    pDC->SetBkMode(TRANSPARENT);
    CRect r = rect;
    pDC->DrawText(strText, r, uiDTFlags);
}

// The fill in DrawItem covers the whole button, so erasing first would only make it flicker.
BOOL CKivPButton::OnEraseBkgnd(CDC*) { return TRUE; }

void CKivPButton::OnSize(UINT nType, int cx, int cy) {
    m_sizePrev = m_sizeLast;
    m_sizeLast = CSize(cx, cy);
    CButton::OnSize(nType, cx, cy);
}

// ---- Mouse

void CKivPButton::OnMouseMove(UINT nFlags, CPoint point) {
    // A classic 3-D button has no hot look and needs no tracking until the left button is down,
    // when the pressed look has to follow the mouse.
    if (m_nFlatStyle == BUTTONSTYLE_3D && (nFlags & MK_LBUTTON) == 0 && !m_bThemedLook) {
        CButton::OnMouseMove(nFlags, point);
        return;
    }
    BOOL bRedraw = FALSE;
    CRect rectClient;
    GetClientRect(rectClient);
    if (rectClient.PtInRect(point)) {
        m_bHover = TRUE;
        if (!m_bHighlighted) m_bHighlighted = bRedraw = TRUE;
        // Dragging back in presses the button again, but only when the press began on it; a drag
        // that started elsewhere does not.
        if ((nFlags & MK_LBUTTON) && !m_bPushed && m_bClickiedInside) m_bPushed = bRedraw = TRUE;
        // Without the capture, moves outside the window would not arrive and the hot look would
        // never end.
        if (!m_bCaptured) {
            SetCapture();
            m_bCaptured = bRedraw = TRUE;
        }
    } else {
        m_bHover = FALSE;
        // While the left button is held, leaving only lifts the pressed look. The hot flag and the
        // capture stay, so that the drag can come back.
        if (nFlags & MK_LBUTTON) {
            if (m_bPushed) {
                m_bPushed = FALSE;
                bRedraw = TRUE;
            }
        } else if (m_bHighlighted) {
            m_bHighlighted = FALSE;
            bRedraw = TRUE;
        }
        if ((nFlags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0 && m_bCaptured) {
            ::ReleaseCapture();
            m_bCaptured = FALSE;
            bRedraw = TRUE;
        }
    }
    if (bRedraw) {
        Invalidate();
        // Paints at once, so that the look keeps up with the mouse.
        UpdateWindow();
    }
    CButton::OnMouseMove(nFlags, point);
}

void CKivPButton::OnLButtonDown(UINT nFlags, CPoint point) {
    // In this mode the command goes out on the press, and no pushed state, capture or timer is
    // started. The high word of wParam is 0, which is BN_CLICKED, so the parent sees an ordinary
    // click.
    if (m_bResponseOnButtonDown) {
        if (CWnd* pParent = GetParent())
            pParent->SendMessage(WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(m_hWnd));
        return;
    }
    m_bPushed = m_bClickiedInside = m_bHighlighted = TRUE;
    // Hover tracking may have taken the capture already.
    if (!m_bCaptured) {
        SetCapture();
        m_bCaptured = TRUE;
    }
    Invalidate();
    UpdateWindow();
    // The first repeat comes after the same delay as the later ones.
    if (m_nAutoRepeatTimeDelay > 0) SetTimer(IdAutoCommand, m_nAutoRepeatTimeDelay, nullptr);
    CButton::OnLButtonDown(nFlags, point);
}

// The second press of two quick clicks arrives as a double click; treated as a press, it counts as
// a click of its own.
void CKivPButton::OnLButtonDblClk(UINT nFlags, CPoint point) { OnLButtonDown(nFlags, point); }

void CKivPButton::CheckRadioInGroup() {
    // Callers have to invalidate this button themselves; only the others in the group are
    // repainted here.
    m_bChecked = TRUE;
    // Uncheck the other radio buttons of the dialog group.
    CWnd* pParent = GetParent();
    if (pParent == nullptr) return;
    HWND hFirst = m_hWnd;
    // The walk through the group wraps round, so it ends on coming back to this button. Controls
    // that are not CKivPButton objects give null in the cast and are skipped.
    for (HWND h = ::GetNextDlgGroupItem(pParent->m_hWnd, m_hWnd, TRUE); h && h != m_hWnd;
         h = ::GetNextDlgGroupItem(pParent->m_hWnd, h, TRUE)) {
        CKivPButton* pOther = DYNAMIC_DOWNCAST(CKivPButton, CWnd::FromHandlePermanent(h));
        if (pOther != nullptr && pOther->m_bRadioButton && pOther->m_bChecked) {
            pOther->m_bChecked = FALSE;
            pOther->Invalidate();
        }
        if (h == hFirst) break;
    }
}

void CKivPButton::OnLButtonUp(UINT nFlags, CPoint point) {
    // Leaving the button with the mouse held clears m_bPushed, so releasing outside is no click
    // and changes no check.
    const BOOL bClicked = m_bPushed && m_bClickiedInside && m_bHighlighted;
    if (bClicked && m_bAutoCheck) {
        if (m_bCheckButton) m_bChecked = !m_bChecked;
        else if (m_bRadioButton) CheckRadioInGroup();
    }
    // The check and the released look are settled and painted before the base call below, in which
    // the system's procedure reports the click. The parent's handler thus reads the new check
    // state, and a long command does not leave the button looking pushed.
    m_bPushed = m_bClickiedInside = FALSE;
    CRect rectClient;
    GetClientRect(rectClient);
    if (!rectClient.PtInRect(point)) m_bHighlighted = FALSE;
    Invalidate();
    UpdateWindow();
    CButton::OnLButtonUp(nFlags, point);
    // Tested only after the base call, since the command may have led to ReleaseState, which
    // already clears the flag.
    if (m_bCaptured) {
        ::ReleaseCapture();
        m_bCaptured = FALSE;
    }
    KillTimer(IdAutoCommand);
    if (m_wndToolTip.GetSafeHwnd() != nullptr) {
        m_wndToolTip.Pop();
        m_wndToolTip.Update();
    }
}

// Used when the end of a press may never reach the button: the mode is cancelled, the focus leaves
// or the window is disabled. Without it the button could stay pushed and its timer go on sending
// commands.
void CKivPButton::ReleaseState() {
    m_bPushed = m_bClickiedInside = m_bHighlighted = m_bHover = FALSE;
    if (m_bCaptured) {
        // The flag goes first, and the capture is given up only if this window still has it, so
        // another window's capture is not taken away.
        m_bCaptured = FALSE;
        if (CWnd::GetCapture() == this) ::ReleaseCapture();
    }
    KillTimer(IdAutoCommand);
    if (::IsWindow(m_hWnd)) Invalidate();
}

void CKivPButton::OnCancelMode() {
    CButton::OnCancelMode();
    ReleaseState();
}

void CKivPButton::OnKillFocus(CWnd* pNewWnd) {
    CButton::OnKillFocus(pNewWnd);
    ReleaseState();
}

void CKivPButton::OnEnable(BOOL bEnable) {
    // A disabled window gets no mouse input, so the button-up that would end a press would not
    // come.
    if (!bEnable) ReleaseState();
    CButton::OnEnable(bEnable);
}

BOOL CKivPButton::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (m_hCursor != nullptr && nHitTest == HTCLIENT) {
        ::SetCursor(m_hCursor);
        // TRUE ends the handling of the message, so nothing sets another cursor afterwards.
        return TRUE;
    }
    return CButton::OnSetCursor(pWnd, nHitTest, message);
}

void CKivPButton::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == IdAutoCommand) {
        // Dragging out stops the commands but not the timer, so they go on when the mouse comes
        // back with the button still down.
        if (m_bPushed && m_bHighlighted) {
            if (CWnd* pParent = GetParent())
                pParent->SendMessage(WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(m_hWnd));
        }
        return;
    }
    CButton::OnTimer(nIDEvent);
}

// ---- Keyboard

CKivPButton* CKivPButton::NextRadioInGroup(BOOL bForward) {
    CWnd* pParent = GetParent();
    if (pParent == nullptr) return nullptr;
    // The last argument of GetNextDlgGroupItem asks for the previous item, hence !bForward. Radio
    // buttons without WS_TABSTOP are passed over, and the result is null when the walk returns to
    // this button.
    for (HWND h = ::GetNextDlgGroupItem(pParent->m_hWnd, m_hWnd, !bForward); h && h != m_hWnd;
         h = ::GetNextDlgGroupItem(pParent->m_hWnd, h, !bForward)) {
        CKivPButton* p = DYNAMIC_DOWNCAST(CKivPButton, CWnd::FromHandlePermanent(h));
        if (p != nullptr && p->m_bRadioButton && (p->GetStyle() & WS_TABSTOP)) return p;
    }
    return nullptr;
}

BOOL CKivPButton::PreTranslateMessage(MSG* pMsg) {
    // The tooltip learns of the mouse only through these relayed messages and would not appear
    // without them.
    if (m_wndToolTip.GetSafeHwnd() != nullptr &&
        (pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_LBUTTONUP || pMsg->message == WM_MOUSEMOVE ||
         pMsg->message == WM_RBUTTONDOWN || pMsg->message == WM_RBUTTONUP || pMsg->message == WM_MBUTTONDOWN ||
         pMsg->message == WM_MBUTTONUP))
        m_wndToolTip.RelayEvent(pMsg);

    // Keys are taken here, before the dialog's own key handling can use Enter for its default
    // button or the arrows to move the focus.
    if (pMsg->message == WM_KEYDOWN && pMsg->hwnd == m_hWnd) {
        CWnd* pParent = GetParent();
        const WPARAM wId = static_cast<WPARAM>(GetDlgCtrlID());
        // Enter sends this button's command without changing its check; while a pop-up menu is
        // open the key is passed on.
        if (pMsg->wParam == VK_RETURN && CKivPPopupMenu::m_pActivePopupMenu == nullptr) {
            if (pParent) pParent->SendMessage(WM_COMMAND, wId, reinterpret_cast<LPARAM>(m_hWnd));
            return TRUE;
        }
        // The check changes before the command goes out, so the parent reads the new state.
        // Returning TRUE keeps the space bar's press from the system's button procedure.
        if (m_bAutoCheck && m_bCheckButton && pMsg->wParam == VK_SPACE) {
            m_bChecked = !m_bChecked;
            Invalidate();
            UpdateWindow();
            if (pParent) pParent->SendMessage(WM_COMMAND, wId, reinterpret_cast<LPARAM>(m_hWnd));
            return TRUE;
        }
        if (m_bAutoCheck && m_bRadioButton) {
            BOOL bForward = FALSE, bMove = FALSE;
            switch (pMsg->wParam) {
                case VK_LEFT:
                case VK_UP: bMove = TRUE; break;
                case VK_RIGHT:
                case VK_DOWN: bMove = bForward = TRUE; break;
                default: break;
            }
            if (bMove) {
                if (CKivPButton* pNext = NextRadioInGroup(bForward)) {
                    // A button that is checked already keeps its state but still gets the focus
                    // and sends its command.
                    if (!pNext->m_bChecked) {
                        pNext->CheckRadioInGroup();
                        pNext->Invalidate();
                    }
                    // Moving the focus runs OnKillFocus on this button, which resets its pushed
                    // and hot flags.
                    pNext->SetFocus();
                    if (pParent)
                        pParent->SendMessage(WM_COMMAND, static_cast<WPARAM>(pNext->GetDlgCtrlID()),
                                             reinterpret_cast<LPARAM>(pNext->m_hWnd));
                }
                // The arrow is used up even when the group has no other radio button to go to.
                return TRUE;
            }
        }
    }
    return CButton::PreTranslateMessage(pMsg);
}

// ---- Button messages

// The system's button class keeps no hot state for an owner-drawn button;
// the drawing theme asks for it here to paint the hovered face.
LRESULT CKivPButton::OnGetState(WPARAM, LPARAM) {
    LRESULT state = Default();
    if (m_bHighlighted) state |= BST_HOT;
    return state;
}

LRESULT CKivPButton::OnGetCheck(WPARAM, LPARAM) {
    // A plain push button reports unchecked whatever m_bChecked holds.
    return (m_bCheckButton || m_bRadioButton) && m_bChecked ? BST_CHECKED : BST_UNCHECKED;
}

LRESULT CKivPButton::OnSetCheck(WPARAM fCheck, LPARAM) {
    if (!m_bCheckButton && !m_bRadioButton) return 0;
    // Checking a radio button unchecks the rest of its group, while unchecking one changes no
    // other. Any value but BST_CHECKED, BST_INDETERMINATE included, unchecks, and the parent is
    // sent no command.
    if (fCheck == BST_CHECKED && m_bRadioButton) CheckRadioInGroup();
    else m_bChecked = fCheck == BST_CHECKED;
    Invalidate();
    return 0;
}

LRESULT CKivPButton::OnSetImage(WPARAM wType, LPARAM lImage) {
    // With FALSE the sender keeps its handle and has to free it. The result is 0 and not the
    // earlier image, since the lists hold only copies; a null image empties the unchecked set.
    if (wType == IMAGE_ICON) SetImage(reinterpret_cast<HICON>(lImage), FALSE);
    else if (wType == IMAGE_BITMAP) SetImage(reinterpret_cast<HBITMAP>(lImage), FALSE);
    return 0;
}

LRESULT CKivPButton::OnGetImage(WPARAM wType, LPARAM) {
    // An icon made from the first normal image (the caller destroys it).
    if (wType == IMAGE_ICON && HasImage(m_Image))
        return reinterpret_cast<LRESULT>(::ImageList_GetIcon(m_Image.GetSafeHandle(), 0, ILD_NORMAL));
    // IMAGE_BITMAP ends here too, even if the image was set as a bitmap: it can be had only as an
    // icon.
    return 0;
}

LRESULT CKivPButton::OnSetFont(WPARAM wParam, LPARAM lParam) {
    // Only the handle is kept, so the font has to outlive its use here. Null brings back the
    // parent's or the stock font in SelectFont.
    m_hFont = reinterpret_cast<HFONT>(wParam);
    // The low word of lParam is the sender's wish to have the button redrawn.
    if (LOWORD(lParam)) Invalidate();
    return 0;
}

// Null when no font was set, even though the button is then painted in its parent's or the stock
// font.
LRESULT CKivPButton::OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_hFont); }
