// A stand-in for the system's web-browser control in tests, where no HTML
// engine renders anything: an in-place control of the browser's class that
// answers its width and height, remembers and logs every navigation, and
// paints the address it was sent to. Registered for the running process
// only (no registry entry).
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <string>
#include <vector>

namespace browser_standin {

// Registers the class object for the browser's class in this process;
// false when the system refused it.
bool Register();
void Revoke();

// The addresses navigated to, in order, by every stand-in of the process.
const std::vector<std::string>& Navigations();
void ClearNavigations();
// The class object and its class, and the module the control's windows
// belong to (the in-process server sets it to itself).
IClassFactory* ClassFactory();
const CLSID& Clsid();
void SetModule(HINSTANCE hInstance);

// When set (or named by the environment variable ZOR_BROWSER_LOG), every
// navigation is appended to this file as a line too.
void SetLogFile(const std::string& path);

}  // namespace browser_standin
