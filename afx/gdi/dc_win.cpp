// CDC: the device context wrapper. Output goes to m_hDC, questions about
// the context (colours, modes, metrics) to m_hAttribDC.
#include "afxgdi.h"

#include "handlemap.h"

// Wraps a Windows device context in an object that may use two handles, one for output and one for
// queries. Attach gives both the same handle, while SetAttribDC and SetOutputDC can make them
// differ, as when output goes to one device and measurements come from another. State setters
// therefore run through SetBoth, which changes both contexts but touches a shared handle only
// once. Drawing calls go to the output handle alone. A handle map links HDCs to their wrappers,
// and a CDC that still holds an output handle deletes it on destruction.
IMPLEMENT_DYNCREATE(CDC, CObject)

namespace {

// The map is built on first use. It makes temporary wrappers for handles that have none, and their
// handles are cleared before disposal because ~CDC would otherwise delete a context that the
// wrapper merely borrowed.
CAfxHandleMap<CDC, HDC>& DcMap() {
    static CAfxHandleMap<CDC, HDC> map(
        [](HDC h) {
            CDC* p = new CDC;
            p->m_hDC = p->m_hAttribDC = h;
            return p;
        },
        [](CDC* p) { p->m_hDC = p->m_hAttribDC = nullptr; }, [] { CDC::DeleteTempMap(); });
    return map;
}

template <class T>
T* Wrap(HGDIOBJ h) {
    // The cast is unchecked, so the caller must name the type that matches the handle.
    return static_cast<T*>(CGdiObject::FromHandle(h));
}

}  // namespace

// Deletes whatever output handle is still held. A context that must outlive the wrapper, or that
// has to be released in another way, needs a Detach first.
CDC::~CDC() {
    if (m_hDC != nullptr)
        ::DeleteDC(Detach());
}

CDC* PASCAL CDC::FromHandle(HDC hDC) { return DcMap().FromHandle(hDC); }

void PASCAL CDC::DeleteTempMap() { DcMap().DeleteTemp(); }

// The attribute handle is set only once the map has accepted the pair, so a refused attach leaves
// it as it was.
BOOL CDC::Attach(HDC hDC) {
    if (!DcMap().Attach(this, m_hDC, hDC))
        return FALSE;
    m_hAttribDC = hDC;
    return TRUE;
}

// Takes the handle out of the map and empties both fields. The caller then owns the returned
// context.
HDC CDC::Detach() {
    HDC h = DcMap().Detach(this, m_hDC);
    ReleaseAttribDC();
    ReleaseOutputDC();
    return h;
}

// These four change only the fields. They neither update the handle map nor delete the handle
// being replaced.
void CDC::SetAttribDC(HDC hDC) { m_hAttribDC = hDC; }
void CDC::SetOutputDC(HDC hDC) { m_hDC = hDC; }
void CDC::ReleaseAttribDC() { m_hAttribDC = nullptr; }
void CDC::ReleaseOutputDC() { m_hDC = nullptr; }

BOOL CDC::CreateDC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData) {
    return Attach(::CreateDC(lpszDriverName, lpszDeviceName, lpszOutput, (const DEVMODE*)lpInitData));
}

BOOL CDC::CreateIC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData) {
    return Attach(::CreateIC(lpszDriverName, lpszDeviceName, lpszOutput, (const DEVMODE*)lpInitData));
}

// A new memory context holds a one-pixel monochrome bitmap, so a real bitmap must be selected
// before drawing into it gives anything useful.
BOOL CDC::CreateCompatibleDC(CDC* pDC) { return Attach(::CreateCompatibleDC(pDC->GetSafeHdc())); }

// Detaching first leaves the wrapper empty even if the system call fails, so the destructor cannot
// delete the handle a second time.
BOOL CDC::DeleteDC() {
    if (m_hDC == nullptr)
        return FALSE;
    return ::DeleteDC(Detach());
}

int CDC::SaveDC() {
    int nRetVal = 0;
    if (m_hAttribDC != nullptr)
        nRetVal = ::SaveDC(m_hAttribDC);
    if (m_hDC != m_hAttribDC && ::SaveDC(m_hDC) != 0)
        nRetVal = -1;  // two stacks: their positions differ, only "the latest" (-1) restores both
    return nRetVal;
}

