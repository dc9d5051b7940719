// The tab window driven by real messages at computed points: tabs added,
// removed and activated, vetoed changes, the keyboard, scrolling when the
// tabs overflow, dragging a tab, renaming, the shared scroll bar and the
// notifications the parent gets.
#include "tabwnd_support.h"

#include "KivPLibrary.h"
#include "KivPSystemData.h"

#include <algorithm>

// Drives a tab window held by a fixture whose host window records the notifications it gets and
// can veto tab changes and renames. The tests add pages, act through method calls or through mouse
// and key messages aimed at points read from the current layout, and then compare the tab window's
// state with the recorded notes. Where a count matters, the notes are cleared shortly before the
// step being measured, so the order of clearing, acting and checking must be kept. The docking
// test puts a fake docking layer behind a hook shared by the tab window class, and a scope object
// takes it out again. Two further helpers are a page that scrolls by its own position and a
// counter of paint messages that subclasses the tab window.
UI_TEST(TabWndAddActivateRemove) {
    TabFixture f(CKivPTabWnd::STYLE_3D);
    CWnd* p0 = f.AddPage("Uno");
    // The first tab becomes active and its page is shown.
    UI_CHECK(f.tabs.GetActiveTab() == 0, "active %d", f.tabs.GetActiveTab());
    // The notes have not been cleared yet, so a count of one also means that creating the tab
    // window reported no change of its own.
    UI_CHECK(f.host.Count(KIVM_ONCHANGE_ACTIVE_TAB) == 1, "%d changes", f.host.Count(KIVM_ONCHANGE_ACTIVE_TAB));
    CWnd* p1 = f.AddPage("Dos");
    CWnd* p2 = f.AddPage("Tres");
    UI_CHECK(p0->IsWindowVisible() && !p1->IsWindowVisible() && !p2->IsWindowVisible(), "only the active page shows");
    // Pages fill the windows area.
    CRect rectPage;
    p0->GetWindowRect(&rectPage);
    // GetWindowRect answers in screen coordinates, while GetWndArea is in the tab window's client
    // coordinates, so the rectangle is converted before the two are compared.
    f.tabs.ScreenToClient(&rectPage);
    UI_CHECK(rectPage == f.tabs.GetWndArea(), "page (%ld,%ld,%ld,%ld)", rectPage.left, rectPage.top, rectPage.right,
             rectPage.bottom);

    f.host.notes.clear();
    f.ClickTab(2);
    UI_CHECK(f.tabs.GetActiveTab() == 2, "clicked tab active: %d", f.tabs.GetActiveTab());
    UI_CHECK(p2->IsWindowVisible() && !p0->IsWindowVisible(), "pages follow");
    const TabNote* pChanging = f.host.Last(KIVM_ON_CHANGING_ACTIVE_TAB);
    const TabNote* pChange = f.host.Last(KIVM_ONCHANGE_ACTIVE_TAB);
    UI_CHECK(pChanging != nullptr && pChanging->wParam == 2, "changing sent");
    UI_CHECK(pChange != nullptr && pChange->wParam == 2 && pChange->lParam == reinterpret_cast<LPARAM>(&f.tabs),
             "change: index and tab window");
    UI_CHECK(f.host.notes.front().msg == KIVM_ON_CHANGING_ACTIVE_TAB, "changing comes first");

    // Activating the active tab again sends nothing.
    f.host.notes.clear();
    // Re-activation succeeds although nothing happens: the answer is TRUE, yet neither the
    // changing nor the change notification goes out, whether by call or by click.
    UI_CHECK(f.tabs.SetActiveTab(2), "re-activate");
    f.ClickTab(2);
    UI_CHECK(f.host.notes.empty(), "%d notifications", static_cast<int>(f.host.notes.size()));
    // With three tabs the valid indexes are 0 to 2, so 3 is the first one past the end.
    UI_CHECK(!f.tabs.SetActiveTab(3) && !f.tabs.SetActiveTab(-1), "out of range refused");

    // Inserting at 10 among 3 tabs appends; inserting before the active tab
    // keeps the same page active.
    f.AddPage("Cuatro", 10);
    UI_CHECK(f.tabs.GetTabsNum() == 4 && f.Label(3) == "Cuatro", "appended as the fourth");
    // The order is now Cero, Uno, Dos, Tres, Cuatro, so Tres moves from index 2 to 3. Checking the
    // page pointer as well as the index shows that the active index was shifted along with its
    // page.
    f.AddPage("Cero", 0);
    UI_CHECK(f.tabs.GetActiveTab() == 3 && f.tabs.GetActiveWnd() == p2, "still Tres: %d", f.tabs.GetActiveTab());

    // Removing a tab before the active one keeps it; removing the active one
    // activates the one before it.
    UI_CHECK(f.tabs.RemoveTab(0), "remove Cero");
    UI_CHECK(f.tabs.GetActiveWnd() == p2, "Tres stays active");
    // With Cero gone the order is Uno, Dos, Tres, Cuatro, so index 2 is the active Tres. Dos at
    // index 1 takes over, not Cuatro, which slides into index 2.
    UI_CHECK(f.tabs.RemoveTab(2), "remove Tres");
    UI_CHECK(f.tabs.GetActiveWnd() == p1 && p1->IsWindowVisible(), "Dos active after removing Tres");
    UI_CHECK(!f.tabs.RemoveTab(5), "bad index");
    f.tabs.RemoveAllTabs();
    UI_CHECK(f.tabs.GetTabsNum() == 0 && f.tabs.GetActiveTab() == -1, "all gone");
}

