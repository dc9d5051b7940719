/*
 * Launches an external program through the shell and keeps its small icon in step with its
 * command. SetCommand, also used on loading, discards the old icon and obtains a new one from the
 * file or the shared default. A shell icon belongs to the tool, while the default lives in the
 * global data and is used by many tools, so DeleteIcon compares handles before destroying
 * anything.
 */
#include "KivPUserTool.h"

#include "KivPSystemData.h"

#include "afxarch.h"

#include <shellapi.h>

IMPLEMENT_SERIAL(CKivPUserTool, CObject, VERSIONABLE_SCHEMA | 1)

CKivPUserTool::CKivPUserTool() = default;

CKivPUserTool::~CKivPUserTool() { DeleteIcon(); }

void CKivPUserTool::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_strLabel << m_strCommand << m_strArguments << m_strInitialDirectory << m_uiCmdId;
    } else {
        CString strCmd;
        // The command is read into a local because SetCommand returns early on an equal string;
        // read straight into the member, it would never get its icon.
        ar >> m_strLabel >> strCmd >> m_strArguments >> m_strInitialDirectory >> m_uiCmdId;
        SetCommand(strCmd);
    }
}

BOOL CKivPUserTool::Invoke() {
    if (m_strCommand.IsEmpty()) return FALSE;
    CWnd* pMain = AfxGetMainWnd();
    HINSTANCE h = ::ShellExecuteA(pMain != nullptr ? pMain->GetSafeHwnd() : nullptr, nullptr, m_strCommand,
                                  m_strArguments, m_strInitialDirectory, SW_SHOWNORMAL);
    // ShellExecute reports success as a value above 32; a missing file, for example, gives 2 and
    // so FALSE.
    return reinterpret_cast<INT_PTR>(h) > 32;
}

void CKivPUserTool::SetCommand(LPCTSTR lpszCmd) {
    if (m_strCommand == lpszCmd) return;
    m_strCommand = lpszCmd;
    DeleteIcon();
    m_hIcon = LoadToolIcon();
}

HICON CKivPUserTool::LoadToolIcon() {
    CString path = m_strCommand;
    // A bare name such as "notepad.exe" is looked up along the system's search path first; a
    // command with a separator or drive colon goes to the shell as it stands.
    if (path.FindOneOf("\\/:") < 0) {
        char found[MAX_PATH] = {};
        if (::SearchPathA(nullptr, m_strCommand, nullptr, MAX_PATH, found, nullptr) == 0) return GetDefaultIcon();
        path = found;
    }
    SHFILEINFOA info{};
    if (::SHGetFileInfoA(path, 0, &info, sizeof info, SHGFI_ICON | SHGFI_SMALLICON | SHGFI_SHELLICONSIZE) == 0 ||
        info.hIcon == nullptr)
        return GetDefaultIcon();
    return info.hIcon;
}

HICON CKivPUserTool::GetDefaultIcon() {
    CKivPSystemData& g = KivGlobalData();
    // Loaded on first use and then cached. LR_SHARED leaves the handle to the system, so no tool
    // may destroy it.
    if (g.toolIconHandle == nullptr)
        g.toolIconHandle = static_cast<HICON>(::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(16931), IMAGE_ICON,
                                                           g.smallIconWidth, g.smallIconHeight, LR_SHARED));
    return g.toolIconHandle;
}

void CKivPUserTool::DeleteIcon() {
    if (m_hIcon != nullptr && m_hIcon != KivGlobalData().toolIconHandle) ::DestroyIcon(m_hIcon);
    m_hIcon = nullptr;
}

void CKivPUserTool::DrawToolIcon(CDC* pDC, const CRect& rectImage) {
    const CKivPSystemData& g = KivGlobalData();
    int x = rectImage.left + (rectImage.Width() - g.smallIconWidth) / 2;
    int y = rectImage.top + (rectImage.Height() - g.smallIconHeight) / 2;
    // An area smaller than the icon gives a negative offset: width 10 and icon 16 make -3.
    // Clamping keeps the left edge visible and lets the excess run out to the right.
    if (x < rectImage.left) x = rectImage.left;
    if (y < rectImage.top) y = rectImage.top;
    ::DrawIconEx(pDC->GetSafeHdc(), x, y, m_hIcon, g.smallIconWidth, g.smallIconHeight, 0, nullptr, DI_NORMAL);
}

BOOL CKivPUserTool::CopyIconToClipboard() {
    CKivPSystemData& g = KivGlobalData();
    HDC hScreen = ::GetDC(nullptr);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    // Made from the screen context, since a new memory context holds a monochrome bitmap and would
    // yield one without colours.
    HBITMAP hBmp = ::CreateCompatibleBitmap(hScreen, g.smallIconWidth, g.smallIconHeight);
    HGDIOBJ hOld = ::SelectObject(hMem, hBmp);
    RECT rect = {0, 0, g.smallIconWidth, g.smallIconHeight};
    ::FillRect(hMem, &rect, g.buttonFaceBrush);
    ::DrawIconEx(hMem, 0, 0, m_hIcon, g.smallIconWidth, g.smallIconHeight, 0, nullptr, DI_NORMAL);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    ::ReleaseDC(nullptr, hScreen);
    CWnd* pMain = AfxGetMainWnd();
    BOOL bOk = ::OpenClipboard(pMain != nullptr ? pMain->GetSafeHwnd() : nullptr);
    if (bOk) {
        // Once SetClipboardData succeeds the system owns the bitmap, so it is deleted only on
        // failure.
        bOk = ::EmptyClipboard() && ::SetClipboardData(CF_BITMAP, hBmp) != nullptr;
        ::CloseClipboard();
    }
    if (!bOk) {
        ::DeleteObject(hBmp);
        AfxMessageBox("Can't copy bitmap image into the clipboard!");
    }
    return bOk;
}
