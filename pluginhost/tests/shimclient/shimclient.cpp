// shimclient.exe: a small OLE control container for the host's tests. It
// creates the plug-in control by CLSID (or ProgID), loads the tag's
// attributes from a property bag, sets its client site and activates it in
// place in a window of its own; then it runs the message loop for a while,
// optionally hides the controls, and closes them. What it sees goes to
// standard output and, when NPTEST_LOG is set, to that log as "client:"
// lines, between the plug-in's own.
//
//   shimclient [--progid] [--controls N] [--param name=value]...
//              [--dummies N] [--run-ms M] [--hide] [--pixels] [--interfaces]
//              [--print] [--click] [--tooltip] [--focus] [--keys] [--page]
// --print draws the first control on a printer's behalf, --click clicks it
// (the reports it shows wait for whoever answers them), --tooltip names the
// tip of its placeholder, --focus asks it to take the focus (request 1 of
// "ActiveXPlugInSupport") with the focus outside and inside it, --keys hands
// it keys to pre-translate, --page puts it in a page of stand-in objects
// (fake_page.h) that log what they are asked.
#include <windows.h>
#include <ocidl.h>
#include <ole2.h>
#include <olectl.h>
#include <commctrl.h>
#include <exdisp.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fake_page.h"

namespace {

// Creation by CLSID uses this value directly; CheckInterfaces also compares it with what the
// ProgID resolves to, so the registration and this constant have to agree.
const CLSID kClsid = {0x221ACFCF, 0x26FF, 0x4D53, {0xAF, 0xC7, 0x94, 0xAB, 0xB3, 0x0D, 0x2E, 0xB8}};
// The control's own scripting interface. CheckInterfaces drives it through IDispatch, and the
// --hide step in main calls it through its vtable, so that step depends on the interface's method
// order as well as on this number.
const IID kIActiveXPlugin = {0x88796C31, 0x8521, 0x4EC4, {0x83, 0xF6, 0xF2, 0x27, 0x8E, 0x8C, 0x1C, 0x97}};

// Formats once and writes the same text twice. vsnprintf cuts a line at 1023 characters. The log
// is opened for appending and closed again for each line, so that lines written by others to the
// same file keep their place in time.
void Say(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  printf("%s\n", line);
  fflush(stdout);
  if (const char* path = getenv("NPTEST_LOG"); path && *path)
    if (FILE* f = fopen(path, "a")) {
      fprintf(f, "client: %s\n", line);
      fclose(f);
    }
}

// Widens char by char without consulting a code page, which is enough for the ASCII names and
// values that the tests pass.
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// The tag's attributes, as a browser hands them to a control.
class Bag final : public IPropertyBag, public IPropertyBag2 {
 public:
  // Order matters: Find returns the first match, so of two entries with one name the earlier is
  // read, while GetPropertyInfo lists both by index.
  std::vector<std::pair<std::wstring, std::wstring>> items;

  // Both bases derive from IUnknown, so IUnknown is answered through IPropertyBag each time; COM
  // identity needs the same pointer for every such query. No reference is taken, since AddRef
  // counts nothing here.
  STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
    if (riid == IID_IUnknown || riid == IID_IPropertyBag) *object = static_cast<IPropertyBag*>(this);
    else if (riid == IID_IPropertyBag2) *object = static_cast<IPropertyBag2*>(this);
    else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    return S_OK;
  }
  // The counts are fixed because the bag is a local variable of main: a Release must not destroy
  // it, and main's scope alone decides how long it lives.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }

