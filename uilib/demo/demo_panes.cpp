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
#include "uiharness.h"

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
