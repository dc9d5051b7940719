// The docking pane's caption, its caption buttons and its place in a group
// of panes on a slider.
#include "KivPDockingControlBar.h"

#include <algorithm>
#include <cstdlib>

#include "KivPBarPaintLock.h"

#include "KivPAutoHideButton.h"
#include "KivPAutoHideToolBar.h"
#include "KivPBarContainerManager.h"
#include "KivPBaseTabWnd.h"
#include "KivPBaseTabbedBar.h"
#include "KivPTabbedControlBar.h"
#include "KivPBarGlobals.h"
#include "KivPCaptionPaint.h"
#include "KivPDockBar.h"
#include "KivPDockManager.h"
#include "KivPDockSiteHooks.h"
#include "KivPDockUtils.h"
#include "KivPFrameWnd.h"
#include "KivPMDIChildWnd.h"
#include "KivPMDIFrameWnd.h"
#include "KivPMiniFrameWnd.h"
#include "KivPPaneSizing.h"
#include "KivPRegistry.h"
#include "KivPSlider.h"
#include "KivPSystemData.h"
#include "KivPVisualManager.h"
#include "KivPWndContainerSite.h"

// Draws a dockable pane's caption and buttons in the non-client area, turns mouse input there into
// drags and button presses, and moves the pane between a docked group, a tabbed bar, a floating
// frame and the auto-hide strip. Input enters at OnNcHitTest, whose codes lead the non-client
// handlers to a button or a drag; once the mouse is captured, OnMouseMove and OnLButtonUp finish
// the work. A docked pane finds its group through the window handle in m_hDefaultSlider, which
// docking sets and undocking clears. Successful docking ends in AdjustDockingLayout, which has the
// frame lay itself out again.
IMPLEMENT_SERIAL(CKivPDockingControlBar, CKivPControlBar, VERSIONABLE_SCHEMA | 2)

BEGIN_MESSAGE_MAP(CKivPDockingControlBar, CKivPControlBar)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_NCCALCSIZE()
ON_WM_NCPAINT()
ON_WM_NCHITTEST()
ON_WM_NCMOUSEMOVE()
ON_WM_NCLBUTTONDOWN()
ON_WM_NCLBUTTONDBLCLK()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_CANCELMODE()
ON_WM_CLOSE()
ON_WM_SETFOCUS()
ON_WM_SETTINGCHANGE()
ON_MESSAGE(WM_SETTEXT, OnSetText)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_WM_TIMER()
ON_WM_RBUTTONDOWN()
ON_WM_CONTEXTMENU()
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipText)
END_MESSAGE_MAP()

BOOL CKivPDockingControlBar::m_bHideInapplicableButtons = TRUE;

namespace {

// Caption buttons lie 2 pixels apart.
const int kButtonGap = 2;

// Falls back on the system's small caption height less 4 while the shared text height is not
// positive. A small caption of 23 pixels then gives a text height of 19, from which EnableGripper
// makes a caption of 19 + 5 = 24.
int CaptionTextHeight() {
    const int n = KivGlobalData().textHeight;
    return n > 0 ? n : ::GetSystemMetrics(SM_CYSMCAPTION) - 4;
}

}  // namespace

// An empty m_rectRedraw tells OnNcPaint to paint the full frame, so it has to start out empty.
CKivPDockingControlBar::CKivPDockingControlBar() {
    m_rectRedraw.SetRectEmpty();
    m_rectFull.SetRectEmpty();
}

CKivPDockingControlBar::~CKivPDockingControlBar() { KivPDeleteCaptionButtons(m_lstCaptionButtons); }

// ---- Creation

BOOL CKivPDockingControlBar::CreateSized(LPCTSTR lpszCaption, CWnd* pParentWnd, CSize sizeDefault, BOOL bHasGripper,
                                         UINT nID, DWORD dwStyle, DWORD dwTabbedStyle, DWORD dwLibraryStyle) {
    return CreateEx(0, lpszCaption, pParentWnd, CRect(CPoint(0, 0), sizeDefault), bHasGripper, nID, dwStyle,
                    dwTabbedStyle, dwLibraryStyle);
}

BOOL CKivPDockingControlBar::Create(LPCTSTR lpszCaption, CWnd* pParentWnd, const RECT& rect, BOOL bHasGripper,
                                    UINT nID, DWORD dwStyle, DWORD dwTabbedStyle, DWORD dwLibraryStyle) {
    return CreateEx(0, lpszCaption, pParentWnd, rect, bHasGripper, nID, dwStyle, dwTabbedStyle, dwLibraryStyle);
}

BOOL CKivPDockingControlBar::CreateEx(DWORD dwStyleEx, LPCTSTR lpszCaption, CWnd* pParentWnd, const RECT& rect,
                                      BOOL bHasGripper, UINT nID, DWORD dwStyle, DWORD dwTabbedStyle,
                                      DWORD dwLibraryStyle, CCreateContext* pContext) {
    // Several panes floating together come with the multi mini frame
    // (CBRS_FLOAT_MULTI); the tabbed style picks the tabbed bar that a pane
    // dropped on this one forms: an outlook bar (0x40, when the program
    // links it) or a tabbed control bar (0x20). A pane class that chose its
    // tabbed bar keeps it.
    if (m_pTabbedControlBarRTC != nullptr) {
    } else if (dwTabbedStyle & KIVP_TABBED_STYLE_OUTLOOK) {
        // The outlook bar is looked up by its class name, so this code needs no link to it. When
        // the class is not registered or is no tabbed bar, the member stays null, even if the tabs
        // bit is set as well.
        CRuntimeClass* pOutlook = CRuntimeClass::FromName("CKivPOutlookBar");
        if (pOutlook != nullptr && pOutlook->IsDerivedFrom(RUNTIME_CLASS(CKivPBaseTabbedBar)))
            m_pTabbedControlBarRTC = pOutlook;
    } else if (dwTabbedStyle & KIVP_TABBED_STYLE_TABS) {
        m_pTabbedControlBarRTC = RUNTIME_CLASS(CKivPTabbedControlBar);
    }
    // The pane paints its own caption, so WS_CAPTION is turned into the gripper flag and taken out
    // of the style before the window is made; left in, it would ask Windows for a system caption
    // too. The flag is only raised here, so a class that set it earlier keeps its caption.
    if ((dwStyle & WS_CAPTION) != 0 || bHasGripper) {
        m_bHasGripper = TRUE;
        dwStyle &= ~WS_CAPTION;
    }
    if (!CKivPControlBar::CreateEx(dwStyleEx, nullptr, lpszCaption, dwStyle, rect, pParentWnd, nID, dwLibraryStyle,
                                   pContext))
        return FALSE;
    m_rectFull = rect;
    // A pane made from a dialog template takes its full size from the dialog. The caller's
    // rectangle then gives just the top left corner.
    if (m_lpszBarTemplateName != nullptr) {
        m_rectFull.right = m_rectFull.left + m_sizeDialog.cx;
        m_rectFull.bottom = m_rectFull.top + m_sizeDialog.cy;
    }
    SetBarAlignment(dwStyle & CBRS_ALIGN_ANY);
    // Called once the window exists, so that the frame change it requests reaches OnNcCalcSize and
    // room for the caption is cut out of the client area.
    EnableGripper(m_bHasGripper);
    if (lpszCaption != nullptr) SetWindowText(lpszCaption);
    return TRUE;
}

int CKivPDockingControlBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CKivPControlBar::OnCreate(lpCreateStruct) == -1) return -1;
    SetCaptionButtons();
    // Tips for the two caption buttons (their text is asked when shown).
    if (m_ToolTip.Create(this, TTS_ALWAYSTIP)) {
        m_ToolTip.Activate(TRUE);
        if (KivGlobalData().maxToolTipWidth != -1) m_ToolTip.SetMaxTipWidth(KivGlobalData().maxToolTipWidth);
        // Both tools start with empty rectangles, as the buttons have no place yet. The numbers 1
        // (close) and 2 (pin) must match those in ArrangeCaptionButtons, which later moves the
        // tools over the buttons.
        CRect rectEmpty(0, 0, 0, 0);
        m_ToolTip.AddTool(this, LPSTR_TEXTCALLBACK, &rectEmpty, 1);
        m_ToolTip.AddTool(this, LPSTR_TEXTCALLBACK, &rectEmpty, 2);
    }
    return 0;
}