  // Ignores case, as HTML does for attribute names. The pointer leads into items and holds only
  // until the vector is changed.
  const std::wstring* Find(LPCOLESTR name) const {
    for (const auto& item : items)
      if (_wcsicmp(item.first.c_str(), name) == 0) return &item.second;
    return nullptr;
  }
  // The type the caller asked for in value->vt is not consulted: the answer is a BSTR, which the
  // caller then owns and must free. For an unknown name the variant is left as it was.
  STDMETHODIMP Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override {
    const std::wstring* found = Find(name);
    if (!found) return E_INVALIDARG;
    value->vt = VT_BSTR;
    value->bstrVal = SysAllocString(found->c_str());
    return S_OK;
  }
  // Adds to the end and does not replace an entry of the same name. A value other than a BSTR is
  // dropped, still with S_OK.
  STDMETHODIMP Write(LPCOLESTR name, VARIANT* value) override {
    if (value->vt == VT_BSTR) items.emplace_back(name, value->bstrVal);
    return S_OK;
  }
  // The call as a whole answers S_OK even when names are missing, so the caller has to look at
  // results[i]. VariantInit comes first because Read leaves the variant alone on failure; a
  // missing property thus ends as VT_EMPTY.
  STDMETHODIMP Read(ULONG count, PROPBAG2* props, IErrorLog* log, VARIANT* values, HRESULT* results) override {
    for (ULONG i = 0; i < count; ++i) {
      VariantInit(&values[i]);
      results[i] = Read(props[i].pstrName, &values[i], log);
    }
    return S_OK;
  }
  STDMETHODIMP Write(ULONG count, PROPBAG2* props, VARIANT* values) override {
    for (ULONG i = 0; i < count; ++i) Write(props[i].pstrName, &values[i]);
    return S_OK;
  }
  STDMETHODIMP CountProperties(ULONG* count) override {
    *count = static_cast<ULONG>(items.size());
    return S_OK;
  }
  // Stops at the end of the list and tells the true number in got: with 3 items, first = 2 and
  // count = 5 fill one entry. Each name is a CoTaskMemAlloc copy that the caller frees.
  STDMETHODIMP GetPropertyInfo(ULONG first, ULONG count, PROPBAG2* props, ULONG* got) override {
    *got = 0;
    for (ULONG i = 0; i < count && first + i < items.size(); ++i) {
      const std::wstring& name = items[first + i].first;
      props[i] = {};
      props[i].vt = VT_BSTR;
      props[i].pstrName = static_cast<LPOLESTR>(CoTaskMemAlloc((name.size() + 1) * sizeof(WCHAR)));
      memcpy(props[i].pstrName, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
      ++*got;
    }
    return S_OK;
  }
  STDMETHODIMP LoadObject(LPCOLESTR, DWORD, IUnknown*, IErrorLog*) override { return E_NOTIMPL; }
};

// One site per control: client site and in-place site.
class Site final : public IOleClientSite, public IOleInPlaceSite, public IServiceProvider {
 public:
  HWND window = nullptr;
  RECT rect = {};
  // Stays null without --page, and QueryInterface then denies IServiceProvider altogether. The
  // site holds a reference, which main releases just before it deletes the site.
  IUnknown* browser = nullptr;  // the page's browser object, with --page

  // IOleInPlaceSite derives from IOleWindow, so one pointer serves both. As in Bag, no reference
  // is counted.
  STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
    if (riid == IID_IUnknown || riid == IID_IOleClientSite) *object = static_cast<IOleClientSite*>(this);
    else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceSite) *object = static_cast<IOleInPlaceSite*>(this);
    else if (riid == IID_IServiceProvider && browser) *object = static_cast<IServiceProvider*>(this);
    else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    return S_OK;
  }
  // Fixed counts again: main deletes each site itself, which is why it first closes the controls
  // and takes their site away.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  // Knows a single service, IWebBrowserApp; which interface of it the caller gets is left to the
  // browser object's own QueryInterface.
  STDMETHODIMP QueryService(REFGUID service, REFIID riid, void** object) override {
    *object = nullptr;
    if (!browser || service != IID_IWebBrowserApp) return E_NOINTERFACE;
    return browser->QueryInterface(riid, object);
  }
  STDMETHODIMP SaveObject() override { return S_OK; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  // The site offers no container, so a control has to manage without enumerating its neighbours.
  // The out pointer is cleared because callers may look at it despite the error.
  STDMETHODIMP GetContainer(IOleContainer** container) override {
    *container = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }
  STDMETHODIMP GetWindow(HWND* out) override {
    *out = window;
    return S_OK;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnUIActivate() override {
    ++uiActivations;
    return S_OK;
  }
  // A running total since the site was made. The --focus step prints it twice, and the difference
  // between the two lines shows what the second request did.
  int uiActivations = 0;
  // There is no frame or document object to negotiate with. Position and clip are the same
  // rectangle, so the control is shown whole.
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, LPRECT pos, LPRECT clip,
                                LPOLEINPLACEFRAMEINFO) override {
    *frame = nullptr;
    *doc = nullptr;
    *pos = rect;
    *clip = rect;
    return S_OK;
  }
  STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
  STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
  STDMETHODIMP DiscardUndoState() override { return S_OK; }
  STDMETHODIMP DeactivateAndUndo() override { return S_OK; }
  STDMETHODIMP OnPosRectChange(LPCRECT) override { return S_OK; }
};

