// kivdemo's docking panes: "Left", "Right", "Bottom" and "Float" (ids
// 201-204), each a list box, docked at their sides or floating, with
// auto-hide strips on every side. The frame's dock manager saves their
// layout when the frame closes and restores it at the next start.
//
// Options: --panes (the panes are made), --no-pane ID (the build lacks that pane; a saved layout that
// names it restores the rest).
// Verbs: dock-pane ID left|right|top|bottom, float-pane ID X Y, float-multi
// ID X Y (a frame that holds several panes), join ID ONTO (into ONTO's
// frame of several panes), beside ID TARGET left|right|top|bottom (in
// TARGET's group), hide ID,
// show ID, tab ID ONTO, detach ID, autohide ID on|off, slide ID out|in,
// unpin ID (the pane leaves auto-hide), layout-save, layout-load.
// drag-pane ID TARGET: a user's mouse drag by the pane's caption (its
// floating frame's when it floats alone) to TARGET: "edge SIDE" (just
// inside the frame's edge), "caption ID2" (onto another pane's caption),
// "frame-caption ID2" (onto the caption of another pane's floating frame),
// "by DX DY" or "to X Y" (screen).
// preview-pane ID TARGET NAME: the same drag held before the release: the
// screen is written as NAME.png (artefacts) and the outline where the pane
// would go must show (a tab outline over a caption, the docked place at an
// edge); then Esc ends the drag, nothing moved.
// drag-pane ID TARGET hold [ctrl]: the drag rests at its end with the button
// held; the pane (dock-mode 1) must dock before the release (leave its
// floating frame), or with ctrl must not dock at all.
// drag-pane ID frame TARGET ...: the same by the caption of the pane's
// floating frame, whatever number of panes it holds.
// dock-mode ID 1|2: the pane's frame itself follows the mouse (1) or an
// outline does (2, the default).
// tip-pane ID close|pin: the mouse rests on that caption button; its tip
// must show within three seconds.
// pin-hand ID: a user's hand on the pane's pin (real input): a docked
// pane's pin (its tabbed bar's for a tab) is clicked; an auto-hidden pane's
// strip button is rested on until the pane has slid out, then its pin is
// clicked. The pane must change its mode.
// front ID: the pane's tab comes in front of its tabbed bar.
// walk SEED SESSION MOVES: a seeded random walk of the real mouse over the
// panes (below).
// Dump: "panes" (per pane: state, alignment, mini-frame class, tabbed bar
// and tab index, slider index and rectangle), "dockManager" (client and
// outer rectangles, auto-hide strips and their buttons) and "front" (the
// panes whose tab is in front), each on one line.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "KivPAutoHideButton.h"
#include "KivPAutoHideToolBar.h"
#include "KivPBarContainerManager.h"
#include "KivPBaseTabWnd.h"
#include "KivPBaseTabbedBar.h"
#include "KivPBarGlobals.h"
#include "KivPDockBar.h"
#include "KivPDockManager.h"
#include "KivPDockingControlBar.h"
#include "KivPFrameDocking.h"
#include "KivPMiniFrameWnd.h"
#include "KivPMultiMiniFrameWnd.h"
#include "KivPSlider.h"
#include "demo_extension.h"
#include "demo_hand.h"
#include "KivPDragFrame.h"
#include "KivPCaptionButton.h"
#include "KivPContainerParts.h"
#include "KivPMDIFrameWnd.h"
#include "demo_bars.h"
#include "KivPBaseTabWnd.h"
#include "uiharness.h"
#include "uiwalk.h"

#include <atomic>
#include <thread>

namespace {

// A docking pane holding a list box of a few lines.
class CDemoPane : public CKivPDockingControlBar {
public:
    CListBox m_list;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_SIZE && m_list.GetSafeHwnd() != nullptr) {
            CRect rect;
            GetClientRect(rect);
            m_list.MoveWindow(rect);
        }
        return CKivPDockingControlBar::WindowProc(message, wParam, lParam);
    }
    void PostNcDestroy() override { AfxDeleteWhenUnwound(this); }
};

struct PaneSpec {
    int nID;
    const char* name;
    DWORD dwSide;  // 0: floating
};
const PaneSpec kPanes[] = {{201, "Left", CBRS_ALIGN_LEFT},
                           {202, "Right", CBRS_ALIGN_RIGHT},
                           {203, "Bottom", CBRS_ALIGN_BOTTOM},
                           {204, "Float", 0}};

std::set<int> g_missing;
// The panes come with --panes, so that the other parts' scripts see the
// frame they expect.
bool g_enabled = false;

DWORD SideOf(const std::string& s) {
    if (s == "left") return CBRS_ALIGN_LEFT;
    if (s == "right") return CBRS_ALIGN_RIGHT;
    if (s == "top") return CBRS_ALIGN_TOP;
    if (s == "bottom") return CBRS_ALIGN_BOTTOM;
    return 0;
}

UINT DockBarID(DWORD dwSide) {
    switch (dwSide) {
    case CBRS_ALIGN_LEFT: return AFX_IDW_DOCKBAR_LEFT;
    case CBRS_ALIGN_RIGHT: return AFX_IDW_DOCKBAR_RIGHT;
    case CBRS_ALIGN_TOP: return AFX_IDW_DOCKBAR_TOP;
    default: return AFX_IDW_DOCKBAR_BOTTOM;
    }
}

const char* SideName(DWORD dw) {
    switch (dw & CBRS_ALIGN_ANY) {
    case CBRS_ALIGN_LEFT: return "left";
    case CBRS_ALIGN_RIGHT: return "right";
    case CBRS_ALIGN_TOP: return "top";
    case CBRS_ALIGN_BOTTOM: return "bottom";
    default: return "";
    }
}

CKivPDockingControlBar* Pane(CFrameWnd* pFrame, int nID) {
    CKivPDockManager* pManager = CKivPDockManager::FromFrame(pFrame);
    if (pManager == nullptr) return nullptr;
    return DYNAMIC_DOWNCAST(CKivPDockingControlBar, pManager->FindBarByID(static_cast<UINT>(nID), TRUE));
}

std::string Rect(const CRect& r) {
    std::ostringstream out;
    out << "[" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "]";
    return out.str();
}

BOOL CreatePanes(CFrameWnd* pFrame) {
    if (!g_enabled) return TRUE;
    CKivPDockManager* pManager = KivPAttachDockManager(pFrame);
    if (pManager == nullptr || !pManager->EnableDocking(CBRS_ALIGN_ANY)) return FALSE;
    // Auto-hide strips need their bar class; without it the panes still dock.
    pManager->EnableAutoHideBars(CBRS_ALIGN_ANY);
    for (const PaneSpec& entry : kPanes) {
        if (g_missing.count(entry.nID)) continue;
        auto* pPane = new CDemoPane;
        const DWORD dwStyle = WS_CHILD | WS_VISIBLE | (entry.dwSide != 0 ? entry.dwSide : CBRS_ALIGN_LEFT);
        if (!pPane->Create(entry.name, pFrame, CRect(0, 0, 180, 140), TRUE, static_cast<UINT>(entry.nID), dwStyle,
                           0x20, KIVP_CBRS_FLOAT | KIVP_CBRS_RESIZE | KIVP_CBRS_CLOSE | KIVP_CBRS_AUTOHIDE)) {
            delete pPane;
            return FALSE;
        }
        pPane->m_list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, CRect(0, 0, 10, 10), pPane,
                             1);
        for (int i = 1; i <= 4; i++) pPane->m_list.AddString(CString(entry.name) + " " + CString(std::to_string(i).c_str()));
        pPane->EnableDocking(CBRS_ALIGN_ANY);
        if (entry.dwSide != 0) pPane->DockToFrameEdge(entry.dwSide);
        else pPane->FloatControlBar(CRect(420, 160, 620, 320), KIVP_DM_RECT);
    }
    return TRUE;
}

