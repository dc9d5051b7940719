// CImageList: the common controls' image list.
#include "afxgdi.h"

#include "handlemap.h"

// Wraps the common controls' image lists in objects that own their handle. The Create overloads
// build a list by various routes and hand it to Attach, which stores the handle and registers the
// wrapper as permanent; the destructor destroys whatever is still attached. FromHandle gives a
// borrowed wrapper for a list made elsewhere, and that one is deleted without destroying the list.
// The editing and drawing methods pass the stored handle on, so a list must be attached first. The
// static drag methods work on the one drag image that the common controls keep, not on a
// particular object.
IMPLEMENT_DYNCREATE(CImageList, CObject)

namespace {

CAfxHandleMap<CImageList, HIMAGELIST>& ImageListMap() {
    static CAfxHandleMap<CImageList, HIMAGELIST> map(
        [](HIMAGELIST h) {
            CImageList* p = new CImageList;
            // Set without Attach, so that the temporary never enters the permanent map.
            p->m_hImageList = h;
            return p;
        },
        [](CImageList* p) { p->m_hImageList = nullptr; }, [] { CImageList::DeleteTempMap(); });
    return map;
}

}  // namespace

CImageList::~CImageList() { DeleteImageList(); }

CImageList* PASCAL CImageList::FromHandle(HIMAGELIST h) { return ImageListMap().FromHandle(h); }

// Never makes a wrapper: null means that no object is attached to h.
CImageList* PASCAL CImageList::FromHandlePermanent(HIMAGELIST h) { return ImageListMap().LookupPermanent(h); }

void PASCAL CImageList::DeleteTempMap() { ImageListMap().DeleteTemp(); }

BOOL CImageList::Attach(HIMAGELIST hImageList) { return ImageListMap().Attach(this, m_hImageList, hImageList); }

HIMAGELIST CImageList::Detach() { return ImageListMap().Detach(this, m_hImageList); }

BOOL CImageList::DeleteImageList() {
    if (m_hImageList == nullptr)
        return FALSE;
    // Detach clears the field and the map entry before the list dies, so neither can name a
    // destroyed list.
    return ImageList_Destroy(Detach());
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
    return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask) {
    return Create(MAKEINTRESOURCE(nBitmapID), cx, nGrow, crMask);
}

BOOL CImageList::Create(LPCTSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask) {
    // From the resource module, else the program (a language module need
    // not carry pictures).
    return Attach(ImageList_LoadImage(AfxFindResourceHandle(lpszBitmapID, RT_BITMAP), lpszBitmapID, cx, nGrow, crMask,
                                      IMAGE_BITMAP, LR_CREATEDIBSECTION));
}

BOOL CImageList::Create(CImageList& imagelist1, int nImage1, CImageList& imagelist2, int nImage2, int dx, int dy) {
    // The merged image goes into a new list; both sources stay with their owners. dx and dy place
    // the second image relative to the first.
    return Attach(ImageList_Merge(imagelist1.m_hImageList, nImage1, imagelist2.m_hImageList, nImage2, dx, dy));
}

BOOL CImageList::Create(CImageList* pImageList) {
    // A true copy with its own handle, so each wrapper destroys its own list.
    return Attach(ImageList_Duplicate(pImageList->GetSafeHandle()));
}

int CImageList::GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
// Images added by growing the count are undefined until Replace fills them.
BOOL CImageList::SetImageCount(UINT uNewCount) { return ImageList_SetImageCount(m_hImageList, uNewCount); }
BOOL CImageList::GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const {
    return ImageList_GetImageInfo(m_hImageList, nImage, pImageInfo);
}
// Returns the former colour. CLR_NONE makes images draw transparently through their mask.
COLORREF CImageList::SetBkColor(COLORREF cr) { return ImageList_SetBkColor(m_hImageList, cr); }
COLORREF CImageList::GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask) {
    return ImageList_Add(m_hImageList, (HBITMAP)pbmImage->GetSafeHandle(), (HBITMAP)pbmMask->GetSafeHandle());
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask) {
    // Pixels of colour crMask become the transparent part, so no mask bitmap is needed.
    return ImageList_AddMasked(m_hImageList, (HBITMAP)pbmImage->GetSafeHandle(), crMask);
}

