// DllRegisterServer and DllUnregisterServer: the class, its ProgIDs and
// type library, the two safety categories, and the MIME type and
// extensions through which the browser hands the viewer's files to the
// control.
#include <windows.h>
#include <comcat.h>
#include <ole2.h>
#include <olectl.h>

#include <string>

#include "plugin_control.h"
#include "plugin_search.h"
#include "text_util.h"

namespace grelt {
namespace {

const CATID kSafeForScripting = {0x7DD95801, 0x9882, 0x11CF, {0x9F, 0xA9, 0x00, 0xAA, 0x00, 0x6C, 0x42, 0xC4}};
const CATID kSafeForInitializing = {0x7DD95802, 0x9882, 0x11CF, {0x9F, 0xA9, 0x00, 0xAA, 0x00, 0x6C, 0x42, 0xC4}};
const char kClassKey[] = "CLSID\\" GRELT_CLSID_TEXT;
const char kClassName[] = "GreltShim Plugin Control";
// Recompose on resize, no links inside, inside-out, active when visible,
// client site first.
const char kMiscStatusText[] = "131473";

bool SetKey(const std::string& key, const char* name, const std::string& value) {
  HKEY handle;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr) !=
      ERROR_SUCCESS)
    return false;
  LONG status = ERROR_SUCCESS;
  if (name || !value.empty())
    status = RegSetValueExA(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                            static_cast<DWORD>(value.size() + 1));
  RegCloseKey(handle);
  return status == ERROR_SUCCESS;
}

std::string ModulePath() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(ThisModule(), path, sizeof path);
  return path;
}

// COM may not be started in the registering process (regsvr32 does not).
struct ComScope {
  HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  ~ComScope() {
    if (SUCCEEDED(hr)) CoUninitialize();
  }
};

HRESULT RegisterCategories(bool add) {
  ICatRegister* categories = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER, IID_ICatRegister,
                                reinterpret_cast<void**>(&categories));
  if (FAILED(hr)) return hr;
  CATID ids[2] = {kSafeForScripting, kSafeForInitializing};
  if (add) {
    CATEGORYINFO info[2] = {};
    info[0].catid = kSafeForScripting;
    info[1].catid = kSafeForInitializing;
    info[0].lcid = info[1].lcid = 1033;
    lstrcpynW(info[0].szDescription, L"Controls that are safely scriptable", 127);
    lstrcpynW(info[1].szDescription, L"Controls safely initializable from persistent data", 127);
    hr = categories->RegisterCategories(2, info);
    if (SUCCEEDED(hr)) hr = categories->RegisterClassImplCategories(CLSID_PluginControl, 2, ids);
  } else {
    hr = categories->UnRegisterClassImplCategories(CLSID_PluginControl, 2, ids);
  }
  categories->Release();
  return hr;
}

bool RegisterControlClass() {
  std::string path = ModulePath();
  bool ok = SetKey(kClassKey, nullptr, kClassName) &&
            SetKey(std::string(kClassKey) + "\\InprocServer32", nullptr, path) &&
            SetKey(std::string(kClassKey) + "\\InprocServer32", "ThreadingModel", "Apartment") &&
            SetKey(std::string(kClassKey) + "\\ProgID", nullptr, GRELT_PROGID) &&
            SetKey(std::string(kClassKey) + "\\VersionIndependentProgID", nullptr, GRELT_PROGID_INDEPENDENT) &&
            SetKey(std::string(kClassKey) + "\\Control", nullptr, "") &&
            SetKey(std::string(kClassKey) + "\\MiscStatus", nullptr, "0") &&
            SetKey(std::string(kClassKey) + "\\MiscStatus\\1", nullptr, kMiscStatusText) &&
            SetKey(std::string(kClassKey) + "\\TypeLib", nullptr, GRELT_LIBID_TEXT) &&
            SetKey(std::string(kClassKey) + "\\Version", nullptr, "1.0") &&
            SetKey(GRELT_PROGID, nullptr, kClassName) &&
            SetKey(GRELT_PROGID "\\CLSID", nullptr, GRELT_CLSID_TEXT) &&
            SetKey(GRELT_PROGID_INDEPENDENT, nullptr, kClassName) &&
            SetKey(GRELT_PROGID_INDEPENDENT "\\CLSID", nullptr, GRELT_CLSID_TEXT) &&
            SetKey(GRELT_PROGID_INDEPENDENT "\\CurVer", nullptr, GRELT_PROGID);
  if (!ok) return false;
  std::wstring widePath = Wide(path.c_str());
  ITypeLib* library = nullptr;
  if (FAILED(LoadTypeLibEx(widePath.c_str(), REGKIND_REGISTER, &library))) return false;
  library->Release();
  return true;
}

