/*
 * Works out and paints the bar's frame through the visual manager. CalcNcSize reserves the space
 * between window and client edge, GetGripperRect measures the leading part of it from the live
 * window, and OnNcPaint fills it before drawing border and gripper.
 */
#include "KivPBarNcHelper.h"

#include "KivPControlBar.h"
#include "KivPVisualManager.h"

#include <algorithm>

void CKivPBarNcHelper::DrawBorders(CDC* pDC) {
    CRect rect;
    m_pBar->GetWindowRect(rect);
    rect.OffsetRect(-rect.left, -rect.top);
    CKivPVisualManager::GetInstance()->OnDrawBarBorder(pDC, m_pBar, rect, m_pBar->GetBarStyle());
}

void CKivPBarNcHelper::CalcNcSize(RECT* pRect) {
    // The insets the bar keeps around its client area, side by side.
    CRect insets(0, 0, 0, 0);
    // All four insets are added below, so right and bottom must come back negative: (2, 2, -2, -2)
    // turns a span of 0..100 into 2..98.
    m_pBar->CalcInsideRect(insets, m_pBar->IsHorizontal());
    pRect->left += insets.left;
    pRect->top += insets.top;
    pRect->right += insets.right;
    pRect->bottom += insets.bottom;
}

void CKivPBarNcHelper::GetGripperRect(RECT* pRect, BOOL bClient) {
    CRect rectWindow, rectClient;
    m_pBar->GetWindowRect(rectWindow);
    m_pBar->GetClientRect(rectClient);
    m_pBar->ClientToScreen(rectClient);
    CRect rect = rectWindow;
    // The strip stops one short of the client area. With the window's left at 10 and the client's
    // at 20, right becomes 19, giving 0..9 in window coordinates or -10..-1 in client ones.
    if (m_pBar->IsHorizontal()) rect.right = std::min(rect.right, rectClient.left - 1);
    else rect.bottom = std::min(rect.bottom, rectClient.top - 1);
    if (bClient) m_pBar->ScreenToClient(rect);
    else rect.OffsetRect(-rectWindow.left, -rectWindow.top);
    *pRect = rect;
}

void CKivPBarNcHelper::OnNcPaint(HRGN hRgn) {
    CWindowDC dc(m_pBar);
    CRect rectWindow, rectClient;
    m_pBar->GetWindowRect(rectWindow);
    m_pBar->GetClientRect(rectClient);
    m_pBar->ClientToScreen(rectClient);
    rectClient.OffsetRect(-rectWindow.left, -rectWindow.top);
    // Keeps the background fill off the client area, which WM_PAINT draws.
    dc.ExcludeClipRect(rectClient);
    // Only the part the system asked for (1: all of it).
    if (hRgn != nullptr && hRgn != reinterpret_cast<HRGN>(1)) {
        // The update region comes in screen coordinates; a copy is shifted to the window DC's
        // origin so the caller's region stays unchanged.
        HRGN hUpdate = ::CreateRectRgn(0, 0, 0, 0);
        ::CombineRgn(hUpdate, hRgn, nullptr, RGN_COPY);
        ::OffsetRgn(hUpdate, -rectWindow.left, -rectWindow.top);
        ::ExtSelectClipRgn(dc.m_hDC, hUpdate, RGN_AND);
        ::DeleteObject(hUpdate);
    }
    CRect rect = rectWindow;
    rect.OffsetRect(-rectWindow.left, -rectWindow.top);
    CKivPVisualManager* pTheme = CKivPVisualManager::GetInstance();
    pTheme->OnFillBarBackground(&dc, m_pBar, rect, rect, TRUE);
    ::SelectClipRgn(dc.m_hDC, nullptr);
    CRect rectBorder = rect;
    pTheme->OnDrawBarBorder(&dc, m_pBar, rectBorder, m_pBar->GetBarStyle());
    if (m_pBar->GetBarStyle() & CBRS_GRIPPER) {
        CRect rectGripper;
        GetGripperRect(rectGripper, FALSE);
        pTheme->OnDrawBarGripper(&dc, rectGripper, m_pBar->IsHorizontal(), m_pBar);
    }
}
