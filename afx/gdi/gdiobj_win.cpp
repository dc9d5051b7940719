// GDI object wrappers: pens, brushes, fonts, bitmaps, palettes, regions.
#include "afxgdi.h"

#include "handlemap.h"

namespace {

// A temporary wrapper of the class that matches the handle's object type,
// so that the casts in CPen::FromHandle and the others are sound.
CGdiObject* MakeTempGdiObject(HGDIOBJ h) {
    CGdiObject* p;
    // The type is asked of GDI because the handle alone doesn't tell it. For an invalid handle
    // GetObjectType returns 0, which lands in the default case, so the caller still gets a wrapper
    // rather than null.
    switch (::GetObjectType(h)) {
    case OBJ_PEN:
    // Cosmetic pens from CreatePen and extended pens from ExtCreatePen report different types, but
    // both are wrapped by CPen.
    case OBJ_EXTPEN: p = new CPen; break;
    case OBJ_BRUSH: p = new CBrush; break;
    case OBJ_FONT: p = new CFont; break;
    case OBJ_BITMAP: p = new CBitmap; break;
    case OBJ_PAL: p = new CPalette; break;
    case OBJ_REGION: p = new CRgn; break;
    default: p = new CGdiObject; break;
    }
    // The field is set directly and not through Attach, since Attach would enter this short-lived
    // object in the permanent map. The map's FromHandle files it in the calling thread's temporary
    // map instead.
    p->m_hObject = h;
    return p;
}

CAfxHandleMap<CGdiObject, HGDIOBJ>& GdiMap() {
    // Built on the first call, so the cleanup is registered once, by the map's constructor. The
    // release step nulls the handle before a temporary is deleted; without it the destructor would
    // delete a GDI object that the wrapper merely borrowed.
    static CAfxHandleMap<CGdiObject, HGDIOBJ> map(
        MakeTempGdiObject, [](CGdiObject* p) { p->m_hObject = nullptr; }, [] { CGdiObject::DeleteTempMap(); });
    return map;
}

}  // namespace

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

CGdiObject::~CGdiObject() { DeleteObject(); }

// Looks for a permanent wrapper first, then for this thread's temporary, and makes one last. A
// temporary lives only until the next DeleteTempMap on this thread, so don't keep the pointer
// across idle time.
CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ hObject) { return GdiMap().FromHandle(hObject); }

void PASCAL CGdiObject::DeleteTempMap() { GdiMap().DeleteTemp(); }

// Expects an empty wrapper: the field is overwritten, so free or detach a held object first. A
// NULL handle gives FALSE and leaves field and map as they were, which is how each Create method
// reports that GDI failed.
BOOL CGdiObject::Attach(HGDIOBJ hObject) { return GdiMap().Attach(this, m_hObject, hObject); }

// For the constructors, which have no return value to carry the FALSE from Attach.
void CGdiObject::AttachOrThrow(HGDIOBJ hObject) {
    if (!Attach(hObject))
        AfxThrowResourceException();
}

// Ownership passes to the caller. The wrapper is left empty, so its destructor has nothing to
// delete.
HGDIOBJ CGdiObject::Detach() { return GdiMap().Detach(this, m_hObject); }

// FALSE for an empty wrapper, which makes a second call, or the destructor after an explicit call,
// harmless.
BOOL CGdiObject::DeleteObject() {
    if (m_hObject == nullptr)
        return FALSE;
    // Detach runs first, so the map entry is gone before GDI can give the same handle value to a
    // new object, perhaps on another thread.
    return ::DeleteObject(Detach());
}

// With a null lpObject the result is the buffer size needed.
int CGdiObject::GetObject(int nCount, LPVOID lpObject) const { return ::GetObject(m_hObject, nCount, lpObject); }

UINT CGdiObject::GetObjectType() const { return (UINT)::GetObjectType(m_hObject); }

// Stock handles are shared, so two wrappers may hold the same one. The map then names the later:
// if A and then B attach it, FromHandle finds B, and detaching A leaves B's entry alone because
// the entry is erased only for its own wrapper.
BOOL CGdiObject::CreateStockObject(int nIndex) { return Attach(::GetStockObject(nIndex)); }

