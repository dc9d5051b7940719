/*
 * Wraps the shell's folder dialog. BrowseForFolder parks the initial folder in a member, the
 * dialog calls BrowseCallbackProc, which selects that folder, and the chosen item is turned into a
 * path.
 */
#include "KivPShellHelper.h"

CKivPShellHelper* CKivPShellHelper::m_pInstance = nullptr;

CKivPShellHelper::CKivPShellHelper() {
    ::SHGetMalloc(&m_pMalloc);
    // The newest helper becomes the instance; the destructor clears the pointer only if it still
    // refers to itself.
    m_pInstance = this;
}

CKivPShellHelper::~CKivPShellHelper() {
    if (m_pMalloc != nullptr) m_pMalloc->Release();
    if (m_pInstance == this) m_pInstance = nullptr;
}

int CALLBACK CKivPShellHelper::BrowseCallbackProc(HWND hwnd, UINT uMsg, LPARAM, LPARAM lpData) {
    CKivPShellHelper* pThis = reinterpret_cast<CKivPShellHelper*>(lpData);
    // The selection can be set only once the dialog's window exists, which this message reports.
    if (uMsg == BFFM_INITIALIZED && !pThis->m_strInitialFolder.IsEmpty())
        ::SendMessageA(hwnd, BFFM_SETSELECTIONA, TRUE,
                       reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(pThis->m_strInitialFolder)));
    return 0;
}

BOOL CKivPShellHelper::BrowseForFolder(CString& strOutFolder, CWnd* pWndParent, LPCTSTR lplszInitialFolder,
                                       LPCTSTR lpszTitle, UINT ulFlags, LPINT piFolderImage) {
    char szDisplayName[MAX_PATH] = {};
    BROWSEINFOA bi{};
    bi.hwndOwner = pWndParent != nullptr ? pWndParent->GetSafeHwnd() : nullptr;
    bi.pszDisplayName = szDisplayName;
    bi.lpszTitle = lpszTitle != nullptr ? lpszTitle : "";
    bi.ulFlags = ulFlags;
    bi.lpfn = BrowseCallbackProc;
    bi.lParam = reinterpret_cast<LPARAM>(this);
    m_strInitialFolder = lplszInitialFolder != nullptr ? lplszInitialFolder : "";
    LPITEMIDLIST pidl = ::SHBrowseForFolderA(&bi);
    m_strInitialFolder.Empty();
    // NULL means the user cancelled; strOutFolder keeps its old value.
    if (pidl == nullptr) return FALSE;
    char szPath[MAX_PATH] = {};
    // Fails for items without a file system path, and then neither output is written.
    BOOL bRes = ::SHGetPathFromIDListA(pidl, szPath);
    if (bRes) {
        strOutFolder = szPath;
        if (piFolderImage != nullptr) *piFolderImage = bi.iImage;
    }
    // The item list belongs to the caller and must go back to the shell's allocator, whether or
    // not the conversion worked.
    if (m_pMalloc != nullptr) m_pMalloc->Free(pidl);
    return bRes;
}
