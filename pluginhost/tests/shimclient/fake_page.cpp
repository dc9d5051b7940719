/*
 * Records what a control asks of its page as lines in one log. The control starts at the browser
 * object, takes its document, asks that by name for "script" and so gets a window, whose own
 * document opens further windows for new streams; text is then written to the opened window's
 * document. Each object carries a copy of the log callback and passes it on to the objects it
 * makes. Lifetimes rest on reference counts alone, a new object starting with one reference for
 * whoever receives it.
 */
#include "fake_page.h"

#include <string>

#include "page_stubs.h"

namespace {

std::string Narrow(const wchar_t* text) {
  std::string s;
  for (; text && *text; ++text) s += static_cast<char>(*text < 128 ? *text : '?');
  return s;
}

// IUnknown and IDispatch of a fake: reference counted, answering for the
// interfaces given, with no dispatch members of its own.
template <class Base>
class Fake : public Base {
 public:
  // The IID is kept by reference, so it has to outlive the object; the classes below pass global
  // constants.
  Fake(const IID& iid, const PageLog& log) : iid_(iid), log_(log) {}
  virtual ~Fake() = default;
  STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
    // Base interfaces are not answered for: a Browser asked for IWebBrowser returns E_NOINTERFACE.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == iid_) {
      *object = static_cast<Base*>(this);
      this->AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    // The count is copied first because refs_ is gone once the object deletes itself.
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }

 protected:
  const IID& iid_;
  PageLog log_;
  ULONG refs_ = 1;
};

class Window;

class Document final : public Fake<HtmlDocumentStub> {
 public:
  explicit Document(const PageLog& log) : Fake(IID_IHTMLDocument2, log) {}
  // Joins the string elements and skips other types: "<p>", the number 5 and "x" log as "document
  // write <p>x". A null array logs empty text and still succeeds.
  STDMETHODIMP write(SAFEARRAY* array) override {
    std::string text;
    VARIANT* items = nullptr;
    if (array && SUCCEEDED(SafeArrayAccessData(array, reinterpret_cast<void**>(&items)))) {
      for (ULONG i = 0; i < array->rgsabound[0].cElements; ++i)
        if (items[i].vt == VT_BSTR) text += Narrow(items[i].bstrVal);
      SafeArrayUnaccessData(array);
    }
    log_("document write " + text);
    return S_OK;
  }
  STDMETHODIMP close() override {
    log_("document close");
    return S_OK;
  }
  // Defined after Window, which must be a complete type before one can be created.
  STDMETHODIMP open(BSTR, VARIANT name, VARIANT, VARIANT, IDispatch** opened) override;
};

class Window final : public Fake<HtmlWindowStub> {
 public:
  explicit Window(const PageLog& log) : Fake(IID_IHTMLWindow2, log), document_(new Document(log)) {}
  ~Window() override { document_->Release(); }
  STDMETHODIMP get_document(IHTMLDocument2** document) override {
    document_->AddRef();
    *document = document_;
    return S_OK;
  }
  STDMETHODIMP put_status(BSTR text) override {
    log_("status " + Narrow(text));
    return S_OK;
  }

 private:
  Document* document_;
};

// The new window has a document of its own, so later writes belong to that one and not to the
// document that was asked to open.
STDMETHODIMP Document::open(BSTR, VARIANT name, VARIANT, VARIANT, IDispatch** opened) {
  log_("document open " + std::string(name.vt == VT_BSTR ? Narrow(name.bstrVal) : "?"));
  *opened = new Window(log_);
  return S_OK;
}

// The browser's document as a dispatch object: its "script" is the window.
class ScriptHolder final : public Fake<IDispatch> {
 public:
  explicit ScriptHolder(const PageLog& log) : Fake(IID_IDispatch, log), window_(new Window(log)) {}
  ~ScriptHolder() override { window_->Release(); }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    // One name per call, in any letter case; the id 1 given out here is the one Invoke checks.
    if (count != 1 || _wcsicmp(names[0], L"script") != 0) return DISP_E_UNKNOWNNAME;
    ids[0] = 1;
    return S_OK;
  }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                      UINT*) override {
    // The flags are a bit mask, so a call that combines method and property get also passes.
    if (id != 1 || !(flags & DISPATCH_PROPERTYGET) || !result) return DISP_E_MEMBERNOTFOUND;
    window_->AddRef();
    result->vt = VT_DISPATCH;
    result->pdispVal = window_;
    return S_OK;
  }

 private:
  Window* window_;
};

// The text of a navigation's argument: a string, the bytes of a byte
// array, or "-" for none.
std::string VariantText(const VARIANT* value) {
  // VT_ERROR is how COM callers mark an optional argument left out.
  if (!value || value->vt == VT_EMPTY || value->vt == VT_ERROR) return "-";
  if (value->vt == VT_BSTR) return Narrow(value->bstrVal);
  if (value->vt == (VT_ARRAY | VT_UI1) && value->parray) {
    void* bytes = nullptr;
    std::string text;
    if (SUCCEEDED(SafeArrayAccessData(value->parray, &bytes))) {
      // The length comes from the array's bounds, so zero bytes inside post data are kept.
      text.assign(static_cast<const char*>(bytes), value->parray->rgsabound[0].cElements);
      SafeArrayUnaccessData(value->parray);
    }
    return text;
  }
  return "?";
}

class Browser final : public Fake<WebBrowserAppStub> {
 public:
  explicit Browser(const PageLog& log) : Fake(IID_IWebBrowserApp, log) {}
  // Where the page was sent: address, frame, post data and headers (line
  // ends of the headers written as "|").
  STDMETHODIMP Navigate(BSTR url, VARIANT*, VARIANT* frame, VARIANT* data, VARIANT* headers) override {
    std::string extra = VariantText(headers);
    // "A: 1\r\nB: 2\r\n" becomes "A: 1|B: 2|"; the loop ends because "|" never forms a new line
    // end.
    for (size_t at; (at = extra.find("\r\n")) != std::string::npos;) extra.replace(at, 2, "|");
    log_("navigate " + Narrow(url) + " frame=" + VariantText(frame) + " data=" + VariantText(data) +
         " headers=" + extra);
    return S_OK;
  }
  // Each call builds a new holder and window, so two fetched documents do not compare as the same
  // object.
  STDMETHODIMP get_Document(IDispatch** document) override {
    *document = new ScriptHolder(log_);
    return S_OK;
  }
};

}  // namespace

IUnknown* CreateFakeBrowser(const PageLog& log) { return static_cast<IWebBrowserApp*>(new Browser(log)); }
