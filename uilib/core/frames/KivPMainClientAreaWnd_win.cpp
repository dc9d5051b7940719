/*
 * Runs the subclassed MDI client and keeps its tab strip, scroll bars and menus in step with the
 * MDI children. WindowProc sorts the messages: tab updates go to UpdateTabs, scrolling to
 * m_scroller, menu messages to the frame. UpdateTabs compares the child windows with the tabs and
 * asks the frame for a new layout only when something changed. While m_bUpdatingTabs is set the
 * tabs follow the children, and the frame's OnChangeActiveTab then activates nothing. The tab
 * window and image list are made in PreSubclassWindow; until then EnableMDITabs only stores
 * settings.
 */
#include "KivPMainClientAreaWnd.h"

#include "KivPMDIChildWnd.h"
#include "KivPMDIFrameWnd.h"
#include "KivPMenuBar.h"

#include <commctrl.h>

IMPLEMENT_DYNAMIC(CKivPMainClientAreaWnd, CWnd)

namespace {

// Gives null under a frame of another class; the callers then leave the message to the system's
// handling.
CKivPMDIFrameWnd* LibraryFrameOf(CWnd* pClient) {
    CWnd* pParent = pClient->GetParent();
    return pParent != nullptr && ::IsWindow(pParent->GetSafeHwnd()) ? DYNAMIC_DOWNCAST(CKivPMDIFrameWnd, pParent)
                                                                     : nullptr;
}

// Marks for repainting only; callers that need the picture at once add RDW_UPDATENOW.
const UINT kRedrawAll = RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME;

// What the system's MDI child posts to its client when it moved or sized,
// for the client to set its scroll bars.
const UINT kMDICalcChildScroll = 0x003F;

}  // namespace

CKivPMainClientAreaWnd::CKivPMainClientAreaWnd() = default;

CKivPMainClientAreaWnd::~CKivPMainClientAreaWnd() {
    // The tab window is handed this list in IconIndex, but it is destroyed here.
    if (m_hImageList != nullptr) ImageList_Destroy(m_hImageList);
}

void CKivPMainClientAreaWnd::PreSubclassWindow() {
    CWnd::PreSubclassWindow();
    CWnd* pFrame = GetParent();
    // The tab window is a child of the frame, not of the client. Inside the client it would turn
    // up among the MDI children that UpdateTabs walks through.
    m_wndTab.Create(CKivPTabWnd::STYLE_3D_SCROLLED, CRect(0, 0, 0, 0), pFrame, (UINT)-1,
                    m_tabLocation == 0 ? CKivPTabWnd::LOCATION_TOP : CKivPTabWnd::LOCATION_BOTTOM, FALSE);
    // The children stay where the MDI client puts them: the tab window only
    // shows the strip and picks the active child.
    m_wndTab.HideInactiveWindows(FALSE);
    m_wndTab.SetResizeOnActivate(FALSE);
    // Removing a tab must leave its child window alone: a child may just be hidden, and a closing
    // one is destroyed by the MDI client.
    m_wndTab.SetAutoDestroyWindows(FALSE);
    if (!m_bTabIsEnabled) m_wndTab.ShowWindow(SW_HIDE);
    m_hImageList = ImageList_Create(::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON),
                                    ILC_MASK | ILC_COLOR8, 0, 1);
}

void CKivPMainClientAreaWnd::EnableMDITabs(BOOL bEnable, BOOL bIcons, CKivPTabWnd::Location tabLocation,
                                           BOOL bHideNoTabs, CKivPTabWnd::Style style) {
    m_bTabIsEnabled = m_bTabIsVisible = bEnable;
    m_bShowIcons = bIcons;
    m_bHideNoTabs = bHideNoTabs;
    m_tabLocation = tabLocation == CKivPTabWnd::LOCATION_TOP ? 0 : 1;
    if (m_wndTab.GetSafeHwnd() == nullptr) return;
    m_wndTab.SetLocation(tabLocation);
    m_wndTab.ModifyTabStyle(style);
    if (bEnable) {
        // The tabs are filled before IsTabStripShown is asked, because with m_bHideNoTabs set its
        // answer depends on their number.
        UpdateTabs();
        m_wndTab.ShowWindow(IsTabStripShown() ? SW_SHOWNOACTIVATE : SW_HIDE);
    } else {
        m_wndTab.RemoveAllTabs();
        m_wndTab.ShowWindow(SW_HIDE);
    }
    m_wndTab.RecalcLayout();
    if (GetSafeHwnd() != nullptr) {
        if (CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, GetParent())) pFrame->RecalcLayout(TRUE);
        m_wndTab.RedrawWindow(nullptr, nullptr, kRedrawAll | RDW_UPDATENOW);
        RedrawWindow(nullptr, nullptr, kRedrawAll | RDW_UPDATENOW);
    }
}

