// The property sheet's navigation: the same three pages reached through the
// tab strip, an outlook bar, a tree and the library's tab window; a page
// that refuses to be left keeps the sheet (and its navigation) on it.
#include "controls_host.h"

#include "KivPDialogTemplate.h"
#include "KivPPropertyPage.h"
#include "KivPPropertySheet.h"
#include "KivPUserTool.h"
#include "KivPUserToolsManager.h"

#include <memory>
#include <vector>

namespace {

// A page whose dialog template is built in memory, so the tests need no resources. A test sets
// m_bMayLeave to FALSE to pin the sheet to this page and reads m_nKillAsked to see that the page
// was asked.
class UiNavPage : public CKivPPropertyPage {
public:
    // The base class is constructed before m_template, so the template can be handed over only in
    // the body, once both controls are in it. The title goes into the template and to
    // ConstructIndirect, and the tests find it again on the buttons, items and tabs.
    UiNavPage(const char* title, const char* text)
        : m_template(title, 180, 90, DS_SETFONT | WS_CHILD | WS_CAPTION) {
        m_template.Add("Static", text, 1001, SS_LEFT | WS_VISIBLE, 7, 7, 160, 10);
        m_template.Add("Edit", "", 1002, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 22, 100, 14);
        ConstructIndirect(m_template.Get(), title);
    }
    // The count goes up before the answer, so refusals are counted too. While m_bMayLeave is FALSE
    // the base class is not called at all.
    BOOL OnKillActive() override {
        ++m_nKillAsked;
        return m_bMayLeave && CKivPPropertyPage::OnKillActive();
    }
    BOOL m_bMayLeave = TRUE;
    int m_nKillAsked = 0;

private:
    CKivPDialogTemplate m_template;
};

// Three 16 x 16 icons: red, green, blue.
HIMAGELIST MakeIcons() {
    // ILC_MASK gives the list the mask that ImageList_AddMasked fills. The list has room for three
    // images, one per page.
    HIMAGELIST hList = ::ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 3, 0);
    // None of these is RGB(255, 0, 255), the transparent colour passed to ImageList_AddMasked, so
    // the squares stay solid.
    const COLORREF colours[] = {RGB(220, 40, 40), RGB(40, 170, 40), RGB(40, 80, 220)};
    // The bitmaps are made compatible with the screen because a new memory DC has a monochrome
    // bitmap selected, and a bitmap compatible with that would be monochrome too.
    HDC hScreen = ::GetDC(nullptr);
    for (COLORREF clr : colours) {
        HBITMAP hBmp = ::CreateCompatibleBitmap(hScreen, 16, 16);
        HDC hMem = ::CreateCompatibleDC(hScreen);
        // The old bitmap is kept so that hBmp can be selected out again: a bitmap still selected
        // in a DC can be neither added to the image list reliably nor deleted.
        HGDIOBJ hOld = ::SelectObject(hMem, hBmp);
        RECT rc{0, 0, 16, 16};
        HBRUSH hBrush = ::CreateSolidBrush(clr);
        ::FillRect(hMem, &rc, hBrush);
        ::DeleteObject(hBrush);
        ::SelectObject(hMem, hOld);
        ::DeleteDC(hMem);
        ::ImageList_AddMasked(hList, hBmp, RGB(255, 0, 255));
        ::DeleteObject(hBmp);
    }
    ::ReleaseDC(nullptr, hScreen);
    // The caller owns the list and has to destroy it, as UiNavSheet does right after SetIconsList.
    return hList;
}

// A sheet with its three pages, shown in one look for the length of a test. The sheet is given
// pointers to the pages, so they are declared before it: members are destroyed in reverse order,
// and the pages outlive the sheet.
struct UiNavSheet {
    UiNavPage ions{"Iones", "Ions of the implant"}, target{"Blanco", "Target layers"},
        output{"Salida", "Output files"};
    CKivPPropertySheet sheet{"Simulación"};
    CRect rectStandard;

