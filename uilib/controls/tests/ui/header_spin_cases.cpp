// The themed header (sort arrows, hot column, the area after the last
// column) and the themed spin button (hot and pressed halves).
#include "controls_host.h"

#include "KivPHeaderCtrl.h"
#include "KivPThemedSpinButton.h"

#include <string>

namespace {

constexpr UINT kId = 2301;

// Counts what the header draws: one call with column -1 per paint.
class CCountingHeader : public CKivPHeaderCtrl {
public:
    int nPaints = 0;
    std::string log;  // the hot column at each paint
    CRect rectRest;
    void OnDrawItem(CDC* pDC, int nColumn, CRect rect, BOOL bIsPressed, BOOL bIsHighlighted) override {
        if (nColumn < 0) {
            ++nPaints;
            log += std::to_string(GetHighlightedColumn()) + " ";
            rectRest = rect;
        }
        CKivPHeaderCtrl::OnDrawItem(pDC, nColumn, rect, bIsPressed, bIsHighlighted);
    }
};

void AddColumn(CHeaderCtrl& header, int i, const char* text, int cx) {
    HDITEM item{};
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    item.pszText = const_cast<char*>(text);
    item.cxy = cx;
    item.fmt = HDF_LEFT | HDF_STRING;
    header.InsertItem(i, &item);
}

// Shadow-coloured pixels in the upper and lower half of a rectangle.
void CountArrow(const UiCapture& shot, const CRect& rect, int& nUpper, int& nLower) {
    nUpper = nLower = 0;
    const COLORREF shadow = KivGlobalData().buttonShadowColor;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if (shot.Pixel(x, y) == shadow) (y < rect.CenterPoint().y ? nUpper : nLower)++;
}

}  // namespace

UI_TEST(CtlHeaderDrawsSortArrows) {
    CCtlHost host;
    host.Open();
    CKivPHeaderCtrl header;
    UI_CHECK(header.Create(WS_CHILD | WS_VISIBLE | HDS_HORZ | HDS_BUTTONS, CRect(0, 0, 300, 24), &host, kId),
             "created");
    AddColumn(header, 0, "Name", 100);
    AddColumn(header, 1, "Value", 120);
    header.SetSortColumn(0, 1);
    header.SetSortColumn(1, -1);
    UiCapture shot = CtlShot(header, "ctl_header_sorted");
    // The arrow's place: the column less 5 pixels each side, at its right end.
    CRect rect0;
    header.GetItemRect(0, rect0);
    rect0.DeflateRect(5, 5);
    const CRect arrow0(rect0.right - 8, rect0.top, rect0.right, rect0.bottom);
    CRect rect1;
    header.GetItemRect(1, rect1);
    rect1.DeflateRect(5, 5);
    const CRect arrow1(rect1.right - 8, rect1.top, rect1.right, rect1.bottom);
    int nUp = 0, nDown = 0;
    CountArrow(shot, arrow0, nUp, nDown);
    UI_CHECK(nUp + nDown >= 12 && nUp < nDown, "ascending: point up (%d above, %d below)", nUp, nDown);
    CountArrow(shot, arrow1, nUp, nDown);
    UI_CHECK(nUp + nDown >= 12 && nUp > nDown, "descending: point down (%d above, %d below)", nUp, nDown);

    header.SetSortColumn(0, 0);
    UI_CHECK(header.GetSortColumn(0) == 0 && header.GetSortColumn(1) == -1, "states kept per column");
    UiCapture unsorted = CtlShot(header, "ctl_header_unsorted");
    CountArrow(unsorted, arrow0, nUp, nDown);
    UI_CHECK(nUp + nDown == 0, "no arrow once unsorted (%d)", nUp + nDown);
}

