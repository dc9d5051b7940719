// The library's tabbed bar: its tab window, the tab area in screen
// coordinates, closing the active tab, and automatic tab colours.
#include "KivPTabbedControlBar.h"

IMPLEMENT_SERIAL(CKivPTabbedControlBar, CKivPBaseTabbedBar, VERSIONABLE_SCHEMA | 2)

BEGIN_MESSAGE_MAP(CKivPTabbedControlBar, CKivPBaseTabbedBar)
ON_WM_CREATE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CKivPTabWnd::Style CKivPTabbedControlBar::m_StyleTabWnd = CKivPTabWnd::STYLE_3D;
// The flag and the colour list are statics: they apply to all tabbed bars together and cannot
// differ from one bar to another.
BOOL CKivPTabbedControlBar::m_bIsTabsAutoColor = FALSE;
std::vector<COLORREF> CKivPTabbedControlBar::m_arTabsAutoColors;
std::vector<HWND> CKivPTabbedControlBar::m_lstTabbedControlBars;

CKivPTabbedControlBar::CKivPTabbedControlBar(BOOL bAutoDestroy) : CKivPBaseTabbedBar(bAutoDestroy) {}
CKivPTabbedControlBar::~CKivPTabbedControlBar() = default;

// Both rectangles are emptied whatever they held, so a caller can pass uninitialised ones and test
// them with IsRectEmpty.
void CKivPTabbedControlBar::GetTabArea(CRect& rectTabAreaTop, CRect& rectTabAreaBottom) const {
    rectTabAreaTop.SetRectEmpty();
    rectTabAreaBottom.SetRectEmpty();
}
BOOL CKivPTabbedControlBar::AreTabsAtBottom() const { return TRUE; }
BOOL CKivPTabbedControlBar::DetachControlBar(CWnd* pBar, int nTabNum, int nDockMethod, BOOL bHide) {
    return CKivPBaseTabbedBar::DetachControlBar(pBar, nTabNum, nDockMethod, bHide);
}
BOOL CKivPTabbedControlBar::FloatTab(CWnd* pBar, BOOL bHide) { return CKivPBaseTabbedBar::FloatTab(pBar, bHide); }
void CKivPTabbedControlBar::OnPressCloseButton() { CKivPBaseTabbedBar::OnPressCloseButton(); }
// Just records the choice. It neither calls ResetTabs nor repaints, so bars already on the screen
// are not touched by this call.
void CKivPTabbedControlBar::EnableTabAutoColor(BOOL bEnable) { m_bIsTabsAutoColor = bEnable; }
// Copies the whole list over the old one, so the caller's vector may go away afterwards and an
// empty vector clears the colours.
void CKivPTabbedControlBar::SetTabAutoColors(const std::vector<COLORREF>& colors) { m_arTabsAutoColors = colors; }
void CKivPTabbedControlBar::ResetTabs() {}
// A -1 from the base class passes through and stops the window's creation.
int CKivPTabbedControlBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    return CKivPBaseTabbedBar::OnCreate(lpCreateStruct);
}
void CKivPTabbedControlBar::OnDestroy() { CKivPBaseTabbedBar::OnDestroy(); }