void Pump(DWORD ms) {
  DWORD end = GetTickCount() + ms;
  // The signed difference keeps working when the tick count wraps: started at 0xFFFFFFF0 with 100
  // ms, end is 0x54 and the difference still begins at 100. With ms = 0 the loop is not entered
  // and no message is handled.
  while (static_cast<LONG>(end - GetTickCount()) > 0) {
    MSG msg;
    // Empties the queue before each pause. A dispatched message that runs a loop of its own
    // returns late, so Pump can last longer than ms.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(10);
  }
}

// Checks of the identity of the control: creation both ways, its main
// interfaces and its type information.
int CheckInterfaces() {
  CLSID byProgId = {};
  HRESULT hr = CLSIDFromProgID(L"Qarbex.GreltShimLibrary.1", &byProgId);
  Say("progid %s", SUCCEEDED(hr) && IsEqualCLSID(byProgId, kClsid) ? "ok" : "missing");
  // The first pass creates by CLSID, the second by the class the ProgID gave. A failed creation is
  // reported and skipped, so one broken way does not hide the results of the other.
  for (int way = 0; way < 2; ++way) {
    IUnknown* object = nullptr;
    hr = CoCreateInstance(way == 0 ? kClsid : byProgId, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                          reinterpret_cast<void**>(&object));
    Say("create %s hr=%08lx", way == 0 ? "clsid" : "progid", static_cast<unsigned long>(hr));
    if (FAILED(hr)) continue;
    struct Named {
      const char* name;
      REFIID iid;
    } interfaces[] = {{"IActiveXPlugin", kIActiveXPlugin},
                      {"IPersistPropertyBag", IID_IPersistPropertyBag},
                      {"IPersistPropertyBag2", IID_IPersistPropertyBag2},
                      {"IOleObject", IID_IOleObject},
                      {"IOleInPlaceObject", IID_IOleInPlaceObject},
                      {"IViewObject2", IID_IViewObject2},
                      {"IPersistStreamInit", IID_IPersistStreamInit},
                      {"IProvideClassInfo2", IID_IProvideClassInfo2},
                      {"IConnectionPointContainer", IID_IConnectionPointContainer},
                      {"IOleControl", IID_IOleControl}};
    for (const Named& n : interfaces) {
      IUnknown* p = nullptr;
      hr = object->QueryInterface(n.iid, reinterpret_cast<void**>(&p));
      Say("interface %s %s", n.name, SUCCEEDED(hr) ? "ok" : "missing");
      if (p) p->Release();
    }
    IDispatch* dispatch = nullptr;
    // The pointer is used as an IDispatch, which rests on this interface deriving from it.
    if (SUCCEEDED(object->QueryInterface(kIActiveXPlugin, reinterpret_cast<void**>(&dispatch)))) {
      for (const wchar_t* name : {L"Load", L"AddParam", L"Show", L"Hide", L"Clear", L"dispatch"}) {
        // Preset so that a lookup which fails without writing an id prints as -1.
        DISPID id = DISPID_UNKNOWN;
        LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
        hr = dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
        Say("dispid %ls %ld hr=%08lx", name, static_cast<long>(id), static_cast<unsigned long>(hr));
      }
      // Clear through the dispatch interface: it answers the count.
      DISPID id = 0;
      LPOLESTR add[1] = {const_cast<LPOLESTR>(L"AddParam")};
      dispatch->GetIDsOfNames(IID_NULL, add, 1, LOCALE_USER_DEFAULT, &id);
      VARIANT args[2];
      // DISPPARAMS holds arguments last to first: args[1] is the parameter's name and args[0] its
      // value.
      args[1].vt = args[0].vt = VT_BSTR;
      args[1].bstrVal = SysAllocString(L"src");
      args[0].bstrVal = SysAllocString(L"x.xyz");
      DISPPARAMS params = {args, nullptr, 2, 0};
      hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
      // Invoke leaves the arguments with the caller, so both strings are freed here. The array
      // itself stays in use: params still points to it for the last call below.
      VariantClear(&args[0]);
      VariantClear(&args[1]);
      LPOLESTR clear[1] = {const_cast<LPOLESTR>(L"Clear")};
      dispatch->GetIDsOfNames(IID_NULL, clear, 1, LOCALE_USER_DEFAULT, &id);
      DISPPARAMS none = {nullptr, nullptr, 0, 0};
      // The second round runs straight after the first with nothing added between, so its number
      // shows whether the first call emptied the list. An answer that is not VT_I4 prints as -1.
      for (int round = 0; round < 2; ++round) {
        VARIANT result;
        VariantInit(&result);
        hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, &result, nullptr, nullptr);
        Say("clear %ld hr=%08lx", result.vt == VT_I4 ? static_cast<long>(result.lVal) : -1L,
            static_cast<unsigned long>(hr));
      }
      // A script's Load with the reset flag (the plug-in cache is emptied
      // unless the machine forbids it), and a marshalling-stream number
      // that no Save of the control made (ignored).
      LPOLESTR load[1] = {const_cast<LPOLESTR>(L"Load")};
      dispatch->GetIDsOfNames(IID_NULL, load, 1, LOCALE_USER_DEFAULT, &id);
      // Reversed again: the address is in slot 1, the flag in slot 0. Only the address owns
      // memory, so only that slot is cleared afterwards.
      VARIANT loadArgs[2];
      loadArgs[1].vt = VT_BSTR;
      loadArgs[1].bstrVal = SysAllocString(L"file:///C:/somewhere/cristal.xyz");
      loadArgs[0].vt = VT_I4;
      loadArgs[0].lVal = 1;
      DISPPARAMS loadParams = {loadArgs, nullptr, 2, 0};
      hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &loadParams, nullptr, nullptr, nullptr);
      VariantClear(&loadArgs[1]);
      Say("load reset hr=%08lx", static_cast<unsigned long>(hr));
      LPOLESTR addName[1] = {const_cast<LPOLESTR>(L"AddParam")};
      dispatch->GetIDsOfNames(IID_NULL, addName, 1, LOCALE_USER_DEFAULT, &id);
      // Refills the array that params describes; VariantClear had set both types to VT_EMPTY, so
      // they must be set again along with the strings.
      args[1].vt = args[0].vt = VT_BSTR;
      args[1].bstrVal = SysAllocString(L"_Marshaled_pUnk");
      args[0].bstrVal = SysAllocString(L"4096");
      hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
      VariantClear(&args[0]);
      VariantClear(&args[1]);
      Say("foreign stream number hr=%08lx", static_cast<unsigned long>(hr));
      dispatch->Release();
    }
    object->Release();
  }
  return 0;
}

