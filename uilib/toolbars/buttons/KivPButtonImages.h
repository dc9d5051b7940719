// A strip of equal button images side by side in one bitmap: loaded from
// bitmap resources or a .bmp file, grown by appending, drawn one cell at a
// time in the button states, and saved back when it holds user images.
// Drawing goes through two memory DCs shared by every strip, so only one
// PrepareDraw ... EndDraw bracket may be open at a time.
#pragma once

#include "afxwin.h"
#include "afxgdi.h"
#include "afxcoll.h"
#include "afxtempl.h"

// What PrepareDraw selected, so that EndDraw can put it back.
struct CKivPButtonImagesDrawState {
    HGDIOBJ hOldStripBitmap = nullptr;
    HGDIOBJ hOldMaskBitmap = nullptr;
    HBITMAP hMaskBitmap = nullptr;
};

class CKivPButtonImages {
public:
    CKivPButtonImages();
    virtual ~CKivPButtonImages();

    BOOL Load(UINT uiResID, HINSTANCE hinstRes = nullptr, BOOL bAdd = FALSE);
    BOOL LoadFromFile(const CString& strPath);
    int AddImage(HBITMAP hbmp);
    int AddIcon(HICON hIcon);
    BOOL ReplaceImage(int iIndex, HBITMAP hbmp);
    void Clear();
    BOOL CopyTo(CKivPButtonImages& dest);
    void ShareTo(CKivPButtonImages& dest);
    BOOL Save(LPCTSTR lpszPath = nullptr);
    BOOL CopyImageToClipboard(int iImage);
    static void FillWithLightBrush(CDC* pDC, const CRect& rect);

    BOOL PrepareDraw(CKivPButtonImagesDrawState& ds, CSize sizeDraw = CSize(0, 0), BOOL bFade = FALSE);
    void EndDraw(CKivPButtonImagesDrawState& ds);
    BOOL Draw(CDC* pDC, int x, int y, int iImage, BOOL bHilite = FALSE, BOOL bDisabled = FALSE,
              BOOL bIndeterminate = FALSE, BOOL bShadow = FALSE, BOOL bFaded = FALSE);

    // from == -1: the standard colours become their system colours.
    BOOL RecolorImages(BOOL bDibOrder = TRUE, COLORREF clrFrom = (COLORREF)-1, COLORREF clrTo = (COLORREF)-1);
    void OnSysColorChange();
    static void CleanUp();

    void SetImageSize(CSize size) { m_sizeImage = size; UpdateCount(); }
    CSize GetImageSize() const { return m_sizeImage; }
    // The size images are drawn at inside a PrepareDraw bracket (the image
    // size outside one).
    CSize GetDrawImageSize() const { return m_sizeImageDraw.cx > 0 ? m_sizeImageDraw : m_sizeImage; }
    int GetCount() const { return m_iCount; }
    HBITMAP GetImageWell() const { return m_hbmImageWell; }
    HBITMAP GetFadedImage() const { return m_hbmImageLight; }
    BOOL IsUserImages() const { return m_bUserImagesList; }
    BOOL IsModified() const { return m_bModified; }
    BOOL IsReadOnly() const { return m_bReadOnly; }
    int GetBitsPerPixel() const { return m_nBitsPerPixel; }
    const CString& GetFileName() const { return m_strUDLPath; }
    void SetTransparentColor(COLORREF clr) { m_clrTransparent = clr; }
    COLORREF GetTransparentColor() const { return m_clrTransparent; }
    // The first cell appended from a resource, or -1.
    int GetResourceOffset(UINT uiResID) const;

    // The packed DIB of a bitmap with the system colours of its colour table
    // put back to the standard ones; the caller frees it with GlobalFree.
    static HGLOBAL CreateDIB(HBITMAP hbmp, DWORD dwCompression = BI_RGB);

protected:
    void UpdateCount();
    void RecolorPixels(HBITMAP hbmp, COLORREF clrFrom, COLORREF clrTo);
    BOOL UsesAlphaBlend() const;
    // The lightened 32-bit copy drawn for inactive images.
    void BuildDrawImage();
    // Puts the working surface on pDC, leaving out the transparent colour.
    void DrawTransparent(HDC hdc, int x, int y, COLORREF clrTransparent);
    void CreateMask(int iImage, BOOL bHilite, BOOL bShadow);
    void DrawCell(HDC hdc, CDC* pDC, int x, int y, int iImage, BOOL bHilite, BOOL bDisabled, BOOL bIndeterminate,
                  BOOL bShadow);

    CSize m_sizeImage;
    CSize m_sizeImageDraw;
    HBITMAP m_hbmImageWell = nullptr;
    HBITMAP m_hbmImageLight = nullptr;
    BOOL m_bUserImagesList = FALSE;
    CString m_strUDLPath;
    BOOL m_bModified = FALSE;
    int m_iCount = 0;
    CList<UINT, UINT> m_lstOrigResIds;
    CList<HINSTANCE, HINSTANCE> m_lstOrigResInstances;
    CMap<UINT, UINT, int, int> m_mapOrigResOffsets;
    COLORREF m_clrTransparent = (COLORREF)-1;
    BOOL m_bReadOnly = FALSE;
    BOOL m_bIsTemporary = FALSE;  // an alias of another strip's bitmap
    COLORREF m_clrImageShadow;
    int m_nBitsPerPixel = 0;
    BOOL m_bFadedSelected = FALSE;
    // The working surface while drawing stretched or with a transparent colour.
    BOOL m_bStretch = FALSE;
    HDC m_hdcWork = nullptr;
    HBITMAP m_hbmWork = nullptr;
    HGDIOBJ m_hOldWork = nullptr;
};
