/*
 * Lays out, paints and runs a one-row strip whose height and element rectangles all come from
 * RecalcLayout. Most setters store their values and call Refresh, which recalculates, asks the
 * parent frame to lay out its bars again and repaints. The frame's pass comes back through
 * OnSizeParent, which claims the height, and OnSize then places the elements for the real width.
 * OnPaint and the mouse handlers read the stored rectangles, so these must be current before
 * either runs. The hot and pressed flags link the mouse handlers to OnDrawButton, and a press
 * sends the command to the owner.
 */
#include "KivPCaptionBar.h"

#include "KivPBarPaintLock.h"

#include "KivPBarGlobals.h"
#include "KivPHostedControl.h"
#include "KivPMemDC.h"
#include "KivPSystemData.h"
#include "KivPVisualManager.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CKivPCaptionBar, CKivPControlBar)

BEGIN_MESSAGE_MAP(CKivPCaptionBar, CKivPControlBar)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_SYSCOLORCHANGE()
ON_WM_NCCALCSIZE()
ON_WM_NCPAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_RBUTTONUP()
ON_MESSAGE(WM_SETFONT, OnSetFont)
ON_MESSAGE(WM_GETFONT, OnGetFont)
ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

namespace {

// Shared by the message and the button label. DT_VCENTER takes effect only together with
// DT_SINGLELINE, and text too long for its rectangle ends in an ellipsis.
const UINT kTextFormat = DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER;

CKivPVisualManager* Theme() { return CKivPVisualManager::GetInstance(); }

}  // namespace

CKivPCaptionBar::CKivPCaptionBar() = default;

// Neither m_hIcon nor m_hFont is destroyed here, so both handles stay the caller's and must
// outlive their use by the bar.
CKivPCaptionBar::~CKivPCaptionBar() = default;

BOOL CKivPCaptionBar::Create(DWORD dwStyle, CWnd* pParentWnd, UINT uiID, int nHeight) {
    // The style word carries two sets of flags. The bits under the mask, which include CBRS_TOP
    // and CBRS_BOTTOM, go to the bar style, and the rest become the window style below, so both
    // masks must stay the same.
    SetBarStyle(dwStyle & 0x0040FFFFL);
    m_nFixedHeight = nHeight;
    // The window starts empty; its real position and size come from the frame's layout pass in
    // OnSizeParent.
    CRect rect;
    rect.SetRectEmpty();
    return CKivPControlBar::Create(nullptr, dwStyle & ~0x0040FFFFL, rect, pParentWnd, uiID, 0);
}

// ---- Setters

void CKivPCaptionBar::Refresh() {
    // Setters may be called before the window exists. Their values are already stored by then and
    // are picked up by the first layout after creation.
    if (GetSafeHwnd() == nullptr) return;
    RecalcLayout();
    AdjustLayout();
    // RDW_FRAME is needed because the border strips lie outside the client area and would
    // otherwise keep their old look.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
}

void CKivPCaptionBar::SetText(const CString& strText, int nAlignment) {
    m_strText = strText;
    m_nTextAlignment = nAlignment;
    Refresh();
}

void CKivPCaptionBar::SetButton(const CString& strText, UINT uiCmdID, int nAlignment, BOOL bHasDropDownArrow) {
    m_strBtnText = strText;
    m_uiBtnID = uiCmdID;
    m_nBtnAlignment = nAlignment;
    // The flag shares its field with EnableButton. FALSE therefore leaves a plain label that shows
    // no arrow and takes no clicks, until EnableButton turns it on.
    m_bBtnEnabled = bHasDropDownArrow;
    // The button may have moved or changed its command, so the old mouse state is dropped; the
    // next mouse move works it out again.
    m_bBtnHot = m_bBtnPressed = FALSE;
    Refresh();
}

void CKivPCaptionBar::EnableButton(BOOL bEnable) {
    m_bBtnEnabled = bEnable;
    // OnMouseMove returns early for a disabled button, so a raised or pressed edge left here would
    // not be cleared by further movement over the bar.
    if (!bEnable) m_bBtnHot = m_bBtnPressed = FALSE;
    Refresh();
}

void CKivPCaptionBar::SetIcon(HICON hIcon, int nAlignment) {
    // Icon and bitmap exclude each other. GetImageSize looks at the bitmap first while OnDrawImage
    // looks at the icon first, so with both set the icon would be drawn at the bitmap's size.
    m_Bitmap.Clear();
    m_hIcon = hIcon;
    m_nBmpAlignment = nAlignment;
    Refresh();
}