// Counted by FrameProc and printed by the --keys step; a key press and its release count as two.
int g_frameKeys;  // key messages that reached the container's window

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN || message == WM_KEYUP) ++g_frameKeys;
  return DefWindowProcA(window, message, wParam, lParam);
}

// Null when the object has no IOleWindow or reports no window. main tests for that before each
// step that needs the window.
HWND ControlWindow(IOleObject* object) {
  IOleWindow* window = nullptr;
  HWND control = nullptr;
  if (SUCCEEDED(object->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&window)))) {
    window->GetWindow(&control);
    window->Release();
  }
  return control;
}

// The text of the tool that a tooltip window of this thread keeps for the
// window, "none" when there is none.
std::string TooltipText(HWND window) {
  struct Search {
    HWND window;
    std::string text = "none";
  } search{window};
  // Walks the top-level windows of this thread, which is where tooltip windows live. The callback
  // captures nothing, so the search state travels through the LPARAM; returning TRUE goes on to
  // the next window and FALSE ends the walk.
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND tip, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        char cls[64] = {};
        GetClassNameA(tip, cls, sizeof cls);
        if (strcmp(cls, "tooltips_class32") != 0) return TRUE;
        char text[256] = {};
        TOOLINFOA tool = {};
        tool.cbSize = sizeof tool;
        // A tool is found by the pair of hwnd and uId, here the window in both. If the tip holds
        // tools but none under that pair, the buffer stays empty and the result is an empty quoted
        // text, not "none".
        tool.hwnd = s->window;
        tool.uId = reinterpret_cast<UINT_PTR>(s->window);
        tool.lpszText = text;
        if (SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0) > 0) {
          SendMessageA(tip, TTM_GETTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
          s->text = "text=\"" + std::string(text) + "\"";
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.text;
}

}  // namespace

