#include "KivPBaseControlBar.h"

#include "KivPBarPaintLock.h"

#include "KivPBaseTabWnd.h"
#include "KivPBaseTabbedBar.h"
#include "KivPDockManager.h"

#include "afxdlgs.h"

#include <cstring>
#include <vector>

#include "KivPBarGlobals.h"
#include "KivPControlBar.h"
#include "KivPDockBar.h"
#include "KivPDockBarRow.h"
#include "KivPDockUtils.h"
#include "KivPMiniFrameWnd.h"
#include "KivPRegistry.h"
#include "KivPVisualManager.h"

IMPLEMENT_DYNAMIC(CKivPBaseControlBar, CWnd)

BEGIN_MESSAGE_MAP(CKivPBaseControlBar, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
ON_MESSAGE(WM_INITDIALOG, OnInitDialog)
END_MESSAGE_MAP()

const char CKivPBaseControlBar::m_szRegEntry[] = "KivPBaseControlBars";

namespace {

// The bits of a creation style that are the bar's own (alignment, borders,
// gripper, tool tips...) rather than the window's.
const DWORD kBarStyleBits = 0x0040FFFF;

// The bar's own window procedure handles every message; the dialog
// manager's procedure has nothing to add.
INT_PTR CALLBACK KivPBarDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// A copy of the template resource made a child window without a frame of
// its own, with the caller's window styles added.
bool KivPLoadChildTemplate(LPCTSTR lpszName, DWORD dwStyle, DWORD dwStyleEx, std::vector<BYTE>& tpl,
                           HINSTANCE& hInst) {
    hInst = AfxFindResourceHandle(lpszName, RT_DIALOG);
    HRSRC hRes = hInst != nullptr ? ::FindResourceA(hInst, lpszName, RT_DIALOG) : nullptr;
    if (hRes == nullptr) return false;
    HGLOBAL hGlobal = ::LoadResource(hInst, hRes);
    const BYTE* p = hGlobal != nullptr ? static_cast<const BYTE*>(::LockResource(hGlobal)) : nullptr;
    const DWORD cb = ::SizeofResource(hInst, hRes);
    if (p == nullptr || cb < sizeof(DLGTEMPLATE)) return false;
    tpl.assign(p, p + cb);
    const bool bEx = reinterpret_cast<const WORD*>(tpl.data())[1] == 0xFFFF;
    if (bEx && cb < 26) return false;
    const size_t styleAt = bEx ? 12 : 0;
    const size_t exStyleAt = bEx ? 8 : 4;
    DWORD style, exStyle;
    std::memcpy(&style, tpl.data() + styleAt, 4);
    std::memcpy(&exStyle, tpl.data() + exStyleAt, 4);
    style &= ~static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_BORDER | WS_VISIBLE |
                                 DS_MODALFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    style |= WS_CHILD | DS_CONTROL | (dwStyle & ~static_cast<DWORD>(WS_VISIBLE | WS_POPUP | WS_CAPTION));
    exStyle |= WS_EX_CONTROLPARENT | dwStyleEx;
    std::memcpy(tpl.data() + styleAt, &style, 4);
    std::memcpy(tpl.data() + exStyleAt, &exStyle, 4);
    return true;
}

BOOL IsDialogWnd(const CWnd* pWnd) {
    return pWnd != nullptr && (pWnd->IsKindOf(RUNTIME_CLASS(CDialog)) || KivPIsKindOfName(pWnd, "CPropertySheet"));
}

}  // namespace

CKivPBaseControlBar::CKivPBaseControlBar() { m_rectBar.SetRectEmpty(); }
CKivPBaseControlBar::~CKivPBaseControlBar() = default;

// ---- Place of the bar

CWnd* CKivPBaseControlBar::GetParentMiniFrame(BOOL) const {
    for (CWnd* p = GetParent(); p != nullptr; p = p->GetParent()) {
        if (KivPIsKindOfName(p, "CKivPMiniFrameWnd")) return p;
        if (p->GetStyle() & WS_POPUP) break;
    }
    return nullptr;
}

BOOL CKivPBaseControlBar::IsDocked() const {
    CWnd* pMiniFrame = GetParentMiniFrame();
    if (pMiniFrame == nullptr) return TRUE;
    // A mini frame with several bars holds them docked inside it.
    int nBars = 0;
    for (CWnd* p = pMiniFrame->GetWindow(GW_CHILD); p != nullptr; p = p->GetNextWindow())
        if (CWnd::FromHandlePermanent(p->m_hWnd) != nullptr &&
            CWnd::FromHandlePermanent(p->m_hWnd)->IsKindOf(RUNTIME_CLASS(CKivPBaseControlBar)))
            nBars++;
    return nBars != 1;
}

BOOL CKivPBaseControlBar::IsTabbed() const { return KivPIsKindOfName(CWnd::FromHandlePermanent(::GetParent(m_hWnd)), "CKivPBaseTabWnd"); }

CKivPBaseTabWnd* CKivPBaseControlBar::GetParentTabWnd(HWND& hWndTab) const {
    hWndTab = m_hWnd;
    CWnd* pParent = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
    // A wrapped bar is the tab through its wrapper.
    if (KivPIsKindOfName(pParent, "CKivPDockingCBWrapper")) {
        hWndTab = pParent->m_hWnd;
        pParent = CWnd::FromHandlePermanent(::GetParent(pParent->m_hWnd));
    }
    if (auto* pTabWnd = DYNAMIC_DOWNCAST(CKivPBaseTabWnd, pParent)) return pTabWnd;
    if (auto* pTabbedBar = DYNAMIC_DOWNCAST(CKivPBaseTabbedBar, pParent)) return pTabbedBar->GetUnderlyingTabWnd();
    return nullptr;
}

CKivPBaseTabbedBar* CKivPBaseControlBar::GetParentTabbedBar() const {
    if (!IsTabbed()) return nullptr;
    HWND hWndTab = nullptr;
    CKivPBaseTabWnd* pTabWnd = GetParentTabWnd(hWndTab);
    return pTabWnd != nullptr ? DYNAMIC_DOWNCAST(CKivPBaseTabbedBar, pTabWnd->GetParent()) : nullptr;
}

BOOL CKivPBaseControlBar::IsVisible() const {
    if (IsTabbed()) {
        // A bar in a hidden tab window is not visible, whatever its own style.
        // Otherwise its tab says: a tab that is not the active one hides
        // its window, yet the bar is shown in its group.
        CWnd* pTabWnd = GetParent();
        if (pTabWnd == nullptr || !(pTabWnd->GetStyle() & WS_VISIBLE)) return FALSE;
        if (auto* pTabs = DYNAMIC_DOWNCAST(CKivPBaseTabWnd, pTabWnd)) {
            const int iTab = pTabs->GetTabFromHwnd(m_hWnd);
            if (iTab >= 0) return pTabs->IsTabVisible(iTab);
        }
        return (GetStyle() & WS_VISIBLE) != 0;
    }
    if (KivPBarGlobals::bRestoringDockState) return m_bRecentVisibleState;
    return (GetStyle() & WS_VISIBLE) != 0;
}

BOOL CKivPBaseControlBar::IsDockingBar() const { return KivPIsKindOfName(this, "CKivPDockingControlBar"); }

CFrameWnd* CKivPBaseControlBar::GetDockSiteFrame() const {
    if (m_pDockSite == nullptr && IsDialogWnd(GetParent())) CKivPDockUtils::Global().m_bIsDialog = TRUE;
    return m_pDockSite;
}

int CKivPBaseControlBar::GetDockMode() const {
    return m_nDockMode != 0 ? m_nDockMode : KivPBarGlobals::nDefaultDockMode;
}

HICON CKivPBaseControlBar::GetBarIcon(BOOL bBig) {
    return reinterpret_cast<HICON>(SendMessage(WM_GETICON, bBig ? 1 : 0, 0));
}

BOOL CKivPBaseControlBar::CanFloat() const { return (m_dwLibraryStyle & KIVP_CBRS_FLOAT) != 0; }

BOOL CKivPBaseControlBar::IsInDialog() const {
    return m_bIsDlgControl || (GetDockSiteFrame() == nullptr && CKivPDockUtils::Global().m_bIsDialog);
}

CWnd* CKivPBaseControlBar::GetCommandTarget() const {
    CWnd* pOwner = GetOwner();
    return pOwner != nullptr ? pOwner : GetParent();
}

// ---- Creation

BOOL CKivPBaseControlBar::CreateEx(DWORD dwStyleEx, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                                   const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwLibraryStyle,
                                   CCreateContext*) {
    m_bIsDlgControl = IsDialogWnd(pParentWnd);
    m_dwStyle = dwStyle & WS_VISIBLE;
    m_dwBarStyle = GetBarStyle() | (dwStyle & kBarStyleBits);
    m_dwLibraryStyle = dwLibraryStyle;
    if (m_lpszBarTemplateName == nullptr) {
        if (!CWnd::CreateEx(dwStyleEx, lpszClassName, lpszWindowName, dwStyle & ~kBarStyleBits, rect, pParentWnd,
                            nID))
            return FALSE;
    } else if (!CreateFromTemplate(dwStyleEx, lpszClassName, lpszWindowName, dwStyle & ~kBarStyleBits, rect,
                                   pParentWnd, nID)) {
        return FALSE;
    }
    if (pParentWnd != nullptr && pParentWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        m_pDockSite = static_cast<CFrameWnd*>(pParentWnd);
    else
        m_pDockSite = pParentWnd != nullptr ? pParentWnd->GetTopLevelFrame() : nullptr;
    m_bIsDlgControl = IsDialogWnd(pParentWnd);
    return TRUE;
}

BOOL CKivPBaseControlBar::CreateFromTemplate(DWORD dwStyleEx, LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
                                             DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    CREATESTRUCT cs{};
    cs.dwExStyle = dwStyleEx;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle | WS_CHILD;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.hwndParent = pParentWnd->GetSafeHwnd();
    cs.hMenu = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID));
    cs.hInstance = AfxGetInstanceHandle();
    if (cs.hwndParent == nullptr || !PreCreateWindow(cs)) return FALSE;

    std::vector<BYTE> tpl;
    HINSTANCE hInst = nullptr;
    if (!KivPLoadChildTemplate(m_lpszBarTemplateName, cs.style, cs.dwExStyle, tpl, hInst)) return FALSE;
    // The dialog's window is this bar from its first message on, so the
    // bar's own creation handlers run as for any other bar.
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamA(hInst, reinterpret_cast<LPCDLGTEMPLATE>(tpl.data()), cs.hwndParent,
                                             &KivPBarDialogProc, 0);
    AfxUnhookWindowCreate();
    if (hWnd == nullptr || m_hWnd != hWnd) {
        if (hWnd != nullptr && ::IsWindow(hWnd)) ::DestroyWindow(hWnd);
        return FALSE;
    }
    ::SetClassLongPtrA(hWnd, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(::GetSysColorBrush(COLOR_BTNFACE)));
    SetDlgCtrlID(static_cast<int>(nID));
    CRect rectWnd;
    GetWindowRect(rectWnd);
    m_sizeDialog = rectWnd.Size();
    // The template gives the size; the caller's rectangle the place.
    ::SetWindowPos(hWnd, nullptr, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (cs.style & WS_VISIBLE) ::ShowWindow(hWnd, SW_SHOWNOACTIVATE);
    return TRUE;
}

// ---- Showing, layout and moving

BOOL CKivPBaseControlBar::ShowControlBar(BOOL bShow, BOOL bDelay, BOOL bActivate) {
    const int nCmd = bShow ? SW_SHOWNOACTIVATE : SW_HIDE;
    CWnd* pMiniFrame = GetParentMiniFrame();
    if (pMiniFrame != nullptr && !IsTabbed() && (IsFloating() || pMiniFrame->IsKindOf(RUNTIME_CLASS(CKivPMiniFrameWnd)))) {
        ShowWindow(nCmd);
        if (IsFloating()) pMiniFrame->ShowWindow(nCmd);
        // A frame of several panes re-lays itself and hides with its last
        // visible pane.
        if (pMiniFrame->IsKindOf(RUNTIME_CLASS(CKivPMiniFrameWnd)))
            static_cast<CKivPMiniFrameWnd*>(pMiniFrame)->OnShowControlBar(this, bShow);
    } else if (m_pParentDockBar != nullptr) {
        m_pParentDockBar->ShowControlBar(this, bShow, bDelay, bActivate);
    } else if (IsTabbed()) {
        ShowTabbed(bShow, bDelay, bActivate);
    } else {
        ShowWindow(nCmd);
        if (!bDelay) AdjustDockingLayout();
    }
    if (m_pDockBarRow != nullptr && IsKindOf(RUNTIME_CLASS(CKivPControlBar)))
        m_pDockBarRow->ArrangeBars(nullptr);
    return TRUE;
}

void CKivPBaseControlBar::ShowTabbed(BOOL bShow, BOOL bDelay, BOOL bActivate) {
    HWND hWndTab = nullptr;
    CKivPBaseTabWnd* pTabWnd = GetParentTabWnd(hWndTab);
    if (pTabWnd == nullptr) return;
    const int iTab = pTabWnd->GetTabFromHwnd(hWndTab);
    if (iTab < 0) return;
    auto* pTabbedBar = DYNAMIC_DOWNCAST(CKivPBaseTabbedBar, pTabWnd->GetParent());
    if (pTabbedBar == nullptr) {
        // The tab of a tab window that belongs to no tabbed bar (a tabbed
        // tool bar): the tab goes with the bar, so the strip and the saved
        // state agree with what is shown.
        pTabWnd->ShowTab(iTab, bShow, !bDelay, FALSE);
        return;
    }
    if (!(pTabbedBar->GetStyle() & WS_VISIBLE) && pTabWnd->GetTabsNum() > 1 && bShow) {
        pTabWnd->ShowTab(iTab, TRUE, !bDelay, bActivate);
        return;
    }
    // The tabbed bar goes with its last visible tab, and comes back with
    // its first.
    pTabbedBar->ShowTab(CWnd::FromHandle(hWndTab), bShow, bDelay, bActivate);
}

void CKivPBaseControlBar::AdjustDockingLayout() {
    // The workspace loading or saving lays the frame out once at its end.
    if (CKivPDockManager::m_bSavingState) return;
    // A floating bar's frame fits itself to what the bar holds now (buttons
    // dropped onto a tool bar, texts shown): the dock site is not concerned.
    if (CWnd* pMiniFrame = GetParentMiniFrame()) {
        if (auto* pFloatFrame = DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, pMiniFrame)) pFloatFrame->RecalcLayout();
        return;
    }
    CFrameWnd* pFrame = GetDockSiteFrame();
    if (pFrame == nullptr) return;  // in a dialog: nothing to lay out
    pFrame->RecalcLayout(FALSE);
}

