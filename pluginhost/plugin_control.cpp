// CPluginControl's scripting interface, the activation and deactivation of
// its plug-in, its window and its reports.
#include "plugin_control.h"

#include <commctrl.h>
#include <exdisp.h>
#include <mshtml.h>
#include <urlmon.h>
#include <wininet.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "browser_services.h"
#include "mouse_hook.h"
#include "plugin_modules.h"
#include "plugin_search.h"
#include "resource.h"
#include "text_util.h"

namespace grelt {
namespace {

}  // namespace

const char kWindowClass[] = "RadedWndClass";

namespace {

const char kWindowName[] = "a Plugin Window";

// The copy includes the terminating null and belongs to the caller. It comes from new[], so it
// must go back with delete[], as FreeParams does.
char* HeapCopy(const std::string& text) {
  char* copy = new char[text.size() + 1];
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// A missing string gives an empty text, because the buffer starts zeroed; a text longer than 511
// characters is cut.
std::string LoadText(UINT id) {
  char text[512] = {};
  LoadStringA(ThisModule(), id, text, sizeof text);
  return text;
}

// The class is registered once and its atom kept. A failure leaves the atom 0, so the next call
// tries again.
ATOM RegisterWindowClass() {
  static ATOM atom = 0;
  if (atom) return atom;
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = DefWindowProcA;  // replaced per window once it knows its control
  wc.hInstance = ThisModule();
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kWindowClass;
  atom = RegisterClassExA(&wc);
  return atom;
}

}  // namespace

const HostSwitches& Switches() {
  // Read at the first call and kept for the life of the module, so a later change in the registry
  // has no effect on running controls. The values are matched to the fields of HostSwitches by
  // position.
  static const HostSwitches switches = {
      RegistrySwitch(GRELT_PLUGINS_KEY "\\DisableErrorMessages", false),
      // Without the key a fault in a plug-in's start fails the start.
      RegistrySwitch(GRELT_PLUGINS_KEY "\\DisableExceptionHandling", false),
      RegistrySwitch(GRELT_PLUGINS_KEY "\\DisablePluginsPageAttribute", false),
  };
  return switches;
}

CPluginControl::CPluginControl() {
  ObjectCreated();
  // The system gives the same number for the same string, so code elsewhere can register this name
  // and reach OnMessage.
  supportMessage_ = RegisterWindowMessageA("ActiveXPlugInSupport");
  // The host functions receive only the NPP, and ndata is the way back from it to this control.
  instance_.ndata = this;
}

CPluginControl::~CPluginControl() {
  // The plug-in stops first, while the window and the parameter arrays it was given still exist.
  // The COM pointers go last, after the window that could still use them.
  DeactivatePlugin();
  DestroyControlWindow();
  FreeParams();
  for (IUnknown* p : std::initializer_list<IUnknown*>{site_, inPlaceSite_, viewSink_, adviseHolder_, eventSink_,
                                                      dispatchInfo_, marshaledContainer_})
    if (p) p->Release();
  ObjectDestroyed();
}

STDMETHODIMP_(ULONG) CPluginControl::AddRef() { return InterlockedIncrement(&refs_); }

STDMETHODIMP_(ULONG) CPluginControl::Release() {
  // The count is kept in a local because refs_ is gone once the object deletes itself.
  LONG left = InterlockedDecrement(&refs_);
  if (left == 0) delete this;
  return left;
}

STDMETHODIMP CPluginControl::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // IUnknown and IDispatch are bases of several of the interfaces here. Both are answered with the
  // IActiveXPlugin pointer, so that COM's identity rule holds: asking for IUnknown gives the same
  // address each time.
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IActiveXPlugin)
    *object = static_cast<IActiveXPlugin*>(this);
  else if (riid == IID_IPersistPropertyBag2)
    *object = static_cast<IPersistPropertyBag2*>(this);
  else if (riid == IID_IOleObject)
    *object = static_cast<IOleObject*>(this);
  else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceObject)
    *object = static_cast<IOleInPlaceObject*>(this);
  else if (riid == IID_IOleInPlaceActiveObject)
    *object = static_cast<IOleInPlaceActiveObject*>(this);
  else if (riid == IID_IViewObject || riid == IID_IViewObject2)
    *object = static_cast<IViewObject2*>(this);
  else if (riid == IID_IPersistPropertyBag)
    *object = static_cast<IPersistPropertyBag*>(this);
  else if (riid == IID_IPersist || riid == IID_IPersistStreamInit)
    *object = static_cast<IPersistStreamInit*>(this);
  else if (riid == IID_IProvideClassInfo || riid == IID_IProvideClassInfo2)
    *object = static_cast<IProvideClassInfo2*>(this);
  else if (riid == IID_IConnectionPointContainer)
    *object = static_cast<IConnectionPointContainer*>(this);
  else if (riid == IID_IOleControl)
    *object = static_cast<IOleControl*>(this);
  else
    return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

