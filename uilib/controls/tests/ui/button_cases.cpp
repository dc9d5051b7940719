// The library's buttons driven with real messages: hover borders, the
// auto-repeat timer, check boxes, the menu button and the link button.
#include "controls_host.h"

#include "KivPButton.h"
#include "KivPMenuButton.h"
#include "KivPSystemData.h"
#include "KivPURLLinkButton.h"

#include <algorithm>
#include <string>

namespace {

constexpr UINT kId = 2101;
const CRect kRect(10, 10, 130, 40);

int g_nReferenceTicks = 0;
void CALLBACK ReferenceTick(HWND, UINT, UINT_PTR, DWORD) { ++g_nReferenceTicks; }

void Move(CWnd& wnd, int x, int y, WPARAM keys = 0) { UiPostAndPump(wnd.m_hWnd, WM_MOUSEMOVE, keys, MAKELPARAM(x, y)); }

}  // namespace

UI_TEST(CtlFlatButtonBorderOnlyWhileHovered) {
    CCtlHost host;
    host.Open();
    KivGlobalData().RefreshSystemColours();
    CKivPButton button;
    button.m_nFlatStyle = CKivPButton::BUTTONSTYLE_FLAT;
    UI_CHECK(button.Create("Flat", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, kRect, &host, kId), "created");
    const COLORREF face = KivGlobalData().buttonFaceColor;
    const int cx = kRect.Width(), cy = kRect.Height();

    UiCapture idle = CtlShot(button, "ctl_flat_idle");
    UI_CHECK(idle.Pixel(0, 0) == face && idle.Pixel(cx - 1, cy - 1) == face, "no border at rest: %06lx",
             idle.Pixel(0, 0));

    Move(button, 60, 15);
    UI_CHECK(button.IsHighlighted(), "hot after the mouse entered");
    UiCapture hot = CtlShot(button, "ctl_flat_hover");
    UI_CHECK(hot.Pixel(0, 0) == KivGlobalData().buttonHighlightColor, "raised top-left: %06lx", hot.Pixel(0, 0));
    UI_CHECK(hot.Pixel(cx - 1, cy - 1) == KivGlobalData().buttonDarkShadowColor, "dark bottom-right: %06lx",
             hot.Pixel(cx - 1, cy - 1));
    UI_CHECK(CWnd::GetCapture() == &button, "captured to see the mouse leave");

    Move(button, cx + 20, 15);  // still captured: the move arrives outside the client area
    UI_CHECK(!button.IsHighlighted(), "not hot after leaving");
    UI_CHECK(CWnd::GetCapture() != &button, "capture released");
    UiCapture left = CtlShot(button, "ctl_flat_left");
    UI_CHECK(left.Pixel(0, 0) == face, "border gone: %06lx", left.Pixel(0, 0));

    // A 3-D button has its frame at rest.
    CKivPButton raised;
    UI_CHECK(raised.Create("3-D", WS_CHILD | WS_VISIBLE, CRect(10, 60, 130, 90), &host, kId + 1), "created");
    UiCapture shot3d = CtlShot(raised, "ctl_3d_idle");
    UI_CHECK(shot3d.Pixel(0, 0) == KivGlobalData().buttonHighlightColor, "3-D frame: %06lx", shot3d.Pixel(0, 0));
}

