/*
 * Gives a plug-in the host functions it calls back into, and carries out the requests it leaves
 * behind. FillHostFuncs puts the functions into the control's host table; they find their control
 * through the instance's ndata, or through CurrentPluginControl where no instance is passed.
 * Posts, status text and a GetURL made from inside a plug-in call are copied to the heap and
 * posted to the control window, and the copy travels with the message. RunPostRequest later turns
 * a queued post into a stream for the plug-in or a navigation of the page. Streams made by
 * NPN_NewStream are a separate kind: they hold a page document in ndata and no url, and live until
 * NPN_DestroyStream.
 */
#include "browser_services.h"

#include <exdisp.h>
#include <mshtml.h>
#include <urlmon.h>

#include <algorithm>
#include <cstring>
#include <vector>
#include <limits>
#include <string>

#include "java_env.h"

// The browser object is asked for as a service under its own interface id.
#include "plugin_control.h"
#include "plugin_modules.h"
#include "post_body.h"
#include "text_util.h"

namespace grelt {
namespace {

// Null both for a null instance and for one whose ndata is not set, so callers test the control
// even after they have tested the instance.
CPluginControl* ControlOf(NPP instance) { return instance ? static_cast<CPluginControl*>(instance->ndata) : nullptr; }

// NPN_GetURL turns either name into a null target, which NavigatePage takes as the page's own
// frame. The comparison minds case, so "_SELF" goes on as an ordinary frame name.
bool IsSelfTarget(const char* target) {
  return target && (std::strcmp(target, "_current") == 0 || std::strcmp(target, "_self") == 0);
}

// The copy comes from new[] and must go through delete[], as in FreePostRequest. Null stays null,
// which keeps "no target" distinct from an empty one.
char* Copy(const char* text) {
  if (!text) return nullptr;
  size_t n = std::strlen(text) + 1;
  char* copy = new char[n];
  std::memcpy(copy, text, n);
  return copy;
}

// The document a stream of NPN_NewStream writes into.
IHTMLDocument2* StreamDocument(NPStream* stream) { return static_cast<IHTMLDocument2*>(stream->ndata); }

// Takes one of three routes: with a target the page navigates; without one the address is
// downloaded for the plug-in, later through the control window if the plug-in is on the stack,
// else at once on this thread.
NPError NPN_GetURL(NPP instance, const char* url, const char* target) {
  Trace("NPN_GetURL");
  if (!instance) return NPERR_INVALID_INSTANCE_ERROR;
  CPluginControl* control = ControlOf(instance);
  if (!control || !url) return NPERR_GENERIC_ERROR;
  if (target) {
    NavigatePage(control, url, IsSelfTarget(target) ? nullptr : target);
    return NPERR_NO_ERROR;
  }
  // Called by the plug-in from inside one of its own calls: the download
  // runs later on the control window, so that the plug-in is not re-entered.
  if (CurrentPluginControl() == control && control->Window()) {
    // The message carries its own copy of the address, because the plug-in's string need only last
    // until this call returns.
    if (!PostMessageA(control->Window(), control->SupportMessage(), kRequestDownload,
                      reinterpret_cast<LPARAM>(Copy(url))))
      return NPERR_GENERIC_ERROR;
    return NPERR_NO_ERROR;
  }
  // A failed download is not reported to the plug-in here; failed_ makes the control's Draw paint
  // the placeholder instead.
  if (!DownloadStream(control, url, nullptr)) control->failed_ = true;
  return NPERR_NO_ERROR;
}

// Unlike NPN_GetURL this downloads at once even from inside a plug-in call, so the plug-in gets
// its stream and NPP_URLNotify before this function returns to it.
NPError NPN_GetURLNotify(NPP instance, const char* url, const char* target, void* notifyData) {
  Trace("NPN_GetURLNotify");
  if (!instance) return NPERR_INVALID_INSTANCE_ERROR;
  CPluginControl* control = ControlOf(instance);
  if (!control || !url) return NPERR_GENERIC_ERROR;
  // Starts as a failure, so that a download that ends before it sets a reason is not announced as
  // done.
  NPReason reason = NPRES_NETWORK_ERR;
  DownloadStream(control, url, nullptr, &reason);
  if (!control->loaded_) return NPERR_GENERIC_ERROR;  // the plug-in died on its stream
  if (reason == NPRES_DONE) {
    NPP_SetWindow(control, &control->npWindow_);
    NPP_URLNotify(control, url, NPRES_DONE, notifyData);
    NPP_SetWindow(control, &control->npWindow_);
    return NPERR_NO_ERROR;
  }
  // A stream the plug-in broke off itself is told as such.
  NPP_URLNotify(control, url, reason, notifyData);
  NPP_SetWindow(control, &control->npWindow_);
  return NPERR_GENERIC_ERROR;
}

// Common body of both post calls. It only queues: NPERR_NO_ERROR means the request was posted to
// the control window, not that anything was sent. Everything the plug-in passed is copied except
// notifyData, which is an opaque pointer handed back in NPP_URLNotify.
NPError PostUrl(NPP instance, const char* url, const char* target, uint32_t len, const char* buf, NPBool file,
                bool notify, void* notifyData) {
  CPluginControl* control = ControlOf(instance);
  if (!control || !url || !buf || len == 0) return NPERR_GENERIC_ERROR;
  auto* request = new PostRequest;
  request->instance = instance;
  request->url = Copy(url);
  // With "_current" stored as "_self", RunPostRequest has one name to test. A null target stays
  // null and there means that the answer goes to the plug-in.
  request->target = Copy(target && std::strcmp(target, "_current") == 0 ? "_self" : target);
  request->fromFile = file != 0;
  if (request->fromFile) {
    // A file to post is named by its path, with or without "file://".
    std::string path(buf, len);
    if (path.compare(0, 7, "file://") == 0) path.erase(0, 7);
    request->data = Copy(path.c_str());
    request->length = static_cast<uint32_t>(path.size());
  } else {
    // Posted bytes may contain zeros and get no terminator, so length is the only measure of them.
    request->data = new char[len];
    std::memcpy(request->data, buf, len);
    request->length = len;
  }
  request->notify = notify;
  request->notifyData = notifyData;
  // Once the message is posted the request belongs to the receiver and must not be touched here.
  // When there is no window or posting fails, it is still ours and is freed.
  if (!control->Window() || !PostMessageA(control->Window(), control->SupportMessage(), kRequestPost,
                                          reinterpret_cast<LPARAM>(request))) {
    FreePostRequest(request);
    return NPERR_GENERIC_ERROR;
  }
  return NPERR_NO_ERROR;
}

NPError NPN_PostURL(NPP instance, const char* url, const char* target, uint32_t len, const char* buf,
                    NPBool file) {
  Trace("NPN_PostURL");
  return PostUrl(instance, url, target, len, buf, file, false, nullptr);
}

NPError NPN_PostURLNotify(NPP instance, const char* url, const char* target, uint32_t len, const char* buf,
                          NPBool file, void* notifyData) {
  Trace("NPN_PostURLNotify");
  return PostUrl(instance, url, target, len, buf, file, true, notifyData);
}

// Serves the byte ranges from the stream's cache file through nested NPP_Write calls, all before
// it returns. Without a control or a readable cache file the plug-in gets no data, yet no error
// either.
NPError NPN_RequestRead(NPStream* stream, NPByteRange* ranges) {
  Trace("NPN_RequestRead");
  if (!stream) return NPERR_GENERIC_ERROR;
  CPluginControl* control = CurrentPluginControl();
  const char* path = StreamCacheFile(stream);
  if (!control || !path || !*path) return NPERR_NO_ERROR;
  // Sharing for writing lets the open succeed while another handle still has the cache file open
  // for writing.
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return NPERR_NO_ERROR;
  std::vector<char> buffer(32768);  // no static one: a Write may read again
  for (NPByteRange* range = ranges; range && control->loaded_; range = range->next) {
    LARGE_INTEGER at;
    at.QuadPart = range->offset;
    // A negative offset counts from the end of the file. For -100 in a file of 1000 bytes the seek
    // puts 900 into `at`, and that absolute position is what NPP_Write is given. A seek that fails
    // skips only its own range.
    if (!SetFilePointerEx(file, at, &at, range->offset < 0 ? FILE_END : FILE_BEGIN)) continue;
    // Large ranges arrive in pieces no bigger than the buffer, each when the
    // plug-in says it is ready.
    uint32_t left = range->length;
    int64_t offset = at.QuadPart;
    // loaded_ is read again before each piece, since the plug-in calls in this loop can end with
    // the plug-in gone.
    while (left > 0 && control->loaded_) {
      int32_t ready = WaitWriteReady(control, stream);
      if (ready <= 0) break;
      // The piece is the smallest of what is left, the buffer and what the plug-in accepts. With
      // 40000 bytes left and a plug-in ready for 50000 each time, it gets 32768 and then 7232.
      DWORD want = static_cast<DWORD>(std::min<uint32_t>({left, static_cast<uint32_t>(buffer.size()), static_cast<uint32_t>(ready)}));
      DWORD got = 0;
      // Zero bytes read is the end of the file, so a range reaching beyond it is cut short.
      if (!ReadFile(file, buffer.data(), want, &got, nullptr) || got == 0) break;
      if (NPP_Write(control, stream, static_cast<int32_t>(offset), static_cast<int32_t>(got), buffer.data()) < 0) break;
      offset += got;
      left -= got;
    }
  }
  CloseHandle(file);
  return NPERR_NO_ERROR;
}

// Goes from the page's window to its document, opens the target through that, and takes the
// document of the window that comes back. The type asked for is not looked at: the document is
// opened as text/html.
NPError NPN_NewStream(NPP instance, NPMIMEType type, const char* target, NPStream** out) {
  Trace("NPN_NewStream");
  if (!instance) return NPERR_INVALID_INSTANCE_ERROR;
  CPluginControl* control = ControlOf(instance);
  if (!control || !out) return NPERR_GENERIC_ERROR;
  IDispatch* windowObject = control->PageWindow();
  if (!windowObject) return NPERR_GENERIC_ERROR;
  IHTMLDocument2* document = nullptr;
  IHTMLWindow2* window = nullptr;
  if (SUCCEEDED(windowObject->QueryInterface(IID_IHTMLWindow2, reinterpret_cast<void**>(&window)))) {
    window->get_document(&document);
    window->Release();
  }
  windowObject->Release();
  if (!document) return NPERR_GENERIC_ERROR;
  // Opens the target's document for writing; what comes back is the window
  // whose document the stream writes into.
  VARIANT name, features, replace;
  name.vt = VT_BSTR;
  name.bstrVal = SysAllocString(Wide(target ? target : "_self").c_str());
  features.vt = VT_BSTR;
  features.bstrVal = SysAllocString(L"");
  // An empty variant owns nothing, so `replace` needs no VariantClear below, unlike the two
  // strings.
  VariantInit(&replace);
  BSTR kind = SysAllocString(L"text/html");
  IDispatch* opened = nullptr;
  HRESULT hr = document->open(kind, name, features, replace, &opened);
  SysFreeString(kind);
  VariantClear(&name);
  VariantClear(&features);
  // Stays null unless the open succeeds and its result offers a window. The one test after the
  // releases therefore covers each way to fail without leaking a reference.
  IHTMLDocument2* target_document = nullptr;
  if (SUCCEEDED(hr) && opened) {
    IHTMLWindow2* openedWindow = nullptr;
    if (SUCCEEDED(opened->QueryInterface(IID_IHTMLWindow2, reinterpret_cast<void**>(&openedWindow)))) {
      openedWindow->get_document(&target_document);
      openedWindow->Release();
    }
    opened->Release();
  }
  document->Release();
  if (!target_document) return NPERR_GENERIC_ERROR;
  // Zeroed, so url and end are null. NPN_Write and NPN_DestroyStream tell this stream from a
  // download by that.
  auto* stream = new NPStream{};
  // The document's reference moves into the stream, and NPN_DestroyStream gives it back.
  stream->ndata = target_document;
  *out = stream;
  return NPERR_NO_ERROR;
}

// The form before 0.9: the caller passes the record to fill.
NPError NPN_NewStreamOld(NPP instance, NPMIMEType type, NPStream* out) {
  if (!out) return NPERR_INVALID_PARAM;
  NPStream* stream = nullptr;
  NPError error = NPN_NewStream(instance, type, "_current", &stream);
  if (error == NPERR_NO_ERROR) {
    *out = *stream;
    // Only the record goes. The document reference lives on in the caller's copy, so it must not
    // be released here.
    delete stream;
  }
  return error;
}

int32_t NPN_Write(NPP instance, NPStream* stream, int32_t len, void* buffer) {
  Trace("NPN_Write");
  // Failures are negative: a positive number would read as bytes written.
  if (!instance || !stream || !buffer || len < 0 || !StreamDocument(stream) || stream->url) return -1;
  // The plug-in's buffer has no terminator to rely on; the string supplies one for Wide.
  std::string text(static_cast<const char*>(buffer), static_cast<size_t>(len));
  // IHTMLDocument2::write takes an array of variants, here with a single element that holds the
  // whole text.
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 1);
  if (!array) return -1;
  VARIANT* item = nullptr;
  SafeArrayAccessData(array, reinterpret_cast<void**>(&item));
  item->vt = VT_BSTR;
  item->bstrVal = SysAllocString(Wide(text.c_str()).c_str());
  SafeArrayUnaccessData(array);
  HRESULT hr = StreamDocument(stream)->write(array);
  // Destroying the array clears its variant too, which frees the string. A separate SysFreeString
  // would free it twice.
  SafeArrayDestroy(array);
  return SUCCEEDED(hr) ? len : -1;
}

NPError NPN_DestroyStream(NPP instance, NPStream* stream, NPReason reason) {
  Trace("NPN_DestroyStream");
  if (!stream) return NPERR_INVALID_PARAM;
  // Download streams belong to their download, which ends them itself.
  if (stream->url || stream->end || !StreamDocument(stream)) return NPERR_GENERIC_ERROR;
  // Closing comes before Release, which may drop the last reference to the document.
  StreamDocument(stream)->close();
  StreamDocument(stream)->Release();
  delete stream;
  return NPERR_NO_ERROR;
}

void NPN_Status(NPP instance, const char* message) {
  Trace("NPN_Status");
  CPluginControl* control = ControlOf(instance);
  if (!control || !message || !control->Window()) return;
  BSTR text = SysAllocString(Wide(message).c_str());
  // The receiver frees the string once the message is posted; here it is freed only when posting
  // fails.
  if (!PostMessageA(control->Window(), control->SupportMessage(), kRequestStatus, reinterpret_cast<LPARAM>(text)))
    SysFreeString(text);
}

const char* NPN_UserAgent(NPP) {
  Trace("NPN_UserAgent");
  return "Microsoft Internet Explorer";
}

// Blocks carry 32 spare bytes, as plug-ins of the time expected.
void* NPN_MemAlloc(uint32_t size) {
  Trace("NPN_MemAlloc");
  // Keeps the sum within 32 bits, where SIZE_T may be no wider: 0xFFFFFFF0 + 32 would wrap to 16
  // and yield a tiny block for a huge request.
  if (size > std::numeric_limits<uint32_t>::max() - 32) return nullptr;
  // GPTR gives zeroed, fixed memory whose pointer is also its handle, so NPN_MemFree can pass it
  // straight to GlobalFree.
  return GlobalAlloc(GPTR, static_cast<SIZE_T>(size) + 32);
}

void NPN_MemFree(void* block) {
  Trace("NPN_MemFree");
  if (block) GlobalFree(block);
}

uint32_t NPN_MemFlush(uint32_t) {
  Trace("NPN_MemFlush");
  return 0;
}

void NPN_ReloadPlugins(NPBool) { Trace("NPN_ReloadPlugins"); }

void* NPN_GetJavaEnv() {
  Trace("NPN_GetJavaEnv");
  CPluginControl* control = CurrentPluginControl();
  if (control) {
    // The file name after the last backslash decides, in either case: "C:\Plugins\npspl32.dll"
    // compares as "npspl32.dll" and gets null. Other plug-ins, and calls with no current control,
    // get the dummy environment.
    const char* name = std::strrchr(control->libraryPath_, '\\');
    name = name ? name + 1 : control->libraryPath_;
    if (lstrcmpiA(name, "NPSPL32.DLL") == 0) return nullptr;
  }
  return DummyJavaEnv();
}

void* NPN_GetJavaPeer(NPP) {
  Trace("NPN_GetJavaPeer");
  return nullptr;
}

}  // namespace