BOOL CKivPMainClientAreaWnd::IsTabStripShown() const {
    if (!m_bTabIsEnabled || m_wndTab.GetSafeHwnd() == nullptr) return FALSE;
    return !m_bHideNoTabs || m_wndTab.GetTabsNum() > 0;
}

int CKivPMainClientAreaWnd::FindTab(HWND hwnd) const {
    if (m_wndTab.GetSafeHwnd() == nullptr) return -1;
    for (int i = 0; i < m_wndTab.GetTabsNum(); i++) {
        CWnd* pWnd = m_wndTab.GetTabWndNoWrapper(i);
        if (pWnd != nullptr && pWnd->GetSafeHwnd() == hwnd) return i;
    }
    return -1;
}

// Returns the image index for an icon, or -1 for none. Each icon handle is added once, so children
// with the same icon share one image.
int CKivPMainClientAreaWnd::IconIndex(HICON hIcon) {
    if (hIcon == nullptr || m_hImageList == nullptr) return -1;
    int iIndex = -1;
    if (m_mapIcons.Lookup(hIcon, iIndex)) return iIndex;
    iIndex = ImageList_ReplaceIcon(m_hImageList, -1, hIcon);
    if (iIndex < 0) return -1;
    m_mapIcons.SetAt(hIcon, iIndex);
    // The tab window gets the list along with its first image.
    if (++m_nIcons == 1) m_wndTab.SetImageList(m_hImageList);
    return iIndex;
}

