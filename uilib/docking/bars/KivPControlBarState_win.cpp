// The control bar's registry state ("%sKivPControlBar-%d") and archive.
#include "KivPControlBar.h"

#include "KivPBarGlobals.h"
#include "KivPDockBar.h"
#include "KivPRegistry.h"

#include <algorithm>

namespace {

CString ControlBarKey(LPCTSTR lpszProfileName, int nID, int nIndex) {
    return KivPBarStateKey(CKivPControlBar::m_szCtrlBarRegEntry, lpszProfileName, "KivPControlBar", nID, nIndex);
}

// Equality with one flag, not a mask test: zero or two sides combined, such as left and top
// together, is refused and the bar keeps the alignment it had.
BOOL IsOneAlignment(DWORD dw) {
    return dw == CBRS_ALIGN_LEFT || dw == CBRS_ALIGN_TOP || dw == CBRS_ALIGN_RIGHT || dw == CBRS_ALIGN_BOTTOM;
}

// A dock bar never holds more rows than this; a larger stored index is
// corrupt.
const int kMaxRowIndex = 255;

}  // namespace

// Returns FALSE as soon as the bar's key cannot be opened, and then the base class state is not
// read either. Once the key is open the result is TRUE, whatever single values were missing or
// refused and whatever the base call returned.
BOOL CKivPControlBar::LoadState(LPCTSTR lpszProfileName, int nIndex, UINT uiID) {
    // An ID of -1 stands for the window's own control ID. The ID is part of the key, so a load
    // finds the state only with the same profile, index and ID that SaveState was given.
    const int nID = uiID == (UINT)-1 ? GetDlgCtrlID() : static_cast<int>(uiID);
    {
        CKivPRegistryPtr holder;
        CKivPRegistry& reg = holder.Create(false, true);
        if (!reg.Open(ControlBarKey(lpszProfileName, nID, nIndex))) return FALSE;
        // Every value is checked: a value of the wrong kind or out of range
        // leaves the field as it was.
        int n = 0;
        // Only 1 to 65535 is taken as an ID. The same n is reused by the reads below, so each use
        // has to stay behind the result of its own Read.
        if (reg.Read("ID", n) && n > 0 && n <= 0xFFFF) m_nID = static_cast<UINT>(n);
        CRect rect;
        if (reg.Read("RectRecentFloat", rect)) m_recentDockInfo.m_rectRecentFloatingRect = KivPClampStoredRect(rect);
        if (reg.Read("RectRecentDocked", rect)) {
            m_rectRestored = KivPClampStoredRect(rect);
            m_recentDockInfo.m_rectRecentDocked = m_rectRestored;
        }
        DWORD dw = 0;
        if (reg.Read("RecentFrameAlignment", dw) && IsOneAlignment(dw)) m_recentDockInfo.m_dwRecentAlignmentToFrame = dw;
        // A stored -3 becomes row 0 and a stored 300 becomes row 255.
        if (reg.Read("RecentRowIndex", n)) m_recentDockInfo.m_nRecentRowIndex = n < 0 ? 0 : std::min(n, kMaxRowIndex);
        // The flag is only remembered here; nothing in this method floats or docks the bar.
        if (reg.Read("IsFloating", n)) m_bWasFloatingBeforeMove = n != 0;
        if (reg.Read("MRUWidth", n)) m_nMRUWidth = n < 0 ? 0 : std::min(n, 32767);
        if (reg.Read("PinState", n)) m_nPinState = n != 0;
    }
    CKivPBaseControlBar::LoadState(lpszProfileName, nIndex, uiID);
    return TRUE;
}

// Writes where the bar is now if it floats or is docked, and the remembered places otherwise. The
// live values go into locals, so saving does not change m_recentDockInfo.
BOOL CKivPControlBar::SaveState(LPCTSTR lpszProfileName, int nIndex, UINT uiID) {
    const int nID = uiID == (UINT)-1 ? GetDlgCtrlID() : static_cast<int>(uiID);
    BOOL bOk = TRUE;
    {
        CKivPRegistryPtr holder;
        CKivPRegistry& reg = holder.Create(false, false);
        if (!reg.CreateKey(ControlBarKey(lpszProfileName, nID, nIndex))) return FALSE;
        CRect rectFloat = m_recentDockInfo.m_rectRecentFloatingRect;
        if (IsFloating())
            if (CWnd* pMiniFrame = GetParentMiniFrame()) pMiniFrame->GetWindowRect(rectFloat);
        CRect rectDocked = m_recentDockInfo.m_rectRecentDocked;
        DWORD dwAlignment = m_recentDockInfo.m_dwRecentAlignmentToFrame;
        int nRow = m_recentDockInfo.m_nRecentRowIndex;
        if (m_pParentDockBar != nullptr) {
            GetWindowRect(rectDocked);
            // The docked rectangle is kept in the dock bar's client coordinates, so the screen
            // rectangle just read has to be mapped before it is written.
            m_pParentDockBar->ScreenToClient(rectDocked);
            dwAlignment = m_pParentDockBar->GetCurrentAlignment();
            nRow = m_pParentDockBar->GetRowIndex(m_pDockBarRow);
        }
        // The chain stops at the first failed write, so the values after it are not written. The
        // base state is still saved below, and the failure shows in the result.
        bOk = reg.Write("ID", nID) && reg.Write("RectRecentFloat", rectFloat) &&
              reg.Write("RectRecentDocked", rectDocked) && reg.Write("RecentFrameAlignment", dwAlignment) &&
              reg.Write("RecentRowIndex", nRow) && reg.Write("IsFloating", static_cast<int>(IsFloating() ? 1 : 0)) &&
              reg.Write("MRUWidth", m_nMRUWidth) && reg.Write("PinState", m_nPinState);
    }
    // The base's "IsVisible" goes under its own key.
    return CKivPBaseControlBar::SaveState(lpszProfileName, nIndex, uiID) && bOk;
}

void CKivPControlBar::Serialize(CArchive& ar) { CKivPBaseControlBar::Serialize(ar); }