// Takes the value that SaveDC returned. With two distinct contexts that is -1, which undoes the
// latest save on each stack. A positive level suits only a single shared handle.
BOOL CDC::RestoreDC(int nSavedDC) {
    BOOL bRetVal = TRUE;
    if (m_hDC != m_hAttribDC)
        bRetVal = ::RestoreDC(m_hDC, nSavedDC);
    if (m_hAttribDC != nullptr)
        bRetVal = (bRetVal && ::RestoreDC(m_hAttribDC, nSavedDC));
    return bRetVal;
}

int CDC::GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hAttribDC, nIndex); }

// Selection. Both contexts get the object; the previous one is reported
// from the output context.

CGdiObject* PASCAL CDC::SelectGdiObject(HDC hDC, HGDIOBJ h) {
    // Works on the raw handle it is given and leaves any second context of a CDC alone.
    if (hDC == nullptr || h == nullptr)
        return nullptr;
    return CGdiObject::FromHandle(::SelectObject(hDC, h));
}

// With two distinct contexts the attribute context is handled last, so its previous object is the
// one returned. Keep that object and select it back before deleting the new one, since GDI objects
// must not be deleted while selected.
HGDIOBJ CDC::SelectObject(HGDIOBJ hObject) {
    HGDIOBJ hOld = nullptr;
    if (m_hDC != m_hAttribDC && m_hDC != nullptr)
        hOld = ::SelectObject(m_hDC, hObject);
    if (m_hAttribDC != nullptr)
        hOld = ::SelectObject(m_hAttribDC, hObject);
    return hOld;
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
    if (pObject == nullptr)
        return nullptr;
    return CGdiObject::FromHandle(SelectObject(pObject->m_hObject));
}

CPen* CDC::SelectObject(CPen* pPen) { return static_cast<CPen*>(SelectObject(static_cast<CGdiObject*>(pPen))); }

CBrush* CDC::SelectObject(CBrush* pBrush) {
    return static_cast<CBrush*>(SelectObject(static_cast<CGdiObject*>(pBrush)));
}

CFont* CDC::SelectObject(CFont* pFont) { return static_cast<CFont*>(SelectObject(static_cast<CGdiObject*>(pFont))); }

CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
    return static_cast<CBitmap*>(SelectObject(static_cast<CGdiObject*>(pBitmap)));
}

// Selecting a region sets the clipping, so the result is the kind of region and not a previous
// object to restore.
int CDC::SelectObject(CRgn* pRgn) { return SelectClipRgn(pRgn); }

// Stock objects belong to the system, so the selected object needs no deletion afterwards.
CGdiObject* CDC::SelectStockObject(int nIndex) { return CGdiObject::FromHandle(SelectObject(::GetStockObject(nIndex))); }

CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground) {
    // Only the output context receives the palette. RealizePalette works on the same context, and
    // must follow for the palette's colours to take effect.
    return Wrap<CPalette>(::SelectPalette(m_hDC, (HPALETTE)pPalette->GetSafeHandle(), bForceBackground));
}

UINT CDC::RealizePalette() { return ::RealizePalette(m_hDC); }

// The five getters wrap what the output context holds at this moment. They hand over no ownership,
// so the caller must not delete the result's handle.
CPen* CDC::GetCurrentPen() const { return Wrap<CPen>(::GetCurrentObject(m_hDC, OBJ_PEN)); }
CBrush* CDC::GetCurrentBrush() const { return Wrap<CBrush>(::GetCurrentObject(m_hDC, OBJ_BRUSH)); }
CFont* CDC::GetCurrentFont() const { return Wrap<CFont>(::GetCurrentObject(m_hDC, OBJ_FONT)); }
CBitmap* CDC::GetCurrentBitmap() const { return Wrap<CBitmap>(::GetCurrentObject(m_hDC, OBJ_BITMAP)); }
CPalette* CDC::GetCurrentPalette() const { return Wrap<CPalette>(::GetCurrentObject(m_hDC, OBJ_PAL)); }

// Colours and modes: set on both contexts, read from the attribute one.

