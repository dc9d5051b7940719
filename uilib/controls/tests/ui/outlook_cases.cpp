// The outlook window's stacked page buttons, the outlook bar with pages of
// large buttons and their scrolling, and the bar's stored record of custom
// pages, driven through the API and with real clicks.
#include "controls_host.h"

#include "KivPOutlookBar.h"
#include "KivPOutlookBarPane.h"
#include "KivPMiniFrameWnd.h"
#include "KivPOutlookBarDockingPane.h"
#include "KivPOutlookCustomizeButton.h"
#include "KivPOutlookRecord.h"
#include "KivPOutlookWnd.h"
#include "KivPRegistry.h"
#include "KivPStateVersion.h"

#include <memory>
#include <vector>

namespace {

// A square icon of one colour with a dark frame, as page buttons show.
HICON MakeIcon(COLORREF clr, int size = 32) {
    HDC hScreen = ::GetDC(nullptr);
    HBITMAP hColor = ::CreateCompatibleBitmap(hScreen, size, size);
    HBITMAP hMask = ::CreateBitmap(size, size, 1, 1, nullptr);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    HGDIOBJ hOld = ::SelectObject(hMem, hColor);
    RECT rc{0, 0, size, size};
    HBRUSH hFrame = ::CreateSolidBrush(RGB(40, 40, 40));
    ::FillRect(hMem, &rc, hFrame);
    ::DeleteObject(hFrame);
    ::InflateRect(&rc, -3, -3);
    HBRUSH hFill = ::CreateSolidBrush(clr);
    ::FillRect(hMem, &rc, hFill);
    ::DeleteObject(hFill);
    ::SelectObject(hMem, hMask);
    RECT all{0, 0, size, size};
    ::FillRect(hMem, &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));  // all opaque
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    ::ReleaseDC(nullptr, hScreen);
    ICONINFO info{TRUE, 0, 0, hMask, hColor};
    HICON hIcon = ::CreateIconIndirect(&info);
    ::DeleteObject(hColor);
    ::DeleteObject(hMask);
    return hIcon;
}

// A plain child window standing for a page.
std::unique_ptr<CWnd> MakePage(CWnd* pParent, UINT nID, COLORREF clr) {
    auto pWnd = std::make_unique<CWnd>();
    HBRUSH hBrush = ::CreateSolidBrush(clr);  // lives as long as the class
    pWnd->Create(AfxRegisterWndClass(0, nullptr, hBrush), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), pParent,
                 nID);
    return pWnd;
}

void EnsureRegistryKey() {
    CWinApp* pApp = AfxGetApp();
    if (pApp->m_pszRegistryKey == nullptr) pApp->SetRegistryKey("ZorUiTest");
}

}  // namespace

