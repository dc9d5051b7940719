/*
 * Builds real windows for docking tests: a frame with dock bars, coloured bars of fixed size
 * docked into it, and the checks and screenshots made of the result. The fixture's constructor
 * creates the frame and enables docking; Dock then makes a bar through NewBar and places it at the
 * top. Position queries go through Top, which looks the dock bar up again on each call. The
 * fixture owns the bar objects, and its destructor takes the frame down before it frees them.
 */
#include "dock_support.h"

#include "KivPBarGlobals.h"
#include "KivPFrameDocking.h"

void CUiDockTestBar::DoPaint(CDC* pDC) {
    CRect rect;
    GetClientRect(rect);
    pDC->FillSolidRect(rect, m_clr);
}

LRESULT CUiDockTestBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    CKivPBarNcHelper nc(this);
    switch (message) {
        case WM_NCCALCSIZE:
            // With wParam FALSE, lParam points to a plain RECT; the cast serves both forms because
            // rgrc is the first member of NCCALCSIZE_PARAMS.
            nc.CalcNcSize(reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc);
            return 0;
        case WM_NCPAINT:
            nc.OnNcPaint(reinterpret_cast<HRGN>(wParam));
            return 0;
        default:
            return CKivPControlBar::WindowProc(message, wParam, lParam);
    }
}