// Reads the type library out of this module's own file, and REGKIND_NONE keeps the load from
// registering it. The caller owns the result, which is null when the library or the GUID is not
// found.
ITypeInfo* CPluginControl::TypeInfo(REFGUID guid) {
  ITypeLib* library = nullptr;
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(ThisModule(), path, MAX_PATH);
  if (FAILED(LoadTypeLibEx(path, REGKIND_NONE, &library))) return nullptr;
  ITypeInfo* info = nullptr;
  library->GetTypeInfoOfGuid(guid, &info);
  library->Release();
  return info;
}

STDMETHODIMP CPluginControl::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 1;
  return S_OK;
}

STDMETHODIMP CPluginControl::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  if (index != 0) return DISP_E_BADINDEX;
  // Loaded at the first request and then kept. The control holds one reference until its
  // destructor, and each caller gets another to release.
  if (!dispatchInfo_) dispatchInfo_ = TypeInfo(IID_IActiveXPlugin);
  if (!dispatchInfo_) return TYPE_E_CANTLOADLIBRARY;
  dispatchInfo_->AddRef();
  *info = dispatchInfo_;
  return S_OK;
}

STDMETHODIMP CPluginControl::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) {
  ITypeInfo* info = nullptr;
  HRESULT hr = GetTypeInfo(0, lcid, &info);
  if (FAILED(hr)) return hr;
  hr = DispGetIDsOfNames(info, names, count, ids);
  info->Release();
  return hr;
}

STDMETHODIMP CPluginControl::Invoke(DISPID id, REFIID, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                    EXCEPINFO* exception, UINT* argError) {
  ITypeInfo* info = nullptr;
  HRESULT hr = GetTypeInfo(0, lcid, &info);
  if (FAILED(hr)) return hr;
  // DispInvoke takes an untyped pointer and calls through its vtable as the type information
  // describes it. The cast picks the IActiveXPlugin part of the object; another base's pointer
  // would lead to the wrong methods.
  hr = DispInvoke(static_cast<IActiveXPlugin*>(this), info, id, flags, params, result, exception, argError);
  info->Release();
  return hr;
}

STDMETHODIMP CPluginControl::Load(BSTR url, long resetRegistry) {
  Trace("Load");
  // The cache is only a cache: the folder search fills it again. A machine
  // that keeps its own entries sets "DisableRegistryInitOnStartup".
  if (resetRegistry == 1) ResetPluginCache();
  CopyBounded(source_, sizeof source_, Narrow(url));
  if (source_[0]) {
    char canonical[kUrlChars] = {};
    DWORD size = sizeof canonical;
    // Percent escapes are decoded and not put back, so "a%20b" becomes "a b". If the call fails,
    // the address stays as it was given. A "src" parameter replaces it later, in ResolveSource.
    if (InternetCanonicalizeUrlA(source_, canonical, &size, ICU_DECODE | ICU_NO_ENCODE))
      CopyBounded(source_, sizeof source_, canonical);
  }
  return S_OK;
}