void CKivPDockingControlBar::OnDestroy() {
    m_bDestroying = TRUE;
    // A pane that goes waits for no place: the nodes it kept in its groups
    // go with them (a group it alone kept goes when it empties).
    ReleaseRecentNodes();
    KillAutoHideTimers();
    KivPDeleteCaptionButtons(m_lstCaptionButtons);
    // An auto-hidden pane's button and slider go with it.
    if (m_bAutoHideMode) {
        // The strip's button goes first, then the slider. The slider handle is cleared before
        // RemoveControlBar, so a call back into this pane finds no default slider, and the
        // undocking further down does not remove the pane a second time.
        if (CKivPAutoHideToolBar* pToolBar = m_pAutoHideBar) pToolBar->RemoveAutoHideWindow(this);
        if (CKivPSlider* pSlider = GetDefaultSlider()) {
            m_hDefaultSlider = nullptr;
            pSlider->RemoveControlBar(this);
            if (pSlider->IsAutoHideMode()) pSlider->DestroyWindow();
        }
        m_bAutoHideMode = FALSE;
    }
    // Out of its tabbed bar, its floating frame (which then goes) or its group.
    CWnd* pMiniFrame = GetParentMiniFrame();
    // The tabbed bar is asked first: a tab in a floating tabbed bar must leave that bar, not the
    // frame around it. Just one of the three branches runs, and the last passes TRUE to
    // UndockControlBar so that no layout runs while the window is going.
    if (CKivPBaseTabbedBar* pTabbedBar = GetParentTabbedBar())
        pTabbedBar->RemoveControlBar(this);
    else if (pMiniFrame != nullptr && pMiniFrame->IsKindOf(RUNTIME_CLASS(CKivPMiniFrameWnd)))
        static_cast<CKivPMiniFrameWnd*>(pMiniFrame)->RemoveControlBar(this);
    else if (pMiniFrame == nullptr)
        UndockControlBar(TRUE);
    if (m_ToolTip.GetSafeHwnd() != nullptr) m_ToolTip.DestroyWindow();
    CKivPControlBar::OnDestroy();
}

// ---- Caption

int CKivPDockingControlBar::GetCaptionHeight() const { return IsFloating() ? 0 : m_nCaptionHeight; }

// Computes the stored caption height: text height plus 2 pixels above and below and 1 more, so 15
// gives 20. A pane without the gripper flag gets 0 even when bEnable is TRUE. SWP_FRAMECHANGED
// makes Windows send WM_NCCALCSIZE again; without it the client area would keep its old top.
// GetCaptionHeight still reports 0 while the pane floats.
void CKivPDockingControlBar::EnableGripper(BOOL bEnable) {
    m_nCaptionHeight = (bEnable && m_bHasGripper) ? CaptionTextHeight() + 2 * 2 + 1 : 0;
    if (m_hWnd != nullptr)
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The rectangle is in window coordinates, with its origin at the window's top left corner. The
// caption buttons and OnNcPaint use the same system; screen points must have the window's corner
// subtracted first.
CRect CKivPDockingControlBar::GetCaptionRect() const {
    const int cy = GetCaptionHeight();
    if (cy <= 0) return CRect(0, 0, 0, 0);
    CRect rectWindow;
    GetWindowRect(rectWindow);
    return CRect(0, 0, rectWindow.Width(), cy);
}

// Takes a screen point and returns 0 outside the window, a button's own hit code, HTCLIENT,
// HTCAPTION, or -2 when the base class should decide. Buttons are tested before the caption they
// lie on, so a point on a button is not reported as caption. With bDetectCaption FALSE the caption
// counts as client area.
int CKivPDockingControlBar::HitTest(CPoint pt, BOOL bDetectCaption) const {
    CRect rectWindow;
    GetWindowRect(rectWindow);
    if (!rectWindow.PtInRect(pt)) return 0;
    if (GetCaptionHeight() > 0)
        if (CKivPCaptionButton* pButton = KivPCaptionButtonAt(m_lstCaptionButtons, pt - rectWindow.TopLeft()))
            return static_cast<int>(pButton->GetHit());
    CRect rectClient;
    GetClientRect(rectClient);
    ClientToScreen(rectClient);
    if (rectClient.PtInRect(pt)) return HTCLIENT;
    if (!IsDocked()) return -2;
    // The caption's hit area starts one row below the window's top edge. With the window's top at
    // 100, row 100 gives -2 and goes to the base class, while row 101 is caption.
    CRect rectCaption(rectWindow.left, rectWindow.top + 1, rectWindow.right, rectWindow.top + 1 + GetCaptionHeight());
    if (rectCaption.PtInRect(pt)) return bDetectCaption ? HTCAPTION : HTCLIENT;
    return -2;
}

bool CKivPDockingControlBar::HitTestCaption(KivPPt ptScreen) const {
    return HitTest(CPoint(ptScreen.x, ptScreen.y), TRUE) == HTCAPTION;
}

CKivPCaptionButton* CKivPDockingControlBar::FindCaptionButton(UINT nHit) const {
    return KivPFindCaptionButton(m_lstCaptionButtons, nHit);
}

// Changes the flag and nothing else: no repaint is asked for here, and an unknown hit code is
// ignored.
void CKivPDockingControlBar::EnableCaptionButton(UINT nHit, BOOL bEnable) {
    if (CKivPCaptionButton* pButton = FindCaptionButton(nHit)) pButton->m_bEnabled = bEnable;
}

// Replaces whatever buttons the list holds, so it can be called again. The list holds the raw
// pointers made here, and KivPDeleteCaptionButtons frees them, on the next call, in OnDestroy or
// in the destructor.
void CKivPDockingControlBar::SetCaptionButtons() {
    KivPDeleteCaptionButtons(m_lstCaptionButtons);
    auto* pClose = new CKivPCaptionButton(CKivPCaptionButton::HitCloseDocking);
    auto* pPin = new CKivPCaptionButton(CKivPCaptionButton::HitPin);
    m_lstCaptionButtons.push_back(pClose);
    m_lstCaptionButtons.push_back(pPin);
    UpdateCaptionButtonsState();
}

// Lays the buttons out within the caption and then moves the tooltip tools to match. It has to run
// again after a change of width, caption height or button visibility, or the tips stay at the old
// places.
void CKivPDockingControlBar::ArrangeCaptionButtons() {
    KivPArrangeCaptionButtons(m_lstCaptionButtons, GetCaptionRect(), kButtonGap, m_nCaptionButtonOffset);
    // Each button's tip covers the button (client coordinates: the caption
    // lies above the client area); a hidden button has none.
    if (m_ToolTip.GetSafeHwnd() == nullptr) return;
    for (CKivPCaptionButton* pButton : m_lstCaptionButtons) {
        const UINT nTool = pButton->GetHit() == CKivPCaptionButton::HitCloseDocking ? 1
                           : pButton->GetHit() == CKivPCaptionButton::HitPin     ? 2
                                                                                  : 0;
        // Buttons of other kinds, such as those a derived class adds, have no tool here and are
        // passed over.
        if (nTool == 0) continue;
        CRect rect = pButton->m_bHidden ? CRect(0, 0, 0, 0) : pButton->GetRect();
        // Moves the rectangle from window to client coordinates, where the caption has negative y
        // values. With a caption of 20 pixels, a button at rows 3 to 17 gets a tool at -17 to -3.
        // An empty rectangle is left as it is, so a hidden button stays without an area.
        if (!rect.IsRectEmpty()) rect.OffsetRect(0, -GetCaptionHeight());
        m_ToolTip.SetToolRect(this, nTool, rect);
    }
}

// The shared caption button helpers take a plain function and a CWnd owner. The cast holds because
// the calls here pass a docking pane as the owner.
void CKivPDockingControlBar::RedrawButtonOf(CWnd* pOwner, CKivPCaptionButton* pButton) {
    static_cast<CKivPDockingControlBar*>(pOwner)->RedrawCaptionButton(pButton);
}

// Hands the button's rectangle to OnNcPaint through m_rectRedraw, so that just this part of the
// frame is copied to the screen. The message must be sent, not posted: the rectangle is emptied
// right after, and the next full paint relies on that.
void CKivPDockingControlBar::RedrawCaptionButton(CKivPCaptionButton* pButton) {
    if (pButton == nullptr) return;
    m_rectRedraw = pButton->GetRect();
    SendMessage(WM_NCPAINT);
    m_rectRedraw.SetRectEmpty();
}

// Updates the hot button from a screen point and holds the mouse capture while one is hot. Without
// the capture the pane would miss the move that takes the cursor out of its window, and the button
// would stay lit. With the capture, later mouse input arrives as client messages, so OnMouseMove
// and OnLButtonDown deal with hot buttons too.
void CKivPDockingControlBar::OnTrackCaptionButtons(CPoint ptScreen) {
    CRect rectWindow;
    GetWindowRect(rectWindow);
    const UINT nOld = m_nHotButton;
    if (!KivPTrackCaptionButtons(m_lstCaptionButtons, ptScreen - rectWindow.TopLeft(), m_nHotButton, this,
                                 RedrawButtonOf))
        return;
    // During a press or a drag the capture belongs to that action, so hot tracking neither takes
    // nor releases it.
    if (m_nPressedButton != 0 || m_bCaptured) return;
    if (nOld == 0 && m_nHotButton != 0) SetCapture();
    else if (m_nHotButton == 0 && GetCapture() == this) ::ReleaseCapture();
}

// Clears the hot and the pressed button together. The capture is kept when a drag holds it
// (m_bCaptured), as releasing it here would break the drag off.
void CKivPDockingControlBar::StopCaptionButtonsTracking() {
    if (KivPStopCaptionButtons(m_lstCaptionButtons, m_nHotButton, m_nPressedButton, this, RedrawButtonOf) &&
        !m_bCaptured && GetCapture() == this)
        ::ReleaseCapture();
}

void CKivPDockingControlBar::OnPressCloseButton() {
    // An auto-hidden pane leaves auto-hide first: closed, it comes back docked.
    if (m_bAutoHideMode) SetAutoHideMode(FALSE, GetAutoHideAlignment());
    // Closing hides the pane and leaves its window alive, so it can be shown again later. OnClose
    // takes this same path.
    ShowControlBar(FALSE, FALSE, FALSE);
    AdjustDockingLayout();
}

void CKivPDockingControlBar::DrawCaption(CDC* pDC, CRect rectCaption) {
    CString strText;
    GetWindowText(strText);
    KivPDrawCaptionBand(pDC, this, rectCaption, m_bActive, strText, m_lstCaptionButtons, m_bAutoHideMode);
}

// ---- Non-client area

void CKivPDockingControlBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp) {
    RECT& r = lpncsp->rgrc[0];
    // Only the top edge moves, by the caption height. The minimum keeps the top from passing the
    // bottom: a window 10 pixels high with a 20 pixel caption gets an empty client area, not an
    // inverted one.
    r.top = std::min(r.bottom, r.top + static_cast<LONG>(GetCaptionHeight()));
}

