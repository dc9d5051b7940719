// Floating frames: a bar floated by the API sits in a frame whose client
// area is the bar; a double click on the caption docks it back at its
// recent place; roll-up; an empty frame goes on "KIVPMSG_CHECKEMPTYMINIFRAME";
// a saved frame comes back at its place and size, and a damaged record
// makes nothing. Docking panes: caption and close button drawn, docking
// beside another pane on a slider, the close button hides the pane.
#include "dock_support.h"

#include "KivPBarContainerManager.h"
#include "KivPDockingControlBar.h"
#include "KivPMiniFrameWnd.h"
#include "KivPPopupMenu.h"
#include "KivPSlider.h"
#include "KivPSystemData.h"

#include <string>
#include <vector>

namespace {

const COLORREF kBarColour = RGB(0x40, 0x80, 0xC0);

CKivPMiniFrameWnd* FrameOf(CWnd* pBar) {
    CWnd* pParent = pBar->GetParent();
    return pParent != nullptr && pParent->IsKindOf(RUNTIME_CLASS(CKivPMiniFrameWnd))
               ? static_cast<CKivPMiniFrameWnd*>(pParent)
               : nullptr;
}

std::string ClassOf(HWND hWnd) {
    char sz[128] = "";
    ::GetClassNameA(hWnd, sz, sizeof sz);
    return sz;
}

// A bar floated at (300, 200) from the top dock bar, where it shared the
// first row with another bar and sat at 200.
struct FloatedBar {
    UiDockFixture fx;
    CUiDockTestBar* pFirst;
    CUiDockTestBar* pBar;
    CKivPMiniFrameWnd* pFrame = nullptr;

    explicit FloatedBar(DWORD dwLibraryStyle = KIVP_CBRS_FLOAT | KIVP_CBRS_CLOSE) {
        pFirst = fx.Dock(100, 30, 0, -1, RGB(0xC0, 0x40, 0x40));
        pBar = fx.Dock(120, 30, 200, 0);
        UI_CHECK(fx.InDock(pBar).left == 200 && fx.RowIndexOf(pBar) == 0, "docked at %ld", fx.InDock(pBar).left);
        pBar->m_dwLibraryStyle = dwLibraryStyle;
        pBar->EnableDocking(CBRS_ALIGN_ANY);
        UiPump();
        UI_CHECK(pBar->FloatControlBar(CRect(300, 200, 420, 230), KIVP_DM_RECT), "float");
        UiPump();
        pFrame = FrameOf(pBar);
        UI_CHECK(pFrame != nullptr, "not in a mini frame");
    }
    // A point of the caption in the frame's client coordinates (where the
    // frame's clicks arrive) away from its buttons.
    CPoint CaptionPoint() const {
        CRect rectCaption;
        pFrame->GetCaptionRect(rectCaption);
        CPoint pt(rectCaption.left + 10, rectCaption.CenterPoint().y);
        UI_CHECK(pFrame->HitTest(pt, FALSE) == HTCLIENT, "caption point %ld", (long)pFrame->HitTest(pt, FALSE));
        pFrame->ScreenToClient(&pt);
        return pt;
    }
};

}  // namespace

UI_TEST(MiniFrameHoldsAFloatedBarAtItsSize) {
    FloatedBar t;
    UI_CHECK(ClassOf(t.pFrame->m_hWnd).rfind("KivMiniWrame:", 0) == 0, "class %s", ClassOf(t.pFrame->m_hWnd).c_str());
    UI_CHECK((t.pBar->GetBarStyle() & CBRS_FLOATING) != 0, "bar style %08lx", t.pBar->GetBarStyle());
    UI_CHECK(t.pBar->IsFloating() && t.pBar->GetParentDockBar() == nullptr, "still docked");
    UI_CHECK(t.pFrame->IsWindowVisible() && (t.pFrame->GetStyle() & WS_POPUP), "frame hidden or no pop-up");
    CRect rectClient, rectBar, rectWindow;
    t.pFrame->GetClientRect(rectClient);
    t.pBar->GetWindowRect(rectBar);
    t.pFrame->GetWindowRect(rectWindow);
    UI_CHECK(rectClient.Size() == CSize(120, 30), "client %ldx%ld", rectClient.Width(), rectClient.Height());
    UI_CHECK(rectBar.Size() == CSize(120, 30), "bar %ldx%ld", rectBar.Width(), rectBar.Height());
    UI_CHECK(rectWindow.TopLeft() == CPoint(300, 200), "frame at %ld,%ld", rectWindow.left, rectWindow.top);
    // Borders of the sizing frame, the caption above the client area.
    const int cx = ::GetSystemMetrics(SM_CXSIZEFRAME), cy = ::GetSystemMetrics(SM_CYSIZEFRAME);
    UI_CHECK(rectBar.left == rectWindow.left + cx && rectBar.top == rectWindow.top + cy + t.pFrame->GetCaptionHeight(),
             "bar at %+ld,%+ld", rectBar.left - rectWindow.left, rectBar.top - rectWindow.top);
    // Close is the only caption button; the bar is in the floating map.
    UI_CHECK(t.pFrame->GetCaptionButtons() == KIVP_MINIFRAME_CLOSE && t.pFrame->GetCaptionButtonList().size() == 1,
             "buttons %lx", t.pFrame->GetCaptionButtons());
    UI_CHECK(CKivPMiniFrameWnd::FindFloatingBarByID(t.pBar->GetDlgCtrlID()) == t.pBar, "not registered");
    // Hit codes: corners half a cursor, borders, the close button.
    CPoint ptClose = t.pFrame->GetCaptionButtonList()[0]->GetRect().CenterPoint() + rectWindow.TopLeft();
    UI_CHECK(t.pFrame->HitTest(ptClose, FALSE) == HTCLOSE, "close %ld", (long)t.pFrame->HitTest(ptClose, FALSE));
    UI_CHECK(t.pFrame->HitTest(rectWindow.TopLeft(), FALSE) == HTTOPLEFT, "corner");
    UI_CHECK(t.pFrame->HitTest(CPoint(rectWindow.CenterPoint().x, rectWindow.bottom - 1), FALSE) == HTBOTTOM, "bottom");
    UI_CHECK(t.pFrame->HitTest(rectBar.CenterPoint(), TRUE) == HTCLIENT, "client");

    t.pFrame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // The frame is a pop-up: its caption is read from the screen, once Wine
    // has shown it there.
    UiPumpUntil(
        [&] {
            const COLORREF c = UiScreenPixel(rectWindow.left + cx + 4, rectWindow.top + cy + 2);
            return (c == KivGlobalData().inactiveCaptionColor || c == KivGlobalData().activeCaptionColor) &&
                   UiScreenPixel(rectBar.left + 60, rectBar.top + 15) == kBarColour;
        },
        3000);
    const COLORREF clrCaption = UiScreenPixel(rectWindow.left + cx + 4, rectWindow.top + cy + 2);
    const COLORREF clrBar = UiScreenPixel(rectBar.left + 60, rectBar.top + 15);
    UI_CHECK(clrCaption == KivGlobalData().inactiveCaptionColor || clrCaption == KivGlobalData().activeCaptionColor,
             "caption %06lx", clrCaption);
    UI_CHECK(clrBar == kBarColour, "bar %06lx", clrBar);
}

