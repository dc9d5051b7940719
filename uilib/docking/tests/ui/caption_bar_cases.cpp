// The caption bar: its height with nothing set, the layout of image, text
// and button (long text cut before the button), the button's command, the
// context menu outside customise mode only, and its colours on screen.
#include "uiharness.h"

#include "KivPBarGlobals.h"
#include "KivPCaptionBar.h"
#include "KivPSystemData.h"

#include <vector>

namespace {

const UINT kCaptionId = AFX_IDW_CONTROLBAR_FIRST + 40;
const UINT kButtonCmd = 28501;

// Records what the bar sends to its parent so that the tests can count it. Each override notes the
// message first and then passes it on, so the frame still behaves as a normal CFrameWnd.
class CCaptionFrame : public CFrameWnd {
public:
    std::vector<UINT> m_commands;
    int m_nPopupMenus = 0;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // The low word is the command id; the high word can carry a notification code, which must
        // not reach the comparison with kButtonCmd.
        m_commands.push_back(LOWORD(wParam));
        return CFrameWnd::OnCommand(wParam, lParam);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == KivPPopupMenuMessage()) m_nPopupMenus++;
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

// The frame is made with new and not deleted here because a CFrameWnd deletes itself once its
// window is destroyed. The bar is a member, so its object outlives its window: the destructor body
// destroys the frame, and the child window with it, before the members go.
struct CaptionFixture {
    CCaptionFrame* pFrame = nullptr;
    CKivPCaptionBar bar;
    explicit CaptionFixture(int cx = 500) {
        pFrame = new CCaptionFrame;
        UI_CHECK(pFrame->Create(nullptr, "caption bar", WS_OVERLAPPEDWINDOW, CRect(60, 60, 60 + cx, 300)), "frame");
        pFrame->ShowWindow(SW_SHOWNORMAL);
        UI_CHECK(bar.Create(WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, pFrame, kCaptionId), "caption bar");
        // The frame's layout gives the bar its place and size, so its window rectangle means
        // nothing before this call.
        pFrame->RecalcLayout();
        UiPump();
    }
    ~CaptionFixture() {
        if (::IsWindow(pFrame->m_hWnd)) pFrame->DestroyWindow();
        UiPump();
    }
    // Call this after changing the bar's contents or height and before reading its rectangles.
    void Layout() {
        pFrame->RecalcLayout();
        UiPump();
    }
};

// Measures the font on the screen's device context. The old font is selected back because a font
// still selected into a device context cannot be deleted.
int FontHeight() {
    CClientDC dc(nullptr);
    CFont* pOld = dc.SelectObject(&KivGlobalData().regularFont);
    TEXTMETRICA tm = {};
    dc.GetTextMetrics(&tm);
    dc.SelectObject(pOld);
    return tm.tmHeight;
}

UI_TEST(CaptionBarEmptyHeightFollowsTheFont) {
    CaptionFixture fx;
    // The fixed parts add up to 14, so a font 16 high gives a bar 30 high. Measuring the font
    // keeps the test independent of the display's font size.
    const int nExpected = 4 + 2 * 4 + FontHeight() + 2;
    UI_CHECK(fx.bar.GetCurrentHeight() == nExpected, "height %d, expected %d", fx.bar.GetCurrentHeight(), nExpected);
    CRect rect;
    fx.bar.GetWindowRect(rect);
    UI_CHECK(rect.Height() == nExpected, "window height %d", rect.Height());
    CRect rectFrame;
    fx.pFrame->GetClientRect(rectFrame);
    UI_CHECK(rect.Width() == rectFrame.Width(), "stretched: %d of %d", rect.Width(), rectFrame.Width());
    // A fixed height wins over the font.
    fx.bar.SetFixedHeight(40);
    fx.Layout();
    fx.bar.GetWindowRect(rect);
    UI_CHECK(rect.Height() == 40, "fixed height %d", rect.Height());
}

UI_TEST(CaptionBarButtonSendsItsCommand) {
    CaptionFixture fx;
    fx.bar.SetIcon(::LoadIcon(nullptr, IDI_INFORMATION));
    fx.bar.SetText("A message that is long enough to run into the button at the right end of the bar");
    fx.bar.SetButton("Options", kButtonCmd, CKivPCaptionBar::ALIGN_RIGHT, TRUE);
    fx.Layout();
    const CRect rectButton = fx.bar.GetButtonRect(), rectText = fx.bar.GetTextRect(), rectImage = fx.bar.GetImageRect();
    CRect rectClient;
    fx.bar.GetClientRect(rectClient);
    UI_CHECK(rectButton.right == rectClient.right, "button flush right: %ld of %ld", rectButton.right, rectClient.right);
    UI_CHECK(rectImage.left == 4 && rectImage.Width() == 32, "image %ld %ld", rectImage.left, rectImage.Width());
    // The image spans 4 to 36, so the text may start at 40 at the earliest, and it must end at
    // least 4 before the button.
    UI_CHECK(rectText.left >= rectImage.right + 4 && rectText.right <= rectButton.left - 4, "text %ld..%ld",
             rectText.left, rectText.right);
    UiPump();
    UiCapture capture(fx.bar.m_hWnd);
    capture.SavePng("caption_bar");
    // The strip is the theme's dark caption colour.
    const COLORREF clrBack = KivGlobalData().barShadowColor;
    // With the image ending at 36 this reads x = 38, inside the gap before the text, where neither
    // the icon nor a letter can cover the background.
    UI_CHECK(capture.Pixel(rectImage.right + 2, 2) == clrBack, "background %06lX", capture.Pixel(rectImage.right + 2, 2));

    const CPoint pt = rectButton.CenterPoint();
    // The mouse messages are sent straight to the bar in its client coordinates, so the real
    // cursor plays no part.
    fx.bar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    UI_CHECK(fx.bar.IsButtonHot(), "hot under the mouse");
    fx.bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    fx.bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    UiPump();
    UI_CHECK(fx.pFrame->m_commands.size() == 1 && fx.pFrame->m_commands[0] == kButtonCmd, "%zu commands",
             fx.pFrame->m_commands.size());
    UI_CHECK(!fx.bar.IsButtonPressed(), "released");

    // Without a command the button is plain text: never hot, sends nothing.
    fx.bar.SetButton("Plain", 0);
    // The new label can change the button's rectangle, so the click point is taken after this
    // layout.
    fx.Layout();
    const CPoint ptPlain = fx.bar.GetButtonRect().CenterPoint();
    fx.bar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(ptPlain.x, ptPlain.y));
    fx.bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptPlain.x, ptPlain.y));
    fx.bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(ptPlain.x, ptPlain.y));
    UiPump();
    // The one command left from the first click is still in the list, so a size of 1 means that
    // this click added none.
    UI_CHECK(!fx.bar.IsButtonHot() && fx.pFrame->m_commands.size() == 1, "plain button stays inert");
}

UI_TEST(CaptionBarContextMenuOutsideCustomizeModeOnly) {
    CaptionFixture fx;
    fx.bar.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(10, 5));
    UI_CHECK(fx.pFrame->m_nPopupMenus == 1, "%d menus", fx.pFrame->m_nPopupMenus);
    KivPBarGlobals::bCustomizeMode = TRUE;
    fx.bar.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(10, 5));
    // The flag is global, so it is cleared before the check; a failed check then cannot leave
    // customise mode on for later tests.
    KivPBarGlobals::bCustomizeMode = FALSE;
    UI_CHECK(fx.pFrame->m_nPopupMenus == 1, "%d menus in customise mode", fx.pFrame->m_nPopupMenus);
}

}  // namespace