void CKivPMainClientAreaWnd::UpdateTabs(BOOL bRedraw) {
    // Adding tabs and activating children can send messages that lead back here; the flag ends
    // such a nested call.
    if (m_wndTab.GetSafeHwnd() == nullptr || !m_bTabIsEnabled || m_bUpdatingTabs) return;
    // The tabs follow the children here, not the other way round: picking
    // a tab must not activate its child meanwhile.
    m_bUpdatingTabs = TRUE;
    // Selecting a tab brings its child to the top (which activates it):
    // the child active now stays the active one.
    HWND hActive = reinterpret_cast<HWND>(::SendMessageA(m_hWnd, WM_MDIGETACTIVE, 0, 0));
    BOOL bChanged = FALSE;
    for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild != nullptr; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        // Null for a child without a lasting MFC object. Its icon and title are then asked from
        // the window itself.
        CWnd* pWnd = CWnd::FromHandlePermanent(hChild);
        auto* pLibChild = DYNAMIC_DOWNCAST(CKivPMDIChildWnd, pWnd);
        if (pLibChild != nullptr && !pLibChild->CanShowOnMDITabs()) continue;

        int iIcon = -1;
        if (m_bShowIcons) {
            HICON hIcon = nullptr;
            if (pLibChild != nullptr) {
                hIcon = pLibChild->GetFrameIcon();
            } else {
                hIcon = reinterpret_cast<HICON>(::SendMessageA(hChild, WM_GETICON, ICON_SMALL, 0));
                // A window that sets no small icon of its own falls back on that of its class.
                if (hIcon == nullptr) hIcon = reinterpret_cast<HICON>(::GetClassLongPtrA(hChild, GCLP_HICONSM));
            }
            iIcon = IconIndex(hIcon);
        }
        CString strText;
        if (pLibChild != nullptr) strText = pLibChild->GetFrameText();
        else {
            char szText[256] = "";
            ::GetWindowTextA(hChild, szText, sizeof szText);
            strText = szText;
        }

        // The index is looked up anew for each child, since a tab removed earlier in the walk
        // shifts those behind it.
        const int iTab = FindTab(hChild);
        const BOOL bVisible = (::GetWindowLongA(hChild, GWL_STYLE) & WS_VISIBLE) != 0;
        if (iTab < 0) {
            // A hidden child gets no tab, nor one being destroyed.
            if (!bVisible || (pLibChild != nullptr && pLibChild->IsBeingDestroyed())) continue;
            CWnd* pTabWnd = pWnd != nullptr ? pWnd : CWnd::FromHandle(hChild);
            m_wndTab.AddTab(pTabWnd, strText, static_cast<UINT>(iIcon), TRUE);
            // Selecting the new tab may change the active child; the code after the loop puts the
            // earlier one back.
            m_wndTab.SetActiveTab(m_wndTab.GetTabsNum() - 1);
            bChanged = TRUE;
        } else if (!bVisible) {
            m_wndTab.RemoveTab(iTab, TRUE);
            bChanged = TRUE;
        } else {
            CString strOld;
            m_wndTab.GetTabLabel(iTab, strOld);
            // Only a real difference is written, because bChanged costs a full layout of the
            // frame.
            if (strOld != strText) {
                m_wndTab.SetTabLabel(iTab, strText);
                bChanged = TRUE;
            }
            if (m_wndTab.GetTabIcon(iTab) != static_cast<UINT>(iIcon)) {
                m_wndTab.SetTabIcon(iTab, static_cast<UINT>(iIcon));
                bChanged = TRUE;
            }
        }
    }
    if (hActive != nullptr && ::IsWindow(hActive) &&
        reinterpret_cast<HWND>(::SendMessageA(m_hWnd, WM_MDIGETACTIVE, 0, 0)) != hActive)
        ::SendMessageA(m_hWnd, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hActive), 0);
    // The active child keeps its tab selected.
    const int iActiveTab = FindTab(hActive);
    if (iActiveTab >= 0 && iActiveTab != m_wndTab.GetActiveTab()) m_wndTab.SetActiveTab(iActiveTab);
    // Cleared before the layout, so that tab clicks and updates work again from there on.
    m_bUpdatingTabs = FALSE;
    if (bChanged) {
        if (CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, GetParent())) pFrame->RecalcLayout(TRUE);
    }
    if (bRedraw && m_wndTab.GetActiveTab() >= 0) m_wndTab.EnsureVisible(m_wndTab.GetActiveTab());
}

void CKivPMainClientAreaWnd::SetActiveTab(HWND hwnd) {
    if (!m_bTabIsEnabled || m_wndTab.GetSafeHwnd() == nullptr) return;
    const int iTab = FindTab(hwnd);
    if (iTab < 0 || iTab == m_wndTab.GetActiveTab()) return;
    // The old value is kept and put back, not simply cleared: a call from within UpdateTabs must
    // not end its protection early.
    const BOOL bWasUpdating = m_bUpdatingTabs;
    m_bUpdatingTabs = TRUE;
    m_wndTab.SetActiveTab(iTab);
    m_bUpdatingTabs = bWasUpdating;
}

LRESULT CKivPMainClientAreaWnd::OnMDIDestroy(WPARAM wParam, LPARAM lParam) {
    CKivPMDIFrameWnd* pFrame = LibraryFrameOf(this);
    const BOOL bClosing = pFrame != nullptr && pFrame->m_bClosing;
    const int nTabsBefore = m_wndTab.GetSafeHwnd() != nullptr ? m_wndTab.GetTabsNum() : 0;
    // Painting stops while the tab and the child go, so the steps in between don't show. A closing
    // frame skips this, along with the repaint and scroll update at the end.
    if (!bClosing) SetRedraw(FALSE);
    HWND hChild = reinterpret_cast<HWND>(wParam);
    const int iTab = FindTab(hChild);
    if (iTab >= 0) {
        if (auto* pLibChild = DYNAMIC_DOWNCAST(CKivPMDIChildWnd, CWnd::FromHandlePermanent(hChild)))
            pLibChild->m_bToBeDestroyed = TRUE;
        // The tab goes before the system destroys the child, so the tab window isn't left with a
        // window that no longer exists.
        m_wndTab.RemoveTab(iTab, TRUE);
    }
    const LRESULT lResult = DefWindowProc(WM_MDIDESTROY, wParam, lParam);
    const int nTabsAfter = m_wndTab.GetSafeHwnd() != nullptr ? m_wndTab.GetTabsNum() : 0;
    // The number of tabs decides whether the strip shows, so the layout follows a change. It runs
    // before painting is switched on again, and the result appears in one go.
    if (nTabsAfter != nTabsBefore && pFrame != nullptr) pFrame->RecalcLayout(TRUE);
    if (!bClosing) {
        SetRedraw(TRUE);
        if (pFrame != nullptr) pFrame->RedrawWindow(nullptr, nullptr, kRedrawAll);
        m_scroller.PostUpdate();
    }
    return lResult;
}

