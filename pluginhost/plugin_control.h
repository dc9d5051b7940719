// CPluginControl: the ActiveX control that runs a Netscape-API plug-in in a
// page. One object per EMBED tag; everything runs on the container's thread.
#ifndef GRELT_PLUGIN_CONTROL_H
#define GRELT_PLUGIN_CONTROL_H

#include <windows.h>
#include <ocidl.h>
#include <ole2.h>
#include <olectl.h>

#include "grelt_ids.h"
#include "npapi.h"

namespace grelt {

constexpr int kMaxParams = 64;
constexpr int kUrlChars = 2084;   // 2083 characters and the terminator
constexpr int kTextChars = 260;   // paths, MIME types, extensions

// Request codes of the registered message "ActiveXPlugInSupport".
enum SupportRequest { kRequestDownload = 0, kRequestFocus = 1, kRequestPost = 2, kRequestStatus = 3 };

// IEP_ extensions a plug-in may export to reach the page's object model.
typedef NPError(WINAPI* IEP_SetObjectModelFunc)(NPP instance, IDispatch* window);
typedef NPError(WINAPI* IEP_GetDispatchFunc)(NPP instance, IDispatch** object);

// A post or navigate request of NPN_PostURL, handled later on the control
// window (request 2) so that the plug-in is not re-entered while it posts.
struct PostRequest {
  NPP instance = nullptr;
  char* url = nullptr;
  char* target = nullptr;
  uint32_t length = 0;
  char* data = nullptr;  // the body, or a file path when fromFile
  bool fromFile = false;
  bool notify = false;
  void* notifyData = nullptr;
};
void FreePostRequest(PostRequest* request);

class CPluginControl final : public IActiveXPlugin,
                       public IOleObject,
                       public IOleInPlaceObject,
                       public IOleInPlaceActiveObject,
                       public IViewObject2,
                       public IPersistPropertyBag,
                       public IPersistPropertyBag2,
                       public IPersistStreamInit,
                       public IProvideClassInfo2,
                       public IConnectionPointContainer,
                       public IConnectionPoint,
                       public IOleControl {
 public:
  CPluginControl();

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // IDispatch
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
  STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* exception, UINT* argError) override;

  // IActiveXPlugin
  STDMETHODIMP Load(BSTR url, long resetRegistry) override;
  STDMETHODIMP AddParam(BSTR name, BSTR value) override;
  STDMETHODIMP Show(long* activated) override;
  STDMETHODIMP Hide() override;
  STDMETHODIMP Clear(long* count) override;
  STDMETHODIMP get_dispatch(IDispatch** object) override;