UI_TEST(TabWndHidingTheActiveTabActivatesTheOneBefore) {
    TabFixture f(CKivPTabWnd::STYLE_3D_SCROLLED);
    for (const char* s : {"A", "B", "C", "D", "E"}) f.AddPage(s);
    // The active index is checked besides the answer, because SetActiveTab also answers TRUE when
    // the host vetoes the change.
    UI_CHECK(f.tabs.SetActiveTab(2) && f.tabs.GetActiveTab() == 2, "third active");
    UI_CHECK(f.tabs.ShowTab(2, FALSE), "hide");
    UI_CHECK(f.tabs.GetActiveTab() == 1, "second active: %d", f.tabs.GetActiveTab());
    CRect rect;
    // Hiding does not renumber the tabs: index 2 still means C, but it has no place in the strip,
    // so the call answers FALSE and leaves an empty rectangle.
    UI_CHECK(!f.tabs.GetTabRect(2, rect) && rect.IsRectEmpty(), "hidden tab has no rectangle");
    UI_CHECK(f.tabs.GetVisibleTabsNum() == 4, "four visible");
    UI_CHECK(!f.tabs.ShowTab(9, FALSE), "bad index");
}

UI_TEST(TabWndVetoedChangeKeepsTheOldTab) {
    TabFixture f(CKivPTabWnd::STYLE_FLAT);
    CWnd* p0 = f.AddPage("Uno");
    CWnd* p1 = f.AddPage("Dos");
    f.host.notes.clear();
    f.host.vetoChanging = 1;
    // TRUE does not prove that the tab changed. Code that depends on the change has to read
    // GetActiveTab afterwards.
    UI_CHECK(f.tabs.SetActiveTab(1), "a vetoed change still answers TRUE");
    f.ClickTab(1);
    UI_CHECK(f.tabs.GetActiveTab() == 0 && p0->IsWindowVisible() && !p1->IsWindowVisible(), "old tab kept");
    // One question comes from the SetActiveTab call and one from the click: a refusal is not
    // remembered, and the host is asked again on the next attempt.
    UI_CHECK(f.host.Count(KIVM_ON_CHANGING_ACTIVE_TAB) == 2, "asked twice: %d",
             f.host.Count(KIVM_ON_CHANGING_ACTIVE_TAB));
    UI_CHECK(f.host.Count(KIVM_ONCHANGE_ACTIVE_TAB) == 0, "no change told");
    f.host.vetoChanging = 0;
    f.ClickTab(1);
    UI_CHECK(f.tabs.GetActiveTab() == 1 && f.host.Count(KIVM_ONCHANGE_ACTIVE_TAB) == 1, "allowed now");
}

UI_TEST(TabWndCtrlPageKeysCycleOverVisibleTabs) {
    TabFixture f(CKivPTabWnd::STYLE_3D);
    CWnd* p[4];
    for (int i = 0; i < 4; i++) p[i] = f.AddPage(UiFormat("P%d", i).c_str());
    f.tabs.ShowTab(0, FALSE);
    // The hidden tab was the active one and has none before it, so the choice falls on the next
    // visible tab, index 1, instead of the one before.
    UI_CHECK(f.tabs.GetActiveTab() == 1, "hiding the first moved on: %d", f.tabs.GetActiveTab());
    f.tabs.SetActiveTab(3);
    // Keys reach the tab window through the page that has them.
    UiKey(p[3]->m_hWnd, VK_NEXT, true);
    // From index 3 the search wraps to 0, finds it hidden and goes on to 1.
    UI_CHECK(f.tabs.GetActiveTab() == 1, "Ctrl+PgDn on the last: first visible (%d)", f.tabs.GetActiveTab());
    UiKey(p[1]->m_hWnd, VK_PRIOR, true);
    // Backwards from 1 comes the hidden 0, which is skipped, and the search wraps to 3.
    UI_CHECK(f.tabs.GetActiveTab() == 3, "Ctrl+PgUp back round: %d", f.tabs.GetActiveTab());
    UiKey(p[3]->m_hWnd, VK_NEXT, false);
    UI_CHECK(f.tabs.GetActiveTab() == 3, "PgDn alone does nothing");
    // Every tab hidden: the keys do nothing, and return.
    for (int i = 0; i < 4; i++) f.tabs.ShowTab(i, FALSE);
    UI_CHECK(f.tabs.GetVisibleTabsNum() == 0, "all hidden");
    // No page is visible any more, so the keys go to the tab window itself. A search that stopped
    // at nothing but a visible tab would loop for ever here, so simply reaching the end of the
    // test is the check.
    UiKey(f.tabs.m_hWnd, VK_NEXT, true);
    UiKey(f.tabs.m_hWnd, VK_PRIOR, true);
}

