// The hot-spot picture: the highlighted picture under the mouse, one command
// per click on a hot spot, and scrolling by its steps.
#include "uiharness.h"

#include "KivPHotSpotImage.h"

#include <memory>

namespace {

// Drives a hot-spot picture control with posted mouse messages and checks its pixels, the commands
// its parent receives and its scroll positions. The normal and highlighted pictures are plain
// bitmaps in two colours, so one pixel tells which picture was drawn there. The fixture builds the
// parent, the control and two hot spots, and the tests move the pointer before they press or
// release. Hot spots are given in image coordinates, which match client coordinates only while
// nothing is scrolled.
constexpr COLORREF kNormal = RGB(200, 0, 0);
constexpr COLORREF kHot = RGB(0, 180, 0);
constexpr UINT kCtrlId = 1234;

// The bitmap is made compatible with the screen DC, because a new memory DC holds a monochrome
// bitmap and would give a monochrome result. It is selected out again before the DC is deleted, so
// that the control can select it into a DC of its own. The caller receives the handle.
HBITMAP SolidBitmap(int cx, int cy, COLORREF clr) {
    HDC hScreen = ::GetDC(nullptr);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    HBITMAP hBmp = ::CreateCompatibleBitmap(hScreen, cx, cy);
    HGDIOBJ hOld = ::SelectObject(hMem, hBmp);
    RECT rc{0, 0, cx, cy};
    HBRUSH hBrush = ::CreateSolidBrush(clr);
    ::FillRect(hMem, &rc, hBrush);
    ::DeleteObject(hBrush);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    ::ReleaseDC(nullptr, hScreen);
    return hBmp;
}

// The parent: counts the control's commands.
class CHotSpotHost : public CWnd {
public:
    int nClicks = 0;
    // Starts at a value other than BN_CLICKED, which is 0, so the code check cannot pass without a
    // command.
    UINT nLastCode = 0xFFFF;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // WM_COMMAND carries the control id in the low word and the notification code in the high
        // word.
        if (LOWORD(wParam) == kCtrlId) {
            ++nClicks;
            nLastCode = HIWORD(wParam);
            return TRUE;
        }
        return CWnd::OnCommand(wParam, lParam);
    }
};

// Spot 7 covers pixels 10 to 59 both ways, spot 8 columns 100 to 149 and the same rows, since a
// CRect leaves out its right and bottom edges. Destroying the host window destroys the control's
// window with it.
struct HotSpotFixture {
    CHotSpotHost host;
    CKivPHotSpotImage image;
    HotSpotFixture(int cxImage, int cyImage) {
        if (!host.CreateEx(0, AfxRegisterWndClass(0), "hotspot", WS_POPUP | WS_VISIBLE, 20, 20, 300, 200, nullptr,
                           nullptr))
            UiFail("host not created");
        if (!image.Create(CRect(0, 0, 300, 200), &host, kCtrlId)) UiFail("control not created");
        image.SetImage(SolidBitmap(cxImage, cyImage, kNormal), SolidBitmap(cxImage, cyImage, kHot), TRUE);
        UI_CHECK(image.AddHotSpot(7, CRect(10, 10, 60, 60)), "first spot");
        UI_CHECK(image.AddHotSpot(8, CRect(100, 10, 150, 60)), "second spot");
        host.SetForegroundWindow();
        UiPumpUntil([this] { return ::GetForegroundWindow() == host.m_hWnd; }, 2000);
    }
    ~HotSpotFixture() { host.DestroyWindow(); }
    void Move(int x, int y) { UiPostAndPump(image.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }
    void Button(UINT msg, int x, int y) {
        UiPostAndPump(image.m_hWnd, msg, msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y));
    }
};

}  // namespace

UI_TEST(HotSpotImageShowsHighlightedPixelsUnderMouse) {
    // The picture is smaller than the 300 by 200 control, which leaves an uncovered area for the
    // last probe.
    HotSpotFixture f(250, 150);
    f.Move(20, 20);
    UI_CHECK(f.image.GetHotSpot() && f.image.GetHotSpot()->m_nID == 7, "spot 7 hot");
    // Repaints at once, so the capture does not depend on when a pending paint arrives.
    f.image.RedrawWindow();
    UiPump();
    UiCapture shot(f.image.m_hWnd);
    shot.SavePng("hotspot_hover");
    struct Probe {
        int x, y;
        COLORREF clr;
        const char* what;
    } probes[] = {
        {20, 20, kHot, "inside the hot spot"},         {59, 59, kHot, "its last pixel"},
        {60, 20, kNormal, "right of the hot spot"},    {5, 5, kNormal, "outside every spot"},
        {120, 20, kNormal, "the other, cold spot"},    {280, 180, RGB(255, 255, 255), "beyond the image"},
    };
    for (const Probe& p : probes)
        UI_CHECK(shot.Pixel(p.x, p.y) == p.clr, "%s: %06lx", p.what, static_cast<unsigned long>(shot.Pixel(p.x, p.y)));
    // Leaving every spot puts the normal picture back.
    f.Move(5, 5);
    f.image.RedrawWindow();
    UiPump();
    UI_CHECK(UiCapture(f.image.m_hWnd).Pixel(20, 20) == kNormal, "cold again");
    UI_CHECK(::GetCapture() != f.image.m_hWnd, "capture released");
}