void CKivPCaptionBar::RemoveIcon() {
    m_hIcon = nullptr;
    Refresh();
}

void CKivPCaptionBar::SetBitmap(HBITMAP hBitmap, COLORREF clrTransparent, BOOL bStretch, int nAlignment) {
    m_hIcon = nullptr;
    m_Bitmap.Clear();
    if (hBitmap != nullptr) {
        BITMAP bmp = {};
        ::GetObjectA(hBitmap, sizeof bmp, &bmp);
        // The image size is the whole bitmap, which makes it a single image with index 0, the
        // index OnDrawImage draws.
        m_Bitmap.SetImageSize(CSize(bmp.bmWidth, bmp.bmHeight));
        m_Bitmap.SetTransparentColor(clrTransparent);
        m_Bitmap.AddImage(hBitmap);
    }
    m_clrTransparent = clrTransparent;
    m_bStretchImage = bStretch;
    m_nBmpAlignment = nAlignment;
    Refresh();
}

void CKivPCaptionBar::RemoveBitmap() {
    m_Bitmap.Clear();
    Refresh();
}

void CKivPCaptionBar::SetFixedHeight(int nHeight) {
    m_nFixedHeight = nHeight;
    Refresh();
}

void CKivPCaptionBar::SetFlatBorder(BOOL bFlat) {
    m_bFlatBorder = bFlat;
    Refresh();
}

void CKivPCaptionBar::SetColors(COLORREF clrText, COLORREF clrBackground, COLORREF clrBorder) {
    m_clrBarText = clrText;
    m_clrBarBackground = clrBackground;
    m_clrBarBorder = clrBorder;
    Refresh();
}

void CKivPCaptionBar::SetMargin(int nMargin) {
    m_nMargin = nMargin;
    Refresh();
}

void CKivPCaptionBar::SetBorderSize(int nSize) {
    m_nBorderSize = nSize;
    // The border is non-client area, so Windows must be told to send WM_NCCALCSIZE again;
    // SWP_FRAMECHANGED does that without moving or resizing the window. It has to come before
    // Refresh, whose layout reads the new client rectangle.
    if (GetSafeHwnd() != nullptr)
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Refresh();
}

// ---- Layout

CSize CKivPCaptionBar::GetImageSize() const {
    // Size in pixels of the current image. A result of (0, 0), for no image or a failed query,
    // makes RecalcLayout leave the image out.
    if (m_Bitmap.GetCount() > 0) return m_Bitmap.GetImageSize();
    if (m_hIcon == nullptr) return CSize(0, 0);
    ICONINFO info = {};
    if (!::GetIconInfo(m_hIcon, &info)) return CSize(0, 0);
    BITMAP bmp = {};
    CSize size(0, 0);
    HBITMAP hbm = info.hbmColor != nullptr ? info.hbmColor : info.hbmMask;
    if (::GetObjectA(hbm, sizeof bmp, &bmp) != 0) {
        size = CSize(bmp.bmWidth, bmp.bmHeight);
        // A monochrome icon keeps its AND and XOR masks one above the other.
        if (info.hbmColor == nullptr) size.cy /= 2;
    }
    // GetIconInfo hands out copies of both bitmaps that the caller must delete. Without this each
    // layout of a bar with an icon would leak GDI objects.
    if (info.hbmColor != nullptr) ::DeleteObject(info.hbmColor);
    if (info.hbmMask != nullptr) ::DeleteObject(info.hbmMask);
    return size;
}

// Returns the font that was selected before, which the caller must select back before the DC goes
// away. Measuring in RecalcLayout and drawing in OnPaint both go through here, so the widths match
// the painted text.
CFont* CKivPCaptionBar::SelectFont(CDC* pDC) {
    if (m_hFont != nullptr) return pDC->SelectObject(CFont::FromHandle(m_hFont));
    return pDC->SelectObject(&KivGlobalData().regularFont);
}

CSize CKivPCaptionBar::CalcFixedLayout(BOOL, BOOL) {
    RecalcLayout();
    // The very large width asks for all the room there is; the height is the part that is
    // calculated.
    return CSize(32767, m_nCurrentHeight);
}