// ---- Dock-site requests

namespace {

// The dock manager of the bar's dock site; NULL without one (in a dialog).
CKivPDockManager* DockSiteManager(const CKivPBaseControlBar* pBar) {
    return CKivPDockManager::FromFrame(pBar->GetDockSiteFrame());
}

}  // namespace

BOOL CKivPBaseControlBar::AddControlBar(CKivPBaseControlBar* pBar) {
    CKivPDockManager* pManager = DockSiteManager(this);
    if (pManager == nullptr) return IsInDialog();
    return pManager->AddControlBar(pBar, TRUE);
}

void CKivPBaseControlBar::RemoveControlBarFromDockManager(CKivPBaseControlBar* pBar, BOOL bDestroy,
                                                          BOOL bAdjustLayout, BOOL bAutoHide) {
    if (CKivPDockManager* pManager = DockSiteManager(this))
        pManager->RemoveControlBarFromDockManager(pBar, bDestroy, bAdjustLayout, bAutoHide);
}

BOOL CKivPBaseControlBar::IsPointNearDockBar(CPoint point, DWORD& dwBarAlignment, BOOL& bOuterEdge) const {
    CKivPDockManager* pManager = DockSiteManager(this);
    if (pManager == nullptr) return IsInDialog();
    return pManager->IsPointNearDockBar(point, dwBarAlignment, bOuterEdge);
}

