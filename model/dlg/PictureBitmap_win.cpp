/*
 * Turns an encoded image into a GDI bitmap in three stages: the bytes are found in a module's
 * resources, decoded through an OLE stream into a picture, and the picture is painted into a
 * bitmap the object then holds. The stages can also be entered separately, with bytes in memory or
 * with a picture already decoded. A failed stage comes back as null or FALSE and leaves the object
 * without a bitmap.
 */
#include "PictureBitmap.h"

#include <ocidl.h>
#include <olectl.h>

#include <cstring>
#include <vector>

IPicture* PictureFromMemory(const void* pData, size_t nSize) {
    // The size is later passed as a signed LONG, in which anything above 0x7FFFFFFF would turn
    // negative.
    if (pData == nullptr || nSize == 0 || nSize > 0x7FFFFFFF) return nullptr;
    // A stream over global memory needs a movable block from GlobalAlloc, so the caller's bytes
    // are copied into one.
    HGLOBAL hGlobal = ::GlobalAlloc(GMEM_MOVEABLE, nSize);
    if (hGlobal == nullptr) return nullptr;
    void* pCopy = ::GlobalLock(hGlobal);
    if (pCopy == nullptr) {
        ::GlobalFree(hGlobal);
        return nullptr;
    }
    std::memcpy(pCopy, pData, nSize);
    ::GlobalUnlock(hGlobal);
    IStream* pStream = nullptr;
    // The stream frees the block when it is released.
    if (FAILED(::CreateStreamOnHGlobal(hGlobal, TRUE, &pStream))) {
        ::GlobalFree(hGlobal);
        return nullptr;
    }
    IPicture* pPicture = nullptr;
    if (FAILED(::OleLoadPicture(pStream, static_cast<LONG>(nSize), FALSE, IID_IPicture,
                                reinterpret_cast<void**>(&pPicture))))
        pPicture = nullptr;
    // Released only after loading, whether or not it succeeded: the stream owns the block the
    // decoder reads from.
    pStream->Release();
    return pPicture;
}

BOOL CPictureBitmap::LoadResource(LPCTSTR lpszResourceName, LPCTSTR lpszType, HMODULE hInst, COLORREF clrBack) {
    if (m_hObject != nullptr) return FALSE;
    if (hInst == nullptr) hInst = ::GetModuleHandle(nullptr);
    HRSRC hResource = ::FindResource(hInst, lpszResourceName, lpszType);
    if (hResource == nullptr) return FALSE;
    DWORD nSize = ::SizeofResource(hInst, hResource);
    // The leading :: is needed, since the member functions of the same name hide the Win32 one.
    // Resource memory belongs to the module and is not freed here.
    HGLOBAL hData = ::LoadResource(hInst, hResource);
    const void* pData = hData != nullptr ? ::LockResource(hData) : nullptr;
    if (pData == nullptr || nSize == 0) return FALSE;
    std::vector<unsigned char> bytes(static_cast<const unsigned char*>(pData),
                                     static_cast<const unsigned char*>(pData) + nSize);
    IPicture* pPicture = PictureFromMemory(bytes.data(), bytes.size());
    if (pPicture == nullptr) return FALSE;
    BOOL bDone = CreateFromPicture(pPicture, clrBack);
    pPicture->Release();
    return bDone;
}

BOOL CPictureBitmap::CreateFromPicture(IPicture* pPicture, COLORREF clrBack) {
    if (m_hObject != nullptr || pPicture == nullptr) return FALSE;
    OLE_XSIZE_HIMETRIC hmWidth = 0;
    OLE_YSIZE_HIMETRIC hmHeight = 0;
    if (FAILED(pPicture->get_Width(&hmWidth)) || FAILED(pPicture->get_Height(&hmHeight))) return FALSE;
    HDC hScreen = ::GetDC(nullptr);
    // HIMETRIC is hundredths of a millimetre: 2540 to the inch.
    int cx = ::MulDiv(hmWidth, ::GetDeviceCaps(hScreen, LOGPIXELSX), 2540);
    // At 96 dots per inch a height of 5080 gives 5080 * 96 / 2540 = 192 pixels.
    int cy = ::MulDiv(hmHeight, ::GetDeviceCaps(hScreen, LOGPIXELSY), 2540);
    // A size that is not positive yields no bitmap, and without a bitmap no DC is made, so the
    // single test of hDC below covers all these failures.
    HBITMAP hBitmap = cx > 0 && cy > 0 ? ::CreateCompatibleBitmap(hScreen, cx, cy) : nullptr;
    HDC hDC = hBitmap != nullptr ? ::CreateCompatibleDC(hScreen) : nullptr;
    ::ReleaseDC(nullptr, hScreen);
    if (hDC == nullptr) {
        if (hBitmap != nullptr) ::DeleteObject(hBitmap);
        return FALSE;
    }
    HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
    // The background matters for pictures with transparent parts, through which it shows.
    if (clrBack != 0xFFFFFFFF) {
        RECT rc{0, 0, cx, cy};
        HBRUSH hBrush = ::CreateSolidBrush(clrBack);
        ::FillRect(hDC, &rc, hBrush);
        ::DeleteObject(hBrush);
    }
    // The source runs from the bottom with a negative height: HIMETRIC's y
    // axis points up, and the picture must not come out upside down.
    HRESULT hr = pPicture->Render(hDC, 0, 0, cx, cy, 0, hmHeight, hmWidth, -hmHeight, nullptr);
    ::SelectObject(hDC, hOld);
    ::DeleteDC(hDC);
    // Checked only after the bitmap has been deselected, because GDI does not delete one that is
    // still selected into a DC.
    if (FAILED(hr)) {
        ::DeleteObject(hBitmap);
        return FALSE;
    }
    return Attach(hBitmap);
}