// Where a user grabs the pane: its caption, or its floating frame's when
// it floats alone (screen coordinates).
CPoint GrabPoint(CKivPDockingControlBar* pPane, bool bFrame = false) {
    CRect rect;
    auto* pMini = DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, pPane->GetParentMiniFrame());
    if (pMini != nullptr && (bFrame || pMini->GetControlBarCount() == 1)) {
        pMini->GetCaptionRect(rect);
        return CPoint(rect.left + 12, rect.CenterPoint().y);
    }
    pPane->GetWindowRect(rect);
    return CPoint(rect.left + 12, rect.top + std::max(pPane->GetCaptionHeight(), 2) / 2);
}

void SendHandMouse(DWORD dwFlags, CPoint pt) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = static_cast<LONG>((pt.x * 65535LL) / (::GetSystemMetrics(SM_CXSCREEN) - 1));
    in.mi.dy = static_cast<LONG>((pt.y * 65535LL) / (::GetSystemMetrics(SM_CYSCREEN) - 1));
    in.mi.dwFlags = dwFlags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    ::SendInput(1, &in, sizeof in);
}

// How many points along the rectangle's edges (a pixel in) changed between
// two captures of the screen.
int ChangedAlong(const UiCapture& before, const UiCapture& during, const CRect& rect, int& nPoints) {
    int nChanged = 0;
    nPoints = 0;
    // The outline is drawn with a dotted brush: a point counts as changed
    // when any pixel of the 2 x 2 block at it changed.
    auto probe = [&](int x, int y) {
        if (x < 0 || y < 0 || x + 1 >= before.Width() || y + 1 >= before.Height()) return;
        nPoints++;
        bool bChanged = false;
        for (int dy = 0; dy < 2; dy++)
            for (int dx = 0; dx < 2; dx++) bChanged |= before.Pixel(x + dx, y + dy) != during.Pixel(x + dx, y + dy);
        if (bChanged) nChanged++;
    };
    for (int x = rect.left + 4; x < rect.right - 4; x += 7) {
        probe(x, rect.top + 1);
        probe(x, rect.bottom - 2);
    }
    for (int y = rect.top + 4; y < rect.bottom - 4; y += 7) {
        probe(rect.left + 1, y);
        probe(rect.right - 2, y);
    }
    return nChanged;
}

// The drag is held where it ends: the screen is taken, checked and written,
// then Esc cancels it.
void PreviewDrag(CKivPDockingControlBar* pPane, CPoint ptFrom, CPoint ptTo, const std::string& name, std::string& error) {
    const HWND hDesktop = ::GetDesktopWindow();
    // The screen before the drag, once what the verbs before it painted has
    // reached it (Wine shows it late): two captures in a row alike.
    auto pBefore = std::make_unique<UiCapture>(hDesktop);
    UiPumpUntil(
        [&] {
            auto pNow = std::make_unique<UiCapture>(hDesktop);
            bool bSame = pNow->Width() == pBefore->Width() && pNow->Height() == pBefore->Height();
            for (int y = 0; bSame && y < pNow->Height(); y++)
                for (int x = 0; bSame && x < pNow->Width(); x++) bSame = pNow->Pixel(x, y) == pBefore->Pixel(x, y);
            pBefore = std::move(pNow);
            return bSame;
        },
        2000);
    const UiCapture& before = *pBefore;
    std::atomic<bool> bHeld{false}, bTaken{false};
    // The hand's pauses are its pace, as in DemoHandDrag: what this thread
    // has not taken yet waits in its queue, in order.
    std::thread hand([&] {
        SendHandMouse(0, ptFrom);
        ::Sleep(100);
        SendHandMouse(MOUSEEVENTF_LEFTDOWN, ptFrom);
        ::Sleep(150);
        for (int step = 1; step <= 10; step++) {
            SendHandMouse(0, CPoint(ptFrom.x + (ptTo.x - ptFrom.x) * step / 10, ptFrom.y + (ptTo.y - ptFrom.y) * step / 10));
            ::Sleep(40);
        }
        ::Sleep(300);
        bHeld = true;
        while (!bTaken) ::Sleep(20);
    });
    UiPumpUntil([&] { return bHeld.load(); }, 15000);
    // The screen is taken once the drag has drawn its outline where the
    // pane would go (the moves taken, the outline on the screen).
    std::unique_ptr<UiCapture> pDuring;
    CRect rectShow;
    int nPoints = 0, nChanged = 0;
    UiPumpUntil(
        [&] {
            pDuring = std::make_unique<UiCapture>(hDesktop);
            rectShow.SetRectEmpty();
            CKivPBaseControlBar* pTabTarget = nullptr;
            CKivPDragFrame::PreviewDocking(pPane, ptTo, rectShow, pTabTarget);
            if (pTabTarget != nullptr) pTabTarget->GetWindowRect(rectShow);
            nPoints = 0;
            nChanged = rectShow.IsRectEmpty() ? 0 : ChangedAlong(before, *pDuring, rectShow, nPoints);
            return !rectShow.IsRectEmpty() && 2 * nChanged >= nPoints;
        },
        3000);
    pDuring->SavePng(name.c_str());
    if (rectShow.IsRectEmpty() || 2 * nChanged < nPoints)
        error = "no outline where the pane would go: " + std::to_string(nChanged) + " of " + std::to_string(nPoints) +
                " points changed";
    if (CWnd* pCapture = CWnd::GetCapture()) pCapture->SendMessage(WM_CANCELMODE);
    bTaken = true;
    hand.join();
    SendHandMouse(MOUSEEVENTF_LEFTUP, ptTo);
    UiPumpUntil([] { return ::GetKeyState(VK_LBUTTON) >= 0; }, 3000);
}

// The drag rests at its end with the button held: a pane whose frame
// itself follows the mouse docks there before the release (with Ctrl held
// it must not); then the button goes up.
void HoldDrag(CKivPDockingControlBar* pPane, CPoint ptFrom, CPoint ptTo, bool bCtrl, std::string& error) {
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    if (bCtrl) keys[VK_CONTROL] |= 0x80;
    ::SetKeyboardState(keys);
    // Docked: in the main frame, or in a floating frame that was there
    // before the drag (a frame torn off on the way is no docking).
    CWnd* pFloatingIn = pPane->GetParentMiniFrame();
    const HWND hFloatingIn = pFloatingIn != nullptr ? pFloatingIn->m_hWnd : nullptr;
    const std::vector<HWND> framesBefore = CKivPMiniFrameWnd::GetFrames();
    auto docked = [&] {
        CWnd* pNow = pPane->GetParentMiniFrame();
        if (pNow == nullptr) return true;
        return pNow->m_hWnd != hFloatingIn &&
               std::find(framesBefore.begin(), framesBefore.end(), pNow->m_hWnd) != framesBefore.end();
    };
    std::atomic<bool> bHeld{false}, bRelease{false};
    // The hand's pauses are its pace, as in DemoHandDrag: what this thread
    // has not taken yet waits in its queue, in order.
    std::thread hand([&] {
        SendHandMouse(0, ptFrom);
        ::Sleep(100);
        SendHandMouse(MOUSEEVENTF_LEFTDOWN, ptFrom);
        ::Sleep(150);
        for (int step = 1; step <= 10; step++) {
            SendHandMouse(0, CPoint(ptFrom.x + (ptTo.x - ptFrom.x) * step / 10, ptFrom.y + (ptTo.y - ptFrom.y) * step / 10));
            ::Sleep(40);
        }
        bHeld = true;
        while (!bRelease) ::Sleep(20);
        SendHandMouse(MOUSEEVENTF_LEFTUP, ptTo);
    });
    // The pane docks within the delay once the input has arrived; a busy
    // machine gets a generous bound. With Ctrl it is given a second.
    UiPumpUntil([&] { return bHeld.load(); }, 15000);
    if (bCtrl)
        UiPumpFor(1000);  // several times the dock delay: time to dock, were it allowed
    else
        UiPumpUntil(docked, 5000);
    const bool bDockedHeld = docked();
    const bool bButtonHeld = ::GetKeyState(VK_LBUTTON) < 0;
    bRelease = true;
    hand.join();
    UiPumpUntil([] { return ::GetKeyState(VK_LBUTTON) >= 0; }, 5000);
    UiPump();
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] &= 0x7F;
    ::SetKeyboardState(keys);
    if (!bButtonHeld) error = "the button was up before the release";
    else if (!bCtrl && !bDockedHeld) error = "the pane did not dock while the mouse rested on its target";
    else if (bCtrl && bDockedHeld) error = "the pane docked with Ctrl held";
    else if (bCtrl && docked()) error = "the pane docked on the release with Ctrl held";
}

