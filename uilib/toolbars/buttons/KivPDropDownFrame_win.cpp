// The pop-up frame of a drop-down tool-bar button and the locked bar of
// alternatives it shows.
#include "KivPDropDownToolbarButton.h"

#include "KivPBarGlobals.h"
#include "KivPDropDownPlace.h"
#include "KivPSystemData.h"

IMPLEMENT_SERIAL(CKivPDropDownToolBar, CKivPToolBar, 1)
IMPLEMENT_DYNCREATE(CKivPDropDownFrame, CMiniFrameWnd)

// ---- The bar -----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CKivPDropDownToolBar, CKivPToolBar)
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

BOOL CKivPDropDownToolBar::LoadBitmap(UINT uiResID, UINT uiColdResID, UINT uiMenuResID, BOOL, UINT uiDisabledResID,
                                      UINT uiMenuDisabledResID) {
    // The caller's lock argument is dropped and TRUE passed on, because the frame's OnCreate and
    // the button's OnDraw take their pictures from the locked image lists.
    return CKivPToolBar::LoadBitmap(uiResID, uiColdResID, uiMenuResID, TRUE, uiDisabledResID, uiMenuDisabledResID);
}

BOOL CKivPDropDownToolBar::LoadToolBar(UINT uiResID, UINT uiColdResID, UINT uiMenuResID, BOOL, UINT uiDisabledResID,
                                       UINT uiMenuDisabledResID, UINT uiHotResID) {
    return CKivPToolBar::LoadToolBar(uiResID, uiColdResID, uiMenuResID, TRUE, uiDisabledResID, uiMenuDisabledResID,
                                     uiHotResID);
}

// The target passed in is ignored and looked up from the bar's owner instead, which is why
// OnCreate can pass nullptr. If the owner leads to no frame window, the buttons keep their state.
void CKivPDropDownToolBar::OnUpdateCmdUI(CFrameWnd*, BOOL bDisableIfNoHndler) {
    CWnd* pOwner = GetOwner();
    CFrameWnd* pTarget = pOwner != nullptr ? pOwner->GetTopLevelFrame() : nullptr;
    if (pTarget == nullptr) pTarget = DYNAMIC_DOWNCAST(CFrameWnd, pOwner);
    // A bar that keeps commands without handlers enabled says so.
    if (pTarget != nullptr)
        CKivPToolBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler && m_bDisableControlsIfNoHandler);
}

// Only a bar embedded in a drop-down frame has such a parent; for a source bar the cast gives
// null, and OnSendCommand then returns FALSE.
CKivPDropDownToolbarButton* CKivPDropDownToolBar::GetDropDownButton() const {
    auto* pFrame = DYNAMIC_DOWNCAST(CKivPDropDownFrame, GetParent());
    return pFrame != nullptr ? pFrame->m_pParentBtn : nullptr;
}

// Refuses a null or disabled button and the ids 0 and -1. Otherwise the choice becomes the default
// first, then its command is queued, and last the frame is told to close.
BOOL CKivPDropDownToolBar::OnSendCommand(const CKivPToolbarButton* pButton) {
    if (pButton == nullptr || (pButton->m_nStyle & TBBS_DISABLED_BIT) || pButton->m_nID == 0 ||
        pButton->m_nID == (UINT)-1)
        return FALSE;
    CKivPDropDownToolbarButton* pDropDown = GetDropDownButton();
    if (pDropDown == nullptr) return FALSE;
    const UINT uiCmd = pButton->m_nID;
    pDropDown->SetDefaultCommand(uiCmd);
    if (pDropDown->m_pWndParent != nullptr && pDropDown->m_pWndParent->GetSafeHwnd() != nullptr) {
        // The bar measures the button again: the new image may be wider.
        if (auto* pBar = DYNAMIC_DOWNCAST(CKivPToolBar, pDropDown->m_pWndParent)) pBar->InvalidateRect(pDropDown->Rect());
    }
    CWnd* pOwner = GetOwner();
    if (pOwner == nullptr) pOwner = GetParent();
    // Posted, not sent, so the handler runs after this method has returned. It is queued ahead of
    // the WM_CLOSE that CloseFrameLater posts. The frame must not be destroyed directly here,
    // since this bar is a member of it and is still executing.
    if (pOwner != nullptr) pOwner->PostMessage(WM_COMMAND, uiCmd);
    pDropDown->CloseFrameLater();
    return TRUE;
}

void CKivPDropDownToolBar::OnLButtonUp(UINT nFlags, CPoint point) {
    if (KivPBarGlobals::bCustomizeMode) {
        CKivPToolBar::OnLButtonUp(nFlags, point);
        return;
    }
    CRect rectClient;
    GetClientRect(rectClient);
    // Letting go outside the bar means that nothing was chosen, so the frame closes without a
    // command. A bar with no drop-down button falls through to the normal handling.
    if (!rectClient.PtInRect(point)) {
        if (CKivPDropDownToolbarButton* pDropDown = GetDropDownButton()) {
            pDropDown->CloseFrameLater();
            return;
        }
    }
    if (CKivPToolbarButton* pHot = GetButton(GetHotIndex())) pHot->m_nStyle &= ~TBBS_PRESSED_BIT;
    CKivPToolBar::OnLButtonUp(nFlags, point);
}

