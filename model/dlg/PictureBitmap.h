// A bitmap filled from a picture resource (JPEG, GIF, BMP...) that the
// system's picture decoder reads, rendered once into a screen-compatible
// bitmap so that it draws like any other.
#pragma once

#include "afxgdi.h"

struct IPicture;

class CPictureBitmap : public CBitmap {
public:
    // Finds the resource (in the program's own module when hInst is null),
    // decodes it and renders it over clrBack (none when 0xFFFFFFFF). Does
    // nothing and returns FALSE when this bitmap already holds one.
    BOOL LoadResource(LPCTSTR lpszResourceName, LPCTSTR lpszType, HMODULE hInst = nullptr,
                      COLORREF clrBack = 0xFFFFFFFF);
    BOOL LoadResource(UINT nIDResource, LPCTSTR lpszType, HMODULE hInst = nullptr,
                      COLORREF clrBack = 0xFFFFFFFF) {
        return LoadResource(MAKEINTRESOURCE(nIDResource), lpszType, hInst, clrBack);
    }
    // Renders the picture, at its own size in screen pixels, into a new
    // bitmap that this object then holds. FALSE when it holds one already,
    // the picture is null or rendering fails.
    BOOL CreateFromPicture(IPicture* pPicture, COLORREF clrBack = 0xFFFFFFFF);
};

// Decodes an image held in memory; the caller releases the picture. Null
// when the bytes are not an image the system reads.
IPicture* PictureFromMemory(const void* pData, size_t nSize);
