// The slider window between two panes: a drag moves both neighbours, the
// group's limits stop it, a cancelled drag changes nothing; a default
// slider hides with its last pane; a saved slider comes back hidden when it
// was saved hidden; and how the three look.
#include "uiharness.h"

#include "KivPBarContainerManager.h"
#include "KivPSlider.h"
#include "KivPSystemData.h"
#include "KivPWndContainerSite.h"

namespace {

const COLORREF kLeftColour = RGB(255, 255, 255);
const COLORREF kRightColour = RGB(0, 0, 160);

// A stand-in for a docking pane: a child window of one colour.
class CSliderTestPane : public CWnd, public KivPContainerBar {
public:
    int nID;
    KivPSz minSize{50, 50};
    int nPercent = 50;

    CSliderTestPane(CWnd* pParent, int id, const CRect& rc, COLORREF colour) : nID(id) {
        HBRUSH hBrush = ::CreateSolidBrush(colour);
        m_hBrush = hBrush;
        CreateEx(0, AfxRegisterWndClass(0, ::LoadCursorA(nullptr, IDC_ARROW), hBrush), "pane",
                 WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rc, pParent, static_cast<UINT>(id));
    }
    ~CSliderTestPane() override {
        DestroyWindow();
        ::DeleteObject(m_hBrush);
    }
    int GetContainerBarID() const override { return nID; }
    bool IsBarVisible() const override { return (GetStyle() & WS_VISIBLE) != 0; }
    KivPRc GetBarWindowRect() const override {
        CRect rc;
        GetWindowRect(&rc);
        return KivPFromRect(rc);
    }
    KivPSz GetBarMinSize() const override { return minSize; }
    KivPDefer PlaceBar(const KivPRc& rc, bool bRepaint, KivPDefer hdwp) override {
        if (hdwp)
            return ::DeferWindowPos(static_cast<HDWP>(hdwp), m_hWnd, nullptr, rc.left, rc.top, rc.Width(), rc.Height(),
                                    SWP_NOZORDER | SWP_NOACTIVATE);
        MoveWindow(KivPToCRect(rc), bRepaint);
        return nullptr;
    }
    void ShowBar(bool bShow) override { ShowWindow(bShow ? SW_SHOW : SW_HIDE); }
    int GetRecentPercent() const override { return nPercent; }
    void SetRecentPercent(int n) override { nPercent = n; }
    // The rectangle in the frame's client coordinates.
    CRect InFrame() const {
        CRect rc;
        GetWindowRect(&rc);
        GetParent()->ScreenToClient(&rc);
        return rc;
    }

private:
    HBRUSH m_hBrush = nullptr;
};

// A frame with two panes side by side (each at least 50 wide) and the
// slider between them: left 0..200, slider 200..204, right 204..404.
struct TwoPanes {
    CWnd frame;
    std::unique_ptr<CKivPWndContainerSite> site;
    CKivPBarContainerManager mgr;
    std::unique_ptr<CSliderTestPane> left, right;
    CKivPSlider* pSlider = nullptr;

    TwoPanes() {
        if (!frame.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)),
                            "slider", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40, 460, 360, nullptr, nullptr))
            UiFail("frame not created");
        site = std::make_unique<CKivPWndContainerSite>(&frame);
        mgr.Create(site.get(), nullptr);
        left = std::make_unique<CSliderTestPane>(&frame, 1, CRect(0, 0, 404, 300), kLeftColour);
        right = std::make_unique<CSliderTestPane>(&frame, 2, CRect(0, 0, 200, 300), kRightColour);
        mgr.AddControlBar(left.get());
        UI_CHECK(mgr.InsertControlBar(right.get(), left.get(), CBRS_ALIGN_RIGHT), "insert");
        UI_CHECK(mgr.GetSliders().size() == 1, "%zu sliders", mgr.GetSliders().size());
        pSlider = dynamic_cast<CKivPSlider*>(mgr.GetSliders()[0]);
        UI_CHECK(pSlider != nullptr, "the slider is no slider window");
        frame.ShowWindow(SW_SHOW);
        UiPump();
    }
    ~TwoPanes() {
        left.reset();
        right.reset();
        frame.DestroyWindow();
    }
    CRect SliderInFrame() const {
        CRect rc;
        pSlider->GetWindowRect(&rc);
        frame.ScreenToClient(&rc);
        return rc;
    }
    // A drag of the slider by dx (synthetic mouse messages in the slider's
    // client coordinates).
    void Press() { pSlider->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 100)); }
    void MoveBy(int dx) { pSlider->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2 + dx, 100)); }
    void Release(int dx) { pSlider->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2 + dx, 100)); }
    void Drag(int dx) {
        Press();
        MoveBy(dx);
        Release(dx);
    }
};

