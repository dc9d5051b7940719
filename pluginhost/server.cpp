// The in-process server: DllMain, the class factory and the lock counts
// that tell COM when the library may be unloaded.
#include <windows.h>
#include <ole2.h>

#include <new>

#include "call_guard.h"
#include "mouse_hook.h"
#include "plugin_control.h"
#include "plugin_modules.h"

namespace grelt {
namespace {

// DllMain stores this at process attach, so ThisModule() returns null until then.
HMODULE g_module;
LONG g_objects;  // live controls
LONG g_locks;    // IClassFactory::LockServer

class ClassFactory : public IClassFactory {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *object = this;
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The factory is static: its references keep the server loaded instead.
  STDMETHODIMP_(ULONG) AddRef() override {
    InterlockedIncrement(&g_locks);
    // The object is static and is never deleted, so the result is a constant. The real effect is
    // on g_locks, which DllCanUnloadNow reads.
    return 2;
  }
  STDMETHODIMP_(ULONG) Release() override {
    InterlockedDecrement(&g_locks);
    return 1;
  }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    Trace("CreateInstance");
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* control = new (std::nothrow) CPluginControl;
    if (!control) return E_OUTOFMEMORY;
    // Works on a new control starting with one reference. QueryInterface adds the caller's
    // reference; Release then drops the first one in both outcomes, so a refused interface leaves
    // no control behind.
    HRESULT hr = control->QueryInterface(riid, object);
    control->Release();
    return hr;
  }
  // Shares g_locks with AddRef and Release, so a lock and a held factory pointer count alike. Each
  // TRUE needs its own FALSE before the count can return to zero.
  STDMETHODIMP LockServer(BOOL lock) override {
    if (lock) InterlockedIncrement(&g_locks);
    else InterlockedDecrement(&g_locks);
    return S_OK;
  }
};

ClassFactory g_factory;

}  // namespace

HMODULE ThisModule() { return g_module; }
void ObjectCreated() { InterlockedIncrement(&g_objects); }
void ObjectDestroyed() { InterlockedDecrement(&g_objects); }

void Trace(const char* name) {
  char line[128];
  wsprintfA(line, "%s()\n", name);
  OutputDebugStringA(line);
}

}  // namespace grelt

using namespace grelt;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      g_module = instance;
      InitModuleTable();
      InstallCallGuard();
      MouseWatchProcessAttach();
      break;
    case DLL_THREAD_DETACH:
      MouseWatchThreadDetach();
      break;
    case DLL_PROCESS_DETACH:
      // Detach undoes the attach steps in reverse: the mouse watch goes first, then the call
      // guard, then the module table.
      UnregisterClassA(kWindowClass, instance);
      MouseWatchProcessDetach();
      RemoveCallGuard();
      FreeModuleTable();
      break;
  }
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  Trace("DllGetClassObject");
  if (!object) return E_POINTER;
  *object = nullptr;
  if (clsid != CLSID_PluginControl) return CLASS_E_CLASSNOTAVAILABLE;
  // A successful query goes through AddRef, so a client that holds the factory makes
  // DllCanUnloadNow answer S_FALSE even with no control alive.
  return g_factory.QueryInterface(riid, object);
}

STDAPI DllCanUnloadNow() { return g_objects == 0 && g_locks == 0 ? S_OK : S_FALSE; }
