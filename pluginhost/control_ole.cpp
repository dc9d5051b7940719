// CPluginControl's side of OLE control containment: the object and its
// in-place activation, drawing, persistence, class information and the
// (event-less) connection point.
#include <mutex>
#include <set>
#include <string>

#include "plugin_control.h"
#include "plugin_modules.h"

namespace grelt {
namespace {

// The event sink's cookie, told apart from the advise holder's small numbers.
constexpr DWORD kEventCookie = 0x45564E54;

// These flags ask the container to activate the control as soon as it is visible, without waiting
// for the user, and to set the client site before loading. InPlaceActivate refuses to work without
// a site.
constexpr DWORD kMiscStatus = OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT |
                              OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST;

// Streams made by the controls' Save, the only numbers that "_Marshaled_pUnk"
// may name (a copy of the control on another thread takes them).
std::mutex g_streamsLock;
// Each entry stands for a stream still waiting to be taken; TakeSavedStream removes it, so a
// number works once. All access is under g_streamsLock.
std::set<uintptr_t> g_streams;

// Positions are relative to the control's own window, hence the zero origin. A rect of left 10,
// top 20, right 110, bottom 70 gives width 100, height 50 and a clip of {0, 0, 50, 100}, because
// the clip lists bottom before right. The clip fields hold only 16 bits.
void SetNpWindow(NPWindow& window, const RECT& rect) {
  window.x = 0;
  window.y = 0;
  window.width = static_cast<uint32_t>(rect.right - rect.left);
  window.height = static_cast<uint32_t>(rect.bottom - rect.top);
  window.clipRect = {0, 0, static_cast<uint16_t>(window.height), static_cast<uint16_t>(window.width)};
  window.type = NPWindowTypeWindow;
}

}  // namespace

// The number comes from outside as text, so it becomes a pointer only if it is found in the set.
// Finding and erasing are one step under the lock, so two threads cannot take the same stream. The
// caller then owns it.
IStream* TakeSavedStream(uintptr_t number) {
  std::lock_guard<std::mutex> lock(g_streamsLock);
  if (!g_streams.erase(number)) return nullptr;
  return reinterpret_cast<IStream*>(number);
}

STDMETHODIMP CPluginControl::SetClientSite(IOleClientSite* site) {
  Trace("SetClientSite");
  // AddRef comes first: when the same site is set again, releasing first could drop its last
  // reference. Null lets the site go.
  if (site) site->AddRef();
  if (site_) site_->Release();
  site_ = site;
  return S_OK;
}

// The caller releases what it gets. Having no site is S_OK with null, so callers must test the
// pointer as well.
STDMETHODIMP CPluginControl::GetClientSite(IOleClientSite** site) {
  if (!site) return E_POINTER;
  *site = site_;
  if (site_) site_->AddRef();
  return S_OK;
}

STDMETHODIMP CPluginControl::Close(DWORD) {
  Trace("Close");
  InPlaceDeactivate();
  return S_OK;
}

STDMETHODIMP CPluginControl::DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent, LPCRECT posRect) {
  Trace("DoVerb");
  // The site passed with the verb is used only when the container has not set one before.
  if (site && !site_) SetClientSite(site);
  switch (verb) {
    case OLEIVERB_HIDE:
      InPlaceDeactivate();
      return S_OK;
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_INPLACEACTIVATE:
    case OLEIVERB_UIACTIVATE: {
      HRESULT hr = InPlaceActivate(verb, parent, posRect);
      if (FAILED(hr)) return hr;
      // The plug-in starts with the first showing verb, after the window exists. Should it fail,
      // the verb still succeeds, and later verbs try again as long as created_ is false.
      if (!created_ && ActivatePlugin() == 0) CreateTooltip();
      return S_OK;
    }
    default:
      return OLEOBJ_S_INVALIDVERB;
  }
}