UI_TEST(TabWndScrollButtonsWhenTabsOverflow) {
    TabFixture f(CKivPTabWnd::STYLE_3D_SCROLLED, 200, 120, CKivPBaseTabWnd::LOCATION_TOP, TRUE);
    for (int i = 0; i < 8; i++) f.AddPage(UiFormat("Pagina %d", i).c_str());
    f.tabs.SetActiveTab(0);
    UiPump();
    UI_CHECK(f.tabs.GetMaxScrollOffset() > 0, "tabs overflow: max %d", f.tabs.GetMaxScrollOffset());
    // The largest offset is the part of the tabs that does not fit: tabs 500 wide in total over a
    // strip 160 wide would give 340.
    UI_CHECK(f.tabs.GetMaxScrollOffset() == f.tabs.GetTabsTotalWidth() - f.tabs.GetTabsRect().Width(), "max offset");
    CKivPTabButton* pLeft = f.tabs.GetTabButton(KIVP_TABBTN_LEFT);
    CKivPTabButton* pRight = f.tabs.GetTabButton(KIVP_TABBTN_RIGHT);
    UI_CHECK(pLeft && pRight && f.tabs.GetTabButton(KIVP_TABBTN_FIRST) == nullptr, "style 3: left, right, close");
    UI_CHECK(!pLeft->IsWindowEnabled() && pRight->IsWindowEnabled(), "at 0 only right is enabled");
    // Kept in the button's client coordinates, so the same point serves for the second click
    // further down.
    CRect rectRight;
    pRight->GetClientRect(&rectRight);
    UiClick(pRight->m_hWnd, rectRight.CenterPoint().x, rectRight.CenterPoint().y);
    UI_CHECK(f.tabs.GetScrollOffset() == 20, "one step: %d", f.tabs.GetScrollOffset());
    UI_CHECK(pLeft->IsWindowEnabled(), "left enabled");
    CRect rect0;
    f.tabs.GetTabRect(0, rect0);
    // A tab rectangle already includes the scroll offset, so tab 0 starts 20 pixels left of the
    // strip and its left edge may lie outside it.
    UI_CHECK(rect0.left == f.tabs.GetTabsRect().left - 20, "tabs moved by the offset: %ld", rect0.left);

    // Making the last tab visible scrolls to the end; the first back to 0.
    // (The last tab's right edge, not the one-pixel gap after it, meets
    // the area's edge.)
    UI_CHECK(f.tabs.SetActiveTab(7) && f.tabs.GetScrollOffset() == f.tabs.GetMaxScrollOffset() - 1, "end: %d of %d",
             f.tabs.GetScrollOffset(), f.tabs.GetMaxScrollOffset());
    CRect rect7;
    f.tabs.GetTabRect(7, rect7);
    UI_CHECK(rect7.right == f.tabs.GetTabsRect().right, "last tab at the edge");
    // One pixel is left to scroll, so the usual step of 20 is cut down to 1. The offset stops at
    // the maximum instead of passing it, and that is what disables the button.
    UiClick(pRight->m_hWnd, rectRight.CenterPoint().x, rectRight.CenterPoint().y);
    UI_CHECK(f.tabs.GetScrollOffset() == f.tabs.GetMaxScrollOffset() && !pRight->IsWindowEnabled(),
             "right disabled at the end");
    f.tabs.SetActiveTab(0);
    UI_CHECK(f.tabs.GetScrollOffset() == 0, "start: %d", f.tabs.GetScrollOffset());

    // The close button sends WM_CLOSE to the active page.
    CKivPTabButton* pClose = f.tabs.GetTabButton(KIVP_TABBTN_CLOSE);
    UI_CHECK(pClose && pClose->IsWindowEnabled(), "close enabled for a page with a system menu");
    UiCapture(f.tabs.m_hWnd).SavePng("tabwnd_scrolled_top");
}

UI_TEST(TabWndFlatGoToButtonsAndSharedScrollBar) {
    TabFixture f(CKivPTabWnd::STYLE_FLAT, 220, 100);
    for (int i = 0; i < 8; i++) f.AddPage(UiFormat("Hoja %d", i).c_str());
    // The flat strip is a scroll bar's height plus 2.
    CRect area = f.tabs.GetTabsRect();
    UI_CHECK(area.Height() == ::GetSystemMetrics(SM_CYHSCROLL) + 2, "strip %ld high", area.Height());
    CKivPTabButton* pLast = f.tabs.GetTabButton(KIVP_TABBTN_LAST);
    CKivPTabButton* pFirst = f.tabs.GetTabButton(KIVP_TABBTN_FIRST);
    UI_CHECK(pLast && pFirst, "flat: go-to buttons");
    CRect r;
    pLast->GetClientRect(&r);
    UiClick(pLast->m_hWnd, r.CenterPoint().x, r.CenterPoint().y);
    UI_CHECK(f.tabs.GetScrollOffset() == f.tabs.GetMaxScrollOffset() && f.tabs.GetScrollOffset() > 0, "to the end");
    UiCapture(f.tabs.m_hWnd).SavePng("tabwnd_flat_scrolled");
    // The point was measured on the other go-to button, so this click relies on the two buttons
    // being alike in size.
    UiClick(pFirst->m_hWnd, r.CenterPoint().x, r.CenterPoint().y);
    UI_CHECK(f.tabs.GetScrollOffset() == 0, "to the start");

    // Style 2: a window too narrow has no shared scroll bar; a wide one
    // gives it half of what is left.
    TabFixture narrow(CKivPTabWnd::STYLE_FLAT_SHARED_HORZ_SCROLL, 120, 100);
    narrow.AddPage("Uno");
    UI_CHECK(narrow.tabs.GetSharedScrollWidth() == 0, "narrow: %d", narrow.tabs.GetSharedScrollWidth());
    UI_CHECK(narrow.tabs.GetSplitterRect().IsRectEmpty(), "no splitter");
    TabFixture wide(CKivPTabWnd::STYLE_FLAT_SHARED_HORZ_SCROLL, 500, 150);
    // The room taken off is counted twice, as tabs height plus two scroll bar widths. With a tabs
    // height of 19 and scroll bars 17 wide, 500 - 2 * (19 + 34) leaves 394 and the shared bar gets
    // 197, while the 120-pixel window above would be left with 14. The halving is an integer
    // division, so an odd remainder loses a pixel.
    const int w = 500 - 2 * (wide.tabs.GetTabsHeight() + 2 * ::GetSystemMetrics(SM_CXVSCROLL));
    UI_CHECK(wide.tabs.GetSharedScrollWidth() == w / 2, "wide: %d, expected %d", wide.tabs.GetSharedScrollWidth(), w / 2);
    CRect rectBar;
    wide.tabs.GetSharedScrollBar().GetWindowRect(&rectBar);
    wide.tabs.ScreenToClient(&rectBar);
    // A right edge at the splitter's right plus the full width means that the bar starts exactly
    // where the splitter ends, with no gap or overlap.
    UI_CHECK(rectBar.Width() == w / 2 && rectBar.right == wide.tabs.GetSplitterRect().right + w / 2, "bar placed");
    UI_CHECK(wide.tabs.GetTabsRect().right == wide.tabs.GetSplitterRect().left, "tabs end at the splitter");
}