// Composes background and caption in a memory bitmap the size of the window, then copies it in one
// step, which avoids flicker. If the memory DC or the bitmap cannot be made, nothing is painted.
void CKivPDockingControlBar::OnNcPaint() {
    CWindowDC dc(this);
    CRect rectWindow, rectClient;
    GetWindowRect(rectWindow);
    GetClientRect(rectClient);
    ClientToScreen(rectClient);
    // CWindowDC has its origin at the window's corner, so the client rectangle is moved from
    // screen to window coordinates before it can serve as a clip.
    rectClient.OffsetRect(-rectWindow.left, -rectWindow.top);
    const CRect rect(0, 0, rectWindow.Width(), rectWindow.Height());
    CDC dcMem;
    CBitmap bmp;
    if (!dcMem.CreateCompatibleDC(&dc) || !bmp.CreateCompatibleBitmap(&dc, rect.Width(), rect.Height())) return;
    CBitmap* pOldBmp = dcMem.SelectObject(&bmp);
    CKivPVisualManager::GetInstance()->OnFillBarBackground(&dcMem, this, rect, rect, TRUE);
    const CRect rectCaption = GetCaptionRect();
    if (!rectCaption.IsRectEmpty()) {
        // The buttons' state is brought up to date before they are drawn, so the paint shows the
        // present state of the pane.
        UpdateCaptionButtonsState();
        DrawCaption(&dcMem, rectCaption);
    }
    // The copy leaves the client area out, so the child windows' pixels stay. A button redraw
    // narrows the clip further, to m_rectRedraw.
    dc.ExcludeClipRect(rectClient);
    if (!m_rectRedraw.IsRectEmpty()) dc.IntersectClipRect(m_rectRedraw);
    dc.BitBlt(0, 0, rect.Width(), rect.Height(), &dcMem, 0, 0, SRCCOPY);
    // GDI does not delete a bitmap that is selected into a DC, so the old one goes back before bmp
    // is destroyed.
    dcMem.SelectObject(pOldBmp);
}

// Button codes from HitTest are returned to Windows as they are. Windows passes them back as
// nHitTest, which is how OnNcLButtonDown recognises a button.
LRESULT CKivPDockingControlBar::OnNcHitTest(CPoint point) {
    const int nHit = HitTest(point, TRUE);
    return nHit == -2 ? CKivPControlBar::OnNcHitTest(point) : nHit;
}

void CKivPDockingControlBar::OnNcMouseMove(UINT nHitTest, CPoint point) {
    if (m_nPressedButton == 0 && !m_bCaptured) OnTrackCaptionButtons(point);
    CKivPControlBar::OnNcMouseMove(nHitTest, point);
}

void CKivPDockingControlBar::OnNcLButtonDown(UINT nHitTest, CPoint point) {
    // The button is made hot before it is pressed, and the capture is taken so that the release
    // reaches OnLButtonUp even when the cursor has left the pane by then.
    if (CKivPCaptionButton* pButton = FindCaptionButton(nHitTest)) {
        OnTrackCaptionButtons(point);
        KivPPressCaptionButton(pButton, m_nPressedButton, this, RedrawButtonOf);
        SetCapture();
        return;
    }
    if (nHitTest == HTCAPTION) {
        // The caption drags the pane as the control bar's client does; a
        // slid-out pane stays on its strip (its pin brings it back first).
        SetFocus();
        if (CanFloat() && !m_bAutoHideMode) {
            // Marks the drag as one that OnMouseMove may turn into a tear-off. The base class
            // expects client coordinates, so a point in the caption is passed on with a negative
            // y.
            m_bCaptionDrag = TRUE;
            CPoint ptClient = point;
            ScreenToClient(&ptClient);
            CKivPControlBar::OnLButtonDown(MK_LBUTTON, ptClient);
        }
        return;
    }
    CKivPControlBar::OnNcLButtonDown(nHitTest, point);
}

// The first click of the pair has already started a caption drag; its flag is dropped here so that
// the next mouse move does not tear the pane off. The double click is then handled as one in the
// client area.
void CKivPDockingControlBar::OnNcLButtonDblClk(UINT nHitTest, CPoint point) {
    if (nHitTest == HTCAPTION && CanFloat()) {
        m_bCaptionDrag = FALSE;
        CPoint ptClient = point;
        ScreenToClient(&ptClient);
        OnLButtonDblClk(MK_LBUTTON, ptClient);
        return;
    }
    CKivPControlBar::OnNcLButtonDblClk(nHitTest, point);
}

void CKivPDockingControlBar::OnPaint() {
    CKivPBarPaintLock paintLock;
    // The pane's content is its child windows; between the controls of a
    // pane made from a dialog template shows the bar background.
    CPaintDC dc(this);
    // The CPaintDC above is made even when nothing is drawn: it validates the update region, and
    // without it Windows would keep sending WM_PAINT.
    if (m_lpszBarTemplateName != nullptr) DoPaint(&dc);
}

// ---- Mouse

void CKivPDockingControlBar::OnLButtonDown(UINT nFlags, CPoint point) {
    // A hot button holds the capture, so a click on it arrives here as a client message, not in
    // OnNcLButtonDown. The capture is already held and is not taken again.
    if (CKivPCaptionButton* pHot = FindCaptionButton(m_nHotButton)) {
        KivPPressCaptionButton(pHot, m_nPressedButton, this, RedrawButtonOf);
        return;
    }
    CWnd* pChild = GetWindow(GW_CHILD);
    if (pChild != nullptr && pChild->GetNextWindow() == nullptr) pChild->SetFocus();
    // An auto-hidden pane or a tab does not drag from its client area.
    if (!m_bAutoHideMode && !IsTabbed()) {
        if (CanFloat()) m_bCaptionDrag = TRUE;
        CKivPControlBar::OnLButtonDown(nFlags, point);
    }
    // OnSetFocus passes the focus on to the first child window, if there is one.
    SetFocus();
}

