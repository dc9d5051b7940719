// CWnd's thin members over the window functions of the system.
#include "threadstate.h"

// Most methods here hand m_hWnd to a system call and return its result at once; window handles
// that come back are turned into CWnd pointers through FromHandle, and CWnd arguments are mostly
// reduced to handles by AfxSafeHwnd. The methods with logic of their own climb the parent or owner
// chain, change style bits, read texts into a CString, centre a window or lay out bars. Apart from
// the window itself, the only state kept on this side is m_hWndOwner, which SetOwner writes and
// GetOwner reads. Text and messages go through the ANSI variants of the system functions.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::SendNotifyMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendNotifyMessageA(m_hWnd, message, wParam, lParam);
}

// ---- Relations

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::SetParent(CWnd* pWndNewParent) { return FromHandle(::SetParent(m_hWnd, AfxSafeHwnd(pWndNewParent))); }
// An owner set by SetOwner wins; without one, the parent stands in.
CWnd* CWnd::GetOwner() const { return m_hWndOwner != nullptr ? FromHandle(m_hWndOwner) : GetParent(); }
// Only the handle is stored, and the system's own owner relation stays as it was, so
// GetTopLevelOwner, which asks the system, does not see this value.
void CWnd::SetOwner(CWnd* pOwnerWnd) { m_hWndOwner = AfxSafeHwnd(pOwnerWnd); }
CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
// Writes the raw handle without going through FromHandle; it is null when no child has the id.
void CWnd::GetDlgItem(int nID, HWND* phWnd) const { *phWnd = ::GetDlgItem(m_hWnd, nID); }
// Searches depth first by calling itself on each child that has children, in Z order, and stops at
// the first hit. With bOnlyPerm set, the result comes from FromHandlePermanent alone, so a window
// without a permanent CWnd is not returned.
CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const {
    // Direct children first (the common case), then their descendants.
    HWND hWndChild = ::GetDlgItem(m_hWnd, nID);
    if (hWndChild != nullptr && ::GetParent(hWndChild) == m_hWnd) {
        if (::GetTopWindow(hWndChild) != nullptr || !bOnlyPerm || FromHandlePermanent(hWndChild) != nullptr)
            return bOnlyPerm ? FromHandlePermanent(hWndChild) : FromHandle(hWndChild);
    }
    for (hWndChild = ::GetTopWindow(m_hWnd); hWndChild != nullptr; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        // A child without children can be skipped: its own id was already covered by the
        // GetDlgItem call above.
        if (::GetTopWindow(hWndChild) == nullptr) continue;
        CWnd* pWnd = FromHandle(hWndChild)->GetDescendantWindow(nID, bOnlyPerm);
        if (pWnd != nullptr) return pWnd;
    }
    return nullptr;
}

int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
int CWnd::SetDlgCtrlID(int nID) {
    // The result is the previous id, as SetWindowLongPtr hands back the value it replaced.
    return static_cast<int>(::SetWindowLongPtrA(m_hWnd, GWLP_ID, static_cast<LONG_PTR>(nID)));
}