UI_TEST(OutlookWndStacksPageButtonsAroundTheActivePage) {
    CCtlHost host;
    host.Open(240, 320);
    CKivPOutlookWnd wnd;
    UI_CHECK(wnd.Create(CRect(0, 0, 200, 300), &host, 101), "created");
    std::vector<std::unique_ptr<CWnd>> pages;
    const char* names[] = {"Mail", "Calendar", "Contacts"};
    const COLORREF colours[] = {RGB(200, 230, 255), RGB(255, 240, 200), RGB(220, 255, 220)};
    for (int i = 0; i < 3; i++) {
        pages.push_back(MakePage(&wnd, 200 + i, colours[i]));
        wnd.AddTab(pages.back().get(), names[i], (UINT)-1, FALSE);
    }
    const int h = wnd.GetTabsHeight();
    UI_CHECK(h > 0, "page button height");
    CRect r0, r1, r2;
    wnd.GetTabRect(0, r0);
    wnd.GetTabRect(1, r1);
    wnd.GetTabRect(2, r2);
    UI_CHECK(wnd.GetActiveTab() == 0, "the first tab active");
    UI_CHECK(r0.top == 0 && r0.Height() == h, "one button at the top: %d..%d", r0.top, r0.bottom);
    UI_CHECK(r2.bottom == 300 - 1 + 1 && r1.bottom == r2.top, "two at the bottom: %d %d", r1.top, r2.top);
    const CRect page0 = wnd.GetPageRect();
    UI_CHECK(page0.top == r0.bottom && page0.bottom == r1.top - 1, "page between them %d..%d", page0.top, page0.bottom);
    CRect rectPage;
    pages[0]->GetWindowRect(rectPage);
    wnd.ScreenToClient(rectPage);
    UI_CHECK(rectPage == page0, "the page window fills the page rectangle");
    UI_CHECK(pages[0]->IsWindowVisible() && !pages[2]->IsWindowVisible(), "only the active page shows");
    UiCapture shot1 = CtlShotAll(wnd, "outlook_wnd_first");
    // The page's own colour inside it, the bar face on a button.
    UI_CHECK(shot1.Pixel(100, page0.top + 20) == colours[0], "page colour %06lx", shot1.Pixel(100, page0.top + 20));

    // A click on the third button makes it active: every button at the top.
    UiClick(wnd.m_hWnd, 100, r2.top + h / 2);
    UI_CHECK(wnd.GetActiveTab() == 2, "third active after the click, %d", wnd.GetActiveTab());
    wnd.GetTabRect(0, r0);
    wnd.GetTabRect(1, r1);
    wnd.GetTabRect(2, r2);
    UI_CHECK(r0.top == 0 && r1.top == h && r2.top == 2 * h, "all at the top: %d %d %d", r0.top, r1.top, r2.top);
    UI_CHECK(wnd.GetPageRect().top == 3 * h && wnd.GetPageRect().bottom == 299, "page below them");
    UI_CHECK(pages[2]->IsWindowVisible() && !pages[0]->IsWindowVisible(), "the third page shows");
    CtlShotAll(wnd, "outlook_wnd_third");

    UI_CHECK(wnd.SetActiveTab(2), "activating the active tab answers TRUE");
    UI_CHECK(!wnd.SetActiveTab(3), "no fourth tab");
    // An invisible tab takes no place.
    wnd.SetActiveTab(0);
    wnd.ShowTab(1, FALSE);
    wnd.GetTabRect(1, r1);
    wnd.GetTabRect(2, r2);
    UI_CHECK(r1.IsRectEmpty() && r2.top == 300 - h, "hidden tab: %d", r2.top);
    CRect top, bottom;
    wnd.GetTabArea(top, bottom);
    UI_CHECK(top.Height() == h && bottom.Height() == h, "tab areas %d %d", top.Height(), bottom.Height());
}