COLORREF CDC::GetNearestColor(COLORREF crColor) const { return ::GetNearestColor(m_hAttribDC, crColor); }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hAttribDC); }
int CDC::GetBkMode() const { return ::GetBkMode(m_hAttribDC); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hAttribDC); }
int CDC::GetROP2() const { return ::GetROP2(m_hAttribDC); }
int CDC::GetStretchBltMode() const { return ::GetStretchBltMode(m_hAttribDC); }
int CDC::GetPolyFillMode() const { return ::GetPolyFillMode(m_hAttribDC); }
UINT CDC::GetTextAlign() const { return ::GetTextAlign(m_hAttribDC); }
int CDC::GetTextCharacterExtra() const { return ::GetTextCharacterExtra(m_hAttribDC); }

namespace {

// Applies a setter to the output context (when distinct) and the attribute
// context, returning the attribute context's previous value.
template <class R, class F>
R SetBoth(HDC hDC, HDC hAttribDC, F set) {
    // Stays at the type's zero value when neither context exists.
    R old{};
    // The inequality matters for relative changes: with one shared handle, an offset of 5 applied
    // to both fields would move the origin by 10.
    if (hDC != hAttribDC && hDC != nullptr)
        old = set(hDC);
    if (hAttribDC != nullptr)
        old = set(hAttribDC);
    return old;
}

}  // namespace

COLORREF CDC::SetBkColor(COLORREF crColor) {
    return SetBoth<COLORREF>(m_hDC, m_hAttribDC, [=](HDC h) { return ::SetBkColor(h, crColor); });
}

int CDC::SetBkMode(int nBkMode) {
    return SetBoth<int>(m_hDC, m_hAttribDC, [=](HDC h) { return ::SetBkMode(h, nBkMode); });
}

COLORREF CDC::SetTextColor(COLORREF crColor) {
    return SetBoth<COLORREF>(m_hDC, m_hAttribDC, [=](HDC h) { return ::SetTextColor(h, crColor); });
}

int CDC::SetROP2(int nDrawMode) {
    return SetBoth<int>(m_hDC, m_hAttribDC, [=](HDC h) { return ::SetROP2(h, nDrawMode); });
}

int CDC::SetStretchBltMode(int nStretchMode) {
    return SetBoth<int>(m_hDC, m_hAttribDC, [=](HDC h) { return ::SetStretchBltMode(h, nStretchMode); });
}

int CDC::SetPolyFillMode(int nPolyFillMode) {
    return SetBoth<int>(m_hDC, m_hAttribDC, [=](HDC h) { return ::SetPolyFillMode(h, nPolyFillMode); });
}

UINT CDC::SetTextAlign(UINT nFlags) {
    return SetBoth<UINT>(m_hDC, m_hAttribDC, [=](HDC h) { return ::SetTextAlign(h, nFlags); });
}

int CDC::SetTextCharacterExtra(int nCharExtra) {
    return SetBoth<int>(m_hDC, m_hAttribDC, [=](HDC h) { return ::SetTextCharacterExtra(h, nCharExtra); });
}

// The brush origin is read from and set on the output context alone, because it only affects how
// patterns are painted.
CPoint CDC::GetBrushOrg() const {
    POINT pt = {};
    ::GetBrushOrgEx(m_hDC, &pt);
    return pt;
}

CPoint CDC::SetBrushOrg(int x, int y) {
    POINT pt = {};
    ::SetBrushOrgEx(m_hDC, x, y, &pt);
    return pt;
}

// Coordinates.

int CDC::GetMapMode() const { return ::GetMapMode(m_hAttribDC); }

int CDC::SetMapMode(int nMapMode) {
    return SetBoth<int>(m_hDC, m_hAttribDC, [=](HDC h) { return ::SetMapMode(h, nMapMode); });
}

CPoint CDC::GetViewportOrg() const {
    POINT pt = {};
    ::GetViewportOrgEx(m_hAttribDC, &pt);
    return pt;
}

// The point starts at zero, so a failed call reports (0, 0) as the previous origin. The other
// origin and extent setters work the same way.
CPoint CDC::SetViewportOrg(int x, int y) {
    return SetBoth<CPoint>(m_hDC, m_hAttribDC, [=](HDC h) {
        POINT pt = {};
        ::SetViewportOrgEx(h, x, y, &pt);
        return CPoint(pt);
    });
}