// Can be called again while active: the site and the activation notice are not repeated, while the
// position and npWindow_ are renewed.
HRESULT CPluginControl::InPlaceActivate(LONG verb, HWND parent, LPCRECT posRect) {
  if (!site_) return E_UNEXPECTED;
  if (!inPlaceSite_ && FAILED(site_->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlaceSite_))))
    return E_NOINTERFACE;
  if (!inPlaceActive_) {
    // A refusal is S_FALSE, which SUCCEEDED would let pass, so the test is for S_OK itself.
    if (inPlaceSite_->CanInPlaceActivate() != S_OK) return E_FAIL;
    inPlaceSite_->OnInPlaceActivate();
    inPlaceActive_ = true;
  }
  HWND siteWindow = nullptr;
  if (FAILED(inPlaceSite_->GetWindow(&siteWindow)) || !siteWindow) siteWindow = parent;
  IOleInPlaceFrame* frame = nullptr;
  IOleInPlaceUIWindow* document = nullptr;
  RECT pos = {}, clip = {};
  OLEINPLACEFRAMEINFO frameInfo = {};
  frameInfo.cb = sizeof frameInfo;
  if (SUCCEEDED(inPlaceSite_->GetWindowContext(&frame, &document, &pos, &clip, &frameInfo))) {
    // The frame and document windows are not used, but the container has added a reference to each
    // for us.
    if (frame) frame->Release();
    if (document) document->Release();
  } else if (posRect) {
    // Without a window context the verb's rectangle serves; if that is missing too, the position
    // stays empty.
    pos = *posRect;
  }
  posRect_ = pos;
  if (!CreateControlWindow(siteWindow, posRect_)) return E_FAIL;
  SetNpWindow(npWindow_, posRect_);
  if (verb == OLEIVERB_UIACTIVATE) UIActivate();
  return S_OK;
}

void CPluginControl::UIActivate() {
  // The early return keeps OnUIActivate and OnUIDeactivate paired however often a container sends
  // the verb.
  if (uiActive_ || !inPlaceSite_) return;
  inPlaceSite_->OnUIActivate();
  uiActive_ = true;
  if (window_ && !guiFocus_) SetFocus(window_);
}

// The verbs, like the user type below, are read from the registry under the class id, so they
// depend on how the control is registered.
STDMETHODIMP CPluginControl::EnumVerbs(IEnumOLEVERB** verbs) { return OleRegEnumVerbs(CLSID_PluginControl, verbs); }

STDMETHODIMP CPluginControl::GetUserClassID(CLSID* clsid) { return GetClassID(clsid); }

STDMETHODIMP CPluginControl::GetUserType(DWORD form, LPOLESTR* type) {
  return OleRegGetUserType(CLSID_PluginControl, form, type);
}

// Only remembered for GetExtent. The window takes its size from InPlaceActivate and
// SetObjectRects.
STDMETHODIMP CPluginControl::SetExtent(DWORD aspect, SIZEL* size) {
  if (aspect != DVASPECT_CONTENT || !size) return E_INVALIDARG;
  extent_ = *size;
  return S_OK;
}

STDMETHODIMP CPluginControl::GetExtent(DWORD aspect, SIZEL* size) {
  if (aspect != DVASPECT_CONTENT || !size) return E_INVALIDARG;
  *size = extent_;
  return S_OK;
}

STDMETHODIMP CPluginControl::Advise(IAdviseSink* sink, DWORD* cookie) {
  // The holder is made for the first sink; until then EnumAdvise and Unadvise answer without one.
  if (!adviseHolder_ && FAILED(CreateOleAdviseHolder(&adviseHolder_))) return E_OUTOFMEMORY;
  return adviseHolder_->Advise(sink, cookie);
}

STDMETHODIMP CPluginControl::EnumAdvise(IEnumSTATDATA** e) {
  if (!e) return E_POINTER;
  *e = nullptr;
  return adviseHolder_ ? adviseHolder_->EnumAdvise(e) : E_FAIL;
}

STDMETHODIMP CPluginControl::GetMiscStatus(DWORD, DWORD* status) {
  if (!status) return E_POINTER;
  *status = kMiscStatus;
  return S_OK;
}

STDMETHODIMP CPluginControl::GetWindow(HWND* window) {
  if (!window) return E_POINTER;
  *window = window_;
  return window_ ? S_OK : E_FAIL;
}

// Undoes the activation from the inside out: the plug-in is stopped while its window still exists,
// and the container is told last. Clearing inPlaceSite_ makes the next activation ask for the site
// afresh and prevents a second Release.
STDMETHODIMP CPluginControl::InPlaceDeactivate() {
  Trace("InPlaceDeactivate");
  UIDeactivate();
  DeactivatePlugin();
  DestroyControlWindow();
  if (inPlaceSite_) {
    if (inPlaceActive_) inPlaceSite_->OnInPlaceDeactivate();
    inPlaceSite_->Release();
    inPlaceSite_ = nullptr;
  }
  inPlaceActive_ = false;
  return S_OK;
}