void CKivPCaptionBar::AdjustLayout() {
    if (GetSafeHwnd() == nullptr) return;
    // The frame's layout sends WM_SIZEPARENT to its child bars, which leads back to OnSizeParent.
    // Under any other kind of parent nothing is resized.
    if (CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, GetParent())) pFrame->RecalcLayout();
}

void CKivPCaptionBar::RecalcLayout() {
    if (GetSafeHwnd() == nullptr) return;
    CClientDC dc(this);
    CFont* pOldFont = SelectFont(&dc);
    TEXTMETRICA tm = {};
    dc.GetTextMetrics(&tm);
    const CSize sizeImage = GetImageSize();
    const BOOL bHasImage = sizeImage.cx > 0 && sizeImage.cy > 0;
    // Only -1 means automatic. With the default border and margin of 4, a font 13 high and no
    // image, the height is 4 + 8 + 15 = 27; an image 32 high would raise it to 44.
    m_nCurrentHeight = m_nFixedHeight != -1
                           ? m_nFixedHeight
                           : m_nBorderSize + 2 * m_nMargin + std::max<int>(tm.tmHeight + 2, sizeImage.cy);

    CRect rectClient;
    GetClientRect(rectClient);
    m_rectImage.SetRectEmpty();
    m_rectText.SetRectEmpty();
    m_rectDrawText.SetRectEmpty();
    m_rectButton.SetRectEmpty();
    // The height is already set at this point, so a bar that has no size yet can still tell the
    // frame how much room it wants. The rectangles stay empty, so there is nothing to draw or hit.
    if (rectClient.IsRectEmpty()) {
        dc.SelectObject(pOldFont);
        return;
    }

    // xLeft and xRight are the free edges for the side-aligned elements, which are placed in the
    // order image, button, text. With the defaults, an image 32 wide takes 4 to 36 and moves xLeft
    // to 40; a clickable button with a 50 wide label takes 40 to 108 (50 + 8 + 10) and moves it to
    // 112, where the text starts.
    int xLeft = rectClient.left + m_nMargin;
    int xRight = rectClient.right - m_nMargin;
    const int yMiddle = (rectClient.bottom - rectClient.top) / 2;
    BOOL bLeftUsed = FALSE, bRightUsed = FALSE;
    int nCenterWidth = 0;

    if (bHasImage) {
        // An image lower than the client area is centred; a taller one starts at the top margin
        // and runs off the bottom unless it is stretched.
        m_rectImage.top = sizeImage.cy < rectClient.Height() ? yMiddle - sizeImage.cy / 2 : rectClient.top + m_nMargin;
        m_rectImage.bottom = m_bStretchImage ? rectClient.bottom - m_nMargin : m_rectImage.top + sizeImage.cy;
        if (m_nBmpAlignment == ALIGN_LEFT) {
            m_rectImage.left = xLeft;
            m_rectImage.right = xLeft + sizeImage.cx;
            xLeft += sizeImage.cx + m_nHorzElementOffset;
            bLeftUsed = TRUE;
        } else if (m_nBmpAlignment == ALIGN_RIGHT) {
            m_rectImage.right = xRight;
            m_rectImage.left = xRight - sizeImage.cx;
            xRight -= sizeImage.cx + m_nHorzElementOffset;
            bRightUsed = TRUE;
        } else {
            // A centred element gets just its width for now, starting at 0. Its place depends on
            // the sum of the centred widths, which is known only after the text has been measured.
            m_rectImage.right = m_rectImage.left + sizeImage.cx;
            nCenterWidth += sizeImage.cx;
        }
    }

    if (!m_strBtnText.IsEmpty()) {
        // The padding and the arrow strip must match what OnDrawButton takes off the rectangle, or
        // the label would be cut short.
        int cx = dc.GetTextExtent(m_strBtnText).cx + 2 * m_nHorzElementOffset;
        if (HasClickableButton()) cx += nArrowWidth;
        m_rectButton.top = rectClient.top;
        m_rectButton.bottom = rectClient.bottom;
        if (m_nBtnAlignment == ALIGN_LEFT) {
            // With nothing placed on that side before it, the button sits flush with the bar's
            // end, ignoring the margin.
            m_rectButton.left = bLeftUsed ? xLeft : rectClient.left;
            m_rectButton.right = m_rectButton.left + cx;
            xLeft = m_rectButton.right + m_nHorzElementOffset;
            bLeftUsed = TRUE;
        } else if (m_nBtnAlignment == ALIGN_RIGHT) {
            m_rectButton.right = bRightUsed ? xRight : rectClient.right;
            m_rectButton.left = m_rectButton.right - cx;
            xRight = m_rectButton.left - m_nHorzElementOffset;
            bRightUsed = TRUE;
        } else {
            m_rectButton.right = cx;
            nCenterWidth += cx;
        }
    }

    if (!m_strText.IsEmpty()) {
        CRect rectCalc(0, 0, rectClient.Width(), rectClient.Height());
        dc.DrawText(m_strText, rectCalc, DT_CALCRECT | DT_SINGLELINE);
        const int cx = rectCalc.Width(), cy = rectCalc.Height();
        m_rectText.top = yMiddle - cy / 2;
        m_rectText.bottom = m_rectText.top + cy;
        if (m_nTextAlignment == ALIGN_LEFT) {
            m_rectText.left = xLeft;
            m_rectText.right = xLeft + cx;
        } else if (m_nTextAlignment == ALIGN_RIGHT) {
            m_rectText.right = xRight;
            m_rectText.left = xRight - cx;
        } else {
            m_rectText.right = cx;
            nCenterWidth += cx;
        }
    }

    // The centred elements share the middle, image, button, then text.
    int x = rectClient.CenterPoint().x - nCenterWidth / 2;
    // The start x comes from the widths alone. In a client area 400 wide, an image of 32 and a
    // text of 100 add up to 132, so x is 200 - 66 = 134; the image takes 134 to 166 and the text
    // follows at 170.
    if (bHasImage && m_nBmpAlignment == ALIGN_CENTER) {
        m_rectImage.OffsetRect(x - m_rectImage.left, 0);
        x = m_rectImage.right + m_nHorzElementOffset;
    }
    if (!m_strBtnText.IsEmpty() && m_nBtnAlignment == ALIGN_CENTER) {
        const int cx = m_rectButton.Width();
        m_rectButton.left = x;
        m_rectButton.right = x + cx;
        x = m_rectButton.right + m_nHorzElementOffset;
    }
    if (!m_strText.IsEmpty() && m_nTextAlignment == ALIGN_CENTER) {
        const int cx = m_rectText.Width();
        m_rectText.left = x;
        m_rectText.right = x + cx;
    }
    if (!m_strText.IsEmpty()) {
        m_rectText.left = std::max<int>(m_rectText.left, rectClient.left + m_nMargin);
        m_rectText.right = std::min<int>(m_rectText.right, rectClient.right - m_nMargin);
        // m_rectText keeps the text's full place, while m_rectDrawText is the copy that gets
        // trimmed and painted.
        m_rectDrawText = m_rectText;
    }

    // The image stays inside the margins; a plain image keeps its width.
    if (bHasImage) {
        const CRect rectBounds(rectClient.left + m_nMargin, rectClient.top + m_nMargin, rectClient.right - m_nMargin,
                               rectClient.bottom - m_nMargin);
        const int cx = m_rectImage.Width();
        if (m_rectImage.left < rectBounds.left) {
            m_rectImage.left = rectBounds.left;
            if (!m_bStretchImage) m_rectImage.right = m_rectImage.left + cx;
        }
        if (m_rectImage.right > rectBounds.right) {
            m_rectImage.right = rectBounds.right;
            if (!m_bStretchImage) m_rectImage.left = m_rectImage.right - cx;
        }
    }

    // The text never runs into the image or the button.
    auto cut = [this](CRect rectOther) {
        // Trims the text on the side where the other element lies, leaving a gap of
        // m_nHorzElementOffset. For example, a text at 4 to 160 and a button at 140 to 200: the
        // button grows to 136 to 204, its centre is right of the text's, so the text now ends at
        // 136.
        if (rectOther.IsRectEmpty() || m_rectDrawText.IsRectEmpty()) return;
        rectOther.InflateRect(m_nHorzElementOffset, 0);
        if (rectOther.right <= m_rectDrawText.left || rectOther.left >= m_rectDrawText.right) return;
        // The side is judged by the untrimmed m_rectText, so the first cut cannot change the
        // outcome of the second.
        if (rectOther.CenterPoint().x < m_rectText.CenterPoint().x)
            m_rectDrawText.left = std::max<int>(m_rectDrawText.left, rectOther.right);
        else
            m_rectDrawText.right = std::min<int>(m_rectDrawText.right, rectOther.left);
    };
    cut(m_rectImage);
    cut(m_rectButton);
    // Clamping and cutting can push the right edge past the left one; the rectangle then collapses
    // to zero width instead of being inverted.
    if (m_rectDrawText.right < m_rectDrawText.left) m_rectDrawText.right = m_rectDrawText.left;
    dc.SelectObject(pOldFont);
}