CKivPBaseControlBar* CKivPBaseControlBar::ControlBarFromPoint(CPoint point, int nSensitivity, BOOL bExactBar,
                                                              CRuntimeClass* pRTCBarType) const {
    CKivPDockManager* pManager = DockSiteManager(this);
    return pManager != nullptr ? pManager->ControlBarFromPoint(point, nSensitivity, bExactBar, pRTCBarType) : nullptr;
}

BOOL CKivPBaseControlBar::InsertControlBar(CKivPBaseControlBar* pBar, CKivPBaseControlBar* pTarget, BOOL bAfter) {
    // A floating frame of several bars lays its bars out itself: they are
    // in no list of the dock manager.
    if (KivPIsKindOfName(GetParentMiniFrame(), "CKivPMultiMiniFrameWnd")) return FALSE;
    CKivPDockManager* pManager = DockSiteManager(this);
    if (pManager == nullptr) return IsInDialog();
    return pManager->InsertControlBar(pBar, pTarget, bAfter);
}

void CKivPBaseControlBar::DockToFrame(BOOL bUseDockSite) {
    CFrameWnd* pFrame = bUseDockSite ? GetDockSiteFrame() : GetParentFrame();
    CKivPDockManager* pManager = CKivPDockManager::FromFrame(pFrame);
    if (pManager == nullptr) return;
    pManager->DockControlBar(this, 0, nullptr);
}