// Ends a drag or a button press. A button acts only when the mouse is released over the button
// that was pressed; sliding off it first cancels the click.
void CKivPDockingControlBar::OnLButtonUp(UINT nFlags, CPoint point) {
    m_bCaptionDrag = FALSE;
    if (m_nPressedButton == 0) {
        CKivPControlBar::OnLButtonUp(nFlags, point);
        return;
    }
    // The code is copied and the hit test made before StopCaptionButtonsTracking, which clears the
    // pressed button. The action comes last, when the capture is free and the pane may change its
    // place.
    const UINT nPressed = m_nPressedButton;
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    const BOOL bOver = HitTest(ptScreen, FALSE) == static_cast<int>(nPressed);
    StopCaptionButtonsTracking();
    if (!bOver) return;
    if (nPressed == CKivPCaptionButton::HitCloseDocking) {
        // The program's main frame may keep the pane open.
        CKivPDockSiteHooks* pHooks = KivPDockSiteHooksOf(GetDockSiteFrame());
        // Without hooks on the frame the pane simply closes. With them, a FALSE answer leaves it
        // open.
        if (pHooks == nullptr || pHooks->OnCloseDockingBar(this)) OnPressCloseButton();
    } else if (nPressed == CKivPCaptionButton::HitPin) {
        // The pin works on this pane alone; with Ctrl held it works on the whole slider, provided
        // IsAutoHideAllAllowed agrees, and otherwise falls back on the single pane.
        if ((::GetKeyState(VK_CONTROL) & 0x8000) != 0 && IsAutoHideAllAllowed()) AutoHideWholeSlider();
        else ToggleAutoHide();
    } else {
        OnPressButtons(nPressed);
    }
}

void CKivPDockingControlBar::OnMouseMove(UINT nFlags, CPoint point) {
    // While a button is pressed, moves are swallowed until the release. While one is merely hot,
    // they go on to the tracking, which lets go of the capture once the cursor leaves the buttons.
    if (m_nPressedButton != 0 || (!m_bCaptured && m_nHotButton != 0)) {
        CPoint ptScreen = point;
        ClientToScreen(&ptScreen);
        if (m_nPressedButton == 0) OnTrackCaptionButtons(ptScreen);
        return;
    }
    // TearOffByCaption returns TRUE on each of its paths, so with dock mode 1 the base class sees
    // no moves until m_bCaptionDrag is cleared. After a tear-off the flag is clear and the base
    // class carries the drag on.
    if (m_bCaptured && m_bCaptionDrag && GetDockMode() == 1 && TearOffByCaption()) return;
    CKivPControlBar::OnMouseMove(nFlags, point);
}

// The work area of the monitor nearest the point.
static KivPRc WorkAreaAt(CPoint pt) {
    // The work area is in screen coordinates and leaves out the taskbar. If the monitor cannot be
    // queried, the primary monitor's work area is used.
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    RECT rectWork{};
    HMONITOR hMonitor = ::MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST);
    if (hMonitor != nullptr && ::GetMonitorInfoA(hMonitor, &mi)) rectWork = mi.rcWork;
    else ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rectWork, 0);
    return {rectWork.left, rectWork.top, rectWork.right, rectWork.bottom};
}

// Settles the rectangle the pane will float at, changing rectFloat in place. The base class may
// refuse first. An outline drop gets the floating size at the drop corner, an empty rectangle gets
// a default size, and the result is then fitted into the work area of the monitor chosen at the
// start.
BOOL CKivPDockingControlBar::OnBeforeFloat(CRect& rectFloat, int nDockMethod) {
    if (!CKivPControlBar::OnBeforeFloat(rectFloat, nDockMethod)) return FALSE;
    // An auto-hidden pane that floats leaves its strip: no button is left
    // there for a pane that no longer slides out.
    if (m_bAutoHideMode) LeaveAutoHideStrip();
    const KivPRc work = WorkAreaAt(rectFloat.IsRectEmpty() ? rectFloat.TopLeft() : rectFloat.CenterPoint());
    if (nDockMethod == KIVP_DM_OUTLINE && GetParentMiniFrame() == nullptr) {
        // The outline dragged off a side has the docked size: the frame
        // takes the pane's floating size where the outline was dropped,
        // the cursor still over it.
        CRect rectLast = GetFloatRectToUse();
        // The last floating size is preferred. If there is none, a default is worked out from the
        // docked size and the work area.
        CSize size = rectLast.Size();
        if (rectLast.IsRectEmpty()) {
            CRect rectWindow;
            GetWindowRect(rectWindow);
            const KivPSz sz = KivPDefaultFloatSize({rectWindow.Width(), rectWindow.Height()}, work);
            size = CSize(sz.cx, sz.cy);
        }
        CPoint ptCursor;
        ::GetCursorPos(&ptCursor);
        CRect rect(rectFloat.TopLeft(), size);
        // If the smaller frame would miss the cursor, it moves so that the cursor is at mid width,
        // and 8 pixels below the top. With left 100, width 200 and the cursor at x = 500, the
        // shift is 500 - 100 - 100 = 300, which puts the frame at 400 to 600.
        if (ptCursor.x < rect.left || ptCursor.x >= rect.right) rect.OffsetRect(ptCursor.x - size.cx / 2 - rect.left, 0);
        if (ptCursor.y < rect.top || ptCursor.y >= rect.bottom) rect.OffsetRect(0, ptCursor.y - 8 - rect.top);
        rectFloat = rect;
    }
    if (rectFloat.IsRectEmpty()) {
        // At a floating size where the pane lies (an empty rectangle may
        // give the corner where it lay before it left its place).
        CRect rectWindow;
        GetWindowRect(rectWindow);
        const KivPSz size = KivPDefaultFloatSize({rectWindow.Width(), rectWindow.Height()}, work);
        // A corner of exactly (0, 0) counts as not given, and the pane's present window corner is
        // used instead.
        const CPoint ptAt = rectFloat.TopLeft() != CPoint(0, 0) ? rectFloat.TopLeft() : rectWindow.TopLeft();
        rectFloat = CRect(ptAt, CSize(size.cx, size.cy));
    }
    KivPRc rc{rectFloat.left, rectFloat.top, rectFloat.right, rectFloat.bottom};
    KivPFitRectInWorkArea(&rc, work);
    rectFloat.SetRect(rc.left, rc.top, rc.right, rc.bottom);
    return TRUE;
}

// Runs on each move of a caption drag while the pane is still in its place. It ends a drag whose
// button is up, waits for enough movement, and then either detaches the tab or floats the pane.
// The TRUE it returns means the move is used up, not that the pane was torn off.
BOOL CKivPDockingControlBar::TearOffByCaption() {
    if ((::GetKeyState(VK_LBUTTON) & 0x8000) == 0 && ::GetAsyncKeyState(VK_LBUTTON) == 0) {
        // The button went up outside: the drag is over.
        m_bCaptured = FALSE;
        // The drag flags are cleared and the capture is given back only if this pane holds it, so
        // another window's capture is left alone.
        SetDragging(FALSE);
        m_bCaptionDrag = FALSE;
        if (GetCapture() == this) ::ReleaseCapture();
        return TRUE;
    }
    CPoint pt;
    ::GetCursorPos(&pt);
    // Nothing tears before the cursor has moved by the system's drag
    // distance from where the drag began: a pane that has just docked
    // under a resting cursor (its drag going on) may lie beside it.
    if (std::abs(pt.x - m_ptLastCursor.x) <= ::GetSystemMetrics(SM_CXDRAG) &&
        std::abs(pt.y - m_ptLastCursor.y) <= ::GetSystemMetrics(SM_CYDRAG))
        return TRUE;
    // The pane follows once the cursor left its window by the system's
    // drag distance (a tab: the rectangle of its tabbed bar).
    CKivPBaseTabbedBar* pTabbedBar = GetParentTabbedBar();
    CRect rect;
    if (pTabbedBar != nullptr) pTabbedBar->GetWindowRect(rect);
    else GetWindowRect(rect);
    // With a drag distance of 4, a window spanning x = 100 to 300 keeps its pane while the cursor
    // is from 96 to 303.
    rect.InflateRect(::GetSystemMetrics(SM_CXDRAG), ::GetSystemMetrics(SM_CYDRAG));
    if (rect.PtInRect(pt)) return TRUE;
    // Cleared before the pane changes its parent, so the moves that follow go to the base class
    // and do not start a second tear-off.
    m_bCaptionDrag = FALSE;
    if (pTabbedBar != nullptr) {
        const int iTab = pTabbedBar->FindTabOf(this);
        if (iTab >= 0) pTabbedBar->DetachControlBar(this, iTab, KIVP_DM_MOUSE, FALSE);
        return TRUE;
    }
    // The frame floats at its last floating size (else a share of the
    // docked size), its caption under the cursor.
    CRect rectFloat = GetFloatRectToUse();
    if (rectFloat.IsRectEmpty()) {
        CRect rectWindow;
        GetWindowRect(rectWindow);
        const KivPSz size = KivPDefaultFloatSize({rectWindow.Width(), rectWindow.Height()}, WorkAreaAt(pt));
        rectFloat = CRect(0, 0, size.cx, size.cy);
    }
    // The cursor ends up at mid width and 8 pixels below the top. With the cursor at x = 500 and a
    // width of 200, the left edge is 400.
    rectFloat = CRect(CPoint(pt.x - rectFloat.Width() / 2, pt.y - 8), rectFloat.Size());
    FloatControlBar(rectFloat, KIVP_DM_MOUSE, true);
    return TRUE;
}