// The climb starts at the parent, so a frame asking for its parent frame does not get itself. Null
// means that no ancestor is a CFrameWnd.
CFrameWnd* CWnd::GetParentFrame() const {
    if (m_hWnd == nullptr) return nullptr;
    for (CWnd* pParent = GetParent(); pParent != nullptr; pParent = pParent->GetParent()) {
        if (pParent->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(pParent);
    }
    return nullptr;
}

CWnd* CWnd::GetTopLevelParent() const {
    if (m_hWnd == nullptr) return nullptr;
    HWND hWndParent = m_hWnd;
    HWND hWndT;
    // The WS_CHILD test has to come first: for a popup, GetParent returns the owner, and without
    // the test the climb would leave this window tree and go on into the owner's.
    while ((::GetWindowLongA(hWndParent, GWL_STYLE) & WS_CHILD) && (hWndT = ::GetParent(hWndParent)) != nullptr)
        hWndParent = hWndT;
    return FromHandle(hWndParent);
}

// Follows owner links only, not parents, until a window has no owner; a window without one is its
// own result.
CWnd* CWnd::GetTopLevelOwner() const {
    if (m_hWnd == nullptr) return nullptr;
    HWND hWndOwner = m_hWnd;
    HWND hWndT;
    while ((hWndT = ::GetWindow(hWndOwner, GW_OWNER)) != nullptr) hWndOwner = hWndT;
    return FromHandle(hWndOwner);
}

CFrameWnd* CWnd::GetTopLevelFrame() const {
    if (m_hWnd == nullptr) return nullptr;
    CWnd* pWnd = const_cast<CWnd*>(this);
    // Unlike GetParentFrame, this counts the window itself when it is a frame. The loop below then
    // moves outward from frame to frame, so a frame nested in another yields the outermost one.
    CFrameWnd* pFrame = pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(pWnd) : GetParentFrame();
    if (pFrame != nullptr) {
        CFrameWnd* pTemp;
        while ((pTemp = pFrame->GetParentFrame()) != nullptr) pFrame = pTemp;
    }
    return pFrame;
}

CWnd* CWnd::GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
CWnd* CWnd::GetNextWindow(UINT nFlag) const { return FromHandle(::GetWindow(m_hWnd, nFlag)); }
CWnd* CWnd::GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }
CWnd* CWnd::GetLastActivePopup() const { return FromHandle(::GetLastActivePopup(m_hWnd)); }
BOOL CWnd::IsChild(const CWnd* pWnd) const { return ::IsChild(m_hWnd, AfxSafeHwnd(pWnd)); }
CWnd* PASCAL CWnd::GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
CWnd* PASCAL CWnd::FindWindow(LPCTSTR lpszClassName, LPCTSTR lpszWindowName) {
    return FromHandle(::FindWindowA(lpszClassName, lpszWindowName));
}
CWnd* PASCAL CWnd::WindowFromPoint(POINT point) { return FromHandle(::WindowFromPoint(point)); }
CWnd* CWnd::ChildWindowFromPoint(POINT point, UINT nFlags) const {
    return FromHandle(::ChildWindowFromPointEx(m_hWnd, point, nFlags));
}

// ---- Styles

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)); }

namespace {

// Shared by the four ModifyStyle and ModifyStyleEx forms; nStyleOffset picks the normal or the
// extended style word.
BOOL ModifyStyleImpl(HWND hWnd, int nStyleOffset, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    DWORD dwStyle = static_cast<DWORD>(::GetWindowLongA(hWnd, nStyleOffset));
    // Removal comes before adding, so a bit named in both masks ends up set. For example, style
    // 0x50000000 with 0x10000000 removed and 0x00800000 added gives 0x40800000.
    DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    // FALSE means that nothing had to change; in that case nFlags is not acted on either.
    if (dwStyle == dwNewStyle) return FALSE;
    ::SetWindowLongA(hWnd, nStyleOffset, static_cast<LONG>(dwNewStyle));
    // The system caches frame data, so a style that alters the border or caption shows only after
    // a SetWindowPos with SWP_FRAMECHANGED, which the caller passes in nFlags. Size, position, Z
    // order and activation are held fixed.
    if (nFlags != 0)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

}  // namespace

BOOL PASCAL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    return ModifyStyleImpl(hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}
BOOL PASCAL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    return ModifyStyleImpl(hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}
BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    return ModifyStyleImpl(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    return ModifyStyleImpl(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

// ---- Text

void CWnd::SetWindowText(LPCTSTR lpszString) {
    // Unchanged texts are not set again: that would repaint the caption
    // (and the tabs and lists that show window texts) for nothing.
    CString current;
    GetWindowText(current);
    // Null is made an empty string before the comparison, so both clear the text and neither does
    // anything when it is already empty.
    if (lpszString == nullptr) lpszString = "";
    if (current != lpszString) ::SetWindowTextA(m_hWnd, lpszString);
}
int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const {
    return ::GetWindowTextA(m_hWnd, lpszStringBuf, nMaxCount);
}
void CWnd::GetWindowText(CString& rString) const {
    int nLen = ::GetWindowTextLengthA(m_hWnd);
    // One more character for the terminator: a length of 5 needs a buffer of 6, and 6 is also the
    // limit passed to the next call.
    std::string buf(static_cast<size_t>(nLen) + 1, '\0');
    int n = ::GetWindowTextA(m_hWnd, buf.data(), nLen + 1);
    // The count actually copied decides the length, not nLen, because the system may report a
    // length larger than the real text.
    rString = CString(buf.data(), n < 0 ? 0 : n);
}
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString) { ::SetDlgItemTextA(m_hWnd, nID, lpszString); }
int CWnd::GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const {
    return static_cast<int>(::GetDlgItemTextA(m_hWnd, nID, lpStr, nMaxCount));
}
int CWnd::GetDlgItemText(int nID, CString& rString) const {
    HWND hItem = ::GetDlgItem(m_hWnd, nID);
    // Emptied before the lookup, so a missing control leaves an empty string and a result of 0
    // rather than the caller's old text.
    rString.Empty();
    if (hItem == nullptr) return 0;
    FromHandle(hItem)->GetWindowText(rString);
    return rString.GetLength();
}
void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) { ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned); }
// A result of 0 may be a real value or a failed conversion; only lpTrans tells them apart.
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
    return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
}
void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
UINT CWnd::IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }
void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
    ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}
