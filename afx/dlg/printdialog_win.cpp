// CPrintDialog: the system's print dialog and the printer it chose.
#include "afxdlgs.h"

#include "dlg/dialog_util.h"

#include <cstring>

// Runs the system's print or print setup dialog and keeps its answer in m_pd, from which the
// device name and a printer DC are then made. DoModal or GetDefaults fills the DEVNAMES handle;
// while it is NULL the name is empty and no DC is created. The object owns both settings handles
// and the DC.
IMPLEMENT_DYNAMIC(CPrintDialog, CCommonDialog)

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd) {
    std::memset(&m_pd, 0, sizeof m_pd);
    m_pd.lStructSize = sizeof m_pd;
    m_pd.Flags = dwFlags;
    if (bPrintSetupOnly) m_pd.Flags |= PD_PRINTSETUP;
    else m_pd.Flags |= PD_RETURNDC;
    m_pd.nCopies = 1;
}

CPrintDialog::~CPrintDialog() {
    if (m_pd.hDC != nullptr) ::DeleteDC(m_pd.hDC);
    FreeSettings();
}

void CPrintDialog::FreeSettings() {
    if (m_pd.hDevMode != nullptr) ::GlobalFree(m_pd.hDevMode);
    if (m_pd.hDevNames != nullptr) ::GlobalFree(m_pd.hDevNames);
    // Cleared so that a later call, such as the destructor's after GetDefaults, frees nothing
    // twice.
    m_pd.hDevMode = nullptr;
    m_pd.hDevNames = nullptr;
}

INT_PTR CPrintDialog::DoModal() {
    m_pd.hwndOwner = AfxModalOwner(m_pParentWnd);
    if (m_pd.hDC != nullptr) {
        ::DeleteDC(m_pd.hDC);
        m_pd.hDC = nullptr;
    }
    return ::PrintDlgA(&m_pd) ? IDOK : IDCANCEL;
}

BOOL CPrintDialog::GetDefaults() {
    // PD_RETURNDEFAULT fails unless both handles are NULL on entry.
    FreeSettings();
    const DWORD dwFlags = m_pd.Flags;
    m_pd.Flags = (dwFlags & ~PD_PRINTSETUP) | PD_RETURNDEFAULT;
    m_pd.hwndOwner = nullptr;
    const BOOL bOk = ::PrintDlgA(&m_pd);
    // Restored so that a later DoModal shows the dialog again.
    m_pd.Flags = dwFlags;
    return bOk;
}

CString CPrintDialog::GetDeviceName() const {
    CString name;
    if (m_pd.hDevNames == nullptr) return name;
    auto* pNames = static_cast<DEVNAMES*>(::GlobalLock(m_pd.hDevNames));
    if (pNames != nullptr) {
        name = reinterpret_cast<LPCSTR>(pNames) + pNames->wDeviceOffset;
        ::GlobalUnlock(m_pd.hDevNames);
    }
    return name;
}

// The DC returned stays the object's: the next call, DoModal or the destructor deletes it, so
// callers must not.
HDC CPrintDialog::CreatePrinterDC() {
    if (m_pd.hDevNames == nullptr) return nullptr;
    auto* pNames = static_cast<DEVNAMES*>(::GlobalLock(m_pd.hDevNames));
    if (pNames == nullptr) return nullptr;
    auto* pMode = m_pd.hDevMode != nullptr ? static_cast<DEVMODEA*>(::GlobalLock(m_pd.hDevMode)) : nullptr;
    // DEVNAMES offsets count characters from the structure's start, here single bytes.
    const auto* base = reinterpret_cast<LPCSTR>(pNames);
    if (m_pd.hDC != nullptr) ::DeleteDC(m_pd.hDC);
    m_pd.hDC = ::CreateDCA(base + pNames->wDriverOffset, base + pNames->wDeviceOffset, nullptr, pMode);
    if (pMode != nullptr) ::GlobalUnlock(m_pd.hDevMode);
    ::GlobalUnlock(m_pd.hDevNames);
    return m_pd.hDC;
}
