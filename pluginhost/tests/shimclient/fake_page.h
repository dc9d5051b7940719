// A page around the control, as much of one as the control asks for: the
// browser object (a service of the client site), whose document's "script"
// property is the page's window. The window takes status text; its
// document opens documents for new streams, which take written text and
// are closed. Everything the page is asked to do goes to the log.
#ifndef SHIMCLIENT_FAKE_PAGE_H
#define SHIMCLIENT_FAKE_PAGE_H

#include <windows.h>
#include <ocidl.h>

#include <functional>
#include <string>

using PageLog = std::function<void(const std::string&)>;

// The browser object with one reference for the caller.
IUnknown* CreateFakeBrowser(const PageLog& log);

#endif
