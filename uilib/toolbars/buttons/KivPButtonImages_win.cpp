// Image strips: loading, appending, recolouring, drawing and saving.
#include "KivPButtonImages.h"

#include <vector>

#include "KivPBmpFile.h"
#include "KivPDrawHelper.h"
#include "KivPSystemData.h"
#include "KivPVisualManager.h"
#include "afxapp.h"
#include "afxexcept.h"

namespace {
// The two memory DCs every strip draws through, created with the first one.
HDC g_hDCStrip = nullptr;
// Shared by every strip object, so brackets opened by PrepareDraw must close in reverse order:
// while another strip's bracket is open, this DC and g_hDCStrip hold that strip's bitmaps.
HDC g_hDCMask = nullptr;
// Alpha blending lives in msimg32.dll, which old systems lack: looked up once.
typedef BOOL(WINAPI* AlphaBlendFn)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);
HMODULE g_hMsimg32 = nullptr;
// Null when the library or its export is missing; UsesAlphaBlend tests it before DrawCell calls
// through it.
AlphaBlendFn g_pfnAlphaBlend = nullptr;

// Paired by position with kSystemIndices: entry i here is replaced by system colour i at load and
// put back by Save and CreateDIB. Reordering one array without the other would swap colours.
const COLORREF kStandardColors[] = {RGB(0, 0, 0), RGB(128, 128, 128), RGB(192, 192, 192), RGB(255, 255, 255)};
const int kSystemIndices[] = {COLOR_BTNTEXT, COLOR_BTNSHADOW, COLOR_BTNFACE, COLOR_BTNHIGHLIGHT};

// DIB pixels read as 0x00RRGGBB; a COLORREF is 0x00BBGGRR.
DWORD ToDibOrder(COLORREF clr) { return RGB(GetBValue(clr), GetGValue(clr), GetRValue(clr)); }

// Returns 0 for a null or invalid handle, which the callers treat as no depth at all.
int BitmapBits(HBITMAP hbmp) {
    BITMAP bmp = {};
    if (hbmp == nullptr || ::GetObject(hbmp, sizeof(bmp), &bmp) == 0) return 0;
    return bmp.bmBitsPixel;
}

// Each channel scaled by the pixel's alpha, as per-pixel alpha blending wants.
void Premultiply(HBITMAP hbmp) {
    DIBSECTION ds = {};
    // GetObject fills a whole DIBSECTION for DIB sections alone; a device-dependent bitmap returns
    // a smaller size and has no pixel memory to address, so it is left unchanged.
    if (::GetObject(hbmp, sizeof(ds), &ds) != sizeof(ds) || ds.dsBm.bmBits == nullptr || ds.dsBm.bmBitsPixel < 32)
        return;
    BYTE* pRow = static_cast<BYTE*>(ds.dsBm.bmBits);
    for (int y = 0; y < ds.dsBm.bmHeight; y++, pRow += ds.dsBm.bmWidthBytes) {
        for (int x = 0; x < ds.dsBm.bmWidth; x++) {
            BYTE* p = pRow + 4 * x;
            // A channel of 200 with alpha 128 becomes 200 * 128 / 255 = 100. A second pass over
            // the same pixel would give 50, so a bitmap must go through here once only.
            for (int c = 0; c < 3; c++) p[c] = (BYTE)(p[c] * p[3] / 255);
        }
    }
}
}  // namespace

// The first object creates the shared DCs and looks up AlphaBlend; later ones find g_hDCStrip set
// and skip that. After CleanUp the next constructor creates them again.
CKivPButtonImages::CKivPButtonImages() : m_sizeImage(16, 15), m_sizeImageDraw(0, 0) {
    if (g_hDCStrip == nullptr) {
        g_hDCStrip = ::CreateCompatibleDC(nullptr);
        g_hDCMask = ::CreateCompatibleDC(nullptr);
        if (g_hDCStrip == nullptr || g_hDCMask == nullptr) AfxThrowResourceException();
        g_hMsimg32 = ::LoadLibraryA("msimg32.dll");
        if (g_hMsimg32 != nullptr)
            g_pfnAlphaBlend = reinterpret_cast<AlphaBlendFn>(
                reinterpret_cast<void (*)()>(::GetProcAddress(g_hMsimg32, "AlphaBlend")));
    }
    m_clrImageShadow = ::GetSysColor(COLOR_BTNSHADOW);
    m_mapOrigResOffsets.InitHashTable(17);
}

CKivPButtonImages::~CKivPButtonImages() {
    // A temporary object borrowed its strip through ShareTo, so the handle is left to the lender.
    // The lender must keep that bitmap alive for as long as the borrower draws.
    if (!m_bIsTemporary && m_hbmImageWell != nullptr) ::DeleteObject(m_hbmImageWell);
    if (!m_bIsTemporary && m_hbmImageLight != nullptr) ::DeleteObject(m_hbmImageLight);
    // A work DC is still here only if a PrepareDraw was not followed by EndDraw. Its old bitmap
    // goes back first, because GDI does not delete a bitmap that is selected into a DC.
    if (m_hdcWork != nullptr) {
        ::SelectObject(m_hdcWork, m_hOldWork);
        ::DeleteDC(m_hdcWork);
    }
    if (m_hbmWork != nullptr) ::DeleteObject(m_hbmWork);
}

// Makes a 32-bit lightened copy of the strip for PrepareDraw to select when fading is asked for.
// It has to run again after each change to the strip's pixels or the copy shows old images. On
// palette displays, or when a step fails early, the copy stays null and drawing uses the strip
// itself.
void CKivPButtonImages::BuildDrawImage() {
    if (m_hbmImageLight != nullptr) ::DeleteObject(m_hbmImageLight);
    m_hbmImageLight = nullptr;
    BITMAP bmp = {};
    if (m_hbmImageWell == nullptr || KivGlobalData().bitsPerPixel <= 8 ||
        ::GetObject(m_hbmImageWell, sizeof(bmp), &bmp) == 0)
        return;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = bmp.bmWidth;
    bi.bmiHeader.biHeight = bmp.bmHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    HBITMAP hbmpLight = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (hbmpLight == nullptr) return;
    // The CDC owns the attached DC and deletes it on return, by which time hbmpLight has been
    // selected out again.
    CDC dc;
    dc.Attach(::CreateCompatibleDC(nullptr));
    HDC hdcSrc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = ::SelectObject(dc.GetSafeHdc(), hbmpLight);
    HGDIOBJ hOldSrc = ::SelectObject(hdcSrc, m_hbmImageWell);
    ::BitBlt(dc.GetSafeHdc(), 0, 0, bmp.bmWidth, bmp.bmHeight, hdcSrc, 0, 0, SRCCOPY);
    ::SelectObject(hdcSrc, hOldSrc);
    ::DeleteDC(hdcSrc);
    // Same choice of background colour as in Draw: the button face stands in while no transparent
    // colour is set.
    const COLORREF clrKeep = m_clrTransparent == (COLORREF)-1 ? ::GetSysColor(COLOR_BTNFACE) : m_clrTransparent;
    CKivPDrawHelper(&dc).HighlightRect(CRect(0, 0, bmp.bmWidth, bmp.bmHeight), 130, clrKeep);
    ::SelectObject(dc.GetSafeHdc(), hOld);
    m_hbmImageLight = hbmpLight;
}