UI_TEST(MiniFrameDoubleClickDocksBackAtTheRecentPlace) {
    FloatedBar t;
    const HWND hFrame = t.pFrame->m_hWnd;
    const CPoint pt = t.CaptionPoint();
    t.pFrame->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    UiPump();
    UI_CHECK(t.pBar->GetParentDockBar() == t.fx.Top(), "not back in the top dock bar");
    UI_CHECK((t.pBar->GetBarStyle() & CBRS_FLOATING) == 0, "still floating %08lx", t.pBar->GetBarStyle());
    const CRect rect = t.fx.InDock(t.pBar);
    UI_CHECK(rect.left == 200 && rect.Width() == 120 && t.fx.RowIndexOf(t.pBar) == 0, "at %ld, %ld wide, row %d",
             rect.left, rect.Width(), t.fx.RowIndexOf(t.pBar));
    UI_CHECK(!::IsWindow(hFrame), "the empty frame stays");
    UI_CHECK(CKivPMiniFrameWnd::FindFloatingBarByID(t.pBar->GetDlgCtrlID()) == nullptr, "still in the floating map");
    t.fx.CheckInvariants(t.fx.Top());
}

// The bar knows while it floats in its frame, and a window the frame keeps
// for the bar goes when the bar leaves (docked back by a double click, or
// taken out) and with the frame.
UI_TEST(MiniFrameTellsItsBarItFloatsAndDropsTheBarsWindow) {
    auto makeWindow = [] {
        return ::CreateWindowExA(0, "Static", "kept for the bar", WS_POPUP, 0, 0, 40, 20, nullptr, nullptr,
                                 ::GetModuleHandleA(nullptr), nullptr);
    };
    struct Case {
        const char* how;
        int nLeave;  // 0 double click on the caption, 1 taken out, 2 the frame destroyed
    };
    for (const Case& k : {Case{"double click", 0}, Case{"taken out", 1}, Case{"frame destroyed", 2}}) {
        FloatedBar t;
        UI_CHECK(t.pBar->IsFloatingInFrame(), "%s: the bar does not know it floats", k.how);
        const HWND hKept = makeWindow();
        t.pFrame->SetBarWindow(hKept);
        if (k.nLeave == 0) {
            const CPoint pt = t.CaptionPoint();
            t.pFrame->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        } else if (k.nLeave == 1) {
            t.pFrame->RemoveControlBar(t.pBar, FALSE, TRUE);
            t.pBar->SetParent(t.fx.m_pFrame);
        } else {
            t.pFrame->DestroyWindow();
        }
        UiPump();
        UI_CHECK(!::IsWindow(hKept), "%s: the bar's window stays", k.how);
        if (k.nLeave != 2) UI_CHECK(!t.pBar->IsFloatingInFrame(), "%s: the bar still thinks it floats", k.how);
    }
    // A frame that keeps its bar keeps the window.
    FloatedBar t;
    const HWND hKept = makeWindow();
    t.pFrame->SetBarWindow(hKept);
    t.pFrame->OnBarFloatingChanged(TRUE);
    UI_CHECK(::IsWindow(hKept) && t.pBar->IsFloatingInFrame(), "the window went while the bar floats");
    ::DestroyWindow(hKept);
}

UI_TEST(MiniFrameMoveCancelledOrEscaped) {
    FloatedBar t;  // the test bar drags in immediate mode
    CRect rectBefore;
    t.pFrame->GetWindowRect(rectBefore);
    const CPoint pt = t.CaptionPoint();
    t.pFrame->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    UI_CHECK(t.pFrame->IsMoving() && ::GetCapture() == t.pFrame->m_hWnd, "no move started");
    // WM_CANCELMODE ends the move where it is.
    t.pFrame->SendMessage(WM_CANCELMODE);
    CRect rect;
    t.pFrame->GetWindowRect(rect);
    UI_CHECK(!t.pFrame->IsMoving() && ::GetCapture() == nullptr && rect == rectBefore, "cancel moved or kept capture");
    UI_CHECK(FrameOf(t.pBar) == t.pFrame, "cancel docked the bar");
    // Esc during an immediate move docks the bar back.
    t.pFrame->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    const HWND hFrame = t.pFrame->m_hWnd;
    t.pFrame->SendMessage(WM_CHAR, VK_ESCAPE, 0);
    UiPump();
    UI_CHECK(t.pBar->GetParentDockBar() == t.fx.Top() && !::IsWindow(hFrame), "Esc did not dock back");
    UI_CHECK(::GetCapture() == nullptr, "capture kept");
}