UI_TEST(OutlookBarPagesOfLargeButtonsScroll) {
    CCtlHost host;
    host.Open(260, 420);
    CKivPOutlookBarPane::ClearSharedImages();
    CKivPOutlookBar bar;
    UI_CHECK(bar.Create("Shortcuts", &host, CRect(10, 10, 130, 390), 0xE810, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT),
             "bar created");
    CKivPOutlookWnd* pWnd = bar.GetUnderlinedWindow();
    UI_CHECK(pWnd != nullptr && pWnd->GetDlgCtrlID() == 101, "its outlook window");

    CKivPOutlookBarPane pane1, pane2;
    UI_CHECK(pane1.Create(&bar, 0x50402808, 1) && pane2.Create(&bar, 0x50402808, 2), "pages created");
    pane1.EnableTextLabels(TRUE);
    pane2.EnableTextLabels(TRUE);
    const COLORREF colours[] = {RGB(230, 60, 60), RGB(60, 160, 60), RGB(60, 90, 220), RGB(220, 180, 40),
                                RGB(150, 60, 200)};
    const char* labels[] = {"Inbox", "Outbox", "Drafts", "A long label that wraps", "Deleted"};
    for (int i = 0; i < 5; i++) UI_CHECK(pane1.AddButton(MakeIcon(colours[i]), labels[i], 3001 + i), "button");
    pane2.AddButton(MakeIcon(RGB(0, 128, 128)), "Notes", 3101);
    bar.AddTab(&pane1, "Mail", (UINT)-1, FALSE);
    bar.AddTab(&pane2, "Other", (UINT)-1, FALSE);
    UiPump();
    UI_CHECK(CKivPOutlookBarPane::GetOutlookImageSize() == CSize(32, 32), "image size from the first image");
    UI_CHECK(pane1.IsWindowVisible() && !pane2.IsWindowVisible(), "the first page shows");

    // Large buttons: the image, then the text below, centred in the page.
    CRect rectPage;
    pane1.GetClientRect(rectPage);
    CKivPToolbarButton* pFirst = pane1.GetButton(0);
    const CRect rb = pFirst->Rect();
    UI_CHECK(rb.top == 0 && rb.Height() > 32 + 10, "first button %d..%d", rb.top, rb.bottom);
    UI_CHECK(abs((rb.left + rb.right) / 2 - (rectPage.Width() - 2) / 2) <= 1, "centred: %d..%d in %d", rb.left,
             rb.right, rectPage.Width());
    UiCapture shot = CtlShotAll(bar, "outlook_bar");
    CRect rectInBar = rb;
    pane1.MapWindowPoints(&bar, rectInBar);
    const int cx = (rectInBar.left + rectInBar.right) / 2;
    UI_CHECK(shot.Pixel(cx, rectInBar.top + 5 + 16) == colours[0], "the icon at the top of the button: %06lx",
             shot.Pixel(cx, rectInBar.top + 5 + 16));
    // The icon lies on the pane's own background, no face-coloured square
    // around it, and the label is light on the dark pane.
    const COLORREF crPane = shot.Pixel(rectInBar.left + 1, rectInBar.top + 5 + 16);
    UI_CHECK(shot.Pixel(cx - 17, rectInBar.top + 5 + 16) == crPane, "beside the icon %06lx, the pane %06lx",
             shot.Pixel(cx - 17, rectInBar.top + 5 + 16), crPane);
    int nLight = 0, nBlack = 0;
    for (int y = rectInBar.top + 44; y < rectInBar.bottom; y++)
        for (int x = rectInBar.left; x < rectInBar.right; x++) {
            nLight += shot.Pixel(x, y) == ::GetSysColor(COLOR_WINDOW);
            nBlack += shot.Pixel(x, y) == RGB(0, 0, 0);
        }
    UI_CHECK(nLight > 10 && nBlack == 0, "label: %d light pixels, %d black", nLight, nBlack);

    // A click on a button is its command for the owner.
    pane1.SetOwner(&host);
    const CRect r2 = pane1.GetButton(1)->Rect();
    UiPostAndPump(pane1.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(r2.CenterPoint().x, r2.top + 10));
    UiPostAndPump(pane1.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r2.CenterPoint().x, r2.top + 10));
    UiPostAndPump(pane1.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(r2.CenterPoint().x, r2.top + 10));
    UI_CHECK(host.Count(3002) == 1, "command of the second button, %d", host.Count(3002));

    // A short bar: the column is longer than the page, the down arrow shows.
    bar.SetWindowPos(nullptr, 0, 0, 120, 200, SWP_NOMOVE | SWP_NOZORDER);
    UiPump();
    UI_CHECK(pane1.HasMoreButtonsBelow(), "more below");
    UI_CHECK(pane1.GetScrollDownButton().IsWindowVisible() && !pane1.GetScrollUpButton().IsWindowVisible(),
             "only the down arrow");
    const int h0 = pane1.GetButton(0)->Rect().Height();
    pane1.ScrollDown();
    UI_CHECK(pane1.GetFirstVisibleButton() == 1 && pane1.GetScrollOffset() == h0, "one step: %d %d",
             pane1.GetFirstVisibleButton(), pane1.GetScrollOffset());
    UI_CHECK(pane1.GetButton(1)->Rect().top == 0, "the second button at the top");
    UI_CHECK(pane1.GetScrollUpButton().IsWindowVisible(), "the up arrow now");
    CtlShotAll(bar, "outlook_bar_scrolled");
    // The real arrow: a press scrolls one step at once.
    CRect rectDown;
    pane1.GetScrollDownButton().GetWindowRect(rectDown);
    ::SetCursorPos(rectDown.CenterPoint().x, rectDown.CenterPoint().y);
    MSG msg{pane1.GetScrollDownButton().m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)};
    pane1.PreTranslateMessage(&msg);
    UI_CHECK(pane1.GetFirstVisibleButton() == 2, "the arrow scrolled, %d", pane1.GetFirstVisibleButton());
    msg.message = WM_LBUTTONUP;
    pane1.PreTranslateMessage(&msg);
    // Made large again, the page scrolls back to the top.
    bar.SetWindowPos(nullptr, 0, 0, 120, 400, SWP_NOMOVE | SWP_NOZORDER);
    UiPump();
    UI_CHECK(pane1.GetScrollOffset() == 0 && pane1.GetFirstVisibleButton() == 0, "scrolled back: %d",
             pane1.GetScrollOffset());
    UI_CHECK(!pane1.GetScrollUpButton().IsWindowVisible() && !pane1.GetScrollDownButton().IsWindowVisible(),
             "no arrows");

    // The second page through its button at the bottom.
    CRect rectTab;
    pWnd->GetTabRect(1, rectTab);
    UiClick(pWnd->m_hWnd, rectTab.CenterPoint().x, rectTab.CenterPoint().y);
    UI_CHECK(pWnd->GetActiveTab() == 1 && pane2.IsWindowVisible(), "second page");
    CtlShotAll(bar, "outlook_bar_second_page");
    pane1.DestroyWindow();
    pane2.DestroyWindow();
}

