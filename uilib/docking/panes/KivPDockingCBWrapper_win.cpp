/*
 * Hosts another window as the whole content of a docking pane. SetWrappedWnd adopts the window
 * and, if it is a control bar, its docking settings; from then on OnSize keeps it filling the
 * client area. Saving and loading handle the caption under a key of the wrapper's own and then
 * pass on to the base class for the docking state.
 */
#include "KivPDockingCBWrapper.h"

#include "KivPBarGlobals.h"
#include "KivPRegistry.h"

IMPLEMENT_SERIAL(CKivPDockingCBWrapper, CKivPDockingControlBar, VERSIONABLE_SCHEMA | 2)

BEGIN_MESSAGE_MAP(CKivPDockingCBWrapper, CKivPDockingControlBar)
ON_WM_SIZE()
END_MESSAGE_MAP()

CKivPDockingCBWrapper::CKivPDockingCBWrapper() = default;

// The wrapped object is not deleted here: m_pWnd is a plain pointer, and its object must stay
// alive while it is set, because OnSize reads it.
CKivPDockingCBWrapper::~CKivPDockingCBWrapper() = default;

BOOL CKivPDockingCBWrapper::SetWrappedWnd(CWnd* pWnd) {
    // Re-parenting needs both windows to exist; otherwise only the pointer is stored.
    if (pWnd != nullptr && pWnd->GetSafeHwnd() != nullptr && GetSafeHwnd() != nullptr) pWnd->SetParent(this);
    m_pWnd = pWnd;
    if (auto* pBar = DYNAMIC_DOWNCAST(CKivPBaseControlBar, pWnd)) {
        // A wrapped bar brings its docking settings.
        m_dwEnabledAlignment = pBar->GetEnabledAlignment();
        m_dwLibraryStyle = pBar->GetLibraryStyle();
        // The pane keeps its own side and takes the other style bits from the bar: a pane with
        // 0x1000 and a bar with 0x2010 give 0x1010.
        SetBarStyle((GetBarStyle() & CBRS_ALIGN_ANY) | (pBar->GetBarStyle() & ~CBRS_ALIGN_ANY));
        if (auto* pControlBar = DYNAMIC_DOWNCAST(CKivPControlBar, pWnd))
            m_rectSavedDockedRect = pControlBar->m_rectSavedDockedRect;
    } else {
        // Also reached with a NULL pWnd, since the downcast of NULL gives NULL.
        m_dwEnabledAlignment = m_dwEnabledAlignmentDefault;
    }
    // A pane that already has its size may get no WM_SIZE after this, so the window is fitted here
    // as well.
    if (GetSafeHwnd() != nullptr && m_pWnd != nullptr && m_pWnd->GetSafeHwnd() != nullptr) {
        CRect rect;
        GetClientRect(rect);
        m_pWnd->SetWindowPos(nullptr, 0, 0, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return TRUE;
}

void CKivPDockingCBWrapper::OnSize(UINT nType, int cx, int cy) {
    CKivPDockingControlBar::OnSize(nType, cx, cy);
    if (m_pWnd != nullptr && m_pWnd->GetSafeHwnd() != nullptr)
        m_pWnd->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CKivPDockingCBWrapper::PostNcDestroy() {
    CKivPDockingControlBar::PostNcDestroy();
    // Comes last because the object must outlive the base class's cleanup. A wrapper with
    // m_bAutoDelete set has to be allocated on the heap.
    if (m_bAutoDelete) AfxDeleteWhenUnwound(this);
}

CString CKivPDockingCBWrapper::GetWrapperKey(LPCTSTR lpszProfileName, int nIndex, UINT uiID) const {
    // A uiID of -1 stands for the pane's own control ID, so saving and loading must use the same
    // ID to meet at the same key.
    const int nID = uiID == (UINT)-1 ? GetDlgCtrlID() : static_cast<int>(uiID);
    return KivPBarStateKey(CKivPControlBar::m_szCtrlBarRegEntry, lpszProfileName, "KivPDockingCBWrapper", nID, nIndex);
}

BOOL CKivPDockingCBWrapper::SaveState(LPCTSTR lpszProfileName, int nIndex, UINT uiID) {
    {
        CKivPRegistryPtr holder;
        CKivPRegistry& reg = holder.Create(false, false);
        // A key that cannot be created loses only the caption; the docking state is still saved,
        // and its result is what the caller gets.
        if (reg.CreateKey(GetWrapperKey(lpszProfileName, nIndex, uiID))) {
            CString strName;
            GetWindowText(strName);
            reg.Write("BarName", static_cast<LPCTSTR>(strName));
        }
    }
    return CKivPDockingControlBar::SaveState(lpszProfileName, nIndex, uiID);
}

BOOL CKivPDockingCBWrapper::LoadState(LPCTSTR lpszProfileName, int nIndex, UINT uiID) {
    {
        CKivPRegistryPtr holder;
        CKivPRegistry& reg = holder.Create(false, true);
        // Without the wrapper's key nothing is restored, not even the base class's state, and the
        // pane stays as it was created.
        if (!reg.Open(GetWrapperKey(lpszProfileName, nIndex, uiID))) return FALSE;
        CString strName;
        // An empty stored caption leaves the one the pane has.
        if (reg.Read("BarName", strName) && !strName.IsEmpty()) SetWindowText(strName);
    }
    return CKivPDockingControlBar::LoadState(lpszProfileName, nIndex, uiID);
}