LRESULT CUiDockFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == KivPPopupMenuMessage()) {
        m_popupMenus.push_back(lParam);
        return 0;
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

UiDockFixture::UiDockFixture(int cx, int cy) {
    // CFrameWnd deletes itself after its window is destroyed, so this new has no matching delete.
    m_pFrame = new CUiDockFrame;
    UI_CHECK(m_pFrame->Create(nullptr, "bars", WS_OVERLAPPEDWINDOW, CRect(20, 20, 20 + cx, 20 + cy)), "frame");
    m_pFrame->ShowWindow(SW_SHOWNORMAL);
    UI_CHECK(KivPEnableFrameDocking(m_pFrame, CBRS_ALIGN_ANY), "dock bars");
    UiPump();
}

UiDockFixture::~UiDockFixture() {
    if (m_pFrame != nullptr && ::IsWindow(m_pFrame->m_hWnd)) m_pFrame->DestroyWindow();
    UiPump();
    // The bars' windows went with the frame; the objects go now.
    m_bars.clear();
}

CUiDockTestBar* UiDockFixture::NewBar(int cx, int cy, COLORREF clr, UINT nID) {
    auto bar = std::make_unique<CUiDockTestBar>(cx, cy, clr);
    // Zero takes the next number of the counter: the first two such calls give 0xE840 and 0xE841.
    const UINT id = nID != 0 ? nID : m_nNextID++;
    UI_CHECK(bar->Create(nullptr, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_GRIPPER, CRect(0, 0, cx, cy), m_pFrame, id),
             "bar %u", id);
    bar->EnableDocking(CBRS_ALIGN_ANY);
    m_bars.push_back(std::move(bar));
    // The move left bar empty, hence back(). Growth of the vector moves only the owning pointers,
    // so the address returned holds until the fixture goes.
    return m_bars.back().get();
}

CUiDockTestBar* UiDockFixture::Dock(int cx, int cy, int x, int y, COLORREF clr, UINT nID) {
    CUiDockTestBar* pBar = NewBar(cx, cy, clr, nID);
    CKivPDockBar* pTop = Top();
    // Dock(100, 30, 50, 0) gives (50, 0, 150, 30). Zero is a usable row top, so only a negative y
    // asks for a new row, which ignores this rectangle.
    CRect rect(x, y < 0 ? 0 : y, x + cx, (y < 0 ? 0 : y) + cy);
    if (y < 0) {
        UI_CHECK(KivPDockControlBar(m_pFrame, pBar, CBRS_ALIGN_TOP), "dock in a new row");
    } else {
        pTop->ClientToScreen(rect);
        UI_CHECK(KivPDockControlBar(m_pFrame, pBar, CBRS_ALIGN_TOP, rect), "dock at (%d, %d)", x, y);
    }
    UiPump();
    return pBar;
}

CKivPDockBar* UiDockFixture::Top() const {
    CKivPDockBar* pTop = KivPGetDockBar(m_pFrame, CBRS_ALIGN_TOP);
    UI_CHECK(pTop != nullptr && pTop->GetDlgCtrlID() == 0xE81B, "top dock bar 0xE81B");
    return pTop;
}

CRect UiDockFixture::InDock(CWnd* pBar) const {
    CRect rect;
    pBar->GetWindowRect(rect);
    Top()->ScreenToClient(rect);
    return rect;
}

int UiDockFixture::RowIndexOf(CKivPControlBar* pBar) const {
    CKivPDockBarRow* pRow = Top()->RowFromControlBar(pBar);
    return pRow != nullptr ? Top()->GetRowIndex(pRow) : -1;
}

void UiDockFixture::CheckInvariants(CKivPDockBar* pDockBar) const {
    const BOOL bHorz = pDockBar->IsHorizontal();
    int nOffset = 0;
    int nRow = 0;
    for (POSITION pos = pDockBar->GetRows().GetHeadPosition(); pos != nullptr; nRow++) {
        const CKivPDockBarRow* pRow = static_cast<const CKivPDockBarRow*>(pDockBar->GetRows().GetNext(pos));
        // Tested before hidden rows are skipped, so they need the right offset too, though they
        // add no height: rows of 30, hidden and 25 need offsets 0, 30, 30 and a thickness of 55.
        UI_CHECK(pRow->GetRowOffset() == nOffset, "row %d offset %d, expected %d", nRow, pRow->GetRowOffset(), nOffset);
        if (!pRow->IsVisible()) continue;
        CRect rectRow;
        pRow->GetRowRect(rectRow);
        int nPrevEnd = bHorz ? rectRow.left : rectRow.top;
        for (POSITION p = pRow->GetControlBarList().GetHeadPosition(); p != nullptr;) {
            const CKivPControlBar* pBar = static_cast<const CKivPControlBar*>(pRow->GetControlBarList().GetNext(p));
            if (!(pBar->GetStyle() & WS_VISIBLE)) continue;
            CRect rect;
            pBar->GetWindowRect(rect);
            const int nStart = bHorz ? rect.left : rect.top, nEnd = bHorz ? rect.right : rect.bottom;
            // Bars may touch: after one that ends at 100, a start at 100 passes and 99 fails.
            UI_CHECK(nStart >= nPrevEnd, "row %d: bar %d starts at %d before %d", nRow, pBar->GetDlgCtrlID(), nStart,
                     nPrevEnd);
            UI_CHECK(rectRow.PtInRect(rect.TopLeft()), "row %d: bar %d outside its row", nRow, pBar->GetDlgCtrlID());
            nPrevEnd = nEnd;
        }
        nOffset += pRow->GetRowHeight();
    }
    UI_CHECK(pDockBar->GetThickness() == nOffset, "thickness %d, rows %d", pDockBar->GetThickness(), nOffset);
}

void ScreenshotWindow(HWND hWnd, const char* name) {
    CRect rect;
    ::GetWindowRect(hWnd, &rect);
    UiFlushToScreen();
    HDC hScreen = ::GetDC(nullptr);
    std::vector<unsigned> pixels(static_cast<size_t>(rect.Width()) * rect.Height());
    for (int y = 0; y < rect.Height(); y++)
        for (int x = 0; x < rect.Width(); x++) {
            const COLORREF c = ::GetPixel(hScreen, rect.left + x, rect.top + y);
            // COLORREF keeps red in the low byte, the PNG buffer in the third: 0xC08040 becomes
            // 0x4080C0.
            pixels[static_cast<size_t>(y) * rect.Width() + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    ::ReleaseDC(nullptr, hScreen);
    UiWritePng(UiArtefactDir() + "/" + name + ".png", rect.Width(), rect.Height(), pixels.data());
}

LRESULT CUiColourPane::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        // CPaintDC validates the update region; without it WM_PAINT would keep coming.
        CPaintDC dc(this);
        CRect rect;
        GetClientRect(rect);
        dc.FillSolidRect(&rect, m_clr);
        return 0;
    }
    return CKivPDockingControlBar::WindowProc(message, wParam, lParam);
}