UI_TEST(OutlookBarRecordRecreatesCustomPages) {
    EnsureRegistryKey();
    CCtlHost host;
    host.Open(200, 300);
    const CString profile = "OutlookUi\\";
    const UINT nBarID = 0xE811;

    // A stored record of two custom pages and three visible page buttons.
    KivPOutlookRecord stored;
    stored.pages = {{0x7001, "Favourites"}, {0x7002, "Projects"}};
    stored.nVisiblePageButtons = 3;
    {
        CKivPOutlookBar probe;  // the key is the bar's: its id is the index
        UI_CHECK(probe.Create("", &host, CRect(0, 0, 100, 200), nBarID, WS_CHILD), "probe");
        const CString key = probe.GetRegistryKey(profile, -1, (UINT)-1);
        UI_CHECK(key.Right(20) == "KivPOutlookBar-59409", "key %s", static_cast<LPCTSTR>(key));
        UI_CHECK(probe.GetRegistryKey(profile, 5, 0x2A).Right(19) == "sKivPOutlookBar-52a", "id form %s",
                 static_cast<LPCTSTR>(probe.GetRegistryKey(profile, 5, 0x2A)));
        CKivPRegistryPtr holder;
        CKivPRegistry& reg = holder.Create(false, false);
        UI_CHECK(reg.CreateKey(key), "key made");
        std::vector<BYTE> bytes = KivPOutlookRecordToBytes(stored);
        UI_CHECK(reg.Write(CKivPOutlookBar::kRecordValue, bytes.data(), static_cast<UINT>(bytes.size())), "written");
    }

    CKivPOutlookBar bar;
    UI_CHECK(bar.Create("", &host, CRect(0, 0, 150, 280), nBarID, WS_CHILD | WS_VISIBLE), "bar");
    UI_CHECK(bar.LoadState(profile), "a stored record loads");
    UI_CHECK(bar.GetCustomPages().size() == 2, "two custom pages, %d", static_cast<int>(bar.GetCustomPages().size()));
    CKivPOutlookWnd* pWnd = bar.GetUnderlinedWindow();
    UI_CHECK(pWnd->GetTabsNum() == 2, "two tabs");
    CString label;
    pWnd->GetTabLabel(1, label);
    UI_CHECK(label == "Projects", "label %s", static_cast<LPCTSTR>(label));
    UI_CHECK(bar.GetCustomPages()[0]->GetDlgCtrlID() == 0x7001, "stored id");
    UI_CHECK(bar.GetCustomPages()[0]->GetParent() == &bar, "a child of the bar");
    UI_CHECK(pWnd->GetVisiblePageButtons() == 3, "visible buttons read back");

    // Saved again, the same record.
    UI_CHECK(bar.SaveState(profile), "saved");
    {
        CKivPRegistryPtr holder;
        CKivPRegistry& reg = holder.Create(false, true);
        UI_CHECK(reg.Open(bar.GetRegistryKey(profile, -1, (UINT)-1)), "key");
        BYTE* pData = nullptr;
        UINT n = 0;
        UI_CHECK(reg.Read(CKivPOutlookBar::kRecordValue, &pData, &n), "value");
        const std::vector<BYTE> expected = KivPOutlookRecordToBytes(stored);
        const bool bSame = n == expected.size() && memcmp(pData, expected.data(), n) == 0;
        free(pData);
        UI_CHECK(bSame, "the record written is the one loaded (%u bytes)", n);
    }

    // A record written by version 6.70 keeps the visible count unread.
    {
        KivPStateVersionScope version(TRUE, 6, 70);
        CKivPOutlookBar old;
        UI_CHECK(old.Create("", &host, CRect(0, 0, 150, 280), nBarID, WS_CHILD), "bar");
        UI_CHECK(old.LoadState(profile), "loads");
        UI_CHECK(old.GetUnderlinedWindow()->GetVisiblePageButtons() == -1, "not read back");
        UI_CHECK(old.GetCustomPages().size() == 2, "pages all the same");
    }
    // Versions compare as (major, minor) pairs: 7.10 comes after 6.71.
    {
        KivPStateVersionScope version(TRUE, 7, 10);
        CKivPOutlookBar later;
        UI_CHECK(later.Create("", &host, CRect(0, 0, 150, 280), nBarID, WS_CHILD), "bar");
        UI_CHECK(later.LoadState(profile), "loads");
        UI_CHECK(later.GetUnderlinedWindow()->GetVisiblePageButtons() == 3, "read back from 7.10, %d",
                 later.GetUnderlinedWindow()->GetVisiblePageButtons());
    }
    // No record, nothing made; a count out of range is no record.
    CKivPOutlookBar none;
    UI_CHECK(none.Create("", &host, CRect(0, 0, 150, 280), nBarID + 1, WS_CHILD), "bar");
    UI_CHECK(!none.LoadState(profile) && none.GetCustomPages().empty(), "no record");
    {
        CKivPRegistryPtr holder;
        CKivPRegistry& reg = holder.Create(false, false);
        UI_CHECK(reg.CreateKey(none.GetRegistryKey(profile, -1, (UINT)-1)), "key");
        const BYTE bad[] = {0x01, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};  // 257 pages
        reg.Write(CKivPOutlookBar::kRecordValue, const_cast<BYTE*>(bad), sizeof bad);
    }
    UI_CHECK(!none.LoadState(profile) && none.GetCustomPages().empty(), "257 pages is no record");
}

