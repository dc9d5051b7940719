/*
 * Holds one colour both as RGB and as hue, luminance and saturation, and paints and edits it in
 * the way the type asks for. Mouse and arrow keys change the colour, then the marker's old and new
 * areas are invalidated and the parent is told, in that order. Painting goes through a memory
 * bitmap, with the drawing routine picked by type. The spectrum bitmap and the cell list are
 * caches, rebuilt by the drawing code once they have been dropped or no longer fit the client
 * size.
 */
#include "KivPColorPickerCtrl.h"

#include "KivPDrawHelper.h"
#include "KivPSystemData.h"

#include <algorithm>
#include <cstring>

namespace {

// The spectrum is computed per pixel, or in blocks of this size where the
// display has a palette (the dithered pixels would be lost anyway).
const int kSpectrumBlock = 4;
// The change in a 0..1 component for one arrow key message, a twentieth of the range.
const double kKeyStep = 0.05;
// Half of the spectrum's cross cursor (19 by 19 pixels).
const int kCrossHalf = 9;

// 8 bits per pixel give at most 256 colours, which the display then takes from a palette.
bool IsPaletteDisplay() { return KivGlobalData().bitsPerPixel <= 8; }

// The pen has the fill colour too, so the outline does not show as a black edge. Both old objects
// are selected back before the pen and brush go out of scope, because GDI does not delete an
// object that is still selected.
void FillPolygon(CDC* pDC, const POINT* pts, int nCount, COLORREF clr) {
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, clr);
    CBrush brush;
    brush.CreateSolidBrush(clr);
    CPen* pOldPen = pDC->SelectObject(&pen);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    pDC->Polygon(pts, nCount);
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);
}

void HexagonPoints(const KivPHexCell& cell, POINT pts[6]) {
    for (int i = 0; i < 6; ++i) pts[i] = {cell.corners[i].x, cell.corners[i].y};
}

// Draws a ring, not a filled hexagon: FrameRgn paints a border nWidth thick along the inside of
// the region. The colour passed to the temporary cell has no effect here, since only its corners
// are used.
void FrameHexagon(CDC* pDC, int x, int y, int d, COLORREF clr, int nWidth) {
    POINT pts[6];
    HexagonPoints(KivPMakeHexCell(x, y, d, clr), pts);
    CRgn rgn;
    if (!rgn.CreatePolygonRgn(pts, 6, WINDING)) return;
    CBrush brush;
    brush.CreateSolidBrush(clr);
    pDC->FrameRgn(&rgn, &brush, nWidth, nWidth);
}

}  // namespace

IMPLEMENT_DYNAMIC(CKivPColorPickerCtrl, CWnd)

