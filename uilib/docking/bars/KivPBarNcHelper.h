// Computes and paints a bar's non-client area: the border around it and the
// gripper strip before its client area. It holds no window of its own.
#pragma once

#include "afxwin.h"

class CKivPControlBar;

class CKivPBarNcHelper {
public:
    explicit CKivPBarNcHelper(CKivPControlBar* pBar) : m_pBar(pBar) {}
    virtual ~CKivPBarNcHelper() = default;

    void DrawBorders(CDC* pDC);
    // For WM_NCCALCSIZE: the client rectangle less the bar's border insets.
    void CalcNcSize(RECT* pRect);
    // The strip before the client area, in window coordinates (or the
    // bar's client coordinates with bClient).
    void GetGripperRect(RECT* pRect, BOOL bClient);
    // For WM_NCPAINT; hRgn is the message's update region (1: all of it).
    void OnNcPaint(HRGN hRgn = reinterpret_cast<HRGN>(1));

    CKivPControlBar* m_pBar;
};