UI_TEST(MiniFrameMovesWithTheMouseAndDocksOverADockBarAfterResting) {
    // Immediate mode: the frame itself follows the mouse. Over a dock bar
    // it docks only once the cursor has rested there for the delay (the
    // dock timer; the button still held), and the drag goes on as the
    // docked bar's own. Passing on before the delay, or resting with Ctrl
    // held, docks nothing.
    enum How { kRest, kPassOn, kRestCtrl };
    for (How how : {kRest, kPassOn, kRestCtrl}) {
        FloatedBar t;
        CRect rectStart;
        t.pFrame->GetWindowRect(rectStart);
        CPoint pt = t.CaptionPoint();
        CPoint ptScreen = pt;
        t.pFrame->ClientToScreen(&ptScreen);
        BYTE keys[256];
        ::GetKeyboardState(keys);
        keys[VK_LBUTTON] = 0x80;
        keys[VK_CONTROL] = how == kRestCtrl ? 0x80 : 0;
        ::SetKeyboardState(keys);
        auto moveTo = [&](CPoint ptTo) {
            ::SetCursorPos(ptTo.x, ptTo.y);
            CWnd* pTo = CWnd::GetCapture() != nullptr ? CWnd::GetCapture() : static_cast<CWnd*>(t.pFrame);
            pTo->ScreenToClient(&ptTo);
            pTo->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(ptTo.x, ptTo.y));
        };
        ::SetCursorPos(ptScreen.x, ptScreen.y);
        t.pFrame->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        moveTo(ptScreen + CSize(50, 30));
        CRect rect;
        t.pFrame->GetWindowRect(rect);
        UI_CHECK(rect == rectStart + CPoint(50, 30), "case %d: moved by %+ld,%+ld", how, rect.left - rectStart.left,
                 rect.top - rectStart.top);
        // Over the top dock bar's row, right of the bar that stayed there.
        CRect rectDock;
        t.fx.Top()->GetWindowRect(rectDock);
        const CPoint ptOver(rectDock.left + 300, rectDock.top + 10);
        const HWND hFrame = t.pFrame->m_hWnd;
        moveTo(ptOver);
        UI_CHECK(t.pBar->GetParentDockBar() == nullptr, "case %d: docked before the delay", how);
        if (how == kPassOn) {
            // On to the middle of the frame, far from every dock bar.
            CRect rectClient;
            t.fx.m_pFrame->GetClientRect(rectClient);
            t.fx.m_pFrame->ClientToScreen(rectClient);
            moveTo(rectClient.CenterPoint());
        }
        // The dock timer ends the wait while the mouse rests; where nothing
        // may dock, many times its delay passes first.
        if (how == kRest)
            UiPumpUntil([&] { return t.pBar->GetParentDockBar() != nullptr; }, 3000);
        else
            UiPumpFor(3000);
        if (how == kRest) {
            UI_CHECK(t.pBar->GetParentDockBar() == t.fx.Top() && t.fx.RowIndexOf(t.pBar) == 0,
                     "not docked in the first row after resting");
            UI_CHECK(::GetCapture() == t.pBar->m_hWnd, "the docked bar does not carry on the drag");
            t.pBar->SendMessage(WM_LBUTTONUP, 0, 0);
        } else {
            UI_CHECK(t.pBar->GetParentDockBar() == nullptr && FrameOf(t.pBar) == t.pFrame, "case %d: docked", how);
            UI_CHECK(t.pFrame->m_nDockTimer == 0 || how == kRestCtrl, "case %d: the dock timer runs on", how);
            if (how == kRestCtrl) {
                // Released with Ctrl still held: it stays floating.
                CPoint ptUp = ptOver;
                t.pFrame->ScreenToClient(&ptUp);
                t.pFrame->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(ptUp.x, ptUp.y));
                UI_CHECK(t.pBar->GetParentDockBar() == nullptr, "docked on the release with Ctrl held");
            } else {
                t.pFrame->SendMessage(WM_LBUTTONUP, 0, 0);
            }
        }
        keys[VK_LBUTTON] = 0;
        keys[VK_CONTROL] = 0;
        ::SetKeyboardState(keys);
        UiPump();
        UI_CHECK(::GetCapture() == nullptr, "case %d: capture held", how);
        UI_CHECK((how == kRest) == !::IsWindow(hFrame), "case %d: frame kept or gone", how);
        t.fx.CheckInvariants(t.fx.Top());
    }
}

UI_TEST(MiniFrameEmptyFrameGoesOrHides) {
    // Destroyed when empty...
    FloatedBar t;
    HWND hFrame = t.pFrame->m_hWnd;
    t.pFrame->SendMessage(KivPCheckEmptyMiniFrameMessage());
    UI_CHECK(::IsWindow(hFrame), "a frame with its bar went");
    t.pFrame->RemoveControlBar(t.pBar);
    t.pBar->SetParent(t.fx.m_pFrame);  // out of the frame, as a dock bar would take it
    UiPump();
    UI_CHECK(!::IsWindow(hFrame), "empty frame kept");

    // ...hidden and kept when asked to be kept.
    CUiDockTestBar* pOther = t.fx.Dock(80, 30, 300, -1);
    pOther->EnableDocking(CBRS_ALIGN_ANY);
    UI_CHECK(pOther->FloatControlBar(CRect(500, 300, 580, 330), KIVP_DM_RECT), "float");
    CKivPMiniFrameWnd* pFrame = FrameOf(pOther);
    UI_CHECK(pFrame != nullptr, "not floating");
    hFrame = pFrame->m_hWnd;
    pFrame->RemoveControlBar(pOther, FALSE, TRUE);
    pOther->SetParent(t.fx.m_pFrame);
    UiPump();
    UI_CHECK(::IsWindow(hFrame) && !::IsWindowVisible(hFrame), "kept frame %s",
             ::IsWindow(hFrame) ? "visible" : "destroyed");
    ::DestroyWindow(hFrame);
}