BEGIN_MESSAGE_MAP(CKivPColorPickerCtrl, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_GETDLGCODE()
    ON_WM_KEYDOWN()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_SIZE()
    ON_WM_CANCELMODE()
END_MESSAGE_MAP()

CKivPColorPickerCtrl::CKivPColorPickerCtrl() = default;

CKivPColorPickerCtrl::~CKivPColorPickerCtrl() = default;

// The cells must go as well as the bitmap: GetCells rebuilds only an empty list or one of another
// size, so at an unchanged size it would go on returning the cells of the former type.
void CKivPColorPickerCtrl::SetType(COLORTYPE colorType) {
    m_colorType = colorType;
    m_bmpSpectrum.DeleteObject();
    m_cells.clear();
    if (m_hWnd) Invalidate();
}

// Only the pointer is kept, so the palette must outlive its use by this control. The spectrum
// bitmap was drawn with the former palette and has to be built again.
void CKivPColorPickerCtrl::SetPalette(CPalette* pPalette) {
    m_pPalette = pPalette;
    m_bmpSpectrum.DeleteObject();
    if (m_hWnd) Invalidate();
}

void CKivPColorPickerCtrl::SetRGB(COLORREF color) {
    m_color = color;
    // Mind the argument order: RGBToHLS gives hue, saturation, luminance, while HLSToRGB takes
    // hue, luminance, saturation.
    CKivPDrawHelper::RGBToHLS(color, m_dblHue, m_dblSat, m_dblLum);
    if (m_hWnd) {
        Invalidate();
        // Paints before returning instead of waiting for the message queue. The parent is not
        // notified, as the change came from code and not from the user.
        UpdateWindow();
    }
}

// The components are stored as given and never read back from the rounded RGB value. At saturation
// 0, for instance, the colour is grey whatever the hue, yet m_dblHue survives and the marker stays
// in its column. Callers that invalidate just the marker's area pass FALSE.
void CKivPColorPickerCtrl::SetHLS(double hue, double luminance, double saturation, BOOL bInvalidate) {
    if (hue != -1) m_dblHue = hue;
    if (luminance != -1) m_dblLum = luminance;
    if (saturation != -1) m_dblSat = saturation;
    m_color = CKivPDrawHelper::HLSToRGB(m_dblHue, m_dblLum, m_dblSat);
    if (bInvalidate && m_hWnd) Invalidate();
}

// Each pointer may be null if that component is not wanted.
void CKivPColorPickerCtrl::GetHLS(double* hue, double* luminance, double* saturation) const {
    if (hue) *hue = m_dblHue;
    if (luminance) *luminance = m_dblLum;
    if (saturation) *saturation = m_dblSat;
}

void CKivPColorPickerCtrl::SetOriginalColor(COLORREF color) {
    m_colorOriginal = color;
    if (m_hWnd) Invalidate();
}

void CKivPColorPickerCtrl::SetLuminanceBarWidth(int w) {
    if (m_hWnd) {
        CRect rect;
        GetClientRect(rect);
        // The limit needs a client width, so it applies once the window exists: in a control 100
        // pixels wide, a w of 90 becomes 75.
        w = std::min(w, rect.Width() * 3 / 4);
    }
    m_nLumBarWidth = std::max(w, 0);
    if (m_hWnd) Invalidate();
}

// The reference is to the member itself, so a later call that lays the cells out again changes
// what the caller holds. Types without cells get an empty list.
const std::vector<KivPHexCell>& CKivPColorPickerCtrl::GetCells() {
    CRect rect;
    if (m_hWnd) GetClientRect(rect);
    // Empty covers the first call and a change of type; the size test covers resizing, which does
    // not clear the list.
    if (m_cells.empty() || m_sizeCells != rect.Size()) {
        m_sizeCells = rect.Size();
        if (m_colorType == HONEYCOMB)
            m_cells = KivPHoneycombCells(rect.Width(), rect.Height());
        else if (m_colorType == GREY_ROW)
            m_cells = KivPGreyRowCells(rect.Width(), rect.Height());
        else
            m_cells.clear();
    }
    return m_cells;
}

COLORREF CKivPColorPickerCtrl::DrawColor(COLORREF color) const {
    // With a palette on a palette display, the nearest colour of our own
    // palette rather than of the system's twenty.
    if (m_pPalette != nullptr && IsPaletteDisplay())
        return PALETTERGB(GetRValue(color), GetGValue(color), GetBValue(color));
    return color;
}

// ---- Painting

BOOL CKivPColorPickerCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CKivPColorPickerCtrl::OnPaint() {
    // Must be made even when there is nothing to draw: it validates the update region, without
    // which Windows would go on sending WM_PAINT.
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(rect);
    if (rect.IsRectEmpty()) return;

    CDC dcMem;
    CBitmap bmp;
    if (!dcMem.CreateCompatibleDC(&dc) || !bmp.CreateCompatibleBitmap(&dc, rect.Width(), rect.Height())) return;
    CBitmap* pOldBmp = dcMem.SelectObject(&bmp);
    CPalette* pOldPal = nullptr;
    CPalette* pOldPalMem = nullptr;
    // Each device context maps PALETTERGB colours through its own selected palette, so the memory
    // context needs the palette as much as the screen does.
    if (m_pPalette && m_pPalette->GetSafeHandle()) {
        pOldPal = dc.SelectPalette(m_pPalette, FALSE);
        dc.RealizePalette();
        pOldPalMem = dcMem.SelectPalette(m_pPalette, FALSE);
        dcMem.RealizePalette();
    }
    // The background is never erased on the screen, so the picture must cover the whole client
    // area, including the parts the drawing routines leave out, such as the space beside the
    // luminance bar.
    dcMem.FillSolidRect(rect, KivGlobalData().buttonFaceColor);

    switch (m_colorType) {
        case PREVIEW: DrawPreview(&dcMem, rect); break;
        case LUMINANCE: DrawLuminanceBar(&dcMem, rect); break;
        case SPECTRUM: DrawSpectrum(&dcMem, rect); break;
        case HONEYCOMB:
        case GREY_ROW: DrawCells(&dcMem); break;
    }

    dc.BitBlt(0, 0, rect.Width(), rect.Height(), &dcMem, 0, 0, SRCCOPY);
    // Palettes and bitmap are selected out before the locals are destroyed; bmp goes before dcMem
    // and could not be deleted while still selected into it.
    if (pOldPalMem) dcMem.SelectPalette(pOldPalMem, FALSE);
    if (pOldPal) dc.SelectPalette(pOldPal, FALSE);
    dcMem.SelectObject(pOldBmp);
}

void CKivPColorPickerCtrl::DrawPreview(CDC* pDC, const CRect& rect) {
    CRect rectNew = rect;
    // With an odd height the lower half gets the extra row: 41 rows split into 20 and 21.
    rectNew.bottom = rect.top + rect.Height() / 2;
    CRect rectOld = rect;
    rectOld.top = rectNew.bottom;
    pDC->FillSolidRect(rectNew, DrawColor(m_color));
    pDC->FillSolidRect(rectOld, DrawColor(m_colorOriginal));
    const COLORREF clrFrame = KivGlobalData().buttonDarkShadowColor;
    pDC->Draw3dRect(rect, clrFrame, clrFrame);
}

// Every row shows the current hue and saturation at that row's luminance, so a change of either
// needs the whole bar repainted, while a change of luminance moves only the marker. The insets
// above and below keep the background colour.
void CKivPColorPickerCtrl::DrawLuminanceBar(CDC* pDC, const CRect& rect) {
    const int cy = rect.Height();
    for (int y = kivLumBarInset; y < cy - kivLumBarInset; ++y) {
        COLORREF clr = CKivPDrawHelper::HLSToRGB(m_dblHue, KivPLuminanceFromY(y, cy), m_dblSat);
        pDC->FillSolidRect(0, y, m_nLumBarWidth, 1, DrawColor(clr));
    }
    // The marker points at the bar from its right.
    const int y = KivPLuminanceToY(m_dblLum, cy);
    // The tip is one pixel clear of the bar and the triangle reaches 8 pixels right and 4 up and
    // down; CursorRect must be kept in step with these sizes.
    const int x = m_nLumBarWidth + 1;
    POINT pts[3] = {{x, y}, {x + 8, y - 4}, {x + 8, y + 4}};
    const COLORREF clr = GetFocus() == this ? KivGlobalData().buttonTextColor : KivGlobalData().buttonShadowColor;
    FillPolygon(pDC, pts, 3, clr);
}

// Luminance is fixed at 0.5, so the picture depends on size and palette but not on the current
// colour, and can be kept between paints. On failure the bitmap stays empty, and DrawSpectrum
// tries again at the next paint.
void CKivPColorPickerCtrl::BuildSpectrumBitmap(CDC* pDC, const CRect& rect) {
    m_bmpSpectrum.DeleteObject();
    m_sizeSpectrum = rect.Size();
    const int cx = rect.Width(), cy = rect.Height();
    if (!IsPaletteDisplay()) {
        // Straight into a 32-bit section: one colour per pixel.
        BITMAPINFO bmi{};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = cx;
        // A negative height makes the rows run from the top down, so row y starts at pixel y * cx.
        bmi.bmiHeader.biHeight = -cy;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        void* pBits = nullptr;
        HBITMAP hBmp = ::CreateDIBSection(pDC->GetSafeHdc(), &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
        if (hBmp == nullptr) return;
        DWORD* pPixels = static_cast<DWORD*>(pBits);
        for (int y = 0; y < cy; ++y) {
            const double dSat = KivPSaturationFromY(y, cy);
            for (int x = 0; x < cx; ++x) {
                COLORREF c = CKivPDrawHelper::HLSToRGB(KivPHueFromX(x, cx), 0.5, dSat);
                // A COLORREF has red in its low byte, but a 32-bit section wants blue there.
                // RGB(255, 128, 0) is 0x000080FF as a COLORREF and is stored as 0x00FF8000.
                pPixels[static_cast<size_t>(y) * cx + x] =
                    (static_cast<DWORD>(GetRValue(c)) << 16) | (static_cast<DWORD>(GetGValue(c)) << 8) | GetBValue(c);
            }
        }
        // The CBitmap owns the handle from here on and deletes it.
        m_bmpSpectrum.Attach(hBmp);
        return;
    }
    if (!m_bmpSpectrum.CreateCompatibleBitmap(pDC, cx, cy)) return;
    CDC dcBmp;
    dcBmp.CreateCompatibleDC(pDC);
    CBitmap* pOld = dcBmp.SelectObject(&m_bmpSpectrum);
    CPalette* pOldPal = nullptr;
    if (m_pPalette && m_pPalette->GetSafeHandle()) {
        pOldPal = dcBmp.SelectPalette(m_pPalette, FALSE);
        dcBmp.RealizePalette();
    }
    for (int y = 0; y < cy; y += kSpectrumBlock)
        for (int x = 0; x < cx; x += kSpectrumBlock) {
            // A block takes the colour of its top left pixel. Blocks that pass the right or bottom
            // edge are clipped: with cx 10 they start at 0, 4 and 8, and the last shows 2 columns.
            COLORREF c = CKivPDrawHelper::HLSToRGB(KivPHueFromX(x, cx), 0.5, KivPSaturationFromY(y, cy));
            dcBmp.FillSolidRect(x, y, kSpectrumBlock, kSpectrumBlock, DrawColor(c));
        }
    if (pOldPal) dcBmp.SelectPalette(pOldPal, FALSE);
    dcBmp.SelectObject(pOld);
}

// The cross is drawn on the copy, not into the cached bitmap, so moving it costs no new
// computation of the spectrum.
void CKivPColorPickerCtrl::DrawSpectrum(CDC* pDC, const CRect& rect) {
    if (m_bmpSpectrum.GetSafeHandle() == nullptr || m_sizeSpectrum != rect.Size()) BuildSpectrumBitmap(pDC, rect);
    if (m_bmpSpectrum.GetSafeHandle() != nullptr) {
        CDC dcBmp;
        dcBmp.CreateCompatibleDC(pDC);
        CBitmap* pOld = dcBmp.SelectObject(&m_bmpSpectrum);
        pDC->BitBlt(0, 0, rect.Width(), rect.Height(), &dcBmp, 0, 0, SRCCOPY);
        dcBmp.SelectObject(pOld);
    }
    // The cross: four bars round the point, leaving the colour there free.
    const int x = KivPHueToX(m_dblHue, rect.Width());
    const int y = KivPSaturationToY(m_dblSat, rect.Height());
    const COLORREF clr = GetFocus() == this ? RGB(0, 0, 0) : RGB(255, 255, 255);
    // The vertical bars cover y - 9 to y - 5 and y + 5 to y + 9, the horizontal ones the same span
    // in x, which leaves 4 pixels free on each side of the point.
    pDC->FillSolidRect(x - 1, y - kCrossHalf, 3, 5, clr);
    pDC->FillSolidRect(x - 1, y + kCrossHalf - 4, 3, 5, clr);
    pDC->FillSolidRect(x - kCrossHalf, y - 1, 5, 3, clr);
    pDC->FillSolidRect(x + kCrossHalf - 4, y - 1, 5, 3, clr);
    pDC->Draw3dRect(rect, KivGlobalData().buttonDarkShadowColor, KivGlobalData().buttonHighlightColor);
}

void CKivPColorPickerCtrl::DrawCell(CDC* pDC, const KivPHexCell& cell) {
    POINT pts[6];
    HexagonPoints(cell, pts);
    FillPolygon(pDC, pts, 6, DrawColor(cell.color));
}

// The white ring, a pixel higher and 2 thick, goes first so that the black ring lies over it;
// light and dark together stay visible against any cell colour. The last ring is smaller and lies
// inside the cell.
void CKivPColorPickerCtrl::DrawSelection(CDC* pDC, const KivPHexCell& cell) {
    FrameHexagon(pDC, cell.x, cell.y - 1, cell.size + 2, RGB(255, 255, 255), 2);
    FrameHexagon(pDC, cell.x, cell.y, cell.size + 2, RGB(0, 0, 0), 1);
    FrameHexagon(pDC, cell.x, cell.y, cell.size - 1, RGB(0, 0, 0), 1);
}

void CKivPColorPickerCtrl::DrawCells(CDC* pDC) {
    const std::vector<KivPHexCell>& cells = GetCells();
    for (const KivPHexCell& cell : cells) DrawCell(pDC, cell);
    // The selection comes after all the cells because its outer rings are larger than the cell and
    // would be painted over by neighbours. A colour that matches no cell gives a negative index
    // and no mark.
    int nSelected = KivPFindCellByColor(cells, m_color);
    if (nSelected >= 0) DrawSelection(pDC, cells[static_cast<size_t>(nSelected)]);
}

// ---- Input

CRect CKivPColorPickerCtrl::CursorRect() const {
    CRect rect;
    GetClientRect(rect);
    switch (m_colorType) {
        case LUMINANCE: {
            const int y = KivPLuminanceToY(m_dblLum, rect.Height());
            // The marker spans y - 4 to y + 4; the right and bottom of a CRect are exclusive, so
            // this leaves one spare row on either side.
            return CRect(m_nLumBarWidth, y - 5, rect.right, y + 6);
        }
        case SPECTRUM: {
            const int x = KivPHueToX(m_dblHue, rect.Width());
            const int y = KivPSaturationToY(m_dblSat, rect.Height());
            // Covers x - 10 to x + 10 for a cross that reaches 9 pixels, and the same in y.
            return CRect(x - kCrossHalf - 1, y - kCrossHalf - 1, x + kCrossHalf + 2, y + kCrossHalf + 2);
        }
        default: return rect;
    }
}

// SendMessage returns after the parent has handled the command, so the new colour must be in place
// before this is called.
void CKivPColorPickerCtrl::Notify(int nCode) {
    CWnd* pParent = GetParent();
    if (pParent == nullptr) return;
    pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), nCode), reinterpret_cast<LPARAM>(m_hWnd));
}