// The frame's layout pass: the bar takes its height from the top (or the
// bottom) of the room left and stretches over its width.
LRESULT CKivPCaptionBar::OnSizeParent(WPARAM, LPARAM lParam) {
    auto* pLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    // A hidden bar claims no room, so the bars and the view after it move up into its place.
    if (!(GetStyle() & WS_VISIBLE)) return 0;
    // This call is for the height. The window still has its old size here, so the element
    // rectangles are worked out again in OnSize once the new size is applied.
    RecalcLayout();
    const int cy = m_nCurrentHeight;
    CRect rect = pLayout->rect;
    // Shrinking pLayout->rect is what reserves the room for the bars that follow. With a height of
    // 27 in a room from 0 to 600, a top bar takes 0 to 27 and leaves 27 to 600, while a bottom bar
    // takes 573 to 600.
    if (GetCurrentAlignment() & CBRS_ALIGN_BOTTOM) {
        rect.top = rect.bottom - cy;
        pLayout->rect.bottom -= cy;
    } else {
        rect.bottom = rect.top + cy;
        pLayout->rect.top += cy;
    }
    pLayout->sizeTotal.cy += cy;
    // A null hDWP means the frame is just measuring, so the room is counted but the window is not
    // moved. DeferWindowPos may return a different handle, which has to be stored for the next
    // bar.
    if (pLayout->hDWP != nullptr)
        pLayout->hDWP = ::DeferWindowPos(pLayout->hDWP, m_hWnd, nullptr, rect.left, rect.top, rect.Width(),
                                         rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

void CKivPCaptionBar::OnSize(UINT nType, int cx, int cy) {
    CKivPControlBar::OnSize(nType, cx, cy);
    RecalcLayout();
    // Right-aligned and centred elements move with the width, so repainting just the newly exposed
    // part would leave stale copies of them.
    Invalidate();
}

LRESULT CKivPCaptionBar::OnSetFont(WPARAM wParam, LPARAM lParam) {
    m_hFont = reinterpret_cast<HFONT>(wParam);
    RecalcLayout();
    // The low word of lParam is the sender's redraw flag. The window's own size is not touched
    // here; a new height takes effect at the next frame layout.
    if (LOWORD(lParam)) Invalidate();
    return 0;
}

// Returns null while no font has been set and SelectFont falls back to the shared regular font.
LRESULT CKivPCaptionBar::OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_hFont); }

