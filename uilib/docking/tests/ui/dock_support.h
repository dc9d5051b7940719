// A frame with its four dock bars and plain control bars of fixed sizes
// for the docking cases.
#pragma once

#include "uiharness.h"

#include "KivPBarNcHelper.h"
#include "KivPControlBar.h"
#include "KivPDockBar.h"
#include "KivPDockBarRow.h"
#include "KivPDockingControlBar.h"

#include <memory>
#include <vector>

// A control bar of a fixed size (cx along a horizontal dock bar, cy
// across), painted in one colour, with borders and a gripper in its
// non-client area; it drags in immediate mode.
class CUiDockTestBar : public CKivPControlBar {
public:
    CUiDockTestBar(int cx, int cy, COLORREF clr) : m_size(cx, cy), m_clr(clr) { m_nDockMode = 1; }
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override {
        return bHorz ? m_size : CSize(m_size.cy, m_size.cx);
    }
    void DoPaint(CDC* pDC) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CSize m_size;
    COLORREF m_clr;
};

// A frame window that records the "KIVTOOLBAR_POPUPMENU" messages it gets.
class CUiDockFrame : public CFrameWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    std::vector<LPARAM> m_popupMenus;  // lParam of each message
};

class UiDockFixture {
public:
    UiDockFixture(int cx = 640, int cy = 400);
    ~UiDockFixture();

    // A bar docked at the top at x (frame client coordinates) in the row
    // whose top is at y (dock bar client coordinates), or in a new row
    // when y < 0.
    CUiDockTestBar* Dock(int cx, int cy, int x, int y, COLORREF clr = RGB(0x40, 0x80, 0xC0), UINT nID = 0);
    CUiDockTestBar* NewBar(int cx, int cy, COLORREF clr, UINT nID = 0);

    CKivPDockBar* Top() const;
    // The bar's window rectangle in the top dock bar's client coordinates.
    CRect InDock(CWnd* pBar) const;
    int RowIndexOf(CKivPControlBar* pBar) const;
    // Checks the dock bar's invariants: row offsets are sums of the visible
    // rows before them, the thickness is the sum of all visible rows, and
    // the visible bars of a row lie inside it without overlapping.
    void CheckInvariants(CKivPDockBar* pDockBar) const;

    CUiDockFrame* m_pFrame = nullptr;

private:
    std::vector<std::unique_ptr<CUiDockTestBar>> m_bars;
    UINT m_nNextID = 0xE840;
};

// The whole window (non-client area included) read from the screen, as PNG
// under the artefact folder.
void ScreenshotWindow(HWND hWnd, const char* name);

// A docking pane that paints its client area in one colour.
class CUiColourPane : public CKivPDockingControlBar {
public:
    explicit CUiColourPane(COLORREF clr) : m_clr(clr) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    COLORREF m_clr;
};