STDMETHODIMP CPluginControl::UIDeactivate() {
  if (uiActive_ && inPlaceSite_) inPlaceSite_->OnUIDeactivate(FALSE);
  uiActive_ = false;
  guiFocus_ = false;
  return S_OK;
}

STDMETHODIMP CPluginControl::SetObjectRects(LPCRECT posRect, LPCRECT) {
  if (!posRect) return E_POINTER;
  // The window is moved before the plug-in hears of its new size, so a plug-in that measures the
  // window finds it in place. The clip rectangle from the container is not used.
  posRect_ = *posRect;
  if (window_)
    MoveWindow(window_, posRect_.left, posRect_.top, posRect_.right - posRect_.left, posRect_.bottom - posRect_.top,
               TRUE);
  SetNpWindow(npWindow_, posRect_);
  if (created_) NPP_SetWindow(this, &npWindow_);
  return S_OK;
}

STDMETHODIMP CPluginControl::TranslateAccelerator(LPMSG msg) {
  if (!msg || !window_) return S_FALSE;
  // Ctrl+Tab is left to the container; the high bit of GetKeyState says Ctrl is down. Alt
  // combinations arrive as WM_SYSKEYDOWN, match neither test below and go to the container too.
  bool ctrlTab = msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && (GetKeyState(VK_CONTROL) & 0x8000);
  bool key = (msg->message == WM_KEYDOWN && !ctrlTab) || msg->message == WM_KEYUP;
  if (!key || !(msg->hwnd == window_ || IsChild(window_, msg->hwnd))) return S_FALSE;
  // The plug-in's own windows take their keys; the container keeps out.
  TranslateMessage(msg);
  DispatchMessageA(msg);
  // S_OK says the key is used up. S_FALSE above hands it back to the container.
  return S_OK;
}

// On screen the plug-in paints its own window, so only the placeholder is drawn here, and only
// while no plug-in is loaded or its download failed. For a printer the plug-in is asked to print
// itself.
STDMETHODIMP CPluginControl::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE* device, HDC, HDC dc, LPCRECTL bounds,
                                  LPCRECTL, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) {
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (!dc || !bounds) return E_INVALIDARG;
  RECT rect = {bounds->left, bounds->top, bounds->right, bounds->bottom};
  // A target device marks printing even when the context itself is not a printer's, as with a
  // metafile.
  bool printing = device != nullptr || GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER;
  if (printing) {
    if (!loaded_) return S_OK;
    NPPrint print = {};
    print.mode = mode_;
    if (mode_ == NP_EMBED) {
      SetNpWindow(print.print.embedPrint.window, rect);
      // SetNpWindow has set the origin to zero, which is right inside a window, but on paper the
      // plug-in needs its place in the drawing context. The window field carries that context
      // instead of a window handle.
      print.print.embedPrint.window.x = rect.left;
      print.print.embedPrint.window.y = rect.top;
      print.print.embedPrint.window.window = dc;
      print.print.embedPrint.platformPrint = dc;
    } else {
      print.print.fullPrint.printOne = TRUE;
      print.print.fullPrint.pluginPrinted = TRUE;
      print.print.fullPrint.platformPrint = dc;
    }
    NPP_Print(this, &print);
    return S_OK;
  }
  if (!loaded_ || failed_) DrawPlaceholder(dc, rect);
  return S_OK;
}

// Holds a single sink, and a new one replaces the old. The aspects and flags are not kept, so
// GetAdvise reports fixed ones.
STDMETHODIMP CPluginControl::SetAdvise(DWORD, DWORD, IAdviseSink* sink) {
  if (sink) sink->AddRef();
  if (viewSink_) viewSink_->Release();
  viewSink_ = sink;
  return S_OK;
}

STDMETHODIMP CPluginControl::GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) {
  if (aspects) *aspects = DVASPECT_CONTENT;
  if (flags) *flags = 0;
  if (sink) {
    *sink = viewSink_;
    if (viewSink_) viewSink_->AddRef();
  }
  return S_OK;
}

STDMETHODIMP CPluginControl::GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size) {
  return GetExtent(aspect, size);
}

STDMETHODIMP CPluginControl::GetClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = CLSID_PluginControl;
  return S_OK;
}

STDMETHODIMP CPluginControl::InitNew() { return S_OK; }

