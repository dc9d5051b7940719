// The stand-in browser as an in-process server, for test runs of the whole
// program in a test prefix: "regsvr32 zorbrowser_standin.dll" registers it
// as the server of the system's browser class, keeping the server it
// replaces beside it, which "regsvr32 /u" puts back. ZOR_BROWSER_LOG names
// the file that records every navigation. Never register it anywhere but in
// a prefix of its own: the system's browser is gone there until then.
#include <windows.h>
#include <olectl.h>

#include <string>

#include "BrowserStandIn.h"

namespace {

HINSTANCE g_hModule = nullptr;

const char kSaved[] = "ZorReplacedServer";

std::string ServerKey() {
    wchar_t w[64] = {};
    ::StringFromGUID2(browser_standin::Clsid(), w, 64);
    char a[64] = {};
    ::WideCharToMultiByte(CP_ACP, 0, w, -1, a, sizeof a, nullptr, nullptr);
    return std::string("CLSID\\") + a + "\\InprocServer32";
}

bool GetValue(HKEY h, const char* name, std::string& value) {
    char buffer[MAX_PATH * 2] = {};
    DWORD size = sizeof buffer - 1, type = 0;
    if (::RegQueryValueExA(h, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    value = buffer;
    return true;
}

bool SetValue(HKEY h, const char* name, const std::string& value) {
    return ::RegSetValueExA(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                            static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
    if (dwReason == DLL_PROCESS_ATTACH) {
        g_hModule = hInstance;
        browser_standin::SetModule(hInstance);
        ::DisableThreadLibraryCalls(hInstance);
    }
    return TRUE;
}

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (rclsid != browser_standin::Clsid()) return CLASS_E_CLASSNOTAVAILABLE;
    return browser_standin::ClassFactory()->QueryInterface(riid, ppv);
}

// The server stays loaded: its class object is a static one.
STDAPI DllCanUnloadNow() { return S_FALSE; }

STDAPI DllRegisterServer() {
    char path[MAX_PATH];
    DWORD n = ::GetModuleFileNameA(g_hModule, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return SELFREG_E_CLASS;
    HKEY h;
    if (::RegCreateKeyExA(HKEY_CLASSES_ROOT, ServerKey().c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &h,
                          nullptr) != ERROR_SUCCESS)
        return SELFREG_E_CLASS;
    std::string old, saved;
    bool ok = true;
    // Registered twice, the first server replaced stays the one kept.
    if (GetValue(h, nullptr, old) && old != path && !GetValue(h, kSaved, saved)) ok = SetValue(h, kSaved, old);
    ok = ok && SetValue(h, nullptr, path) && SetValue(h, "ThreadingModel", "Apartment");
    ::RegCloseKey(h);
    return ok ? S_OK : SELFREG_E_CLASS;
}

STDAPI DllUnregisterServer() {
    HKEY h;
    if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, ServerKey().c_str(), 0, KEY_READ | KEY_WRITE, &h) != ERROR_SUCCESS)
        return S_OK;
    std::string saved;
    bool ok = true;
    if (GetValue(h, kSaved, saved)) {
        ok = SetValue(h, nullptr, saved) && ::RegDeleteValueA(h, kSaved) == ERROR_SUCCESS;
    } else {
        ok = ::RegDeleteValueA(h, nullptr) == ERROR_SUCCESS;
    }
    ::RegCloseKey(h);
    return ok ? S_OK : SELFREG_E_CLASS;
}