// Objects that outlive this call cannot draw: with a null g_hDCStrip the selection in PrepareDraw
// fails and it returns FALSE until a new object recreates the DCs.
void CKivPButtonImages::CleanUp() {
    if (g_hDCStrip != nullptr) ::DeleteDC(g_hDCStrip);
    if (g_hDCMask != nullptr) ::DeleteDC(g_hDCMask);
    g_hDCStrip = g_hDCMask = nullptr;
    if (g_hMsimg32 != nullptr) ::FreeLibrary(g_hMsimg32);
    g_hMsimg32 = nullptr;
    // Must be cleared along with the module, or UsesAlphaBlend would still report TRUE and
    // DrawCell would call into an unloaded library.
    g_pfnAlphaBlend = nullptr;
}

void CKivPButtonImages::UpdateCount() {
    BITMAP bmp = {};
    if (m_hbmImageWell == nullptr || m_sizeImage.cx <= 0 || ::GetObject(m_hbmImageWell, sizeof(bmp), &bmp) == 0) {
        m_iCount = 0;
        return;
    }
    // Integer division drops a partial image at the right end: a strip 100 pixels wide with
    // 16-pixel images counts 6, and the last 4 pixels are ignored.
    m_iCount = bmp.bmWidth / m_sizeImage.cx;
}

// The offset is an image index, not a pixel position: it is the strip's image count at the moment
// the resource was appended. Resources loaded without bAdd are not recorded and give -1.
int CKivPButtonImages::GetResourceOffset(UINT uiResID) const {
    int iOffset = -1;
    return m_mapOrigResOffsets.Lookup(uiResID, iOffset) ? iOffset : -1;
}

// With bAdd the resource is appended to the strip and remembered for OnSysColorChange; without it
// the strip is emptied first, so a failed load leaves no images.
BOOL CKivPButtonImages::Load(UINT uiResID, HINSTANCE hinstRes, BOOL bAdd) {
    if (m_bIsTemporary) return FALSE;
    if (bAdd) {
        // Adding a resource twice counts as success and leaves the strip as it is, so the images
        // are not duplicated.
        if (m_lstOrigResIds.Find(uiResID) != nullptr) return TRUE;
    } else {
        Clear();
    }
    // Resolved before it is stored, so that a later reload goes to the same module even if the
    // default resource module has changed.
    if (hinstRes == nullptr) hinstRes = AfxGetResourceHandle();
    HBITMAP hbmp = (HBITMAP)::LoadImage(hinstRes, MAKEINTRESOURCE(uiResID), IMAGE_BITMAP, 0, 0,
                                        LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS);
    if (hbmp == nullptr) return FALSE;
    const int nBits = BitmapBits(hbmp);
    // Done on the new bitmap before it is merged, so that the parts already in the strip are not
    // scaled a second time.
    if (nBits >= 32) Premultiply(hbmp);
    if (nBits > m_nBitsPerPixel) m_nBitsPerPixel = nBits;
    if (bAdd) {
        // Taken before AddImage raises m_iCount: with 5 images in the strip, the new resource
        // starts at index 5.
        m_mapOrigResOffsets.SetAt(uiResID, m_iCount);
        const int iAdded = AddImage(hbmp);
        ::DeleteObject(hbmp);
        if (iAdded < 0) return FALSE;
        // The two lists run in parallel, id and module at the same position; OnSysColorChange
        // walks them together.
        m_lstOrigResIds.AddTail(uiResID);
        m_lstOrigResInstances.AddTail(hinstRes);
    } else {
        m_hbmImageWell = hbmp;
    }
    if (m_nBitsPerPixel == 16 || m_nBitsPerPixel == 24) RecolorImages();
    UpdateCount();
    // Needed even after AddImage has built a copy, because recolouring may have changed the strip
    // since.
    BuildDrawImage();
    return TRUE;
}

// Replaces the strip with a user image file, the kind that ReplaceImage and Save accept. The old
// strip is gone even when the file can't be loaded.
BOOL CKivPButtonImages::LoadFromFile(const CString& strPath) {
    if (m_bIsTemporary) return FALSE;
    Clear();
    CString strFull = strPath;
    if (strPath.FindOneOf(_T("\\/:")) < 0) {
        // A bare name lives beside the program.
        TCHAR szModule[MAX_PATH] = {};
        ::GetModuleFileName(nullptr, szModule, MAX_PATH);
        CString strDir(szModule);
        // Keeps the trailing backslash: for "C:\App\Tool.exe" the result is "C:\App\", to which
        // the bare name is appended.
        strDir = strDir.Left(strDir.ReverseFind(_T('\\')) + 1);
        strFull = strDir + strPath;
    }
    HBITMAP hbmp = (HBITMAP)::LoadImage(nullptr, strFull, IMAGE_BITMAP, 0, 0,
                                        LR_LOADFROMFILE | LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS);
    if (hbmp == nullptr) return FALSE;
    m_hbmImageWell = hbmp;
    m_bUserImagesList = TRUE;
    m_strUDLPath = strFull;
    const DWORD dwAttributes = ::GetFileAttributes(strFull);
    // Save refuses while this is set. If the attributes can't be read, the file counts as writable
    // and the write itself decides.
    m_bReadOnly = dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    m_nBitsPerPixel = BitmapBits(hbmp);
    if (m_nBitsPerPixel == 16 || m_nBitsPerPixel == 24) RecolorImages();
    UpdateCount();
    BuildDrawImage();
    return TRUE;
}