// Matters for palettes: the next realization maps all entries anew.
BOOL CGdiObject::UnrealizeObject() { return ::UnrealizeObject(m_hObject); }

// Pens.

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) { AttachOrThrow(::CreatePen(nPenStyle, nWidth, crColor)); }

// The style array counts only with PS_USERSTYLE; for other styles pass a count of 0 and a null
// array.
CPen::CPen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount, const DWORD* lpStyle) {
    AttachOrThrow(::ExtCreatePen(nPenStyle, nWidth, pLogBrush, nStyleCount, lpStyle));
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
    return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount, const DWORD* lpStyle) {
    return Attach(::ExtCreatePen(nPenStyle, nWidth, pLogBrush, nStyleCount, lpStyle));
}

BOOL CPen::CreatePenIndirect(LPLOGPEN lpLogPen) { return Attach(::CreatePenIndirect(lpLogPen)); }

// Brushes.

CBrush::CBrush(COLORREF crColor) { AttachOrThrow(::CreateSolidBrush(crColor)); }

CBrush::CBrush(int nIndex, COLORREF crColor) { AttachOrThrow(::CreateHatchBrush(nIndex, crColor)); }

// The bitmap stays the property of pBitmap; deleting the brush doesn't delete it.
CBrush::CBrush(CBitmap* pBitmap) { AttachOrThrow(::CreatePatternBrush((HBITMAP)pBitmap->GetSafeHandle())); }

BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }

BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor) { return Attach(::CreateHatchBrush(nIndex, crColor)); }

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lpLogBrush) { return Attach(::CreateBrushIndirect(lpLogBrush)); }

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap) {
    return Attach(::CreatePatternBrush((HBITMAP)pBitmap->GetSafeHandle()));
}

BOOL CBrush::CreateDIBPatternBrush(HGLOBAL hPackedDIB, UINT nUsage) {
    // The memory must stay locked while GDI reads it, so the unlock comes after the brush is made,
    // and ok carries the result past it. The block itself remains the caller's to free.
    const void* bits = ::GlobalLock(hPackedDIB);
    if (bits == nullptr)
        return FALSE;
    BOOL ok = Attach(::CreateDIBPatternBrushPt(bits, nUsage));
    ::GlobalUnlock(hPackedDIB);
    return ok;
}

BOOL CBrush::CreateDIBPatternBrush(const void* lpPackedDIB, UINT nUsage) {
    return Attach(::CreateDIBPatternBrushPt(lpPackedDIB, nUsage));
}

// The system's own colour brush: it follows colour changes, and the system
// ignores its deletion.
BOOL CBrush::CreateSysColorBrush(int nIndex) { return Attach(::GetSysColorBrush(nIndex)); }

// Fonts.

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont) { return Attach(::CreateFontIndirect(lpLogFont)); }

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename) {
    return Attach(::CreateFont(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline, cStrikeOut,
                               nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily, lpszFacename));
}

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC) {
    LOGFONT lf = {};
    // A zeroed charset would mean ANSI_CHARSET, not "no preference", so the default has to be set
    // explicitly.
    lf.lfCharSet = DEFAULT_CHARSET;
    // Still tenths of a point here, so 120 means 12 points; CreatePointFontIndirect converts it.
    lf.lfHeight = nPointSize;
    // Cuts a long name to 31 characters plus the terminator, the size of lfFaceName.
    lstrcpyn(lf.lfFaceName, lpszFaceName, LF_FACESIZE);
    return CreatePointFontIndirect(&lf, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC) {
    // Measuring uses the attribute context. Without a context the screen's is borrowed, and only
    // that one is released below.
    HDC hDC = pDC != nullptr ? pDC->m_hAttribDC : ::GetDC(nullptr);
    // lfHeight is in tenths of a point: through device units (72 points to
    // the inch) into the context's logical units, negative for the
    // character height rather than the cell height.
    LOGFONT lf = *lpLogFont;
    // 720 is 72 points times ten. At 96 pixels to the inch, a height of 120 gives 96 * 120 / 720 =
    // 16 pixels.
    POINT pt = {0, ::MulDiv(::GetDeviceCaps(hDC, LOGPIXELSY), lf.lfHeight, 720)};
    // The origin is converted too, because DPtoLP also applies the origin offsets. With a viewport
    // origin of y = 100 in MM_TEXT, 16 becomes -84 and 0 becomes -100; the difference is the true
    // 16.
    POINT ptOrg = {0, 0};
    ::DPtoLP(hDC, &pt, 1);
    ::DPtoLP(hDC, &ptOrg, 1);
    // abs is needed since in mapping modes whose y axis points up the difference is negative. The
    // 16 of the example ends as -16.
    lf.lfHeight = -abs(pt.y - ptOrg.y);
    if (pDC == nullptr)
        ::ReleaseDC(nullptr, hDC);
    return CreateFontIndirect(&lf);
}

// Bitmaps.

// Pictures come from the resource module, else from the program: a
// language module need not carry pictures without text.
BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName) {
    return Attach(::LoadBitmap(AfxFindResourceHandle(lpszResourceName, RT_BITMAP), lpszResourceName));
}

