// Handles to GDI wrapper objects and back. With the GDI classes of the
// layer present these are their FromHandle temporaries and handle members;
// a build without them passes NULL objects to handlers, and handle-based
// code (menu updates, painting) works on the handles directly.
#include "threadstate.h"

#if __has_include("afxgdi.h")
#include "afxgdi.h"
#define AFX_HAVE_GDI 1
#endif

#ifdef AFX_HAVE_GDI
CDC* AFXAPI AfxDCFromHandle(HDC hDC) { return hDC != nullptr ? CDC::FromHandle(hDC) : nullptr; }
HDC AFXAPI AfxHandleFromDC(CDC* pDC) { return pDC != nullptr ? pDC->m_hDC : nullptr; }
CMenu* AFXAPI AfxMenuFromHandle(HMENU hMenu) { return hMenu != nullptr ? CMenu::FromHandle(hMenu) : nullptr; }
HMENU AFXAPI AfxHandleFromMenu(const CMenu* pMenu) { return pMenu != nullptr ? pMenu->m_hMenu : nullptr; }
CFont* AFXAPI AfxFontFromHandle(HFONT hFont) { return hFont != nullptr ? CFont::FromHandle(hFont) : nullptr; }
HFONT AFXAPI AfxHandleFromFont(const CFont* pFont) {
    return pFont != nullptr ? static_cast<HFONT>(pFont->GetSafeHandle()) : nullptr;
}
HRGN AFXAPI AfxHandleFromRgn(const CRgn* pRgn) {
    return pRgn != nullptr ? static_cast<HRGN>(pRgn->GetSafeHandle()) : nullptr;
}
#else
CDC* AFXAPI AfxDCFromHandle(HDC) { return nullptr; }
HDC AFXAPI AfxHandleFromDC(CDC*) { return nullptr; }
CMenu* AFXAPI AfxMenuFromHandle(HMENU) { return nullptr; }
HMENU AFXAPI AfxHandleFromMenu(const CMenu*) { return nullptr; }
CFont* AFXAPI AfxFontFromHandle(HFONT) { return nullptr; }
HFONT AFXAPI AfxHandleFromFont(const CFont*) { return nullptr; }
HRGN AFXAPI AfxHandleFromRgn(const CRgn*) { return nullptr; }
#endif