BOOL CKivPBaseControlBar::IsInDockingBar(const CWnd* pWnd) {
    if (pWnd == nullptr) return FALSE;
    const CWnd* pParent = pWnd->GetParent();
    return KivPIsKindOfName(pWnd, "CKivPDockingControlBar") ||
           (pParent != nullptr && KivPIsKindOfName(pParent, "CKivPDockingControlBar"));
}

HDWP CKivPBaseControlBar::MoveBar(CRect rectNew, BOOL bRepaint, HDWP hdwp) {
    CRect rectOld;
    GetWindowRect(rectOld);
    if (CWnd* pParent = GetParent()) pParent->ScreenToClient(rectOld);
    if (rectOld == rectNew) return hdwp;
    if (hdwp == nullptr) {
        MoveWindow(rectNew, bRepaint);
        return nullptr;
    }
    return ::DeferWindowPos(hdwp, m_hWnd, nullptr, rectNew.left, rectNew.top, rectNew.Width(), rectNew.Height(),
                            SWP_NOZORDER | SWP_NOACTIVATE);
}

HDWP CKivPBaseControlBar::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags,
                                       HDWP hdwp) {
    if (hdwp == nullptr) {
        CWnd::SetWindowPos(pWndInsertAfter, x, y, cx, cy, nFlags);
        return nullptr;
    }
    HDWP hdwpNext = ::DeferWindowPos(hdwp, m_hWnd, pWndInsertAfter != nullptr ? pWndInsertAfter->m_hWnd : nullptr, x,
                                     y, cx, cy, nFlags);
    if (hdwpNext != nullptr) return hdwpNext;
    // The batch is gone once a deferral fails (the system frees it): move
    // this window at once and let the rest of the batch do the same.
    CWnd::SetWindowPos(pWndInsertAfter, x, y, cx, cy, nFlags);
    return nullptr;
}