// ---- The frame ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CKivPDropDownFrame, CMiniFrameWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_ACTIVATEAPP()
ON_WM_MOUSEACTIVATE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CKivPDropDownFrame::CKivPDropDownFrame() { m_wndToolBar.m_bLocked = TRUE; }

CKivPDropDownFrame::~CKivPDropDownFrame() = default;

// Stores the source bar and the anchor before the window is made, because WM_CREATE arrives inside
// CreateEx and OnCreate and RecalcLayout read them there.
BOOL CKivPDropDownFrame::Create(CWnd* pWndParent, int x, int y, CKivPDropDownToolBar* pWndOriginToolbar) {
    const CString strClass = KivPRegisterBarClass("KivDropDownFrame", CS_SAVEBITS);
    m_pWndOriginToolbar = pWndOriginToolbar;
    if (x == -1 && y == -1) {
        if (pWndParent != nullptr) {
            CRect rect;
            pWndParent->GetClientRect(rect);
            pWndParent->ClientToScreen(rect);
            // With the parent's client corner at screen position (200, 100), the frame is anchored
            // at (205, 105).
            m_x = rect.left + 5;
            m_y = rect.top + 5;
        } else {
            m_x = m_y = 0;
        }
    } else {
        m_x = x;
        m_y = y;
    }
    CWnd* pOwner = nullptr;
    if (pWndParent != nullptr) {
        pOwner = pWndParent->GetOwner();
        if (pOwner == nullptr) pOwner = pWndParent->GetParent();
    }
    // The 10 by 10 size is provisional; OnCreate calls RecalcLayout, which sets the real size
    // before the frame is shown.
    return CMiniFrameWnd::CreateEx(0, strClass, m_strCaption, WS_POPUP, CRect(m_x, m_y, m_x + 10, m_y + 10), pOwner);
}

// Fills the embedded bar from the source bar, then lays out and shows the frame. Each return of -1
// makes the window creation fail, so Create returns FALSE to DropDown.
int CKivPDropDownFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CMiniFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    CKivPDropDownToolBar* pSource = m_pWndOriginToolbar;
    if (pSource == nullptr) return -1;
    // A locked copy of the source bar: its images, sizes, owner and buttons.
    pSource->m_ImagesLocked.CopyTo(m_wndToolBar.m_ImagesLocked);
    pSource->m_ColdImagesLocked.CopyTo(m_wndToolBar.m_ColdImagesLocked);
    pSource->m_DisabledImagesLocked.CopyTo(m_wndToolBar.m_DisabledImagesLocked);
    pSource->m_LargeImagesLocked.CopyTo(m_wndToolBar.m_LargeImagesLocked);
    m_wndToolBar.m_sizeButtonLocked = pSource->m_sizeButtonLocked;
    m_wndToolBar.m_sizeImageLocked = pSource->m_sizeImageLocked;
    m_wndToolBar.m_sizeCurButtonLocked = pSource->m_sizeCurButtonLocked;
    m_wndToolBar.m_sizeCurImageLocked = pSource->m_sizeCurImageLocked;
    m_wndToolBar.m_bLocked = TRUE;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY,
                               CRect(1, 1, 1, 1), pSource->GetDlgCtrlID()))
        return -1;
    m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() & ~CBRS_GRIPPER);
    // The owner must be set before the OnUpdateCmdUI call below, which finds its target through
    // it. OnSendCommand later posts the chosen command to the same owner.
    m_wndToolBar.SetOwner(pSource->GetOwner());
    m_wndToolBar.m_bDisableControlsIfNoHandler = pSource->m_bDisableControlsIfNoHandler;
    for (POSITION pos = pSource->GetAllButtons().GetHeadPosition(); pos != nullptr;)
        m_wndToolBar.InsertButtonCopy(*static_cast<CKivPToolbarButton*>(pSource->GetAllButtons().GetNext(pos)));
    m_wndToolBar.OnUpdateCmdUI(nullptr, m_wndToolBar.m_bDisableControlsIfNoHandler);
    RecalcLayout();
    // Shown without activation, so the application's main window stays active while the
    // alternatives are open.
    ShowWindow(SW_SHOWNOACTIVATE);
    return 0;
}