// Converts each value to text in place, so a number 300 arrives as "300", and skips values that
// have no text form. The values remain the caller's to clear.
HRESULT CPluginControl::LoadFromPairs(int count, BSTR* names, VARIANT* values) {
  for (int i = 0; i < count; ++i) {
    if (SUCCEEDED(VariantChangeType(&values[i], &values[i], 0, VT_BSTR)) && values[i].vt == VT_BSTR)
      AddParam(names[i], values[i].bstrVal);
  }
  return S_OK;
}

// Every attribute of the page's tag becomes a parameter of the plug-in.
STDMETHODIMP CPluginControl::Load(IPropertyBag2* bag, IErrorLog* log) {
  Trace("Load(IPropertyBag2)");
  if (!bag) return E_POINTER;
  ULONG count = 0;
  if (FAILED(bag->CountProperties(&count))) return E_FAIL;
  // The arrays below have a fixed size, so attributes beyond kMaxParams are dropped.
  if (count > kMaxParams) count = kMaxParams;
  PROPBAG2 infos[kMaxParams] = {};
  ULONG got = 0;
  if (count && FAILED(bag->GetPropertyInfo(0, count, infos, &got))) return E_FAIL;
  BSTR names[kMaxParams] = {};
  VARIANT values[kMaxParams];
  HRESULT results[kMaxParams];
  for (ULONG i = 0; i < got; ++i) {
    VariantInit(&values[i]);
    // Asks the bag for text. The loops run to `got`, since the bag may describe fewer properties
    // than it counted.
    infos[i].vt = VT_BSTR;
    names[i] = infos[i].pstrName;
  }
  HRESULT hr = got ? bag->Read(got, infos, log, values, results) : S_OK;
  if (SUCCEEDED(hr)) {
    for (ULONG i = 0; i < got; ++i)
      if (FAILED(results[i])) VariantClear(&values[i]);
    LoadFromPairs(static_cast<int>(got), names, values);
  }
  // Runs after a failed Read as well. The names were allocated by the bag and are ours to free;
  // names[] only points at the same strings, so they are freed once.
  for (ULONG i = 0; i < got; ++i) {
    VariantClear(&values[i]);
    CoTaskMemFree(infos[i].pstrName);
  }
  return SUCCEEDED(hr) ? S_OK : hr;
}

// A plain property bag cannot list its properties: the bag2 form is used
// when the bag has it, else the attributes the viewer knows.
STDMETHODIMP CPluginControl::Load(IPropertyBag* bag, IErrorLog* log) {
  Trace("Load(IPropertyBag)");
  if (!bag) return E_POINTER;
  IPropertyBag2* bag2 = nullptr;
  if (SUCCEEDED(bag->QueryInterface(IID_IPropertyBag2, reinterpret_cast<void**>(&bag2)))) {
    HRESULT hr = Load(bag2, log);
    bag2->Release();
    return hr;
  }
  for (const wchar_t* name : {L"src", L"type", L"width", L"height", L"pluginspage", L"fullscreen"}) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    // An attribute the tag does not have makes Read fail and is simply left out.
    if (SUCCEEDED(bag->Read(name, &value, log)) && value.vt == VT_BSTR) {
      BSTR n = SysAllocString(name);
      AddParam(n, value.bstrVal);
      SysFreeString(n);
    }
    VariantClear(&value);
  }
  return S_OK;
}

// The container goes to a copy of the control on another thread through a
// marshalling stream, named by its number in decimal text; `write` puts the
// property into the bag.
template <class Write>
static HRESULT SaveContainer(IUnknown* container, Write&& write) {
  if (!container) return E_FAIL;
  IStream* stream = nullptr;
  // An interface pointer may not be used directly in another apartment, so it is marshalled. The
  // stream can be unmarshalled on whichever thread takes it.
  HRESULT hr = CoMarshalInterThreadInterfaceInStream(IID_IUnknown, container, &stream);
  if (FAILED(hr)) return hr;
  uintptr_t number = reinterpret_cast<uintptr_t>(stream);
  {
    // The number is entered before it is written to the bag, so a reader finds it at once. The
    // inner block ends the lock before `write` calls into the container's code.
    std::lock_guard<std::mutex> lock(g_streamsLock);
    g_streams.insert(number);
  }
  VARIANT value;
  value.vt = VT_BSTR;
  value.bstrVal = SysAllocString(std::to_wstring(static_cast<unsigned long long>(number)).c_str());
  hr = write(&value);
  VariantClear(&value);
  return hr;
}