STDMETHODIMP CPluginControl::AddParam(BSTR name, BSTR value) {
  Trace("AddParam");
  // A missing string or a full table is ignored without an error, so the caller cannot tell from
  // the result that a parameter was dropped.
  if (!name || !value || argc_ >= kMaxParams) return S_OK;
  std::string n = Narrow(name), v = Narrow(value);
  // The names picked out here set the control's own state and are still stored below, so the
  // plug-in sees them among its arguments as well.
  if (lstrcmpiA(n.c_str(), "fullscreen") == 0) {
    if (lstrcmpiA(v.c_str(), "yes") == 0) mode_ = NP_FULL;
  } else if (lstrcmpiA(n.c_str(), "pluginspage") == 0) {
    CopyBounded(pluginsPage_, sizeof pluginsPage_, v);
    pluginsPageGiven_ = true;
  } else if (lstrcmpiA(n.c_str(), "type") == 0) {
    // A type that does not fit is left out rather than cut, since a shortened MIME type would name
    // something else.
    if (v.size() < sizeof mimeType_) CopyBounded(mimeType_, sizeof mimeType_, v);
  } else if (lstrcmpiA(n.c_str(), "_Marshaled_pUnk") == 0) {
    // Only the stream this control made in its own Save is taken: any other
    // number would be a pointer that nobody vouches for.
    char* end = nullptr;
    unsigned long long number = std::strtoull(v.c_str(), &end, 10);
    // A number wider than a pointer (a 32-bit build) names no stream.
    if (end != v.c_str() && *end == '\0' && number <= UINTPTR_MAX) {
      if (IStream* stream = TakeSavedStream(static_cast<uintptr_t>(number))) {
        IUnknown* container = nullptr;
        // This call releases the stream whether or not it succeeds, so no Release follows. Only a
        // success replaces the earlier container.
        if (SUCCEEDED(CoGetInterfaceAndReleaseStream(stream, IID_IUnknown, reinterpret_cast<void**>(&container)))) {
          if (marshaledContainer_) marshaledContainer_->Release();
          marshaledContainer_ = container;
        }
      }
    }
  }
  argn_[argc_] = HeapCopy(n);
  argv_[argc_] = HeapCopy(v);
  ++argc_;
  // The lists end with a null entry. With kMaxParams - 1 entries before the call, the new one
  // takes index kMaxParams - 1 and the null goes to index kMaxParams, so the arrays need one slot
  // more than the limit.
  argn_[argc_] = argv_[argc_] = nullptr;
  return S_OK;
}

STDMETHODIMP CPluginControl::Show(long* activated) {
  Trace("Show");
  // The result is S_OK either way and the outcome goes into activated: 1 when this call started an
  // instance, 0 on a failure and also when one is running already.
  int result = ActivatePlugin();
  if (activated) *activated = result;
  return S_OK;
}

STDMETHODIMP CPluginControl::Hide() {
  Trace("Hide");
  DeactivatePlugin();
  return S_OK;
}

void CPluginControl::FreeParams() {
  for (int i = 0; i < argc_; ++i) {
    delete[] argn_[i];
    delete[] argv_[i];
    argn_[i] = argv_[i] = nullptr;
  }
  argc_ = 0;
}

STDMETHODIMP CPluginControl::Clear(long* count) {
  Trace("Clear");
  // The count goes with the entries: a later AddParam must not append
  // behind freed ones.
  long before = argc_;
  // Only the stored pairs go. The mode, MIME type and plug-in page that AddParam took from them
  // stay set.
  FreeParams();
  if (count) *count = before;
  return S_OK;
}

STDMETHODIMP CPluginControl::get_dispatch(IDispatch** object) {
  Trace("get_dispatch");
  if (!object) return E_POINTER;
  *object = scriptObject_;
  // With no script object the caller gets null and S_OK; otherwise it gets a reference of its own.
  if (scriptObject_) scriptObject_->AddRef();
  return S_OK;
}