// Relative to the current origin: from (10, 10), an offset of (5, 0) gives (15, 10) and returns
// (10, 10).
CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight) {
    return SetBoth<CPoint>(m_hDC, m_hAttribDC, [=](HDC h) {
        POINT pt = {};
        ::OffsetViewportOrgEx(h, nWidth, nHeight, &pt);
        return CPoint(pt);
    });
}

CSize CDC::GetViewportExt() const {
    SIZE size = {};
    ::GetViewportExtEx(m_hAttribDC, &size);
    return size;
}

// Extents count only in MM_ISOTROPIC and MM_ANISOTROPIC; the other mapping modes ignore the
// change. In MM_ISOTROPIC the window extent has to be set before this one, because the system
// adjusts the viewport to keep both axes in scale.
CSize CDC::SetViewportExt(int cx, int cy) {
    return SetBoth<CSize>(m_hDC, m_hAttribDC, [=](HDC h) {
        SIZE size = {};
        ::SetViewportExtEx(h, cx, cy, &size);
        return CSize(size);
    });
}

CPoint CDC::GetWindowOrg() const {
    POINT pt = {};
    ::GetWindowOrgEx(m_hAttribDC, &pt);
    return pt;
}

CPoint CDC::SetWindowOrg(int x, int y) {
    return SetBoth<CPoint>(m_hDC, m_hAttribDC, [=](HDC h) {
        POINT pt = {};
        ::SetWindowOrgEx(h, x, y, &pt);
        return CPoint(pt);
    });
}

CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight) {
    return SetBoth<CPoint>(m_hDC, m_hAttribDC, [=](HDC h) {
        POINT pt = {};
        ::OffsetWindowOrgEx(h, nWidth, nHeight, &pt);
        return CPoint(pt);
    });
}

CSize CDC::GetWindowExt() const {
    SIZE size = {};
    ::GetWindowExtEx(m_hAttribDC, &size);
    return size;
}

CSize CDC::SetWindowExt(int cx, int cy) {
    return SetBoth<CSize>(m_hDC, m_hAttribDC, [=](HDC h) {
        SIZE size = {};
        ::SetWindowExtEx(h, cx, cy, &size);
        return CSize(size);
    });
}

void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const { ::DPtoLP(m_hAttribDC, lpPoints, nCount); }
// A RECT is laid out as two points, upper left and lower right, and is converted as such. It is
// not normalised: in a mode with y pointing up, top can end up greater than bottom.
void CDC::DPtoLP(LPRECT lpRect) const { ::DPtoLP(m_hAttribDC, (LPPOINT)lpRect, 2); }
void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const { ::LPtoDP(m_hAttribDC, lpPoints, nCount); }
void CDC::LPtoDP(LPRECT lpRect) const { ::LPtoDP(m_hAttribDC, (LPPOINT)lpRect, 2); }

// Sizes convert as the difference of two converted points, so that the
// origins cancel out.
void CDC::DPtoLP(LPSIZE lpSize) const {
    // With a window origin of (10, 10) in MM_TEXT, LPtoDP turns (0, 0) into (-10, -10) and a size
    // of (30, 20) into (20, 10), and the difference is (30, 20) again. In modes with y pointing up
    // the resulting height is negative, since the sign is kept.
    POINT pts[2] = {{0, 0}, {lpSize->cx, lpSize->cy}};
    ::DPtoLP(m_hAttribDC, pts, 2);
    lpSize->cx = pts[1].x - pts[0].x;
    lpSize->cy = pts[1].y - pts[0].y;
}

void CDC::LPtoDP(LPSIZE lpSize) const {
    POINT pts[2] = {{0, 0}, {lpSize->cx, lpSize->cy}};
    ::LPtoDP(m_hAttribDC, pts, 2);
    lpSize->cx = pts[1].x - pts[0].x;
    lpSize->cy = pts[1].y - pts[0].y;
}

// Clipping.

int CDC::GetClipBox(LPRECT lpRect) const { return ::GetClipBox(m_hDC, lpRect); }
BOOL CDC::PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
BOOL CDC::RectVisible(LPCRECT lpRect) const { return ::RectVisible(m_hDC, lpRect); }

// The region is taken in device units and copied by the system, so the caller keeps its own and
// may delete it afterwards. A null region handle removes the clipping.
int CDC::SelectClipRgn(CRgn* pRgn) {
    return SetBoth<int>(m_hDC, m_hAttribDC, [=](HDC h) { return ::SelectClipRgn(h, (HRGN)pRgn->GetSafeHandle()); });
}