// Sizes the frame around the bar and places it from the stored anchor. It starts from m_x and m_y
// each time, not from the current position, so repeated calls do not make the frame drift. Until
// the bar has a window there is nothing to measure.
void CKivPDropDownFrame::RecalcLayout(BOOL) {
    if (m_wndToolBar.GetSafeHwnd() == nullptr) return;
    const CSize sizeBar = m_wndToolBar.CalcFixedLayout(FALSE, TRUE);
    // Two pixels on each side hold the border drawn by OnPaint: a bar of 100 by 22 gives a frame
    // of 104 by 26. OnSize subtracts the same 4, so the two must change together.
    const CSize size(sizeBar.cx + 4, sizeBar.cy + 4);

    KivPDropDownPlaceInput in;
    in.anchor = {m_x, m_y};
    in.size = {size.cx, size.cy};
    // The whole primary screen is only the starting value; the work area of the monitor nearest
    // the anchor replaces it, so a frame on a second monitor stays there.
    RECT rectWork = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    MONITORINFO mi = {};
    mi.cbSize = sizeof mi;
    if (::GetMonitorInfoA(::MonitorFromPoint(POINT{m_x, m_y}, MONITOR_DEFAULTTONEAREST), &mi)) rectWork = mi.rcWork;
    else ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rectWork, 0);
    in.workArea = {rectWork.left, rectWork.top, rectWork.right, rectWork.bottom};
    in.hasButton = m_pParentBtn != nullptr;
    if (m_pParentBtn != nullptr) {
        // Needed to clear the button when the frame flips upwards. With the anchor at y 1000, a
        // height of 100, a button height of 22 and a work area ending at 1040, y becomes 1000 -
        // (100 + 22 + 4) = 874.
        in.buttonHeight = m_pParentBtn->Rect().Height();
        if (auto* pBar = DYNAMIC_DOWNCAST(CKivPControlBar, m_pParentBtn->m_pWndParent)) {
            in.horzBar = pBar->IsHorizontal() != FALSE;
            CRect rectBar;
            pBar->GetWindowRect(rectBar);
            in.barLeft = rectBar.left;
        }
    }
    const KivPPt pt = KivPPlaceDropDownFrame(in);
    SetWindowPos(nullptr, pt.x, pt.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CKivPDropDownFrame::OnSize(UINT nType, int cx, int cy) {
    CMiniFrameWnd::OnSize(nType, cx, cy);
    // WM_SIZE can arrive while the frame is being created, before the bar has a window.
    if (m_wndToolBar.GetSafeHwnd() != nullptr)
        m_wndToolBar.SetWindowPos(nullptr, 2, 2, cx - 4, cy - 4, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CKivPDropDownFrame::OnEraseBkgnd(CDC* pDC) {
    CRect rect;
    GetClientRect(rect);
    pDC->FillSolidRect(rect, KivGlobalData().barFaceColor);
    // TRUE tells Windows that the background is done, so it is not erased again with the class
    // brush.
    return TRUE;
}

void CKivPDropDownFrame::OnPaint() {
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(rect);
    dc.Draw3dRect(rect, ::GetSysColor(COLOR_3DLIGHT), ::GetSysColor(COLOR_3DDKSHADOW));
    rect.DeflateRect(1, 1);
    dc.Draw3dRect(rect, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
}

void CKivPDropDownFrame::OnActivateApp(BOOL bActive, DWORD dwThreadID) {
    CMiniFrameWnd::OnActivateApp(bActive, dwThreadID);
    // The frame is never activated by a click, so it relies on the whole application losing
    // activation to close. WM_CLOSE is handled before SendMessage returns and the frame deletes
    // itself with its window, so no member may be used after this line.
    if (!bActive && !KivPBarGlobals::bCustomizeMode) SendMessage(WM_CLOSE);
}

// The click still reaches the bar, but activation stays where it was.
int CKivPDropDownFrame::OnMouseActivate(CWnd*, UINT, UINT) { return MA_NOACTIVATE; }

// Detaches the frame from its button, whichever way it was closed. CloseFrame has already cleared
// the button's pointer; after a WM_CLOSE it is cleared here. That must come before the mouse
// message below, so that a handler asking the button finds no open frame to close again.
void CKivPDropDownFrame::OnDestroy() {
    CKivPDropDownToolbarButton* pButton = m_pParentBtn;
    if (pButton != nullptr) {
        if (pButton->m_pPopupMenu == this) pButton->m_pPopupMenu = nullptr;
        pButton->m_nStyle &= ~TBBS_PRESSED_BIT;
        // The bar ends its pressed state as if the mouse went up here.
        CWnd* pBar = pButton->m_pWndParent;
        if (pBar != nullptr && pBar->GetSafeHwnd() != nullptr) {
            CPoint pt;
            ::GetCursorPos(&pt);
            pBar->ScreenToClient(&pt);
            pBar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        }
    }
    CMiniFrameWnd::OnDestroy();
}

void CKivPDropDownFrame::PostNcDestroy() {
    // The button is repainted before the base call, because that call deletes this object and
    // m_pParentBtn could not be read afterwards.
    if (m_pParentBtn != nullptr) m_pParentBtn->OnCancelMode();
    CMiniFrameWnd::PostNcDestroy();
}