namespace {

// A page wider than itself that scrolls by its horizontal bar: 10 pixels a
// line, its text drawn shifted by the position.
class CScrollPage : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_HSCROLL) {
            // The position is read from the window and not kept in a member. The test reads it the
            // same way, and it has to go on working after the tab window has taken the page's own
            // bar away.
            int pos = GetScrollPos(SB_HORZ);
            if (LOWORD(wParam) == SB_LINERIGHT) pos += 10;
            if (LOWORD(wParam) == SB_LINELEFT) pos -= 10;
            // The thumb position comes in the high word of wParam, which holds 16 bits, enough for
            // the range of 1000 used here.
            if (LOWORD(wParam) == SB_THUMBTRACK || LOWORD(wParam) == SB_THUMBPOSITION) pos = HIWORD(wParam);
            SetScrollPos(SB_HORZ, pos);
            Invalidate();
            return 0;
        }
        if (message == WM_PAINT) {
            PAINTSTRUCT ps;
            // BeginPaint validates the update region. Without it the window would stay invalid and
            // WM_PAINT would keep coming.
            HDC hDC = ::BeginPaint(m_hWnd, &ps);
            // This is an array and not a pointer, so sizeof gives the length of the text, and the
            // 1 taken off is the terminating null. At position 30 the text starts at x = 4 - 30 =
            // -26, so its beginning is cut off on the left.
            const char text[] = "Una linea bastante larga para que la pagina tenga que desplazarse";
            ::TextOutA(hDC, 4 - GetScrollPos(SB_HORZ), 4, text, static_cast<int>(sizeof text - 1));
            ::EndPaint(m_hWnd, &ps);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

}  // namespace

UI_TEST(TabWndSharedScrollBarScrollsThePageAndTellsTheParent) {
    TabFixture f(CKivPTabWnd::STYLE_FLAT_SHARED_HORZ_SCROLL, 500, 150);
    CScrollPage page;
    UI_CHECK(page.Create(AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)), "",
                         WS_CHILD | WS_VISIBLE | WS_HSCROLL, CRect(0, 0, 50, 50), &f.tabs, 400),
             "page");
    SCROLLINFO siPage{sizeof siPage, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 1000, 100, 0, 0};
    // The range is set before the page becomes a tab, because the shared bar is expected to take
    // it over from the page.
    page.SetScrollInfo(SB_HORZ, &siPage);
    f.tabs.AddTab(&page, "Pagina", (UINT)-1, FALSE);
    UiPump();
    CScrollBar& bar = f.tabs.GetSharedScrollBar();
    SCROLLINFO si{};
    bar.GetScrollInfo(&si);
    UI_CHECK(si.nMax == 1000 && si.nPage == 100, "the shared bar took the page's range (max %d)", si.nMax);
    UI_CHECK((page.GetStyle() & WS_HSCROLL) == 0, "the page's own bar is gone");
    f.host.notes.clear();
    // The lParam carries the shared bar's handle, as when a scroll bar control notifies its
    // parent. Three steps of 10 pixels take the page from 0 to 30, and the bar has to be brought
    // to the same position.
    for (int i = 0; i < 3; i++)
        f.tabs.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), reinterpret_cast<LPARAM>(bar.m_hWnd));
    const TabNote* pNote = f.host.Last(KIVM_ON_HSCROLL);
    UI_CHECK(pNote != nullptr && LOWORD(pNote->wParam) == SB_LINERIGHT, "KIVM_ON_HSCROLL with the code");
    UI_CHECK(f.host.Count(KIVM_ON_HSCROLL) == 3, "one per scroll");
    UI_CHECK(page.GetScrollPos(SB_HORZ) == 30 && bar.GetScrollPos() == 30, "page at %d, bar at %d",
             page.GetScrollPos(SB_HORZ), bar.GetScrollPos());
    f.tabs.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    UiPump();
    UiCapture(f.tabs.m_hWnd).SavePng("tabwnd_style2_scrolled");
    // The page is a local declared after the fixture, so it is destructed first. Destroying the
    // host here takes the windows down while the page object still exists.
    f.host.DestroyWindow();
}

UI_TEST(TabWndStyle4ScrollsByTabsAndHitsTheCorner) {
    TabFixture f(CKivPTabWnd::STYLE_3D_ONENOTE, 240, 120);
    for (int i = 0; i < 6; i++) f.AddPage(UiFormat("Nota %d", i).c_str());
    f.tabs.SetActiveTab(2);
    UiPump();
    // A point in the active tab's left corner belongs to the tab before it.
    CRect rect2;
    f.tabs.GetTabRect(2, rect2);
    CPoint corner(rect2.left + 2, rect2.top + 1);
    // The point lies inside the active tab's own rectangle and still hits tab 1, so the hit test
    // for this style is more than a search for the rectangle that holds the point.
    UI_CHECK(f.tabs.GetTabFromPoint(corner) == 1, "corner hit %d", f.tabs.GetTabFromPoint(corner));
    CPoint middle = rect2.CenterPoint();
    UI_CHECK(f.tabs.GetTabFromPoint(middle) == 2, "middle hit");
    f.Click(corner.x, corner.y);
    UI_CHECK(f.tabs.GetActiveTab() == 1, "click in the corner activated the tab before: %d", f.tabs.GetActiveTab());

    // Activating the first tab brings the strip back to its start, so that the click below is
    // measured from tab 0.
    f.tabs.SetActiveTab(0);
    CKivPTabButton* pRight = f.tabs.GetTabButton(KIVP_TABBTN_RIGHT);
    CRect r;
    pRight->GetClientRect(&r);
    CRect rect0;
    f.tabs.GetTabRect(0, rect0);
    UiClick(pRight->m_hWnd, r.CenterPoint().x, r.CenterPoint().y);
    UI_CHECK(f.tabs.GetFirstVisibleTabNum() == 1, "one tab further: %d", f.tabs.GetFirstVisibleTabNum());
    // The tabs overlap by their slanted side, so the offset is less than the tab's width. A tab 60
    // wide in a strip 20 high moves it by 60 - 20 + 1 = 41, plus the spacing.
    UI_CHECK(f.tabs.GetScrollOffset() == rect0.Width() - f.tabs.GetTabsRect().Height() + kKivPTabSpacing + 1,
             "by the tab's width less the overlap: %d", f.tabs.GetScrollOffset());
    UI_CHECK(f.tabs.ModifyTabStyle(CKivPTabWnd::STYLE_3D_SCROLLED) && !f.tabs.IsOneNoteStyle(), "to style 3");
    UI_CHECK(f.tabs.GetTabButton(KIVP_TABBTN_LEFT)->GetAutoRepeat() == 50, "style 3 repeats");
    UI_CHECK(f.tabs.ModifyTabStyle(CKivPTabWnd::STYLE_3D_ONENOTE) && f.tabs.IsOneNoteStyle(), "back to style 4");
    TabFixture flat(CKivPTabWnd::STYLE_FLAT);
    UI_CHECK(!flat.tabs.ModifyTabStyle(CKivPTabWnd::STYLE_3D_ONENOTE), "flat windows refuse");
}