CSize CKivPBaseControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    if (!bStretch) return CSize(0, 0);
    return bHorz ? CSize(32767, 0) : CSize(0, 32767);
}

void CKivPBaseControlBar::DoPaint(CDC* pDC) {
    CRect rectClip;
    pDC->GetClipBox(rectClip);
    CRect rectClient;
    GetClientRect(rectClient);
    CKivPVisualManager::GetInstance()->OnFillBarBackground(pDC, this, rectClient, rectClip);
}

// ---- State

BOOL CKivPBaseControlBar::LoadState(LPCTSTR lpszProfileName, int nIndex, UINT uiID) {
    const int nID = uiID == (UINT)-1 ? GetDlgCtrlID() : static_cast<int>(uiID);
    CKivPRegistryPtr holder;
    CKivPRegistry& reg = holder.Create(false, true);
    if (!reg.Open(KivPBarStateKey(m_szRegEntry, lpszProfileName, "KivPBaseControlBar", nID, nIndex))) return FALSE;
    int nVisible = 0;
    if (reg.Read("IsVisible", nVisible)) m_bRecentVisibleState = nVisible != 0;
    m_bIsVisibilityLoaded = TRUE;
    return TRUE;
}

BOOL CKivPBaseControlBar::SaveState(LPCTSTR lpszProfileName, int nIndex, UINT uiID) {
    const int nID = uiID == (UINT)-1 ? GetDlgCtrlID() : static_cast<int>(uiID);
    CKivPRegistryPtr holder;
    CKivPRegistry& reg = holder.Create(false, false);
    if (!reg.CreateKey(KivPBarStateKey(m_szRegEntry, lpszProfileName, "KivPBaseControlBar", nID, nIndex))) return FALSE;
    return reg.Write("IsVisible", static_cast<int>(IsVisible() ? 1 : 0)) ? TRUE : FALSE;
}

void CKivPBaseControlBar::Serialize(CArchive& ar) {
    CWnd::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(GetCurrentAlignment()) << static_cast<DWORD>(IsVisible() ? 1 : 0);
    } else {
        DWORD dwAlignment = 0, dwVisible = 0;
        ar >> dwAlignment >> dwVisible;
        // Only an alignment bit may come from the archive.
        m_dwBarStyle |= dwAlignment & CBRS_ALIGN_ANY;
        m_bRecentVisibleState = dwVisible != 0;
    }
}

// ---- Messages