// The browser finds the control for the viewer's files through these.
bool RegisterMimeType() {
  std::string current;
  HKEY key;
  // ".xyz" (the crystal page's file) is taken only while no other program
  // has given it a type.
  bool xyzFree = true;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, ".xyz", 0, KEY_READ, &key) == ERROR_SUCCESS) {
    char type[260] = {};
    DWORD size = sizeof type - 1;
    if (RegQueryValueExA(key, "Content Type", nullptr, nullptr, reinterpret_cast<BYTE*>(type), &size) ==
        ERROR_SUCCESS)
      xyzFree = lstrcmpiA(type, GRELT_MIME_TYPE) == 0 || !type[0];
    RegCloseKey(key);
  }
  return SetKey("MIME\\DataBase\\Content Type\\" GRELT_MIME_TYPE, "Extension", ".qrb") &&
         SetKey("MIME\\DataBase\\Content Type\\" GRELT_MIME_TYPE, "CLSID", GRELT_CLSID_TEXT) &&
         SetKey(".qrb", "Content Type", GRELT_MIME_TYPE) &&
         (!xyzFree || SetKey(".xyz", "Content Type", GRELT_MIME_TYPE)) &&
         SetKey(std::string(kClassKey) + "\\EnableFullPage\\.qrb", nullptr, "") &&
         SetKey(std::string(kClassKey) + "\\EnableFullPage\\.xyz", nullptr, "");
}

}  // namespace
}  // namespace grelt

using namespace grelt;

// Failures are reported to the caller (regsvr32 says so itself); a
// registering process may have no one to click a message box away.
STDAPI DllRegisterServer() {
  Trace("DllRegisterServer");
  ComScope com;
  if (!RegisterControlClass()) return SELFREG_E_CLASS;
  if (FAILED(RegisterCategories(true))) return SELFREG_E_CLASS;
  if (!SetKey(GRELT_PROGID_INDEPENDENT "\\NotInsertable", nullptr, "") ||
      !SetKey(GRELT_PROGID "\\NotInsertable", nullptr, ""))
    return SELFREG_E_CLASS;
  if (!RegisterMimeType()) return SELFREG_E_CLASS;
  return S_OK;
}

// The MIME type and extension keys stay: other programs may rely on them.
STDAPI DllUnregisterServer() {
  Trace("DllUnregisterServer");
  ComScope com;
  RegisterCategories(false);
  UnRegisterTypeLib(LIBID_PluginGreltShim, 1, 0, LOCALE_NEUTRAL, SYS_WIN32);
#ifdef _WIN64
  UnRegisterTypeLib(LIBID_PluginGreltShim, 1, 0, LOCALE_NEUTRAL, SYS_WIN64);
#endif
  RegDeleteTreeA(HKEY_CLASSES_ROOT, kClassKey);
  RegDeleteTreeA(HKEY_CLASSES_ROOT, GRELT_PROGID);
  RegDeleteTreeA(HKEY_CLASSES_ROOT, GRELT_PROGID_INDEPENDENT);
  return S_OK;
}