// The mode says how the region joins the present clipping, for example RGN_AND to narrow it or
// RGN_DIFF to cut a hole.
int CDC::SelectClipRgn(CRgn* pRgn, int nMode) {
    return SetBoth<int>(m_hDC, m_hAttribDC,
                        [=](HDC h) { return ::ExtSelectClipRgn(h, (HRGN)pRgn->GetSafeHandle(), nMode); });
}

// Unlike the region calls, this and IntersectClipRect take logical coordinates. Both can only
// reduce the visible area, so widening it again takes RestoreDC or a new SelectClipRgn.
int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) {
    return SetBoth<int>(m_hDC, m_hAttribDC, [=](HDC h) { return ::ExcludeClipRect(h, x1, y1, x2, y2); });
}

int CDC::ExcludeClipRect(LPCRECT lpRect) {
    return ExcludeClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) {
    return SetBoth<int>(m_hDC, m_hAttribDC, [=](HDC h) { return ::IntersectClipRect(h, x1, y1, x2, y2); });
}

int CDC::IntersectClipRect(LPCRECT lpRect) {
    return IntersectClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

int CDC::OffsetClipRgn(int x, int y) {
    return SetBoth<int>(m_hDC, m_hAttribDC, [=](HDC h) { return ::OffsetClipRgn(h, x, y); });
}

// Lines and shapes.

CPoint CDC::GetCurrentPosition() const {
    POINT pt = {};
    ::GetCurrentPositionEx(m_hAttribDC, &pt);
    return pt;
}

CPoint CDC::MoveTo(int x, int y) {
    return SetBoth<CPoint>(m_hDC, m_hAttribDC, [=](HDC h) {
        POINT pt = {};
        ::MoveToEx(h, x, y, &pt);
        return CPoint(pt);
    });
}

// A shared handle must not be moved beforehand: the line would then start at its own end point and
// have no length. The output context needs no move because LineTo advances its position itself.
BOOL CDC::LineTo(int x, int y) {
    // The attribute context's current position follows the output's.
    if (m_hAttribDC != nullptr && m_hAttribDC != m_hDC)
        ::MoveToEx(m_hAttribDC, x, y, nullptr);
    return ::LineTo(m_hDC, x, y);
}

BOOL CDC::Polyline(const POINT* lpPoints, int nCount) { return ::Polyline(m_hDC, lpPoints, nCount); }
BOOL CDC::Polygon(const POINT* lpPoints, int nCount) { return ::Polygon(m_hDC, lpPoints, nCount); }
// nCount is the number of polygons, and lpPolyCounts holds the points of each. Counts of 3 and 4
// consume seven points from lpPoints.
BOOL CDC::PolyPolygon(const POINT* lpPoints, const INT* lpPolyCounts, int nCount) {
    return ::PolyPolygon(m_hDC, lpPoints, lpPolyCounts, nCount);
}
// Closed shapes are outlined with the current pen and filled with the current brush. In the
// default graphics mode the right and bottom edges are excluded, so 0 to 10 covers pixels 0 to 9.
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Rectangle(LPCRECT r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
    return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3);
}
// The point gives the width and height of the ellipse that rounds the corners.
BOOL CDC::RoundRect(LPCRECT r, POINT point) {
    return ::RoundRect(m_hDC, r->left, r->top, r->right, r->bottom, point.x, point.y);
}
BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Ellipse(LPCRECT r) { return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom); }
// The first four values bound the full ellipse. The last two points only give directions from its
// centre, so they need not lie on the curve.
BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return ::Arc(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return ::Pie(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}

// Areas.

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) { ::FillRect(m_hDC, lpRect, (HBRUSH)pBrush->GetSafeHandle()); }
void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush) { ::FrameRect(m_hDC, lpRect, (HBRUSH)pBrush->GetSafeHandle()); }
void CDC::InvertRect(LPCRECT lpRect) { ::InvertRect(m_hDC, lpRect); }
BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush) {
    return ::FillRgn(m_hDC, (HRGN)pRgn->GetSafeHandle(), (HBRUSH)pBrush->GetSafeHandle());
}
BOOL CDC::FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight) {
    return ::FrameRgn(m_hDC, (HRGN)pRgn->GetSafeHandle(), (HBRUSH)pBrush->GetSafeHandle(), nWidth, nHeight);
}
BOOL CDC::InvertRgn(CRgn* pRgn) { return ::InvertRgn(m_hDC, (HRGN)pRgn->GetSafeHandle()); }
BOOL CDC::PaintRgn(CRgn* pRgn) { return ::PaintRgn(m_hDC, (HRGN)pRgn->GetSafeHandle()); }

