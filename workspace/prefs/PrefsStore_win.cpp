// The application object's profile functions: the registry under the key
// that start-up sets, or the profile's .INI file before that.
#include "PrefsStore.h"

#include <memory>

#include "afxwin.h"

namespace {

// Forwards each call to the application object, looked up every time. While there is none, reads
// report the default or absence and writes do nothing.
class CAppProfileStore : public CPrefsStore {
public:
    int GetInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) override {
        CWinApp* pApp = AfxGetApp();
        return pApp != nullptr ? static_cast<int>(pApp->GetProfileInt(lpszSection, lpszEntry, nDefault)) : nDefault;
    }
    void WriteInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) override {
        if (CWinApp* pApp = AfxGetApp()) pApp->WriteProfileInt(lpszSection, lpszEntry, nValue);
    }
    bool GetBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, std::vector<BYTE>& data) override {
        data.clear();
        CWinApp* pApp = AfxGetApp();
        if (pApp == nullptr) return false;
        LPBYTE pData = nullptr;
        UINT nBytes = 0;
        if (!pApp->GetProfileBinary(lpszSection, lpszEntry, &pData, &nBytes)) return false;
        // GetProfileBinary allocates the buffer with new[] and leaves it to the caller; the owner
        // frees it even if the assign below throws.
        std::unique_ptr<BYTE[]> owned(pData);
        data.assign(pData, pData + nBytes);
        return true;
    }
    // The const_cast only satisfies the MFC signature, which takes a non-const pointer though the
    // bytes are just read.
    void WriteBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, const BYTE* pData, UINT nBytes) override {
        if (CWinApp* pApp = AfxGetApp())
            pApp->WriteProfileBinary(lpszSection, lpszEntry, const_cast<LPBYTE>(pData), nBytes);
    }
};

}  // namespace

CPrefsStore& ZorAppPrefsStore() {
    // Holds no data of its own, so one shared instance serves all callers.
    static CAppProfileStore store;
    return store;
}
