/*
 * Answers with the executable's own module, even when called from a DLL.
 */
#include "resource_handle.h"

HINSTANCE AfxGdiResourceHandle() { return ::GetModuleHandle(nullptr); }