UI_TEST(MiniFrameRollsUpToItsCaptionAndBack) {
    FloatedBar t(KIVP_CBRS_FLOAT | KIVP_CBRS_CLOSE | KIVP_CBRS_ROLLUP);
    UI_CHECK(t.pFrame->FindCaptionButton(CKivPCaptionButton::HitPin) != nullptr, "no pin button");
    UI_CHECK(t.pFrame->GetMiniFrameStyle() & KIVP_MINIFRAME_ROLLING_UP, "style %lx: no roll-up timer",
             t.pFrame->GetMiniFrameStyle());
    CRect rectExtra(1, 1, 2, 2);
    int nExtra = 1;
    t.pFrame->GetExtraRect(rectExtra, nExtra);
    UI_CHECK(rectExtra.IsRectEmpty() && nExtra == 0, "an extra area");
    // The frame's own roll-up timer may have rolled it up already while the
    // set-up pumped messages (the pointer starts wherever the last case left
    // it): the pointer on the frame brings it down first.
    CRect rectFull;
    t.pFrame->GetWindowRect(rectFull);
    ::SetCursorPos(rectFull.left + 5, rectFull.top + 5);
    t.pFrame->RecalcRollUp();
    t.pFrame->GetWindowRect(rectFull);
    const CRect border = t.pFrame->GetBorderSize();
    ::SetCursorPos(rectFull.right + 200, rectFull.bottom + 200);
    t.pFrame->RecalcRollUp();
    CRect rect;
    t.pFrame->GetWindowRect(rect);
    UI_CHECK(t.pFrame->IsRolledUp() && rect.Height() == border.top + border.bottom + t.pFrame->GetCaptionHeight(),
             "rolled %d, %ld high", t.pFrame->IsRolledUp(), rect.Height());
    // Saved while rolled up: its full height.
    UI_CHECK(t.pFrame->GetRecord().bottom - t.pFrame->GetRecord().top == rectFull.Height(), "saved height");
    ::SetCursorPos(rect.left + 5, rect.top + 5);
    t.pFrame->RecalcRollUp();
    t.pFrame->GetWindowRect(rect);
    UI_CHECK(!t.pFrame->IsRolledUp() && rect == rectFull, "unrolled %ld high", rect.Height());
    // Pinned by its button, it stays down with the cursor away.
    CPoint ptPin = t.pFrame->FindCaptionButton(CKivPCaptionButton::HitPin)->GetRect().CenterPoint();
    ptPin += rect.TopLeft();
    t.pFrame->SendMessage(WM_NCLBUTTONDOWN, HTMAXBUTTON, MAKELPARAM(ptPin.x, ptPin.y));
    t.pFrame->ScreenToClient(&ptPin);
    t.pFrame->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(ptPin.x, ptPin.y));
    UI_CHECK(t.pFrame->IsPinned(), "not pinned");
    ::SetCursorPos(rectFull.right + 200, rectFull.bottom + 200);
    t.pFrame->RecalcRollUp();
    UI_CHECK(!t.pFrame->IsRolledUp(), "a pinned frame rolled up");
}