UI_TEST(HotSpotImageSendsOneClickOnReleaseOverSameSpot) {
    HotSpotFixture f(250, 150);
    f.Move(20, 20);
    f.Button(WM_LBUTTONDOWN, 20, 20);
    UI_CHECK(f.host.nClicks == 0, "nothing on press");
    // Released at another point of the same spot: press and release must share the spot, not the
    // pixel.
    f.Button(WM_LBUTTONUP, 22, 25);
    UI_CHECK(f.host.nClicks == 1 && f.host.nLastCode == BN_CLICKED, "%d commands, code %u", f.host.nClicks,
             f.host.nLastCode);
    UI_CHECK(f.image.GetClickedID() == 7, "clicked %u", f.image.GetClickedID());

    // Pressed on one spot, released on another: no command, and the next
    // press forgets the last id.
    f.Move(20, 20);
    f.Button(WM_LBUTTONDOWN, 20, 20);
    // The earlier click left 7 here, so 0 shows that the press itself clears the id.
    UI_CHECK(f.image.GetClickedID() == 0, "reset on press");
    f.Move(120, 20);
    f.Button(WM_LBUTTONUP, 120, 20);
    UI_CHECK(f.host.nClicks == 1, "%d commands", f.host.nClicks);
    // A release away from every spot sends nothing either.
    f.Move(20, 20);
    f.Button(WM_LBUTTONDOWN, 20, 20);
    f.Move(5, 5);
    f.Button(WM_LBUTTONUP, 5, 5);
    UI_CHECK(f.host.nClicks == 1, "%d commands", f.host.nClicks);
    // Cancelled mode (a menu or a message box took over) forgets the press.
    f.Move(20, 20);
    f.Button(WM_LBUTTONDOWN, 20, 20);
    // Sent, not posted, so the control has handled it before the checks that follow.
    f.image.SendMessage(WM_CANCELMODE);
    UI_CHECK(!f.image.GetHotSpot() && ::GetCapture() != f.image.m_hWnd, "still hot after WM_CANCELMODE");
    f.Button(WM_LBUTTONUP, 20, 20);
    UI_CHECK(f.host.nClicks == 1, "%d commands", f.host.nClicks);
    UI_CHECK(::GetCapture() != f.image.m_hWnd, "capture released");
}

UI_TEST(HotSpotImageKeepsIdsUniqueAndScrollsBySteps) {
    // Larger than the control both ways, so both directions can scroll.
    HotSpotFixture f(1000, 800);
    UI_CHECK(!f.image.AddHotSpot(7, CRect(0, 0, 5, 5)), "second id 7 accepted");
    UI_CHECK(f.image.GetHotSpotCount() == 2 && f.image.FindHotSpot(7)->m_rect == CRect(10, 10, 60, 60), "list changed");
    // A line step is a hundredth of the picture and a page step a tenth: 1000 by 800 gives (10, 8)
    // and (100, 80).
    UI_CHECK(f.image.GetLineStep() == CSize(10, 8) && f.image.GetPageStep() == CSize(100, 80), "steps");
    int nLimitX = f.image.GetScrollLimit(SB_HORZ);
    CRect rc;
    f.image.GetClientRect(&rc);
    // MFC derives the limit from the range and the page size, so a range ending at 1000 gives one
    // more than a range ending at 999. Both are accepted.
    UI_CHECK(nLimitX == 1000 - rc.Width() + 1 || nLimitX == 1000 - rc.Width(), "limit %d, client %d", nLimitX,
             rc.Width());
    // The positions build on each other, so the order matters: 0, 10, 110, 100, the limit, then 0
    // again. The low byte is the horizontal code, and 0xFF in the high byte matches no vertical
    // one.
    struct Step {
        UINT code;
        int x;
    } steps[] = {{MAKEWORD(SB_LINEDOWN, 0xFF), 10}, {MAKEWORD(SB_PAGEDOWN, 0xFF), 110},
                 {MAKEWORD(SB_LINEUP, 0xFF), 100},  {MAKEWORD(SB_BOTTOM, 0xFF), nLimitX},
                 {MAKEWORD(SB_TOP, 0xFF), 0}};
    for (const Step& s : steps) {
        f.image.OnScroll(s.code, 0);
        UI_CHECK(f.image.GetScrollPos(SB_HORZ) == s.x, "code %04x: at %d, expected %d", s.code,
                 f.image.GetScrollPos(SB_HORZ), s.x);
    }
    // Already at 0, so nothing moves and OnScroll reports FALSE.
    UI_CHECK(!f.image.OnScroll(MAKEWORD(SB_LINEUP, 0xFF), 0), "scrolled before 0");
    // The wheel scrolls four lines down for one notch.
    f.image.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    // Four line steps of 8 pixels make 32.
    UI_CHECK(f.image.GetScrollPos(SB_VERT) == 32, "wheel to %d", f.image.GetScrollPos(SB_VERT));
    // Hit testing follows the scroll: client (20, 20) is image (120, 40).
    f.image.OnScroll(MAKEWORD(SB_PAGEDOWN, 0xFF), 0);
    // Moves by 20 - 32 = -12, which brings the vertical position to 20. Unscrolled, the same
    // client point would lie in spot 7.
    f.image.OnScrollBy(CSize(0, 20 - f.image.GetScrollPos(SB_VERT)));
    f.Move(20, 20);
    UI_CHECK(f.image.GetHotSpot() && f.image.GetHotSpot()->m_nID == 8, "spot 8 under the pointer");
}