UI_TEST(CtlAutoRepeatSendsCommandsWhileHeld) {
    CCtlHost host;
    host.Open();
    CKivPButton button;
    button.SetAutoRepeat(100);
    UI_CHECK(button.Create("Repeat", WS_CHILD | WS_VISIBLE, kRect, &host, kId), "created");

    UiPostAndPump(button.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
    UI_CHECK(button.IsPushed() && button.IsHighlighted(), "pushed");
    // Each tick of the repeat timer is one command while pushed inside. The
    // ticks are sent here one by one: the button's own timer is stopped
    // first, or under load it would tick in between.
    // Under load the press's own pump may already have seen some of its
    // ticks: the count starts where the timer was stopped.
    ::KillTimer(button.m_hWnd, CKivPButton::IdAutoCommand);
    const int nPressed = host.Count(kId);
    for (int i = 0; i < 5; ++i) UiPostAndPump(button.m_hWnd, WM_TIMER, CKivPButton::IdAutoCommand, 0);
    UI_CHECK(host.Count(kId) == nPressed + 5, "five ticks, %d commands after %d", host.Count(kId), nPressed);

    Move(button, 300, 10, MK_LBUTTON);  // dragged out: no more commands
    UI_CHECK(!button.IsPushed(), "not pushed outside");
    UiPostAndPump(button.m_hWnd, WM_TIMER, CKivPButton::IdAutoCommand, 0);
    UI_CHECK(host.Count(kId) == nPressed + 5, "none outside, %d", host.Count(kId));
    Move(button, 20, 10, MK_LBUTTON);  // back in: pushed again
    ::KillTimer(button.m_hWnd, CKivPButton::IdAutoCommand);
    const int nBack = host.Count(kId);
    UiPostAndPump(button.m_hWnd, WM_TIMER, CKivPButton::IdAutoCommand, 0);
    UI_CHECK(host.Count(kId) == nBack + 1, "again inside, %d after %d", host.Count(kId), nBack);
    // Released and pressed again: the button's own timer from the press.
    UiPostAndPump(button.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(20, 10));
    UiPostAndPump(button.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));

    // The real timer runs by itself while held, at the button's period:
    // beside it runs a reference timer of the same 100 ms in the same
    // thread, and the two keep pace. Counting one against the other holds
    // under any load (a busy thread delays both alike), where counting
    // against the clock did not.
    host.commands.clear();
    g_nReferenceTicks = 0;
    const UINT_PTR idReference = ::SetTimer(nullptr, 0, 100, ReferenceTick);
    UI_CHECK(idReference != 0, "reference timer");
    UiPumpUntil([] { return g_nReferenceTicks >= 8; }, 8000);
    ::KillTimer(nullptr, idReference);
    const int nReference = g_nReferenceTicks, n = host.Count(kId);
    UI_CHECK(nReference >= 8, "the reference timer ticked %d times", nReference);
    // Two ticks apart, or an eighth when a loaded machine kept the pump
    // away for many periods (107 beside 96 was seen): a wrong period (a
    // half or a double) stays far outside.
    const int nSlack = std::max(2, nReference / 8);
    UI_CHECK(n >= nReference - nSlack && n <= nReference + nSlack, "%d commands beside %d ticks of 100 ms", n,
             nReference);

    UiPostAndPump(button.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(20, 10));
    UI_CHECK(!::KillTimer(button.m_hWnd, CKivPButton::IdAutoCommand), "the timer ended with the release");
    UI_CHECK(host.Count(kId) >= n, "the click notification");
}