// Paints through the opaque background of an empty text, so no brush has to be created. The output
// context keeps clr as its background colour afterwards, which matters to text drawn next in
// opaque mode.
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
    ::SetBkColor(m_hDC, clr);
    ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
    // Width and height become exclusive edges: x 10 with cx 30 gives right 40, and pixels 10 to 39
    // are filled.
    RECT rect = {x, y, x + cx, y + cy};
    FillSolidRect(&rect, clr);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight) {
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clrTopLeft,
               clrBottomRight);
}

// Draws four strips one unit thick. With cx 10 and cy 6 at the origin, the upper strip covers x 0
// to 8 and the left one y 0 to 4, so the upper right and lower left corners take clrBottomRight.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight) {
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    FillSolidRect(x + cx - 1, y, 1, cy, clrBottomRight);
    FillSolidRect(x, y + cy - 1, cx, 1, clrBottomRight);
}

BOOL CDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) { return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags); }
void CDC::DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(m_hDC, lpRect); }
BOOL CDC::DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState) {
    return ::DrawFrameControl(m_hDC, lpRect, nType, nState);
}

CBrush* PASCAL CDC::GetHalftoneBrush() {
    // Built once per process and kept: callers select it without owning it.
    static CBrush* brush = [] {
        // Rows alternate between 0x5555 and 0xAAAA, which makes a checkerboard. Each row of a
        // monochrome bitmap fills a whole WORD, though only eight of its bits are used here.
        WORD grayPattern[8];
        for (int i = 0; i < 8; i++)
            grayPattern[i] = (WORD)(0x5555 << (i & 1));
        HBITMAP grayBitmap = ::CreateBitmap(8, 8, 1, 1, grayPattern);
        CBrush* b = new CBrush;
        // The brush keeps its own copy of the pattern, so the bitmap can be deleted at once. If
        // the bitmap could not be made, the returned brush object has no handle.
        if (grayBitmap != nullptr) {
            b->Attach(::CreatePatternBrush(grayBitmap));
            ::DeleteObject(grayBitmap);
        }
        return b;
    }();
    return brush;
}