UI_TEST(MiniFrameSavedStateComesBackOrIsRefusedWhole) {
    FloatedBar t;
    t.pFrame->SetWindowPos(nullptr, 350, 260, 200, 90, SWP_NOZORDER | SWP_NOACTIVATE);
    UiPump();
    CRect rectSaved;
    t.pFrame->GetWindowRect(rectSaved);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        t.pFrame->Serialize(ar);
        ar.Close();
    }
    // The frame goes (its bar docks back), then the layout is loaded.
    const CPoint pt = t.CaptionPoint();
    t.pFrame->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    UiPump();
    UI_CHECK(t.pBar->GetParentDockBar() != nullptr, "not docked back");

    const size_t nFramesBefore = CKivPMiniFrameWnd::GetFrames().size();
    CKivPMiniFrameWnd::m_pLoadingDockSite = t.fx.m_pFrame;
    file.SeekToBegin();
    auto* pLoaded = new CKivPMiniFrameWnd;
    {
        CArchive ar(&file, CArchive::load);
        pLoaded->Serialize(ar);
    }
    UI_CHECK(pLoaded->GetRestoredBarID() == static_cast<UINT>(t.pBar->GetDlgCtrlID()), "id %u",
             pLoaded->GetRestoredBarID());
    UI_CHECK(pLoaded->RestoreBarFromState(nullptr), "destroyed itself");
    UiPump();
    UI_CHECK(FrameOf(t.pBar) == pLoaded, "the bar is not in the loaded frame");
    CRect rect;
    pLoaded->GetWindowRect(rect);
    UI_CHECK(rect == rectSaved, "at %ld,%ld %ldx%ld, saved %ld,%ld %ldx%ld", rect.left, rect.top, rect.Width(),
             rect.Height(), rectSaved.left, rectSaved.top, rectSaved.Width(), rectSaved.Height());
    CRect rectClient, rectBar;
    pLoaded->GetClientRect(rectClient);
    t.pBar->GetWindowRect(rectBar);
    UI_CHECK(rectBar.Size() == rectClient.Size(), "bar %ldx%ld in %ldx%ld", rectBar.Width(), rectBar.Height(),
             rectClient.Width(), rectClient.Height());
    UI_CHECK(pLoaded->IsWindowVisible(), "hidden");
    // Only the loaded frame is left (the one the bar passed through went).
    UI_CHECK(CKivPMiniFrameWnd::GetFrames().size() == nFramesBefore + 1, "%zu frames, %zu before",
             CKivPMiniFrameWnd::GetFrames().size(), nFramesBefore);

    // A record whose rectangle was damaged, or that was cut, makes no window.
    const size_t nFrames = CKivPMiniFrameWnd::GetFrames().size();
    for (int nCase = 0; nCase < 2; nCase++) {
        CMemFile damaged;
        {
            CArchive ar(&damaged, CArchive::store);
            KivPMiniFrameRecord rec = pLoaded->GetRecord();
            rec.right = rec.left - 10;
            rec.Write(ar);
            ar.Close();
        }
        damaged.SeekToBegin();
        if (nCase == 1) damaged.SetLength(20);
        auto* pRefused = new CKivPMiniFrameWnd;
        bool bThrown = false;
        try {
            CArchive ar(&damaged, CArchive::load);
            pRefused->Serialize(ar);
        } catch (CArchiveException* e) {
            e->Delete();
            bThrown = true;
        }
        UI_CHECK(bThrown && pRefused->GetSafeHwnd() == nullptr, "case %d: accepted", nCase);
        delete pRefused;
        UI_CHECK(CKivPMiniFrameWnd::GetFrames().size() == nFrames, "case %d: a frame was made", nCase);
    }
    CKivPMiniFrameWnd::m_pLoadingDockSite = nullptr;

    // A saved id no bar has: the frame destroys itself.
    auto* pOrphan = new CKivPMiniFrameWnd;
    KivPMiniFrameRecord rec = pLoaded->GetRecord();
    rec.nBarID = 0x7777;
    UI_CHECK(pOrphan->CreateFromRecord(rec, t.fx.m_pFrame), "create");
    const HWND hOrphan = pOrphan->m_hWnd;
    UI_CHECK(!pOrphan->RestoreBarFromState(nullptr) && !::IsWindow(hOrphan), "orphan frame kept");
    t.pBar->SetWindowText("Flotante");
    pLoaded->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The picture once Wine has shown the frame on the screen.
    t.pBar->GetWindowRect(rectBar);
    UiPumpUntil([&] { return UiScreenPixel(rectBar.CenterPoint().x, rectBar.CenterPoint().y) == kBarColour; }, 3000);
    ScreenshotWindow(pLoaded->m_hWnd, "minifrm_floating_bar");
}

namespace {

// Two panes in one group at the left of the frame: "Izquierda" above,
// "Abajo" docked below it.
struct TwoDockedPanes {
    UiDockFixture fx{640, 420};
    CUiColourPane* pTop = new CUiColourPane(RGB(255, 255, 255));
    CUiColourPane* pBottom = new CUiColourPane(RGB(0, 0, 160));

    TwoDockedPanes() {
        const DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT;
        UI_CHECK(pTop->Create("Izquierda", fx.m_pFrame, CRect(0, 0, 200, 300), TRUE, 201, dwStyle), "create top");
        UI_CHECK(pBottom->Create("Abajo", fx.m_pFrame, CRect(0, 0, 200, 150), TRUE, 203, dwStyle), "create bottom");
        pTop->EnableDocking(CBRS_ALIGN_ANY);
        pBottom->EnableDocking(CBRS_ALIGN_ANY);
        UI_CHECK(pTop->DockToFrameEdge(CBRS_ALIGN_LEFT), "dock left");
        UI_CHECK(pBottom->DockToBarSide(pTop, CBRS_ALIGN_BOTTOM), "dock below");
        UiPump();
    }
    ~TwoDockedPanes() {
        // The panes go with the frame's windows; their objects are ours.
        auto* pTopObj = pTop;
        auto* pBottomObj = pBottom;
        pTopObj->DestroyWindow();
        pBottomObj->DestroyWindow();
        delete pTopObj;
        delete pBottomObj;
    }
    CRect InFrame(CWnd* pWnd) const {
        CRect rect;
        pWnd->GetWindowRect(rect);
        fx.m_pFrame->ScreenToClient(rect);
        return rect;
    }
};

}  // namespace

