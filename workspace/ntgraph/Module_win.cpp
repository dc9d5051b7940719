// The in-process server around the graph control: its class object, the
// unload test and the registration entries that let containers create it by
// its class identifier.
#include <ole2.h>
#include <olectl.h>

#include <new>
#include <string>

#include "GraphControl.h"

using namespace ntgraph;

namespace {

const char kClsid[] = "{C9FE01C2-2746-479B-96AB-E0BE9931B018}";
const char kProgId[] = "NTGraph.GraphCtrl.1";
const char kName[] = "NTGraph Control";
// OLEMISC_RECOMPOSEONRESIZE | CANTLINKINSIDE | INSIDEOUT | ACTIVATEWHENVISIBLE
// | SETCLIENTSITEFIRST, as GetMiscStatus answers.
const char kMiscStatus[] = "131473";

// Has no reference count of its own: references and LockServer calls all go into g_cLocks, the
// count that DllCanUnloadNow tests.
class ClassFactory : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (ppv == nullptr) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *ppv = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // One static object: its references only keep the server loaded.
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&g_cLocks)); }
    // The number returned is that shared count, so it may include locks held elsewhere; nothing is
    // deleted at zero.
    STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(::InterlockedDecrement(&g_cLocks)); }
    STDMETHODIMP CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv) override {
        if (ppv == nullptr) return E_POINTER;
        *ppv = nullptr;
        if (pOuter != nullptr) return CLASS_E_NOAGGREGATION;
        GraphControl* control = new (std::nothrow) GraphControl;
        if (control == nullptr) return E_OUTOFMEMORY;
        HRESULT hr = control->QueryInterface(riid, ppv);
        // Gives up the reference a new control is expected to start with. After a successful
        // QueryInterface the caller's reference remains; after a failed one this was the last, so
        // the control goes away and hr tells why.
        control->Release();
        return hr;
    }
    // Calls must be paired: a TRUE without its FALSE keeps DllCanUnloadNow at S_FALSE.
    STDMETHODIMP LockServer(BOOL fLock) override {
        if (fLock)
            ::InterlockedIncrement(&g_cLocks);
        else
            ::InterlockedDecrement(&g_cLocks);
        return S_OK;
    }
};

ClassFactory g_factory;

// An existing key is opened and missing parent keys are created, so registering again just
// overwrites the values. A null valueName writes the key's default value.
bool SetKey(const std::string& path, const char* valueName, const std::string& value) {
    HKEY key;
    if (::RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    // REG_SZ data includes its terminator, hence the + 1: "Apartment" is stored as 10 bytes.
    LONG rc = ::RegSetValueExA(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                               static_cast<DWORD>(value.size() + 1));
    ::RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

bool DeleteTree(const std::string& path) {
    LONG rc = ::RegDeleteTreeA(HKEY_CLASSES_ROOT, path.c_str());
    // A key that is already gone counts as deleted, so unregistering twice succeeds.
    if (rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND) {
        ::RegDeleteKeyA(HKEY_CLASSES_ROOT, path.c_str());
        return true;
    }
    return false;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
    if (dwReason == DLL_PROCESS_ATTACH) {
        // DllRegisterServer needs this handle: with a null one, GetModuleFileNameA would give the
        // path of the hosting program.
        g_hInstance = hInstance;
        ::DisableThreadLibraryCalls(hInstance);
    }
    return TRUE;
}

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (rclsid != CLSID_GraphControl) return CLASS_E_CLASSNOTAVAILABLE;
    // Takes a reference for the caller, which keeps g_cLocks above zero until the factory is
    // released.
    return g_factory.QueryInterface(riid, ppv);
}

STDAPI DllCanUnloadNow() { return g_cLocks == 0 ? S_OK : S_FALSE; }

STDAPI DllRegisterServer() {
    char path[MAX_PATH];
    DWORD n = ::GetModuleFileNameA(g_hInstance, path, MAX_PATH);
    // A result of MAX_PATH means that the path was cut off; registered, it would name the wrong
    // file.
    if (n == 0 || n >= MAX_PATH) return SELFREG_E_CLASS;
    const std::string clsidKey = std::string("CLSID\\") + kClsid;
    // The chain stops at the first key that fails, and those written before it stay. MiscStatus
    // itself says 0; its subkey 1 holds the flags for DVASPECT_CONTENT.
    bool ok = SetKey(clsidKey, nullptr, kName) && SetKey(clsidKey + "\\InprocServer32", nullptr, path) &&
              SetKey(clsidKey + "\\InprocServer32", "ThreadingModel", "Apartment") &&
              SetKey(clsidKey + "\\ProgID", nullptr, kProgId) && SetKey(clsidKey + "\\Control", nullptr, "") &&
              SetKey(clsidKey + "\\MiscStatus", nullptr, "0") &&
              SetKey(clsidKey + "\\MiscStatus\\1", nullptr, kMiscStatus) && SetKey(kProgId, nullptr, kName) &&
              SetKey(std::string(kProgId) + "\\CLSID", nullptr, kClsid);
    return ok ? S_OK : SELFREG_E_CLASS;
}

STDAPI DllUnregisterServer() {
    bool ok = DeleteTree(std::string("CLSID\\") + kClsid);
    // DeleteTree stands left of && so that the second tree is removed even when the first one
    // failed.
    ok = DeleteTree(kProgId) && ok;
    return ok ? S_OK : SELFREG_E_CLASS;
}
