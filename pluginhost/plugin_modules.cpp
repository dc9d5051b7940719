/*
 * Starts and stops plug-in libraries that several controls of the process may share, and forwards
 * calls to the functions a plug-in supplies. NPP_Initialize expects a loaded library in module_,
 * fetches or copies its function table and counts the control as a user in g_modules; the first
 * user also runs NP_Initialize. NPP_Shutdown drops that use, and the last user shuts the library
 * down and frees it. In between, the other NPP_ wrappers go through CallEntry and CallPlugin, so a
 * missing entry or a fault becomes a failure result. InitModuleTable has to run before anything
 * that takes the table lock.
 */
#include "plugin_modules.h"

#include <cstring>

#include "browser_services.h"
#include "call_guard.h"
#include "fresh_stack.h"
#include "plugin_control.h"

namespace grelt {
namespace {

// A null module marks a free slot. The saved funcs let later users skip NP_GetEntryPoints.
struct ModuleEntry {
  HMODULE module;
  int uses;
  NPPluginFuncs funcs;
};

CRITICAL_SECTION g_lock;
bool g_lockReady;
ModuleEntry g_modules[kMaxModules];
int g_moduleCount;  // entries in use, free ones included

// Holds g_lock for a scope, so early returns release it too. A critical section can be entered
// again by the thread that owns it.
struct TableLock {
  TableLock() { EnterCriticalSection(&g_lock); }
  ~TableLock() { LeaveCriticalSection(&g_lock); }
};

// The caller must hold the lock. A null module would match a free slot, whose use count is 0.
int FindEntry(HMODULE module) {
  for (int i = 0; i < g_moduleCount; ++i)
    if (g_modules[i].module == module) return i;
  return -1;
}

// Adds a user of the module; false when the table is full.
bool EnterModule(HMODULE module, const NPPluginFuncs& funcs) {
  int slot = FindEntry(module);
  if (slot >= 0) {
    // The table saved by the first user stays; funcs is ignored here.
    ++g_modules[slot].uses;
    return true;
  }
  // Freed slots are reused before the table grows. With three entries and entry 1 free, slot stops
  // at 1 and the count stays 3; with none free, slot 3 is taken and the count becomes 4.
  for (slot = 0; slot < g_moduleCount && g_modules[slot].module; ++slot) {
  }
  if (slot == g_moduleCount) {
    if (g_moduleCount == kMaxModules) return false;
    ++g_moduleCount;
  }
  g_modules[slot] = {module, 1, funcs};
  return true;
}

// Drops a user; the number of users left.
int LeaveModule(HMODULE module) {
  int slot = FindEntry(module);
  if (slot < 0) return 0;
  // With two users this returns 1 and keeps the entry; with one it falls through, frees the slot
  // and returns 0. An unknown module also gives 0.
  if (--g_modules[slot].uses > 0) return g_modules[slot].uses;
  g_modules[slot] = {};
  return 0;
}

thread_local CPluginControl* t_current;  // the control whose plug-in runs now

// Runs one call into the plug-in of the control inside the guard. A fault
// inside it marks the plug-in as gone and is reported.
template <class F>
bool CallPlugin(CPluginControl* control, F&& call) {
  // Calls can nest: if plug-in A's call leads to one into plug-in B, A's control is current again
  // once B returns or faults.
  CPluginControl* outer = t_current;
  t_current = control;
  bool ok = Guarded(call);
  t_current = outer;
  if (!ok) {
    // The flags change before Report because a message box dispatches messages, and their handlers
    // should already see the plug-in as failed.
    control->loaded_ = false;
    control->created_ = false;
    control->failed_ = true;
    control->Report(4090);
  }
  return ok;
}

// Leaves pluginFuncs_ alone, and that is what the NPP_ wrappers test, so they must not be called
// once the library has been released.
void ClearEntryPoints(CPluginControl* control) {
  control->npInitialize_ = nullptr;
  control->npShutdown_ = nullptr;
  control->npGetEntryPoints_ = nullptr;
  control->iepSetObjectModel_ = nullptr;
  control->iepGetDispatch_ = nullptr;
}

// Undoes a start that failed: NP_Shutdown when this start initialised the
// module, the use dropped, the library freed once nobody uses it.
void UndoStart(CPluginControl* control, bool entered, bool initialised) {
  HMODULE module = control->module_;
  int left = 0;
  // A control not yet counted must not take away another's use, so it only reads the count. If two
  // others run the module, left is 2 and the library stays.
  if (entered) {
    TableLock lock;
    left = LeaveModule(module);
  } else {
    TableLock lock;
    int slot = FindEntry(module);
    left = slot >= 0 ? g_modules[slot].uses : 0;
  }
  if (initialised && left == 0) CallPlugin(control, [&] { control->npShutdown_(); });
  // Released before FreeLibrary, since the object's code may live in the library.
  if (control->scriptObject_) {
    control->scriptObject_->Release();
    control->scriptObject_ = nullptr;
  }
  if (left == 0) FreeLibrary(module);
  // With module_ null, a later NPP_Shutdown returns at once.
  control->module_ = nullptr;
  ClearEntryPoints(control);
}

}  // namespace

CPluginControl* CurrentPluginControl() { return t_current; }

void InitModuleTable() {
  // The flag makes repeated calls harmless, but nothing guards the flag itself, so calls must not
  // race.
  if (!g_lockReady) InitializeCriticalSection(&g_lock);
  g_lockReady = true;
}

void FreeModuleTable() {
  if (g_lockReady) DeleteCriticalSection(&g_lock);
  g_lockReady = false;
}

int ModuleUseCount(HMODULE module) {
  TableLock lock;
  int slot = FindEntry(module);
  return slot >= 0 ? g_modules[slot].uses : 0;
}

NPError NPP_Initialize(CPluginControl* control) {
  Trace("NPP_Initialize");
  HMODULE module = control->module_;
  if (!module) return NPERR_MODULE_LOAD_FAILED_ERROR;
  // Tries the second name only if the first is not exported; null when neither is.
  auto resolve = [module](const char* name, const char* fallback) {
    FARPROC proc = GetProcAddress(module, name);
    if (!proc && fallback) proc = GetProcAddress(module, fallback);
    return reinterpret_cast<void*>(proc);
  };
  control->npInitialize_ = reinterpret_cast<NP_InitializeFunc>(resolve("NP_Initialize", "NP_PluginInit"));
  control->npShutdown_ = reinterpret_cast<NP_ShutdownFunc>(resolve("NP_Shutdown", "NP_PluginShutdown"));
  control->npGetEntryPoints_ = reinterpret_cast<NP_GetEntryPointsFunc>(resolve("NP_GetEntryPoints", nullptr));
  control->iepSetObjectModel_ = reinterpret_cast<IEP_SetObjectModelFunc>(resolve("IEP_SetObjectModel", nullptr));
  control->iepGetDispatch_ = reinterpret_cast<IEP_GetDispatchFunc>(resolve("IEP_GetDispatch", nullptr));
  // The IEP_ exports are optional, these three are not. No use has been counted yet, hence the
  // false for entered.
  if (!control->npInitialize_ || !control->npShutdown_ || !control->npGetEntryPoints_) {
    UndoStart(control, false, false);
    return NPERR_INVALID_FUNCTABLE_ERROR;
  }

  std::memset(&control->pluginFuncs_, 0, sizeof control->pluginFuncs_);
  control->pluginFuncs_.size = sizeof(NPPluginFuncs);
  // Major version in the high byte, minor in the low one: 1 and 2 would give 0x0102.
  control->pluginFuncs_.version = (NP_VERSION_MAJOR << 8) | NP_VERSION_MINOR;
  NPError error = NPERR_NO_ERROR;
  int uses = 0;
  {
    // One lock spans lookup, entry and reading the count, so of two controls starting together one
    // sees uses 1 and the other 2.
    TableLock lock;
    int slot = FindEntry(module);
    if (slot >= 0) {
      control->pluginFuncs_ = g_modules[slot].funcs;
    } else {
      // A plug-in that faults while filling its table is not started: the
      // half-filled table cannot be trusted.
      if (!CallPlugin(control, [&] { error = control->npGetEntryPoints_(&control->pluginFuncs_); }))
        error = NPERR_INVALID_FUNCTABLE_ERROR;
    }
    if (error == NPERR_NO_ERROR && !EnterModule(module, control->pluginFuncs_))
      error = NPERR_OUT_OF_MEMORY_ERROR;
    // FindEntry cannot fail here: EnterModule has just succeeded under the same lock.
    if (error == NPERR_NO_ERROR) uses = g_modules[FindEntry(module)].uses;
  }
  if (error != NPERR_NO_ERROR) {
    UndoStart(control, false, false);
    return error;
  }

  // Must come before NP_Initialize, which receives this table.
  FillHostFuncs(control);

  bool initialised = false;
  bool faulted = false;
  if (uses == 1) {
    NPError result = NPERR_NO_ERROR;
    // Plug-ins of the time may start with deep stack needs of their own.
    OnFreshStack([&] { faulted = !Guarded([&] { result = control->npInitialize_(&control->hostFuncs_); }); });
    if (!faulted && result != NPERR_NO_ERROR) {
      // NP_Initialize refused, so the use is dropped without calling NP_Shutdown.
      UndoStart(control, true, false);
      return result;
    }
    initialised = !faulted;
  }
  if (!faulted && control->iepSetObjectModel_ && control->Container()) {
    if (IDispatch* window = control->PageWindow()) {
      // Passes the same instance address that NPP_New uses later. The window reference is released
      // even after a fault.
      faulted = !Guarded([&] { control->iepSetObjectModel_(&control->instance_, window); });
      window->Release();
    }
  }
  if (!faulted && control->iepGetDispatch_) {
    IDispatch* object = nullptr;
    NPError result = NPERR_NO_ERROR;
    faulted = !Guarded([&] { result = control->iepGetDispatch_(&control->instance_, &object); });
    if (!faulted && result == NPERR_NO_ERROR) {
      // The control now owns this reference; NPP_Shutdown or UndoStart releases it.
      control->scriptObject_ = object;
    } else {
      control->scriptObject_ = nullptr;
    }
  }
  if (faulted && !Switches().disableExceptionHandling) {
    control->Report(4090);
    // If NP_Initialize itself faulted, initialised is false and NP_Shutdown is skipped.
    UndoStart(control, true, initialised);
    return NPERR_GENERIC_ERROR;
  }
  return NPERR_NO_ERROR;
}

void NPP_Shutdown(CPluginControl* control) {
  Trace("NPP_Shutdown");
  HMODULE module = control->module_;
  if (!module) return;
  bool faulted = false;
  if (control->scriptObject_) {
    // The object goes first, while its library is still loaded and initialised.
    faulted = !Guarded([&] { control->scriptObject_->Release(); });
    control->scriptObject_ = nullptr;
  }
  int left;
  {
    TableLock lock;
    // The lock covers only the count, so NP_Shutdown runs outside it.
    left = LeaveModule(module);
  }
  if (left == 0 && !faulted) {
    faulted = !Guarded([&] { control->npShutdown_(); });
    if (!faulted) FreeLibrary(module);
  }
  if (faulted) control->Report(4090);  // the library stays loaded
  control->module_ = nullptr;
  ClearEntryPoints(control);
}

namespace {

// One guarded call through an entry of the plug-in's table: `failure` when
// the plug-in has no such entry or faults inside it.
template <class R, class F>
R CallEntry(CPluginControl* control, const char* name, const void* entry, R failure, F&& call) {
  // The entry pointer serves only as a null test; the call itself is in the lambda. Tracing comes
  // first, so missing entries show up too.
  Trace(name);
  R result = failure;
  if (!entry || !CallPlugin(control, [&] { result = call(); })) return failure;
  return result;
}

template <class F>
void CallEntry(CPluginControl* control, const char* name, const void* entry, F&& call) {
  Trace(name);
  // With no result to return, a fault shows only in the control's flags and the report.
  if (entry) CallPlugin(control, call);
}

}  // namespace

NPError NPP_New(CPluginControl* control, NPMIMEType type, uint16_t mode, int16_t argc, char* argn[], char* argv[],
                NPSavedData* saved) {
  NPPluginFuncs& f = control->pluginFuncs_;
  // NPERR_GENERIC_ERROR may also be the plug-in's own answer; failed_ is set when it faulted.
  return CallEntry(control, "NPP_New", reinterpret_cast<const void*>(f.newp), NPError(NPERR_GENERIC_ERROR),
                   [&] { return f.newp(type, &control->instance_, mode, argc, argn, argv, saved); });
}

NPError NPP_Destroy(CPluginControl* control, NPSavedData** save) {
  NPPluginFuncs& f = control->pluginFuncs_;
  return CallEntry(control, "NPP_Destroy", reinterpret_cast<const void*>(f.destroy), NPError(NPERR_GENERIC_ERROR),
                   [&] { return f.destroy(&control->instance_, save); });
}

NPError NPP_SetWindow(CPluginControl* control, NPWindow* window) {
  NPPluginFuncs& f = control->pluginFuncs_;
  return CallEntry(control, "NPP_SetWindow", reinterpret_cast<const void*>(f.setwindow),
                   NPError(NPERR_GENERIC_ERROR), [&] { return f.setwindow(&control->instance_, window); });
}

NPError NPP_NewStream(CPluginControl* control, NPMIMEType type, NPStream* stream, NPBool seekable,
                      uint16_t* stype) {
  NPPluginFuncs& f = control->pluginFuncs_;
  return CallEntry(control, "NPP_NewStream", reinterpret_cast<const void*>(f.newstream),
                   NPError(NPERR_GENERIC_ERROR),
                   [&] { return f.newstream(&control->instance_, type, stream, seekable, stype); });
}

NPError NPP_DestroyStream(CPluginControl* control, NPStream* stream, NPReason reason) {
  NPPluginFuncs& f = control->pluginFuncs_;
  return CallEntry(control, "NPP_DestroyStream", reinterpret_cast<const void*>(f.destroystream),
                   NPError(NPERR_GENERIC_ERROR), [&] { return f.destroystream(&control->instance_, stream, reason); });
}

int32_t NPP_WriteReady(CPluginControl* control, NPStream* stream) {
  NPPluginFuncs& f = control->pluginFuncs_;
  // -1 stands apart from 0, with which a plug-in says it can take no data yet.
  return CallEntry(control, "NPP_WriteReady", reinterpret_cast<const void*>(f.writeready), int32_t(-1),
                   [&] { return f.writeready(&control->instance_, stream); });
}

int32_t NPP_Write(CPluginControl* control, NPStream* stream, int32_t offset, int32_t len, void* buffer) {
  NPPluginFuncs& f = control->pluginFuncs_;
  // The plug-in's count is passed on unchecked and may be below len; a negative one means failure.
  return CallEntry(control, "NPP_Write", reinterpret_cast<const void*>(f.write), int32_t(-1),
                   [&] { return f.write(&control->instance_, stream, offset, len, buffer); });
}

void NPP_StreamAsFile(CPluginControl* control, NPStream* stream, const char* fname) {
  NPPluginFuncs& f = control->pluginFuncs_;
  CallEntry(control, "NPP_StreamAsFile", reinterpret_cast<const void*>(f.asfile),
            [&] { f.asfile(&control->instance_, stream, fname); });
}

void NPP_Print(CPluginControl* control, NPPrint* print) {
  NPPluginFuncs& f = control->pluginFuncs_;
  CallEntry(control, "NPP_Print", reinterpret_cast<const void*>(f.print), [&] { f.print(&control->instance_, print); });
}

void NPP_URLNotify(CPluginControl* control, const char* url, NPReason reason, void* notifyData) {
  NPPluginFuncs& f = control->pluginFuncs_;
  CallEntry(control, "NPP_URLNotify", reinterpret_cast<const void*>(f.urlnotify),
            [&] { f.urlnotify(&control->instance_, url, reason, notifyData); });
}

}  // namespace grelt