UI_TEST(DockingPanesShareASliderGroup) {
    TwoDockedPanes t;
    CKivPSlider* pDefault = t.pTop->GetDefaultSlider();
    UI_CHECK(pDefault != nullptr && pDefault == t.pBottom->GetDefaultSlider(), "not one group");
    UI_CHECK(pDefault->IsDefault() && pDefault->GetCurrentAlignment() == CBRS_ALIGN_LEFT, "default slider");
    CKivPBarContainerManager* pManager = pDefault->GetContainerManager();
    UI_CHECK(pManager->GetBars().size() == 2 && pManager->GetSliders().size() == 1, "%zu bars, %zu sliders",
             pManager->GetBars().size(), pManager->GetSliders().size());
    const CRect rTop = t.InFrame(t.pTop), rBottom = t.InFrame(t.pBottom);
    const CRect rInner = t.InFrame(dynamic_cast<CKivPSlider*>(pManager->GetSliders()[0]));
    const CRect rDefault = t.InFrame(pDefault);
    // One column: top pane, a horizontal slider, bottom pane; the group's
    // own slider on its right edge.
    UI_CHECK(rTop.left == rBottom.left && rTop.right == rBottom.right, "columns %ld..%ld, %ld..%ld", rTop.left,
             rTop.right, rBottom.left, rBottom.right);
    UI_CHECK(rInner.top == rTop.bottom && rInner.Height() == 4 && rBottom.top == rInner.bottom, "top ..%ld, slider "
             "%ld..%ld, bottom %ld..", rTop.bottom, rInner.top, rInner.bottom, rBottom.top);
    UI_CHECK(rDefault.left == rTop.right && rDefault.Width() == 4, "group slider %ld..%ld", rDefault.left,
             rDefault.right);
    CRect rClient;
    t.fx.m_pFrame->GetClientRect(rClient);
    UI_CHECK(rBottom.bottom == rClient.bottom || rBottom.bottom <= rClient.bottom, "bottom pane past the frame");

    // Captions: the band on top of each pane, its text, the close button.
    for (CKivPDockingControlBar* pPane : {static_cast<CKivPDockingControlBar*>(t.pTop),
                                          static_cast<CKivPDockingControlBar*>(t.pBottom)}) {
        const int cyCaption = pPane->GetCaptionHeight();
        UI_CHECK(cyCaption > 8, "caption %d high", cyCaption);
        CRect rWindow, rClientScreen;
        pPane->GetWindowRect(rWindow);
        pPane->GetClientRect(rClientScreen);
        pPane->ClientToScreen(rClientScreen);
        UI_CHECK(rClientScreen.top == rWindow.top + cyCaption, "client below the caption");
        CKivPCaptionButton* pClose = pPane->FindCaptionButton(CKivPCaptionButton::HitCloseDocking);
        UI_CHECK(pClose != nullptr && !pClose->m_bHidden, "no close button");
        const CPoint ptClose = pClose->GetRect().CenterPoint() + rWindow.TopLeft();
        UI_CHECK(pPane->HitTest(ptClose, TRUE) == 19, "close hit %d", pPane->HitTest(ptClose, TRUE));
        UI_CHECK(pPane->HitTest(CPoint(rWindow.left + 8, rWindow.top + cyCaption / 2), TRUE) == HTCAPTION, "caption");
        UI_CHECK(pClose->GetRect().right <= rWindow.Width() && pClose->GetRect().right >= rWindow.Width() - 4,
                 "close not at the right end");
        UI_CHECK(pPane->FindCaptionButton(CKivPCaptionButton::HitPin)->m_bHidden, "a pin without auto-hide");
    }
    t.fx.m_pFrame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN |
                                                     RDW_UPDATENOW);
    UiPump();
    UiCapture cap(t.fx.m_pFrame->m_hWnd);
    cap.SavePng("docking_two_panes");
    const COLORREF clrCaption = cap.Pixel(rTop.left + 3, rTop.top + 3);
    UI_CHECK(clrCaption == KivGlobalData().inactiveCaptionColor || clrCaption == KivGlobalData().activeCaptionColor,
             "caption %06lx", clrCaption);
    UI_CHECK(cap.Pixel(rTop.CenterPoint().x, rTop.CenterPoint().y) == RGB(255, 255, 255), "top pane %06lx",
             cap.Pixel(rTop.CenterPoint().x, rTop.CenterPoint().y));
    UI_CHECK(cap.Pixel(rBottom.CenterPoint().x, rBottom.CenterPoint().y + 10) == RGB(0, 0, 160), "bottom pane");
    // The close glyph: some pixel of the button differs from the band.
    const CRect rButton = t.pTop->FindCaptionButton(CKivPCaptionButton::HitCloseDocking)->GetRect() + rTop.TopLeft();
    bool bGlyph = false;
    for (int y = rButton.top; y < rButton.bottom; y++)
        for (int x = rButton.left; x < rButton.right; x++)
            bGlyph = bGlyph || cap.Pixel(x, y) != clrCaption;
    UI_CHECK(bGlyph, "the close button draws nothing");
    // The caption text draws in the text colour somewhere left of the buttons.
    bool bText = false;
    for (int y = rTop.top; y < rTop.top + t.pTop->GetCaptionHeight(); y++)
        for (int x = rTop.left + 2; x < rButton.left - 2; x++)
            bText = bText || cap.Pixel(x, y) != clrCaption;
    UI_CHECK(bText, "no caption text");
}

UI_TEST(DockingPaneCloseButtonHidesIt) {
    TwoDockedPanes t;
    CRect rWindow;
    t.pTop->GetWindowRect(rWindow);
    const CPoint ptClose =
        t.pTop->FindCaptionButton(CKivPCaptionButton::HitCloseDocking)->GetRect().CenterPoint() + rWindow.TopLeft();
    t.pTop->SendMessage(WM_NCLBUTTONDOWN, 19, MAKELPARAM(ptClose.x, ptClose.y));
    CPoint ptClient = ptClose;
    t.pTop->ScreenToClient(&ptClient);
    t.pTop->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(ptClient.x, ptClient.y));
    UiPump();
    UI_CHECK(!t.pTop->IsWindowVisible(), "still shown");
    UI_CHECK(::GetCapture() == nullptr, "capture kept");
    // The other pane takes the whole column.
    CRect rClient;
    t.fx.m_pFrame->GetClientRect(rClient);
    const CRect rBottom = t.InFrame(t.pBottom);
    CRect rTopDock;
    t.fx.Top()->GetWindowRect(rTopDock);
    t.fx.m_pFrame->ScreenToClient(rTopDock);
    UI_CHECK(rBottom.top == std::max<LONG>(rClient.top, rTopDock.bottom), "bottom pane from %ld", rBottom.top);
}