void CheckLayout(TwoPanes& t, int nSplit, const char* what) {
    CRect l = t.left->InFrame(), s = t.SliderInFrame(), r = t.right->InFrame();
    UI_CHECK(l == CRect(0, 0, nSplit, 300), "%s: left %ld,%ld,%ld,%ld", what, l.left, l.top, l.right, l.bottom);
    UI_CHECK(s == CRect(nSplit, 0, nSplit + 4, 300), "%s: slider %ld..%ld", what, s.left, s.right);
    UI_CHECK(r == CRect(nSplit + 4, 0, 404, 300), "%s: right %ld..%ld", what, r.left, r.right);
}

}  // namespace

UI_TEST(SliderDragMovesBothNeighbours) {
    TwoPanes t;
    CheckLayout(t, 200, "before");
    char szClass[64] = "";
    ::GetClassNameA(t.pSlider->m_hWnd, szClass, sizeof szClass);
    UI_CHECK(std::string(szClass).rfind("KivSlider:", 0) == 0, "class %s", szClass);
    UI_CHECK((t.pSlider->GetStyle() & 0x46000000) == 0x46000000, "style %08lx", t.pSlider->GetStyle());

    t.Press();
    UI_CHECK(t.pSlider->IsCaptured() && ::GetCapture() == t.pSlider->m_hWnd, "not captured");
    t.MoveBy(60);
    CRect rcOutline = t.pSlider->GetDragBounds();
    CRect rcWindow;
    t.pSlider->GetWindowRect(&rcWindow);
    UI_CHECK(rcOutline.left == rcWindow.left + 60 && rcOutline.Width() == 4, "outline at %+ld",
             rcOutline.left - rcWindow.left);
    CheckLayout(t, 200, "while dragging");  // only the outline moves
    t.Release(60);
    UI_CHECK(!t.pSlider->IsCaptured() && ::GetCapture() == nullptr, "still captured");
    UI_CHECK(t.pSlider->GetDragBounds().IsRectEmpty(), "outline kept");
    CheckLayout(t, 260, "after");

    // Back by 100: the left pane gives, the right one takes.
    t.Drag(-100);
    CheckLayout(t, 160, "back");
}

UI_TEST(SliderDragStopsAtTheLimits) {
    TwoPanes t;
    // Far to the right: the right pane keeps its 50 pixels (and the one
    // pixel the limit leaves).
    t.Press();
    int nMin = 0, nMax = 0, nStep = 0;
    t.pSlider->GetOffsets(nMin, nMax, nStep);
    UI_CHECK(nMin == 50 - 200 && nMax == 404 - 50 - 204 - 1, "limits %d..%d", nMin, nMax);
    t.MoveBy(1000);
    CRect rcWindow;
    t.pSlider->GetWindowRect(&rcWindow);
    UI_CHECK(t.pSlider->GetDragBounds().left == rcWindow.left + nMax, "outline %+ld",
             t.pSlider->GetDragBounds().left - rcWindow.left);
    t.Release(1000);
    CheckLayout(t, 200 + nMax, "at the right limit");
    // Far to the left: the left pane keeps its 50.
    t.Drag(-1000);
    CheckLayout(t, 50, "at the left limit");
}