UI_TEST(TabWndDraggingATabMovesIt) {
    TabFixture f(CKivPTabWnd::STYLE_3D, 400, 150, CKivPBaseTabWnd::LOCATION_TOP);
    CWnd* p0 = f.AddPage("Alfa");
    f.AddPage("Beta");
    f.AddPage("Gamma");
    f.host.notes.clear();
    const CPoint start = f.TabCentre(0);
    UiPostAndPump(f.tabs.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x, start.y));
    for (int target : {1, 2}) {
        // Over the far half of the next tab, so the swap is certain.
        CRect rect;
        // The rectangle is read inside the loop because the first swap has already changed the
        // layout when tab 2 is looked up. With tabs of different widths, a rectangle taken
        // beforehand could miss.
        f.tabs.GetTabRect(target, rect);
        UiPostAndPump(f.tabs.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(rect.right - 3, rect.CenterPoint().y));
    }
    // After both swaps index 2 is the dragged tab itself, so the button is released over its new
    // place.
    const CPoint end = f.TabCentre(2);
    UiPostAndPump(f.tabs.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(end.x, end.y));
    const TabNote* pMove = f.host.Last(KIVM_ON_MOVE_TAB);
    // The last move note gives where the drag began and where it ended, 0 and 2, and not the last
    // swap from 1 to 2.
    UI_CHECK(pMove != nullptr && pMove->wParam == 0 && pMove->lParam == 2, "moved 0 to 2");
    UI_CHECK(f.Label(0) == "Beta" && f.Label(1) == "Gamma" && f.Label(2) == "Alfa", "order %s %s %s",
             f.Label(0).c_str(), f.Label(1).c_str(), f.Label(2).c_str());
    UI_CHECK(f.tabs.GetActiveWnd() == p0 && f.tabs.GetActiveTab() == 2, "the dragged page stays active");
    // A capture left behind would keep sending mouse input to the tab window after the button is
    // up.
    UI_CHECK(::GetCapture() != f.tabs.m_hWnd, "capture released");
}

