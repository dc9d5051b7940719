// A frame places the windows it owns (its floating windows, its dialogs) in
// front of it again, in their order, when a window system may have raised
// the frame alone on the screen: when the focus came into it (seen on
// idle) and when a modal dialog disables it, so that the dialog's wait
// does not leave them behind. Each placement is a real move in the window
// order, which a window system with its own order of screen windows
// follows; an idle pass with nothing new moves nothing.
#include "uiharness.h"
#include "uitestapp.h"

#include <string>
#include <vector>

namespace {

// A pop-up owned by the frame that counts its moves in the window order.
class COwnedProbe : public CWnd {
public:
    int nMoves = 0;
    BOOL Make(CFrameWnd* pOwner, const char* name, bool visible) {
        return CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0), name, WS_POPUP | (visible ? WS_VISIBLE : 0),
                        CRect(40, 40, 160, 100), pOwner, 0);
    }

protected:
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos) {
        CWnd::OnWindowPosChanged(lpwndpos);
        if (!(lpwndpos->flags & SWP_NOZORDER)) nMoves++;
    }
    void PostNcDestroy() override { delete this; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COwnedProbe, CWnd)
ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

// The windows among these that lie in front of hWnd, nearest first, as
// their texts.
std::string InFront(HWND hWnd, const std::vector<COwnedProbe*>& among) {
    std::string s;
    for (HWND h = ::GetWindow(hWnd, GW_HWNDPREV); h != nullptr; h = ::GetWindow(h, GW_HWNDPREV))
        for (COwnedProbe* p : among)
            if (p->m_hWnd == h) s += (s.empty() ? "" : " ") + UiWindowText(h);
    return s;
}

// Which of them moved in the window order since the last call.
std::string Moves(const std::vector<COwnedProbe*>& probes) {
    std::string s;
    for (COwnedProbe* p : probes) {
        s += (s.empty() ? "" : ", ") + UiWindowText(p->m_hWnd) + (p->nMoves > 0 ? " moved" : " still");
        p->nMoves = 0;
    }
    return s;
}

}  // namespace

UI_TEST(FrameBringsItsOwnedWindowsForwardWhenTheScreenMayHaveRaisedIt) {
    auto* pFrame = new CFrameWnd;
    UI_CHECK(pFrame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)), "frame");
    pFrame->ShowWindow(SW_SHOW);
    const HWND hFrame = pFrame->m_hWnd;
    auto* pA = new COwnedProbe;
    auto* pB = new COwnedProbe;
    auto* pHidden = new COwnedProbe;
    // Each made in front of the one before.
    UI_CHECK(pA->Make(pFrame, "a", true) && pB->Make(pFrame, "b", true) && pHidden->Make(pFrame, "hidden", false),
             "owned windows");
    const std::vector<COwnedProbe*> all{pA, pB, pHidden};
    UI_CHECK_EQ_STR(InFront(hFrame, {pA, pB}), "a b");
    pFrame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    Moves(all);

    // An idle pass with nothing new moves nothing.
    pFrame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    UI_CHECK_EQ_STR(Moves(all), "a still, b still, hidden still");

    // The focus came into the frame: the next idle pass moves the shown
    // ones, in their order; the pass after it nothing.
    ::SetFocus(hFrame);
    pFrame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    UI_CHECK_EQ_STR(Moves(all), "a moved, b moved, hidden still");
    UI_CHECK_EQ_STR(InFront(hFrame, {pA, pB}), "a b");
    pFrame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    UI_CHECK_EQ_STR(Moves(all), "a still, b still, hidden still");

    // A modal dialog disables the frame (no idle pass runs while it is up):
    // they are moved at once, and stay in front of the frame.
    pFrame->EnableWindow(FALSE);
    UI_CHECK_EQ_STR(Moves(all), "a moved, b moved, hidden still");
    UI_CHECK_EQ_STR(InFront(hFrame, {pA, pB}), "a b");
    pFrame->EnableWindow(TRUE);

    pFrame->DestroyWindow();
    UiPump();
    UI_CHECK(!::IsWindow(hFrame), "the frame outlived its window");
}