UI_TEST(SliderCancelledDragChangesNothing) {
    TwoPanes t;
    t.Press();
    t.MoveBy(40);
    t.pSlider->SendMessage(WM_CANCELMODE);
    UI_CHECK(!t.pSlider->IsCaptured() && ::GetCapture() == nullptr, "still captured");
    UI_CHECK(t.pSlider->GetDragBounds().IsRectEmpty(), "outline kept");
    CheckLayout(t, 200, "cancelled");
    // A release after the cancel does nothing either.
    t.Release(40);
    CheckLayout(t, 200, "released after the cancel");
}

UI_TEST(SliderLooksLikeAStripBetweenThePanes) {
    TwoPanes t;
    t.frame.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    UiPump();
    UiCapture cap(t.frame.m_hWnd);
    cap.SavePng("slider_two_panes");
    const COLORREF face = KivGlobalData().barFaceColor;
    UI_CHECK(cap.Pixel(100, 150) == kLeftColour, "left pane %06lx", cap.Pixel(100, 150));
    UI_CHECK(cap.Pixel(300, 150) == kRightColour, "right pane %06lx", cap.Pixel(300, 150));
    for (int x = 200; x < 204; x++)
        UI_CHECK(cap.Pixel(x, 150) == face, "slider column %d %06lx, face %06lx", x, cap.Pixel(x, 150), face);
    // The cursor over it sizes left and right.
    t.pSlider->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(t.pSlider->m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    UI_CHECK(KivGlobalData().splitVertCursor != nullptr && ::GetCursor() == KivGlobalData().splitVertCursor,
             "cursor %p", static_cast<void*>(::GetCursor()));
}

UI_TEST(SliderDefaultOneHidesWithItsLastPane) {
    CWnd frame;
    if (!frame.CreateEx(0, AfxRegisterWndClass(0), "default slider", WS_OVERLAPPEDWINDOW, 40, 40, 460, 360, nullptr,
                        nullptr))
        UiFail("frame not created");
    auto* pDefault = new CKivPSlider(TRUE, &frame);
    pDefault->SetBarAlignment(CBRS_ALIGN_LEFT);
    UI_CHECK(pDefault->Create(WS_VISIBLE | KIVP_SLIDER_VERT, CRect(200, 0, 204, 300), &frame, 1), "create");
    UI_CHECK(pDefault->GetContainerManager() != nullptr, "no group");
    {
        CSliderTestPane pane(&frame, 7, CRect(0, 0, 200, 300), kLeftColour);
        pDefault->AddControlBar(&pane);
        UI_CHECK(pDefault->IsWindowVisible() || (pDefault->GetStyle() & WS_VISIBLE), "hidden with a pane shown");
        // The group's edge follows its own slider.
        CRect rc(0, 0, 300, 300);
        HDWP hdwp = nullptr;
        pDefault->RepositionSlider(rc, &hdwp);
        CRect rcPane = pane.InFrame();
        UI_CHECK(rcPane == CRect(0, 0, 296, 300), "pane %ld..%ld", rcPane.left, rcPane.right);
        pane.ShowWindow(SW_HIDE);
        pDefault->CheckVisibility();
        UI_CHECK((pDefault->GetStyle() & WS_VISIBLE) == 0, "shown without a visible pane");
        pDefault->SetAutoHideMode(TRUE);
        pDefault->ShowWindow(SW_SHOW);
        pDefault->CheckVisibility();
        UI_CHECK((pDefault->GetStyle() & WS_VISIBLE) != 0, "an auto-hide slider hid itself");
        pDefault->SetAutoHideMode(FALSE);
        // The pane leaves the group before it is destroyed.
        pDefault->GetContainerManager()->RemoveControlBar(&pane);
    }
    frame.DestroyWindow();  // takes the slider and its group with it
}

UI_TEST(SliderSavedHiddenComesBackHidden) {
    TwoPanes t;
    t.pSlider->ShowWindow(SW_HIDE);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        t.pSlider->Serialize(ar);
        ar.Close();
    }
    file.SeekToBegin();
    auto* pLoaded = new CKivPSlider(FALSE, &t.frame);
    {
        CArchive ar(&file, CArchive::load);
        pLoaded->Serialize(ar);
    }
    UI_CHECK(pLoaded->GetSafeHwnd() != nullptr, "not re-created");
    UI_CHECK((pLoaded->GetStyle() & WS_VISIBLE) == 0, "re-created visible");
    UI_CHECK(pLoaded->GetSliderID() == t.pSlider->GetSliderID(), "id %d", pLoaded->GetSliderID());
    CRect rc;
    pLoaded->GetWindowRect(&rc);
    t.frame.ScreenToClient(&rc);
    UI_CHECK(rc == t.SliderInFrame(), "at %ld,%ld", rc.left, rc.top);
    pLoaded->DestroyWindow();

    // A damaged record makes no window.
    BYTE bad[16] = {0};
    CMemFile damaged(bad, sizeof bad);
    auto* pRefused = new CKivPSlider(FALSE, &t.frame);
    bool bThrown = false;
    try {
        CArchive ar(&damaged, CArchive::load);
        pRefused->Serialize(ar);
    } catch (CException* e) {
        e->Delete();
        bThrown = true;
    }
    UI_CHECK(bThrown && pRefused->GetSafeHwnd() == nullptr, "a damaged record was taken");
    delete pRefused;
}