BOOL CALLBACK FindShownTip(HWND hWnd, LPARAM lParam) {
    char cls[64] = "";
    ::GetClassNameA(hWnd, cls, sizeof cls);
    if (std::string(cls) == TOOLTIPS_CLASSA && ::IsWindowVisible(hWnd)) {
        *reinterpret_cast<HWND*>(lParam) = hWnd;
        return FALSE;
    }
    return TRUE;
}

void TipVerb(CKivPDockingControlBar* pPane, const std::string& which, std::string& error) {
    const int nHit = which == "close" ? CKivPCaptionButton::HitCloseDocking : which == "pin" ? CKivPCaptionButton::HitPin : 0;
    if (nHit == 0) {
        error = "tip-pane needs close or pin";
        return;
    }
    // The button's middle: the caption scanned from the right.
    CRect rect;
    pPane->GetWindowRect(rect);
    const int y = rect.top + std::max(pPane->GetCaptionHeight(), 2) / 2;
    int x = 0;
    for (int xProbe = rect.right - 1; xProbe > rect.right - 100 && x == 0; xProbe--)
        if (pPane->HitTest(CPoint(xProbe, y), FALSE) == nHit) x = xProbe - 4;
    if (x == 0) {
        error = "no " + which + " button in the caption";
        return;
    }
    SendHandMouse(0, CPoint(x - 3, y));
    // The move taken before the next one (two moves left in the queue
    // would make one).
    UiPumpUntil([] { return HIWORD(::GetQueueStatus(QS_MOUSEMOVE)) == 0; }, 1000);
    SendHandMouse(0, CPoint(x, y));
    // The tip shows after the system's hover delay; a busy machine makes
    // that later, so the bound grows with the suite's time scale.
    HWND hTip = nullptr;
    UiPumpUntil([&] {
        ::EnumThreadWindows(::GetCurrentThreadId(), FindShownTip, reinterpret_cast<LPARAM>(&hTip));
        return hTip != nullptr;
    }, 3000);
    if (hTip == nullptr) error = "no tip over the " + which + " button";
    SendHandMouse(0, CPoint(rect.CenterPoint().x, rect.CenterPoint().y));
    // The mouse away, the tip goes.
    UiPumpUntil([&] {
        hTip = nullptr;
        ::EnumThreadWindows(::GetCurrentThreadId(), FindShownTip, reinterpret_cast<LPARAM>(&hTip));
        return hTip == nullptr;
    }, 3000);
}

void PinByHand(CFrameWnd* pFrame, int nID, std::string& error) {
    CKivPDockingControlBar* pPane = Pane(pFrame, nID);
    const bool bPinned = pPane->IsAutoHideMode() != FALSE;
    CKivPDockingControlBar* pCaption = pPane;
    if (!bPinned) {
        if (CKivPBaseTabbedBar* pTabbed = pPane->GetParentTabbedBar()) pCaption = pTabbed;
    } else {
        // Rested on its strip button, it slides out.
        CKivPAutoHideButton* pButton = pPane->GetAutoHideButton();
        CKivPAutoHideToolBar* pToolBar = pPane->GetAutoHideToolBar();
        if (pButton == nullptr || pToolBar == nullptr) {
            error = "pane " + std::to_string(nID) + " has no strip button";
            return;
        }
        CRect rectButton = pButton->GetRect();
        pToolBar->ClientToScreen(rectButton);
        const CPoint pt = rectButton.CenterPoint();
        UiXdo(UiFormat("mousemove --sync %ld %ld sleep 0.1 mousemove --sync %ld %ld", pt.x + 3, pt.y, pt.x, pt.y));
        if (!UiPumpUntil([&] { return pPane->IsWindowVisible() && pPane->GetSlideTimer() == 0; }, 8000)) {
            error = "pane " + std::to_string(nID) + " did not slide out";
            return;
        }
    }
    CKivPCaptionButton* pPin = pCaption->FindCaptionButton(CKivPCaptionButton::HitPin);
    if (pPin == nullptr || pPin->m_bHidden) {
        error = "pane " + std::to_string(nID) + " shows no pin";
        return;
    }
    CRect rectCaption;
    pCaption->GetWindowRect(rectCaption);
    // The pin's bar may go with the click (a tabbed bar pinned): nothing
    // of it is used past here.
    UiXdoClick(pPin->GetRect().CenterPoint() + rectCaption.TopLeft());
    if (!UiPumpUntil(
            [&] {
                CKivPDockingControlBar* p = Pane(pFrame, nID);
                return p != nullptr && (p->IsAutoHideMode() != FALSE) != bPinned;
            },
            5000))
        error = "pane " + std::to_string(nID) + " kept its mode";
    // The hand leaves for the documents.
    const CRect rectClient = CKivPDockManager::FromFrame(pFrame)->GetClientAreaBounds();
    CPoint ptAway = rectClient.CenterPoint();
    pFrame->ClientToScreen(&ptAway);
    UiXdo(UiFormat("mousemove --sync %ld %ld", ptAway.x, ptAway.y));
}

BOOL DragPaneVerb(CFrameWnd* pFrame, CKivPDockingControlBar* pPane, std::istringstream& in, std::string& error,
                  bool bPreview) {
    std::string how;
    in >> how;
    const bool bByFrame = how == "frame";
    if (bByFrame) {
        if (pPane->GetParentMiniFrame() == nullptr) {
            error = "drag-pane frame: the pane does not float";
            return TRUE;
        }
        in >> how;
    }
    const CPoint ptFrom = GrabPoint(pPane, bByFrame);
    CPoint ptTo;
    CKivPDockManager* pManager = CKivPDockManager::FromFrame(pFrame);
    if (how == "edge") {
        std::string side;
        in >> side;
        CRect rect = pManager->GetOuterEdgeBounds();
        pFrame->ClientToScreen(rect);
        switch (SideOf(side)) {
        case CBRS_ALIGN_LEFT: ptTo = CPoint(rect.left + 4, rect.CenterPoint().y); break;
        case CBRS_ALIGN_RIGHT: ptTo = CPoint(rect.right - 4, rect.CenterPoint().y); break;
        case CBRS_ALIGN_TOP: ptTo = CPoint(rect.CenterPoint().x, rect.top + 4); break;
        case CBRS_ALIGN_BOTTOM: ptTo = CPoint(rect.CenterPoint().x, rect.bottom - 4); break;
        default: error = "drag-pane edge needs a side"; return TRUE;
        }
    } else if (how == "caption") {
        int nOnto = 0;
        in >> nOnto;
        CKivPDockingControlBar* pOnto = Pane(pFrame, nOnto);
        if (pOnto == nullptr) {
            error = "drag-pane caption needs a pane id";
            return TRUE;
        }
        CRect rect;
        pOnto->GetWindowRect(rect);
        ptTo = CPoint(rect.CenterPoint().x, rect.top + std::max(pOnto->GetCaptionHeight(), 2) / 2);
    } else if (how == "frame-caption") {
        // Onto the caption of another pane's floating frame.
        int nOnto = 0;
        in >> nOnto;
        CKivPDockingControlBar* pOnto = Pane(pFrame, nOnto);
        if (pOnto == nullptr || pOnto->GetParentMiniFrame() == nullptr) {
            error = "drag-pane frame-caption needs a floating pane's id";
            return TRUE;
        }
        ptTo = GrabPoint(pOnto, true) + CSize(30, 0);
    } else if (how == "by" || how == "to") {
        int x = 0, y = 0;
        in >> x >> y;
        ptTo = how == "by" ? ptFrom + CSize(x, y) : CPoint(x, y);
    } else {
        error = "drag-pane needs edge SIDE, caption ID, by DX DY or to X Y";
        return TRUE;
    }
    if (in.fail()) {
        error = "drag-pane: bad target";
        return TRUE;
    }
    std::string rest;
    if (!bPreview && (in >> rest) && rest == "hold") {
        std::string ctrl;
        in >> ctrl;
        HoldDrag(pPane, ptFrom, ptTo, ctrl == "ctrl", error);
        return TRUE;
    }
    if (!bPreview) {
        DemoHandDrag(ptFrom, ptTo, false, false);
        return TRUE;
    }
    std::string name;
    in >> name;
    if (name.empty()) error = "preview-pane needs a screenshot name";
    else PreviewDrag(pPane, ptFrom, ptTo, name, error);
    return TRUE;
}