void CKivPDockingControlBar::OnCancelMode() {
    StopCaptionButtonsTracking();
    m_bCaptionDrag = FALSE;
    CKivPControlBar::OnCancelMode();
}

void CKivPDockingControlBar::OnClose() { OnPressCloseButton(); }

void CKivPDockingControlBar::OnSetFocus(CWnd* pOldWnd) {
    CKivPControlBar::OnSetFocus(pOldWnd);
    CWnd* pChild = GetWindow(GW_CHILD);
    if (pChild != nullptr) pChild->SetFocus();
}

void CKivPDockingControlBar::OnSettingChange(UINT uFlags, LPCTSTR lpszSection) {
    CKivPControlBar::OnSettingChange(uFlags, lpszSection);
    // The caption height is stored, not read at each use, so new system metrics take effect only
    // when it is computed again. A pane without a caption stays without one.
    if (m_nCaptionHeight != 0) EnableGripper(TRUE);
}

// Default stores the text first, as the code below repaints captions that read it back. After that
// exactly one place is refreshed: the tab label, the strip button, the floating frame's title or
// the pane's own caption.
LRESULT CKivPDockingControlBar::OnSetText(WPARAM, LPARAM lParam) {
    const LRESULT lResult = Default();
    if (CKivPBaseTabbedBar* pTabbedBar = GetParentTabbedBar()) {
        // A tab's label follows its pane's text.
        const int iTab = pTabbedBar->FindTabOf(this);
        CString strLabel;
        CKivPBaseTabWnd* pTabWnd = pTabbedBar->GetUnderlyingTabWnd();
        const CString strNew = lParam != 0 ? reinterpret_cast<LPCTSTR>(lParam) : "";
        // The label is set only when the text is new and not empty, so clearing a pane's text
        // leaves its tab readable.
        if (iTab >= 0 && pTabWnd != nullptr && pTabWnd->GetTabLabel(iTab, strLabel) && strLabel != strNew &&
            !strNew.IsEmpty())
            pTabWnd->SetTabLabel(iTab, strNew);
        return lResult;
    }
    if (m_bAutoHideMode) {
        // The button on the strip shows the text.
        if (m_pAutoHideBar != nullptr && m_pAutoHideBar->GetSafeHwnd() != nullptr) {
            if (m_pAutoHideButton != nullptr) {
                // The button's size is asked for again after the text change, and the strip takes
                // on the same size.
                const CSize size = m_pAutoHideButton->GetSize();
                m_pAutoHideButton->MoveButton(CRect(m_pAutoHideButton->GetRect().TopLeft(), size));
                m_pAutoHideBar->SetWindowPos(nullptr, 0, 0, size.cx, size.cy,
                                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            m_pAutoHideBar->RedrawWindow();
        }
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        AdjustDockingLayout();
        return lResult;
    }
    if (CWnd* pMiniFrame = GetParentMiniFrame()) {
        pMiniFrame->SetWindowText(reinterpret_cast<LPCTSTR>(lParam));
        pMiniFrame->SendMessage(WM_NCPAINT);
    } else {
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    return lResult;
}

// The active look is found by polling at idle time: the pane is active while the focus is on it or
// on a window inside it. The caption is repainted only when that changes, which keeps idle
// processing cheap.
LRESULT CKivPDockingControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) {
    const LRESULT lResult = CKivPBaseControlBar::OnIdleUpdateCmdUI(wParam, lParam);
    CWnd* pFocus = GetFocus();
    const BOOL bActive = pFocus != nullptr && (pFocus == this || IsChild(pFocus));
    if (bActive != m_bActive) {
        m_bActive = bActive;
        SendMessage(WM_NCPAINT);
    }
    return lResult;
}

// ---- The pane in its group

KivPRc CKivPDockingControlBar::GetBarWindowRect() const {
    CRect rect;
    GetWindowRect(rect);
    return KivPFromRect(rect);
}

// Never smaller than 1 pixel wide and one row more than the caption, so a caption of 20 gives at
// least 21. A pane squeezed by its slider thus keeps its caption in reach.
KivPSz CKivPDockingControlBar::GetBarMinSize() const {
    const CSize size = GetMinSize();
    return {std::max<int>(size.cx, 1), std::max<int>(size.cy, GetCaptionHeight() + 1)};
}

// With a deferred batch the returned handle replaces the one passed in, as DeferWindowPos may move
// the batch or return null on failure; bRepaint has no effect there. Without a batch the window
// moves at once and null is returned.
KivPDefer CKivPDockingControlBar::PlaceBar(const KivPRc& rc, bool bRepaint, KivPDefer hdwp) {
    if (hdwp != nullptr)
        return ::DeferWindowPos(static_cast<HDWP>(hdwp), m_hWnd, nullptr, rc.left, rc.top, rc.Width(), rc.Height(),
                                SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
    return nullptr;
}

void CKivPDockingControlBar::ShowBar(bool bShow) { ShowWindow(bShow ? SW_SHOWNOACTIVATE : SW_HIDE); }

CSize CKivPDockingControlBar::CalcFixedLayout(BOOL, BOOL) {
    CRect rect;
    GetWindowRect(rect);
    return rect.Size();
}

// The slider is remembered by window handle, so one that has been destroyed shows up as null and
// not as a dangling pointer. Windows may give an old handle to a new window, hence the check of
// the class before the cast.
CKivPSlider* CKivPDockingControlBar::GetDefaultSlider() const {
    if (m_hDefaultSlider == nullptr || !::IsWindow(m_hDefaultSlider)) return nullptr;
    CWnd* pWnd = CWnd::FromHandlePermanent(m_hDefaultSlider);
    return pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CKivPSlider)) ? static_cast<CKivPSlider*>(pWnd) : nullptr;
}

void CKivPDockingControlBar::SetDefaultSlider(CKivPSlider* pSlider) {
    m_hDefaultSlider = pSlider != nullptr ? pSlider->m_hWnd : nullptr;
}

BOOL CKivPDockingControlBar::CanAcceptBar(const CKivPBaseControlBar* pBar) const {
    return IsInDockingBar(pBar);
}

// Turns an alignment into the index used in m_anRecentSideExtent. A value that does not name
// exactly one side gives -1, which callers must test before they index.
static int SideIndex(DWORD dwAlignment) {
    switch (dwAlignment & CBRS_ALIGN_ANY) {
    case CBRS_ALIGN_LEFT: return 0;
    case CBRS_ALIGN_TOP: return 1;
    case CBRS_ALIGN_RIGHT: return 2;
    case CBRS_ALIGN_BOTTOM: return 3;
    default: return -1;
    }
}

// Returns the extent across the given side, a width for left and right and a height for top and
// bottom. A size noted by NoteSideExtent wins over the saved docked rectangle, and that counts
// only for the side it was saved at. 0 means no size is known.
int CKivPDockingControlBar::GetRecentSideExtent(DWORD dwAlignment) const {
    const int i = SideIndex(dwAlignment);
    if (i < 0) return 0;
    if (m_anRecentSideExtent[i] > 0) return m_anRecentSideExtent[i];
    // The side it was docked at when its state was saved.
    const CKivPRecentDockInfo& info = const_cast<CKivPDockingControlBar*>(this)->GetRecentDockInfo();
    if (SideIndex(info.m_dwRecentAlignmentToFrame) != i || info.m_rectRecentDocked.IsRectEmpty()) return 0;
    return (dwAlignment & CBRS_ORIENT_VERT) != 0 ? info.m_rectRecentDocked.Width() : info.m_rectRecentDocked.Height();
}

void CKivPDockingControlBar::NoteSideExtent(DWORD dwAlignment) {
    const int iSide = SideIndex(dwAlignment);
    // A floating pane is skipped, since its size says nothing about the side. An empty extent is
    // not stored either, so the last useful value survives.
    if (iSide < 0 || GetParentMiniFrame() != nullptr) return;
    CRect rectWindow;
    GetWindowRect(rectWindow);
    const int nExtent = (dwAlignment & CBRS_ORIENT_VERT) != 0 ? rectWindow.Width() : rectWindow.Height();
    if (nExtent > 0) m_anRecentSideExtent[iSide] = nExtent;
}

// Sizes the pane across the side it is about to dock at and leaves its other dimension alone. The
// outer and the free bounds come from the dock manager once it has them; until then the frame's
// whole client area stands for both.
void CKivPDockingControlBar::TakeSideExtent(DWORD dwAlignment) {
    CFrameWnd* pFrame = GetDockSiteFrame();
    if (pFrame == nullptr) return;
    const BOOL bVert = (dwAlignment & CBRS_ORIENT_VERT) != 0;
    CKivPDockManager* pManager = CKivPDockManager::FromFrame(pFrame);
    CRect rectOuter, rectFree;
    pFrame->GetClientRect(rectOuter);
    rectFree = rectOuter;
    if (pManager != nullptr && !pManager->GetOuterEdgeBounds().IsRectEmpty()) {
        rectOuter = pManager->GetOuterEdgeBounds();
        rectFree = pManager->GetClientAreaBounds();
    }
    const int nExtent = KivPDockedExtent(GetRecentSideExtent(dwAlignment), bVert ? rectOuter.Width() : rectOuter.Height(),
                                         bVert ? rectFree.Width() : rectFree.Height());
    CRect rectBar;
    GetWindowRect(rectBar);
    SetWindowPos(nullptr, 0, 0, bVert ? nExtent : rectBar.Width(), bVert ? rectBar.Height() : nExtent,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CKivPDockingControlBar::DrawDragOutline(LPCRECT lpRect, BOOL bFirst, int nWidth, int nWidthLast) {
    CKivPDragFrame::DrawDragRect(lpRect, bFirst, nWidth, nWidthLast);
}

// Docks the pane in a new group of its own at a frame edge. The parent must be right before the
// slider is made, and the alignment and default slider are set before AddControlBar takes the pane
// in. The layout runs last, when the group is complete and visible.
BOOL CKivPDockingControlBar::DockToFrameEdge(DWORD dwAlignment, LPCRECT lpRect) {
    CFrameWnd* pFrame = GetDockSiteFrame();
    if (pFrame == nullptr || (dwAlignment & CBRS_ALIGN_ANY) == 0) return FALSE;
    // A pane that comes from floating keeps none of its floating width:
    // it takes its last width at that side, else a share of the frame.
    const bool bFromFloating = GetParentMiniFrame() != nullptr || IsFloating();
    // Whether the pane was floating had to be read before this point: the change of parent and the
    // cleared CBRS_FLOATING bit below would hide it.
    ForgetRecentPlace();
    if (GetParent() != pFrame) ChangeParent(pFrame, KIVP_DM_RECT);
    m_dwBarStyle &= ~CBRS_FLOATING;
    const BOOL bVert = (dwAlignment & CBRS_ORIENT_VERT) != 0;
    CRect rectBar;
    GetWindowRect(rectBar);
    pFrame->ScreenToClient(rectBar);
    // The caller's rectangle is in screen coordinates and is converted, because a child window is
    // placed in its parent's client coordinates.
    if (lpRect != nullptr && !::IsRectEmpty(lpRect)) {
        // The caller's rectangle: the layout keeps its extent across the side.
        rectBar = *lpRect;
        pFrame->ScreenToClient(rectBar);
        SetWindowPos(nullptr, rectBar.left, rectBar.top, rectBar.Width(), rectBar.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (bFromFloating) {
        TakeSideExtent(dwAlignment);
        GetWindowRect(rectBar);
        pFrame->ScreenToClient(rectBar);
    }
    CRect rectSlider = rectBar;
    // The slider starts directly behind the pane. A pane spanning x = 0 to 200 gets a slider that
    // begins at x = 200. The layout at the end settles the final position.
    if (bVert) {
        rectSlider.left = rectBar.right;
        rectSlider.right = rectSlider.left + KIVP_SLIDER_THICKNESS;
    } else {
        rectSlider.top = rectBar.bottom;
        rectSlider.bottom = rectSlider.top + KIVP_SLIDER_THICKNESS;
    }
    auto* pSlider = new CKivPSlider(TRUE, pFrame);
    pSlider->SetBarAlignment(dwAlignment);
    const int nID = CKivPBarContainerManager::GetNextSliderID();
    // The next number is stored before the window is created, so sliders do not share an ID even
    // if this creation fails.
    CKivPBarContainerManager::SetNextSliderID(nID + 1);
    if (!pSlider->Create(WS_VISIBLE | (bVert ? KIVP_SLIDER_VERT : KIVP_SLIDER_HORZ), rectSlider, pFrame,
                         static_cast<UINT>(nID))) {
        delete pSlider;
        ShowWindow(SW_HIDE);
        return FALSE;
    }
    SetBarAlignment(dwAlignment);
    SetDefaultSlider(pSlider);
    // A pane that was a tab (which took its caption) has it again: without
    // it a page docked back from floating could be neither moved nor closed.
    EnableGripper(TRUE);
    // The frame's dock manager registers the slider and the pane here and
    // places the slider among the frame's groups.
    pSlider->AddControlBar(this);
    if (CKivPDockManager* pManager = CKivPDockManager::FromFrame(pFrame)) pManager->PlaceNewGroup(pSlider);
    ShowWindow(SW_SHOWNOACTIVATE);
    // A pane that came hidden (one leaving auto-hide) left its new group
    // hidden, and a hidden group is not laid out: the pane stayed where it
    // had slid out, over the panes docked there.
    pSlider->CheckVisibility();
    AdjustDockingLayout();
    return TRUE;
}

// Joins the group the target already belongs to, without making a new slider. It fails when the
// target has no default slider, or when the target is the pane itself.
BOOL CKivPDockingControlBar::DockToBarSide(CKivPDockingControlBar* pTarget, DWORD dwAlignment) {
    if (pTarget == nullptr || pTarget == this) return FALSE;
    CKivPSlider* pSlider = pTarget->GetDefaultSlider();
    if (pSlider == nullptr) return FALSE;
    if (GetParent() != pSlider->GetParent()) ChangeParent(pSlider->GetParent(), KIVP_DM_RECT);
    ForgetRecentPlace();
    m_dwBarStyle &= ~CBRS_FLOATING;
    if (!pSlider->InsertControlBar(this, pTarget, dwAlignment)) return FALSE;
    SetDefaultSlider(pSlider);
    // The alignment comes from the group, not from dwAlignment, which says at which side of the
    // target the pane goes.
    SetBarAlignment(pSlider->GetCurrentAlignment());
    EnableGripper(TRUE);
    ShowWindow(SW_SHOWNOACTIVATE);
    AdjustDockingLayout();
    return TRUE;
}

// The handle is cleared before the slider removes the pane, so the pane already counts as undocked
// if it is called during the removal. With bDelay TRUE the caller has to see to the layout.
void CKivPDockingControlBar::UndockControlBar(BOOL bDelay) {
    if (CKivPSlider* pSlider = GetDefaultSlider()) {
        m_hDefaultSlider = nullptr;
        pSlider->RemoveControlBar(this);
    }
    if (!bDelay && !IsFloating()) AdjustDockingLayout();
}

void CKivPDockingControlBar::OnBeforeChangeParent(CWnd* pWndNewParent, BOOL bDelay) {
    // Into a floating frame or a tab window: the pane first leaves its group.
    if (pWndNewParent != nullptr && GetDefaultSlider() != nullptr &&
        (pWndNewParent->IsKindOf(RUNTIME_CLASS(CKivPMiniFrameWnd)) ||
         KivPIsKindOfName(pWndNewParent, "CKivPBaseTabWnd"))) {
        // The place is stored while the pane still has it, since undocking clears its link to the
        // group.
        StoreRecentDockInfo();
        UndockControlBar(TRUE);
    }
    CKivPControlBar::OnBeforeChangeParent(pWndNewParent, bDelay);
}

// Where the pane lives decides who does the showing: the auto-hide strip, the tabbed bar, the base
// class for a floating or ungrouped pane, or else the slider of its group. The cases are tested in
// this order and each returns on its own.
BOOL CKivPDockingControlBar::ShowControlBar(BOOL bShow, BOOL bDelay, BOOL bActivate) {
    if (m_bAutoHideMode) {
        // Its button shows or hides; the pane itself slides when pointed at.
        if (m_pAutoHideBar != nullptr && m_pAutoHideBar->GetSafeHwnd() != nullptr)
            m_pAutoHideBar->ShowAutoHideWindow(this, bShow, bDelay);
        // Hiding the button alone would leave a slid-out pane on the screen, so the pane slides
        // back as well.
        if (!bShow && IsWindowVisible()) Slide(FALSE, FALSE);
        if (bShow && bActivate) {
            SetFocus();
            m_bActive = TRUE;
        }
        return TRUE;
    }
    if (CKivPBaseTabbedBar* pTabbedBar = GetParentTabbedBar()) {
        pTabbedBar->ShowTab(this, bShow, bDelay, bActivate);
        if (bShow && bActivate) {
            const int iTab = pTabbedBar->FindTabOf(this);
            if (iTab >= 0 && pTabbedBar->GetUnderlyingTabWnd() != nullptr)
                pTabbedBar->GetUnderlyingTabWnd()->SetActiveTab(iTab);
        }
        return TRUE;
    }
    CKivPSlider* pSlider = GetDefaultSlider();
    if (IsFloating() || pSlider == nullptr) return CKivPControlBar::ShowControlBar(bShow, bDelay, bActivate);
    ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    // The count of shows stops at 50.
    if (bShow) m_nShowCount = m_nShowCount < 50 ? m_nShowCount + 1 : 50;
    // The group is told after the window has changed, so it can take the pane's new visibility
    // into account. With bDelay TRUE the layout is left to the caller.
    pSlider->ShowControlBar(this, bShow, bDelay);
    if (!bDelay) AdjustDockingLayout();
    return TRUE;
}

void CKivPDockingControlBar::AdjustDockingLayout() {
    if (GetParentMiniFrame() != nullptr) {
        CKivPControlBar::AdjustDockingLayout();
        return;
    }
    CFrameWnd* pFrame = GetDockSiteFrame();
    if (pFrame == nullptr) return;
    // The library's frames lay out their dock manager and then their client
    // area in the room left (which the manager alone would leave covering
    // the panes); another frame with a dock manager lets it lay everything
    // out; a frame without one lays its groups out through the stop-gap.
    if (auto* p = DYNAMIC_DOWNCAST(CKivPMDIFrameWnd, pFrame)) p->AdjustDockingLayout();
    else if (auto* pSdi = DYNAMIC_DOWNCAST(CKivPFrameWnd, pFrame)) pSdi->AdjustDockingLayout();
    else if (auto* pChild = DYNAMIC_DOWNCAST(CKivPMDIChildWnd, pFrame)) pChild->AdjustDockingLayout();
    else if (CKivPDockManager* pManager = CKivPDockManager::FromFrame(pFrame)) pManager->AdjustDockingLayout();
    else KivPLayoutDockingGroups(pFrame);
}

// Finds the tabbed bar through another pane that was a tab in it, because window handles do not
// survive a restart while control IDs do. Null comes back when no peer was read, or when the peer
// is missing, is this pane, or is not in a tabbed bar.
HWND CKivPDockingControlBar::RestoredTabbedBar() const {
    if (m_nRestoredTabPeerID <= 0) return nullptr;
    CKivPDockManager* pManager = CKivPDockManager::FromFrame(GetDockSiteFrame());
    auto* pPeer = pManager != nullptr ? dynamic_cast<CKivPDockingControlBar*>(pManager->FindBarByID(
                                            static_cast<UINT>(m_nRestoredTabPeerID), TRUE))
                                      : nullptr;
    CKivPBaseTabbedBar* pTabbed = pPeer != nullptr && pPeer != this ? pPeer->GetParentTabbedBar() : nullptr;
    return pTabbed != nullptr ? pTabbed->GetSafeHwnd() : nullptr;
}

int CKivPDockingControlBar::RecentTabPeerID() const {
    auto* pTabbed = m_hRecentTabbedBar != nullptr && ::IsWindow(m_hRecentTabbedBar)
                        ? dynamic_cast<CKivPBaseTabbedBar*>(CWnd::FromHandlePermanent(m_hRecentTabbedBar))
                        : nullptr;
    // Not read back since the start: what the last LoadState read stands.
    if (pTabbed == nullptr) return GetParentMiniFrame() != nullptr ? m_nRestoredTabPeerID : 0;
    for (int i = 0; i < pTabbed->GetTabsNum(); ++i) {
        CWnd* pTab = pTabbed->GetTabWnd(i);
        if (pTab == nullptr || pTab == this) continue;
        // The first other tab with an ID from 1 to 65535 stands for the group. LoadState accepts
        // the same range, and 0 means no peer.
        const int nID = pTab->GetDlgCtrlID();
        if (nID > 0 && nID <= 0xFFFF) return nID;
    }
    return 0;
}

BOOL CKivPDockingControlBar::SaveState(LPCTSTR lpszProfileName, int nIndex, UINT uiID) {
    CFrameWnd* pFrame = GetDockSiteFrame();
    if (pFrame != nullptr && GetDefaultSlider() != nullptr && GetParentMiniFrame() == nullptr && !IsAutoHideMode() &&
        GetParent() == pFrame) {
        // The docked rectangle is refreshed only while the pane is really docked in its frame.
        // Floating or auto-hidden, it keeps the last docked value.
        CKivPRecentDockInfo& info = GetRecentDockInfo();
        GetWindowRect(info.m_rectRecentDocked);
        pFrame->ScreenToClient(info.m_rectRecentDocked);
    }
    int nPlace = 0;
    CKivPSlider* pKept = GetParentMiniFrame() != nullptr ? GetRecentSlider() : nullptr;
    if (pKept != nullptr && pKept->IsDefault() && !pKept->IsAutoHideMode() && pKept->GetContainerManager() != nullptr &&
        pKept->GetContainerManager()->IsEmpty()) {
        // Places are stored plus one, so that 0 can mean none: a group at place 2 is saved as 3.
        // This applies to a floating pane whose old group is kept but empty.
        if (CKivPDockManager* pManager = CKivPDockManager::FromFrame(pFrame)) nPlace = pManager->GroupPlaceOf(pKept) + 1;
    } else if (GetParentMiniFrame() != nullptr && m_nRestoredGroupPlace > 0) {
        // Still floating since the start that read it.
        nPlace = m_nRestoredGroupPlace;
    }
    // Must be set before the base class saves, as the row index carries the group place and
    // LoadState reads it back from there.
    GetRecentDockInfo().m_nRecentRowIndex = std::max(nPlace, 0);
    if (!CKivPControlBar::SaveState(lpszProfileName, nIndex, uiID)) return FALSE;
    // The group it was torn off, so that a double click after a restart
    // still takes it back among those tabs (0: none).
    const int nID = uiID == (UINT)-1 ? GetDlgCtrlID() : static_cast<int>(uiID);
    CKivPRegistryPtr holder;
    CKivPRegistry& reg = holder.Create(false, false);
    // Both values are written in either case: a pane with no peer stores 0 and -1, which replaces
    // what an earlier save left behind.
    const int nPeer = GetParentMiniFrame() != nullptr ? RecentTabPeerID() : 0;
    return reg.CreateKey(KivPBarStateKey(CKivPControlBar::m_szCtrlBarRegEntry, lpszProfileName, "KivPControlBar", nID,
                                         nIndex)) &&
                   reg.Write("RecentTabGroupPeer", nPeer) &&
                   reg.Write("RecentTabIndex", nPeer != 0 ? m_nRecentTab : -1)
               ? TRUE
               : FALSE;
}

BOOL CKivPDockingControlBar::LoadState(LPCTSTR lpszProfileName, int nIndex, UINT uiID) {
    const BOOL bLoaded = CKivPControlBar::LoadState(lpszProfileName, nIndex, uiID);
    // The row index means a group place only for a pane that was floating when saved, so for the
    // others the place is reset to 0.
    m_nRestoredGroupPlace = bLoaded && WasFloatingWhenSaved() ? GetRecentDockInfo().m_nRecentRowIndex : 0;
    m_nRestoredTabPeerID = 0;
    if (bLoaded && WasFloatingWhenSaved()) {
        // Layouts of earlier builds lack these values: the pane then goes
        // back as it did before, beside its neighbour or to its edge.
        const int nID = uiID == (UINT)-1 ? GetDlgCtrlID() : static_cast<int>(uiID);
        CKivPRegistryPtr holder;
        CKivPRegistry& reg = holder.Create(false, true);
        int nPeer = 0, nTab = -1;
        // A stored peer must lie between 1 and 65535 and must not be this pane's own ID; 70000,
        // for example, is ignored and the peer stays 0.
        if (reg.Open(KivPBarStateKey(CKivPControlBar::m_szCtrlBarRegEntry, lpszProfileName, "KivPControlBar", nID,
                                     nIndex)) &&
            reg.Read("RecentTabGroupPeer", nPeer) && nPeer > 0 && nPeer <= 0xFFFF && nPeer != nID) {
            m_nRestoredTabPeerID = nPeer;
            // A tab index outside 0 to 1023, or one that cannot be read, becomes -1.
            m_nRecentTab = reg.Read("RecentTabIndex", nTab) && nTab >= 0 && nTab < 1024 ? nTab : -1;
        }
    }
    return bLoaded;
}

// The order of the values is the format: the floating rectangle, the docked rectangle, then the
// floating flag. Writing and reading must change together. When storing, just the rectangle of the
// present state is refreshed, and the other keeps its last value.
void CKivPDockingControlBar::Serialize(CArchive& ar) {
    CKivPBaseControlBar::Serialize(ar);
    CKivPRecentDockInfo& info = GetRecentDockInfo();
    if (ar.IsStoring()) {
        if (CWnd* pMiniFrame = GetParentMiniFrame()) {
            pMiniFrame->GetWindowRect(info.m_rectRecentFloatingRect);
        } else if (CFrameWnd* pFrame = GetDockSiteFrame()) {
            GetWindowRect(info.m_rectRecentDocked);
            pFrame->ScreenToClient(info.m_rectRecentDocked);
        }
        const CRect& f = info.m_rectRecentFloatingRect;
        const CRect& d = info.m_rectRecentDocked;
        // The current floating state, as the registry writer stores it.
        ar << f.left << f.top << f.right << f.bottom << d.left << d.top << d.right << d.bottom
           << static_cast<int>(IsFloating() ? 1 : 0);
        return;
    }
    // Eight rectangle edges and one flag at 4 bytes each make 36 bytes.
    ar.CheckAvailable(9 * 4);
    CRect f, d;
    int nFloating = 0;
    ar >> f.left >> f.top >> f.right >> f.bottom >> d.left >> d.top >> d.right >> d.bottom >> nFloating;
    info.m_rectRecentFloatingRect = KivPClampStoredRect(f);
    info.m_rectRecentDocked = KivPClampStoredRect(d);
    // The docked rectangle and the flag are also kept in members of the pane, apart from the
    // recent dock info.
    m_rectRestored = info.m_rectRecentDocked;
    m_bWasFloatingBeforeMove = nFloating != 0;
}

// ---- Layout of the frame's groups until the dock manager does it

void KivPLayoutDockingGroups(CWnd* pDockSite) {
    if (pDockSite == nullptr || pDockSite->m_hWnd == nullptr) return;
    // The frame's own layout runs first, so that the dock bars read below already stand at their
    // final edges.
    if (pDockSite->IsKindOf(RUNTIME_CLASS(CFrameWnd))) static_cast<CFrameWnd*>(pDockSite)->RecalcLayout(FALSE);
    CRect rectArea;
    pDockSite->GetClientRect(rectArea);
    // The dock bars keep the outer edges.
    std::vector<CKivPSlider*> groups;
    for (CWnd* p = pDockSite->GetWindow(GW_CHILD); p != nullptr; p = p->GetNextWindow()) {
        // GetWindow may hand out temporary objects. The permanent map gives the real C++ object,
        // and windows without one are passed over.
        CWnd* pWnd = CWnd::FromHandlePermanent(p->m_hWnd);
        if (pWnd == nullptr) continue;
        // Each visible dock bar narrows the area left for the groups. Taking the maximum or
        // minimum makes several bars on one side count as the innermost of them.
        if (pWnd->IsKindOf(RUNTIME_CLASS(CKivPDockBar)) && pWnd->IsWindowVisible()) {
            CRect rect;
            pWnd->GetWindowRect(rect);
            pDockSite->ScreenToClient(rect);
            switch (static_cast<CKivPDockBar*>(pWnd)->GetCurrentAlignment()) {
            case CBRS_ALIGN_TOP: rectArea.top = std::max(rectArea.top, rect.bottom); break;
            case CBRS_ALIGN_BOTTOM: rectArea.bottom = std::min(rectArea.bottom, rect.top); break;
            case CBRS_ALIGN_LEFT: rectArea.left = std::max(rectArea.left, rect.right); break;
            case CBRS_ALIGN_RIGHT: rectArea.right = std::min(rectArea.right, rect.left); break;
            default: break;
            }
        } else if (pWnd->IsKindOf(RUNTIME_CLASS(CKivPSlider)) && static_cast<CKivPSlider*>(pWnd)->IsDefault() &&
                   !static_cast<CKivPSlider*>(pWnd)->IsAutoHideMode() && pWnd->IsWindowVisible()) {
            groups.push_back(static_cast<CKivPSlider*>(pWnd));
        }
    }
    // Z-order lists the last made first; groups take their side in the
    // order they were made.
    std::reverse(groups.begin(), groups.end());
    // The count is only a starting size for the batch, four windows per group and one spare;
    // Windows enlarges it when more are added.
    HDWP hdwp = ::BeginDeferWindowPos(static_cast<int>(groups.size()) * 4 + 1);
    for (CKivPSlider* pSlider : groups) {
        KivPRc rcGroup;
        if (CKivPBarContainerManager* pManager = pSlider->GetContainerManager()) pManager->GetWindowRect(rcGroup);
        const int nSize = pSlider->GetSliderSize();
        CRect rect = rectArea;
        // Each group cuts a strip off the remaining area, as wide as the group plus its slider. In
        // an area from 0 to 800, a left group of 200 with a slider of 4 takes 0 to 204, and the
        // next left group starts at 204. The limits keep a strip within what is left, so late
        // groups may shrink to nothing.
        switch (pSlider->GetCurrentAlignment()) {
        case CBRS_ALIGN_LEFT:
            rect.right = std::min(rectArea.right, rectArea.left + rcGroup.Width() + nSize);
            rectArea.left = rect.right;
            break;
        case CBRS_ALIGN_RIGHT:
            rect.left = std::max(rectArea.left, rectArea.right - rcGroup.Width() - nSize);
            rectArea.right = rect.left;
            break;
        case CBRS_ALIGN_TOP:
            rect.bottom = std::min(rectArea.bottom, rectArea.top + rcGroup.Height() + nSize);
            rectArea.top = rect.bottom;
            break;
        case CBRS_ALIGN_BOTTOM:
            rect.top = std::max(rectArea.top, rectArea.bottom - rcGroup.Height() - nSize);
            rectArea.bottom = rect.top;
            break;
        // A group without a plain side is not placed and takes no room.
        default: continue;
        }
        // The batch handle goes in by address, as adding a window may replace it; each group must
        // go on with the newest one.
        pSlider->RepositionSlider(rect, &hdwp);
    }
    // A failed batch leaves a null handle, and there is then nothing to apply.
    if (hdwp != nullptr) ::EndDeferWindowPos(hdwp);
}