void FillHostFuncs(CPluginControl* control) {
  NPNetscapeFuncs& f = control->hostFuncs_;
  std::memset(&f, 0, sizeof f);
  f.size = sizeof(NPNetscapeFuncs);
  f.version = (NP_VERSION_MAJOR << 8) | NP_VERSION_MINOR;
  f.geturl = NPN_GetURL;
  f.posturl = NPN_PostURL;
  f.requestread = NPN_RequestRead;
  f.newstream = reinterpret_cast<void*>(NPN_NewStreamOld);
  f.write = NPN_Write;
  f.destroystream = NPN_DestroyStream;
  f.status = NPN_Status;
  f.uagent = NPN_UserAgent;
  f.memalloc = NPN_MemAlloc;
  f.memfree = NPN_MemFree;
  f.memflush = NPN_MemFlush;
  f.reloadplugins = NPN_ReloadPlugins;
  // The low byte of the version is its minor number, so 0x0009 gives 9. Below NP_VERSION_MINOR the
  // Java and notify entries stay null from the memset and newstream keeps its older form. The
  // version is read now, so a later change to the plug-in's table has no effect here.
  if ((control->pluginFuncs_.version & 0xff) >= NP_VERSION_MINOR) {
    f.newstream = reinterpret_cast<void*>(NPN_NewStream);
    f.getJavaEnv = NPN_GetJavaEnv;
    f.getJavaPeer = NPN_GetJavaPeer;
    f.geturlnotify = NPN_GetURLNotify;
    f.posturlnotify = NPN_PostURLNotify;
  }
}