std::string PaneJson(CFrameWnd* pFrame, CKivPDockManager* pManager, CKivPDockingControlBar* pPane) {
    std::string state = "docked";
    CWnd* pMiniFrame = pPane->GetParentMiniFrame();
    if (pPane->GetParentTabbedBar() != nullptr) state = "tabbed";
    else if (pPane->IsAutoHideMode()) state = "autohidden";
    else if (pMiniFrame != nullptr) state = "floating";
    int nTabbedBar = 0, nTabIndex = -1;
    CKivPBaseTabbedBar* pTabbed = pPane->GetParentTabbedBar();
    if (pTabbed != nullptr) {
        nTabbedBar = pTabbed->GetDlgCtrlID();
        nTabIndex = pTabbed->FindTabOf(pPane);
        pMiniFrame = pTabbed->GetParentMiniFrame();
        if (pTabbed->IsAutoHideMode()) state = "autohidden";
    }
    CKivPDockingControlBar* pPlaced = pTabbed != nullptr ? pTabbed : pPane;
    int nSlider = -1;
    if (CKivPSlider* pSlider = pPlaced->GetDefaultSlider()) {
        // An emptied group waiting for its pane to come back is no part of
        // the layout (nothing saves it): it takes no place in the count.
        int i = 0;
        const CObList& bars = pManager->GetBarList();
        for (POSITION pos = bars.GetHeadPosition(); pos != nullptr;) {
            const CObject* pBar = bars.GetNext(pos);
            if (pBar == pSlider) nSlider = i;
            const CKivPSlider* pOther = dynamic_cast<const CKivPSlider*>(pBar);
            if (pOther == nullptr || pOther->GetContainerManager() == nullptr ||
                !pOther->GetContainerManager()->IsEmpty())
                i++;
        }
    }
    CRect rect;
    pPane->GetWindowRect(rect);
    if (pMiniFrame == nullptr) pFrame->ScreenToClient(rect);
    std::ostringstream out;
    out << "{\"id\": " << pPane->GetDlgCtrlID() << ", \"state\": \"" << state << "\", \"visible\": "
        << ((pPane->GetStyle() & WS_VISIBLE) ? "true" : "false") << ", \"alignment\": \""
        << (pMiniFrame != nullptr ? "" : SideName(pPane->GetCurrentAlignment())) << "\", \"miniFrame\": "
        << DemoJsonString(pMiniFrame != nullptr ? pMiniFrame->GetRuntimeClass()->m_lpszClassName : "")
        << ", \"tabbedBar\": " << nTabbedBar << ", \"tabIndex\": " << nTabIndex << ", \"slider\": " << nSlider << ", \"rect\": " << Rect(rect);
    // A floating frame on the screen.
    CRect rectFrame;
    if (pMiniFrame != nullptr) pMiniFrame->GetWindowRect(rectFrame);
    out << ", \"frameRect\": " << Rect(rectFrame) << "}";
    return out.str();
}

void Dump(std::ostream& out, CFrameWnd* pFrame) {
    CKivPDockManager* pManager = CKivPDockManager::FromFrame(pFrame);
    if (pManager == nullptr) return;
    out << ",\n\"panes\": [";
    bool first = true;
    for (const PaneSpec& entry : kPanes) {
        CKivPDockingControlBar* pPane = Pane(pFrame, entry.nID);
        if (pPane == nullptr) continue;
        out << (first ? "" : ", ") << PaneJson(pFrame, pManager, pPane);
        first = false;
    }
    RECT rectWork{};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rectWork, 0);
    out << "],\n\"workArea\": " << Rect(CRect(rectWork));
    out << ",\n\"dockManager\": {\"client\": " << Rect(pManager->GetClientAreaBounds())
        << ", \"outer\": " << Rect(pManager->GetOuterEdgeBounds()) << ", \"autoHideStrips\": [";
    first = true;
    const CObList& bars = pManager->GetBarList();
    for (POSITION pos = bars.GetHeadPosition(); pos != nullptr;) {
        CObject* p = bars.GetNext(pos);
        if (!KivPIsKindOfName(p, "CKivPAutoHideDockBar")) continue;
        auto* pStrip = static_cast<CKivPDockBar*>(p);
        CRect rect;
        pStrip->GetWindowRect(rect);
        pFrame->ScreenToClient(rect);
        out << (first ? "" : ", ") << "{\"side\": \"" << SideName(pStrip->GetCurrentAlignment())
            << "\", \"rect\": " << Rect(rect) << ", \"buttons\": [";
        bool firstButton = true;
        const CObList& toolBars = pStrip->GetControlBarList();
        for (POSITION posBar = toolBars.GetHeadPosition(); posBar != nullptr;) {
            auto* pToolBar = DYNAMIC_DOWNCAST(CKivPAutoHideToolBar, toolBars.GetNext(posBar));
            if (pToolBar == nullptr || pToolBar->GetSafeHwnd() == nullptr) continue;
            for (POSITION posButton = pToolBar->GetButtons().GetHeadPosition(); posButton != nullptr;) {
                auto* pButton = static_cast<CKivPAutoHideButton*>(pToolBar->GetButtons().GetNext(posButton));
                CRect rectButton = pButton->GetRect();
                pToolBar->ClientToScreen(rectButton);
                pFrame->ScreenToClient(rectButton);
                CKivPDockingControlBar* pBar = pButton->GetAutoHideWindow();
                out << (firstButton ? "" : ", ") << "{\"bar\": " << (pBar != nullptr ? pBar->GetDlgCtrlID() : 0)
                    << ", \"rect\": " << Rect(rectButton) << "}";
                firstButton = false;
            }
        }
        out << "]}";
        first = false;
    }
    // The floating frames of this frame that hold a pane.
    int nMiniFrames = 0;
    for (HWND hWnd : CKivPMiniFrameWnd::GetFrames()) {
        auto* p = DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, CWnd::FromHandlePermanent(hWnd));
        if (p != nullptr && p->GetSafeHwnd() != nullptr && p->m_hDockSite == pFrame->m_hWnd &&
            p->GetControlBarCount() > 0)
            nMiniFrames++;
    }
    out << "], \"autoHidden\": " << pManager->GetAutoHideBars().GetCount() << ", \"miniFrames\": " << nMiniFrames
        << "}";
    // The panes whose tab is in front of their tabbed bar.
    out << ",\n\"front\": [";
    first = true;
    for (const PaneSpec& entry : kPanes) {
        CKivPDockingControlBar* pPane = Pane(pFrame, entry.nID);
        CKivPBaseTabbedBar* pTabbed = pPane != nullptr ? pPane->GetParentTabbedBar() : nullptr;
        if (pTabbed == nullptr || pTabbed->GetUnderlyingTabWnd() == nullptr ||
            pTabbed->GetUnderlyingTabWnd()->GetActiveTab() != pTabbed->FindTabOf(pPane))
            continue;
        out << (first ? "" : ", ") << entry.nID;
        first = false;
    }
    out << "]";
    // The classes of the dock manager's list, in layout order (for reading
    // a failed comparison; the checks compare the panes and the rectangles).
    out << ",\n\"barList\": [";
    first = true;
    for (POSITION pos = bars.GetHeadPosition(); pos != nullptr;) {
        CObject* p = bars.GetNext(pos);
        out << (first ? "" : ", ") << DemoJsonString(p->GetRuntimeClass()->m_lpszClassName);
        first = false;
    }
    out << "]";
}