void CKivPCaptionBar::OnSysColorChange() {}

// ---- Painting

void CKivPCaptionBar::OnFillBackground(CDC* pDC, CRect rect) {
    // A colour of -1 means none was set, and the theme then paints the background.
    if (m_clrBarBackground != (COLORREF)-1) pDC->FillSolidRect(rect, m_clrBarBackground);
    else Theme()->OnFillBarBackground(pDC, this, rect, rect);
}

void CKivPCaptionBar::OnDrawBorder(CDC* pDC, CRect rect) {
    // The copy reaches 2 pixels past both ends of the bar, so edges the theme draws there fall
    // outside the window and are clipped.
    rect.InflateRect(2, 0);
    Theme()->OnFillCaptionBarButton(pDC, rect, m_clrBarBorder, m_bFlatBorder);
}

void CKivPCaptionBar::OnDrawText(CDC* pDC, CRect rect, const CString& strText) {
    pDC->DrawText(strText, rect, kTextFormat);
}

void CKivPCaptionBar::OnDrawImage(CDC* pDC, CRect rect) {
    if (rect.IsRectEmpty()) return;
    if (m_hIcon != nullptr) {
        ::DrawIconEx(pDC->GetSafeHdc(), rect.left, rect.top, m_hIcon, rect.Width(), rect.Height(), 0, nullptr,
                     DI_NORMAL);
        return;
    }
    if (m_Bitmap.GetCount() <= 0) return;
    CKivPButtonImagesDrawState ds;
    // ds carries the drawing state from PrepareDraw to EndDraw, so the two calls must stay paired
    // around Draw. The target size is passed just for a stretched image.
    m_Bitmap.PrepareDraw(ds, m_bStretchImage ? rect.Size() : CSize(0, 0));
    m_Bitmap.Draw(pDC, rect.left, rect.top, 0);
    m_Bitmap.EndDraw(ds);
}