int main(int argc, char** argv) {
  bool byProgId = false, hide = false, pixels = false, interfaces = false, print = false, click = false,
       tooltip = false, focus = false, keys = false, page = false;
  int controls = 1, dummies = 0;
  DWORD runMs = 500;
  Bag bag;
  // An option with a value takes the next argument through ++i. When that value is missing, its
  // condition fails and the option ends in the unknown-argument branch with exit code 2.
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--progid") byProgId = true;
    else if (a == "--hide") hide = true;
    else if (a == "--pixels") pixels = true;
    else if (a == "--interfaces") interfaces = true;
    else if (a == "--print") print = true;
    else if (a == "--click") click = true;
    else if (a == "--tooltip") tooltip = true;
    else if (a == "--focus") focus = true;
    else if (a == "--keys") keys = true;
    else if (a == "--page") page = true;
    else if (a == "--controls" && i + 1 < argc) controls = atoi(argv[++i]);
    else if (a == "--dummies" && i + 1 < argc) dummies = atoi(argv[++i]);
    else if (a == "--run-ms" && i + 1 < argc) runMs = static_cast<DWORD>(atoi(argv[++i]));
    else if (a == "--param" && i + 1 < argc) {
      std::string p = argv[++i];
      // Splits at the first '=', so "src=a=b" gives the name src and the value a=b. An argument
      // without '=' adds nothing.
      size_t eq = p.find('=');
      if (eq != std::string::npos) bag.items.emplace_back(Wide(p.substr(0, eq)), Wide(p.substr(eq + 1)));
    } else {
      fprintf(stderr, "shimclient: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  // Added after all --param entries, so an explicit parameter called dummy0 is still the one that
  // Find returns. --dummies 3 adds dummy0=0, dummy1=1 and dummy2=2.
  for (int i = 0; i < dummies; ++i)
    bag.items.emplace_back(Wide("dummy" + std::to_string(i)), Wide(std::to_string(i)));

  // Puts this thread in a single-threaded apartment, which in-place activation needs; it must
  // precede the first CoCreateInstance. The interface checks need no window and so end before one
  // is made.
  OleInitialize(nullptr);
  if (interfaces) {
    int rc = CheckInterfaces();
    OleUninitialize();
    return rc;
  }

  WNDCLASSA wc = {};
  wc.lpfnWndProc = FrameProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  // A class brush given as a system colour is written as the colour's index plus one.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "ShimClientWindow";
  RegisterClassA(&wc);
  // WS_CLIPCHILDREN keeps the frame's background from being painted over the controls, which the
  // pixel check would otherwise pick up.
  HWND frame = CreateWindowA("ShimClientWindow", "shimclient", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0,
                             0, 800, 600, nullptr, nullptr, wc.hInstance, nullptr);
  int width = 300, height = 200;
  // The tag's own size, when given, also sets the site's rectangle. _wtoi stops at the first
  // character that is no digit, so "50%" counts as 50 pixels.
  if (const std::wstring* w = bag.Find(L"width")) width = _wtoi(w->c_str());
  if (const std::wstring* h = bag.Find(L"height")) height = _wtoi(h->c_str());

  CLSID clsid = kClsid;
  if (byProgId && FAILED(CLSIDFromProgID(L"Qarbex.GreltShimLibrary.1", &clsid))) {
    Say("progid unknown");
    return 1;
  }
  std::vector<IOleObject*> objects;
  std::vector<Site*> sites;
  // The order for each control is site, attributes, activation: it can reach its site while it
  // loads, and it knows its parameters by the time it is asked for a window.
  for (int i = 0; i < controls; ++i) {
    IOleObject* object = nullptr;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                  reinterpret_cast<void**>(&object));
    if (FAILED(hr)) {
      Say("create failed hr=%08lx", static_cast<unsigned long>(hr));
      return 1;
    }
    auto* site = new Site;
    site->window = frame;
    if (page) site->browser = CreateFakeBrowser([](const std::string& what) { Say("page: %s", what.c_str()); });
    // Lays the controls in a row with 10 pixels between them: at width 300 the first spans x 10 to
    // 310 and the second 320 to 620.
    site->rect = {10 + i * (width + 10), 10, 10 + i * (width + 10) + width, 10 + height};
    object->SetClientSite(site);
    IPersistPropertyBag2* persist = nullptr;
    if (SUCCEEDED(object->QueryInterface(IID_IPersistPropertyBag2, reinterpret_cast<void**>(&persist)))) {
      persist->Load(&bag, nullptr);
      persist->Release();
    }
    // The frame becomes the parent and the site's rectangle the place. A failure is only reported;
    // the control is kept all the same, so that the end of main closes and releases it.
    hr = object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site, 0, frame, &site->rect);
    Say("activated %d hr=%08lx", i, static_cast<unsigned long>(hr));
    objects.push_back(object);
    sites.push_back(site);
  }
  Pump(runMs);

  if (pixels) {
    // The placeholder: a sunken edge and the 16x16 icon at (4, 5).
    IOleWindow* window = nullptr;
    HWND control = nullptr;
    if (SUCCEEDED(objects[0]->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&window)))) {
      window->GetWindow(&control);
      window->Release();
    }
    if (control) {
      // RDW_UPDATENOW paints before the call returns, so the pixels read below come from a fresh
      // drawing.
      RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
      Pump(200);
      HDC dc = GetDC(control);
      // The first three points lie inside the icon: (10, 13) is its pixel (6, 8). The other two
      // are on the left edge and, at the default size of 300x200, in the middle of the control.
      const POINT points[] = {{4 + 6, 5 + 8}, {4 + 2, 5 + 8}, {4 + 11, 5 + 2}, {0, 100}, {150, 100}};
      for (const POINT& p : points) {
        COLORREF c = GetPixel(dc, p.x, p.y);
        // GetPixel answers CLR_INVALID for a point outside the visible region, which prints as
        // ffffff just like white; a control narrower than 151 pixels does that for the last point.
        Say("pixel %ld %ld %02x%02x%02x", p.x, p.y, GetRValue(c), GetGValue(c), GetBValue(c));
      }
      ReleaseDC(control, dc);
    } else {
      Say("no control window");
    }
  }

  HWND control = ControlWindow(objects[0]);
  if (print) {
    // A printer's device stands for itself here: a device record and a
    // memory DC of the screen's kind.
    IViewObject* view = nullptr;
    if (SUCCEEDED(objects[0]->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&view)))) {
      DVTARGETDEVICE device = {};
      device.tdSize = sizeof device;
      HDC dc = CreateCompatibleDC(nullptr);
      // The rectangle starts away from the origin, at the default size from (20, 30) to (320,
      // 230), so the control has to honour the bounds it is given. A new memory DC holds a bitmap
      // of one pixel, hence only the result code is checked.
      RECTL bounds = {20, 30, 20 + width, 30 + height};
      HRESULT hr = view->Draw(DVASPECT_CONTENT, -1, nullptr, &device, nullptr, dc, &bounds, nullptr, nullptr, 0);
      Say("print hr=%08lx", static_cast<unsigned long>(hr));
      DeleteDC(dc);
      view->Release();
    }
  }
  if (focus && control) {
    // Windows gives the same number to everyone who registers the same string, so sender and
    // control agree without a shared constant.
    const UINT support = RegisterWindowMessageA("ActiveXPlugInSupport");
    SetFocus(GetParent(control));
    // Posted, so it is handled only while Pump runs; the count must be read after that.
    PostMessageA(control, support, 1, 0);
    Pump(100);
    Say("focus outside: ui activations %d", sites[0]->uiActivations);
    SetFocus(control);
    PostMessageA(control, support, 1, 0);
    Pump(100);
    Say("focus inside: ui activations %d", sites[0]->uiActivations);
  }
  if (keys && control) {
    IOleInPlaceActiveObject* active = nullptr;
    if (SUCCEEDED(objects[0]->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&active)))) {
      // The four messages differ in one point each: press, release, a press aimed at the
      // container's window, and a character. They go straight to TranslateAccelerator, without
      // passing through a queue.
      MSG down = {control, WM_KEYDOWN, 'A', 0, 0, {}};
      MSG up = {control, WM_KEYUP, 'A', 0, 0, {}};
      MSG elsewhere = {GetParent(control), WM_KEYDOWN, 'A', 0, 0, {}};
      MSG character = {control, WM_CHAR, 'a', 0, 0, {}};
      HRESULT hrDown = active->TranslateAccelerator(&down);
      HRESULT hrUp = active->TranslateAccelerator(&up);
      HRESULT hrElsewhere = active->TranslateAccelerator(&elsewhere);
      HRESULT hrChar = active->TranslateAccelerator(&character);
      // Gives keys that the control passes on by posting time to reach FrameProc before the count
      // is printed. FrameProc ignores WM_CHAR, so the character shows only in its result code.
      Pump(100);
      Say("keys down=%08lx up=%08lx elsewhere=%08lx char=%08lx frame got %d", static_cast<unsigned long>(hrDown),
          static_cast<unsigned long>(hrUp), static_cast<unsigned long>(hrElsewhere),
          static_cast<unsigned long>(hrChar), g_frameKeys);
      active->Release();
    }
  }
  if (tooltip) Say("tooltip %s", control ? TooltipText(control).c_str() : "no control window");
  if (click && control) {
    // Posted: a report runs its own message loop until it is answered.
    PostMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
    PostMessageA(control, WM_LBUTTONUP, 0, MAKELPARAM(50, 50));
    Pump(300);
    Say("clicked");
  }

  if (hide) {
    for (IOleObject* object : objects) {
      IUnknown* plugin = nullptr;
      if (SUCCEEDED(object->QueryInterface(kIActiveXPlugin, reinterpret_cast<void**>(&plugin)))) {
        // Hide is the fourth method after IDispatch's: call it through the vtable.
        using HideFn = HRESULT(STDMETHODCALLTYPE*)(IUnknown*);
        // IDispatch fills slots 0 to 6, three methods of IUnknown and four of its own, so the
        // fourth method after them is slot 10. Inserting or reordering methods ahead of Hide would
        // make this call a different one.
        HideFn fn = reinterpret_cast<HideFn*>(*reinterpret_cast<void***>(plugin))[7 + 3];
        Say("hide hr=%08lx", static_cast<unsigned long>(fn(plugin)));
        plugin->Release();
      }
    }
    Pump(100);
  }
  // Close comes while the site is still set, so a control may call it during shutdown. The site is
  // then withdrawn and the reference dropped, all before the loop below deletes the sites.
  for (IOleObject* object : objects) {
    object->Close(OLECLOSE_NOSAVE);
    object->SetClientSite(nullptr);
    object->Release();
  }
  for (Site* site : sites) {
    if (site->browser) site->browser->Release();
    delete site;
  }
  // The frame goes last, since it is the parent under which the controls were activated.
  DestroyWindow(frame);
  Say("done");
  OleUninitialize();
  return 0;
}
