/*
 * Keeps the visibility of a frame's control bars in the application's profile and brings it back.
 * On saving, the frame gathers id and visibility from its registered bars into a CDockState, which
 * writes a summary with the count and one section per bar. Loading runs the other way, and the
 * bars are touched only after the whole record has been accepted. The frame's list holds bare
 * pointers, so a bar must be unregistered before it is deleted.
 */
#include "afxdockstate.h"

#include <algorithm>

#ifdef _WIN32

namespace {

// With profile name "Main" and n = 2, kBar gives "Main-Bar2"; kSummary has no place for n and
// ignores it.
CString Section(LPCTSTR lpszProfileName, LPCTSTR lpszFormat, int n = 0) {
    CString strSection;
    strSection.Format(lpszFormat, lpszProfileName, n);
    return strSection;
}

const char kSummary[] = "%s-Summary";
const char kBar[] = "%s-Bar%d";

}  // namespace

void CDockState::SaveState(LPCTSTR lpszProfileName) const {
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr) return;
    const CString strSummary = Section(lpszProfileName, kSummary);
    // The old count must be read before the new one replaces it, as the clean-up below needs it.
    // The clamp bounds that loop when the stored number is damaged.
    const int nOld = std::clamp(static_cast<int>(pApp->GetProfileInt(strSummary, "Bars", 0)), 0, kMaxBars);
    const int nBars = static_cast<int>(m_arrBarInfo.size());
    pApp->WriteProfileInt(strSummary, "Bars", nBars);
    pApp->WriteProfileInt(strSummary, "ScreenCX", ::GetSystemMetrics(SM_CXSCREEN));
    pApp->WriteProfileInt(strSummary, "ScreenCY", ::GetSystemMetrics(SM_CYSCREEN));
    for (int i = 0; i < nBars; i++) {
        const CString strBar = Section(lpszProfileName, kBar, i);
        pApp->WriteProfileInt(strBar, "BarID", static_cast<int>(m_arrBarInfo[i].m_nBarID));
        pApp->WriteProfileInt(strBar, "Visible", m_arrBarInfo[i].m_bVisible ? 1 : 0);
    }
    // A null entry name removes the whole section. With 5 bars before and 3 now, Bar3 and Bar4 go.
    for (int i = nBars; i < nOld; i++) pApp->WriteProfileString(Section(lpszProfileName, kBar, i), nullptr, nullptr);
}

BOOL CDockState::LoadState(LPCTSTR lpszProfileName) {
    Clear();
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr) return FALSE;
    // The default of -1 tells a missing summary, which fails, from a saved count of 0, which loads
    // as an empty state.
    const int nBars = static_cast<int>(pApp->GetProfileInt(Section(lpszProfileName, kSummary), "Bars", -1));
    if (nBars < 0 || nBars > kMaxBars) return FALSE;
    std::vector<CControlBarInfo> bars;
    for (int i = 0; i < nBars; i++) {
        const CString strBar = Section(lpszProfileName, kBar, i);
        const UINT nID = pApp->GetProfileInt(strBar, "BarID", 0);
        // The default 2 is neither shown nor hidden, so a missing entry fails the check below, as
        // a missing BarID does with 0.
        const UINT nVisible = pApp->GetProfileInt(strBar, "Visible", 2);
        const bool bRepeated = std::any_of(bars.begin(), bars.end(),
                                           [nID](const CControlBarInfo& info) { return info.m_nBarID == nID; });
        if (nID == 0 || nID > 0xFFFF || nVisible > 1 || bRepeated) return FALSE;
        bars.push_back(CControlBarInfo{nID, nVisible == 1});
    }
    // Taken over only when every bar has passed; after a failure the state stays empty, as Clear
    // left it.
    m_arrBarInfo = std::move(bars);
    return TRUE;
}

// ---- The frame's side

void CFrameWnd::RegisterControlBar(CWnd* pBar) {
    if (pBar != nullptr && m_listControlBars.Find(pBar) == nullptr) m_listControlBars.AddTail(pBar);
}

void CFrameWnd::UnregisterControlBar(CWnd* pBar) {
    if (POSITION pos = m_listControlBars.Find(pBar)) m_listControlBars.RemoveAt(pos);
}

void CFrameWnd::GetDockState(CDockState& state) const {
    state.Clear();
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos != nullptr;) {
        auto* pBar = static_cast<CWnd*>(m_listControlBars.GetNext(pos));
        if (pBar->GetSafeHwnd() == nullptr) continue;
        // The bar's own style bit is read, so a bar does not count as hidden merely because its
        // frame is.
        state.m_arrBarInfo.push_back(
            CControlBarInfo{static_cast<UINT>(pBar->GetDlgCtrlID()), (pBar->GetStyle() & WS_VISIBLE) != 0});
    }
}

void CFrameWnd::SetDockState(const CDockState& state) {
    for (const CControlBarInfo& info : state.m_arrBarInfo) {
        for (POSITION pos = m_listControlBars.GetHeadPosition(); pos != nullptr;) {
            auto* pBar = static_cast<CWnd*>(m_listControlBars.GetNext(pos));
            // Saved ids without a matching bar have no effect, and bars missing from the state
            // keep their visibility.
            if (pBar->GetSafeHwnd() == nullptr || static_cast<UINT>(pBar->GetDlgCtrlID()) != info.m_nBarID) continue;
            pBar->ShowWindow(info.m_bVisible ? SW_SHOWNOACTIVATE : SW_HIDE);
        }
    }
    // One layout after the loop covers all the changes.
    if (m_hWnd != nullptr) RecalcLayout();
}

void CFrameWnd::SaveBarState(LPCTSTR lpszProfileName) const {
    CDockState state;
    GetDockState(state);
    state.SaveState(lpszProfileName);
}

BOOL CFrameWnd::LoadBarState(LPCTSTR lpszProfileName) {
    CDockState state;
    if (!state.LoadState(lpszProfileName)) return FALSE;
    SetDockState(state);
    return TRUE;
}

#endif