// The pointer is borrowed: no reference is added. A container handed over through the saved stream
// goes before the client site.
IUnknown* CPluginControl::Container() {
  if (marshaledContainer_) return marshaledContainer_;
  return site_;
}

// Goes from the client site through its service provider to the browser, its document and that
// document's window. Any step that fails leaves the next pointer null, so the result is null;
// otherwise the caller has to release it.
IDispatch* CPluginControl::PageWindow() {
  IOleClientSite* site = site_;
  if (!site) return nullptr;
  IServiceProvider* provider = nullptr;
  IWebBrowserApp* browser = nullptr;
  IDispatch* documentObject = nullptr;
  IDispatch* window = nullptr;
  if (SUCCEEDED(site->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(&provider)))) {
    provider->QueryService(IID_IWebBrowserApp, IID_IWebBrowserApp, reinterpret_cast<void**>(&browser));
    provider->Release();
  }
  if (browser) {
    browser->get_Document(&documentObject);
    browser->Release();
  }
  if (documentObject) {
    // The document's "script" property is its window object.
    DISPID id;
    LPOLESTR name = const_cast<LPOLESTR>(L"script");
    DISPPARAMS none = {};
    VARIANT result;
    VariantInit(&result);
    if (SUCCEEDED(documentObject->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id)) &&
        SUCCEEDED(documentObject->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result,
                                         nullptr, nullptr)) &&
        result.vt == VT_DISPATCH && result.pdispVal) {
      IHTMLWindow2* html = nullptr;
      if (SUCCEEDED(result.pdispVal->QueryInterface(IID_IHTMLWindow2, reinterpret_cast<void**>(&html))))
        window = html;
    }
    // Releases the variant's own reference to the window object. The one returned came from
    // QueryInterface and is not affected.
    VariantClear(&result);
    documentObject->Release();
  }
  return window;
}

// The page's own address, from the HTML document behind the client site.
static std::string PageAddress(IOleClientSite* site) {
  std::string address;
  IOleContainer* container = nullptr;
  // Every failure on the way gives an empty address, which ResolveSource takes as having no base
  // to combine with.
  if (!site || FAILED(site->GetContainer(&container)) || !container) return address;
  IHTMLDocument2* document = nullptr;
  if (SUCCEEDED(container->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&document)))) {
    IHTMLLocation* location = nullptr;
    if (SUCCEEDED(document->get_location(&location)) && location) {
      BSTR href = nullptr;
      if (SUCCEEDED(location->get_href(&href))) address = Narrow(href);
      SysFreeString(href);
      location->Release();
    }
    document->Release();
  }
  container->Release();
  return address;
}

// The first "src" parameter replaces the address from Load; without one that address stays. A
// relative value is combined with the page's address: "a.qrb" on a page in "docs/" becomes
// "docs/a.qrb". If that cannot be done, the value is used as written.
void CPluginControl::ResolveSource() {
  std::string page = PageAddress(site_);
  for (int i = 0; i < argc_; ++i) {
    if (lstrcmpiA(argn_[i], "src") != 0) continue;
    char combined[kUrlChars] = {};
    DWORD size = sizeof combined;
    if (!page.empty() && InternetCombineUrlA(page.c_str(), argv_[i], combined, &size, ICU_BROWSER_MODE))
      CopyBounded(source_, sizeof source_, combined);
    else
      CopyBounded(source_, sizeof source_, argv_[i]);
    break;
  }
}