  // IOleObject
  STDMETHODIMP SetClientSite(IOleClientSite* site) override;
  STDMETHODIMP GetClientSite(IOleClientSite** site) override;
  STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  STDMETHODIMP Close(DWORD saveOption) override;
  STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
  STDMETHODIMP DoVerb(LONG verb, LPMSG msg, IOleClientSite* site, LONG index, HWND parent,
                      LPCRECT posRect) override;
  STDMETHODIMP EnumVerbs(IEnumOLEVERB** verbs) override;
  STDMETHODIMP Update() override { return S_OK; }
  STDMETHODIMP IsUpToDate() override { return S_OK; }
  STDMETHODIMP GetUserClassID(CLSID* clsid) override;
  STDMETHODIMP GetUserType(DWORD form, LPOLESTR* type) override;
  STDMETHODIMP SetExtent(DWORD aspect, SIZEL* size) override;
  STDMETHODIMP GetExtent(DWORD aspect, SIZEL* size) override;
  STDMETHODIMP Advise(IAdviseSink*, DWORD* cookie) override;
  STDMETHODIMP Unadvise(DWORD cookie) override;  // IOleObject's and the connection point's
  STDMETHODIMP EnumAdvise(IEnumSTATDATA** e) override;
  STDMETHODIMP GetMiscStatus(DWORD aspect, DWORD* status) override;
  STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  // IOleWindow, IOleInPlaceObject, IOleInPlaceActiveObject
  STDMETHODIMP GetWindow(HWND* window) override;
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP InPlaceDeactivate() override;
  STDMETHODIMP UIDeactivate() override;
  STDMETHODIMP SetObjectRects(LPCRECT posRect, LPCRECT clipRect) override;
  STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }
  STDMETHODIMP TranslateAccelerator(LPMSG msg) override;
  STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
  STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }

  // IViewObject2
  STDMETHODIMP Draw(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* device, HDC targetDc, HDC dc,
                    LPCRECTL bounds, LPCRECTL wBounds, BOOL(STDMETHODCALLTYPE* cont)(ULONG_PTR),
                    ULONG_PTR contArg) override;
  STDMETHODIMP GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**) override { return E_NOTIMPL; }
  STDMETHODIMP Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP Unfreeze(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override;
  STDMETHODIMP GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override;
  STDMETHODIMP GetExtent(DWORD aspect, LONG index, DVTARGETDEVICE* device, LPSIZEL size) override;

  // IPersist and its persistence interfaces
  STDMETHODIMP GetClassID(CLSID* clsid) override;
  STDMETHODIMP InitNew() override;
  STDMETHODIMP Load(IPropertyBag* bag, IErrorLog* log) override;
  STDMETHODIMP Save(IPropertyBag* bag, BOOL clearDirty, BOOL saveAll) override;
  STDMETHODIMP Load(IPropertyBag2* bag, IErrorLog* log) override;
  STDMETHODIMP Save(IPropertyBag2* bag, BOOL clearDirty, BOOL saveAll) override;
  STDMETHODIMP IsDirty() override { return S_FALSE; }
  STDMETHODIMP Load(LPSTREAM) override { return S_OK; }
  STDMETHODIMP Save(LPSTREAM, BOOL) override { return S_OK; }
  STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override;

  // IProvideClassInfo2
  STDMETHODIMP GetClassInfo(ITypeInfo** info) override;
  STDMETHODIMP GetGUID(DWORD kind, GUID* guid) override;

  // IConnectionPointContainer and its one (event-less) connection point
  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** e) override;
  STDMETHODIMP FindConnectionPoint(REFIID riid, IConnectionPoint** point) override;
  STDMETHODIMP GetConnectionInterface(IID* iid) override;
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) override;
  STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override;
  STDMETHODIMP EnumConnections(IEnumConnections** e) override;

  // IOleControl
  STDMETHODIMP GetControlInfo(CONTROLINFO* info) override;
  STDMETHODIMP OnMnemonic(MSG*) override { return S_OK; }
  STDMETHODIMP OnAmbientPropertyChange(DISPID) override { return S_OK; }
  STDMETHODIMP FreezeEvents(BOOL) override { return S_OK; }

  // Activation and deactivation of the plug-in (Show and Hide).
  int ActivatePlugin();
  void DeactivatePlugin();

  // Reports a failure to the user (a message box owned by the container)
  // unless error messages are disabled and the report is not an always one.
  void Report(UINT id, bool always = false);

  // The page's window object (IHTMLWindow2 as IDispatch), or null.
  IDispatch* PageWindow();
  // The page's container object, for navigation and downloads.
  IUnknown* Container();

  HWND Window() const { return window_; }
  UINT SupportMessage() const { return supportMessage_; }

  // State shared with the module, service and stream code.
  char source_[kUrlChars] = {};
  char mimeType_[kTextChars] = {};
  char pluginsPage_[kUrlChars] = {};
  bool pluginsPageGiven_ = false;
  char libraryPath_[kTextChars] = {};
  char* argn_[kMaxParams + 1] = {};
  char* argv_[kMaxParams + 1] = {};
  int argc_ = 0;
  uint16_t mode_ = NP_EMBED;
  NPP_t instance_ = {};
  NPWindow npWindow_ = {};

  HMODULE module_ = nullptr;
  NP_InitializeFunc npInitialize_ = nullptr;
  NP_ShutdownFunc npShutdown_ = nullptr;
  NP_GetEntryPointsFunc npGetEntryPoints_ = nullptr;
  IEP_SetObjectModelFunc iepSetObjectModel_ = nullptr;
  IEP_GetDispatchFunc iepGetDispatch_ = nullptr;
  NPPluginFuncs pluginFuncs_ = {};
  NPNetscapeFuncs hostFuncs_ = {};
  IDispatch* scriptObject_ = nullptr;

  bool loaded_ = false;
  bool created_ = false;
  bool failed_ = false;
  bool guiFocus_ = false;
  IUnknown* marshaledContainer_ = nullptr;

 private:
  ~CPluginControl();
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  HRESULT InPlaceActivate(LONG verb, HWND parent, LPCRECT posRect);
  bool CreateControlWindow(HWND parent, const RECT& rect);
  void DestroyControlWindow();
  void ResolveSource();
  bool LoadLibraryFor(const char* path);
  void DrawPlaceholder(HDC dc, const RECT& rect);
  void CreateTooltip();
  void ShowNoViewerDialog();
  void UIActivate();
  void FreeParams();
  HRESULT LoadFromPairs(int count, BSTR* names, VARIANT* values);
  ITypeInfo* TypeInfo(REFGUID guid);

  LONG refs_ = 1;
  HWND window_ = nullptr;
  HWND tooltip_ = nullptr;
  UINT supportMessage_ = 0;
  RECT posRect_ = {0, 0, 0, 0};
  SIZEL extent_ = {2540, 2540};  // HIMETRIC, one inch
  IOleClientSite* site_ = nullptr;
  IOleInPlaceSite* inPlaceSite_ = nullptr;
  IAdviseSink* viewSink_ = nullptr;
  IOleAdviseHolder* adviseHolder_ = nullptr;
  IUnknown* eventSink_ = nullptr;
  ITypeInfo* dispatchInfo_ = nullptr;
  bool inPlaceActive_ = false;
  bool uiActive_ = false;
};

// Process-wide switches read once from the plug-in keys of the registry.
struct HostSwitches {
  bool disableErrorMessages;
  bool disableExceptionHandling;
  bool disablePluginsPageAttribute;
};
const HostSwitches& Switches();

// The marshalling stream a control's Save made under that number, handed
// over once; null for any other number.
IStream* TakeSavedStream(uintptr_t number);

// The control window's class, registered on first use and unregistered
// when the library leaves the process.
extern const char kWindowClass[];

HMODULE ThisModule();
void ObjectCreated();
void ObjectDestroyed();

// Debug-output trace of every control method and host service entered.
void Trace(const char* name);

}  // namespace grelt

#endif