    explicit UiNavSheet(CKivPPropertySheet::PropSheetLook look) {
        // The fixed colours are set before the library's global data is refreshed, because the
        // outlook test compares captured pixels with barShadowColor from that data.
        UiSetFixedSysColors();
        KivGlobalData().RefreshSystemColours();
        CKivPOutlookBarPane::ClearSharedImages();  // the buttons' images are these icons
        HIMAGELIST hIcons = MakeIcons();
        sheet.SetIconsList(hIcons);
        ::ImageList_Destroy(hIcons);
        // 120 is the room in pixels for the navigation: the outlook test expects the sheet to be
        // that much wider than with plain tabs, and its pages to start at 120 or further right.
        sheet.SetLook(look, 120);
        // The order of these calls gives the indices the tests use: ions 0, target 1, output 2.
        sheet.AddPage(&ions);
        sheet.AddPage(&target);
        sheet.AddPage(&output);
        if (!sheet.Create(nullptr, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE))
            UiFail("sheet not created");
        // The sheet's activation comes back from the display late under Wine.
        UiPumpUntil([this] { return ::GetForegroundWindow() == sheet.m_hWnd; }, 3000);
    }
    // The body runs before the members are destroyed, so the window goes while the sheet and page
    // objects still exist. The pump then handles what is left in the queue before the next sheet
    // or test.
    ~UiNavSheet() {
        if (sheet.m_hWnd) sheet.DestroyWindow();
        UiPump();
    }
    // Where a page window stands in the sheet's client area.
    CRect PageRect(CWnd& page) {
        // Screen coordinates are turned into the sheet's client coordinates, so pages can be
        // compared with each other and with the navigation window. This works for a hidden page as
        // well, which still has a window rectangle.
        CRect rect;
        page.GetWindowRect(rect);
        sheet.ScreenToClient(rect);
        return rect;
    }
    CRect WindowRect() {
        CRect rect;
        sheet.GetWindowRect(rect);
        return rect;
    }
};

// Measures the sheet with the plain tab strip as the base for comparing widths. The result is
// taken before the local sheet is destroyed, and that sheet is gone when the caller continues.
CRect StandardSheetRect() {
    UiNavSheet standard(CKivPPropertySheet::PropSheetLook_Tabs);
    return standard.WindowRect();
}

}  // namespace