UI_TEST(TabWndRenameInPlace) {
    TabFixture f(CKivPTabWnd::STYLE_3D);
    f.AddPage("Viejo");
    f.AddPage("Otro");
    f.tabs.EnableTabRename(TRUE);
    // The cases run in order on the same tab and build on each other: the first sets Nuevo, and
    // the other two expect that label to survive. The number of notes is kept apart from the
    // result, since a vetoed rename is still asked about once.
    struct Case {
        const char* text;
        LRESULT veto;
        const char* expect;
        int notes;
    } cases[] = {
        {"Nuevo", 0, "Nuevo", 1},
        {"", 0, "Nuevo", 0},        // an empty name changes nothing and sends nothing
        {"Vetado", 1, "Nuevo", 1},  // the parent says no
    };
    for (const Case& c : cases) {
        f.host.notes.clear();
        f.host.vetoRename = c.veto;
        // The centre is computed anew on each pass, because a new label can change the tab's
        // width.
        const CPoint pt = f.TabCentre(0);
        UiPostAndPump(f.tabs.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        CEdit* pEdit = f.tabs.GetRenameEdit();
        UI_CHECK(pEdit != nullptr, "editing %s", c.text);
        pEdit->SetWindowText(c.text);
        UiKey(pEdit->m_hWnd, VK_RETURN);
        UI_CHECK(f.tabs.GetRenameEdit() == nullptr, "edit gone");
        UI_CHECK(f.Label(0) == c.expect, "label %s", f.Label(0).c_str());
        UI_CHECK(f.host.Count(KIVM_ON_RENAME_TAB) == c.notes, "%s: %d renames", c.text, f.host.Count(KIVM_ON_RENAME_TAB));
    }
    // These notes come from the vetoed case: the parent receives the proposed text even though the
    // label keeps the old one.
    UI_CHECK(f.host.lastRename == "Vetado" && f.host.Last(KIVM_ON_RENAME_TAB)->wParam == 0, "index and text sent");
    // Escape and cancel-mode drop the edit without renaming.
    f.tabs.StartRenameTab(0);
    f.tabs.SendMessage(WM_CANCELMODE);
    UI_CHECK(f.tabs.GetRenameEdit() == nullptr && f.Label(0) == "Nuevo", "cancelled");
    f.tabs.EnableTabRename(FALSE);
    UI_CHECK(!f.tabs.StartRenameTab(0), "renaming off");
}

UI_TEST(TabWndStoredStateRestoresOrderLabelsAndVisibility) {
    CMemFile file;
    {
        TabFixture f(CKivPTabWnd::STYLE_3D);
        for (const char* s : {"A", "B", "C"}) f.AddPage(s);
        f.tabs.MoveTab(0, 2);  // B C A
        // After the move the order is B, C, A, so index 0 is B, the colour and the hiding at index
        // 1 fall on C, and the active tab at index 2 is A.
        f.tabs.SetTabLabel(0, "Be");
        f.tabs.SetTabBkColor(1, RGB(1, 2, 3));
        f.tabs.ShowTab(1, FALSE);
        f.tabs.SetActiveTab(2);
        f.tabs.SetLocation(CKivPBaseTabWnd::LOCATION_TOP);
        CArchive ar(&file, CArchive::store);
        f.tabs.Serialize(ar);
        // The archive buffers what it writes. It has to be closed before the file is rewound, or
        // the end of the state could be missing when it is loaded.
        ar.Close();
    }
    file.SeekToBegin();
    TabFixture g(CKivPTabWnd::STYLE_3D);
    for (const char* s : {"A", "B", "C"}) g.AddPage(s);
    CArchive ar(&file, CArchive::load);
    g.tabs.Serialize(ar);
    UI_CHECK(g.tabs.GetTabsNum() == 3 && g.Label(0) == "A", "loading applies nothing");
    g.tabs.ApplyRestoredTabInfo();
    UI_CHECK(g.Label(0) == "Be" && g.Label(1) == "C" && g.Label(2) == "A", "order %s %s %s", g.Label(0).c_str(),
             g.Label(1).c_str(), g.Label(2).c_str());
    UI_CHECK(!g.tabs.IsTabVisible(1) && g.tabs.GetTabBkColor(1) == RGB(1, 2, 3), "visibility and colour");
    UI_CHECK(g.tabs.GetActiveTab() == 2 && g.tabs.GetLocation() == CKivPBaseTabWnd::LOCATION_TOP, "active and location");
}

UI_TEST(TabWndListViewFlagAndAutoColours) {
    TabFixture f(CKivPTabWnd::STYLE_3D);
    auto list = std::make_unique<CWnd>();
    // The list view is created from its window class through a plain CWnd, so the flag cannot come
    // from the C++ type of the page.
    UI_CHECK(list->CreateEx(0, "SysListView32", "", WS_CHILD, CRect(0, 0, 10, 10), &f.tabs, 500), "list view");
    f.tabs.AddTab(list.get(), "Lista", (UINT)-1, FALSE);
    f.AddPage("Otra");
    UI_CHECK(f.tabs.GetTabInfo(0)->m_bIsListView && !f.tabs.GetTabInfo(1)->m_bIsListView, "list-view flag");
    f.tabs.EnableAutoColor(TRUE);
    // Automatic colours go by the tab's position: the first two tabs show two different defaults
    // without any colour having been set on them.
    UI_CHECK(f.tabs.GetTabColor(0) == RGB(148, 175, 230) && f.tabs.GetTabColor(1) == RGB(255, 219, 117),
             "default colours %06lx", f.tabs.GetTabColor(0));
    f.tabs.SetTabBkColor(1, RGB(9, 9, 9));
    UI_CHECK(f.tabs.GetTabColor(1) == RGB(9, 9, 9), "own colour first");
    f.tabs.EnableAutoColor(FALSE);
    // Switching automatic colours off also drops the colour set on tab 1 by hand, so both tabs
    // read -1, which stands for no colour.
    UI_CHECK(f.tabs.GetTabBkColor(1) == (COLORREF)-1 && f.tabs.GetTabColor(0) == (COLORREF)-1, "reset");
    f.host.DestroyWindow();
}

namespace {

// A docking layer that counts what the tab window asks of it; every page is
// a "docking bar".
class CFakeDockHook : public CKivPTabDockHook {
public:
    // The count is of requests, not of tabs torn off, because DetachTab below refuses them. The -1
    // in lastTab means that none has come yet.
    int detaches = 0, lastMethod = 0, lastTab = -1, activeChanges = 0;
    std::vector<int> restored;
    BOOL IsDockingBar(CWnd*) override { return TRUE; }
    // Wrapping and unwrapping hand back the same window, so the page that a test adds is also the
    // one its tab holds.
    CWnd* CreateWrapper(CWnd* pWnd, LPCTSTR, BOOL) override { return pWnd; }
    CWnd* Unwrap(CWnd* pWnd) override { return pWnd; }
    // The answer FALSE leaves the tab in place, so the test can go on using it after a request. It
    // also means that further mouse moves outside the strip may ask again.
    BOOL DetachTab(CKivPBaseTabWnd*, int iTab, int nDockMethod, BOOL) override {
        detaches++;
        lastMethod = nDockMethod;
        lastTab = iTab;
        return FALSE;
    }
    // The id is recorded and the bar refused, so restoring a state adds no tab for it.
    BOOL AttachRestoredBar(CKivPBaseTabWnd*, int nBarID) override {
        restored.push_back(nBarID);
        return FALSE;
    }
    void OnActiveTabChanged(CKivPBaseTabWnd*) override { activeChanges++; }
};

// The hook is set on the class and so reaches every tab window, which is why it has to be taken
// out on any way out of a test. The destructor sets null and does not bring back an earlier hook,
// so these scopes must not be nested.
struct HookScope {
    explicit HookScope(CKivPTabDockHook* p) { CKivPBaseTabWnd::SetDockHook(p); }
    ~HookScope() { CKivPBaseTabWnd::SetDockHook(nullptr); }
};

}  // namespace

// Pages added as detachable tabs.
void AddDetachablePages(TabFixture& f, std::initializer_list<const char*> labels) {
    for (const char* s : labels) {
        // The control ids count up from 300 by the pages already in the fixture: Uno gets 300 and
        // Dos 301. The stored state in the docking test names 300 and depends on this numbering.
        auto page = std::make_unique<CWnd>();
        page->Create(AfxRegisterWndClass(0), s, WS_CHILD | WS_VISIBLE, CRect(0, 0, 5, 5), &f.tabs,
                     300 + static_cast<UINT>(f.pages.size()));
        f.tabs.AddTab(page.get(), s, (UINT)-1, TRUE);
        // The fixture takes ownership, which keeps the page alive beyond this loop. The move
        // empties the local pointer, so it has to come after AddTab.
        f.pages.push_back(std::move(page));
    }
}

UI_TEST(TabWndDockingHookTearsOffAndFollowsTheActiveTab) {
    // Without the docking layer nothing is detachable.
    {
        TabFixture plain(CKivPTabWnd::STYLE_3D);
        AddDetachablePages(plain, {"Uno"});
        UI_CHECK(!plain.tabs.IsTabDetachable(0) && !plain.tabs.DetachTab(2, 0), "plain windows stay");
    }
    CFakeDockHook hook;
    // Declared before the fixture, so the fixture is destructed first and its tab window goes
    // while the hook is still in place.
    HookScope scope(&hook);
    TabFixture f(CKivPTabWnd::STYLE_3D, 400, 150, CKivPBaseTabWnd::LOCATION_TOP);
    AddDetachablePages(f, {"Uno", "Dos"});
    UI_CHECK(f.tabs.IsTabDetachable(0) && f.tabs.IsTabDetachable(1), "docking bars keep the flag");
    // Two pages were added but one activation is told: the first page becomes active by itself,
    // and the second is added behind it.
    UI_CHECK(hook.activeChanges == 1, "first activation told: %d", hook.activeChanges);
    f.ClickTab(1);
    UI_CHECK(hook.activeChanges == 2, "second activation told");
    f.tabs.SetTabLabel(1, "Dos bis");
    UI_CHECK(hook.activeChanges == 3, "the active label's change told");
    f.tabs.SetTabLabel(0, "Uno bis");
    UI_CHECK(hook.activeChanges == 3, "an inactive label's is not");
    UI_CHECK((f.tabs.GetStyle() & WS_VISIBLE) != 0, "drawing is back on after the changes");

    // A double click on a tab (renaming off) tears the active tab off.
    const CPoint pt = f.TabCentre(1);
    UiPostAndPump(f.tabs.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    // The method number tells the ways of tearing off apart: 2 comes from a double click, and 1 is
    // expected from the drag below.
    UI_CHECK(hook.detaches == 1 && hook.lastMethod == 2 && hook.lastTab == 1, "double click: %d, method %d",
             hook.detaches, hook.lastMethod);
    // Dragging out of the strip tears it off too, once past the drag
    // rectangle (the cursor is where the tab window reads it).
    UiPostAndPump(f.tabs.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    // The x stays and the y goes to 100. With the strip at the top of a window 150 high, that is
    // down in the page area, outside the strip.
    CPoint out(pt.x, 100);
    CPoint screen = out;
    f.tabs.ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    UiPostAndPump(f.tabs.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(out.x, out.y));
    // (Moving the cursor may add a real move: each move out asks again while
    // the bar will not float.)
    UI_CHECK(hook.detaches >= 2 && hook.lastMethod == 1, "drag out: %d, method %d", hook.detaches, hook.lastMethod);
    UiPostAndPump(f.tabs.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(out.x, out.y));

    // A stored state naming a bar that is not here asks the docking layer.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // Id 300 belongs to the page Uno, which is present, while 999 belongs to none of the
        // pages. So the docking layer must be asked for 999 alone, and once.
        KivPTabState state;
        state.tabs.push_back({"Uno", TRUE, 300, TRUE, (COLORREF)-1, (COLORREF)-1});
        state.tabs.push_back({"Fuera", TRUE, 999, TRUE, (COLORREF)-1, (COLORREF)-1});
        KivPStoreTabState(ar, state);
        ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    f.tabs.Serialize(ar);
    f.tabs.ApplyRestoredTabInfo();
    UI_CHECK(hook.restored == std::vector<int>{999}, "%d bars asked for", static_cast<int>(hook.restored.size()));
    f.host.DestroyWindow();
}

UI_TEST(TabWndIconsWidenTabsAndRaiseTheStrip) {
    TabFixture f(CKivPTabWnd::STYLE_3D, 400, 150, CKivPBaseTabWnd::LOCATION_TOP);
    f.AddPage("Uno");
    f.AddPage("Dos");
    const int heightBefore = f.tabs.GetTabsHeight();
    CRect before;
    f.tabs.GetTabRect(0, before);
    UI_CHECK(!f.tabs.HasImages(), "no images yet");
    HICON hIcon = ::LoadIcon(nullptr, IDI_INFORMATION);
    UI_CHECK(f.tabs.SetTabHicon(0, hIcon), "icon set");
    f.tabs.RecalcLayout();
    const CSize image = f.tabs.GetImageSize();
    UI_CHECK(image.cx >= KivGlobalData().smallIconWidth && image.cy >= KivGlobalData().smallIconHeight,
             "image size %ldx%ld", image.cx, image.cy);
    // The strip grows only when the icon needs it. An icon 16 high asks for 24, so a strip of 20
    // becomes 24, while one of 27 would stay as it is.
    UI_CHECK(f.tabs.GetTabsHeight() == std::max(heightBefore, static_cast<int>(image.cy) + 8), "strip %d high",
             f.tabs.GetTabsHeight());
    CRect after;
    f.tabs.GetTabRect(0, after);
    UI_CHECK(after.Width() == before.Width() + image.cx, "wider by the image: %ld -> %ld", before.Width(),
             after.Width());
    // An icon given by handle is not an index into the image list, so GetTabIcon stays at -1
    // although the tab has an image.
    UI_CHECK(f.tabs.GetTabIcon(0) == (UINT)-1 && f.tabs.GetTabHicon(0) != nullptr && f.tabs.HasImages(), "icon kept");
    // Icon only: the label is not measured nor read back.
    f.tabs.SetTabIconOnly(0, TRUE);
    f.tabs.GetTabRect(0, after);
    // What remains is 12 pixels of margins plus the image, so an icon 16 wide makes a tab of 28.
    // The label reads back empty while the tab is icon only.
    UI_CHECK(after.Width() == 2 * 4 + 4 + image.cx && f.Label(0).empty(), "icon only: %ld wide", after.Width());
    f.tabs.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    UiPump();
    UiCapture(f.tabs.m_hWnd).SavePng("tabwnd_icon");
    // A bitmap that is not there keeps the old list; flat windows take none.
    UI_CHECK(!f.tabs.SetImageList(54321, 16), "missing bitmap");
    TabFixture flat(CKivPTabWnd::STYLE_FLAT);
    HIMAGELIST hList = ::ImageList_Create(16, 16, ILC_COLOR32, 1, 0);
    // The list is refused, so it still belongs to the test, which destroys it.
    UI_CHECK(!flat.tabs.SetImageList(hList), "flat refuses");
    ::ImageList_Destroy(hList);
    f.host.DestroyWindow();
}

namespace {

// Counts the WM_PAINT messages of one window (subclassed while alive).
class PaintCounter {
public:
    explicit PaintCounter(HWND hWnd) : m_hWnd(hWnd) {
        // Proc is a static function without an object of its own and finds the counter through
        // this pointer, so one counter at most may be alive at a time.
        s_pThis = this;
        m_pfnOld = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PaintCounter::Proc)));
    }
    ~PaintCounter() {
        // The old procedure goes back before the pointer is cleared, because Proc still needs the
        // pointer while it is installed. A window that is already gone is left alone.
        if (::IsWindow(m_hWnd)) ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnOld));
        s_pThis = nullptr;
    }
    // Invalidates the window and lets it paint: TRUE when it did.
    bool Repaints() {
        const int nBefore = m_nPaints;
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
        ::UpdateWindow(m_hWnd);
        // UpdateWindow sends WM_PAINT at once when there is something to paint. Pumping also lets
        // in paints that arrive through the queue, so a FALSE answer does not merely mean that one
        // was late.
        UiPump();
        return m_nPaints > nBefore;
    }

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_PAINT && s_pThis != nullptr) s_pThis->m_nPaints++;
        // The message is passed on after counting, so the tab window really paints and validates
        // itself. Swallowing it would leave the window invalid.
        return ::CallWindowProcA(s_pThis->m_pfnOld, hWnd, message, wParam, lParam);
    }
    static inline PaintCounter* s_pThis = nullptr;
    HWND m_hWnd;
    WNDPROC m_pfnOld = nullptr;
    int m_nPaints = 0;
};

}  // namespace