// The null instance selects the system's predefined bitmaps instead of a module's resources.
BOOL CBitmap::LoadOEMBitmap(UINT nIDBitmap) { return Attach(::LoadBitmap(nullptr, MAKEINTRESOURCE(nIDBitmap))); }

BOOL CBitmap::LoadMappedBitmap(UINT nIDBitmap, UINT nFlags, LPCOLORMAP lpColorMap, int nMapSize) {
    HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE(nIDBitmap), RT_BITMAP);
    // A null colour map makes the common controls use their default mapping to system colours.
    return Attach(::CreateMappedBitmap(hInst, nIDBitmap, (WORD)nFlags, lpColorMap, nMapSize));
}

// Rows in lpBits are padded to 16 bits: a monochrome row of 10 pixels takes 2 bytes, not 10 bits.
BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits) {
    return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}

BOOL CBitmap::CreateBitmapIndirect(LPBITMAP lpBitmap) { return Attach(::CreateBitmapIndirect(lpBitmap)); }

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
    // The format follows what the context holds. A fresh memory context holds a monochrome bitmap,
    // so pass the screen or window context to get colour.
    return Attach(::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight));
}

BOOL CBitmap::CreateDiscardableBitmap(CDC* pDC, int nWidth, int nHeight) {
    return Attach(::CreateDiscardableBitmap(pDC->m_hDC, nWidth, nHeight));
}

DWORD CBitmap::SetBitmapBits(DWORD dwCount, const void* lpBits) {
    return (DWORD)::SetBitmapBits((HBITMAP)m_hObject, dwCount, lpBits);
}

DWORD CBitmap::GetBitmapBits(DWORD dwCount, LPVOID lpBits) const {
    return (DWORD)::GetBitmapBits((HBITMAP)m_hObject, (LONG)dwCount, lpBits);
}

CSize CBitmap::SetBitmapDimension(int nWidth, int nHeight) {
    // Receives the previous dimensions. They are a note kept with the bitmap, in tenths of a
    // millimetre, and don't change its pixels.
    SIZE size = {};
    ::SetBitmapDimensionEx((HBITMAP)m_hObject, nWidth, nHeight, &size);
    return size;
}

CSize CBitmap::GetBitmapDimension() const {
    SIZE size = {};
    ::GetBitmapDimensionEx((HBITMAP)m_hObject, &size);
    return size;
}

// Palettes.

BOOL CPalette::CreatePalette(LPLOGPALETTE lpLogPalette) { return Attach(::CreatePalette(lpLogPalette)); }

BOOL CPalette::CreateHalftonePalette(CDC* pDC) { return Attach(::CreateHalftonePalette(pDC->GetSafeHdc())); }

int CPalette::GetEntryCount() {
    // For a palette GetObject writes just a WORD, the number of entries. Starting from zero makes
    // a failed call report 0.
    WORD nEntries = 0;
    ::GetObject(m_hObject, sizeof(WORD), &nEntries);
    return nEntries;
}

UINT CPalette::GetPaletteEntries(UINT nStartIndex, UINT nNumEntries, LPPALETTEENTRY lpPaletteColors) const {
    return ::GetPaletteEntries((HPALETTE)m_hObject, nStartIndex, nNumEntries, lpPaletteColors);
}