// Moves a drag outline by erasing the last frame and drawing the new one in a single pass. The
// caller passes back the previous rectangle, size and brush, and the pixels below must not change
// between calls, or inverting will not restore them. An empty lpRect with the last rectangle given
// just erases. The rectangles are in device units, because they become clip regions.
void CDC::DrawDragRect(LPCRECT lpRect, SIZE size, LPCRECT lpRectLast, SIZE sizeLast, CBrush* pBrush,
                       CBrush* pBrushLast) {
    // The frame to show: the rectangle less its inside.
    CRgn rgnOutside, rgnInside, rgnNew;
    CRect rect(lpRect);
    rgnOutside.CreateRectRgnIndirect(rect);
    rect.DeflateRect(size.cx, size.cy);
    // A thickness of more than half the rectangle turns it inside out. Intersecting makes that an
    // empty rectangle, so the frame becomes the whole area: 40 wide with a thickness of 30 leaves
    // no inside.
    rect.IntersectRect(rect, lpRect);
    rgnInside.CreateRectRgnIndirect(rect);
    // CombineRgn writes into an existing region, so an empty one is created first. The inside lies
    // within the outside, so XOR leaves just the border.
    rgnNew.CreateRectRgn(0, 0, 0, 0);
    rgnNew.CombineRgn(&rgnOutside, &rgnInside, RGN_XOR);

    if (pBrush == nullptr)
        pBrush = GetHalftoneBrush();
    if (pBrushLast == nullptr)
        pBrushLast = pBrush;

    CRgn rgnLast, rgnUpdate;
    if (lpRectLast != nullptr) {
        // The frame shown before, and what differs between the two.
        rect = lpRectLast;
        rgnLast.CreateRectRgnIndirect(rect);
        rect.DeflateRect(sizeLast.cx, sizeLast.cy);
        rect.IntersectRect(rect, lpRectLast);
        rgnInside.SetRectRgn(rect);
        rgnLast.CombineRgn(&rgnLast, &rgnInside, RGN_XOR);
        // With the same brush, pixels that belong to both frames are already right. XOR of the two
        // frames leaves out the common part, which avoids flicker, and one inversion then erases
        // the old and draws the new.
        if (pBrush->m_hObject == pBrushLast->m_hObject) {
            rgnUpdate.CreateRectRgn(0, 0, 0, 0);
            rgnUpdate.CombineRgn(&rgnLast, &rgnNew, RGN_XOR);
        }
    }

    // Inverting through the brush: inverting the same pixels twice gives
    // them back, which is how the old frame disappears.
    const int saved = ::SaveDC(m_hDC);
    // A monochrome brush takes its colours from the context: fixed ones, so
    // that the outline does not depend on what was drawn before.
    ::SetTextColor(m_hDC, RGB(0, 0, 0));
    ::SetBkColor(m_hDC, RGB(255, 255, 255));
    // With different brushes the frames cannot share one pass: the whole old frame is first
    // inverted again with its own brush, and the new frame is then drawn in full.
    if (pBrush->m_hObject != pBrushLast->m_hObject && lpRectLast != nullptr) {
        ::SelectClipRgn(m_hDC, (HRGN)rgnLast.m_hObject);
        ::GetClipBox(m_hDC, &rect);
        ::SelectObject(m_hDC, pBrushLast->m_hObject);
        ::PatBlt(m_hDC, rect.left, rect.top, rect.Width(), rect.Height(), PATINVERT);
    }
    // rgnUpdate has a handle only if there was a last frame with the same brush. Otherwise the
    // complete new frame is drawn.
    HRGN hClip = (HRGN)(rgnUpdate.m_hObject != nullptr ? rgnUpdate.m_hObject : rgnNew.m_hObject);
    ::SelectClipRgn(m_hDC, hClip);
    // An empty clip region selects nothing visible; the clip box is empty.
    if (::GetClipBox(m_hDC, &rect) != NULLREGION) {
        ::SelectObject(m_hDC, pBrush->m_hObject);
        ::PatBlt(m_hDC, rect.left, rect.top, rect.Width(), rect.Height(), PATINVERT);
    }
    ::RestoreDC(m_hDC, saved);
}

// Bitmaps.

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) {
    return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) {
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC->GetSafeHdc(), xSrc, ySrc, dwRop);
}

// Scaling follows the output context's stretch mode, set with SetStretchBltMode. Widths or heights
// of opposite sign in source and target mirror the image.
BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop) {
    return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC->GetSafeHdc(), xSrc, ySrc, nSrcWidth, nSrcHeight,
                        dwRop);
}

// Returns CLR_INVALID for a point outside the clipping area.
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
COLORREF CDC::SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }
// Reports only success and not the colour really set, which spares the system from reading it
// back.
BOOL CDC::SetPixelV(int x, int y, COLORREF crColor) { return ::SetPixelV(m_hDC, x, y, crColor); }
BOOL CDC::DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }

// The image type is added to the flags here, so callers pass just the state, such as DSS_DISABLED.
// The brush is used only with DSS_MONO.
BOOL CDC::DrawState(CPoint pt, CSize size, HBITMAP hBitmap, UINT nFlags, HBRUSH hBrush) {
    return ::DrawState(m_hDC, hBrush, nullptr, (LPARAM)hBitmap, 0, pt.x, pt.y, size.cx, size.cy,
                       nFlags | DST_BITMAP);
}

BOOL CDC::DrawState(CPoint pt, CSize size, CBitmap* pBitmap, UINT nFlags, CBrush* pBrush) {
    return DrawState(pt, size, (HBITMAP)pBitmap->GetSafeHandle(), nFlags, (HBRUSH)pBrush->GetSafeHandle());
}

BOOL CDC::DrawState(CPoint pt, CSize size, HICON hIcon, UINT nFlags, HBRUSH hBrush) {
    return ::DrawState(m_hDC, hBrush, nullptr, (LPARAM)hIcon, 0, pt.x, pt.y, size.cx, size.cy, nFlags | DST_ICON);
}