// ---- A seeded random walk of the mouse over the panes (verb "walk")
//
// walk SEED SESSION MOVES: MOVES moves drawn from the seed and the session
// (a restart between sessions is the caller's), each made with the real
// mouse through the X server: the left button pressed on a source (a
// pane's caption, a page's tab, a floating frame's caption, the tool bar's
// gripper, a divider) and let go over a target (another caption, a tab
// strip, an edge of the frame, the documents, a floating frame, the
// desktop, a corner past the screen's edge), or a pane's pin or close
// button clicked (a pinned pane is slid out by its strip button and pinned
// back). After each move: the documents keep their least size, every pane
// that went is shown again as "show" does (the host's "Ver"), floating
// frames keep part of their captions on the work area, and the panes' captions, the documents' tab
// strip and the documents' captions show no blank (white) band. Each move goes to
// the error output before its input ("walk SEED.SESSION N: ..."), so a
// crash leaves the list of moves that led to it.

// The panes shown now where a user grabs them, once each: a tab group by
// its caption, a floating frame of one pane by its own.
std::vector<CKivPDockingControlBar*> ShownPanes(CFrameWnd* pFrame) {
    std::vector<CKivPDockingControlBar*> panes;
    for (const PaneSpec& entry : kPanes) {
        CKivPDockingControlBar* pPane = Pane(pFrame, entry.nID);
        if (pPane == nullptr || !pPane->IsWindowVisible() || pPane->IsAutoHideMode()) continue;
        CKivPDockingControlBar* pOwner = pPane;
        if (CKivPBaseTabbedBar* pTabbed = pPane->GetParentTabbedBar()) {
            if (pTabbed->IsAutoHideMode() || !pTabbed->IsWindowVisible()) continue;
            pOwner = pTabbed;
        }
        if (std::find(panes.begin(), panes.end(), pOwner) == panes.end()) panes.push_back(pOwner);
    }
    return panes;
}

// The point of a caption button of a docked pane (by its hit-test code),
// (0, 0) when it shows none.
CPoint CaptionButtonPoint(CKivPDockingControlBar* pPane, UINT nHit) {
    CRect rect;
    pPane->GetWindowRect(rect);
    const int y = rect.top + std::max(pPane->GetCaptionHeight(), 2) / 2;
    for (int x = rect.right - 1; x > rect.right - 100; x--)
        if (static_cast<UINT>(pPane->HitTest(CPoint(x, y), FALSE)) == nHit) return CPoint(x - 3, y);
    return CPoint(0, 0);
}

std::vector<CKivPMiniFrameWnd*> FloatingFrames(CFrameWnd* pFrame) {
    std::vector<CKivPMiniFrameWnd*> frames;
    for (HWND hWnd : CKivPMiniFrameWnd::GetFrames()) {
        auto* p = DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, CWnd::FromHandlePermanent(hWnd));
        if (p != nullptr && p->GetSafeHwnd() != nullptr && p->m_hDockSite == pFrame->m_hWnd && p->IsWindowVisible() &&
            p->GetControlBarCount() > 0)
            frames.push_back(p);
    }
    return frames;
}

std::string PaneName(CWnd* pWnd) {
    CString text;
    pWnd->GetWindowText(text);
    return std::string(static_cast<LPCSTR>(text)) + " (" + std::to_string(pWnd->GetDlgCtrlID()) + ")";
}

// The pointer at rest and every message it brought handled.
void WalkSettle() {
    UiPumpUntil([] { return HIWORD(::GetQueueStatus(QS_ALLINPUT)) == 0 && ::GetKeyState(VK_LBUTTON) >= 0; }, 3000);
    UiIdle();
    UiPumpFor(150);  // a hand's pace between two moves: the slides and timers of the last one run
}

CPoint WalkTarget(CFrameWnd* pFrame, UiWalkRandom& r, std::string& name) {
    CKivPDockManager* pManager = CKivPDockManager::FromFrame(pFrame);
    CRect rectOuter = pManager->GetOuterEdgeBounds(), rectDocs = pManager->GetClientAreaBounds();
    pFrame->ClientToScreen(rectOuter);
    pFrame->ClientToScreen(rectDocs);
    switch (r.Below(10)) {
    case 0: {
        const auto panes = ShownPanes(pFrame);
        if (panes.empty()) break;
        CKivPDockingControlBar* p = panes[r.Below(static_cast<int>(panes.size()))];
        name = "the caption of " + PaneName(p);
        return GrabPoint(p);
    }
    case 1: {
        std::vector<CKivPBaseTabbedBar*> groups;
        for (CKivPDockingControlBar* p : ShownPanes(pFrame))
            if (auto* t = DYNAMIC_DOWNCAST(CKivPBaseTabbedBar, p)) groups.push_back(t);
        if (groups.empty()) break;
        auto* pTabs = DYNAMIC_DOWNCAST(CKivPBaseTabWnd, groups[r.Below(static_cast<int>(groups.size()))]->GetUnderlinedWindow());
        CRect rect;
        if (pTabs == nullptr || !pTabs->GetTabRect(0, rect)) break;
        pTabs->ClientToScreen(rect);
        name = "a tab strip";
        return CPoint(rect.right + 6, rect.CenterPoint().y);
    }
    case 2: name = "the left edge"; return CPoint(rectOuter.left + 4, rectOuter.CenterPoint().y);
    case 3: name = "the top edge"; return CPoint(rectOuter.CenterPoint().x, rectOuter.top + 4);
    case 4: name = "the right edge"; return CPoint(rectOuter.right - 4, rectOuter.CenterPoint().y);
    case 5: name = "the bottom edge"; return CPoint(rectOuter.CenterPoint().x, rectOuter.bottom - 4);
    case 6: {
        name = "the documents";
        const int w = std::max(1, rectDocs.Width() - 20), h = std::max(1, rectDocs.Height() - 20);
        return CPoint(rectDocs.left + 10 + r.Below(w), rectDocs.top + 10 + r.Below(h));
    }
    case 7: {
        const auto frames = FloatingFrames(pFrame);
        if (frames.empty()) break;
        CRect rect;
        frames[r.Below(static_cast<int>(frames.size()))]->GetWindowRect(rect);
        name = "a floating frame's middle";
        return rect.CenterPoint();
    }
    case 8: {
        CRect rect;
        pFrame->GetWindowRect(rect);
        const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
        name = "the desktop";
        if (rect.right < cx - 30) return CPoint((rect.right + cx) / 2, cy / 2);
        if (rect.bottom < cy - 30) return CPoint(cx / 2, (rect.bottom + cy) / 2);
        return CPoint(cx - 1, cy / 2);
    }
    default: {
        const int k = r.Below(4);
        name = std::string("past the ") + (k < 2 ? "top " : "bottom ") + (k % 2 ? "right" : "left") + " corner";
        const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
        return CPoint(k % 2 ? cx - 1 : 0, k < 2 ? 0 : cy - 1);
    }
    }
    name = "the documents' middle";
    return rectDocs.CenterPoint();
}

// The move about to be made, on the error output ("walk SEED.SESSION N:
// ..."), before its input goes: a crash leaves it there.
std::string g_walkPrefix;
std::string WalkSay(const std::string& what) {
    std::fprintf(stderr, "%s%s\n", g_walkPrefix.c_str(), what.c_str());
    std::fflush(stderr);
    return what;
}