bool CPluginControl::LoadLibraryFor(const char* path) {
  if (HMODULE loaded = GetModuleHandleA(path)) {
    // Already in the process: this control's use is counted by the module
    // table, which frees it after its last user.
    module_ = loaded;
    // GetModuleHandle adds no reference. When no control is counted as a user, the library is
    // loaded once more to get one, so that another owner's FreeLibrary cannot unload it under the
    // plug-in.
    if (ModuleUseCount(loaded) == 0) module_ = LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    return module_ != nullptr;
  }
  // The second browser's folder goes on the search path while the library
  // loads, for plug-ins that bring their own DLLs from there.
  char folder[MAX_PATH] = {};
  // One byte is held back because a registry string may lack its null; the zeroed buffer then ends
  // it.
  DWORD size = sizeof folder - 1;
  HKEY key;
  bool haveFolder = false;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\NETSCAPE.EXE", 0,
                    KEY_READ, &key) == ERROR_SUCCESS) {
    haveFolder = RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(folder), &size) ==
                 ERROR_SUCCESS;
    RegCloseKey(key);
    // The value is the path of an executable, and cutting at the last backslash leaves its folder.
    if (char* slash = std::strrchr(folder, '\\')) *slash = '\0';
  }
  std::string oldPath;
  bool hadPath = false;
  if (haveFolder) {
    DWORD length = GetEnvironmentVariableA("PATH", nullptr, 0);
    if (length) {
      // The first call counts the terminating null and the second does not: a PATH of 10
      // characters gives 11, then 10. The second resize drops the extra character, which would
      // otherwise end the text before the added folder.
      oldPath.resize(length);
      length = GetEnvironmentVariableA("PATH", oldPath.data(), length);
      oldPath.resize(length);
      hadPath = true;
    }
    std::string newPath = oldPath + ";" + folder;
    SetEnvironmentVariableA("PATH", newPath.c_str());
  }
  module_ = LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  // PATH belongs to the whole process, so it is put back whether or not the load worked. Null
  // removes the variable if there was none before.
  if (haveFolder) SetEnvironmentVariableA("PATH", hadPath ? oldPath.c_str() : nullptr);
  return module_ != nullptr;
}

// Finds and loads the library, initializes it, creates the instance and starts its stream. The
// flags record how far it got: a library not found or not loaded leaves failed_ alone, so a click
// offers the no-viewer dialog, while later failures set it and a click reports them. After a
// failed NPP_New the library stays loaded, and the next Show goes straight to creating the
// instance.
int CPluginControl::ActivatePlugin() {
  Trace("ActivatePlugin");
  ResolveSource();
  if (!loaded_) {
    char extension[kTextChars] = {};
    URL_COMPONENTSA parts = {};
    parts.dwStructSize = sizeof parts;
    char urlPath[kUrlChars] = {};
    parts.lpszUrlPath = urlPath;
    parts.dwUrlPathLength = sizeof urlPath;
    const char* from = source_;
    // The extension is taken from the path so that a dot in the host name does not count:
    // "host.com/view" would give ".com" as a whole, while its path "/view" gives none. An address
    // that cannot be split is searched whole.
    if (source_[0] && InternetCrackUrlA(source_, 0, 0, &parts) && urlPath[0]) from = urlPath;
    if (const char* dot = std::strrchr(from, '.')) CopyBounded(extension, sizeof extension, dot);
    if (!FindPluginA(extension, libraryPath_, mimeType_)) return 0;
    if (!LoadLibraryFor(libraryPath_)) return 0;
    // Clears the pdata an earlier plug-in may have left, which means nothing to the one being
    // started.
    instance_ = {};
    instance_.ndata = this;
    loaded_ = true;
    created_ = false;
    if (NPP_Initialize(this) != NPERR_NO_ERROR) {
      // With the flag taken back, the next Show searches again and DeactivatePlugin does not call
      // NPP_Shutdown.
      loaded_ = false;
      failed_ = true;
      Report(IDS_INIT_FAILED);
      return 0;
    }
  }
  if (created_) return 0;
  if (!window_ || !loaded_) {
    failed_ = true;
    Report(IDS_INIT_FAILED);
    return 0;
  }
  // A click in one of the plug-in's child windows now posts kRequestFocus to the control's window,
  // where OnMessage handles it.
  InstallMouseWatch(window_, supportMessage_, kRequestFocus);
  if (NPP_New(this, mimeType_, mode_, static_cast<int16_t>(argc_), argn_, argv_, nullptr) != NPERR_NO_ERROR) {
    failed_ = true;
    Report(IDS_INIT_FAILED);
    return 0;
  }
  NPWindow empty = {};
  // The plug-in first gets a window record without a handle. The real one follows below only when
  // there is no source to fetch.
  NPP_SetWindow(this, &empty);
  npWindow_.window = window_;
  created_ = true;
  if (source_[0]) {
    const NPNetscapeFuncs& host = hostFuncs_;
    // In the plug-in API a null target sends the data to the instance itself rather than to a
    // browser window.
    host.geturl(&instance_, source_, nullptr);
  } else {
    NPP_SetWindow(this, &npWindow_);
  }
  return 1;
}