UI_TEST(OutlookBarPageTearsOffAndDocksBackOnADoubleClick) {
    CCtlHost host;
    host.Open(260, 420);
    CKivPOutlookBarPane::ClearSharedImages();
    CKivPOutlookBar bar;
    const DWORD dwFloating = KIVP_CBRS_FLOAT | KIVP_CBRS_RESIZE;
    UI_CHECK(bar.Create("Shortcuts", &host, CRect(10, 10, 130, 390), UINT{0xE811},
                        DWORD{WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT}, dwFloating),
             "bar created");
    CKivPOutlookWnd* pWnd = bar.GetUnderlinedWindow();
    CKivPOutlookBarPane panes[3];
    const char* names[] = {"Mail", "Other", "Notes"};
    for (int i = 0; i < 3; i++) {
        UI_CHECK(panes[i].Create(&bar, 0x50402808, 1 + i), "page %d", i);
        panes[i].EnableTextLabels(TRUE);
        panes[i].AddButton(MakeIcon(RGB(60 * i, 120, 200)), names[i], 3201 + i);
        bar.AddTab(&panes[i], names[i], (UINT)-1, TRUE);
    }
    UiPump();
    UI_CHECK(pWnd->IsTabDetachable(1), "pages of a floating bar may be torn off");
    CKivPOutlookBarPane& page = panes[1];

    // Dragged while the cursor is still over the bar, the page stays.
    CRect rectBar;
    bar.GetWindowRect(rectBar);
    ::SetCursorPos(rectBar.CenterPoint().x, rectBar.CenterPoint().y);
    UI_CHECK(!pWnd->DetachTab(KIVP_DM_MOUSE, 1), "refused over the bar");
    UI_CHECK(pWnd->GetTabsNum() == 3 && page.GetParentMiniFrame() == nullptr, "still a tab");
    // Out of the bar it floats, titled with its button's label.
    ::SetCursorPos(rectBar.right + 200, rectBar.top + 40);
    UI_CHECK(pWnd->DetachTab(KIVP_DM_MOUSE, 1), "torn off");
    CWnd* pMiniFrame = page.GetParentMiniFrame();
    UI_CHECK(pMiniFrame != nullptr, "in a floating frame");
    const HWND hMiniFrame = pMiniFrame->GetSafeHwnd();
    pMiniFrame->SendMessage(WM_LBUTTONUP, 0, 0);  // the drag ends where it is
    UiPump();
    UI_CHECK(pWnd->GetTabsNum() == 2, "its tab left the bar, %d", pWnd->GetTabsNum());
    CString strTitle;
    pMiniFrame->GetWindowText(strTitle);
    UI_CHECK_EQ_STR(std::string(strTitle), "Other");
    UI_CHECK(page.GetOriginOutlookBar() == &bar, "remembers its bar");
    // It floats in a docking pane that makes outlook bars of the panes
    // dropped onto it; no frame dock bar takes it.
    auto* pHolder = DYNAMIC_DOWNCAST(CKivPOutlookBarDockingPane, page.GetParent());
    UI_CHECK(pHolder != nullptr && pHolder->GetParentMiniFrame() == pMiniFrame &&
                 pHolder->GetTabbedControlBarRTC() == RUNTIME_CLASS(CKivPOutlookBar),
             "in its docking pane");
    UI_CHECK(!page.Dock(nullptr, nullptr, KIVP_DM_MOUSE) && !pHolder->Dock(nullptr, nullptr, KIVP_DM_MOUSE),
             "a dock bar refuses it");
    UI_CHECK(pMiniFrame->IsWindowVisible() && page.IsWindowVisible(), "the frame shows the page");
    UiCapture floating = CtlShotAll(*pMiniFrame, "outlook_page_floating");
    // The page's button shows its icon in the frame.
    CRect rectButton = page.GetButton(0)->Rect();
    page.MapWindowPoints(pMiniFrame, rectButton);
    const int xIcon = (rectButton.left + rectButton.right) / 2;
    UI_CHECK(floating.Pixel(xIcon, rectButton.top + 5 + 16) == RGB(60, 120, 200), "icon in the floating page: %06lx",
             floating.Pixel(xIcon, rectButton.top + 5 + 16));

    // A double click on the floating frame hands it back: the last tab,
    // active, with its label, and the empty frame goes.
    pMiniFrame->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 4));
    UiPump();
    UI_CHECK(page.GetParentMiniFrame() == nullptr && page.GetParent() == &bar, "back in the bar");
    UI_CHECK(pWnd->GetTabsNum() == 3 && pWnd->GetActiveTab() == 2, "the last tab, active: %d of %d",
             pWnd->GetActiveTab(), pWnd->GetTabsNum());
    UI_CHECK(pWnd->GetTabWnd(2) == &page && page.IsWindowVisible(), "showing the page");
    CString strLabel;
    pWnd->GetTabLabel(2, strLabel);
    UI_CHECK_EQ_STR(std::string(strLabel), "Other");
    UI_CHECK(!::IsWindow(hMiniFrame), "the empty frame is gone");
    CtlShotAll(bar, "outlook_page_docked_back");

    // The pages of a bar that cannot float stay where they are.
    CKivPOutlookBar fixed;
    UI_CHECK(fixed.Create("Fixed", &host, CRect(140, 10, 250, 390), UINT{0xE812},
                          DWORD{WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT}, DWORD{KIVP_CBRS_RESIZE}),
             "fixed bar");
    CKivPOutlookBarPane lone;
    UI_CHECK(lone.Create(&fixed, 0x50402808, 9), "its page");
    fixed.AddTab(&lone, "Lone", (UINT)-1, TRUE);
    UI_CHECK(!fixed.GetUnderlinedWindow()->IsTabDetachable(0), "not detachable");
    UI_CHECK(!fixed.GetUnderlinedWindow()->DetachTab(KIVP_DM_DBL_CLICK, 0), "stays");
    for (auto& p : panes) p.DestroyWindow();
    lone.DestroyWindow();
}