// notifyData is the plug-in's own and is left alone. A null target is fine for delete[].
void FreePostRequest(PostRequest* request) {
  if (!request) return;
  delete[] request->url;
  delete[] request->target;
  delete[] request->data;
  delete request;
}

bool IsFileUrl(const char* url) { return url && _strnicmp(url, "file:", 5) == 0; }

namespace {

// The page's browser object (the client site's service), with a reference
// for the caller; nullptr when the page has none.
IWebBrowserApp* PageBrowser(CPluginControl* control) {
  IWebBrowserApp* browser = nullptr;
  IOleClientSite* site = nullptr;
  // GetClientSite succeeds with a null site when none is set, so both are tested.
  if (SUCCEEDED(control->GetClientSite(&site)) && site) {
    IServiceProvider* provider = nullptr;
    if (SUCCEEDED(site->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(&provider)))) {
      provider->QueryService(IID_IWebBrowserApp, IID_IWebBrowserApp, reinterpret_cast<void**>(&browser));
      provider->Release();
    }
    site->Release();
  }
  return browser;
}

// The page's browser goes to the address in the frame named (its own frame
// without one), posting body with headers when they are given.
bool BrowserNavigate(IWebBrowserApp* browser, const char* url, const char* target, const std::string* headers,
                     const std::string* body) {
  VARIANT flags, frame, data, extra;
  VariantInit(&flags);
  VariantInit(&frame);
  VariantInit(&data);
  VariantInit(&extra);
  // Without a target the variant stays empty, which leaves the navigation in the browser's own
  // frame.
  if (target) {
    frame.vt = VT_BSTR;
    frame.bstrVal = SysAllocString(Wide(target).c_str());
  }
  if (body) {
    // Post data travels as an array of bytes rather than a string, so zeros inside it survive. An
    // empty body gives an array of no elements and skips the copy.
    data.vt = VT_ARRAY | VT_UI1;
    data.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(body->size()));
    if (data.parray && !body->empty()) {
      void* bytes = nullptr;
      SafeArrayAccessData(data.parray, &bytes);
      std::memcpy(bytes, body->data(), body->size());
      SafeArrayUnaccessData(data.parray);
    }
  }
  if (headers && !headers->empty()) {
    extra.vt = VT_BSTR;
    extra.bstrVal = SysAllocString(Wide(headers->c_str()).c_str());
  }
  BSTR address = SysAllocString(Wide(url).c_str());
  HRESULT hr = browser->Navigate(address, &flags, &frame, &data, &extra);
  SysFreeString(address);
  VariantClear(&frame);
  VariantClear(&data);
  VariantClear(&extra);
  return SUCCEEDED(hr);
}

}  // namespace