// Index -1 means append: on a list of 3 images the new one gets index 3, which is returned. The
// icon is copied, so the caller still owns hIcon.
int CImageList::Add(HICON hIcon) { return ImageList_ReplaceIcon(m_hImageList, -1, hIcon); }

// Later images move down: after removing 1 from a list of 4, the old 2 and 3 become 1 and 2. An
// index of -1 removes all images.
BOOL CImageList::Remove(int nImage) { return ImageList_Remove(m_hImageList, nImage); }

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask) {
    return ImageList_Replace(m_hImageList, nImage, (HBITMAP)pbmImage->GetSafeHandle(),
                             (HBITMAP)pbmMask->GetSafeHandle());
}

int CImageList::Replace(int nImage, HICON hIcon) { return ImageList_ReplaceIcon(m_hImageList, nImage, hIcon); }

// Makes a new icon, which the caller must free with DestroyIcon.
HICON CImageList::ExtractIcon(int nImage) { return ImageList_GetIcon(m_hImageList, nImage, ILD_NORMAL); }

BOOL CImageList::Copy(int iDst, int iSrc, UINT uFlags) {
    return ImageList_Copy(m_hImageList, iDst, m_hImageList, iSrc, uFlags);
}

BOOL CImageList::Copy(int iDst, CImageList* pSrc, int iSrc, UINT uFlags) {
    return ImageList_Copy(m_hImageList, iDst, pSrc->GetSafeHandle(), iSrc, uFlags);
}

// nOverlay is a one-based slot; drawing picks it through INDEXTOOVERLAYMASK in the style.
BOOL CImageList::SetOverlayImage(int nImage, int nOverlay) {
    return ImageList_SetOverlayImage(m_hImageList, nImage, nOverlay);
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) {
    return ImageList_Draw(m_hImageList, nImage, pDC->GetSafeHdc(), pt.x, pt.y, nStyle);
}

BOOL CImageList::DrawEx(CDC* pDC, int nImage, POINT pt, SIZE sz, COLORREF clrBk, COLORREF clrFg, UINT nStyle) {
    // A size of 0 by 0 draws the whole image.
    return ImageList_DrawEx(m_hImageList, nImage, pDC->GetSafeHdc(), pt.x, pt.y, sz.cx, sz.cy, clrBk, clrFg,
                            nStyle);
}

BOOL CImageList::DrawIndirect(IMAGELISTDRAWPARAMS* pimldp) {
    // Overwrites the caller's himl, so the structure always draws from this list; its other
    // fields, cbSize included, are the caller's to fill.
    pimldp->himl = m_hImageList;
    return ImageList_DrawIndirect(pimldp);
}

// Starts the drag that DragMove moves and EndDrag ends.
BOOL CImageList::BeginDrag(int nImage, CPoint ptHotSpot) {
    return ImageList_BeginDrag(m_hImageList, nImage, ptHotSpot.x, ptHotSpot.y);
}

void PASCAL CImageList::EndDrag() { ImageList_EndDrag(); }
BOOL PASCAL CImageList::DragMove(CPoint pt) { return ImageList_DragMove(pt.x, pt.y); }
BOOL CImageList::SetDragCursorImage(int nDrag, CPoint ptHotSpot) {
    return ImageList_SetDragCursorImage(m_hImageList, nDrag, ptHotSpot.x, ptHotSpot.y);
}
BOOL PASCAL CImageList::DragShowNolock(BOOL bShow) { return ImageList_DragShowNolock(bShow); }

CImageList* PASCAL CImageList::GetDragImage(LPPOINT lpPoint, LPPOINT lpPointHotSpot) {
    // The list belongs to the drag, so it is handed out through a temporary wrapper; with no drag
    // the handle is NULL and so is the result.
    return FromHandle(ImageList_GetDragImage(lpPoint, lpPointHotSpot));
}