void CKivPColorPickerCtrl::TrackPoint(CPoint point, UINT nFlags) {
    CRect rect;
    GetClientRect(rect);
    if (rect.IsRectEmpty()) return;
    // While the mouse is captured the point can lie outside the control. In a width of 200, an x
    // of -15 becomes 0 and 250 becomes 199.
    point.x = std::clamp(static_cast<int>(point.x), 0, rect.Width() - 1);
    point.y = std::clamp(static_cast<int>(point.y), 0, rect.Height() - 1);
    // Has to be taken before the colour changes, because CursorRect works from the current
    // components.
    const CRect rectOld = CursorRect();
    switch (m_colorType) {
        case LUMINANCE:
            SetHLS(-1, KivPLuminanceFromY(point.y, rect.Height()), -1, FALSE);
            break;
        case SPECTRUM: {
            // Ctrl keeps the hue (the column), Shift the saturation (the row).
            double dHue = (nFlags & MK_CONTROL) ? m_dblHue : KivPHueFromX(point.x, rect.Width());
            double dSat = (nFlags & MK_SHIFT) ? m_dblSat : KivPSaturationFromY(point.y, rect.Height());
            SetHLS(dHue, -1, dSat, FALSE);
            break;
        }
        case HONEYCOMB:
        case GREY_ROW: {
            const std::vector<KivPHexCell>& cells = GetCells();
            int nCell = KivPHitTestCells(cells, point.x, point.y);
            // A point outside the cells keeps the colour and sends nothing.
            if (nCell < 0) return;
            // The cell's own value is stored, not one converted back from hue, luminance and
            // saturation, so rounding cannot keep DrawCells from finding the cell again.
            m_color = cells[static_cast<size_t>(nCell)].color;
            CKivPDrawHelper::RGBToHLS(m_color, m_dblHue, m_dblSat, m_dblLum);
            break;
        }
        default: return;
    }
    InvalidateRect(rectOld, FALSE);
    InvalidateRect(CursorRect(), FALSE);
    Notify(NOTIFY_CHANGED);
}