LRESULT CKivPMainClientAreaWnd::OnSetMenu(WPARAM wParam, LPARAM lParam) {
    CKivPMDIFrameWnd* pFrame = LibraryFrameOf(this);
    // With a null menu the system leaves the frame's menu as it is, which is right once the menu
    // bar has taken it. lParam, the Window menu, is still passed on, so the system goes on listing
    // the children there.
    if (pFrame != nullptr && pFrame->OnSetMenu(reinterpret_cast<HMENU>(wParam))) wParam = 0;
    return DefWindowProc(WM_MDISETMENU, wParam, lParam);
}

LRESULT CKivPMainClientAreaWnd::OnRefreshMenu(WPARAM wParam, LPARAM lParam) {
    // The system updates its menu first; only then is the Window pop-up looked up again for the
    // frame's AddWindowList.
    const LRESULT lResult = DefWindowProc(WM_MDIREFRESHMENU, wParam, lParam);
    CKivPMDIFrameWnd* pFrame = LibraryFrameOf(this);
    if (pFrame != nullptr && pFrame->GetMenuBar() != nullptr)
        pFrame->m_hmenuWindow = pFrame->GetWindowMenuPopup(pFrame->GetMenuBar()->GetHMenu());
    return lResult;
}

BOOL CKivPMainClientAreaWnd::OnEraseBkgnd(CDC* pDC) {
    CKivPMDIFrameWnd* pFrame = LibraryFrameOf(this);
    // TRUE from the frame means it has painted the background, and the system's own erasing is
    // left out.
    if (pFrame != nullptr && pFrame->OnEraseMDIClientBkgnd(pDC)) return TRUE;
    return static_cast<BOOL>(DefWindowProc(WM_ERASEBKGND, reinterpret_cast<WPARAM>(pDC->GetSafeHdc()), 0));
}

LRESULT CKivPMainClientAreaWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MDIDESTROY: return OnMDIDestroy(wParam, lParam);
    case WM_MDISETMENU: return OnSetMenu(wParam, lParam);
    case WM_MDIREFRESHMENU: return OnRefreshMenu(wParam, lParam);
    case WM_ERASEBKGND: {
        CDC* pDC = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
        return OnEraseBkgnd(pDC);
    }
    case KIVP_WM_UPDATE_MDI_TABS: UpdateTabs(static_cast<BOOL>(wParam)); return 0;
    // The bars are the client's own: the system's MDI client would set
    // them only while the client had the scroll styles, and takes a style
    // away with the bar.
    case KIVP_WM_UPDATE_MDI_SCROLL: m_scroller.OnUpdatePosted(); return 0;
    case kMDICalcChildScroll: m_scroller.PostUpdate(); return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (lParam != 0) return CWnd::WindowProc(message, wParam, lParam);  // a scroll-bar control's
        // Thumb positions can be negative, as the range starts at the leftmost or topmost child.
        // Position -50 arrives as 65486 in the high word, and the cast to short makes it -50
        // again.
        m_scroller.OnScroll(message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam),
                            static_cast<short>(HIWORD(wParam)));
        return 0;
    // What moves, sizes, shows or removes children sets the bars afterwards.
    case WM_SIZE:
    case WM_MDIMAXIMIZE:
    case WM_MDIRESTORE:
    case WM_MDITILE:
    case WM_MDICASCADE:
    case WM_MDIICONARRANGE: {
        // The system moves the children first, as the bars are measured from where they end up.
        const LRESULT lResult = CWnd::WindowProc(message, wParam, lParam);
        m_scroller.PostUpdate();
        return lResult;
    }
    default: return CWnd::WindowProc(message, wParam, lParam);
    }
}