namespace {

// A bar that may float, with three pages of one button each.
struct FloatingOutlook {
    CKivPOutlookBar bar;
    CKivPOutlookBarPane panes[3];
    FloatingOutlook(CWnd* pHost, const CRect& rect, UINT nID, UINT nFirstPage) {
        UI_CHECK(bar.Create("Shortcuts", pHost, rect, nID, DWORD{WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT},
                            DWORD{KIVP_CBRS_FLOAT | KIVP_CBRS_RESIZE}),
                 "bar created");
        const char* names[] = {"Mail", "Other", "Notes"};
        for (int i = 0; i < 3; i++) {
            UI_CHECK(panes[i].Create(&bar, 0x50402808, nFirstPage + i), "page %d", i);
            panes[i].EnableTextLabels(TRUE);
            panes[i].AddButton(MakeIcon(RGB(60 * i, 120, 200)), names[i], 3301 + i);
            bar.AddTab(&panes[i], names[i], (UINT)-1, TRUE);
        }
        UiPump();
    }
    ~FloatingOutlook() {
        for (auto& p : panes)
            if (p.GetSafeHwnd() != nullptr) p.DestroyWindow();
    }
    // Tears page i off with the cursor at ptScreen (outside the bar).
    CKivPMiniFrameWnd* TearOff(int i, CPoint ptScreen) {
        ::SetCursorPos(ptScreen.x, ptScreen.y);
        CKivPOutlookWnd* pWnd = bar.GetUnderlinedWindow();
        UI_CHECK(pWnd->DetachTab(KIVP_DM_MOUSE, pWnd->GetTabFromHwnd(panes[i].m_hWnd)), "page %d torn off", i);
        auto* pPane = DYNAMIC_DOWNCAST(CKivPOutlookBarDockingPane, panes[i].GetParent());
        auto* pFrame = DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, panes[i].GetParentMiniFrame());
        UI_CHECK(pPane != nullptr && pPane->GetPage() == &panes[i] && pFrame != nullptr &&
                     pFrame->GetControlBar() == pPane,
                 "floating in its docking pane");
        pFrame->SendMessage(WM_LBUTTONUP, 0, 0);  // the tear-off drag ends where it is
        UiPump();
        return pFrame;
    }
};

