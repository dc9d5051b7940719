// The wide list box keeps its horizontal scroll range at its widest entry.
#include "uiharness.h"

#include "HScrollListBox.h"

#include <algorithm>

namespace {

// The host popup is never shown; it only parents the list. DestroyWindow on it takes the child
// list window along, and it runs before the two CWnd members are destroyed.
struct ListFixture {
    CWnd host;
    CHScrollListBox list;
    explicit ListFixture(DWORD dwExtraStyle = 0) {
        host.CreateEx(0, AfxRegisterWndClass(0), "hscroll host", WS_POPUP, CRect(0, 0, 200, 150), nullptr, 0);
        list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT | dwExtraStyle,
                    CRect(0, 0, 120, 100), &host, 100);
    }
    ~ListFixture() { host.DestroyWindow(); }
};

}  // namespace

UI_TEST(HScrollListBoxExtentFollowsWidestEntry) {
    ListFixture f;
    const char* kShort = "Si";
    const char* kLong = "Arseniuro de galio dopado con silicio (material propio)";
    int nShort = f.list.GetTextWidth(kShort), nLong = f.list.GetTextWidth(kLong);
    // The later checks mean something only if the two widths differ and the long entry is wider
    // than the 120-pixel list.
    UI_CHECK(nShort > 3 && nLong > 120 && nLong > nShort, "widths %d, %d", nShort, nLong);

    f.list.AddString(kShort);
    UI_CHECK(f.list.GetHorizontalExtent() == nShort, "after the short one %d", f.list.GetHorizontalExtent());
    f.list.InsertString(0, kLong);
    UI_CHECK(f.list.GetHorizontalExtent() == nLong, "after the long one %d", f.list.GetHorizontalExtent());
    f.list.AddString("Ge");  // narrower: the extent stays
    UI_CHECK(f.list.GetHorizontalExtent() == nLong, "after a narrower one %d", f.list.GetHorizontalExtent());

    // Deleting the widest measures the rest again; an empty list scrolls nothing.
    f.list.DeleteString(0);
    UI_CHECK(f.list.GetHorizontalExtent() == f.list.GetTextWidth("Ge") ||
                 f.list.GetHorizontalExtent() == nShort,
             "after deleting the long one %d", f.list.GetHorizontalExtent());
    // The styles hold no LBS_SORT, so the order was long, "Si", "Ge". Deleting index 0 removed the
    // long entry and leaves the other two.
    UI_CHECK(f.list.GetHorizontalExtent() == std::max(nShort, f.list.GetTextWidth("Ge")), "widest of the rest");
    f.list.DeleteString(0);
    // The remaining entry has moved up to index 0, so the same index empties the list.
    f.list.DeleteString(0);
    UI_CHECK(f.list.GetCount() == 0 && f.list.GetHorizontalExtent() == 0, "empty list extent %d",
             f.list.GetHorizontalExtent());

    f.list.AddString(kLong);
    f.list.ResetContent();
    UI_CHECK(f.list.GetHorizontalExtent() == 0, "after reset %d", f.list.GetHorizontalExtent());
    // A failed deletion changes nothing.
    f.list.AddString(kLong);
    UI_CHECK(f.list.DeleteString(5) == LB_ERR && f.list.GetHorizontalExtent() == nLong, "bad index");
}

UI_TEST(HScrollListBoxMeasuresTabbedTextWithTabStops) {
    ListFixture f(LBS_USETABSTOPS);
    const char* kTabbed = "Si\t28.0855\tSilicio";
    f.list.AddString(kTabbed);
    HDC hDC = ::GetDC(f.list.m_hWnd);
    // A fresh DC carries the system font, so the list's own font must be selected or the expected
    // width would be measured with other glyphs.
    HGDIOBJ hOld = ::SelectObject(hDC, reinterpret_cast<HFONT>(f.list.SendMessage(WM_GETFONT)));
    // LOWORD is the width part of the result. With no tab positions given, tabs fall at every
    // eight average character widths. The list is expected to add 2 pixels to the text's width.
    int nExpected = LOWORD(::GetTabbedTextExtent(hDC, kTabbed, lstrlen(kTabbed), 0, nullptr)) + 2;
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(f.list.m_hWnd, hDC);
    UI_CHECK(f.list.GetHorizontalExtent() == nExpected, "tabbed extent %d, expected %d",
             f.list.GetHorizontalExtent(), nExpected);
}