UI_TEST(DockingPaneFloatsAndDocksBackBesideItsNeighbour) {
    TwoDockedPanes t;
    const CRect rBefore = t.InFrame(t.pBottom);
    UI_CHECK(t.pBottom->FloatControlBar(CRect(400, 200, 600, 350), KIVP_DM_RECT), "float");
    UiPump();
    CKivPMiniFrameWnd* pFrame = FrameOf(t.pBottom);
    UI_CHECK(pFrame != nullptr && t.pBottom->IsFloating(), "not floating");
    UI_CHECK(t.pBottom->GetCaptionHeight() == 0, "a floating pane keeps its caption");
    UI_CHECK(t.pTop->GetDefaultSlider()->GetContainerManager()->GetBars().size() == 1, "still in the group");
    UI_CHECK(pFrame->GetDockingBar() == t.pBottom && t.pBottom->GetRecentSlider() == t.pTop->GetDefaultSlider(),
             "its frame's docking bar, its recent slider");
    const HWND hFrame = pFrame->m_hWnd;
    CRect rectCaption;
    pFrame->GetCaptionRect(rectCaption);
    CPoint pt(rectCaption.left + 6, rectCaption.CenterPoint().y);
    pFrame->ScreenToClient(&pt);
    pFrame->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    UiPump();
    UI_CHECK(!::IsWindow(hFrame), "the frame stays");
    UI_CHECK(t.pBottom->GetDefaultSlider() == t.pTop->GetDefaultSlider(), "not back in the group");
    const CRect rAfter = t.InFrame(t.pBottom), rTop = t.InFrame(t.pTop);
    UI_CHECK(rAfter.top > rTop.bottom && rAfter.left == rTop.left, "not below its neighbour: %ld,%ld", rAfter.left,
             rAfter.top);
    UI_CHECK(rAfter.left == rBefore.left && rAfter.right == rBefore.right, "column %ld..%ld", rAfter.left, rAfter.right);
}

namespace {

// Quits from inside the placing loop (a timer it dispatches).
void CALLBACK QuitFromTimer(HWND, UINT, UINT_PTR nID, DWORD) {
    ::KillTimer(nullptr, nID);
    ::PostQuitMessage(7);
}

}  // namespace

UI_TEST(MiniFrameOfATornOffBarFollowsTheMouseUntilDroppedOrCancelled) {
    // The frame of a bar just torn off a pop-up menu: the cursor goes to the
    // middle of the frame 5 pixels below its top and the frame keeps that
    // offset while the mouse moves; the button released keeps it there and
    // closes the pop-up; Esc, the right button or the application quitting
    // destroy the bar (its frame goes with it) and show the pop-up again;
    // with the mouse held by another window nothing happens.
    enum End { kDrop, kEsc, kRightButton, kQuit, kQuitWhilePlacing, kCaptureHeld };
    struct Case {
        End end;
        bool bPopup;
    } cases[] = {{kDrop, false}, {kDrop, true}, {kEsc, true}, {kRightButton, false}, {kQuit, false},
                 {kQuitWhilePlacing, false}, {kCaptureHeld, false}};
    for (const Case& c : cases) {
        FloatedBar t;
        const HWND hFrame = t.pFrame->m_hWnd, hBar = t.pBar->m_hWnd;
        CKivPPopupMenu* pPopup = nullptr;
        HWND hPopup = nullptr;
        if (c.bPopup) {
            HMENU hMenu = ::CreatePopupMenu();
            ::AppendMenuA(hMenu, MF_STRING, 0x8100, "&Uno");
            pPopup = new CKivPPopupMenu;  // deletes itself with its window
            UI_CHECK(pPopup->Create(t.fx.m_pFrame, 500, 120, hMenu), "case %d: pop-up", c.end);
            UiPump();
            hPopup = pPopup->m_hWnd;
        }
        CRect rectBefore;
        t.pFrame->GetWindowRect(rectBefore);
        const CSize offset(rectBefore.CenterPoint().x - rectBefore.left, 5);
        const CPoint ptDrop(600, 420);
        CPoint ptInBar = ptDrop;
        t.pBar->ScreenToClient(&ptInBar);
        switch (c.end) {
        case kDrop:
            ::PostMessageA(hBar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(ptInBar.x, ptInBar.y));
            ::PostMessageA(hBar, WM_KEYDOWN, 'A', 1);  // dropped: no key acts meanwhile
            ::PostMessageA(hBar, WM_LBUTTONUP, 0, MAKELPARAM(ptInBar.x, ptInBar.y));
            break;
        case kEsc: ::PostMessageA(hBar, WM_KEYDOWN, VK_ESCAPE, 1); break;
        case kRightButton: ::PostMessageA(hBar, WM_RBUTTONDOWN, MK_RBUTTON, 0); break;
        case kQuit: ::PostQuitMessage(7); break;
        case kQuitWhilePlacing: ::SetTimer(nullptr, 0, 20, QuitFromTimer); break;
        case kCaptureHeld: t.fx.m_pFrame->SetCapture(); break;
        }
        const BOOL bResult = t.pFrame->StartTearOff(pPopup);
        if (c.end == kCaptureHeld) ::ReleaseCapture();
        MSG msg;
        const bool bQuitLeft = ::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
        UI_CHECK(bQuitLeft == (c.end == kQuit || c.end == kQuitWhilePlacing) && (!bQuitLeft || msg.wParam == 7), "case %d: the quit %s", c.end,
                 bQuitLeft ? "came back" : "is lost");
        UiPump();
        UI_CHECK(bResult == (c.end == kDrop), "case %d: answered %d", c.end, bResult);
        UI_CHECK(CWnd::GetCapture() == nullptr, "case %d: the mouse stays captured", c.end);
        if (c.end == kDrop) {
            CRect rect;
            t.pFrame->GetWindowRect(rect);
            UI_CHECK(rect.TopLeft() == ptDrop - offset && rect.Size() == rectBefore.Size(),
                     "case %d: frame at %ld,%ld, expected %ld,%ld", c.end, rect.left, rect.top, ptDrop.x - offset.cx,
                     ptDrop.y - offset.cy);
            UI_CHECK(::IsWindow(hBar) && t.pBar->GetParent() == t.pFrame, "case %d: the bar left its frame", c.end);
            UI_CHECK(!c.bPopup || !::IsWindow(hPopup), "case %d: the pop-up stays", c.end);
        } else if (c.end == kCaptureHeld) {
            CRect rect;
            t.pFrame->GetWindowRect(rect);
            UI_CHECK(rect == rectBefore && ::IsWindow(hBar), "case %d: something changed", c.end);
        } else {
            UI_CHECK(!::IsWindow(hBar) && !::IsWindow(hFrame), "case %d: bar %d, frame %d left", c.end,
                     ::IsWindow(hBar), ::IsWindow(hFrame));
            UI_CHECK(!c.bPopup || (::IsWindow(hPopup) && ::IsWindowVisible(hPopup)), "case %d: the pop-up is gone",
                     c.end);
        }
        if (hPopup != nullptr && ::IsWindow(hPopup)) ::DestroyWindow(hPopup);
        UiPump();
    }
}

