// Flicker-free painting: draws into a compatible bitmap and copies it to the
// window's device context when it goes out of scope (while double
// buffering is on; otherwise drawing goes straight to the target).
#pragma once

#include "afxwin.h"
#include "afxgdi.h"

class CKivPMemDC {
public:
    CKivPMemDC(CDC& dc, CWnd* pWnd);
    virtual ~CKivPMemDC();
    CKivPMemDC(const CKivPMemDC&) = delete;
    CKivPMemDC& operator=(const CKivPMemDC&) = delete;

    // The context to draw on.
    CDC& GetDC() { return m_bMemDC ? m_dcMem : m_dc; }
    BOOL IsMemDC() const { return m_bMemDC; }

    // The library-wide double-buffering switch.
    static BOOL m_bUseMemoryDC;

protected:
    CDC& m_dc;
    BOOL m_bMemDC = FALSE;
    CDC m_dcMem;
    CBitmap m_bmp;
    CBitmap* m_pOldBmp = nullptr;
    CRect m_rect;
};