BOOL CDC::DrawState(CPoint pt, CSize size, HICON hIcon, UINT nFlags, CBrush* pBrush) {
    return DrawState(pt, size, hIcon, nFlags, (HBRUSH)pBrush->GetSafeHandle());
}

// A length of 0 makes the system count a null-terminated string itself. With bPrefixText an
// ampersand underlines the next character instead of being printed.
BOOL CDC::DrawState(CPoint pt, CSize size, LPCTSTR lpszText, UINT nFlags, BOOL bPrefixText, int nTextLen,
                    HBRUSH hBrush) {
    return ::DrawState(m_hDC, hBrush, nullptr, (LPARAM)lpszText, (WPARAM)nTextLen, pt.x, pt.y, size.cx, size.cy,
                       nFlags | (bPrefixText ? DST_PREFIXTEXT : DST_TEXT));
}

BOOL CDC::DrawState(CPoint pt, CSize size, LPCTSTR lpszText, UINT nFlags, BOOL bPrefixText, int nTextLen,
                    CBrush* pBrush) {
    return DrawState(pt, size, lpszText, nFlags, bPrefixText, nTextLen, (HBRUSH)pBrush->GetSafeHandle());
}

// Text.

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount) { return ::TextOut(m_hDC, x, y, lpszString, nCount); }

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount,
                     LPINT lpDxWidths) {
    return ::ExtTextOut(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
}

// With DT_CALCRECT nothing is drawn, and lpRect is changed to the size the text needs.
int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
    return ::DrawText(m_hDC, lpszString, nCount, lpRect, nFormat);
}

// Measures with the font of the attribute context, while GetOutputTextExtent uses the output
// context's. They can differ only when the two handles do. A failed call gives a size of zero.
CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const {
    SIZE size = {};
    ::GetTextExtentPoint32(m_hAttribDC, lpszString, nCount, &size);
    return size;
}

CSize CDC::GetOutputTextExtent(LPCTSTR lpszString, int nCount) const {
    SIZE size = {};
    ::GetTextExtentPoint32(m_hDC, lpszString, nCount, &size);
    return size;
}

CSize CDC::GetTabbedTextExtent(LPCTSTR lpszString, int nCount, int nTabPositions, LPINT lpnTabStopPositions) const {
    DWORD dw = ::GetTabbedTextExtent(m_hAttribDC, lpszString, nCount, nTabPositions, lpnTabStopPositions);
    // The system packs both values into one DWORD, with the width in the low word: 0x00100050 is
    // 80 wide and 16 high.
    return CSize(LOWORD(dw), HIWORD(dw));
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const { return ::GetTextMetrics(m_hAttribDC, lpMetrics); }
BOOL CDC::GetOutputTextMetrics(LPTEXTMETRIC lpMetrics) const { return ::GetTextMetrics(m_hDC, lpMetrics); }
int CDC::GetTextFace(int nCount, LPTSTR lpszFacename) const { return ::GetTextFace(m_hAttribDC, nCount, lpszFacename); }

int CDC::GetTextFace(CString& rString) const {
    // LF_FACESIZE counts the terminating null, so a longer face name is cut to fit the buffer.
    char face[LF_FACESIZE] = {};
    int n = ::GetTextFace(m_hAttribDC, LF_FACESIZE, face);
    rString = face;
    return n;
}

// The range includes both ends, so lpBuffer needs nLastChar - nFirstChar + 1 entries: 26 for A to
// Z.
BOOL CDC::GetCharWidth(UINT nFirstChar, UINT nLastChar, LPINT lpBuffer) const {
    return ::GetCharWidth32(m_hAttribDC, nFirstChar, nLastChar, lpBuffer);
}

// Drawing calls between BeginPath and EndPath are recorded instead of shown. StrokePath or
// FillPath may come only after EndPath, and each uses the path up, so a second call needs a newly
// recorded one.
BOOL CDC::BeginPath() { return ::BeginPath(m_hDC); }
BOOL CDC::EndPath() { return ::EndPath(m_hDC); }
BOOL CDC::AbortPath() { return ::AbortPath(m_hDC); }
BOOL CDC::StrokePath() { return ::StrokePath(m_hDC); }
BOOL CDC::FillPath() { return ::FillPath(m_hDC); }
