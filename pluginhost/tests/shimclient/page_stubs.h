// Stand-ins for the page's objects that the control reaches through its
// client site: every method of the browser object, the page's window and
// its document answers E_NOTIMPL, except IUnknown's and IDispatch's, which
// the fakes built on them supply. The lists follow the interfaces' order.
#ifndef SHIMCLIENT_PAGE_STUBS_H
#define SHIMCLIENT_PAGE_STUBS_H

#include <exdisp.h>
#include <mshtml.h>

// IWebBrowserApp.
class WebBrowserAppStub : public IWebBrowserApp {
 public:
  // The interface declares these methods pure, so each needs a body here before Browser can be
  // created. The stub has no log: a call that ends in one of these bodies shows up only as the
  // failure code its caller receives.
  STDMETHODIMP GoBack() override { return E_NOTIMPL; }
  STDMETHODIMP GoForward() override { return E_NOTIMPL; }
  STDMETHODIMP GoHome() override { return E_NOTIMPL; }
  STDMETHODIMP GoSearch() override { return E_NOTIMPL; }
  // Browser overrides this one to log the address, frame, data and headers and return S_OK. The
  // parameter list has to stay identical in both places, or the override no longer compiles.
  STDMETHODIMP Navigate(BSTR, VARIANT *, VARIANT *, VARIANT *, VARIANT *) override { return E_NOTIMPL; }
  // Neither form of refresh repeats a navigation, and Browser keeps no address that it could load
  // again.
  STDMETHODIMP Refresh() override { return E_NOTIMPL; }
  STDMETHODIMP Refresh2(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP Stop() override { return E_NOTIMPL; }
  // The out pointer is left as the caller had it and no reference is handed over. Callers have to
  // go by the returned code, not by whether the pointer is null.
  STDMETHODIMP get_Application(IDispatch **) override { return E_NOTIMPL; }
  STDMETHODIMP get_Parent(IDispatch **) override { return E_NOTIMPL; }
  STDMETHODIMP get_Container(IDispatch **) override { return E_NOTIMPL; }
  // Overridden by Browser, which returns a ScriptHolder. This is the way from the browser object
  // to the page's window.
  STDMETHODIMP get_Document(IDispatch **) override { return E_NOTIMPL; }
  STDMETHODIMP get_TopLevelContainer(VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP get_Type(BSTR *) override { return E_NOTIMPL; }
  // Position and size fail instead of reading as 0, so a caller can tell "not supported" from a
  // window at the left edge. The setters store nothing.
  STDMETHODIMP get_Left(LONG *) override { return E_NOTIMPL; }
  STDMETHODIMP put_Left(LONG) override { return E_NOTIMPL; }
  STDMETHODIMP get_Top(LONG *) override { return E_NOTIMPL; }
  STDMETHODIMP put_Top(LONG) override { return E_NOTIMPL; }
  STDMETHODIMP get_Width(LONG *) override { return E_NOTIMPL; }
  STDMETHODIMP put_Width(LONG) override { return E_NOTIMPL; }
  STDMETHODIMP get_Height(LONG *) override { return E_NOTIMPL; }
  STDMETHODIMP put_Height(LONG) override { return E_NOTIMPL; }
  // No string is allocated, so there is nothing for the caller to free after the failure. The same
  // holds for the other BSTR getters below.
  STDMETHODIMP get_LocationName(BSTR *) override { return E_NOTIMPL; }
  // The address passed to Navigate cannot be read back here; it exists only as text in the log.
  STDMETHODIMP get_LocationURL(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_Busy(VARIANT_BOOL *) override { return E_NOTIMPL; }
  // The methods above belong to the base interface IWebBrowser, and IWebBrowserApp's own start
  // here. Quit does not end the object's life; the last Release does.
  STDMETHODIMP Quit() override { return E_NOTIMPL; }
  STDMETHODIMP ClientToWindow(int *, int *) override { return E_NOTIMPL; }
  // The value is not stored, so a property put here cannot be fetched with GetProperty, which
  // leaves the caller's VARIANT unchanged.
  STDMETHODIMP PutProperty(BSTR, VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP GetProperty(BSTR, VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP get_Name(BSTR *) override { return E_NOTIMPL; }
  // SHANDLE_PTR is as wide as a pointer. With LONG in its place the signature would stop matching
  // the interface in a 64-bit Windows build.
  STDMETHODIMP get_HWND(SHANDLE_PTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_FullName(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_Path(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_Visible(VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP put_Visible(VARIANT_BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP get_StatusBar(VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP put_StatusBar(VARIANT_BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP get_StatusText(BSTR *) override { return E_NOTIMPL; }
  // Status text set through the browser object fails and is not logged. The path that is recorded
  // is put_status on the page's window.
  STDMETHODIMP put_StatusText(BSTR) override { return E_NOTIMPL; }
  // The tool bar pair takes int where its neighbours take VARIANT_BOOL, as the interface declares
  // it; making them uniform would break the override.
  STDMETHODIMP get_ToolBar(int *) override { return E_NOTIMPL; }
  STDMETHODIMP put_ToolBar(int) override { return E_NOTIMPL; }
  STDMETHODIMP get_MenuBar(VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP put_MenuBar(VARIANT_BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP get_FullScreen(VARIANT_BOOL *) override { return E_NOTIMPL; }
  // The list ends with IWebBrowserApp. IWebBrowser2 adds more methods after these, but a Browser
  // refuses that interface in QueryInterface, so they are not needed here.
  STDMETHODIMP put_FullScreen(VARIANT_BOOL) override { return E_NOTIMPL; }
};

// IHTMLWindow2.
class HtmlWindowStub : public IHTMLWindow2 {
 public:
  // item and get_length are inherited from IHTMLFramesCollection2. They need bodies too, although
  // a Window does not answer a query for that base interface.
  STDMETHODIMP item(VARIANT *, VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP get_length(LONG *) override { return E_NOTIMPL; }
  STDMETHODIMP get_frames(IHTMLFramesCollection2 **) override { return E_NOTIMPL; }
  // The default status is separate from the status: text put here is refused and leaves no line in
  // the log.
  STDMETHODIMP put_defaultStatus(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_defaultStatus(BSTR *) override { return E_NOTIMPL; }
  // Window overrides this to log "status " and the text. The getter after it stays a stub, so the
  // text cannot be read back from the window.
  STDMETHODIMP put_status(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_status(BSTR *) override { return E_NOTIMPL; }
  // No timer is started and no id is written, so the script passed in never runs. clearTimeout
  // fails for every id, having nothing to cancel.
  STDMETHODIMP setTimeout(BSTR, LONG, VARIANT *, LONG *) override { return E_NOTIMPL; }
  STDMETHODIMP clearTimeout(LONG) override { return E_NOTIMPL; }
  STDMETHODIMP alert(BSTR) override { return E_NOTIMPL; }
  // The answer is not written on failure, so a caller must not take this for the user pressing
  // Cancel.
  STDMETHODIMP confirm(BSTR, VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP prompt(BSTR, BSTR, VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP get_Image(IHTMLImageElementFactory **) override { return E_NOTIMPL; }
  STDMETHODIMP get_location(IHTMLLocation **) override { return E_NOTIMPL; }
  STDMETHODIMP get_history(IOmHistory **) override { return E_NOTIMPL; }
  // This closes a window, not a stream. The end of a stream is recorded by close on the document,
  // which Document overrides.
  STDMETHODIMP close() override { return E_NOTIMPL; }
  STDMETHODIMP put_opener(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_opener(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP get_navigator(IOmNavigator **) override { return E_NOTIMPL; }
  STDMETHODIMP put_name(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_name(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_parent(IHTMLWindow2 **) override { return E_NOTIMPL; }
  // Opening a window by this route fails without a log line. A new window for a named target comes
  // from the document's open, which returns it as an IDispatch.
  STDMETHODIMP open(BSTR, BSTR, BSTR, VARIANT_BOOL, IHTMLWindow2 **) override { return E_NOTIMPL; }
  // self, top and window all fail, so a caller cannot get a second pointer to the window this way;
  // it has to keep, or AddRef, the one it was given.
  STDMETHODIMP get_self(IHTMLWindow2 **) override { return E_NOTIMPL; }
  STDMETHODIMP get_top(IHTMLWindow2 **) override { return E_NOTIMPL; }
  STDMETHODIMP get_window(IHTMLWindow2 **) override { return E_NOTIMPL; }
  // Not the browser object's Navigate: this one takes an address alone, has no frame or post data,
  // and is not recorded.
  STDMETHODIMP navigate(BSTR) override { return E_NOTIMPL; }
  // The handler setters down to put_onscroll keep nothing: no reference is taken on an object
  // inside the VARIANT, and no event is ever raised to call it.
  STDMETHODIMP put_onfocus(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onfocus(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onblur(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onblur(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onload(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onload(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onbeforeunload(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onbeforeunload(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onunload(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onunload(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onhelp(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onhelp(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onerror(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onerror(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onresize(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onresize(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onscroll(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onscroll(VARIANT *) override { return E_NOTIMPL; }
  // Window overrides this and returns the same Document at every call, adding a reference for the
  // caller each time.
  STDMETHODIMP get_document(IHTMLDocument2 **) override { return E_NOTIMPL; }
  STDMETHODIMP get_event(IHTMLEventObj **) override { return E_NOTIMPL; }
  // The doubled underscore is part of the name in mshtml.h; with any other spelling the override
  // would not compile.
  STDMETHODIMP get__newEnum(IUnknown **) override { return E_NOTIMPL; }
  STDMETHODIMP showModalDialog(BSTR, VARIANT *, VARIANT *, VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP showHelp(BSTR, VARIANT, BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_screen(IHTMLScreen **) override { return E_NOTIMPL; }
  STDMETHODIMP get_Option(IHTMLOptionElementFactory **) override { return E_NOTIMPL; }
  STDMETHODIMP focus() override { return E_NOTIMPL; }
  // Failing is not the same as answering "open": the flag keeps whatever value the caller put in
  // it.
  STDMETHODIMP get_closed(VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP blur() override { return E_NOTIMPL; }
  STDMETHODIMP scroll(LONG, LONG) override { return E_NOTIMPL; }
  STDMETHODIMP get_clientInformation(IOmNavigator **) override { return E_NOTIMPL; }
  // As with setTimeout, nothing is scheduled and the id is left unwritten.
  STDMETHODIMP setInterval(BSTR, LONG, VARIANT *, LONG *) override { return E_NOTIMPL; }
  STDMETHODIMP clearInterval(LONG) override { return E_NOTIMPL; }
  STDMETHODIMP put_offscreenBuffering(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_offscreenBuffering(VARIANT *) override { return E_NOTIMPL; }
  // There is no script engine behind the window, so code handed in here is neither run nor logged.
  STDMETHODIMP execScript(BSTR, BSTR, VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP toString(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP scrollBy(LONG, LONG) override { return E_NOTIMPL; }
  STDMETHODIMP scrollTo(LONG, LONG) override { return E_NOTIMPL; }
  STDMETHODIMP moveTo(LONG, LONG) override { return E_NOTIMPL; }
  STDMETHODIMP moveBy(LONG, LONG) override { return E_NOTIMPL; }
  STDMETHODIMP resizeTo(LONG, LONG) override { return E_NOTIMPL; }
  STDMETHODIMP resizeBy(LONG, LONG) override { return E_NOTIMPL; }
  STDMETHODIMP get_external(IDispatch **) override { return E_NOTIMPL; }
};

// IHTMLDocument2.
class HtmlDocumentStub : public IHTMLDocument2 {
 public:
  // Inherited from IHTMLDocument. The window is not reached through this method but through the
  // "script" name, which ScriptHolder resolves by GetIDsOfNames and Invoke.
  STDMETHODIMP get_Script(IDispatch **) override { return E_NOTIMPL; }
  // The collection getters fail rather than return an empty collection, so a caller cannot
  // conclude that the page has no images, forms or links.
  STDMETHODIMP get_all(IHTMLElementCollection **) override { return E_NOTIMPL; }
  STDMETHODIMP get_body(IHTMLElement **) override { return E_NOTIMPL; }
  STDMETHODIMP get_activeElement(IHTMLElement **) override { return E_NOTIMPL; }
  STDMETHODIMP get_images(IHTMLElementCollection **) override { return E_NOTIMPL; }
  STDMETHODIMP get_applets(IHTMLElementCollection **) override { return E_NOTIMPL; }
  STDMETHODIMP get_links(IHTMLElementCollection **) override { return E_NOTIMPL; }
  STDMETHODIMP get_forms(IHTMLElementCollection **) override { return E_NOTIMPL; }
  STDMETHODIMP get_anchors(IHTMLElementCollection **) override { return E_NOTIMPL; }
  STDMETHODIMP put_title(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_title(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_scripts(IHTMLElementCollection **) override { return E_NOTIMPL; }
  STDMETHODIMP put_designMode(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_designMode(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_selection(IHTMLSelectionObject **) override { return E_NOTIMPL; }
  // A caller that waits for the state "complete" sees a failure each time, so a waiting loop has
  // to stop on the error code.
  STDMETHODIMP get_readyState(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_frames(IHTMLFramesCollection2 **) override { return E_NOTIMPL; }
  STDMETHODIMP get_embeds(IHTMLElementCollection **) override { return E_NOTIMPL; }
  STDMETHODIMP get_plugins(IHTMLElementCollection **) override { return E_NOTIMPL; }
  // Colours travel as VARIANTs. The setters ignore the value and the getters leave the caller's
  // VARIANT as it was, without even setting it to VT_EMPTY.
  STDMETHODIMP put_alinkColor(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_alinkColor(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_bgColor(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_bgColor(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_fgColor(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_fgColor(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_linkColor(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_linkColor(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_vlinkColor(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_vlinkColor(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP get_referrer(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_location(IHTMLLocation **) override { return E_NOTIMPL; }
  STDMETHODIMP get_lastModified(BSTR *) override { return E_NOTIMPL; }
  // Assigning the address does not navigate and is not logged; the recorded route is Navigate on
  // the browser object.
  STDMETHODIMP put_URL(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_URL(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP put_domain(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_domain(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP put_cookie(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_cookie(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP put_expando(VARIANT_BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP get_expando(VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP put_charset(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_charset(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP put_defaultCharset(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_defaultCharset(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_mimeType(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_fileSize(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_fileCreatedDate(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_fileModifiedDate(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_fileUpdatedDate(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_security(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_protocol(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_nameProp(BSTR *) override { return E_NOTIMPL; }
  // Document overrides write but not writeln. Text sent through writeln therefore fails with
  // E_NOTIMPL and never reaches the log.
  STDMETHODIMP write(SAFEARRAY *) override { return E_NOTIMPL; }
  STDMETHODIMP writeln(SAFEARRAY *) override { return E_NOTIMPL; }
  // Overridden by Document, which logs the second argument, the window name, and returns a new
  // window. The address in the first argument is ignored there.
  STDMETHODIMP open(BSTR, VARIANT, VARIANT, VARIANT, IDispatch **) override { return E_NOTIMPL; }
  STDMETHODIMP close() override { return E_NOTIMPL; }
  STDMETHODIMP clear() override { return E_NOTIMPL; }
  // None of the command queries touches its result, so "unsupported" shows in the returned code
  // and not as a false flag.
  STDMETHODIMP queryCommandSupported(BSTR, VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP queryCommandEnabled(BSTR, VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP queryCommandState(BSTR, VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP queryCommandIndeterm(BSTR, VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP queryCommandText(BSTR, BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP queryCommandValue(BSTR, VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP execCommand(BSTR, VARIANT_BOOL, VARIANT, VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP execCommandShowHelp(BSTR, VARIANT_BOOL *) override { return E_NOTIMPL; }
  // No element is created, so a control cannot build page content this way; written text is the
  // form of content the fake document records.
  STDMETHODIMP createElement(BSTR, IHTMLElement **) override { return E_NOTIMPL; }
  // From here to the selectstart pair the setters drop their handlers and the getters return none.
  // The fakes produce no input or data events that could call them.
  STDMETHODIMP put_onhelp(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onhelp(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onclick(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onclick(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_ondblclick(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_ondblclick(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onkeyup(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onkeyup(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onkeydown(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onkeydown(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onkeypress(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onkeypress(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onmouseup(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onmouseup(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onmousedown(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onmousedown(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onmousemove(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onmousemove(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onmouseout(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onmouseout(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onmouseover(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onmouseover(VARIANT *) override { return E_NOTIMPL; }
  // No change of loading state is announced either, so neither a handler here nor get_readyState
  // tells a caller that the page is ready.
  STDMETHODIMP put_onreadystatechange(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onreadystatechange(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onafterupdate(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onafterupdate(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onrowexit(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onrowexit(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onrowenter(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onrowenter(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_ondragstart(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_ondragstart(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onselectstart(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onselectstart(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP elementFromPoint(LONG, LONG, IHTMLElement **) override { return E_NOTIMPL; }
  // A Document holds no pointer to its Window, so there is no way back from one to the other. That
  // also keeps the two from holding references to each other in a circle.
  STDMETHODIMP get_parentWindow(IHTMLWindow2 **) override { return E_NOTIMPL; }
  STDMETHODIMP get_styleSheets(IHTMLStyleSheetsCollection **) override { return E_NOTIMPL; }
  STDMETHODIMP put_onbeforeupdate(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onbeforeupdate(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onerrorupdate(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onerrorupdate(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP toString(BSTR *) override { return E_NOTIMPL; }
  // The last method of IHTMLDocument2. Later document interfaces are refused by QueryInterface, so
  // their methods need no bodies in this class.
  STDMETHODIMP createStyleSheet(BSTR, LONG, IHTMLStyleSheet **) override { return E_NOTIMPL; }
};

#endif