// Builds a wider strip, copies the old strip and then the new bitmap into it, and swaps it in only
// when both copies succeeded; on failure the old strip stays. The caller keeps hbmp. Must not run
// between PrepareDraw and EndDraw, when the old strip is selected into a DC and can't be deleted.
int CKivPButtonImages::AddImage(HBITMAP hbmp) {
    if (m_bIsTemporary || hbmp == nullptr) return -1;
    BITMAP bmpNew = {};
    if (::GetObject(hbmp, sizeof(bmpNew), &bmpNew) == 0) return -1;
    // Stays zero when there is no strip yet, so the width sum and the target position below also
    // work for the first bitmap.
    BITMAP bmpOld = {};
    if (m_hbmImageWell != nullptr && ::GetObject(m_hbmImageWell, sizeof(bmpOld), &bmpOld) == 0) return -1;
    const int cx = bmpOld.bmWidth + bmpNew.bmWidth;
    // The existing strip sets the height, and a taller bitmap loses its lower rows.
    const int cy = m_hbmImageWell != nullptr ? bmpOld.bmHeight : bmpNew.bmHeight;

    // The new strip is a DIB section deep enough for both parts.
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = cx;
    bi.bmiHeader.biHeight = cy;
    bi.bmiHeader.biPlanes = 1;
    // One 32-bit part makes the whole strip 32-bit. Anything shallower becomes 24-bit, which
    // RecolorPixels can handle and which needs no colour table.
    const int nBits = bmpNew.bmBitsPixel >= 32 || bmpOld.bmBitsPixel >= 32 ? 32 : 24;
    bi.bmiHeader.biBitCount = (WORD)nBits;
    void* pBits = nullptr;
    HBITMAP hbmpStrip = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (hbmpStrip == nullptr) return -1;
    HDC hdcDst = ::CreateCompatibleDC(nullptr);
    HDC hdcSrc = ::CreateCompatibleDC(nullptr);
    BOOL bOk = hdcDst != nullptr && hdcSrc != nullptr;
    if (bOk) {
        HGDIOBJ hOldDst = ::SelectObject(hdcDst, hbmpStrip);
        if (m_hbmImageWell != nullptr) {
            HGDIOBJ hOldSrc = ::SelectObject(hdcSrc, m_hbmImageWell);
            bOk = ::BitBlt(hdcDst, 0, 0, bmpOld.bmWidth, cy, hdcSrc, 0, 0, SRCCOPY);
            ::SelectObject(hdcSrc, hOldSrc);
        }
        HGDIOBJ hOldSrc = ::SelectObject(hdcSrc, hbmp);
        bOk = bOk && ::BitBlt(hdcDst, bmpOld.bmWidth, 0, bmpNew.bmWidth, cy, hdcSrc, 0, 0, SRCCOPY);
        ::SelectObject(hdcSrc, hOldSrc);
        ::SelectObject(hdcDst, hOldDst);
    }
    if (hdcDst != nullptr) ::DeleteDC(hdcDst);
    if (hdcSrc != nullptr) ::DeleteDC(hdcSrc);
    if (!bOk) {
        ::DeleteObject(hbmpStrip);
        return -1;
    }
    if (m_hbmImageWell != nullptr) ::DeleteObject(m_hbmImageWell);
    m_hbmImageWell = hbmpStrip;
    if (nBits > m_nBitsPerPixel) m_nBitsPerPixel = nBits;
    m_bModified = TRUE;
    UpdateCount();
    BuildDrawImage();
    // Index of the last image added. With 16-pixel images, appending 48 pixels to a strip of 32
    // gives 80 pixels, 5 images and a result of 4, while the first new image has index 2.
    return m_iCount - 1;
}

// Renders the icon on a button-face background at the strip's image size and appends the result.
// CreateMask takes that face colour as background when no transparent colour is set.
int CKivPButtonImages::AddIcon(HICON hIcon) {
    if (m_bIsTemporary || hIcon == nullptr) return -1;
    HDC hdcScreen = ::GetDC(nullptr);
    // Made from the screen DC because a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that would be monochrome too.
    HBITMAP hbmp = ::CreateCompatibleBitmap(hdcScreen, m_sizeImage.cx, m_sizeImage.cy);
    ::ReleaseDC(nullptr, hdcScreen);
    if (hbmp == nullptr) return -1;
    HDC hdc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = ::SelectObject(hdc, hbmp);
    RECT rc = {0, 0, m_sizeImage.cx, m_sizeImage.cy};
    ::FillRect(hdc, &rc, ::GetSysColorBrush(COLOR_BTNFACE));
    ::DrawState(hdc, nullptr, nullptr, (LPARAM)hIcon, 0, 0, 0, m_sizeImage.cx, m_sizeImage.cy, DST_ICON);
    ::SelectObject(hdc, hOld);
    ::DeleteDC(hdc);
    const int iImage = AddImage(hbmp);
    ::DeleteObject(hbmp);
    return iImage;
}

// Paints over one image in place, so indexes and count stay valid. Call it outside a drawing
// bracket: a bitmap can be selected into one DC at a time, and the strip is in g_hDCStrip there.
BOOL CKivPButtonImages::ReplaceImage(int iIndex, HBITMAP hbmp) {
    if (!m_bUserImagesList || m_bIsTemporary || hbmp == nullptr || iIndex < 0 || iIndex >= m_iCount) return FALSE;
    HDC hdcDst = ::CreateCompatibleDC(nullptr);
    HDC hdcSrc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ hOldDst = ::SelectObject(hdcDst, m_hbmImageWell);
    HGDIOBJ hOldSrc = ::SelectObject(hdcSrc, hbmp);
    const BOOL bOk = ::BitBlt(hdcDst, iIndex * m_sizeImage.cx, 0, m_sizeImage.cx, m_sizeImage.cy, hdcSrc, 0, 0,
                              SRCCOPY);
    ::SelectObject(hdcSrc, hOldSrc);
    ::SelectObject(hdcDst, hOldDst);
    ::DeleteDC(hdcSrc);
    ::DeleteDC(hdcDst);
    if (bOk) {
        m_bModified = TRUE;
        BuildDrawImage();
    }
    return bOk;
}