// May be called at any stage and repeatedly, since the flags guard each step. The instance is
// destroyed before the library is shut down. failed_ is kept, so the placeholder and the click
// report still work afterwards.
void CPluginControl::DeactivatePlugin() {
  Trace("DeactivatePlugin");
  if (window_) RemoveMouseWatch(window_);
  if (loaded_ && created_) {
    NPSavedData* saved = nullptr;
    NPP_Destroy(this, &saved);
    if (saved) {
      // Nothing is kept for a later instance: the plug-in's block goes back.
      if (hostFuncs_.memfree) {
        // The buffer goes before the record, which holds the only pointer to it.
        hostFuncs_.memfree(saved->buf);
        hostFuncs_.memfree(saved);
      }
    }
  }
  if (loaded_) NPP_Shutdown(this);
  npWindow_ = {};
  loaded_ = false;
  created_ = false;
}

void CPluginControl::Report(UINT id, bool always) {
  // A user's click passes always and gets its answer even where error messages are switched off.
  if (Switches().disableErrorMessages && !always) return;
  UINT caption = id == IDS_PLUGIN_EXCEPTION ? IDS_EXCEPTION_CAPTION : IDS_ERROR_CAPTION;
  HWND owner = window_ ? GetParent(window_) : nullptr;
  MessageBoxA(owner, LoadText(id).c_str(), LoadText(caption).c_str(), MB_OK | MB_ICONERROR);
}

namespace {

// Lives on the stack of ShowNoViewerDialog. The dialog gets only its address, which is enough
// because DialogBoxParam returns after the dialog has closed.
struct NoViewerFields {
  std::string text, address, contentType, location;
};

// The dialog's fields come from the report; Yes or No ends it (its close
// box and Escape are No).
INT_PTR CALLBACK NoViewerDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const auto* fields = reinterpret_cast<const NoViewerFields*>(lParam);
      SetDlgItemTextA(dialog, IDC_NO_VIEWER_TEXT, fields->text.c_str());
      SetDlgItemTextA(dialog, IDC_NO_VIEWER_ADDRESS, fields->address.c_str());
      SetDlgItemTextA(dialog, IDC_NO_VIEWER_TYPE, fields->contentType.c_str());
      SetDlgItemTextA(dialog, IDC_NO_VIEWER_LOCATION, fields->location.c_str());
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDYES || LOWORD(wParam) == IDNO || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, LOWORD(wParam) == IDYES ? IDYES : IDNO);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