UI_TEST(PropSheetOutlookLookNavigatesByButtons) {
    // Measured before the outlook sheet exists, so the two sheets do not compete for the
    // foreground that the constructor waits for.
    const CRect rectStandard = StandardSheetRect();
    UiNavSheet s(CKivPPropertySheet::PropSheetLook_OutlookBar);
    CKivPPropertySheet& sheet = s.sheet;
    UI_CHECK(s.WindowRect().Width() == rectStandard.Width() + 120, "wider by the bar: %d vs %d",
             s.WindowRect().Width(), rectStandard.Width());
    CKivPOutlookBarPane& pane = sheet.GetOutlookPane();
    UI_CHECK(pane.GetCount() == 3, "one button per page, %d", pane.GetCount());
    UI_CHECK(pane.GetButton(1)->m_strText == "Blanco", "titles from the tabs");
    UI_CHECK(!sheet.GetTabControl()->IsWindowVisible(), "no tab strip");
    // The pages stand right of the bar, the bar at the left.
    CRect rectBar;
    sheet.GetOutlookBar().GetWindowRect(rectBar);
    sheet.ScreenToClient(rectBar);
    // The bar covers 1 to 119 of the 120 pixels reserved for it, which leaves one pixel free on
    // either side.
    UI_CHECK(rectBar.left == 1 && rectBar.Width() == 118, "bar %d..%d", rectBar.left, rectBar.right);
    UI_CHECK(s.PageRect(s.ions).left >= 120, "page at %d", s.PageRect(s.ions).left);
    UI_CHECK(pane.GetButton(0)->m_nStyle & TBBS_CHECKED_BIT, "the active page's button checked");
    CtlShotAll(sheet.GetOutlookBar(), "propsheet_outlook_bar_only");
    UiCapture shot = CtlShotAll(sheet, "propsheet_outlook");
    (void)shot;

    // A real click on the third button.
    const CRect rb = pane.GetButton(2)->Rect();
    // The point is centred across the button but only 12 pixels down. The 16-pixel image starts 5
    // below the top, so the click lands on the image (rows 5 to 20).
    const LPARAM at = MAKELPARAM(rb.CenterPoint().x, rb.top + 12);
    // The mouse messages are posted and pumped, not just sent, so the sheet's own posted message
    // that moves the check is handled before the checks below.
    UiPostAndPump(pane.m_hWnd, WM_MOUSEMOVE, 0, at);
    UiPostAndPump(pane.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    UiPostAndPump(pane.m_hWnd, WM_LBUTTONUP, 0, at);
    UI_CHECK(sheet.GetActiveIndex() == 2, "third page by its button, %d", sheet.GetActiveIndex());
    UI_CHECK(sheet.GetHighlightedButton() == 2, "highlighted %d", sheet.GetHighlightedButton());
    UI_CHECK((pane.GetButton(2)->m_nStyle & TBBS_CHECKED_BIT) && !(pane.GetButton(0)->m_nStyle & TBBS_CHECKED_BIT),
             "the check follows after the posted message");
    UI_CHECK(s.output.IsWindowVisible() && s.PageRect(s.output) == s.PageRect(s.ions), "the page in the same place");
    CtlShotAll(sheet, "propsheet_outlook_third");
    // The checked button's image is framed sunken; the others are not
    // framed, their images on the pane's own background.
    UiCapture panePixels = CtlShotAll(pane, "propsheet_outlook_pane");
    auto frameCorner = [&](int i) {
        // Finds a point on the top edge of the frame, which lies 2 pixels outside the centred
        // 16-pixel image. For a button 100 wide the image starts at (100 - 16) / 2 = 42, the frame
        // at 40, and the point is 3 further in, at 43; down, it is 5 - 2 = 3.
        const CRect r = pane.GetButton(i)->Rect();
        return panePixels.Pixel(r.left + (r.Width() - 16) / 2 - 2 + 3, r.top + 5 - 2);
    };
    // One pixel inside the corner of an unchecked button, well away from its image, shows the bare
    // background of the pane.
    const COLORREF crPane = panePixels.Pixel(pane.GetButton(0)->Rect().left + 1, pane.GetButton(0)->Rect().top + 1);
    UI_CHECK(frameCorner(2) == KivGlobalData().barShadowColor, "checked frame %06lx", frameCorner(2));
    UI_CHECK(frameCorner(0) == crPane, "unchecked %06lx, the pane %06lx", frameCorner(0), crPane);

    // A page that refuses to be left keeps the sheet and the button.
    s.output.m_bMayLeave = FALSE;
    UI_CHECK(!sheet.ActivateFromNavigation(0), "refused");
    UI_CHECK(sheet.GetActiveIndex() == 2 && sheet.GetHighlightedButton() == 2, "still on the third page");
    UI_CHECK(s.output.m_nKillAsked > 0, "the page was asked");
    // The page has to allow leaving again, or the SetActivePage call below would be refused as
    // well.
    s.output.m_bMayLeave = TRUE;
    // Activation from code highlights the button too.
    sheet.SetActivePage(1);
    // The button's check follows through a posted message, so the queue is emptied before it is
    // read.
    UiPump();
    UI_CHECK(sheet.GetHighlightedButton() == 1 && (pane.GetButton(1)->m_nStyle & TBBS_CHECKED_BIT), "from code");
}

UI_TEST(PropSheetTreeLookNavigatesByItems) {
    UiNavSheet s(CKivPPropertySheet::PropSheetLook_Tree);
    CKivPPropertySheet& sheet = s.sheet;
    CTreeCtrl& tree = sheet.GetTree();
    UI_CHECK(tree.GetSafeHwnd() != nullptr && tree.GetCount() == 3, "three items");
    // The pages are top-level items in the order they were added, so the sibling chain from the
    // root gives pages 0, 1 and 2.
    HTREEITEM h0 = tree.GetRootItem();
    HTREEITEM h1 = tree.GetNextSiblingItem(h0);
    HTREEITEM h2 = tree.GetNextSiblingItem(h1);
    UI_CHECK(tree.GetItemText(h2) == "Salida", "titles");
    UI_CHECK(s.ions.m_hTreeNode == h0 && s.output.m_hTreeNode == h2, "pages know their items");
    UI_CHECK(tree.GetSelectedItem() == h0, "the active page's item selected");
    CtlShotAll(sheet, "propsheet_tree");

    // A real click on the third item's text.
    CRect rectItem;
    // TRUE asks for the rectangle of the text alone, so its centre hits the label and not the
    // empty part of the row.
    tree.GetItemRect(h2, rectItem, TRUE);
    UiClick(tree.m_hWnd, rectItem.CenterPoint().x, rectItem.CenterPoint().y);
    UI_CHECK(sheet.GetActiveIndex() == 2, "third page by its item, %d", sheet.GetActiveIndex());
    UI_CHECK(tree.GetSelectedItem() == h2, "its item selected");
    CtlShotAll(sheet, "propsheet_tree_third");

    // Refused: the selection goes back to the page that stays.
    s.output.m_bMayLeave = FALSE;
    // Setting the caret item by message raises the tree's selection notifications as a user's
    // choice does, so the sheet gets to ask the page. Only the state after the pump is checked.
    tree.SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(h1));
    UiPump();
    UI_CHECK(sheet.GetActiveIndex() == 2, "still the third page, %d", sheet.GetActiveIndex());
    UI_CHECK(tree.GetSelectedItem() == h2, "its item selected again");
    s.output.m_bMayLeave = TRUE;
    sheet.SetActivePage(0);
    UI_CHECK(tree.GetSelectedItem() == h0, "the tree follows code");
}