void CKivPCaptionBar::OnDrawButton(CDC* pDC, CRect rect, const CString& strButton, BOOL bDrawArrow) {
    if (rect.IsRectEmpty()) return;
    const BOOL bArrow = bDrawArrow && m_uiBtnID != 0;
    CRect rectText = rect;
    rectText.DeflateRect(m_nHorzElementOffset, 0);
    if (bArrow) rectText.right -= nArrowWidth;
    pDC->DrawText(strButton, rectText, kTextFormat);
    if (bArrow) {
        // A filled triangle, a third of the strip's height, centred.
        const CRect rectArrow(rectText.right, rect.top + m_nMargin, rectText.right + nArrowWidth,
                              rect.bottom - m_nMargin);
        // A third of the strip's height, and never wider than the strip.
        const int h = std::max(2, std::min(rectArrow.Height() / 3, nArrowWidth / 2 - 1));
        // h is both the triangle's height and half its width. A button 20 high with margin 4
        // leaves a strip 12 high, so h is min(12 / 3, 10 / 2 - 1) = 4: a triangle 8 wide in a
        // strip 10 wide.
        const int xMid = rectArrow.CenterPoint().x, yTop = rectArrow.CenterPoint().y - h / 2;
        POINT pts[3] = {{xMid - h, yTop}, {xMid + h, yTop}, {xMid, yTop + h}};
        CBrush br(pDC->GetTextColor());
        CPen pen(PS_SOLID, 1, pDC->GetTextColor());
        CBrush* pOldBrush = pDC->SelectObject(&br);
        CPen* pOldPen = pDC->SelectObject(&pen);
        pDC->Polygon(pts, 3);
        // The old brush and pen go back first because br and pen are deleted at the end of this
        // block, and a GDI object must not be deleted while it is selected.
        pDC->SelectObject(pOldBrush);
        pDC->SelectObject(pOldPen);
    }
    CKivPSystemData& g = KivGlobalData();
    // The same two colours are swapped to make the edge look sunken or raised. Pressed is tested
    // first since a pressed button is normally hot as well.
    if (m_bBtnPressed || m_bBtnHighlighted) pDC->Draw3dRect(rect, g.buttonDarkShadowColor, g.buttonHighlightColor);
    else if (m_bBtnHot) pDC->Draw3dRect(rect, g.buttonHighlightColor, g.buttonDarkShadowColor);
}

void CKivPCaptionBar::OnPaint() {
    CKivPBarPaintLock paintLock;
    CPaintDC dcPaint(this);
    CKivPMemDC memDC(dcPaint, this);
    CDC& dc = memDC.GetDC();
    CRect rectClient;
    GetClientRect(rectClient);
    // The background covers the whole client area, so it has to come before the elements. The text
    // colour and font set next are shared by the button and the message, and the arrow takes its
    // colour from the text colour too.
    OnFillBackground(&dc, rectClient);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_clrBarText != (COLORREF)-1 ? m_clrBarText : Theme()->GetCaptionBarTextColor(this));
    CFont* pOldFont = SelectFont(&dc);
    OnDrawButton(&dc, m_rectButton, m_strBtnText, m_bBtnEnabled);
    OnDrawText(&dc, m_rectDrawText, m_strText);
    OnDrawImage(&dc, m_rectImage);
    dc.SelectObject(pOldFont);
}

// Reports the background as erased. OnPaint fills all of it anyway, and erasing first would cause
// flicker.
BOOL CKivPCaptionBar::OnEraseBkgnd(CDC*) { return TRUE; }

void CKivPCaptionBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp) {
    // rgrc[0] comes in as the window rectangle and goes out as the client rectangle, so a strip of
    // m_nBorderSize is kept free above and below and none at the sides. A window lower than both
    // strips gets a client area of zero height, not a negative one.
    lpncsp->rgrc[0].top += m_nBorderSize;
    lpncsp->rgrc[0].bottom -= m_nBorderSize;
    if (lpncsp->rgrc[0].bottom < lpncsp->rgrc[0].top) lpncsp->rgrc[0].bottom = lpncsp->rgrc[0].top;
}