bool WalkClick(CPoint pt) {
    return UiXdo(UiFormat("mousemove --sync %ld %ld sleep 0.2 mousemove %ld %ld sleep 0.3 click 1",
                          static_cast<long>(pt.x - 6), static_cast<long>(pt.y), static_cast<long>(pt.x),
                          static_cast<long>(pt.y)));
}

// One move drawn and made; its description.
std::string WalkStep(CFrameWnd* pFrame, UiWalkRandom& r, std::string& error) {
    const int nSource = r.Below(9);
    std::string to;
    if (nSource == 3) {  // a page's tab
        std::vector<CKivPDockingControlBar*> tabs;
        for (const PaneSpec& entry : kPanes) {
            CKivPDockingControlBar* p = Pane(pFrame, entry.nID);
            CKivPBaseTabbedBar* t = p != nullptr ? p->GetParentTabbedBar() : nullptr;
            if (t != nullptr && t->IsWindowVisible() && !t->IsAutoHideMode()) tabs.push_back(p);
        }
        if (!tabs.empty()) {
            CKivPDockingControlBar* p = tabs[r.Below(static_cast<int>(tabs.size()))];
            CKivPBaseTabbedBar* t = p->GetParentTabbedBar();
            auto* pTabs = DYNAMIC_DOWNCAST(CKivPBaseTabWnd, t->GetUnderlinedWindow());
            CRect rect;
            if (pTabs != nullptr && pTabs->GetTabRect(t->FindTabOf(p), rect)) {
                pTabs->ClientToScreen(rect);
                const CPoint ptTo = WalkTarget(pFrame, r, to);
                const std::string what = WalkSay("the tab of " + PaneName(p) + " to " + to);
                UiXdoDrag(rect.CenterPoint(), ptTo);
                return what;
            }
        }
    }
    if (nSource == 4) {  // a floating frame's caption
        const auto frames = FloatingFrames(pFrame);
        if (!frames.empty()) {
            CKivPMiniFrameWnd* pMini = frames[r.Below(static_cast<int>(frames.size()))];
            CRect rect;
            pMini->GetCaptionRect(rect);
            const CPoint ptTo = WalkTarget(pFrame, r, to);
            const std::string what = WalkSay("a floating frame by its caption to " + to);
            UiXdoDrag(CPoint(rect.left + 12, rect.CenterPoint().y), ptTo);
            return what;
        }
    }
    if (nSource == 5) {  // the tool bar's gripper
        CWnd* pBar = reinterpret_cast<CWnd*>(DemoStandardBar());
        if (pBar != nullptr && pBar->GetSafeHwnd() != nullptr && pBar->IsWindowVisible() &&
            pBar->GetParentFrame() == pFrame) {
            CRect rect;
            pBar->GetWindowRect(rect);
            const bool bVertical = rect.Height() > rect.Width();
            const CPoint ptFrom = bVertical ? CPoint(rect.CenterPoint().x, rect.top + 3) : CPoint(rect.left + 3, rect.CenterPoint().y);
            const CPoint ptTo = WalkTarget(pFrame, r, to);
            const std::string what = WalkSay("the tool bar by its gripper to " + to);
            UiXdoDrag(ptFrom, ptTo);
            return what;
        }
    }
    if (nSource == 6) {  // a divider
        std::vector<CWnd*> sliders;
        for (CKivPDockingControlBar* p : ShownPanes(pFrame)) {
            CKivPSlider* s = p->GetDefaultSlider();
            if (s != nullptr && s->GetSafeHwnd() != nullptr && s->IsWindowVisible() && p->GetParentMiniFrame() == nullptr &&
                std::find(sliders.begin(), sliders.end(), s) == sliders.end())
                sliders.push_back(s);
        }
        if (!sliders.empty()) {
            CRect rect;
            sliders[r.Below(static_cast<int>(sliders.size()))]->GetWindowRect(rect);
            const CPoint ptTo = WalkTarget(pFrame, r, to);
            const std::string what = WalkSay("a divider to " + to);
            UiXdoDrag(rect.CenterPoint(), ptTo);
            return what;
        }
    }
    if (nSource == 7 || nSource == 8) {  // a pin, a close button
        std::vector<CKivPDockingControlBar*> docked;
        for (CKivPDockingControlBar* p : ShownPanes(pFrame))
            if (p->GetParentMiniFrame() == nullptr) docked.push_back(p);
        if (!docked.empty()) {
            CKivPDockingControlBar* p = docked[r.Below(static_cast<int>(docked.size()))];
            const std::string name = PaneName(p);
            const CPoint pt = CaptionButtonPoint(p, nSource == 7 ? CKivPCaptionButton::HitPin : CKivPCaptionButton::HitCloseDocking);
            if (pt.x != 0 && nSource == 8) {
                const std::string what = WalkSay("the close button of " + name);
                WalkClick(pt);
                return what;
            }
            if (pt.x != 0) {
                const std::string what = WalkSay("the pin of " + name + ", then slid out and pinned back");
                WalkClick(pt);
                WalkSettle();
                // Out by its strip button, and pinned back.
                for (int round = 0; round < 4; round++) {
                    CKivPDockingControlBar* pNamed = nullptr;
                    for (const PaneSpec& entry : kPanes) {
                        CKivPDockingControlBar* q = Pane(pFrame, entry.nID);
                        if (q != nullptr && q->IsAutoHideMode()) pNamed = q;
                    }
                    if (pNamed == nullptr) break;
                    CKivPAutoHideToolBar* pStrip = pNamed->GetAutoHideToolBar();
                    if (pStrip == nullptr || pStrip->GetButtons().IsEmpty()) break;
                    auto* pButton = static_cast<CKivPAutoHideButton*>(pStrip->GetButtons().GetHead());
                    CRect rectButton = pButton->GetRect();
                    pStrip->ClientToScreen(rectButton);
                    CKivPDockingControlBar* pOut = pButton->GetAutoHideWindow();
                    UiXdo(UiFormat("mousemove --sync %ld %ld", static_cast<long>(rectButton.CenterPoint().x),
                                   static_cast<long>(rectButton.CenterPoint().y)));
                    CPoint ptPin;
                    UiPumpUntil([&] {
                        ptPin = pOut != nullptr && pOut->IsWindowVisible() ? CaptionButtonPoint(pOut, CKivPCaptionButton::HitPin) : CPoint(0, 0);
                        return ptPin.x != 0;
                    }, 5000);
                    if (ptPin.x == 0) {
                        error = "pane " + PaneName(pOut) + " did not slide out from its strip button";
                        break;
                    }
                    WalkClick(ptPin);
                    WalkSettle();
                }
                return what;
            }
        }
    }
    // A caption (the sources above fall back to one when theirs is not there).
    const auto panes = ShownPanes(pFrame);
    if (panes.empty()) return WalkSay("no caption to drag");
    CKivPDockingControlBar* p = panes[r.Below(static_cast<int>(panes.size()))];
    const CPoint ptTo = WalkTarget(pFrame, r, to);
    const std::string what = WalkSay("the caption of " + PaneName(p) + " to " + to);
    UiXdoDrag(GrabPoint(p), ptTo);
    return what;
}