// Returns the first button in the id range whose state is not zero, and 0 when none is checked or
// the range is empty.
int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const {
    for (int nID = nIDFirstButton; nID <= nIDLastButton; nID++)
        if (::IsDlgButtonChecked(m_hWnd, nID)) return nID;
    return 0;
}
LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendDlgItemMessageA(m_hWnd, nID, message, wParam, lParam);
}
// The control uses the font without owning it, so the font must live as long as the control draws
// with it.
void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(AfxHandleFromFont(pFont)), bRedraw);
}
CFont* CWnd::GetFont() const { return AfxFontFromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))); }

// ---- Size and position

void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
void CWnd::ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
// A RECT is laid out as two POINTs, top left and then bottom right, and each is converted on its
// own.
void CWnd::ClientToScreen(LPRECT lpRect) const {
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
    // In a mirrored window x runs from right to left, so the converted edges come out reversed.
    // With a client area at screen x 100 to 300, client edges 10 and 50 become 290 and 250; the
    // swap restores left 250, right 290.
    if (GetExStyle() & WS_EX_LAYOUTRTL) CRect::SwapLeftRight(lpRect);
}
void CWnd::ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
void CWnd::ScreenToClient(LPRECT lpRect) const {
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
    // The same swap as in ClientToScreen: mirroring reverses the edges in this direction too.
    if (GetExStyle() & WS_EX_LAYOUTRTL) CRect::SwapLeftRight(lpRect);
}
void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const {
    ::MapWindowPoints(m_hWnd, AfxSafeHwnd(pwndTo), lpPoint, nCount);
}
// Both corners go in one call. Given exactly two points, the system treats them as a rectangle and
// puts left and right in order for mirrored windows, so no swap is needed here.
void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const {
    ::MapWindowPoints(m_hWnd, AfxSafeHwnd(pwndTo), reinterpret_cast<LPPOINT>(lpRect), 2);
}
void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}
void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    // The special insert-after values (wndTop, wndBottom...) are handles
    // cast to pointers: take them as they are.
    HWND hWndAfter = reinterpret_cast<HWND>(const_cast<CWnd*>(pWndInsertAfter));
    // Values from -16 to 16 are passed on as handles, which includes null, the same as HWND_TOP.
    // The test is signed and has two sides because HWND_TOPMOST and HWND_NOTOPMOST are negative.
    // Anything outside is a real CWnd and is dereferenced.
    if (reinterpret_cast<INT_PTR>(pWndInsertAfter) > 16 || reinterpret_cast<INT_PTR>(pWndInsertAfter) < -16)
        hWndAfter = pWndInsertAfter->m_hWnd;
    return ::SetWindowPos(m_hWnd, hWndAfter, x, y, cx, cy, nFlags);
}
BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const {
    // The system requires the length to be set before the call, so callers need not fill it in.
    lpwndpl->length = sizeof(WINDOWPLACEMENT);
    return ::GetWindowPlacement(m_hWnd, lpwndpl);
}
BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl) {
    // Writes through the const pointer, so the structure passed in must be in writable memory.
    const_cast<WINDOWPLACEMENT*>(lpwndpl)->length = sizeof(WINDOWPLACEMENT);
    return ::SetWindowPlacement(m_hWnd, lpwndpl);
}
void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }

// Centres on the alternate owner if it has a window, otherwise on the parent of a child or the
// owner of a top-level window, and then keeps the result inside an area: the monitor's work area,
// or the parent's client area for a child.
void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    HWND hWndCenter = pAlternateOwner != nullptr ? pAlternateOwner->m_hWnd : nullptr;
    DWORD dwStyle = GetStyle();
    if (hWndCenter == nullptr) {
        hWndCenter = (dwStyle & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
    }
    CRect rcDlg;
    // In screen coordinates, but only the width and height are used below, so this serves child
    // windows as well.
    GetWindowRect(&rcDlg);
    CRect rcArea, rcCenter;
    if (!(dwStyle & WS_CHILD)) {
        if (hWndCenter != nullptr) {
            DWORD dwCenterStyle = static_cast<DWORD>(::GetWindowLongA(hWndCenter, GWL_STYLE));
            // A hidden or minimized owner gives no useful place to centre on; the work area of
            // this window's own monitor is used instead.
            if (!(dwCenterStyle & WS_VISIBLE) || (dwCenterStyle & WS_MINIMIZE)) hWndCenter = nullptr;
        }
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        HMONITOR hMon = ::MonitorFromWindow(hWndCenter != nullptr ? hWndCenter : m_hWnd, MONITOR_DEFAULTTONEAREST);
        ::GetMonitorInfoA(hMon, &mi);
        rcArea = mi.rcWork;
        if (hWndCenter == nullptr) rcCenter = rcArea;
        else ::GetWindowRect(hWndCenter, &rcCenter);
    } else {
        // A child is positioned in its parent's client coordinates, so the centre rectangle is
        // mapped from its own window into the parent's.
        HWND hWndParent = ::GetParent(m_hWnd);
        ::GetClientRect(hWndParent, &rcArea);
        ::GetClientRect(hWndCenter, &rcCenter);
        ::MapWindowPoints(hWndCenter, hWndParent, reinterpret_cast<LPPOINT>(&rcCenter), 2);
    }
    // A centre rectangle from 0 to 1000 and a window 400 wide give 500 - 200 = 300.
    int xLeft = (rcCenter.left + rcCenter.right) / 2 - rcDlg.Width() / 2;
    int yTop = (rcCenter.top + rcCenter.bottom) / 2 - rcDlg.Height() / 2;
    // The right and bottom limits are applied before the left and top ones, so a window larger
    // than the area keeps its top left corner in view. For example, with an area from 0 to 1920, a
    // width of 600 and xLeft at 1500, the right edge would be 2100, so xLeft becomes 1320.
    if (xLeft + rcDlg.Width() > rcArea.right) xLeft = rcArea.right - rcDlg.Width();
    if (xLeft < rcArea.left) xLeft = rcArea.left;
    if (yTop + rcDlg.Height() > rcArea.bottom) yTop = rcArea.bottom - rcDlg.Height();
    if (yTop < rcArea.top) yTop = rcArea.top;
    SetWindowPos(nullptr, xLeft, yTop, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- State

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
// The result tells whether the window was disabled before the call, not whether the call
// succeeded.
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* PASCAL CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
CWnd* PASCAL CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
CWnd* PASCAL CWnd::GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* PASCAL CWnd::GetCapture() { return FromHandle(::GetCapture()); }
UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}
BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
BOOL CWnd::FlashWindow(BOOL bInvert) { return ::FlashWindow(m_hWnd, bInvert); }
int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
    // Given a null caption the system would title the box "Error"; the application's name takes
    // its place.
    if (lpszCaption == nullptr) lpszCaption = AfxGetAppName();
    return ::MessageBoxA(m_hWnd, lpszText, lpszCaption, nType);
}

