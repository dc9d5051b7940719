// String loading in the interface language, and the program's own folder.
#include "LangStrings.h"

#include "GuiApp.h"
#include "afxwin.h"

namespace {

const WORD kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);        // 1033
const WORD kSpanish = MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH_MODERN);    // 3082

// The entry of one language in a module's string table (empty when the
// module has no such block or entry). String blocks hold 16 entries each,
// every one a length-prefixed UTF-16 text.
CString StringIn(HINSTANCE hModule, UINT nID, WORD wLang) {
    if (hModule == nullptr) return CString();
    HRSRC hRes = ::FindResourceExA(hModule, MAKEINTRESOURCEA(6), MAKEINTRESOURCEA(nID / 16 + 1), wLang);
    if (hRes == nullptr) return CString();
    HGLOBAL hData = ::LoadResource(hModule, hRes);
    const WCHAR* p = hData != nullptr ? static_cast<const WCHAR*>(::LockResource(hData)) : nullptr;
    if (p == nullptr) return CString();
    for (UINT i = 0; i < nID % 16; i++) p += *p + 1;
    const int nChars = *p;
    if (nChars == 0) return CString();
    const int nBytes = ::WideCharToMultiByte(CP_ACP, 0, p + 1, nChars, nullptr, 0, nullptr, nullptr);
    CString text;
    LPSTR buf = text.GetBuffer(nBytes);
    ::WideCharToMultiByte(CP_ACP, 0, p + 1, nChars, buf, nBytes, nullptr, nullptr);
    text.ReleaseBuffer(nBytes);
    return text;
}

}  // namespace

CString LoadStringLang(UINT nID) {
    // Before the preferences are loaded the language in force is Spanish.
    CWinApp* pApp = AfxGetApp();
    const int nLang = pApp != nullptr ? GuiApp().m_Prefs.LangInForce : 1;
    CString text = StringIn(AfxGetResourceHandle(), nID, nLang > 0 ? kSpanish : kEnglish);
    if (text.IsEmpty()) text = StringIn(AfxGetInstanceHandle(), nID, kSpanish);
    return text;
}

CString ZorProgramFile(LPCTSTR lpszFileName) {
    char path[MAX_PATH] = "";
    const DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    CString folder(path, static_cast<int>(n < MAX_PATH ? n : 0));
    const int slash = folder.ReverseFind('\\');
    folder = slash >= 0 ? folder.Left(slash + 1) : CString();
    return folder + lpszFileName;
}

CString ZorSystemErrorText(DWORD dwError) {
    LPSTR pBuffer = nullptr;
    ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, dwError, MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT),
                     reinterpret_cast<LPSTR>(&pBuffer), 0, nullptr);
    CString text(pBuffer != nullptr ? pBuffer : "");
    if (pBuffer != nullptr) ::LocalFree(pBuffer);
    text.TrimRight("\r\n ");
    return text;
}