// Asks the server for the content type, then picks the page to offer: the "pluginspage" parameter
// unless switched off, else the registry's page, else a search address built from the extension
// and MIME type. The request is synchronous, so the dialog appears only after it ends.
void CPluginControl::ShowNoViewerDialog() {
  std::string address = source_[0] ? source_ : "Unknown";
  std::string contentType = "Unknown";
  if (source_[0]) {
    if (HINTERNET net = InternetOpenA("contype", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0)) {
      if (HINTERNET request = InternetOpenUrlA(net, source_, "Accept: */*\r\n", static_cast<DWORD>(-1L), 0, 0)) {
        char type[kTextChars] = {};
        DWORD size = sizeof type - 1;
        if (HttpQueryInfoA(request, HTTP_QUERY_CONTENT_TYPE, type, &size, nullptr) && type[0]) contentType = type;
        InternetCloseHandle(request);
      }
      InternetCloseHandle(net);
    }
  }
  std::string location, shown;
  char extension[kTextChars] = {};
  if (const char* dot = std::strrchr(source_, '.')) CopyBounded(extension, sizeof extension, dot);
  if (pluginsPageGiven_ && !Switches().disablePluginsPageAttribute) {
    location = pluginsPage_;
  } else {
    char page[kUrlChars] = {};
    DWORD size = sizeof page - 1;
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, GRELT_PLUGINS_KEY "\\PluginsPage", 0, KEY_READ, &key) == ERROR_SUCCESS) {
      if (RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(page), &size) == ERROR_SUCCESS)
        location = page;
      RegCloseKey(key);
    }
    if (location.empty()) {
      char find[kUrlChars];
      _snprintf(find, sizeof find - 1, "http://www.microsoft.com/controls/find.asp?ext=%s&mime=%s", extension,
                mimeType_);
      // _snprintf writes no null when the text is cut, so the last byte is set by hand.
      find[sizeof find - 1] = '\0';
      location = find;
    }
  }
  // The friendly name changes only what the dialog shows; NavigatePage still gets location.
  shown = location;
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, GRELT_PLUGINS_KEY "\\PluginsPageFriendlyName", 0, KEY_READ, &key) ==
      ERROR_SUCCESS) {
    char friendly[kTextChars] = {};
    DWORD size = sizeof friendly - 1;
    if (RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(friendly), &size) ==
            ERROR_SUCCESS &&
        friendly[0])
      shown = friendly;
    RegCloseKey(key);
  }
  NoViewerFields fields{LoadText(IDS_NO_VIEWER), address, contentType, shown};
  if (DialogBoxParamA(ThisModule(), MAKEINTRESOURCEA(IDD_NO_VIEWER), nullptr, &NoViewerDialogProc,
                      reinterpret_cast<LPARAM>(&fields)) == IDYES)
    NavigatePage(this, location.c_str(), nullptr);
}

bool CPluginControl::CreateControlWindow(HWND parent, const RECT& rect) {
  if (window_) return true;
  if (!RegisterWindowClass()) return false;
  window_ = CreateWindowExA(0, kWindowClass, kWindowName, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect.left,
                            rect.top, rect.right - rect.left, rect.bottom - rect.top, parent, nullptr, ThisModule(),
                            nullptr);
  if (!window_) return false;
  // The pointer is stored before the procedure is swapped, so the first message WindowProc sees
  // finds its control. Messages sent during creation go to DefWindowProc, the procedure of the
  // class.
  SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CPluginControl::WindowProc));
  return true;
}

void CPluginControl::DestroyControlWindow() {
  if (tooltip_) DestroyWindow(tooltip_);
  tooltip_ = nullptr;
  if (!window_) return;
  // DestroyWindow sends messages before it returns. With the pointer cleared they get default
  // handling instead of entering a control that may be in its destructor.
  SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
  window_ = nullptr;
}

void CPluginControl::CreateTooltip() {
  if (tooltip_ || !window_) return;
  tooltip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, ThisModule(), nullptr);
  if (!tooltip_) return;
  TOOLINFOA tool = {};
  tool.cbSize = sizeof tool;
  // The tool is the whole window, named by its handle in uId, and the tooltip subclasses it to see
  // the mouse messages, so OnMessage need not relay them.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = window_;
  tool.uId = reinterpret_cast<UINT_PTR>(window_);
  tool.lpszText = const_cast<char*>(" Click for more information ");
  SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

LRESULT CALLBACK CPluginControl::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* control = reinterpret_cast<CPluginControl*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!control) return DefWindowProcA(window, message, wParam, lParam);
  return control->OnMessage(message, wParam, lParam);
}

