/*
 * Shows a small bitmap as a grid of enlarged cells and turns mouse input into drawing on the
 * bitmap itself. A mouse point is mapped to an image pixel, the current tool acts on that pixel
 * through a short-lived memory DC, and OnBitmapChanged then asks for a repaint of the grid and the
 * dialog's preview. The line, rectangle and ellipse tools show an inverted rubber band while
 * dragging and touch the bitmap only on release. SetBitmap has to run once the window has its
 * size, because the cell size comes from the client area.
 */
#include "KivPImageEditArea.h"

#include "KivPCustomize2Res.h"
#include "KivPImageEditDlg.h"
#include "KivPImageEditGeometry.h"

namespace {

// Paired by index with kSys below: entry i here is swapped for system colour i there, so both
// tables must keep the same order and length.
const COLORREF kStd[] = {RGB(0, 0, 0), RGB(128, 128, 128), RGB(192, 192, 192), RGB(255, 255, 255)};
const int kSys[] = {COLOR_BTNTEXT, COLOR_BTNSHADOW, COLOR_BTNFACE, COLOR_BTNHIGHLIGHT};

// A memory DC with the bitmap selected for the duration of one operation
// (the caller may put the bitmap on the clipboard or into a strip later,
// which needs it free).
class BitmapDC {
public:
    explicit BitmapDC(CBitmap* pBitmap) {
        m_hdc = ::CreateCompatibleDC(nullptr);
        // When selecting fails, m_hOld stays null and Get returns null, which is what the callers
        // test before they draw.
        if (m_hdc != nullptr && pBitmap != nullptr) m_hOld = ::SelectObject(m_hdc, pBitmap->GetSafeHandle());
    }
    ~BitmapDC() {
        // The old bitmap goes back in first, because GDI lets a bitmap be selected into only one
        // DC at a time and the image must be free for its next user.
        if (m_hOld != nullptr) ::SelectObject(m_hdc, m_hOld);
        if (m_hdc != nullptr) ::DeleteDC(m_hdc);
    }
    HDC Get() const { return m_hOld != nullptr ? m_hdc : nullptr; }

private:
    HDC m_hdc = nullptr;
    HGDIOBJ m_hOld = nullptr;
};

// Falls back to the system cross when the resource has no such cursor, so a tool still gets a
// visible pointer.
HCURSOR LoadToolCursor(UINT nID) {
    HCURSOR h = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nID));
    return h != nullptr ? h : ::LoadCursor(nullptr, IDC_CROSS);
}

}  // namespace

COLORREF KivPStdToSysColor(COLORREF color) {
    for (int i = 0; i < 4; i++)
        if (color == kStd[i]) return ::GetSysColor(kSys[i]);
    return color;
}

// The first match wins. In a colour scheme where two of the four system colours are equal, both
// come back as the standard colour with the lower index.
COLORREF KivPSysToStdColor(COLORREF color) {
    for (int i = 0; i < 4; i++)
        if (color == ::GetSysColor(kSys[i])) return kStd[i];
    return color;
}