void SetCtrlDown(bool bDown) {
    BYTE keys[256];
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = bDown ? 0x80 : 0;
    ::SetKeyboardState(keys);
}

}  // namespace

UI_TEST(OutlookBarPageDraggedBackOntoABar) {
    CCtlHost host;
    host.Open(420, 420);
    CKivPOutlookBarPane::ClearSharedImages();
    FloatingOutlook a(&host, CRect(10, 10, 130, 390), 0xE813, 21);
    FloatingOutlook b(&host, CRect(250, 10, 370, 390), 0xE814, 31);
    CKivPOutlookWnd* pA = a.bar.GetUnderlinedWindow();
    CKivPOutlookWnd* pB = b.bar.GetUnderlinedWindow();
    CRect rectA, rectB;
    a.bar.GetWindowRect(rectA);
    b.bar.GetWindowRect(rectB);
    const CPoint ptAway(rectB.right + 300, rectA.top + 40);

    // The move of its frame ends away from any outlook bar, or over one
    // with Ctrl held: the page floats on.
    CKivPOutlookBarPane& page = a.panes[0];
    CKivPMiniFrameWnd* pFrame = a.TearOff(0, ptAway);
    const HWND hFrame = pFrame->GetSafeHwnd();
    UI_CHECK(pA->GetTabsNum() == 2, "two tabs left, %d", pA->GetTabsNum());
    // A saved docking layout writes the floating frames by their class.
    {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        bool bWritten = true;
        try {
            ar.WriteObject(pFrame);
            ar.Close();
        } catch (CException* e) {
            e->Delete();
            bWritten = false;
        }
        UI_CHECK(bWritten && file.GetLength() > 0, "the page's frame goes into a layout");
    }
    ::SetCursorPos(ptAway.x, ptAway.y + 100);
    UI_CHECK(!pFrame->OnMoveEnd() && page.GetParentMiniFrame() == pFrame, "away: still floating");
    UI_CHECK(page.OutlookBarFromPoint(rectA.CenterPoint()) == &a.bar &&
                 page.OutlookBarFromPoint(rectB.CenterPoint()) == &b.bar && page.OutlookBarFromPoint(ptAway) == nullptr,
             "the bar under a point");
    ::SetCursorPos(rectA.CenterPoint().x, rectA.CenterPoint().y);
    SetCtrlDown(true);
    const BOOL bCtrlDocked = pFrame->OnMoveEnd();
    SetCtrlDown(false);
    UI_CHECK(!bCtrlDocked && page.GetParentMiniFrame() == pFrame, "Ctrl held: still floating");

    // Over its own bar: the last page, active, labelled, the frame gone.
    UI_CHECK(pFrame->OnMoveEnd(), "dropped on its bar");
    UiPump();
    UI_CHECK(page.GetParentMiniFrame() == nullptr && page.GetParent() == &a.bar, "back in the bar");
    UI_CHECK(pA->GetTabsNum() == 3 && pA->GetActiveTab() == 2 && pA->GetTabWnd(2) == &page, "last and active: %d of %d",
             pA->GetActiveTab(), pA->GetTabsNum());
    CString strLabel;
    pA->GetTabLabel(2, strLabel);
    UI_CHECK_EQ_STR(std::string(strLabel), "Mail");
    UI_CHECK(!::IsWindow(hFrame) && page.IsWindowVisible(), "the empty frame went, the page shows");

    // Dropped on another outlook bar, the page joins that one.
    CKivPOutlookBarPane& other = a.panes[1];
    pFrame = a.TearOff(1, ptAway);
    ::SetCursorPos(rectB.CenterPoint().x, rectB.CenterPoint().y);
    UI_CHECK(pFrame->OnMoveEnd(), "dropped on the other bar");
    UiPump();
    UI_CHECK(other.GetParent() == &b.bar && pB->GetTabsNum() == 4 && pB->GetActiveTab() == 3 && pA->GetTabsNum() == 2,
             "joined the other bar: %d and %d tabs", pB->GetTabsNum(), pA->GetTabsNum());
    CtlShotAll(host, "outlook_page_dropped_on_other_bar");
    // Its way back by a double click now leads to that bar.
    pFrame = b.TearOff(0, ptAway);
    UI_CHECK(b.panes[0].GetOriginOutlookBar() == &b.bar, "remembers the bar it left");
    pFrame->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 4));
    UiPump();
    UI_CHECK(b.panes[0].GetParent() == &b.bar && pB->GetTabsNum() == 4, "double click: back in its bar");
}