// ---- Painting

void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
void CWnd::InvalidateRgn(CRgn* pRgn, BOOL bErase) { ::InvalidateRgn(m_hWnd, AfxHandleFromRgn(pRgn), bErase); }
void CWnd::ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags) {
    return ::RedrawWindow(m_hWnd, lpRectUpdate, AfxHandleFromRgn(prgnUpdate), flags);
}
// Turning redraw back on does not repaint what changed meanwhile; the caller has to invalidate the
// window afterwards.
void CWnd::SetRedraw(BOOL bRedraw) { SendMessage(WM_SETREDRAW, bRedraw); }
// A DC obtained here has to go back through ReleaseDC on the same window.
CDC* CWnd::GetDC() { return AfxDCFromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return AfxDCFromHandle(::GetWindowDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* pDC) { return ::ReleaseDC(m_hWnd, AfxHandleFromDC(pDC)); }
// The flag doubles as the message's icon type, 0 for small and 1 for big. The result is the icon
// set before, which is not destroyed here.
HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bBigIcon, reinterpret_cast<LPARAM>(hIcon)));
}
HICON CWnd::GetIcon(BOOL bBigIcon) const { return reinterpret_cast<HICON>(SendMessage(WM_GETICON, bBigIcon)); }

// ---- Menus

CMenu* CWnd::GetMenu() const { return AfxMenuFromHandle(::GetMenu(m_hWnd)); }
BOOL CWnd::SetMenu(CMenu* pMenu) { return ::SetMenu(m_hWnd, AfxHandleFromMenu(pMenu)); }
void CWnd::DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
CMenu* CWnd::GetSystemMenu(BOOL bRevert) const { return AfxMenuFromHandle(::GetSystemMenu(m_hWnd, bRevert)); }

// ---- Scrolling

int CWnd::GetScrollPos(int nBar) const { return ::GetScrollPos(m_hWnd, nBar); }
int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw) { return ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw); }
void CWnd::GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const {
    ::GetScrollRange(m_hWnd, nBar, lpMinPos, lpMaxPos);
}
void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
    ::SetScrollRange(m_hWnd, nBar, nMinPos, nMaxPos, bRedraw);
}
BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw) {
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, nBar, lpScrollInfo, bRedraw);
    // The system call returns the scroll box position, where 0 is an ordinary value, so it is not
    // passed on as a success flag.
    return TRUE;
}
// cbSize and fMask are overwritten in the caller's structure; nMask alone decides which fields are
// filled.
BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask) const {
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}
int CWnd::GetScrollLimit(int nBar) const {
    SCROLLINFO info{};
    if (!GetScrollInfo(nBar, &info, SIF_RANGE | SIF_PAGE)) return 0;
    int nMax = info.nMax;
    // The last reachable position leaves a full page in view: a range of 0 to 99 with a page of 10
    // stops at 99 - 9 = 90.
    if (info.nPage > 0) nMax -= static_cast<int>(info.nPage) - 1;
    // A page larger than the range would push the limit below the minimum: 0 to 99 with a page of
    // 200 gives -100, which becomes 0.
    return nMax < info.nMin ? info.nMin : nMax;
}
void CWnd::ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect, LPCRECT lpClipRect) {
    ::ScrollWindow(m_hWnd, xAmount, yAmount, lpRect, lpClipRect);
}
void CWnd::ShowScrollBar(UINT nBar, BOOL bShow) { ::ShowScrollBar(m_hWnd, static_cast<int>(nBar), bShow); }
// Null for any bar; the scroll methods above go straight to m_hWnd and do not ask for a control.
CScrollBar* CWnd::GetScrollBarCtrl(int) const { return nullptr; }

// ---- Help

void CWnd::WinHelp(DWORD_PTR dwData, UINT nCmd) {
    // Without an application object the request is silently dropped.
    if (CWinApp* pApp = AfxGetApp()) pApp->WinHelpInternal(dwData, nCmd);
}
void CWnd::HtmlHelp(DWORD_PTR dwData, UINT nCmd) {
    if (CWinApp* pApp = AfxGetApp()) pApp->HtmlHelp(dwData, nCmd);
}