UI_TEST(TabWndDrawsAgainAfterEveryWayOutOfSetActiveTab) {
    // Redrawing is off only while the pages swap: after a vetoed change, a
    // re-activation of the active tab, an index out of range, a tab whose
    // page is gone and a real change the tab window is drawable again (its
    // WS_VISIBLE style bit, which WM_SETREDRAW clears, is back) and paints.
    TabFixture f(CKivPTabWnd::STYLE_3D_SCROLLED);
    for (const char* s : {"Uno", "Dos", "Tres", "Cuatro"}) f.AddPage(s);
    f.tabs.SetActiveTab(0);
    // Declared after the fixture, so it is destructed first and puts the window procedure back
    // before the tab window goes.
    PaintCounter paints(f.tabs.m_hWnd);
    UI_CHECK(paints.Repaints(), "no paint before any change");
    // The probe sees redrawing switched off.
    f.tabs.SetRedraw(FALSE);
    UI_CHECK(!paints.Repaints() && (f.tabs.GetStyle() & WS_VISIBLE) == 0, "a paint with redrawing off");
    f.tabs.SetRedraw(TRUE);
    // The cases run in order on one tab window. Tab 0 has to stay active through the first five,
    // and the real change comes last because it moves the active tab to 1.
    struct Case {
        const char* what;
        int iTab;
        LRESULT veto;
        BOOL bResult;
        int iActiveAfter;
    } cases[] = {
        {"vetoed", 2, 1, TRUE, 0},        {"already active", 0, 0, TRUE, 0}, {"index -1", -1, 0, FALSE, 0},
        {"index past the end", 9, 0, FALSE, 0}, {"page gone", 3, 0, FALSE, 0},    {"a change", 1, 0, TRUE, 1},
    };
    for (const Case& c : cases) {
        // The page's window is destroyed just before its own case, while its tab stays in the
        // strip. Index 3 is therefore in range, and the refusal comes from the missing page.
        if (std::string(c.what) == "page gone") f.pages[3]->DestroyWindow();
        f.host.vetoChanging = c.veto;
        const BOOL bResult = f.tabs.SetActiveTab(c.iTab);
        // The veto covers this one call and is lifted before the checks, so a refusal cannot leak
        // into the next case.
        f.host.vetoChanging = 0;
        UI_CHECK(bResult == c.bResult, "%s: answered %d", c.what, bResult);
        UI_CHECK(f.tabs.GetActiveTab() == c.iActiveAfter, "%s: tab %d active", c.what, f.tabs.GetActiveTab());
        // The style bit is the tab window's own, while IsWindowVisible also depends on its
        // parents, so both are needed to know that it can be drawn.
        UI_CHECK((f.tabs.GetStyle() & WS_VISIBLE) != 0 && f.tabs.IsWindowVisible(), "%s: redrawing left off", c.what);
        UI_CHECK(paints.Repaints(), "%s: no paint after invalidating", c.what);
    }
}