// The capture keeps a drag going outside the control, and also serves as the only sign that a drag
// is under way.
void CKivPColorPickerCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
    SetCapture();
    SetFocus();
    TrackPoint(point, nFlags);
}

void CKivPColorPickerCtrl::OnMouseMove(UINT nFlags, CPoint point) {
    if (GetCapture() == this) TrackPoint(point, nFlags);
}

void CKivPColorPickerCtrl::OnLButtonUp(UINT, CPoint) {
    if (GetCapture() == this) ::ReleaseCapture();
}

// The system ends the drag, for example when a dialog opens; the colour reached so far stays.
void CKivPColorPickerCtrl::OnCancelMode() {
    if (GetCapture() == this) ::ReleaseCapture();
}

// The first click of the pair has already chosen the colour and sent NOTIFY_CHANGED through
// OnLButtonDown.
void CKivPColorPickerCtrl::OnLButtonDblClk(UINT, CPoint) {
    if (m_colorType == SPECTRUM || m_colorType == HONEYCOMB || m_colorType == GREY_ROW) Notify(NOTIFY_DBLCLK);
}

// Without this a dialog would use the arrow keys to move between controls.
UINT CKivPColorPickerCtrl::OnGetDlgCode() { return DLGC_WANTARROWS; }

void CKivPColorPickerCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    double dHue = m_dblHue, dLum = m_dblLum, dSat = m_dblSat;
    if (m_colorType == LUMINANCE) {
        if (nChar == VK_UP) dLum = KivPStepFraction(dLum, kKeyStep);
        if (nChar == VK_DOWN) dLum = KivPStepFraction(dLum, -kKeyStep);
    } else if (m_colorType == SPECTRUM) {
        if (nChar == VK_LEFT) dHue = KivPStepFraction(dHue, -kKeyStep);
        if (nChar == VK_RIGHT) dHue = KivPStepFraction(dHue, kKeyStep);
        if (nChar == VK_UP) dSat = KivPStepFraction(dSat, kKeyStep);
        if (nChar == VK_DOWN) dSat = KivPStepFraction(dSat, -kKeyStep);
    }
    // Other keys, types without key control and steps that change nothing go to the base class,
    // with no repaint and no notification.
    if (dHue == m_dblHue && dLum == m_dblLum && dSat == m_dblSat) {
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    const CRect rectOld = CursorRect();
    SetHLS(dHue, dLum, dSat, FALSE);
    InvalidateRect(rectOld, FALSE);
    InvalidateRect(CursorRect(), FALSE);
    Notify(NOTIFY_CHANGED);
}

// The marker's colour depends on the focus, hence the repaint here and in OnKillFocus.
void CKivPColorPickerCtrl::OnSetFocus(CWnd* pOldWnd) {
    CWnd::OnSetFocus(pOldWnd);
    Invalidate();
}

void CKivPColorPickerCtrl::OnKillFocus(CWnd* pNewWnd) {
    CWnd::OnKillFocus(pNewWnd);
    Invalidate();
}

void CKivPColorPickerCtrl::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    m_bmpSpectrum.DeleteObject();
    Invalidate();
}

LRESULT CKivPColorPickerCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_QUERYNEWPALETTE || message == WM_PALETTECHANGED) {
        if (m_hWnd) Invalidate();
        // TRUE answers WM_QUERYNEWPALETTE; the palette itself is realized in OnPaint.
        return message == WM_QUERYNEWPALETTE ? TRUE : 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