UI_TEST(PropSheetTabLooksNavigateByTabs) {
    {
        // The inner block destroys this sheet before the one with the other look is created.
        UiNavSheet s(CKivPPropertySheet::PropSheetLook_Tabs);
        UI_CHECK(s.sheet.GetNavigationWnd() == nullptr, "nothing of the navigation");
        UI_CHECK(s.sheet.GetTabControl()->IsWindowVisible(), "the standard strip");
        CtlShotAll(s.sheet, "propsheet_tabs");
        s.sheet.SetActivePage(2);
        UI_CHECK(s.sheet.GetActiveIndex() == 2, "by the strip");
    }
    UiNavSheet s(CKivPPropertySheet::PropSheetLook_OneNoteTabs);
    CKivPPropertySheet& sheet = s.sheet;
    CKivPTabWnd& tabs = sheet.GetTab();
    UI_CHECK(tabs.GetSafeHwnd() != nullptr && tabs.GetTabsNum() == 3, "three tabs");
    UI_CHECK(!sheet.GetTabControl()->IsWindowVisible(), "the strip hidden");
    UI_CHECK(tabs.GetActiveTab() == 0, "first tab");
    CtlShotAll(sheet, "propsheet_onenote");

    // A real click on the third tab.
    CRect rectTab;
    tabs.GetTabRect(2, rectTab);
    UiClick(tabs.m_hWnd, rectTab.CenterPoint().x, rectTab.CenterPoint().y);
    UI_CHECK(sheet.GetActiveIndex() == 2 && tabs.GetActiveTab() == 2, "third by its tab: %d %d",
             sheet.GetActiveIndex(), tabs.GetActiveTab());
    // The content area comes in the tab window's client coordinates and PageRect answers in the
    // sheet's, so it is mapped before they are compared.
    CRect area = tabs.GetWndArea();
    tabs.MapWindowPoints(&sheet, area);
    UI_CHECK(s.PageRect(s.output) == area, "the page in the tab window's content area");
    UI_CHECK(s.output.IsWindowVisible(), "shown");
    CtlShotAll(sheet, "propsheet_onenote_third");

    s.output.m_bMayLeave = FALSE;
    // The refusal comes back through the tab window's own return value, and its active tab must
    // stay in step with the sheet.
    UI_CHECK(!tabs.SetActiveTab(0), "refused");
    UI_CHECK(sheet.GetActiveIndex() == 2 && tabs.GetActiveTab() == 2, "the tab does not change");
    s.output.m_bMayLeave = TRUE;
    sheet.SetActivePage(1);
    UI_CHECK(tabs.GetActiveTab() == 1, "the tab follows code");
}

