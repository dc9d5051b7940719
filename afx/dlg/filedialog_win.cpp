// CFileDialog: the system's Open and Save As dialogs.
#include "afxdlgs.h"

#include "dlg/dialog_util.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)

namespace {

// Large enough for a multiple selection of many files in one folder.
constexpr DWORD kMultiSelectBuffer = 64 * 1024;

// Puts the dialog over the middle of its owner once it is laid out: the
// system leaves it at the owner's corner (the screen's, when the owner is
// maximised).
UINT_PTR CALLBACK CenterOnOwnerHook(HWND hdlg, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_INITDONE) {
        HWND hDialog = ::GetParent(hdlg);
        HWND hOwner = ::GetWindow(hDialog, GW_OWNER);
        RECT rcDialog, rcOwner;
        if (hOwner != nullptr && ::IsWindowVisible(hOwner) && !::IsIconic(hOwner) &&
            ::GetWindowRect(hDialog, &rcDialog) && ::GetWindowRect(hOwner, &rcOwner)) {
            MONITORINFO mi{};
            mi.cbSize = sizeof mi;
            ::GetMonitorInfoA(::MonitorFromWindow(hOwner, MONITOR_DEFAULTTONEAREST), &mi);
            const LONG cx = rcDialog.right - rcDialog.left, cy = rcDialog.bottom - rcDialog.top;
            LONG x = (rcOwner.left + rcOwner.right) / 2 - cx / 2, y = (rcOwner.top + rcOwner.bottom) / 2 - cy / 2;
            if (x + cx > mi.rcWork.right) x = mi.rcWork.right - cx;
            if (x < mi.rcWork.left) x = mi.rcWork.left;
            if (y + cy > mi.rcWork.bottom) y = mi.rcWork.bottom - cy;
            if (y < mi.rcWork.top) y = mi.rcWork.top;
            ::SetWindowPos(hDialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    return 0;
}

}  // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD)
    : CCommonDialog(pParentWnd), m_bOpenFileDialog(bOpenFileDialog) {
    std::memset(&m_ofn, 0, sizeof m_ofn);
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLESIZING;
    m_nFileBuf = (dwFlags & OFN_ALLOWMULTISELECT) ? kMultiSelectBuffer : MAX_PATH;
    m_pszFile = new char[m_nFileBuf];
    std::memset(m_pszFile, 0, m_nFileBuf);
    if (lpszFileName != nullptr) lstrcpynA(m_pszFile, lpszFileName, static_cast<int>(m_nFileBuf));
    m_ofn.lpstrFile = m_pszFile;
    m_ofn.nMaxFile = m_nFileBuf;
    if (lpszDefExt != nullptr) {
        m_strDefExt = lpszDefExt;
        m_ofn.lpstrDefExt = m_strDefExt;
    }
    if (lpszFilter != nullptr) {
        // "Text files (*.txt)|*.txt|All files (*.*)|*.*||": the bars become
        // the NULs the system's list of pairs is made of, ended by two.
        m_strFilter = lpszFilter;
        if (m_strFilter.Right(1) != "|") m_strFilter += "|";
        m_strFilter += "|";
        m_strFilter.Replace('|', '\0');
        m_ofn.lpstrFilter = m_strFilter;
    }
}

CFileDialog::~CFileDialog() { delete[] m_pszFile; }

INT_PTR CFileDialog::DoModal() {
    HWND hWndOwner = m_ofn.hwndOwner;
    if (hWndOwner == nullptr) {
        hWndOwner = AfxModalOwner(m_pParentWnd);
        m_ofn.hwndOwner = hWndOwner;
    }
    m_ofn.lpstrFile = m_pszFile;
    m_ofn.nMaxFile = m_nFileBuf;
    if (!(m_ofn.Flags & OFN_ENABLEHOOK) && m_ofn.lpfnHook == nullptr && (m_ofn.Flags & OFN_EXPLORER)) {
        m_ofn.Flags |= OFN_ENABLEHOOK;
        m_ofn.lpfnHook = CenterOnOwnerHook;
    }
    BOOL ok = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
    if (m_ofn.hwndOwner == hWndOwner && hWndOwner != nullptr) ::SetActiveWindow(hWndOwner);
    return ok ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const {
    if (!(m_ofn.Flags & OFN_ALLOWMULTISELECT)) return CString(m_pszFile);
    POSITION pos = GetStartPosition();
    return pos ? GetNextPathName(pos) : CString();
}

CString CFileDialog::GetFileName() const {
    CString path = GetPathName();
    int slash = path.ReverseFind('\\');
    int fslash = path.ReverseFind('/');
    if (fslash > slash) slash = fslash;
    return path.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const {
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot >= 0 ? name.Mid(dot + 1) : CString();
}

CString CFileDialog::GetFileTitle() const {
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot >= 0 ? name.Left(dot) : name;
}

CString CFileDialog::GetFolderPath() const {
    CString path = GetPathName();
    int slash = path.ReverseFind('\\');
    return slash >= 0 ? path.Left(slash) : CString();
}

// A multiple selection comes back as the folder, a NUL, then each file name
// followed by a NUL, and a second NUL at the end; a single file as its whole
// path. A POSITION here is one past the offset of the next name.
POSITION CFileDialog::GetStartPosition() const {
    return m_pszFile[0] ? reinterpret_cast<POSITION>(static_cast<UINT_PTR>(1)) : nullptr;
}

CString CFileDialog::GetNextPathName(POSITION& pos) const {
    size_t at = reinterpret_cast<UINT_PTR>(pos) - 1;
    const char* buf = m_pszFile;
    const size_t folderLen = std::strlen(buf);
    const bool multi = (m_ofn.Flags & OFN_ALLOWMULTISELECT) && buf[folderLen + 1] != '\0';
    if (!multi) {
        pos = nullptr;
        return CString(buf);
    }
    if (at == 0) at = folderLen + 1;  // the first file name follows the folder
    const char* name = buf + at;
    size_t next = at + std::strlen(name) + 1;
    pos = (next < m_nFileBuf && buf[next] != '\0') ? reinterpret_cast<POSITION>(static_cast<UINT_PTR>(next + 1))
                                                    : nullptr;
    CString path(buf);
    if (path.Right(1) != "\\") path += "\\";
    return path + name;
}