BEGIN_MESSAGE_MAP(CKivPImageEditArea, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_CANCELMODE()
END_MESSAGE_MAP()

CKivPImageEditArea::CKivPImageEditArea() {
    m_hcurPencil = LoadToolCursor(KIVP_IDC_CURSOR_PENCIL);
    m_hcurFill = LoadToolCursor(KIVP_IDC_CURSOR_FILL);
    m_hcurLine = LoadToolCursor(KIVP_IDC_CURSOR_LINE);
    m_hcurRect = LoadToolCursor(KIVP_IDC_CURSOR_RECT);
    m_hcurEllipse = LoadToolCursor(KIVP_IDC_CURSOR_ELLIPSE);
    m_hcurColor = LoadToolCursor(KIVP_IDC_CURSOR_PICK);
    m_penDraw.CreatePen(PS_SOLID, 1, m_rgbColor);
}

CKivPImageEditArea::~CKivPImageEditArea() = default;

BOOL CKivPImageEditArea::CreateOnPlaceHolder(CKivPImageEditDlg* pParent, UINT nID) {
    m_pParentDlg = pParent;
    CWnd* pHolder = pParent->GetDlgItem(nID);
    if (pHolder == nullptr) return FALSE;
    CRect rect;
    // The rectangle must be read before the placeholder is destroyed. The new window then takes
    // over its ID, so GetDlgItem with that ID finds the grid from here on.
    pHolder->GetWindowRect(rect);
    pParent->ScreenToClient(rect);
    pHolder->DestroyWindow();
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    return CWnd::CreateEx(0, lpszClass, "Draw", WS_CHILD | WS_VISIBLE, rect, pParent, nID);
}

void CKivPImageEditArea::SetBitmap(CBitmap* pBitmap) {
    m_pBitmap = pBitmap;
    // A null or unreadable bitmap leaves the size at 0 x 0, and OnPaint then draws only the
    // background.
    m_iBitmapWidth = m_iBitmapHeight = 0;
    BITMAP bmp{};
    if (pBitmap != nullptr && pBitmap->GetSafeHandle() != nullptr && pBitmap->GetBitmap(&bmp) != 0) {
        m_iBitmapWidth = bmp.bmWidth;
        m_iBitmapHeight = bmp.bmHeight;
    }
    CRect rectClient;
    if (GetSafeHwnd() != nullptr) GetClientRect(rectClient);
    const KivPSz cell = KivPImageCellSize({rectClient.Width(), rectClient.Height()}, {m_iBitmapWidth, m_iBitmapHeight});
    m_iCellWidth = cell.cx;
    m_iCellHeight = cell.cy;
    // The pen object is reused, and a CPen must give up its old handle before CreatePen attaches a
    // new one. The rubber band's pen is as thick as the shorter side of a cell.
    m_penStretch.DeleteObject();
    m_penStretch.CreatePen(PS_SOLID, std::min(m_iCellWidth, m_iCellHeight), ::GetSysColor(COLOR_HIGHLIGHT));
    if (GetSafeHwnd() != nullptr) Invalidate();
}

void CKivPImageEditArea::SetColor(COLORREF color) {
    m_rgbColor = color;
    m_penDraw.DeleteObject();
    m_penDraw.CreatePen(PS_SOLID, 1, color);
}

CRect CKivPImageEditArea::GetCellRect(int x, int y) const {
    // The 1 skips the frame around the grid. With cells of 10 x 10, pixel (2, 0) covers x from 21
    // to 31 and y from 1 to 11.
    const int left = 1 + x * m_iCellWidth, top = 1 + y * m_iCellHeight;
    return CRect(left, top, left + m_iCellWidth, top + m_iCellHeight);
}

CPoint CKivPImageEditArea::PixelFromPoint(CPoint point) const {
    const KivPPt p = KivPImagePixelAt({point.x, point.y}, {m_iCellWidth, m_iCellHeight}, {m_iBitmapWidth, m_iBitmapHeight});
    return CPoint(p.x, p.y);
}

// OnPaint fills the whole client area itself, so erasing first would only add flicker.
BOOL CKivPImageEditArea::OnEraseBkgnd(CDC*) { return TRUE; }

void CKivPImageEditArea::OnPaint() {
    CPaintDC dc(this);
    CRect rectClient;
    GetClientRect(rectClient);
    dc.FillSolidRect(rectClient, ::GetSysColor(COLOR_BTNFACE));
    if (m_pBitmap == nullptr || m_iBitmapWidth == 0 || m_iBitmapHeight == 0) return;

    // The 2 makes room for the frame on both sides: 16 pixels in cells of 10 give a grid 162 wide.
    CRect rectGrid(0, 0, m_iBitmapWidth * m_iCellWidth + 2, m_iBitmapHeight * m_iCellHeight + 2);
    dc.Draw3dRect(rectGrid, ::GetSysColor(COLOR_3DDKSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));

    CPen penGrid(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    CPen* pOldPen = dc.SelectObject(&penGrid);
    for (int x = 1; x < m_iBitmapWidth; x++) {
        dc.MoveTo(1 + x * m_iCellWidth, 1);
        dc.LineTo(1 + x * m_iCellWidth, rectGrid.bottom - 1);
    }
    for (int y = 1; y < m_iBitmapHeight; y++) {
        dc.MoveTo(1, 1 + y * m_iCellHeight);
        dc.LineTo(rectGrid.right - 1, 1 + y * m_iCellHeight);
    }
    dc.SelectObject(pOldPen);

    BitmapDC mem(m_pBitmap);
    if (mem.Get() == nullptr) return;
    for (int y = 0; y < m_iBitmapHeight; y++) {
        for (int x = 0; x < m_iBitmapWidth; x++) {
            CRect rectCell = GetCellRect(x, y);
            // Leaves the left and top edge of the cell to the grid lines. A cell only 1 pixel wide
            // or high would become empty this way, so it is painted whole instead.
            rectCell.DeflateRect(1, 1, 0, 0);
            if (rectCell.IsRectEmpty()) rectCell = GetCellRect(x, y);
            // The bitmap may hold system colours, so they are turned back into the standard ones
            // for display, the reverse of what DrawPixel does when it stores them.
            dc.FillSolidRect(rectCell, KivPSysToStdColor(::GetPixel(mem.Get(), x, y)));
        }
    }
    if (m_bRubberShown) {
        // DrawRubberBand flips this flag, so it is cleared first and ends up TRUE again once the
        // band is back on the fresh grid.
        m_bRubberShown = FALSE;
        DrawRubberBand();
    }
}

void CKivPImageEditArea::OnBitmapChanged() {
    if (GetSafeHwnd() == nullptr) return;
    Invalidate();
    if (m_pParentDlg != nullptr && m_pParentDlg->GetSafeHwnd() != nullptr) {
        CRect rect = m_rectParentPreviewArea;
        // The same 4 pixels by which the dialog widens the preview to get its frame, so the frame
        // is redrawn together with the image.
        rect.InflateRect(4, 4);
        m_pParentDlg->InvalidateRect(rect);
    }
}

// Stores the system colour that stands for the chosen one, but paints the cell at once in the
// chosen colour, the way OnPaint will show it.
void CKivPImageEditArea::DrawPixel(CPoint ptPixel) {
    BitmapDC mem(m_pBitmap);
    if (mem.Get() == nullptr) return;
    ::SetPixelV(mem.Get(), ptPixel.x, ptPixel.y, KivPStdToSysColor(m_rgbColor));
    if (GetSafeHwnd() != nullptr) {
        CClientDC dc(this);
        CRect rectCell = GetCellRect(ptPixel.x, ptPixel.y);
        rectCell.DeflateRect(1, 1, 0, 0);
        dc.FillSolidRect(rectCell, m_rgbColor);
    }
    OnBitmapChanged();
}

void CKivPImageEditArea::FloodFill(CPoint ptPixel) {
    {
        // The inner block ends the bitmap's selection before OnBitmapChanged asks for the redraw.
        BitmapDC mem(m_pBitmap);
        if (mem.Get() == nullptr) return;
        // Reading the start colour from the same DC makes the start pixel match by definition.
        // FLOODFILLSURFACE then spreads over the connected pixels of that colour and stops at
        // others.
        const COLORREF clrArea = ::GetPixel(mem.Get(), ptPixel.x, ptPixel.y);
        HBRUSH hBrush = ::CreateSolidBrush(m_rgbColor);
        HGDIOBJ hOld = ::SelectObject(mem.Get(), hBrush);
        ::ExtFloodFill(mem.Get(), ptPixel.x, ptPixel.y, clrArea, FLOODFILLSURFACE);
        ::SelectObject(mem.Get(), hOld);
        ::DeleteObject(hBrush);
    }
    OnBitmapChanged();
}

void CKivPImageEditArea::DrawShape(int iMode, CPoint ptFrom, CPoint ptTo) {
    {
        BitmapDC mem(m_pBitmap);
        if (mem.Get() == nullptr) return;
        HGDIOBJ hOldPen = ::SelectObject(mem.Get(), m_penDraw.GetSafeHandle());
        // The null brush keeps rectangles and ellipses to their outline, so the pixels inside stay
        // as they were.
        HGDIOBJ hOldBrush = ::SelectObject(mem.Get(), ::GetStockObject(NULL_BRUSH));
        if (iMode == KIVP_IMAGE_LINE) {
            ::MoveToEx(mem.Get(), ptFrom.x, ptFrom.y, nullptr);
            ::LineTo(mem.Get(), ptTo.x, ptTo.y);
            // LineTo leaves out the end pixel, and a line of no length
            // draws nothing: the end pixel is set either way.
            ::SetPixelV(mem.Get(), ptTo.x, ptTo.y, KivPStdToSysColor(m_rgbColor));
        } else {
            const KivPRc r = KivPImageShapeRect({ptFrom.x, ptFrom.y}, {ptTo.x, ptTo.y});
            if (iMode == KIVP_IMAGE_RECT)
                ::Rectangle(mem.Get(), r.left, r.top, r.right, r.bottom);
            else
                ::Ellipse(mem.Get(), r.left, r.top, r.right, r.bottom);
        }
        ::SelectObject(mem.Get(), hOldBrush);
        ::SelectObject(mem.Get(), hOldPen);
    }
    OnBitmapChanged();
}

COLORREF CKivPImageEditArea::GetPixelColor(CPoint ptPixel) {
    BitmapDC mem(m_pBitmap);
    // Without a usable bitmap the current colour is returned, so a pick then changes nothing but
    // the tool.
    return mem.Get() != nullptr ? KivPSysToStdColor(::GetPixel(mem.Get(), ptPixel.x, ptPixel.y)) : m_rgbColor;
}

void CKivPImageEditArea::PickColor(CPoint ptPixel) {
    const COLORREF color = GetPixelColor(ptPixel);
    SetColor(color);
    // Must precede OnColorPicked, which refreshes the tool bar from GetMode and would otherwise
    // check the picker instead of the pencil.
    m_iMode = KIVP_IMAGE_PENCIL;
    if (m_pParentDlg != nullptr) m_pParentDlg->OnColorPicked(color);
}

// Inverts the screen pixels, so a second call with the same mode and end points restores them.
// Neither may change while m_bRubberShown is TRUE, or the old band stays on the screen.
void CKivPImageEditArea::DrawRubberBand() {
    if (m_ptBegin.x < 0 || m_ptEnd.x < 0) return;
    CClientDC dc(this);
    CRect rectGrid(1, 1, 1 + m_iBitmapWidth * m_iCellWidth, 1 + m_iBitmapHeight * m_iCellHeight);
    dc.IntersectClipRect(rectGrid);
    const int nOldRop = dc.SetROP2(R2_NOT);
    CPen* pOldPen = dc.SelectObject(&m_penStretch);
    CGdiObject* pOldBrush = dc.SelectStockObject(NULL_BRUSH);
    const CRect c1 = GetCellRect(m_ptBegin.x, m_ptBegin.y), c2 = GetCellRect(m_ptEnd.x, m_ptEnd.y);
    const CPoint p1 = c1.CenterPoint(), p2 = c2.CenterPoint();
    if (m_iMode == KIVP_IMAGE_LINE) {
        dc.MoveTo(p1);
        dc.LineTo(p2);
    } else if (m_iMode == KIVP_IMAGE_RECT) {
        // GDI leaves out the right and bottom edge, hence the 1 added to each. The smaller
        // coordinate goes first, so the drag may run in either direction.
        dc.Rectangle(std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::max(p1.x, p2.x) + 1, std::max(p1.y, p2.y) + 1);
    } else if (m_iMode == KIVP_IMAGE_ELLIPSE) {
        dc.Ellipse(std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::max(p1.x, p2.x) + 1, std::max(p1.y, p2.y) + 1);
    }
    dc.SelectObject(pOldBrush);
    dc.SelectObject(pOldPen);
    dc.SetROP2(nOldRop);
    m_bRubberShown = !m_bRubberShown;
}

void CKivPImageEditArea::OnLButtonDown(UINT, CPoint point) {
    if (m_pBitmap == nullptr) return;
    const CPoint ptPixel = PixelFromPoint(point);
    switch (m_iMode) {
    case KIVP_IMAGE_PENCIL: DrawPixel(ptPixel); break;
    case KIVP_IMAGE_LINE:
    case KIVP_IMAGE_RECT:
    case KIVP_IMAGE_ELLIPSE:
        // Both ends start on the pressed pixel, and OnMouseMove then moves only m_ptEnd. Fill and
        // pick do nothing here and wait for the button's release.
        m_ptBegin = m_ptEnd = ptPixel;
        DrawRubberBand();
        break;
    default: break;
    }
    m_bTracking = TRUE;
    SetCapture();
}

void CKivPImageEditArea::OnMouseMove(UINT nFlags, CPoint point) {
    if (!m_bTracking || (nFlags & MK_LBUTTON) == 0) return;
    CRect rectClient;
    GetClientRect(rectClient);
    // With the mouse captured, points can lie outside the window. In a client area 160 wide, an x
    // of 200 becomes 159 and one of -5 becomes 0.
    point.x = std::clamp<int>(point.x, rectClient.left, rectClient.right - 1);
    point.y = std::clamp<int>(point.y, rectClient.top, rectClient.bottom - 1);
    const CPoint ptPixel = PixelFromPoint(point);
    switch (m_iMode) {
    case KIVP_IMAGE_PENCIL: DrawPixel(ptPixel); break;
    case KIVP_IMAGE_LINE:
    case KIVP_IMAGE_RECT:
    case KIVP_IMAGE_ELLIPSE:
        // Movement inside the same pixel would only erase and redraw an identical band.
        if (ptPixel == m_ptEnd) break;
        // The old band is erased while m_ptEnd still holds the position it was drawn with.
        if (m_bRubberShown) DrawRubberBand();
        m_ptEnd = ptPixel;
        DrawRubberBand();
        break;
    default: break;
    }
}

void CKivPImageEditArea::OnLButtonUp(UINT, CPoint point) {
    if (!m_bTracking) return;
    // Cleared before the capture is released, so mouse messages that follow no longer count as
    // part of the drag.
    m_bTracking = FALSE;
    if (GetCapture() == this) ReleaseCapture();
    const CPoint ptPixel = PixelFromPoint(point);
    // The band goes before the tool runs, because PickColor changes m_iMode and the end points are
    // reset below.
    if (m_bRubberShown) DrawRubberBand();
    switch (m_iMode) {
    case KIVP_IMAGE_PENCIL: DrawPixel(ptPixel); break;
    case KIVP_IMAGE_FILL: FloodFill(ptPixel); break;
    case KIVP_IMAGE_LINE:
    case KIVP_IMAGE_RECT:
    case KIVP_IMAGE_ELLIPSE:
        if (m_ptBegin.x >= 0) DrawShape(m_iMode, m_ptBegin, ptPixel);
        break;
    case KIVP_IMAGE_PICK: PickColor(ptPixel); break;
    default: break;
    }
    m_ptBegin = m_ptEnd = CPoint(-1, -1);
    m_bRubberShown = FALSE;
}

void CKivPImageEditArea::OnCancelMode() {
    CWnd::OnCancelMode();
    // Has to come before the points are reset, since DrawRubberBand returns early on negative
    // coordinates. The unfinished shape is dropped without touching the bitmap.
    if (m_bRubberShown) DrawRubberBand();
    m_bTracking = FALSE;
    m_ptBegin = m_ptEnd = CPoint(-1, -1);
    if (GetCapture() == this) ReleaseCapture();
}

BOOL CKivPImageEditArea::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (nHitTest != HTCLIENT) return CWnd::OnSetCursor(pWnd, nHitTest, message);
    // Indexed by m_iMode, so the order must follow KivPImageEditTool. A mode outside 0 to 5 gets
    // the arrow.
    HCURSOR cursors[] = {m_hcurPencil, m_hcurFill, m_hcurLine, m_hcurRect, m_hcurEllipse, m_hcurColor};
    ::SetCursor(m_iMode >= 0 && m_iMode < 6 ? cursors[m_iMode] : ::LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}