LRESULT CPluginControl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND self = window_;
  // wParam names the request and lParam carries its data. The URL, the post request and the status
  // text belong to this handler, which frees them even when the plug-in has stopped by the time
  // the message arrives.
  if (message == supportMessage_) {
    AddRef();  // a request may stop the plug-in; the control stays until it is done
    bool ok = true;
    switch (wParam) {
      case kRequestDownload: {
        char* url = reinterpret_cast<char*>(lParam);
        // No URL or a stopped plug-in counts as success; only a download that was tried and failed
        // ends the plug-in below.
        ok = !url || !loaded_ || DownloadStream(this, url, nullptr);
        delete[] url;
        break;
      }
      case kRequestFocus:
        if (!uiActive_) {
          HWND focus = GetFocus();
          // The message was posted, so the focus may have moved since the click. The control
          // becomes active only if the focus is on its window or inside it.
          if (focus && (focus == self || IsChild(self, focus))) {
            guiFocus_ = true;
            UIActivate();
          }
        }
        break;
      case kRequestPost: {
        auto* request = reinterpret_cast<PostRequest*>(lParam);
        ok = !request || !loaded_ || RunPostRequest(this, request);
        FreePostRequest(request);
        break;
      }
      case kRequestStatus: {
        BSTR text = reinterpret_cast<BSTR>(lParam);
        if (IDispatch* page = PageWindow()) {
          IHTMLWindow2* html = nullptr;
          if (SUCCEEDED(page->QueryInterface(IID_IHTMLWindow2, reinterpret_cast<void**>(&html)))) {
            html->put_status(text);
            html->Release();
          }
          page->Release();
        }
        SysFreeString(text);
        break;
      }
    }
    if (!ok) {
      failed_ = true;
      DeactivatePlugin();
    }
    // This may be the last reference and delete the control, so no member may be used after it.
    Release();
    return 0;
  }
  switch (message) {
    case WM_ERASEBKGND: {
      // The page behind the control shows through where the plug-in draws nothing.
      HWND parent = GetParent(self);
      if (!parent) break;
      POINT origin = {0, 0};
      // Gives the control's corner in the parent's coordinates. For a control at (30, 40) the
      // origin moves by that much, so what the parent draws at (30, 40) lands on the control's (0,
      // 0). The old origin is restored because the DC is the sender's.
      MapWindowPoints(self, parent, &origin, 1);
      POINT old;
      OffsetWindowOrgEx(reinterpret_cast<HDC>(wParam), origin.x, origin.y, &old);
      LRESULT done = SendMessageA(parent, WM_ERASEBKGND, wParam, 0);
      SetWindowOrgEx(reinterpret_cast<HDC>(wParam), old.x, old.y, nullptr);
      if (done) return 1;
      break;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // Needed even when nothing is drawn: BeginPaint validates the region, and without it
      // WM_PAINT would keep coming.
      HDC dc = BeginPaint(self, &paint);
      if (!loaded_ || failed_) {
        RECT client;
        GetClientRect(self, &client);
        DrawPlaceholder(dc, client);
      }
      EndPaint(self, &paint);
      return 0;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
      // Keys that reach the control's own window are passed to the container's window and get no
      // default handling here.
      PostMessageA(GetParent(self), message, wParam, lParam);
      return 0;
    case WM_LBUTTONDOWN:
      // failed_ is tested first because a failed plug-in may also be unloaded, and the no-viewer
      // dialog is meant for a library that was not found or loaded. With a running plug-in the
      // click does nothing.
      if (failed_) Report(IDS_PLUGIN_FAILED, true);
      else if (!loaded_) ShowNoViewerDialog();
      return 0;
  }
  return DefWindowProcA(self, message, wParam, lParam);
}

void CPluginControl::DrawPlaceholder(HDC dc, const RECT& rect) {
  RECT edge = rect;
  DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
  HICON icon = static_cast<HICON>(LoadImageA(ThisModule(), MAKEINTRESOURCEA(IDI_PLACEHOLDER), IMAGE_ICON, 16, 16, 0));
  if (icon) {
    DrawIconEx(dc, rect.left + 4, rect.top + 5, icon, 16, 16, 0, nullptr, DI_NORMAL);
    // The icon was loaded without LR_SHARED, so each paint owns its copy and has to destroy it.
    DestroyIcon(icon);
  }
}

}  // namespace grelt