void CKivPCaptionBar::OnNcPaint() {
    CWindowDC dc(this);
    CRect rectWindow, rectClient;
    GetWindowRect(rectWindow);
    GetClientRect(rectClient);
    ClientToScreen(rectClient);
    // The window DC has its origin at the window's top left corner, so the client rectangle goes
    // through screen coordinates to get there. rectWindow must still hold its screen position
    // here; it is moved to the origin afterwards.
    rectClient.OffsetRect(-rectWindow.left, -rectWindow.top);
    // Keeps the border drawing from touching the client area, which OnPaint owns.
    dc.ExcludeClipRect(rectClient);
    rectWindow.OffsetRect(-rectWindow.left, -rectWindow.top);
    CRect rectBottom = rectWindow;
    rectBottom.top = rectBottom.bottom - m_nBorderSize;
    OnDrawBorder(&dc, rectBottom);
    CRect rectTop = rectWindow;
    rectTop.bottom = rectTop.top + m_nBorderSize;
    OnDrawBorder(&dc, rectTop);
}

// ---- Mouse

void CKivPCaptionBar::RedrawButton() {
    if (m_rectButton.IsRectEmpty()) return;
    InvalidateRect(m_rectButton);
    // Painting at once lets the pressed look appear before OnLButtonDown sends the command, whose
    // handler may take long or open a menu.
    UpdateWindow();
}

CWnd* CKivPCaptionBar::CommandTarget() {
    CWnd* pOwner = GetOwner();
    return pOwner != nullptr ? pOwner : GetParent();
}

void CKivPCaptionBar::OnMouseMove(UINT nFlags, CPoint point) {
    CKivPControlBar::OnMouseMove(nFlags, point);
    if (!HasClickableButton()) return;
    const BOOL bHot = m_rectButton.PtInRect(point);
    if (bHot != m_bBtnHot) {
        m_bBtnHot = bHot;
        // Coming back onto the button with the left mouse button still held shows it pressed
        // again, but sends no command; that happens just in OnLButtonDown.
        m_bBtnPressed = bHot && (nFlags & MK_LBUTTON) != 0;
        RedrawButton();
    }
    KivPRequestMouseLeave(m_hWnd, m_bTracked);
}

LRESULT CKivPCaptionBar::OnMouseLeave(WPARAM, LPARAM) {
    // Windows ends leave tracking once it has delivered this message, so the flag is cleared to
    // let the next mouse move request it again.
    m_bTracked = FALSE;
    if (m_bBtnHot || m_bBtnPressed) {
        m_bBtnHot = m_bBtnPressed = FALSE;
        RedrawButton();
    }
    return 0;
}

void CKivPCaptionBar::OnLButtonDown(UINT nFlags, CPoint point) {
    CKivPControlBar::OnLButtonDown(nFlags, point);
    // A click that did not move the mouse first still finds the button.
    if (HasClickableButton() && !m_bBtnHot && m_rectButton.PtInRect(point)) m_bBtnHot = TRUE;
    if (!HasClickableButton() || !m_bBtnHot) return;
    m_bBtnPressed = TRUE;
    RedrawButton();
    // The command goes out on the press, not on the release, with a zero lParam like a menu
    // choice. SendMessage returns after the handler has finished, and no member is used after it,
    // so keep this as the last step.
    if (CWnd* pTarget = CommandTarget()) pTarget->SendMessage(WM_COMMAND, m_uiBtnID);
}

void CKivPCaptionBar::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_bBtnPressed) {
        // Releasing just restores the look, as the command was already sent on the press.
        m_bBtnPressed = FALSE;
        RedrawButton();
    }
    CKivPControlBar::OnLButtonUp(nFlags, point);
}

void CKivPCaptionBar::OnRButtonUp(UINT, CPoint point) {
    if (KivPBarGlobals::bCustomizeMode) return;
    // The receiver gets the bar's handle in wParam and the screen position packed into lParam as
    // two 16-bit halves. These must be read as signed values, since positions on a monitor left of
    // or above the primary one are negative.
    ClientToScreen(&point);
    if (CWnd* pTarget = CommandTarget())
        pTarget->SendMessage(KivPPopupMenuMessage(), reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(point.x, point.y));
}