// A band is blank where a row across it is white over more than half its
// width (only where the screen shows the band's own window): no caption,
// tab strip or button of the looks is white, while a part that a layout
// change left unpainted is. (The documents' grey is no sign: the looks
// draw an inactive caption in it too.) "" or what was found.
std::string WalkBlankBand(const UiCapture& screen, CWnd* pWnd, CRect band, const std::string& what) {
    if (band.Width() < 40 || band.Height() < 4) return std::string();
    for (int y = band.top + 2; y < band.bottom - 2; y += 3) {
        int run = 0, longest = 0;
        COLORREF last = CLR_INVALID;
        for (int x = band.left + 2; x < band.right - 2; x++) {
            HWND hAt = ::WindowFromPoint(POINT{x, y});
            const bool mine = hAt == pWnd->m_hWnd || ::IsChild(pWnd->m_hWnd, hAt);
            if (!mine || x < 0 || y < 0 || x >= screen.Width() || y >= screen.Height()) {
                run = 0;
                last = CLR_INVALID;
                continue;
            }
            const COLORREF v = screen.Pixel(x, y);
            run = v == last ? run + 1 : 1;
            last = v;
            if (v == RGB(255, 255, 255) && run > longest) longest = run;
        }
        if (longest * 2 > band.Width())
            return what + ": row " + std::to_string(y) + " white over " + std::to_string(longest) + " of " +
                   std::to_string(band.Width()) + " pixels";
    }
    return std::string();
}

// The panes' captions, the documents' tab strip and the active document's
// caption as the screen shows them: "" or the first blank band (its
// picture written as kivdemo_walk_blank.png).
std::string WalkBlankBands(CFrameWnd* pFrame) {
    UiFlushToScreen();
    UiCapture screen(::GetDesktopWindow());
    std::string found;
    for (CKivPDockingControlBar* p : ShownPanes(pFrame)) {
        if (p->GetParentMiniFrame() != nullptr) continue;
        CRect rect, rectClient;
        p->GetWindowRect(rect);
        p->GetClientRect(rectClient);
        p->ClientToScreen(rectClient);
        rect.bottom = rectClient.top;
        if (found.empty()) found = WalkBlankBand(screen, p, rect, "the caption of " + PaneName(p));
    }
    if (auto* pMDI = DYNAMIC_DOWNCAST(CKivPMDIFrameWnd, pFrame)) {
        CWnd& tabs = pMDI->GetClientArea().GetMDITabs();
        if (found.empty() && tabs.GetSafeHwnd() != nullptr && tabs.IsWindowVisible()) {
            CRect rect;
            tabs.GetWindowRect(rect);
            found = WalkBlankBand(screen, &tabs, rect, "the documents' tab strip");
        }
        CMDIChildWnd* pChild = pMDI->MDIGetActive();
        if (found.empty() && pChild != nullptr && !pChild->IsZoomed()) {
            // The caption inside the window's border (whose edges have
            // white lines of their own).
            CRect rect, rectClient;
            pChild->GetWindowRect(rect);
            pChild->GetClientRect(rectClient);
            pChild->ClientToScreen(rectClient);
            const int nBorder = rectClient.left - rect.left;
            rect.DeflateRect(nBorder, nBorder, nBorder, 0);
            rect.bottom = rectClient.top;
            found = WalkBlankBand(screen, pChild, rect, "the caption of the active document");
        }
    }
    if (!found.empty()) screen.SavePng("kivdemo_walk_blank");
    return found;
}

// What must hold after each move; "" or the first fault.
std::string WalkCheck(CFrameWnd* pFrame) {
    CKivPDockManager* pManager = CKivPDockManager::FromFrame(pFrame);
    const CRect rectDocs = pManager->GetClientAreaBounds(), rectOuter = pManager->GetOuterEdgeBounds();
    if (rectOuter.Width() >= 2 * KIVP_MIN_DOCUMENTS && rectDocs.Width() < KIVP_MIN_DOCUMENTS)
        return "the documents are " + std::to_string(rectDocs.Width()) + " pixels wide";
    if (rectOuter.Height() >= 2 * KIVP_MIN_DOCUMENTS && rectDocs.Height() < KIVP_MIN_DOCUMENTS)
        return "the documents are " + std::to_string(rectDocs.Height()) + " pixels high";
    // Every pane that went can be shown again.
    for (const PaneSpec& entry : kPanes) {
        CKivPDockingControlBar* p = Pane(pFrame, entry.nID);
        if (p == nullptr) return "pane " + std::to_string(entry.nID) + " is gone";
        if (p->IsVisible() || p->IsAutoHideMode()) continue;
        p->ShowControlBar(TRUE, FALSE, TRUE);
        WalkSettle();
        if (!p->IsVisible()) return "pane " + PaneName(p) + " could not be shown again";
    }
    RECT rectWork{};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rectWork, 0);
    // A frame the mouse dragged past the screen's edge keeps part of its
    // caption on the work area, where the mouse reaches it again.
    for (CKivPMiniFrameWnd* pMini : FloatingFrames(pFrame)) {
        CRect rect, rectCaption, both;
        pMini->GetWindowRect(rect);
        pMini->GetCaptionRect(rectCaption);
        if (!both.IntersectRect(rectCaption, &rectWork))
            return "a floating frame lies at " + Rect(rect) + ", its caption off the work area " + Rect(CRect(rectWork));
    }
    // A band painted late is no fault: it must be there within a moment.
    std::string found = WalkBlankBands(pFrame);
    if (!found.empty()) UiPumpUntil([&] { return (found = WalkBlankBands(pFrame)).empty(); }, 2000);
    return found;
}

BOOL WalkVerb(CFrameWnd* pFrame, std::istringstream& in, std::string& error) {
    unsigned long long seed = 0;
    int nSession = 0, nMoves = 0;
    in >> seed >> nSession >> nMoves;
    if (in.fail() || nMoves <= 0) {
        error = "walk needs a seed, a session and a number of moves";
        return TRUE;
    }
    UiWalkRandom r(seed * 1000003ULL + static_cast<unsigned long long>(nSession));
    for (int i = 1; i <= nMoves && error.empty(); i++) {
        g_walkPrefix = "walk " + std::to_string(seed) + "." + std::to_string(nSession) + " " + std::to_string(i) + ": ";
        const std::string what = WalkStep(pFrame, r, error);
        WalkSettle();
        if (error.empty()) error = WalkCheck(pFrame);
        if (!error.empty()) error = "walk " + std::to_string(seed) + "." + std::to_string(nSession) + " move " + std::to_string(i) + " (" + what + "): " + error;
    }
    return TRUE;
}