// The one drag by real input: the capture and the mouse messages come from
// the system (slow steps and generous waits for Wine).
UI_TEST(SliderRealMouseDrag) {
    TwoPanes t;
    t.frame.SetForegroundWindow();
    UiPumpUntil([&] { return ::GetForegroundWindow() == t.frame.m_hWnd && ::GetActiveWindow() == t.frame.m_hWnd; },
                3000);
    CPoint pt(2, 100);
    t.pSlider->ClientToScreen(&pt);
    // Each input is sent, then waited for until what it does is seen: the
    // cursor where it was sent, or what the button does to the drag.
    auto send = [](int x, int y, DWORD dwFlags, const std::function<bool()>& arrived) {
        INPUT in{};
        in.type = INPUT_MOUSE;
        in.mi.dx = x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
        in.mi.dy = y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
        in.mi.dwFlags = dwFlags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        ::SendInput(1, &in, sizeof in);
        UiPumpUntil(
            [&] {
                POINT ptNow{};
                ::GetCursorPos(&ptNow);
                return ptNow.x == x && ptNow.y == y && arrived();
            },
            3000);
    };
    auto always = [] { return true; };
    send(pt.x, pt.y, 0, always);
    CPoint ptCheck;
    ::GetCursorPos(&ptCheck);
    if (ptCheck != pt) UiFail("the cursor cannot be placed on this display");
    send(pt.x, pt.y, MOUSEEVENTF_LEFTDOWN, [&] { return t.pSlider->IsCaptured() != FALSE; });
    UI_CHECK(t.pSlider->IsCaptured(), "the press did not start a drag");
    for (int i = 1; i <= 6; i++)
        send(pt.x + 10 * i, pt.y, 0, always);
    send(pt.x + 60, pt.y, MOUSEEVENTF_LEFTUP, [&] { return !t.pSlider->IsCaptured(); });
    UI_CHECK(!t.pSlider->IsCaptured(), "still dragging");
    CheckLayout(t, 260, "after a real drag");
    // The outline that followed the mouse left nothing on the frame.
    POINT ptLeft{};
    const int nLeft = UiPixelsLeftOver(t.frame.m_hWnd, &ptLeft);
    UI_CHECK(nLeft == 0, "the outline left %d pixels on the frame, the first at (%ld,%ld)", nLeft, ptLeft.x,
             ptLeft.y);
}