BOOL CKivPBaseControlBar::PreTranslateMessage(MSG* pMsg) {
    if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
    CFrameWnd* pTop = GetTopLevelFrame();
    if (pTop != nullptr && pTop->m_bHelpMode) return FALSE;
    // The frames above the bar (its owner's first) translate its keys: a
    // floating bar's frames are not its parents.
    for (CWnd* p = GetCommandTarget(); p != nullptr && ::IsWindow(p->m_hWnd);) {
        CFrameWnd* pFrame = p->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(p) : p->GetParentFrame();
        if (pFrame == nullptr) break;
        if (pFrame->PreTranslateMessage(pMsg)) return TRUE;
        p = pFrame->GetParentFrame();
    }
    // A bar made from a dialog template moves between its controls with
    // the dialog keys.
    if (m_lpszBarTemplateName != nullptr && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST &&
        (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)))
        return ::IsDialogMessageA(m_hWnd, pMsg);
    return FALSE;
}

LRESULT CKivPBaseControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
        case WM_DELETEITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_COMPAREITEM:
        case WM_NOTIFY:
        case WM_COMMAND: {
            LRESULT lResult = 0;
            if (OnWndMsg(message, wParam, lParam, &lResult)) return lResult;
            CWnd* pTarget = GetCommandTarget();
            if (pTarget == nullptr) return DefWindowProc(message, wParam, lParam);
            lResult = pTarget->SendMessage(message, wParam, lParam);
            if (message == WM_NOTIFY) {
                const NMHDR* pNmh = reinterpret_cast<const NMHDR*>(lParam);
                if (pNmh != nullptr && (pNmh->code == TTN_NEEDTEXTA || pNmh->code == TTN_NEEDTEXTW)) {
                    // A tool tip the owner left without a text: the window's
                    // own procedure answers.
                    const TOOLTIPTEXTA* pTtt = reinterpret_cast<const TOOLTIPTEXTA*>(lParam);
                    if (pNmh->code == TTN_NEEDTEXTA && pTtt->hinst == nullptr &&
                        (pTtt->lpszText == nullptr || pTtt->lpszText[0] == 0) && pTtt->szText[0] == 0)
                        return DefWindowProc(message, wParam, lParam);
                }
            }
            return lResult;
        }
        case WM_DESTROY:
            // The frame's dock manager must not keep a bar that is gone.
            if (CKivPDockManager* pManager =
                    CKivPDockManager::FromFrame(m_pDockSite != nullptr ? m_pDockSite : GetParent())) {
                pManager->RemoveControlBarFromDockManager(this, FALSE, FALSE, FALSE);
                pManager->RemoveControlBarFromDockManager(this, FALSE, FALSE, TRUE);
            }
            return CWnd::WindowProc(message, wParam, lParam);
        default:
            return CWnd::WindowProc(message, wParam, lParam);
    }
}

LRESULT CKivPBaseControlBar::OnInitDialog(WPARAM, LPARAM) {
    if (m_lpszBarTemplateName != nullptr) ExecuteDlgInit(m_lpszBarTemplateName);
    UpdateData(FALSE);
    // A bar does not take the focus as it is made.
    return FALSE;
}

void CKivPBaseControlBar::OnPaint() {
    CKivPBarPaintLock paintLock;
    CPaintDC dc(this);
    if (IsVisible()) DoPaint(&dc);
}

BOOL CKivPBaseControlBar::OnEraseBkgnd(CDC*) { return TRUE; }

void CKivPBaseControlBar::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    if (m_pDockBarRow != nullptr && IsKindOf(RUNTIME_CLASS(CKivPControlBar)))
        m_pDockBarRow->OnBarResized(static_cast<CKivPControlBar*>(this));
}

LRESULT CKivPBaseControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
    if (!(GetStyle() & WS_VISIBLE)) return 0;
    if (m_pParentDockBar != nullptr && !(m_pParentDockBar->GetStyle() & WS_VISIBLE)) return 0;
    CWnd* pTarget = GetCommandTarget();
    CFrameWnd* pFrame = pTarget != nullptr && pTarget->IsKindOf(RUNTIME_CLASS(CFrameWnd))
                            ? static_cast<CFrameWnd*>(pTarget)
                            : GetParentFrame();
    if (pFrame != nullptr) OnUpdateCmdUI(pFrame, static_cast<BOOL>(wParam));
    return 0;
}

LRESULT CKivPBaseControlBar::OnHelpHitTest(WPARAM, LPARAM lParam) {
    const CPoint pt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    const INT_PTR nHit = OnToolHitTest(pt, nullptr);
    if (nHit != -1) return HID_BASE_COMMAND + nHit;
    const UINT nID = static_cast<UINT>(GetDlgCtrlID()) & 0xFFFF;
    return nID != 0 ? HID_BASE_CONTROL + nID : 0;
}