// The one drag back by real input: the caption of the page's frame is
// pressed, moved over the bar and released (slow steps, generous waits).
UI_TEST(OutlookBarPageRealMouseDragBack) {
    CCtlHost host;
    host.Open(420, 420);
    host.SetForegroundWindow();
    CKivPOutlookBarPane::ClearSharedImages();
    FloatingOutlook a(&host, CRect(10, 10, 130, 390), 0xE815, 41);
    CKivPOutlookWnd* pA = a.bar.GetUnderlinedWindow();
    CRect rectA;
    a.bar.GetWindowRect(rectA);
    CWnd* pFrame = a.TearOff(2, CPoint(rectA.right + 300, rectA.top + 60));
    UiPump();
    UI_CHECK(pA->GetTabsNum() == 2, "torn off");
    CRect rectFrame;
    pFrame->GetWindowRect(rectFrame);
    const CPoint ptCaption(rectFrame.left + 30, rectFrame.top + ::GetSystemMetrics(SM_CYSMCAPTION) / 2 + 2);
    auto send = [](int x, int y, DWORD dwFlags) {
        INPUT in{};
        in.type = INPUT_MOUSE;
        in.mi.dx = x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
        in.mi.dy = y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
        in.mi.dwFlags = dwFlags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        ::SendInput(1, &in, sizeof in);
        // A hand's pace: a dragged frame docks where the pointer rests for
        // a while, so the steps take the time a person's do rather than
        // only draining the queue (the drop is waited for below).
        UiPumpFor(80);
    };
    send(ptCaption.x, ptCaption.y, 0);
    CPoint ptCheck;
    ::GetCursorPos(&ptCheck);
    if (ptCheck != ptCaption) UiFail("the cursor cannot be placed on this display");
    send(ptCaption.x, ptCaption.y, MOUSEEVENTF_LEFTDOWN);
    const CPoint ptTarget = rectA.CenterPoint();
    for (int i = 1; i <= 8; i++)
        send(ptCaption.x + (ptTarget.x - ptCaption.x) * i / 8, ptCaption.y + (ptTarget.y - ptCaption.y) * i / 8, 0);
    send(ptTarget.x, ptTarget.y, MOUSEEVENTF_LEFTUP);
    UiPumpUntil([&] { return ::GetCapture() == nullptr && a.panes[2].GetParent() == &a.bar; }, 3000);
    UI_CHECK(a.panes[2].GetParentMiniFrame() == nullptr && a.panes[2].GetParent() == &a.bar, "dropped back on the bar");
    UI_CHECK(pA->GetTabsNum() == 3 && pA->GetActiveTab() == 2, "the last page, active: %d of %d", pA->GetActiveTab(),
             pA->GetTabsNum());
    CtlShotAll(a.bar, "outlook_page_real_drag_back");
}

// The outlook bar's customise button is a chevron of its own class: a bar
// that copies its chevron (as it does when it reloads its buttons) makes
// the copy by run-time class and keeps that class, its command and text.
UI_TEST(OutlookCustomizeButtonIsCopiedAsItself) {
    COutlookCustomizeButton button(33001, "Options");
    std::unique_ptr<CObject> pObject(button.GetRuntimeClass()->CreateObject());
    auto* pCopy = DYNAMIC_DOWNCAST(COutlookCustomizeButton, pObject.get());
    UI_CHECK(pCopy != nullptr, "made as an outlook customise button");
    pCopy->CopyFrom(button);
    UI_CHECK(pCopy->IsKindOf(RUNTIME_CLASS(CCustomizeButton)) && pCopy->m_uiCustomizeCmd == 33001 &&
                 std::string(pCopy->m_strText) == "Options",
             "a chevron with the command %u and the text %s", pCopy->m_uiCustomizeCmd,
             static_cast<const char*>(pCopy->m_strText));
    UI_CHECK(!pCopy->IsCommandPermitted() && !pCopy->CanBeStored(), "never customised, never stored");
}