// Saves only the container link, not the parameters that Load collected. The two flags are
// ignored.
STDMETHODIMP CPluginControl::Save(IPropertyBag* bag, BOOL, BOOL) {
  Trace("Save(IPropertyBag)");
  if (!bag) return E_POINTER;
  return SaveContainer(Container(), [bag](VARIANT* value) { return bag->Write(L"_Marshaled_pUnk", value); });
}

STDMETHODIMP CPluginControl::Save(IPropertyBag2* bag, BOOL, BOOL) {
  Trace("Save(IPropertyBag2)");
  if (!bag) return E_POINTER;
  return SaveContainer(Container(), [bag](VARIANT* value) {
    PROPBAG2 info = {};
    info.vt = VT_BSTR;
    info.pstrName = const_cast<LPOLESTR>(L"_Marshaled_pUnk");
    return bag->Write(1, &info, value);
  });
}

STDMETHODIMP CPluginControl::GetSizeMax(ULARGE_INTEGER* size) {
  if (!size) return E_POINTER;
  size->QuadPart = 0;
  return S_OK;
}

STDMETHODIMP CPluginControl::GetClassInfo(ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = TypeInfo(CLSID_PluginControl);
  // A type description that cannot be had shows as null and is reported as a failure to load the
  // library.
  return *info ? S_OK : TYPE_E_CANTLOADLIBRARY;
}

STDMETHODIMP CPluginControl::GetGUID(DWORD kind, GUID* guid) {
  if (!guid) return E_POINTER;
  // The id given here is the one FindConnectionPoint accepts, so a container can go from one to
  // the other.
  if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
  *guid = DIID_DActiveXPluginEvents;
  return S_OK;
}

STDMETHODIMP CPluginControl::EnumConnectionPoints(IEnumConnectionPoints** e) {
  // There is no listing: a container has to ask FindConnectionPoint by id.
  if (e) *e = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP CPluginControl::FindConnectionPoint(REFIID riid, IConnectionPoint** point) {
  if (!point) return E_POINTER;
  *point = nullptr;
  if (riid != DIID_DActiveXPluginEvents) return CONNECT_E_NOCONNECTION;
  *point = static_cast<IConnectionPoint*>(this);
  // The control is its own connection point, so the caller's reference is one on the control
  // itself.
  AddRef();
  return S_OK;
}

STDMETHODIMP CPluginControl::GetConnectionInterface(IID* iid) {
  if (!iid) return E_POINTER;
  *iid = DIID_DActiveXPluginEvents;
  return S_OK;
}

STDMETHODIMP CPluginControl::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (!container) return E_POINTER;
  *container = static_cast<IConnectionPointContainer*>(this);
  AddRef();
  return S_OK;
}

// The event interface has no members: a sink is kept only so that it can
// be told apart and let go again.
STDMETHODIMP CPluginControl::Advise(IUnknown* sink, DWORD* cookie) {
  if (!sink || !cookie) return E_POINTER;
  // One sink at a time, which is why a single constant cookie is enough.
  if (eventSink_) return CONNECT_E_ADVISELIMIT;
  sink->AddRef();
  eventSink_ = sink;
  *cookie = kEventCookie;
  return S_OK;
}

// IOleObject and IConnectionPoint both declare this method with the same signature, so one body
// serves both and the cookie tells which is meant. Any cookie but a live kEventCookie goes to the
// advise holder.
STDMETHODIMP CPluginControl::Unadvise(DWORD cookie) {
  if (cookie == kEventCookie && eventSink_) {
    eventSink_->Release();
    eventSink_ = nullptr;
    return S_OK;
  }
  return adviseHolder_ ? adviseHolder_->Unadvise(cookie) : OLE_E_NOCONNECTION;
}

STDMETHODIMP CPluginControl::EnumConnections(IEnumConnections** e) {
  if (e) *e = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP CPluginControl::GetControlInfo(CONTROLINFO* info) {
  if (!info) return E_POINTER;
  info->cb = sizeof *info;
  // No accelerator table is offered; keys reach the plug-in through TranslateAccelerator instead.
  info->hAccel = nullptr;
  info->cAccel = 0;
  info->dwFlags = 0;
  return S_OK;
}

}  // namespace grelt