UI_TEST(FloatingPaneMovedToTheMainFrameDocksThere) {
    // A pane floating alone is moved by its frame's caption and released
    // near the main frame's right edge: it docks at the right and its frame
    // goes; released beside the pane still docked at the left it joins that
    // pane's group. Outline and immediate moves alike.
    struct Case {
        int nDockMode;
        bool bBeside;
    } cases[] = {{2, false}, {1, false}, {2, true}, {1, true}};
    for (const Case& c : cases) {
        TwoDockedPanes t;
        t.pBottom->m_nDockMode = c.nDockMode;
        UI_CHECK(t.pBottom->FloatControlBar(CRect(400, 200, 600, 350), KIVP_DM_RECT), "float");
        UiPump();
        CKivPMiniFrameWnd* pFrame = FrameOf(t.pBottom);
        UI_CHECK(pFrame != nullptr, "mode %d: not floating", c.nDockMode);
        const HWND hFrame = pFrame->m_hWnd;
        CRect rectClient, rectTop;
        t.fx.m_pFrame->GetClientRect(rectClient);
        t.fx.m_pFrame->ClientToScreen(rectClient);
        t.pTop->GetWindowRect(rectTop);
        const CPoint ptEnd = c.bBeside ? CPoint(rectTop.right - 5, rectTop.CenterPoint().y)
                                       : CPoint(rectClient.right - 5, rectClient.CenterPoint().y);
        CRect rectCaption;
        pFrame->GetCaptionRect(rectCaption);
        const CPoint ptStart(rectCaption.left + 10, rectCaption.CenterPoint().y);
        auto send = [&](UINT message, WPARAM wParam, CPoint ptScreen) {
            ::SetCursorPos(ptScreen.x, ptScreen.y);
            CWnd* pTo = CWnd::GetCapture() != nullptr ? CWnd::GetCapture() : static_cast<CWnd*>(pFrame);
            pTo->ScreenToClient(&ptScreen);
            pTo->SendMessage(message, wParam, MAKELPARAM(ptScreen.x, ptScreen.y));
        };
        send(WM_LBUTTONDOWN, MK_LBUTTON, ptStart);
        UI_CHECK(pFrame->IsMoving(), "mode %d: not moving", c.nDockMode);
        for (int i = 1; i <= 5; i++)
            send(WM_MOUSEMOVE, MK_LBUTTON,
                 CPoint(ptStart.x + (ptEnd.x - ptStart.x) * i / 5, ptStart.y + (ptEnd.y - ptStart.y) * i / 5));
        send(WM_LBUTTONUP, 0, ptEnd);
        UiPump();
        UI_CHECK(!::IsWindow(hFrame) && FrameOf(t.pBottom) == nullptr, "mode %d, beside %d: still floating",
                 c.nDockMode, c.bBeside);
        UI_CHECK((t.pBottom->GetBarStyle() & CBRS_FLOATING) == 0 &&
                     CKivPMiniFrameWnd::FindFloatingBarByID(203) == nullptr,
                 "mode %d, beside %d: style or floating map", c.nDockMode, c.bBeside);
        CKivPSlider* pSlider = t.pBottom->GetDefaultSlider();
        if (c.bBeside) {
            UI_CHECK(pSlider != nullptr && pSlider == t.pTop->GetDefaultSlider(), "mode %d: not in the left group",
                     c.nDockMode);
        } else {
            UI_CHECK(pSlider != nullptr && pSlider != t.pTop->GetDefaultSlider() &&
                         pSlider->GetCurrentAlignment() == CBRS_ALIGN_RIGHT,
                     "mode %d: not docked at the right", c.nDockMode);
        }
    }
}

UI_TEST(MiniFrameBarFindsTheFrameItFloatsFor) {
    FloatedBar f;
    // Through the floating frame to the frame it belongs to.
    UI_CHECK(CKivPSystemData::FindOwningFrame(f.pBar) == f.fx.m_pFrame, "owning frame of a floating bar");
    UI_CHECK(CKivPSystemData::FindOwningFrame(f.pFirst) == f.fx.m_pFrame, "owning frame of a docked bar");
    UI_CHECK(f.pFrame->GetDockSite() == f.fx.m_pFrame, "the floating frame's dock site");
}