bool NavigatePage(CPluginControl* control, const char* url, const char* target) {
  // The page's own browser navigates its frames; a container without one
  // is asked through the hyperlink service.
  if (IWebBrowserApp* browser = PageBrowser(control)) {
    // A browser that refuses the address is the final answer; the hyperlink service is tried only
    // where there is no browser.
    bool ok = BrowserNavigate(browser, url, target, nullptr, nullptr);
    browser->Release();
    return ok;
  }
  std::wstring wideUrl = Wide(url), wideTarget = Wide(target);
  HRESULT hr = HlinkSimpleNavigateToString(wideUrl.c_str(), nullptr, target ? wideTarget.c_str() : nullptr,
                                           control->Container(), nullptr, nullptr, 0, 0);
  return SUCCEEDED(hr);
}

// Reads the request without freeing it. A null target streams the answer to the plug-in, any other
// navigates a frame and needs the page's browser object, as there is no hyperlink fallback for a
// post.
bool RunPostRequest(CPluginControl* control, const PostRequest* request) {
  if (!request->target) {
    NPReason reason = NPRES_NETWORK_ERR;
    bool ok = DownloadStream(control, request->url, request, &reason);
    // A plug-in that asked to be told gets the end of its post's answer.
    if (request->notify && control->loaded_) NPP_URLNotify(control, request->url, reason, request->notifyData);
    return ok;
  }
  // Navigation with post data goes through the page's browser object, with
  // the same body and headers as a post for the plug-in (a file's whole
  // contents when the data names one).
  std::string headers, body;
  if (!BuildPostBody(*request, headers, body)) return false;
  IWebBrowserApp* browser = PageBrowser(control);
  if (!browser) return false;
  // "_self" becomes null, the form BrowserNavigate takes for the page's own frame. "_current"
  // cannot come from PostUrl, which has rewritten it.
  bool ok = BrowserNavigate(browser, request->url, std::strcmp(request->target, "_self") != 0 ? request->target : nullptr,
                            &headers, &body);
  browser->Release();
  return ok;
}

}  // namespace grelt