// ---- Bars

void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlags, LPRECT lpRectParam,
                          LPCRECT lpRectClient, BOOL bStretch) {
    // Each bar (a child with an id in the range) answers WM_SIZEPARENT by
    // taking its room from the rectangle; the left-over child gets the rest.
    AFX_SIZEPARENTPARAMS layout{};
    layout.bStretch = bStretch;
    if (lpRectClient != nullptr) layout.rect = *lpRectClient;
    else GetClientRect(&layout.rect);
    // reposNoPosLeftOver may be combined with a mode, so it is masked out before each mode
    // comparison. A query leaves hDWP null, since it only measures. The 8 is a starting size, not
    // a limit on the number of bars.
    if ((nFlags & ~reposNoPosLeftOver) != reposQuery) layout.hDWP = ::BeginDeferWindowPos(8);
    HWND hWndLeftOver = nullptr;
    // Z order decides the layout: a bar nearer the top takes its room first, and later ones share
    // what is left. In an 800 by 600 area, a bar taking 30 from the top leaves 0,30 to 800,600 for
    // the next.
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild != nullptr;
         hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        UINT nIDC = static_cast<UINT>(::GetDlgCtrlID(hWndChild));
        CWnd* pWnd = FromHandlePermanent(hWndChild);
        // Tested before the range, so a left-over child whose id lies within it is not asked to
        // take room as a bar. Bars must also have a permanent CWnd; the left-over child need not.
        if (nIDC == nIDLeftOver) hWndLeftOver = hWndChild;
        else if (nIDC >= nIDFirst && nIDC <= nIDLast && pWnd != nullptr)
            ::SendMessageA(hWndChild, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }
    if ((nFlags & ~reposNoPosLeftOver) == reposQuery) {
        // A stretched query reports the rectangle that remains; otherwise the answer is the bars'
        // total size, placed at 0,0.
        if (bStretch) ::CopyRect(lpRectParam, &layout.rect);
        else {
            lpRectParam->left = lpRectParam->top = 0;
            lpRectParam->right = layout.sizeTotal.cx;
            lpRectParam->bottom = layout.sizeTotal.cy;
        }
        return;
    }
    if (nIDLeftOver != 0 && hWndLeftOver != nullptr) {
        // In this mode lpRectParam holds margins, not a rectangle: a remainder of 0,30,800,580
        // with margins of 2 on all sides becomes 2,32,798,578.
        if ((nFlags & ~reposNoPosLeftOver) == reposExtra && lpRectParam != nullptr) {
            layout.rect.left += lpRectParam->left;
            layout.rect.top += lpRectParam->top;
            layout.rect.right -= lpRectParam->right;
            layout.rect.bottom -= lpRectParam->bottom;
        }
        if (!(nFlags & reposNoPosLeftOver)) {
            CRect rc(layout.rect);
            // When bars and margins take more than there is, the size is held at zero instead of
            // going negative.
            if (rc.right < rc.left) rc.right = rc.left;
            if (rc.bottom < rc.top) rc.bottom = rc.top;
            // DeferWindowPos may return a different handle, so the result replaces the old one;
            // null means the batch failed and must not be used again, which the check before
            // EndDeferWindowPos respects.
            if (layout.hDWP != nullptr)
                layout.hDWP = ::DeferWindowPos(layout.hDWP, hWndLeftOver, nullptr, rc.left, rc.top, rc.Width(),
                                               rc.Height(), SWP_NOACTIVATE | SWP_NOZORDER);
        }
    }
    // Moves collected in the batch are carried out together here, which avoids repainting between
    // the steps.
    if (layout.hDWP != nullptr) ::EndDeferWindowPos(layout.hDWP);
    // Hands back the remaining rectangle as the bars left it, without the clamping done on the
    // copy above. In reposExtra mode the parameter was input and stays untouched.
    if ((nFlags & ~reposNoPosLeftOver) != reposQuery && lpRectParam != nullptr && (nFlags & ~reposNoPosLeftOver) != reposExtra)
        ::CopyRect(lpRectParam, &layout.rect);
}