namespace {

// A popup standing for an open popup menu: it hears WM_CLOSE.
class UiFakeMenu : public CWnd {
public:
    int m_nClosed = 0;
    int m_nEscapes = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_KEYDOWN && wParam == VK_ESCAPE) ++m_nEscapes;
        if (message == WM_CLOSE) {
            ++m_nClosed;
            // Default handling of WM_CLOSE would destroy the window. Swallowing it keeps the
            // window alive, so closings can be counted and the test destroys it itself.
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A tool that counts its runs instead of starting a program.
class UiCountingTool : public CKivPUserTool {
    // The tools manager is given only the runtime class and creates the tool itself, which needs
    // dynamic creation. The run count is static so the test can read it without the object.
    DECLARE_DYNCREATE(UiCountingTool)
public:
    BOOL Invoke() override {
        ++s_nRuns;
        return TRUE;
    }
    static int s_nRuns;
};
IMPLEMENT_DYNCREATE(UiCountingTool, CKivPUserTool)
int UiCountingTool::s_nRuns = 0;

// A page that counts the commands that reach its own handling.
class UiCommandPage : public UiNavPage {
public:
    UiCommandPage() : UiNavPage("Cmd", "Commands") {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // The base class goes first. A command counts as passed on only if the base leaves it
        // unhandled and lParam is 0, as it is for menus and accelerators; control notices carry
        // their window there.
        const BOOL bHandled = CKivPPropertyPage::OnCommand(wParam, lParam);
        if (!bHandled && lParam == 0) ++m_nPassedOn;  // not the edit control's notices
        return bHandled;
    }
    int m_nPassedOn = 0;
};

}  // namespace

UI_TEST(PropSheetAcceleratorsCloseTheMenuOrRunAUserTool) {
    UiCommandPage page;
    CKivPPropertySheet sheet("Accelerators");
    sheet.AddPage(&page);
    UI_CHECK(sheet.Create(nullptr, WS_POPUP | WS_CAPTION | WS_VISIBLE), "sheet");
    UiPumpUntil([&] { return ::GetForegroundWindow() == sheet.m_hWnd; }, 3000);
    // The manager hands out ids from 32900 to 32905, and the first tool gets 32900. That leaves
    // 32901 without a tool for the check below.
    CKivPUserToolsManager tools(32900, 32905, RUNTIME_CLASS(UiCountingTool));
    CKivPUserTool* pTool = tools.CreateNewTool();
    UI_CHECK(pTool != nullptr && pTool->GetCommandId() == 32900, "a tool on 32900");
    UiCountingTool::s_nRuns = 0;
    // A tool's accelerator runs the tool and goes no further.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(32900, 1), 0);
    UI_CHECK(UiCountingTool::s_nRuns == 1 && page.m_nPassedOn == 0, "tool ran %d, passed on %d",
             UiCountingTool::s_nRuns, page.m_nPassedOn);
    // Another accelerator, and the same id from a menu or button (code 0),
    // are the page's.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(32901, 1), 0);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(32900, 0), 0);
    // The two passed on are the accelerator 32901 and the menu command 32900; the run count still
    // stands at 1 from the first accelerator.
    UI_CHECK(UiCountingTool::s_nRuns == 1 && page.m_nPassedOn == 2, "tool ran %d, passed on %d",
             UiCountingTool::s_nRuns, page.m_nPassedOn);
    // With a menu open, an accelerator closes the menu instead.
    UiFakeMenu menu;
    UI_CHECK(menu.CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0), "", WS_POPUP, 600, 600, 80, 60, nullptr,
                           nullptr),
             "menu");
    page.SetActiveMenu(&menu);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(32900, 1), 0);
    UI_CHECK(UiCountingTool::s_nRuns == 1 && page.m_nPassedOn == 2, "the menu took it: ran %d, passed on %d",
             UiCountingTool::s_nRuns, page.m_nPassedOn);
    UI_CHECK(menu.m_nEscapes == 1, "Escape for the menu, %d", menu.m_nEscapes);
    // The page must let go of the menu before its window is destroyed and the local object ends.
    page.SetActiveMenu(nullptr);
    menu.DestroyWindow();
    sheet.DestroyWindow();
    UiPump();
}