UI_TEST(CtlHeaderHotColumnRedrawsOncePerChange) {
    CCtlHost host;
    host.Open();
    CCountingHeader header;
    UI_CHECK(header.Create(WS_CHILD | WS_VISIBLE | HDS_HORZ | HDS_BUTTONS, CRect(0, 0, 300, 24), &host, kId),
             "created");
    UiPump();
    // No columns: the whole client area is the area after the last one.
    header.nPaints = 0;
    header.RedrawWindow();
    UI_CHECK(header.nPaints == 1 && header.rectRest == CRect(0, 0, 300, 24), "whole area: %d,%d-%d,%d",
             header.rectRest.left, header.rectRest.top, header.rectRest.right, header.rectRest.bottom);

    AddColumn(header, 0, "One", 100);
    AddColumn(header, 1, "Two", 100);
    UiPump();
    // The real pointer rests over the header, so that tracking its leaving
    // does not report a leave at once.
    CPoint ptScreen(150, 12);
    header.ClientToScreen(&ptScreen);
    ::SetCursorPos(ptScreen.x, ptScreen.y);
    // The move the pointer makes there is handled (it lights column 1)
    // before the paints are counted.
    UI_CHECK(UiPumpUntil([&] { return header.GetHighlightedColumn() == 1; }, 2000), "the pointer's move lit column 1");
    header.nPaints = 0;
    for (int x : {10, 20, 30, 40}) UiPostAndPump(header.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, 10));
    UI_CHECK(header.GetHighlightedColumn() == 0, "column 0 hot");
    for (int x : {110, 120, 130}) UiPostAndPump(header.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, 10));
    UI_CHECK(header.GetHighlightedColumn() == 1, "column 1 hot");
    UI_CHECK(header.nPaints == 2, "one redraw per change of column: %d (%s)", header.nPaints, header.log.c_str());
    UI_CHECK(header.rectRest.left == 201, "the rest starts past the last column: %d", header.rectRest.left);
    UiPostAndPump(header.m_hWnd, WM_MOUSELEAVE, 0, 0);
    UI_CHECK(header.GetHighlightedColumn() == -1, "nothing hot after leaving");
    UI_CHECK(header.nPaints == 3, "redrawn on leaving: %d", header.nPaints);
}

UI_TEST(CtlSpinButtonHotAndPressedHalves) {
    CCtlHost host;
    host.Open();
    CKivPThemedSpinButton spin;
    UI_CHECK(spin.Create(WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS, CRect(20, 20, 40, 60), &host, kId), "created");
    spin.SetRange32(0, 100);
    using S = CKivPThemedSpinButton;
    UiPostAndPump(spin.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(10, 5));
    UI_CHECK(spin.GetDrawState() == S::StateUpHot, "upper hot: %d", spin.GetDrawState());
    UiPostAndPump(spin.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(10, 30));
    UI_CHECK(spin.GetDrawState() == S::StateDownHot, "lower hot: %d", spin.GetDrawState());

    UiPostAndPump(spin.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5));
    UI_CHECK((spin.GetDrawState() & (S::StateUpPressed | S::StateDownPressed)) == S::StateUpPressed,
             "upper pressed: %d", spin.GetDrawState());
    UiCapture up = CtlShot(spin, "ctl_spin_up_pressed");
    // Dragged into the lower half with the button down: the pressed look follows.
    UiPostAndPump(spin.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, 30));
    UI_CHECK((spin.GetDrawState() & (S::StateUpPressed | S::StateDownPressed)) == S::StateDownPressed,
             "lower pressed: %d", spin.GetDrawState());
    UiCapture down = CtlShot(spin, "ctl_spin_down_pressed");
    // A pressed half has the shadow on its top-left corner, a raised one the highlight.
    UI_CHECK(up.Pixel(0, 0) == KivGlobalData().buttonShadowColor, "upper sunken: %06lx", up.Pixel(0, 0));
    UI_CHECK(down.Pixel(0, 0) == KivGlobalData().buttonHighlightColor, "upper raised again: %06lx",
             down.Pixel(0, 0));
    UI_CHECK(down.Pixel(0, 20) == KivGlobalData().buttonShadowColor, "lower sunken: %06lx", down.Pixel(0, 20));
    UiPostAndPump(spin.m_hWnd, WM_MOUSELEAVE, 0, 0);
    UI_CHECK((spin.GetDrawState() & S::StateDownPressed) && !(spin.GetDrawState() & S::StateDownHot),
             "leaving clears only the hot look: %d", spin.GetDrawState());
    UiPostAndPump(spin.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(10, 30));
    UI_CHECK(spin.GetDrawState() == 0, "released: %d", spin.GetDrawState());

    spin.EnableWindow(FALSE);
    UI_CHECK(spin.GetDrawState() == S::StateDisabled, "disabled, no hot look: %d", spin.GetDrawState());
    UiCapture off = CtlShot(spin, "ctl_spin_disabled");
    int nBlack = 0, nGrey = 0;
    for (int y = 0; y < off.Height(); ++y)
        for (int x = 0; x < off.Width(); ++x) {
            nBlack += off.Pixel(x, y) == RGB(0, 0, 0);
            nGrey += off.Pixel(x, y) == RGB(128, 128, 128);
        }
    UI_CHECK(nBlack == 0 && nGrey > 4, "grey arrows (%d black, %d grey)", nBlack, nGrey);
}