UINT CPalette::SetPaletteEntries(UINT nStartIndex, UINT nNumEntries, LPPALETTEENTRY lpPaletteColors) {
    return ::SetPaletteEntries((HPALETTE)m_hObject, nStartIndex, nNumEntries, lpPaletteColors);
}

// Only entries flagged PC_RESERVED change.
void CPalette::AnimatePalette(UINT nStartIndex, UINT nNumEntries, LPPALETTEENTRY lpPaletteColors) {
    ::AnimatePalette((HPALETTE)m_hObject, nStartIndex, nNumEntries, lpPaletteColors);
}

UINT CPalette::GetNearestPaletteIndex(COLORREF crColor) const {
    return ::GetNearestPaletteIndex((HPALETTE)m_hObject, crColor);
}

// Growing the palette adds black entries; shrinking leaves the remaining ones unchanged.
BOOL CPalette::ResizePalette(UINT nNumEntries) { return ::ResizePalette((HPALETTE)m_hObject, nNumEntries); }

// Regions.

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }

// The right and bottom edges are excluded: a rectangle 0, 0, 10, 10 covers pixels 0 to 9 each way.
BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect) { return Attach(::CreateRectRgnIndirect(lpRect)); }

BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateEllipticRgn(x1, y1, x2, y2)); }

BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT lpRect) { return Attach(::CreateEllipticRgnIndirect(lpRect)); }

BOOL CRgn::CreatePolygonRgn(const POINT* lpPoints, int nCount, int nMode) {
    return Attach(::CreatePolygonRgn(lpPoints, nCount, nMode));
}

// The polygons' points lie one after another in lpPoints. Counts of {4, 3} with nCount 2 read 7
// points, the first 4 for the first polygon.
BOOL CRgn::CreatePolyPolygonRgn(const POINT* lpPoints, const INT* lpPolyCounts, int nCount, int nPolyFillMode) {
    return Attach(::CreatePolyPolygonRgn(lpPoints, lpPolyCounts, nCount, nPolyFillMode));
}

BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3) {
    return Attach(::CreateRoundRectRgn(x1, y1, x2, y2, x3, y3));
}

// Needs a closed path in the context and uses it up: on success the path is gone from pDC. The
// region is in device coordinates.
BOOL CRgn::CreateFromPath(CDC* pDC) { return Attach(::PathToRegion(pDC->m_hDC)); }

// Changes the region in place, so the handle and its map entry stay; a region must already have
// been created.
void CRgn::SetRectRgn(int x1, int y1, int x2, int y2) { ::SetRectRgn((HRGN)m_hObject, x1, y1, x2, y2); }

void CRgn::SetRectRgn(LPCRECT lpRect) {
    ::SetRectRgn((HRGN)m_hObject, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

// This region is the destination and must already exist, even if empty. It may also be one of the
// sources. The result is the kind of region, or ERROR (0).
int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode) {
    return ::CombineRgn((HRGN)m_hObject, (HRGN)pRgn1->GetSafeHandle(), (HRGN)pRgn2->GetSafeHandle(), nCombineMode);
}

int CRgn::CopyRgn(const CRgn* pRgnSrc) {
    // RGN_COPY reads only the first source, hence the null second one.
    return ::CombineRgn((HRGN)m_hObject, (HRGN)pRgnSrc->GetSafeHandle(), nullptr, RGN_COPY);
}

BOOL CRgn::EqualRgn(const CRgn* pRgn) const { return ::EqualRgn((HRGN)m_hObject, (HRGN)pRgn->GetSafeHandle()); }

int CRgn::OffsetRgn(int x, int y) { return ::OffsetRgn((HRGN)m_hObject, x, y); }

int CRgn::GetRgnBox(LPRECT lpRect) const { return ::GetRgnBox((HRGN)m_hObject, lpRect); }

BOOL CRgn::PtInRegion(int x, int y) const { return ::PtInRegion((HRGN)m_hObject, x, y); }

BOOL CRgn::RectInRegion(LPCRECT lpRect) const { return ::RectInRegion((HRGN)m_hObject, lpRect); }

// With a null lpRgnData the result is the number of bytes needed, so callers can ask first and
// then fetch.
int CRgn::GetRegionData(LPRGNDATA lpRgnData, int nCount) const {
    return (int)::GetRegionData((HRGN)m_hObject, nCount, lpRgnData);
}