UI_TEST(PropSheetButtonsAtTheBottomRightAndMenusCloseOnClicksOutside) {
    UiNavSheet s(CKivPPropertySheet::PropSheetLook_Tree);
    CKivPPropertySheet& sheet = s.sheet;
    CRect rectClient;
    sheet.GetClientRect(rectClient);
    CWnd* pLast = sheet.GetDlgItem(0x3021);  // Apply, the last one shown
    UI_CHECK(pLast != nullptr, "Apply");
    CRect rectLast;
    pLast->GetWindowRect(rectLast);
    sheet.ScreenToClient(rectLast);
    // The button keeps 5 pixels from both edges: in a client area of 400 by 300 its right bottom
    // corner would be at 395, 295.
    UI_CHECK(rectLast.right == rectClient.right - 5 && rectLast.bottom == rectClient.bottom - 5, "Apply at %d,%d of %d,%d",
             rectLast.right, rectLast.bottom, rectClient.right, rectClient.bottom);

    // A menu opened from the page: a click outside it closes it and the
    // focus returns to the page; a click inside leaves it open.
    UiFakeMenu menu;
    UI_CHECK(menu.CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0), "", WS_POPUP, 600, 600, 80, 60, nullptr,
                           nullptr),
             "menu");
    // Shown without activation, so the sheet stays active while its menu is open.
    menu.ShowWindow(SW_SHOWNOACTIVATE);
    s.ions.SetActiveMenu(&menu);
    // The members after lParam are zero, so the click's position is given only by lParam, in the
    // page's client coordinates.
    MSG inside{s.ions.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, 0};
    // The menu covers 600 to 680 across and 600 to 660 down on the screen, so this point is 10
    // pixels inside it.
    CPoint pt(610, 610);
    ::ScreenToClient(s.ions.m_hWnd, &pt);
    inside.lParam = MAKELPARAM(pt.x, pt.y);
    s.ions.PreTranslateMessage(&inside);
    UI_CHECK(menu.m_nClosed == 0, "a click in the menu keeps it");
    MSG outside{s.ions.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)};
    // TRUE means the message was consumed: the click that closes the menu does not also act on the
    // page.
    UI_CHECK(s.ions.PreTranslateMessage(&outside), "the click was the menu's");
    UI_CHECK(menu.m_nClosed == 1, "closed by a click outside, %d", menu.m_nClosed);
    // The focus may rest on the page itself or on its edit control, and either counts as back in
    // the page.
    HWND hFocus = ::GetFocus();
    UI_CHECK(hFocus == s.ions.m_hWnd || ::IsChild(s.ions.m_hWnd, hFocus), "the focus back in the page");
    s.ions.SetActiveMenu(nullptr);
    menu.DestroyWindow();
}