BOOL Verb(CFrameWnd* pFrame, const std::string& name, const std::string& args, std::string& error, const DemoLog&) {
    std::istringstream in(args);
    int nID = 0;
    std::string word;
    if (name == "dock-pane") {
        in >> nID >> word;
        CKivPDockingControlBar* pPane = Pane(pFrame, nID);
        const DWORD dwSide = SideOf(word);
        if (pPane == nullptr || dwSide == 0) error = "dock-pane needs a pane id and a side";
        else CKivPDockManager::FromFrame(pFrame)->DockControlBar(pPane, DockBarID(dwSide));
        if (error.empty() && (pPane->GetDefaultSlider() == nullptr || pPane->GetParentMiniFrame() != nullptr))
            error = "pane " + std::to_string(nID) + " did not dock";
        return TRUE;
    }
    if (name == "float-pane") {
        int x = 0, y = 0;
        in >> nID >> x >> y;
        CKivPDockingControlBar* pPane = Pane(pFrame, nID);
        if (pPane == nullptr || in.fail()) error = "float-pane needs a pane id, x and y";
        else if (!pPane->FloatControlBar(CRect(x, y, x + 200, y + 160), KIVP_DM_RECT))
            error = "pane " + std::to_string(nID) + " did not float";
        return TRUE;
    }
    if (name == "float-multi") {
        // Floats the pane in a frame that can hold several panes.
        int x = 0, y = 0;
        in >> nID >> x >> y;
        CKivPDockingControlBar* pPane = Pane(pFrame, nID);
        if (pPane == nullptr || in.fail()) {
            error = "float-multi needs a pane id, x and y";
            return TRUE;
        }
        pPane->m_dwBarStyle |= CBRS_FLOAT_MULTI;
        if (!pPane->FloatControlBar(CRect(x, y, x + 200, y + 160), KIVP_DM_RECT) ||
            !KivPIsKindOfName(pPane->GetParentMiniFrame(), "CKivPMultiMiniFrameWnd"))
            error = "pane " + std::to_string(nID) + " did not float in a frame of several panes";
        return TRUE;
    }
    if (name == "join") {
        // The pane joins the frame of several panes that holds ONTO, beside it.
        int nOnto = 0;
        in >> nID >> nOnto;
        CKivPDockingControlBar* pPane = Pane(pFrame, nID);
        CKivPDockingControlBar* pTarget = Pane(pFrame, nOnto);
        auto* pMulti = pTarget != nullptr ? DYNAMIC_DOWNCAST(CKivPMultiMiniFrameWnd, pTarget->GetParentMiniFrame())
                                          : nullptr;
        if (pPane == nullptr || pMulti == nullptr) {
            error = "join needs a pane and one in a frame of several panes";
            return TRUE;
        }
        pPane->m_dwBarStyle |= CBRS_FLOAT_MULTI;
        // As a drag would: the pane floats first, leaving its group.
        if (pPane->GetParentMiniFrame() == nullptr) {
            CRect rectPane;
            pPane->GetWindowRect(rectPane);
            pPane->FloatControlBar(rectPane, KIVP_DM_RECT);
        }
        CRect rect;
        pTarget->GetWindowRect(rect);
        ::SetCursorPos(rect.right - 8, rect.CenterPoint().y);
        if (pMulti->DockBar(pPane)) error = "the frame refused pane " + std::to_string(nID);
        return TRUE;
    }
    if (name == "beside") {
        // The pane docks in the group of TARGET, on the given side of it.
        int nTarget = 0;
        in >> nID >> nTarget >> word;
        CKivPDockingControlBar* pPane = Pane(pFrame, nID);
        CKivPDockingControlBar* pTarget = Pane(pFrame, nTarget);
        const DWORD dwSide = SideOf(word);
        if (pPane == nullptr || pTarget == nullptr || dwSide == 0) {
            error = "beside needs two pane ids and a side";
            return TRUE;
        }
        if (pPane->GetDefaultSlider() != nullptr) pPane->UndockControlBar(FALSE);
        if (!pPane->DockToBarSide(pTarget, dwSide)) error = "pane " + std::to_string(nID) + " did not dock beside";
        return TRUE;
    }
    if (name == "hide" || name == "show") {
        in >> nID;
        CKivPDockingControlBar* pPane = Pane(pFrame, nID);
        if (pPane == nullptr) error = name + " needs a pane id";
        else pPane->ShowControlBar(name == "show", FALSE, FALSE);
        return TRUE;
    }
    if (name == "layout-save" || name == "layout-load") {
        CKivPDockManager* pManager = CKivPDockManager::FromFrame(pFrame);
        if (pManager == nullptr) {
            error = "no dock manager";
        } else if (name == "layout-save") {
            if (!pManager->SaveState("kivdemo-layout", 0)) error = "the layout was not saved";
        } else if (pManager->LoadState("kivdemo-layout", 0)) {
            pManager->SetDockState();
        }
        return TRUE;
    }
    if (name == "tab") {
        int nOnto = 0;
        in >> nID >> nOnto;
        CKivPDockingControlBar* pPane = Pane(pFrame, nID);
        CKivPDockingControlBar* pTarget = Pane(pFrame, nOnto);
        if (pPane == nullptr || pTarget == nullptr) error = "tab needs two pane ids";
        else if (pPane->AttachToTabWnd(pTarget, KIVP_DM_RECT) == nullptr) error = "the panes were not tabbed";
        return TRUE;
    }
    if (name == "detach") {
        in >> nID;
        CKivPDockingControlBar* pPane = Pane(pFrame, nID);
        CKivPBaseTabbedBar* pTabbed = pPane != nullptr ? pPane->GetParentTabbedBar() : nullptr;
        if (pTabbed == nullptr) error = "detach needs a pane that is a tab";
        else if (!pTabbed->DetachControlBar(pPane, pTabbed->FindTabOf(pPane), KIVP_DM_DBL_CLICK, FALSE))
            error = "pane " + std::to_string(nID) + " was not detached";
        return TRUE;
    }
    if (name == "autohide" || name == "unpin") {
        in >> nID >> word;
        CKivPDockingControlBar* pPane = Pane(pFrame, nID);
        if (pPane != nullptr && pPane->GetParentTabbedBar() != nullptr) pPane = pPane->GetParentTabbedBar();
        const bool bOn = name == "autohide" && word == "on";
        if (pPane == nullptr || (name == "autohide" && word != "on" && word != "off")) {
            error = name + " needs a pane id" + (name == "autohide" ? " and on or off" : "");
        } else if (bOn != (pPane->IsAutoHideMode() != FALSE)) {
            // A tabbed bar pins each of its panes and goes: the pane named
            // is the one to ask afterwards.
            pPane->SetAutoHideMode(bOn, pPane->GetCurrentAlignment(), nullptr, FALSE);
            CKivPDockingControlBar* pNamed = Pane(pFrame, nID);
            if (pNamed == nullptr || bOn != (pNamed->IsAutoHideMode() != FALSE))
                error = "pane " + std::to_string(nID) + " kept its mode";
        }
        return TRUE;
    }
    if (name == "pin-hand") {
        in >> nID;
        if (Pane(pFrame, nID) == nullptr) error = "pin-hand needs a pane id";
        else PinByHand(pFrame, nID, error);
        return TRUE;
    }
    if (name == "front") {
        in >> nID;
        CKivPDockingControlBar* pPane = Pane(pFrame, nID);
        CKivPBaseTabbedBar* pTabbed = pPane != nullptr ? pPane->GetParentTabbedBar() : nullptr;
        if (pTabbed == nullptr || pTabbed->GetUnderlyingTabWnd() == nullptr)
            error = "front needs a pane that is a tab";
        else pTabbed->GetUnderlyingTabWnd()->SetActiveTab(pTabbed->FindTabOf(pPane));
        return TRUE;
    }
    if (name == "tip-pane") {
        in >> nID >> word;
        CKivPDockingControlBar* pPane = Pane(pFrame, nID);
        if (pPane == nullptr) error = "tip-pane needs a pane id";
        else TipVerb(pPane, word, error);
        return TRUE;
    }
    if (name == "drag-pane" || name == "preview-pane") {
        in >> nID;
        CKivPDockingControlBar* pPane = Pane(pFrame, nID);
        if (pPane == nullptr) error = name + " needs a pane id";
        else return DragPaneVerb(pFrame, pPane, in, error, name == "preview-pane");
        return TRUE;
    }
    if (name == "dock-mode") {
        int nMode = 0;
        in >> nID >> nMode;
        CKivPDockingControlBar* pPane = Pane(pFrame, nID);
        if (pPane == nullptr || (nMode != 1 && nMode != 2)) error = "dock-mode needs a pane id and 1 or 2";
        else pPane->m_nDockMode = nMode;
        return TRUE;
    }
    if (name == "walk") return WalkVerb(pFrame, in, error);
    if (name == "slide") {
        in >> nID >> word;
        CKivPDockingControlBar* pPane = Pane(pFrame, nID);
        if (pPane != nullptr && pPane->GetParentTabbedBar() != nullptr) pPane = pPane->GetParentTabbedBar();
        if (pPane == nullptr || !pPane->IsAutoHideMode() || (word != "out" && word != "in"))
            error = "slide needs an auto-hidden pane and out or in";
        else pPane->Slide(word == "out", FALSE);
        return TRUE;
    }
    return FALSE;
}

DemoRegistration g_registration([] {
    DemoExtension e;
    e.name = "docking panes";
    e.option = [](const std::string& option, const std::string& value) {
        if (option == "--panes") {
            g_enabled = true;
            return 1;
        }
        if (option != "--no-pane") return 0;
        g_missing.insert(std::atoi(value.c_str()));
        return 2;
    };
    e.create = CreatePanes;
    e.verb = Verb;
    e.dump = Dump;
    return e;
}());

}  // namespace