// Returns the object to an empty strip but keeps the image size and the transparent colour. A
// temporary object is left as it is, since its strip belongs to the lender.
void CKivPButtonImages::Clear() {
    if (m_bIsTemporary) return;
    if (m_hbmImageWell != nullptr) ::DeleteObject(m_hbmImageWell);
    if (m_hbmImageLight != nullptr) ::DeleteObject(m_hbmImageLight);
    m_hbmImageWell = m_hbmImageLight = nullptr;
    m_lstOrigResIds.RemoveAll();
    m_lstOrigResInstances.RemoveAll();
    m_mapOrigResOffsets.RemoveAll();
    m_strUDLPath.Empty();
    m_bUserImagesList = FALSE;
    m_iCount = 0;
    m_bModified = FALSE;
    m_nBitsPerPixel = 0;
}

// Makes an independent copy with its own bitmap, unlike ShareTo, so either object can change or go
// away without touching the other.
BOOL CKivPButtonImages::CopyTo(CKivPButtonImages& dest) {
    if (dest.m_bIsTemporary) return FALSE;
    if (dest.m_hbmImageWell != nullptr) dest.Clear();
    dest.m_sizeImage = m_sizeImage;
    dest.m_sizeImageDraw = m_sizeImageDraw;
    dest.m_bUserImagesList = m_bUserImagesList;
    dest.m_strUDLPath = m_strUDLPath;
    dest.m_bModified = m_bModified;
    dest.m_iCount = m_iCount;
    dest.m_clrTransparent = m_clrTransparent;
    dest.m_bReadOnly = m_bReadOnly;
    dest.m_nBitsPerPixel = m_nBitsPerPixel;
    // Asks for a DIB section again, because RecolorPixels needs direct access to the pixels.
    if (m_hbmImageWell != nullptr)
        dest.m_hbmImageWell = (HBITMAP)::CopyImage(m_hbmImageWell, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    for (POSITION pos = m_lstOrigResIds.GetHeadPosition(); pos != nullptr;)
        dest.m_lstOrigResIds.AddTail(m_lstOrigResIds.GetNext(pos));
    for (POSITION pos = m_lstOrigResInstances.GetHeadPosition(); pos != nullptr;)
        dest.m_lstOrigResInstances.AddTail(m_lstOrigResInstances.GetNext(pos));
    for (POSITION pos = m_mapOrigResOffsets.GetStartPosition(); pos != nullptr;) {
        UINT uiId = 0;
        int iOffset = 0;
        m_mapOrigResOffsets.GetNextAssoc(pos, uiId, iOffset);
        dest.m_mapOrigResOffsets.SetAt(uiId, iOffset);
    }
    return TRUE;
}

// Lends the bitmap handle without copying it. The borrower can draw, but loading, adding,
// replacing, clearing and saving turn back on m_bIsTemporary.
void CKivPButtonImages::ShareTo(CKivPButtonImages& dest) {
    // Must come before the flag is set: Clear does nothing on a temporary object, and the
    // borrower's own bitmaps would leak.
    dest.Clear();
    dest.m_bIsTemporary = TRUE;
    dest.m_bReadOnly = TRUE;
    dest.m_sizeImage = m_sizeImage;
    dest.m_sizeImageDraw = m_sizeImageDraw;
    dest.m_hbmImageWell = m_hbmImageWell;
    dest.m_bUserImagesList = m_bUserImagesList;
    dest.m_iCount = m_iCount;
    dest.m_nBitsPerPixel = m_nBitsPerPixel;
}

// Replaces exact colour matches in pixel memory, with one pair or, when clrFrom is -1, the four
// standard colours by their system colours. Bitmaps that are not 24- or 32-bit DIB sections are
// left unchanged.
void CKivPButtonImages::RecolorPixels(HBITMAP hbmp, COLORREF clrFrom, COLORREF clrTo) {
    DIBSECTION ds = {};
    if (::GetObject(hbmp, sizeof(ds), &ds) != sizeof(ds) || ds.dsBm.bmBits == nullptr) return;
    const int nBits = ds.dsBm.bmBitsPixel;
    if (nBits != 24 && nBits != 32) return;
    const int nBytes = nBits / 8;
    std::vector<std::pair<DWORD, DWORD>> map;
    if (clrFrom == (COLORREF)-1) {
        for (int i = 0; i < 4; i++)
            map.emplace_back(ToDibOrder(kStandardColors[i]), ToDibOrder(::GetSysColor(kSystemIndices[i])));
    } else {
        // Both sides are converted so that they compare with the pixel as read: pure red is
        // 0x000000FF as a COLORREF and 0x00FF0000 here.
        map.emplace_back(ToDibOrder(clrFrom), ToDibOrder(clrTo));
    }
    BYTE* pRow = static_cast<BYTE*>(ds.dsBm.bmBits);
    // Steps by bmWidthBytes because rows are padded to four bytes: 17 pixels of 24 bits take 51
    // bytes but occupy 52.
    for (int y = 0; y < ds.dsBm.bmHeight; y++, pRow += ds.dsBm.bmWidthBytes) {
        for (int x = 0; x < ds.dsBm.bmWidth; x++) {
            BYTE* p = pRow + nBytes * x;
            // Stored as B, G, R: read as 0x00RRGGBB.
            const DWORD dw = (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16);
            for (const auto& m : map) {
                // dw keeps the colour as read and the first match ends the search, so a pixel
                // changes at most once per call. The alpha byte of a 32-bit pixel is neither
                // compared nor changed.
                if (dw != m.first) continue;
                p[0] = (BYTE)(m.second & 0xFF);
                p[1] = (BYTE)((m.second >> 8) & 0xFF);
                p[2] = (BYTE)((m.second >> 16) & 0xFF);
                break;
            }
        }
    }
}

// A specific clrFrom needs a specific clrTo; -1 can't be a real RGB value and serves as "not
// given". GdiFlush completes batched drawing before the pixels are touched directly. The lightened
// copy is not rebuilt here, so callers do that afterwards.
BOOL CKivPButtonImages::RecolorImages(BOOL /*bDibOrder*/, COLORREF clrFrom, COLORREF clrTo) {
    if (clrFrom != (COLORREF)-1 && clrTo == (COLORREF)-1) return FALSE;
    if (m_hbmImageWell == nullptr) return FALSE;
    ::GdiFlush();
    RecolorPixels(m_hbmImageWell, clrFrom, clrTo);
    return TRUE;
}

void CKivPButtonImages::OnSysColorChange() {
    if (m_bIsTemporary) return;
    if (m_bUserImagesList && !m_strUDLPath.IsEmpty()) {
        // A copy is needed: LoadFromFile takes a reference and calls Clear first, which would
        // empty the path if m_strUDLPath itself were passed.
        const CString strPath = m_strUDLPath;
        LoadFromFile(strPath);
    } else if (!m_lstOrigResIds.IsEmpty()) {
        // Reload every resource so that shallow strips take the new colours.
        CList<UINT, UINT> lstIds;
        CList<HINSTANCE, HINSTANCE> lstModules;
        // Copied because Clear empties the members, and each Load then fills them again in the
        // same order, which keeps the image offsets.
        lstIds.AddTail(&m_lstOrigResIds);
        lstModules.AddTail(&m_lstOrigResInstances);
        Clear();
        POSITION posModule = lstModules.GetHeadPosition();
        for (POSITION pos = lstIds.GetHeadPosition(); pos != nullptr && posModule != nullptr;)
            Load(lstIds.GetNext(pos), lstModules.GetNext(posModule), TRUE);
        // AddImage marks the strip as changed, but a reload is not an edit.
        m_bModified = FALSE;
    }
    m_clrImageShadow = ::GetSysColor(COLOR_BTNSHADOW);
}

// Returns a packed DIB, with header, colour table and pixel rows in one movable block that the
// caller frees. BI_BITFIELDS is refused because its colour masks would need room after the header
// that the size below does not include.
HGLOBAL CKivPButtonImages::CreateDIB(HBITMAP hbmp, DWORD dwCompression) {
    if (hbmp == nullptr || dwCompression == BI_BITFIELDS) return nullptr;
    BITMAP bm = {};
    if (::GetObject(hbmp, sizeof(bm), &bm) == 0) return nullptr;
    BITMAPINFOHEADER bi = {};
    bi.biSize = sizeof(BITMAPINFOHEADER);
    bi.biWidth = bm.bmWidth;
    bi.biHeight = bm.bmHeight;
    bi.biPlanes = 1;
    bi.biBitCount = (WORD)(bm.bmPlanes * bm.bmBitsPixel);
    bi.biCompression = dwCompression;
    const int nColors = bi.biBitCount <= 8 ? (1 << bi.biBitCount) : 0;
    // Rounds the row up to whole 32-bit units: 17 pixels of 24 bits are 408 bits, (408 + 31) / 32
    // = 13 units, or 52 bytes.
    const size_t nRow = ((size_t)bm.bmWidth * bi.biBitCount + 31) / 32 * 4;
    const size_t nHeader = sizeof(BITMAPINFOHEADER) + nColors * sizeof(RGBQUAD);
    const size_t nSize = nHeader + nRow * (size_t)bm.bmHeight;
    HGLOBAL hDib = ::GlobalAlloc(GMEM_MOVEABLE, nSize);
    if (hDib == nullptr) return nullptr;
    BYTE* p = static_cast<BYTE*>(::GlobalLock(hDib));
    // The header must be in place before GetDIBits, which reads the wanted format from it and
    // writes the colour table right behind it.
    memcpy(p, &bi, sizeof(bi));
    HDC hdc = ::CreateCompatibleDC(nullptr);
    HPALETTE hOldPal = ::SelectPalette(hdc, (HPALETTE)::GetStockObject(DEFAULT_PALETTE), FALSE);
    ::RealizePalette(hdc);
    const int nLines = ::GetDIBits(hdc, hbmp, 0, (UINT)bm.bmHeight, p + nHeader, reinterpret_cast<BITMAPINFO*>(p),
                                   DIB_RGB_COLORS);
    ::SelectPalette(hdc, hOldPal, FALSE);
    ::DeleteDC(hdc);
    if (nLines != bm.bmHeight) {
        ::GlobalUnlock(hDib);
        ::GlobalFree(hDib);
        return nullptr;
    }
    // The file keeps the standard colours, not this session's system ones.
    RGBQUAD* pColors = reinterpret_cast<RGBQUAD*>(p + sizeof(BITMAPINFOHEADER));
    // Runs only for strips of 8 bits or less, which have a colour table. Deeper ones are converted
    // pixel by pixel in Save.
    for (int i = 0; i < nColors; i++) {
        const COLORREF clr = RGB(pColors[i].rgbRed, pColors[i].rgbGreen, pColors[i].rgbBlue);
        for (int s = 0; s < 4; s++) {
            if (clr != ::GetSysColor(kSystemIndices[s])) continue;
            pColors[i].rgbRed = GetRValue(kStandardColors[s]);
            pColors[i].rgbGreen = GetGValue(kStandardColors[s]);
            pColors[i].rgbBlue = GetBValue(kStandardColors[s]);
            break;
        }
    }
    ::GlobalUnlock(hDib);
    return hDib;
}

// Writes a user strip to lpszPath, or to the file it came from when that is null. Resource strips,
// borrowed strips and read-only files are refused.
BOOL CKivPButtonImages::Save(LPCTSTR lpszPath) {
    if (!m_bUserImagesList || m_hbmImageWell == nullptr || m_bReadOnly || m_bIsTemporary) return FALSE;
    const CString strTarget = lpszPath != nullptr ? CString(lpszPath) : m_strUDLPath;
    // Nothing to write when the strip is unchanged and the target is its own file; the comparison
    // ignores case as Windows file names do.
    if (!m_bModified && strTarget.CompareNoCase(m_strUDLPath) == 0) return TRUE;
    ::GdiFlush();
    // A 24-bit strip that was recoloured at load is saved with its standard
    // colours: work on a copy so that the strip on screen keeps its own.
    HBITMAP hbmpSave = (HBITMAP)::CopyImage(m_hbmImageWell, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    if (hbmpSave == nullptr) return FALSE;
    if (m_nBitsPerPixel == 16 || m_nBitsPerPixel == 24) {
        // Reverses the load-time mapping, system colour back to standard colour, one pair per
        // pass.
        for (int i = 0; i < 4; i++) RecolorPixels(hbmpSave, ::GetSysColor(kSystemIndices[i]), kStandardColors[i]);
    }
    HGLOBAL hDib = CreateDIB(hbmpSave);
    ::DeleteObject(hbmpSave);
    if (hDib == nullptr) return FALSE;
    const BYTE* pDib = static_cast<const BYTE*>(::GlobalLock(hDib));
    const BOOL bOk = KivPWriteBmpFile(strTarget, pDib, ::GlobalSize(hDib));
    ::GlobalUnlock(hDib);
    ::GlobalFree(hDib);
    if (bOk) m_bModified = FALSE;
    return bOk;
}

// Draws one image on a button-face background and hands the bitmap to the clipboard. Any failure,
// a bad index included, ends in the message box and FALSE.
BOOL CKivPButtonImages::CopyImageToClipboard(int iImage) {
    BOOL bOk = FALSE;
    HDC hdcScreen = ::GetDC(nullptr);
    HBITMAP hbmp = ::CreateCompatibleBitmap(hdcScreen, m_sizeImage.cx, m_sizeImage.cy);
    ::ReleaseDC(nullptr, hdcScreen);
    if (hbmp != nullptr && iImage >= 0 && iImage < m_iCount) {
        // Scoped so that the DC is gone, and the bitmap selected out of it, before the clipboard
        // receives the bitmap.
        CDC dc;
        dc.Attach(::CreateCompatibleDC(nullptr));
        HGDIOBJ hOld = ::SelectObject(dc.GetSafeHdc(), hbmp);
        RECT rc = {0, 0, m_sizeImage.cx, m_sizeImage.cy};
        ::FillRect(dc.GetSafeHdc(), &rc, ::GetSysColorBrush(COLOR_BTNFACE));
        CKivPButtonImagesDrawState ds;
        if (PrepareDraw(ds)) {
            bOk = Draw(&dc, 0, 0, iImage);
            EndDraw(ds);
        }
        ::SelectObject(dc.GetSafeHdc(), hOld);
    }
    CWnd* pMainWnd = AfxGetMainWnd();
    if (bOk && ::OpenClipboard(pMainWnd != nullptr ? pMainWnd->GetSafeHwnd() : nullptr)) {
        // The clipboard owns the bitmap once it is placed there.
        bOk = ::EmptyClipboard() && ::SetClipboardData(CF_BITMAP, hbmp) != nullptr;
        if (bOk) hbmp = nullptr;
        ::CloseClipboard();
    } else {
        bOk = FALSE;
    }
    // Reached with a handle only when the clipboard did not take the bitmap over.
    if (hbmp != nullptr) ::DeleteObject(hbmp);
    if (!bOk) AfxMessageBox(_T("Can't copy bitmap image into the clipboard!"));
    return bOk;
}

void CKivPButtonImages::FillWithLightBrush(CDC* pDC, const CRect& rect) {
    ::FillRect(pDC->GetSafeHdc(), &rect, (HBRUSH)KivGlobalData().lightBrush.GetSafeHandle());
}

// m_nBitsPerPixel follows the deepest part added, so one 32-bit bitmap switches the whole strip to
// alpha blending.
BOOL CKivPButtonImages::UsesAlphaBlend() const { return m_nBitsPerPixel >= 32 && g_pfnAlphaBlend != nullptr; }

// Opens a drawing bracket: selects the strip and a mask bitmap into the shared DCs and, when
// needed, sets up a work bitmap. After TRUE the caller draws images with Draw and must call
// EndDraw with the same ds. After FALSE nothing is left to close.
BOOL CKivPButtonImages::PrepareDraw(CKivPButtonImagesDrawState& ds, CSize sizeDraw, BOOL bFade) {
    if (m_hbmImageWell == nullptr) return FALSE;
    ds = CKivPButtonImagesDrawState();
    // The lightened copy is used for strips of 1 to 4 bits only; deeper ones are drawn from the
    // strip even when bFade is set.
    m_bFadedSelected = m_hbmImageLight != nullptr && bFade && m_nBitsPerPixel >= 1 && m_nBitsPerPixel <= 4;
    ds.hOldStripBitmap = ::SelectObject(g_hDCStrip, m_bFadedSelected ? m_hbmImageLight : m_hbmImageWell);
    // Two pixels larger than an image each way, leaving room for the shifted shadow in CreateMask.
    ds.hMaskBitmap = ::CreateBitmap(m_sizeImage.cx + 2, m_sizeImage.cy + 2, 1, 1, nullptr);
    if (ds.hOldStripBitmap == nullptr || ds.hMaskBitmap == nullptr) {
        // EndDraw checks each handle, so it can also undo a half-finished setup.
        EndDraw(ds);
        return FALSE;
    }
    ds.hOldMaskBitmap = ::SelectObject(g_hDCMask, ds.hMaskBitmap);
    m_sizeImageDraw = sizeDraw.cx > 0 && sizeDraw.cy > 0 ? sizeDraw : m_sizeImage;
    // Two cases go through the work bitmap: drawing at another size, and a transparent colour that
    // has to be keyed out without alpha blending. m_bStretch is set for both, so it does not by
    // itself mean scaling.
    if (m_sizeImageDraw != m_sizeImage || (m_clrTransparent != (COLORREF)-1 && !UsesAlphaBlend())) {
        HDC hdcScreen = ::GetDC(nullptr);
        m_hdcWork = ::CreateCompatibleDC(hdcScreen);
        m_hbmWork = ::CreateCompatibleBitmap(hdcScreen, m_sizeImage.cx + 2, m_sizeImage.cy + 2);
        ::ReleaseDC(nullptr, hdcScreen);
        if (m_hdcWork == nullptr || m_hbmWork == nullptr) {
            EndDraw(ds);
            return FALSE;
        }
        m_hOldWork = ::SelectObject(m_hdcWork, m_hbmWork);
        m_bStretch = TRUE;
    }
    return TRUE;
}

// Closes the bracket. The old bitmaps are selected back before anything is deleted, which also
// frees the strip to be selected or deleted elsewhere. A second call with the same ds does no
// harm, since every handle is reset.
void CKivPButtonImages::EndDraw(CKivPButtonImagesDrawState& ds) {
    if (ds.hOldStripBitmap != nullptr) ::SelectObject(g_hDCStrip, ds.hOldStripBitmap);
    if (ds.hOldMaskBitmap != nullptr) ::SelectObject(g_hDCMask, ds.hOldMaskBitmap);
    if (ds.hMaskBitmap != nullptr) ::DeleteObject(ds.hMaskBitmap);
    ds = CKivPButtonImagesDrawState();
    m_sizeImageDraw = CSize(0, 0);
    m_bFadedSelected = FALSE;
    if (m_hdcWork != nullptr) {
        ::SelectObject(m_hdcWork, m_hOldWork);
        ::DeleteDC(m_hdcWork);
    }
    if (m_hbmWork != nullptr) ::DeleteObject(m_hbmWork);
    m_hdcWork = nullptr;
    m_hbmWork = nullptr;
    m_hOldWork = nullptr;
    m_bStretch = FALSE;
}

// Copies the image in the work bitmap to the target, scaled if need be, and leaves out pixels
// equal to clrTransparent: AND with the mask clears the image's shape on the target, then OR adds
// the image into it.
void CKivPButtonImages::DrawTransparent(HDC hdc, int x, int y, COLORREF clrTransparent) {
    const int cx = m_sizeImageDraw.cx, cy = m_sizeImageDraw.cy;
    HDC hdcImage = ::CreateCompatibleDC(hdc);
    HBITMAP hbmImage = ::CreateCompatibleBitmap(hdc, cx, cy);
    HGDIOBJ hOldImage = ::SelectObject(hdcImage, hbmImage);
    // COLORONCOLOR drops or repeats pixels without averaging them. Mixed edge colours would no
    // longer equal the transparent colour and would show as a fringe.
    if (m_sizeImageDraw != m_sizeImage) {
        ::SetStretchBltMode(hdcImage, COLORONCOLOR);
        ::StretchBlt(hdcImage, 0, 0, cx, cy, m_hdcWork, 0, 0, m_sizeImage.cx, m_sizeImage.cy, SRCCOPY);
    } else {
        ::BitBlt(hdcImage, 0, 0, cx, cy, m_hdcWork, 0, 0, SRCCOPY);
    }
    // The mask is white where the transparent colour is.
    HDC hdcMask = ::CreateCompatibleDC(hdc);
    HBITMAP hbmMask = ::CreateBitmap(cx, cy, 1, 1, nullptr);
    HGDIOBJ hOldMask = ::SelectObject(hdcMask, hbmMask);
    const COLORREF clrOldImageBk = ::SetBkColor(hdcImage, clrTransparent);
    ::BitBlt(hdcMask, 0, 0, cx, cy, hdcImage, 0, 0, SRCCOPY);
    ::SetBkColor(hdcImage, clrOldImageBk);
    // The image goes black where it is transparent, so that OR adds nothing.
    const COLORREF clrOldText = ::SetTextColor(hdcImage, RGB(255, 255, 255));
    // In a blit from a monochrome source, 0 bits take the text colour and 1 bits the background
    // colour. Here the white mask areas therefore arrive as black and the AND clears them.
    const COLORREF clrOldBk = ::SetBkColor(hdcImage, RGB(0, 0, 0));
    ::BitBlt(hdcImage, 0, 0, cx, cy, hdcMask, 0, 0, SRCAND);
    ::SetTextColor(hdcImage, clrOldText);
    ::SetBkColor(hdcImage, clrOldBk);
    // The opposite pair from the step above: transparent areas arrive as white and keep the
    // target, image areas as black and clear it.
    const COLORREF clrOldDestText = ::SetTextColor(hdc, RGB(0, 0, 0));
    const COLORREF clrOldDestBk = ::SetBkColor(hdc, RGB(255, 255, 255));
    ::BitBlt(hdc, x, y, cx, cy, hdcMask, 0, 0, SRCAND);
    ::BitBlt(hdc, x, y, cx, cy, hdcImage, 0, 0, SRCPAINT);
    ::SetTextColor(hdc, clrOldDestText);
    ::SetBkColor(hdc, clrOldDestBk);
    ::SelectObject(hdcMask, hOldMask);
    ::DeleteObject(hbmMask);
    ::DeleteDC(hdcMask);
    ::SelectObject(hdcImage, hOldImage);
    ::DeleteObject(hbmImage);
    ::DeleteDC(hdcImage);
}

// Builds the monochrome silhouette of one image in g_hDCMask. The whole mask starts white, so the
// two-pixel margin outside the image counts as background.
void CKivPButtonImages::CreateMask(int iImage, BOOL bHilite, BOOL bShadow) {
    const int cx = m_sizeImage.cx, cy = m_sizeImage.cy;
    ::PatBlt(g_hDCMask, 0, 0, cx + 2, cy + 2, WHITENESS);
    const COLORREF clrBack =
        m_clrTransparent == (COLORREF)-1 || UsesAlphaBlend() ? ::GetSysColor(COLOR_BTNFACE) : m_clrTransparent;
    // Set on the source DC because a colour-to-monochrome blit makes pixels of the source's
    // background colour white.
    const COLORREF clrOldBk = ::SetBkColor(g_hDCStrip, clrBack);
    // Background pixels turn white, the rest black.
    ::BitBlt(g_hDCMask, 0, 0, cx, cy, g_hDCStrip, iImage * cx, 0, SRCCOPY);
    // OR turns highlight-coloured pixels white as well, so they join the background.
    if (bHilite) {
        ::SetBkColor(g_hDCStrip, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        ::BitBlt(g_hDCMask, 0, 0, cx, cy, g_hDCStrip, iImage * cx, 0, SRCPAINT);
    }
    ::SetBkColor(g_hDCStrip, clrOldBk);
    // ANDs the mask onto itself one pixel right and down, so a black pixel at (3, 3) also blackens
    // (4, 4). For a 16 x 15 image this reaches column 17 of the 18-column mask.
    if (bShadow) ::BitBlt(g_hDCMask, 1, 1, cx + 1, cy + 1, g_hDCMask, 0, 0, SRCAND);
}

// Draws one image at (x, y), straight to pDC or by way of the work bitmap. It relies on an open
// bracket from PrepareDraw. TRUE does not promise visible output: shadows are skipped on displays
// of 8 bits or less.
BOOL CKivPButtonImages::Draw(CDC* pDC, int x, int y, int iImage, BOOL bHilite, BOOL bDisabled,
                             BOOL bIndeterminate, BOOL bShadow, BOOL bFaded) {
    if (pDC == nullptr || iImage < 0 || iImage >= m_iCount) return FALSE;
    if (bShadow && KivGlobalData().bitsPerPixel <= 8) return TRUE;
    // These states lay the light brush over the background, which in the work bitmap is the
    // transparent fill; altered pixels would no longer be keyed out.
    if (m_bStretch) bHilite = bIndeterminate = FALSE;
    // The faded copy is selected for the whole bracket; this image wants the strip.
    HGDIOBJ hOldFaded = nullptr;
    if (m_bFadedSelected && !bFaded) hOldFaded = ::SelectObject(g_hDCStrip, m_hbmImageWell);

    const COLORREF clrFace = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF clrTransparent = m_clrTransparent == (COLORREF)-1 ? clrFace : m_clrTransparent;
    CDC dcWork;
    CDC* pDraw = pDC;
    int xDraw = x, yDraw = y;
    if (m_bStretch) {
        dcWork.Attach(m_hdcWork);
        pDraw = &dcWork;
        xDraw = yDraw = 0;
        // Filling with the transparent colour clears the previous image and lets untouched pixels
        // drop out in DrawTransparent.
        HBRUSH hBrush = ::CreateSolidBrush(clrTransparent);
        RECT rc = {0, 0, m_sizeImage.cx + 2, m_sizeImage.cy + 2};
        ::FillRect(m_hdcWork, &rc, hBrush);
        ::DeleteObject(hBrush);
    }
    DrawCell(pDraw->GetSafeHdc(), pDraw, xDraw, yDraw, iImage, bHilite, bDisabled, bIndeterminate, bShadow);
    if (m_bStretch) {
        // Without this the CDC destructor would delete m_hdcWork, which later images in the
        // bracket and EndDraw still need.
        dcWork.Detach();
        DrawTransparent(pDC->GetSafeHdc(), x, y, clrTransparent);
    }
    // Puts the faded copy back for the next image in the bracket.
    if (hOldFaded != nullptr) ::SelectObject(g_hDCStrip, hOldFaded);
    return TRUE;
}

// Draws in up to three stages: a deep disabled image is greyed and done; otherwise either the
// image or its silhouette is painted; then the light brush may be laid on for highlighted or
// indeterminate buttons.
void CKivPButtonImages::DrawCell(HDC hdc, CDC* pDC, int x, int y, int iImage, BOOL bHilite, BOOL bDisabled,
                                 BOOL bIndeterminate, BOOL bShadow) {
    const int cx = m_sizeImage.cx, cy = m_sizeImage.cy;
    const BOOL bAlpha = UsesAlphaBlend();
    if (bAlpha) bShadow = FALSE;

    if (bDisabled && m_nBitsPerPixel > 23) {
        // Deep strips are greyed rather than embossed.
        if (bAlpha) {
            // A constant alpha of 127 out of 255 multiplies the per-pixel alpha, so the image
            // appears at about half strength. If the blend fails, the copy and GrayRect below take
            // over.
            BLENDFUNCTION bf = {AC_SRC_OVER, 0, 0x7F, AC_SRC_ALPHA};
            if (g_pfnAlphaBlend(hdc, x, y, cx, cy, g_hDCStrip, iImage * cx, 0, cx, cy, bf)) return;
        }
        ::BitBlt(hdc, x, y, cx, cy, g_hDCStrip, iImage * cx, 0, SRCCOPY);
        CKivPDrawHelper(pDC).GrayRect(CRect(x, y, x + cx + 2, y + cy + 2), -1, ::GetSysColor(COLOR_BTNFACE));
        return;
    }

    // In these states the silhouette replaces the image, so the coloured pixels are not drawn at
    // all.
    const BOOL bMask = bDisabled || bShadow || (bHilite && bIndeterminate);
    if (!bMask) {
        BOOL bDone = FALSE;
        if (bAlpha) {
            BLENDFUNCTION bf = {AC_SRC_OVER, 0, 0xFF, AC_SRC_ALPHA};
            bDone = g_pfnAlphaBlend(hdc, x, y, cx, cy, g_hDCStrip, iImage * cx, 0, cx, cy, bf);
        }
        if (!bDone) ::BitBlt(hdc, x, y, cx, cy, g_hDCStrip, iImage * cx, 0, SRCCOPY);
    }
    if (bMask) {
        CreateMask(iImage, FALSE, bShadow);
        const COLORREF clrOldText = ::SetTextColor(hdc, bHilite ? m_clrImageShadow : RGB(0, 0, 0));
        const COLORREF clrOldBk = ::SetBkColor(hdc, RGB(255, 255, 255));
        // The highlight layer goes first, one pixel right and down. The shadow-coloured layer then
        // covers it except along the lower right edges, which gives the embossed look.
        if (bDisabled && CKivPVisualManager::GetInstance()->IsEmbossDisabledImage()) {
            HGDIOBJ hOldBrush = ::SelectObject(hdc, ::GetSysColorBrush(COLOR_BTNHIGHLIGHT));
            ::BitBlt(hdc, x + 1, y + 1, cx + 2, cy + 2, g_hDCMask, 0, 0, 0xB8074A);
            ::SelectObject(hdc, hOldBrush);
        }
        HGDIOBJ hOldBrush = ::SelectObject(hdc, ::GetSysColorBrush(COLOR_BTNSHADOW));
        ::BitBlt(hdc, x, y, cx + 2, cy + 2, g_hDCMask, 0, 0, 0xB8074A);
        ::SelectObject(hdc, hOldBrush);
        ::SetTextColor(hdc, clrOldText);
        ::SetBkColor(hdc, clrOldBk);
    }
    if ((bHilite || bIndeterminate) && KivGlobalData().lightBrush.GetSafeHandle() != nullptr && !bDisabled) {
        // For a plain highlight the image's highlight-coloured pixels count as background too; for
        // an indeterminate button they stay part of the image.
        CreateMask(iImage, !bIndeterminate, FALSE);
        const COLORREF clrOldText = ::SetTextColor(hdc, RGB(0, 0, 0));
        const COLORREF clrOldBk = ::SetBkColor(hdc, RGB(255, 255, 255));
        HGDIOBJ hOldBrush = ::SelectObject(hdc, (HBRUSH)KivGlobalData().lightBrush.GetSafeHandle());
        ::BitBlt(hdc, x, y, cx + 2, cy + 2, g_hDCMask, 0, 0, 0xE20746);
        ::SelectObject(hdc, hOldBrush);
        ::SetTextColor(hdc, clrOldText);
        ::SetBkColor(hdc, clrOldBk);
    }
}