UI_TEST(CtlCheckBoxTogglesOnlyWhenPressAndReleaseInside) {
    CCtlHost host;
    host.Open();
    CKivPButton check;
    UI_CHECK(check.Create("Check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, kRect, &host, kId), "created");
    UI_CHECK(check.IsCheckButton(), "check-box mode from the style");
    UI_CHECK((check.GetStyle() & BS_TYPEMASK) == BS_OWNERDRAW, "owner-drawn");

    UiClick(check.m_hWnd, 20, 10);
    UI_CHECK(check.GetCheck() == BST_CHECKED, "checked by a click");
    // Pressed inside, released outside.
    UiPostAndPump(check.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
    Move(check, 300, 10, MK_LBUTTON);
    UiPostAndPump(check.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(300, 10));
    UI_CHECK(check.GetCheck() == BST_CHECKED, "unchanged");
    CtlShot(check, "ctl_check_checked");
    check.SetCheck(BST_UNCHECKED);
    UI_CHECK(check.GetCheck() == BST_UNCHECKED, "BM_SETCHECK");
    UiKey(check.m_hWnd, VK_SPACE);
    UI_CHECK(check.GetCheck() == BST_CHECKED, "Space toggles");

    // A plain push button has no checked state.
    CKivPButton push;
    UI_CHECK(push.Create("Push", WS_CHILD | WS_VISIBLE, CRect(10, 60, 130, 90), &host, kId + 1), "created");
    push.SetCheck(BST_CHECKED);
    UI_CHECK(push.GetCheck() == BST_UNCHECKED, "push button never checked");
}

UI_TEST(CtlButtonSizeToContentAndImage) {
    CCtlHost host;
    host.Open();
    CKivPButton button;
    UI_CHECK(button.Create("Text", WS_CHILD | WS_VISIBLE, kRect, &host, kId), "created");
    const CSize sizeText = button.SizeToContent(TRUE);
    // A 16 x 16 red image adds its width and one more margin.
    HDC hScreen = ::GetDC(nullptr);
    HBITMAP hBmp = ::CreateCompatibleBitmap(hScreen, 16, 16);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    HGDIOBJ hOld = ::SelectObject(hMem, hBmp);
    RECT rc{0, 0, 16, 16};
    HBRUSH hRed = ::CreateSolidBrush(RGB(255, 0, 0));
    ::FillRect(hMem, &rc, hRed);
    ::DeleteObject(hRed);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    ::ReleaseDC(nullptr, hScreen);
    button.SetImage(hBmp, TRUE, nullptr, FALSE);
    UI_CHECK(button.GetImageSize() == CSize(16, 16), "image size");
    const CSize sizeBoth = button.SizeToContent();
    UI_CHECK(sizeBoth.cx == sizeText.cx + 16 + 10, "width %d vs %d", sizeBoth.cx, sizeText.cx);
    UI_CHECK(sizeBoth.cy == std::max(static_cast<int>(sizeText.cy - 10), 16) + 10, "height %d", sizeBoth.cy);
    CRect rect;
    button.GetWindowRect(rect);
    UI_CHECK(rect.Width() == sizeBoth.cx && rect.Height() == sizeBoth.cy, "resized");
    UiCapture shot = CtlShot(button, "ctl_image_button");
    int nRed = 0;
    for (int x = 0; x < shot.Width(); ++x) nRed += shot.Pixel(x, shot.Height() / 2) == RGB(255, 0, 0);
    UI_CHECK(nRed >= 14, "the image is drawn (%d red pixels across)", nRed);
}

namespace {
// A menu button with a menu of two items (501, 502).
struct MenuButtonFixture {
    CCtlHost host;
    CKivPMenuButton button;
    HMENU hMenu = ::CreatePopupMenu();
    MenuButtonFixture() {
        host.Open();
        if (!button.Create("Menu", WS_CHILD | WS_VISIBLE, kRect, &host, kId)) UiFail("menu button not created");
        ::AppendMenuA(hMenu, MF_STRING, 501, "First");
        ::AppendMenuA(hMenu, MF_STRING, 502, "Second");
        button.m_hMenu = hMenu;
    }
    ~MenuButtonFixture() { ::DestroyMenu(hMenu); }
};

// Ends a menu tracked by the system after a short while, as Escape would.
void CALLBACK EndMenuSoon(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    ::EndMenu();
}
}  // namespace

UI_TEST(CtlMenuButtonDismissedSendsNothing) {
    MenuButtonFixture f;
    CCtlHost& host = f.host;
    CKivPMenuButton& button = f.button;
    button.m_bStayPressed = TRUE;
    CtlShot(button, "ctl_menu_button");
    ::SetTimer(nullptr, 0, 200, &EndMenuSoon);
    UiPostAndPump(button.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
    UI_CHECK(!button.IsMenuOpen(), "closed again");
    UI_CHECK(button.m_nMenuResult == 0, "no choice: %d", button.m_nMenuResult);
    UI_CHECK(host.Count(kId) == 0, "no command: %d", host.Count(kId));
    UI_CHECK(!button.IsPushed(), "not drawn pushed after the menu");
}

namespace {
CString g_strOpened;
int g_nOpened = 0;
void RecordOpen(const CString& strTarget) {
    g_strOpened = strTarget;
    ++g_nOpened;
}
}  // namespace

UI_TEST(CtlLinkButtonOpensAddressOrText) {
    CCtlHost host;
    host.Open();
    void (*pfnSaved)(const CString&) = CKivPURLLinkButton::m_pfnOpen;
    CKivPURLLinkButton::m_pfnOpen = &RecordOpen;
    g_nOpened = 0;
    CKivPURLLinkButton link;
    UI_CHECK(link.Create("www.example.org", WS_CHILD | WS_VISIBLE, kRect, &host, kId), "created");
    UiClick(link.m_hWnd, 20, 10);
    UI_CHECK(g_nOpened == 1, "one open: %d", g_nOpened);
    UI_CHECK_EQ_STR(g_strOpened.str(), "www.example.org");  // no address: its own text
    UI_CHECK(host.Count(kId) == 1, "the parent hears the click: %d", host.Count(kId));

    link.SetURL("example.org/page");
    link.SetURLPrefix("http://");
    link.SetFocus();
    UiKey(link.m_hWnd, VK_RETURN);  // Enter's release clicks
    UI_CHECK(g_nOpened == 2, "Enter opened: %d", g_nOpened);
    UI_CHECK_EQ_STR(g_strOpened.str(), "http://example.org/page");
    UiKey(link.m_hWnd, VK_SPACE);
    UI_CHECK(g_nOpened == 2, "Space does nothing: %d", g_nOpened);

    link.EnableWindow(FALSE);
    UiClick(link.m_hWnd, 20, 10);
    UI_CHECK(g_nOpened == 2, "disabled: nothing opened");
    link.EnableWindow(TRUE);

    // Drawn in a blue link colour and underlined: one row (the underline)
    // is blue across most of the text. Text edges are smoothed, so the
    // test looks for blue-dominant pixels rather than one exact colour.
    UiCapture shot = CtlShot(link, "ctl_link_button");
    const auto blue = [](COLORREF c) { return GetBValue(c) > GetRValue(c) + 40 && GetBValue(c) > GetGValue(c) + 40; };
    int nBestRow = 0;
    for (int y = 0; y < shot.Height(); ++y) {
        int n = 0;
        for (int x = 0; x < shot.Width(); ++x) n += blue(shot.Pixel(x, y));
        nBestRow = std::max(nBestRow, n);
    }
    UI_CHECK(nBestRow > shot.Width() / 2, "an underline: %d blue pixels in the best row of %d", nBestRow,
             shot.Width());
    CKivPURLLinkButton::m_pfnOpen = pfnSaved;
}

namespace {
// Picks the second item of the menu the system tracks, by its keys.
void CALLBACK PickSecondItem(HWND, UINT, UINT_PTR id, DWORD) {
    HWND hMenu = ::FindWindowA("#32768", nullptr);
    if (hMenu == nullptr) return;
    ::KillTimer(nullptr, id);
    for (UINT vk : {VK_DOWN, VK_DOWN, VK_RETURN}) ::PostMessageA(hMenu, WM_KEYDOWN, vk, 0);
}
}  // namespace

UI_TEST(CtlMenuButtonReportsChosenCommand) {
    MenuButtonFixture f;
    CCtlHost& host = f.host;
    CKivPMenuButton& button = f.button;
    ::SetTimer(nullptr, 0, 150, &PickSecondItem);
    UiKey(button.m_hWnd, VK_DOWN);  // Down opens the menu too
    UI_CHECK(button.m_nMenuResult == 502, "the second item: %d", button.m_nMenuResult);
    UI_CHECK(host.Count(kId) == 1, "one command: %d", host.Count(kId));
}

UI_TEST(CtlRadioButtonsSubclassedMoveWithArrows) {
    CCtlHost host;
    host.Open();
    // Plain radio buttons made elsewhere (as a dialog makes them), then
    // subclassed: they become owner-drawn radio buttons of one group.
    CKivPButton radios[3];
    for (int i = 0; i < 3; ++i) {
        const DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0);
        HWND h = ::CreateWindowExA(0, "BUTTON", "Radio", dwStyle, 10, 10 + 30 * i, 100, 24, host.m_hWnd,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(kId + i)), AfxGetInstanceHandle(),
                                   nullptr);
        UI_CHECK(h != nullptr && radios[i].SubclassWindow(h), "radio %d", i);
        UI_CHECK(radios[i].IsRadioButton() && (radios[i].GetStyle() & BS_TYPEMASK) == BS_OWNERDRAW, "mode %d", i);
    }
    radios[0].SetCheck(BST_CHECKED);
    radios[0].SetFocus();
    UiKey(radios[0].m_hWnd, VK_RIGHT);
    UI_CHECK(radios[1].GetCheck() == BST_CHECKED && radios[0].GetCheck() == BST_UNCHECKED, "the next one checked");
    UI_CHECK(CWnd::GetFocus() == &radios[1], "and focused");
    UI_CHECK(host.Count(kId + 1) == 1, "its command sent: %d", host.Count(kId + 1));
    UiClick(radios[2].m_hWnd, 20, 10);
    UI_CHECK(radios[2].GetCheck() == BST_CHECKED && radios[1].GetCheck() == BST_UNCHECKED, "a click checks one");
    CtlShot(host, "ctl_radio_group");
}
