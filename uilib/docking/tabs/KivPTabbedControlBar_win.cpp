// The library's tabbed bar: its tab window, the tab area in screen
// coordinates, closing the active tab, and automatic tab colours.
#include "KivPTabbedControlBar.h"

#include <algorithm>

// VERSIONABLE_SCHEMA lets CArchive hand an object stored under another schema number to Serialize
// instead of throwing on the mismatch.
IMPLEMENT_SERIAL(CKivPTabbedControlBar, CKivPBaseTabbedBar, VERSIONABLE_SCHEMA | 2)

BEGIN_MESSAGE_MAP(CKivPTabbedControlBar, CKivPBaseTabbedBar)
ON_WM_CREATE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CKivPTabWnd::Style CKivPTabbedControlBar::m_StyleTabWnd = CKivPTabWnd::STYLE_3D;
// One switch for every tabbed bar: OnCreate reads it for a new bar, ResetTabs applies it to those
// that already exist.
BOOL CKivPTabbedControlBar::m_bIsTabsAutoColor = FALSE;
std::vector<COLORREF> CKivPTabbedControlBar::m_arTabsAutoColors;
// Holds handles, not objects, so ResetTabs has to map each one back to its bar before using it.
std::vector<HWND> CKivPTabbedControlBar::m_lstTabbedControlBars;

namespace {
// The tab window's control id inside its bar.
const UINT kTabWndID = 101;
}  // namespace

CKivPTabbedControlBar::CKivPTabbedControlBar(BOOL bAutoDestroy) : CKivPBaseTabbedBar(bAutoDestroy) {}
CKivPTabbedControlBar::~CKivPTabbedControlBar() = default;

int CKivPTabbedControlBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CKivPBaseTabbedBar::OnCreate(lpCreateStruct) == -1) return -1;
    CRect rect;
    GetClientRect(rect);
    auto* pTabWnd = new CKivPTabWnd;
    // On failure the object is still owned here, as m_pTabWnd is not set yet; returning -1 makes
    // the creation of the bar's window fail too.
    if (!pTabWnd->Create(m_StyleTabWnd, rect, this, kTabWndID, CKivPBaseTabWnd::LOCATION_BOTTOM)) {
        delete pTabWnd;
        return -1;
    }
    m_pTabWnd = pTabWnd;
    // ResetTabs reaches only listed bars, so a bar made after the colours were switched on has to
    // pick them up here.
    if (m_bIsTabsAutoColor) {
        pTabWnd->EnableAutoColor(TRUE);
        pTabWnd->SetAutoColors(m_arTabsAutoColors);
    }
    // The panes outlive their tabs: they float or dock elsewhere.
    pTabWnd->SetAutoDestroyWindows(FALSE);
    pTabWnd->SetTabAreaOption(TRUE);
    pTabWnd->SetOwnedByTabbedBar(TRUE);
    // Listed last, so a creation that failed above leaves no handle behind.
    m_lstTabbedControlBars.push_back(m_hWnd);
    return 0;
}

void CKivPTabbedControlBar::OnDestroy() {
    // If OnCreate failed before listing the handle, remove finds nothing and the erase is empty.
    m_lstTabbedControlBars.erase(std::remove(m_lstTabbedControlBars.begin(), m_lstTabbedControlBars.end(), m_hWnd),
                                 m_lstTabbedControlBars.end());
    CKivPBaseTabbedBar::OnDestroy();
}

// Fills at most one of the two rectangles, in screen coordinates; both stay empty without a tab
// window or with an empty tab area.
void CKivPTabbedControlBar::GetTabArea(CRect& rectTabAreaTop, CRect& rectTabAreaBottom) const {
    rectTabAreaTop.SetRectEmpty();
    rectTabAreaBottom.SetRectEmpty();
    if (m_pTabWnd == nullptr || m_pTabWnd->GetSafeHwnd() == nullptr) return;
    CRect rect;
    m_pTabWnd->GetTabAreaRect(rect);
    if (rect.IsRectEmpty()) return;
    m_pTabWnd->ClientToScreen(rect);
    if (m_pTabWnd->GetLocation() == CKivPBaseTabWnd::LOCATION_BOTTOM) rectTabAreaBottom = rect;
    else rectTabAreaTop = rect;
}

BOOL CKivPTabbedControlBar::AreTabsAtBottom() const {
    // Without a tab window the answer is bottom, the location OnCreate gives a new one.
    return m_pTabWnd == nullptr || m_pTabWnd->GetLocation() == CKivPBaseTabWnd::LOCATION_BOTTOM;
}

BOOL CKivPTabbedControlBar::DetachControlBar(CWnd* pBar, int nTabNum, int nDockMethod, BOOL bHide) {
    // A single tab stays: the bar would be left empty.
    if (GetTabsNum() < 2) return FALSE;
    return CKivPBaseTabbedBar::DetachControlBar(pBar, nTabNum, nDockMethod, bHide);
}

BOOL CKivPTabbedControlBar::FloatTab(CWnd* pBar, BOOL bHide) {
    // Unlike DetachControlBar, this lets the only tab go; just a bar without tabs refuses.
    if (GetTabsNum() < 1) return FALSE;
    return CKivPBaseTabbedBar::FloatTab(pBar, bHide);
}

void CKivPTabbedControlBar::OnPressCloseButton() {
    if (m_pTabWnd == nullptr) {
        CKivPBaseTabbedBar::OnPressCloseButton();
        return;
    }
    // Read before the base class handles the close, so the tab hidden below is the one that was
    // active at the press.
    const int iActive = m_pTabWnd->GetActiveTab();
    // The last visible tab closes the whole bar first.
    if (GetVisibleTabsNum() <= 1) CKivPBaseTabbedBar::OnPressCloseButton();
    if (iActive >= 0) m_pTabWnd->ShowTab(iActive, FALSE, TRUE, FALSE);
}

void CKivPTabbedControlBar::EnableTabAutoColor(BOOL bEnable) {
    m_bIsTabsAutoColor = bEnable;
    ResetTabs();
}

void CKivPTabbedControlBar::SetTabAutoColors(const std::vector<COLORREF>& colors) {
    m_arTabsAutoColors = colors;
    ResetTabs();
}

void CKivPTabbedControlBar::ResetTabs() {
    for (HWND hWnd : m_lstTabbedControlBars) {
        if (!::IsWindow(hWnd)) continue;
        // Finds only windows that already have a permanent CWnd and makes no temporary one; the
        // class check then makes the cast below valid.
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd == nullptr || !pWnd->IsKindOf(RUNTIME_CLASS(CKivPTabbedControlBar))) continue;
        CKivPBaseTabWnd* pTabWnd = static_cast<CKivPTabbedControlBar*>(pWnd)->GetUnderlyingTabWnd();
        if (pTabWnd == nullptr || pTabWnd->GetSafeHwnd() == nullptr) continue;
        pTabWnd->EnableAutoColor(m_bIsTabsAutoColor);
        // Switching off passes an empty list but leaves m_arTabsAutoColors alone, so switching on
        // again brings the same colours back.
        pTabWnd->SetAutoColors(m_bIsTabsAutoColor ? m_arTabsAutoColors : std::vector<COLORREF>());
    }
}
